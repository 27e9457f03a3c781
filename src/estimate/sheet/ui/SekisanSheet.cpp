/*
 * Shows one item's labour-rated result rows in a grid and turns cell edits, double clicks and
 * commands into changes of table_, which holds the rows and does the calculation. Most changes
 * take the same path: end the open edit, change table_, recompute or rebuild its rows, report the
 * totals to the pane, then redraw the grid at once or through the delayed refill. Grid rows and
 * table rows share the numbers 1 to kSekisanKekkaRows. Some edits of material rows also go back to
 * the take-off sheet through IHiroiSource, so the two stay in step.
 */
#include "estimate/sheet/ui/SekisanSheet.h"

#include <cstddef>

#include "platform/LittleEndian.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KousuuChouseiDlg.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/UmuDlg.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/bugake/ui/FuzokuhinUmuDlg.h"
#include "estimate/bugake/ui/HiroidashiSuuryouDlg.h"
#include "estimate/face/EstimateIds.h"
#include "platform/Cp932.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/HasuuChouseiDlg.h"

namespace {

// The sheet's own commands of menu 220 and the pane's buttons (the row commands are the frame's).
enum : int {
    // The two accessory commands open the same dialog; the menu's one places it at settingsAnchor,
    // the button's one at buttonAnchor.
    kCmdFuzoku = 32788, kCmdKousuu = 32787, kCmdRoumuUmu = 32790, kCmdHokyuuUmu = 32791, kCmdRepaint = 32701,
    kBtnFuzoku = 6405,
};

// Text colour of a whole result row by its kind; kinds without a case, the empty row's 0 among
// them, are drawn in black.
QColor KindColor(int kind)
{
    switch (kind) {
    case 2: return QColor(0, 0, 128);
    case 3: return QColor(0, 128, 128);
    case 4: return QColor(106, 106, 106);
    case 5: return QColor(128, 128, 128);
    case 6: return QColor(80, 128, 80);
    case 7: return QColor(0, 128, 0);
    case 8: return QColor(192, 0, 0);
    default: return Qt::black;
    }
}

}  // namespace

CSekisanSheet::CSekisanSheet(const SekisanMethod& method, QWidget* parent)
    : CKekkaKoumokuSheet(parent, 50), table_(method)
{
    setObjectName(QString::number(method.kekkaSheetId));
    shoukeiKind_ = kKekkaGoukeiShoukei;
    chuukeiKind_ = kKekkaGoukeiChuukei;
}

CSekisanSheet::~CSekisanSheet() = default;

// The header goes into the table before the grid is made, since the table works without a grid.
// The signals are connected only once CreateFrame has made grid_.
int CSekisanSheet::CreateSheet(QWidget* parent, const QRect& rect, int id, const KoujiJouhouRec& header)
{
    if (parent) setParent(parent);
    setObjectName(QString::number(id));
    table_.SetHeader(header);
    if (!CreateFrame(rect, Method().kekkaGridId, Method().kekkaGridError)) return 0;
    connect(grid_, &CSpreadSheet::clicked, this, &CSekisanSheet::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CSekisanSheet::OnDblClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CSekisanSheet::OnEditMode);
    SetUpGrid();
    return 0;
}

void CSekisanSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(Method().columnCount);
    g.SetMaxRows(kSekisanKekkaRows);
    g.SetFrozenCols(2);
    g.SetSelectOptions(6);
    g.SetColWidth(0, 5.0);
    // The window's width is looked at once, here, to choose between the two sets of column widths:
    // 1000 pixels still takes the normal set, 1001 the wide one.
    const bool wide = width() > 1000;
    for (int c = 1; c <= Method().columnCount; ++c) {
        // The method's column array counts from 0 and the grid's columns from 1, because column 0
        // is the row heading; grid column 3 is columns[2].
        const SekisanColumn& s = Method().columns[c - 1];
        g.SetCurrentCol(c);
        // Row -1 stands for the whole column, so type, limits and alignment are set once here and
        // not cell by cell. The caption goes into row 0, the heading.
        g.SetCurrentRow(-1);
        if (s.type == 1) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(s.bytes);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(s.decimals);
            g.SetNumberMin(s.min);
            g.SetNumberMax(s.max);
            g.SetThousandsSeparator(s.thousands);
        }
        g.SetHAlign(s.align);
        g.SetColWidth(c, wide ? s.wideWidth : s.width);
        g.SetCellValue(c, 0, QString::fromUtf8(s.caption));
    }
    // Moves the current cell off the last column, where a later setter would still act on the
    // whole column.
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
}

