/*
 * Shows the documents of one fiscal year in a grid, with a year spin, a search button and painted
 * boxes for the filter, the count and the totals. Show(true) starts a short timer whose timeout
 * runs LoadList; later the spin and the search dialog run it again. LoadList replaces rows_, the
 * totals and loadedYear_ together, and painting, the double click and PrintPage work from that
 * state instead of querying again. Grid row n stands for rows_[n - 1], so the two must change
 * together. Printing is a round trip: SendPrintRequest prepares the columns and notifies the view,
 * which then calls PrintPage.
 */
#include "oneoff/ui/TanpyouShuukeiWnd.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/Keys.h"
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
#include "ids/ShellIds.h"
#include "ledger/ui/ShuukeiInsatuDlg.h"
#include "ledger/ui/ShuukeiKensakuDlg.h"
#include "platform/ui/Help.h"
#include "settings/JishaJouhou.h"

namespace {

constexpr int kGridId = 5022;
constexpr int kSpinId = 1431;
constexpr int kSearchCmd = 508;
constexpr int kTimerDelayMs = 5;
constexpr int kFrame = 3;  // the dialog frame around the client area

enum Command {
    kCmdEnd = 32935,
    kCmdPrint = 32936,
    kCmdGuide = 32932,
    kCmdSousa = 57670,
    kCmdPrinterSetup = 57606,
};
constexpr int kHelpGuide = 70538;
constexpr int kHelpSousa = 72606;

constexpr int kStatic = CSpreadSheet::TypeStatic;
constexpr int kNumber = CSpreadSheet::TypeNumber;
// Grid columns count from 1 but this table from 0, so column 6 (見積金額) is entry 5. SetListRow
// relies on the three amounts being columns 6 to 8; moving a column here means changing it there
// too.
const ListGridColumn kColumns[kTanpyouShuukeiColumns] = {
    {"件名・工事名", 37, kStatic, 0}, {"得意先名", 61, kStatic, 0},   {"分類", 11, kStatic, 2},
    {"見積番号", 13, kStatic, 2},     {"請求番号", 13, kStatic, 2},   {"見積金額", 17, kNumber, 1},
    {"請求金額", 17, kNumber, 1},     {"実行金額", 17, kNumber, 1},   {"見積作成日", 11, kStatic, 2},
    {"見積印刷日", 11, kStatic, 2},   {"請求作成日", 11, kStatic, 2}, {"請求印刷日", 11, kStatic, 2},
    {"入金", 5, kStatic, 2},          {"", 0, kStatic, 0},
};
// Characters the text columns hold at most (分類, the numbers, the dates).
constexpr int kMaxChars[kTanpyouShuukeiColumns] = {0, 0, 12, 12, 12, 0, 0, 0, 10, 10, 10, 10, 0, 0};

// A rectangle given by its edges, the right and bottom ones outside it.
QRect Edges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
// QRect::right() is the last pixel inside, so the edge is one further: Edges(43, 0, 107, 22) has
// right() 106 and RightEdge 107.
int RightEdge(const QRect& r) { return r.right() + 1; }

}  // namespace

CTanpyouShuukeiWnd::CTanpyouShuukeiWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kTanpyouShuukeiWndId));
    setWindowTitle(QStringLiteral("単票集計"));
    setFocusPolicy(Qt::StrongFocus);
    year_ = CurrentFiscalYear();

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, kGridId);
    grid_->setObjectName(QString::number(kGridId));
    SetUpGrid();
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CTanpyouShuukeiWnd::OnDblClickSheet);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CTanpyouShuukeiWnd::OnEditMode);

    auto* spin = new CYearSpin(this);  // holds the year negated
    // The year is set before valueChanged is connected, so OnYearThumb does not run during
    // construction.
    spin->SetYear(year_);
    spin_ = spin;
    spin_->setObjectName(QString::number(kSpinId));
    spin_->installEventFilter(this);
    connect(spin_, &QScrollBar::valueChanged, this, &CTanpyouShuukeiWnd::OnYearThumb);
    connect(spin_, &QScrollBar::sliderReleased, this, &CTanpyouShuukeiWnd::OnYearScrollEnd);

    search_ = new CPaneButton(this);
    search_->Create(QStringLiteral("検索"), false, QRect(0, 0, 42, 22), this, kSearchCmd, 0);
    search_->setObjectName(QString::number(kSearchCmd));
    search_->setToolTip(QStringLiteral("検索条件を設定して集計"));
    connect(search_, &CPaneButton::commandIssued, this, [this](int) { OnSearch(); });

    timer_ = new QTimer(this);
    // Single shot, and start() restarts a pending countdown, so several quick calls of Show lead
    // to one load.
    timer_->setSingleShot(true);
    timer_->setInterval(kTimerDelayMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The window can be invisible here although Show(false) was not called, for example when
        // its parent was hidden; the load is then skipped.
        if (!isVisible()) return;
        LoadList();
        grid_->update();
    });
    // An explicit hide keeps Qt from showing this child together with its parent; it appears when
    // Show(true) is called.
    hide();
}

