/*
 * Runs a captionless modal picker: an edit field over an open history list, with two buttons.
 * DoModal first loads the history of the current kind, side and line, then shows the present
 * result in the field. Typing and list choices leave their trace in edited_ and chosenRow_, and
 * accept() uses these to decide where the result comes from. Cancelling leaves the result as it
 * was.
 */
#include "estimate/print/ui/KagamiPickerDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kEdge = 2;  // the raised edge of the captionless popup

// The cut falls on a character boundary, so the result can be shorter than the limit: one
// single-byte character and six double-byte ones (13 bytes) cut to 12 give 11 bytes.
std::string FitBytes(const std::string& cp932, int maxBytes)
{
    return cp932.substr(0, SjisFitLength(cp932, static_cast<std::size_t>(maxBytes)));
}

}  // namespace

CKagamiPickerDlg::CKagamiPickerDlg(QWidget* parent, int dialogId, int comboId, KagamiRirekiKind kind, int maxBytes,
                                   const QString& okText, const QSize& sizeDu, int listHeightDu)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), kind_(kind), maxBytes_(maxBytes)
{
    setObjectName(QString::number(dialogId));
    const DialogUnits& u = kDialogUnits;
    setFixedSize(u.X(sizeDu.width()) + 2 * kEdge, u.Y(sizeDu.height()) + 2 * kEdge);

    // The simple combo box: an edit field over a list that is always open.
    auto* combo = new QWidget(this);
    combo->setObjectName(QString::number(comboId));
    combo->setGeometry(kEdge, kEdge, u.X(sizeDu.width()), u.Y(listHeightDu));
    edit_ = new QLineEdit(combo);
    edit_->setObjectName(QStringLiteral("1001"));
    const int editHeight = edit_->sizeHint().height();
    edit_->setGeometry(0, 0, combo->width(), editHeight);
    list_ = new QListWidget(combo);
    list_->setObjectName(QStringLiteral("1000"));
    list_->setGeometry(0, editHeight, combo->width(), combo->height() - editHeight);
    LimitSjisBytes(edit_, maxBytes_);

    const int buttonTop = kEdge + u.Y(listHeightDu) + 1;
    // An odd pixel goes to the cancel button: a width of 101 gives 50 and 51.
    const int half = u.X(sizeDu.width()) / 2;
    const int buttonHeight = height() - kEdge - buttonTop;
    auto* ok = new QPushButton(okText, this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(kEdge, buttonTop, half, buttonHeight);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(kEdge + half, buttonTop, u.X(sizeDu.width()) - half, buttonHeight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // textEdited fires only for the user's typing, not for setText, so filling the field from code
    // never marks it as edited.
    connect(edit_, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(list_, &QListWidget::currentRowChanged, this, &CKagamiPickerDlg::OnListChosen);
    // Clicking the row that is already current raises no currentRowChanged; this brings its entry
    // back after the user has typed over it.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnListChosen(list_->row(item)); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        OnListChosen(list_->row(item));
        accept();
    });
}

// The field is a child widget, still alive here because Qt deletes children later, in the base
// destructor.
CKagamiPickerDlg::~CKagamiPickerDlg() { SetImeOpen(edit_, 0); }

void CKagamiPickerDlg::OnInitDialog()
{
    if (position_.x() != 0 && position_.y() != 0) PlaceDialogAt(this, position_);
    SetImeOpen(edit_, 1);
    LoadHistory();
    edit_->setText(SjisToQString(FitBytes(result_, maxBytes_)));
    chosenRow_ = -1;
    edited_ = false;
}

int CKagamiPickerDlg::DoModal()
{
    OnInitDialog();
    const int rc = RunModal(*this);
    return rc;
}

void CKagamiPickerDlg::LoadHistory()
{
    // Without the blocker, clearing and refilling the list could report a row change and overwrite
    // the field through OnListChosen.
    const QSignalBlocker block(list_);
    list_->clear();
    history_ = CKagamiRireki::Read(kind_, side_, line_);
    for (const std::string& entry : history_) list_->addItem(SjisToQString(entry));
    list_->setCurrentRow(-1);
}

void CKagamiPickerDlg::OnListChosen(int row)
{
    if (row < 0 || row >= static_cast<int>(history_.size())) return;
    // A longer entry is taken as far as the field holds, never half a character.
    edit_->setText(SjisToQString(FitBytes(history_[static_cast<std::size_t>(row)], maxBytes_)));
    chosenRow_ = row;
    // The choice replaces earlier typing, so accept() takes the entry and writes no history.
    edited_ = false;
}

void CKagamiPickerDlg::SaveHistory(const std::string& typed)
{
    // A history that cannot be written is not kept; the pick itself goes on.
    CKagamiRireki::Write(kind_, side_, line_, typed, history_);
}

void CKagamiPickerDlg::accept()
{
    if (edited_) {
        const std::optional<std::string> typed = QStringToSjis(edit_->text());
        // Text that has no Shift-JIS form keeps the dialog open, with history and result
        // untouched.
        if (!typed) {
            ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
            edit_->setFocus();
            return;
        }
        // The history gets the whole typed text; only the result is cut.
        SaveHistory(*typed);
        result_ = FitBytes(*typed, maxBytes_);
    } else if (chosenRow_ >= 0) {
        // The entry's own bytes, not a decoded and encoded copy.
        result_ = FitBytes(history_[static_cast<std::size_t>(chosenRow_)], maxBytes_);
    } else {
        // Nothing typed or chosen: the opening text stands, cut to the limit.
        result_ = FitBytes(result_, maxBytes_);
    }
    QDialog::accept();
}

void CKagamiPickerDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    DrawRaisedEdge(p, this, rect());
}
