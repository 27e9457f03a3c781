/*
 * Keeps a grid in step with the pick-up table and turns symbol picks, cell edits, double clicks,
 * price adjustment and CAD totals into changes of that table. The table holds the data: a handler
 * changes table_ first and then calls ShowRow, which rewrites the grid row from it; grid text is
 * read back only when a cell edit ends. CreateSheet has to run before the grid can show anything,
 * since it connects the grid's signals and sets gridMade_. The CAD take-off comes in two steps
 * that share cadRows_: ReadCadMasters prepares the rows and PlaceCadItems puts them into empty
 * ones.
 */
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/KubunMeishou.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/ui/TankaZougenDlg.h"
#include "estimate/tantai/ui/TantaiFigure.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "estimate/tantai/TantaiShousai.h"
#include "estimate/tantai/ui/TantaiShousaiDlg.h"
#include "ids/CommandIds.h"
#include "materials/bugake/ui/ZairyouKubunDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "settings/ui/ZairyouKyoukyuuDlg.h"

namespace {

// Text colour of a used row whose cad flag is set; other rows are black.
const QColor kCadInk(0, 0, 160);
const QColor kPaleCyan(220, 255, 255);

// Columns.
enum : int { kColKigou = 1, kColName, kColKikaku, kColSuuryou, kColTani, kColUri, kColGenka, kColSekou, kColKubun, kColKyoukyuu };

// The order must follow the column enum above, which starts at 1: entry 0 describes kColKigou,
// entry 1 kColName. ShowRow relies on the same shift when it fills the cells.
constexpr SheetGridColumn kColumnSpecs[CTantaiHiroidashiSheet::kColumns] = {
    {"記号", 5, 5, CSpreadSheet::TypeOwnerDrawn, 0, 0, 0, 0, false, 0},
    {"単体名称", 25, 33, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規  格", 25, 33, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"拾出数量", 11, 13.6, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 7, 9, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"売単価", 13, 15, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"原価", 13, 15, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"施工方法", 11, 11, CSpreadSheet::TypeStatic, 0, 0, 0, 0, false, 2},
    {"区分", 7, 7, CSpreadSheet::TypeStatic, 0, 0, 0, 0, false, 2},
    {"供給", 11, 11, CSpreadSheet::TypeStatic, 0, 0, 0, 0, false, 2},
};

// Record texts are CP932 while the grid takes QString, so they pass through UTF-8 here.
QString Utf(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

}  // namespace

// Only builds the child objects; the grid and the selector are created and connected in
// CreateSheet, and the sheet stays hidden until ShowSheet.
CTantaiHiroidashiSheet::CTantaiHiroidashiSheet(QWidget* parent) : CTantaiPickSheet(parent)
{
    setObjectName(QString::number(kSheetId));
    setFocusPolicy(Qt::StrongFocus);
    helpPage_ = 71547;
    helpIndexPage_ = 72580;
    MakeGrid();
    selector_ = new CKoujiBunyaSlctWnd(this);
    cad_ = new CCadHiroidashi(*this, {CadShuukeiKind::Tantai, 1, kTantaiHiroiRows, "ＣＡＤ材料拾い出し"}, this);
    hide();
}

// A grid that cannot be made is reported but does not stop the sheet: the selector is still built
// and the result is true. gridMade_ then stays unset, which makes ShowRow and Load leave the grid
// alone.
bool CTantaiHiroidashiSheet::CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName)
{
    header_ = header;
    table_.SetJob(std::move(fileName), header.side);
    createdRect_ = rect;
    setGeometry(rect);
    if (!grid_->Create(QString(), QRect(), this, kGridId)) {
        ShowMessage("材料拾い出しスプレッドシートが作成できません。");
    } else {
        gridMade_ = true;
        connect(grid_, &CSpreadSheet::editModeChanged, this, &CTantaiHiroidashiSheet::OnEditMode);
        connect(grid_, &CSpreadSheet::clicked, this, [this](int, int row) { MoveOnClick(row, false); });
        connect(grid_, &CSpreadSheet::doubleClicked, this, &CTantaiHiroidashiSheet::OnDoubleClick);
        connect(grid_, &CSpreadSheet::drawOwnerCell, this, &CTantaiHiroidashiSheet::OnDrawCell);
        SetUpGrid();
    }
    selector_->Create(QRect(), this, CKoujiBunyaSlctWnd::kId);
    connect(selector_, &CKoujiBunyaSlctWnd::symbolClicked, this, [this](qint64 key) { OnPick(key); });
    created_ = true;
    // Both children were created with an empty rectangle; this gives them their real places.
    Layout();
    return true;
}

void CTantaiHiroidashiSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A primary screen at least 1000 pixels wide takes the wide columns; with no primary screen
    // the narrow ones are used.
    const bool wide = screen && screen->geometry().width() >= 1000;
    g.SetRedraw(false);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    // Symbol, name and spec stay in view while the rest scrolls sideways. Load therefore resets
    // the left column to 4, the first one that moves.
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    SetUpSheetColumns(g, kColumnSpecs, kColumns, wide);
    // With the current row at -1 a colour applies to the whole column, so the loop tints the ten
    // columns without visiting the rows.
    g.SetCurrentRow(-1);
    for (int c = 1; c <= kColumns; ++c) {
        g.SetCurrentCol(c);
        g.SetBackColor(kPaleCyan);
    }
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Display

void CTantaiHiroidashiSheet::ShowRow(int row)
{
    // Callers hand the table's return value straight in, so a row out of range has to be ignored
    // here.
    if (!CTantaiHiroiTable::InRange(row) || !gridMade_) return;
    const TantaiHiroiRec& r = table_.Row(row);
    // A row key of 0 marks an empty row. Its texts all come out blank, so showing a row that has
    // been emptied also wipes what the grid held.
    const bool used = r.rowKey != 0;
    std::string kubun, kyoukyuu;
    if (used) {
        CKubunMeishou names;
        names.GetZairyouKubunName(r.kubun, kubun);
        names.GetKyoukyuuKubunName(r.kyoukyuu, kyoukyuu);
    }
    // texts[c - 1] belongs to column c. The first entry is only a placeholder: the symbol column
    // is painted by OnDrawCell and the loop below starts at kColName.
    const QString texts[kColumns] = {
        QString(),
        used ? Utf(SjisFieldText(r.name)) : QString(),
        used ? Utf(SjisFieldText(r.kikaku)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.suuryou)) : QString(),
        used ? Utf(SjisFieldText(r.tani)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.uriTanka)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.genka)) : QString(),
        used ? (r.sekou == kSekouRoshutsu ? QStringLiteral("露出") : QStringLiteral("埋込")) : QString(),
        QString::fromStdString(kubun),
        QString::fromStdString(kyoukyuu),
    };
    for (int c = kColName; c <= kColKyoukyuu; ++c) grid_->SetCellValue(c, row, texts[c - 1]);
    // Column -1 addresses the whole row. Black is set explicitly as well, because the same grid
    // row may have held a CAD row before.
    grid_->SetCurrentCol(-1);
    grid_->SetCurrentRow(row);
    grid_->SetForeColor(used && r.cad ? kCadInk : QColor(Qt::black));
    grid_->SetCellFlag(kColKigou, row, used && r.tantaiKey != 0 ? 1 : 0);
}

