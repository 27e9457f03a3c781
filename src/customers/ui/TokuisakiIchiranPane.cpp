/*
 * Shows the customer master as a grid with buttons, a search line and counts, and carries out the
 * commands on it. The pane is both the widget and the row store: list_ holds the classes, the
 * search and the deleted customers, and reaches the grid through the pane's row methods, while
 * rowCommands_ reaches both through RowTable. A row counts as a customer when its code cell is
 * filled, which ReadRow reports. The constructor only prepares the commands; Create must run
 * before the grid and buttons are used, and the classes must be loaded before the rows that show
 * their names.
 */
#include "customers/ui/TokuisakiIchiranPane.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "customers/ui/TankaRankDlg.h"
#include "customers/ui/TokuisakiBunruiSentakuDlg.h"
#include "customers/ui/TokuisakiBunruiTourokuDlg.h"
#include "customers/ui/TokuisakiDlg.h"
#include "customers/ui/TokuisakiKensakuDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

// Commands of the pane.
constexpr int kCmdNew = 32776;
// The edit commands have two ids, one from the menu and one from the button. IsCommandEnabled and
// OnCommand must treat both alike.
constexpr int kCmdInsertMenu = 32100, kCmdInsert = 500;
constexpr int kCmdDeleteMenu = 32103, kCmdDelete = 503;
constexpr int kCmdChangeMenu = 32110, kCmdChange = 506;
constexpr int kCmdRestoreMenu = 32104, kCmdRestore = 513;
constexpr int kCmdSort = 507;
constexpr int kCmdSearch = 508;
constexpr int kCmdBunrui = 32780;
constexpr int kCmdRepair = 32701;
constexpr int kCmdHelp = 31129, kCmdHelpOperation = 57670;

// The menu bar's items the dialogs open below: "編集↓" 1, "新規登録" 2, "設定↓" 4.
constexpr int kMenuEdit = 1, kMenuNew = 2, kMenuSettings = 4;

struct ColumnSpec {
    const char* header;
    double width;
    int type;
    int limit;
    int option9c;
};
// Entry c - 1 describes grid column c. The last three have no caption and no width: they give room
// for values the grid must carry along but not display, while columns 11 and 12 show class and
// rank as text.
constexpr ColumnSpec kColumnSpecs[CTokuisakiIchiranPane::kColumns] = {
    {"得意先名称", 60.5, CSpreadSheet::TypeText, 60, 6},
    {"担当部署", 13.0, CSpreadSheet::TypeText, 36, 6},
    {"ﾌﾘｶﾞﾅ", 13.0, CSpreadSheet::TypeText, 36, 6},
    {"住所１", 25.5, CSpreadSheet::TypeText, 36, 6},
    {"住所２", 25.5, CSpreadSheet::TypeText, 36, 6},
    {"郵便番号", 9.0, CSpreadSheet::TypeText, 10, 6},
    {"電 話", 15.0, CSpreadSheet::TypeText, 20, 2},
    {"FAX", 15.0, CSpreadSheet::TypeText, 20, 2},
    {"締め日", 7.0, CSpreadSheet::TypeInteger, 0, 0},
    {"支払日", 7.0, CSpreadSheet::TypeInteger, 0, 0},
    {"分類", 13.0, CSpreadSheet::TypeStatic, 0, 0},
    {"単価ﾗﾝｸ", 10.0, CSpreadSheet::TypeStatic, 0, 0},
    {"", 0, CSpreadSheet::TypeInteger, 0, 0},
    {"", 0, CSpreadSheet::TypeInteger, 0, 0},
    {"", 0, CSpreadSheet::TypeInteger, 0, 0},
};

// The field widths the texts of columns 1 to 8 are cut to.
std::string CellSjis(const CSpreadSheet* grid, int col, int row)
{
    // If one character has no CP932 form the conversion yields nothing, so the whole cell then
    // reads as empty text.
    return QStringToSjis(grid->GetCellValue(col, row)).value_or(std::string());
}

}  // namespace

