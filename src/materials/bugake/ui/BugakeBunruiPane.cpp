#include "materials/bugake/ui/BugakeBunruiPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

enum Command {
    kInsert = 500, kMove = 501, kCopy = 502, kDelete = 503, kRestore = 513,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kMenuCopy = 32106, kStoreCopyArea = 31122, kTakeOutCopyArea = 31123, kCancelCopyArea = 31124,
    kRepaint = 32701, kHelpGuide = 31125, kHelpScreen = 57670,
};
constexpr const char* kUnusableCharacter = "この文字は使用できません。";

}  // namespace

template <class Level>
BugakeBunruiPane<Level>::BugakeBunruiPane() : commands_(table_)
{
}

template <class Level>
CRowCommands::Hooks BugakeBunruiPane<Level>::CommandHooks()
{
    CRowCommands::Hooks h;
    h.abortEdit = [this] { AbortEdit(); };
    h.changed = [this](CRowCommands::Change, int, int) { FillGrid(); };
    h.deleteCaption = std::string(LevelName()) + "の削除";
    h.eraseCaption = std::string(LevelName()) + "の消去";
    h.copyQuestion = [this](int row) {
        return Cp932ToUtf8(SjisFieldText(rows_.Entry(row).name)) + "\nを複写しますか？";
    };
    h.restoreKind = RestoreKind();
    h.dialogParent = [this] { return window(); };
    h.restoreAt = [this](bool fromButton) {
        if (fromButton) {
            if (CPaneButton* b = Button(kRestore)) return b->mapToGlobal(QPoint(0, b->height()));
        } else if (const std::optional<QPoint> below = FindBelowMenuBarEntry(this, 1)) {
            return *below + QPoint(0, 1);
        }
        return QPoint();
    };
    return h;
}

