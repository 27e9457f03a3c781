/*
 * Shows the material take-off of an estimate as an editable grid with three linked browse lists
 * below it. The rows live in table_ and the grid only displays them: handlers change the table,
 * then redraw what was touched through ShowRow or ShowAllRows, and the table reports back through
 * the rebuild callback so the result sheet can follow. Users can reorder the columns, so columns_
 * maps grid columns to kinds, and code that depends on a field goes through KindOfColumn or
 * ColumnOfKind. CreateSheet has to run before the sheet is shown, loaded or given commands.
 */
#include "estimate/sheet/ui/HiroidashiSheet.h"

#include <QApplication>
#include <cstring>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/KubunMeishou.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RanNarabiDlg.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/HiroiColumns.h"
#include "estimate/bugake/ui/HiroidashiColorDlg.h"
#include "estimate/bugake/ui/TankaZougenDlg.h"
#include "ids/CommandIds.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/bugake/ui/ZairyouKubunDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "settings/ui/ZairyouKyoukyuuDlg.h"

namespace {

constexpr int kStripHeight = 34;
constexpr int kControlHeight = 26;
constexpr ColorRef kCadInk = MakeColorRef(0, 0, 160);

QColor ToQColor(ColorRef c) { return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

struct ComboItem {
    const char* text;
    int value;
};
// tableKind_ holds the value, not the position in the box. FillDropDowns can leave an entry out,
// after which positions and values differ, so the choice is read from the item data.
constexpr ComboItem kTables[] = {{"標準", 0}, {"独自", 1}, {"建設物価", 2}, {"旧ネカ", 3}, {"複合単価", 4}};
constexpr ComboItem kKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                 {"土木資材", 4}, {"共通資材", 5}, {"その他", 6}};

// The table kinds without a division, 標準 (0) and 旧ネカ (3). For these OnTableChanged sets kubun_ to
// 0 and FillDropDowns disables the division box.
bool HasNoKubun(int tableKind) { return tableKind == 0 || tableKind == 3; }

}  // namespace

CHiroidashiSheet::CHiroidashiSheet(const SekisanMethod& method, QWidget* parent)
    : CHiroiSheetFrame(parent), table_(method)
{
    setObjectName(QString::number(method.hiroiSheetId));
    setFocusPolicy(Qt::StrongFocus);
    // The member is looked up at each call, so the owner may set rebuildResult after construction;
    // until then a rebuild does nothing.
    table_.SetRebuild([this] {
        if (rebuildResult) rebuildResult();
    });
    // Copy and move take the active row even when it is scrolled away; a delete keeps the block.
    CRowCommands::Hooks hooks;
    // The record's fields are CP932 while the question is UTF-8, so both texts are converted
    // before they are joined.
    hooks.copyQuestion = [this](int row) {
        const BugakeHiroiRec& r = table_.Row(row);
        return Cp932ToUtf8(SjisFieldText(r.hinmei)) + "\n" + Cp932ToUtf8(SjisFieldText(r.kikaku)) + "\nを複写しますか？";
    };
    hooks.copyIcon = MsgIcon::Question;
    hooks.deleteDeselects = false;
    SetUpRows(table_, true, std::move(hooks));
    // Set on the object SetUpRows makes, so it has to follow that call; rows_ is null before it.
    rows_->eraseDeselects = false;

    MakeGrid();
    tableCombo_ = new QComboBox(this);
    tableCombo_->setObjectName(QString::number(kTableComboId));
    tableCombo_->setToolTip(QString::fromUtf8(method.masterName) + QStringLiteral("のリストから選択"));
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName(QString::number(kKubunComboId));
    kubunCombo_->setToolTip(QString::fromUtf8(method.masterName) + QStringLiteral("の区分のリストから選択"));
    search_ = new CPaneButton(this);
    for (int i = 0; i < 3; ++i) lists_[i] = new CZairyouBrowseList(this);
    // The sheet hands itself over as the take-off's ICadHiroiSheet. The capacity is the table's
    // row count, so no more items are kept than there are rows to hold them.
    cad_ = new CCadHiroidashi(*this, {CadShuukeiKind::Bugake, 0, kBugakeHiroiRows, "ＣＡＤ材料拾い出し"}, this);
    hide();
}

CHiroidashiSheet::~CHiroidashiSheet()
{
    // Without CreateSheet the stored selection was never read, and writing here would replace it
    // with the members' initial values.
    if (!created_) return;
    HiroiSettings::WriteTableSelection(tableKind_, kubun_);
    WriteWidths();
}

