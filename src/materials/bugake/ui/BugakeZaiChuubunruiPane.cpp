/*
 * Shows the middle categories of one major category in a three-column grid, where names and two
 * rates are edited. ShowPane takes the major category, sets its key as the parent of the rows and
 * loads them; FillRow then draws a row from its record. A rate comes from typing, from the
 * calculator on a double-click, or from the calculator for a selected block, and each way checks
 * the range before SetRate stores it. Moving to another level is only requested by signal, with
 * the chosen record held in handOver_.
 */
#include "materials/bugake/ui/BugakeZaiChuubunruiPane.h"

#include <QPainter>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "materials/bugake/ui/BugakeZaiMenus.h"
#include "platform/Cp932.h"

namespace {

enum Command {
    kMenuBack = 31001, kMenuOpen = 31003,
};
// 999.9 % as the cells hold it.
constexpr std::int64_t kRateMax = 9999000;

// Rates are held in units of 1/10000 percent, so 12.5 % is 125000. Column 2 is the profit rate and
// any other column counts as the purchase rate, so callers narrow the column to 2 or 3 first.
std::int64_t RateOf(const ZairyouChuubunruiRec& r, int col) { return col == 2 ? r.profitRate : r.purchaseRate; }

}  // namespace

CBugakeZaiChuubunruiPane::CBugakeZaiChuubunruiPane() { gridId_ = kGridId; }

void CBugakeZaiChuubunruiPane::CreateTopRow(int left, int top)
{
    CreateParentRow(left, top, "大分類", kOpenButton, "材料詳細に進む", kBackButton, "大分類に戻る");
}

void CBugakeZaiChuubunruiPane::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetFrozenCols(1);
    static const struct {
        const char* caption;
        double width;
    } kColumns[3] = {{"中分類名称", 37.0}, {"利益率(％)", 13.0}, {"仕入率(％)", 13.0}};
    for (int c = 1; c <= 3; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        if (c == 1) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(30);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(1);
            // These limits match the range 0 to kRateMax tested in EndEdit and RunCalculator;
            // change them together.
            g.SetNumberMin(0.0);
            g.SetNumberMax(999.9);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, kColumns[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }
}

void CBugakeZaiChuubunruiPane::FillRow(int row)
{
    const ZairyouChuubunruiRec& r = rows_.Entry(row);
    // Key 0 marks a row without a category. Its cells are blanked so that text drawn earlier for
    // another category does not stay.
    if (r.key == 0) {
        for (int c = 1; c <= 3; ++c) grid_->SetCellValue(c, row, QString());
        return;
    }
    grid_->SetCellValue(1, row, SjisFieldToQString(r.name));
    grid_->SetCellValue(2, row, QString::fromStdString(CurrencyText(r.profitRate)));
    grid_->SetCellValue(3, row, QString::fromStdString(CurrencyText(r.purchaseRate)));
}

void CBugakeZaiChuubunruiPane::ShowPane(bool show, const ZairyouDaibunruiRec* major)
{
    if (!created_) return;
    if (!show) {
        HideCommon();
        return;
    }
    // Rows whose save failed stay shown rather than another major category's being loaded.
    if (major && !KeepsUnsavedRows()) {
        major_ = *major;
        // The parent key has to be set before Load, which is given no key of its own.
        rows_.SetParent(major_.key);
        Load();
        grid_->SetTopRow(1);
        grid_->SetLeftCol(1);
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
        // The parent box is painted from major_, so it needs a repaint as well as the grid.
        update();
    }
    ShowCommon();
}

bool CBugakeZaiChuubunruiPane::BeginEdit(int col, int row)
{
    // Both fields are 0 unless a double-click is waiting for its calculator, and then only that
    // one cell refuses the edit.
    if (col == calcCol_ && row == calcRow_) return false;  // the calculator opens instead
    // A row gets its name first.
    if (!rows_.Holds(row) && (col == 2 || col == 3)) return false;
    EnableRowButtons(false);
    return true;
}

void CBugakeZaiChuubunruiPane::EndEdit(int col, int row)
{
    if (col == 1) {
        EndNameEdit(row);
        return;
    }
    if ((col != 2 && col != 3) || !rows_.Holds(row)) return;
    // A text that does not parse keeps the stored value.
    const auto value = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString());
    if (value && *value >= 0 && *value <= kRateMax) SetRate(col, row, *value);
    // Redraws even when nothing was stored, so a refused entry gives way to the stored rate: 1000
    // would be 10000000, above 9999000, and is dropped.
    FillRow(row);
}

// Changes a copy of the row's record and puts it back with SetEntry. It neither checks the range
// nor redraws, so callers test the value before and call FillRow after.
void CBugakeZaiChuubunruiPane::SetRate(int col, int row, std::int64_t value)
{
    ZairyouChuubunruiRec r = rows_.Entry(row);
    (col == 2 ? r.profitRate : r.purchaseRate) = value;
    rows_.SetEntry(row, r);
}

