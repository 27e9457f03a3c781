/*
 * Edits a fixed table of slots through a grid, with one base class for the buttons, the row moves
 * and the closing. The derived dialogs supply the columns, the table access, the new codes and the
 * message texts. ReadSlots fills the grid on the first show, the edits then live in the grid cells
 * alone, and OnClose passes them to WriteSlots when changed_ is set. A code of 0 marks a free row
 * throughout. The caller must set the table, and for subgroups the parent code, before the dialog
 * is shown.
 */
#include "cad/ui/CadGroupDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "cad/ui/CadTaiouSlots.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

enum Command { kInsert = 500, kDelete = 503 };
constexpr int kSlots = kCadGroupSlots;
constexpr int kButtonTop = 2;

}  // namespace

CCadGroupDlgBase::CCadGroupDlgBase(QWidget* owner, int dialogId, const char* caption, int gridId, int gridWidth)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::number(dialogId));
    setWindowTitle(QString::fromUtf8(caption));
    const DialogUnits du = kDialogUnits;
    // The grid starts below the buttons even at a small dialog scale: they end at pixel 28 and 4
    // more are left free, so the top is at least 32.
    const int gridTop = std::max(du.Y(14), kButtonTop + 26 + 4);
    resize(du.X(gridWidth + 2), gridTop + du.Y(114) + du.Y(3));
    struct B {
        int id;
        const char* caption;
        bool red;
        int tooltip;
        int x, width;
    };
    static const B kButtons[] = {{kCloseButton, "閉じる", false, 0, 5, 72},
                                 {kInsert, "挿入", false, 500, 80, 42},
                                 {kDelete, "削除", true, 503, 122, 42}};
    for (const B& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(b.x, kButtonTop, b.width, 26), this, b.id, b.tooltip);
        connect(button, &CPaneButton::commandIssued, this, &CCadGroupDlgBase::OnCommand);
        buttons_.push_back(button);
    }
    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(du.X(1) + 2, gridTop, du.X(gridWidth), du.Y(114)), this, gridId);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CCadGroupDlgBase::OnEditMode);
}

int CCadGroupDlgBase::DoModal() { return RunModal(*this); }

void CCadGroupDlgBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show fills the grid; filling it again on a later one would throw away the
    // edits.
    if (started_) return;
    started_ = true;
    CSpreadSheet& g = *grid_;
    g.SetMaxRows(kSlots);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    SetUpColumns();
    // SetUpColumns decides how many columns there are. The count must be known before Fill,
    // because SetGridRow and GridRow touch the parent column only when there are three.
    columns_ = g.GetMaxCols();
    ApplyEnterActionToGrid(g);
    Fill();
    changed_ = false;
    if (requestedLeft != 0 && requestedTop != 0) {
        PlaceDialogAt(this, QPoint(requestedLeft, requestedTop));
        // Only negative coordinates are corrected, so the title bar stays reachable at the left
        // and top; the right and bottom edges are not checked.
        if (KeepOnScreen()) move(std::max(0, x()), std::max(0, y()));
    }
}

void CCadGroupDlgBase::Fill()
{
    const std::vector<Row> rows = ReadSlots();
    // Grid row 0 holds the captions, so row 1 shows slot 0. ReadSlots must return kSlots entries,
    // since the index is not checked.
    for (int r = 1; r <= kSlots; ++r) SetGridRow(r, rows[static_cast<std::size_t>(r - 1)]);
}

CCadGroupDlgBase::Row CCadGroupDlgBase::GridRow(int row) const
{
    Row r;
    // An empty cell converts to 0, which is how a free row is recognised.
    r.code = grid_->GetCellValue(1, row).toInt();
    r.name = grid_->GetCellValue(2, row);
    if (columns_ >= 3) r.parent = grid_->GetCellValue(3, row).toInt();
    return r;
}

void CCadGroupDlgBase::SetGridRow(int row, const Row& r)
{
    // With code 0 the name and parent are blanked as well, so setting Row{} clears a row
    // completely.
    grid_->SetCellValue(1, row, r.code != 0 ? QString::number(r.code) : QString());
    grid_->SetCellValue(2, row, r.code != 0 ? r.name : QString());
    if (columns_ >= 3) grid_->SetCellValue(3, row, r.code != 0 ? QString::number(r.parent) : QString());
}

