/*
 * Shows the result rows held by table_ in a spreadsheet and turns the user's edits, double-clicks
 * and row commands into changes of that table. The table is the master: edits go from the cell
 * into the row record, the table recalculates, PushTotals marks it changed and reports the two
 * grand totals, and the cells are written again from the records. CreateSheet must run before the
 * grid can be used, and Load before there is an item to show. Most commands first abandon an open
 * cell edit and drop the rows kept for a restore, since both refer to row positions the command
 * may shift. loadedWithGrid_ tells the later recalculations whether the grid has to follow.
 */
#include "estimate/tantai/ui/TantaiSekisanSheet.h"

#include <QPainter>
#include <cstddef>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/tantai/ui/TantaiFigure.h"
#include "estimate/face/EstimateIds.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "settings/KeihiFile.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/HasuuChouseiDlg.h"

namespace {

// Columns count from 1 because column 0 of the grid is the row header. The order must match
// kColumnSpecs, whose entry 0 describes kColKigou.
enum : int {
    kColKigou = 1, kColName, kColKikaku, kColSuuryou, kColTani, kColUriTanka, kColUriKingaku, kColBikou,
    kColGenTanka, kColGenKingaku, kColRieki, kColRiekiRitsu, kColKind,
};

// One entry for each value of the column enum, in the same order. Cells are addressed by the enum,
// so inserting a column means changing the enum, this table and kColumns together.
constexpr SheetGridColumn kColumnSpecs[CTantaiSekisanSheet::kColumns] = {
    {"記号", 5, 5, CSpreadSheet::TypeOwnerDrawn, 0, 0, 0, 0, false, 0},
    {"名     称", 27, 28, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規    格", 27, 28, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"数 量", 11, 11, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 7, 7, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 0},
    {"売 単 価", 11, 12, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"売 金 額", 15, 16, CSpreadSheet::TypeNumber, 0, 0, -9999999999.9, 9999999999.9, true, 1},
    {"備    考", 11, 11, CSpreadSheet::TypeText, 20, 0, 0, 0, false, 0},
    {"原 単 価", 11, 12, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"原 金 額", 15, 16, CSpreadSheet::TypeNumber, 0, 0, -9999999999.9, 9999999999.9, true, 1},
    {"利益金額", 15, 16, CSpreadSheet::TypeNumber, 0, 0, -999999999.9, 999999999.9, true, 1},
    {"利益率(％)", 11, 11, CSpreadSheet::TypeNumber, 0, 1, -99999999.9, 99999999.9, false, 1},
    {"", 0, 0, CSpreadSheet::TypeInteger, 0, 0, 0, 0, false, 1},
};

// The default covers empty rows, unit rows and repeat rows, which are written in black.
QColor KindColor(int kind)
{
    switch (kind) {
    case kTantaiZaiKeihi: return QColor(106, 106, 106);
    case kTantaiKeihi: return QColor(0, 0, 128);
    case kTantaiChuushaku: return QColor(80, 128, 80);
    case kTantaiGoukei: return QColor(0, 128, 0);
    case kTantaiNebiki: return QColor(192, 0, 0);
    default: return Qt::black;
    }
}

// The offset counts from the start of the record, and part begins at byte 162. An offset of 170
// therefore reads from part + 8; one below 162 would not lie in part at all.
std::int32_t PartInt32(const TantaiKekkaRec& r, std::size_t offset) { return GetInt32(r.part + (offset - 162)); }
std::int64_t PartInt64(const TantaiKekkaRec& r, std::size_t offset) { return GetInt64(r.part + (offset - 162)); }

// A row of the unit kind counts as picked only with a pick-up key. CanEdit opens the quantity and
// both unit prices for such rows alone.
bool IsPickedUnitRow(const TantaiKekkaRec& r) { return r.kind == kTantaiZairyou && PartInt64(r, kTantaiHiroiKey) != 0; }
// An expense row whose attribute is a plain amount. Its sale and cost amounts are typed in
// directly, whereas CanEdit refuses them on every other row.
bool IsFixedExpenseRow(const TantaiKekkaRec& r)
{
    return r.kind == kTantaiKeihi && PartInt32(r, kTantaiKeihiKey) != 0 &&
           PartInt32(r, kTantaiKeihiZokusei) == kKeihiKingaku;
}

}  // namespace

CTantaiSekisanSheet::CTantaiSekisanSheet(QWidget* parent) : CKekkaKoumokuSheet(parent, 30)
{
    setObjectName(QString::number(kSheetId));
    noteCol_ = kColName;
    helpPage_ = 72577;
    helpIndexPage_ = 72578;
    // The sheet stays out of sight until ShowSheet(true).
    hide();
}

CTantaiSekisanSheet::~CTantaiSekisanSheet() = default;

bool CTantaiSekisanSheet::CreateSheet(QWidget* parent, const QRect& rect, int id, const KoujiJouhouRec& header)
{
    if (parent) setParent(parent);
    setObjectName(QString::number(id));
    // The table gets the address of the header, so the caller's record must outlive this sheet.
    table_.SetHeader(&header);
    // The signals can be connected only after this call, because grid_ is set up by it. On failure
    // the sheet is left without connections and the caller gets false.
    if (!CreateFrame(rect, kGridId, "歩掛積算スプレッドシートが作成できません。")) return false;
    connect(grid_, &CSpreadSheet::clicked, this, &CTantaiSekisanSheet::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CTantaiSekisanSheet::OnDblClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CTantaiSekisanSheet::OnEditMode);
    connect(grid_, &CSpreadSheet::drawOwnerCell, this, &CTantaiSekisanSheet::OnDrawCell);
    SetUpGrid();
    return true;
}

void CTantaiSekisanSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(kTantaiKekkaRows);
    g.SetFrozenCols(3);
    g.SetSelectOptions(6);
    g.SetColWidth(0, 5.0);
    SetUpSheetColumns(g, kColumnSpecs, kColumns, width() > 960);
    // Done after the column setup, which sets the widths from kColumnSpecs.
    g.SetColWidthPixels(kColKind, 0);  // the row kind, kept out of sight
    // The symbol column stands on white.
    g.SetCurrentRow(-1);
    // With the current row at -1, the colour applies to the whole column. The position is put back
    // to 0, 0 afterwards so that it no longer addresses a column.
    g.SetCurrentCol(kColKigou);
    g.SetBackColor(Qt::white);
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

void CTantaiSekisanSheet::Notify(int code, int value)
{
    // Without a wired receiver nothing is sent. The item key is added so that the receiver can
    // tell which item the message concerns.
    if (!onNotify) return;
    SekisanNotify n = MakeNotify(kSheetId, code, value);
    n.key = table_.ItemKey();
    onNotify(n);
}

void CTantaiSekisanSheet::PushTotals()
{
    // Reporting totals also marks the item as unsaved. LoadAndTotal relies on this: the Save that
    // follows finds the table changed.
    table_.SetChanged();
    if (onTotals) onTotals(table_.ItemKey(), table_.GrandUri(), table_.GrandGen());
}

// ---------------------------------------------------------------------------------------- grid

void CTantaiSekisanSheet::OnDrawCell(int col, int row, QPainter* painter, const QRect& rect, int)
{
    // The other cells hold text set by ShowRow. The symbol is drawn straight from the record, so
    // the row must be checked before table_.Row is called.
    if (col != kColKigou || row < 1 || row > kTantaiKekkaRows) return;
    const TantaiKekkaRec& r = table_.Row(row);
    // The bytes of part depend on the row kind; only on this kind are the 32 bytes at
    // kTantaiFigure read as a figure.
    if (r.kind != kTantaiZairyou) return;
    std::uint8_t figure[32];
    std::memcpy(figure, r.part + (kTantaiFigure - 162), sizeof figure);
    DrawTantaiFigure(*painter, rect, figure);
}

// Writes one record into its cells. Which cells are filled depends on the kind; cost and profit
// cells stay blank while the table hides costs, and the symbol column is left to OnDrawCell.
void CTantaiSekisanSheet::ShowRow(int row)
{
    if (!grid_ || row < 1 || row > kTantaiKekkaRows) return;
    CSpreadSheet& g = *grid_;
    const TantaiKekkaRec& r = table_.Row(row);
    const bool costs = !table_.CostsHidden();
    g.SetCurrentRow(row);
    g.SetCurrentCol(-1);
    g.SetForeColor(KindColor(r.kind));
    // All text cells are emptied first, because each kind fills a different set and figures of the
    // row's former kind would otherwise remain.
    for (int c = kColName; c <= kColKind; ++c) g.SetCellValue(c, row, QString());
    g.SetCurrentCol(kColName);
    // Set for each row, not just for totals, so that a row which was a total before loses that
    // alignment.
    g.SetHAlign(r.kind == kTantaiGoukei ? 2 : 0);
    if (r.kind == 0) return;
    g.SetCellValue(kColName, row, SjisFieldToQString(r.name, sizeof r.name));
    g.SetCellValue(kColKikaku, row, SjisFieldToQString(r.kikaku, sizeof r.kikaku));
    g.SetCellValue(kColBikou, row, SjisFieldToQString(r.bikou, sizeof r.bikou));
    g.SetCellValue(kColKind, row, QString::number(r.kind));
    const int kind = r.kind;
    // Expense rows get a quantity and unit here but no unit prices below; their amounts are shown
    // without them.
    if (kind == kTantaiZairyou || kind == kTantaiZaiKeihi || kind == kTantaiKeihi || kind == kTantaiKurikaeshi) {
        g.SetCellValue(kColSuuryou, row, Num(r.suuryou, 2));
        g.SetCellValue(kColTani, row, SjisFieldToQString(r.tani, sizeof r.tani));
    }
    if (kind == kTantaiZairyou || kind == kTantaiKurikaeshi) {
        g.SetCellValue(kColUriTanka, row, Num(r.uriTanka, 1));
        if (costs) g.SetCellValue(kColGenTanka, row, Num(r.genTanka, 1));
    }
    if ((kind == kTantaiZairyou || kind == kTantaiGoukei || kind == kTantaiKurikaeshi) && costs) {
        g.SetCellValue(kColRieki, row, Num(r.rieki, 0));
        g.SetCellValue(kColRiekiRitsu, row, Num(r.riekiRitsu, 1));
    }
    if (kind != kTantaiChuushaku) g.SetCellValue(kColUriKingaku, row, Num(r.uriKingaku, 0));
    // A discount row shows its sale amount only, and a note row has no amounts.
    if (kind != kTantaiChuushaku && kind != kTantaiNebiki && costs) g.SetCellValue(kColGenKingaku, row, Num(r.genKingaku, 0));
    // A service item's sale amount stands out.
    if (kind == kTantaiZairyou && r.part[kTantaiKyoukyuu - 162] == 2) {
        // This must follow the colouring of the whole row above, which would otherwise cover it.
        g.SetCurrentCol(kColUriKingaku);
        g.SetForeColor(QColor(192, 0, 0));
    }
}

void CTantaiSekisanSheet::FillGrid(bool scrollTop)
{
    if (!grid_) return;
    grid_->SetRedraw(false);
    for (int row = 1; row <= kTantaiKekkaRows; ++row) ShowRow(row);
    // Only a fresh load goes back to the first cell. Repaints after an edit or command keep the
    // user's place.
    if (scrollTop) {
        grid_->SetTopRow(1);
        grid_->SetCurrentCol(1);
        grid_->SetCurrentRow(1);
        // The action works on the current column and row, so both are set just before it.
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
    }
    grid_->SetRedraw(true);
}

bool CTantaiSekisanSheet::CanEdit(int col, int row) const
{
    if (row < 1 || row > kTantaiKekkaRows) return false;
    const TantaiKekkaRec& r = table_.Row(row);
    // Hidden costs are blank in the grid, so they must not be typed into, nor read back by
    // ReadGridRow, which asks here as well.
    if (table_.CostsHidden() && (col == kColGenTanka || col == kColGenKingaku)) return false;
    switch (col) {
    case kColName:
    case kColKikaku:
    // The name, specification and unit may be typed even in an empty row; OnEditMode then turns it
    // into a note row. A remark needs a used row.
    case kColTani: return true;
    case kColBikou: return r.kind != 0;
    case kColSuuryou:
    case kColUriTanka:
    case kColGenTanka: return IsPickedUnitRow(r);
    case kColUriKingaku:
    case kColGenKingaku: return IsFixedExpenseRow(r);
    default: return false;
    }
}

void CTantaiSekisanSheet::ReadGridRow(int row)
{
    TantaiKekkaRec& r = table_.Row(row);
    auto text = [&](int col, char* field, std::size_t size) {
        // Text that cannot be converted leaves the field as it was.
        if (auto s = QStringToSjis(grid_->GetCellValue(col, row))) CopySjisField(field, size, *s);
    };
    text(kColName, r.name, sizeof r.name);
    text(kColKikaku, r.kikaku, sizeof r.kikaku);
    text(kColTani, r.tani, sizeof r.tani);
    text(kColBikou, r.bikou, sizeof r.bikou);
    // Only the cells the row lets the user type in are read back; a cell that does not parse
    // keeps the value. The row is packed: its fields go through copies.
    auto number = [&](int col, std::size_t offset) {
        // Without this check a blank cell would be taken as zero: with costs hidden, editing a
        // quantity would wipe the row's cost price.
        if (!CanEdit(col, row)) return;
        auto* at = reinterpret_cast<unsigned char*>(&r) + offset;
        const QString s = grid_->GetCellValue(col, row).trimmed();
        std::int64_t v = GetInt64(at);
        // An emptied cell means 0, unlike a text that does not parse.
        if (s.isEmpty()) v = 0;
        else if (auto n = ParseCurrencyText(s.toStdString())) v = *n;
        PutInt64(at, v);
    };
    number(kColSuuryou, offsetof(TantaiKekkaRec, suuryou));
    number(kColUriTanka, offsetof(TantaiKekkaRec, uriTanka));
    number(kColGenTanka, offsetof(TantaiKekkaRec, genTanka));
    number(kColUriKingaku, offsetof(TantaiKekkaRec, uriKingaku));
    number(kColGenKingaku, offsetof(TantaiKekkaRec, genKingaku));
}

void CTantaiSekisanSheet::AfterAmountsChanged()
{
    // The totals are read from the table, so they are pushed after the recalculation. The repaint
    // goes through the inherited StartRefresh and not directly through FillGrid.
    table_.Recalc();
    PushTotals();
    StartRefresh();
}

void CTantaiSekisanSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    // When editing starts (mode 1), EditEnded is told whether this cell may be typed into. The
    // rest runs once it returns true.
    if (!EditEnded(mode, mode == 1 && CanEdit(col, row))) return;
    if (changed && row >= 1 && row <= kTantaiKekkaRows) {
        TantaiKekkaRec& r = table_.Row(row);
        // The kind must be set before ShowRow, which leaves the cells of a row of kind 0 blank and
        // would make the typed text vanish.
        if (r.kind == 0) r.kind = kTantaiChuushaku;  // typing into an empty row makes a comment
        ReadGridRow(row);
        table_.SetChanged();
        switch (col) {
        case kColName:
        case kColKikaku:
        case kColTani:
        case kColBikou:
            ShowRow(row);
            // The remark belongs to the result row alone; the other three texts also go back to
            // the pick-up rows.
            if (col != kColBikou) table_.WriteBackNames(row);
            break;
        default:
            // The quantity goes back to its source before the recalculation. Prices and amounts
            // have no such write-back here.
            if (col == kColSuuryou) table_.WriteBackQuantity(row);
            AfterAmountsChanged();
            break;
        }
        if (r.kind == kTantaiKeihi) ShowNotice();
    }
    // Sent after an edit without changes too, so the receiver learns of each end of editing.
    NotifyEditState(1);
}

