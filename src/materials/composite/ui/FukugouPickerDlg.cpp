/*
 * Implements a modal list picker and its four variants, which differ in the items they offer. The
 * caller sets the position, the current code and any row data before DoModal, because Items() is
 * asked when the dialog is first shown. Each item carries its code as user data, and Take copies
 * that code to the result and accepts. After a cancel the result is still 0 unless an item was
 * taken before, so callers check DoModal first.
 */
#include "materials/composite/ui/FukugouPickerDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "materials/composite/FukugouSetteiFiles.h"
#include "platform/Cp932.h"

CFukugouPickerDlg::CFukugouPickerDlg(QWidget* parent, int dialogId, const char* caption, int listId) : QDialog(parent)
{
    setObjectName(QString::number(dialogId));
    setWindowTitle(QString::fromUtf8(caption));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(listId));
    const DialogButtonRow buttons = MakeDialogButtons(this);
    // Drops the connections from OK to this dialog, so that a click cannot accept before Take has
    // stored a result.
    disconnect(buttons.ok, nullptr, this, nullptr);
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = list_->currentItem();
        // A list can have a current item that is not selected, so both are checked.
        if (item != nullptr && item->isSelected()) Take(item);  // OK with nothing selected does nothing
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, &CFukugouPickerDlg::Take);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons.layout);
}

int CFukugouPickerDlg::DoModal() { return RunModal(*this); }

void CFukugouPickerDlg::Take(QListWidgetItem* item)
{
    if (item == nullptr) return;
    result_ = item->data(Qt::UserRole).toInt();
    accept();
}

void CFukugouPickerDlg::showEvent(QShowEvent* e)
{
    // Filling and placing happen at the first show only; a later show keeps the items and
    // position.
    if (!placed_) {
        placed_ = true;
        list_->clear();
        for (const auto& [code, text] : Items()) {
            auto* item = new QListWidgetItem(text, list_);
            item->setData(Qt::UserRole, code);
            if (code == current) {
                list_->setCurrentItem(item);
                item->setSelected(true);
            }
        }
        if (x != 0 || y != 0) {
            adjustSize();
            QRect bounds = screen() ? screen()->availableGeometry() : QRect();
            if (QWidget* main = DialogBoundsWindow())
                bounds = QRect(main->mapToGlobal(QPoint(0, 0)), main->size());
            // Measured after the fill and adjustSize, since the clamping below needs the final
            // size.
            const QSize size = frameGeometry().size();
            int left = rightAligned ? x - size.width() : x;
            // With x = 500 and a width of 300 the left edge is 200; bounds starting at 250 push it
            // to 250.
            if (rightAligned) left = std::max(left, bounds.left());
            else left = std::min(left, bounds.right() + 1 - size.width());
            int top = y;
            // QRect::bottom() is the last row inside, hence the + 1; two pixels stay free. With
            // bounds ending at row 799, a 200-pixel dialog at 700 moves up to 598.
            if (top + size.height() > bounds.bottom() + 1 - 2) top = bounds.bottom() + 1 - 2 - size.height();
            move(left, top);
        }
    }
    QDialog::showEvent(e);
}

CKeisanHouhouDlg::CKeisanHouhouDlg(QWidget* parent) : CFukugouPickerDlg(parent, 254, "計算方法の選択", 1585) {}

std::vector<std::pair<int, QString>> CKeisanHouhouDlg::Items() const
{
    std::vector<std::pair<int, QString>> items;
    const std::int32_t* codes = nullptr;
    const int n = KeisanHouhouChoices(rowType, &codes);
    for (int i = 0; i < n; ++i) items.emplace_back(codes[i], QString::fromStdString(KeisanHouhouName(codes[i])));
    return items;
}

CShishaGonyuuDlg::CShishaGonyuuDlg(QWidget* parent) : CFukugouPickerDlg(parent, 259, "四捨五入の選択", 1589) {}

std::vector<std::pair<int, QString>> CShishaGonyuuDlg::Items() const
{
    std::vector<std::pair<int, QString>> items;
    for (int code = 3001; code <= 3006; ++code) items.emplace_back(code, QString::fromStdString(ShishaGonyuuName(code)));
    return items;
}

CZokuseiSentakuDlg::CZokuseiSentakuDlg(QWidget* parent) : CFukugouPickerDlg(parent, 257, "属性の選択", 1587) {}

std::vector<std::pair<int, QString>> CZokuseiSentakuDlg::Items() const
{
    std::vector<std::pair<int, QString>> items;
    // Other row types get an empty list.
    if (rowType == kKouseiSonota)
        for (int code = 2001; code <= 2004; ++code) items.emplace_back(code, QString::fromStdString(ZokuseiName(code)));
    return items;
}

CShiteiGyouDlg::CShiteiGyouDlg(QWidget* parent) : CFukugouPickerDlg(parent, 255, "指定行の変更", 1586) {}

std::vector<std::pair<int, QString>> CShiteiGyouDlg::Items() const
{
    std::vector<std::pair<int, QString>> items;
    if (rows == nullptr) return items;
    // Rows count from 1 and the array from 0. For edited row 4 this offers rows 1 to 3; row 1 has
    // nothing above it and gets an empty list.
    for (int row = 1; row < editedRow && row <= kFukugouKouseiRows; ++row) {
        const FukugouKouseiRec& r = rows[row - 1];
        if (r.type == kKouseiEmpty) continue;
        // Name and spec go in with one arg call, so a "%3" inside the name is not taken for a
        // placeholder.
        items.emplace_back(row, QStringLiteral("%1行目 - %2 %3")
                                    .arg(row)
                                    .arg(SjisFieldToQString(r.name), SjisFieldToQString(r.spec)));
    }
    return items;
}