// The grid's rows as the row commands see them: a row holding a customer is stored; deletes
// and restores go to the master at once.
class CTokuisakiIchiranPane::RowTable final : public IRowTable {
public:
    explicit RowTable(CTokuisakiIchiranPane& pane) : p_(pane) {}
    int RowCount() const override { return Rows().RowCount(); }
    bool Holds(int row) const override
    {
        // The record is read just for the return value, which is true when the row's code cell is
        // filled.
        TokuisakiRec rec;
        return Rows().ReadRow(row, &rec);
    }
    bool AnyStored(int first, int last) const override
    {
        // The question text doubles as the test: it is empty when the range has no customer to ask
        // about.
        return !CTokuisakiIchiran::DeleteQuestion(Rows(), first, last).empty();
    }
    bool CanInsertRow(int) const override { return true; }
    bool InsertRow(int row) override
    {
        p_.InsertBlankRow(row);
        return true;
    }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int, int) override { return false; }
    void EraseRows(int, int) override {}
    void DeleteRows(int first, int last) override { p_.list_.DeleteRows(p_, first, last); }
    bool CanRestore() const override { return !p_.list_.Deleted().empty(); }
    int RemovedCount() const override { return static_cast<int>(p_.list_.Deleted().size()); }
    QString RemovedText(int index, int) const override
    {
        return SjisToQString(SjisFieldText(p_.list_.Deleted()[static_cast<std::size_t>(index)].name));
    }
    void Restore(std::vector<int> indices) override
    {
        // Turns the chosen positions into one flag per deleted customer, as list_ expects: with
        // four deleted and {0, 2} chosen the flags are true, false, true, false. The indices must
        // lie within Deleted().
        std::vector<bool> marked(p_.list_.Deleted().size());
        for (int i : indices) marked[static_cast<std::size_t>(i)] = true;
        // Redrawing stays off while customers go back into the grid, so the rows appear together.
        p_.grid_->SetRedraw(false);
        p_.list_.Restore(p_, marked);
        p_.grid_->SetRedraw(true);
    }

private:
    const ITokuisakiRows& Rows() const { return p_; }

    CTokuisakiIchiranPane& p_;
};

// Leaves the pane hidden and without a grid. rowCommands_ is built on *rowTable_, so the table has
// to be initialised first; the grid is attached to the commands in Create.
CTokuisakiIchiranPane::CTokuisakiIchiranPane(QWidget* parent)
    : QWidget(parent), rowTable_(std::make_unique<RowTable>(*this)),
      rowCommands_(std::make_unique<CRowCommands>(*rowTable_))
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("得意先一覧"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    SetUpRowCommands();
}

void CTokuisakiIchiranPane::SetUpRowCommands()
{
    CRowCommands::Hooks h;
    h.abortEdit = [this] { AbandonEdit(); };
    h.changed = [this](CRowCommands::Change c, int, int) {
        // A blank row changes neither the total nor the shown count, so only the other kinds of
        // change repaint the two boxes.
        if (c != CRowCommands::Change::Inserted) update(totalBox_.united(shownBox_));
    };
    h.deleteCaption = "削除の確認";
    h.question = [this](int first, int last, const char*) {
        return CTokuisakiIchiran::DeleteQuestion(*this, first, last);
    };
    h.restoreKind = 5;
    h.restoreOldestFirst = true;
    // The restore dialog opens under whatever started it: the button's lower left corner, or the
    // edit entry of the menu bar.
    h.restoreAt = [this](bool fromButton) {
        return fromButton ? restore_->mapToGlobal(QPoint(0, restore_->height())) : BelowMenuItem(kMenuEdit);
    };
    h.dialogParent = [this] { return static_cast<QWidget*>(this); };
    // The active row only while the active cell is a data cell in view.
    h.activeRow = [this] { return ActiveDataRow(); };
    h.abortBeforeQuestion = true;
    rowCommands_->SetHooks(std::move(h));
}

CTokuisakiIchiranPane::~CTokuisakiIchiranPane()
{
    // An open cell edit is taken over, as Enter would.
    if (grid_ && grid_->GetEditMode()) {
        if (QWidget* editor = grid_->EditorWidget()) editor->clearFocus();
    }
}

