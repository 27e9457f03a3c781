/*
 * Runs the pane that edits one symbol's detail: a single unit row, a composition grid that shows
 * one tab and category at a time, and three browsing lists that narrow down to a material. A click
 * in the third list reads the material and puts it in the unit row or the composition, as Target()
 * says. data_ holds the detail and the grids are filled from it. Unit cells typed by hand stay in
 * the grid until SaveDetail reads them back, while quantities go to data_ as each edit ends. A
 * pending row move is ended by most other actions. Create must succeed before the other calls take
 * effect.
 */
#include "materials/unit/ui/TantaiShousaiPane.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WaitCursor.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiSymbolDlg.h"
#include "materials/unit/ui/TantaiZaiMenus.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"

namespace {

// Button and menu ids arrive in the same OnCommand. Insert and delete have one id of each kind,
// handled alike; erase has a menu id and no button here.
enum Command {
    kBackButton = 3125, kInsertButton = 500, kMoveButton = 501, kDeleteButton = 503,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kRepaint = 32701,
    kToKoujiBunya = 32711, kToGroups = 32712, kToSymbols = 32713, kHelpGuide = 31125, kHelpScreen = 57670,
};
constexpr int kGuideHelp = 68640;
constexpr int kScreenHelp = 72568;
// The position in this array is the list's level: lists_[i] reports its clicks under kListIds[i],
// and OnListClicked decides by that id what to load next.
constexpr int kListIds[3] = {1103, 1104, 1105};
constexpr int kCalculatorDelayMs = 30;  // timers 10024 (compositions) and 10025 (unit row)
constexpr const char* kNoMaterialText = "最初に歩掛材料を選択してください。";
constexpr const char* kNoTargetText = "最初に転記先を選択してください。";

// The unit row: 名称, 規格, 単位, then 原価 and the four prices.
struct UnitColumn {
    const char* caption;
    // Layout takes wideWidth when the unit grid is more than 1024 pixels wide, otherwise width.
    double width, wideWidth;
};
constexpr UnitColumn kUnitColumns[8] = {
    {"名  称", 25, 31},   {"規  格", 25, 31},   {"単位", 7, 8.2},       {"原  価", 13, 15.8},
    {"標準売価", 13, 15.8}, {"売 価 (Ａ)", 13, 15.8}, {"売 価 (Ｂ)", 13, 15.8}, {"売 価 (Ｃ)", 13, 15.8},
};
// Limits of the three text columns, in column order. The third, 8, is also the length the unit
// picker's result is cut to in OnUnitDoubleClick.
constexpr int kUnitTextBytes[3] = {32, 36, 8};

struct KouseiColumn {
    const char* caption;
    double width;
};
// The order is fixed by arithmetic elsewhere: ShowKouseiRow writes the four price and cost pairs
// from column 6 and the five labour factors from column 14, and SetUpKouseiGrid takes 14 and up as
// factors. A column moved here must be moved there too.
constexpr KouseiColumn kKouseiColumns[18] = {
    {"品  名", 21},     {"規  格", 21},     {"数量", 7},        {"分割数", 7},      {"単位", 6},
    {"標準単価", 13},   {"原  価", 13},     {"単 価 (Ａ)", 13}, {"原 価 (Ａ)", 13}, {"単 価 (Ｂ)", 13},
    {"原 価 (Ｂ)", 13}, {"単 価 (Ｃ)", 13}, {"原 価 (Ｃ)", 13}, {"隠蔽歩掛", 10},   {"露出歩掛", 10},
    {"ﾋﾟｯﾄ歩掛", 10},   {"ﾀﾞｸﾄ歩掛", 10},   {"埋設歩掛", 10},
};
// Grid columns count from 1, so column 3 is kKouseiColumns[2]. These two are the columns of the
// composition grid that can be edited.
constexpr int kColQuantity = 3, kColBunkatsu = 4;

struct ComboItem {
    const char* text;
    int value;
};
// The values 1 to 6 are the range ChooseKubun accepts; an item with another value would be turned
// down there.
constexpr ComboItem kKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                 {"土木資材", 4}, {"共通資材", 5}, {"その他", 6}};

// Geometry of the pane's own drawing (pixels).
constexpr int kSymbolColumn = 112;  // the symbol box with its name below
constexpr int kTabWidth = 64, kTabHeight = 22;
// The marker strip lies inside the category width, so a name has 170 - 16 = 154 pixels.
constexpr int kCategoryWidth = 170, kMarkerWidth = 16, kCategoryRowHeight = 20;
constexpr int kUnitGridHeight = 48;
constexpr int kComboRowHeight = 24;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The composition grid's rows 1-5 as the row commands see them.
class CTantaiShousaiPane::KouseiTable : public IRowTable {
public:
    // Keeps a reference, so the data must live as long as this table.
    explicit KouseiTable(TantaiShousaiData& data) : data_(data) {}
    int RowCount() const override { return TantaiShousaiData::kRows; }
    // Grid rows count from 1 because row 0 holds the captions, data rows from 0. Each call passed
    // on to data_ subtracts 1: grid row 1 is data row 0.
    bool Holds(int row) const override { return data_.Holds(row - 1); }
    bool AnyStored(int first, int last) const override
    {
        // Both ends belong to the range; when first is greater than last there is nothing to test
        // and the answer is false.
        for (int r = first; r <= last; ++r)
            if (Holds(r)) return true;
        return false;
    }
    bool CanInsertRow(int row) const override { return data_.CanInsertRow(row - 1); }
    bool InsertRow(int row) override { return data_.InsertRow(row - 1); }
    // Rows of a composition cannot be copied; both copy calls refuse.
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    // Target row 0 is the caption row and would become data row -1, so it is refused here. The
    // remaining limits are left to the data's own MoveRow.
    bool MoveRow(int from, int to) override { return to >= 1 && data_.MoveRow(from - 1, to - 1); }
    void EraseRows(int first, int last) override { data_.EraseRows(first - 1, last - 1); }
    void DeleteRows(int first, int last) override { data_.DeleteRows(first - 1, last - 1); }
    // Nothing removed is kept, which is why the delete and erase notes set in Create tell the user
    // that it cannot be undone.
    bool CanRestore() const override { return false; }
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return QString(); }
    void Restore(std::vector<int>) override {}

private:
    TantaiShousaiData& data_;
};

