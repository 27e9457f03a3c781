/*
 * Shows one group's symbols in the slot palette and lets the user add, change, copy, move, delete
 * and transfer them and adjust their costs and prices. Commands arrive by id in OnCommand, which
 * edits the rows held in rows_ or opens a dialog first. The row edits wait there until
 * SaveSymbols, which Show calls before hiding the pane or loading another group. Price adjustments
 * run through prices_, whose undo is emptied when a symbol is edited or another group is loaded.
 * Slots count from 0 and rows_ from 1, hence the + 1 throughout.
 */
#include "materials/unit/ui/TantaiSymbolPane.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <cstring>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/TankaChouseiDlg.h"
#include "materials/bugake/ui/GenkaKaraTankaDlg.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiSymbolDlg.h"
#include "materials/unit/ui/TantaiZaiMenus.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"

namespace {

// Several actions have two ids that share a case below, for example 606 of the pane's insert
// button and 32100. A new id needs an entry in both IsCommandEnabled and OnCommand.
enum Command {
    kToDetail = 3123, kToGroups = 3124, kInsert = 606, kChange = 607, kCopy = 608, kMove = 609, kDelete = 610,
    kRestore = 513, kCostButton = 504, kPriceButton = 505,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kMenuCopy = 32106, kMenuChange = 32110, kStoreTransfer = 32630, kTakeOutTransfer = 32631,
    kCancelTransfer = 32632, kNew = 32762, kMenuToKoujiBunya = 32711, kMenuToGroups = 32712,
    kMenuToDetail = 32714, kCostPercent = 32766, kPricePercent = 32767, kGenkaKaraTanka = 32768,
    kTankaKaraGenka = 32769, kUndoCost = 32770, kUndoPrice = 32771, kRepaint = 32701, kHelpGuide = 31125,
    kHelpScreen = 57670,
};
constexpr int kGuideHelp = 68639;
constexpr int kScreenHelp = 72567;
constexpr int kRestoreKind = 4;      // "単体シンボル"
constexpr int kNewMenuEntry = 4;     // 新規作成 on the menu bar
constexpr int kEditMenuEntry = 1;
constexpr int kButtonRows = 86;      // caption to frames: two button rows and the group box
constexpr int kMaxColumns = 20;
constexpr const char* kNoRoomText = "単体シンボルの登録に空きがありません。";
constexpr const char* kDeleteCaption = "単体ｼﾝﾎﾞﾙの削除";

// The figure boxes of a frame: choosing figure, line display figure, line print figure.
struct FigureBox {
    int x, y, w, h;
};
// Positions count from the cell's corner and sizes are those of the bare figure; PaintSlot adds 2
// for the border. The first box thus covers 4 to 65 down the cell, just above the name at 67.
constexpr FigureBox kBoxes[3] = {{79, 4, 48, 60}, {136, 7, 16, 16}, {136, 32, 32, 32}};

}  // namespace

CTantaiSymbolPane::CTantaiSymbolPane() : CTantaiSlotPane(kSlots)
{
    rows_.SetTable(0, 0);
    CRowCommands::Hooks hooks = SlotRowHooks(
        [this](int row) { return Cp932ToUtf8(SjisFieldText(rows_.Entry(row).name)); }, kDeleteCaption,
        kRestoreKind);
    hooks.eraseCaption = kDeleteCaption;
    commands_.SetHooks(std::move(hooks));
}

int CTantaiSymbolPane::ColumnsFor(int width) const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::min(kMaxColumns, SlotGrid::ColumnsFor(width, bar + 10, kCellWidth));
}

// Works once and needs a parent; otherwise it returns false and changes nothing. The other entry
// points test created_, because the palette they use is made here.
bool CTantaiSymbolPane::Create(int id, QWidget* parent, const QRect& area)
{
    if (!parent || created_) return false;
    SetUpWindow(id, parent, QStringLiteral("単体シンボル"));
    setFocusPolicy(Qt::NoFocus);
    const int L = frame_, T = frame_ + caption_;
    AddButton(kToDetail, "単体詳細に進む", false, QRect(L + 3, T + 2, 108, 26));
    AddButton(kToGroups, "グループに戻る", false, QRect(L + 114, T + 2, 104, 26));
    AddButton(kCostButton, "原価調整", false, QRect(L + 226, T + 2, 70, 26));
    AddButton(kPriceButton, "単価調整", false, QRect(L + 299, T + 2, 70, 26));
    struct ButtonSpec {
        int id;
        const char* caption;
        bool red;
        int x;
    };
    static const ButtonSpec kRowButtons[] = {
        {kInsert, "挿入", false, 3}, {kChange, "変更", false, 45}, {kCopy, "複写", false, 87},
        {kMove, "移動", false, 129}, {kDelete, "削除", true, 180}, {kRestore, "復活", false, 222},
    };
    for (const ButtonSpec& b : kRowButtons) AddButton(b.id, b.caption, b.red, QRect(L + b.x, T + 58, 42, 26));
    // The lower buttons end at T + 58 + 26 = T + 84, so the palette at T + 88 leaves room for its
    // sunken edge.
    CreatePalette(kScrollBarId, T + kButtonRows + 2, area);
    hide();
    created_ = true;
    SetActive(true);
    return true;
}