void CBugakeZaiChuubunruiPane::OnDoubleClick(int col, int row)
{
    if (col == 0 && row >= 1) {
        // Opens the grid's active row; the clicked row number is not passed on.
        OpenActive();
        return;
    }
    if ((col != 2 && col != 3) || row < 1 || row > kRows) return;
    if (!GlobalOptionSettei().IsDentakuInput() || !grid_->IsCellVisible(col, row) || !rows_.Holds(row)) return;
    // The grid opens its editor after this event: that edit is refused, and the calculator
    // opens once the event has returned.
    calcCol_ = col;
    calcRow_ = row;
    // With this pane as the timer's context, Qt drops the call if the pane is destroyed first.
    QTimer::singleShot(0, this, [this, col, row] { OpenCalculator(col, row); });
}

std::optional<std::int64_t> CBugakeZaiChuubunruiPane::RunCalculator(int col, int row, const QString& text)
{
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(col, row));
    calc.SetStartText(text);
    if (calc.DoModal() != QDialog::Accepted) return std::nullopt;
    const auto result = ParseCurrencyText(calc.ResultText().toStdString());
    // A value the cell cannot hold leaves it as it was, as typing it would.
    if (!result || *result < 0 || *result > kRateMax) return std::nullopt;
    return result;
}

void CBugakeZaiChuubunruiPane::OpenCalculator(int col, int row)
{
    // Cleared before any return below, since otherwise BeginEdit would go on refusing this cell.
    calcCol_ = calcRow_ = 0;
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    // Tested again because other events may have run since the double-click.
    if (!rows_.Holds(row)) return;
    const auto value = RunCalculator(col, row, grid_->GetCellValue(col, row));
    if (value && *value != RateOf(rows_.Entry(row), col)) {
        SetRate(col, row, *value);
        FillRow(row);
    }
    grid_->setFocus();
}

void CBugakeZaiChuubunruiPane::OnRightClick(int kind, int col, int row)
{
    if (kind != 1 || !grid_->IsBlockSelected()) return;
    const int c1 = grid_->GetSelBlockCol(), c2 = grid_->GetSelBlockEndCol();
    // A block dragged upwards has its ends reversed, so they are sorted and then clipped to the
    // grid's rows: 8 to 3 becomes 3 to 8.
    const int first = std::max(1, std::min(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow()));
    const int last = std::min(kRows, std::max(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow()));
    // Only a block of at least two rows within a single rate column qualifies, and the click must
    // fall inside it.
    if (c1 != c2 || (c1 != 2 && c1 != 3) || last - first < 1) return;
    if (col != c1 || row < first || row > last) return;
    int start = 0;
    // The calculator starts from the first row that holds a category, which need not be the
    // clicked one.
    for (int n = first; n <= last && !start; ++n)
        if (rows_.Holds(n)) start = n;
    if (!start) return;
    const auto value = RunCalculator(col, row, grid_->GetCellValue(col, start));
    if (!value) return;
    for (int n = first; n <= last; ++n) {
        // Empty rows are passed over, as a rate needs a named row: in rows 3 to 6 with 4 empty,
        // rows 3, 5 and 6 get the value.
        if (!rows_.Holds(n)) continue;
        SetRate(col, n, *value);
        FillRow(n);
    }
}

void CBugakeZaiChuubunruiPane::OpenActive()
{
    const int row = ActiveRow();
    if (!rows_.Holds(row)) return;
    // The signal carries a pointer, so the record is copied to a member that outlives this call
    // and can be read later through HandOver.
    handOver_ = rows_.Entry(row);
    emit levelRequested(3, &handOver_);
}

bool CBugakeZaiChuubunruiPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    switch (id) {
    case kBackButton:
    case kMenuBack: return true;
    case kOpenButton:
    // The same test as in OpenActive, so the command is offered only when it would do something.
    case kMenuOpen: return rows_.Holds(ActiveRow());
    default: return CategoryPane::IsCommandEnabled(id);
    }
}

bool CBugakeZaiChuubunruiPane::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case kBackButton:
    case kMenuBack: emit levelRequested(1, nullptr); return true;
    case kOpenButton:
    case kMenuOpen: OpenActive(); return true;
    default: return CategoryPane::OnCommand(id);
    }
}

std::vector<MenuEntry> CBugakeZaiChuubunruiPane::MenuSpec() const { return BugakeZaiMenu(kBugakeMenuMiddle); }

void CBugakeZaiChuubunruiPane::PaintExtras(QPainter& p)
{
    // Key 0 means no major category has been given yet, and the box is drawn without a name.
    PaintParentBox(p, "大分類", major_.key == 0 ? std::string() : SjisFieldText(major_.name));
}