CTantaiShousaiPane::CTantaiShousaiPane() : table_(std::make_unique<KouseiTable>(data_))
{
    // Made in the body since it takes the finished table.
    commands_ = std::make_unique<CRowCommands>(*table_);
}

// What was still open was written by the work area's close.
CTantaiShousaiPane::~CTantaiShousaiPane() = default;

// Works once and needs a parent; a second call returns false and changes nothing. The child
// widgets get placeholder rectangles here, and FitTo at the end puts them in place through Layout.
bool CTantaiShousaiPane::Create(int id, QWidget* parent, const QRect& area)
{
    if (!parent || created_) return false;
    SetUpWindow(id, parent, QStringLiteral("単体詳細"));
    setFocusPolicy(Qt::StrongFocus);
    const int L = frame_, T = frame_ + caption_;
    AddButton(kBackButton, "単体ｼﾝﾎﾞﾙに戻る", false, QRect(L + 3, T + 2, 120, 26));
    AddButton(kInsertButton, "挿入", false, QRect(L + 128, T + 2, 42, 26));
    AddButton(kMoveButton, "移動", false, QRect(L + 170, T + 2, 42, 26));
    AddButton(kDeleteButton, "削除", true, QRect(L + 217, T + 2, 42, 26));
    // These buttons carry no tooltips.
    for (CPaneButton* b : buttons_) b->setToolTip(QString());

    unitGrid_ = new CSpreadSheet(this);
    unitGrid_->Create(QString(), QRect(0, 0, 100, kUnitGridHeight), this, kUnitGridId);
    kouseiGrid_ = new CSpreadSheet(this);
    kouseiGrid_->Create(QString(), QRect(0, 0, 100, 100), this, kKouseiGridId);
    SetUpUnitGrid();
    SetUpKouseiGrid();
    connect(unitGrid_, &CSpreadSheet::editModeChanged, this, &CTantaiShousaiPane::OnUnitEditMode);
    connect(unitGrid_, &CSpreadSheet::doubleClicked, this, &CTantaiShousaiPane::OnUnitDoubleClick);
    // A click in the unit row makes it the target for the next material and gives up a row move
    // still waiting for its drop.
    connect(unitGrid_, &CSpreadSheet::clicked, this, [this](int, int) {
        SetTarget(1);
        EndPending();
    });
    connect(kouseiGrid_, &CSpreadSheet::editModeChanged, this, &CTantaiShousaiPane::OnKouseiEditMode);
    connect(kouseiGrid_, &CSpreadSheet::doubleClicked, this, &CTantaiShousaiPane::OnKouseiDoubleClick);
    // This click does not go through EndPending as the unit grid's does: it is the click that
    // drops a moving row.
    connect(kouseiGrid_, &CSpreadSheet::clicked, this, &CTantaiShousaiPane::OnKouseiClick);
    commands_->SetGrid(kouseiGrid_);
    CRowCommands::Hooks hooks;
    hooks.abortEdit = [this] { AbortGridInput(*kouseiGrid_); };
    // Whatever the kind of change, the whole category is shown anew from data_, since an insert,
    // move or delete can shift more rows than the one named.
    hooks.changed = [this](CRowCommands::Change, int, int) { ShowCategory(); };
    hooks.deleteCaption = "単体構成材料の削除";
    hooks.eraseCaption = "単体構成材料の消去";
    hooks.deleteNote = "\n削除を実行すると、元には戻せません。";
    hooks.eraseNote = "\n消去を実行すると、元には戻せません。";
    commands_->SetHooks(std::move(hooks));

    targetCombo_ = new QComboBox(this);
    targetCombo_->setObjectName(QString::number(kTargetComboId));
    targetCombo_->addItem(Text("単体名称行に転記する"), 1);
    targetCombo_->addItem(Text("品名行に転記する"), 2);
    // No target at first: Target() gives 0 until the user picks one here or clicks in one of the
    // grids.
    targetCombo_->setCurrentIndex(-1);
    connect(targetCombo_, qOverload<int>(&QComboBox::activated), this, [this](int) { EndPending(); });
    tableCombo_ = new QComboBox(this);
    tableCombo_->setObjectName(QString::number(kTableComboId));
    tableCombo_->setToolTip(Text("歩掛材料のリストから選択"));
    tableCombo_->addItem(Text("標準"), 0);
    tableCombo_->addItem(Text("独自"), 1);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so
    // SyncBrowserCombos can set the combos without coming back into ChooseTable or ChooseKubun.
    connect(tableCombo_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { ChooseTable(tableCombo_->itemData(index).toInt()); });
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName(QString::number(kKubunComboId));
    kubunCombo_->setToolTip(Text("歩掛材料の区分のリストから選択"));
    for (const ComboItem& k : kKubuns) kubunCombo_->addItem(Text(k.text), k.value);
    connect(kubunCombo_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { ChooseKubun(kubunCombo_->itemData(index).toInt()); });
    for (int i = 0; i < 3; ++i) {
        lists_[i] = new CZairyouBrowseList(this);
        lists_[i]->Create(i + 1, QRect(0, 0, 100, 100), this, kListIds[i]);
        // The lambda copies i, so each list passes on its own id with the key of the clicked row.
        connect(lists_[i], &CZairyouBrowseList::rowClicked, this,
                [this, i](qint64 key) { OnListClicked(kListIds[i], key); });
    }
    // Set before FitTo, which calls Layout only for a created pane. Layout uses the grids, combos
    // and lists, so they must all exist by now.
    created_ = true;
    FitTo(area);
    hide();
    SetActive(true);
    return true;
}

// Leaves 2 pixels on each side and, when more than 1024 wide, shrinks both directions to 97
// percent and centres the pane. For an area 1284 wide: 1280 remains, the width becomes 1241 and
// the left edge moves in by 19. The width alone decides, for the height as well.
void CTantaiShousaiPane::FitTo(const QRect& area)
{
    QRect r = area.adjusted(2, 2, -2, -2);
    if (r.width() > 1024) {
        const int w = r.width() * 97 / 100, h = r.height() * 97 / 100;
        r = QRect(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h);
    }
    setGeometry(r);
    if (created_) Layout();
}