// A null group shows the pane again with its present symbols, selection and undo. A given group
// replaces them, but only after the old group's symbols are saved, since loading reuses the same
// rows.
void CTantaiSymbolPane::Show(bool show, const TantaiGroupRec* group)
{
    if (!created_) return;
    SetImeOpen(this, 0);
    EndMove();
    if (!show) {
        SaveSymbols();
        hide();
        return;
    }
    // Symbols whose save failed stay shown rather than another group's being loaded over them.
    if (group != nullptr && SaveSymbols()) {
        group_ = *group;
        LoadSymbols();
        prices_.ClearUndo();
        // The old selection was a slot of the previous group and would point at an unrelated
        // symbol here.
        selected_ = -1;
        ScrollTo(0);
    }
    this->show();
    raise();
    if (active_) palette_->setFocus();
}

void CTantaiSymbolPane::LoadSymbols()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.SetParent(group_.key);
    rows_.Load();
    QApplication::restoreOverrideCursor();
    Repaint();
}

// Having nothing to save counts as success, as does a pane not yet created; any other result makes
// Show keep the current symbols.
bool CTantaiSymbolPane::SaveSymbols()
{
    if (!created_) return true;
    const SaveResult r = rows_.Save();
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

// Takes over only the name and the figures, so the row's other fields stay as this pane has them.
// The symbol is looked up by key, as its slot may differ; without a match nothing happens.
void CTantaiSymbolPane::UpdateSymbol(const TantaiSymbolRec& rec)
{
    for (int f = 0; f < kSlots; ++f) {
        if (!Holds(f) || rows_.Entry(f + 1).key != rec.key) continue;
        TantaiSymbolRec updated = rows_.Entry(f + 1);
        std::memcpy(updated.name, rec.name, sizeof updated.name);
        std::memcpy(updated.figure, rec.figure, sizeof updated.figure);
        std::memcpy(updated.lineFigure, rec.lineFigure, sizeof updated.lineFigure);
        std::memcpy(updated.printFigure, rec.printFigure, sizeof updated.printFigure);
        rows_.SetEntry(f + 1, updated);
        Repaint();
        return;
    }
}

void CTantaiSymbolPane::PaintSlot(QPainter& p, int slot, const QRect& cell) const
{
    const TantaiSymbolRec& rec = rows_.Entry(slot + 1);
    const unsigned char* figures[3] = {rec.figure, rec.lineFigure, rec.printFigure};
    for (int i = 0; i < 3; ++i) {
        const FigureBox& b = kBoxes[i];
        const QRect box(cell.left() + b.x, cell.top() + b.y, b.w + 2, b.h + 2);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        // An empty slot has key 0 and shows the three empty boxes without figures or a name.
        if (rec.key != 0) DrawFigure(p, box.topLeft() + QPoint(1, 1), figures[i], b.w, b.h);
    }
    if (rec.key == 0) return;
    const QRect nameBox(cell.left() + 3, cell.top() + 67, 241, p.fontMetrics().height() + 2);
    p.save();
    // The clip keeps a long name or a tall font from running into the neighbouring cells.
    p.setClipRect(nameBox.intersected(cell));
    p.setPen(Qt::black);
    p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, SjisFieldToQString(rec.name));
    p.restore();
}

void CTantaiSymbolPane::OnDoubleClick(int slot)
{
    if (Holds(slot)) GoToDetail();
    else NewSymbol(slot, QPoint());
}

void CTantaiSymbolPane::OnEnter(int slot)
{
    if (Holds(slot)) ChangeSymbol(slot, QPoint());
    else NewSymbol(slot, QPoint());
}

void CTantaiSymbolPane::OnDrop(int from, int to)
{
    rows_.MoveRow(from + 1, to + 1);
}

void CTantaiSymbolPane::GoToDetail()
{
    if (!Holds(selected_)) return;
    // The hub gets a pointer to the record inside rows_, not a copy.
    if (hub_) hub_->ShowShousai(&rows_.Entry(selected_ + 1));
}

// Called before edits, because the price undo is dropped once the symbols change. Pass false where
// a waiting move has to survive, as for the move command itself.
void CTantaiSymbolPane::BeginEdit(bool endMove)
{
    if (endMove) EndMove();
    prices_.ClearUndo();
}

