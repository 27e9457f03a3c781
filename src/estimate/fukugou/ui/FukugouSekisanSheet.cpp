/*
 * Shows the result rows of a composite calculation in a grid and turns cell edits, double-clicks
 * and row commands into changes of table_, which holds the rows and works out the amounts. The
 * grid is only a view: a handler changes table_ first, and the rows are then written again, at
 * once through FillGrid or a little later through StartRefresh. Changes that can move the amounts
 * pass through ReportTotals, which marks the table changed and gives the running totals to the
 * pane. CreateSheet has to succeed before the row commands run, because it makes the grid they
 * use.
 */
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"

#include <QCursor>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/face/EstimateIds.h"
#include "ids/CommandIds.h"
#include "platform/Cp932.h"
#include "settings/ui/HasuuChouseiDlg.h"

namespace {

using namespace KoumokuCmd;

constexpr int kRows = kFukugouKekkaRows;

// The place in this list is the grid column, counted from 1, and the code below uses these numbers
// as literals: 3 is the quantity, 5 and 8 the sale and cost unit prices, 7 the remark, 8 to 11 the
// columns that depend on hidden costs. Moving an entry means changing WriteGridRow, OnEditMode and
// OnDblClick with it.
constexpr SheetGridColumn kColumnSpecs[CFukugouSekisanSheet::kColumns] = {
    {"名     称", 27.0, 30.0, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規    格", 27.0, 30.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"数量", 11.0, 11.0, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 7.0, 7.0, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"売 単 価", 11.0, 12.6, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"売 金 額", 15.0, 16.6, CSpreadSheet::TypeNumber, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"備    考", 11.0, 11.0, CSpreadSheet::TypeText, 20, 0, 0, 0, false, 0},
    {"原 単 価", 11.0, 12.6, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"原 金 額", 15.0, 16.6, CSpreadSheet::TypeNumber, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"利益金額", 15.0, 16.6, CSpreadSheet::TypeNumber, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"利益率(％)", 11.0, 11.0, CSpreadSheet::TypeNumber, 0, 1, -99999999.9, 99999999.9, false, 1},
};

// Kinds without a case of their own, the empty kind 0 among them, get black, so a row that changes
// its kind also loses its old colour.
QColor KindColor(int kind)
{
    switch (kind) {
    case kFukugouKekkaChuushaku: return QColor(80, 128, 80);
    case kFukugouKekkaGoukei: return QColor(0, 128, 0);
    case kFukugouKekkaNebiki: return QColor(192, 0, 0);
    default: return Qt::black;
    }
}

}  // namespace

CFukugouSekisanSheet::CFukugouSekisanSheet(QWidget* parent) : CKekkaKoumokuSheet(parent, 50)  // timer 10029
{
    setObjectName(QString::number(kSheetId));
    setFocusPolicy(Qt::StrongFocus);
    shoukeiKind_ = kFukugouGoukeiShoukei;
    chuukeiKind_ = kFukugouGoukeiChuukei;
    helpPage_ = 72577;
    helpIndexPage_ = 72578;
    hide();
}

// The table gets its header and job before the frame is made, so it is set even when the frame
// fails. On failure no signal is connected and false is returned.
bool CFukugouSekisanSheet::CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName)
{
    table_.SetHeader(header);
    table_.SetJob(std::move(fileName), header.side);
    if (!CreateFrame(rect, kGridId, "歩掛積算スプレッドシートが作成できません。", true)) return false;
    connect(grid_, &CSpreadSheet::clicked, this, &CFukugouSekisanSheet::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouSekisanSheet::OnDblClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouSekisanSheet::OnEditMode);
    SetUpGrid();
    // The grid is hidden apart from the sheet itself, which is why ShowSheet(true) has to show
    // both.
    grid_->hide();
    return true;
}

void CFukugouSekisanSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(kRows);
    // Name and specification stay in view while the amount columns scroll sideways.
    g.SetFrozenCols(2);
    g.SetSelectOptions(6);
    g.SetColWidth(0, 5.0);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    // The width is looked at once, when the grid is made: a sheet 1000 pixels wide passes false,
    // one of 1001 passes true.
    SetUpSheetColumns(g, kColumnSpecs, kColumns, width() > 1000);
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