// Places everything from top to bottom, each band starting from the one above: buttons, unit row,
// symbol box with tabs, categories and composition grid, combos, lists. It also sets symbolBox_,
// tabs_ and categories_, on which painting and mouse hits both rely, so the two stay in step.
void CTantaiShousaiPane::Layout()
{
    const int L = frame_, T = frame_ + caption_;
    const int W = width() - 2 * frame_, H = height() - 2 * frame_;
    unitGrid_->setGeometry(L + 2, T + 32, W - 4, kUnitGridHeight);
    // Asked after setGeometry, so it reflects the new width.
    const bool wide = unitGrid_->width() > 1024;
    for (int c = 1; c <= 8; ++c)
        unitGrid_->SetColWidth(c, wide ? kUnitColumns[c - 1].wideWidth : kUnitColumns[c - 1].width);
    const int y0 = T + 32 + kUnitGridHeight + 6;
    // Centred in the symbol column: (112 - 50) / 2 puts the box 31 pixels in, leaving room at both
    // sides for the name below it.
    symbolBox_ = QRect(L + 4 + (kSymbolColumn - 50) / 2, y0, 50, 62);
    const int tabsLeft = L + 4 + kSymbolColumn + 4;
    tabs_ = QRect(tabsLeft, y0, 2 * kTabWidth, kTabHeight);
    categories_ = QRect(tabsLeft, y0 + kTabHeight, kCategoryWidth, kTantaiKouseiCategories * kCategoryRowHeight);
    const int gridLeft = categories_.right() + 6;
    // The grid spans the tabs and the categories together. QRect::bottom() is the last row of
    // pixels inside the rectangle, hence the + 1. The width does not fall under 100 in a narrow
    // pane.
    kouseiGrid_->setGeometry(gridLeft, y0, std::max(100, L + W - 2 - gridLeft), categories_.bottom() + 1 - y0);
    const int comboTop = categories_.bottom() + 8;
    QFontMetrics fm(font());
    int x = L + 4;
    // Puts a label and its combo at x and moves x past them, so the order of the calls below is
    // the order from left to right.
    auto place = [&](QWidget* combo, const char* label, int width) {
        const QString text = Text(label);
        // Layout runs again on every resize through FitTo; the label made the first time is found
        // by its object name and moved, instead of a second one being stacked on it.
        QLabel* l = findChild<QLabel*>(QStringLiteral("label-") + combo->objectName());
        if (!l) {
            l = new QLabel(text, this);
            l->setObjectName(QStringLiteral("label-") + combo->objectName());
        }
        const int lw = fm.horizontalAdvance(text) + 6;
        l->setGeometry(x, comboTop, lw, kComboRowHeight);
        x += lw;
        combo->setGeometry(x, comboTop, width, kComboRowHeight);
        x += width + 16;
    };
    place(targetCombo_, "歩掛材料の転記先", 190);
    place(tableCombo_, "材料表", 80);
    place(kubunCombo_, "区分", 110);
    const int listTop = comboTop + kComboRowHeight + 6;
    // T - caption_ is the frame's thickness, so the lists reach to 2 pixels above the lower frame,
    // but keep at least 60 pixels of height.
    const int listH = std::max(60, T - caption_ + H - 2 - listTop);
    // The first two lists take 28 percent each and the third the rest. With W = 1000, w1 is 280:
    // two lists of 278 pixels and a third of 436, with 2 pixel gaps.
    const int w1 = W * 28 / 100;
    lists_[0]->setGeometry(L + 2, listTop, w1 - 2, listH);
    lists_[1]->setGeometry(L + 2 + w1, listTop, w1 - 2, listH);
    lists_[2]->setGeometry(L + 2 + 2 * w1, listTop, W - 4 - 2 * w1, listH);
    update();
}

// Columns 1 to 3 are text, 4 to 8 amounts from 0 to 999999999.9 with one decimal. Row 0 takes the
// captions, row 1 is the one data row. The grid stays hidden until Show.
void CTantaiShousaiPane::SetUpUnitGrid()
{
    CSpreadSheet& g = *unitGrid_;
    g.SetMaxRows(1);
    g.SetMaxCols(8);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 3);
    g.SetSelectOptions(7);
    for (int c = 1; c <= 8; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        if (c <= 3) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(kUnitTextBytes[c - 1]);
            if (c == 3) g.SetHAlign(1);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(1);
            g.SetNumberMin(0);
            g.SetNumberMax(999999999.9);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        // The normal width; Layout sets it again for the size the grid really gets.
        g.SetColWidth(c, kUnitColumns[c - 1].width);
        g.SetCellValue(c, 0, Text(kUnitColumns[c - 1].caption));
    }
    g.SetScrollBars(1);
    g.hide();
}

// Sets the type, limits and caption of each column. The limits apply to all rows; which cells may
// really be edited is decided later, in OnKouseiEditMode.
void CTantaiShousaiPane::SetUpKouseiGrid()
{
    CSpreadSheet& g = *kouseiGrid_;
    g.SetMaxRows(TantaiShousaiData::kRows);
    g.SetMaxCols(18);
    g.SetFrozenCols(2);
    g.SetSelectOptions(7);
    for (int c = 1; c <= 18; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        if (c == 1 || c == 2 || c == 5) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(c == 1 ? 32 : c == 2 ? 36 : 8);
            if (c == 5) g.SetHAlign(1);
        } else if (c == kColBunkatsu) {
            g.SetCellType(CSpreadSheet::TypeInteger);
            // The range of a signed 16-bit number.
            g.SetIntegerMin(-32768);
            g.SetIntegerMax(32767);
            g.SetHAlign(1);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            const bool quantity = c == kColQuantity, factor = c >= 14;
            // Three kinds share this branch: the quantity has 2 decimals and may be negative down
            // to -9999.99, the factors from column 14 have 3 decimals up to 99.999, and prices and
            // costs have 1 decimal and start at 0.
            g.SetDecimalPlaces(quantity ? 2 : factor ? 3 : 1);
            g.SetNumberMin(quantity ? -9999.99 : 0);
            g.SetNumberMax(quantity ? 9999.99 : factor ? 99.999 : 999999999.9);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, kKouseiColumns[c - 1].width);
        g.SetCellValue(c, 0, Text(kKouseiColumns[c - 1].caption));
    }
    g.hide();
}

// --- showing ----------------------------------------------------------------------------------