std::vector<std::int32_t> CCadGroupDlgBase::Codes() const
{
    // The codes come from the grid and not from the table, so a row named in this session already
    // counts when the next free code is sought.
    std::vector<std::int32_t> codes;
    for (int r = 1; r <= kSlots; ++r)
        if (const std::int32_t c = grid_->GetCellValue(1, r).toInt(); c != 0) codes.push_back(c);
    return codes;
}

void CCadGroupDlgBase::EnableButtons(bool on)
{
    for (CPaneButton* b : buttons_) b->Enable(on);
}

// Follows the grid into and out of cell editing. Mode 1 is the start, where only the name column
// is let through; otherwise the edit has ended and its result is taken over.
void CCadGroupDlgBase::OnEditMode(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        if (col != 2) {
            grid_->SetEditMode(false);
            return;
        }
        // While a name is being typed the buttons are off, so that no insertion or deletion moves
        // rows under the open editor.
        EnableButtons(false);
        return;
    }
    if (changed && row >= 1 && row <= kSlots) {
        // Only a row without a code gets a new one. A renamed row keeps its code, and so does one
        // whose name is emptied: it stays in use until it is deleted.
        if (grid_->GetCellValue(1, row).toInt() == 0) {
            const std::int32_t code = NewCode();
            grid_->SetCellValue(1, row, QString::number(code));
            if (columns_ >= 3) grid_->SetCellValue(3, row, QString::number(ParentCode()));
        }
        changed_ = true;
    }
    EnableButtons(true);
    grid_->update();
}

void CCadGroupDlgBase::OnCommand(int id)
{
    switch (id) {
    case kCloseButton: OnClose(); break;
    case kInsert: OnInsertRow(); break;
    case kDelete: OnDeleteRow(); break;
    default: break;
    }
}

void CCadGroupDlgBase::OnInsertRow()
{
    // The shift below pushes the last row out, so that row must be free. Free rows further up do
    // not help: with row 100 taken, the insertion is refused.
    if (grid_->GetCellValue(1, kSlots).toInt() != 0) {
        ShowMessage(FullMessage());
        return;
    }
    const int row = grid_->GetActiveRow();
    // Nothing happens when the active cell is out of view, so the user does not change a row that
    // cannot be seen.
    if (row < 1 || row > kSlots || !grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), row)) return;
    // Runs from the bottom up so that each row is copied before it is overwritten: inserting at
    // row 3 first moves 99 to 100 and last 3 to 4.
    for (int r = kSlots; r > row; --r) SetGridRow(r, GridRow(r - 1));
    SetGridRow(row, Row{});
}

void CCadGroupDlgBase::OnDeleteRow()
{
    const int row = grid_->GetActiveRow();
    if (row < 1 || row > kSlots || !grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), row)) return;
    const Row r = GridRow(row);
    // A free row is removed without asking, as no group or subgroup is lost with it.
    if (r.code != 0) {
        const std::string text = "サブグループ、" + r.name.toStdString() + " を削除すると、それに含まれる" + DeleteTail() +
                                 "\n削除しますか？";
        if (ShowMessage(text, "削除確認", MsgIcon::Question, MsgButtons::YesNo) != IDYES) return;
    }
    // Runs from the top down, the opposite of insertion. Afterwards rows 99 and 100 hold the same
    // entry, which is why the last one is cleared.
    for (int n = row; n < kSlots; ++n) SetGridRow(n, GridRow(n + 1));
    SetGridRow(kSlots, Row{});
    // Set for a free row too, because the rows below it have moved to other slots.
    changed_ = true;
}

void CCadGroupDlgBase::OnClose()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An open edit is committed before changed_ is tested, since its end can number a new row and
    // set the flag in OnEditMode.
    CommitCellEdit(*grid_);
    if (changed_) {
        std::vector<Row> rows(kSlots);
        for (int r = 1; r <= kSlots; ++r) {
            Row g = GridRow(r);
            // A free row stays a free entry at its own place, so gaps in the grid are kept as gaps
            // in the table.
            if (g.code == 0) continue;
            g.parent = ParentCode();
            rows[static_cast<std::size_t>(r - 1)] = g;
        }
        WriteSlots(rows);
    }
    QApplication::restoreOverrideCursor();
    accept();
}

