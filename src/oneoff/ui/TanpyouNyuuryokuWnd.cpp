#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <array>
#include <filesystem>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <cstring>

#include "cad/CadKankyou.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZumenDlg.h"
#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/HidukeDlg.h"
#include "common/ui/KeyForward.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "customers/TokuisakiDb.h"
#include "estimate/csv/ui/SekisanCsvOutput.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/ui/KoujiKurikaeshiDlg.h"
#include "ids/ShellIds.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/composite/FukugouBrowseEntries.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "oneoff/TanpyouCsv.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/ui/TanpyouFukugouShousaiDlg.h"
#include "oneoff/ui/TanpyouNebikiDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "settings/JishaJouhou.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/ZeiDlg.h"

namespace {

constexpr int kButtonTop = 2;
constexpr int kButtonHeight = 26;
constexpr int kTabWidth = 88;
constexpr int kTabHeight = 24;
constexpr int kComboWidth = 120;
constexpr int kNarrowGrid = 1000;
constexpr int kLaterRedrawMs = 50;
// Menu bar entries the dialogs open below.
constexpr int kEditMenuEntry = 1;
constexpr int kSettingsMenuEntry = 2;
constexpr int kCsvMenuEntry = 4;
// The CAD run waits for the chooser to close, the reading for the CAD's files to settle.
constexpr int kCadRunMs = 10;
constexpr int kCadReadMs = 3;
constexpr const char* kCadCaption = "CAD集計";

struct ButtonSpec {
    int id;
    const char* caption;
    int x, width;
    bool red;
};
constexpr ButtonSpec kButtons[] = {
    {500, "挿入", 3, 42, false},       {501, "移動", 45, 42, false},    {502, "複写", 87, 42, false},
    {503, "削除", 134, 42, true},      {513, "復活", 176, 42, false},   {2208, "計", 223, 42, false},
    {509, "小計", 265, 42, false},     {510, "値引", 307, 42, false},   {511, "税", 349, 42, false},
    {512, "上記繰返", 396, 74, false}, {6425, "材料まとめ", 470, 90, false}, {2209, "単票取込", 560, 74, false},
};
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

struct ComboItem {
    const char* text;
    int value;
};
constexpr ComboItem kTables[] = {{"標準", 0}, {"独自", 1}, {"建設物価", 2}, {"旧ネカ", 3}, {"複合単価", 4}};
constexpr ComboItem kKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                 {"土木資材", 4}, {"共通資材", 5}, {"その他", 6}};
constexpr ComboItem kFukugouKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                        {"土木資材", 4}, {"共通資材", 5}, {"その他", 0}};

bool HasNoKubun(int tableKind) { return tableKind == 0 || tableKind == 3; }

QColor KindInk(const TanpyouMeisaiRec& r)
{
    switch (r.kind) {
    case kTanpyouMaterial:
    case kTanpyouComposite: return r.cadFlag ? QColor(0, 0, 160) : QColor(Qt::black);
    case kTanpyouTakenIn: return QColor(128, 128, 128);
    case kTanpyouTotal: return QColor(0, 128, 0);
    case kTanpyouDiscount: return QColor(192, 0, 0);
    case kTanpyouComment: return QColor(80, 128, 80);
    case kTanpyouTax: return QColor(128, 64, 0);
    default: return QColor(Qt::black);
    }
}

QString Money(std::int64_t v) { return QString::fromStdString(CurrencyText(v)); }

bool Is(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

}  // namespace

CTanpyouNyuuryokuWnd::CTanpyouNyuuryokuWnd(QWidget* view) : QWidget(view)
{
    setObjectName(QString::number(kTanpyouNyuuryokuWndId));
    setFocusPolicy(Qt::StrongFocus);
    CreateControls();
    hide();
}

