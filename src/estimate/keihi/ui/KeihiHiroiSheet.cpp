/*
 * Runs one expense sheet: a grid, two pick lists below it and the row commands, all working on one
 * row table. Typed cells, list picks, picker answers and calculator results go into the table, and
 * ShowRow or ShowRows then writes the grid from it again. Row commands reach the table through
 * RowTable and come back through the RowsChanged hook; Report tells the owner of changes that
 * count. CreateSheet has to come first, since it makes the grid. Open edits, a waiting move and
 * the block kept for restoring are ended or forgotten at set points, so the order of those calls
 * matters.
 */
#include "estimate/keihi/ui/KeihiHiroiSheet.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <string_view>

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/GridInput.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "settings/ui/KeihiDialogs.h"
#include "settings/ui/KeihiListWnd.h"

namespace {

// Hidden columns: the item sheets keep the row key in column 6; the summary sheet keeps the
// rest of the record in columns 6 to 11 (origin, key, master id, attribute, base, row number).
constexpr int kItemCols = 6;
constexpr int kSummaryCols = 11;

// Commands.
constexpr int kCmdInsert = 32100, kBtnInsert = 500;
constexpr int kCmdErase = 32102;
constexpr int kCmdDelete = 32103, kBtnDelete = 503;
constexpr int kCmdRestore = 32104, kBtnRestore = 513;
constexpr int kCmdSort = 242;
constexpr int kBtnMove = 501;
constexpr int kCmdRepaint = 32701;
constexpr int kCmdHelpIndex = 57670;

// Messages with one or two %d marks.
QString Printf(const char* utf8, int a)
{
    // Only the first mark is replaced, so a text with two marks keeps its second one for the
    // overload below. The text must contain a mark.
    QString s = QString::fromUtf8(utf8);
    return s.replace(s.indexOf(QStringLiteral("%d")), 2, QString::number(a));
}

QString Printf(const char* utf8, int a, int b)
{
    // The first call has used up the first mark, so this search finds the second: with 3 and 7,
    // "%d-%d" becomes "3-%d" and then "3-7".
    QString s = Printf(utf8, a);
    return s.replace(s.indexOf(QStringLiteral("%d")), 2, QString::number(b));
}

}  // namespace

// The sheet's rows as the row commands see them. A restore puts back the one block the table
// kept, without the restore dialog.
class CKeihiHiroiSheet::RowTable : public IRowTable {
public:
    explicit RowTable(CKeihiHiroiSheet& sheet) : s_(sheet) {}
    // The count is fixed and includes the empty rows; Holds tells which rows are in use.
    int RowCount() const override { return kKeihiHiroiRows; }
    bool Holds(int row) const override { return T().IsUsed(row); }
    bool AnyStored(int first, int last) const override { return T().BlockHasUsed(first, last); }
    // An active row set from code without an active column takes no insert.
    bool CanInsertRow(int row) const override { return s_.grid_->GetActiveCol() >= 1 && T().CanInsert(row); }
    bool InsertRow(int row) override { return T().Insert(row); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int from, int to) override { return T().Move(from, to); }
    void EraseRows(int first, int last) override
    {
        removed = true;
        T().Erase(first, last);
    }
    void DeleteRows(int first, int last) override
    {
        removed = true;
        // The answer is kept because RowsChanged needs it after the rows are already gone.
        deletedUsed = T().Delete(first, last);
    }
    bool CanRestore() const override { return T().CanRestore(); }
    int RemovedCount() const override { return T().SavedCount(); }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override { T().Restore(); }

    // Whether the last erase or delete went ahead, and whether the delete took a used row.
    bool removed = false;
    bool deletedUsed = false;

private:
    CKeihiHiroiTable& T() const { return s_.table_; }
    CKeihiHiroiSheet& s_;
};

void MoveActiveCellByOption(CSpreadSheet& grid)
{
    grid.SetEnterMove(GlobalOptionSettei().GetActiveCellMove());
}