bool CHiroidashiSheet::CreateSheet(const QRect& rect, std::string fileName, int folderKind,
                                         const KoujiJouhouRec* header)
{
    table_.SetJob(std::move(fileName), folderKind, header);
    header_ = header;
    createdRect_ = rect;
    setGeometry(rect);

    // Order and colour are read before SetUpGrid, which takes captions, cell types and widths from
    // columns_ and the backgrounds from colour_.
    columns_ = HiroiSettings::ReadColumnOrder();
    colour_ = HiroiSettings::ReadColour();
    if (!grid_->Create(QString(), QRect(), this, table_.Method().hiroiGridId)) {
        ShowMessage(table_.Method().hiroiGridError);
    } else {
        connect(grid_, &CSpreadSheet::editModeChanged, this, &CHiroidashiSheet::OnEditMode);
        connect(grid_, &CSpreadSheet::clicked, this, &CHiroidashiSheet::OnClick);
        connect(grid_, &CSpreadSheet::doubleClicked, this, &CHiroidashiSheet::OnDoubleClick);
        connect(grid_, &CSpreadSheet::columnWidthChanged, this, &CHiroidashiSheet::OnColumnWidths);
        SetUpGrid();
    }

    search_->Create(QStringLiteral("材料検索"), false, QRect(), this, kSearchId, 0);
    connect(search_, &CPaneButton::commandIssued, this, [this](int) { OnSearch(); });
    const int modes[3] = {1, 2, 3};
    const int ids[3] = {kDaiListId, kChuuListId, kZaiListId};
    for (int i = 0; i < 3; ++i) lists_[i]->Create(modes[i], QRect(), this, ids[i]);
    connect(lists_[0], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) { OnDaiClicked(key); });
    connect(lists_[1], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) { OnChuuClicked(key); });
    connect(lists_[2], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) { OnMaterialClicked(key); });

    HiroiSettings::ReadTableSelection(tableKind_, kubun_);
    // The stored choice may name table 3 when that table does not exist. FillDropDowns leaves the
    // entry out in that case, so the selection falls back to 標準 without a division.
    if (tableKind_ == 3 && !OldNekaTableExists()) tableKind_ = kubun_ = 0;
    FillDropDowns();
    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the
    // handlers can call FillDropDowns without setting themselves off again.
    connect(tableCombo_, qOverload<int>(&QComboBox::activated), this, &CHiroidashiSheet::OnTableChanged);
    connect(kubunCombo_, qOverload<int>(&QComboBox::activated), this, &CHiroidashiSheet::OnKubunChanged);
    // Set once the children exist: from here on a resize lays them out, and the destructor writes
    // the settings back.
    created_ = true;
    Layout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Grid set-up and display

void CHiroidashiSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    // Runs at the first set-up and again after OnColumnOrder has emptied widths_. Widths are
    // looked up by caption rather than by position, so a width stays with its column when that
    // column is moved. A caption not found, or a stored width of 0, gets the default of its kind.
    if (widths_.empty()) {
        // The stored widths by caption; the table then follows the grid's columns.
        const std::vector<ColumnWidthRec> stored = HiroiSettings::ReadWidths();
        widths_.assign(kHiroiColumnKinds, ColumnWidthRec{});
        for (int c = 1; c <= kHiroiColumnKinds; ++c) {
            const HiroiColumnSpec& spec = HiroiColumn(columns_[static_cast<std::size_t>(c - 1)].kind);
            ColumnWidthRec& e = widths_[static_cast<std::size_t>(c - 1)];
            CopySjisField(e.caption, Utf8ToCp932(spec.header).value_or(""));
            double w = 0;
            e.width = FindColumnWidth(w, e.caption, stored.data(), static_cast<int>(stored.size())) && w > 0
                          ? w
                          : spec.defaultWidth;
        }
    }
    g.SetRedraw(false);
    g.SetMaxCols(kHiroiColumnKinds);
    g.SetMaxRows(kBugakeHiroiRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    // The first two columns stay in place when the grid scrolls sideways, which is why Load
    // scrolls to column 3.
    g.SetFrozenCols(2);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    for (int c = 1; c <= kHiroiColumnKinds; ++c) {
        const HiroiColumnSpec& spec = HiroiColumn(columns_[static_cast<std::size_t>(c - 1)].kind);
        // Row -1 together with a column addresses the whole column, so the type, limits and
        // alignment below are set once instead of row by row.
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        switch (spec.cell) {
        case HiroiCellKind::Text:
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(spec.maxBytes);
            break;
        case HiroiCellKind::Number:
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(spec.decimals);
            g.SetNumberMin(spec.minValue);
            g.SetNumberMax(spec.maxValue);
            g.SetThousandsSeparator(spec.thousands);
            break;
        case HiroiCellKind::Static:
            g.SetCellType(CSpreadSheet::TypeStatic);
            break;
        }
        g.SetHAlign(spec.align);
        // Headers are matched by their CP932 bytes in the width file.
        g.SetColWidth(c, widths_[static_cast<std::size_t>(c - 1)].width);
        g.SetCellValue(c, 0, QString::fromUtf8(spec.header));
    }
    ApplyColumnColours();
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

// Reads colour_ and columns_, so a caller that changes either has to do so first. Columns without
// the coloured flag go back to the default colour explicitly, as they may have been coloured
// before.
void CHiroidashiSheet::ApplyColumnColours()
{
    for (int c = 1; c <= kHiroiColumnKinds; ++c) {
        grid_->SetCurrentRow(-1);
        grid_->SetCurrentCol(c);
        grid_->SetBackColor(ToQColor(columns_[static_cast<std::size_t>(c - 1)].coloured ? colour_ : kHiroiDefaultColour));
    }
}

// The reverse of KindOfColumn, found by a search because the order can change. Grid columns count
// from 1 and columns_ from 0, so a kind held in columns_[2] gives column 3. The answer is 0 when
// no column has the kind.
int CHiroidashiSheet::ColumnOfKind(int kind) const
{
    for (int c = 1; c <= kHiroiColumnKinds; ++c)
        if (columns_[static_cast<std::size_t>(c - 1)].kind == kind) return c;
    return 0;
}

// A column outside the data columns, such as the row header at 0, gives kind 0.
int CHiroidashiSheet::KindOfColumn(int col) const
{
    if (col < 1 || col > kHiroiColumnKinds) return 0;
    return columns_[static_cast<std::size_t>(col - 1)].kind;
}

// Writes one row of the table into the grid in the present column order and display mode. A row
// number out of range is ignored, so callers can pass on the result of a table call without
// testing it.
void CHiroidashiSheet::ShowRow(int row)
{
    if (!CHiroiTable::InRange(row)) return;
    const BugakeHiroiRec& r = table_.Row(row);
    for (int c = 1; c <= kHiroiColumnKinds; ++c)
        grid_->SetCellValue(c, row, QString::fromStdString(HiroiCellText(r, KindOfColumn(c), displayMode_)));
    // Column -1 takes in the whole row, so the ink set below covers its full width.
    grid_->SetCurrentCol(-1);
    grid_->SetCurrentRow(row);
    // Black is set explicitly, because the cells keep the ink of whatever the row showed before,
    // for example a CAD row that has since moved up.
    grid_->SetForeColor(r.rowKey != 0 && r.cadMark ? ToQColor(kCadInk) : QColor(Qt::black));
}

void CHiroidashiSheet::ShowAllRows()
{
    grid_->SetRedraw(false);
    for (int r = 1; r <= kBugakeHiroiRows; ++r) ShowRow(r);
    grid_->SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

void CHiroidashiSheet::Layout()
{
    // The reduced screen only makes the window lower: the children keep their places, so the
    // part below the grid is cut off rather than the grid squeezed.
    const int gridBottom = LayoutGridStripLists(kStripHeight, lists_[0], lists_[1], lists_[2]);
    const QFontMetrics fm(font());
    // Centres the controls in the strip: (34 - 26) / 2 leaves 4 pixels above and below.
    const int y = gridBottom + (kStripHeight - kControlHeight) / 2;
    // The gaps of 8 and 13 left before the two boxes must match those given to DrawCaption in
    // paintEvent, which places each caption leftwards from its box. If they differ, the text
    // shifts out of the space measured here.
    int x = 8 + fm.horizontalAdvance(QStringLiteral("材料表")) + 8;
    tableCombo_->setGeometry(x, y, 120, kControlHeight);
    tableCombo_->setMaxVisibleItems(6);
    x += 120 + 12;
    x += fm.horizontalAdvance(QStringLiteral("区分")) + 13;
    kubunCombo_->setGeometry(x, y, 120, kControlHeight);
    x += 120 + 10;
    search_->setGeometry(x, y, 78, kControlHeight);
}

void CHiroidashiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrames(p, {grid_, lists_[0], lists_[1], lists_[2]});
    DrawCaption(p, tableCombo_, QStringLiteral("材料表"), 8);
    DrawCaption(p, kubunCombo_, QStringLiteral("区分"), 13);
}

void CHiroidashiSheet::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Drop-downs and lists

void CHiroidashiSheet::FillDropDowns()
{
    // Rebuilds both boxes from tableKind_ and kubun_, so callers set these first.
    tableCombo_->clear();
    for (const ComboItem& t : kTables) {
        if (t.value == 3 && !OldNekaTableExists()) continue;
        tableCombo_->addItem(QString::fromUtf8(t.text), t.value);
    }
    kubunCombo_->clear();
    for (const ComboItem& k : kKubuns) kubunCombo_->addItem(QString::fromUtf8(k.text), k.value);
    // findData gives -1 for a value that is not in the box; the max turns that into the first
    // entry.
    tableCombo_->setCurrentIndex(std::max(0, tableCombo_->findData(tableKind_)));
    // Index -1 leaves the division box blank while no division applies.
    kubunCombo_->setCurrentIndex(kubun_ > 0 ? kubunCombo_->findData(kubun_) : -1);
    kubunCombo_->setEnabled(!HasNoKubun(tableKind_));
}

void CHiroidashiSheet::ReloadLists()
{
    const int selection[2] = {tableKind_, kubun_};
    lists_[0]->Load(0, selection);
    // The lower two lists belong to an entry chosen in the list before them. After a change of
    // table or division that entry is gone, so they are emptied rather than left showing the old
    // table's contents.
    lists_[1]->Clear();
    lists_[2]->Clear();
}

void CHiroidashiSheet::OnTableChanged(int index)
{
    const int kind = tableCombo_->itemData(index).toInt();
    // A table without divisions sets 0, a change from such a table to one with divisions starts at
    // 1, and between two tables with divisions the choice stays. Going from 標準 to 建設物価 gives 電気設備
    // (1); going from 建設物価 to 複合単価 with 3 chosen keeps 3. tableKind_ must still hold the old kind
    // here, so it is assigned afterwards.
    if (HasNoKubun(kind)) kubun_ = 0;
    else if (HasNoKubun(tableKind_)) kubun_ = 1;
    tableKind_ = kind;
    FillDropDowns();
    ReloadLists();
    table_.ClearUndo();
}

void CHiroidashiSheet::OnKubunChanged(int index)
{
    if (HasNoKubun(tableKind_)) return;
    kubun_ = kubunCombo_->itemData(index).toInt();
    FillDropDowns();
    ReloadLists();
    table_.ClearUndo();
}

// Fills the middle list for the clicked major entry and empties the material list, whose contents
// belonged to the middle entry chosen before.
void CHiroidashiSheet::OnDaiClicked(std::int64_t key)
{
    const int selection[2] = {tableKind_, kubun_};
    lists_[1]->Load(key, selection);
    lists_[2]->Clear();
    table_.ClearUndo();
}

void CHiroidashiSheet::OnChuuClicked(std::int64_t key)
{
    const int selection[2] = {tableKind_, kubun_};
    lists_[2]->Load(key, selection);
    table_.ClearUndo();
}

CZairyouBrowseList* CHiroidashiSheet::List(int id) const
{
    // The index is the distance from the first id, so the three list ids have to stay consecutive
    // in the order major, middle, material.
    if (id < kDaiListId || id > kZaiListId) return nullptr;
    return lists_[id - kDaiListId];
}

void CHiroidashiSheet::OnMaterialClicked(std::int64_t key)
{
    table_.ClearUndo();
    ZairyouShousaiRec m{};
    // A material that cannot be read ends the click without changing a row.
    if (!lists_[2]->ReadMaterial(m, key)) return;
    ZairyouChuubunruiRec middle{};
    // The middle group is found through the material's own parentKey, not through the selection in
    // the middle list.
    lists_[2]->ReadMiddle(middle, m.parentKey);
    const std::int32_t position = CHiroiTable::BrowsePosition(
        lists_[0]->GetSelectedIndex(), lists_[1]->GetSelectedIndex(), lists_[2]->GetSelectedIndex());
    const int row = table_.PickMaterial(m, middle, lists_[2]->Entries().TableKind(), position, table_.Method().hiroiCaption);
    if (row) ShowRow(row);
}

// Does for a search hit what OnMaterialClicked does for a list click. The pick already carries the
// material, its middle group, table kind and position, so nothing is read from the lists. It runs
// from the dialog's signal while the dialog is still open.
void CHiroidashiSheet::OnSearchPick(const ZairyouPick& pick)
{
    const int row = table_.PickMaterial(pick.material, pick.middle, pick.tableKind, pick.position, "");
    if (row) ShowRow(row);
}

void CHiroidashiSheet::OnSearch()
{
    CZairyouKensakuDlg dlg(this);
    dlg.SetTableKind(tableKind_);
    connect(&dlg, &CZairyouKensakuDlg::zairyouPicked, this, [this](const ZairyouPick& p) { OnSearchPick(p); });
    dlg.DoModal();
    grid_->update();
}

// ---------------------------------------------------------------------------------------------
// Showing, loading, saving

void CHiroidashiSheet::ShowSheet(bool show)
{
    EndMove();
    if (show) {
        setVisible(true);
        grid_->show();
        for (CZairyouBrowseList* l : lists_) l->show();
        // The lists are loaded at the first show only, so hiding and showing the sheet again keeps
        // what the user had opened in them.
        if (!listsFilled_) {
            ReloadLists();
            listsFilled_ = true;
        }
        FillDropDowns();
        ApplyEnterActionToGrid(*grid_);
    } else {
        // An open edit is taken over before the window goes, so that text just typed is not left
        // behind in the cell editor.
        CommitCellEdit(*grid_);
        setVisible(false);
    }
    table_.ClearUndo();
}

void CHiroidashiSheet::Load(std::int32_t key, int fillGrid)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table_.Load(key);
    // The table is read in any case; with a value other than 1 the grid keeps its old contents
    // until something else shows the rows.
    if (fillGrid == 1) {
        grid_->SetRedraw(false);
        grid_->SetCurrentCol(1);
        grid_->SetCurrentRow(1);
        // Clears the old texts in one action over the block from cell (1, 1) to the last column
        // and row. Block mode is switched off again before ShowAllRows, which sets its properties
        // row by row.
        grid_->SetBlockMode(true);
        grid_->SetBlockEndCol(kHiroiColumnKinds);
        grid_->SetBlockEndRow(kBugakeHiroiRows);
        grid_->RunAction(CSpreadSheet::ActionClearText);
        grid_->SetBlockMode(false);
        ShowAllRows();
        grid_->SetTopRow(1);
        // Columns 1 and 2 are frozen, so 3 is the first one that scrolls.
        grid_->SetLeftCol(3);
        grid_->SetRedraw(true);
    }
    QApplication::restoreOverrideCursor();
}