// Builds the grid and the buttons. Redrawing is off during the column setup, and Layout comes last
// because it positions the widgets made here.
bool CTokuisakiIchiranPane::Create(int id, const QRect& rect, QWidget* parent)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect.adjusted(0, 0, -2, -2));

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, kGridId);
    rowCommands_->SetGrid(grid_);
    grid_->SetRedraw(false);
    grid_->SetMaxRows(CTokuisakiIchiran::kRows);
    grid_->SetMaxCols(kColumns);
    grid_->SetFrozenCols(1);
    grid_->SetColWidth(0, 6.0);
    grid_->SetRowHeight(-1, DefaultGridRowHeight);
    grid_->SetPropBF(1);
    grid_->SetPropC2(2);
    grid_->SetProp1C(2);
    grid_->SetPropD1(QStringLiteral("system"));
    grid_->SetPropD2(16.0f);
    grid_->SetSelectOptions(6);
    grid_->SetProp0D(1);
    grid_->SetGrayAreaColor(palette().color(QPalette::Dark));
    for (int c = 1; c <= kColumns; ++c) {
        const ColumnSpec& s = kColumnSpecs[c - 1];
        grid_->SetCellValue(c, 0, QString::fromUtf8(s.header));
        grid_->SetColWidth(c, s.width);
        grid_->SetCurrentCol(c);
        // Row -1 addresses the whole column, so the type and limits set below apply to all its
        // cells.
        grid_->SetCurrentRow(-1);
        grid_->SetCellType(s.type);
        if (s.type == CSpreadSheet::TypeText) {
            grid_->SetMaxTextLength(s.limit);
            grid_->SetTextOption9C(s.option9c);
            // The postal code, phone and fax hold digits and signs, as the dialog's fields do.
            grid_->SetDialableText(c >= 6 && c <= 8);
        } else if (c == 9 || c == 10) {
            // A typed day must lie in 1 to 31; "no day" is an empty cell, which SetRow writes for
            // 0.
            grid_->SetIntegerMin(1);
            grid_->SetIntegerMax(31);
            grid_->SetHAlign(1);
        } else if (c == 11) {
            grid_->SetHAlign(0);
        } else if (c == 12) {
            grid_->SetHAlign(2);
        } else {
            grid_->SetProp19(1);
        }
    }
    grid_->SetRedraw(true);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CTokuisakiIchiranPane::OnEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CTokuisakiIchiranPane::OnDoubleClick);

    struct ButtonSpec {
        CPaneButton** button;
        const char* caption;
        bool red;
        int command;
        int tooltip;
    };
    const ButtonSpec buttons[] = {
        {&insert_, "挿入", false, kCmdInsert, 500},   {&change_, "変更", false, kCmdChange, 320},
        {&sort_, "整列", false, kCmdSort, 321},       {&delete_, "削除", true, kCmdDelete, 503},
        {&restore_, "復活", false, kCmdRestore, 513}, {&search_, "検索", false, kCmdSearch, 322},
    };
    // The table holds the addresses of the member pointers, so creating a button also fills
    // insert_, change_ and the others.
    for (const ButtonSpec& b : buttons) {
        *b.button = new CPaneButton(this);
        (*b.button)->Create(QString::fromUtf8(b.caption), b.red, QRect(), this, b.command, b.tooltip);
        (*b.button)->setObjectName(QString::number(b.command));
        connect(*b.button, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
    }
    active_ = true;
    Layout();
    return true;
}

CPaneButton* CTokuisakiIchiranPane::Button(int id) const
{
    // Matches the button ids, such as 500, not the menu ids of the same commands. The null test
    // covers calls made before Create.
    for (CPaneButton* b : {insert_, delete_, restore_, change_, sort_, search_})
        if (b && b->CommandId() == id) return b;
    return nullptr;
}

