/*
 * Two modal pickers list the phrases of a master file and hand back the chosen one, cut to a byte
 * limit. DoModal first runs Start, which reads the file afresh and places the window, so mode,
 * position and folder must be set before it. OnOk stores the result and only then accepts; a
 * cancelled dialog leaves `result` as it was.
 */
#include "settings/ui/BikouDialogs.h"

#include <QAbstractButton>
#include <QListWidget>
#include <algorithm>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"
#include "settings/BikouFile.h"

namespace {

constexpr DialogUnits kSystem14{7, 14};

QRect BoundsRect()
{
    QWidget* w = DialogBoundsWindow();
    if (!w) return {};
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    // Two pixels are kept free at top and bottom. Without a bounds window the rectangle returned
    // is invalid, and the position functions then only clamp at zero.
    return r.adjusted(0, 2, 0, -2);
}

std::string Cut(const std::string& text, std::size_t bytes) { return text.substr(0, SjisFitLength(text, bytes)); }

QListWidget* MakeList(QDialog* d, int id, const QRect& r)
{
    auto* list = new QListWidget(d);
    list->setObjectName(QString::number(id));
    list->setGeometry(r);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return list;
}

// Adds the lines of one `kind`, skipping those with a negative row. The built-in lines stand in
// only when the file cannot be opened; a file that opens but has no line of this kind gives an
// empty list.
void FillList(QListWidget* list, int which, int kind, const std::filesystem::path& folder, bool defaults)
{
    CBikouFile file(folder);
    if (file.Open(which, CBikouFile::kModeRead)) {
        int k = 0, row = 0;
        std::string text;
        while (file.ReadLine(k, row, text))
            if (k == kind && row >= 0) list->addItem(SjisToQString(text));
    } else if (defaults) {
        std::string text;
        while (file.ReadDefault(text)) list->addItem(SjisToQString(text));
    }
}

}  // namespace

QPoint BikouSentakuPosition(const QRect& bounds, QPoint at, QSize dialog, int cellWidth)
{
    // One zero coordinate is enough to leave the point alone, unlike ChuushakuPosition, which
    // needs both to be zero.
    if (at.x() == 0 || at.y() == 0) return at;
    if (!bounds.isValid()) return {std::max(at.x(), 0), std::max(at.y(), 0)};
    // The dialog flips to the far side of the cell. With bounds ending at x = 999, a dialog 150
    // wide asked for at 900 beside a cell 80 wide would reach 1050, so it moves to 900 - 80 - 150
    // = 670 and ends at the cell's left edge, 820.
    if (at.x() + dialog.width() > bounds.right() + 1) at.setX(at.x() - cellWidth - dialog.width());
    if (at.y() + dialog.height() > bounds.bottom() + 1) at.setY(bounds.bottom() + 1 - dialog.height());
    // Clamped last, so a dialog taller than the bounds keeps its top on screen and runs over the
    // bottom instead.
    return {std::max(at.x(), 0), std::max(at.y(), 0)};
}

QPoint ChuushakuPosition(const QRect& bounds, QPoint at, QSize dialog)
{
    if (at.x() == 0 && at.y() == 0) return at;
    if (!bounds.isValid()) return {std::max(at.x(), 0), std::max(at.y(), 0)};
    if (at.y() + dialog.height() > bounds.bottom() + 1) at.setY(bounds.bottom() + 1 - dialog.height());
    // Shifted just far enough, not flipped: 150 wide at 900 with bounds ending at 999 goes to 850.
    if (at.x() + dialog.width() > bounds.right() + 1) at.setX(bounds.right() + 1 - dialog.width());
    return {std::max(at.x(), 0), std::max(at.y(), 0)};
}

CBikouSentakuDlg::CBikouSentakuDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("備考選択"));
    const DialogUnits u = kSystem14;
    setFixedSize(u.X(100), u.Y(125));
    list_ = MakeList(this, 1440, QRect(u.X(0), u.Y(1), u.X(100), u.Y(106)));
    list_->setToolTip(QStringLiteral("ダブルクリックした備考を転記"));
    AddOkCancelButtons(this, QRect(u.X(7), u.Y(110), u.X(40), u.Y(12)), QRect(u.X(53), u.Y(110), u.X(40), u.Y(12)));
    if (auto* ok = findChild<QAbstractButton*>(QStringLiteral("1"))) {
        ok->setToolTip(QStringLiteral("選択した備考を転記"));
        // Cuts any link the button already has to this dialog, so that OnOk alone decides about
        // closing and the result is set before accept.
        disconnect(ok, nullptr, this, nullptr);
        connect(ok, &QAbstractButton::clicked, this, &CBikouSentakuDlg::OnOk);
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { EnableOkButton(this, row >= 0); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &CBikouSentakuDlg::OnOk);
}

int CBikouSentakuDlg::DoModal()
{
    Start();
    return RunModal(*this);
}

void CBikouSentakuDlg::Start()
{
    list_->clear();
    // Remarks fall back to the built-in lines when their master cannot be opened.
    FillList(list_, CBikouFile::kBikou, mode == 1 ? 4 : 3, masterFolder, true);
    if (!position.isNull()) move(BikouSentakuPosition(BoundsRect(), position, size(), cellWidth));
    list_->setCurrentRow(-1);
    // Set explicitly, because currentRowChanged stays silent when the row was already -1.
    EnableOkButton(this, 0);
}

void CBikouSentakuDlg::OnOk()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || list_->currentRow() < 0) return;
    // An entry that cannot be converted to CP932 gives an empty result, and the dialog still
    // closes with OK.
    result = Cut(QStringToSjis(item->text()).value_or(std::string()), 20);
    accept();
}

CChuushakuDlg::CChuushakuDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("注釈行"));
    const DialogUnits u = kSystem14;
    setFixedSize(u.X(178), u.Y(119));
    list_ = MakeList(this, 1095, QRect(u.X(2), u.Y(2), u.X(173), u.Y(100)));
    AddOkCancelButtons(this, QRect(u.X(43), u.Y(104), u.X(40), u.Y(12)), QRect(u.X(97), u.Y(104), u.X(40), u.Y(12)));
    if (auto* ok = findChild<QAbstractButton*>(QStringLiteral("1"))) {
        disconnect(ok, nullptr, this, nullptr);
        connect(ok, &QAbstractButton::clicked, this, &CChuushakuDlg::OnOk);
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { EnableOkButton(this, row >= 0); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &CChuushakuDlg::OnOk);
}

int CChuushakuDlg::DoModal()
{
    Start();
    return RunModal(*this);
}

void CChuushakuDlg::Start()
{
    setWindowTitle(QStringLiteral("注釈行") +
                   (mode == 1 ? QStringLiteral(" - 工事総括の注釈を選択") : QStringLiteral(" - 工事項目の注釈を選択")));
    list_->clear();
    // Notes have no fallback: a master that cannot be opened leaves the list empty.
    FillList(list_, CBikouFile::kChuushaku, mode == 1 ? 2 : 1, masterFolder, false);
    list_->setCurrentRow(-1);
    EnableOkButton(this, 0);
    // The size is fixed in the constructor, so it is already right here, before the dialog is
    // shown.
    if (!position.isNull()) move(ChuushakuPosition(BoundsRect(), position, size()));
}

void CChuushakuDlg::OnOk()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || list_->currentRow() < 0) return;
    // Cut at a character boundary, so a double-byte character that would straddle byte 36 is
    // dropped whole.
    result = Cut(QStringToSjis(item->text()).value_or(std::string()), 36);
    accept();
}