void CFukugouSekisanSheet::SetSourceSheets(std::function<const FukugouHiroiRec*()> hiroi, IKeihiHiroiSource* keihi)
{
    table_.SetSourceRows(std::move(hiroi), keihi);
}

void CFukugouSekisanSheet::SetViewSettings(const GoukeiSetteiRec* rec)
{
    table_.SetViewSettings(rec);
    // A null block still reaches the table, but the last real one stays for SetGoukeiRows. Only
    // the pointer is kept, so the block must outlive its use here.
    if (rec) viewGoukei_ = rec;
}

void CFukugouSekisanSheet::SetDisplayMode(int mode)
{
    table_.SetDisplayMode(static_cast<std::uint8_t>(mode));
}

int CFukugouSekisanSheet::GridBottom() const
{
    // This is the space left below the grid, not a coordinate. QRect::bottom() is the last row
    // inside, hence the + 1: with a sheet 600 high and a grid at 30 with height 500, bottom() is
    // 529 and the result is 70.
    return grid_ ? height() - (grid_->geometry().bottom() + 1) : 0;
}

// ---------------------------------------------------------------------------------------------
// Display

void CFukugouSekisanSheet::WriteGridRow(int row)
{
    if (!grid_ || !CFukugouSekisanTable::InRange(row)) return;
    CSpreadSheet& g = *grid_;
    const SekisanKekkaRec& r = table_.Row(row);
    const int k = r.kind;
    const bool costs = !table_.CostsHidden();
    g.SetCurrentRow(row);
    g.SetCurrentCol(-1);
    g.SetForeColor(KindColor(k));
    // Every cell is emptied first, since each kind fills only some columns and the rest would keep
    // the text of the row shown here before. An empty row returns just after this and so ends up
    // blank.
    for (int c = 1; c <= kColumns; ++c) g.SetCellValue(c, row, QString());
    g.SetCurrentCol(1);
    g.SetHAlign(k == kFukugouKekkaGoukei ? 2 : 0);
    if (k == 0) return;
    g.SetCellValue(1, row, SjisFieldToQString(r.name, sizeof r.name));
    g.SetCellValue(2, row, SjisFieldToQString(r.kikaku, sizeof r.kikaku));
    g.SetCellValue(7, row, SjisFieldToQString(r.bikou, sizeof r.bikou));
    // Items show quantity, unit prices, amounts and profit. An expense row shows quantity, unit
    // and both amounts, but no unit price and no profit.
    const bool item = k == kFukugouKekkaFukugou || k == kFukugouKekkaKurikaeshi || k == kFukugouKekkaNyuuryoku;
    if (item || k == kFukugouKekkaKeihi) {
        g.SetCellValue(3, row, Num(r.suuryou, 2));
        g.SetCellValue(4, row, SjisFieldToQString(r.tani, sizeof r.tani));
    }
    if (item) {
        g.SetCellValue(5, row, Num(r.uriTanka, 1));
        if (costs) g.SetCellValue(8, row, Num(r.genTanka, 1));
    }
    if (k != kFukugouKekkaChuushaku) g.SetCellValue(6, row, Num(r.uriKingaku, 0));
    // A discount has a sale amount only and a note has no amount at all. With costs hidden,
    // columns 8 to 11 stay empty for every kind.
    if (costs && k != kFukugouKekkaChuushaku && k != kFukugouKekkaNebiki) g.SetCellValue(9, row, Num(r.genKingaku, 0));
    if (costs && (item || k == kFukugouKekkaGoukei)) {
        g.SetCellValue(10, row, Num(r.rieki, 0));
        g.SetCellValue(11, row, Num(r.riekiRitsu, 1));
    }
}

void CFukugouSekisanSheet::FillGrid(bool)
{
    if (!grid_) return;
    // A pending refresh is dropped because this call writes every row anyway.
    StopRefresh();
    grid_->SetRedraw(false);
    for (int r = 1; r <= kRows; ++r) WriteGridRow(r);
    grid_->SetRedraw(true);
}