// Places everything from the left and from the top and bottom edges. With the client area at 0 the
// six 42-pixel buttons and two 5-pixel gaps bring x from 3 to 265, where the search line starts.
// The boxes are only rectangles here; paintEvent draws them.
void CTokuisakiIchiranPane::Layout()
{
    if (!grid_) return;
    const QRect c = rect();
    const int cap = CaptionBarHeight(this);
    const int top = c.top() + cap;
    const QFontMetrics fm(font());
    int x = c.left() + 3;
    const int by = top + 2;
    const auto place = [&](CPaneButton* b) {
        b->setGeometry(x, by, 42, 26);
        x += 42;
    };
    place(insert_);
    place(change_);
    place(sort_);
    x += 5;
    place(delete_);
    place(restore_);
    x += 5;
    place(search_);

    // The search line.
    const QString readingLabel = QStringLiteral("ﾌﾘｶﾞﾅ");
    const int labelW = fm.horizontalAdvance(readingLabel);
    readingLabel_ = QRect(x + 3, by, labelW, 26);
    // Room for 36 characters of the label's average width: a label 40 pixels wide gives 36 * 40 /
    // 5 = 288, and 144 when the pane is narrower than 640.
    int boxW = 36 * labelW / 5;  // the label is five single-byte characters
    if (c.width() < 640) boxW /= 2;
    readingBox_ = QRect(x + labelW + 7, by + 2, boxW + 8, 22);
    const QString bunruiLabel = QStringLiteral("分類");
    const int bunruiW = fm.horizontalAdvance(bunruiLabel);
    // QRect::right() is the last pixel inside the box, so + 1 gives the first one after it, and
    // the gap is added to that.
    bunruiLabel_ = QRect(readingBox_.right() + 1 + 3, by, bunruiW, 26);
    bunruiBox_ = QRect(readingBox_.right() + 1 + bunruiW + 7, by + 2, static_cast<int>(3.5 * bunruiW) + 14, 22);

    gridRect_ = QRect(QPoint(c.left() + 2, top + 30), QPoint(c.right() - 2, c.bottom() - 30));
    grid_->setGeometry(gridRect_);

    const int cy = c.bottom() - 28;
    const int totalW = fm.horizontalAdvance(QStringLiteral("全登録数"));
    totalLabel_ = QRect(c.left() + 4, cy, totalW, 26);
    totalBox_ = QRect(totalLabel_.right() + 1 + 7 - 3, cy + 2, 84, 22);
    const int shownW = fm.horizontalAdvance(QStringLiteral("検索数"));
    shownLabel_ = QRect(totalBox_.right() + 1 + 11, cy, shownW, 26);
    shownBox_ = QRect(shownLabel_.right() + 1 + 3, cy + 2, 84, 22);
}

void CTokuisakiIchiranPane::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CTokuisakiIchiranPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect c = rect();
    // The pane is marked opaque, so Qt does not clear it first; without this fill old pixels would
    // remain between the controls.
    p.fillRect(c, palette().color(QPalette::Button));
    const int cap = CaptionBarHeight(this);
    DrawWindowCaption(p, this, QRect(c.left(), c.top(), c.width(), cap), windowTitle(), active_);
    DrawRaisedEdge(p, this, c);
    // Before Create there is no grid and the rectangles below have not been laid out, so only the
    // frame and caption are drawn.
    if (!grid_) return;
    DrawSunkenEdge(p, this, gridRect_.adjusted(-2, -2, 2, 2));

    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(readingLabel_, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ﾌﾘｶﾞﾅ"));
    p.drawText(bunruiLabel_, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("分類"));
    p.drawText(totalLabel_, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("全登録数"));
    p.drawText(shownLabel_, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("検索数"));

    const auto box = [&](const QRect& r, const QString& text, Qt::Alignment align) {
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r);
        p.setPen(Qt::black);
        // The inner margin depends on the alignment: 2 pixels on the left for texts, 3 on the
        // right for the counts.
        const QRect inner = r.adjusted(align & Qt::AlignRight ? 0 : 2, LayoutTextOffset, align & Qt::AlignRight ? -3 : 0,
                                       LayoutHeightAdjust);
        p.drawText(inner, align | Qt::AlignVCenter, text);
    };
    box(readingBox_, SjisToQString(list_.SearchReading()), Qt::AlignLeft);
    const TokuisakiBunruiRec& b = list_.SearchBunrui();
    // A search class with code 0 means no restriction and is shown as "all".
    box(bunruiBox_, b.code == 0 ? QStringLiteral("（全部）") : SjisFieldToQString(b.name), Qt::AlignLeft);
    box(totalBox_, QString::number(list_.TotalCount()), Qt::AlignRight);
    box(shownBox_, QString::number(list_.ShownCount()), Qt::AlignRight);
}

bool CTokuisakiIchiranPane::event(QEvent* e)
{
    // The caption is painted by the pane itself, so a new title needs a repaint to become visible.
    if (e->type() == QEvent::WindowTitleChange) update();
    return QWidget::event(e);
}

void CTokuisakiIchiranPane::Show(bool show, bool reload)
{
    if (show) {
        if (reload) Reload();
        setVisible(true);
        grid_->setVisible(true);
        // Read again at each show, so a changed option for the Enter key takes effect without
        // rebuilding the grid.
        ApplyEnterMove();
        emit menuRequested();
    } else {
        setVisible(false);
    }
}

void CTokuisakiIchiranPane::ApplyEnterMove()
{
    if (grid_) grid_->SetEnterMove(GlobalOptionSettei().GetActiveCellMove());
}

void CTokuisakiIchiranPane::SetActive(bool active)
{
    active_ = active;
    // Only the caption strip looks different when active, so the rest of the pane is not
    // repainted.
    update(QRect(0, 0, width(), CaptionBarHeight(this)));
    if (active && grid_) grid_->setFocus();
}

