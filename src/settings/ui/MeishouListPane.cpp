/*
 * Runs a pane of tabbed name lists, one single-column grid per tab, for derived classes that
 * supply the lists and their storage. Open builds buttons and grids, loads the lists and shows
 * them. Cell edits enter the lists through OnEditMode, and row commands go through CRowCommands,
 * which works on the current list by way of the Rows adapter. Close, OnCancel and
 * SaveOnDestruction all end in Finish, which saves unless cancelled and emits closed. tab_ selects
 * the list and the grid for nearly everything, so the row commands must be given the new grid when
 * it changes.
 */
#include "settings/ui/MeishouListPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/RowCommands.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/GridInput.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "ids/CommandIds.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kRows = 100;
// The order must match `specs` in Open: buttons_ is filled in step with this array, and Button
// finds a button by its index here.
constexpr int kButtonIds[6] = {500, 501, 503, 513, 2000, 2001};

}  // namespace

// Gives CRowCommands its view of the lists. The list is looked up through the pane's tab_ on each
// call, so a tab change needs no new adapter.
class CMeishouListPane::Rows final : public IRowTable {
public:
    explicit Rows(CMeishouListPane& pane) : pane_(pane) {}
    int RowCount() const override { return kRows; }
    bool Holds(int row) const override { return !Lists().IsEmpty(List(), row); }
    bool AnyStored(int first, int last) const override { return Lists().BlockHasName(List(), first, last); }
    bool CanInsertRow(int row) const override { return Lists().CanInsert(List(), row); }
    bool InsertRow(int row) override { return Lists().Insert(List(), row); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    // A target below 1 or equal to the source is refused before the list is touched.
    bool MoveRow(int from, int to) override { return to >= 1 && to != from && Lists().Move(List(), from, to); }
    void EraseRows(int first, int last) override { Lists().Erase(List(), first, last); }
    void DeleteRows(int first, int last) override { Lists().Delete(List(), first, last); }
    bool CanRestore() const override { return !Lists().DeletedRows(List()).empty(); }
    int RemovedCount() const override { return static_cast<int>(Lists().DeletedRows(List()).size()); }
    QString RemovedText(int index, int) const override
    {
        return SjisToQString(Lists().DeletedRows(List())[static_cast<std::size_t>(index)].name);
    }
    void Restore(std::vector<int> indices) override
    {
        const int refused = Lists().Restore(List(), std::move(indices));
        // Shown here because the `changed` hook leaves restored rows out. The rows that did come
        // back appear before the warning about the refused ones.
        pane_.ShowRows(pane_.tab_);
        if (refused > 0) ShowMessage("一部／全部が復活できません。", kProductCaption, MsgIcon::Warning);
    }

private:
    CMeishouLists& Lists() const { return pane_.ListsOf(pane_.tab_); }
    int List() const { return pane_.ListOf(pane_.tab_); }

    CMeishouListPane& pane_;
};

// rowCommands_ is built on *rows_, so rows_ must be initialised first. That order follows the
// member declarations in the class, not this list.
CMeishouListPane::CMeishouListPane(Spec spec)
    : spec_(std::move(spec)), rows_(std::make_unique<Rows>(*this)), rowCommands_(std::make_unique<CRowCommands>(*rows_))
{
}

CMeishouListPane::~CMeishouListPane() = default;

// For the destructor of a derived class, while its SaveLists and its lists still exist. After a
// normal close or a cancel, Finish returns at once and nothing is saved again.
void CMeishouListPane::SaveOnDestruction()
{
    if (opened_) Finish(true);
}

CPaneButton* CMeishouListPane::Button(int id) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (kButtonIds[i] == id) return buttons_[i];
    return nullptr;
}

// Tabs are 96 pixels apart and 88 wide. With a frame of 3, tab 1 covers x = 111 to 198, both
// included.
QRect CMeishouListPane::TabRect(int tab) const
{
    return QRect(QPoint(frame_ + 12 + 96 * tab, frame_ + caption_ + 30),
                 QPoint(frame_ + 100 + 96 * tab - 1, frame_ + caption_ + 57 - 1));
}

