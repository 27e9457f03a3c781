/*
 * Lists the major categories of one composite division in a one-column grid and hands the one
 * opened on to pane 2. A change of division only marks the rows as not loaded, and the next Show
 * reads them. ReloadRows instead reads them at once and leaves the refill of the grid to a timer.
 * Opening a category copies its record into handOver_ and sends the address of that copy with the
 * signal.
 */
#include "materials/composite/ui/FukugouZaiDaibunruiPane.h"

#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "materials/composite/ui/FukugouZaiMenus.h"
#include "platform/Cp932.h"

namespace {
constexpr int kMenuOpen = 31002;
}

CFukugouZaiDaibunruiPane::CFukugouZaiDaibunruiPane()
{
    gridId_ = kGridId;
    // No division until the view gives one.
    rows_.SetTable(0, -1);
    // Starting a single-shot timer that is still pending restarts its 30 ms, so several reloads in
    // a row fill the grid once.
    refresh_.setSingleShot(true);
    refresh_.setInterval(30);
    connect(&refresh_, &QTimer::timeout, this, [this] {
        FillGrid();
        grid_->update();
    });
}

void CFukugouZaiDaibunruiPane::CreateTopRow(int left, int top)
{
    AddButton(kOpenButton, "中分類に進む", false, QRect(left + 3, top, 108, 26));
}

void CFukugouZaiDaibunruiPane::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetCurrentCol(1);
    g.SetCurrentRow(-1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(30);
    g.SetColWidth(1, 31.0);
    g.SetCellValue(1, 0, QStringLiteral("大分類名称"));
}

void CFukugouZaiDaibunruiPane::FillRow(int row)
{
    const FukugouDaibunruiRec& r = rows_.Entry(row);
    // Key 0 marks an empty row, shown blank whatever its name field holds.
    grid_->SetCellValue(1, row, r.key == 0 ? QString() : SjisFieldToQString(r.name));
}

void CFukugouZaiDaibunruiPane::SetKubun(int division)
{
    // Choosing the same division again keeps loaded_ set, so the rows are not read a second time.
    if (division == rows_.Division()) return;
    rows_.SetTable(0, division);
    loaded_ = false;
}

void CFukugouZaiDaibunruiPane::ActivateOrigin()
{
    grid_->SetCurrentCol(0);
    grid_->SetCurrentRow(0);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);
}

void CFukugouZaiDaibunruiPane::Show(bool show)
{
    if (!created_) return;
    if (!show) {
        HideCommon();
        return;
    }
    if (!loaded_) {
        ActivateOrigin();
        // Drops a refill still pending from ReloadRows, since the rows are now loaded afresh.
        refresh_.stop();
        // A failed load leaves loaded_ false, so the next Show tries again.
        loaded_ = Load();
    }
    ShowCommon();
}

void CFukugouZaiDaibunruiPane::ReloadRows()
{
    if (!created_ || KeepsUnsavedRows()) return;
    rows_.Load();
    refresh_.start();
    ActivateOrigin();
}

bool CFukugouZaiDaibunruiPane::BeginEdit(int, int)
{
    EnableRowButtons(false);
    return true;
}

void CFukugouZaiDaibunruiPane::EndEdit(int col, int row)
{
    if (col == 1) EndNameEdit(row);
}

void CFukugouZaiDaibunruiPane::OnDoubleClick(int col, int row)
{
    // Row 0 holds the column title, so only the row headers from 1 on open a category.
    if (col == 0 && row >= 1) GoToChuubunrui();
}

void CFukugouZaiDaibunruiPane::GoToChuubunrui()
{
    if (!IsCommandEnabled(kMenuOpen)) return;
    // The copy is a member because the signal carries its address: it stays valid after this call,
    // until the next hand-over.
    handOver_ = rows_.Entry(ActiveRow());
    if (handOver_.key != 0) emit paneRequested(2, &handOver_);
}

bool CFukugouZaiDaibunruiPane::IsCommandEnabled(int id) const
{
    if (id == kOpenButton || id == kMenuOpen) return created_ && ActiveCellInView() && rows_.Holds(ActiveRow());
    return CategoryPane::IsCommandEnabled(id);
}

bool CFukugouZaiDaibunruiPane::OnCommand(int id)
{
    if (id == kOpenButton || id == kMenuOpen) {
        GoToChuubunrui();
        return true;
    }
    return CategoryPane::OnCommand(id);
}

std::vector<MenuEntry> CFukugouZaiDaibunruiPane::MenuSpec() const { return FukugouZaiMenu(kFukugouMenuMajor); }