void CTantaiShousaiPane::Show(bool show, const TantaiSymbolRec* symbol)
{
    if (!created_) return;
    if (!show) {
        // The name edit is ended before SaveDetail, so that a name still being typed is in data_
        // when the detail is written. The pane hides whatever SaveDetail returns; a failed write
        // is taken up again at the next showing.
        EndNameEdit();
        SaveDetail();
        unitGrid_->hide();
        kouseiGrid_->hide();
        for (CZairyouBrowseList* l : lists_) l->hide();
        targetCombo_->hide();
        hide();
        return;
    }
    EndPending();
    // A detail whose write failed when the pane was left is tried once more before another load
    // takes its place; failing again, it stays shown with its edits.
    const bool kept = hasSymbol_ && data_.Changed() && !data_.SaveDetail(symbol_);
    if (!kept) {
        // Without a symbol the one shown last is loaded again.
        if (symbol) {
            symbol_ = *symbol;
            hasSymbol_ = true;
        }
        WaitCursor wait;
        data_.Load(symbol_);
        FillUnitRow();
        ShowCategory();
    }
    this->show();
    raise();
    unitGrid_->show();
    kouseiGrid_->show();
    // Cell (0, 0) lies outside the data, so neither grid opens with an active data cell. Inserting
    // therefore stays off until the user clicks a cell, as KouseiInsertable wants columns 1 to 5.
    for (CSpreadSheet* g : {unitGrid_, kouseiGrid_}) {
        g->SetCurrentCol(0);
        g->SetCurrentRow(0);
        g->RunAction(CSpreadSheet::ActionActivateCell);
        ApplyEnterActionToGrid(*g);
    }
    for (CZairyouBrowseList* l : lists_) l->show();
    // Loaded at the first showing; later ones keep what the user had browsed to.
    if (!listsLoaded_) LoadFirstList();
    // The target is cleared at each showing, so it must be chosen anew before a material can be
    // transferred.
    targetCombo_->setCurrentIndex(-1);
    targetCombo_->show();
    SyncBrowserCombos();
    EnableEditButtons(true);
    update();
    if (active_) setFocus();
}

// Takes the focus only while visible. When the pane is activated while hidden, Show sets the focus
// once it appears.
void CTantaiShousaiPane::SetActive(bool active)
{
    SetCaptionActive(active);
    if (active && isVisible()) setFocus();
}

void CTantaiShousaiPane::FillUnitRow()
{
    // Cleared first, so that a unit row without a material (key 0) comes out blank instead of
    // keeping the former values.
    for (int c = 1; c <= 8; ++c) unitGrid_->SetCellValue(c, 1, QString());
    const TantaiShousaiRec& u = data_.Unit();
    if (u.materialKey == 0) return;
    unitGrid_->SetCellValue(1, 1, SjisFieldToQString(u.name));
    unitGrid_->SetCellValue(2, 1, SjisFieldToQString(u.spec));
    unitGrid_->SetCellValue(3, 1, SjisFieldToQString(u.unit));
    // In column order: cost goes to column 4, priceC to column 8. ReadUnitRowBack reads the five
    // back in the same order.
    const std::int64_t amounts[5] = {u.cost, u.standardPrice, u.priceA, u.priceB, u.priceC};
    for (int i = 0; i < 5; ++i) unitGrid_->SetCellValue(4 + i, 1, QString::fromStdString(CurrencyText(amounts[i])));
}

// Brings the unit cells into data_. A cell edit only marks the detail as changed, so until this
// runs the typed text exists in the grid alone; anything that refills the row before then replaces
// it.
void CTantaiShousaiPane::ReadUnitRowBack()
{
    std::array<std::string, 5> amounts;
    for (int i = 0; i < 5; ++i) amounts[static_cast<std::size_t>(i)] = unitGrid_->GetCellValue(4 + i, 1).toStdString();
    data_.ReadUnitRow(unitGrid_->GetCellValue(1, 1).toStdString(), unitGrid_->GetCellValue(2, 1).toStdString(),
                      unitGrid_->GetCellValue(3, 1).toStdString(), amounts);
}

// r counts from 0, the grid row is one more. The cells are blanked first, so a row that is not
// shown ends up empty.
void CTantaiShousaiPane::ShowKouseiRow(int r)
{
    const int row = r + 1;
    for (int c = 1; c <= 18; ++c) kouseiGrid_->SetCellValue(c, row, QString());
    if (!data_.Shown(r)) return;
    const ZairyouShousaiRec& m = data_.Material(r);
    const TantaiKouseiZaiRec& k = data_.Row(r);
    auto money = [](std::int64_t v) { return QString::fromStdString(CurrencyText(v)); };
    kouseiGrid_->SetCellValue(1, row, SjisFieldToQString(m.name));
    kouseiGrid_->SetCellValue(2, row, SjisFieldToQString(m.spec));
    kouseiGrid_->SetCellValue(kColQuantity, row, money(k.quantity));
    kouseiGrid_->SetCellValue(kColBunkatsu, row, QString::number(k.bunkatsu));
    kouseiGrid_->SetCellValue(5, row, SjisFieldToQString(m.unit));
    // Each rank fills a pair of neighbouring columns: rank 0 goes to 6 and 7, rank 3 to 12 and 13.
    for (int rank = 0; rank < 4; ++rank) {
        const std::int64_t price = m.prices[rank], cost = m.costs[rank];
        kouseiGrid_->SetCellValue(6 + 2 * rank, row, money(price));
        kouseiGrid_->SetCellValue(7 + 2 * rank, row, money(cost));
    }
    for (int f = 0; f < 5; ++f) {
        // labour[0] has no column here; f = 0 reads labour[1] into column 14 and f = 4 reads
        // labour[5] into column 18.
        const std::int64_t factor = m.labour[1 + f];  // 隠蔽 .. 埋設
        kouseiGrid_->SetCellValue(14 + f, row, money(factor));
    }
}

void CTantaiShousaiPane::ShowCategory()
{
    // Redrawing is off while the rows are filled, so the grid is painted once. Afterwards the
    // active cell goes back to (0, 0), so a command that needs an active row must wait for a new
    // click.
    kouseiGrid_->SetRedraw(false);
    for (int r = 0; r < TantaiShousaiData::kRows; ++r) ShowKouseiRow(r);
    kouseiGrid_->SetRedraw(true);
    kouseiGrid_->SetCurrentCol(0);
    kouseiGrid_->SetCurrentRow(0);
    kouseiGrid_->RunAction(CSpreadSheet::ActionActivateCell);
    update(categories_.united(tabs_));
}