void CFukugouSekisanSheet::Notify(int code, int value)
{
    if (!onNotify) return;
    SekisanNotify n = MakeNotify(kSheetId, code, value);
    // The item key lets the receiver tell which item the notice belongs to.
    n.key = table_.ItemKey();
    onNotify(n);
}

void CFukugouSekisanSheet::ReportTotals()
{
    // The flag is set before the callback, so a receiver that looks at the table already finds it
    // changed. The totals are passed as the table holds them; nothing is recomputed here.
    table_.SetChanged();
    if (onTotals) onTotals(table_.ItemKey(), table_.Totals().running.uri, table_.Totals().running.gen);
}

// ---------------------------------------------------------------------------------------------
// The pane's calls

void CFukugouSekisanSheet::ShowSheet(bool show)
{
    EndMove();
    if (show) {
        setVisible(true);
        if (grid_) grid_->show();
        ApplyEnterAction();
    } else {
        // Hiding commits the open cell, so a value still being typed reaches the table.
        CommitInput();
        setVisible(false);
    }
}

void CFukugouSekisanSheet::Load(std::int32_t key, int fillGrid)
{
    WaitCursor wait;
    table_.Load(key);
    // Any value other than 1 loads the rows but leaves the grid with its old contents until the
    // next FillGrid.
    if (fillGrid == 1 && grid_) {
        grid_->SetTopRow(1);
        FillGrid();
    }
    update();
}

void CFukugouSekisanSheet::LoadAndTotal(std::int32_t key)
{
    table_.Load(key);
    table_.Recompute();
    // The flag must be set before Save, which compares it before and after saving; without it the
    // last-row notice would not go out. The grid is not filled, as it may be showing another item.
    table_.SetChanged();
    Save();
}

bool CFukugouSekisanSheet::Save()
{
    // The open cell is committed first, otherwise its value would be missing from the saved rows.
    CommitInput();
    int last = 0;
    std::string error;
    const bool wasChanged = table_.Changed();
    const bool ok = table_.Save(last, error);
    if (!ok) ShowMessage(error, kProductCaption, MsgIcon::Error);
    // The last row is reported only when the flag went from changed to unchanged, so neither a
    // save with nothing to do nor one that leaves the flag set sends it.
    if (wasChanged && !table_.Changed()) Notify(EstimateIds::kNotifyFukugouLastRow, last);
    return ok;
}

void CFukugouSekisanSheet::Rebuild()
{
    // The open edit is dropped, not committed: its row is about to be replaced by the rebuilt
    // ones.
    AbortInput();
    {
        WaitCursor wait;
        table_.BuildRows();
    }
    ReportTotals();
    FillGrid();
    // A pending move holds a row number from before the rebuild, which may now belong to a
    // different row.
    EndMove();
}

void CFukugouSekisanSheet::RefreshPricesAndTotal()
{
    table_.RefreshPrices();
    ReportTotals();
    FillGrid();
}

void CFukugouSekisanSheet::ApplyKurikaeshi()
{
    table_.ApplyKurikaeshi();
    ReportTotals();
    // The grid is filled later, not here; a FillGrid that comes in between stops the waiting
    // refresh and does the work itself.
    StartRefresh();
}

void CFukugouSekisanSheet::SetGoukeiRows()
{
    if (!viewGoukei_) return;
    table_.SetGoukeiRows(*viewGoukei_);
    ReportTotals();
    FillGrid();
}

int CFukugouSekisanSheet::ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    return table_.ImportFromFileSet(source, directory);
}

// ---------------------------------------------------------------------------------------------
// Editing

void CFukugouSekisanSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CFukugouSekisanTable::InRange(row)) return;
    // Mode 1 is the start of an edit, and only then is CanEdit asked. The rest of the method runs
    // once an edit has ended.
    if (!EditEnded(mode, mode == 1 && table_.CanEdit(row, col))) return;
    if (changed) {
        const QString text = grid_->GetCellValue(col, row);
        bool composite = false;
        if (col == 3 || col == 5 || col == 8) {
            // A number that does not parse keeps the value.
            if (const std::optional<std::int64_t> v = ParseCurrencyText(text.toStdString()))
                composite = table_.SetNumber(row, col, *v);
        } else if (const std::optional<std::string> cp932 = QStringToSjis(text)) {
            composite = table_.SetText(row, col, *cp932);
        }
        // This also runs when the text was not accepted. The refill then puts the stored value
        // back in place of what was typed.
        AfterRowEdit(row, composite);
    }
    NotifyEditState(1);
}