// Wider than the drawn tab, so no gap is left between tabs. With a frame of 3, tab 0 takes x = 10
// to 106 and tab 1 takes 106 to 202; the shared column goes to the lower tab, which
// mousePressEvent tests first.
QRect CMeishouListPane::TabHitRect(int tab) const
{
    return QRect(QPoint(frame_ + 7 + 96 * tab, frame_ + caption_ + 29),
                 QPoint(frame_ + 104 + 96 * tab - 1, frame_ + caption_ + 58 - 1));
}

bool CMeishouListPane::Open(QWidget* parentView, int controlId)
{
    // A pane opens once: opened_ is not reset, so a second call is refused.
    if (!parentView || opened_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tab_ = 0;
    setParent(parentView);
    setObjectName(QString::number(controlId));
    setWindowTitle(QString::fromUtf8(spec_.title));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);

    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int S = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int W = spec_.innerWidth;
    // The scroll bar is added to the inner width, so the column keeps its room whatever the
    // style's bar width. A parent 1000 high gives a pane 960 high with its top at 20.
    const int winW = S + 2 * frame_ + W, winH = parentView->height() * 96 / 100;
    setGeometry((parentView->width() - winW) / 2, (parentView->height() - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int F = frame_, C = caption_;
    // The corner form of QRect includes both points, hence the - 1 at the right and bottom.
    gridArea_ = QRect(QPoint(F + 8, F + C + 62), QPoint(F + S + W - 8 - 1, F + clientH - 38 - 1));
    page_ = QRect(QPoint(F + 2, F + C + 56), QPoint(F + S + W - 2 - 1, F + clientH - 32 - 1));

    struct ButtonSpec {
        const char* caption;
        bool red;
        int left, right;
    };
    // OK and cancel form a block of 134 (57, a gap of 20, 57), centred in the client width: 363
    // gives M = 114.
    const int M = (clientW - 134) / 2;
    const int* e = spec_.rowButtonLefts;
    // The move button repeats the insert button's width instead of reaching to the next left edge.
    // With lefts of 4, 48 and 97 it runs from 48 to 92, which leaves a gap of 5 before delete.
    const ButtonSpec specs[6] = {{"挿入", false, e[0], e[1]}, {"移動", false, e[1], e[1] + (e[1] - e[0])},
                                 {"削除", true, e[2], e[3]},  {"復活", false, e[3], e[4]},
                                 {"O K", false, M, M + 57},   {"ｷｬﾝｾﾙ", false, M + 77, M + 134}};
    for (std::size_t i = 0; i < 6; ++i) {
        const ButtonSpec& s = specs[i];
        // Ids from 2000 up, OK and cancel, sit at the bottom; the row buttons go below the caption
        // bar.
        const int top = kButtonIds[i] >= 2000 ? F + clientH - 29 : F + C + 2;
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(s.caption), s.red, QRect(F + s.left, top, s.right - s.left, 26), this, kButtonIds[i],
                  kButtonIds[i]);
        connect(b, &CPaneButton::commandIssued, this, &CMeishouListPane::OnCommand);
        buttons_.push_back(b);
    }

    for (std::size_t t = 0; t < spec_.tabs.size(); ++t) {
        const Tab& tab = spec_.tabs[t];
        auto* g = new CSpreadSheet(this);
        g->Create(QString(), GridRect(static_cast<int>(t)), this, tab.gridId);
        g->SetRedraw(false);
        g->SetScrollBars(2);
        g->SetSelectOptions(6);
        g->SetMaxCols(1);
        g->SetMaxRows(kRows);
        g->SetRowHeight(-1, DefaultGridRowHeight);
        g->SetCurrentCol(1);
        g->SetCurrentRow(-1);
        g->SetCellType(CSpreadSheet::TypeText);
        g->SetMaxTextLength(tab.limit);
        g->SetColWidth(1, tab.width);
        g->SetCellValue(1, 0, QString::fromUtf8(tab.column));
        g->SetGrayAreaColor(palette().color(QPalette::Dark));
        g->SetCurrentCol(0);
        g->SetCurrentRow(0);
        g->SetRedraw(true);
        g->hide();
        grids_.push_back(g);
        connect(g, &CSpreadSheet::editModeChanged, this, &CMeishouListPane::OnEditMode);
        connect(g, &CSpreadSheet::clicked, this, &CMeishouListPane::OnClick);
    }

    // Needs the grids, since it hands the current one to the row commands. LoadLists in turn must
    // come before ShowRows.
    SetUpRowCommands();
    LoadLists();
    for (std::size_t t = 0; t < grids_.size(); ++t) ShowRows(static_cast<int>(t));
    active_ = true;
    // Set after loading, so that SaveOnDestruction cannot save lists that were never loaded.
    opened_ = true;
    finished_ = false;
    show();
    raise();
    Grid(0)->show();
    Grid(0)->setFocus();
    ApplyEnterAction();
    EndMove();
    QApplication::restoreOverrideCursor();
    return true;
}

void CMeishouListPane::ShowRows(int tab)
{
    CSpreadSheet& g = *Grid(tab);
    const CMeishouLists& lists = ListsOf(tab);
    g.SetRedraw(false);
    for (int r = 1; r <= kRows; ++r) g.SetCellValue(1, r, SjisToQString(lists.Text(ListOf(tab), r)));
    g.SetRedraw(true);
}

void CMeishouListPane::ApplyEnterAction()
{
    const int move = GlobalOptionSettei().GetActiveCellMove();
    for (CSpreadSheet* g : grids_) g->SetEnterMove(move);
}

void CMeishouListPane::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && !grids_.empty()) CurrentGrid()->setFocus();
}