void CTokuisakiIchiranPane::Reload()
{
    // The classes come first: SetRow looks up each customer's class name in them while the list is
    // filled.
    list_.LoadBunrui();
    LoadList();
}

void CTokuisakiIchiranPane::LoadList()
{
    WaitCursor wait;
    grid_->SetRedraw(false);
    // The view goes back to the top and the active cell to 0, 0 before loading, so the old
    // position does not point at an unrelated customer afterwards. Column 1 is frozen, hence the
    // left column is 2.
    grid_->SetTopRow(1);
    grid_->SetLeftCol(2);
    grid_->SetCurrentCol(0);
    grid_->SetCurrentRow(0);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);
    list_.LoadList(*this);
    grid_->SetRedraw(true);
    update(totalBox_.united(shownBox_));
}

// ---- the rows over the grid ----------------------------------------------------------------

int CTokuisakiIchiranPane::RowCount() const
{
    return grid_ ? std::min(grid_->GetMaxRows(), CTokuisakiIchiran::kRows) : 0;
}

// Writes one customer into a row. Class and rank go in twice, as text for the user and as numbers
// in their own columns; ReadRow uses the numbers, so the two must be kept in step.
void CTokuisakiIchiranPane::SetRow(int row, const TokuisakiRec& rec)
{
    const char* texts[] = {rec.name, rec.department, rec.reading, rec.address1, rec.address2, rec.postalCode, rec.phone, rec.fax};
    const std::size_t sizes[] = {sizeof rec.name, sizeof rec.department, sizeof rec.reading, sizeof rec.address1,
                                 sizeof rec.address2, sizeof rec.postalCode, sizeof rec.phone, sizeof rec.fax};
    // The sizes are passed along because a char pointer no longer knows the length of its field.
    // Column c + 1 takes text c, so the order of the arrays is the column order.
    for (int c = 0; c < 8; ++c) grid_->SetCellValue(c + 1, row, SjisFieldToQString(texts[c], sizes[c]));
    // Day 0 becomes an empty cell, and ReadRow gets 0 back from it because toInt() of an empty
    // text is 0.
    const auto day = [](std::int32_t d) { return d == 0 ? QVariant(QString()) : QVariant(static_cast<std::int16_t>(d)); };
    grid_->SetCellValue(9, row, day(rec.closingDay));
    grid_->SetCellValue(10, row, day(rec.paymentDay));
    grid_->SetCellValue(11, row, SjisToQString(CTokuisakiIchiran::BunruiName(list_.Bunrui(), rec.bunrui)));
    grid_->SetCellValue(kBunruiColumn, row, rec.bunrui);
    grid_->SetCellValue(12, row, SjisToQString(CTokuisakiIchiran::RankText(rec.priceRank)));
    grid_->SetCellValue(kRankColumn, row, rec.priceRank);
    // This cell is what makes the row a customer for ReadRow; a row without it is treated as free
    // text.
    grid_->SetCellValue(kCodeColumn, row, rec.code);
}

// Rebuilds a record from the grid cells. Outside the grid the result is an all-zero record and
// false; in a row without a code the other fields are still filled, but the result is false as
// well.
bool CTokuisakiIchiranPane::ReadRow(int row, TokuisakiRec* rec) const
{
    std::memset(rec, 0, sizeof *rec);
    if (!grid_ || row < 1 || row > grid_->GetMaxRows()) return false;
    // Cut to the fields at a character boundary.
    CopySjisField(rec->name, CellSjis(grid_, 1, row));
    CopySjisField(rec->department, CellSjis(grid_, 2, row));
    CopySjisField(rec->reading, CellSjis(grid_, 3, row));
    CopySjisField(rec->address1, CellSjis(grid_, 4, row));
    CopySjisField(rec->address2, CellSjis(grid_, 5, row));
    CopySjisField(rec->postalCode, CellSjis(grid_, 6, row));
    CopySjisField(rec->phone, CellSjis(grid_, 7, row));
    CopySjisField(rec->fax, CellSjis(grid_, 8, row));
    QString v;
    // When the cell has no value the field keeps the 0 from the memset above.
    if (grid_->GetCellValue(9, row, v)) rec->closingDay = static_cast<std::int16_t>(v.toInt());
    if (grid_->GetCellValue(10, row, v)) rec->paymentDay = static_cast<std::int16_t>(v.toInt());
    if (grid_->GetCellValue(kBunruiColumn, row, v)) rec->bunrui = v.toInt();
    if (grid_->GetCellValue(kRankColumn, row, v)) rec->priceRank = v.toInt();
    if (!grid_->GetCellValue(kCodeColumn, row, v)) return false;
    rec->code = v.toInt();
    return true;
}