void CFukugouSekisanSheet::AfterRowEdit(int row, bool composite)
{
    ReportTotals();
    // The row goes out after the table has taken the change, so the pick-up sheet receives the new
    // values.
    if (composite && syncToHiroi) syncToHiroi(table_.Row(row));
    FillGrid();
}

void CFukugouSekisanSheet::OnDblClick(int col, int row)
{
    if (!CFukugouSekisanTable::InRange(row)) return;
    const SekisanKekkaRec& r = table_.Row(row);
    const int k = r.kind;
    const COptionSettei& options = GlobalOptionSettei();
    const bool costs = !table_.CostsHidden();
    // The quantity can be calculated on all three item kinds, a unit price only on
    // kFukugouKekkaNyuuryoku rows. The cost price also needs costs to be shown, so that a hidden
    // column cannot be changed by a double-click.
    const bool calc = (col == 3 && (k == kFukugouKekkaFukugou || k == kFukugouKekkaKurikaeshi ||
                                    k == kFukugouKekkaNyuuryoku)) ||
                      (k == kFukugouKekkaNyuuryoku && (col == 5 || (col == 8 && costs)));
    if (calc) {
        if (!options.IsDentakuInput()) return;
        const std::optional<QString> text = AskCalculator(col, row);
        const std::optional<std::int64_t> v = text ? ParseCurrencyText(text->toStdString()) : std::nullopt;
        // A cancelled calculator and a result that is not a number both end here with the row
        // unchanged.
        if (!v) return;
        const bool composite = table_.SetNumber(row, col, *v);
        ReportTotals();
        if (composite && syncToHiroi) syncToHiroi(table_.Row(row));
        StartRefresh();
        return;
    }
    if (col == 4 && table_.CanEdit(row, 4)) {
        if (!options.IsTaniSelect()) return;
        // The unit list opens at the pointer.
        const std::optional<std::string> unit = PickUnitAt(QCursor::pos());
        // Picking the unit the row already has does not mark the sheet as changed.
        if (!unit || *unit == SjisFieldText(r.tani)) return;
        const bool composite = table_.SetText(row, 4, *unit);
        ReportTotals();
        if (composite && syncToHiroi) syncToHiroi(table_.Row(row));
        FillGrid();
        return;
    }
    if (col == 7 && k != 0 && options.IsChuushakuBikouSelect()) {
        const std::optional<std::string> remark = PickRemark(col, row);
        if (!remark) return;
        CopySjisField(table_.MutableRow(row).bikou, *remark);  // 20 bytes, cut at a character boundary
        // The remark is written straight into the row, past SetText, so the changed flag has to be
        // set by hand. No amount depends on it, and rewriting this one row is enough.
        table_.SetChanged();
        WriteGridRow(row);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void CFukugouSekisanSheet::AbortInput()
{
    if (AbortSheetEdit(grid_, editing_)) NotifyEditState(1);
}

bool CFukugouSekisanSheet::CommandEndsMove(int id) const
{
    return id != kMenuHasuuGyou && id != CommandIds::kCmdRepaint && id != kHelpSheet && id != CommandIds::kCmdHelpIndex;
}

bool CFukugouSekisanSheet::SheetCommandState(int id, bool& enabled) const
{
    if (id != CommandIds::kCmdRepaint) return false;
    enabled = true;
    return true;
}

void CFukugouSekisanSheet::RunSheetCommand(int id)
{
    if (id != CommandIds::kCmdRepaint) return;
    grid_->update();
    update();
}

void CFukugouSekisanSheet::InsertBlankRow(int row)
{
    // A blank row carries no amount, so the totals are not reported.
    if (!table_.InsertBlank(row)) return;
    FillGrid();
    update();
}

void CFukugouSekisanSheet::RemoveRows(int a, int b, bool erase)
{
    if (erase) table_.EraseRows(a, b);
    else table_.DeleteRows(a, b);
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
    ReportTotals();
    FillGrid();
    update();
}

void CFukugouSekisanSheet::RestoreRows()
{
    if (!table_.Restore()) return;
    ReportTotals();
    FillGrid();
}

void CFukugouSekisanSheet::InsertTotal(int subKind)
{
    // The open edit is dropped before the insertion moves rows, as its row number could then point
    // at another row.
    AbortInput();
    if (!table_.InsertShoukei(ActiveRowInView(), subKind)) return;
    ReportTotals();
    FillGrid();
}

void CFukugouSekisanSheet::InsertNebiki(bool fromButton)
{
    AbortInput();
    const int row = ActiveRowInView();
    if (!row) return;
    // The button on an existing discount row edits that discount in place. In all other cases a
    // new one is inserted at the active row.
    if (fromButton && table_.Row(row).kind == kFukugouKekkaNebiki) {
        const SekisanKekkaRec& r = table_.Row(row);
        const NebikiRec current = table_.NebikiOf(row);
        const auto choice = AskNebiki(true, &current, SjisFieldToQString(r.name, sizeof r.name), 0);
        if (!choice) return;
        table_.RewriteNebiki(row, choice->name, choice->values);
    } else {
        // The scope the rows above allow; the dialog keeps its own title.
        const int target = table_.ProposeNebiki(row).target;
        // The proposed scope becomes one bit: 1 for materials, 2 for expenses, 4 for any other
        // target.
        const int bit = target == kFukugouNebikiZairyou ? 1 : target == kFukugouNebikiKeihi ? 2 : 4;
        const auto choice = AskNebiki(fromButton, nullptr, QString(), bit, false);
        // A cancelled dialog and an insertion the table refuses both leave totals and grid as they
        // were.
        if (!choice || !table_.InsertNebiki(row, choice->name, choice->values)) return;
    }
    ReportTotals();
    StartRefresh();
}

void CFukugouSekisanSheet::InsertChuushaku()
{
    AbortInput();
    const int row = ActiveRowInView();
    if (!row) return;
    const std::optional<std::string> note = PickNote();
    // Notes have no amounts, so only the grid is refreshed and no totals are sent.
    if (note && table_.InsertChuushaku(row, *note)) StartRefresh();
}

void CFukugouSekisanSheet::EditHasuuChousei()
{
    CHasuuChouseiDlg dlg(this);
    dlg.sheet = HasuuChouseiSheet::Fukugou;
    // Empty rows are passed too, which keeps positions aligned: grid row 5 is dlg.rows[4].
    for (int i = 1; i <= kRows; ++i) {
        const SekisanKekkaRec& r = table_.Row(i);
        HasuuChouseiSourceRow s;
        s.kind = r.kind;
        if (r.kind == kFukugouKekkaKeihi) {
            s.expenseAttribute = KekkaInt32(r, kFukugouKekkaZokusei);
            s.key = static_cast<std::uint32_t>(KekkaInt32(r, kFukugouKekkaKeihiKey));
        }
        s.caption = SjisFieldText(r.name);
        dlg.rows.push_back(s);
    }
    dlg.key = static_cast<std::uint32_t>(table_.ChouseiKey());
    dlg.x = settingsAnchor.x();
    dlg.y = settingsAnchor.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    // When the table does not take the key, the totals and the grid are left alone.
    if (!table_.SetChouseiKey(static_cast<std::int32_t>(dlg.key))) return;
    ReportTotals();
    FillGrid();
}

void CFukugouSekisanSheet::OnClick(int, int row)
{
    // A click matters only while a row move is pending; source 0 means there is none.
    if (MoveSource() == 0) return;
    if (!CFukugouSekisanTable::InRange(row)) return;
    DropMove(row);
}

bool CFukugouSekisanSheet::MoveRowTo(int from, int to)
{
    // False tells the caller that the table refused the move and nothing was redrawn.
    if (!table_.MoveRow(from, to)) return false;
    ReportTotals();
    FillGrid();
    update();
    return true;
}