void CSekisanSheet::SetSourceSheets(IHiroiSource* hiroi, IKeihiHiroiSource* keihi)
{
    table_.SetSourceSheets(hiroi, keihi);
}

void CSekisanSheet::SetDisplayMode(int mode) { table_.SetDisplayMode(static_cast<std::uint8_t>(mode)); }

// Sends one message for the loaded item to the pane, or does nothing when no listener is set. The
// fuzoku pointer is handed on as it is, so it must stay valid for the length of the call.
void CSekisanSheet::Notify(int code, int value, std::int64_t amount, const std::uint8_t* fuzoku)
{
    if (!onNotify) return;
    SekisanNotify n = MakeNotify(Method().kekkaSheetId, code, value);
    n.key = table_.ItemKey();
    n.fuzoku = fuzoku;
    n.amounts[0] = amount;
    onNotify(n);
}

void CSekisanSheet::ReportTotals()
{
    const SekisanReport r = table_.Report();
    // Reporting also marks the table as changed, with or without a listener, so callers of
    // ReportTotals need no SetChanged of their own. LoadAndTotal reads Report() directly and so
    // avoids the mark.
    table_.SetChanged();
    if (onTotals) onTotals(r.key, r.uri, r.gen, r.kousuu);
}

// ---------------------------------------------------------------------------------------- grid

void CSekisanSheet::WriteGridRow(int row)
{
    CSpreadSheet& g = *grid_;
    const SekisanKekkaRec& r = table_.Row(row);
    const bool costs = !table_.CostsHidden();
    g.SetCurrentRow(row);
    // Column -1 stands for the whole row, so the colour of the kind covers all its cells.
    g.SetCurrentCol(-1);
    g.SetForeColor(KindColor(r.kind));
    // Clears every cell first, because each kind below fills only some columns and the rest would
    // keep the text of the row shown here before.
    for (int c = 1; c <= Method().columnCount; ++c) g.SetCellValue(c, row, QString());
    g.SetCurrentCol(1);
    g.SetHAlign(r.kind == kKekkaGoukei ? 2 : 0);
    if (r.kind == 0) return;
    g.SetCellValue(1, row, SjisFieldToQString(r.name, sizeof r.name));
    g.SetCellValue(2, row, SjisFieldToQString(r.kikaku, sizeof r.kikaku));
    g.SetCellValue(7, row, SjisFieldToQString(r.bikou, sizeof r.bikou));
    // A note row is either plain, showing just name, spec and remark, or free, with its own
    // quantity, prices and hours. The flag becomes 1 when a figure is entered in the row; without
    // it the figures stay hidden.
    const bool freeRow = r.kind == kKekkaChuushaku && KekkaInt32(r, kKekkaFreeFlag) == 1;
    if (r.kind == kKekkaChuushaku && !freeRow) return;
    auto qtyUnit = [&] {
        // Stored numbers are 10,000 times the value: a quantity of 125000 is shown as 12.50, and
        // 123450 as 12.35.
        g.SetCellValue(3, row, Num(r.suuryou, 2));
        g.SetCellValue(4, row, SjisFieldToQString(r.tani, sizeof r.tani));
    };
    auto amounts = [&] {
        g.SetCellValue(6, row, Num(r.uriKingaku, 0));
        if (costs) g.SetCellValue(9, row, Num(r.genKingaku, 0));
    };
    auto profit = [&] {
        if (!costs) return;
        g.SetCellValue(10, row, Num(r.rieki, 0));
        g.SetCellValue(11, row, Num(r.riekiRitsu, 1));
    };
    switch (r.kind) {
    case kKekkaZairyou:
    case kKekkaKurikaeshi:
        qtyUnit();
        g.SetCellValue(5, row, Num(r.uriTanka, 1));
        if (costs) {
            g.SetCellValue(8, row, Num(r.genTanka, 1));
            g.SetCellValue(12, row, Num(KekkaInt64(r, kKekkaGinouKousuu), 3));
            g.SetCellValue(13, row, Num(KekkaInt64(r, kKekkaFutsuuKousuu), 3));
        }
        profit();
        amounts();
        // A material supplied as a service keeps the row's colour except for the sales amount,
        // which is set in red after the row colour so that it is not painted over.
        if (r.kind == kKekkaZairyou && r.kyoukyuu == kKyoukyuuService) {
            g.SetCurrentCol(6);
            g.SetForeColor(QColor(192, 0, 0));
        }
        break;
    case kKekkaKeihi:
    case kKekkaZaiKeihi:
    case kKekkaFuzoku:
        qtyUnit();
        amounts();
        break;
    case kKekkaRoumu:
        qtyUnit();
        // A labour row holds the hours of a single class, so they go into column 12 when the class
        // is 0 and into column 13 otherwise; the other column stays blank.
        if (costs)
            g.SetCellValue(KekkaInt32(r, kKekkaRoumuClass) == 0 ? 12 : 13, row, Num(KekkaInt64(r, kKekkaRoumuKousuu), 3));
        amounts();
        break;
    case kKekkaChuushaku:
        // In a free note row a quantity or unit price of zero is left blank, while hours, profit
        // and amounts are written even when zero.
        if (r.suuryou != 0) g.SetCellValue(3, row, Num(r.suuryou, 2));
        g.SetCellValue(4, row, SjisFieldToQString(r.tani, sizeof r.tani));
        if (r.uriTanka != 0) g.SetCellValue(5, row, Num(r.uriTanka, 1));
        if (costs) {
            if (r.genTanka != 0) g.SetCellValue(8, row, Num(r.genTanka, 1));
            g.SetCellValue(12, row, Num(KekkaInt64(r, kKekkaFreeGinou), 3));
            g.SetCellValue(13, row, Num(KekkaInt64(r, kKekkaFreeFutsuu), 3));
        }
        profit();
        amounts();
        break;
    case kKekkaGoukei:
        profit();
        amounts();
        break;
    case kKekkaNebiki:
        amounts();
        break;
    default:
        break;
    }
}