// A negative frame means the first free slot, and a message appears when there is none. A given
// slot that is occupied is left alone.
void CTantaiSymbolPane::NewSymbol(int frame, const QPoint& at)
{
    BeginEdit();
    if (frame < 0) {
        for (int f = 0; f < kSlots && frame < 0; ++f)
            if (!Holds(f)) frame = f;
        if (frame < 0) {
            ShowMessage(kNoRoomText);
            return;
        }
    }
    if (Holds(frame)) return;
    // The zeroed record has key 0, which makes the dialog title itself as a new symbol.
    TantaiSymbolRec rec{};
    CTantaiSymbolDlg dlg(rec, window(), at);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const TantaiSymbolRec zero{};
    if (std::memcmp(&rec, &zero, sizeof rec) == 0) return;
    if (rows_.AddEntry(frame + 1, rec)) Select(frame);
    Repaint();
}

void CTantaiSymbolPane::ChangeSymbol(int frame, const QPoint& at)
{
    BeginEdit();
    if (!Holds(frame)) return;
    // The dialog draws straight into the record it is given, so it gets a copy; a cancel then
    // leaves the row untouched.
    TantaiSymbolRec copy = rows_.Entry(frame + 1);
    CTantaiSymbolDlg dlg(copy, window(), at);
    if (dlg.DoModal() != QDialog::Accepted) return;
    // An accepted dialog without changes stores nothing, so the row is not set needlessly.
    if (std::memcmp(&copy, &rows_.Entry(frame + 1), sizeof copy) == 0) return;
    rows_.SetEntry(frame + 1, copy);
    Repaint();
}

void CTantaiSymbolPane::TakeOutTransfer()
{
    BeginEdit(false);
    // Copied before the take-out, so the keys are still at hand for moving the details whatever
    // happens to the transfer area.
    const std::vector<TantaiSymbolRec> area = rows_.TransferArea();
    if (rows_.TakeOutTransfer() == 0) return;
    // The details follow their symbols to this group at once; the symbols' rows at the save.
    CTantaiDb db;
    if (db.Open(1)) {
        // Only symbols whose key is now in one of the slots have their detail moved. If two of
        // three stored symbols were placed, the third one's detail stays with its old group.
        for (const TantaiSymbolRec& s : area)
            for (int f = 0; f < kSlots; ++f)
                if (rows_.Entry(f + 1).key == s.key) db.MoveDetail(s.key, group_.key);
    }
    Repaint();
}

// Collects the whole group, whatever is selected or in view, so the price commands below act on
// every occupied slot.
std::vector<std::int64_t> CTantaiSymbolPane::SymbolKeys() const
{
    std::vector<std::int64_t> keys;
    for (int f = 0; f < kSlots; ++f)
        if (Holds(f)) keys.push_back(rows_.Entry(f + 1).key);
    return keys;
}

void CTantaiSymbolPane::AdjustCostPercent()
{
    CTankaChouseiDlg dlg(window());
    dlg.mode = 0;
    // An adjustment of 0 % would change nothing, so it ends here like a cancel.
    if (dlg.DoModal() != QDialog::Accepted || dlg.percentage == 0) return;
    // Override cursors form a stack in Qt; each set needs its restore, so no return may come
    // between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    prices_.AdjustCostPercent(SymbolKeys(), dlg.percentage);
    QApplication::restoreOverrideCursor();
}

