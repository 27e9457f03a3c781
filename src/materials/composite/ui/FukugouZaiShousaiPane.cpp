/*
 * Shows the composites of one middle category in a five-column grid and takes edits of their name,
 * specification and unit. Show sets the parent in the row table and loads it, FillRow turns a
 * record into cells, and EndEdit puts typed text back into the record, so the grid is only a view
 * of rows_. Opening a row copies its record to handOver_ and emits it; RefreshComposite later
 * accepts changes for that same key alone. Commands not handled here go on to the CategoryPane
 * base.
 */
#include "materials/composite/ui/FukugouZaiShousaiPane.h"

#include <QCursor>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "materials/composite/ui/FukugouZaiMenus.h"
#include "platform/Cp932.h"

namespace {

enum Command { kMenuMajor = 31001, kMenuMiddle = 31002, kMenuOpen = 31004 };
enum Column { kColName = 1, kColSpec = 2, kColUnit = 3, kColPrice = 4, kColCost = 5 };
constexpr const char* kNotRegistered = "新規複合材料の登録、更新に失敗しました。";

}  // namespace

CFukugouZaiShousaiPane::CFukugouZaiShousaiPane()
{
    // Set before Create runs, which gives this id to the grid.
    gridId_ = kGridId;
    rows_.SetTable(0, 0);
}

int CFukugouZaiShousaiPane::WindowWidth(const QRect& area) const
{
    // An area 1000 wide gives 980; one 1200 wide would give 1176 and is held at 1095.
    return std::min(area.width() * 98 / 100, 1095);
}

void CFukugouZaiShousaiPane::CreateTopRow(int left, int top)
{
    CreateParentRow(left, top, "中分類", kOpenButton, "複合構成に進む", kMiddleButton, "中分類に戻る", kMajorButton,
                    "大分類に戻る");
}

void CFukugouZaiShousaiPane::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetFrozenCols(2);
    // The room inside the frame picks the widths: with a frame of 3, a window of 1025 leaves 1019
    // and takes the narrow set, one of 1026 leaves 1020 and takes the wide set.
    const bool narrow = width() - 2 * frame_ < 1020;
    static const struct {
        const char* caption;
        double wide, narrow;
        int limit;
    } kColumns[5] = {{"品  名", 33.0, 29.3, 32}, {"規  格", 37.0, 33.3, 36}, {"単位", 9.0, 9.0, 8},
                     {"複合単価", 25.0, 23.0, 0}, {"複合原価", 25.0, 23.0, 0}};
    for (int c = 1; c <= 5; ++c) {
        g.SetCurrentCol(c);
        // The settings below apply to the current position, so it is chosen first; row -1 stands
        // for the column as a whole.
        g.SetCurrentRow(-1);
        // A limit of 0 marks the two amount columns, which become numbers with one decimal instead
        // of text.
        if (kColumns[c - 1].limit > 0) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(kColumns[c - 1].limit);
            if (c == kColUnit) g.SetHAlign(1);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(1);
            g.SetNumberMin(0.0);
            g.SetNumberMax(999999999.9);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, narrow ? kColumns[c - 1].narrow : kColumns[c - 1].wide);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }
}

void CFukugouZaiShousaiPane::FillRow(int row)
{
    const FukugouShousaiHeadRec& r = rows_.Entry(row);
    // Key 0 means that the row has no composite. Its cells are cleared explicitly, because they
    // may still show a record that was moved or deleted.
    if (r.key == 0) {
        for (int c = 1; c <= 5; ++c) grid_->SetCellValue(c, row, QString());
        return;
    }
    grid_->SetCellValue(kColName, row, SjisFieldToQString(r.name));
    grid_->SetCellValue(kColSpec, row, SjisFieldToQString(r.spec));
    grid_->SetCellValue(kColUnit, row, SjisFieldToQString(r.unit));
    grid_->SetCellValue(kColPrice, row, QString::fromStdString(CurrencyText(r.price)));
    grid_->SetCellValue(kColCost, row, QString::fromStdString(CurrencyText(r.cost)));
}

void CFukugouZaiShousaiPane::Show(bool show, const FukugouChuubunruiRec* middle)
{
    if (!created_) return;
    if (!show) {
        HideCommon();
        return;
    }
    // Rows whose save failed stay shown rather than another middle category's being loaded.
    if (middle && !KeepsUnsavedRows()) {
        middle_ = *middle;
        // Load takes no argument, so the parent has to be set before it.
        rows_.SetParent(middle_.key);
        Load();
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
        update();
    }
    // The rows are written once when the pane is next left.
    if (rows_.Parent() != 0) rows_.SetModified();
    ShowCommon();
}

bool CFukugouZaiShousaiPane::BeginEdit(int col, int row)
{
    if (col == kColPrice || col == kColCost) return false;
    if (row == unitRow_ && col == kColUnit) return false;  // the unit picker opens instead
    // A unit needs a composite to belong to. A specification typed into an empty row is let
    // through here and dropped by EndEdit.
    if (!rows_.Holds(row) && col == kColUnit) return false;
    // OnEditMode switches the buttons on again when the edit ends.
    EnableRowButtons(false);
    return true;
}