// Reads the figure from the table at each paint, so the grid holds no copy that could go stale.
// Rows without a unit key have no figure and stay blank.
void CTantaiHiroidashiSheet::OnDrawCell(int col, int row, QPainter* painter, const QRect& rect, int)
{
    if (col != kColKigou || !table_.IsUsed(row)) return;
    const TantaiHiroiRec& r = table_.Row(row);
    if (r.tantaiKey == 0) return;
    DrawTantaiFigure(*painter, rect, r.figure);
}

// ---------------------------------------------------------------------------------------------
// Layout

void CTantaiHiroidashiSheet::Layout()
{
    const int w = width();
    // The reduced screen makes the window lower; the selector keeps its place and is cut off.
    const int h = height() + shrunk_;
    // The grid gets 60 percent of the height plus 2 pixels, but the part below it is limited: if
    // more than 290 pixels remain, the border moves down until 287 do. With h = 700 the border is
    // 422 and 278 remain, so it stands; with h = 800 it would be 482 with 318 left, so it becomes
    // 513.
    int gridBottom = h * 60 / 100 + 2;
    if (h - gridBottom > 290) gridBottom = h - 287;
    grid_->setGeometry(2, 2, std::max(0, w - 4), std::max(0, gridBottom - 2 - shrunk_));
    selector_->setGeometry(2, gridBottom + 6, std::max(0, w - 4), std::max(0, h - 2 - gridBottom - 6));
}

void CTantaiHiroidashiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // The edge is drawn just outside the grid, in the 2-pixel margin that Layout leaves around it.
    if (grid_->isVisible()) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 1, 1));
}

// ---------------------------------------------------------------------------------------------
// Showing, loading, saving

void CTantaiHiroidashiSheet::ShowSheet(bool show)
{
    // A pending move is ended before the sheet is shown or hidden, and when hiding, an open cell
    // edit is committed before the window disappears. Undo is cleared on both paths, so it does
    // not reach across a switch of sheets.
    EndMove();
    if (show) {
        setVisible(true);
        grid_->show();
        ApplyEnterActionToGrid(*grid_);
    } else {
        CommitCellEdit(*grid_);
        setVisible(false);
    }
    selector_->ShowPanel(show);
    selector_->setEnabled(true);
    table_.ClearUndo();
}

// Reads the rows of `key` into the table; key 0 leaves the present rows as they are. Only fillGrid
// 1 refreshes the grid too; with another value the grid keeps its old texts until the rows are
// shown again.
void CTantaiHiroidashiSheet::Load(std::int32_t key, int fillGrid)
{
    if (key == 0) return;
    WaitCursor wait;
    if (fillGrid == 1 && gridMade_) {
        grid_->SetRedraw(false);
        grid_->SetTopRow(1);
        grid_->SetLeftCol(4);
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
    }
    table_.Load(key);
    // The same condition as above, so that switching the redraw off is matched by switching it on.
    if (fillGrid == 1 && gridMade_) {
        ShowAllRows();
        grid_->SetRedraw(true);
    }
}

void CTantaiHiroidashiSheet::ApplyEnterAction()
{
    ApplyEnterActionToGrid(*grid_);
}

// ---------------------------------------------------------------------------------------------
// From the result sheet

void CTantaiHiroidashiSheet::SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity)
{
    // The row is found by its key, since its position may have changed; 0 means there is no such
    // row, and then nothing is shown or merged.
    const int row = table_.SetQuantityFromResult(rowKey, quantity);
    if (!row) return;
    ShowRow(row);
    if (mergeRows) mergeRows();
}

void CTantaiHiroidashiSheet::UpdateNamesFromResult(const TantaiKekkaRec& result)
{
    ShowRow(table_.UpdateNamesFromResult(result));
}

// ---------------------------------------------------------------------------------------------
// Picks and dialog 194

