/*
 * Searches a material table for a text and sends each picked material to the owner by signal while
 * the dialog stays open. RunSearch fills two structures together: keys_ in the order of the hits,
 * and the list, which is then sorted by text. Each list item carries its index into keys_, and
 * OnSelection uses that index to read the full record. SetTableKind and SetComposite belong before
 * DoModal, which sets the title from the composite flag.
 */
#include "materials/bugake/ui/ZairyouKensakuDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "common/MessageService.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"
#include "platform/ui/Ime.h"

namespace {

QPoint g_position;  // for the run only; never saved

// Converts a rectangle in dialog units to pixels, so the controls keep the proportions of the
// dialog template.
QRect Du(int x, int y, int w, int h)
{
    const DialogUnits& u = kDialogUnits;
    return QRect(u.X(x), u.Y(y), u.X(w), u.Y(h));
}

}  // namespace

QPoint CZairyouKensakuDlg::RememberedPosition() { return g_position; }
// A null point makes the next DoModal leave the placement to Qt.
void CZairyouKensakuDlg::ForgetPosition() { g_position = QPoint(); }

CZairyouKensakuDlg::CZairyouKensakuDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("歩掛材料の検索"));
    setFixedSize(Du(0, 0, 215, 239).size());

    auto* label = new QLabel(QStringLiteral("検索字句"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(Du(2, 2, 31, 12));
    text_ = new QLineEdit(this);
    text_->setObjectName(QString::number(kCtlText));
    text_->setGeometry(Du(38, 2, 125, 12));
    run_ = new QPushButton(QStringLiteral("検索実行"), this);
    run_->setObjectName(QString::number(kCtlRun));
    run_->setGeometry(Du(168, 2, 45, 12));
    // Without this, QDialog would let Enter press the button even when the focus is outside the
    // search text.
    run_->setAutoDefault(false);
    connect(run_, &QPushButton::clicked, this, &CZairyouKensakuDlg::RunSearch);

    auto* found = new QLabel(QStringLiteral("検索された材料"), this);
    found->setAlignment(Qt::AlignCenter);
    found->setGeometry(Du(58, 18, 99, 11));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kCtlList));
    list_->setGeometry(Du(2, 31, 211, 188));
    list_->setSortingEnabled(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CZairyouKensakuDlg::OnSelection);

    auto* countLabel = new QLabel(QStringLiteral("検索数"), this);
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countLabel->setGeometry(Du(2, 225, 26, 11));
    count_ = new QLineEdit(this);
    count_->setObjectName(QString::number(kCtlCount));
    count_->setReadOnly(true);
    count_->setAlignment(Qt::AlignRight);
    count_->setGeometry(Du(32, 223, 44, 13));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("2"));
    close->setGeometry(Du(163, 224, 50, 12));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

CZairyouKensakuDlg::~CZairyouKensakuDlg() = default;

int CZairyouKensakuDlg::DoModal()
{
    if (composite_) setWindowTitle(QStringLiteral("複合材料の検索"));
    // A position with either coordinate at 0 counts as none remembered.
    if (g_position.x() != 0 && g_position.y() != 0) move(g_position);
    keys_.Reset();
    SetImeOpen(text_, 1);
    text_->setFocus();
    return RunModal(*this);
}

void CZairyouKensakuDlg::keyPressEvent(QKeyEvent* e)
{
    // Enter in the search text searches instead of closing the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && text_->hasFocus()) {
        RunSearch();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CZairyouKensakuDlg::RunSearch()
{
    auto needle = QStringToSjis(text_->text());
    if (text_->text().isEmpty()) return;
    WaitCursor wait;
    {
        // Clearing a list with a selected item would otherwise call OnSelection in the middle of
        // the rebuild.
        const QSignalBlocker block(list_);
        list_->clear();
    }
    keys_.Reset();
    bool exhausted = false;
    int n = 0;
    // A text with a character outside the code page occurs in no record.
    if (needle) {
        // Sorting is off while hits arrive, so the list is put in order once at the end instead of
        // at each insertion.
        list_->setSortingEnabled(false);
        n = SearchZairyou(tableKind_, composite_, *needle, [&](const ZairyouKensakuHit& hit) {
            // When the key cannot be stored the item is not added either, and returning false
            // stops the search; the hits found so far stay usable.
            if (!keys_.Add(hit.key)) {
                exhausted = true;
                return false;
            }
            auto* item = new QListWidgetItem(SjisToQString(hit.text));
            // Sorting moves the items but not the keys, so the index travels with the item: the
            // third hit keeps 2 even if it ends up in the first row.
            item->setData(Qt::UserRole, static_cast<qulonglong>(keys_.Size() - 1));
            const QSignalBlocker block(list_);
            list_->addItem(item);
            return true;
        });
        list_->setSortingEnabled(true);
        list_->sortItems();
    }
    if (exhausted)
        ShowMessage("メモリ不足で、検索を途中で打ち切りました。", "検索エラー");
    count_->setText(QString::number(n));
    {
        const QSignalBlocker block(list_);
        // Nothing is left selected or current, so a search by itself sends no material, and
        // clicking any item afterwards counts as a change.
        list_->clearSelection();
        list_->setCurrentItem(nullptr);
    }
    if (n == 0) ShowMessage("該当するものはありません。");
}

void CZairyouKensakuDlg::OnSelection()
{
    const auto selected = list_->selectedItems();
    // The signal also comes when a selection is removed, which must not send anything.
    if (selected.isEmpty()) return;
    const std::size_t index = selected.front()->data(Qt::UserRole).toULongLong();
    if (index >= keys_.Size()) return;
    WaitCursor wait;
    if (composite_) {
        auto pick = std::make_unique<FukugouPick>();
        // The record is released at the end of this branch, so a receiver has to copy what it
        // needs during the call. If the read fails, nothing is sent.
        if (ReadFukugouPick(keys_[index], *pick)) emit fukugouPicked(*pick);
    } else {
        ZairyouPick pick;
        if (ReadZairyouPick(tableKind_, keys_[index], pick)) emit zairyouPicked(pick);
    }
}

void CZairyouKensakuDlg::done(int result)
{
    // OK, cancel and closing the window all pass through done(), so the position is saved here,
    // before the base class hides the dialog.
    g_position = frameGeometry().topLeft();
    SetImeOpen(text_, 0);
    QDialog::done(result);
}
