/*
 * Builds a modal grid dialog and fills it shortly after it appears. The constructor creates the
 * grid and the button and formats the columns; the show event starts a short timer whose callback
 * collects the entries, gets a grid row for each and writes the cells. The job header and the
 * composition are borrowed pointers, so they must be set before the dialog runs and stay alive
 * until the fill; if either is missing the grid stays empty.
 */
#include "estimate/ui/TankaHikakuDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/LayoutGlobals.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "platform/Cp932.h"

namespace {

constexpr int kFillDelayMs = 30;  // timer 10039
constexpr int kMargin = 7;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 26;

struct Column {
    const char* caption;
    int type;
    double width;
    int align;  // 0 left, 1 right
};
// Entry c - 1 describes grid column c. The order is tied to the column numbers tested in
// ApplyColumnFormats and written in Fill, so a column moved here has to move there too.
const Column kColumnTable[CTankaHikakuDlg::kColumns] = {
    {"品  名", CSpreadSheet::TypeStatic, 29.0, 0},   {"規  格", CSpreadSheet::TypeStatic, 29.0, 0},
    {"売単価", CSpreadSheet::TypeNumber, 15.0, 1},   {"原価", CSpreadSheet::TypeNumber, 15.0, 1},
    {"数量", CSpreadSheet::TypeNumber, 11.0, 1},     {"単位", CSpreadSheet::TypeStatic, 9.0, 1},
    {"項目番号", CSpreadSheet::TypeStatic, 11.0, 0}, {"工事項目", CSpreadSheet::TypeStatic, 41.7, 0},
    {"拾出し行", CSpreadSheet::TypeInteger, 9.0, 1},
};


}  // namespace

CTankaHikakuDlg::CTankaHikakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("工事全体の材料単価の比較"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(kMargin, kMargin, 600, 400), this, kGrid);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("1"));
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    SetUpGrid();
    // 95 % × 75 % of the desktop, centred on it.
    QRect desk(0, 0, 1024, 768);
    // Without a screen the 1024 × 768 default stands, which gives a dialog of 972 × 576.
    if (const QScreen* s = QGuiApplication::primaryScreen()) desk = s->availableGeometry();
    const QSize size(desk.width() * 95 / 100, desk.height() * 75 / 100);
    // Sizing comes after both children exist, because resizeEvent uses the grid and the button.
    resize(size);
    move(desk.center() - QPoint(size.width() / 2, size.height() / 2));
}

CTankaHikakuDlg::~CTankaHikakuDlg() = default;

void CTankaHikakuDlg::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(0);
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetGrayAreaColor(QApplication::palette().color(QPalette::Dark));
    // Cells count from 1; row 0 holds the captions.
    for (int c = 1; c <= kColumns; ++c) {
        g.SetCellValue(c, 0, QString::fromUtf8(kColumnTable[c - 1].caption));
        g.SetColWidth(c, kColumnTable[c - 1].width);
    }
    ApplyColumnFormats();
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.SetRedraw(true);
}

void CTankaHikakuDlg::ApplyColumnFormats()
{
    // Rows added later do not take a column's format: applied again after the grid grows.
    CSpreadSheet& g = *grid_;
    for (int c = 1; c <= kColumns; ++c) {
        const Column& col = kColumnTable[c - 1];
        g.SetCurrentCol(c);
        // Row -1 addresses the whole column instead of one cell.
        g.SetCurrentRow(-1);
        g.SetCellType(col.type);
        g.SetHAlign(col.align);
        // Both prices take one decimal and no negative value, while the quantity in column 5 takes
        // two decimals and may be negative.
        if (c == 3 || c == 4) {
            g.SetDecimalPlaces(1);
            g.SetThousandsSeparator(true);
            g.SetNumberMin(0);
            g.SetNumberMax(999999999.9);
        } else if (c == 5) {
            g.SetDecimalPlaces(2);
            g.SetNumberMin(-999999999.99);
            g.SetNumberMax(999999999.99);
        } else if (c == 7) {
            g.SetMaxTextLength(8);
        } else if (c == 8) {
            g.SetMaxTextLength(36);
        }
    }
}

void CTankaHikakuDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // At a height of 576 the button starts at 543 and the grid covers 7 to 536, so one margin
    // stays free between them.
    const int bottom = height() - kMargin - kButtonHeight;
    grid_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, bottom - 2 * kMargin);
    close_->setGeometry((width() - kButtonWidth) / 2, bottom, kButtonWidth, kButtonHeight);
}

void CTankaHikakuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // With the dialog as context object, Qt drops the callback if the dialog is destroyed before
    // the delay is over.
    if (!filled_) QTimer::singleShot(kFillDelayMs, this, [this] { Fill(); });
}

int CTankaHikakuDlg::DoModal() { return RunModal(*this); }

void CTankaHikakuDlg::Fill()
{
    // The flag is set before the work starts, so a second timer or a direct call cannot fill the
    // grid twice.
    if (filled_) return;
    filled_ = true;
    WaitCursor wait;
    if (header_ && kousei_)
        entries_ = CollectTankaHikaku(SjisFieldText(header_->fileName), header_->side, *kousei_);
    // Element i is the grid row for entry i; the entries themselves keep the order in which they
    // were collected.
    placed_ = PlaceTankaHikaku(entries_);
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    // The grid only grows here, and the formats are applied again just when it did.
    if (g.GetMaxRows() < static_cast<int>(entries_.size())) {
        g.SetMaxRows(static_cast<int>(entries_.size()));
        ApplyColumnFormats();
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TankaHikakuRec& e = entries_[i];
        const int r = placed_[i];
        g.SetCellValue(1, r, SjisFieldToQString(e.name, sizeof e.name));
        g.SetCellValue(2, r, SjisFieldToQString(e.kikaku, sizeof e.kikaku));
        g.SetCellValue(3, r, QString::fromStdString(CurrencyText(e.uriTanka)));
        g.SetCellValue(4, r, QString::fromStdString(CurrencyText(e.genka)));
        g.SetCellValue(5, r, QString::fromStdString(CurrencyText(e.suuryou)));
        g.SetCellValue(6, r, SjisFieldToQString(e.tani, sizeof e.tani));
        g.SetCellValue(7, r, SjisFieldToQString(e.koumokuNo, sizeof e.koumokuNo));
        g.SetCellValue(8, r, SjisFieldToQString(e.koumokuName, sizeof e.koumokuName));
        g.SetCellValue(9, r, QString::number(e.hiroiRow));
    }
    g.SetRedraw(true);
}