// --- saving -----------------------------------------------------------------------------------

bool CTantaiShousaiPane::SaveDetail()
{
    // With nothing loaded or nothing changed there is nothing to write, and that counts as
    // success; false comes from a failed write alone.
    if (!created_ || !hasSymbol_) return true;
    // Open edits are committed before Changed() is asked, because a cell marks the data when its
    // edit ends. Asked earlier, the last typed value could be missed.
    CommitCellEdit(*unitGrid_);
    CommitCellEdit(*kouseiGrid_);
    if (!data_.Changed()) return true;
    ReadUnitRowBack();
    return data_.SaveDetail(symbol_);
}

// --- targets, tabs and categories ---------------------------------------------------------------

int CTantaiShousaiPane::Target() const
{
    // 0 for no target, 1 for the unit row, 2 for the composition: the data values of the combo's
    // items.
    return targetCombo_ && targetCombo_->currentIndex() >= 0 ? targetCombo_->currentData().toInt() : 0;
}

// Sets the combo without emitting activated, so a pending row move survives this call.
// OnKouseiClick depends on that, since it sets the target just before it drops the row.
void CTantaiShousaiPane::SetTarget(int target)
{
    if (target < 1 || target > 2) return;
    targetCombo_->setCurrentIndex(targetCombo_->findData(target));
    // The other grid gives up its active cell.
    CSpreadSheet* other = target == 1 ? kouseiGrid_ : unitGrid_;
    other->SetCurrentCol(0);
    other->SetCurrentRow(0);
    other->RunAction(CSpreadSheet::ActionActivateCell);
}

void CTantaiShousaiPane::EndPending()
{
    if (commands_->IsMoving()) commands_->EndMove();
}

// The open edits are closed while the old composition is still current. SetQuantity is given just
// a row number, so a cell committed after the switch would write to a row of the new composition.
void CTantaiShousaiPane::SelectComposition(int composition)
{
    EndPending();
    EndNameEdit();
    CommitCellEdit(*kouseiGrid_);
    data_.SetComposition(composition);
    ShowCategory();
}

// As with the tabs, the cell edit is committed before the switch, so that its quantity goes to the
// category it was typed in.
void CTantaiShousaiPane::SelectCategory(int category)
{
    EndPending();
    CommitCellEdit(*kouseiGrid_);
    data_.SetCategory(category);
    ShowCategory();
    update(categories_);
}

QRect CTantaiShousaiPane::TabRect(int composition) const
{
    return QRect(tabs_.left() + composition * kTabWidth, tabs_.top(), kTabWidth, kTabHeight);
}

// The name part of the row, right of the marker. Category 2, for example, starts 40 pixels below
// the top of the list.
QRect CTantaiShousaiPane::CategoryRowRect(int category) const
{
    return QRect(categories_.left() + kMarkerWidth, categories_.top() + category * kCategoryRowHeight,
                 categories_.width() - kMarkerWidth, kCategoryRowHeight);
}

QRect CTantaiShousaiPane::MarkerRect(int category) const
{
    return QRect(categories_.left(), categories_.top() + category * kCategoryRowHeight, kMarkerWidth,
                 kCategoryRowHeight);
}

void CTantaiShousaiPane::EditCategoryName(int category)
{
    EndPending();
    // One name edit at a time: the former one is ended, and its name taken, before nameEdit_ is
    // set to the new one.
    EndNameEdit();
    if (category < 0 || category >= kTantaiKouseiCategories) return;
    nameEditCategory_ = category;
    nameEdit_ = new CInplaceEdit(this);
    nameEdit_->Create(CategoryRowRect(category).adjusted(1, 1, -1, -1), this, kNameEditId);
    nameEdit_->setText(SjisToQString(SjisFieldText(data_.Kousei().categoryNames[category])));
    LimitSjisBytes(nameEdit_, static_cast<int>(TantaiShousaiData::kCategoryNameBytes));
    connect(nameEdit_, &CInplaceEdit::editEnded, this, [this](int, bool cancelled) {
        // The members are cleared before anything else is done, so a further editEnded during the
        // clean-up finds no edit and returns.
        CInplaceEdit* edit = nameEdit_;
        const int c = nameEditCategory_;
        nameEdit_ = nullptr;
        nameEditCategory_ = -1;
        if (!edit) return;
        if (!cancelled) {
            // Cut to the field's length first, then converted. If the text cannot be converted,
            // the category keeps its old name.
            const QString fitted = FitSjisBytes(edit->text(), static_cast<int>(TantaiShousaiData::kCategoryNameBytes));
            if (const std::optional<std::string> text = QStringToSjis(fitted))
                data_.SetCategoryName(c, *text, symbol_.groupKey);
        }
        SetImeOpen(edit, 0);
        // The handler runs inside a signal of this very edit, so it is disconnected and hidden now
        // and deleted later by the event loop; deleting it here would destroy the sender during
        // its own signal.
        edit->disconnect(this);
        edit->hide();
        edit->deleteLater();
        update(categories_);
    });
    nameEdit_->show();
    nameEdit_->setFocus();
    SetImeOpen(nameEdit_, 1);
}

void CTantaiShousaiPane::EndNameEdit()
{
    // Ended from outside: kept as by Enter.
    if (nameEdit_) nameEdit_->Destroy();
}

// --- drawing and the mouse ---------------------------------------------------------------------

std::vector<std::string> CTantaiShousaiPane::SymbolNameLines(const std::string& cp932)
{
    // The first line takes what SjisFitLength allows in 16 bytes, the second all the rest, however
    // long. A name that fits gives one line, and an empty name one empty line.
    const std::size_t first = SjisFitLength(cp932, 16);
    std::vector<std::string> lines{cp932.substr(0, first)};
    if (first < cp932.size()) lines.push_back(cp932.substr(first));
    return lines;
}

