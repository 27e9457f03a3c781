/*
 * Lists the jobs of one year that match a search criterion, with their count and totals, and lets
 * the user change the payment state and print the list. Activate resets the criterion and starts a
 * short timer that leads to FillList; a new year or an accepted search calls FillList directly.
 * FillList puts the result in rows_ and the totals, which the grid, paintEvent, OnDblClick and
 * StartPrint then share. Grid rows and columns count from 1 while rows_ and its cells count from
 * 0. Printing is only prepared here: the printRequested signal leaves the job itself to the owner.
 */
#include "ledger/ui/SekisanShuukeiWnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/YearSpin.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/ListGrid.h"
#include "common/ui/NyuukinDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "ids/LedgerIds.h"
#include "ids/ShellIds.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/ui/ShuukeiInsatuDlg.h"
#include "ledger/ui/ShuukeiKensakuDlg.h"
#include "platform/ui/Help.h"
#include "settings/JishaJouhou.h"

namespace {

constexpr int kWndId = 1424;
constexpr int kGridId = 1518;
constexpr int kSpinId = 1431;
constexpr int kSearchId = 1519;
constexpr int kCmdPrint = 32936;
constexpr int kHelpShuukei = 66960;
constexpr int kHelpShuukeiSousa = 72574;
constexpr int kFillDelayMs = 5;
// Height kept free at the bottom for the count and total boxes. They start 4 pixels into it and
// are 24 high, which leaves 6 below them.
constexpr int kBandHeight = 34;

constexpr const char* kCutMessage = "該当する工事が5000件を超えています。最初の5000件だけを一覧にし、集計しました。";

constexpr int S = CSpreadSheet::TypeStatic;
// The order is fixed by code that uses column numbers: 14 is the payment state and 16 the job key
// as text. The last two columns have width 0, and OnDblClick reads the key back from the second of
// them.
const ListGridColumn kColumns[kShuukeiColumns] = {
    {"件名・工事名", 37, S, 0},
    {"得意先名", 61, S, 0},
    {"分類", 11, S, 0},
    {"見積番号", 14, S, 0},
    {"請求番号", 14, S, 0},
    {"見積金額", 17, S, 1},
    {"請求金額", 17, S, 1},
    {"実行金額", 17, S, 1},
    {"計算方式", 9, S, 0},
    {"見積作成日", 11, S, 2},
    {"見積印刷日", 11, S, 2},
    {"請求作成日", 11, S, 2},
    {"請求印刷日", 11, S, 2},
    {"入金", 5, S, 2},
    {"", 0, S, 1},
    {"", 0, S, 0},
};

// Totals are shown with the yen sign the screen uses for the stored 0x5C byte.
QString TotalText(std::int64_t total)
{
    return QString::fromUtf8(kYenSign) + QString::fromStdString(GroupedCurrencyText(total));
}

}  // namespace

CSekisanShuukeiWnd::CSekisanShuukeiWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kWndId));
    setWindowTitle(QStringLiteral("積算集計"));
    setFocusPolicy(Qt::StrongFocus);
    year_ = CurrentFiscalYear();

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, kGridId);
    BuildGrid();
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CSekisanShuukeiWnd::OnDblClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CSekisanShuukeiWnd::OnEditMode);

    spin_ = new CYearSpin(this);
    spin_->setObjectName(QString::number(kSpinId));
    spin_->SetYear(year_);
    connect(spin_, &CYearSpin::yearChanged, this, [this](int year) { SetYear(year); });

    search_ = new CPaneButton(this);
    search_->Create(QStringLiteral("検索"), false, QRect(0, 0, 60, 24), this, kSearchId, 0);
    search_->setObjectName(QString::number(kSearchId));
    search_->setToolTip(QStringLiteral("検索条件を設定して集計"));
    connect(search_, &CPaneButton::commandIssued, this, [this](int) { OnSearch(); });

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kFillDelayMs);
    // The window may have been hidden since the timer was started, and then the query is skipped.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (isVisible()) FillList();
    });
    active_ = true;
    hide();
}

CSekisanShuukeiWnd::~CSekisanShuukeiWnd() = default;

void CSekisanShuukeiWnd::BuildGrid()
{
    SetUpListGrid(*grid_, kShuukeiMaxRows, kColumns, kShuukeiColumns);
}