CTanpyouShuukeiWnd::~CTanpyouShuukeiWnd() = default;

void CTanpyouShuukeiWnd::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    SetUpListGrid(g, kTanpyouShuukeiMaxRows, kColumns, kTanpyouShuukeiColumns);
    for (int c = 1; c <= kTanpyouShuukeiColumns; ++c) {
        g.SetCurrentCol(c);
        // Row -1 goes with each column, so the settings are made once per column, without a loop
        // over the rows.
        g.SetCurrentRow(-1);
        if (kColumns[c - 1].type == kNumber) {
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999999.9);
            g.SetNumberMax(999999999.9);
            g.SetThousandsSeparator(true);
        }
        // The limit passed on is twice the character count, so 12 becomes 24 and 10 becomes 20. A
        // 0 in the table leaves the length as SetUpListGrid set it.
        if (kMaxChars[c - 1] > 0) g.SetMaxTextLength(kMaxChars[c - 1] * 2);
    }
    g.SetLeftCol(2);
}

void CTanpyouShuukeiWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PlaceControls();
}

// Works out the rectangles that paintEvent later draws, so both must agree on them. Each row of
// boxes is chained from its first one: with kFrame 3 the year box spans x 43 to 107, the search
// button 123 to 165 and the filter box 170 to 720. Moving the year box moves the rest of its row.
void CTanpyouShuukeiWnd::PlaceControls()
{
    const int c = CaptionBarHeight(this);
    const int l = kFrame, t = kFrame, r = width() - kFrame, b = height() - kFrame;
    // The two std::max calls keep the grid at least 10 pixels wide and high when the window is
    // smaller than its margins.
    gridRect_ = Edges(l + 3, t + c + 34, std::max(l + 13, r - 3), std::max(t + c + 44, b - 35));
    grid_->setGeometry(gridRect_);
    yearBox_ = Edges(l + 40, t + c + 5, l + 104, t + c + 27);
    const int s = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The spin lies inside the year box at its right end and covers that part of the painted box.
    spin_->setGeometry(RightEdge(yearBox_) - s, yearBox_.top(), s, yearBox_.height());
    search_->setGeometry(Edges(RightEdge(yearBox_) + 16, yearBox_.top(), RightEdge(yearBox_) + 58, t + c + 27));
    const int button = RightEdge(search_->geometry());
    filterBox_ = Edges(button + 5, yearBox_.top(), button + 555, t + c + 27);

    countBox_ = Edges(l + 40, b - 27, l + 91, b - 5);
    // The total boxes are as wide as a yen sign and a 15-digit grouped amount in the current font,
    // plus 6 pixels when the window is wider than 646 and minus 2 otherwise.
    const int totalWidth = fontMetrics().horizontalAdvance(QString::fromUtf8(kYenSign) + QStringLiteral("901,234,567,890,123")) +
                           (r - l > 640 ? 6 : -2);
    // The gap of 113 pixels leaves room for the label that paintEvent draws to the left of the
    // box.
    mitsumoriBox_ = QRect(RightEdge(countBox_) + 113, countBox_.top(), totalWidth, countBox_.height());
    seikyuuBox_ = QRect(RightEdge(mitsumoriBox_) + 113, countBox_.top(), totalWidth, countBox_.height());
}

// Showing drops the last filter but keeps the chosen year. The list is filled from the event loop
// after this returns, so until then the rows and totals of the previous load remain.
void CTanpyouShuukeiWnd::Show(bool showIt)
{
    if (!showIt) {
        // Stops a load that is still pending from a Show(true) just before.
        timer_->stop();
        hide();
        return;
    }
    filter_ = ShuukeiJouken{};
    show();
    ApplyEnterMove();
    timer_->start();
}

