// The one-off input window: creation, layout, the tab strip and the control look-ups.
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <array>

#include "cad/CadKankyou.h"
#include "common/LayoutGlobals.h"
#include "common/ui/KeyForward.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/composite/ui/FukugouBrowseList.h"

namespace {

// Builds the one-off input window's controls, places them and paints what is not a control itself:
// frames, tabs and combo captions. The constructor creates everything once, both picker pages
// included, and SelectPage later only switches visibility. Layout computes all positions from the
// window size and stores pickerRect_, from which TabRect derives the tabs for layout, painting and
// mouse hits alike. Button commands go to HandleCommand, while grid, combo and list signals go to
// their own handlers.
constexpr int kButtonTop = 2;
constexpr int kButtonHeight = 26;
constexpr int kTabWidth = 88;
constexpr int kTabHeight = 24;
constexpr int kComboWidth = 120;
// Grid width in pixels above which the wide column widths are used.
constexpr int kNarrowGrid = 1000;

// One button of the top row. The id serves as control id, as command and as key in buttons_.
struct ButtonSpec {
    int id;
    const char* caption;
    int x, width;
    bool red;
};
// The ids match the Button values in the header, so change both together. Positions are fixed,
// with 5 pixels between groups: 複写 ends at 87 + 42 = 129 and 削除 starts at 134.
constexpr ButtonSpec kButtons[] = {
    {500, "挿入", 3, 42, false},       {501, "移動", 45, 42, false},    {502, "複写", 87, 42, false},
    {503, "削除", 134, 42, true},      {513, "復活", 176, 42, false},   {2208, "計", 223, 42, false},
    {509, "小計", 265, 42, false},     {510, "値引", 307, 42, false},   {511, "税", 349, 42, false},
    {512, "上記繰返", 396, 74, false}, {6425, "材料まとめ", 470, 90, false}, {2209, "単票取込", 560, 74, false},
};
// Kept apart from the table because it is created only when a CAD is found.
constexpr ButtonSpec kCadButton = {6406, "CAD拾出", 639, 74, false};

// The grid's columns: caption, widths narrow / wide, type, bytes, decimals, limits, separators, align.
const SheetGridColumn kColumns[TanpyouCol::kCount] = {
    {"日付", 9.0, 9.0, CSpreadSheet::TypeText, 9, 0, 0, 0, false, 0},
    {"名     称", 27.0, 27.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"規    格", 27.0, 27.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"数量", 7.0, 10.0, CSpreadSheet::TypeNumber, 0, 2, -999999999.9, 999999999.9, false, 1},
    {"単位", 6.0, 6.0, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"売 単 価", 11.0, 13.5, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"売 金 額", 15.0, 17.5, CSpreadSheet::TypeNumber, 0, 0, -999999999.9, 999999999.9, true, 1},
    {"備    考", 11.0, 11.0, CSpreadSheet::TypeText, 20, 0, 0, 0, false, 0},
    {"原 単 価", 11.0, 13.5, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"原 金 額", 15.0, 17.5, CSpreadSheet::TypeNumber, 0, 0, -999999999.9, 999999999.9, true, 1},
    {"利益金額", 15.0, 15.0, CSpreadSheet::TypeNumber, 0, 0, -999999999.9, 999999999.9, true, 1},
    {"利益率(％)", 11.0, 11.0, CSpreadSheet::TypeNumber, 0, 1, -99999999.9, 99999999.9, false, 1},
    {"記号", 5.0, 5.0, CSpreadSheet::TypeOwnerDrawn, 0, 0, 0, 0, false, 2},
};

}  // namespace

// SetUpRowCommands has to run first, since CreateControls hands the grid to rows_. The explicit
// hide keeps the window from appearing along with its parent.
CTanpyouNyuuryokuWnd::CTanpyouNyuuryokuWnd(QWidget* view) : QWidget(view)
{
    setObjectName(QString::number(kTanpyouNyuuryokuWndId));
    setFocusPolicy(Qt::StrongFocus);
    SetUpRowCommands();
    CreateControls();
    hide();
}