void CTokuisakiIchiranPane::InsertBlankRow(int row)
{
    grid_->SetBlockMode(false);
    grid_->SetCurrentRow(row);
    // Column -1 with a single row selects the entire row for the action, so hidden columns move
    // along with the visible ones.
    grid_->SetCurrentCol(-1);
    grid_->RunAction(CSpreadSheet::ActionInsertRow);
}

// Takes the rows out of the grid alone; the master is not touched here. Block mode is switched off
// again because later cell settings would otherwise apply to the whole block.
void CTokuisakiIchiranPane::DeleteRows(int first, int last)
{
    grid_->SetRedraw(false);
    grid_->SetCurrentCol(-1);
    grid_->SetCurrentRow(first);
    grid_->SetBlockEndCol(-1);
    grid_->SetBlockEndRow(last);
    grid_->SetBlockMode(true);
    grid_->RunAction(CSpreadSheet::ActionDeleteRow);
    grid_->SetBlockMode(false);
    grid_->SetRedraw(true);
}

void CTokuisakiIchiranPane::ClearRows()
{
    grid_->SetCurrentCol(1);
    grid_->SetCurrentRow(1);
    // The block reaches the last column, hidden ones included. If the codes stayed behind, ReadRow
    // would still take the emptied rows for customers.
    grid_->SetBlockEndCol(kColumns);
    grid_->SetBlockEndRow(grid_->GetMaxRows());
    grid_->SetBlockMode(true);
    grid_->RunAction(CSpreadSheet::ActionClearText);
    grid_->SetBlockMode(false);
}

// Orders the rows by reading (column 3) and, where readings are equal, by customer code, so the
// result does not depend on the previous order. The block spans all columns, which keeps each code
// with its texts.
void CTokuisakiIchiranPane::SortByReading()
{
    WaitCursor wait;
    grid_->SetCurrentCol(1);
    grid_->SetCurrentRow(1);
    grid_->SetBlockEndCol(kColumns);
    grid_->SetBlockEndRow(grid_->GetMaxRows());
    grid_->SetBlockMode(true);
    grid_->SetSortBy(0);
    grid_->SetSortKey(1, 3);
    grid_->SetSortKeyOrder(1, 1);
    grid_->SetSortKey(2, kCodeColumn);
    grid_->SetSortKeyOrder(2, 1);
    grid_->RunAction(CSpreadSheet::ActionSort);
    grid_->SetBlockMode(false);
}

// ---- commands --------------------------------------------------------------------------------

int CTokuisakiIchiranPane::GetRecord(int row, TokuisakiRec* rec) const
{
    return CTokuisakiIchiran::GetRecord(*this, row, rec);
}

