/*
 * Edits one composite held by value in comp_: cell edits, dialogs and picker clicks write into
 * that record, and both grids are filled from it again. Cell edits of the rows and picked items
 * end in ChangeCycle, which recomputes, shows and signals, while header texts only send
 * headerChanged. Build has to run before there are any grids or lists, and the methods that can be
 * called earlier test for null. A double-click that opens a dialog first stores its cell as
 * pending, so that the grid's own editor is refused when it tries to open there.
 */
#include "materials/composite/ui/FukugouKouseiEditor.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WindowFrame.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/composite/FukugouSaikeisan.h"
#include "materials/composite/ui/FukugouPickerDlg.h"
#include "materials/composite/ui/FukugouSetteiDlg.h"
#include "materials/composite/ui/FukugouSetteiList.h"
#include "materials/composite/ui/KouchinList.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = kFukugouKouseiRows;
constexpr const char* kFull = "データが満杯です！";
constexpr const char* kFullCaption = "複合材料の構成";
constexpr const char* kUnusableCharacter = "この文字は使用できません。";
constexpr int kTabWidth = 89;
constexpr int kTabHeight = 33;
// One less than the tab width, so neighbours share a pixel column: with tab 0 at x = 7 it covers 7
// to 95, and tab 1 starts at 95.
constexpr int kTabStep = 88;
// Indexed by tab number in paintEvent, so the order has to follow the Tab enum.
const char* const kTabCaptions[] = {"主要材料", "付属雑材", "労務職種", "その他", "合　計"};

QString Money(std::int64_t v) { return QString::fromStdString(CurrencyText(v)); }

}  // namespace

// The row commands see this editor only through its private IRowTable base; the cast works here
// because it is made inside the class. They get their grid later, in Build.
CFukugouKouseiEditor::CFukugouKouseiEditor(QWidget* parent, bool delayed)
    : QWidget(parent), delayed_(delayed), commands_(*static_cast<IRowTable*>(this))
{
}

// The grids, lists, labels and buttons are created with this widget as parent, so Qt deletes them
// and the raw pointers need no delete.
CFukugouKouseiEditor::~CFukugouKouseiEditor() = default;

// --- building ---------------------------------------------------------------------------------

void CFukugouKouseiEditor::Build(const QRect& rect)
{
    // A non-null header grid marks the editor as built. A second call changes nothing, not even
    // the geometry, and so cannot create the widgets or connections twice.
    if (header_) return;
    setGeometry(rect);
    const int w = rect.width();
    const int h = rect.height();
    const int rowH = static_cast<int>(DefaultGridRowHeight + 0.5);
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    header_ = new CSpreadSheet(this);
    // The header grid grows to 1033 pixels at most and otherwise keeps 3 pixels free on the right:
    // w = 1200 gives a right edge of 1036, w = 800 gives 797.
    const int headerRight = std::min(3 + 1033, w - 3);
    // Two rows are the caption row and the single data row.
    const int headerH = 2 * rowH + scroll + 4;
    header_->Create(QString(), QRect(3, 2, headerRight - 3, headerH), this, kHeaderGridId);
    SetUpHeaderGrid();

    stripRect_ = QRect(3, 2 + headerH + 2, w - 6, 22);
    int gridH = (kRows + 1) * rowH + scroll + 4;
    // When all rows need more than half the height, the grid is cut to whole rows and scrolls.
    // With h = 600, rowH = 20 and scroll = 16, fifteen rows need 340; (300 - 20) / 20 * 20 = 280,
    // plus 20, gives 300. At least the caption and one row remain.
    if (gridH > h / 2) gridH = std::max(rowH * 2, (h / 2 - scroll - 4) / rowH * rowH) + scroll + 4;
    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(3, stripRect_.bottom() + 3, w - 6, gridH), this, kGridId);
    SetUpGrid();

    const int pickerTop = grid_->geometry().bottom() + 6;
    // The picker area keeps 60 pixels even if it then runs past the bottom of the rectangle.
    pickerRect_ = QRect(3, pickerTop, w - 6, std::max(60, h - pickerTop - 2));
    BuildPickers(pickerRect_);

    commands_.SetGrid(grid_);
    CRowCommands::Hooks hooks;
    // Both grids are covered, because an edit may be open in the header while a command acts on
    // the rows.
    hooks.abortEdit = [this] {
        AbortGridInput(*header_);
        AbortGridInput(*grid_);
    };
    // The kind of change and its row numbers are ignored, since the cycle recomputes and redraws
    // the whole table.
    hooks.changed = [this](CRowCommands::Change, int, int) { ChangeCycle(); };
    hooks.deleteCaption = "複合材料の要素の削除";
    hooks.eraseCaption = "複合材料の要素の消去";
    // Asked at the moment of use, because window() depends on the parent the editor has by then.
    hooks.dialogParent = [this] { return window(); };
    commands_.SetHooks(hooks);

    connect(header_, &CSpreadSheet::editModeChanged, this, &CFukugouKouseiEditor::OnHeaderEdit);
    connect(header_, &CSpreadSheet::doubleClicked, this, &CFukugouKouseiEditor::OnHeaderDoubleClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouKouseiEditor::OnGridEdit);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouKouseiEditor::OnGridDoubleClick);
    connect(grid_, &CSpreadSheet::clicked, this, &CFukugouKouseiEditor::OnGridClick);
    // Shows whatever comp_ holds: a value-initialised record, unless SetComposite has stored one
    // already.
    ShowHeader();
    ShowRows();
}