CTanpyouNyuuryokuWnd::~CTanpyouNyuuryokuWnd()
{
    // The view is going: it is told nothing more. Its close saved the document.
    notifier_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation and layout

void CTanpyouNyuuryokuWnd::CreateControls()
{
    for (const ButtonSpec& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(b.x, kButtonTop, b.width, kButtonHeight), this, b.id, b.id);
        connect(button, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_[b.id] = button;
    }
    // Without a CAD there is no entry in buttons_, and PaneButton returns null for this id.
    if (TheCadKankyou().IsCadFound()) {
        auto* cad = new CPaneButton(this);
        cad->Create(QString::fromUtf8(kCadButton.caption), false,
                    QRect(kCadButton.x, kButtonTop, kCadButton.width, kButtonHeight), this, kCadButton.id, kCadButton.id);
        connect(cad, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_[kCadButton.id] = cad;
    }

    grid_ = new CSpreadSheet(this);
    rows_->SetGrid(grid_);
    // The events are connected and the columns set up only if the grid could be created. grid_ is
    // set either way.
    if (grid_->Create(QString(), QRect(), this, kGridId)) {
        connect(grid_, &CSpreadSheet::editModeChanged, this, &CTanpyouNyuuryokuWnd::OnEditMode);
        connect(grid_, &CSpreadSheet::clicked, this, &CTanpyouNyuuryokuWnd::OnClick);
        connect(grid_, &CSpreadSheet::doubleClicked, this, &CTanpyouNyuuryokuWnd::OnDoubleClick);
        connect(grid_, &CSpreadSheet::drawOwnerCell, this, &CTanpyouNyuuryokuWnd::OnDrawCell);
        SetUpGrid();
    }

    tableCombo_ = new QComboBox(this);
    tableCombo_->setObjectName(QString::number(kTableComboId));
    tableCombo_->setToolTip(QStringLiteral("歩掛材料のリストから選択"));
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName(QString::number(kKubunComboId));
    kubunCombo_->setToolTip(QStringLiteral("歩掛材料の区分のリストから選択"));
    fukugouKubunCombo_ = new QComboBox(this);
    fukugouKubunCombo_->setObjectName(QString::number(kFukugouKubunComboId));
    // activated fires only when the user chooses an entry, so FillCombos can refill and select
    // without calling these handlers.
    connect(tableCombo_, qOverload<int>(&QComboBox::activated), this, &CTanpyouNyuuryokuWnd::OnTableChanged);
    connect(kubunCombo_, qOverload<int>(&QComboBox::activated), this, &CTanpyouNyuuryokuWnd::OnKubunChanged);
    connect(fukugouKubunCombo_, qOverload<int>(&QComboBox::activated), this,
            &CTanpyouNyuuryokuWnd::OnFukugouKubunChanged);
    search_ = new CPaneButton(this);
    search_->Create(QStringLiteral("歩掛材料検索"), false, QRect(), this, kSearchId, kSearchId);
    connect(search_, &CPaneButton::commandIssued, this, [this](int) { OnSearch(false); });
    fukugouSearch_ = new CPaneButton(this);
    fukugouSearch_->Create(QStringLiteral("複合材料検索"), false, QRect(), this, kFukugouSearchId, kFukugouSearchId);
    connect(fukugouSearch_, &CPaneButton::commandIssued, this, [this](int) { OnSearch(true); });

    // Both pages get three lists, for levels 1 to 3, with consecutive control ids: 1103 to 1105
    // and 3318 to 3320.
    for (int i = 0; i < 3; ++i) {
        zairyou_[i] = new CZairyouBrowseList(this);
        zairyou_[i]->Create(i + 1, QRect(), this, kDaiListId + i);
        fukugou_[i] = new CFukugouBrowseList(this);
        fukugou_[i]->Create(i + 1, QRect(), this, kFukugouDaiListId + i);
    }
    // Reads the members at the time of the click, so a list is loaded for the table and kubun
    // chosen then, not for those at creation.
    const auto sel = [this] { return std::array<int, 2>{tableKind_, kubun_}; };
    // A click on the first level ends a running row move, gives up the restore, fills the second
    // level and empties the third, whose contents belonged to the previous choice.
    connect(zairyou_[0], &CZairyouBrowseList::rowClicked, this, [this, sel](qint64 key) {
        EndMove();
        table_.ClearRestore();
        const auto s = sel();
        zairyou_[1]->Load(key, s.data());
        zairyou_[2]->Clear();
    });
    connect(zairyou_[1], &CZairyouBrowseList::rowClicked, this, [this, sel](qint64 key) {
        EndMove();
        table_.ClearRestore();
        const auto s = sel();
        zairyou_[2]->Load(key, s.data());
    });
    // The third level has nothing below it to load; its click inserts a row.
    connect(zairyou_[2], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) { OnMaterialClicked(key); });
    connect(fukugou_[0], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        EndMove();
        table_.ClearRestore();
        fukugou_[1]->Load(key, fukugouKubun_);
        fukugou_[2]->Clear();
    });
    connect(fukugou_[1], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        EndMove();
        table_.ClearRestore();
        fukugou_[2]->Load(key, fukugouKubun_);
    });
    connect(fukugou_[2], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) { OnCompositeClicked(key); });
    if (tableKind_ == 3 && !OldNekaTableExists()) tableKind_ = kubun_ = 0;
    FillCombos();
    // Comes last because it shows and hides controls of both pages, which must all exist by now.
    SelectPage(0);
}