void CTantaiSekisanSheet::OnClick(int, int row)
{
    // A click matters only while a row move is pending, when it names the target. A click on the
    // source row leaves the move pending.
    if (MoveSource() == 0 || row < 1 || row > kTantaiKekkaRows || row == MoveSource()) return;
    DropMove(row);
}

bool CTantaiSekisanSheet::MoveRowTo(int from, int to)
{
    // The amounts stay as they were until the next recompute.
    if (!table_.MoveRow(from, to)) return false;
    FillGrid(false);
    ShowNotice();
    return true;
}

void CTantaiSekisanSheet::OnDblClick(int col, int row)
{
    // The range takes in the unit and remark columns, which have their own lists, and the numeric
    // columns up to the cost amount, which may open the calculator.
    if (row < 1 || row > kTantaiKekkaRows || col < kColSuuryou || col > kColGenKingaku) return;
    const TantaiKekkaRec& r = table_.Row(row);
    COptionSettei& options = GlobalOptionSettei();
    if (col == kColTani) {
        if (r.kind == 0 || !options.IsTaniSelect()) return;
        const auto unit = PickUnit(col, row);
        // Cancelling, or choosing the unit already there, must not mark the item as changed.
        if (!unit || *unit == SjisFieldText(r.tani)) return;
        CopySjisField(table_.Row(row).tani, *unit);
        ShowRow(row);
        table_.WriteBackNames(row);
        table_.SetChanged();
        return;
    }
    if (col == kColBikou) {
        if (r.kind == 0 || !options.IsChuushakuBikouSelect()) return;
        const auto remark = PickRemark(col, row);
        if (!remark) return;
        CopySjisField(table_.Row(row).bikou, *remark);  // 20 bytes, cut at a character boundary
        ShowRow(row);
        table_.SetChanged();
        return;
    }
    if (options.IsDentakuInput() && CanEdit(col, row)) EditWithDentaku(col, row);
}