void CTantaiHiroidashiSheet::OnPick(std::int64_t key)
{
    EndMove();
    if (key == 0) return;
    // Tested before the dialog opens, so that nobody fills in a unit that has no row to go to.
    if (table_.FirstEmptyRow() == 0) {
        ShowMessage("単体拾い出しテーブルが満杯です", "単体材料の拾い出し", MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // The undo state is gone from here on, even if the dialog is cancelled.
    table_.ClearUndo();
    CTantaiShousaiDlg dlg(this);
    dlg.tantaiKey = key;
    dlg.header = header_;
    if (dlg.DoModal() != QDialog::Accepted) return;
    ShowRow(table_.StorePick(dlg.row));
}

void CTantaiHiroidashiSheet::ChangeRow(int row)
{
    // A free row has no master unit behind it, so the dialog opens only for rows picked from the
    // master. It works on a copy of the row; the table changes only after it is accepted and
    // ReplaceRow succeeds.
    if (!table_.IsUsed(row) || table_.Row(row).free != 0) return;
    CTantaiShousaiDlg dlg(this);
    dlg.tantaiKey = table_.Row(row).tantaiKey;
    dlg.header = header_;
    dlg.row = table_.Row(row);
    if (dlg.DoModal() == QDialog::Accepted && table_.ReplaceRow(row, dlg.row)) ShowRow(row);
}

// ---------------------------------------------------------------------------------------------
// Cell editing and input aids

void CTantaiHiroidashiSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CTantaiHiroiTable::InRange(row)) return;
    // A used row can be edited from the name through the cost column. An empty row accepts only a
    // name, which turns it into a free row.
    const bool editable = table_.IsUsed(row) ? col >= kColName && col <= kColGenka : col == kColName;
    if (!EditEnded(mode, editable)) return;
    if (changed) {
        const QString text = grid_->GetCellValue(col, row);
        if (table_.IsUsed(row)) {
            // Text that has no CP932 form gives no value and leaves the field unchanged, just as
            // an unreadable number does.
            const std::optional<std::string> cp932 = QStringToSjis(text);
            const std::optional<std::int64_t> value = ParseCurrencyText(text.toStdString());
            switch (col) {
            case kColName: if (cp932) table_.SetName(row, *cp932); break;
            case kColKikaku: if (cp932) table_.SetKikaku(row, *cp932); break;
            case kColTani: if (cp932) table_.SetTani(row, *cp932); break;
            // A number that does not parse keeps the value.
            case kColSuuryou: if (value) table_.SetSuuryou(row, *value); break;
            case kColUri: if (value) table_.SetUriTanka(row, *value, false); break;
            case kColGenka: if (value) table_.SetGenka(row, *value, false); break;
            default: break;
            }
            // Shown even when the input was refused, which puts the stored value back in place of
            // the typed text.
            ShowRow(row);
        } else if (col == kColName) {
            const std::optional<std::string> name = QStringToSjis(text);
            if (name && !name->empty() && table_.MakeFreeRow(row, *name)) ShowRow(row);
        }
    }
    // Reached after an ended edit whether or not the text changed.
    SendEditState(1);
    table_.ClearUndo();
}