bool CHiroidashiSheet::Save()
{
    if (table_.Modified()) CommitCellEdit(*grid_);
    return table_.Save();
}

void CHiroidashiSheet::SetDisplayMode(int mode)
{
    // Stores the mode only. Rows already on screen change when they are next shown, while the
    // checks in OnEditMode and OnDoubleClick use the new mode at once.
    displayMode_ = static_cast<unsigned char>(mode);
}

void CHiroidashiSheet::ApplyEnterAction()
{
    ApplyEnterActionToGrid(*grid_);
}

void CHiroidashiSheet::MergeTantaiRows()
{
    if (!tantaiRows) return;
    table_.MergeTantaiRows(tantaiRows());
    // A merge can change several rows, so the whole grid is shown again and scrolled back to the
    // top.
    ShowAllRows();
    grid_->SetTopRow(1);
}

// ---------------------------------------------------------------------------------------------
// From the result sheet

void CHiroidashiSheet::SyncNameFromResult(const SekisanKekkaRec& row)
{
    // The table makes the change and returns the row concerned, so a single row is redrawn instead
    // of the whole grid. The two methods below work the same way.
    ShowRow(table_.SyncNameFromResult(row));
}

void CHiroidashiSheet::SyncPricesFromResult(const SekisanKekkaRec& row)
{
    ShowRow(table_.SyncPricesFromResult(row));
}