// Columns 1 to 3 are texts and can be edited; 4 and 5 are results of the calculation, and
// OnHeaderEdit refuses an editor there.
void CFukugouKouseiEditor::SetUpHeaderGrid()
{
    CSpreadSheet& g = *header_;
    g.SetMaxCols(5);
    g.SetMaxRows(1);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetScrollBars(1);
    // SetUpGrid uses the same threshold. Both grids are w - 6 wide near it, so they change to the
    // wide columns together, from w = 1031.
    const bool wide = g.width() > 1024;
    static const struct {
        const char* caption;
        double narrow, wide;
        // 0 makes the column a number column instead of a text column.
        int limit;
    } kColumns[5] = {{"品　名", 29.85, 33, 32}, {"規  格", 33.85, 33, 36}, {"単位", 8, 9, 8},
                     {"複合単価", 24, 25, 0}, {"複合原価", 24, 25, 0}};
    for (int c = 1; c <= 5; ++c) {
        g.SetCurrentCol(c);
        // Row -1 addresses the whole column, so the settings below are not tied to one row.
        g.SetCurrentRow(-1);
        if (kColumns[c - 1].limit > 0) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(kColumns[c - 1].limit);
            if (c == 3) g.SetHAlign(1);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(1);
            g.SetNumberMin(0.0);
            g.SetNumberMax(999999999.9);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, wide ? kColumns[c - 1].wide : kColumns[c - 1].narrow);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }
    g.SetColWidth(0, 3.35);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.hide();
}

// The column order here has to agree with the kKouseiCol constants by which ShowRow and the edit
// handlers address the cells.
void CFukugouKouseiEditor::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(9);
    g.SetMaxRows(kRows);
    // Name and specification stay in view while the amounts are scrolled sideways.
    g.SetFrozenCols(2);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetScrollBars(3);
    g.SetSelectOptions(6);
    const bool wide = g.width() > 1024;
    static const struct {
        const char* caption;
        double narrow, wide;
        int kind;  // 0 text, 1 right-aligned text, 2 money
        int limit;
    } kColumns[9] = {{"名　称", 24.44, 31, 0, 32},   {"概要・規格", 24.44, 31, 0, 36}, {"単位", 6.44, 8.2, 1, 8},
                     {"数量", 12.43, 15.8, 1, 0},    {"単価", 12.43, 15.8, 2, 0},      {"見積金額", 12.43, 15.8, 2, 0},
                     {"原価", 12.43, 15.8, 2, 0},    {"実行金額", 12.43, 15.8, 2, 0},  {"備考", 25, 31, 0, 36}};
    for (int c = 1; c <= 9; ++c) {
        const auto& col = kColumns[c - 1];
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        if (col.kind == 2) {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(2);
            // Unlike the header's results, amounts of a row may be negative and have two decimals.
            g.SetNumberMin(-999999999.99);
            g.SetNumberMax(999999999.99);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        } else {
            g.SetCellType(CSpreadSheet::TypeText);
            // Only 数量 comes here with limit 0. It is a text cell without a maximum length, and
            // OnGridEdit hands its text on to be read as a number.
            if (col.limit > 0) g.SetMaxTextLength(col.limit);
            if (col.kind == 1) g.SetHAlign(1);
        }
        g.SetColWidth(c, wide ? col.wide : col.narrow);
        g.SetCellValue(c, 0, QString::fromUtf8(col.caption));
    }
    g.SetColWidth(0, 3.35);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    // Cell 0, 0 lies outside the data, so no composition row is current at the start.
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.hide();
}

