// The one-off input window's grid: drawing rows, totals, edit events, clicks, the calculator.
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <QCursor>
#include <QPainter>
#include <QTimer>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/HidukeDlg.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/TaniSentakuDlg.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "oneoff/ui/TanpyouFukugouShousaiDlg.h"
#include "oneoff/ui/TanpyouNyuuryokuLocal.h"
#include "settings/ui/BikouDialogs.h"

namespace {

// Draws the document's rows into grid cells and carries edits, double clicks and calculator
// results back into the row table. After a change that can move amounts, TotalRows recomputes rows
// and header, and a redraw then copies the table into the cells, so the table is the source and
// the grid its view. rowsChanged_ and headerChanged_ are raised on the way. A cell edit runs
// between a begin event and an end event, with editing_ remembering that the begin was accepted.
QColor KindInk(const TanpyouMeisaiRec& r)
{
    switch (r.kind) {
    case kTanpyouMaterial:
    case kTanpyouComposite: return r.cadFlag ? QColor(0, 0, 160) : QColor(Qt::black);
    case kTanpyouTakenIn: return QColor(128, 128, 128);
    case kTanpyouTotal: return QColor(0, 128, 0);
    case kTanpyouDiscount: return QColor(192, 0, 0);
    case kTanpyouComment: return QColor(80, 128, 80);
    case kTanpyouTax: return QColor(128, 64, 0);
    default: return QColor(Qt::black);
    }
}

QString Money(std::int64_t v) { return QString::fromStdString(CurrencyText(v)); }

}  // namespace

using tanpyou_nyuuryoku::Is;
using tanpyou_nyuuryoku::kLaterRedrawMs;

void CTanpyouNyuuryokuWnd::ApplyEnterMove() { ApplyEnterActionToGrid(*grid_); }

// RedrawRows calls this for used rows after clearing the grid, but OnDoubleClick calls it alone
// after a pick that moves no amounts. It therefore has to overwrite old cell contents itself.
void CTanpyouNyuuryokuWnd::ShowRow(int row)
{
    if (!CTanpyouMeisaiTable::InRange(row)) return;
    const TanpyouMeisaiRec& r = table_.Row(row);
    CSpreadSheet& g = *grid_;
    const QColor ink = KindInk(r);
    for (int c = 2; c <= TanpyouCol::kCount; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(row);
        g.SetForeColor(ink);
    }
    g.SetCurrentCol(TanpyouCol::kName);
    g.SetCurrentRow(row);
    // Alignment is set for both cases, as a row that is no longer a total would otherwise keep the
    // total's alignment.
    g.SetHAlign(r.kind == kTanpyouTotal ? 2 : 0);
    g.SetCellValue(TanpyouCol::kDate, row, SjisFieldToQString(r.date));
    g.SetCellValue(TanpyouCol::kName, row, SjisFieldToQString(r.name));
    g.SetCellValue(TanpyouCol::kSpec, row, SjisFieldToQString(r.spec));
    g.SetCellValue(TanpyouCol::kBikou, row, SjisFieldToQString(r.bikou));
    const int k = r.kind;
    // A figure that does not apply to the row's kind is written as an empty string rather than
    // skipped, so no earlier number stays in the cell.
    auto number = [&](int col, bool shown, std::int64_t v) { g.SetCellValue(col, row, shown ? Money(v) : QString()); };
    // The kinds differ in what they show: a taken-in row has quantity and profit but no unit
    // prices, a total has amounts and profit but no quantity, and a tax row has only the two
    // amounts.
    const bool quantity = Is(k, {kTanpyouMaterial, kTanpyouTakenIn, kTanpyouRepeat, kTanpyouComposite});
    const bool prices = Is(k, {kTanpyouMaterial, kTanpyouRepeat, kTanpyouComposite});
    const bool profit = Is(k, {kTanpyouMaterial, kTanpyouTakenIn, kTanpyouTotal, kTanpyouRepeat, kTanpyouComposite});
    const bool used = k != kTanpyouEmpty && k != kTanpyouComment;
    number(TanpyouCol::kQuantity, quantity, r.suuryou);
    g.SetCellValue(TanpyouCol::kUnit, row, quantity ? SjisFieldToQString(r.unit) : QString());
    number(TanpyouCol::kSalePrice, prices, r.uriTanka);
    number(TanpyouCol::kCostPrice, prices, r.genTanka);
    number(TanpyouCol::kSale, used, r.uriKingaku);
    number(TanpyouCol::kCost, used && k != kTanpyouDiscount, r.genKingaku);
    number(TanpyouCol::kProfit, profit, r.riekiKingaku);
    number(TanpyouCol::kRate, profit, r.riekiRitsu);
}

