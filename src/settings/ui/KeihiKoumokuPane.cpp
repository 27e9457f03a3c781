/*
 * Edits expense items on four tabs, each pairing a row model with a spreadsheet that displays it.
 * A typed value, a dialog choice or a calculator result goes to the model's setter, and the row is
 * then redrawn from the model, which therefore decides what stays on screen. Work on whole rows
 * runs through one shared command object that reaches the current tab by way of a table adapter.
 * Open has to come first, since it creates the grids and buttons that the other methods use. OK,
 * Cancel and destruction all end in Finish, which saves if asked, hides the pane and announces the
 * close.
 */
#include "settings/ui/KeihiKoumokuPane.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/RowCommands.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/GridInput.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "ids/CommandIds.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "settings/ui/KeihiDialogs.h"

namespace {

// Indexed by tab, as are grids_ and rows_.
constexpr int kGridIds[CKeihiKoumokuPane::kTabs] = {1389, 1390, 1391, 1392};
// Indexed like buttons_ and the specs table in Open; the three must keep the same order. Ids from
// 2000 up are placed in the bottom row.
constexpr int kButtonIds[7] = {500, 501, 502, 503, 513, 2000, 2001};
constexpr int kSummaryTab = 3;

QString TabCaption(int tab)
{
    // Kinds do not follow the tab order: tab 2 shows kind 6 and tab 3 shows kind 3, so a tab
    // number must not be used as a kind.
    static const int kKinds[] = {1, 2, 6, 3};
    return QString::fromStdString(KeihiKindCaption(kKinds[tab]));
}

QString NameOf(const KeihiRec& r)
{
    return SjisFieldToQString(r.name);
}

}  // namespace

// Lets the shared row commands work on whichever tab is current. Rows() looks up tab_ on each
// call, so nothing here needs updating on a tab change; SelectTab only has to hand the commands
// the new grid.
class CKeihiKoumokuPane::Table final : public IRowTable {
public:
    explicit Table(CKeihiKoumokuPane& pane) : pane_(pane) {}
    int RowCount() const override { return kKeihiRows; }
    bool Holds(int row) const override { return Rows().IsItem(row); }
    bool AnyStored(int first, int last) const override { return Rows().BlockHasItem(first, last); }
    bool CanInsertRow(int row) const override { return Rows().CanInsert(row); }
    bool InsertRow(int row) override { return Rows().Insert(row); }
    bool CanCopyRow(int row) const override { return Rows().CanCopy(row); }
    bool CopyRow(int row) override { return Rows().Copy(row); }
    // A target above row 1 or equal to the source is turned down before the model is asked.
    bool MoveRow(int from, int to) override { return to >= 1 && to != from && Rows().Move(from, to); }
    void EraseRows(int first, int last) override
    {
        Rows().Erase(first, last);
        Rows().SetChanged(true);
    }
    void DeleteRows(int first, int last) override
    {
        Rows().Delete(first, last);
        Rows().SetChanged(true);
    }
    bool CanRestore() const override { return !Rows().RestoreList().empty(); }
    int RemovedCount() const override { return static_cast<int>(Rows().RestoreList().size()); }
    QString RemovedText(int index, int) const override
    {
        // The index counts within the restore list, so it must be below RemovedCount().
        return NameOf(Rows().RestoreList()[static_cast<std::size_t>(index)]);
    }
    void Restore(std::vector<int> indices) override
    {
        // The tab is redrawn before the warning appears, so the user already sees what did come
        // back. The changed hook skips restores for this reason.
        const int refused = Rows().Restore(std::move(indices));
        pane_.ShowRows(pane_.tab_);
        if (refused > 0) ShowMessage("一部／全部が復活できません。", kProductCaption, MsgIcon::Warning);
    }

private:
    CKeihiKoumokuRows& Rows() const { return pane_.rows_[static_cast<std::size_t>(pane_.tab_)]; }

    CKeihiKoumokuPane& pane_;
};

