/*
 * Gives panes that list invoice lines their common body: a row of buttons, a grid of nine columns
 * and two total boxes at the bottom. The constructor makes the buttons and a one-shot redraw
 * timer; the grid comes later from CreateGrid, which can fail, so many methods test grid_ first.
 * Lines reach the grid as SougouLineCells through ShowCells, either for all rows in RedrawAllLines
 * or when the timer runs RedrawNow. The totals are not computed here but stored by SetTotals and
 * drawn in paintEvent.
 */
#include "combined_invoice/ui/SougouLinePane.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/OptionSettei.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"
#include "settings/ui/BikouDialogs.h"

namespace {

constexpr int kCols = 9;
constexpr int kButtonHeight = 26;
constexpr int kBoxHeight = 22;
constexpr int kMenuEdit = 1;  // 編集 on both panes' menu bar

}  // namespace

// Amounts are scaled by 10,000, and the division cuts off the fraction: 12345678, meaning
// 1234.5678, becomes 12340000. It cuts toward zero, so -12345678 becomes -12340000 and is not
// rounded down.
QString CSougouLinePane::Money(std::int64_t v)
{
    return QString::fromStdString(CurrencyText(v / 10000 * 10000));
}

// The text is cut to the byte limit before it is converted. Text that cannot be converted gives an
// empty string, not an error.
std::string CSougouLinePane::Sjis(const QString& text, int bytes)
{
    return QStringToSjis(FitSjisBytes(text, bytes)).value_or(std::string());
}

void CSougouLinePane::ApplyCursorMovement()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

// The pane is shown before its grid takes the focus. The grid is also enabled again here, in case
// it was disabled while hidden.
void CSougouLinePane::ShowPane(bool on)
{
    if (on) {
        show();
        if (grid_) {
            grid_->show();
            grid_->setEnabled(true);
            grid_->setFocus();
        }
        ApplyCursorMovement();
    } else {
        if (grid_) grid_->hide();
        hide();
    }
}

// Works through all rows_ lines, building the cells of each with CellsOf and writing them with
// ShowCells.
void CSougouLinePane::RedrawAllLines(bool toTop)
{
    if (!grid_) return;
    RedrawGridLines(*grid_, rows_, [this](int r) { ShowCells(r, CellsOf(r)); }, toTop);
}

// Leaves `note` untouched and returns false when the dialog is cancelled or the text is empty. The
// limit of 47 bytes is the one CreateGrid sets for column 1.
bool CSougouLinePane::AskNote(std::string& note)
{
    CChuushakuDlg dlg(this);
    dlg.mode = 1;
    dlg.position = CommandPos(kMenuEdit);
    if (dlg.DoModal() != QDialog::Accepted || dlg.result.empty()) return false;
    note = dlg.result.substr(0, SjisFitLength(dlg.result, 47));
    return true;
}

// Cuts the fraction off in the same way as Money, but with grouped digits.
QString SougouYenText(std::int64_t amount)
{
    return QString::fromStdString(GroupedCurrencyText(amount / 10000 * 10000));
}

// Keeps the specs because Layout needs their widths and gaps; buttons_ is filled in the same
// order, so both share one index. The grid does not exist yet at this point.
CSougouLinePane::CSougouLinePane(QWidget* parent, int paneId, const QString& caption,
                                 const std::vector<SougouButtonSpec>& buttons, int boxWidth, int narrowBoxWidth)
    : QWidget(parent), specs_(buttons), caption_(caption), boxWidth_(boxWidth), narrowBoxWidth_(narrowBoxWidth)
{
    setObjectName(QString::number(paneId));
    setWindowTitle(caption);
    setFocusPolicy(Qt::StrongFocus);
    for (const SougouButtonSpec& spec : specs_) {
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(spec.caption), spec.red, QRect(), this, spec.id, spec.id);
        connect(b, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_.push_back(b);
    }
    // Starting a running QTimer restarts it, so a burst of requests ends in one redraw: starts at
    // 0, 20 and 40 ms lead to a single one at about 90 ms.
    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    redraw_->setInterval(50);
    connect(redraw_, &QTimer::timeout, this, [this] {
        RedrawNow();
        if (grid_) grid_->update();
    });
}