// Prepares the row commands without a grid; CreateSheet hands them the grid later. The commands
// take the row table by reference, so it is made first, and the member order in the class destroys
// it after them.
CKeihiHiroiSheet::CKeihiHiroiSheet(KeihiMember member, QWidget* parent) : QWidget(parent), table_(member)
{
    rowTable_ = std::make_unique<RowTable>(*this);
    CRowCommands::Hooks hooks;
    // Each command ends an open edit itself, before it looks at the rows (restore leaves it).
    hooks.changed = [this](CRowCommands::Change change, int, int) { RowsChanged(change); };
    hooks.deleteCaption = "削除の確認";
    hooks.eraseCaption = "消去の確認";
    hooks.question = [this](int a, int b, const char* verb) {
        // Each sheet words the erase of several rows itself.
        if (a == b || std::string_view(verb) != "消去") return SelectedRowsQuestion(a, b, verb);
        // For rows 3 to 7 the two marks become 3 and 7; a single row, where a equals b, has
        // already taken the shared wording.
        return Printf(Member().eraseManyText, a, b).toStdString();
    };
    hooks.restoreAll = true;
    hooks.waitCursor = false;
    hooks.activeRowMayBeHidden = true;
    hooks.declineKeepsSelection = true;
    // A delete drops the selection before the rows are drawn again (RowsChanged).
    hooks.deleteDeselects = false;
    // The hooks are moved into the commands here, so each hook has to be set before this line.
    rows_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
    rows_->eraseDeselects = false;
    hide();
}

// QWidget deletes its child windows only after the members of this class are gone, which is why
// the grid is still alive when the table and the commands are not.
CKeihiHiroiSheet::~CKeihiHiroiSheet()
{
    // The grid outlives the row commands: an edit it ends while it goes must not reach them.
    if (grid_) grid_->disconnect(this);
}

// Makes the grid, connects it and then lays out the lists around it. The header is read again at
// each load and save, so a changed file name or side takes effect without a new sheet.
bool CKeihiHiroiSheet::CreateSheet(QWidget* parent, const QRect& rect, int id, const KoujiJouhouRec* header)
{
    header_ = header;
    if (parent) setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    hide();

    grid_ = new CSpreadSheet(this);
    if (!grid_->Create(QString(), QRect(0, 0, rect.width(), rect.height() * 60 / 100), this, Member().gridId)) {
        // The pointer goes back to null because the other methods test it to learn whether there
        // is a grid.
        delete grid_;
        grid_ = nullptr;
        ShowMessage("経費拾い出しスプレッドシートが作成できません。");
        return false;
    }
    rows_->SetGrid(grid_);
    SetUpGrid();
    // The signals are connected after SetUpGrid, so nothing the grid emits during its set-up
    // reaches the handlers.
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CKeihiHiroiSheet::OnEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CKeihiHiroiSheet::OnDoubleClick);
    connect(grid_, &CSpreadSheet::clicked, this, &CKeihiHiroiSheet::OnClick);

    LayOut();
    table_.Clear();
    return true;
}

// The grid gets 60 percent of the height, rounded down. On the composite and unit sheets the space
// below is limited, and a tall window gives the rest to the grid: a height of 800 gives 480 and
// leaves 320, so the grid becomes 513 and 287 remain; a height of 700 gives 420, leaves 280 and
// stays so.
int CKeihiHiroiSheet::GridHeightFor(int h) const
{
    int gridHeight = h * 60 / 100;
    const bool pickUpItem = Member().member == KeihiMember::Fukugou || Member().member == KeihiMember::Tantai;
    if (pickUpItem && h - gridHeight > 290) gridHeight = h - 287;
    return gridHeight;
}

// Splits the space below the grid at the middle, with two pixels free between the lists: a width
// of 901 gives a left list of 449 from 0 and a right list of 450 from 451. An odd pixel goes to
// the right list, and the height never drops below 0.
QRect CKeihiHiroiSheet::ListRectFor(int i, int w, int h) const
{
    const int top = GridHeightFor(h) + 2, height = std::max(0, h - top), half = w / 2;
    return i == 0 ? QRect(0, top, half - 1, height) : QRect(half + 1, top, w - half - 1, height);
}