// Rewrites all row slots, empty ones included, with painting held back until the end. With
// scrollTop the view and the current cell go back to the top; without it both stay, which suits
// changes made while the user works in the sheet.
void CSekisanSheet::FillGrid(bool scrollTop)
{
    if (!grid_) return;
    grid_->SetRedraw(false);
    for (int row = 1; row <= kSekisanKekkaRows; ++row) WriteGridRow(row);
    if (scrollTop) {
        grid_->SetTopRow(1);
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
    }
    grid_->SetRedraw(true);
}

// Decides whether typing may start in a cell; OnEditMode and the calculator both ask it. Columns
// 10 and 11, the profit and its rate, can't be edited on any row.
bool CSekisanSheet::CanEdit(int col, int row) const
{
    if (row < 1 || row > kSekisanKekkaRows || col < 1 || col > Method().columnCount) return false;
    // Hidden costs lock column 8 and all columns to its right, whatever the row's kind.
    if (table_.CostsHidden() && col >= 8) return false;
    const SekisanKekkaRec& r = table_.Row(row);
    // Only a material row with a take-off key counts here; one whose key is 0 keeps its quantity
    // and prices locked.
    const bool material = r.kind == kKekkaZairyou && KekkaInt64(r, kKekkaHiroiKey) != 0;
    const bool six = r.kind == kKekkaChuushaku;
    switch (col) {
    case 1:
    case 2:
        // Name and spec are open even on an empty row, which is how a note row is started by
        // typing.
        return true;
    case 3:
    case 5:
    case 8:
        return material || six;
    case 4:
    case 12:
    case 13:
        return six;
    case 6:
    case 9:
        // An expense row takes a typed amount only if it has an expense key and its attribute is
        // kKeihiKingaku; other expense rows keep theirs locked.
        return six || (r.kind == kKekkaKeihi && KekkaInt32(r, kKekkaKeihiKey) != 0 &&
                       KekkaInt32(r, kKekkaKeihiZokusei) == kKeihiKingaku);
    case 7:
        return r.kind != 0;
    default:
        return false;
    }
}