// Serves both for the first placement and for every later resize of the owner. The controls are
// placed explicitly because Qt holds back the resize event of a hidden widget until it is shown.
void CSekisanShuukeiWnd::Create(QWidget* parent, const QRect& rect)
{
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect.adjusted(0, 0, -3, -3));
    PlaceControls();
}

void CSekisanShuukeiWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PlaceControls();
}

// Computes the layout from the caption height, the font and the window size. Only the spin, the
// search button and the grid are real widgets; the other rectangles are stored for paintEvent to
// draw, so both must stay in step.
void CSekisanShuukeiWnd::PlaceControls()
{
    captionHeight_ = CaptionBarHeight(this);
    const QFontMetrics fm(font());
    const int top = captionHeight_ + 6;
    const int h = 24;
    const int label = fm.horizontalAdvance(QStringLiteral("年度")) + 8;
    yearBox_ = QRect(8 + label, top, 80, h);
    // QRect::right() is left + width - 1, so in the 80 pixel box the spin starts 63 pixels from
    // the left. paintEvent draws the year 17 pixels narrower, 63 wide, and so ends exactly where
    // the spin begins.
    spin_->setGeometry(yearBox_.right() - 16, top + 1, 16, h - 2);
    search_->setGeometry(yearBox_.right() + 16, top, 60, h);
    criterionBox_ = QRect(search_->geometry().right() + 5, top, 550, h);

    const int bottomTop = height() - kBandHeight + 4;
    // The box width is measured from a sample amount in the current font, so longer totals would
    // not fit.
    int boxWidth = fm.horizontalAdvance(QStringLiteral("\\901,234,567,890,123")) + 8;
    if (width() > 640) boxWidth += 8;
    int x = 8 + fm.horizontalAdvance(QStringLiteral("件数")) + 6;
    countBox_ = QRect(x, bottomTop, 70, h);
    x = countBox_.right() + 14 + fm.horizontalAdvance(QStringLiteral("見積金額合計")) + 6;
    mitsumoriBox_ = QRect(x, bottomTop, boxWidth, h);
    x = mitsumoriBox_.right() + 14 + fm.horizontalAdvance(QStringLiteral("請求金額合計")) + 6;
    seikyuuBox_ = QRect(x, bottomTop, boxWidth, h);

    const int gridTop = top + h + 6;
    // For a height of 600 and a caption of 20, the grid starts at 56 and is 508 high, ending 6
    // pixels above the boxes at 570. The minimum of 10 keeps the size positive in a tiny window.
    grid_->setGeometry(3, gridTop, std::max(10, width() - 6), std::max(10, bottomTop - 6 - gridTop));
}

// Showing clears the search criterion but keeps the year. Hiding stops a pending fill and leaves
// the rows in place.
void CSekisanShuukeiWnd::Activate(int showFlag)
{
    if (showFlag) {
        jouken_ = ShuukeiJouken{};
        if (QWidget* p = parentWidget()) Create(p, p->rect());
        show();
        // Must come before SetActive, since a disabled widget cannot take the focus.
        setEnabled(true);
        ApplyEnterActionToGrid(*grid_);
        SetActive(1);
        // The fill waits for the timer so that this call returns, and the window can appear,
        // before the query runs.
        timer_->start();
    } else {
        timer_->stop();
        hide();
        setEnabled(false);
    }
}

void CSekisanShuukeiWnd::SetActive(int active)
{
    active_ = active != 0;
    // Only the caption strip depends on the active state, so the rest is not repainted.
    update(QRect(0, 0, width(), captionHeight_ + 4));
    if (active_) setFocus();
}

void CSekisanShuukeiWnd::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    grid_->setFocus();
}

void CSekisanShuukeiWnd::SetRow(int n, const ShuukeiRow& row)
{
    for (int c = 1; c <= kShuukeiColumns; ++c) grid_->SetCellValue(c, n, SjisToQString(row.cell[c - 1]));
}