// Clears text, ink and alignment before drawing, since ShowRow runs for used rows only and a row
// that became empty would keep its old look. With full false the scroll position and active cell
// are left alone.
void CTanpyouNyuuryokuWnd::RedrawRows(bool full)
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.SetBlockMode(true);
    g.SetBlockEndCol(TanpyouCol::kCount);
    g.SetBlockEndRow(kTanpyouRows);
    g.RunAction(CSpreadSheet::ActionClearText);
    g.SetBlockMode(false);
    for (int c = 1; c <= TanpyouCol::kCount; ++c) {
        g.SetCurrentCol(c);
        // Row -1 addresses the whole column, so the ink is reset without a loop over the rows.
        g.SetCurrentRow(-1);
        g.SetForeColor(Qt::black);
    }
    g.SetCurrentCol(TanpyouCol::kName);
    g.SetCurrentRow(-1);
    g.SetHAlign(0);
    for (int r = 1; r <= kTanpyouRows; ++r)
        if (table_.IsUsed(r)) ShowRow(r);
    g.SetRedraw(true);
    if (full) {
        g.SetTopRow(1);
        g.SetLeftCol(2);
        g.SetCurrentCol(0);
        g.SetCurrentRow(0);
        g.RunAction(CSpreadSheet::ActionActivateCell);
    }
}

void CTanpyouNyuuryokuWnd::OnDrawCell(int col, int row, QPainter* p, const QRect& rect, int)
{
    if (col != TanpyouCol::kFigure || !CTanpyouMeisaiTable::InRange(row)) return;
    // The background is painted before the tests below, so a row without a figure gets a blank
    // white cell. The inset leaves one pixel free on each side.
    p->fillRect(rect.adjusted(1, 1, -1, -1), Qt::white);
    const TanpyouMeisaiRec& r = table_.Row(row);
    if (r.kind != kTanpyouMaterial || r.part[TanpyouPart::kMaterialFlag] != 1 ||
        PartInt64(r, TanpyouPart::kMaterialKey) == 0)
        return;
    const std::uint8_t* fig = r.part + TanpyouPart::kMaterialFigure;
    // The figure is 16 by 16 and centred: a 40 pixel wide cell gives w = 16 and an offset of 12. A
    // cell narrower than 18 pixels cuts off the right-hand columns instead of scaling.
    const int w = std::min(16, rect.width() - 2), h = std::min(16, rect.height() - 2);
    const int x0 = rect.left() + (rect.width() - w) / 2, y0 = rect.top() + (rect.height() - h) / 2;
    for (int y = 0; y < h; ++y) {
        // Two bytes make one line, high byte first, with bit 15 as the leftmost pixel. Bytes 0x80
        // 0x01 give 0x8001, which paints x = 0 and x = 15.
        const unsigned bits = (unsigned(fig[y * 2]) << 8) | fig[y * 2 + 1];
        for (int x = 0; x < w; ++x)
            if (bits & (0x8000u >> x)) p->fillRect(x0 + x, y0 + y, 1, 1, Qt::black);
    }
}