void CTantaiSekisanSheet::EditWithDentaku(int col, int row)
{
    const auto result = AskCalculator(col, row);
    if (!result) return;
    // The result passes through the cell so that ReadGridRow applies the same parsing and edit
    // rules as for typed input.
    grid_->SetCellValue(col, row, *result);
    ReadGridRow(row);
    if (col == kColSuuryou) table_.WriteBackQuantity(row);
    AfterAmountsChanged();
    if (table_.Row(row).kind == kTantaiKeihi) ShowNotice();
}

// ------------------------------------------------------------------------------- pane's calls

void CTantaiSekisanSheet::Load(std::int32_t key, int fillGrid)
{
    table_.Load(key);
    // Remembered for Rebuild, Recalc and SetGoukeiRows, which repaint only when the item was
    // loaded into the grid.
    loadedWithGrid_ = fillGrid != 0;
    HideNotice();
    if (fillGrid) FillGrid(true);
}

bool CTantaiSekisanSheet::Save()
{
    // The text of a cell still being edited must reach the table before it is written.
    CommitInput();
    int last = 0;
    std::string error;
    // Taken before the save, because a successful save clears the changed mark. Comparing both
    // states tells whether rows were really written, and only then is the last row reported.
    const bool wroteRows = table_.Changed() && table_.ItemKey() != 0;
    const bool ok = table_.Save(last, error);
    if (!ok) ShowMessage(error, kProductCaption, MsgIcon::Error);
    if (wroteRows && !table_.Changed()) Notify(EstimateIds::kNotifyTantaiLastRow, last);
    return ok;
}