void CTantaiSymbolPane::AdjustPricePercent()
{
    CTankaChouseiDlg dlg(window());
    dlg.mode = 1;
    if (dlg.DoModal() != QDialog::Accepted || dlg.percentage == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    prices_.AdjustPricePercent(SymbolKeys(), dlg.percentage);
    QApplication::restoreOverrideCursor();
}

void CTantaiSymbolPane::OnGenkaKaraTanka()
{
    CGenkaKaraTankaDlg dlg(window());
    // Four rates are needed to fill the array; with fewer the command ends without touching a
    // price, and further ones are not read.
    if (dlg.DoModal() != QDialog::Accepted || dlg.Rates().size() < 4) return;
    std::array<std::int64_t, 4> rates{};
    for (std::size_t i = 0; i < rates.size(); ++i) rates[i] = dlg.Rates()[i];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    prices_.PricesFromCost(SymbolKeys(), rates);
    QApplication::restoreOverrideCursor();
}

void CTantaiSymbolPane::OnTankaKaraGenka()
{
    CTankaChouseiDlg dlg(window());
    dlg.mode = 2;
    // Unlike in the two percent adjustments, a percentage of 0 is passed on here.
    if (dlg.DoModal() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    prices_.CostFromPrice(SymbolKeys(), dlg.percentage);
    QApplication::restoreOverrideCursor();
}

// Commands on the selected row need it in view, so that nothing out of sight is changed; going to
// the detail needs only an occupied selection. Ids not listed are disabled.
bool CTantaiSymbolPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    const bool inView = SlotInView(selected_);
    const bool stored = inView && Holds(selected_);
    switch (id) {
    case kInsert:
    case kMenuInsert: return inView && rows_.CanInsertRow(selected_ + 1);
    case kDelete:
    // Delete is also offered on an empty slot, whereas erase needs a stored symbol.
    case kMenuDelete: return inView;
    case kMenuErase:
    case kChange:
    case kMenuChange:
    case kStoreTransfer: return stored;
    case kCopy:
    case kMenuCopy: return stored && rows_.CanCopyRow(selected_ + 1);
    case kMove:
    // Stays enabled during a move even when the source is scrolled away, so the same command can
    // cancel it.
    case kMenuMove: return IsMoving() || stored;
    case kRestore:
    case kMenuRestore: return rows_.CanRestore();
    case kTakeOutTransfer: return rows_.CanTakeOutTransfer();
    case kCancelTransfer: return !rows_.TransferArea().empty();
    case kToDetail:
    case kMenuToDetail: return Holds(selected_);
    case kUndoCost: return prices_.CanUndoCost();
    case kUndoPrice: return prices_.CanUndoPrice();
    case kNew:
    case kToGroups:
    case kMenuToGroups:
    case kMenuToKoujiBunya:
    case kCostButton:
    case kCostPercent:
    case kPriceButton:
    case kPricePercent:
    case kGenkaKaraTanka:
    case kTankaKaraGenka:
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

// True means the id belongs to this pane, even if the command then did nothing; false leaves it to
// others. Enabling is not tested here, so the handlers check the selection themselves where they
// need it.
bool CTantaiSymbolPane::OnCommand(int id)
{
    if (!created_) return false;
    const bool button = CurrentCommandButton() != nullptr;
    switch (id) {
    case kNew: NewSymbol(-1, BelowMenuBarEntry(this, kNewMenuEntry, QPoint())); return true;
    case kChange:
    case kMenuChange: ChangeSymbol(selected_, CommandDialogPos(this, kEditMenuEntry)); return true;
    // The row commands first end a waiting move and empty the undo lists.
    case kInsert:
    case kMenuInsert: BeginEdit(); commands_.Insert(); return true;
    case kDelete:
    case kMenuDelete: BeginEdit(); commands_.Delete(); return true;
    case kMenuErase: BeginEdit(); commands_.Erase(); return true;
    case kCopy:
    case kMenuCopy: BeginEdit(); commands_.Copy(); return true;
    case kMove:
    case kMenuMove:
        // Ending the move here would make ToggleMove start a new one instead of cancelling it.
        BeginEdit(false);
        ToggleMove();
        return true;
    case kRestore:
    // The flag picks where the restore opens: below the button, or below the edit menu entry when
    // the command came from the menu.
    case kMenuRestore: BeginEdit(); commands_.Restore(button || id == kRestore); return true;
    case kStoreTransfer:
        BeginEdit(false);
        if (Holds(selected_)) rows_.StoreTransfer(0, 0, false, selected_ + 1);
        return true;
    case kTakeOutTransfer: TakeOutTransfer(); return true;
    case kCancelTransfer: rows_.CancelTransfer(); return true;
    case kToDetail:
    case kMenuToDetail: GoToDetail(); return true;
    case kToGroups:
    case kMenuToGroups:
        // The null argument asks for no particular group.
        if (hub_) hub_->ShowGroups(nullptr);
        return true;
    case kMenuToKoujiBunya:
        if (hub_) hub_->ShowKoujiBunya();
        return true;
    case kCostButton:
    case kCostPercent: AdjustCostPercent(); return true;
    case kPriceButton:
    case kPricePercent: AdjustPricePercent(); return true;
    case kGenkaKaraTanka: OnGenkaKaraTanka(); return true;
    case kTankaKaraGenka: OnTankaKaraGenka(); return true;
    case kUndoCost: prices_.UndoCost(); return true;
    case kUndoPrice: prices_.UndoPrice(); return true;
    case kRepaint: Repaint(); return true;
    case kHelpGuide: OpenHelp(kGuideHelp); return true;
    case kHelpScreen: OpenHelp(kScreenHelp); return true;
    default: return false;
    }
}

std::vector<MenuEntry> CTantaiSymbolPane::MenuSpec() const { return TantaiZaiMenu(kTantaiMenuSymbol); }

void CTantaiSymbolPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Only the frame and the group's name are painted here; the slots are painted by the palette,
    // a child widget with its own paint event.
    PaintHeader(p, QStringLiteral("グループ"), SjisFieldToQString(group_.name));
}