void CTantaiShousaiPane::paintEvent(QPaintEvent*)
{
    // SetUpWindow sets WA_OpaquePaintEvent, so Qt does not clear the background. PaintFrame must
    // come first, as it fills the whole pane and would cover anything drawn before it.
    QPainter p(this);
    PaintFrame(p);
    if (!created_) return;
    // The symbol box and the name under it.
    p.fillRect(symbolBox_, Qt::white);
    p.setPen(Qt::black);
    // A one pixel pen draws the right and lower edges one pixel outside the given rectangle; the
    // adjustment keeps the border within the box. The other frames below do the same.
    p.drawRect(symbolBox_.adjusted(0, 0, -1, -1));
    if (hasSymbol_) {
        // The figure is 48 by 60, which is the 50 by 62 box less its border of 1 pixel.
        DrawFigure(p, symbolBox_.topLeft() + QPoint(1, 1), symbol_.figure, 48, 60);
        const int lh = p.fontMetrics().height();
        int y = symbolBox_.bottom() + 3;
        for (const std::string& line : SymbolNameLines(SjisFieldText(symbol_.name))) {
            p.drawText(QRect(symbolBox_.center().x() - kSymbolColumn / 2, y, kSymbolColumn, lh), Qt::AlignHCenter,
                       SjisToQString(line));
            y += lh;
        }
    }
    // The tabs: the current one white on navy.
    const char* tabNames[2] = {"埋込", "露出"};
    for (int t = 0; t < 2; ++t) {
        const QRect r = TabRect(t);
        const bool current = data_.Composition() == t;
        p.fillRect(r, current ? QColor(0, 0, 128) : palette().color(QPalette::Button));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(current ? Qt::white : Qt::black);
        p.drawText(r, Qt::AlignCenter, Text(tabNames[t]));
    }
    // The category list with the marker on the current one.
    p.fillRect(categories_, Qt::white);
    for (int c = 0; c < kTantaiKouseiCategories; ++c) {
        const QRect row = CategoryRowRect(c), marker = MarkerRect(c);
        p.fillRect(marker, palette().color(QPalette::Button));
        p.setPen(QColor(192, 192, 192));
        p.drawLine(categories_.left(), row.bottom(), categories_.right(), row.bottom());
        const bool current = c == data_.Category();
        // The current category's name stands out beside its marker, as the target of the next 転記.
        if (current) p.fillRect(row.adjusted(0, 0, 0, -1), palette().color(QPalette::Highlight));
        if (current) {
            const QPoint m = marker.center();
            const QPolygon arrow({QPoint(m.x() - 3, m.y() - 5), QPoint(m.x() + 3, m.y()), QPoint(m.x() - 3, m.y() + 5)});
            p.setBrush(Qt::black);
            p.setPen(Qt::black);
            p.drawPolygon(arrow);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(current ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        p.drawText(row.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   SjisToQString(SjisFieldText(data_.Kousei().categoryNames[c])));
    }
    // The outer frame and the line beside the markers come last, since the fills of the rows would
    // paint over them.
    p.setPen(QColor(128, 128, 128));
    p.drawRect(categories_.adjusted(0, 0, -1, -1));
    p.drawLine(categories_.left() + kMarkerWidth, categories_.top(), categories_.left() + kMarkerWidth,
               categories_.bottom());
}

void CTantaiShousaiPane::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    // This and the end of the name edit apply to every mouse button; from the next check on only
    // the left one counts.
    EndPending();
    if (nameEdit_ && !nameEdit_->geometry().contains(at)) EndNameEdit();
    if (e->button() != Qt::LeftButton) return;
    for (int t = 0; t < 2; ++t)
        if (TabRect(t).contains(at)) {
            SelectComposition(t);
            return;
        }
    // The whole row chooses the category, its name as well as the marker: a click on a name that
    // did nothing let the next material land in the category chosen before.
    for (int c = 0; c < kTantaiKouseiCategories; ++c)
        if (MarkerRect(c).contains(at) || CategoryRowRect(c).contains(at)) {
            // A click on the current category changes nothing, so the grid keeps its active cell,
            // which SelectCategory would reset.
            if (c != data_.Category()) SelectCategory(c);
            return;
        }
}

void CTantaiShousaiPane::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (e->button() != Qt::LeftButton) return;
    if (symbolBox_.contains(at)) {
        ChangeSymbol();
        return;
    }
    // Only the name part opens the editor; a double click on the marker falls through to the plain
    // press below.
    for (int c = 0; c < kTantaiKouseiCategories; ++c)
        if (CategoryRowRect(c).contains(at)) {
            EditCategoryName(c);
            return;
        }
    // Qt sends a double click in place of the second press. Passing it on lets quick clicks on the
    // tabs or markers each count.
    mousePressEvent(e);
}

// The dialog works on a copy. symbol_ takes it over only after the write has succeeded, so a
// cancel, an unchanged record or a failed write leaves the pane and its listeners as they were.
void CTantaiShousaiPane::ChangeSymbol()
{
    if (!hasSymbol_) return;
    TantaiSymbolRec copy = symbol_;
    CTantaiSymbolDlg dlg(copy, window());
    if (dlg.DoModal() != QDialog::Accepted || std::memcmp(&copy, &symbol_, sizeof copy) == 0) return;
    CTantaiDb db;
    if (!db.Open(1) || !db.WriteSymbol(copy)) return;
    symbol_ = copy;
    emit symbolChanged(symbol_);
    // Covers the box and the name under it: up to two lines of text, with the third line height as
    // allowance for the gap.
    update(symbolBox_.adjusted(-kSymbolColumn / 2, 0, kSymbolColumn / 2, 3 * fontMetrics().height()));
}

// --- the unit row -----------------------------------------------------------------------------