// Takes the row's cells back into its record, not just the edited one, so the grid must already
// show the new text when this is called.
void CSekisanSheet::ReadGridRow(int row)
{
    SekisanKekkaRec& r = table_.Row(row);
    auto text = [&](int col, char* field, std::size_t size) {
        // Text that can't be turned into CP932 leaves the field as it was.
        if (auto s = QStringToSjis(grid_->GetCellValue(col, row))) CopySjisField(field, size, *s);
    };
    text(1, r.name, sizeof r.name);
    text(2, r.kikaku, sizeof r.kikaku);
    text(4, r.tani, sizeof r.tani);
    text(7, r.bikou, sizeof r.bikou);
    // A cell that does not parse keeps the value.
    auto number = [&](int col, std::int64_t& v) {
        const QString s = grid_->GetCellValue(col, row).trimmed();
        // A blank cell means zero, unlike one that fails to parse.
        if (s.isEmpty()) {
            v = 0;
            return;
        }
        if (auto n = ParseCurrencyText(s.toStdString())) v = *n;
    };
    // The row is packed: its fields go through copies.
    auto field = [&](int col, std::size_t offset) {
        auto* at = reinterpret_cast<unsigned char*>(&r) + offset;
        std::int64_t v = GetInt64(at);
        number(col, v);
        PutInt64(at, v);
    };
    field(3, offsetof(SekisanKekkaRec, suuryou));
    field(5, offsetof(SekisanKekkaRec, uriTanka));
    field(6, offsetof(SekisanKekkaRec, uriKingaku));
    field(8, offsetof(SekisanKekkaRec, genTanka));
    field(9, offsetof(SekisanKekkaRec, genKingaku));
    if (!table_.CostsHidden()) {
        field(10, offsetof(SekisanKekkaRec, rieki));
        field(11, offsetof(SekisanKekkaRec, riekiRitsu));
    }
    // Only note rows take hours from the cells. Material and labour rows show hours kept in other
    // fields, and CanEdit locks those cells.
    if (r.kind == kKekkaChuushaku && !table_.CostsHidden()) {
        std::int64_t g = KekkaInt64(r, kKekkaFreeGinou), f = KekkaInt64(r, kKekkaFreeFutsuu);
        number(12, g);
        number(13, f);
        SetKekkaInt64(r, kKekkaFreeGinou, g);
        SetKekkaInt64(r, kKekkaFreeFutsuu, f);
    }
}

// A material row's amounts and the accessories again, then all totals, reported and shown.
void CSekisanSheet::AfterAmountsChanged()
{
    // The totals come first so that the report carries the new sums; the grid follows with the
    // delayed refill.
    table_.RecomputeTotals();
    ReportTotals();
    StartRefreshTimer();
}

void CSekisanSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    // Goes on only at the end of an edit that was allowed to start. The start itself is settled
    // inside EditEnded, which is given CanEdit's answer.
    if (!EditEnded(mode, mode == 1 && CanEdit(col, row))) return;
    if (changed && row >= 1 && row <= kSekisanKekkaRows) {
        SekisanKekkaRec& r = table_.Row(row);
        if (r.kind == 0) {
            r.kind = kKekkaChuushaku;  // typing into an empty row makes a note row
            SetKekkaInt32(r, kKekkaFreeFlag, 0);
        }
        ReadGridRow(row);
        // Text columns don't affect the amounts, so this one row is redrawn and no totals are
        // computed.
        if (col == 1 || col == 2 || col == 4 || col == 7) {
            WriteGridRow(row);
            const int hiroiKind = KekkaInt32(r, kKekkaHiroiKind);
            // A new name, spec or unit of a material is passed on to its take-off row while that
            // row still exists; the remark in column 7 belongs to the result alone.
            if (col != 7 && r.kind == kKekkaZairyou && KekkaInt64(r, kKekkaHiroiKey) != 0 && hiroiKind >= 1 &&
                hiroiKind <= 4 && table_.HiroiRowOf(r))
                if (IHiroiSource* src = table_.HiroiSource()) src->SyncNameFromResult(r);
        } else {
            if (r.kind == kKekkaZairyou && (col == 3 || col == 5 || col == 8)) {
                // The row's own amounts are computed before the refresh from the take-off, and
                // both before the totals in AfterAmountsChanged.
                table_.RecomputeRow(row);
                table_.RefreshFromHiroidashi();
            }
            // Must be set before the refill: WriteGridRow stops after the remark in a plain note,
            // so the figure just typed would vanish from the grid.
            if (r.kind == kKekkaChuushaku) SetKekkaInt32(r, kKekkaFreeFlag, 1);
            AfterAmountsChanged();
        }
        table_.SetChanged();
        if (r.kind == kKekkaKeihi) ShowNotice();
    }
    // Comes last, so the pane hears of the end of the edit only after the table holds the new
    // value.
    NotifyEditState(1);
}