void CTantaiSekisanSheet::ShowSheet(bool show)
{
    // Leaving the sheet keeps what was being typed. Rows kept for a restore and a pending move,
    // however, do not survive a switch in either direction.
    if (!show) CommitInput();
    table_.DiscardSavedRows();
    EndMove();
    setVisible(show);
    if (show) FrameApplyEnterAction();
}

void CTantaiSekisanSheet::Rebuild()
{
    WaitCursor wait;
    // The edit is abandoned rather than committed, since its row may be replaced when the rows are
    // built again.
    AbortInput();
    table_.BuildRows();
    PushTotals();
    if (loadedWithGrid_) FillGrid(false);
    table_.DiscardSavedRows();
    EndMove();
}

void CTantaiSekisanSheet::Recalc()
{
    table_.Recalc();
    PushTotals();
    if (loadedWithGrid_) FillGrid(false);
}

void CTantaiSekisanSheet::LoadAndTotal(std::int32_t key)
{
    table_.Load(key);
    // The item is only totalled and saved here, so later recalculations must not paint it into the
    // grid.
    loadedWithGrid_ = false;
    table_.Recalc();
    PushTotals();
    Save();
}

void CTantaiSekisanSheet::SetGoukeiRows()
{
    // The settings are read again through the pointer kept by SetViewSettings, so that record has
    // to stay alive. Until one has been given, the table keeps what it has.
    if (viewGoukei_) table_.SetViewSettings(viewGoukei_);
    table_.SetGoukeiRows();
    PushTotals();
    if (loadedWithGrid_) FillGrid(false);
}