// Gives the row of the active cell, or 0 when that cell is a header, outside the grid or scrolled
// out of view, so a command never hits a row the user cannot see.
int CTokuisakiIchiranPane::ActiveDataRow() const
{
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (col < 1 || row < 1 || col > kColumns || row > grid_->GetMaxRows()) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

bool CTokuisakiIchiranPane::HasRowSelection() const
{
    if (!grid_->IsBlockSelected()) return false;
    const int first = grid_->GetSelBlockRow(), last = grid_->GetSelBlockEndRow();
    // Requires real row numbers from top to bottom; a selection reported with row -1 or 0 fails
    // the first test.
    return first >= 1 && last <= CTokuisakiIchiran::kRows && first <= last;
}

bool CTokuisakiIchiranPane::IsCommandEnabled(int id) const
{
    TokuisakiRec rec;
    switch (id) {
    case kCmdInsertMenu:
    case kCmdInsert: return rowCommands_->CanInsert();
    case kCmdDeleteMenu:
    case kCmdDelete: return rowCommands_->CanDelete();
    case kCmdChangeMenu:
    case kCmdChange: {
        const int row = ActiveDataRow();
        return row != 0 && ReadRow(row, &rec);
    }
    case kCmdRestoreMenu: return rowCommands_->CanRestore();
    default: return true;
    }
}

// Returns true when the id belongs to the pane, even if the command then did nothing, and false to
// let the caller try elsewhere.
bool CTokuisakiIchiranPane::OnCommand(int id)
{
    switch (id) {
    case kCmdNew: OnNew(); return true;
    case kCmdInsertMenu:
    case kCmdInsert: rowCommands_->Insert(); return true;
    case kCmdDeleteMenu:
    case kCmdDelete: rowCommands_->Delete(); return true;
    case kCmdChangeMenu:
    case kCmdChange:
        // Checked again here, so a change command without a customer in the active row is
        // swallowed quietly.
        if (IsCommandEnabled(id)) OnChange();
        return true;
    case kCmdRestoreMenu: rowCommands_->Restore(false); return true;
    case kCmdRestore: rowCommands_->Restore(true); return true;
    case kCmdSort: OnSort(); return true;
    case kCmdSearch: OnSearch(); return true;
    case kCmdBunrui: OnBunruiMaintenance(); return true;
    case kCmdRepair: update(); grid_->update(); return true;
    case kCmdHelp: OpenHelp(69537); return true;
    case kCmdHelpOperation: OpenHelp(72608); return true;
    default: return false;
    }
}

QPoint CTokuisakiIchiranPane::BelowMenuItem(int index) const
{
    return BelowMenuBarEntry(this, index, mapToGlobal(QPoint(0, CaptionBarHeight(this))));
}

void CTokuisakiIchiranPane::AbandonEdit()
{
    // Without an open edit nothing happens, so callers can use this freely and the message appears
    // only when input is really dropped.
    if (!grid_->GetEditMode()) return;
    grid_->SetEditMode(false);
    ShowMessage("現在の入力を打ち切ります。", "入力モード");
}

void CTokuisakiIchiranPane::OnNew()
{
    // Asked before the dialog opens, so the user does not fill in a customer the grid has no room
    // for.
    if (CTokuisakiIchiran::FirstFreeRow(*this) == 0) {
        ShowMessage("テーブルが一杯で新規登録できません。");
        return;
    }
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots];
    {
        CTokuisakiDb db;
        db.LoadBunruiTable(table);
    }
    // The zero code tells the dialog to start a new customer.
    std::memset(&work_, 0, sizeof work_);
    CTokuisakiDlg dlg(this);
    dlg.record = &work_;
    dlg.bunruiTable = table;
    const QPoint at = BelowMenuItem(kMenuNew);
    dlg.requestedLeft = at.x();
    dlg.requestedTop = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    const int row = list_.AddNew(*this, work_);
    update(totalBox_.united(shownBox_));
    // Row 0 means the customer got no place in the grid, so there is no cell to activate.
    if (row == 0) return;
    grid_->SetCurrentCol(1);
    grid_->SetCurrentRow(row);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);
    // Scrolls only if the new row is out of view; otherwise the list stays where the user had it.
    if (!grid_->IsCellVisible(1, row)) {
        grid_->SetGotoPlacement(3);
        grid_->RunAction(CSpreadSheet::ActionGotoCell);
    }
    grid_->update();
}

void CTokuisakiIchiranPane::OnChange()
{
    // Ends an open edit before the row is read, so the dialog starts from the cell's settled
    // content and not from half-typed text.
    AbandonEdit();
    const int row = ActiveDataRow();
    if (row == 0 || !ReadRow(row, &work_)) return;
    CTokuisakiIchiran::KeepUnshownDays(work_, 0);
    CTokuisakiDlg dlg(this);
    dlg.record = &work_;
    dlg.bunruiTable = list_.Bunrui();
    if (dlg.DoModal() != QDialog::Accepted) return;
    CTokuisakiDb db;
    if (!db.Open(1)) return;
    const bool ok = db.Write(&work_) == 1;
    db.Close();
    // The row is rewritten only after the master took the record, so a failed write leaves the
    // grid showing the old values.
    if (ok) SetRow(row, work_);
}

void CTokuisakiIchiranPane::OnSort()
{
    SortByReading();
    grid_->update();
}