void CSekisanSheet::OnClick(int, int row)
{
    // Clicks matter only in move mode. One on the heading or on the row being moved leaves the
    // mode on, waiting for another target.
    if (MoveSource() == 0 || row < 1 || row > kSekisanKekkaRows || row == MoveSource()) return;
    DropMove(row);
}

bool CSekisanSheet::MoveRowTo(int from, int to)
{
    if (!table_.MoveRow(from, to)) return false;
    ReportTotals();
    FillGrid(false);
    ShowNotice();
    return true;
}

void CSekisanSheet::OnDblClick(int col, int row)
{
    if (row < 1 || row > kSekisanKekkaRows || col < 1) return;
    // Each column group opens its own picker, and only if the matching option is on. A cancelled
    // picker returns before the table is marked as changed.
    const SekisanKekkaRec& r = table_.Row(row);
    COptionSettei& options = GlobalOptionSettei();
    if (col == 4 && r.kind != 0 && options.IsTaniSelect()) {
        const auto unit = PickUnit(col, row);
        if (!unit || *unit == SjisFieldText(r.tani)) return;
        CopySjisField(table_.Row(row).tani, *unit);
        WriteGridRow(row);
        table_.SetChanged();
        return;
    }
    if (col == 7 && r.kind != 0 && options.IsChuushakuBikouSelect()) {
        const auto remark = PickRemark(col, row);
        if (!remark) return;
        CopySjisField(table_.Row(row).bikou, *remark);  // 20 bytes, cut at a character boundary
        WriteGridRow(row);
        table_.SetChanged();
        return;
    }
    const bool calcCol = col == 3 || col == 5 || col == 6 ||
                         (!table_.CostsHidden() && (col == 8 || col == 9 || col == 12 || col == 13));
    if (calcCol && options.IsDentakuInput()) {
        // Closes the cell's editor before a dialog opens, so the result is not written under an
        // open edit.
        if (grid_->GetEditMode()) grid_->SetEditMode(false);
        // The quantity of a picked-up material comes from its take-off row, so that row's
        // quantities are edited instead of the cell.
        if (col == 3 && r.kind == kKekkaZairyou && KekkaInt64(r, kKekkaHiroiKey) != 0)
            EditHiroidashiSuuryou(row);
        else if (CanEdit(col, row))
            EditWithDentaku(col, row);
    }
}

void CSekisanSheet::EditWithDentaku(int col, int row)
{
    const auto result = AskCalculator(col, row);
    if (!result) return;
    // The result goes into the cell first because ReadGridRow takes its values from the grid.
    grid_->SetCellValue(col, row, *result);
    SekisanKekkaRec& r = table_.Row(row);
    ReadGridRow(row);
    if (r.kind == kKekkaZairyou) {
        table_.RecomputeRow(row);
        table_.RefreshFromHiroidashi();
        if (col == 5 || col == 8)
            if (IHiroiSource* src = table_.HiroiSource()) src->SyncPricesFromResult(r);
    }
    if (r.kind == kKekkaChuushaku) SetKekkaInt32(r, kKekkaFreeFlag, 1);
    AfterAmountsChanged();
    if (r.kind == kKekkaKeihi) ShowNotice();
}

void CSekisanSheet::EditHiroidashiSuuryou(int row)
{
    const BugakeHiroiRec* h = table_.HiroiRowOf(table_.Row(row));
    IHiroiSource* src = table_.HiroiSource();
    if (!h || !src) return;  // the take-off row is gone
    CHiroidashiSuuryouDlg dlg(this);
    // The dialog works on a copy, so cancelling leaves the take-off row untouched.
    std::memcpy(dlg.quantities, h->suuryou, sizeof dlg.quantities);
    dlg.cellRect = grid_->CellScreenRect(3, row);
    if (dlg.DoModal() != QDialog::Accepted) return;
    // The row is found again by its key after the dialog, not through the pointer fetched before
    // it. The result row's quantity is then recomputed from the stored quantities.
    const std::int64_t key = KekkaInt64(table_.Row(row), kKekkaHiroiKey);
    src->SetQuantitiesByKey(key, dlg.quantities);
    table_.RecomputeQuantity(row);
    AfterAmountsChanged();
}