void CTanpyouShuukeiWnd::ApplyEnterMove() { ApplyEnterActionToGrid(*grid_); }

void CTanpyouShuukeiWnd::SetActive(bool active)
{
    active_ = active;
    // The caption is the part drawn from active_, so repainting its strip is enough.
    update(QRect(0, 0, width(), CaptionBarHeight(this) + kFrame + 1));
    if (active_) setFocus();
}

void CTanpyouShuukeiWnd::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Passes the focus on to the grid, so that setFocus in SetActive ends with the keys going to
    // the list.
    grid_->setFocus();
}

std::vector<MenuEntry> CTanpyouShuukeiWnd::Menu() const
{
    using E = MenuEntry;
    // OnPrint places its dialog with BelowMenuBarEntry and index 1, which is 印刷 counted from zero;
    // keep that index in step when entries move.
    return {E::Command(kCmdEnd, QStringLiteral("単票集計の終了")),
            E::Command(kCmdPrint, QStringLiteral("印刷")),
            E::Command(kCmdPrinterSetup, QStringLiteral("プリンタの設定")),
            E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(kCmdGuide, QStringLiteral("ミトセユーザーズガイド")),
                                                 E::Command(kCmdSousa, QStringLiteral("単票集計の操作"))}),
            E::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク"))};
}

bool CTanpyouShuukeiWnd::HandleCommand(int id)
{
    switch (id) {
    case kCmdPrint: OnPrint(); return true;
    case kCmdGuide: OpenHelp(kHelpGuide); return true;
    case kCmdSousa: OpenHelp(kHelpSousa); return true;
    // False tells the caller that the command was not handled here. That includes kCmdEnd and
    // kCmdPrinterSetup, although this window's own menu offers them.
    default: return false;
    }
}

bool CTanpyouShuukeiWnd::CommandState(int id, bool& enabled) const
{
    // The same three commands as in HandleCommand; a command added there belongs here too. For
    // other ids enabled is left untouched.
    if (id != kCmdPrint && id != kCmdGuide && id != kCmdSousa) return false;
    enabled = true;
    return true;
}

void CTanpyouShuukeiWnd::ClearGrid()
{
    // With nothing listed the block would end at row 0, so there is nothing to select.
    if (listedRows_ <= 0) return;
    // Only the rows of the last load hold text.
    grid_->SetCurrentCol(1);
    grid_->SetCurrentRow(1);
    grid_->SetBlockMode(true);
    grid_->SetBlockEndCol(kTanpyouShuukeiColumns);
    grid_->SetBlockEndRow(listedRows_);
    grid_->RunAction(CSpreadSheet::ActionClearText);
    // Block mode must be off again before LoadList and SetListRow address single cells.
    grid_->SetBlockMode(false);
    listedRows_ = 0;
}

void CTanpyouShuukeiWnd::LoadList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid_->SetRedraw(false);
    // Must run before listedRows_ takes the new count, because it clears as many rows as the
    // previous load wrote. With 50 old and 20 new rows, rows 21 to 50 would otherwise keep their
    // old text.
    ClearGrid();
    grid_->SetTopRow(1);
    grid_->SetLeftCol(2);
    grid_->SetCurrentCol(0);
    grid_->SetCurrentRow(0);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);

    TanpyouShuukeiResult result = LoadTanpyouShuukei(year_, filter_);
    rows_ = std::move(result.rows);
    mitsumoriTotal_ = result.mitsumoriTotal;
    seikyuuTotal_ = result.seikyuuTotal;
    for (int n = 1; n <= static_cast<int>(rows_.size()); ++n) SetListRow(n, rows_[static_cast<std::size_t>(n - 1)]);
    listedRows_ = static_cast<int>(rows_.size());
    // Remembers which year the rows belong to, so that OnYearScrollEnd can tell whether a reload
    // is needed.
    loadedYear_ = year_;
    grid_->SetRedraw(true);
    QApplication::restoreOverrideCursor();
    // The count and the totals are painted by this window and not by the grid, so it needs its own
    // repaint.
    update();
}