// Members are initialised in the order of their declaration, so table_ must be declared before
// rowCommands_, which is built from *table_.
CKeihiKoumokuPane::CKeihiKoumokuPane()
    : table_(std::make_unique<Table>(*this)), rowCommands_(std::make_unique<CRowCommands>(*table_))
{
}

CKeihiKoumokuPane::~CKeihiKoumokuPane()
{
    // A pane destroyed while still open, for example along with its view, is saved here. After OK
    // or Cancel finished_ is set and Finish returns at once.
    if (opened_) Finish(true);
}

CPaneButton* CKeihiKoumokuPane::Button(int id) const
{
    // Returns null for an unknown id, and also before Open has created the buttons.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (kButtonIds[i] == id) return buttons_[i];
    return nullptr;
}

QRect CKeihiKoumokuPane::TabRect(int tab) const
{
    // A QRect built from two points includes both, hence the - 1. With frame_ 3, tab 0 covers x 15
    // to 166, which is 152 pixels, and tab 1 starts at 175.
    return QRect(QPoint(frame_ + 12 + 160 * tab, frame_ + caption_ + 30),
                 QPoint(frame_ + 164 + 160 * tab - 1, frame_ + caption_ + 57 - 1));
}

QRect CKeihiKoumokuPane::TabHitRect(int tab) const
{
    // Wider than the drawn tab, so that the gaps between tabs react too. Neighbours share one
    // pixel column: with frame_ 3, tab 0 reaches from 10 to 170 and tab 1 begins at 170;
    // mousePressEvent tests from the left, so tab 0 gets it.
    return QRect(QPoint(frame_ + 7 + 160 * tab, frame_ + caption_ + 29),
                 QPoint(frame_ + 168 + 160 * tab - 1, frame_ + caption_ + 58 - 1));
}