// Runs the query for year_ and jouken_ and replaces the whole list. Redraw is off while cells
// change, so the grid does not repaint for each one.
void CSekisanShuukeiWnd::FillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid_->SetRedraw(false);
    if (listedRows_ > 0) {
        // Only the rows the last fill wrote hold text.
        grid_->SetCurrentCol(1);
        grid_->SetCurrentRow(1);
        // Clears columns 1 to kShuukeiColumns of the old rows as one block. Without it, a shorter
        // new list would leave old rows beneath it.
        grid_->SetBlockMode(true);
        grid_->SetBlockEndCol(kShuukeiColumns);
        grid_->SetBlockEndRow(listedRows_);
        grid_->RunAction(CSpreadSheet::ActionClearText);
        grid_->SetBlockMode(false);
    }
    grid_->SetTopRow(1);
    grid_->SetLeftCol(2);
    grid_->SetCurrentCol(0);
    grid_->SetCurrentRow(0);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);

    ShuukeiResult result = FillShuukei(year_, jouken_);
    const bool cut = result.Cut();  // asked before the rows move out of the result
    rows_ = std::move(result.rows);
    mitsumoriTotal_ = result.mitsumoriTotal;
    seikyuuTotal_ = result.seikyuuTotal;
    for (int n = 1; n <= static_cast<int>(rows_.size()); ++n) SetRow(n, rows_[static_cast<std::size_t>(n - 1)]);
    // Remembered for the next fill, which clears exactly this many rows.
    listedRows_ = static_cast<int>(rows_.size());
    grid_->SetRedraw(true);
    // Redraw and cursor are restored before the message box, which would otherwise open over a
    // frozen grid with the wait cursor.
    QApplication::restoreOverrideCursor();
    // The count and totals are painted by this window and not by the grid, so it needs its own
    // repaint.
    update();
    if (cut) ShowMessage(kCutMessage, kProductCaption, MsgIcon::Information);
}

// Accepts years 1 to 9998 that differ from the current one, then refills with the same criterion.
// A refused value only puts the spin back: with 2020 shown, a 0 from the spin returns it to 2020
// and no query runs.
void CSekisanShuukeiWnd::SetYear(int year)
{
    if (year < 1 || year > 9998 || year == year_) {
        if (spin_->Year() != year_ && year_ >= 1900) {
            // Without the blocker, setting the spin would send yearChanged and enter SetYear
            // again.
            const QSignalBlocker block(spin_);
            spin_->SetYear(year_);
        }
        return;
    }
    year_ = year;
    {
        const QSignalBlocker block(spin_);
        spin_->SetYear(year);
    }
    update(yearBox_);
    FillList();
}

QString CSekisanShuukeiWnd::CriterionText() const
{
    switch (jouken_.kind) {
    case 1: return QStringLiteral("得意先 = ") + SjisToQString(jouken_.tokuisakiName);
    case 2: return QStringLiteral("分類 = ") + SjisToQString(jouken_.bunruiName);
    default: return QStringLiteral("全部");
    }
}

void CSekisanShuukeiWnd::OnSearch()
{
    // The dialog opens one pixel below the button and works on jouken_ directly; the list is
    // refilled only when it reports true.
    if (RunShuukeiKensaku(this, search_->mapToGlobal(QPoint(0, search_->height() + 1)), &jouken_)) FillList();
}

void CSekisanShuukeiWnd::OnEditMode(int, int, int mode, bool)
{
    if (mode == 1) grid_->SetEditMode(false);  // the list is read-only
}

// True only if opening, finding the record by key and writing all succeed. Any nonzero paid is
// stored as 1.
bool CSekisanShuukeiWnd::WriteNyuukin(std::int64_t key, int paid)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    if (!db.Seek(CSekisanDaityouDb::kDaityou, 0, key, 2)) return false;
    return db.SetNyuukin(static_cast<std::uint8_t>(paid ? 1 : 0)) == 1;
}

// Changes the payment state of the job in the clicked row. Clicks outside column 14 or below the
// last listed row are ignored, and cancelling the question leaves everything as it was.
void CSekisanShuukeiWnd::OnDblClick(int col, int row)
{
    if (col != 14 || row < 1 || row > RowCount()) return;
    int paid = grid_->GetCellValue(14, row) == QStringLiteral("有") ? 1 : 0;
    if (!AskNyuukinAtCell(this, *grid_, col, row, &paid)) return;
    const std::int64_t key = ParseShuukeiKeyText(QStringToSjis(grid_->GetCellValue(16, row)).value_or(std::string()));
    // The cell changes only once the ledger holds the new state.
    if (!WriteNyuukin(key, paid)) return;
    // rows_ is updated along with the grid because printing takes its data from rows_. Index 13 is
    // grid column 14.
    ShuukeiRow& r = rows_[static_cast<std::size_t>(row - 1)];
    r.nyuukin = paid != 0;
    r.cell[13] = QStringToSjis(paid ? QStringLiteral("有") : QStringLiteral("無")).value_or(std::string());
    grid_->SetCellValue(14, row, paid ? QStringLiteral("有") : QStringLiteral("無"));
}