void CCadGroupDlgBase::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

namespace {

// A name from the grid into a slot's field: CP932, cut at a character boundary to 54 bytes.
template <std::size_t N>
void StoreName(char (&field)[N], const QString& name)
{
    // A name that does not convert is stored as an empty text.
    CopySjisField(field, QStringToSjis(name).value_or(std::string()));
}

}  // namespace

CCadGroupDlg::CCadGroupDlg(QWidget* owner) : CCadGroupDlgBase(owner, kDialogId, "ＣＡＤグループの編集", 1331, 112) {}

void CCadGroupDlg::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(2);
    // Row -1 addresses the whole column, so the type and text settings below hold for all its
    // cells.
    g.SetCurrentRow(-1);
    g.SetCurrentCol(1);
    g.SetCellType(CSpreadSheet::TypeInteger);
    // Width 0 hides the code from the user, while GridRow can still read it from the cell.
    g.SetColWidth(1, 0);
    g.SetCellValue(1, 0, QString::fromUtf8("ｺｰﾄﾞ"));
    g.SetCurrentCol(2);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(54);
    g.SetTextOption9C(6);
    g.SetColWidth(2, 21.62);
    g.SetCellValue(2, 0, QString::fromUtf8("グループ名"));
}

std::vector<CCadGroupDlgBase::Row> CCadGroupDlg::ReadSlots() const
{
    std::vector<Row> rows(kSlots);
    // Without a table the grid still needs its full number of rows, all free.
    if (!table) return rows;
    for (int i = 0; i < kSlots; ++i) {
        rows[static_cast<std::size_t>(i)].code = table[i].code;
        rows[static_cast<std::size_t>(i)].name = SjisFieldToQString(table[i].name);
    }
    return rows;
}

void CCadGroupDlg::WriteSlots(const std::vector<Row>& rows)
{
    if (!table) return;
    for (int i = 0; i < kSlots; ++i) {
        // Each slot is reset first, so a freed one keeps nothing of its former entry.
        table[i] = CadGroupRec{};
        const Row& r = rows[static_cast<std::size_t>(i)];
        if (r.code == 0) continue;
        table[i].code = r.code;
        StoreName(table[i].name, r.name);
    }
}

std::int32_t CCadGroupDlg::NewCode() const { return NextFreeCadGroupCode(Codes()); }

CCadSubGroupDlg::CCadSubGroupDlg(QWidget* owner)
    : CCadGroupDlgBase(owner, kDialogId, "ＣＡＤサブグループの編集", 1332, 139)
{
}

void CCadSubGroupDlg::SetUpColumns()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(3);
    g.SetCurrentRow(-1);
    // The subgroup's own code and its parent's are both carried in hidden columns.
    for (int c : {1, 3}) {
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeInteger);
        g.SetColWidth(c, 0);
    }
    g.SetCurrentCol(2);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(54);
    g.SetTextOption9C(6);
    g.SetColWidth(2, 28.37);
    g.SetCellValue(2, 0, QString::fromUtf8("サブグループ名"));
}

std::vector<CCadGroupDlgBase::Row> CCadSubGroupDlg::ReadSlots() const
{
    std::vector<Row> rows(kSlots);
    if (!table) return rows;
    for (int i = 0; i < kSlots; ++i) {
        Row& r = rows[static_cast<std::size_t>(i)];
        r.code = table[i].code;
        r.name = SjisFieldToQString(table[i].name);
        r.parent = table[i].parentCode;
    }
    return rows;
}

void CCadSubGroupDlg::WriteSlots(const std::vector<Row>& rows)
{
    if (!table) return;
    for (int i = 0; i < kSlots; ++i) {
        table[i] = CadSubGroupRec{};
        const Row& r = rows[static_cast<std::size_t>(i)];
        if (r.code == 0) continue;
        table[i].code = r.code;
        // The table holds the subgroups of one group, so each used slot gets the same parent,
        // whatever the row carried.
        table[i].parentCode = parentCode;
        StoreName(table[i].name, r.name);
    }
}

std::int32_t CCadSubGroupDlg::NewCode() const { return NextFreeCadSubGroupCode(parentCode, Codes()); }