void CKeihiHiroiSheet::LayOut()
{
    // CreateSheet sets the geometry before it makes the grid, so a resize can arrive here too
    // early.
    if (!grid_) return;
    // The reduced screen takes its pixels off the grid; the lists keep their places.
    const int w = width(), h = height() + shrunk_;
    // height() has already lost the shrunk pixels, so they were added back above and come off the
    // grid alone: a sheet of 600 that was shrunk by 100 is measured as 700, and its grid gets 420
    // - 100 = 320.
    grid_->setGeometry(0, 0, w, std::max(0, GridHeightFor(h) - shrunk_));
    for (int i = 0; i < 2; ++i) PlaceList(i, ListRectFor(i, w, h));
    ApplyColumnWidths();
}

void CKeihiHiroiSheet::PlaceList(int i, const QRect& rect)
{
    // A reference to the slot, so that the pointer made below lands in lists_ itself.
    CKeihiListWnd*& list = lists_[static_cast<std::size_t>(i)];
    if (list && list->geometry() == rect) return;
    if (list && list->geometry().size() == rect.size()) {
        list->move(rect.topLeft());
        return;
    }
    // A list lays out its insides when it is created: a new size makes it anew (the sheet is
    // usually sized by its pane after it was created). A shown list reads its master again.
    const bool shown = list && list->isVisible();
    delete list;
    list = new CKeihiListWnd(this);
    const int ids[2] = {Member().rateListId, Member().amountListId};
    list->Create(Member().masterKind, i, rect, this, ids[i]);
    // The deleted list took its connection with it, so each new one has to be connected again.
    connect(list, &CKeihiListWnd::keihiClicked, this, &CKeihiHiroiSheet::OnListPick);
    // isVisible is false while the sheet itself is hidden, so a list made then is passed 0 and
    // waits for ShowSheet.
    list->Show(shown ? 1 : 0);
}

void CKeihiHiroiSheet::resizeEvent(QResizeEvent*)
{
    LayOut();
}

// Sets up the columns one by one through the grid's current cell; row -1 addresses the whole
// column. Redraw stays off until all of them are done.
void CKeihiHiroiSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    const int cols = Member().isSummary ? kSummaryCols : kItemCols;
    g.SetRedraw(false);
    // Columns before rows: the view lays itself out again for each column insertion, which
    // measures the row captions of every row already there.
    g.SetMaxCols(cols);
    g.SetMaxRows(kKeihiHiroiRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetScrollBars(3);
    g.SetColWidth(0, 5.0);
    g.SetSelectOptions(6);
    const char* titles[5] = {Member().nameTitle, "経費属性", "固定経費額", "経費率(％)", "経費率の対象"};
    for (int c = 1; c <= cols; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        switch (c) {
        case kKeihiColName:
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(static_cast<int>(kKeihiNameBytes));
            break;
        case kKeihiColAmount:
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999999.0);
            g.SetNumberMax(999999999.0);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
            break;
        case kKeihiColRate:
            // A rate has one decimal and no sign, from 0.0 to 999.9, while an amount may be
            // negative. OpenCalculator writes its result through the cell to get these same
            // limits.
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(1);
            g.SetNumberMin(0.0);
            g.SetNumberMax(999.9);
            g.SetHAlign(1);
            break;
        case kKeihiColZokusei:
        case kKeihiColTaishou: g.SetCellType(CSpreadSheet::TypeStatic); break;
        default: g.SetCellType(CSpreadSheet::TypeStatic); break;
        }
        // Row 0 holds the captions. There are only five titles, so the columns from 6 on take no
        // caption and get width 0, which hides the record data kept in them.
        if (c <= 5) g.SetCellValue(c, 0, QString::fromUtf8(titles[c - 1]));
        else g.SetColWidth(c, 0.0);
    }
    ApplyColumnWidths();
    // The loop left the current cell at row -1 of the last column, so it is put back on the first
    // cell.
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.SetRedraw(true);
}

