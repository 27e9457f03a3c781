/*
 * Asks for a cabinet name and hands it back as CP932 bytes in a buffer the caller supplies through
 * `name` before DoModal.
 */
#include "ledger/ui/CabinetShinkiDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

#include "common/ui/DialogButtons.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"

CCabinetShinkiDlg::CCabinetShinkiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("158"));
    setWindowTitle(QStringLiteral("キャビネットの新規作成"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1041"));
    edit_->setMinimumWidth(220);
    LimitSjisBytes(edit_, 24);
    form->addRow(QStringLiteral("キャビネット名称"), edit_);
    layout->addLayout(form);
    layout->addLayout(MakeDialogButtons(this).layout);
}

void CCabinetShinkiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (x > 0 || y > 0) move(x, y);
    edit_->setFocus();
}

void CCabinetShinkiDlg::accept()
{
    if (!name) return;
    const QString text = FitSjisBytes(edit_->text(), 24);
    const std::string bytes = QStringToSjis(text).value_or(std::string());
    // Clearing all 25 bytes and copying at most 24 leaves the terminating NUL in place. It happens
    // before the check for an empty name, so the buffer then holds an empty string while the
    // dialog stays open.
    std::memset(name, 0, 25);
    std::memcpy(name, bytes.data(), std::min<std::size_t>(bytes.size(), 24));
    if (bytes.empty()) return;  // stays open without a message
    QDialog::accept();
}