// ------------------------------------------------------------------------------- pane's calls

void CSekisanSheet::Load(std::int32_t key, int fillGrid)
{
    if (fillGrid && grid_) {
        grid_->SetRedraw(false);
        grid_->SetTopRow(1);
    }
    table_.Load(key);
    // Remembered for Recalc, which refills the grid only if this item was loaded to be shown.
    loadedWithGrid_ = fillGrid != 0;
    HideNotice();
    if (fillGrid && grid_) {
        grid_->SetRedraw(true);
        FillGrid(true);
    }
}

// Hiding takes in an open edit first. Showing and hiding both drop the rows kept for restore and
// end a pending move.
void CSekisanSheet::ShowSheet(bool show)
{
    if (!show) CommitInput();
    table_.ClearRestore();
    EndMove();
    setVisible(show);
    if (show) FrameApplyEnterAction();
}

bool CSekisanSheet::Save()
{
    // Takes in the open cell first, so that its text is saved too.
    CommitInput();
    int last = 0;
    std::string error;
    // Read before saving, because a successful save clears the changed flag. The pane is told the
    // last row only if there were changes for a loaded item and the flag is clear afterwards.
    const bool wroteRows = table_.Changed() && table_.ItemKey() != 0;
    const bool ok = table_.Save(last, error);
    if (!ok && !error.empty()) ShowMessage(error, kProductCaption, MsgIcon::Error);
    if (wroteRows && !table_.Changed()) Notify(EstimateIds::kNotifyBugakeLastRow, last);
    return ok;
}

void CSekisanSheet::Rebuild()
{
    // Ends the edit and the move before the rows are rebuilt, since both refer to rows by number.
    AbortInput();
    EndMove();
    table_.BuildRows();
    ReportTotals();
    FillGrid(false);
}

// Unlike Rebuild, leaves edit and move mode alone, and redraws from the top only when the item was
// loaded with the grid.
void CSekisanSheet::Recalc()
{
    table_.BuildRows();
    ReportTotals();
    if (loadedWithGrid_) FillGrid(true);
}

// Loads, recomputes and saves an item without drawing it. An error text from the save is not
// shown; the caller gets just the result.
bool CSekisanSheet::LoadAndTotal(std::int32_t key, SekisanReport* out)
{
    table_.LoadAndRecompute(key);
    loadedWithGrid_ = false;
    if (out) *out = table_.Report();
    int last = 0;
    std::string error;
    return table_.Save(last, error);
}

void CSekisanSheet::SetRoumuSettings(const unsigned char block[kBugakeRoumuBlockSize])
{
    table_.SetRoumuBlock(block);
    table_.RecomputeTotals();
    FillGrid(false);
    ReportTotals();
}

void CSekisanSheet::SetGoukeiRows(const GoukeiSetteiRec& rec)
{
    table_.SetGoukeiRows(rec);
    ReportTotals();
    FillGrid(false);
}

void CSekisanSheet::ApplyKurikaeshi()
{
    table_.ApplyKurikaeshi();
    FillGrid(false);
    grid_->update();
    ReportTotals();
}

void CSekisanSheet::OnSuuryouRounding(std::uint8_t v)
{
    table_.SetSuuryouRounding(v);
    table_.BuildRows();
    ReportTotals();
    StartRefreshTimer();
}

void CSekisanSheet::OnTankaRounding(std::uint8_t v)
{
    table_.SetTankaRounding(v);
    table_.BuildRows();
    ReportTotals();
    StartRefreshTimer();
}

// Setting 0 is the rounding of quantities, any other that of unit prices. Without `changed` the
// value is only stored; with it the rows are rebuilt and the totals reported.
void CSekisanSheet::SetRounding(int which, int value, bool changed)
{
    const auto v = static_cast<std::uint8_t>(value);
    if (which == 0) changed ? OnSuuryouRounding(v) : table_.SetSuuryouRounding(v);
    else changed ? OnTankaRounding(v) : table_.SetTankaRounding(v);
}