void CTanpyouNyuuryokuWnd::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(TanpyouCol::kCount);
    g.SetMaxRows(kTanpyouRows);
    // Row -1 sets the height for all rows.
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    // wideColumns_ must say which widths are in use, because Layout changes them only when this
    // flag changes.
    SetUpSheetColumns(g, kColumns, TanpyouCol::kCount, wideColumns_);
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

// Splits the height between grid and picker. For h = 626, gridBottom is 600 * 65 / 100 - 3 = 387,
// so the grid covers y 32 to 386 and the picker 391 to 623. The max calls keep sizes from going
// negative in a very small window.
void CTanpyouNyuuryokuWnd::Layout()
{
    const int w = width(), h = height();
    const int gridBottom = (h - 26) * 65 / 100 - 3;
    grid_->setGeometry(QRect(QPoint(3, 32), QPoint(std::max(3, w - 3 - 1), std::max(32, gridBottom - 1))));
    // The grid is 6 pixels narrower than the window, so the wide widths start at a window width of
    // 1007. They are set only when the limit is crossed, which leaves the columns alone on other
    // resizes.
    const bool wide = grid_->width() > kNarrowGrid;
    if (wide != wideColumns_) {
        wideColumns_ = wide;
        for (int c = 1; c <= TanpyouCol::kCount; ++c)
            grid_->SetColWidth(c, wide ? kColumns[c - 1].wideWidth : kColumns[c - 1].width);
    }
    // Must be set before the first TabRect call below, which reads it.
    pickerRect_ = QRect(QPoint(2, gridBottom + 4), QPoint(w - 2 - 1, h - 2 - 1));
    // Tabs, then the drop-downs and the search button of the page, on one line above the lists.
    const QFontMetrics fm(font());
    const int y = pickerRect_.top() + 6;
    // Leaves room for the caption that paintEvent draws 8 pixels left of the combo. Texts and font
    // must be the same in both places, or captions run into the tabs.
    int x = TabRect(1).right() + 24 + fm.horizontalAdvance(QStringLiteral("材料表")) + 8;
    tableCombo_->setGeometry(x, y, kComboWidth, kTabHeight);
    x += kComboWidth + 12 + fm.horizontalAdvance(QStringLiteral("区分")) + 8;
    kubunCombo_->setGeometry(x, y, kComboWidth, kTabHeight);
    search_->setGeometry(x + kComboWidth + 12, y, 112, kTabHeight);
    // The composite page starts again right of the tabs. Its controls share the line with those of
    // the material page, as only one page is visible at a time.
    x = TabRect(1).right() + 24 + fm.horizontalAdvance(QStringLiteral("区分")) + 8;
    fukugouKubunCombo_->setGeometry(x, y, kComboWidth, kTabHeight);
    fukugouSearch_->setGeometry(x + kComboWidth + 12, y, 112, kTabHeight);

    const int top = gridBottom + 39;
    const int listH = std::max(0, h - 7 - top);
    const int innerW = std::max(0, w - 14);
    // The first two lists take 28 percent each and the third the rest. For w = 1014, innerW is
    // 1000, the narrow lists are 280 wide at x 7 and 292, and the third is 430 wide at 577.
    const int narrow = innerW * 28 / 100;
    const QRect lists[3] = {QRect(7, top, narrow, listH), QRect(7 + narrow + 5, top, narrow, listH),
                            QRect(7 + 2 * (narrow + 5), top, std::max(0, innerW - 2 * (narrow + 5)), listH)};
    for (int i = 0; i < 3; ++i) {
        zairyou_[i]->setGeometry(lists[i]);
        fukugou_[i]->setGeometry(lists[i]);
    }
}