void CTantaiSekisanSheet::ApplyKurikaeshi()
{
    table_.ApplyKurikaeshi();
    PushTotals();
    FillGrid(false);
}

void CTantaiSekisanSheet::OnSuuryouRounding(std::uint8_t v)
{
    // The new rounding must be in place before the rows are built, because building is what
    // applies it.
    table_.SetSuuryouRounding(v);
    table_.BuildRows();
    PushTotals();
    StartRefresh();
}

void CTantaiSekisanSheet::OnTankaRounding(std::uint8_t v)
{
    table_.SetTankaRounding(v);
    table_.BuildRows();
    PushTotals();
    StartRefresh();
}

void CTantaiSekisanSheet::SetRounding(int which, int value, bool changed)
{
    // Selector 0 is the rounding of quantities, any other value that of unit prices. Without a
    // change the value is just stored; with one the rows are built again.
    const auto v = static_cast<std::uint8_t>(value);
    if (which == 0) changed ? OnSuuryouRounding(v) : table_.SetSuuryouRounding(v);
    else changed ? OnTankaRounding(v) : table_.SetTankaRounding(v);
}

int CTantaiSekisanSheet::ImportItemsFromFileSet(const std::filesystem::path& source)
{
    return table_.ImportItems(source);
}

// -------------------------------------------------------------------------------- commands