template <class Level>
bool BugakeBunruiPane<Level>::Create(int id, QWidget* parent, const QRect& area)
{
    if (!parent || created_) return false;
    setParent(parent);
    setObjectName(QString::number(id));
    setWindowTitle(QString::fromUtf8(LevelName()));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    caption_ = CaptionBarHeight(this);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int winW = bar + PaneWidth() + 2 * frame_;
    const int winH = area.height() * 96 / 100;
    setGeometry(area.left() + (area.width() - winW) / 2, area.top() + (area.height() - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int L = frame_, T = frame_, C = caption_;

    CreateTopRow(L, T + C + 2);
    struct ButtonSpec {
        int id;
        const char* caption;
        bool red;
        int x;
    };
    static const ButtonSpec kRowButtons[] = {
        {kInsert, "挿入", false, 3}, {kCopy, "複写", false, 45}, {kMove, "移動", false, 87},
        {kDelete, "削除", true, 134}, {kRestore, "復活", false, 176},
    };
    for (const ButtonSpec& b : kRowButtons) AddButton(b.id, b.caption, b.red, QRect(L + b.x, T + C + 30, 42, 26));

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(QPoint(L + 2, T + C + 60), QPoint(L + clientW - 2 - 1, T + clientH - 2 - 1)), this,
                  gridId_);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(Columns());
    g.SetMaxRows(kRows);
    g.SetPropD1(QStringLiteral("system"));
    g.SetPropD2(16.0F);
    g.SetProp1C(2);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    SetUpColumns();
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    connect(grid_, &CSpreadSheet::editModeChanged, this,
            [this](int col, int row, int mode, bool changed) { OnEditMode(col, row, mode, changed); });
    connect(grid_, &CSpreadSheet::clicked, this, [this](int, int row) { commands_.Drop(row); });
    commands_.SetGrid(grid_);
    commands_.SetHooks(CommandHooks());
    connect(grid_, &CSpreadSheet::doubleClicked, this, [this](int col, int row) { OnDoubleClick(col, row); });
    connect(grid_, &CSpreadSheet::rightClicked, this,
            [this](int kind, int col, int row, int, int) { OnRightClick(kind, col, row); });

    hide();
    created_ = true;
    active_ = true;
    return true;
}

template <class Level>
void BugakeBunruiPane<Level>::FitTo(const QRect& area)
{
    if (!created_) return;
    const int winW = width();
    const int winH = area.height() * 96 / 100;
    setGeometry(area.left() + (area.width() - winW) / 2, area.top() + (area.height() - winH) / 2, winW, winH);
    const QRect g = grid_->geometry();
    grid_->setGeometry(g.left(), g.top(), g.width(), std::max(0, winH - frame_ - 2 - g.top()));
}

template <class Level>
CPaneButton* BugakeBunruiPane<Level>::AddButton(int id, const char* caption, bool red, const QRect& r)
{
    auto* button = new CPaneButton(this);
    button->Create(QString::fromUtf8(caption), red, r, this, id, id);
    connect(button, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
    buttons_.push_back(button);
    return button;
}

template <class Level>
CPaneButton* BugakeBunruiPane<Level>::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

template <class Level>
void BugakeBunruiPane<Level>::SetTableKind(unsigned kind, int division)
{
    if (kind < 5) rows_.SetTable(static_cast<int>(kind), division);
}

template <class Level>
void BugakeBunruiPane<Level>::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.Load();
    FillGrid();
    QApplication::restoreOverrideCursor();
}

template <class Level>
void BugakeBunruiPane<Level>::FillGrid()
{
    if (!grid_) return;
    grid_->SetRedraw(false);
    for (int row = 1; row <= kRows; ++row) FillRow(row);
    grid_->SetRedraw(true);
}

template <class Level>
bool BugakeBunruiPane<Level>::Save()
{
    if (!created_) return true;
    CommitEdit();
    const SaveResult r = rows_.Save();
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

template <class Level>
void BugakeBunruiPane<Level>::SetActive(bool active)
{
    if (!created_) return;
    active_ = active;
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && isVisible() && grid_) grid_->setFocus();
}

template <class Level>
void BugakeBunruiPane<Level>::CommitEdit()
{
    if (grid_) CommitCellEdit(*grid_);
}

template <class Level>
void BugakeBunruiPane<Level>::AbortEdit()
{
    if (grid_) AbortGridInput(*grid_);
}

template <class Level>
void BugakeBunruiPane<Level>::ApplyEnterMove()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

template <class Level>
void BugakeBunruiPane<Level>::ShowCommon()
{
    show();
    raise();
    grid_->show();
    emit menuRequested();
    ApplyEnterMove();
    EndMove();
    if (active_) grid_->setFocus();
}

template <class Level>
void BugakeBunruiPane<Level>::HideCommon()
{
    Save();
    hide();
    EndMove();
}

template <class Level>
int BugakeBunruiPane<Level>::GetSelectedFirstRow() const
{
    if (!grid_ || !grid_->IsBlockSelected()) return 0;
    return std::min(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow());
}

template <class Level>
int BugakeBunruiPane<Level>::GetSelectedLastRow() const
{
    if (!grid_ || !grid_->IsBlockSelected()) return 0;
    return std::max(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow());
}

template <class Level>
bool BugakeBunruiPane<Level>::HasRowSelection() const
{
    int a = 0, b = 0;
    return SelectedRows(a, b) && GetSelectedFirstRow() >= 1 && GetSelectedLastRow() <= kRows;
}

template <class Level>
void BugakeBunruiPane<Level>::EnableRowButtons(bool on)
{
    for (int id : {kInsert, kCopy, kMove, kDelete, kRestore})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

// --- grid events ------------------------------------------------------------------------------

template <class Level>
void BugakeBunruiPane<Level>::OnEditMode(int col, int row, int mode, bool changed)
{
    EndMove();
    if (mode == 1) {
        if (!BeginEdit(col, row)) grid_->SetEditMode(false);
        return;
    }
    EnableRowButtons(true);
    if (changed && row >= 1 && row <= kRows) EndEdit(col, row);
}

template <class Level>
void BugakeBunruiPane<Level>::EndNameEdit(int row)
{
    const auto text = QStringToSjis(grid_->GetCellValue(1, row));
    if (!text) {
        ShowMessage(kUnusableCharacter);
        FillRow(row);
        return;
    }
    switch (rows_.SetName(row, *text)) {
    case NameEdit::EmptyRefused:
    case NameEdit::NotWritten:
    case NameEdit::Added:
    case NameEdit::Renamed:
        // The cell shows what the table holds: the stored name put back, a row that could not
        // be written cleared, a new name as it was cut.
        FillRow(row);
        break;
    case NameEdit::Unchanged: break;
    }
}

// --- commands ---------------------------------------------------------------------------------

template <class Level>
bool BugakeBunruiPane<Level>::CanInsertRow() const
{
    return created_ && commands_.CanInsert();
}

template <class Level>
bool BugakeBunruiPane<Level>::CanDeleteRows() const
{
    return created_ && commands_.CanDelete();
}

template <class Level>
bool BugakeBunruiPane<Level>::CanCopyRow() const
{
    return created_ && commands_.CanCopy();
}

template <class Level>
bool BugakeBunruiPane<Level>::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    switch (id) {
    case kInsert:
    case kMenuInsert: return CanInsertRow();
    case kDelete:
    case kMenuDelete: return CanDeleteRows();
    case kMenuErase: return commands_.CanErase();
    case kCopy:
    case kMenuCopy: return CanCopyRow();
    case kMove:
    case kMenuMove: return IsMoving() || commands_.CanMove();
    case kRestore:
    case kMenuRestore: return rows_.CanRestore();
    case kStoreCopyArea: return ActiveCellInView() && rows_.CanStoreCopyArea(ActiveRow());
    case kTakeOutCopyArea: return rows_.CanTakeOutCopyArea();
    case kCancelCopyArea: return !rows_.CopyArea().empty();
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

template <class Level>
bool BugakeBunruiPane<Level>::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case kInsert:
    case kMenuInsert: commands_.Insert(); return true;
    case kMenuErase: commands_.Erase(); return true;
    case kDelete:
    case kMenuDelete: commands_.Delete(); return true;
    case kCopy:
    case kMenuCopy: commands_.Copy(); return true;
    case kMove:
    case kMenuMove: commands_.ToggleMove(); return true;
    case kRestore:
    case kMenuRestore: commands_.Restore(id == kRestore); return true;
    case kStoreCopyArea: StoreCopyArea(); return true;
    case kTakeOutCopyArea: TakeOutCopyArea(); return true;
    case kCancelCopyArea: rows_.CancelCopyArea(); return true;
    case kRepaint:
        grid_->update();
        grid_->View()->viewport()->update();
        return true;
    case kHelpGuide: OpenHelp(GuideHelp()); return true;
    case kHelpScreen: OpenHelp(ScreenHelp()); return true;
    default: return false;
    }
}

template <class Level>
void BugakeBunruiPane<Level>::StoreCopyArea()
{
    if (!IsCommandEnabled(kStoreCopyArea)) return;
    int a = 0, b = 0;
    if (grid_->IsBlockSelected()) {
        a = std::max(1, GetSelectedFirstRow());
        b = std::min(kRows, GetSelectedLastRow());
    }
    rows_.StoreCopyArea(a, b);
}

template <class Level>
void BugakeBunruiPane<Level>::TakeOutCopyArea()
{
    if (!rows_.CanTakeOutCopyArea()) return;
    AbortEdit();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.TakeOutCopyArea();
    FillGrid();
    QApplication::restoreOverrideCursor();
}

// --- painting and keys ------------------------------------------------------------------------

template <class Level>
void BugakeBunruiPane<Level>::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    PaintExtras(p);
}

template <class Level>
void BugakeBunruiPane<Level>::keyPressEvent(QKeyEvent* e)
{
    // Keys go on to the grid's cells.
    if (OfferKeyToChild(this, grid_ ? grid_->focusProxy() : nullptr, e)) return;
    QWidget::keyPressEvent(e);
}

template class BugakeBunruiPane<MajorLevel>;
template class BugakeBunruiPane<MiddleLevel>;