// All picker widgets are direct children of the editor, not of tab pages. Each one must be entered
// in tabWidgets_ under its tab, because ShowTab hides and shows by that table alone; a widget left
// out would appear on every tab.
void CFukugouKouseiEditor::BuildPickers(const QRect& area)
{
    // Below the tab strip, inside the raised frame.
    const QRect inner(area.left() + 6, area.top() + kTabHeight + 6, area.width() - 12,
                      area.height() - kTabHeight - 12);
    const int rowTop = inner.top();
    const int listTop = rowTop + 30;
    const QRect lists(inner.left(), listTop, inner.width(), std::max(40, inner.bottom() - listTop));

    // Enters the button in two tables: pickerButtons_ for enabling and tabWidgets_ for showing.
    // The command id decides between the search and a settings dialog, so a new button needs a
    // case in OpenSettei or nothing happens.
    auto addButton = [this](int id, const char* caption, const QRect& r, int tab) {
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(caption), false, r, this, id, 0);
        connect(b, &CPaneButton::commandIssued, this, [this](int cmd) {
            if (cmd == kSearchButton) OpenSearch();
            else OpenSettei(cmd);
        });
        pickerButtons_.push_back(b);
        tabWidgets_[static_cast<std::size_t>(tab)].push_back(b);
        return b;
    };

    // 主要材料: the two choosers, 材料検索 and the three browser lists.
    int x = inner.left();
    // Moves x past the label, so that the chooser placed next starts 4 pixels to its right.
    auto addLabel = [this, &x, rowTop](const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->adjustSize();
        l->move(x, rowTop + (24 - l->height()) / 2);
        x += l->width() + 4;
        tabWidgets_[kTabZairyou].push_back(l);
    };
    addLabel("材料表");
    kindCombo_ = new QComboBox(this);
    kindCombo_->setObjectName(QString::number(kKindCombo));
    kindCombo_->setGeometry(x, rowTop, 110, 24);
    kindCombo_->setToolTip(QString::fromUtf8("歩掛材料のリストから選択"));
    kindCombo_->addItem(QString::fromUtf8("標準"), 0);
    kindCombo_->addItem(QString::fromUtf8("独自"), 1);
    kindCombo_->addItem(QString::fromUtf8("建設物価"), 2);
    // This entry is optional, so the item data carries the table kind and not the index: without
    // it 複合単価 sits at index 3 but still has kind 4.
    if (OldNekaTableExists()) kindCombo_->addItem(QString::fromUtf8("旧ネカ"), 3);
    kindCombo_->addItem(QString::fromUtf8("複合単価"), 4);
    x += 110 + 12;
    tabWidgets_[kTabZairyou].push_back(kindCombo_);
    addLabel("区分");
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName(QString::number(kKubunCombo));
    kubunCombo_->setGeometry(x, rowTop, 110, 24);
    kubunCombo_->setToolTip(QString::fromUtf8("歩掛材料の区分のリストから選択"));
    static const char* const kKubun[] = {"電気設備", "機械設備", "建築資材", "土木資材", "共通資材", "その他"};
    // Classes count from 1, so index 0 carries class 1 and index 5 class 6.
    for (int i = 0; i < 6; ++i) kubunCombo_->addItem(QString::fromUtf8(kKubun[i]), i + 1);
    x += 110 + 12;
    tabWidgets_[kTabZairyou].push_back(kubunCombo_);
    searchButton_ = addButton(kSearchButton, "材料検索", QRect(x, rowTop, 80, 24), kTabZairyou);
    // `activated` comes only from a choice by the user. The setCurrentIndex calls in SyncChoosers
    // therefore do not run these handlers again.
    connect(kindCombo_, &QComboBox::activated, this, [this](int) { OnKindChosen(); });
    connect(kubunCombo_, &QComboBox::activated, this, [this](int) { OnKubunChosen(); });

    // Two lists take 28 percent each and the third takes the rest: a width of 1000 gives 280, 280
    // and 1000 - 2 * 285 = 430, with gaps of 5.
    const int third = lists.width() * 28 / 100;
    majorList_ = new CZairyouBrowseList(this);
    majorList_->Create(1, QRect(lists.left(), lists.top(), third, lists.height()), this, 1103);
    middleList_ = new CZairyouBrowseList(this);
    middleList_->Create(2, QRect(lists.left() + third + 5, lists.top(), third, lists.height()), this, 1104);
    materialList_ = new CZairyouBrowseList(this);
    materialList_->Create(3, QRect(lists.left() + 2 * (third + 5), lists.top(), lists.width() - 2 * (third + 5), lists.height()),
                          this, 1105);
    for (QWidget* l : {static_cast<QWidget*>(majorList_), static_cast<QWidget*>(middleList_),
                       static_cast<QWidget*>(materialList_)})
        tabWidgets_[kTabZairyou].push_back(l);
    // The lists form a chain: a major row loads the middle list, a middle row loads the materials.
    // Table kind and class are read from choice_ at the click, not when the connection is made.
    connect(majorList_, &CZairyouBrowseList::rowClicked, this, [this](qint64 key) {
        const int selection[2] = {choice_.kind, choice_.kubun};
        middleList_->Load(key, selection);
        // The materials shown belonged to a middle class that is no longer listed.
        materialList_->Clear();
    });
    connect(middleList_, &CZairyouBrowseList::rowClicked, this, [this](qint64 key) {
        const int selection[2] = {choice_.kind, choice_.kubun};
        materialList_->Load(key, selection);
    });
    connect(materialList_, &CZairyouBrowseList::rowClicked, this, &CFukugouKouseiEditor::OnMaterialClicked);

    // 付属雑材, その他, 合計: a settings list and its 登録・変更.
    fuzokuList_ = new CFuzokuZatsuzaiList(this);
    fuzokuList_->Create(lists, this, 3312);
    addButton(kFuzokuButton, "登録・変更", QRect(inner.left(), rowTop, 90, 24), kTabFuzoku);
    tabWidgets_[kTabFuzoku].push_back(fuzokuList_);
    connect(fuzokuList_, &CFuzokuZatsuzaiList::itemClicked, this, [this](const FuzokuZatsuzaiRec* item) {
        FukugouKouseiRec* row = FreeRow(false);
        if (!item || !row) return;
        // The row's own 1-based number is found from its place in the array: a pointer to rows[4]
        // gives 5.
        BuildFuzokuKouseiRow(*row, *item, static_cast<int>(row - comp_.rows) + 1);
        ChangeCycle();
        // The row is already taken and computed when the hint comes; the designated row can be
        // changed later through its remark cell, which OnGridClick handles.
        if (item->method == kHouhouShiteiGyou)
            Later(50, [] {
                ShowMessage("「指定行単価×率」の項目を取り込みました。\n指定する行番号を変えるには、この項目の\n備考欄をクリック。",
                            "複合材料の付属品、雑材料");
            });
    });

    sonotaList_ = new CFukugouSonotaList(this);
    sonotaList_->Create(lists, this, 3315);
    addButton(kSonotaButton, "登録・変更", QRect(inner.left(), rowTop, 90, 24), kTabSonota);
    tabWidgets_[kTabSonota].push_back(sonotaList_);
    // As with the other settings lists, a null item adds nothing, and a full table is reported by
    // FreeRow.
    connect(sonotaList_, &CFukugouSonotaList::itemClicked, this, [this](const FukugouSonotaRec* item) {
        FukugouKouseiRec* row = FreeRow(false);
        if (!item || !row) return;
        BuildSonotaKouseiRow(*row, *item);
        ChangeCycle();
    });

    goukeiList_ = new CFukugouGoukeiList(this);
    goukeiList_->Create(lists, this, 3316);
    addButton(kGoukeiButton, "登録・変更", QRect(inner.left(), rowTop, 90, 24), kTabGoukei);
    tabWidgets_[kTabGoukei].push_back(goukeiList_);
    connect(goukeiList_, &CFukugouGoukeiList::itemClicked, this, [this](const FukugouGoukeiRec* item) {
        FukugouKouseiRec* row = FreeRow(false);
        if (!item || !row) return;
        BuildGoukeiKouseiRow(*row, *item);
        ChangeCycle();
    });

    // 労務職種: the labour-rate list, no wider than its columns and scroll bar.
    kouchinList_ = new CKouchinList(this);
    // Starts at the top of the inner area instead of below a button row, since this tab has no
    // button.
    kouchinList_->Create(QRect(inner.left(), inner.top(), inner.width(), inner.height()), this, 3311);
    tabWidgets_[kTabRoumu].push_back(kouchinList_);
    connect(kouchinList_, &CKouchinList::tradeClicked, this, [this](const KouchinRec* trade) {
        FukugouKouseiRec* row = FreeRow(false);
        if (!trade || !row) return;
        BuildRoumuKouseiRow(*row, *trade);
        ChangeCycle();
    });
    SyncChoosers();
    // Also hides the widgets of the other four tabs, which have all just been created on the same
    // area.
    ShowTab(kTabZairyou);
}

