/*
 * Shows the groups of one work field as slots and carries out the commands on them. Slots count
 * from 0 but the rows in rows_ from 1, so a slot is passed on as slot + 1. Show saves, takes over
 * the new field and loads its groups; new and changed groups come back from the dialog into rows_.
 * Button and menu ids both arrive at OnCommand, while IsCommandEnabled tells from the same ids
 * what is available.
 */
#include "materials/unit/ui/TantaiGroupPane.h"

#include <QApplication>
#include <QPainter>
#include <cstring>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiGroupDlg.h"
#include "materials/unit/ui/TantaiZaiMenus.h"
#include "platform/ui/Help.h"

namespace {

// Where a command has both a button id and a kMenu id, IsCommandEnabled and OnCommand list the two
// together. A new id needs a case in both, since their default answers false.
enum Command {
    kToSymbols = 3121, kToKoujiBunya = 3122, kInsert = 601, kChange = 602, kCopy = 603, kMove = 604,
    kDelete = 605, kRestore = 513,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kMenuCopy = 32106, kMenuChange = 32110, kStoreTransfer = 32630, kTakeOutTransfer = 32631,
    kCancelTransfer = 32632, kNew = 32761, kMenuToKoujiBunya = 32711, kMenuToSymbols = 32713, kRepaint = 32701,
    kHelpGuide = 31125, kHelpScreen = 57670,
};
constexpr int kGuideHelp = 68638;
constexpr int kScreenHelp = 72566;
constexpr int kRestoreKind = 3;  // "単体グループ"
constexpr int kNewMenuEntry = 4;  // 新規作成 on the menu bar
constexpr int kButtonRows = 86;  // caption to palette: two button rows and the work field box
constexpr const char* kNoRoomText = "グループ登録の空きがありません。";

}  // namespace

// ---- the pane ------------------------------------------------------------------------------

CTantaiGroupPane::CTantaiGroupPane() : CTantaiSlotPane(kSlots)
{
    rows_.SetTable(0, 0);
    CRowCommands::Hooks hooks = SlotRowHooks(
        [this](int row) { return Cp932ToUtf8(SjisFieldText(rows_.Entry(row).name)); }, "単体ｸﾞﾙｰﾌﾟの削除",
        kRestoreKind);
    hooks.eraseWithoutQuestion = true;
    commands_.SetHooks(std::move(hooks));
}

bool CTantaiGroupPane::Create(int id, QWidget* parent, const QRect& area)
{
    if (!parent || created_) return false;
    SetUpWindow(id, parent, QStringLiteral("単体グループ"));
    setFocusPolicy(Qt::NoFocus);
    const int L = frame_, T = frame_ + caption_;

    AddButton(kToSymbols, "単体ｼﾝﾎﾞﾙに進む", false, QRect(L + 3, T + 2, 120, 26));
    AddButton(kToKoujiBunya, "工事分野に戻る", false, QRect(L + 126, T + 2, 108, 26));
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
    CreatePalette(kScrollBarId, T + kButtonRows + 2, area);
    hide();
    created_ = true;
    SetActive(true);
    return true;
}

void CTantaiGroupPane::Show(bool show, const KoujiBunyaRec* bunya)
{
    if (!created_) return;
    EndMove();
    if (!show) {
        Save();
        hide();
        return;
    }
    // Groups whose save failed stay shown rather than another field's being loaded over them.
    if (bunya != nullptr && Save()) {
        // The field comes first because Load takes the parent key from it. If Save fails, both
        // steps are skipped and the header keeps naming the field whose groups are shown.
        bunya_ = *bunya;
        Load();
    }
    this->show();
    raise();
    ScrollTo(0);
    if (active_) palette_->setFocus();
}

void CTantaiGroupPane::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.SetParent(bunya_.key);
    rows_.Load();
    // The old selection was a slot among the previous groups; -1 is no selection, which Holds
    // answers with false.
    selected_ = -1;
    QApplication::restoreOverrideCursor();
    Repaint();
}

bool CTantaiGroupPane::Save()
{
    if (!created_) return true;
    const SaveResult r = rows_.Save();
    // Nothing to save counts as success, otherwise Show could not change the field after a visit
    // without edits.
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

void CTantaiGroupPane::GoToSymbols(int slot)
{
    if (!Holds(slot)) return;
    // The view gets a pointer to this member copy, which stays valid when rows_ changes or is
    // loaded again.
    handOver_ = rows_.Entry(slot + 1);
    if (hub_) hub_->ShowSymbols(&handOver_);
}

void CTantaiGroupPane::GoToKoujiBunya()
{
    if (hub_) hub_->ShowKoujiBunya();
}

void CTantaiGroupPane::PaintSlot(QPainter& p, int slot, const QRect& cell) const
{
    // The figure box: 48 × 60 inside a grey frame, centred near the top; the name below it.
    const QRect box(cell.left() + (cell.width() - 50) / 2, cell.top() + 5, 50, 62);
    p.setPen(QColor(128, 128, 128));
    // drawRect covers one pixel more than the rectangle's size, hence the - 1: the frame fills the
    // 50 × 62 box and leaves 48 × 60 inside.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    const TantaiGroupRec& rec = rows_.Entry(slot + 1);
    if (rec.key == 0) return;
    DrawFigure(p, box.topLeft() + QPoint(1, 1), rec.figure, 48, 60);
    const QRect nameBox(cell.left() + 2, box.bottom() + 3, cell.width() - 4, p.fontMetrics().height() + 2);
    // A name wider than the cell is centred and would run into both neighbours without the clip.
    p.save();
    p.setClipRect(nameBox);
    p.setPen(Qt::black);
    p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, SjisFieldToQString(rec.name));
    p.restore();
}