void CTanpyouShuukeiWnd::SetListRow(int n, const TanpyouShuukeiRow& row)
{
    if (n < 1 || n > kTanpyouShuukeiMaxRows) return;
    for (int c = 1; c <= kTanpyouShuukeiColumns; ++c) {
        // Columns 6, 7 and 8 take amount[0], amount[1] and amount[2].
        if (c >= 6 && c <= 8)
            SetMoneyCell(c, n, row.amount[c - 6]);
        else if (c == kTanpyouShuukeiKeyCol)
            SetMoneyCell(c, n, row.key, true);
        else
            grid_->SetCellValue(c, n, SjisToQString(row.Cell(c)));
    }
}

// Amounts of 0 leave the cell blank, but the key is written with keepZero so that GetMoneyCell
// finds text to parse back, even for key 0.
void CTanpyouShuukeiWnd::SetMoneyCell(int col, int row, std::int64_t value, bool keepZero)
{
    grid_->SetCellValue(col, row, value != 0 || keepZero ? QString::fromStdString(ShuukeiKeyText(value)) : QString());
}

std::int64_t CTanpyouShuukeiWnd::GetMoneyCell(int col, int row) const
{
    return ParseShuukeiKeyText(grid_->GetCellValue(col, row).toStdString());
}

void CTanpyouShuukeiWnd::OnEditMode(int, int, int mode, bool)
{
    // Acts on mode 1 alone, so a signal for the end of editing does not trigger another call.
    if (mode == 1) grid_->SetEditMode(false);  // the list is read-only
}

void CTanpyouShuukeiWnd::OnSearch()
{
    // The dialog opens one pixel below the button and works on filter_ directly. When it returns
    // false the list stays as it is; otherwise it is reloaded even if the condition is the same.
    if (!RunShuukeiKensaku(this, search_->mapToGlobal(QPoint(0, search_->height() + 1)), &filter_)) return;
    LoadList();
}

void CTanpyouShuukeiWnd::OnYearThumb(int value)
{
    // The bar holds the year negated, so a value of -2024 is the year 2024 and one step down to
    // -2025 is 2025.
    const int position = -value;
    if (position > 0 && position < 9999) {
        if (position != year_) {
            year_ = position;
            update(yearBox_);
        }
    } else {
        // Puts the bar back to the current year after a value outside the range, such as 0. The
        // blocker keeps setValue from calling this slot again.
        const QSignalBlocker block(spin_);
        spin_->setValue(-year_);
    }
    // A step by key or wheel ends at once; a held mouse button ends at its release.
    if (!spin_->isSliderDown() && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) OnYearScrollEnd();
}

void CTanpyouShuukeiWnd::OnYearScrollEnd()
{
    // One scroll can get here several times, through the slider release, the event filter and
    // OnYearThumb. After the first load the years match and the further calls do nothing.
    if (year_ != loadedYear_) LoadList();
}

bool CTanpyouShuukeiWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing the mouse on an arrow button does not emit sliderReleased, so the release is
    // caught here. The filter sees the event before the bar does; the zero timer lets the bar
    // finish with it first.
    if (watched == spin_ && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &CTanpyouShuukeiWnd::OnYearScrollEnd);
    return QWidget::eventFilter(watched, event);
}

void CTanpyouShuukeiWnd::OnDblClickSheet(int col, int row)
{
    // Besides choosing the payment column, this keeps row - 1 inside rows_ for the write below.
    if (col != kTanpyouShuukeiNyuukinCol || row < 1 || row > GetCount()) return;
    int paid = grid_->GetCellValue(col, row) == QStringLiteral("有") ? 1 : 0;
    if (!AskNyuukinAtCell(this, *grid_, col, row, &paid)) return;
    // The cell changes only once the ledger holds the new state.
    if (WriteTanpyouNyuukin(GetMoneyCell(kTanpyouShuukeiKeyCol, row), paid) != 1) return;
    // rows_ is updated along with the cell because PrintPage prints from rows_; a click in row 5
    // changes rows_[4].
    rows_[static_cast<std::size_t>(row - 1)].cell[kTanpyouShuukeiNyuukinCol - 1] = NyuukinText(paid != 0);
    grid_->SetCellValue(col, row, paid ? QStringLiteral("有") : QStringLiteral("無"));
}

void CTanpyouShuukeiWnd::OnPrint()
{
    int paper = kPaperA4, copies = 1;
    if (RunShuukeiInsatu(this, BelowMenuBarEntry(this, 1, QPoint()), GetCount(), &paper, &copies))
        SendPrintRequest(paper, copies);
}