// --- showing ----------------------------------------------------------------------------------

void CFukugouKouseiEditor::SetComposite(const FukugouShousaiRec& composite, bool loaded)
{
    // The editor works on its own copy; the owner reads the edited record back through
    // Composite().
    comp_ = composite;
    loaded_ = loaded;
    // A row move still under way belongs to the rows that have just been replaced.
    EndMove();
    // Stored price and cost are shown as they came: loading runs no calculation and does not send
    // compositeChanged.
    ShowHeader();
    ShowRows();
    if (grid_) {
        grid_->SetCurrentCol(0);
        grid_->SetCurrentRow(0);
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
    }
}

void CFukugouKouseiEditor::ShowHeader()
{
    if (!header_) return;
    header_->SetCellValue(1, 1, SjisFieldToQString(comp_.name));
    header_->SetCellValue(2, 1, SjisFieldToQString(comp_.spec));
    header_->SetCellValue(3, 1, SjisFieldToQString(comp_.unit));
    header_->SetCellValue(4, 1, Money(comp_.price));
    header_->SetCellValue(5, 1, Money(comp_.cost));
}

// Takes a 1-based row from 1 to kRows without checking it, and needs the grid to exist. It moves
// the current cell, so ShowRows saves and restores that around the calls.
void CFukugouKouseiEditor::ShowRow(int row)
{
    const FukugouKouseiRec& r = comp_.rows[row - 1];
    CSpreadSheet& g = *grid_;
    // All cells are cleared first, because an empty row returns early and a total row leaves its
    // quantity unset; otherwise old text would stay after a delete or a move.
    for (int c = 1; c <= 9; ++c) g.SetCellValue(c, row, QString());
    g.SetCurrentCol(kKouseiColName);
    g.SetCurrentRow(row);
    // The alignment is set again for each showing, since the row may have held another type
    // before: 2 centres a total's name, 0 puts the others on the left.
    g.SetHAlign(r.type == kKouseiGoukei ? 2 : 0);
    if (r.type == kKouseiEmpty) return;
    g.SetCellValue(kKouseiColName, row, SjisFieldToQString(r.name));
    g.SetCellValue(kKouseiColSpec, row, SjisFieldToQString(r.spec));
    g.SetCellValue(kKouseiColUnit, row, SjisFieldToQString(r.unit));
    // The range test relies on the order of the type constants; a total has no quantity.
    if (r.type >= kKouseiShuyouZairyou && r.type <= kKouseiSonota)
        g.SetCellValue(kKouseiColQuantity, row, QString::fromStdString(GroupedCurrencyText(r.quantity)));
    // The price and cost columns draw on different values by type: a material's price and cost,
    // the two labour rates, or the base amounts of rate and total rows.
    switch (r.type) {
    case kKouseiShuyouZairyou:
        g.SetCellValue(kKouseiColPrice, row, Money(r.MaterialPrice()));
        g.SetCellValue(kKouseiColCost, row, Money(r.MaterialCost()));
        break;
    case kKouseiRoumu:
        g.SetCellValue(kKouseiColPrice, row, Money(r.QuoteLabourRate()));
        g.SetCellValue(kKouseiColCost, row, Money(r.ActualLabourRate()));
        break;
    case kKouseiFuzokuZatsuzai:
    case kKouseiSonota:
        g.SetCellValue(kKouseiColPrice, row, Money(r.RateBaseQuote()));
        g.SetCellValue(kKouseiColCost, row, Money(r.RateBaseActual()));
        break;
    case kKouseiGoukei:
        g.SetCellValue(kKouseiColPrice, row, Money(r.TotalBaseQuote()));
        g.SetCellValue(kKouseiColCost, row, Money(r.TotalBaseActual()));
        break;
    default: break;
    }
    g.SetCellValue(kKouseiColQuote, row, Money(r.quoteAmount));
    g.SetCellValue(kKouseiColActual, row, Money(r.actualAmount));
    g.SetCellValue(kKouseiColRemark, row, SjisFieldToQString(r.remark));
}