CTanpyouNyuuryokuWnd::~CTanpyouNyuuryokuWnd()
{
    // The view is going: it is told nothing more.
    notifier_ = nullptr;
    if (loaded_ && shown_) SaveDocument();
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
    if (TheCadKankyou().IsCadFound()) {
        auto* cad = new CPaneButton(this);
        cad->Create(QString::fromUtf8(kCadButton.caption), false,
                    QRect(kCadButton.x, kButtonTop, kCadButton.width, kButtonHeight), this, kCadButton.id, kCadButton.id);
        connect(cad, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_[kCadButton.id] = cad;
    }

    grid_ = new CSpreadSheet(this);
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

    for (int i = 0; i < 3; ++i) {
        zairyou_[i] = new CZairyouBrowseList(this);
        zairyou_[i]->Create(i + 1, QRect(), this, kDaiListId + i);
        fukugou_[i] = new CFukugouBrowseList(this);
        fukugou_[i]->Create(i + 1, QRect(), this, kFukugouDaiListId + i);
    }
    const auto sel = [this] { return std::array<int, 2>{tableKind_, kubun_}; };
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
    SelectPage(0);
}

void CTanpyouNyuuryokuWnd::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(TanpyouCol::kCount);
    g.SetMaxRows(kTanpyouRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    SetUpSheetColumns(g, kColumns, TanpyouCol::kCount, wideColumns_);
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

void CTanpyouNyuuryokuWnd::Layout()
{
    const int w = width(), h = height();
    const int gridBottom = (h - 26) * 65 / 100 - 3;
    grid_->setGeometry(QRect(QPoint(3, 32), QPoint(std::max(3, w - 3 - 1), std::max(32, gridBottom - 1))));
    const bool wide = grid_->width() > kNarrowGrid;
    if (wide != wideColumns_) {
        wideColumns_ = wide;
        for (int c = 1; c <= TanpyouCol::kCount; ++c)
            grid_->SetColWidth(c, wide ? kColumns[c - 1].wideWidth : kColumns[c - 1].width);
    }
    pickerRect_ = QRect(QPoint(2, gridBottom + 4), QPoint(w - 2 - 1, h - 2 - 1));
    // Tabs, then the drop-downs and the search button of the page, on one line above the lists.
    const QFontMetrics fm(font());
    const int y = pickerRect_.top() + 6;
    int x = TabRect(1).right() + 24 + fm.horizontalAdvance(QStringLiteral("材料表")) + 8;
    tableCombo_->setGeometry(x, y, kComboWidth, kTabHeight);
    x += kComboWidth + 12 + fm.horizontalAdvance(QStringLiteral("区分")) + 8;
    kubunCombo_->setGeometry(x, y, kComboWidth, kTabHeight);
    search_->setGeometry(x + kComboWidth + 12, y, 112, kTabHeight);
    x = TabRect(1).right() + 24 + fm.horizontalAdvance(QStringLiteral("区分")) + 8;
    fukugouKubunCombo_->setGeometry(x, y, kComboWidth, kTabHeight);
    fukugouSearch_->setGeometry(x + kComboWidth + 12, y, 112, kTabHeight);

    const int top = gridBottom + 39;
    const int listH = std::max(0, h - 7 - top);
    const int innerW = std::max(0, w - 14);
    const int narrow = innerW * 28 / 100;
    const QRect lists[3] = {QRect(7, top, narrow, listH), QRect(7 + narrow + 5, top, narrow, listH),
                            QRect(7 + 2 * (narrow + 5), top, std::max(0, innerW - 2 * (narrow + 5)), listH)};
    for (int i = 0; i < 3; ++i) {
        zairyou_[i]->setGeometry(lists[i]);
        fukugou_[i]->setGeometry(lists[i]);
    }
}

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
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    auto label = [&](QWidget* combo, const QString& text) {
        if (!combo->isVisible()) return;
        const int x = combo->x() - 8 - fm.horizontalAdvance(text);
        p.drawText(QRect(x, combo->y(), fm.horizontalAdvance(text) + 2, combo->height()), Qt::AlignVCenter, text);
    };
    label(tableCombo_, QStringLiteral("材料表"));
    label(kubunCombo_, QStringLiteral("区分"));
    label(fukugouKubunCombo_, QStringLiteral("区分"));
}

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

void CTanpyouNyuuryokuWnd::keyPressEvent(QKeyEvent* e)
{
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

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

CPaneButton* CTanpyouNyuuryokuWnd::PaneButton(int id) const
{
    if (id == kSearchId) return search_;
    if (id == kFukugouSearchId) return fukugouSearch_;
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

QComboBox* CTanpyouNyuuryokuWnd::Combo(int id) const
{
    switch (id) {
    case kTableComboId: return tableCombo_;
    case kKubunComboId: return kubunCombo_;
    case kFukugouKubunComboId: return fukugouKubunCombo_;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Picker area

void CTanpyouNyuuryokuWnd::FillCombos()
{
    tableCombo_->clear();
    for (const ComboItem& t : kTables) {
        if (t.value == 3 && !OldNekaTableExists()) continue;
        tableCombo_->addItem(QString::fromUtf8(t.text), t.value);
    }
    kubunCombo_->clear();
    for (const ComboItem& k : kKubuns) kubunCombo_->addItem(QString::fromUtf8(k.text), k.value);
    fukugouKubunCombo_->clear();
    for (const ComboItem& k : kFukugouKubuns) fukugouKubunCombo_->addItem(QString::fromUtf8(k.text), k.value);
    tableCombo_->setCurrentIndex(std::max(0, tableCombo_->findData(tableKind_)));
    kubunCombo_->setCurrentIndex(kubun_ > 0 ? kubunCombo_->findData(kubun_) : -1);
    kubunCombo_->setEnabled(!HasNoKubun(tableKind_));
    fukugouKubunCombo_->setCurrentIndex(std::max(0, fukugouKubunCombo_->findData(fukugouKubun_)));
}

void CTanpyouNyuuryokuWnd::LoadMaterialLists()
{
    const int selection[2] = {tableKind_, kubun_};
    zairyou_[0]->Load(0, selection);
    zairyou_[1]->Clear();
    zairyou_[2]->Clear();
    materialsLoaded_ = true;
}

void CTanpyouNyuuryokuWnd::LoadCompositeLists()
{
    fukugou_[0]->Load(0, fukugouKubun_);
    fukugou_[1]->Clear();
    fukugou_[2]->Clear();
    compositesLoaded_ = true;
}

void CTanpyouNyuuryokuWnd::OnTableChanged(int index)
{
    const int kind = tableCombo_->itemData(index).toInt();
    if (HasNoKubun(kind)) kubun_ = 0;
    else if (HasNoKubun(tableKind_)) kubun_ = 1;
    tableKind_ = kind;
    FillCombos();
    LoadMaterialLists();
}

void CTanpyouNyuuryokuWnd::OnKubunChanged(int index)
{
    const int kubun = kubunCombo_->itemData(index).toInt();
    if (HasNoKubun(tableKind_) || kubun == kubun_) return;
    kubun_ = kubun;
    FillCombos();
    LoadMaterialLists();
}

void CTanpyouNyuuryokuWnd::OnFukugouKubunChanged(int index)
{
    fukugouKubun_ = fukugouKubunCombo_->itemData(index).toInt();
    LoadCompositeLists();
}

void CTanpyouNyuuryokuWnd::OnMaterialClicked(std::int64_t key)
{
    EndMove();
    ZairyouShousaiRec m{};
    if (!zairyou_[2]->ReadMaterial(m, key)) return;
    ZairyouChuubunruiRec middle{};
    zairyou_[2]->ReadMiddle(middle, m.parentKey);
    ZairyouSymbolRec symbol{};
    const bool hasFigure = zairyou_[2]->GetSelectedSymbol(symbol, key) && symbol.key == key;
    const std::int32_t position = zairyou_[2]->GetSelectedIndex() + 500 * zairyou_[1]->GetSelectedIndex() +
                                  100000 * zairyou_[0]->GetSelectedIndex() + 1;
    const int row = table_.InsertMaterial(m, middle, header_, position, hasFigure ? symbol.displayFigure : nullptr);
    if (!row) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
    if (!grid_->IsCellVisible(TanpyouCol::kName, row)) grid_->SetTopRow(row);
}

void CTanpyouNyuuryokuWnd::OnCompositeClicked(std::int64_t key)
{
    EndMove();
    FukugouShousaiRec c{};
    if (ReadFukugouZairyou(key, &c) != 1) return;
    const std::int32_t position =
        c.row + 300 * fukugou_[1]->GetSelectedIndex() + 60000 * fukugou_[0]->GetSelectedIndex() + 1;
    const int row = table_.InsertComposite(c, position);
    if (!row) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
    if (!grid_->IsCellVisible(TanpyouCol::kName, row)) grid_->SetTopRow(row);
}

void CTanpyouNyuuryokuWnd::OnMaterialPicked(const ZairyouPick& pick)
{
    ZairyouSymbolRec symbol{};
    bool hasFigure = false;
    CZairyouSymbolDb db;
    if (db.Open() == 1) hasFigure = db.Read(symbol, pick.material.key) == 1 && symbol.key == pick.material.key;
    const int row = table_.InsertMaterial(pick.material, pick.middle, header_, pick.position,
                                          hasFigure ? symbol.displayFigure : nullptr);
    if (!row) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
}

void CTanpyouNyuuryokuWnd::OnCompositePicked(const FukugouPick& pick)
{
    if (!table_.InsertComposite(pick.material, pick.position)) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
}

void CTanpyouNyuuryokuWnd::OnSearch(bool composite)
{
    EndMove();
    CZairyouKensakuDlg dlg(this);
    dlg.SetTableKind(tableKind_);
    dlg.SetComposite(composite);
    connect(&dlg, &CZairyouKensakuDlg::zairyouPicked, this, [this](const ZairyouPick& p) { OnMaterialPicked(p); });
    connect(&dlg, &CZairyouKensakuDlg::fukugouPicked, this, [this](const FukugouPick& p) { OnCompositePicked(p); });
    dlg.DoModal();
    grid_->update();
}

// ---------------------------------------------------------------------------------------------
// Showing, loading and saving

void CTanpyouNyuuryokuWnd::Notify(int code)
{
    if (!notifier_) return;
    TanpyouNotify n;
    n.id = kTanpyouNyuuryokuWndId;
    n.code = code;
    n.header = &header_;
    n.row = &ledgerRow_;
    n.amounts[0] = header_.goukei;
    n.amounts[1] = header_.jikkouGoukei;
    notifier_(n);
}

void CTanpyouNyuuryokuWnd::ShowDocument(bool show, const TanpyouDaityouRec* row)
{
    EndMove();
    table_.ClearRestore();
    shown_ = show;
    if (!show) {
        hide();
        if (loaded_) SaveDocument();
        return;
    }
    if (row) LoadDocument(*row);
    if (QWidget* cad = PaneButton(kBtnCad)) cad->setEnabled(TheCadKankyou().IsCadFound());
    setVisible(true);
    grid_->show();
    SelectPage(0);
    if (!materialsLoaded_) LoadMaterialLists();
    if (!compositesLoaded_) LoadCompositeLists();
    FillCombos();
    ApplyEnterMove();
    grid_->setFocus();
}

void CTanpyouNyuuryokuWnd::LoadDocument(const TanpyouDaityouRec& row)
{
    WaitCursor wait;
    ledgerRow_ = row;
    header_ = TanpyouJouhouRec{};
    CTanpyouFile::ReadJouhou(&header_, row.fileName, side_, 1);
    Notify(kTanpyouNotifyHeader);
    headerChanged_ = false;
    print_ = TanpyouPrintResult{};
    const char* name = ledgerRow_.fileName;
    jisha_ = ReadTanpyouOption(header_.fileName[0] ? header_.fileName : name, side_);
    customer_ = TokuisakiRec{};
    if (row.tokuisakiCode != 0) {
        CTokuisakiDb db;
        if (db.Open(0) == 1) db.ReadByCode(row.tokuisakiCode, &customer_);
    }
    sameCustomer_ = LoadSameCustomerHeaders(row.tokuisakiCode, row.key, side_);
    ZeiSettei().Load(zei_);
    table_.Clear();
    ReadTanpyouMeisaiFile(name, side_, table_.Rows());
    rowsChanged_ = false;
    RedrawRows(true);
    ReadFigures();
    ReadTanpyouFukugouFile(name, side_, table_.Slots());
    materialsLoaded_ = compositesLoaded_ = false;
    page_ = 0;
    loaded_ = true;
}

void CTanpyouNyuuryokuWnd::ReadFigures()
{
    CZairyouSymbolDb symbols;
    if (symbols.Open() != 1) return;
    for (TanpyouMeisaiRec& r : table_.Rows()) {
        if (r.kind != kTanpyouMaterial || r.part[TanpyouPart::kMaterialFlag] != 1) continue;
        ZairyouSymbolRec s{};
        const std::int64_t key = PartInt64(r, TanpyouPart::kMaterialKey);
        const bool found = key != 0 && symbols.Read(s, key) == 1 && s.key == key;
        std::memcpy(r.part + TanpyouPart::kMaterialFigure, found ? s.displayFigure : std::array<unsigned char, 32>{}.data(),
                    TanpyouPart::kFigureBytes);
    }
}

std::string CTanpyouNyuuryokuWnd::FileName() const
{
    return header_.fileName[0] ? SjisFieldText(header_.fileName) : SjisFieldText(ledgerRow_.fileName);
}

void CTanpyouNyuuryokuWnd::SaveDocument()
{
    CommitCellEdit(*grid_);
    // Rows, composite copies, header, ledger row and own-company index as one unit: a kill or a
    // failure leaves the document as it was before this save or as after it. What could not be
    // saved stays marked changed for the next save.
    TanpyouSaveInput in;
    in.side = side_;
    in.fileName = ledgerRow_.fileName;
    in.header = &header_;
    in.rows = &table_.Rows();
    in.composites = &table_.Slots();
    in.rowsChanged = rowsChanged_;
    in.headerChanged = headerChanged_;
    in.print = print_;
    in.jisha = jisha_;
    const TanpyouSaveResult r = SaveTanpyouDocument(in);
    if (!r.saved) {
        if (!r.reported) {
            std::filesystem::path path;
            CTanpyouFile::MakePath(path, r.failedKind ? r.failedKind : kTanpyouMeisaiFile, in.fileName, side_);
            ShowMessage(path.string() + "\nに書き込めませんでした。" + (r.error.empty() ? "" : "\n" + r.error),
                        kProductCaption, MsgIcon::Error);
        }
        return;
    }
    rowsChanged_ = false;
    headerChanged_ = false;
    if (r.rowWritten) {
        ledgerRow_ = r.row;
        Notify(kTanpyouNotifyRowWritten);
    }
}

void CTanpyouNyuuryokuWnd::SetPrintResult(std::int64_t sale, std::int64_t cost, PackedDate date)
{
    if (side_ == 1) {
        header_.seikyuuInsatsu = date;
        print_.invoice = true;
    } else {
        header_.mitsumoriInsatsu = date;
        print_.quotation = true;
    }
    print_.amounts[0] = sale;
    print_.amounts[1] = cost;
    headerChanged_ = true;
}

void CTanpyouNyuuryokuWnd::ApplyEnterMove() { ApplyEnterActionToGrid(*grid_); }

// ---------------------------------------------------------------------------------------------
// The grid

void CTanpyouNyuuryokuWnd::ShowRow(int row)
{
    if (!CTanpyouMeisaiTable::InRange(row)) return;
    const TanpyouMeisaiRec& r = table_.Row(row);
    CSpreadSheet& g = *grid_;
    const QColor ink = KindInk(r);
    for (int c = 2; c <= TanpyouCol::kCount; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(row);
        g.SetForeColor(ink);
    }
    g.SetCurrentCol(TanpyouCol::kName);
    g.SetCurrentRow(row);
    g.SetHAlign(r.kind == kTanpyouTotal ? 2 : 0);
    g.SetCellValue(TanpyouCol::kDate, row, SjisFieldToQString(r.date));
    g.SetCellValue(TanpyouCol::kName, row, SjisFieldToQString(r.name));
    g.SetCellValue(TanpyouCol::kSpec, row, SjisFieldToQString(r.spec));
    g.SetCellValue(TanpyouCol::kBikou, row, SjisFieldToQString(r.bikou));
    const int k = r.kind;
    auto number = [&](int col, bool shown, std::int64_t v) { g.SetCellValue(col, row, shown ? Money(v) : QString()); };
    const bool quantity = Is(k, {kTanpyouMaterial, kTanpyouTakenIn, kTanpyouRepeat, kTanpyouComposite});
    const bool prices = Is(k, {kTanpyouMaterial, kTanpyouRepeat, kTanpyouComposite});
    const bool profit = Is(k, {kTanpyouMaterial, kTanpyouTakenIn, kTanpyouTotal, kTanpyouRepeat, kTanpyouComposite});
    const bool used = k != kTanpyouEmpty && k != kTanpyouComment;
    number(TanpyouCol::kQuantity, quantity, r.suuryou);
    g.SetCellValue(TanpyouCol::kUnit, row, quantity ? SjisFieldToQString(r.unit) : QString());
    number(TanpyouCol::kSalePrice, prices, r.uriTanka);
    number(TanpyouCol::kCostPrice, prices, r.genTanka);
    number(TanpyouCol::kSale, used, r.uriKingaku);
    number(TanpyouCol::kCost, used && k != kTanpyouDiscount, r.genKingaku);
    number(TanpyouCol::kProfit, profit, r.riekiKingaku);
    number(TanpyouCol::kRate, profit, r.riekiRitsu);
}

void CTanpyouNyuuryokuWnd::RedrawRows(bool full)
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.SetBlockMode(true);
    g.SetBlockEndCol(TanpyouCol::kCount);
    g.SetBlockEndRow(kTanpyouRows);
    g.RunAction(CSpreadSheet::ActionClearText);
    g.SetBlockMode(false);
    for (int c = 1; c <= TanpyouCol::kCount; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        g.SetForeColor(Qt::black);
    }
    g.SetCurrentCol(TanpyouCol::kName);
    g.SetCurrentRow(-1);
    g.SetHAlign(0);
    for (int r = 1; r <= kTanpyouRows; ++r)
        if (table_.IsUsed(r)) ShowRow(r);
    g.SetRedraw(true);
    if (full) {
        g.SetTopRow(1);
        g.SetLeftCol(2);
        g.SetCurrentCol(0);
        g.SetCurrentRow(0);
        g.RunAction(CSpreadSheet::ActionActivateCell);
    }
}

void CTanpyouNyuuryokuWnd::OnDrawCell(int col, int row, QPainter* p, const QRect& rect, int)
{
    if (col != TanpyouCol::kFigure || !CTanpyouMeisaiTable::InRange(row)) return;
    p->fillRect(rect.adjusted(1, 1, -1, -1), Qt::white);
    const TanpyouMeisaiRec& r = table_.Row(row);
    if (r.kind != kTanpyouMaterial || r.part[TanpyouPart::kMaterialFlag] != 1 ||
        PartInt64(r, TanpyouPart::kMaterialKey) == 0)
        return;
    const std::uint8_t* fig = r.part + TanpyouPart::kMaterialFigure;
    const int w = std::min(16, rect.width() - 2), h = std::min(16, rect.height() - 2);
    const int x0 = rect.left() + (rect.width() - w) / 2, y0 = rect.top() + (rect.height() - h) / 2;
    for (int y = 0; y < h; ++y) {
        const unsigned bits = (unsigned(fig[y * 2]) << 8) | fig[y * 2 + 1];
        for (int x = 0; x < w; ++x)
            if (bits & (0x8000u >> x)) p->fillRect(x0 + x, y0 + y, 1, 1, Qt::black);
    }
}

void CTanpyouNyuuryokuWnd::TotalRows()
{
    TotalTanpyouRows(table_.Rows(), header_);
    headerChanged_ = true;
    Notify(kTanpyouNotifyTotals);
}

void CTanpyouNyuuryokuWnd::Changed(bool full)
{
    TotalRows();
    RedrawRows(full);
    rowsChanged_ = true;
}

void CTanpyouNyuuryokuWnd::ChangedLater()
{
    TotalRows();
    rowsChanged_ = true;
    QTimer::singleShot(kLaterRedrawMs, this, [this] { RedrawRows(false); });
}

void CTanpyouNyuuryokuWnd::Full() { ShowMessage("データが満杯です！"); }

void CTanpyouNyuuryokuWnd::EnableButtons(bool on)
{
    for (auto& [id, button] : buttons_) {
        button->setEnabled(on || id == kBtnRestore || id == kBtnMatome);
    }
}

void CTanpyouNyuuryokuWnd::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CTanpyouMeisaiTable::InRange(row)) return;
    if (mode == 1) {
        if (!table_.CanEdit(row, col)) {
            grid_->SetEditMode(false);
            return;
        }
        editing_ = true;
        EnableButtons(false);
        return;
    }
    if (!editing_) return;
    editing_ = false;
    if (changed && table_.ApplyEdit(row, col, [&](int c) { return grid_->GetCellValue(c, row).toStdString(); })) {
        rowsChanged_ = true;
        TotalRows();
        RedrawRows(false);
    }
    EnableButtons(true);
}

void CTanpyouNyuuryokuWnd::OnClick(int, int row)
{
    if (!IsMoving()) return;
    const int source = moveSource_;
    EndMove();
    if (CTanpyouMeisaiTable::InRange(row) && table_.Move(source, row)) Changed(false);
}

void CTanpyouNyuuryokuWnd::OnDoubleClick(int col, int row)
{
    if (!CTanpyouMeisaiTable::InRange(row)) return;
    table_.ClearRestore();
    TanpyouMeisaiRec& r = table_.MutableRow(row);
    const QRect cell = grid_->CellScreenRect(col, row);
    const COptionSettei& opt = GlobalOptionSettei();
    if (r.kind == kTanpyouComposite &&
        (col == 0 || col == TanpyouCol::kSalePrice || col == TanpyouCol::kCostPrice)) {
        grid_->SetEditMode(false);
        EditFukugouDetail(row);
        return;
    }
    switch (col) {
    case TanpyouCol::kDate: {
        if (!table_.IsUsed(row)) return;
        grid_->SetEditMode(false);
        CHidukeDlg dlg(this);
        dlg.SetPosition(QPoint(cell.right() + 1, cell.top()));
        if (dlg.DoModal() != QDialog::Accepted) return;
        CopySjisField(r.date, QStringToSjis(dlg.DateText()).value_or(""));
        rowsChanged_ = true;
        ShowRow(row);
        return;
    }
    case TanpyouCol::kQuantity:
    case TanpyouCol::kSalePrice:
    case TanpyouCol::kCostPrice:
    case TanpyouCol::kSale:
        if (opt.IsDentakuInput() && table_.CanEdit(row, col)) {
            grid_->SetEditMode(false);
            // The calculator opens once the grid's own event has returned.
            QTimer::singleShot(0, this, [this, col, row] { Calculator(col, row); });
        }
        return;
    case TanpyouCol::kUnit:
        if (opt.IsTaniSelect() && r.kind == kTanpyouMaterial) {
            grid_->SetEditMode(false);
            CTaniSentakuDlg dlg(this);
            const QPoint mouse = QCursor::pos();
            dlg.requestedLeft = mouse.x();
            dlg.requestedTop = mouse.y();
            if (RunModal(dlg) != QDialog::Accepted) return;
            CopySjisField(table_.MutableRow(row).unit, dlg.PickedName());
            rowsChanged_ = true;
            ShowRow(row);
        } else if (!opt.IsTaniSelect() && r.kind == kTanpyouRepeat) {
            grid_->SetEditMode(false);
        }
        return;
    case TanpyouCol::kBikou: {
        if (!opt.IsChuushakuBikouSelect() || !table_.IsUsed(row)) return;
        grid_->SetEditMode(false);
        CBikouSentakuDlg dlg(this);
        dlg.mode = 0;
        dlg.position = QPoint(cell.right() + 1, cell.top());
        dlg.cellWidth = cell.width();
        if (dlg.DoModal() != QDialog::Accepted) return;
        CopySjisField(table_.MutableRow(row).bikou, dlg.result);
        rowsChanged_ = true;
        ShowRow(row);
        return;
    }
    default: return;
    }
}

void CTanpyouNyuuryokuWnd::Calculator(int col, int row)
{
    const QString text = grid_->GetCellValue(col, row);
    CDentakuDlg dlg(this);
    dlg.SetCellRect(grid_->CellScreenRect(col, row));
    dlg.SetStartText(text);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::optional<std::int64_t> value = ParseCurrencyText(dlg.ResultText().toStdString());
    if (!value || value == ParseCurrencyText(text.toStdString())) return;
    TanpyouMeisaiRec& r = table_.MutableRow(row);
    if (r.kind == kTanpyouComment && col == TanpyouCol::kQuantity) {
        r.kind = kTanpyouMaterial;
        std::memset(r.part, 0, sizeof r.part);
    }
    grid_->SetCellValue(col, row, Money(*value));
    CTanpyouMeisaiTable::ReadBack(r, [&](int c) { return grid_->GetCellValue(c, row).toStdString(); });
    ChangedLater();
}

void CTanpyouNyuuryokuWnd::EditFukugouDetail(int row)
{
    TanpyouMeisaiRec& r = table_.MutableRow(row);
    TanpyouFukugouRec* slot = table_.SlotOf(PartInt64(r, TanpyouPart::kLinkKey));
    if (!slot) return;
    CTanpyouFukugouShousaiDlg dlg(this);
    dlg.record = *slot;
    if (dlg.DoModal() != QDialog::Accepted) return;
    *slot = dlg.record;
    const FukugouShousaiRec& f = slot->fukugou;
    CopySjisField(r.name, SjisFieldText(f.name));
    CopySjisField(r.spec, SjisFieldText(f.spec));
    CopySjisField(r.unit, SjisFieldText(f.unit));
    r.uriTanka = f.price;
    r.genTanka = f.cost;
    ChangedLater();
}

// ---------------------------------------------------------------------------------------------
// Commands

void CTanpyouNyuuryokuWnd::EndMove()
{
    if (IsMoving()) cursor_.SetSheetCursor(0, *grid_);
    moveSource_ = 0;
}

void CTanpyouNyuuryokuWnd::AbortEdit()
{
    if (!grid_->GetEditMode()) return;
    editing_ = false;
    AbortGridInput(*grid_);
    EnableButtons(true);
}

int CTanpyouNyuuryokuWnd::ActiveRow() const { return ActiveSheetRow(*grid_, kTanpyouRows); }

bool CTanpyouNyuuryokuWnd::ActiveCellVisible() const
{
    const int row = ActiveRow();
    return row && grid_->GetActiveCol() >= 1 && grid_->IsCellVisible(grid_->GetActiveCol(), row);
}

bool CTanpyouNyuuryokuWnd::SelectedRows(int& a, int& b) const { return SelectedSheetRows(*grid_, kTanpyouRows, a, b); }

QPoint CTanpyouNyuuryokuWnd::DialogPos(int menuEntry) const
{
    // Below the pane button that sent the command, else below the menu bar's entry.
    return CommandDialogPos(this, menuEntry);
}

bool CTanpyouNyuuryokuWnd::CommandState(int id, bool& enabled) const
{
    const int row = ActiveRow();
    int a = 0, b = 0;
    switch (id) {
    case kCmdInsert: enabled = ActiveCellVisible() && table_.CanInsertBlank(row); return true;
    case kCmdErase:
        enabled = false;
        if (SelectedRows(a, b))
            for (int r = a; r <= b && !enabled; ++r) enabled = table_.IsUsed(r);
        return true;
    case kCmdDelete: enabled = SelectedRows(a, b); return true;
    case kCmdMove: enabled = !IsMoving() && ActiveCellVisible() && table_.IsUsed(row); return true;
    case kCmdCopy: enabled = ActiveCellVisible() && table_.CanCopy(row); return true;
    case kCmdSort: enabled = table_.LastUsedIndex() > 0 || table_.IsUsed(1); return true;
    case kCmdTotal:
    case kCmdSubtotal:
    case kCmdDiscount: enabled = ActiveCellVisible() && table_.HasRoomAt(row); return true;
    case kCmdComment: {
        const bool oneRow = SelectedRows(a, b) && a == b;
        const bool visible = row && grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), row);
        enabled = (oneRow || grid_->GetActiveCol() == TanpyouCol::kName) && visible && table_.HasRoomAt(row);
        return true;
    }
    case kCmdRestore: enabled = table_.RestoreCount() > 0; return true;
    case kCmdTax:
    case kCmdCsv:
    case kCmdRepaint:
    case kCmdHelpGuide:
    case kCmdHelpSheet: enabled = true; return true;
    default: return false;
    }
}