void CFukugouZaiShousaiPane::EndEdit(int col, int row)
{
    if (col == kColName) {
        // Only a failed write is reported here; text that cannot be stored has already had its
        // message from CellSjis.
        if (EndNameEdit(row) == NameEdit::NotWritten) ShowMessage(kNotRegistered);
        return;
    }
    if (!rows_.Holds(row)) {
        // A row without a composite gets one by its 品名 only.
        rows_.SetName(row, {});
        FillRow(row);
        return;
    }
    const auto text = CellSjis(col, row);
    if (!text) return;
    // The record is changed as a copy and put back whole through SetEntry; FillRow then shows what
    // the table holds.
    FukugouShousaiHeadRec r = rows_.Entry(row);
    if (col == kColSpec) CopySjisField(r.spec, *text);
    else if (col == kColUnit) CopySjisField(r.unit, *text);
    else return;
    rows_.SetEntry(row, r);
    FillRow(row);
}

void CFukugouZaiShousaiPane::AdjustHooks(CRowCommands::Hooks& h)
{
    // CommandHooks calls this last, so these values replace its defaults; the copy question gains
    // the specification under the name.
    h.deleteCaption = "材料詳細の削除";
    h.eraseCaption = "消去の確認";
    h.copyQuestion = [this](int row) {
        const FukugouShousaiHeadRec& r = rows_.Entry(row);
        return Cp932ToUtf8(SjisFieldText(r.name)) + "\n" + Cp932ToUtf8(SjisFieldText(r.spec)) + "\nを複写しますか？";
    };
    h.restoreColumns = 2;
}

void CFukugouZaiShousaiPane::OnDoubleClick(int col, int row)
{
    // For a double-click on the row header, column 1 stands in for column 0 in the visibility
    // test.
    if (row < 1 || row > kRows || !grid_->IsCellVisible(std::max(col, 1), row)) return;
    if (col == 0 || col == kColPrice || col == kColCost) {
        GoToKousei();
        return;
    }
    if (col != kColUnit || !GlobalOptionSettei().IsTaniSelect() || !rows_.Holds(row)) return;
    // The grid opens its editor after this event: that edit is refused and the picker opens
    // once the event has returned.
    unitRow_ = row;
    // The row is captured by value, and naming the pane as context drops the call if the pane is
    // destroyed first.
    QTimer::singleShot(0, this, [this, row] { PickUnit(row); });
}

void CFukugouZaiShousaiPane::PickUnit(int row)
{
    // BeginEdit refuses the unit cell only while this is set, so ordinary typing works again from
    // here on.
    unitRow_ = 0;
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    CTaniSentakuDlg dlg(this);
    const QPoint mouse = QCursor::pos();
    dlg.requestedLeft = mouse.x();
    dlg.requestedTop = mouse.y();
    // The row is tested again because events have run since the double-click, and it may have lost
    // its composite.
    if (RunModal(dlg) == QDialog::Accepted && rows_.Holds(row)) {
        FukugouShousaiHeadRec r = rows_.Entry(row);
        CopySjisField(r.unit, dlg.PickedName());
        rows_.SetEntry(row, r);
        FillRow(row);
    }
    grid_->setFocus();
}

void CFukugouZaiShousaiPane::GoToKousei()
{
    // Double-click, button and menu all come through here, so one condition governs the three ways
    // in.
    if (!IsCommandEnabled(kMenuOpen)) return;
    // The signal passes a pointer to this member and not to a table row. Its key also tells
    // RefreshComposite which composite to accept.
    handOver_ = rows_.Entry(ActiveRow());
    if (handOver_.key != 0) emit paneRequested(4, &handOver_);
}

void CFukugouZaiShousaiPane::RefreshComposite(const FukugouShousaiHeadRec& composite)
{
    // Key 0 is ruled out first: before anything has been opened, handOver_ has key 0 too and would
    // match.
    if (composite.key == 0 || composite.key != handOver_.key) return;
    for (int row = 1; row <= kRows; ++row) {
        if (rows_.Entry(row).key != composite.key) continue;
        FukugouShousaiHeadRec r = rows_.Entry(row);
        std::memcpy(r.name, composite.name, sizeof r.name);
        std::memcpy(r.spec, composite.spec, sizeof r.spec);
        std::memcpy(r.unit, composite.unit, sizeof r.unit);
        // The fields are copied as raw bytes, so the last byte of each is forced to be a
        // terminator whatever arrived.
        r.name[sizeof r.name - 1] = r.spec[sizeof r.spec - 1] = r.unit[sizeof r.unit - 1] = '\0';
        r.price = composite.price;
        r.cost = composite.cost;
        rows_.SetEntry(row, r);
        FillRow(row);
        handOver_ = rows_.Entry(row);
        return;
    }
}

bool CFukugouZaiShousaiPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    switch (id) {
    case kMajorButton:
    case kMenuMajor:
    case kMiddleButton:
    case kMenuMiddle: return true;
    case kOpenButton:
    case kMenuOpen: return kouseiAvailable_ && ActiveCellInView() && rows_.Holds(ActiveRow());
    default: return CategoryPane::IsCommandEnabled(id);
    }
}

bool CFukugouZaiShousaiPane::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case kMajorButton:
    case kMenuMajor: emit paneRequested(1, nullptr); return true;
    case kMiddleButton:
    case kMenuMiddle: emit paneRequested(2, nullptr); return true;
    case kOpenButton:
    case kMenuOpen: GoToKousei(); return true;
    default: return CategoryPane::OnCommand(id);
    }
}

std::vector<MenuEntry> CFukugouZaiShousaiPane::MenuSpec() const { return FukugouZaiMenu(kFukugouMenuDetail); }

void CFukugouZaiShousaiPane::PaintExtras(QPainter& p)
{
    // Key 0 means no middle category yet; the empty name leaves the box white.
    PaintParentBox(p, "中分類", middle_.key == 0 ? std::string() : SjisFieldText(middle_.name));
}