void CTantaiHiroidashiSheet::OnDoubleClick(int col, int row)
{
    if (!table_.IsUsed(row)) return;
    table_.ClearUndo();
    // Column 0 is the row header; a double click there reopens the unit's dialog instead of
    // editing one cell.
    if (col == 0) {
        ChangeRow(row);
        return;
    }
    // The dialogs for method, class and supply are placed by the cell's rectangle, so a cell
    // scrolled out of view is left alone.
    if (!grid_->IsCellVisible(col, row)) return;
    const QRect cell = grid_->CellScreenRect(col, row);
    // A copy, so that after a dialog the answer is compared with the value it was opened with, and
    // an unchanged answer does not touch the table.
    const TantaiHiroiRec r = table_.Row(row);
    switch (col) {
    case kColSuuryou: case kColUri: case kColGenka: {
        if (!GlobalOptionSettei().IsDentakuInput()) return;
        const std::optional<std::int64_t> value = AskCalculatorValue(col, row);
        if (!value) return;
        // Applied once the calculator's own messages are done (timer 10015).
        const std::int64_t key = r.rowKey;
        // The row key is kept rather than the row number, because rows may move or be deleted
        // before the timer fires; a key no longer found drops the value. Passing this as context
        // cancels the call if the sheet is destroyed first.
        QTimer::singleShot(30, this, [this, col, key, v = *value] {
            const int at = table_.FindRowByKey(key);
            if (at) ApplyCalculator(col, at, v);
            setFocus();
        });
        return;
    }
    case kColTani: {
        if (!GlobalOptionSettei().IsTaniSelect()) return;
        CTaniSentakuDlg dlg(this);
        const QPoint mouse = QCursor::pos();
        dlg.requestedLeft = mouse.x();
        dlg.requestedTop = mouse.y();
        if (RunModal(dlg) == QDialog::Accepted && dlg.PickedName() != SjisFieldText(r.tani)) {
            table_.SetTani(row, dlg.PickedName());
            ShowRow(row);
        }
        // Done after a cancel as well, so the cell is not left in edit mode.
        grid_->SetEditMode(false);
        return;
    }
    case kColSekou: {
        CSekouHouhouDlg dlg(this);
        dlg.position = QPoint(cell.left() - 1, cell.bottom() + 2);
        dlg.method = r.sekou;
        if (dlg.DoModal() == QDialog::Accepted && dlg.method != r.sekou) {
            table_.SetSekou(row, dlg.method);
            ShowRow(row);
        }
        return;
    }
    case kColKubun: {
        // Only a free row may change its material class.
        if (r.free == 0) return;
        CZairyouKubunDlg dlg(this);
        dlg.SetMaterialClass(r.kubun);
        dlg.SetPosition(cell.left() - 1, cell.bottom() + 3);
        if (dlg.DoModal() == QDialog::Accepted && dlg.MaterialClass() != r.kubun) {
            table_.SetKubun(row, dlg.MaterialClass());
            ShowRow(row);
        }
        return;
    }
    case kColKyoukyuu: {
        CZairyouKyoukyuuDlg dlg(this);
        dlg.kind = r.kyoukyuu;
        dlg.anchor = QPoint(cell.left() - 1, cell.bottom() + 3);
        dlg.cell = cell.size();
        if (dlg.DoModal() == QDialog::Accepted && dlg.kind != r.kyoukyuu) {
            table_.SetKyoukyuu(row, dlg.kind);
            ShowRow(row);
        }
        return;
    }
    default: return;
    }
}

void CTantaiHiroidashiSheet::ApplyCalculator(int col, int row, std::int64_t value)
{
    // The calculator keeps the price adjustment (only typing a price forgets it).
    if (col == kColSuuryou) table_.SetSuuryou(row, value);
    else if (col == kColUri) table_.SetUriTanka(row, value, true);
    else if (col == kColGenka) table_.SetGenka(row, value, true);
    ShowRow(row);
}

// ---------------------------------------------------------------------------------------------
// Commands

std::string CTantaiHiroidashiSheet::CopyCaption(int row) const
{
    // The fields are CP932 but the caption is returned as UTF-8, name and spec on separate lines.
    const TantaiHiroiRec& r = table_.Row(row);
    return Cp932ToUtf8(SjisFieldText(r.name)) + "\n" + Cp932ToUtf8(SjisFieldText(r.kikaku));
}

bool CTantaiHiroidashiSheet::RunOtherCommand(int id)
{
    if (id != KoumokuCmd::kTankaChousei) return false;
    AdjustPrices();
    return true;
}