void CKeihiHiroiSheet::ApplyColumnWidths()
{
    static const double kItem[2][5] = {{30.8, 16.9, 11, 11, 21}, {39.06, 21.42, 13.86, 13.86, 30.4}};
    static const double kSummary[2][5] = {{31, 17, 13, 13, 33}, {34, 19, 15, 15, 35.5}};
    // The limit itself still counts as narrow: where it is 1000, a sheet 1000 pixels wide uses the
    // first set and one of 1001 the second.
    const bool wide = width() > (Member().wideAbove1000 ? 1000 : 900);
    const double(&set)[5] = Member().isSummary ? kSummary[wide ? 1 : 0] : kItem[wide ? 1 : 0];
    for (int c = 1; c <= 5; ++c) grid_->SetColWidth(c, set[c - 1]);
}

std::string CKeihiHiroiSheet::FileName() const
{
    return header_ ? SjisFieldText(header_->fileName) : std::string();
}

int CKeihiHiroiSheet::FolderKind() const
{
    // Without a header the folder is chosen as for side 0.
    return KeihiFolderKind(header_ ? header_->side : 0);
}

// --- drawing the rows ------------------------------------------------------------------------

void CKeihiHiroiSheet::ShowRow(int r)
{
    if (!grid_) return;
    CSpreadSheet& g = *grid_;
    const int cols = Member().isSummary ? kSummaryCols : kItemCols;
    // An unused row is blanked in its hidden columns as well, so that no old key stays behind when
    // rows move or go.
    if (!table_.IsUsed(r)) {
        for (int c = 1; c <= cols; ++c) g.SetCellValue(c, r, QString());
        return;
    }
    const KeihiHiroiRec& rec = table_.Row(r);
    const int a = table_.Attribute(r);
    // An amount row shows its amount and leaves rate and base blank, a rated row does the reverse,
    // and a row without an attribute shows neither, whatever values its record still holds.
    const bool rated = a != kKeihiNone && a != kKeihiKingaku;
    g.SetCellValue(kKeihiColName, r, SjisFieldToQString(rec.master.name));
    g.SetCellValue(kKeihiColZokusei, r, QString::fromStdString(KeihiZokuseiName(a)));
    g.SetCellValue(kKeihiColAmount, r, a == kKeihiKingaku ? QString::fromStdString(CurrencyText(rec.master.amount)) : QString());
    g.SetCellValue(kKeihiColRate, r, rated ? QString::fromStdString(CurrencyText(rec.master.rate)) : QString());
    g.SetCellValue(kKeihiColTaishou, r, rated ? QString::fromStdString(KeihiTaishouName(KeihiBase(rec.master))) : QString());
    if (!Member().isSummary) {
        g.SetCellValue(6, r, QString::number(rec.rowKey));
        return;
    }
    g.SetCellValue(6, r, QString::number(rec.origin));
    g.SetCellValue(7, r, QString::number(rec.rowKey));
    g.SetCellValue(8, r, QString::number(rec.master.id));
    g.SetCellValue(9, r, QString::number(a));
    g.SetCellValue(10, r, QString::number(KeihiBase(rec.master)));
    g.SetCellValue(11, r, QString::number(r));
}

void CKeihiHiroiSheet::ShowRows()
{
    if (!grid_) return;
    grid_->SetRedraw(false);
    for (int r = 1; r <= kKeihiHiroiRows; ++r) ShowRow(r);
    grid_->SetRedraw(true);
}

void CKeihiHiroiSheet::Report()
{
    // The signal goes out first, so a directly connected listener has handled the change before
    // the result sheet is rebuilt.
    emit rowsChanged();
    if (sink_ && Member().member == KeihiMember::Bugake) sink_->Rebuild();
}

void CKeihiHiroiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
}

// --- item pane and summary pane calls --------------------------------------------------------

void CKeihiHiroiSheet::ShowSheet(bool show)
{
    if (!show) {
        // The open edit is committed first because it can still change a row and report it; only
        // then is the state dropped and the window hidden.
        CommitEdit();
        EndMove();
        table_.ForgetSaved();
        hide();
        return;
    }
    EndMove();
    table_.ForgetSaved();
    setVisible(true);
    if (grid_) grid_->show();
    for (CKeihiListWnd* l : lists_)
        if (l) l->Show(1);
    // The option may have changed while the sheet was hidden, so it is read again at each showing.
    ApplyEnterAction();
    raise();
}