void CHiroidashiSheet::SetQuantitiesByKey(std::int64_t rowKey, const std::int64_t (&quantities)[6])
{
    ShowRow(table_.SetQuantitiesByKey(rowKey, quantities));
}

// ---------------------------------------------------------------------------------------------
// Cell editing

void CHiroidashiSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CHiroiTable::InRange(row)) return;
    const int kind = KindOfColumn(col);
    // The grid reports both the start and the end of an edit here. EditEnded deals with the start,
    // refusing cells that are not editable, and lets just the end of an accepted edit through to
    // the code below.
    if (!EditEnded(mode, HiroiCellEditable(table_.Row(row), kind, displayMode_))) return;
    if (changed) {
        if (table_.IsUsed(row)) {
            // The table asks for cell texts by kind and the lambda finds the present column for
            // each, so the table does not need to know the column order.
            table_.ReadBackRow(row, [&](int k) { return grid_->GetCellValue(ColumnOfKind(k), row).toStdString(); },
                               kind);
            ShowRow(row);
        } else if (kind == HiroiCol::kHinmei) {
            // An unused row comes into being only when a name is typed into it. A name that is
            // empty or cannot be converted to CP932 makes no row.
            const std::optional<std::string> name = QStringToSjis(grid_->GetCellValue(col, row));
            if (name && !name->empty() && table_.MakeTypedRow(row, *name)) ShowRow(row);
        }
    }
    // Sent last, so that whoever hears the end of the edit finds the table already updated.
    SendEditState(1);
}