// Drawing is held back until all rows are filled, and the user's current cell is put back, because
// the row commands are tied to this grid.
void CFukugouKouseiEditor::ShowRows()
{
    if (!grid_) return;
    const int col = grid_->GetCurrentCol(), row = grid_->GetCurrentRow();
    grid_->SetRedraw(false);
    for (int r = 1; r <= kRows; ++r) ShowRow(r);
    grid_->SetCurrentCol(col);
    grid_->SetCurrentRow(row);
    grid_->SetRedraw(true);
}

// The order matters: the calculation writes the amounts into the rows and the totals into comp_,
// then both grids show them, and the signal comes last so that a receiver reading Composite()
// finds finished values.
void CFukugouKouseiEditor::ChangeCycle()
{
    calculator_.Compute(comp_.rows, &comp_.price, &comp_.cost);
    ShowRows();
    ShowHeader();
    emit compositeChanged();
}

// With delayed_ the step runs from the event loop after this call has returned, otherwise before
// it returns. A step must therefore capture values, not references to locals. Having `this` as the
// timer's context drops the step if the editor is destroyed first.
void CFukugouKouseiEditor::Later(int ms, const std::function<void()>& step)
{
    if (delayed_) QTimer::singleShot(ms, this, step);
    else step();
}

void CFukugouKouseiEditor::CommitEdits()
{
    if (header_) CommitCellEdit(*header_);
    if (grid_) CommitCellEdit(*grid_);
}

void CFukugouKouseiEditor::ApplyEnterMove()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

void CFukugouKouseiEditor::RepaintGrids()
{
    // Either grid may still be null before Build. Switching redraw on also ends a state in which
    // drawing was held back.
    for (CSpreadSheet* g : {header_, grid_})
        if (g) {
            g->SetRedraw(true);
            g->update();
        }
}

// Reaches the search button and the three 登録・変更 buttons; the lists and choosers are left as they
// are.
void CFukugouKouseiEditor::SetPickerButtonsEnabled(bool on)
{
    for (CPaneButton* b : pickerButtons_) b->Enable(on);
}

// --- the row table ----------------------------------------------------------------------------

bool CFukugouKouseiEditor::Holds(int row) const
{
    // The range is tested before the array is read, so any row number may be asked; outside 1 to
    // kRows the answer is false.
    return row >= 1 && row <= kRows && comp_.rows[row - 1].type != kKouseiEmpty;
}
bool CFukugouKouseiEditor::AnyStored(int first, int last) const { return fukugou_kousei::AnyHeld(comp_.rows, first, last); }
bool CFukugouKouseiEditor::CanInsertRow(int row) const { return fukugou_kousei::CanInsert(comp_.rows, row); }
// The changing methods touch comp_.rows only. Amounts and display follow when the row commands
// call the `changed` hook set in Build.
bool CFukugouKouseiEditor::InsertRow(int row) { return fukugou_kousei::Insert(comp_.rows, row); }
bool CFukugouKouseiEditor::MoveRow(int from, int to) { return fukugou_kousei::Move(comp_.rows, from, to); }
void CFukugouKouseiEditor::EraseRows(int first, int last) { fukugou_kousei::Erase(comp_.rows, first, last); }
void CFukugouKouseiEditor::DeleteRows(int first, int last) { fukugou_kousei::Delete(comp_.rows, first, last); }

// --- grid events ------------------------------------------------------------------------------