void CKeihiHiroiSheet::Load(std::int32_t key, int fillGrid)
{
    if (Member().isSummary) {
        LoadSummary();
        return;
    }
    EndMove();
    table_.Load(FileName(), FolderKind(), key);
    // With any other fillGrid the table holds the new item while the grid keeps its old cells
    // until the rows are next drawn.
    if (fillGrid == 1) ShowRows();
}

bool CKeihiHiroiSheet::Save()
{
    if (Member().isSummary) return SaveSummary();
    // A cell still being typed in has to reach the table before the file is written, or its text
    // would be missing there.
    CommitEdit();
    return table_.Save(FileName(), FolderKind());
}

// The import works through the sheet's own table and so replaces the item loaded in it; a caller
// that wants the former item back has to load it again.
int CKeihiHiroiSheet::ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    const int result = table_.ImportFromFileSet(source, directory, FileName(), FolderKind());
    ShowRows();  // the last item imported stays loaded
    return result;
}

void CKeihiHiroiSheet::LoadSummary()
{
    EndMove();
    table_.LoadFlat(FileName(), FolderKind());
    ShowRows();
}

bool CKeihiHiroiSheet::SaveSummary()
{
    CommitEdit();
    return table_.SaveFlat(FileName(), FolderKind());
}

bool CKeihiHiroiSheet::CheckOpen()
{
    // The table is part of the sheet: it always exists once the sheet does.
    return true;
}

int CKeihiHiroiSheet::GridBottom() const
{
    // The result is in the parent's coordinates: the grid's bottom is measured inside the sheet,
    // so a sheet at 100 with a grid ending at 419 gives 519.
    return grid_ ? geometry().top() + grid_->geometry().bottom() : geometry().bottom();
}

void CKeihiHiroiSheet::ApplyEnterAction()
{
    if (grid_) MoveActiveCellByOption(*grid_);
}

void CKeihiHiroiSheet::ShrinkBy(int pixels)
{
    const KeihiMember m = Member().member;
    if (m != KeihiMember::Fukugou && m != KeihiMember::Tantai) return;
    if (pixels <= 0) return;
    // Several calls add up. The sum is raised before the resize because resizeEvent runs LayOut,
    // which needs the new value; the direct LayOut below covers a hidden sheet, whose resize event
    // Qt holds back until it is shown.
    shrunk_ += pixels;
    resize(width(), std::max(0, height() - pixels));
    LayOut();
}

void CKeihiHiroiSheet::RestoreSize()
{
    if (Member().member != KeihiMember::Tantai || shrunk_ == 0) return;
    const int back = shrunk_;
    // Cleared before the resize, or LayOut would take the pixels off the grid once more. All
    // earlier shrinks come back in one step: two of 50 return as 100.
    shrunk_ = 0;
    resize(width(), height() + back);
    LayOut();
}

// --- grid events -----------------------------------------------------------------------------

void CKeihiHiroiSheet::CommitEdit()
{
    // An edit still open is kept, as Enter would keep it.
    if (!grid_ || !grid_->GetEditMode()) return;
    CommitCellEdit(*grid_);
    // A cell still in edit mode after the commit is closed here, and EndEditState then tells the
    // owner if OnEditMode has not done so.
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    EndEditState();
}

void CKeihiHiroiSheet::EndEditState()
{
    // An edit that ended without its end event still tells the owner it is over.
    if (!editing_) return;
    // Cleared before the signal, so that a listener calling back into the sheet does not send the
    // end a second time.
    editing_ = false;
    emit editStateChanged(1);
}

void CKeihiHiroiSheet::BreakEdit()
{
    // The move ends before the edit is tested, so it ends even when no cell is open. The message
    // appears only when an edit really was cut off.
    EndMove();
    if (!grid_ || !grid_->GetEditMode()) return;
    grid_->SetEditMode(false);
    EndEditState();
    ShowMessage("現在の入力を打ち切ります。", "入力モード");
}

void CKeihiHiroiSheet::EndMove()
{
    rows_->EndMove();
}

void CKeihiHiroiSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        EndMove();
        // A refused start is switched off again before editing_ is set, so its end event stops at
        // the test further down and the owner hears neither 0 nor 1. The cell waiting for the
        // calculator is refused in the same way.
        const bool allowed = table_.CanEditCell(col, row) && !(col == calcCol_ && row == calcRow_);
        if (!allowed) {
            grid_->SetEditMode(false);
            return;
        }
        editing_ = true;
        emit editStateChanged(0);
        return;
    }
    if (!editing_) return;
    editing_ = false;
    if (changed && CKeihiHiroiTable::InRange(row)) {
        // The name is converted before anything is stored: if a character has no Shift_JIS form,
        // the amount and rate cells are not read back either.
        const std::optional<std::string> name = QStringToSjis(grid_->GetCellValue(kKeihiColName, row));
        if (!name) {
            ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
        } else if (table_.ReadBack(row, *name, grid_->GetCellValue(kKeihiColAmount, row).toStdString(),
                                   grid_->GetCellValue(kKeihiColRate, row).toStdString())) {
            Report();
        }
        // Drawn again whatever the outcome, so that the cells show what the table holds and
        // refused text disappears.
        ShowRow(row);
    }
    emit editStateChanged(1);
}

void CKeihiHiroiSheet::OnDoubleClick(int col, int row)
{
    if (!table_.IsUsed(row)) return;
    EndMove();
    switch (col) {
    case kKeihiColZokusei: ChooseAttribute(row); break;
    case kKeihiColTaishou: ChooseBase(row); break;
    case kKeihiColAmount:
    case kKeihiColRate:
        if (!table_.CanEditCell(col, row) || !GlobalOptionSettei().IsDentakuInput()) break;
        // The double-click would start an edit of the cell: it is refused, and the calculator
        // opens once the event has returned.
        calcCol_ = col;
        // Both values stay set until OpenCalculator clears them, and in the meantime OnEditMode
        // refuses just this cell.
        calcRow_ = row;
        QTimer::singleShot(0, this, [this, col, row] { OpenCalculator(col, row); });
        break;
    default: break;
    }
}

void CKeihiHiroiSheet::OnClick(int /*col*/, int row)
{
    rows_->Drop(row);
}

void CKeihiHiroiSheet::OnListPick(const KeihiRec& rec)
{
    EndMove();
    const int r = table_.TakeFromList(rec);
    // Sheet rows count from 1, so 0 is free to mean that no row could take the record.
    if (r == 0) {
        ShowMessage("データが満杯です！", kProductCaption, MsgIcon::Warning);
        return;
    }
    ShowRow(r);
    Report();
}

// The table decides whether the picker may open, what it starts with and whether the answer is
// taken. A cancelled or refused choice leaves the row as it was and reports nothing.
void CKeihiHiroiSheet::ChooseAttribute(int row)
{
    if (!table_.CanChooseAttribute(row)) return;
    CKeihiZokuseiDlg dlg(this);
    dlg.pos = QCursor::pos();
    dlg.context = 0;
    dlg.zokusei = table_.AttributePreset(row);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (!table_.SetAttribute(row, dlg.zokusei)) return;
    ShowRow(row);
    Report();
}

void CKeihiHiroiSheet::ChooseBase(int row)
{
    if (!table_.CanChooseBase(row)) return;
    CKeihiTaishouDlg dlg(this);
    dlg.pos = QCursor::pos();
    dlg.context = Member().taishouContext;
    dlg.base = KeihiBase(table_.Row(row).master);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (!table_.SetBase(row, static_cast<std::uint16_t>(dlg.base))) return;
    ShowRow(row);
    Report();
}

void CKeihiHiroiSheet::OpenCalculator(int col, int row)
{
    // Cleared before any early return, or the cell would go on refusing to be edited by hand.
    calcCol_ = calcRow_ = 0;
    // Tested again because the timer runs after the double-click has returned, and the row may
    // have changed by then.
    if (!grid_ || !table_.CanEditCell(col, row)) return;
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(col, row));
    calc.SetStartText(grid_->GetCellValue(col, row));
    const int answer = calc.DoModal();
    grid_->setFocus();
    if (answer != QDialog::Accepted) return;
    const QString before = grid_->GetCellValue(col, row);
    // Through the cell, so that its limits hold.
    grid_->SetCellValue(col, row, calc.ResultText());
    const QString after = grid_->GetCellValue(col, row);
    // Both texts come from the cell, so a result that its limits turn back into the old value
    // counts as no change.
    if (after == before) return;
    const std::optional<std::int64_t> v = ParseCurrencyText(after.toStdString());
    // A text that cannot be read as a number, or a value the table refuses, is not reported;
    // drawing the row then puts the stored value back.
    if (v && table_.SetValue(col, row, *v)) Report();
    ShowRow(row);
}