void CMeishouListPane::SelectTab(int tab)
{
    // Choosing the current tab again stops here; otherwise the hide below would remove the grid
    // just shown.
    if (tab < 0 || tab >= static_cast<int>(grids_.size()) || tab == tab_) return;
    for (CSpreadSheet* g : grids_)
        if (g->GetEditMode()) return;
    EndMove();
    BeforeTabChange();
    // The new grid takes the focus before the old one is hidden; hiding a focused widget makes Qt
    // pass the focus on by itself.
    Grid(tab)->show();
    Grid(tab)->setFocus();
    Grid(tab_)->hide();
    tab_ = tab;
    rowCommands_->SetGrid(Grid(tab));
    update();
}

// Gives 0 when the active row is outside 1 to 100, for instance on the header. Callers test for 0
// before asking a list about the row.
int CMeishouListPane::ActiveRow() const
{
    const int r = CurrentGrid()->GetActiveRow();
    return r >= 1 && r <= kRows ? r : 0;
}

bool CMeishouListPane::ActiveIsVisibleCell() const
{
    const CSpreadSheet* g = CurrentGrid();
    const int c = g->GetActiveCol(), r = g->GetActiveRow();
    return c >= 1 && r >= 1 && r <= kRows && g->IsCellVisible(c, r);
}

bool CMeishouListPane::SelectedBlock(int& a, int& b) const
{
    return BlockOrActiveRows(*CurrentGrid(), ActiveRow(), kRows, a, b);
}

void CMeishouListPane::SetUpRowCommands()
{
    CRowCommands::Hooks h;
    h.changed = [this](CRowCommands::Change c, int, int) {
        if (c != CRowCommands::Change::Restored) ShowRows(tab_);  // a restore shows its rows itself
    };
    h.deleteCaption = "削除の確認";
    h.eraseCaption = "消去の確認";
    h.question = [this](int a, int b, const char* verb) {
        // One row is named by its text, several by their range, such as 3行から5行まで.
        const QString rows =
            a == b ? SjisToQString(ListsOf(tab_).Text(ListOf(tab_), a)) : QStringLiteral("%1行から%2行まで").arg(a).arg(b);
        return (rows + QStringLiteral("\nを") + QString::fromUtf8(verb) + QStringLiteral("しますか？")).toStdString();
    };
    h.restoreAt = [this](bool fromButton) { return RestorePos(fromButton); };
    h.dialogParent = [this] { return static_cast<QWidget*>(this); };
    h.declineKeepsSelection = true;
    h.activeRowMayBeHidden = true;
    // Derived classes choose here between removing the active row alone and removing the selected
    // block. In the first case the hook reports false when the active cell is scrolled out of
    // view, and erasing asks no question.
    if (RemovesActiveRowOnly()) {
        h.pickRows = [this](int& a, int& b) {
            a = b = ActiveRow();
            return ActiveIsVisibleCell();
        };
        h.keepSelection = true;
        h.eraseWithoutQuestion = true;
    } else {
        h.pickRows = [this](int& a, int& b) { return SelectedBlock(a, b); };
    }
    rowCommands_->SetHooks(std::move(h));
    rowCommands_->SetGrid(CurrentGrid());
}

