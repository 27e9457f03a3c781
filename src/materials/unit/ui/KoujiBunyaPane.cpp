/*
 * Shows the work fields as a grid of one column, where names are edited and rows inserted, copied,
 * moved, deleted and restored. rows_ holds the data and the grid only mirrors it: FillRow and
 * FillGrid copy names out, and OnEditMode brings a typed name back through rows_.SetName. Row
 * commands go to commands_, which reports back through the hooks set in Create. Create must run
 * before the pane is of use; the data is loaded at the first Show and saved at each hiding.
 */
#include "materials/unit/ui/KoujiBunyaPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <new>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "materials/unit/ui/TantaiZaiMenus.h"
#include "platform/ui/Help.h"

namespace {

// Most commands have two ids, one for the button and one for the menu. A new one needs its case in
// both IsCommandEnabled and OnCommand.
enum Command {
    kInsert = 500, kMove = 501, kCopy = 502, kDelete = 503, kRestore = 513,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kMenuCopy = 32106, kMenuOpen = 32712, kRepaint = 32701, kHelpGuide = 31125, kHelpScreen = 57670,
};
constexpr int kGuideHelp = 68637;
constexpr int kScreenHelp = 72565;
constexpr int kPaneWidth = 308;
constexpr int kRestoreKind = 2;  // "工事分野"
constexpr const char* kLoadMemoryText = "工事分野を読込むメモリ領域が確保できません";
constexpr const char* kUnusableCharacter = "この文字は使用できません。";

}  // namespace

CKoujiBunyaPane::CKoujiBunyaPane() : commands_(table_)
{
    rows_.SetTable(0, 0);
}

CRowCommands::Hooks CKoujiBunyaPane::CommandHooks()
{
    CRowCommands::Hooks h;
    h.abortEdit = [this] { AbortEdit(); };
    // The whole grid is refilled whatever the change was, since an insert or delete also shifts
    // the rows below it.
    h.changed = [this](CRowCommands::Change, int, int) { FillGrid(); };
    h.deleteCaption = "工事分野の削除";
    h.eraseCaption = "工事分野の消去";
    h.copyQuestion = [this](int row) {
        return Cp932ToUtf8(SjisFieldText(rows_.Entry(row).name)) + "\nを複写しますか？";
    };
    h.restoreKind = kRestoreKind;
    h.dialogParent = [this] { return window(); };
    // The restore list opens under its button or under the menu bar entry, depending on where the
    // command came from. If that anchor is not found, the point is (0, 0).
    h.restoreAt = [this](bool fromButton) {
        if (fromButton) {
            if (CPaneButton* b = Button(kRestore)) return b->mapToGlobal(QPoint(0, b->height()));
        } else if (const std::optional<QPoint> below = FindBelowMenuBarEntry(this, 1)) {
            return *below;
        }
        return QPoint();
    };
    return h;
}

