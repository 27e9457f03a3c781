/*
 * Shows the middle categories of one major category and leads to the neighbouring panes. Show
 * takes a copy of the major category, loads its rows and resets the cursor, while hiding is left
 * to the base. FillRow carries records into the grid, and an ended name edit goes back through
 * EndNameEdit. Open and back commands end in paneRequested; other commands go to the base class.
 */
#include "materials/composite/ui/FukugouZaiChuubunruiPane.h"

#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "materials/composite/ui/FukugouZaiMenus.h"
#include "platform/Cp932.h"

namespace {

// Menu twins of the open and back buttons, handled in the same cases.
enum Command {
    kMenuBack = 31001, kMenuOpen = 31003,
};

}  // namespace

CFukugouZaiChuubunruiPane::CFukugouZaiChuubunruiPane()
{
    gridId_ = kGridId;
    rows_.SetTable(0, 0);
}

void CFukugouZaiChuubunruiPane::CreateTopRow(int left, int top)
{
    CreateParentRow(left, top, "大分類", kOpenButton, "材料詳細に進む", kBackButton, "大分類に戻る");
}

void CFukugouZaiChuubunruiPane::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetCurrentCol(1);
    g.SetCurrentRow(-1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(30);
    g.SetColWidth(1, 63.4);
    // Row 0 is the heading; the categories start at row 1.
    g.SetCellValue(1, 0, QStringLiteral("中分類名称"));
}

void CFukugouZaiChuubunruiPane::FillRow(int row)
{
    // Key 0 marks a row without a category, which is shown blank.
    const FukugouChuubunruiRec& r = rows_.Entry(row);
    grid_->SetCellValue(1, row, r.key == 0 ? QString() : SjisFieldToQString(r.name));
}

void CFukugouZaiChuubunruiPane::Show(bool show, const FukugouDaibunruiRec* major)
{
    if (!created_) return;
    if (!show) {
        HideCommon();
        return;
    }
    // Rows whose save failed stay shown rather than another major category's being loaded.
    if (major && !KeepsUnsavedRows()) {
        // Major category and rows change together, so the parent box names the owner of the rows
        // shown. SetParent comes before Load, so that the new parent's rows are read.
        major_ = *major;
        rows_.SetParent(major_.key);
        Load();
        grid_->SetTopRow(1);
        grid_->SetLeftCol(1);
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
        update();
    }
    ShowCommon();
}

bool CFukugouZaiChuubunruiPane::BeginEdit(int col, int row)
{
    // A row without a category can only be started by typing its name in column 1.
    if (!rows_.Holds(row) && col != 1) return false;
    EnableRowButtons(false);
    return true;
}

void CFukugouZaiChuubunruiPane::EndEdit(int col, int row)
{
    if (col == 1) EndNameEdit(row);
}

void CFukugouZaiChuubunruiPane::OnDoubleClick(int col, int row)
{
    // Column 0 is the row heading, so double-clicking a name doesn't leave the pane.
    if (col == 0 && row >= 1) GoToShousai();
}

void CFukugouZaiChuubunruiPane::GoToShousai()
{
    if (!IsCommandEnabled(kMenuOpen)) return;
    // Copied into a member, so the pointer sent stays valid after the signal, until the next
    // hand-over.
    handOver_ = rows_.Entry(ActiveRow());
    if (handOver_.key != 0) emit paneRequested(3, &handOver_);
}

bool CFukugouZaiChuubunruiPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    switch (id) {
    case kBackButton:
    case kMenuBack: return true;
    case kOpenButton:
    case kMenuOpen: return rows_.Holds(ActiveRow());
    default: return CategoryPane::IsCommandEnabled(id);
    }
}

bool CFukugouZaiChuubunruiPane::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case kBackButton:
    case kMenuBack: emit paneRequested(1, nullptr); return true;
    case kOpenButton:
    // Returns true as handled even when no category is active and GoToShousai sends nothing.
    case kMenuOpen: GoToShousai(); return true;
    default: return CategoryPane::OnCommand(id);
    }
}

std::vector<MenuEntry> CFukugouZaiChuubunruiPane::MenuSpec() const { return FukugouZaiMenu(kFukugouMenuMiddle); }

void CFukugouZaiChuubunruiPane::PaintExtras(QPainter& p)
{
    PaintParentBox(p, "大分類", major_.key == 0 ? std::string() : SjisFieldText(major_.name));
}