bool CKeihiKoumokuPane::Open(QWidget* parentView, int controlId)
{
    // One object opens only once, as opened_ is not cleared on closing. This return comes before
    // the wait cursor is set; a return added further down would have to restore the cursor first.
    if (!parentView || opened_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setParent(parentView);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("経費項目 - 保守登録"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);

    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int W = parentView->width(), H = parentView->height();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The grid takes its full width or 95% of the view, whichever is less. In a view 1000 wide
    // with a 17 pixel scroll bar that is min(966, 950) = 950; the window becomes 950 + 6 + 16 =
    // 972 wide and starts at x 14.
    const int G = std::min(949 + bar, W * 95 / 100);
    const int winW = G + 2 * frame_ + 16, winH = H * 96 / 100;
    setGeometry((W - winW) / 2, (H - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int F = frame_, C = caption_;
    // Both rectangles are in widget coordinates, frame included. The page extends 6 pixels beyond
    // the grid on each side.
    gridArea_ = QRect(QPoint(F + 8, F + C + 62), QPoint(F + G + 8 - 1, F + clientH - 38 - 1));
    page_ = QRect(QPoint(F + 2, F + C + 56), QPoint(F + G + 14 - 1, F + clientH - 32 - 1));

    struct ButtonSpec {
        const char* caption;
        bool red;
        int left, right;
    };
    // Centres the OK and Cancel pair, 134 wide in total: a client width of 966 puts OK at 416 to
    // 473 and Cancel at 493 to 550.
    const int M = (clientW - 134) / 2;
    const ButtonSpec specs[7] = {{"挿入", false, 4, 48},     {"移動", false, 48, 92},  {"複写", false, 92, 136},
                                 {"削除", true, 141, 183},   {"復活", false, 183, 225}, {"O K", false, M, M + 57},
                                 {"ｷｬﾝｾﾙ", false, M + 77, M + 134}};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonSpec& s = specs[i];
        const bool bottom = kButtonIds[i] >= 2000;
        const int top = bottom ? F + clientH - 29 : F + C + 2;
        buttons_[i] = new CPaneButton(this);
        buttons_[i]->Create(QString::fromUtf8(s.caption), s.red, QRect(F + s.left, top, s.right - s.left, 26), this,
                            kButtonIds[i], kButtonIds[i]);
        connect(buttons_[i], &CPaneButton::commandIssued, this, &CKeihiKoumokuPane::OnCommand);
    }

    // The four grids lie on the same area and start hidden; only the current tab's grid is shown.
    // All of them signal the same slots, which therefore compare sender() with the current grid.
    for (int t = 0; t < kTabs; ++t) {
        auto* g = new CSpreadSheet(this);
        g->Create(QString(), gridArea_, this, kGridIds[t]);
        SetUpGrid(*g);
        g->hide();
        grids_[static_cast<std::size_t>(t)] = g;
        connect(g, &CSpreadSheet::editModeChanged, this, &CKeihiKoumokuPane::OnEditMode);
        connect(g, &CSpreadSheet::doubleClicked, this, &CKeihiKoumokuPane::OnDoubleClick);
        connect(g, &CSpreadSheet::clicked, this, &CKeihiKoumokuPane::OnClick);
    }

    // The order matters: Load writes into the grids created above, and SetUpRowCommands takes the
    // current grid, which depends on tab_.
    Load();
    tab_ = 0;
    SetUpRowCommands();
    active_ = true;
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

void CKeihiKoumokuPane::SetUpGrid(CSpreadSheet& g)
{
    // Redrawing stays off until the columns are set up, so the grid is not painted once per
    // setting.
    g.SetRedraw(false);
    g.SetMaxRows(kKeihiRows);
    g.SetMaxCols(9);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetScrollBars(3);
    g.SetFrozenCols(1);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.SetSelectOptions(6);

    struct Column {
        const char* caption;
        double width;
        int type;
    };
    // The last four columns have width 0 and are not seen; ShowRow keeps the id, attribute, base
    // and row number of the record in them.
    const Column cols[9] = {{"経費名称", 31.0, CSpreadSheet::TypeText},     {"経費属性", 17.0, CSpreadSheet::TypeStatic},
                            {"固定経費額", 11.0, CSpreadSheet::TypeNumber}, {"経費率(％)", 11.0, CSpreadSheet::TypeNumber},
                            {"経費率の対象", 43.0, CSpreadSheet::TypeStatic}, {"", 0, CSpreadSheet::TypeInteger},
                            {"", 0, CSpreadSheet::TypeInteger},             {"", 0, CSpreadSheet::TypeInteger},
                            {"", 0, CSpreadSheet::TypeInteger}};
    for (int c = 1; c <= 9; ++c) {
        const Column& col = cols[c - 1];
        g.SetCurrentCol(c);
        // Row -1 addresses the column as a whole, so the type and limits below are not tied to a
        // single row.
        g.SetCurrentRow(-1);
        g.SetCellType(col.type);
        if (c == 1) g.SetMaxTextLength(static_cast<int>(kKeihiNameBytes));
        if (c == 3) {
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999999.0);
            g.SetNumberMax(999999999.0);
        }
        // A rate has one decimal and lies between 0.0 and 99.9; the calculator's result is held to
        // the same limits because it passes through the cell.
        if (c == 4) {
            g.SetDecimalPlaces(1);
            g.SetNumberMin(0.0);
            g.SetNumberMax(99.9);
        }
        if (c == 6) {
            g.SetIntegerMin(0);
            g.SetIntegerMax(0xFFFFFFFFLL);  // ids use all 32 bits
        }
        if (c >= 7) {
            // The range takes in signed and unsigned 16-bit values. A base with all eight classes
            // is 0xFF08 = 65288, which a signed limit of 32767 would refuse.
            g.SetIntegerMin(-32768);
            g.SetIntegerMax(65535);
        }
        if (c == 3 || c == 4) {
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, col.width);
        g.SetCellValue(c, 0, QString::fromUtf8(col.caption));
    }
    // Leaves the whole-column addressing and returns to a real cell.
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.SetRedraw(true);
}

void CKeihiKoumokuPane::ShowRow(int tab, int r)
{
    CSpreadSheet& g = *Grid(tab);
    const CKeihiKoumokuRows& rows = Rows(tab);
    // A row without an item has its hidden columns cleared too, so no old id or attribute stays
    // behind.
    if (!rows.IsItem(r)) {
        for (int c = 1; c <= 9; ++c) g.SetCellValue(c, r, QString());
        return;
    }
    const KeihiRec& rec = rows.Row(r);
    const int a = KeihiAttribute(rec);
    // Amount and rate exclude each other on screen: a fixed amount fills column 3 only, any other
    // attribute fills columns 4 and 5, and no attribute leaves all three blank.
    const bool rated = a != kKeihiNone && a != kKeihiKingaku;
    g.SetCellValue(1, r, NameOf(rec));
    g.SetCellValue(2, r, QString::fromStdString(KeihiZokuseiName(a)));
    g.SetCellValue(3, r, a == kKeihiKingaku ? QString::fromStdString(CurrencyText(rec.amount)) : QString());
    g.SetCellValue(4, r, rated ? QString::fromStdString(CurrencyText(rec.rate)) : QString());
    g.SetCellValue(5, r, rated ? QString::fromStdString(KeihiTaishouName(KeihiBase(rec))) : QString());
    g.SetCellValue(6, r, QString::number(rec.id));
    g.SetCellValue(7, r, a);
    g.SetCellValue(8, r, static_cast<int>(KeihiBase(rec)));
    g.SetCellValue(9, r, static_cast<int>(rec.row));
}

void CKeihiKoumokuPane::ShowRows(int tab)
{
    CSpreadSheet& g = *Grid(tab);
    g.SetRedraw(false);
    for (int r = 1; r <= kKeihiRows; ++r) ShowRow(tab, r);
    g.SetRedraw(true);
}

void CKeihiKoumokuPane::Load()
{
    for (int t = 0; t < kTabs; ++t) {
        rows_[static_cast<std::size_t>(t)].Load();  // a master that cannot be read shows empty
        // The rows are loaded even where a grid does not exist yet; only the display is skipped.
        if (Grid(t)) ShowRows(t);
    }
}

bool CKeihiKoumokuPane::Save()
{
    // One failure does not stop the loop: the remaining masters are still written, each failed one
    // gets its own message, and the result is false if at least one failed.
    bool all = true;
    for (CKeihiKoumokuRows& rows : rows_) {
        if (rows.Save()) continue;
        all = false;
        ShowMessage("「" + KeihiFileName(rows.Kind()) + "」に書き込めませんでした。" + KeihiKindCaption(rows.Kind()) +
                        "の変更は保存されていません。",
                    kProductCaption, MsgIcon::Warning);
    }
    return all;
}

void CKeihiKoumokuPane::ApplyEnterAction()
{
    // Set on all the grids, hidden ones included, so the setting already holds when the user
    // changes tabs.
    const int move = GlobalOptionSettei().GetActiveCellMove();
    for (CSpreadSheet* g : grids_)
        if (g) g->SetEnterMove(move);
}

void CKeihiKoumokuPane::SetActive(bool active)
{
    active_ = active;
    // Only the caption is drawn differently for an active pane, so repainting the top band is
    // enough.
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && CurrentGrid()) CurrentGrid()->setFocus();
}

void CKeihiKoumokuPane::SelectTab(int tab)
{
    // The tab does not change while a cell is being edited, so an open edit stays with the grid on
    // view.
    if (tab < 0 || tab >= kTabs || tab == tab_ || CurrentGrid()->GetEditMode()) return;
    // A move in progress refers to rows of the old tab and must end before tab_ changes.
    EndMove();
    Grid(tab)->show();
    // The new grid takes the focus before the old one is hidden; otherwise Qt would pass the focus
    // on from the hidden widget by itself.
    Grid(tab)->setFocus();
    Grid(tab_)->hide();
    tab_ = tab;
    // Follows the change of tab_, so that the grid and the rows the table adapter returns belong
    // to the same tab.
    rowCommands_->SetGrid(Grid(tab));
    // Repaints the tab strip together with the top edge of the page, where the current tab shows.
    update(QRect(frame_, frame_ + caption_ + 28, width() - 2 * frame_, 32));
}

int CKeihiKoumokuPane::ActiveRow() const
{
    const int r = CurrentGrid()->GetActiveRow();
    // 0 stands for no usable row, which covers the header row and anything past the last row.
    return r >= 1 && r <= kKeihiRows ? r : 0;
}

bool CKeihiKoumokuPane::ActiveIsVisibleCell() const
{
    const CSpreadSheet* g = CurrentGrid();
    const int c = g->GetActiveCol(), r = g->GetActiveRow();
    // Stricter than ActiveRow: the cell must also be scrolled into view, so insert and delete are
    // not offered for a row the user cannot see.
    return c >= 1 && r >= 1 && r <= kKeihiRows && g->IsCellVisible(c, r);
}

bool CKeihiKoumokuPane::SelectedBlock(int& a, int& b) const
{
    return BlockOrActiveRows(*CurrentGrid(), ActiveRow(), kKeihiRows, a, b);
}

void CKeihiKoumokuPane::SetUpRowCommands()
{
    CRowCommands::Hooks h;
    h.changed = [this](CRowCommands::Change c, int, int) {
        // The whole tab is redrawn, because inserting, moving or deleting shifts the rows below as
        // well.
        if (c != CRowCommands::Change::Restored) ShowRows(tab_);  // a restore shows its rows itself
    };
    h.deleteCaption = "削除の確認";
    h.eraseCaption = "消去の確認";
    h.question = [this](int a, int b, const char* verb) {
        const QString v = QString::fromUtf8(verb);
        // A single row is named by its item, a block by its numbers, such as rows 3 to 5.
        QString text = a == b ? NameOf(Rows(tab_).Row(a)) : QStringLiteral("%1行から%2行まで").arg(a).arg(b);
        text += QStringLiteral("\nを") + v + QStringLiteral("しますか？");
        // The summary tab holds items fixed by the system, so its question adds that these cannot
        // be deleted or erased.
        if (tab_ == kSummaryTab) {
            text += QStringLiteral("\n\n工事総括経費の共通仮説費、現場経費、一般管理費等は");
            text += QStringLiteral("\nシステム固定なので、") + v + QStringLiteral("できません。");
        }
        return text.toStdString();
    };
    h.copyQuestion = [this](int row) {
        return (NameOf(Rows(tab_).Row(row)) + QStringLiteral("\nを複写しますか？")).toStdString();
    };
    h.restoreAt = [this](bool fromButton) { return RestorePos(fromButton); };
    h.dialogParent = [this] { return static_cast<QWidget*>(this); };
    h.pickRows = [this](int& a, int& b) { return SelectedBlock(a, b); };
    h.declineKeepsSelection = true;
    h.activeRowMayBeHidden = true;
    rowCommands_->SetHooks(std::move(h));
    rowCommands_->SetGrid(CurrentGrid());
}

QPoint CKeihiKoumokuPane::RestorePos(bool fromButton) const
{
    const CPaneButton* b = Button(513);
    // The place under the button also serves the menu command when the menu bar entry cannot be
    // found.
    const QPoint underButton = b->mapToGlobal(QPoint(0, b->height()));
    if (fromButton) return underButton;
    // Below the second item of the main window's menu bar.
    const std::optional<QPoint> below = FindBelowMenuBarEntry(this, 1);
    return below ? *below + QPoint(0, 1) : underButton;
}

bool CKeihiKoumokuPane::IsMoving() const { return rowCommands_->IsMoving(); }

void CKeihiKoumokuPane::EndMove() { rowCommands_->EndMove(); }

void CKeihiKoumokuPane::EnableRowButtons(bool on)
{
    // Insert, delete and move are switched off while a cell is edited, as they would shift rows
    // under the open edit. Copy and restore are left as they are.
    for (int id : {500, 503, 501})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

// --- grid events -----------------------------------------------------------------------------

void CKeihiKoumokuPane::OnEditMode(int col, int row, int mode, bool changed)
{
    // Mode 1 reports the start of an edit and other modes its end. Signals from grids other than
    // the current one are dropped, since the row numbers are applied to the current tab.
    CSpreadSheet* g = CurrentGrid();
    if (sender() != g) return;
    CKeihiKoumokuRows& rows = CurrentRows();
    if (mode == 1) {
        EndMove();
        // A name may be typed in any row, even one without an item; amount and rate depend on what
        // the model allows for the row.
        bool allowed = col == 1;
        if (col == calcCol_ && row == calcRow_) allowed = false;  // the calculator opens instead
        else if (col == 3) allowed = rows.CanEditAmount(row);
        else if (col == 4) allowed = rows.CanEditRate(row);
        else if (col != 1) allowed = rows.IsItem(row);
        if (!allowed) {
            g->SetEditMode(false);
            return;
        }
        EnableRowButtons(false);
        return;
    }
    EnableRowButtons(true);
    // The buttons are enabled again before this return, so an edit that ends without a change
    // releases them too.
    if (!changed || row < 1 || row > kKeihiRows) return;
    const QString text = g->GetCellValue(col, row);
    if (col == 1) {
        // A name that cannot be converted to Shift-JIS never reaches the model; the ShowRow at the
        // end then puts the old name back into the cell.
        const std::optional<std::string> name = QStringToSjis(text);
        if (!name) ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
        else rows.SetName(row, *name);
    } else if (col == 3 || col == 4) {
        // A cell that does not hold a number reads as 0.
        const std::int64_t v = ParseCurrencyText(text.toStdString()).value_or(0);
        if (col == 3) rows.SetAmount(row, v);
        else rows.SetRate(row, v);
    }
    ShowRow(tab_, row);
}

void CKeihiKoumokuPane::OnDoubleClick(int col, int row)
{
    if (sender() != CurrentGrid() || row < 1 || row > kKeihiRows) return;
    EndMove();
    switch (col) {
    case 2: ChooseAttribute(row); break;
    case 3:
    case 4: {
        const CKeihiKoumokuRows& rows = CurrentRows();
        const bool allowed = col == 3 ? rows.CanEditAmount(row) : rows.CanEditRate(row);
        // With calculator input switched off nothing is recorded here, and the double-click starts
        // an ordinary edit of the cell.
        if (!allowed || !GlobalOptionSettei().IsDentakuInput() || !CurrentGrid()->IsCellVisible(col, row)) break;
        // The double-click would start an edit of the cell: it is refused, and the calculator
        // opens once the event has returned.
        calcCol_ = col;
        calcRow_ = row;
        // With the pane as the timer's context, the call is dropped if the pane is destroyed
        // first.
        QTimer::singleShot(0, this, [this, col, row] { OpenCalculator(col, row); });
        break;
    }
    case 5: ChooseBase(row); break;
    default: break;
    }
}

void CKeihiKoumokuPane::OnClick(int /*col*/, int row)
{
    if (sender() != CurrentGrid()) return;
    // While a row is being moved, the clicked row is its target.
    rowCommands_->Drop(row);
}

void CKeihiKoumokuPane::ChooseAttribute(int row)
{
    CKeihiKoumokuRows& rows = CurrentRows();
    if (!rows.CanChooseAttribute(row)) return;
    CKeihiZokuseiDlg dlg(this);
    dlg.pos = QCursor::pos();
    // The kind decides which attributes are offered: kinds 1 and 2 add the consumables of chosen
    // classes to the other two.
    dlg.context = rows.Kind();
    if (dlg.DoModal() != QDialog::Accepted) return;
    // The row is redrawn only if the model accepted the attribute.
    if (rows.SetAttribute(row, dlg.zokusei)) ShowRow(tab_, row);
}

void CKeihiKoumokuPane::ChooseBase(int row)
{
    CKeihiKoumokuRows& rows = CurrentRows();
    if (!rows.IsItem(row)) return;
    const int a = KeihiAttribute(rows.Row(row));
    const std::uint16_t base = KeihiBase(rows.Row(row));
    // A rate chooses from the list of bases. Consumables by class always use base 8, so that
    // branch goes straight to the classes. For the other attributes nothing opens.
    if (a == kKeihiRitsu) {
        CKeihiTaishouDlg dlg(this);
        dlg.pos = QCursor::pos();
        dlg.context = rows.Kind();
        dlg.base = base;
        if (dlg.DoModal() != QDialog::Accepted) return;
        if (rows.SetBase(row, static_cast<std::uint16_t>(dlg.base))) ShowRow(tab_, row);
    } else if (a == kKeihiKubunZatsuzai) {
        CKeihiZairyouKubunDlg dlg(this);
        dlg.pos = QCursor::pos();
        // A stored base other than 8 has no classes to offer, so the dialog starts with none.
        dlg.classBits = KeihiBaseCode(base) == kTaishouKubun ? KeihiBaseClasses(base) : 0u;
        if (dlg.DoModal() != QDialog::Accepted) return;
        // Packed as the base dialog does it: classes A and B give 0x0300 | 8 = 0x0308.
        const auto chosen = static_cast<std::uint16_t>((dlg.classBits & 0xFF00) | kTaishouKubun);
        if (rows.SetBase(row, chosen)) ShowRow(tab_, row);
    }
}

void CKeihiKoumokuPane::OpenCalculator(int col, int row)
{
    // Cells count from 1, so 0 matches none and OnEditMode allows edits of this cell again. It is
    // reset before the checks, so that no early return leaves the cell locked.
    calcCol_ = calcRow_ = 0;
    // The pane may have been closed between the double-click and this delayed call.
    if (finished_) return;
    CSpreadSheet* g = CurrentGrid();
    CDentakuDlg calc(this);
    calc.SetCellRect(g->CellScreenRect(col, row));
    calc.SetStartText(g->GetCellValue(col, row));
    if (calc.DoModal() != QDialog::Accepted) return;
    const QString before = g->GetCellValue(col, row);
    // Through the cell, so that its limits hold: a result it refuses reads as 0.
    g->SetCellValue(col, row, calc.ResultText());
    const QString after = g->GetCellValue(col, row);
    // Compares the cell's text, not the calculator's, so a result that the cell shows the same way
    // as before changes nothing.
    if (after == before) return;
    const std::int64_t v = ParseCurrencyText(after.toStdString()).value_or(0);
    CKeihiKoumokuRows& rows = CurrentRows();
    if (col == 3) rows.SetAmount(row, v);
    else rows.SetRate(row, v);
    ShowRow(tab_, row);
}

// --- commands --------------------------------------------------------------------------------

bool CKeihiKoumokuPane::IsCommandEnabled(int id) const
{
    // Conditions differ by command: moving and erasing need an item in the active row, while
    // deleting also accepts an empty row as long as its cell is visible. Ids not listed, copy
    // among them, count as enabled.
    const CKeihiKoumokuRows& rows = Rows(tab_);
    switch (id) {
    case CommandIds::kBtnInsert:
    case CommandIds::kCmdInsertBlank: return ActiveIsVisibleCell() && rows.CanInsert(ActiveRow());
    case CommandIds::kBtnMove:
    case CommandIds::kCmdMove:
    case CommandIds::kCmdErase: return rows.IsItem(ActiveRow());
    case CommandIds::kBtnDelete:
    case CommandIds::kCmdDelete: return ActiveIsVisibleCell();
    case CommandIds::kCmdRestore: return !rows.RestoreList().empty();
    default: return true;
    }
}

bool CKeihiKoumokuPane::OnCommand(int id)
{
    // Serves both the pane's buttons and commands passed in from outside. True means the id
    // belongs to the pane, even if the command then did nothing; false leaves it to the caller.
    switch (id) {
    case CommandIds::kBtnInsert:
    case CommandIds::kCmdInsertBlank: rowCommands_->Insert(); return true;
    case CommandIds::kBtnMove:
    case CommandIds::kCmdMove: rowCommands_->ToggleMove(); return true;
    case CommandIds::kBtnCopy: rowCommands_->Copy(); return true;
    case CommandIds::kBtnDelete:
    case CommandIds::kCmdDelete: rowCommands_->Delete(); return true;
    case CommandIds::kCmdErase: rowCommands_->Erase(); return true;
    // The flag selects where the restore list opens: under the button here, below the menu bar for
    // the menu command.
    case CommandIds::kBtnRestore: rowCommands_->Restore(true); return true;
    case CommandIds::kCmdRestore: rowCommands_->Restore(false); return true;
    case CommandIds::kBtnOk: OnOk(); return true;
    case CommandIds::kBtnCancel: OnCancel(); return true;
    case CommandIds::kCmdRepaint: CurrentGrid()->update(); CurrentGrid()->View()->viewport()->update(); return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72543); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72551); return true;
    default: return false;
    }
}

