/*
 * Asks for a ledger title in one dialog that serves both a new ledger and a title change. The
 * caller sets title, x, y and change before DoModal(), since they are read at the first show. OK
 * follows the edit, being off while it is empty, and accept() writes the text back to title, so a
 * cancelled dialog leaves the caller's title as it was.
 */
#include "oneoff/ui/TanpyouDaityouDlg.h"

#include <QLabel>
#include <QLineEdit>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/SjisText.h"

namespace {

constexpr DialogUnits kUnits{8, 16};
// Titles are stored at 20 bytes; the edit takes no more.
constexpr int kTitleBytes = 20;

QRect Du(int x, int y, int w, int h) { return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h)); }

}  // namespace

CTanpyouDaityouDlg::CTanpyouDaityouDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("334"));
    setWindowTitle(QStringLiteral("単票台帳"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(kUnits.X(200), kUnits.Y(70));
    prompt_ = new QLineEdit(this);
    prompt_->setObjectName(QStringLiteral("1251"));
    prompt_->setReadOnly(true);
    prompt_->setFrame(false);
    prompt_->setAlignment(Qt::AlignCenter);
    prompt_->setFocusPolicy(Qt::NoFocus);
    prompt_->setGeometry(Du(4, 4, 192, 12));
    prompt_->hide();
    auto* label = new QLabel(QStringLiteral("単票台帳のタイトル"), this);
    label->setGeometry(Du(4, 22, 70, 12));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1250"));
    edit_->setGeometry(Du(76, 20, 120, 14));
    LimitSjisBytes(edit_, kTitleBytes);
    AddOkCancelButtons(this, Du(90, 48, 48, 14), Du(146, 48, 48, 14));
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { EnableOkButton(this, text.isEmpty() ? 0 : 1); });
}

void CTanpyouDaityouDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (initialised_) return;
    initialised_ = true;
    // Both coordinates must be non-zero: x 300 with y 0 leaves the dialog where it is.
    if (x != 0 && y != 0) PlaceDialogAt(this, QPoint(x, y));
    if (change) {
        setWindowTitle(windowTitle() + QStringLiteral(" - 変更"));
        edit_->setText(title);
    } else {
        prompt_->setText(QStringLiteral("新規の台帳のタイトルを入力してください。"));
        prompt_->show();
        setWindowTitle(windowTitle() + QStringLiteral(" - 新規作成"));
    }
    // Set by hand because an edit that stays empty sends no textChanged, as with a new ledger.
    EnableOkButton(this, edit_->text().isEmpty() ? 0 : 1);
    edit_->setFocus();
    edit_->selectAll();
}

void CTanpyouDaityouDlg::accept()
{
    // Checked here too, so that title never comes back empty from an accepted dialog.
    if (edit_->text().isEmpty()) return;
    title = edit_->text();
    QDialog::accept();
}