int CSekisanSheet::ImportFromFileSet(const std::filesystem::path& source, const KoujiJouhouRec& defaults)
{
    return table_.ImportFromFileSet(source, defaults);
}

// -------------------------------------------------------------------------------- commands

bool CSekisanSheet::SheetCommandState(int id, bool& enabled) const
{
    switch (id) {
    case kCmdFuzoku:
    case kBtnFuzoku:
    case kCmdKousuu:
    case kCmdRoumuUmu:
    case kCmdHokyuuUmu:
    case kCmdRepaint: enabled = true; return true;
    default: return false;
    }
}

void CSekisanSheet::RunSheetCommand(int id)
{
    switch (id) {
    case kCmdFuzoku: EditFuzokuhinUmu(false); break;
    case kBtnFuzoku: EditFuzokuhinUmu(true); break;
    case kCmdKousuu: EditKousuuChousei(); break;
    case kCmdRoumuUmu: EditUmu(true); break;
    case kCmdHokyuuUmu: EditUmu(false); break;
    case kCmdRepaint: grid_->update(); break;
    default: break;
    }
}

void CSekisanSheet::InsertBlankRow(int row)
{
    // The rows kept for restore are given up even if the table then refuses the insertion.
    table_.ClearRestore();
    if (!table_.InsertBlankRow(row)) return;
    FillGrid(false);
    ShowNotice();
}

void CSekisanSheet::InsertChuushaku()
{
    // The row is taken before the edit is ended and the picker opens. Here the rows kept for
    // restore are dropped only after a note has gone in, so cancelling keeps them.
    const int row = ActiveRowInView();
    if (!row) return;
    AbortInput();
    const auto note = PickNote();
    if (!note || !table_.InsertChuushaku(row, *note)) return;
    table_.ClearRestore();
    StartRefreshTimer();
}

void CSekisanSheet::RemoveRows(int a, int b, bool erase)
{
    // Asked before the removal, while the rows still have their content; removing empty rows
    // raises no warning.
    const bool content = AnyRowUsed(a, b);
    if (erase) table_.EraseRows(a, b);
    else table_.DeleteRows(a, b);
    if (content) ShowNotice();
    ReportTotals();
    FillGrid(false);
}

void CSekisanSheet::RestoreRows()
{
    if (!table_.RestoreRows()) return;
    ReportTotals();
    FillGrid(false);
}

void CSekisanSheet::InsertTotal(int type)
{
    AbortInput();
    table_.ClearRestore();
    const int row = ActiveRowInView();
    if (!table_.InsertShoukei(row, type)) return;
    ReportTotals();
    FillGrid(false);
}

void CSekisanSheet::InsertNebiki(bool fromButton)
{
    AbortInput();
    table_.ClearRestore();
    const int row = ActiveRowInView();
    if (!row) return;
    // Only the button changes an existing discount, and only below row 1. The menu command inserts
    // a new one even when the active row is a discount.
    if (fromButton && table_.Row(row).kind == kKekkaNebiki) {
        if (row == 1) return;
        const NebikiRec current = table_.NebikiOf(row);
        const auto choice = AskNebiki(true, &current, SjisFieldToQString(table_.Row(row).name, sizeof table_.Row(row).name), 0);
        if (!choice) return;
        table_.RewriteNebiki(row, choice->name, choice->values);
    } else {
        // The new discount is preset to the scope that the table finds for this row.
        const auto choice = AskNebiki(fromButton, nullptr, QString(), table_.GetNebikiArea(row));
        if (!choice || !table_.InsertNebiki(row, choice->name, choice->values)) return;
    }
    table_.RecomputeTotals();
    ReportTotals();
    StartRefreshTimer();
}

void CSekisanSheet::EditFuzokuhinUmu(bool fromButton)
{
    AbortInput();
    table_.ClearRestore();
    KoujiKouseiRec* item = table_.KoujiKoumoku();
    if (!item) return;
    CFuzokuhinUmuDlg dlg(this);
    std::memcpy(dlg.switches, item->fuzoku, sizeof dlg.switches);
    dlg.position = fromButton ? buttonAnchor : settingsAnchor;
    if (dlg.DoModal() != QDialog::Accepted) return;
    // Confirming without a change stops here, so the sheet is not marked as changed and no rows
    // are rebuilt.
    if (std::memcmp(dlg.switches, item->fuzoku, sizeof dlg.switches) == 0) return;
    std::memcpy(item->fuzoku, dlg.switches, sizeof dlg.switches);
    Notify(EstimateIds::kNotifyFuzoku, 0, 0, item->fuzoku);
    table_.BuildRows();
    ReportTotals();
    StartRefreshTimer();
}

