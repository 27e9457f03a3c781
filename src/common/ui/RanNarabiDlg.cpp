/*
 * Edits the order and background marks of a list of columns. The table entries_ holds the data and
 * the grid only shows it, so each change goes to the table and ShowRow redraws the row from there.
 * A move takes two steps: OnMove remembers the active row in moveRow_, and the next click on the
 * grid names the destination. Changes reach the table as they are made, not at OK.
 */
#include "common/ui/RanNarabiDlg.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/ModalDialogs.h"

namespace {
// Entry names are kept in CP932, while the message text around them is UTF-8.
std::string Quoted(const std::string& cp932Name, const char* after)
{
    return "「" + Cp932ToUtf8(cp932Name) + "」" + after;
}
}  // namespace

CRanNarabiDlg::CRanNarabiDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("欄の並び順の変更"));
    setObjectName(QStringLiteral("280"));
    auto* move = new QPushButton(QStringLiteral("移動"), this);
    move->setObjectName(QStringLiteral("1633"));
    grid_ = new CSpreadSheet(this);
    grid_->setObjectName(QStringLiteral("1634"));
    grid_->setMinimumSize(230, 390);
    const DialogButtonRow buttons = MakeDialogButtons(this);
    auto* top = new QHBoxLayout;
    top->addWidget(move);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(top);
    layout->addWidget(grid_);
    layout->addLayout(buttons.layout);
    connect(move, &QPushButton::clicked, this, &CRanNarabiDlg::OnMove);
    connect(grid_, &CSpreadSheet::clicked, this, &CRanNarabiDlg::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CRanNarabiDlg::OnDoubleClick);
}

// These three work on the table alone and leave the grid as it is, so entries have to be set
// before the first show.
bool CRanNarabiDlg::SetEntryCount(int n) { return entries_.SetEntryCount(n); }
void CRanNarabiDlg::SetEntry(int index, std::string_view nameCp932, int id, uint8_t background)
{
    entries_.SetEntry(index, nameCp932, id, background);
}
bool CRanNarabiDlg::GetEntry(int index, int& id, uint8_t& background) const
{
    return entries_.GetEntry(index, id, background);
}

int CRanNarabiDlg::DoModal() { return RunModal(*this); }

void CRanNarabiDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CRanNarabiDlg::Init()
{
    // The grid gets its rows from the table once; a count changed after the first show does not
    // change the number of rows.
    if (initialised_) return;
    initialised_ = true;
    CSpreadSheet& g = *grid_;
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(2);
    g.SetMaxRows(entries_.Count());
    g.SetMaxCols(2);
    g.SetCurrentRow(-1);
    g.SetCurrentCol(1);
    g.SetCellType(CSpreadSheet::TypeStatic);
    g.SetColWidth(1, 17.0);
    g.SetCellValue(1, 0, QStringLiteral("欄の名前"));
    g.SetCurrentCol(2);
    g.SetCellType(CSpreadSheet::TypeStatic);
    g.SetHAlign(2);
    g.SetColWidth(2, 5.0);
    g.SetCellValue(2, 0, QStringLiteral("背景"));
    // Entries count from 1 like the grid's rows; row 0 holds the captions.
    for (int r = 1; r <= entries_.Count(); ++r) ShowRow(r);
    // Starts with cell (0, 0) active, which OnMove takes as nothing chosen yet and answers with a
    // request to click a name.
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
}

void CRanNarabiDlg::ShowRow(int row)
{
    grid_->SetCellValue(1, row, SjisToQString(entries_.Name(row)));
    grid_->SetCellValue(2, row, entries_.Background(row) ? QStringLiteral("有") : QString());
}

void CRanNarabiDlg::OnMove()
{
    if (moveRow_ > 0) {
        EndMove();  // "移動" again cancels the move
        return;
    }
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (col < 1 || row < 1) {
        ShowMessage("移動する欄の名前をクリックしてください。");
        return;
    }
    // An active row scrolled out of sight is not picked up, so the user does not move a row they
    // cannot see.
    if (!grid_->IsCellVisible(col, row)) return;
    // The first two entries are fixed: they can be neither moved nor, in OnClick, chosen as a
    // destination.
    if (row <= 2) {
        ShowMessage(Quoted(entries_.Name(row), "は移動できません。"));
        return;
    }
    moveRow_ = row;
    cursor_.SetSheetCursor(1, *grid_);
}

void CRanNarabiDlg::EndMove()
{
    // moveRow_ and the grid's cursor change together; 0 means that no move is pending.
    moveRow_ = 0;
    cursor_.SetSheetCursor(0, *grid_);
}

void CRanNarabiDlg::OnClick(int col, int row)
{
    // Asked of the grid, so a cell reached with the arrow keys toggles on its first click.
    const bool wasActive = grid_->WasActiveBeforeClick(col, row);
    // While a move is pending, a click only picks the destination. It ends the move whatever was
    // hit, even a caption, a fixed row or the row being moved.
    if (moveRow_ > 0) {
        const int from = moveRow_;
        if (row >= 1 && row <= 2) {
            ShowMessage(Quoted(entries_.Name(row), "に置くことはできません。"));
        } else if (row > 2 && row != from && row <= entries_.Count()) {
            // The rows between shift by one in the grid as in the table.
            CSpreadSheet& g = *grid_;
            g.SetCurrentCol(1);
            g.SetBlockEndCol(2);
            // Moving row 6 to 3 shifts the block 3 to 5 down to start at 4. Moving row 3 to 6
            // shifts the block 4 to 6 up to start at 3. Either way the destination row is left to
            // be filled.
            if (row < from) {
                g.SetCurrentRow(row);
                g.SetBlockEndRow(from - 1);
                g.SetDestRow(row + 1);
            } else {
                g.SetCurrentRow(from + 1);
                g.SetBlockEndRow(row);
                g.SetDestRow(from);
            }
            g.SetDestCol(1);
            g.SetBlockMode(true);
            g.RunAction(CSpreadSheet::ActionMove);
            g.SetBlockMode(false);
            // The table has to be changed before ShowRow, which reads the moved entry's name and
            // mark from it to fill the destination row.
            entries_.Move(from, row);
            ShowRow(row);
        }
        EndMove();
        return;
    }
    // The first click on a background cell only makes it active; a click on the cell that was
    // already active switches the mark.
    if (col == 2 && row >= 1 && wasActive) {
        entries_.ToggleBackground(row);
        ShowRow(row);
    }
}

void CRanNarabiDlg::OnDoubleClick(int col, int row)
{
    // During a move, clicks choose the destination, so a double click must not switch a background
    // as well.
    if (moveRow_ > 0) return;
    if (col == 2 && row >= 1 && col == grid_->GetActiveCol() && row == grid_->GetActiveRow()) {
        entries_.ToggleBackground(row);
        ShowRow(row);
    }
}

void CRanNarabiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    // Painted on the dialog 2 pixels outside the grid, since the grid covers its own area.
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}