void CFukugouKouseiEditor::OnHeaderEdit(int col, int row, int mode, bool changed)
{
    EndMove();
    // Mode 1 is an edit that begins; any other mode is handled as one that ended.
    if (mode == 1) {
        // Refuses the two result columns, and the unit cell while its picker is waiting to open.
        if (row != 1 || col < 1 || col > 3 || (col == 3 && row == pendingDialogRow_ && pendingDialogCol_ == -3)) {
            header_->SetEditMode(false);
            return;
        }
        emit editing(true);
        return;
    }
    // Sent before the tests below, so the owner also hears of an edit that ended without a change.
    emit editing(false);
    if (!changed || row != 1 || col < 1 || col > 3) return;
    const auto text = QStringToSjis(header_->GetCellValue(col, 1));
    // A text with no Shift-JIS form leaves the record alone, and ShowHeader puts the old text back
    // into the cell.
    if (!text) {
        ShowMessage(kUnusableCharacter);
        ShowHeader();
        return;
    }
    if (col == 1) CopySjisField(comp_.name, *text);
    else if (col == 2) CopySjisField(comp_.spec, *text);
    else CopySjisField(comp_.unit, *text);
    // Shows the text again from the record, so the cell has what the field really holds.
    ShowHeader();
    emit headerChanged();
}

void CFukugouKouseiEditor::OnGridEdit(int col, int row, int mode, bool changed)
{
    EndMove();
    if (mode == 1) {
        const bool dialog = row == pendingDialogRow_ && col == pendingDialogCol_;
        // The row bounds come before CanEditKouseiCell, because that argument already indexes the
        // array.
        if (dialog || row < 1 || row > kRows || !CanEditKouseiCell(comp_.rows[row - 1], col)) {
            grid_->SetEditMode(false);
            return;
        }
        emit editing(true);
        return;
    }
    emit editing(false);
    if (!changed || row < 1 || row > kRows) return;
    FukugouKouseiRec& r = comp_.rows[row - 1];
    const QString value = grid_->GetCellValue(col, row);
    // Numbers and texts take different routes: numbers go on as trimmed text to be read by the
    // row, while texts must first convert to Shift-JIS.
    if (col == kKouseiColQuantity || col == kKouseiColPrice || col == kKouseiColCost) {
        SetKouseiRowNumberText(r, col, value.trimmed().toStdString());
    } else {
        const auto text = QStringToSjis(value);
        if (!text) ShowMessage(kUnusableCharacter);
        else SetKouseiRowText(r, col, *text);
    }
    // Runs after a refused text as well: the record is unchanged, and the redraw puts the stored
    // text back into the cell.
    ChangeCycle();
}

void CFukugouKouseiEditor::OnHeaderDoubleClick(int col, int row)
{
    // Without a loaded composite, or with the option off, nothing is marked pending and the normal
    // edit opens.
    if (col != 3 || row != 1 || !loaded_ || !GlobalOptionSettei().IsTaniSelect()) return;
    // The grid opens its editor after this event: that edit is refused and the picker opens
    // once the event has returned.
    pendingDialogRow_ = 1;
    // Negative, so that it cannot be taken for a cell of the composition grid: OnGridEdit compares
    // the same two fields, and a plain 3 with row 1 could match there.
    pendingDialogCol_ = -3;
    QTimer::singleShot(0, this, [this] { PickUnit(0); });
}

void CFukugouKouseiEditor::OnGridDoubleClick(int col, int row)
{
    if (row < 1 || row > kRows) return;
    const FukugouKouseiRec& r = comp_.rows[row - 1];
    if (r.type == kKouseiEmpty) return;
    // Covers labour as well as material rows: the calculator opens on price and cost for these two
    // types only. On an accessory row it opens for the quantity but not for the price.
    const bool material = r.type == kKouseiShuyouZairyou || r.type == kKouseiRoumu;
    if (col == kKouseiColUnit && r.type != kKouseiGoukei) {
        if (!GlobalOptionSettei().IsTaniSelect()) return;
        pendingDialogRow_ = row;
        pendingDialogCol_ = col;
        // The row number is captured instead of the record reference, and PickUnit checks the row
        // again when it runs.
        QTimer::singleShot(0, this, [this, row] { PickUnit(row); });
        return;
    }
    const bool number = (col == kKouseiColQuantity && r.type != kKouseiGoukei) ||
                        ((col == kKouseiColPrice || col == kKouseiColCost) && material);
    // With the option off the double-click is left to the grid's normal editor.
    if (!number || !GlobalOptionSettei().IsDentakuInput()) return;
    pendingDialogRow_ = row;
    pendingDialogCol_ = col;
    QTimer::singleShot(0, this, [this, col, row] { RunCalculator(col, row); });
}

void CFukugouKouseiEditor::PickUnit(int row)
{
    // Cleared before anything else, or the cell would go on refusing normal edits after the
    // dialog.
    pendingDialogRow_ = pendingDialogCol_ = 0;
    CSpreadSheet* g = row == 0 ? header_ : grid_;
    if (g->GetEditMode()) g->SetEditMode(false);
    CTaniSentakuDlg dlg(this);
    const QPoint mouse = QCursor::pos();
    dlg.requestedLeft = mouse.x();
    dlg.requestedTop = mouse.y();
    if (RunModal(dlg) == QDialog::Accepted) {
        if (row == 0) {
            CopySjisField(comp_.unit, dlg.PickedName());
            ShowHeader();
            emit headerChanged();
        } else if (Holds(row)) {
            CopySjisField(comp_.rows[row - 1].unit, dlg.PickedName());
            Later(100, [this] { ShowRows(); });
        }
    }
    g->setFocus();
}