void CTantaiSekisanSheet::InsertBlankRow(int row)
{
    table_.DiscardSavedRows();
    if (!table_.InsertBlankRow(row)) return;
    FillGrid(false);
    ShowNotice();
}

void CTantaiSekisanSheet::RemoveRows(int a, int b, bool erase)
{
    // Asked before the removal, when the rows can still be examined. Removing nothing but empty
    // rows shows no notice.
    const bool used = AnyRowUsed(a, b);
    if (erase) table_.EraseRows(a, b);
    else table_.DeleteRows(a, b);
    table_.Recalc();
    PushTotals();
    FillGrid(false);
    if (used) ShowNotice();
}

void CTantaiSekisanSheet::RestoreRows()
{
    if (!table_.RestoreRows()) return;
    table_.Recalc();
    PushTotals();
    FillGrid(false);
}

void CTantaiSekisanSheet::InsertTotal(int subKind)
{
    AbortInput();
    table_.DiscardSavedRows();
    if (!table_.InsertShoukei(ActiveRow(), subKind)) return;
    // The new row gets its amounts from the recalculation, so the grid is filled after it.
    table_.Recalc();
    FillGrid(false);
}

void CTantaiSekisanSheet::InsertNebiki(bool fromButton)
{
    AbortInput();
    table_.DiscardSavedRows();
    const int row = ActiveRow();
    // ActiveRow gives 0 when no usable row is active.
    if (!row) return;
    // From the button, an existing discount row is edited in place with its present name and
    // values. In all other cases a new row is inserted.
    if (fromButton && table_.Row(row).kind == kTantaiNebiki) {
        const TantaiKekkaRec& r = table_.Row(row);
        const NebikiRec current = table_.NebikiOf(row);
        const auto choice = AskNebiki(true, &current, SjisFieldToQString(r.name, sizeof r.name), 0);
        if (!choice) return;
        table_.RewriteNebiki(row, choice->name, choice->values);
    } else {
        // One scope is offered: the one the rows around the active row allow.
        const int scope = table_.DiscountScopeAt(row);
        // The scope becomes a single bit for the dialog: 1 for units, 2 for expenses, 4 for
        // anything else. A row among the expenses thus offers choice 2 alone.
        const int bit = scope == kTantaiNebikiZairyou ? 1 : scope == kTantaiNebikiKeihi ? 2 : 4;
        const auto choice = AskNebiki(fromButton, nullptr, QString(), bit);
        if (!choice || !table_.InsertNebiki(row, choice->name, choice->values)) return;
    }
    table_.Recalc();
    PushTotals();
    StartRefresh();
}