// On failure grid_ goes back to null and false is returned, which the null tests elsewhere rely
// on. On success the grid stays hidden until ShowPane shows it.
bool CSougouLinePane::CreateGrid(int gridId, int rows, int remarkBytes)
{
    rows_ = rows;
    grid_ = new CSpreadSheet(this);
    if (!grid_->Create(QString(), QRect(), this, gridId)) {
        delete grid_;
        grid_ = nullptr;
        return false;
    }
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(kCols);
    g.SetMaxRows(rows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(1);
    g.SetColWidth(0, 5.0);
    struct Col {
        const char* title;
        double width;
        int type;
        int align;
    } cols[kCols] = {
        {"名     称", 46.0, CSpreadSheet::TypeText, 0},     {"数量", 5.5, CSpreadSheet::TypeInteger, 1},
        {"単位", 5.5, CSpreadSheet::TypeText, 1},          {"売 金 額", 18.0, CSpreadSheet::TypeNumber, 1},
        {"原 金 額", 18.0, CSpreadSheet::TypeNumber, 1},    {"利益金額", 18.0, CSpreadSheet::TypeNumber, 1},
        {"利益率(％)", 11.0, CSpreadSheet::TypeNumber, 1},  {"工  数", 11.0, CSpreadSheet::TypeNumber, 1},
        {"備    考", 17.0, CSpreadSheet::TypeText, 0},
    };
    // Row -1 makes type, alignment and limits apply to the whole column; row 0 takes the title.
    for (int c = 1; c <= kCols; ++c) {
        const Col& col = cols[c - 1];
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(col.type);
        g.SetHAlign(col.align);
        g.SetColWidth(c, col.width);
        if (c == 1) g.SetMaxTextLength(47);
        if (c == 3) g.SetMaxTextLength(8);
        if (c == 9) g.SetMaxTextLength(remarkBytes);
        // Sale, cost and profit show no decimals, the rate in column 7 shows one and column 8
        // shows three.
        if (c >= 4 && c <= 6) {
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999999999.9);
            g.SetNumberMax(999999999999.9);
            g.SetThousandsSeparator(true);
        }
        if (c == 7) {
            g.SetDecimalPlaces(1);
            g.SetNumberMin(-99999999.9);
            g.SetNumberMax(99999999.9);
        }
        if (c == 8) {
            g.SetDecimalPlaces(3);
            g.SetNumberMin(-999999.999);
            g.SetNumberMax(999999.999);
        }
        g.SetCellValue(c, 0, QString::fromUtf8(col.title));
    }
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.hide();
    // Places the new grid at once, as otherwise it would keep its empty rectangle until the next
    // resize.
    Layout();
    return true;
}

CPaneButton* CSougouLinePane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

// Colour and alignment go to the current cell, so row and column are set first, while SetCellValue
// takes its position directly. text[0] belongs to column 1. The grid must exist.
void CSougouLinePane::ShowCells(int row, const SougouLineCells& cells)
{
    CSpreadSheet& g = *grid_;
    g.SetCurrentRow(row);
    for (int c = 1; c <= kCols; ++c) {
        g.SetCurrentCol(c);
        g.SetForeColor(cells.color);
        g.SetCellValue(c, row, cells.text[c - 1]);
    }
    g.SetCurrentCol(1);
    // Set in both cases, because a row that held a centred line before would otherwise stay
    // centred.
    g.SetHAlign(cells.centred ? 2 : 0);
}

void CSougouLinePane::SetTotals(std::int64_t sale, std::int64_t cost)
{
    sale_ = sale;
    cost_ = cost;
    // Only the boxes are repainted, each widened by the 2 pixels of its sunken edge.
    update(TotalBox(0).adjusted(-2, -2, 2, 2));
    update(TotalBox(1).adjusted(-2, -2, 2, 2));
}

void CSougouLinePane::SetActive(bool active)
{
    active_ = active;
    update();
}

// Box 1 sits at the right and box 0 to its left, with 84 pixels between them for the label of box
// 1. At 800 by 600 with a box width of 120, box 1 starts at x 669 and box 0 at 465, both at y 571.
// Below a width of 640 the narrow boxes are used.
QRect CSougouLinePane::TotalBox(int which) const
{
    const int w = width() < 640 ? narrowBoxWidth_ : boxWidth_;
    const int top = height() - 3 - 4 - kBoxHeight;
    const int right = width() - 3 - 8;
    if (which == 1) return QRect(right - w, top, w, kBoxHeight);
    return QRect(right - w - 8 - 76 - w, top, w, kBoxHeight);
}