void CTanpyouNyuuryokuWnd::TotalRows()
{
    TotalTanpyouRows(table_.Rows(), header_);
    headerChanged_ = true;
    Notify(kTanpyouNotifyTotals);
}

// Totals come before the redraw because the redraw shows the amounts they compute.
void CTanpyouNyuuryokuWnd::Changed(bool full)
{
    TotalRows();
    RedrawRows(full);
    rowsChanged_ = true;
}

// Same as Changed, but the redraw waits kLaterRedrawMs, so the cells show old amounts until then
// while the table is already right. Passing this as the timer's context drops the call if the
// window is destroyed first.
void CTanpyouNyuuryokuWnd::ChangedLater()
{
    TotalRows();
    rowsChanged_ = true;
    QTimer::singleShot(kLaterRedrawMs, this, [this] { RedrawRows(false); });
}

void CTanpyouNyuuryokuWnd::Full() { ShowMessage("データが満杯です！"); }

// Restore and Matome stay enabled during an edit. The two search buttons are not in buttons_, so
// they are not affected either.
void CTanpyouNyuuryokuWnd::EnableButtons(bool on)
{
    for (auto& [id, button] : buttons_) {
        button->setEnabled(on || id == kBtnRestore || id == kBtnMatome);
    }
}

// Mode 1 is the start of an edit; other modes are treated as its end.
void CTanpyouNyuuryokuWnd::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CTanpyouMeisaiTable::InRange(row)) return;
    if (mode == 1) {
        if (!table_.CanEdit(row, col)) {
            grid_->SetEditMode(false);
            return;
        }
        editing_ = true;
        EnableButtons(false);
        return;
    }
    // An end without an accepted start is ignored, such as one that follows the refusal above.
    if (!editing_) return;
    editing_ = false;
    // ApplyEdit gets a reader for the row's cells, not just the edited text. When it returns false
    // nothing is totalled or redrawn, but the buttons still come back on.
    if (changed && table_.ApplyEdit(row, col, [&](int c) { return grid_->GetCellValue(c, row).toStdString(); })) {
        rowsChanged_ = true;
        TotalRows();
        RedrawRows(false);
    }
    EnableButtons(true);
}

void CTanpyouNyuuryokuWnd::OnClick(int, int row) { rows_->Drop(row); }

void CTanpyouNyuuryokuWnd::OnDoubleClick(int col, int row)
{
    if (!CTanpyouMeisaiTable::InRange(row)) return;
    // An in-range double click gives up the pending restore, even if the column then does nothing.
    table_.ClearRestore();
    TanpyouMeisaiRec& r = table_.MutableRow(row);
    const QRect cell = grid_->CellScreenRect(col, row);
    const COptionSettei& opt = GlobalOptionSettei();
    // Tested before the switch, so the price columns of a composite row open its detail and not
    // the calculator.
    if (r.kind == kTanpyouComposite &&
        (col == 0 || col == TanpyouCol::kSalePrice || col == TanpyouCol::kCostPrice)) {
        grid_->SetEditMode(false);
        EditFukugouDetail(row);
        return;
    }
    switch (col) {
    case TanpyouCol::kDate: {
        if (!table_.IsUsed(row)) return;
        grid_->SetEditMode(false);
        CHidukeDlg dlg(this);
        dlg.SetPosition(QPoint(cell.right() + 1, cell.top()));
        if (dlg.DoModal() != QDialog::Accepted) return;
        // A date that cannot be converted to Shift-JIS is stored as empty text. No totals are
        // needed, so only this row is redrawn.
        CopySjisField(r.date, QStringToSjis(dlg.DateText()).value_or(""));
        rowsChanged_ = true;
        ShowRow(row);
        return;
    }
    case TanpyouCol::kQuantity:
    case TanpyouCol::kSalePrice:
    case TanpyouCol::kCostPrice:
    case TanpyouCol::kSale:
        if (opt.IsDentakuInput() && table_.CanEdit(row, col)) {
            grid_->SetEditMode(false);
            // The calculator opens once the grid's own event has returned.
            QTimer::singleShot(0, this, [this, col, row] { Calculator(col, row); });
        }
        return;
    case TanpyouCol::kUnit:
        if (opt.IsTaniSelect() && r.kind == kTanpyouMaterial) {
            grid_->SetEditMode(false);
            CTaniSentakuDlg dlg(this);
            const QPoint mouse = QCursor::pos();
            dlg.requestedLeft = mouse.x();
            dlg.requestedTop = mouse.y();
            if (RunModal(dlg) != QDialog::Accepted) return;
            CopySjisField(table_.MutableRow(row).unit, dlg.PickedName());
            rowsChanged_ = true;
            ShowRow(row);
        } else if (!opt.IsTaniSelect() && r.kind == kTanpyouRepeat) {
            grid_->SetEditMode(false);
        }
        return;
    case TanpyouCol::kBikou: {
        if (!opt.IsChuushakuBikouSelect() || !table_.IsUsed(row)) return;
        grid_->SetEditMode(false);
        CBikouSentakuDlg dlg(this);
        dlg.mode = 0;
        dlg.position = QPoint(cell.right() + 1, cell.top());
        dlg.cellWidth = cell.width();
        if (dlg.DoModal() != QDialog::Accepted) return;
        CopySjisField(table_.MutableRow(row).bikou, dlg.result);
        rowsChanged_ = true;
        ShowRow(row);
        return;
    }
    default: return;
    }
}