void CSekisanSheet::EditKousuuChousei()
{
    AbortInput();
    table_.ClearRestore();
    KoujiKouseiRec* item = table_.KoujiKoumoku();
    if (!item) return;
    CKousuuChouseiDlg dlg(this);
    dlg.SetPosition(settingsAnchor);
    dlg.SetPercent(item->kousuuChousei);
    if (dlg.DoModal() != QDialog::Accepted || dlg.Percent() == item->kousuuChousei) return;
    // The pane hears the new percentage while the item still holds the old one; the accessory
    // switches are stored before their message.
    Notify(EstimateIds::kNotifyKousuuChousei, 0, dlg.Percent());
    item->kousuuChousei = dlg.Percent();
    // The hours go first because the totals are summed from them; the rows themselves need no
    // rebuilding.
    table_.RecomputeLabourHours();
    table_.RecomputeTotals();
    ReportTotals();
    StartRefreshTimer();
}

void CSekisanSheet::EditUmu(bool roumu)
{
    AbortInput();
    table_.ClearRestore();
    CUmuDlg dlg(this);
    dlg.SetPosition(settingsAnchor);
    if (roumu) {
        dlg.SetTitle(QStringLiteral("労務費の有無"));
        dlg.SetTexts(QStringLiteral("労務費を計上する"), QStringLiteral("労務費を計上しない"));
    } else {
        dlg.SetTitle(QStringLiteral("補給率の有無"));
        dlg.SetTexts(QStringLiteral("積算数量の計算に補給率を使う"), QStringLiteral("補給率を無視する"));
    }
    // The table keeps negative flags while the dialog's choice 1 means "on". With noRoumu set, the
    // dialog starts at 0; picking 1 makes nowOff false, which differs from off, so
    // SetNoRoumu(false) follows.
    const bool off = roumu ? table_.Roumu().noRoumu != 0 : table_.Roumu().ignoreHokyuu != 0;
    dlg.SetChoice(off ? 0 : 1);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const bool nowOff = dlg.Choice() != 1;
    if (nowOff == off) return;
    if (roumu) table_.SetNoRoumu(nowOff);
    else table_.SetIgnoreHokyuu(nowOff);
    table_.SetChanged();
    table_.BuildRows();
    ReportTotals();
    StartRefreshTimer();
}

void CSekisanSheet::EditHasuuChousei()
{
    AbortInput();
    table_.ClearRestore();
    CHasuuChouseiDlg dlg(this);
    dlg.sheet = HasuuChouseiSheet::Buwake;
    // Each row slot gets an entry, empty ones too, so entry 0 is row 1 and positions match the
    // sheet. Only the two expense kinds carry a key and an attribute.
    for (int i = 1; i <= kSekisanKekkaRows; ++i) {
        const SekisanKekkaRec& r = table_.Row(i);
        HasuuChouseiSourceRow s;
        s.kind = r.kind;
        if (r.kind == kKekkaKeihi || r.kind == kKekkaZaiKeihi) {
            s.expenseAttribute = KekkaInt32(r, kKekkaKeihiZokusei);
            s.key = static_cast<std::uint32_t>(KekkaInt32(r, kKekkaKeihiKey));
        }
        s.caption = SjisFieldText(r.name);
        dlg.rows.push_back(s);
    }
    dlg.key = static_cast<std::uint32_t>(table_.Roumu().chouseiKeihiKey);
    dlg.x = settingsAnchor.x();
    dlg.y = settingsAnchor.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    // The key is signed in the table and unsigned in the dialog, and survives the trip: -1 goes in
    // as 4294967295 and comes back as -1.
    const auto key = static_cast<std::int32_t>(dlg.key);
    if (key == table_.Roumu().chouseiKeihiKey) return;
    table_.SetChouseiKey(key);
    table_.RecomputeTotals();
    ReportTotals();
    StartRefreshTimer();
}