QString CSougouLinePane::TotalText(int which) const
{
    return SougouYenText(which == 0 ? sale_ : cost_);
}

bool CSougouLinePane::RedrawPending() const
{
    return redraw_->isActive();
}

void CSougouLinePane::StartRedrawTimer()
{
    redraw_->start();
}

// 0 means no usable row: no grid, an active cell in the headers, or one scrolled out of view.
int CSougouLinePane::ActiveRowInView() const
{
    if (!grid_) return 0;
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (row < 1 || row > rows_ || col < 1) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

// Accepts only whole rows (block column -1) and cuts the range to 1 through rows_. The outputs
// mean something only when the result is true.
bool CSougouLinePane::SelectedRows(int& first, int& last) const
{
    if (!grid_ || !grid_->IsBlockSelected() || grid_->GetSelBlockCol() != -1) return false;
    first = std::max(1, grid_->GetSelBlockRow());
    last = std::min(rows_, grid_->GetSelBlockEndRow());
    return first <= last;
}

void CSougouLinePane::EnableEditButtons(bool enabled)
{
    // Ids without a button are skipped.
    for (int id : editButtons_)
        if (CPaneButton* b = Button(id)) b->setEnabled(enabled);
}

void CSougouLinePane::AbortEdit()
{
    if (grid_) AbortGridInput(*grid_);
}

QPoint CSougouLinePane::CommandPos(int menuEntry) const
{
    return CommandDialogPos(this, menuEntry);
}

// Leaves 35 pixels at the bottom for the total boxes. With a caption of 20 and a height of 600 the
// grid runs from 57 to 565, and the buttons stand at 26, 3 pixels under the caption bar. The grid
// never gets smaller than 10 by 10.
void CSougouLinePane::Layout()
{
    const int caption = CaptionBarHeight(this);
    const int top = 3 + caption + 34;
    const int bottom = height() - 35;
    if (grid_) grid_->setGeometry(3 + 3, top, std::max(10, width() - 12), std::max(10, bottom - top));
    int x = 3 + 3;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        x += specs_[i].gapBefore;
        buttons_[i]->setGeometry(x, top - 5 - kButtonHeight, specs_[i].width, kButtonHeight);
        x += specs_[i].width;
    }
}

void CSougouLinePane::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CSougouLinePane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    DrawRaisedEdge(p, this, rect());
    const QRect bar(3, 3, width() - 6, CaptionBarHeight(this));
    DrawWindowCaption(p, this, bar, windowTitle(), active_);
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    static const char* const labels[2] = {"請求合計", "実行合計"};
    for (int i = 0; i < 2; ++i) {
        const QRect box = TotalBox(i);
        DrawSunkenEdge(p, this, box.adjusted(-2, -2, 2, 2));
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(QRect(box.left() - 4 - 70, box.top(), 68, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(labels[i]));
        // The clip keeps a long amount inside its box. It has to be undone before the next pass,
        // or the second label and box would be cut away.
        p.save();
        p.setClipRect(box);
        p.drawText(box.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, TotalText(i));
        p.restore();
    }
}

void CSougouLinePane::keyPressEvent(QKeyEvent* e)
{
    if (!OfferKeyToChild(this, grid_ ? grid_->View() : nullptr, e)) QWidget::keyPressEvent(e);
}

// True only while the option equals 1 and the active cell is in column 1, the name.
bool CSougouLinePane::ChuushakuOffered() const
{
    return GlobalOptionSettei().IsChuushakuBikouSelect() == 1 && grid_ && grid_->GetActiveCol() == 1;
}

void CSougouLinePane::Repaint()
{
    grid_->update();
    update();
}

// `changed` is captured by value, since the hook outlives the reference passed in. It receives
// false for an insert, which only adds a blank line, and true for other changes, so that the
// caller recalculates.
CRowCommands::Hooks CSougouLinePane::RowCommandHooks(const std::function<void(bool recalc)>& changed)
{
    CRowCommands::Hooks h;
    h.changed = [changed](CRowCommands::Change c, int, int) { changed(c != CRowCommands::Change::Inserted); };
    h.deleteCaption = "削除の確認";
    h.eraseCaption = "消去の確認";
    h.restoreAll = true;
    return h;
}