bool CKoujiBunyaPane::Create(int id, QWidget* parent, const QRect& area)
{
    // A second call is refused, so the buttons, grid and connections are made only once.
    if (!parent || created_) return false;
    SetUpWindow(id, parent, QStringLiteral("工事分野"));
    setFocusPolicy(Qt::StrongFocus);

    const int L = frame_, T = frame_, C = caption_;
    AddButton(kOpenButton, "単体ｸﾞﾙｰﾌﾟに進む", false, QRect(L + 3, T + C + 2, 120, 26));
    struct ButtonSpec {
        int id;
        const char* caption;
        bool red;
        int x;
    };
    // 削除 stands apart from the others, red.
    static const ButtonSpec kRowButtons[] = {
        {kInsert, "挿入", false, 3}, {kCopy, "複写", false, 45}, {kMove, "移動", false, 87},
        {kDelete, "削除", true, 140}, {kRestore, "復活", false, 182},
    };
    for (const ButtonSpec& b : kRowButtons) AddButton(b.id, b.caption, b.red, QRect(L + b.x, T + C + 30, 42, 26));

    grid_ = new CSpreadSheet(this);
    // The height of 100 is provisional; FitTo sets the real one below.
    grid_->Create(QString(), QRect(L + 2, T + C + 60, kPaneWidth - 2 * frame_ - 4, 100), this, kGridId);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(1);
    g.SetMaxRows(kRows);
    g.SetPropD1(QStringLiteral("system"));
    g.SetPropD2(16.0F);
    g.SetProp1C(2);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetCurrentCol(1);
    g.SetCurrentRow(-1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(30);
    g.SetColWidth(1, 31.0);
    g.SetCellValue(1, 0, QStringLiteral("工事分野名称"));
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.hide();
    // Connected after the grid is set up, so activating the first cell above does not reach these
    // handlers.
    connect(grid_, &CSpreadSheet::editModeChanged, this,
            [this](int col, int row, int mode, bool changed) { OnEditMode(col, row, mode, changed); });
    connect(grid_, &CSpreadSheet::clicked, this, [this](int, int row) { commands_.Drop(row); });
    connect(grid_, &CSpreadSheet::doubleClicked, this, [this](int col, int row) {
        // Only the row header opens the work field; a cell starts its edit.
        if (col == 0 && row >= 1) GoToGroups();
    });
    commands_.SetGrid(grid_);
    commands_.SetHooks(CommandHooks());

    FitTo(area);
    hide();
    created_ = true;
    SetActive(true);
    return true;
}

// Takes 97% of the area's height and centres the pane: 970 of 1000, with 15 above. The grid keeps
// its place and width and only its height follows, down to 0 when the area is too low.
void CKoujiBunyaPane::FitTo(const QRect& area)
{
    const int winH = area.height() * 97 / 100;
    setGeometry(area.left() + (area.width() - kPaneWidth) / 2, area.top() + (area.height() - winH) / 2, kPaneWidth,
                winH);
    if (!grid_) return;
    const QRect r = grid_->geometry();
    grid_->setGeometry(r.left(), r.top(), r.width(), std::max(0, winH - frame_ - 2 - r.top()));
}

void CKoujiBunyaPane::Show(bool show)
{
    if (!created_) return;
    // A row move left half done does not survive showing or hiding the pane.
    commands_.EndMove();
    if (!show) {
        // Saves while the grid is still shown, because Save first commits the open cell edit. The
        // pane is hidden even if the save fails.
        Save();
        grid_->hide();
        hide();
        return;
    }
    // Later showings keep the rows in memory. After a load that ran out of memory, loaded_ is
    // still false and the next Show tries again.
    if (!loaded_) Load();
    this->show();
    raise();
    grid_->show();
    ApplyEnterAction();
    if (active_) grid_->setFocus();
}

void CKoujiBunyaPane::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rows_.Load();
        loaded_ = true;
    } catch (const std::bad_alloc&) {
        ShowMessage(kLoadMemoryText);
    }
    FillGrid();
    QApplication::restoreOverrideCursor();
}