void CFukugouKouseiEditor::RunCalculator(int col, int row)
{
    pendingDialogRow_ = pendingDialogCol_ = 0;
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    if (!Holds(row)) return;
    // Read after the editor was closed; it is both the calculator's start and the value the result
    // is compared with.
    const QString cell = grid_->GetCellValue(col, row);
    CDentakuDlg dlg(this);
    dlg.SetCellRect(grid_->CellScreenRect(col, row));
    dlg.SetStartText(cell);
    if (RunModal(dlg) == QDialog::Accepted) {
        const auto value = ParseCurrencyText(dlg.ResultText().toStdString());
        const auto old = ParseCurrencyText(cell.toStdString());
        // Compares amounts and not texts, so another way of writing the same number starts no
        // change cycle. A result that cannot be read is dropped, while an unreadable cell counts
        // as different from any result that can.
        if (value && value != old) {
            SetKouseiRowValue(&comp_.rows[row - 1], &*value, col);
            // The row already has its new value here; only the calculation and display may wait.
            Later(80, [this] { ChangeCycle(); });
        }
    }
    grid_->setFocus();
}

void CFukugouKouseiEditor::OnGridClick(int col, int row)
{
    // During a row move the click chooses the target, and a click used that way must not open the
    // dialog below.
    if (commands_.Drop(row)) return;
    if (col != kKouseiColRemark || row < 1 || row > kRows) return;
    const FukugouKouseiRec& r = comp_.rows[row - 1];
    if (r.type == kKouseiFuzokuZatsuzai && r.MethodCode() == kHouhouShiteiGyou) ChangeDesignatedRow(row);
}

void CFukugouKouseiEditor::ChangeDesignatedRow(int row)
{
    CShiteiGyouDlg dlg(this);
    const QRect cell = grid_->CellScreenRect(kKouseiColRemark, row);
    dlg.x = cell.left();
    dlg.y = cell.top();
    dlg.editedRow = row;
    // The dialog works on the live rows through this pointer, not on a copy.
    dlg.rows = comp_.rows;
    dlg.current = comp_.rows[row - 1].DesignatedRow();
    if (dlg.DoModal() != QDialog::Accepted) return;
    FukugouKouseiRec& r = comp_.rows[row - 1];
    // Choosing the same row again leaves everything as it is and starts no change cycle.
    if (dlg.Result() == r.DesignatedRow()) return;
    r.SetDesignatedRow(static_cast<std::int16_t>(dlg.Result()));
    // Number and remark are set together, because the remark is what the user sees of the
    // designated row.
    SetShiteiGyouRemark(r, dlg.Result());
    Later(100, [this] { ChangeCycle(); });
}

// --- the pickers ------------------------------------------------------------------------------

QRect CFukugouKouseiEditor::TabRect(int tab) const
{
    // With the picker area at x = 3, tab 2 starts at 3 + 4 + 2 * 88 = 183.
    return QRect(pickerRect_.left() + 4 + tab * kTabStep, pickerRect_.top() + 2, kTabWidth, kTabHeight);
}

// The other tabs are hidden first, since their widgets lie on the same area. The repaint is needed
// because the tab strip and the list frames are painted by the editor itself. A number outside the
// tabs is ignored.
void CFukugouKouseiEditor::ShowTab(int tab)
{
    if (tab < 0 || tab >= kTabCount) return;
    tab_ = tab;
    for (int t = 0; t < kTabCount; ++t)
        if (t != tab)
            for (QWidget* w : tabWidgets_[static_cast<std::size_t>(t)]) w->hide();
    for (QWidget* w : tabWidgets_[static_cast<std::size_t>(tab)]) w->show();
    update(pickerRect_);
}

// The tabs are painted, not widgets, so the click is tested against their rectangles. In the pixel
// column two tabs share, the left one wins because it is tested first.
void CFukugouKouseiEditor::mousePressEvent(QMouseEvent* e)
{
    for (int t = 0; t < kTabCount; ++t)
        if (TabRect(t).contains(e->position().toPoint())) {
            ShowTab(t);
            return;
        }
    QWidget::mousePressEvent(e);
}

void CFukugouKouseiEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (header_) DrawSunkenEdge(p, this, header_->geometry().adjusted(-2, -2, 2, 2));
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(stripRect_, Qt::AlignCenter, QString::fromUtf8("複合計算"));
    // Before Build there is no picker area, and the drawing ends here.
    if (pickerRect_.isEmpty()) return;
    const QRect page = pickerRect_.adjusted(0, kTabHeight, 0, 0);
    DrawRaisedEdge(p, this, page);
    std::vector<QRect> tabs;
    QStringList captions;
    for (int t = 0; t < kTabCount; ++t) {
        tabs.push_back(TabRect(t));
        captions << QString::fromUtf8(kTabCaptions[t]);
    }
    // Drawn after the page frame: the tabs reach from 2 to 34 pixels below the top while the page
    // begins at 33, so they cover a little of its edge.
    DrawTabStrip(p, this, tabs, captions, tab_, page);
    // A grey frame with a sunken edge behind each list of the tab.
    for (QWidget* w : tabWidgets_[static_cast<std::size_t>(tab_)]) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<CPaneButton*>(w)) continue;
        const QRect r = w->geometry().adjusted(-2, -2, 2, 2);
        p.fillRect(r, QColor(128, 128, 128));
        DrawSunkenEdge(p, this, r);
    }
}