void CTokuisakiIchiranPane::OnSearch()
{
    CTokuisakiKensakuDlg dlg(this);
    const QPoint at = search_->mapToGlobal(QPoint(0, search_->height() + 1));
    dlg.requestedLeft = at.x();
    dlg.requestedTop = at.y();
    dlg.reading = list_.SearchReading();
    dlg.bunruiFilter = list_.SearchBunrui().code;
    dlg.bunruiTable = list_.Bunrui();
    if (dlg.DoModal() != QDialog::Accepted) return;
    // Stays zeroed when no class was chosen, and code 0 is the "all classes" search; the loop
    // below is then skipped by its own condition.
    TokuisakiBunruiRec chosen{};
    for (int i = 0; i < kTokuisakiBunruiSlots && dlg.bunruiFilter != 0; ++i)
        if (list_.Bunrui()[i].code == dlg.bunruiFilter) chosen = list_.Bunrui()[i];
    // The reading is cut to 36 bytes, the limit of its column, with SjisFitLength choosing the
    // length so that no character is split.
    list_.SetSearch(dlg.reading.substr(0, SjisFitLength(dlg.reading, 36)), chosen);
    update(readingBox_.united(bunruiBox_));
    LoadList();
}

void CTokuisakiIchiranPane::OnBunruiMaintenance()
{
    CTokuisakiBunruiTourokuDlg dlg(this);
    const QPoint at = BelowMenuItem(kMenuSettings);
    dlg.requestedLeft = at.x();
    dlg.requestedTop = at.y();
    // The dialog writes into this same table after a save, so list_ has the new names as soon as
    // DoModal returns with OK.
    dlg.bunruiTable = list_.Bunrui();
    if (dlg.DoModal() != QDialog::Accepted) return;
    QString v;
    for (int row = 1; row <= grid_->GetMaxRows(); ++row) {
        // Rows without a customer code are skipped. The class codes in the hidden column have not
        // changed, so only the name shown in column 11 is looked up again.
        if (!grid_->GetCellValue(kCodeColumn, row, v)) continue;
        const int code = grid_->GetCellValue(kBunruiColumn, row, v) ? v.toInt() : 0;
        grid_->SetCellValue(11, row, SjisToQString(CTokuisakiIchiran::BunruiName(list_.Bunrui(), code)));
    }
}

void CTokuisakiIchiranPane::EnableButtons(bool on)
{
    for (CPaneButton* b : {insert_, delete_, change_, sort_, search_}) b->Enable(on);
}

void CTokuisakiIchiranPane::OnEditMode(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        // A cell that may not be edited is closed right away, before the buttons are switched off.
        if (!CTokuisakiIchiran::MayEdit(*this, row, col)) {
            grid_->SetEditMode(false);
            return;
        }
        EnableButtons(false);
        return;
    }
    // The edit has ended: the cell already holds the new text, and list_ decides whether to take
    // it over. Unchanged cells cause no write.
    if (changed) {
        if (list_.CommitEdit(*this, row, col) == TokuisakiEditResult::BadReading)
            ShowMessage("ﾌﾘｶﾞﾅは半角カナで入力してください。");
    }
    EnableButtons(true);
}

void CTokuisakiIchiranPane::OnDoubleClick(int col, int row)
{
    // Class and rank are static cells that cannot be typed into; a double-click offers their
    // choices instead.
    if (col != 11 && col != 12) return;
    TokuisakiRec rec;
    // Blank rows have no customer to change, so no dialog opens for them.
    if (!ReadRow(row, &rec)) return;
    const QRect anchor = grid_->CellScreenRect(col, row);
    if (col == 11) {
        CTokuisakiBunruiSentakuDlg dlg(this);
        dlg.anchor = anchor;
        dlg.bunruiTable = list_.Bunrui();
        dlg.bunrui = rec.bunrui;
        if (dlg.DoModal() == QDialog::Accepted) list_.SetBunrui(*this, row, dlg.bunrui);
    } else {
        CTankaRankDlg dlg(this);
        dlg.anchor = anchor;
        dlg.rank = rec.priceRank;
        if (dlg.DoModal() == QDialog::Accepted) list_.SetPriceRank(*this, row, dlg.rank);
    }
}

int CTokuisakiIchiranPane::SetPrintJob(int paper, int copies, int rangeFlag)
{
    int first = 1, last = CTokuisakiIchiranPrint::kLastRow;
    // With rangeFlag 1 the selected rows are printed; any other value keeps the full range from 1
    // to kLastRow.
    if (rangeFlag == 1) {
        first = grid_->GetSelBlockRow();
        last = grid_->GetSelBlockEndRow();
    }
    print_.SetPrintJob(paper, copies, rangeFlag, first, last);
    // Rows are passed as a callback that reads the grid, so the print sees the list in its current
    // order and with its current search.
    print_.SetSources([this](int row, TokuisakiRec* rec) { return GetRecord(row, rec); }, list_.Bunrui(), std::string());
    return 1;
}