bool CKoujiBunyaPane::Save()
{
    if (!created_) return true;
    // Ends the cell edit first, so that a name still being typed can reach rows_ before it is
    // written.
    CommitEdit();
    const SaveResult r = rows_.Save();
    // Having nothing to save counts as success.
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

void CKoujiBunyaPane::SetActive(bool active)
{
    SetCaptionActive(active);
    // A hidden pane takes no focus here; Show gives it when the pane appears while active.
    if (active && isVisible() && grid_) grid_->setFocus();
}

void CKoujiBunyaPane::ApplyEnterAction()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

void CKoujiBunyaPane::CommitEdit()
{
    if (grid_) CommitCellEdit(*grid_);
}

void CKoujiBunyaPane::AbortEdit()
{
    if (grid_) AbortGridInput(*grid_);
}

void CKoujiBunyaPane::GoToGroups()
{
    const int row = commands_.ActiveRow();
    // A row without a positive key cannot be opened, as the groups pane needs a stored work field.
    if (!rows_.Holds(row) || rows_.Entry(row).key <= 0) return;
    // Copied into a member because the hub is given its address: the record outlives this call and
    // does not change when rows are edited or moved.
    handOver_ = rows_.Entry(row);
    if (hub_) hub_->ShowGroups(&handOver_);
}

void CKoujiBunyaPane::FillRow(int row)
{
    const KoujiBunyaRec& r = rows_.Entry(row);
    // The key decides, not the name: a row with key 0 is shown blank whatever its name field
    // holds.
    grid_->SetCellValue(1, row, r.key == 0 ? QString() : SjisFieldToQString(r.name));
}

void CKoujiBunyaPane::FillGrid()
{
    if (!grid_) return;
    // Redrawing is held back so that the grid is not repainted for each row.
    grid_->SetRedraw(false);
    for (int row = 1; row <= kRows; ++row) FillRow(row);
    grid_->SetRedraw(true);
}

void CKoujiBunyaPane::EnableRowButtons(bool on)
{
    // The restore button is not in the list and keeps its state during an edit.
    for (int id : {kInsert, kCopy, kMove, kDelete})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

void CKoujiBunyaPane::OnEditMode(int col, int row, int mode, bool changed)
{
    // Mode 1 is the start of an edit, any other its end. Starting one ends a pending move and
    // turns the row buttons off.
    if (mode == 1) {
        commands_.EndMove();
        EnableRowButtons(false);
        return;
    }
    // Comes before the checks, so that each way out below leaves the buttons usable again.
    EnableRowButtons(true);
    if (!changed || col != 1 || row < 1 || row > kRows) return;
    // Names are stored in Shift-JIS. Text that cannot be converted is refused with a message and
    // the cell goes back to the stored name.
    const auto text = QStringToSjis(grid_->GetCellValue(1, row).trimmed());
    if (!text) {
        ShowMessage(kUnusableCharacter);
        FillRow(row);
        return;
    }
    // The cell shows what the table holds: a new name as stored (cut to 30 bytes), a blank or
    // unwritten new row cleared, a blanked stored row with its name back.
    if (rows_.SetName(row, *text) != NameEdit::Unchanged) FillRow(row);
}

bool CKoujiBunyaPane::HasRowSelection() const
{
    int a = 0, b = 0;
    return created_ && commands_.SelectedRows(a, b);
}

bool CKoujiBunyaPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    switch (id) {
    case kInsert:
    case kMenuInsert: return commands_.CanInsert();
    case kDelete:
    case kMenuDelete: return commands_.CanDelete();
    case kMenuErase: return commands_.CanErase();
    case kCopy:
    case kMenuCopy: return commands_.CanCopy();
    case kMove:
    // Stays enabled during a move, since the same command also ends it.
    case kMenuMove: return commands_.IsMoving() || commands_.CanMove();
    case kRestore:
    case kMenuRestore: return commands_.CanRestore();
    case kOpenButton:
    case kMenuOpen: return rows_.Holds(commands_.ActiveRow());
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

// True means the id belongs to this pane, not that the command did anything.
bool CKoujiBunyaPane::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case kInsert:
    case kMenuInsert: commands_.Insert(); return true;
    case kMenuErase: commands_.Erase(); return true;
    case kDelete:
    case kMenuDelete: commands_.Delete(); return true;
    case kCopy:
    case kMenuCopy:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        commands_.Copy();
        QApplication::restoreOverrideCursor();
        return true;
    case kMove:
    case kMenuMove: commands_.ToggleMove(); return true;
    case kRestore:
    // The id tells Restore whether the button or the menu asked, which decides where its list
    // opens.
    case kMenuRestore: commands_.Restore(id == kRestore); return true;
    case kOpenButton:
    case kMenuOpen: GoToGroups(); return true;
    case kRepaint:
        update();
        grid_->update();
        // The cells are painted on the view's viewport, which an update of the surrounding widget
        // does not reach.
        grid_->View()->viewport()->update();
        return true;
    case kHelpGuide: OpenHelp(kGuideHelp); return true;
    case kHelpScreen: OpenHelp(kScreenHelp); return true;
    default: return false;
    }
}

std::vector<MenuEntry> CKoujiBunyaPane::MenuSpec() const { return TantaiZaiMenu(kTantaiMenuKoujiBunya); }

void CKoujiBunyaPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrame(p);
    // Drawn 2 pixels outside the grid, because the grid covers its own rectangle. Create and FitTo
    // leave that margin free.
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CKoujiBunyaPane::keyPressEvent(QKeyEvent* e)
{
    // The grid's focus proxy is offered the key first; the default handling follows only if it was
    // not taken.
    if (OfferKeyToChild(this, grid_ ? grid_->focusProxy() : nullptr, e)) return;
    QWidget::keyPressEvent(e);
}