// Tabs stand 88 pixels apart and are 84 wide, leaving a gap of 4. With the picker's left edge at
// 2, page 0 starts at x 6 and page 1 at 94.
QRect CTanpyouNyuuryokuWnd::TabRect(int page) const
{
    return QRect(pickerRect_.left() + 4 + page * kTabWidth, pickerRect_.top() + 6, kTabWidth - 4, kTabHeight);
}

void CTanpyouNyuuryokuWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void CTanpyouNyuuryokuWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    DrawRaisedEdge(p, this, pickerRect_);
    for (int i = 0; i < 3; ++i) {
        // The casts give both branches a common type, as the two list classes differ.
        QWidget* list = page_ == 0 ? static_cast<QWidget*>(zairyou_[i]) : static_cast<QWidget*>(fukugou_[i]);
        p.fillRect(list->geometry(), QColor(128, 128, 128));
        DrawSunkenEdge(p, this, list->geometry().adjusted(-2, -2, 2, 2));
    }
    const char* const tabs[] = {"歩掛材料", "複合材料"};
    for (int i = 0; i < 2; ++i) {
        const QRect r = TabRect(i);
        const bool current = i == page_;
        p.fillRect(r, current ? QColor(0, 0, 128) : palette().color(QPalette::Button));
        DrawRaisedEdge(p, this, r);
        p.setPen(current ? Qt::white : Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(tabs[i]));
    }
    // The tab loop leaves the pen white when the second tab is current, so it is reset before the
    // captions are drawn.
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    auto label = [&](QWidget* combo, const QString& text) {
        // Hidden combos are skipped, so only the current page's captions appear.
        if (!combo->isVisible()) return;
        const int x = combo->x() - 8 - fm.horizontalAdvance(text);
        p.drawText(QRect(x, combo->y(), fm.horizontalAdvance(text) + 2, combo->height()), Qt::AlignVCenter, text);
    };
    label(tableCombo_, QStringLiteral("材料表"));
    label(kubunCombo_, QStringLiteral("区分"));
    label(fukugouKubunCombo_, QStringLiteral("区分"));
}

// The tabs are painted, not widgets, so clicks are tested against the same rectangles that
// paintEvent uses. Other clicks go to the base class.
void CTanpyouNyuuryokuWnd::mousePressEvent(QMouseEvent* e)
{
    for (int i = 0; i < 2; ++i) {
        if (TabRect(i).contains(e->position().toPoint())) {
            SelectPage(i);
            return;
        }
    }
    QWidget::mousePressEvent(e);
}

// Keys are offered to the grid's view first; the base class gets those it does not take.
void CTanpyouNyuuryokuWnd::keyPressEvent(QKeyEvent* e)
{
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

// Any value other than 1 selects page 0. Only visibility changes: lists keep their contents and
// nothing is loaded. The final update repaints the tabs and captions, which no child control
// draws.
void CTanpyouNyuuryokuWnd::SelectPage(int page)
{
    page_ = page == 1 ? 1 : 0;
    const bool materials = page_ == 0;
    for (int i = 0; i < 3; ++i) {
        zairyou_[i]->setVisible(materials);
        fukugou_[i]->setVisible(!materials);
    }
    tableCombo_->setVisible(materials);
    kubunCombo_->setVisible(materials);
    search_->setVisible(materials);
    fukugouKubunCombo_->setVisible(!materials);
    fukugouSearch_->setVisible(!materials);
    update();
}

// The search buttons are held outside buttons_ and are therefore tested first. An unknown id gives
// null, so callers must check.
CPaneButton* CTanpyouNyuuryokuWnd::PaneButton(int id) const
{
    if (id == kSearchId) return search_;
    if (id == kFukugouSearchId) return fukugouSearch_;
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

// Returns null for an id that is not one of the three combos.
QComboBox* CTanpyouNyuuryokuWnd::Combo(int id) const
{
    switch (id) {
    case kTableComboId: return tableCombo_;
    case kKubunComboId: return kubunCombo_;
    case kFukugouKubunComboId: return fukugouKubunCombo_;
    default: return nullptr;
    }
}