// --- commands --------------------------------------------------------------------------------

bool CKeihiHiroiSheet::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdInsert:
    case kBtnInsert: return rows_->CanInsert();
    case kCmdErase: return rows_->CanErase();
    case kCmdDelete:
    case kBtnDelete: return rows_->CanDelete();
    case kCmdRestore:
    case kBtnRestore: return rows_->CanRestore();
    case kCmdSort: return table_.CanSort();
    // The button stays enabled while a move waits, because pressing it again is what cancels the
    // move.
    case kBtnMove: return rows_->IsMoving() || rows_->CanMove();
    default: return true;
    }
}

bool CKeihiHiroiSheet::HandleCommand(int id)
{
    switch (id) {
    case kCmdInsert:
    case kBtnInsert: InsertRow(); return true;
    case kCmdErase: RemoveRows(true); return true;
    case kCmdDelete:
    case kBtnDelete: RemoveRows(false); return true;
    case kCmdRestore:
    case kBtnRestore: rows_->Restore(false); return true;
    case kCmdSort: SortRows(); return true;
    case kBtnMove: ToggleMove(); return true;
    case kCmdRepaint:
        // Repaint and help drop the kept block as well, so rows removed before them can no longer
        // be restored.
        table_.ForgetSaved();
        update();
        if (grid_) grid_->View()->viewport()->update();
        return true;
    case kCmdHelpIndex:
        table_.ForgetSaved();
        OpenHelp(Member().indexHelpContext);
        return true;
    default:
        // The help command differs between the sheets and is known only at run time, so it cannot
        // be a case label. False tells the caller that the id was not handled.
        if (id == Member().helpCommand) {
            table_.ForgetSaved();
            OpenHelp(Member().helpContext);
            return true;
        }
        return false;
    }
}

void CKeihiHiroiSheet::InsertRow()
{
    BreakEdit();
    // Forgotten before the insert, so an earlier delete cannot be restored into rows that have
    // since shifted.
    table_.ForgetSaved();
    rows_->Insert();
}

void CKeihiHiroiSheet::RemoveRows(bool erase)
{
    BreakEdit();
    // This flag brings back the outcome of the command: RowTable sets it only when an erase or
    // delete really reaches the table.
    rowTable_->removed = false;
    if (erase) rows_->Erase();
    else rows_->Delete();
    // Rows left as they were (nothing chosen, or a No) forget what was kept for restoring.
    if (!rowTable_->removed) table_.ForgetSaved();
}

void CKeihiHiroiSheet::RowsChanged(CRowCommands::Change change)
{
    switch (change) {
    case CRowCommands::Change::Inserted:
        // Not reported: an empty row prices nothing.
        ShowRows();
        break;
    case CRowCommands::Change::Deleted:
        grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
        ShowRows();
        // A delete that took only empty rows is reported only where the member entry asks for it.
        if (rowTable_->deletedUsed || Member().reportsDeleteOfEmpty) Report();
        break;
    default:
        ShowRows();
        Report();
        break;
    }
}

void CKeihiHiroiSheet::SortRows()
{
    BreakEdit();
    if (!table_.Sort()) {
        table_.ForgetSaved();
        return;
    }
    ShowRows();
    Report();
}

void CKeihiHiroiSheet::ToggleMove()
{
    // Read before BreakEdit, which ends the waiting move. Asked afterwards, the answer would be
    // false and a second press would start a new move instead of cancelling the old one.
    const bool wasMoving = rows_->IsMoving();
    BreakEdit();  // ends the waiting move too
    table_.ForgetSaved();
    if (!wasMoving) rows_->ToggleMove();
}