// --- closing ---------------------------------------------------------------------------------

void CKeihiKoumokuPane::TakeOverEdits()
{
    // An edit still open is kept, as Enter would keep it.
    for (CSpreadSheet* g : grids_)
        if (g) CommitCellEdit(*g);
}

bool CKeihiKoumokuPane::Close()
{
    // A pane that was never opened or is already finished counts as closed. False is returned only
    // when saving failed, and the pane then stays open.
    if (!opened_ || finished_) return true;
    if (!Finish(true)) return false;
    // Deletion waits for the event loop, because the call can come from a signal of one of the
    // pane's own buttons.
    deleteLater();
    return true;
}

void CKeihiKoumokuPane::OnOk()
{
    Close();
}

void CKeihiKoumokuPane::OnCancel()
{
    if (!opened_ || finished_) return;
    EndMove();
    // Edits are ended before the changed marks are cleared, since ending one can run OnEditMode,
    // which writes to the rows.
    for (CSpreadSheet* g : grids_)
        if (g && g->GetEditMode()) g->SetEditMode(false);
    for (CKeihiKoumokuRows& rows : rows_) rows.SetChanged(false);
    // Without saving Finish cannot fail, so the pane can be deleted right after it.
    Finish(false);
    deleteLater();
}

bool CKeihiKoumokuPane::Finish(bool save)
{
    // Lets the destructor and repeated closes call this without saving twice or emitting closed()
    // again.
    if (finished_) return true;
    EndMove();
    if (save) {
        TakeOverEdits();
        // A master that was not written stays on screen with its edits (the user was told).
        if (!Save()) return false;
    }
    // Set only after a successful save, so a failed close can be tried again, and before closed()
    // is emitted, so a receiver that calls Close() gets an immediate return.
    finished_ = true;
    SetImeOpen(this, 0);
    hide();
    emit closed();
    return true;
}