std::vector<MenuEntry> CTanpyouNyuuryokuWnd::Menu() const
{
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(kCmdEndInput, "単票入力の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(kCmdInsert, "空白行を挿入"), C(kCmdErase, "行を消去"), C(kCmdDelete, "行を削除"),
                          C(kCmdRestore, "消去/削除した行の復活"), MenuEntry::Separator(), C(kCmdMove, "行を移動"),
                          C(kCmdCopy, "行を複写"), C(kCmdSort, "並べ替え"), MenuEntry::Separator(),
                          C(kCmdTotal, "計を挿入"), C(kCmdSubtotal, "小計を挿入"), C(kCmdDiscount, "値引きを挿入"),
                          C(kCmdComment, "注釈行を挿入"), MenuEntry::Separator(),
                          C(kCmdRepaint, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復")}),
        MenuEntry::Popup(QStringLiteral("設定"), {C(kCmdTax, "税の設定"), MenuEntry::Separator(), InputAidsPopup(),
                                                 ActiveCellMovePopup()}),
        C(kCmdPrint, "印刷"),
        C(kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {C(kCmdHelpGuide, "ミトセユーザーズガイド"), C(kCmdHelpSheet, "単票入力の操作")}),
        C(ShellIds::kCmdBreak, "ブレーク"),
    };
}

bool CTanpyouNyuuryokuWnd::HandleCommand(int id)
{
    const int row = ActiveRow();
    bool enabled = true;
    switch (id) {
    case kCmdInsert:
    case kBtnInsert:
        EndMove();
        if (!CommandState(kCmdInsert, enabled) || !enabled) return true;
        AbortEdit();
        if (table_.InsertBlank(row)) {
            rowsChanged_ = true;
            RedrawRows(false);
        }
        return true;
    case kCmdMove:
    case kBtnMove:
        table_.ClearRestore();
        if (IsMoving()) {
            EndMove();
        } else if (ActiveCellVisible() && table_.IsUsed(row)) {
            AbortEdit();
            moveSource_ = row;
            cursor_.SetSheetCursor(1, *grid_);
        }
        return true;
    case kCmdCopy:
    case kBtnCopy: EndMove(); Copy(); return true;
    case kCmdDelete:
    case kBtnDelete: EndMove(); DeleteOrErase(true); return true;
    case kCmdErase: EndMove(); DeleteOrErase(false); return true;
    case kCmdRestore:
    case kBtnRestore:
        if (table_.RestoreCount() <= 0) return true;
        AbortEdit();
        switch (table_.Restore()) {
        case CTanpyouMeisaiTable::Result::Full: Full(); break;
        case CTanpyouMeisaiTable::Result::Occupied:
            ShowMessage("復活する行にデータがあるので、復活できません。");
            break;
        default: Changed(false); break;
        }
        return true;
    case kCmdSort:
        AbortEdit();
        table_.Sort();
        Changed(true);
        return true;
    case kCmdTotal:
    case kBtnTotal:
    case kCmdSubtotal:
    case kBtnSubtotal: {
        EndMove();
        const bool subtotal = id == kCmdSubtotal || id == kBtnSubtotal;
        if (subtotal) AbortEdit();
        if (!ActiveCellVisible() || !table_.HasRoomAt(row)) return true;
        AbortEdit();
        table_.InsertTotal(row, subtotal ? kTanpyouSubtotal : kTanpyouKei);
        Changed(true);
        return true;
    }
    case kCmdDiscount: EndMove(); Discount(false); return true;
    case kBtnDiscount: EndMove(); Discount(true); return true;
    case kCmdComment: Comment(); return true;
    case kCmdTax:
    case kBtnTax: EditTax(); return true;
    case kBtnRepeat: Repetition(); return true;
    case kBtnMatome: {
        AbortEdit();
        WaitCursor wait;
        const bool merged = table_.Merge();
        TotalRows();
        RedrawRows(true);
        if (merged) rowsChanged_ = true;
        return true;
    }
    case kBtnTakeOver: TakeOver(); return true;
    case kBtnCad: OnCadHiroidashi(); return true;
    case kCmdCsv: OnCsvOutput(); return true;
    case kCmdRepaint: grid_->update(); grid_->View()->viewport()->update(); return true;
    case kCmdHelpGuide: OpenHelp(72601); return true;
    case kCmdHelpSheet: OpenHelp(72602); return true;
    default: return false;
    }
}

void CTanpyouNyuuryokuWnd::Copy()
{
    const int row = ActiveRow();
    const int kind = table_.IsUsed(row) ? table_.Row(row).kind : kTanpyouEmpty;
    if (!ActiveCellVisible() || !Is(kind, {kTanpyouMaterial, kTanpyouComment, kTanpyouComposite})) return;
    if (table_.IsUsed(kTanpyouRows)) {
        ShowMessage("データが満杯なので、複写できません。");
        return;
    }
    AbortEdit();
    const TanpyouMeisaiRec& r = table_.Row(row);
    const std::string text =
        Cp932ToUtf8(SjisFieldText(r.name)) + "\n" + Cp932ToUtf8(SjisFieldText(r.spec)) + "\nを複写しますか？";
    if (ShowMessage(text, "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    if (table_.Copy(row)) Changed(false);
}

void CTanpyouNyuuryokuWnd::DeleteOrErase(bool deleting)
{
    int a = 0, b = 0;
    if (!SelectedRows(a, b)) return;
    AbortEdit();
    bool any = false;
    for (int r = a; r <= b; ++r) any = any || table_.IsUsed(r);
    if (!deleting && !any) return;
    bool yes = true;
    if (any)
        yes = ShowMessage(SelectedRowsQuestion(a, b, deleting ? "削除" : "消去"), deleting ? "削除の確認" : "消去の確認",
                          MsgIcon::Warning, MsgButtons::YesNo) == IDYES;
    if (yes) {
        if (deleting) table_.Delete(a, b);
        else table_.Erase(a, b);
        Changed(false);
    }
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

void CTanpyouNyuuryokuWnd::Discount(bool fromButton)
{
    const int row = ActiveRow();
    const bool edit = fromButton && table_.IsUsed(row) && table_.Row(row).kind == kTanpyouDiscount;
    if (!edit && (!ActiveCellVisible() || !table_.HasRoomAt(row))) return;
    AbortEdit();
    CTanpyouNebikiDlg dlg(this);
    dlg.position = DialogPos(kEditMenuEntry);
    if (edit) {
        const TanpyouMeisaiRec& r = table_.Row(row);
        dlg.name = SjisFieldToQString(r.name);
        dlg.mode = r.part[TanpyouPart::kDiscountMode] == 1 ? 1 : 0;
        dlg.rate = PartInt64(r, TanpyouPart::kDiscountRate);
        dlg.amount = r.uriKingaku;
    } else {
        dlg.name = QStringLiteral("値引き");
        dlg.mode = 1;
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::string name = QStringToSjis(dlg.name.left(36)).value_or("");
    if (table_.SetDiscount(row, !edit, name, dlg.mode, dlg.rate, dlg.amount)) Changed(true);
}

void CTanpyouNyuuryokuWnd::Comment()
{
    int a = 0, b = 0;
    bool enabled = false;
    if (!CommandState(kCmdComment, enabled) || !enabled) return;
    const int row = SelectedRows(a, b) && a == b ? a : ActiveRow();
    AbortEdit();
    CChuushakuDlg dlg(this);
    dlg.mode = 0;
    dlg.position = CommandDialogPos(this, kEditMenuEntry);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (!table_.InsertComment(row, dlg.result)) return;
    rowsChanged_ = true;
    QTimer::singleShot(kLaterRedrawMs, this, [this] { RedrawRows(false); });
}

void CTanpyouNyuuryokuWnd::EditTax()
{
    AbortEdit();
    CZeiDlg dlg(this);
    dlg.label = SjisFieldText(zei_.name, sizeof zei_.name);
    if (const int tax = table_.TaxRow()) {
        dlg.mode = 1;
        dlg.rate = PartInt64(table_.Row(tax), TanpyouPart::kTaxRate);
    } else {
        dlg.mode = header_.zeiMode;
        dlg.rate = zei_.rate;
    }
    const QPoint at = DialogPos(kSettingsMenuEntry);
    dlg.x = at.x();
    dlg.y = at.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    if (table_.ApplyTax(dlg.mode, dlg.rate, dlg.label, header_) == CTanpyouMeisaiTable::Result::Full) return Full();
    ChangedLater();
}

void CTanpyouNyuuryokuWnd::Repetition()
{
    AbortEdit();
    CKoujiKurikaeshiDlg dlg(this);
    if (const int r = table_.RepeatRow()) {
        const TanpyouMeisaiRec& rec = table_.Row(r);
        dlg.name = SjisFieldText(rec.name);
        dlg.unit = SjisFieldText(rec.unit);
        dlg.count = static_cast<int>(rec.suuryou / 10000);
    } else {
        dlg.name = Utf8ToCp932("上記繰り返し").value_or("");
        dlg.count = 1;
    }
    dlg.choice = 0;
    const QPoint at = DialogPos(kEditMenuEntry);
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (table_.ApplyRepetition(dlg.choice == 1 ? 1 : 0, dlg.name, dlg.count, dlg.unit) ==
        CTanpyouMeisaiTable::Result::Full)
        return Full();
    ChangedLater();
}

void CTanpyouNyuuryokuWnd::TakeOver()
{
    AbortEdit();
    table_.ClearRestore();
    CTanpyouToridashiDlg dlg(this, SjisFieldText(customer_.name), sameCustomer_, side_,
                             DialogPos(kEditMenuEntry), &toridashi_);
    dlg.picked = [this](const TanpyouJouhouRec& h) { TakeOverDocument(h); };
    dlg.DoModal();
}

void CTanpyouNyuuryokuWnd::TakeOverDocument(const TanpyouJouhouRec& other)
{
    int at = 0;
    switch (table_.TakeOver(other, &at)) {
    case CTanpyouMeisaiTable::Result::Duplicate:
        ShowMessage("既に同じ単票が取り込まれています。", "単票の取り込み", MsgIcon::Warning);
        return;
    case CTanpyouMeisaiTable::Result::Full:
        ShowMessage("テーブルが満杯です。", "単票の取り込み", MsgIcon::Error);
        return;
    default: break;
    }
    Changed(false);
    if (!grid_->IsCellVisible(TanpyouCol::kName, at)) grid_->SetTopRow(at);
}

// ---------------------------------------------------------------------------------------------
// CAD pick-up and CSV output

void CTanpyouNyuuryokuWnd::OnCadHiroidashi()
{
    EndMove();
    AbortEdit();
    drawing_.clear();
    CCadZumenDlg dlg(this);
    dlg.SetDefaultTitle(SjisFieldToQString(header_.kenmei));
    dlg.SetOneOffFileName(FileName());
    dlg.SetFolderKind(side_);
    dlg.SetOneOff(true);
    if (dlg.DoModal() != QDialog::Accepted) return;
    drawing_ = std::filesystem::path(dlg.Path().toStdString());
    QTimer::singleShot(kCadRunMs, this, [this] { RunCad(); });
    table_.ClearRestore();
}

void CTanpyouNyuuryokuWnd::RunCad()
{
    if (drawing_.empty() || TheCadKankyou().LaunchCad(drawing_) != 1) return;
    QTimer::singleShot(kCadReadMs, this, [this] { OnCadPickup(); });
}

CadShuukeiCounts CTanpyouNyuuryokuWnd::ReadCadShuukei(std::vector<CadShuukeiRec>& items) const
{
    const CCadKankyou& cad = TheCadKankyou();
    return ::ReadCadShuukei(cad.RunListFiles(), kTanpyouRows,
                            CadShuukeiKind::Bugake, items);
}

void CTanpyouNyuuryokuWnd::OnCadPickup()
{
    std::vector<CadShuukeiRec> items;
    try {
        items.reserve(kTanpyouRows);
    } catch (const std::bad_alloc&) {
        ShowMessage("メモリ不足で集計材料を入れるテーブルが確保できません！", kCadCaption, MsgIcon::Error);
        return;
    }
    const CadShuukeiCounts counts = ReadCadShuukei(items);
    if (counts.kept == 0) {
        ShowMessage("ＣＡＤで集計された材料はありません。", kCadCaption);
        return;
    }
    const std::vector<CadZairyouEntry> entries = ReadCadZairyou(items);
    std::vector<CadMaterialName> names(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZairyouShousaiRec& m = entries[i].material;
        if (m.key != 0) names[i] = {SjisFieldText(m.name), SjisFieldText(m.spec)};
    }
    CCadShuukeiDlg dlg(this);
    dlg.SetDrawing(QString::fromStdString(drawing_.string()));
    dlg.SetMode(0);
    dlg.SetItems(&items, counts.seen, counts.kept);
    dlg.SetMaterialNames(&names);
    if (dlg.DoModal() != QDialog::Accepted) return;
    int first = 0;
    switch (table_.InsertCadRows(items, entries, header_, dlg.Choice() == 1, &first)) {
    case CTanpyouMeisaiTable::CadResult::Full: ShowMessage("データが満杯です。", kCadCaption); return;
    case CTanpyouMeisaiTable::CadResult::NoRoom:
        ShowMessage("集計レコード数分の空白を挿入できません。", kCadCaption);
        return;
    case CTanpyouMeisaiTable::CadResult::Done: break;
    }
    TotalRows();
    RedrawRows(true);
    rowsChanged_ = true;
    ReadFigures();
    if (!grid_->IsCellVisible(TanpyouCol::kName, first)) grid_->SetTopRow(first);
    grid_->update();
}

void CTanpyouNyuuryokuWnd::OnCsvOutput()
{
    EndMove();
    CommitCellEdit(*grid_);
    const std::string customer = SjisFieldText(customer_.name);
    const std::string jisha = SjisFieldText(TheJishaJouhou().Rec(0).jishaMei);
    RunCsvOutputDialog(this, SjisFieldToQString(header_.kenmei), QString::fromStdString(FileName()), DialogPos(kCsvMenuEntry), nullptr,
                       [&](const std::filesystem::path& folder) {
                           return WriteTanpyouCsv(folder, header_, table_.Rows(), customer, jisha);
                       });
}
