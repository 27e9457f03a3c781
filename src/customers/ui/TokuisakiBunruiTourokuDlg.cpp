/*
 * Edits the fixed list of customer classes in a two-column grid and saves it as a whole on
 * closing. rows_ is the model and the grid shows it: typed names arrive in OnEditMode, while the
 * buttons go through OnCommand to commands_, which works on rows_ through RowTable and then has
 * the grid refilled. A newly named class is written at once because it needs a code; the rest
 * waits for OnClose. bunruiTable is read on the first show, so it must be set before, and is
 * overwritten only after a successful save. changed_ decides whether closing writes at all.
 */
#include "customers/ui/TokuisakiBunruiTourokuDlg.h"

#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QPainter>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/GridInput.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "customers/ui/TokuisakiUi.h"

// The class rows as the row commands see them. Nothing is kept for restoring: a deleted class
// is only remembered for the save.
class CTokuisakiBunruiTourokuDlg::RowTable : public IRowTable {
public:
    explicit RowTable(CTokuisakiBunruiRows& rows) : rows_(rows) {}
    int RowCount() const override { return CTokuisakiBunruiRows::kRows; }
    bool Holds(int row) const override { return !rows_.IsEmpty(row); }
    bool AnyStored(int first, int last) const override
    {
        for (int r = first; r <= last; ++r)
            if (!rows_.IsEmpty(r)) return true;
        return false;
    }
    // The insert itself looks for a free row below; no button is greyed by it.
    bool CanInsertRow(int) const override { return true; }
    bool InsertRow(int row) override { return rows_.Insert(row); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int from, int to) override { return rows_.Move(from, to); }
    void EraseRows(int, int) override {}
    void DeleteRows(int first, int last) override
    {
        // Goes from the bottom up, so that the numbers of the rows still to be deleted stay valid
        // even if rows below a deleted one move up.
        for (int r = last; r >= first; --r) rows_.Delete(r);
    }
    bool CanRestore() const override { return false; }
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override {}

private:
    CTokuisakiBunruiRows& rows_;
};

CTokuisakiBunruiTourokuDlg::~CTokuisakiBunruiTourokuDlg()
{
    // The grid outlives the row commands: an edit it ends while it goes must not reach them.
    grid_->disconnect(this);
}

CTokuisakiBunruiTourokuDlg::CTokuisakiBunruiTourokuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("30744"));
    setWindowTitle(QStringLiteral("得意先分類の登録"));
    resize(232, 458);

    grid_ = new CSpreadSheet(this);
    grid_->setObjectName(QStringLiteral("1127"));
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CTokuisakiBunruiTourokuDlg::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CTokuisakiBunruiTourokuDlg::OnClick);

    rowTable_ = std::make_unique<RowTable>(rows_);
    CRowCommands::Hooks hooks;
    // Runs after a row command. One command can shift many rows, so the whole grid is refilled
    // from rows_ rather than a single line.
    hooks.changed = [this](CRowCommands::Change, int, int) {
        changed_ = true;
        ShowRows();
    };
    // The buttons take the active row of the name column, without a question or the selection.
    hooks.activeRow = [this] { return ActiveRow(); };
    // Row 0 stands for "no usable row"; returning false then leaves the command without a range to
    // work on.
    hooks.pickRows = [this](int& first, int& last) {
        first = last = ActiveRow();
        return first != 0;
    };
    hooks.deleteWithoutQuestion = true;
    hooks.deleteDeselects = false;
    // The commands keep working on *rowTable_, so the table is created first; as the member
    // declared earlier it is also destroyed later.
    commands_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
    commands_->SetGrid(grid_);

    insert_ = new CPaneButton(this);
    delete_ = new CPaneButton(this);
    move_ = new CPaneButton(this);
    close_ = new CPaneButton(this);
    insert_->Create(QStringLiteral("挿入"), false, QRect(), this, kInsert, 500);
    delete_->Create(QStringLiteral("削除"), true, QRect(), this, kDelete, 503);
    move_->Create(QStringLiteral("移動"), false, QRect(), this, kMove, 501);
    close_->Create(QStringLiteral("閉じる"), false, QRect(), this, kClose, 0);
    for (CPaneButton* b : {insert_, delete_, move_, close_})
        connect(b, &CPaneButton::commandIssued, this, &CTokuisakiBunruiTourokuDlg::OnCommand);
    Layout();
}