void CTanpyouNyuuryokuWnd::Calculator(int col, int row)
{
    const QString text = grid_->GetCellValue(col, row);
    CDentakuDlg dlg(this);
    dlg.SetCellRect(grid_->CellScreenRect(col, row));
    dlg.SetStartText(text);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::optional<std::int64_t> value = ParseCurrencyText(dlg.ResultText().toStdString());
    // An unreadable result or an unchanged value ends here, leaving the changed flags as they
    // were.
    if (!value || value == ParseCurrencyText(text.toStdString())) return;
    TanpyouMeisaiRec& r = table_.MutableRow(row);
    // A quantity entered on a comment row turns it into a material row. Its part bytes are zeroed
    // so they are not read as material data.
    if (r.kind == kTanpyouComment && col == TanpyouCol::kQuantity) {
        r.kind = kTanpyouMaterial;
        std::memset(r.part, 0, sizeof r.part);
    }
    // The cell must be written first, since ReadBack fills the record from the grid's cells.
    grid_->SetCellValue(col, row, Money(*value));
    CTanpyouMeisaiTable::ReadBack(r, [&](int c) { return grid_->GetCellValue(c, row).toStdString(); });
    ChangedLater();
}

void CTanpyouNyuuryokuWnd::EditFukugouDetail(int row)
{
    TanpyouMeisaiRec& r = table_.MutableRow(row);
    TanpyouFukugouRec* slot = table_.SlotOf(PartInt64(r, TanpyouPart::kLinkKey));
    // Without a slot for the row's link key there is no detail to edit.
    if (!slot) return;
    CTanpyouFukugouShousaiDlg dlg(this);
    // The dialog works on a copy, so cancelling leaves the stored record untouched.
    dlg.record = *slot;
    if (dlg.DoModal() != QDialog::Accepted) return;
    *slot = dlg.record;
    // The row holds its own name, spec, unit and unit prices, which are copied from the slot to
    // keep the two in step. The quantity stays as it was, and ChangedLater recomputes the amounts.
    const FukugouShousaiRec& f = slot->fukugou;
    CopySjisField(r.name, SjisFieldText(f.name));
    CopySjisField(r.spec, SjisFieldText(f.spec));
    CopySjisField(r.unit, SjisFieldText(f.unit));
    r.uriTanka = f.price;
    r.genTanka = f.cost;
    ChangedLater();
}