void CHiroidashiSheet::OnDoubleClick(int col, int row)
{
    if (!table_.IsUsed(row) || !grid_->IsCellVisible(col, row)) return;
    // The kind under the mouse decides what opens: the unit chooser, the supply dialog, the
    // material class dialog or, for number columns, the calculator.
    const int kind = KindOfColumn(col);
    const QRect cell = grid_->CellScreenRect(col, row);
    BugakeHiroiRec& r = table_.MutableRow(row);
    if (kind == HiroiCol::kTani) {
        if (!GlobalOptionSettei().IsTaniSelect()) return;
        CTaniSentakuDlg dlg(this);
        const QPoint mouse = QCursor::pos();
        dlg.requestedLeft = mouse.x();
        dlg.requestedTop = mouse.y();
        // Picking the unit the row already has counts as no change, so the table is not marked
        // modified and the result sheet is not rebuilt.
        if (RunModal(dlg) == QDialog::Accepted && dlg.PickedName() != SjisFieldText(r.tani)) {
            CopySjisField(r.tani, dlg.PickedName());
            ShowRow(row);
            table_.MarkModified();
            table_.RebuildResultSheet();
        }
        grid_->SetEditMode(false);
        return;
    }
    if (kind == HiroiCol::kKyoukyuu) {
        auto* dlg = new CZairyouKyoukyuuDlg(this);
        dlg->kind = r.kyoukyuu;
        dlg->rec.option = r.shikyuuOptions;
        std::memcpy(dlg->rec.jiku, r.shikyuuText, sizeof dlg->rec.jiku);
        dlg->anchor = QPoint(cell.right(), cell.top() + 2);
        dlg->cell = cell.size();
        const bool ok = dlg->DoModal() == QDialog::Accepted;
        const std::uint8_t kindChosen = dlg->kind;
        const ShikyuuhinKiteiRec chosen = dlg->rec;
        delete dlg;
        if (!ok) return;
        // The row is remembered by its key, not its number: it may have moved or gone by the time
        // the timer fires, and FindRowByKey then gives its new place or 0.
        const std::int64_t key = r.rowKey;
        QTimer::singleShot(10, this, [this, key, kindChosen, chosen] {
            const int at = table_.FindRowByKey(key);
            if (!at) return;
            BugakeHiroiRec& w = table_.MutableRow(at);
            w.kyoukyuu = kindChosen;
            // Options and texts are taken over for this kind alone; with another kind the row
            // keeps the ones it had.
            if (kindChosen == kKyoukyuuShikyuu) {
                w.shikyuuOptions = chosen.option;
                std::memcpy(w.shikyuuText, chosen.jiku, sizeof chosen.jiku);
                // The texts are copied as raw bytes, so the end is set by hand, which leaves at
                // most 12 bytes before it.
                w.shikyuuText[12] = '\0';
            }
            ShowRow(at);
            table_.MarkModified();
            table_.RebuildResultSheet();
        });
        return;
    }
    if (kind == HiroiCol::kKubun) {
        CZairyouKubunDlg dlg(this);
        dlg.SetMaterialClass(r.zairyouKubun);
        dlg.SetPosition(cell.left(), cell.bottom() + 1);
        if (dlg.DoModal() == QDialog::Accepted && dlg.MaterialClass() != r.zairyouKubun) {
            r.zairyouKubun = dlg.MaterialClass();
            ShowRow(row);
            table_.MarkModified();
            table_.RebuildResultSheet();
        }
        return;
    }
    // In the mode that hides costs, the calculator must not open on the cost column or on the
    // kinds from kFirstBugake up to, but not including, kFirstRitsu, or figures could be entered
    // where they are not shown.
    if (displayMode_ == kHiroiHideCosts &&
        (kind == HiroiCol::kGenka || (kind >= HiroiCol::kFirstBugake && kind < HiroiCol::kFirstRitsu)))
        return;
    // The limits are column kinds, not grid columns, so they hold in whatever order the user has
    // put the columns.
    if (kind < 3 || kind > 28 || !GlobalOptionSettei().IsDentakuInput()) return;
    CDentakuDlg dlg(this);
    dlg.SetCellRect(cell);
    dlg.SetStartText(grid_->GetCellValue(col, row));
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::optional<std::int64_t> value = ParseCurrencyText(dlg.ResultText().toStdString());
    if (!value) return;
    // The timer lets this handler return and the dialog be destroyed before the grid is written.
    // The value is therefore copied into the lambda.
    QTimer::singleShot(10, this, [this, col, row, v = *value] { OnCalculatorValue(col, row, v); });
}

void CHiroidashiSheet::OnCalculatorValue(int col, int row, std::int64_t value)
{
    // Both sides are compared as parsed numbers, so a difference in formatting alone is no change.
    // A cell that does not hold a number is written in any case.
    const std::optional<std::int64_t> now = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString());
    if (now && *now == value) return;
    // The value is written once the calculator's own messages are done (timer 10015).
    QTimer::singleShot(30, this, [this, col, row, value] {
        // Tested again because the row may have been removed while the timer ran.
        if (!table_.IsUsed(row)) return;
        grid_->SetCellValue(col, row, QString::fromStdString(CurrencyText(value)));
        // The value goes into the cell and is read back from there, so it takes the same path into
        // the table as a typed one. ShowRow then displays what the table made of it.
        table_.ReadBackRow(row, [&](int k) { return grid_->GetCellValue(ColumnOfKind(k), row).toStdString(); },
                           KindOfColumn(col));
        ShowRow(row);
        setFocus();
    });
}

void CHiroidashiSheet::OnColumnWidths(int c1, int c2)
{
    OnColWidthChange(widths_, c1, c2, [this](int c) { return grid_->GetColWidth(c); });
    // Written at each change as well as in the destructor, so the stored widths keep up with the
    // grid.
    WriteWidths();
}

void CHiroidashiSheet::WriteWidths()
{
    // widths_ stays empty until SetUpGrid fills it, which does not happen when the grid could not
    // be created.
    if (widths_.empty()) return;
    HiroiSettings::WriteWidths(widths_);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CHiroidashiSheet::IsCommandEnabled(int id) const
{
    // Row commands depend on the active row, the selection or the undo buffer, so CRowCommands
    // answers for them. Ids not listed count as enabled, and HandleCommand leaves the remaining
    // tests to the methods it calls.
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: return rows_->CanInsert();
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: return rows_->CanDelete();
    case CommandIds::kCmdErase: return rows_->CanErase();
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore: return rows_->CanRestore();
    case KoumokuCmd::kCopy: return rows_->CanCopy();
    default: return true;
    }
}

void CHiroidashiSheet::RowsChanged()
{
    ShowAllRows();
}