CPaneButton* CTokuisakiBunruiTourokuDlg::Button(int id) const
{
    switch (id) {
    case kInsert: return insert_;
    case kDelete: return delete_;
    case kMove: return move_;
    case kClose: return close_;
    default: return nullptr;
    }
}

// Positions are in pixels of the client area. QRect::bottom() is one less than the height, hence
// the + 1: at 232 by 458 the close button lands at x = (232 - 58) / 2 = 87 and y = 457 + 1 - 30 =
// 428.
void CTokuisakiBunruiTourokuDlg::Layout()
{
    const QRect c = rect();
    insert_->setGeometry(c.left() + 4, c.top() + 2, 42, 26);
    delete_->setGeometry(c.left() + 4 + 42, c.top() + 2, 42, 26);
    move_->setGeometry(c.left() + 4 + 84, c.top() + 2, 42, 26);
    close_->setGeometry((c.width() - 58) / 2, c.bottom() + 1 - 30, 58, 26);
    grid_->setGeometry(QRect(QPoint(c.left() + 6, c.top() + 34), QPoint(c.right() - 6, c.bottom() - 36)));
}

void CTokuisakiBunruiTourokuDlg::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CTokuisakiBunruiTourokuDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CTokuisakiBunruiTourokuDlg::Init()
{
    // A dialog can be shown more than once; loading again would throw away the edits held in
    // rows_.
    if (initialised_) return;
    initialised_ = true;
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(2);
    g.SetMaxRows(CTokuisakiBunruiRows::kRows);
    g.SetCurrentCol(1);
    g.SetCurrentRow(-1);
    g.SetTextOption9C(6);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetProp0D(1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(12);
    g.SetColWidth(1, 21.0);
    g.SetCellValue(1, 0, QStringLiteral("分類名称"));
    // The code shows which rows hold a class; it is the database's, never typed.
    g.SetCurrentCol(2);
    g.SetCellType(CSpreadSheet::TypeStatic);
    g.SetHAlign(1);
    g.SetColWidth(2, 6.0);
    g.SetCellValue(2, 0, QStringLiteral("コード"));

    if (bunruiTable) rows_.Load(bunruiTable);
    ShowRows();
    if (requestedLeft != 0 || requestedTop != 0) PlaceInsideDesktop(this, QPoint(requestedLeft, requestedTop), 1);
    // Reset after the grid is filled, so that nothing done during the setup counts as an edit by
    // the user.
    changed_ = false;
    grid_->setFocus();
}

// Copies rows_ into the grid, with redrawing off so that the refill appears in one step. A row
// without a class shows an empty code cell instead of 0.
void CTokuisakiBunruiTourokuDlg::ShowRows()
{
    grid_->SetRedraw(false);
    for (int r = 1; r <= CTokuisakiBunruiRows::kRows; ++r) {
        const TokuisakiBunruiRow& row = rows_.Row(r);
        grid_->SetCellValue(1, r, SjisToQString(row.name));
        grid_->SetCellValue(2, r, row.code > 0 ? QVariant(row.code) : QVariant(QString()));
    }
    grid_->SetRedraw(true);
}

void CTokuisakiBunruiTourokuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

int CTokuisakiBunruiTourokuDlg::ActiveRow() const
{
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (col != 1 || row < 1 || row > CTokuisakiBunruiRows::kRows) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

void CTokuisakiBunruiTourokuDlg::EnableRowButtons(bool on)
{
    for (CPaneButton* b : {insert_, delete_, move_}) b->Enable(on);
}

void CTokuisakiBunruiTourokuDlg::OnEditMode(int /*col*/, int row, int mode, bool changed)
{
    // Starting or ending a cell edit cancels a pending move; otherwise the next click would drop a
    // row the user no longer has in mind.
    commands_->EndMove();
    // While a cell is being edited the row buttons are off, since a row command would shift rows
    // under the open editor.
    if (mode != 0) {
        EnableRowButtons(false);
        return;
    }
    if (changed && row >= 1 && row <= CTokuisakiBunruiRows::kRows) {
        // A copy, not a reference: SetRow below overwrites the row, and the old name and code are
        // still needed after it.
        const TokuisakiBunruiRow old = rows_.Row(row);
        const std::optional<std::string> name = QStringToSjis(grid_->GetCellValue(1, row));
        if (!name) {
            ShowMessage(kUnusableCharacterMessage);
            grid_->SetCellValue(1, row, SjisToQString(old.name));
        } else {
            // The name changes but the code stays, so customers that refer to the class by its
            // code pick up the new name.
            rows_.SetRow(row, *name, old.code);
            if (old.code <= 0 && !rows_.Row(row).name.empty()) {
                // A new class gets its code now; a failed write leaves the row without one.
                TokuisakiBunruiRec rec{};
                CopySjisField(rec.name, rows_.Row(row).name);
                CTokuisakiDb db;
                if (db.AddBunrui(&rec, row)) rows_.SetRow(row, rows_.Row(row).name, rec.code);
            }
            // Read back from rows_ instead of from the typed text, so the cell shows exactly what
            // the model kept.
            grid_->SetCellValue(1, row, SjisToQString(rows_.Row(row).name));
            const int code = rows_.Row(row).code;
            grid_->SetCellValue(2, row, code > 0 ? QVariant(code) : QVariant(QString()));
            changed_ = true;
        }
    }
    EnableRowButtons(true);
    update();
}

void CTokuisakiBunruiTourokuDlg::OnClick(int /*col*/, int row)
{
    // Hands the clicked row to the commands as the target of a move begun with the move button.
    commands_->Drop(row);
}

void CTokuisakiBunruiTourokuDlg::OnCommand(int id)
{
    switch (id) {
    case kInsert: commands_->Insert(); break;
    case kDelete: commands_->Delete(); break;
    case kMove: commands_->ToggleMove(); break;
    case kClose:
        OnClose();
        break;
    default:
        break;
    }
}

void CTokuisakiBunruiTourokuDlg::OnClose()
{
    // An open cell edit is taken over as Enter would.
    CommitCellEdit(*grid_);
    // Tested only after the open edit was committed: that commit can run OnEditMode, which sets
    // changed_. Tested earlier, the last typed name would be lost.
    if (!changed_) {
        reject();
        return;
    }
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots];
    rows_.Store(table);
    // Deleted classes are written with 行番号 0: customers may still name them, and the next
    // load leaves them out instead of putting them back into their old slots.
    std::vector<TokuisakiBunruiRec> removed;
    for (const TokuisakiBunruiRow& gone : rows_.Removed()) {
        if (gone.code <= 0) continue;  // never stored
        TokuisakiBunruiRec rec{};
        rec.code = gone.code;
        CopySjisField(rec.name, gone.name);
        removed.push_back(rec);
    }
    CTokuisakiDb db;
    if (!db.SaveBunruiTable(table, removed)) {
        // Nothing was written (said so): the dialog stays with its edits, and the customer list
        // keeps the classes that are stored.
        return;
    }
    // The caller's table is replaced only here, after the save succeeded, so it never shows
    // classes that were not stored.
    if (bunruiTable) std::copy(std::begin(table), std::end(table), bunruiTable);
    accept();
}