// Resets the choice and the choosers only; the lists keep their rows until
// LoadFirstMaterials(true) is called.
void CFukugouKouseiEditor::ResetTableChoice()
{
    choice_ = FukugouTableChoice{};
    SyncChoosers();
}

void CFukugouKouseiEditor::SyncChoosers()
{
    if (!kindCombo_) return;
    // The index is looked up by item data. A kind that is not offered, such as 3 without its
    // table, gives -1 and leaves the chooser blank.
    kindCombo_->setCurrentIndex(kindCombo_->findData(choice_.kind));
    kubunCombo_->setCurrentIndex(kubunCombo_->findData(choice_.kubun));
    kubunCombo_->setEnabled(choice_.KubunEnabled());
}

// Without `force` this works once, so showing the pane again keeps the user's place in the lists.
void CFukugouKouseiEditor::LoadFirstMaterials(bool force)
{
    if (!majorList_ || (firstLoaded_ && !force)) return;
    firstLoaded_ = true;
    const int selection[2] = {choice_.kind, choice_.kubun};
    majorList_->Load(0, selection);
    // Both lower lists may still show rows of the table chosen before.
    middleList_->Clear();
    materialList_->Clear();
}

void CFukugouKouseiEditor::OnKindChosen()
{
    if (!choice_.ChangeKind(kindCombo_->currentData().toInt())) return;
    // The class chooser is brought into line too, since the new kind decides whether it is
    // enabled.
    SyncChoosers();
    LoadFirstMaterials(true);
}

void CFukugouKouseiEditor::OnKubunChosen()
{
    if (!choice_.ChangeKubun(kubunCombo_->currentData().toInt())) {
        // The choice was not taken, so the box goes back to the class still in force; the lists
        // are not reloaded.
        SyncChoosers();
        return;
    }
    SyncChoosers();
    LoadFirstMaterials(true);
}

// Returns a pointer into comp_.rows, or null when no row is empty. The row is not reserved: it
// stays empty until one of the Build functions fills it, so a second call before that returns the
// same row.
FukugouKouseiRec* CFukugouKouseiEditor::FreeRow(bool silent)
{
    const int row = FirstEmptyKouseiRow(comp_.rows);
    if (row == 0) {
        if (!silent) ShowMessage(kFull, kFullCaption);
        return nullptr;
    }
    return &comp_.rows[row - 1];
}

void CFukugouKouseiEditor::OnMaterialClicked(qint64 key)
{
    ZairyouShousaiRec material{};
    if (!materialList_->ReadMaterial(material, key)) return;
    // Taken from the list itself, so the row records the table from which the clicked material was
    // loaded.
    const int kind = materialList_->Entries().TableKind();
    FukugouKouseiRec* row = FreeRow(false);
    if (!row) return;
    ZairyouChuubunruiRec middle{};
    // Missing prices can only be derived with the middle class; if that cannot be read, the
    // material is taken as it stands.
    if (middleList_->ReadMiddle(middle, material.parentKey)) CFukugouSaikeisan::DeriveMissingPriceCost(material, middle);
    BuildZairyouKouseiRow(*row, material, kind);
    ChangeCycle();
}

void CFukugouKouseiEditor::TakeSearchPick(const ZairyouPick& pick)
{
    // Silent, because picks arrive while the search dialog is open: with a full table the pick is
    // dropped without a message.
    FukugouKouseiRec* row = FreeRow(true);
    if (!row) return;
    // A copy, because deriving the missing values changes the material and the pick is const.
    ZairyouShousaiRec material = pick.material;
    CFukugouSaikeisan::DeriveMissingPriceCost(material, pick.middle);
    BuildZairyouKouseiRow(*row, material, pick.tableKind);
    ChangeCycle();
}

void CFukugouKouseiEditor::OpenSearch()
{
    CZairyouKensakuDlg dlg(this);
    dlg.SetTableKind(choice_.kind);
    // Picks come by signal while the dialog runs, so each one is added at once and not only when
    // the dialog closes.
    connect(&dlg, &CZairyouKensakuDlg::zairyouPicked, this, &CFukugouKouseiEditor::TakeSearchPick);
    dlg.DoModal();
    grid_->SetRedraw(true);
}

// Each dialog is destroyed at the end of its case, before the reload. The way it was closed is not
// looked at, so the list is reloaded after a cancel too.
void CFukugouKouseiEditor::OpenSettei(int button)
{
    switch (button) {
    case kFuzokuButton: {
        CFuzokuZatsuzaiDlg dlg(window());
        dlg.DoModal();
        break;
    }
    case kSonotaButton: {
        CFukugouSonotaDlg dlg(window());
        dlg.DoModal();
        break;
    }
    case kGoukeiButton: {
        CFukugouGoukeiDlg dlg(window());
        dlg.DoModal();
        break;
    }
    // An unknown id must leave here, or the final else below would reload the totals list for it.
    default: return;
    }
    // The list reads its file again once the dialog has written it; rows already taken keep
    // their copies.
    Later(150, [this, button] {
        if (button == kFuzokuButton) fuzokuList_->Reload();
        else if (button == kSonotaButton) sonotaList_->Reload();
        else goukeiList_->Reload();
    });
}