void CTantaiHiroidashiSheet::AdjustPrices()
{
    table_.ClearUndo();
    CTankaZougenDlg dlg(this);
    // paneButtonRect is optional; without it, or with an invalid rectangle, the dialog keeps its
    // own position.
    if (paneButtonRect) {
        const QRect b = paneButtonRect(KoumokuCmd::kTankaChousei);
        if (b.isValid()) dlg.position = QPoint(b.left(), b.bottom() + 2);
    }
    int a = 0, b = 0;
    // If SelectedRows finds nothing, the grid's selected block is tried, its ends swapped if it
    // was dragged upwards. A block with an end out of range becomes 0, 0, meaning no range.
    if (!SelectedRows(kRows, a, b)) {
        a = grid_->GetSelBlockRow();
        b = grid_->GetSelBlockEndRow();
        if (a > b) std::swap(a, b);
        if (!CTantaiHiroiTable::InRange(a) || !CTantaiHiroiTable::InRange(b)) a = b = 0;
    }
    dlg.firstRow = a;
    dlg.lastRow = b;
    table_.StartingPercents(a, b, dlg.uriPercent, dlg.genPercent);
    if (dlg.DoModal() != QDialog::Accepted) return;
    // Only result 1 limits the change to the selected rows. With rows 3 to 7 selected, result 1
    // passes 3 and 7, while another result passes 0 and 0.
    const bool range = dlg.result == 1;
    if (table_.AdjustPrices(dlg.uriPercent, dlg.genPercent, range ? a : 0, range ? b : 0)) ShowAllRows();
}

// ---------------------------------------------------------------------------------------------
// CAD take-off (6406)

bool CTantaiHiroidashiSheet::ReadCadMasters(const std::vector<CadShuukeiRec>& items,
                                            std::vector<CadMaterialName>& names)
{
    // Both lists get one entry per item, and entry i belongs to item i. PlaceCadItems reads
    // cadRows_ by that index, so it must be given the same items in the same order.
    names.assign(items.size(), CadMaterialName{});
    cadRows_.assign(items.size(), TantaiHiroiRec{});
    // Without a single unit key there is nothing to look up, so the master is not opened.
    bool any = false;
    for (const CadShuukeiRec& item : items) any = any || item.tantaiKey != 0;
    if (!any) return true;
    // The whole unit master in one opening; a unit that does not read leaves a free row.
    CTantaiDb db;
    // A master that does not open is no failure either: the entries stay blank and PlaceCadItems
    // makes free rows from the CAD texts.
    if (!db.Open(0)) return true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int64_t key = items[i].tantaiKey;
        if (key == 0) continue;
        TantaiShousaiRec detail;
        TantaiSymbolRec symbol;
        if (!db.ReadDetail(detail, key)) continue;
        // A missing symbol is tolerated: the row still takes its data from the master, with a
        // blank symbol record.
        if (!db.ReadSymbol(symbol, key)) symbol = TantaiSymbolRec{};
        cadRows_[i] = NewTantaiCadRow(detail, symbol, header_.tankaRank, items[i].quantity, items[i].tablePosition);
        names[i] = {SjisFieldText(detail.name), SjisFieldText(detail.spec)};
    }
    db.Close();
    return true;
}

int CTantaiHiroidashiSheet::PlaceCadItems(const std::vector<CadShuukeiRec>& items)
{
    // An item whose cadRows_ entry has a unit key is placed with its master data; the others
    // become free rows with the item's own texts and quantity. For two items with keys 12 and 0,
    // where unit 12 was read, the first gives a unit row and the second a free row.
    return table_.FillEmptyRows(static_cast<int>(items.size()), [&](int i, int row) {
        const CadShuukeiRec& item = items[static_cast<std::size_t>(i)];
        TantaiHiroiRec r;
        // The size test covers a cadRows_ shorter than the items, which also ends in a free row.
        if (static_cast<std::size_t>(i) < cadRows_.size() && cadRows_[static_cast<std::size_t>(i)].tantaiKey != 0) {
            r = cadRows_[static_cast<std::size_t>(i)];
        } else {
            r.free = 1;
            r.cad = 1;
            CopySjisField(r.name, SjisFieldText(item.name));
            CopySjisField(r.kikaku, SjisFieldText(item.spec));
            CopySjisField(r.tani, SjisFieldText(item.unit));
            r.suuryou = item.quantity;
        }
        // Key and number are set last for both kinds of row, because r may have just been
        // overwritten from cadRows_. Each placed row gets a key of its own, by which it is found
        // later.
        r.rowKey = CTantaiHiroiTable::NewRowKey();
        r.rowNumber = row;
        table_.MutableRow(row) = r;
        ShowRow(row);
    });
}