void CTantaiSekisanSheet::InsertChuushaku()
{
    const int row = ActiveRow();
    if (!row) return;
    AbortInput();
    const auto note = PickNote();
    if (!note) return;
    // Dropped only once a note has been picked, so cancelling the list still leaves a restore
    // possible. No recalculation follows, as a note carries no amounts.
    table_.DiscardSavedRows();
    if (!table_.InsertChuushaku(row, *note)) return;
    StartRefresh();
}

void CTantaiSekisanSheet::EditHasuuChousei()
{
    AbortInput();
    table_.DiscardSavedRows();
    CHasuuChouseiDlg dlg(this);
    dlg.sheet = HasuuChouseiSheet::Tanka;
    // Empty rows are passed too, with kind 0, so that entry i - 1 of the dialog's list stays table
    // row i.
    for (int i = 1; i <= kTantaiKekkaRows; ++i) {
        const TantaiKekkaRec& r = table_.Row(i);
        HasuuChouseiSourceRow s;
        s.kind = r.kind;
        // Attribute and key are read for the two expense kinds only; on other kinds the same bytes
        // of part mean something else.
        if (r.kind == kTantaiKeihi || r.kind == kTantaiZaiKeihi) {
            s.expenseAttribute = PartInt32(r, kTantaiKeihiZokusei);
            s.key = static_cast<std::uint32_t>(PartInt32(r, kTantaiKeihiKey));
        }
        s.caption = SjisFieldText(r.name);
        dlg.rows.push_back(s);
    }
    dlg.key = static_cast<std::uint32_t>(table_.HasuuKey());
    dlg.x = settingsAnchor.x();
    dlg.y = settingsAnchor.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    const auto key = static_cast<std::int32_t>(dlg.key);
    // Confirming the same adjustment row changes nothing, so the item is not recalculated or
    // marked unsaved.
    if (key == table_.HasuuKey()) return;
    table_.SetHasuuKey(key);
    table_.Recalc();
    PushTotals();
    FillGrid(false);
}
