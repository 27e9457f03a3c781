/*
 * Fills a one-column grid with the major category names of the current table and division, and
 * hands the chosen one to the view. The rows live in the base's rows_, and FillRow turns them into
 * cells. ShowPane with reload reads the rows during the call, whereas Reload reads them and leaves
 * refilling the grid to the refresh_ timer. OpenActive ends in levelRequested, which carries a
 * pointer to the pane's own handOver_.
 */
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"

#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ui/BugakeZaiMenus.h"
#include "platform/Cp932.h"

namespace {
constexpr int kMenuOpen = 31002;
}

CBugakeZaiDaibunruiPane::CBugakeZaiDaibunruiPane()
{
    gridId_ = kGridId;
    refresh_.setSingleShot(true);
    refresh_.setInterval(30);
    connect(&refresh_, &QTimer::timeout, this, [this] {
        FillGrid();
        grid_->update();
    });
}

void CBugakeZaiDaibunruiPane::CreateTopRow(int left, int top)
{
    AddButton(kOpenButton, "中分類に進む", false, QRect(left + 3, top, 108, 26));
}

void CBugakeZaiDaibunruiPane::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetCurrentCol(1);
    g.SetCurrentRow(-1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(30);
    g.SetColWidth(1, 31.0);
    g.SetCellValue(1, 0, QStringLiteral("大分類名称"));
}

void CBugakeZaiDaibunruiPane::FillRow(int row)
{
    const ZairyouDaibunruiRec& r = rows_.Entry(row);
    // Key 0 marks an entry without a category, so its cell is blanked whatever its name field
    // holds.
    grid_->SetCellValue(1, row, r.key == 0 ? QString() : SjisFieldToQString(r.name));
}

void CBugakeZaiDaibunruiPane::ShowPane(bool show, bool reload)
{
    if (!created_) return;
    if (!show) {
        HideCommon();
        return;
    }
    if (reload) {
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
        // A refill still pending from an earlier Reload is dropped before the rows are read anew.
        refresh_.stop();
        Load();
    }
    ShowCommon();
}

void CBugakeZaiDaibunruiPane::Reload()
{
    if (!created_ || KeepsUnsavedRows()) return;
    rows_.Load();
    refresh_.start();
    grid_->SetCurrentCol(0);
    grid_->SetCurrentRow(0);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);
}

bool CBugakeZaiDaibunruiPane::BeginEdit(int /*col*/, int /*row*/)
{
    // In the standard table the row commands stay available during an edit.
    if (rows_.TableKind() != 0) EnableRowButtons(false);
    return true;
}

void CBugakeZaiDaibunruiPane::EndEdit(int col, int row)
{
    if (col == 1) EndNameEdit(row);
}

void CBugakeZaiDaibunruiPane::OnDoubleClick(int col, int row)
{
    if (col == 0 && row >= 1) OpenActive();
}

void CBugakeZaiDaibunruiPane::OpenActive()
{
    const int row = ActiveRow();
    if (!rows_.Holds(row)) return;
    // The signal carries a pointer, so the entry is copied into a member first: a later load or
    // edit of rows_ then cannot change what the receiver looks at.
    handOver_ = rows_.Entry(row);
    emit levelRequested(2, &handOver_);
}

bool CBugakeZaiDaibunruiPane::IsCommandEnabled(int id) const
{
    // The button and the menu item share one test, and OnCommand repeats it before opening.
    if (id == kOpenButton || id == kMenuOpen) return created_ && ActiveCellInView() && rows_.Holds(ActiveRow());
    return CategoryPane::IsCommandEnabled(id);
}

bool CBugakeZaiDaibunruiPane::OnCommand(int id)
{
    if (id == kOpenButton || id == kMenuOpen) {
        if (IsCommandEnabled(id)) OpenActive();
        return true;
    }
    return CategoryPane::OnCommand(id);
}

std::vector<MenuEntry> CBugakeZaiDaibunruiPane::MenuSpec() const { return BugakeZaiMenu(kBugakeMenuMajor); }