bool CHiroidashiSheet::HandleCommand(int id)
{
    // A move in progress ends before another command changes the rows. The move command itself is
    // the exception: it has to reach ToggleMove with the move still pending to switch it off, and
    // if the move were ended here the toggle would start a new one.
    if (SheetCommandEndsMove(id) && !(id == KoumokuCmd::kMove && MovePending())) EndMove();
    // Done before the switch, so the commands concerned do not run with a cell editor still open
    // over a row they may shift or remove.
    if (SheetCommandAbortsEdit(id)) AbortEdit();
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: rows_->Insert(); return true;
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: rows_->Delete(); return true;
    case CommandIds::kCmdErase: rows_->Erase(); return true;
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore: rows_->Restore(false); return true;
    case KoumokuCmd::kCopy: rows_->Copy(); return true;
    case KoumokuCmd::kMove:
        rows_->ToggleMove();
        table_.ClearUndo();
        return true;
    case KoumokuCmd::kSort:
        if (table_.Sort()) RowsChanged();
        table_.ClearUndo();
        return true;
    case KoumokuCmd::kMenuMatome: case KoumokuCmd::kMatome:
        if (table_.MergeSameMaterial()) RowsChanged();
        return true;
    case KoumokuCmd::kTankaChousei:
        AdjustPrices();
        return true;
    case KoumokuCmd::kZairyouTouroku:
        OnRegister();
        return true;
    case KoumokuCmd::kCad:
        cad_->Start();
        return true;
    case kSearchId:
        OnSearch();
        return true;
    case KoumokuCmd::kMenuSheetColour:
        OnSheetColour();
        return true;
    case KoumokuCmd::kMenuColumnOrder:
        OnColumnOrder();
        return true;
    case CommandIds::kCmdRepaint:
        grid_->update();
        update();
        return true;
    case KoumokuCmd::kHelpSheet:
        OpenHelp(71545);
        return true;
    case CommandIds::kCmdHelpIndex:
        OpenHelp(72579);
        return true;
    default:
        // Tells the caller that the command was not handled here.
        return false;
    }
}

void CHiroidashiSheet::OnClick(int, int row)
{
    // The click supplies the target row for a move started with the move command.
    rows_->Drop(row);
}

void CHiroidashiSheet::AdjustPrices()
{
    CTankaZougenDlg dlg(this);
    if (paneButtonRect) {
        // With a valid button rectangle the dialog opens 2 pixels below it; otherwise its own
        // starting position stays.
        const QRect b = paneButtonRect(505);
        if (b.isValid()) dlg.position = QPoint(b.left(), b.bottom() + 2);
    }
    // The selected block's rows (the active cell's row when only it is selected).
    int a = grid_->GetSelBlockRow();
    int b = grid_->GetSelBlockEndRow();
    // A block selected upwards may start below its end: rows 9 to 4 become 4 to 9.
    if (a > b) std::swap(a, b);
    // If either end lies outside the table, both become 0, the same pair that AdjustPrices gets
    // below for an adjustment without a range.
    if (!CHiroiTable::InRange(a) || !CHiroiTable::InRange(b)) a = b = 0;
    dlg.firstRow = a;
    dlg.lastRow = b;
    table_.StartingPercents(a, b, dlg.uriPercent, dlg.genPercent);
    if (dlg.DoModal() == QDialog::Accepted) {
        const bool range = dlg.result == 1;
        // Result 1 limits the change to the selected rows. The grid is redrawn only when the table
        // reports that prices changed.
        if (table_.AdjustPrices(dlg.uriPercent, dlg.genPercent, range ? a : 0, range ? b : 0)) RowsChanged();
    }
    table_.ClearUndo();
}

void CHiroidashiSheet::OnSheetColour()
{
    CHiroidashiColorDlg dlg(this);
    if (colourMenuAnchor) dlg.position = colourMenuAnchor();
    dlg.colour = colour_;
    if (dlg.DoModal() != QDialog::Accepted) return;
    const ColorRef chosen = dlg.colour;
    QTimer::singleShot(10, this, [this, chosen] {
        // Assigned before ApplyColumnColours, which reads the member rather than a parameter.
        colour_ = chosen;
        ApplyColumnColours();
        grid_->update();
        HiroiSettings::WriteColour(colour_);
    });
}

void CHiroidashiSheet::OnColumnOrder()
{
    CRanNarabiDlg dlg(this);
    dlg.SetEntryCount(kHiroiColumnKinds);
    for (int c = 1; c <= kHiroiColumnKinds; ++c) {
        const HiroiColumnEntry& e = columns_[static_cast<std::size_t>(c - 1)];
        dlg.SetEntry(c, Utf8ToCp932(HiroiColumn(e.kind).header).value_or(""), e.kind, e.coloured);
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    // The new order is collected in a separate table, so an entry that cannot be read ends the
    // method with columns_ and the stored order unchanged.
    HiroiColumnTable order{};
    for (int c = 1; c <= kHiroiColumnKinds; ++c) {
        int kind = 0;
        std::uint8_t coloured = 0;
        if (!dlg.GetEntry(c, kind, coloured)) return;
        order[static_cast<std::size_t>(c - 1)] = HiroiColumnEntry{kind, coloured};
    }
    QTimer::singleShot(100, this, [this, order] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The widths follow their captions into the new order.
        std::vector<ColumnWidthRec> old = widths_;
        columns_ = order;
        HiroiSettings::WriteColumnOrder(columns_);
        // An empty widths_ makes SetUpGrid look the widths up again by caption; otherwise the old
        // widths would stay with the positions instead of the columns.
        widths_.clear();
        grid_->hide();
        // The reset drops the grid's set-up along with its contents, so both SetUpGrid and
        // ShowAllRows have to follow.
        grid_->RunAction(CSpreadSheet::ActionReset);
        // Must come before SetUpGrid, which reads these records back. A width of 12 belonging to a
        // caption moved from column 3 to column 7 is then found under that caption and given to
        // column 7.
        HiroiSettings::WriteWidths(old);
        SetUpGrid();
        ShowAllRows();
        grid_->show();
        QApplication::restoreOverrideCursor();
    });
}