void CSekisanShuukeiWnd::OnPrintCommand()
{
    int paper = 0, copies = 1;
    // The dialog gets the row count and fills in paper and copies; nothing is printed if it
    // returns false.
    if (RunShuukeiInsatu(this, BelowMenuBarEntry(this, 2, QPoint()), RowCount(), &paper, &copies))
        StartPrint(paper, copies);
}

// The list, paper and copies must be in printer_ before the signal, because the view answers it by
// running the print job on this same printer object.
void CSekisanShuukeiWnd::StartPrint(int paperCode, int copies)
{
    CJishaJouhou& jisha = TheJishaJouhou();
    printer_.SetList(&rows_, year_, mitsumoriTotal_, seikyuuTotal_, JishaFieldText(jisha.Rec(0), 11));
    printer_.StartPrint(paperCode, copies);
    emit printRequested();
}

std::vector<MenuEntry> CSekisanShuukeiWnd::MenuSpec()
{
    using M = MenuEntry;
    // Ending the aggregation and the printer setup are not handled by OnCommand below; it returns
    // false for them and the view carries them out.
    return {M::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("積算管理の終了")),
            M::Command(LedgerIds::kCmdShuukeiOwari, QStringLiteral("集計の終了")),
            M::Command(kCmdPrint, QStringLiteral("印刷")),
            M::Command(LedgerIds::kCmdPrinterSetup, QStringLiteral("プリンタの設定")),
            M::Popup(QStringLiteral("ヘルプ"), {M::Command(LedgerIds::kCmdUsersGuide, QStringLiteral("ユーザーズガイド")),
                                                M::Command(LedgerIds::kCmdSousa, QStringLiteral("積算集計の操作"))}),
            M::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク"))};
}

bool CSekisanShuukeiWnd::OnCommand(int id)
{
    switch (id) {
    case kCmdPrint: OnPrintCommand(); return true;
    case LedgerIds::kCmdUsersGuide: OpenHelp(kHelpShuukei); return true;
    case LedgerIds::kCmdSousa: OpenHelp(kHelpShuukeiSousa); return true;
    // False passes the command back to the view.
    default: return false;
    }
}

bool CSekisanShuukeiWnd::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdPrint:
    case LedgerIds::kCmdUsersGuide:
    case LedgerIds::kCmdSousa: return true;
    default: return false;
    }
}

void CSekisanShuukeiWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(2, 2, width() - 4, captionHeight_), QStringLiteral("積算集計"), active_);

    const QFontMetrics fm(font());
    // Draws a label right-aligned in front of the box, ending 4 pixels short of it, then the
    // sunken white field with its value. The label lies outside the rectangle, so PlaceControls
    // has to leave room for it.
    auto box = [&](const QRect& r, const QString& label, const QString& value, int align) {
        p.setPen(palette().buttonText().color());
        const int lw = fm.horizontalAdvance(label) + 6;
        p.drawText(QRect(r.left() - lw, r.top(), lw - 4, r.height()), Qt::AlignVCenter | Qt::AlignRight, label);
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r);
        p.setPen(Qt::black);
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | align, value);
    };
    box(QRect(yearBox_.left(), yearBox_.top(), yearBox_.width() - 17, yearBox_.height()), QStringLiteral("年度"),
        QString::asprintf("%4d", year_), Qt::AlignLeft);
    // The criterion has no label, as the search button stands directly before it.
    box(criterionBox_, QString(), CriterionText(), Qt::AlignLeft);
    box(countBox_, QStringLiteral("件数"), QString::number(RowCount()), Qt::AlignRight);
    box(mitsumoriBox_, QStringLiteral("見積金額合計"), TotalText(mitsumoriTotal_), Qt::AlignRight);
    box(seikyuuBox_, QStringLiteral("請求金額合計"), TotalText(seikyuuTotal_), Qt::AlignRight);
}