// --- painting and input ----------------------------------------------------------------------

void CKeihiKoumokuPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    DrawRaisedEdge(p, this, page_);
    // The sunken edge lies 2 pixels outside the grid, where the grid does not cover it.
    DrawSunkenEdge(p, this, gridArea_.adjusted(-2, -2, 2, 2));
    std::vector<QRect> tabs;
    QStringList captions;
    for (int t = 0; t < kTabs; ++t) {
        tabs.push_back(TabRect(t));
        captions << TabCaption(t);
    }
    // Drawn last, because the tabs share a pixel row with the top edge of the page and must lie
    // over it.
    DrawTabStrip(p, this, tabs, captions, tab_, page_, LayoutTextOffset);
}

void CKeihiKoumokuPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    for (int t = 0; t < kTabs; ++t)
        if (TabHitRect(t).contains(e->position().toPoint())) {
            SelectTab(t);
            return;
        }
}

void CKeihiKoumokuPane::keyPressEvent(QKeyEvent* e)
{
    // The pane can hold the focus itself, so keys that arrive here are offered to the current grid
    // first; only those it does not take get the default handling.
    if (!OfferKeyToChild(this, CurrentGrid() ? CurrentGrid()->View() : nullptr, e)) QWidget::keyPressEvent(e);
}