QPoint CMeishouListPane::RestorePos(bool fromButton) const
{
    const CPaneButton* b = Button(513);
    QPoint at = b->mapToGlobal(QPoint(0, b->height()));
    // The button opens the dialog right below itself. From the menu it goes below the second item
    // of the menu bar, or to the button's place when the bar is absent or has fewer than two
    // items.
    if (fromButton) return at;
    if (auto* bar = window()->findChild<QMenuBar*>(); bar && bar->actions().size() >= 2) {
        const QRect item = bar->actionGeometry(bar->actions().at(1));
        at = bar->mapToGlobal(QPoint(item.left(), item.bottom() + 2));
    }
    return at;
}

bool CMeishouListPane::IsMoving() const { return rowCommands_->IsMoving(); }

void CMeishouListPane::EndMove() { rowCommands_->EndMove(); }

void CMeishouListPane::EnableRowButtons(bool on)
{
    // Insert, delete and move are switched off while a cell is edited; restore keeps its state.
    for (int id : {500, 503, 501})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

void CMeishouListPane::OnEditMode(int col, int row, int mode, bool changed)
{
    CSpreadSheet* g = CurrentGrid();
    // Each tab's grid is connected to this slot, but the lists are addressed through tab_, so a
    // signal from another grid would store into the wrong list.
    if (sender() != g) return;
    if (mode == 1) {
        // A move in progress ends when an edit begins.
        EndMove();
        EnableRowButtons(false);
        return;
    }
    EnableRowButtons(true);
    if (!changed || col != 1 || row < 1 || row > kRows) return;
    const std::optional<std::string> name = QStringToSjis(g->GetCellValue(col, row));
    CMeishouLists& lists = ListsOf(tab_);
    if (!name) ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
    else lists.SetText(ListOf(tab_), row, *name);
    lists.SetModified(true);
    // Written back from the list, so a refused name is replaced by the stored one and the cell
    // shows what the list holds.
    g->SetCellValue(1, row, SjisToQString(lists.Text(ListOf(tab_), row)));
}

void CMeishouListPane::OnClick(int /*col*/, int row)
{
    if (sender() != CurrentGrid()) return;
    rowCommands_->Drop(row);
}

bool CMeishouListPane::IsCommandEnabled(int id) const
{
    const CMeishouLists& lists = ListsOf(tab_);
    const int list = ListOf(tab_);
    switch (id) {
    case CommandIds::kBtnInsert:
    // Insert needs the active cell in view and a list that can take another row there. Move and
    // erase below need a name in the row but not that it is in view.
    case CommandIds::kCmdInsertBlank: return ActiveIsVisibleCell() && lists.CanInsert(list, ActiveRow());
    case CommandIds::kBtnMove:
    case CommandIds::kCmdMove:
    case CommandIds::kCmdErase: return ActiveRow() != 0 && !lists.IsEmpty(list, ActiveRow());
    case CommandIds::kBtnDelete:
    case CommandIds::kCmdDelete: return ActiveIsVisibleCell();
    case CommandIds::kBtnRestore:
    case CommandIds::kCmdRestore: return !lists.DeletedRows(list).empty();
    default: return true;
    }
}

bool CMeishouListPane::OnCommand(int id)
{
    switch (id) {
    case CommandIds::kBtnInsert:
    case CommandIds::kCmdInsertBlank: rowCommands_->Insert(); return true;
    case CommandIds::kBtnMove:
    case CommandIds::kCmdMove: rowCommands_->ToggleMove(); return true;
    case CommandIds::kBtnDelete:
    case CommandIds::kCmdDelete: rowCommands_->Delete(); return true;
    case CommandIds::kCmdErase: rowCommands_->Erase(); return true;
    // The flag just tells RestorePos whether to place the dialog by the button or by the menu.
    case CommandIds::kBtnRestore: rowCommands_->Restore(true); return true;
    case CommandIds::kCmdRestore: rowCommands_->Restore(false); return true;
    case CommandIds::kBtnOk:
        BeforeOk();
        // The command counts as handled even when saving fails and the pane stays open.
        Close();
        return true;
    case CommandIds::kBtnCancel: OnCancel(); return true;
    case CommandIds::kCmdRepaint:
        CurrentGrid()->update();
        CurrentGrid()->View()->viewport()->update();
        return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(spec_.helpGuide); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(spec_.helpSousa); return true;
    default: return false;
    }
}

void CMeishouListPane::TakeOverEdits()
{
    // An edit still open is kept, as Enter would keep it.
    for (CSpreadSheet* g : grids_) CommitCellEdit(*g);
}

bool CMeishouListPane::Close()
{
    // A pane that is not open or already finished reports true, so the caller can go on. False
    // means that the save failed.
    if (!opened_ || finished_) return true;
    if (!Finish(true)) return false;
    // Deferred because Close can run inside a signal from one of the pane's own buttons, which
    // must outlive its handler.
    deleteLater();
    return true;
}

void CMeishouListPane::OnCancel()
{
    if (!opened_ || finished_) return;
    EndMove();
    BeforeCancel();
    for (CSpreadSheet* g : grids_)
        if (g->GetEditMode()) g->SetEditMode(false);
    // Must follow the ending of the edits, since OnEditMode can mark the list as modified again.
    ClearModified();
    Finish(false);
    deleteLater();
}

// The common end of the pane. A failed save returns before finished_ is set, so Close can be tried
// again; once it is set, later calls do nothing.
bool CMeishouListPane::Finish(bool save)
{
    if (finished_) return true;
    EndMove();
    if (save) {
        // Text in an open cell reaches the list only when its edit ends, so this has to come
        // before SaveLists.
        TakeOverEdits();
        // A list that was not written stays on screen with its edits (the user was told).
        if (!SaveLists()) return false;
    }
    finished_ = true;
    SetImeOpen(this, 0);
    // Deleted rows can be restored only while the pane is open.
    ClearDeletedLists();
    hide();
    emit closed();
    return true;
}

void CMeishouListPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Open sets WA_OpaquePaintEvent, so Qt does not clear the background and the whole area has to
    // be filled here.
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    DrawRaisedEdge(p, this, page_);
    DrawSunkenEdge(p, this, GridRect(tab_).adjusted(-2, -2, 2, 2));
    std::vector<QRect> tabs;
    QStringList captions;
    for (std::size_t t = 0; t < spec_.tabs.size(); ++t) {
        tabs.push_back(TabRect(static_cast<int>(t)));
        captions << QString::fromUtf8(spec_.tabs[t].caption);
    }
    DrawTabStrip(p, this, tabs, captions, tab_, page_, LayoutTextOffset);
    PaintExtras(p);
}

void CMeishouListPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // The derived class sees the press first and can keep it from the tabs.
    if (PressExtras(e->position().toPoint())) return;
    for (int t = 0; t < static_cast<int>(grids_.size()); ++t)
        if (TabHitRect(t).contains(e->position().toPoint())) {
            SelectTab(t);
            return;
        }
}

void CMeishouListPane::keyPressEvent(QKeyEvent* e)
{
    // The key is offered to the current grid's view first; the base class gets it when the view
    // does not take it.
    if (!OfferKeyToChild(this, CurrentGrid() ? CurrentGrid()->View() : nullptr, e)) QWidget::keyPressEvent(e);
}