void CTanpyouShuukeiWnd::SendPrintRequest(int paper, int copies)
{
    MakeTanpyouShuukeiRequest(&request_, paper, copies);
    // PrintPage draws with this same printer_, so its columns must be ready before the view is
    // told to print. On failure a message is shown and no request goes out.
    if (!printer_.PrepareColumns(paper)) {
        ShowMessage("集計表の桁位置テーブルが割り当てられません。");
        return;
    }
    if (!notifier_) return;
    TanpyouNotify n;
    n.id = kTanpyouShuukeiWndId;
    n.code = kTanpyouNotifyShuukeiPrint;
    // Points to the member request_, so the request is still there after this function has
    // returned.
    n.request = &request_;
    notifier_(n);
}

void CTanpyouShuukeiWnd::PrintPage(IFormDevice& dc, const CPrintInfo*, const TanpyouPageRec& page, const PageOptions&)
{
    TanpyouShuukeiSummary summary;
    summary.year = year_;
    summary.mitsumoriTotal = mitsumoriTotal_;
    summary.seikyuuTotal = seikyuuTotal_;
    summary.company = JishaFieldText(TheJishaJouhou().Rec(0), 0);
    printer_.PrintPage(dc, page, rows_, summary);
}

// Padded to four places, so the year 987 gives a leading blank.
QString CTanpyouShuukeiWnd::YearText() const { return QString::asprintf("%4d", year_); }

QString CTanpyouShuukeiWnd::FilterText() const
{
    switch (filter_.kind) {
    case 0: return QStringLiteral("全部");
    case 1: return QStringLiteral("得意先 = ") + SjisToQString(filter_.tokuisakiName);
    case 2: return QStringLiteral("分類 = ") + SjisToQString(filter_.bunruiName);
    default: return QString();
    }
}

QString CTanpyouShuukeiWnd::CountText() const { return QString::number(GetCount()); }

QString CTanpyouShuukeiWnd::TotalText(std::int64_t total) const
{
    // The stored yen byte shows as the yen sign on screen; grouped as every other amount shown.
    return QString::fromUtf8(kYenSign) + QString::fromStdString(GroupedCurrencyText(total));
}

void CTanpyouShuukeiWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int c = CaptionBarHeight(this);
    p.fillRect(rect(), palette().button());
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(kFrame, kFrame, width() - 2 * kFrame, c), windowTitle(), active_);

    // The edges lie two pixels outside each rectangle, so filling the boxes afterwards does not
    // cover them.
    for (const QRect& r : {gridRect_, yearBox_, countBox_, mitsumoriBox_, seikyuuBox_, filterBox_})
        DrawSunkenEdge(p, this, r.adjusted(-2, -2, 2, 2));
    const QFontMetrics fm(font());
    const auto label = [&](const QRect& box, const QString& text) {
        // The label ends two pixels left of its box: for a box at x 43 and a text 30 wide it runs
        // from 11 to 41.
        const int w = fm.horizontalAdvance(text);
        p.setPen(Qt::black);
        p.drawText(QRect(box.left() - 2 - w, box.top(), w, box.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    label(yearBox_, QStringLiteral("年度"));
    label(countBox_, QStringLiteral("件数"));
    label(mitsumoriBox_, QStringLiteral("見積金額合計"));
    label(seikyuuBox_, QStringLiteral("請求金額合計"));
    const auto box = [&](const QRect& r, const QString& text, Qt::Alignment align) {
        p.fillRect(r, Qt::white);
        p.setPen(Qt::black);
        // The clip cuts a long customer name at the box edge; save and restore keep it from
        // affecting the next box.
        p.save();
        p.setClipRect(r);
        p.drawText(r.adjusted(2, 0, -2, 0), align | Qt::AlignVCenter, text);
        p.restore();
    };
    box(yearBox_, YearText(), Qt::AlignLeft);
    box(filterBox_, FilterText(), Qt::AlignLeft);
    box(countBox_, CountText(), Qt::AlignRight);
    box(mitsumoriBox_, TotalText(mitsumoriTotal_), Qt::AlignRight);
    box(seikyuuBox_, TotalText(seikyuuTotal_), Qt::AlignRight);
}