void CHiroidashiSheet::OnRegister()
{
    // Registering works on the active row, and only while its cell is on screen, so the user sees
    // which row is meant.
    if (!ActiveInView(kBugakeHiroiRows)) return;
    const int row = ActiveRow(kBugakeHiroiRows);
    const bool major = lists_[0]->GetSelectedIndex() >= 0 && lists_[0]->GetSelectedKey() != 0;
    // The key is read only when an entry is selected; 0 stands for no middle group.
    const std::int64_t middle = lists_[1]->GetSelectedIndex() >= 0 ? lists_[1]->GetSelectedKey() : 0;
    const HiroiTourokuResult result =
        table_.RegisterMaterial(row, tableKind_, kubun_, major, middle, lists_[2]->FindFirstEmptyRow());
    // After a write both sides are refreshed: the row, and the material list, so that it shows the
    // new entry. Other results leave the display alone.
    if (result == HiroiTourokuResult::Written) {
        ShowRow(row);
        lists_[2]->ReloadMaterials();
    }
}

// ---------------------------------------------------------------------------------------------
// CAD take-off (6406)

CadHiroiJob CHiroidashiSheet::CadJob() const
{
    // The header pointer may be null, in which case the job name stays empty.
    return {table_.FileName(), table_.FolderKind(), header_ ? SjisFieldText(header_->koujiMei1) : std::string()};
}

bool CHiroidashiSheet::ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names)
{
    names.assign(items.size(), CadMaterialName{});
    // The slots run parallel to items, and PlaceCadItems pairs them by index. It therefore has to
    // get the same items in the same order, before EndCad empties the slots.
    cadSlots_ = ReadCadZairyou(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ZairyouShousaiRec& material = cadSlots_[i].material;
        // Items without a master record keep a blank name here, so names stays as long as items.
        if (material.key != 0) names[i] = {SjisFieldText(material.name), SjisFieldText(material.spec)};
    }
    // This sheet does not refuse: an item missing from the master is still placed, using the texts
    // from the CAD list.
    return true;
}

void CHiroidashiSheet::RemoveCadRows()
{
    // The remaining rows are packed upwards, so the whole grid is shown again instead of single
    // rows.
    table_.DropRowsAndPack([](const BugakeHiroiRec& r) { return r.cadMark != 0; });
    ShowAllRows();
    grid_->SetTopRow(1);
}

int CHiroidashiSheet::PlaceCadItems(const std::vector<CadShuukeiRec>& items)
{
    // The table picks the empty rows and calls back with the item's index i, counted from 0, and
    // the row to fill.
    return table_.FillEmptyRows(static_cast<int>(items.size()), [&](int i, int row) {
        const CadShuukeiRec& item = items[static_cast<std::size_t>(i)];
        const CadZairyouEntry* slot = static_cast<std::size_t>(i) < cadSlots_.size() ? &cadSlots_[static_cast<std::size_t>(i)] : nullptr;
        if (slot && slot->material.key != 0) {
            table_.SetRowFromMaterial(row, slot->material, slot->middle, item.tableKind, item.tablePosition);
        } else {
            // Without a master record the row is built like a manual entry, from the item's own
            // name, specification and unit and with a new key. The remaining fields start at zero.
            BugakeHiroiRec r{};
            r.kind = kHiroiNyuuryoku;
            r.rowKey = CHiroiTable::NewRowKey();
            CopySjisField(r.hinmei, SjisFieldText(item.name));
            CopySjisField(r.kikaku, SjisFieldText(item.spec));
            CopySjisField(r.tani, SjisFieldText(item.unit));
            r.rowNumber = row;
            table_.MutableRow(row) = r;
        }
        BugakeHiroiRec& r = table_.MutableRow(row);
        // Set after both branches, because assigning a whole record to the row would wipe a
        // quantity or mark written earlier.
        r.suuryou[0] = item.quantity;
        r.cadMark = 1;
        ShowRow(row);
    });
}

void CHiroidashiSheet::EndCad(bool placed)
{
    // Emptied on cancel as well, so slots of one run cannot be paired with the items of the next.
    cadSlots_.clear();
    // Read passes false only before rows are removed or placed, so there is no change to mark or
    // to carry into the result sheet.
    if (!placed) return;
    table_.MarkModified();
    table_.RebuildResultSheet();
}