void CTantaiGroupPane::OnDoubleClick(int slot)
{
    if (Holds(slot)) GoToSymbols(slot);
    else NewGroup(slot, QPoint());
}

// Enter on a group opens its dialog, unlike the double click, which goes on to its symbols.
void CTantaiGroupPane::OnEnter(int slot)
{
    if (Holds(slot)) ChangeGroup(slot, QPoint());
    else NewGroup(slot, QPoint());
}

void CTantaiGroupPane::OnDrop(int from, int to)
{
    rows_.MoveRow(from + 1, to + 1);
}

void CTantaiGroupPane::NewGroup(int slot, const QPoint& at)
{
    EndMove();
    if (slot < 0) {
        // The loop ends at the first free slot: with slots 0 to 2 held, slot becomes 3. Still
        // negative afterwards means that all are taken.
        for (int s = 0; s < kSlots && slot < 0; ++s)
            if (!rows_.Holds(s + 1)) slot = s;
        if (slot < 0) {
            ShowMessage(kNoRoomText);
            return;
        }
    }
    if (rows_.Holds(slot + 1)) return;
    // All zero: key 0 makes the dialog title it as new, and the figure starts white.
    TantaiGroupRec rec{};
    CTantaiGroupDlg dlg(rec, window(), at);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (rows_.AddEntry(slot + 1, rec)) Select(slot);
    Repaint();
}

void CTantaiGroupPane::ChangeGroup(int slot, const QPoint& at)
{
    EndMove();
    if (slot < 0 || !rows_.Holds(slot + 1)) return;
    // The dialog draws into the record it is given, so it gets a copy and Cancel leaves the row
    // alone. An OK that changed nothing does not reach SetEntry either.
    TantaiGroupRec copy = rows_.Entry(slot + 1);
    CTantaiGroupDlg dlg(copy, window(), at);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (std::memcmp(&copy, &rows_.Entry(slot + 1), sizeof copy) == 0) return;
    rows_.SetEntry(slot + 1, copy);
    Repaint();
}

bool CTantaiGroupPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    // inView needs the selected slot to be visible, group also a group in it. Deleting is offered
    // on an empty slot as well, erasing is not. Move stays enabled while one is in progress so
    // that it can be ended.
    const bool inView = SlotInView(selected_);
    const bool group = inView && HasSelectedGroup();
    switch (id) {
    case kInsert:
    case kMenuInsert: return inView && rows_.CanInsertRow(selected_ + 1);
    case kDelete:
    case kMenuDelete: return inView;
    case kMenuErase:
    case kChange:
    case kMenuChange: return group;
    case kCopy:
    case kMenuCopy: return group && rows_.CanCopyRow(selected_ + 1);
    case kMove:
    case kMenuMove: return IsMoving() || group;
    case kRestore:
    case kMenuRestore: return rows_.CanRestore();
    case kStoreTransfer: return group;
    case kTakeOutTransfer: return rows_.CanTakeOutTransfer();
    case kCancelTransfer: return !rows_.TransferArea().empty();
    case kToSymbols:
    case kMenuToSymbols: return HasSelectedGroup();
    case kNew:
    case kToKoujiBunya:
    case kMenuToKoujiBunya:
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

// True means that the id belongs to this pane, even when nothing was done. IsCommandEnabled is not
// asked here; GoToSymbols, ChangeGroup and the store case test the slot themselves.
bool CTantaiGroupPane::OnCommand(int id)
{
    if (!created_) return false;
    const bool button = CurrentCommandButton() != nullptr;
    switch (id) {
    // The row commands first end a waiting move of the palette.
    case kInsert:
    case kMenuInsert: EndMove(); commands_.Insert(); return true;
    case kDelete:
    case kMenuDelete: EndMove(); commands_.Delete(); return true;
    case kMenuErase: EndMove(); commands_.Erase(); return true;
    case kChange:
    case kMenuChange: {
        QPoint at;
        // The dialog opens at the lower left corner of the change button; without the button the
        // point stays null, the default place.
        if (CPaneButton* b = Button(kChange)) at = b->mapToGlobal(QPoint(0, b->height()));
        ChangeGroup(selected_, at);
        return true;
    }
    case kCopy:
    case kMenuCopy: EndMove(); commands_.Copy(); return true;
    case kMove:
    case kMenuMove: ToggleMove(); return true;
    case kRestore:
    case kMenuRestore: EndMove(); commands_.Restore(button || id == kRestore); return true;
    case kStoreTransfer:
        if (HasSelectedGroup()) rows_.StoreTransfer(0, 0, false, selected_ + 1);
        return true;
    case kTakeOutTransfer:
        if (rows_.TakeOutTransfer() > 0) Repaint();
        return true;
    case kCancelTransfer: rows_.CancelTransfer(); return true;
    // -1 looks for the first empty slot, whatever is selected.
    case kNew: NewGroup(-1, BelowMenuBarEntry(this, kNewMenuEntry, QPoint())); return true;
    case kToSymbols:
    case kMenuToSymbols: GoToSymbols(selected_); return true;
    case kToKoujiBunya:
    case kMenuToKoujiBunya: GoToKoujiBunya(); return true;
    case kRepaint: Repaint(); return true;
    case kHelpGuide: OpenHelp(kGuideHelp); return true;
    case kHelpScreen: OpenHelp(kScreenHelp); return true;
    default: return false;
    }
}

std::vector<MenuEntry> CTantaiGroupPane::MenuSpec() const { return TantaiZaiMenu(kTantaiMenuGroup); }

// The header names the field in bunya_, which Show replaces just before loading its groups, so
// name and palette belong together.
void CTantaiGroupPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintHeader(p, QStringLiteral("工事分野"), SjisFieldToQString(bunya_.name));
}