void CTantaiShousaiPane::EnableEditButtons(bool on)
{
    // The three buttons that act on rows are switched off while a cell is being edited and on
    // again when the edit ends; the back button is not touched.
    for (int id : {kInsertButton, kMoveButton, kDeleteButton})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

// Mode 1 is an edit beginning, other modes one that has ended.
void CTantaiShousaiPane::OnUnitEditMode(int, int, int mode, bool changed)
{
    if (mode == 1) {
        if (data_.Unit().materialKey == 0) {
            unitGrid_->SetEditMode(false);
            // The message is modal, so it is put off until the grid's event has returned.
            QTimer::singleShot(0, this, [] { ShowMessage(kNoMaterialText); });
            return;
        }
        editing_ = true;
        EnableEditButtons(false);
        return;
    }
    if (changed) data_.SetChanged();
    editing_ = false;
    EnableEditButtons(true);
}

void CTantaiShousaiPane::OnUnitDoubleClick(int col, int row)
{
    // A unit row without a material has nothing to edit. Depending on the options, column 3 opens
    // the unit picker and columns 4 to 8 the calculator; otherwise the grid's own editing goes on.
    if (row != 1 || data_.Unit().materialKey == 0) return;
    const COptionSettei& options = GlobalOptionSettei();
    if (col == 3 && options.IsTaniSelect()) {
        QTimer::singleShot(0, this, [this] {
            if (unitGrid_->GetEditMode()) unitGrid_->SetEditMode(false);
            CTaniSentakuDlg dlg(this);
            const QPoint mouse = QCursor::pos();
            dlg.requestedLeft = mouse.x();
            dlg.requestedTop = mouse.y();
            if (RunModal(dlg) == QDialog::Accepted) {
                const std::string picked = dlg.PickedName().substr(0, SjisFitLength(dlg.PickedName(), 8));
                if (picked != SjisFieldText(data_.Unit().unit)) {
                    // Written to the record and to the cell: SaveDetail reads the cell back, so a
                    // change in the record alone would be lost.
                    CopySjisField(data_.Unit().unit, picked);
                    unitGrid_->SetCellValue(3, 1, SjisToQString(picked));
                    data_.SetChanged();
                }
            }
            unitGrid_->setFocus();
        });
    } else if (col >= 4 && col <= 8 && options.IsDentakuInput()) {
        RunCalculator(*unitGrid_, col, row, kCalculatorDelayMs, false);
    }
}

// Opens the calculator on a cell and stores an accepted result after timerMs. kousei says where it
// goes: the composition gets a quantity, the unit row is only marked as changed. Both timers have
// the pane as context, so Qt drops them if the pane is destroyed.
void CTantaiShousaiPane::RunCalculator(CSpreadSheet& grid, int col, int row, int timerMs, bool kousei)
{
    CSpreadSheet* g = &grid;
    // The grid opens its editor after the double click: that edit is refused and the
    // calculator opens once the event has returned.
    QTimer::singleShot(0, this, [this, g, col, row, timerMs, kousei] {
        if (g->GetEditMode()) g->SetEditMode(false);
        const QString text = g->GetCellValue(col, row);
        CDentakuDlg calc(this);
        calc.SetCellRect(g->CellScreenRect(col, row));
        calc.SetStartText(text);
        if (calc.DoModal() != QDialog::Accepted) return;
        const QString result = calc.ResultText().left(40);
        const auto value = ParseCurrencyText(result.toStdString());
        const auto current = ParseCurrencyText(text.toStdString());
        // The values are compared, not the texts, so the same amount written differently is no
        // change. If the cell held nothing readable, any readable result is taken.
        if (!value || (current && *value == *current)) return;
        QTimer::singleShot(timerMs, this, [this, g, col, row, result, kousei] {
            g->SetCellValue(col, row, result);
            if (kousei)
                data_.SetQuantity(row - 1, g->GetCellValue(kColQuantity, row).toStdString(),
                                  g->GetCellValue(kColBunkatsu, row).toStdString());
            else
                data_.SetChanged();
        });
    });
}

bool CTantaiShousaiPane::WholeUnitRowSelected() const
{
    // Column -1 stands for whole rows. The block may have been dragged either way, so min and max
    // put its ends in order, and the range must include row 1; a block on the caption row alone, 0
    // to 0, does not pass.
    return unitGrid_->IsBlockSelected() && unitGrid_->GetSelBlockCol() == -1 &&
           std::min(unitGrid_->GetSelBlockRow(), unitGrid_->GetSelBlockEndRow()) <= 1 &&
           std::max(unitGrid_->GetSelBlockRow(), unitGrid_->GetSelBlockEndRow()) >= 1;
}

// Delete and erase do the same here, as there is no second row to move up; only the wording of the
// question differs.
void CTantaiShousaiPane::DeleteUnitRow(bool erase)
{
    if (!WholeUnitRowSelected() || data_.Unit().materialKey == 0) return;
    const TantaiShousaiRec& u = data_.Unit();
    const std::string q = Cp932ToUtf8(SjisFieldText(u.name)) + "\n" + Cp932ToUtf8(SjisFieldText(u.spec)) +
                          (erase ? "\nを消去しますか？\n消去を実行すると、元には戻せません。"
                                 : "\nを削除しますか？\n削除を実行すると、元には戻せません。");
    if (ShowMessage(q, erase ? "単体名称の消去" : "単体名称の削除", MsgIcon::Warning, MsgButtons::YesNo) != IDYES)
        return;
    // An open edit is dropped before the cells are cleared, so its text cannot return to the
    // emptied row.
    AbortGridInput(*unitGrid_);
    for (int c = 1; c <= 8; ++c) unitGrid_->SetCellValue(c, 1, QString());
    data_.ClearMaterial();
    unitGrid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

// --- the composition grid ------------------------------------------------------------------------

void CTantaiShousaiPane::OnKouseiClick(int, int row)
{
    // The target comes first and leaves this grid's active cell alone, giving up only the unit
    // row's. Drop then gets the clicked row.
    SetTarget(2);
    commands_->Drop(row);
}

void CTantaiShousaiPane::OnKouseiEditMode(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        // Only quantity and division can be typed, and only in a row that holds a material; the
        // rest comes from the material. Such an edit is refused without a message.
        if ((col != kColQuantity && col != kColBunkatsu) || !data_.Holds(row - 1)) {
            kouseiGrid_->SetEditMode(false);
            return;
        }
        editing_ = true;
        EnableEditButtons(false);
        return;
    }
    if (changed && (col == kColQuantity || col == kColBunkatsu) && data_.Holds(row - 1))
        data_.SetQuantity(row - 1, kouseiGrid_->GetCellValue(kColQuantity, row).toStdString(),
                          kouseiGrid_->GetCellValue(kColBunkatsu, row).toStdString());
    editing_ = false;
    EnableEditButtons(true);
}

void CTantaiShousaiPane::OnKouseiDoubleClick(int col, int row)
{
    if ((col != kColQuantity && col != kColBunkatsu) || !data_.Holds(row - 1)) return;
    // The calculator is placed by the cell's screen rectangle, so the cell has to be visible.
    if (!GlobalOptionSettei().IsDentakuInput() || !kouseiGrid_->IsCellVisible(col, row)) return;
    RunCalculator(*kouseiGrid_, col, row, kCalculatorDelayMs, true);
}

bool CTantaiShousaiPane::KouseiInsertable() const
{
    // Inserting needs an active cell in columns 1 to 5, the part from name to unit, besides what
    // the row commands themselves require.
    const int col = kouseiGrid_->GetActiveCol();
    return col >= 1 && col <= 5 && commands_->CanInsert();
}

// --- the browser and 転記 -----------------------------------------------------------------------

CZairyouBrowseList* CTantaiShousaiPane::List(int id) const
{
    for (int i = 0; i < 3; ++i)
        if (kListIds[i] == id) return lists_[i];
    return nullptr;
}

void CTantaiShousaiPane::SyncBrowserCombos()
{
    // A kubun_ of 0 shows as a blank combo, and the combo can be used only with table 1.
    tableCombo_->setCurrentIndex(tableCombo_->findData(tableKind_));
    kubunCombo_->setCurrentIndex(kubun_ > 0 ? kubunCombo_->findData(kubun_) : -1);
    kubunCombo_->setEnabled(tableKind_ != 0);
}

// Starts browsing again from the top with key 0. The other two lists are emptied, as their rows
// belonged to a choice in the list before them.
void CTantaiShousaiPane::LoadFirstList()
{
    const int selection[2] = {tableKind_, kubun_};
    lists_[0]->Load(0, selection);
    lists_[1]->Clear();
    lists_[2]->Clear();
    listsLoaded_ = true;
}

void CTantaiShousaiPane::ChooseTable(int kind)
{
    EndPending();
    if (kind != 0 && kind != 1) return;
    if (kind == tableKind_) {
        SyncBrowserCombos();
        return;
    }
    // Table 1 needs a kubun and starts with 1; table 0 has none and keeps 0.
    kubun_ = kind == 1 ? 1 : 0;
    tableKind_ = kind;
    SyncBrowserCombos();
    LoadFirstList();
}

void CTantaiShousaiPane::ChooseKubun(int kubun)
{
    EndPending();
    if (tableKind_ == 0 || kubun < 1 || kubun > 6 || kubun == kubun_) {
        // The combo already shows the user's choice, so a refused one is set back to the state in
        // force.
        SyncBrowserCombos();
        return;
    }
    kubun_ = kubun;
    SyncBrowserCombos();
    LoadFirstList();
}

void CTantaiShousaiPane::OnListClicked(int listId, std::int64_t key)
{
    EndPending();
    // Without a target the user is told so, but the first two lists can still be browsed; only the
    // transfer from the third is held back.
    if (Target() == 0) ShowMessage(kNoTargetText);
    const int selection[2] = {tableKind_, kubun_};
    if (listId == kListIds[0]) {
        // The clicked key becomes the parent of the next list. The third list hung from a row of
        // the second that is now replaced, so it is emptied.
        lists_[1]->Load(key, selection);
        lists_[2]->Clear();
    } else if (listId == kListIds[1]) {
        lists_[2]->Load(key, selection);
    } else if (listId == kListIds[2] && Target() != 0) {
        OnMaterialClicked(key);
    }
}

void CTantaiShousaiPane::OnMaterialClicked(std::int64_t key)
{
    WaitCursor wait;
    ZairyouShousaiRec m{};
    // If the material cannot be read, both target and grids stay as they are.
    if (!lists_[2]->ReadMaterial(m, key)) return;
    if (Target() == 1) {
        // Input still open in the target grid is dropped before the transfer, so that it is not
        // written over the new material.
        AbortGridInput(*unitGrid_);
        data_.TransferToUnitRow(m);
        FillUnitRow();
    } else if (Target() == 2) {
        AbortGridInput(*kouseiGrid_);
        // A full category takes nothing more.
        if (data_.TransferToCompositionRow(m)) ShowCategory();
    }
}

// --- commands ---------------------------------------------------------------------------------

bool CTantaiShousaiPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    const int target = Target();
    switch (id) {
    case kInsertButton:
    case kMenuInsert: return target == 2 && !editing_ && KouseiInsertable();
    case kDeleteButton:
    case kMenuDelete:
        // The unit row can be removed only when it is selected as a whole and holds a material.
        // Insert and move have no meaning for a single row and ask for target 2.
        if (target == 1) return WholeUnitRowSelected() && data_.Unit().materialKey != 0;
        return target == 2 && commands_->CanDelete();
    case kMenuErase:
        if (target == 1) return WholeUnitRowSelected() && data_.Unit().materialKey != 0;
        return target == 2 && commands_->CanErase();
    // A move in progress keeps the button enabled even when no new one could start, because the
    // same button ends it.
    case kMoveButton: return target == 2 && !editing_ && (commands_->IsMoving() || commands_->CanMove());
    case kBackButton:
    case kToKoujiBunya:
    case kToGroups:
    case kToSymbols:
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

// True means that the id belongs to this pane, even when the state did not let it do anything;
// false is for unknown ids and for a pane not yet created.
bool CTantaiShousaiPane::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case kInsertButton:
    case kMenuInsert:
        EndPending();
        // Checked after EndPending, so the answer holds for the state without the move.
        if (IsCommandEnabled(id)) commands_->Insert();
        return true;
    case kDeleteButton:
    case kMenuDelete:
    case kMenuErase: {
        EndPending();
        const bool erase = id == kMenuErase;
        if (Target() == 1) DeleteUnitRow(erase);
        else if (Target() == 2 && erase) commands_->Erase();
        else if (Target() == 2) commands_->Delete();
        return true;
    }
    case kMoveButton:
        // No EndPending here: it would end the move first, and the toggle would then start a new
        // one instead of stopping it.
        if (Target() == 2 && !editing_) commands_->ToggleMove();
        return true;
    case kRepaint:
        unitGrid_->update();
        kouseiGrid_->update();
        update();
        return true;
    case kBackButton:
    case kToSymbols:
        // Without a hub the command counts as handled and does nothing.
        if (hub_) hub_->ShowSymbols(nullptr);
        return true;
    case kToGroups:
        if (hub_) hub_->ShowGroups(nullptr);
        return true;
    case kToKoujiBunya:
        if (hub_) hub_->ShowKoujiBunya();
        return true;
    case kHelpGuide: OpenHelp(kGuideHelp); return true;
    case kHelpScreen: OpenHelp(kScreenHelp); return true;
    default: return false;
    }
}

std::vector<MenuEntry> CTantaiShousaiPane::MenuSpec() const { return TantaiZaiMenu(kTantaiMenuShousai); }
