/*
 * Edits the materials of one middle category in a grid of 29 columns. The records live in rows_
 * and the grid is a view of them: cell edits go through OnEditMode into rows_, while bulk changes
 * alter rows_ first and repaint the cells, mostly through 30 ms timers. Create must succeed in
 * setting created_ before the other operations do anything, and SetMaterialTable comes before
 * ShowPane, which saves the old rows and loads the new ones. Row commands are delegated to
 * commands_, which reports back through OnRowsChanged. Pickers open after the double-click event
 * has ended.
 */
#include "materials/bugake/ui/BugakeZaiShousaiPane.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/KubunMeishou.h"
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
#include "common/ui/TankaChouseiDlg.h"
#include "common/ui/WindowFrame.h"
#include "materials/bugake/ui/BugakeZaiMenus.h"
#include "materials/bugake/ui/CsvZairyouTorikomiSheet.h"
#include "materials/bugake/ui/GenkaKaraTankaDlg.h"
#include "materials/bugake/ui/IkkatsuNyuuryokuDlg.h"
#include "materials/bugake/ui/TankaKaraGenkaDlg.h"
#include "materials/bugake/ui/TeikaKaraTankaDlg.h"
#include "materials/bugake/ui/ZairyouKubunDlg.h"
#include "materials/bugake/ui/ZairyouSymbolDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

// Row operations have two ids, one for the button and one for the menu item, such as 500 and 32100
// for inserting. kBatchKubun is also the last id of the batch range, so that one range test covers
// it.
enum Command {
    kBackToMiddle = 3013, kBackToMajor = 3012,
    kInsert = 500, kMove = 501, kCopy = 502, kDelete = 503, kRestore = 513,
    kCostButton = 504, kPriceButton = 505, kCsvButton = 521,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104,
    kMenuMove = 32105, kMenuCopy = 32106,
    kStoreTransfer = 32630, kTakeTransfer = 32631, kCancelTransfer = 32632,
    kToMajor = 31001, kToMiddle = 31002, kRepaint = 32701,
    kCostPercent = 32766, kPricePercent = 32767, kPricesFromCosts = 32768, kCostsFromPrices = 32769,
    kUndoCosts = 32770, kUndoPrices = 32771, kFromListPrice = 32793,
    kBatchFirst = 3021, kBatchLast = 3036, kBatchKubun = 3036,
    kHelpGuide = 31125, kHelpScreen = 57670,
};
constexpr int kHelpGuideContext = 72563;
constexpr int kHelpScreenContext = 72564;
const char* const kUnusableCharacter = "この文字は使用できません。";

struct ColumnSpec {
    const char* caption;
    double width;
};
// Entry c - 1 describes grid column c. The caption is also the key under which a saved width is
// looked up, so rewording one makes its column fall back to the default width here.
constexpr ColumnSpec kColumns[kShousaiCols] = {
    {"品  名", 27},     {"規  格", 25},     {"単位", 9},        {"定　　価", 13},   {"標準単価", 13},
    {"標準原価", 13},   {"単価(Ａ)", 13},   {"原価(Ａ)", 13},   {"単価(Ｂ)", 13},   {"原価(Ｂ)", 13},
    {"単価(Ｃ)", 13},   {"原価(Ｃ)", 13},   {"標準歩掛", 10},   {"隠蔽歩掛", 10},   {"露出歩掛", 10},
    {"ﾋﾟｯﾄ歩掛", 10},   {"ﾀﾞｸﾄ歩掛", 10},   {"埋設歩掛", 10},   {"補助歩掛", 10},   {"補給率", 10},
    {"付属品率", 10},   {"支持材率", 10},   {"ｺﾈｸｼｮﾝ率", 10},   {"加工材率", 10},   {"継手率", 10},
    {"接合材率", 10},   {"雑材率", 10},     {"区分", 8},        {"記号", 5},
};

// Batch-input commands: the column each sets (3035 支持材率 stands among the rates).
int BatchColumn(int id)
{
    // The ids run on with the columns except at column 22, whose id 3035 lies after the others:
    // 3029 gives 21, 3030 gives 23 and 3034 gives 27. The result 0 means that the id sets no
    // column.
    if (id >= 3021 && id <= 3029) return 13 + (id - 3021);  // 歩掛 13-19, 補給率 20, 付属品率 21
    if (id == 3035) return 22;
    if (id >= 3030 && id <= 3034) return 23 + (id - 3030);
    if (id == kBatchKubun) return kColKubun;
    return 0;
}

const char* BatchTitle(int id)
{
    // Indexed by id - 3021 and therefore in id order, not column order: 3035 takes entry 14 and
    // 3036 entry 15. These texts name both the menu items and the dialog.
    static const char* const kTitles[] = {"標準歩掛", "隠蔽歩掛", "露出歩掛", "ピット歩掛", "ダクト歩掛", "埋設歩掛",
                                          "補助歩掛", "補給率", "付属品率", "ｺﾈｸｼｮﾝ率", "加工材率", "継手率",
                                          "接合材率", "雑材率", "支持材率", "材料区分"};
    return (id >= kBatchFirst && id <= kBatchLast) ? kTitles[id - kBatchFirst] : "";
}

QString KubunName(std::uint8_t kubun)
{
    std::string name;
    // A class without a name shows as an empty cell.
    if (!CKubunMeishou().GetZairyouKubunName(kubun, name)) return {};
    return QString::fromStdString(name);
}

// The flag is only ever cleared here, so a caller can set it to true once and test it after
// reading several cells.
std::string GridText(const CSpreadSheet& grid, int col, int row, bool* ok)
{
    const auto sjis = QStringToSjis(grid.GetCellValue(col, row));
    if (!sjis) {
        *ok = false;
        return {};
    }
    return *sjis;
}

}  // namespace

CBugakeZaiShousaiPane::CBugakeZaiShousaiPane(QWidget* parent) : QWidget(parent)
{
    hide();
    // The four timers share one slot, which tells them apart by the captured id. They are
    // single-shot, so a refresh runs once for each start.
    for (int id : {kTimerCellWrite, kTimerAllRows, kTimerCosts, kTimerPrices}) {
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        t->setInterval(30);
        connect(t, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        timers_[id] = t;
    }
}

CBugakeZaiShousaiPane::~CBugakeZaiShousaiPane()
{
    // widths_ is filled by SetUpGrid, so a pane that was not created leaves the width file alone.
    if (created_ && !widths_.empty())
        SaveColumnWidths(GetColumnWidthFilePath(), BugakeColumnWidthComment(), widths_);
}

std::vector<MenuEntry> CBugakeZaiShousaiPane::MenuSpec()
{
    using M = MenuEntry;
    std::vector<MenuEntry> batch;
    // 3035 is placed between 3029 and 3030 so that the menu follows the column order from 13 to
    // 27.
    for (int id : {3021, 3022, 3023, 3024, 3025, 3026, 3027, 3028, 3029, 3035, 3030, 3031, 3032, 3033, 3034})
        batch.push_back(M::Command(id, QString::fromUtf8(BatchTitle(id))));
    batch.push_back(M::Separator());
    batch.push_back(M::Command(kBatchKubun, QStringLiteral("材料区分")));
    const std::vector<MenuEntry> own = {
        M::Popup(QStringLiteral("編集↓"),
                 {M::Command(kMenuInsert, QStringLiteral("空白行を挿入")), M::Command(kMenuDelete, QStringLiteral("行を削除")),
                  M::Command(kMenuErase, QStringLiteral("行を消去")), M::Command(kMenuCopy, QStringLiteral("複写")),
                  M::Command(kMenuMove, QStringLiteral("移動")),
                  M::Command(kMenuRestore, QStringLiteral("削除／消去行の復活")), M::Separator(),
                  M::Command(kStoreTransfer, QStringLiteral("移替領域に収納する")),
                  M::Command(kTakeTransfer, QStringLiteral("移替領域から取り出す")),
                  M::Command(kCancelTransfer, QStringLiteral("移し替えをキャンセル"))}),
        M::Popup(QStringLiteral("表示↓"),
                 {M::Command(kToMajor, QStringLiteral("大分類に移行")), M::Command(kToMiddle, QStringLiteral("中分類に移行")),
                  M::Separator(), M::Command(kRepaint, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        M::Popup(QStringLiteral("単価調整↓"),
                 {M::Command(kCostPercent, QStringLiteral("原価を％で増減")),
                  M::Command(kPricePercent, QStringLiteral("単価を％で増減")), M::Separator(),
                  M::Command(kPricesFromCosts, QStringLiteral("原価から単価を算出")),
                  M::Command(kCostsFromPrices, QStringLiteral("単価から原価を算出")),
                  M::Command(kFromListPrice, QStringLiteral("定価から単価と原価を算出")), M::Separator(),
                  M::Command(kUndoCosts, QStringLiteral("原価を元に戻す")),
                  M::Command(kUndoPrices, QStringLiteral("単価を元に戻す"))}),
        M::Popup(QStringLiteral("一括入力↓"), batch),
        M::Popup(QStringLiteral("ヘルプ↓"), {M::Command(kHelpGuide, QStringLiteral("ミトセユーザーズガイド")),
                                            M::Command(kHelpScreen, QStringLiteral("歩掛材料の保守の操作"))}),
    };
    // This menu is the work area's whole menu while the pane is shown, so the view's own
    // commands (close, settings, list printing, backups, break) stay around the pane's popups:
    // the pane's replace the view's of the same title, price and batch follow 表示↓.
    std::vector<MenuEntry> menu = BugakeZaiMenu(kBugakeMenuDetail);
    // A popup with the same title is replaced where it stands; one without a counterpart goes in
    // front of the settings popup. As the price popup comes first in own, the batch popup lands
    // between it and the settings. The search for the settings is repeated each time because an
    // insert invalidates vector iterators.
    for (const MenuEntry& e : own) {
        auto same = std::find_if(menu.begin(), menu.end(), [&](const MenuEntry& m) { return m.IsPopup() && m.text == e.text; });
        if (same != menu.end()) {
            *same = e;
            continue;
        }
        auto settings = std::find_if(menu.begin(), menu.end(),
                                     [](const MenuEntry& m) { return m.IsPopup() && m.text == QStringLiteral("設定↓"); });
        menu.insert(settings, e);
    }
    return menu;
}

// --- creation ---------------------------------------------------------------------------------

int CBugakeZaiShousaiPane::Create(const QRect& area, QWidget* parent, int controlId)
{
    // A second call, or one without a parent, changes nothing and returns 0.
    if (created_ || !parent) return 0;
    setParent(parent);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("材料詳細"));
    setFocusPolicy(Qt::StrongFocus);
    // The pane takes 98 % of the width and 96 % of the height and is centred. An area of 1000 by
    // 700 gives 980 by 672, set in by 10 and 14 pixels.
    const int w = area.width() * 98 / 100, h = area.height() * 96 / 100;
    setGeometry(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);

    // Frame and caption bar are painted by paintEvent inside the widget, so each child position
    // below has to add their sizes itself.
    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int L = frame_, T = frame_, C = caption_;
    const int clientW = w - 2 * frame_, clientH = h - 2 * frame_;
    const int label = QFontMetrics(font()).horizontalAdvance(QStringLiteral("中分類"));
    // The -1 is there because a QRect built from two points includes the second one. The box is
    // 246 by 22 pixels and leaves 2 pixels around it for the sunken edge.
    box_ = QRect(QPoint(L + label + 6 + 2, T + C + 2 + 2), QPoint(L + label + 256 - 2 - 1, T + C + 28 - 2 - 1));

    struct ButtonSpec {
        int id;
        const char* caption;
        const char* tip;
        bool red;
        int x1, x2;
        bool second;
    };
    // The left frame is subtracted because the loop below adds it to x1 and x2 again. With a box
    // ending at x = 298 and a frame of 3, back is 303 and the button starts at 306.
    const int back = box_.right() + 1 + 7 - L;
    const ButtonSpec specs[] = {
        {kBackToMiddle, "中分類に戻る", "中分類の画面に戻る", false, back, back + 108, false},
        {kBackToMajor, "大分類に戻る", "大分類の画面に戻る", false, back + 108, back + 216, false},
        {kInsert, "挿入", "空白を入れる行をクリックして、この挿入ボタンをクリック", false, 3, 45, true},
        {kCopy, "複写", "複写する行をクリックして、この複写ボタンをクリック", false, 45, 87, true},
        {kMove, "移動", "移動する行をクリックしてから、この移動ボタンをクリック", false, 87, 129, true},
        {kDelete, "削除", "削除する行番号をクリックして、この削除ボタンをクリック", true, 134, 176, true},
        {kRestore, "復活", "削除した行を復活する", false, 176, 218, true},
        {kCostButton, "原価調整", "現在の原価を、％で増減", false, 223, 297, true},
        {kPriceButton, "単価調整", "現在の単価を、％で増減", false, 297, 371, true},
        {kCsvButton, "CSV形式材料の取込", "独自材料表に、CSV形式のファイルから材料データを取り込む", false, 376, 530, true},
    };
    for (const ButtonSpec& b : specs) {
        auto* button = new CPaneButton(this);
        // The two back buttons stand beside the name box; the rest form a second row 28 pixels
        // lower.
        const int top = b.second ? C + 30 : C + 2;
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(L + b.x1, T + top, b.x2 - b.x1, 26), this, b.id, 0);
        button->setToolTip(QString::fromUtf8(b.tip));
        // The id is captured by value, since specs and the loop reference are gone by the time a
        // button is pressed.
        connect(button, &CPaneButton::commandIssued, this, [this, id = b.id] { OnCommand(id); });
        buttons_.push_back(button);
    }

    grid_ = new CSpreadSheet(this);
    const bool made = grid_->Create(QString(), QRect(QPoint(L + 2, T + C + 60), QPoint(L + clientW - 2 - 1, T + clientH - 2 - 1)),
                                    this, kGridId);
    // The grid is set up before its signals are connected, so the widths applied there are not
    // reported to OnColWidthChange as if the user had dragged them.
    SetUpGrid();
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CBugakeZaiShousaiPane::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CBugakeZaiShousaiPane::OnClick);
    commands_.SetGrid(grid_);
    commands_.SetHooks(CommandHooks());
    commands_.eraseDeselects = false;
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CBugakeZaiShousaiPane::OnDblClick);
    connect(grid_, &CSpreadSheet::rightClicked, this, &CBugakeZaiShousaiPane::OnRightClick);
    connect(grid_, &CSpreadSheet::drawOwnerCell, this, &CBugakeZaiShousaiPane::OnDrawItem);
    connect(grid_, &CSpreadSheet::columnWidthChanged, this, &CBugakeZaiShousaiPane::OnColWidthChange);
    grid_->hide();
    active_ = true;
    created_ = true;
    hide();
    return made ? 1 : 0;
}

void CBugakeZaiShousaiPane::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetPropBF(1);
    g.SetPropC2(2);
    g.SetProp1C(2);
    g.SetPropD1(QStringLiteral("system"));
    g.SetPropD2(16.0f);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(7);
    g.SetProp0D(1);
    g.SetMaxRows(kShousaiRows);
    g.SetMaxCols(kShousaiCols);
    // The first two columns, name and specification, stay in place while the others scroll.
    g.SetFrozenCols(2);
    const std::vector<ColumnWidthRec> file = LoadColumnWidths(GetColumnWidthFilePath());
    widths_.assign(kShousaiCols, ColumnWidthRec{});
    for (int c = 1; c <= kShousaiCols; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        // Four kinds of column follow one another: text, numbers, the class name as static text,
        // and the symbol drawn by OnDrawItem. The text limits 32, 36 and 8 agree with the byte
        // sizes to which ReadRowFromGrid cuts.
        if (c <= kColUnit) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetTextOption9C(6);
            g.SetMaxTextLength(c == kColName ? 32 : c == kColSpec ? 36 : 8);
            if (c == kColUnit) g.SetHAlign(1);
        } else if (c <= kColLastValue) {
            // Columns from kColFirstFactor on take three decimals up to 99.999; the prices and
            // costs before them take one decimal up to 999,999,999.9. Neither accepts a negative
            // number.
            const bool factor = c >= kColFirstFactor;
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(factor ? 3 : 1);
            g.SetNumberMin(0);
            g.SetNumberMax(factor ? 99.999 : 999999999.9);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        } else if (c == kColKubun) {
            g.SetCellType(CSpreadSheet::TypeStatic);
            g.SetHAlign(2);
        } else {
            g.SetCellType(CSpreadSheet::TypeOwnerDrawn);
        }
        // The conversion result is used without a test, so a caption must consist of characters
        // that CP932 has.
        const std::string caption = *Utf8ToCp932(kColumns[c - 1].caption);
        double width = kColumns[c - 1].width;
        double fromFile = 0;
        // A width saved earlier wins over the default from kColumns.
        if (FindColumnWidth(fromFile, caption.c_str(), file.data(), static_cast<int>(file.size()))) width = fromFile;
        g.SetColWidth(c, width);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
        // widths_ keeps caption and width together for each column; the destructor writes this
        // list to the file.
        ColumnWidthRec& rec = widths_[static_cast<std::size_t>(c - 1)];
        CopySjisField(rec.caption, caption);
        rec.width = width;
    }
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    // Row 0 holds the captions, so making cell (0, 0) current leaves no material row active.
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
}

void CBugakeZaiShousaiPane::SetMaterialTable(int kind, int division)
{
    // An unknown table kind is ignored and the rows keep the table they had.
    if (kind >= CZairyouDb::kTableKinds) return;
    rows_.SetTable(kind, division);
}

// --- showing, loading, saving -----------------------------------------------------------------

bool CBugakeZaiShousaiPane::ShowPane(int show, const ZairyouChuubunruiRec* middle)
{
    if (!created_) return true;
    // Rows whose save failed are not loaded over: they are written first and, when that fails
    // again, shown as they are (they stay held when the pane hides, for the next save).
    bool saved = true;
    // Saving is needed when the pane hides or is about to load another category. Showing it again
    // without a category only brings back the rows it holds and writes nothing.
    if (!show || middle) saved = SaveRows();
    // Dropping the category skips the load below, so the pane appears with its unsaved rows. The
    // caller learns of it from the returned false.
    if (show && !saved) middle = nullptr;
    if (show) {
        if (middle) {
            rows_.SetMiddle(*middle);
            grid_->SetRedraw(false);
            // The block from cell (1, 1) to the last one is cleared first. The loop after the load
            // writes only rows that hold a material, so texts of the previous category would
            // remain in the others.
            grid_->SetCurrentCol(1);
            grid_->SetCurrentRow(1);
            grid_->SetBlockMode(true);
            grid_->SetBlockEndCol(kShousaiCols);
            grid_->SetBlockEndRow(kShousaiRows);
            grid_->RunAction(CSpreadSheet::ActionClearText);
            grid_->SetBlockMode(false);
            grid_->SetTopRow(1);
            // Column 3 is the first one that scrolls, as two are frozen.
            grid_->SetLeftCol(3);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Load depends on the category set by SetMiddle above.
            rows_.Load();
            for (int n = 1; n <= kShousaiRows; ++n)
                if (rows_.Holds(n)) ShowRow(n, rows_.Row(n));
            QApplication::restoreOverrideCursor();
            grid_->SetRedraw(true);
            grid_->SetCurrentCol(0);
            grid_->SetCurrentRow(0);
            grid_->RunAction(CSpreadSheet::ActionActivateCell);
        }
        QWidget::show();
        grid_->show();
        // Picks up a change of the cell movement setting made while another pane was on screen.
        ApplyEnterActionToGrid(*grid_);
        // The CSV import works on table kind 1 only, the same condition as in IsCommandEnabled.
        if (CPaneButton* csv = Button(kCsvButton)) csv->Enable(rows_.TableKind() == 1);
        update();
    } else {
        hide();
        grid_->hide();
    }
    // A move in progress does not survive showing or hiding the pane.
    EndMove();
    // The deleted rows of a failed save stay listed for the next one.
    if (!rows_.IsChanged()) rows_.ResetLists();
    return saved;
}

bool CBugakeZaiShousaiPane::SaveRows()
{
    if (!created_) return true;
    // An open cell edit is settled before the rows are written, so that its text is not missed by
    // the save.
    CommitCellEdit(*grid_);
    const SaveResult r = rows_.Save();
    // Having nothing to write counts as success; any other result makes ShowPane keep the rows.
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

void CBugakeZaiShousaiPane::SetActive(int active)
{
    if (!created_) return;
    active_ = active != 0;
    // Only the caption strip depends on the active state, so the rest of the pane is not
    // repainted.
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active_) grid_->setFocus();
}

int CBugakeZaiShousaiPane::GetSelectedFirstRow() const { return grid_ ? grid_->GetSelBlockRow() : 0; }

int CBugakeZaiShousaiPane::GetSelectedLastRow() const { return grid_ ? grid_->GetSelBlockEndRow() : 0; }

CPaneButton* CBugakeZaiShousaiPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CBugakeZaiShousaiPane::EnableEditButtons(int enable)
{
    // Both back buttons and the CSV button are left out on purpose of this list: they keep their
    // state while a cell is edited.
    for (int id : {kInsert, kDelete, kCopy, kMove, kRestore, kCostButton, kPriceButton})
        if (CPaneButton* b = Button(id)) b->Enable(enable != 0);
}

// --- grid and rows ------------------------------------------------------------------------------

void CBugakeZaiShousaiPane::ShowRow(int row, const ZairyouShousaiRec& rec)
{
    if (row < 1 || row > kShousaiRows || !grid_) return;
    grid_->SetCellValue(kColName, row, SjisFieldToQString(rec.name));
    grid_->SetCellValue(kColSpec, row, SjisFieldToQString(rec.spec));
    grid_->SetCellValue(kColUnit, row, SjisFieldToQString(rec.unit));
    for (int c = kColFirstValue; c <= kColLastValue; ++c) WriteCellValue(c, row, ShousaiValueOf(rec, c));
    ShowKubun(row, rec.kubun);
}

void CBugakeZaiShousaiPane::ShowEmptyRow(int row)
{
    // The row number is not tested here; callers pass rows from 1 to kShousaiRows.
    for (int c = 1; c <= kShousaiCols; ++c) grid_->SetCellValue(c, row, QString());
}

void CBugakeZaiShousaiPane::ShowKubun(int row, std::uint8_t kubun)
{
    grid_->SetCellValue(kColKubun, row, KubunName(kubun));
}

int CBugakeZaiShousaiPane::ReadRowFromGrid(int row, ZairyouShousaiRec& rec) const
{
    if (row < 1 || row > kShousaiRows || !grid_) return 0;
    bool ok = true;
    const std::string name = GridText(*grid_, kColName, row, &ok);
    const std::string spec = GridText(*grid_, kColSpec, row, &ok);
    const std::string unit = GridText(*grid_, kColUnit, row, &ok);
    // The three texts are checked before the first field is written, so on failure rec is returned
    // unchanged.
    if (!ok) return 0;
    // Cut to 32, 36 and 8 bytes at a character boundary.
    CopySjisField(rec.name, name);
    CopySjisField(rec.spec, spec);
    CopySjisField(rec.unit, unit);
    for (int c = kColFirstValue; c <= kColLastValue; ++c) {
        // The value starts as the record's own and ReadCellValue leaves it alone when the cell
        // text cannot be parsed. An unreadable number therefore keeps the old value instead of
        // becoming zero.
        std::int64_t v = ShousaiValueOf(rec, c);
        ReadCellValue(c, row, v);
        SetShousaiValue(rec, c, v);
    }
    return 1;
}

int CBugakeZaiShousaiPane::ReadCellValue(int col, int row, std::int64_t& target) const
{
    const auto v = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString());
    if (!v) return 0;
    target = *v;
    return 1;
}

void CBugakeZaiShousaiPane::WriteCellValue(int col, int row, std::int64_t value)
{
    grid_->SetCellValue(col, row, QString::fromStdString(CurrencyText(value)));
}

void CBugakeZaiShousaiPane::RefreshAllRows()
{
    // Redrawing is off during the loop, so the grid is painted once and not for each cell. Rows
    // without a material are blanked, which also clears what stood there before rows moved up.
    grid_->SetRedraw(false);
    for (int n = 1; n <= kShousaiRows; ++n) {
        if (rows_.Holds(n)) ShowRow(n, rows_.Row(n));
        else ShowEmptyRow(n);
    }
    grid_->SetRedraw(true);
}

void CBugakeZaiShousaiPane::RefreshRankColumns(int which)
{
    // Prices and costs alternate from column 5 to 12. With 6 the loop writes columns 6, 8, 10 and
    // 12, the costs; with another value it writes 5, 7, 9 and 11, the prices.
    const int first = which == 6 ? 6 : 5;
    for (int n = 1; n <= kShousaiRows; ++n) {
        if (!rows_.Holds(n)) continue;
        for (int c = first; c <= 12; c += 2) WriteCellValue(c, n, ShousaiValueOf(rows_.Row(n), c));
    }
}

void CBugakeZaiShousaiPane::StartTimer(int id)
{
    pendingTimer_ = id;
    // Starting a timer that is already running restarts its 30 ms, so several changes in quick
    // succession end in a single refresh.
    timers_[id]->start();
}

bool CBugakeZaiShousaiPane::TimersActive() const
{
    // Covers the 10 ms between closing the calculator and starting the cell timer, when no timer
    // in timers_ is running yet although a write is due.
    if (cellWriteQueued_) return true;
    for (const auto& [id, timer] : timers_)
        if (timer->isActive()) return true;
    return false;
}

void CBugakeZaiShousaiPane::StartCellWriteTimer(int col, int row, const QString& text)
{
    // There is room for one pending write. A further call before the timer fires replaces it.
    writeCol_ = col;
    writeRow_ = row;
    // At most 40 bytes of the text are kept.
    const auto sjis = QStringToSjis(text);
    writeText_ = sjis ? SjisToQString(sjis->substr(0, SjisFitLength(*sjis, 40))) : QString();
    StartTimer(kTimerCellWrite);
}

void CBugakeZaiShousaiPane::OnTimer(int id)
{
    timers_[id]->stop();
    switch (id) {
    case kTimerCellWrite: {
        // The row may have been emptied since the write was queued; then the text is dropped.
        if (!rows_.Holds(writeRow_)) break;
        // The value travels through the cell: it is written there, the row is read back, and the
        // record receives what the cell returns. The read starts from a copy of the stored record,
        // so fields that the grid does not deliver, such as the class, are kept.
        grid_->SetCellValue(writeCol_, writeRow_, writeText_);
        ZairyouShousaiRec r = rows_.Row(writeRow_);
        if (ReadRowFromGrid(writeRow_, r)) rows_.ReplaceRow(writeRow_, r);
        rows_.SetChanged();
        grid_->update();
        break;
    }
    case kTimerAllRows: RefreshAllRows(); break;
    case kTimerCosts:
        // Only the cost columns changed, so the rest of each row is not rewritten. kTimerPrices
        // does the same for the prices.
        RefreshRankColumns(6);
        grid_->update();
        break;
    case kTimerPrices:
        RefreshRankColumns(5);
        grid_->update();
        break;
    default: break;
    }
}

void CBugakeZaiShousaiPane::LoadSymbols()
{
    rows_.LoadSymbols();
    if (grid_) grid_->update();
}

// --- grid events ------------------------------------------------------------------------------

void CBugakeZaiShousaiPane::OnEditMode(int col, int row, int mode, bool changed)
{
    // Both the start and the end of a cell edit cancel a move that is under way.
    EndMove();
    if (mode == 1) {
        // OnDblClick has stored the cell whose picker is about to open. The editor that the grid
        // opens for the same double-click is closed again here.
        if (col == dblCol_ && row == dblRow_) {
            grid_->SetEditMode(false);  // the double-click opens a picker instead
            return;
        }
        // In table kind 0 the column test below does not apply and the row buttons stay enabled
        // during the edit.
        if (rows_.TableKind() == 0) return;
        // A row with a material can be edited in each column but the class, which has its own
        // picker. An empty row accepts only a name or a specification, so a new material cannot
        // begin with a lone price.
        const bool allowed = rows_.Holds(row) ? col != kColKubun : (col == kColName || col == kColSpec);
        if (!allowed) {
            grid_->SetEditMode(false);
            return;
        }
        EnableEditButtons(0);
        return;
    }
    // Mode other than 1 is the end of an edit. The buttons disabled at its start are enabled again
    // on each of the ways out from here.
    if (!changed || row < 1 || row > kShousaiRows) {
        EnableEditButtons(1);
        return;
    }
    // Starting from the stored record keeps the fields that the grid does not show as text or
    // number.
    ZairyouShousaiRec typed = rows_.Row(row);
    if (!ReadRowFromGrid(row, typed)) {
        ShowMessage(kUnusableCharacter);
        // The cells still show the rejected text, so the whole row is put back to what rows_
        // holds.
        if (rows_.Holds(row)) ShowRow(row, rows_.Row(row));
        else ShowEmptyRow(row);
        rows_.ClearUndo();
        EnableEditButtons(1);
        return;
    }
    // Added rows are shown again because the record may hold more than what was typed. With an
    // empty name the stored row returns to the grid; for the other results the cells already show
    // the right thing.
    switch (rows_.EndEdit(row, col, typed)) {
    case ShousaiEdit::Added: ShowRow(row, rows_.Row(row)); break;
    case ShousaiEdit::EmptyName:
        if (rows_.Holds(row)) ShowRow(row, rows_.Row(row));
        break;
    default: break;
    }
    EnableEditButtons(1);
}

void CBugakeZaiShousaiPane::OnClick(int /*col*/, int row)
{
    commands_.Drop(row);
}

void CBugakeZaiShousaiPane::OnDblClick(int col, int row)
{
    // Empty rows open no picker, since there is no record to receive the choice.
    if (row < 1 || row > kShousaiRows || !grid_->IsCellVisible(col, row) || !rows_.Holds(row)) return;
    bool acts = false;
    // The unit picker and the calculator can be switched off in the settings, in which case the
    // ordinary cell editor opens. The class and symbol pickers do not depend on them.
    if (col == kColUnit) acts = GlobalOptionSettei().IsTaniSelect() != 0;
    else if (col >= kColFirstValue && col <= kColLastValue) acts = GlobalOptionSettei().IsDentakuInput() != 0;
    else acts = col == kColKubun || col == kColSymbol;
    if (!acts) return;
    // The grid opens its editor after this event: that edit is refused and the picker opens
    // once the event has returned.
    dblCol_ = col;
    dblRow_ = row;
    QTimer::singleShot(0, this, [this, col, row] {
        // The mark is cleared before a picker opens; otherwise the next ordinary edit of the same
        // cell would be refused by OnEditMode.
        dblCol_ = dblRow_ = 0;
        if (grid_->GetEditMode()) grid_->SetEditMode(false);
        if (col == kColUnit) RunUnitPicker(row);
        else if (col == kColKubun) RunKubunPicker(col, row);
        else if (col == kColSymbol) RunSymbolDialog(row);
        else RunCalculatorFor(col, row);
    });
}

void CBugakeZaiShousaiPane::RunUnitPicker(int row)
{
    CTaniSentakuDlg dlg(this);
    const QPoint mouse = QCursor::pos();
    dlg.requestedLeft = mouse.x();
    dlg.requestedTop = mouse.y();
    // The row is tested again after the dialog, because the answer may only go to a row that still
    // holds a material.
    if (RunModal(dlg) == QDialog::Accepted && rows_.Holds(row)) {
        rows_.SetUnit(row, dlg.PickedName());
        ShowRow(row, rows_.Row(row));
    }
    grid_->setFocus();
}

void CBugakeZaiShousaiPane::RunCalculatorFor(int col, int row)
{
    const QString text = grid_->GetCellValue(col, row);
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(col, row));
    calc.SetStartText(text);
    if (calc.DoModal() != QDialog::Accepted) return;
    const QString result = calc.ResultText();
    const auto value = ParseCurrencyText(result.toStdString());
    std::int64_t current = 0;
    const bool hasCurrent = ReadCellValue(col, row, current) != 0;
    // An unchanged value is not written, so opening and confirming the calculator does not mark
    // the rows as changed.
    if (value && hasCurrent && *value == current) return;
    // Two delays follow each other: 10 ms here and 30 ms in StartCellWriteTimer. The flag tells
    // TimersActive about the first of them.
    cellWriteQueued_ = true;
    QTimer::singleShot(10, this, [this, col, row, result] {
        cellWriteQueued_ = false;
        StartCellWriteTimer(col, row, result);
    });
}

void CBugakeZaiShousaiPane::RunKubunPicker(int col, int row)
{
    const QRect cell = grid_->CellScreenRect(col, row);
    CZairyouKubunDlg dlg(this);
    const std::uint8_t before = rows_.Row(row).kubun;
    dlg.SetMaterialClass(before);
    // QRect::bottom is the last pixel inside the cell, so + 1 gives the line below it and + 2 a
    // small gap.
    dlg.SetPosition(cell.left() - 1, cell.bottom() + 1 + 2);
    if (dlg.DoModal() != QDialog::Accepted || dlg.MaterialClass() == before || !rows_.Holds(row)) return;
    rows_.SetKubun(row, dlg.MaterialClass());
    ShowKubun(row, dlg.MaterialClass());
}

void CBugakeZaiShousaiPane::RunSymbolDialog(int row)
{
    const ZairyouSymbolRec* current = rows_.Symbol(row);
    // The dialog works on this local through a pointer. It must be declared before the dialog, and
    // the stored symbol stays as it is unless the dialog is accepted.
    ZairyouSymbolRec rec = current ? *current : ZairyouSymbolRec{};
    const QRect cell = grid_->CellScreenRect(kColSymbol, row);
    CZairyouSymbolDlg dlg(this);
    dlg.SetTexts(SjisFieldText(rows_.Row(row).name), SjisFieldText(rows_.Row(row).spec));
    dlg.SetRecord(&rec);
    dlg.SetPosition(cell.left() - 1, cell.top());
    if (dlg.DoModal() != QDialog::Accepted || !rows_.Holds(row)) return;
    // Written at once; a symbol database that does not open leaves it unsaved but shown.
    rows_.SetSymbol(row, rec);
    grid_->update();
}

void CBugakeZaiShousaiPane::OnRightClick(int kind, int col, int row, int /*x*/, int /*y*/)
{
    // The shortcut needs a block of at least two rows in a single column, with the click inside
    // it. Other right clicks do nothing.
    if (kind != 1 || !grid_->IsBlockSelected()) return;
    const int c1 = grid_->GetSelBlockCol(), c2 = grid_->GetSelBlockEndCol();
    if (c1 == -1 || c1 != c2 || col != c1) return;
    int first = grid_->GetSelBlockRow(), last = grid_->GetSelBlockEndRow();
    if (first > last) std::swap(first, last);
    if (first == last || row < first || row > last) return;
    // The first row with a material supplies the value the dialog starts with. Zero means that the
    // block holds none and there is nothing to fill.
    const int filled = rows_.FirstFilled(first, last);
    if (filled == 0) return;
    // Only factor and rate columns can be filled this way; a block in a price or cost column is
    // ignored.
    if (col >= kColFirstFactor && col <= kColLastValue) {
        CDentakuDlg calc(this);
        calc.SetCellRect(grid_->CellScreenRect(col, row));
        calc.SetStartText(grid_->GetCellValue(col, filled));
        if (calc.DoModal() != QDialog::Accepted) return;
        const QString result = calc.ResultText();
        const auto value = ParseCurrencyText(result.toStdString());
        if (!value) return;
        // The value goes into the rows as the calculator gives it; the cells show it rounded.
        rows_.FillValue(col, *value, first, last);
        for (int n = first; n <= last; ++n)
            if (rows_.Holds(n)) grid_->SetCellValue(col, n, result);
    } else if (col == kColKubun) {
        const QRect cell = grid_->CellScreenRect(col, row);
        CZairyouKubunDlg dlg(this);
        dlg.SetMaterialClass(rows_.Row(filled).kubun);
        dlg.SetPosition(cell.left() - 1, cell.top() + 2);
        if (dlg.DoModal() != QDialog::Accepted) return;
        rows_.FillKubun(dlg.MaterialClass(), first, last);
        for (int n = first; n <= last; ++n)
            if (rows_.Holds(n)) ShowKubun(n, dlg.MaterialClass());
    }
}

void CBugakeZaiShousaiPane::OnDrawItem(int col, int row, QPainter* painter, const QRect& rect, int /*flag*/)
{
    if (col != kColSymbol || !painter) return;
    const QRect r = rect.adjusted(1, 1, -1, -1);
    painter->fillRect(r, Qt::white);
    const ZairyouSymbolRec* s = rows_.Symbol(row);
    if (!s) return;
    // A set bit is drawn black (the figure is copied inverted onto white).
    QImage figure(16, 16, QImage::Format_Mono);
    // Index 0 is white and index 1 black, which gives the set bits their colour.
    figure.setColor(0, qRgb(255, 255, 255));
    figure.setColor(1, qRgb(0, 0, 0));
    // The figure has 2 bytes per line, 32 in all, whereas QImage pads each line to 4 bytes. It
    // therefore has to be copied line by line and not as one block.
    for (int y = 0; y < 16; ++y) std::memcpy(figure.scanLine(y), s->displayFigure + 2 * y, 2);
    // The figure keeps its size and is centred; in a smaller cell its right and lower parts are
    // cut off. In a space of 40 by 20 it is drawn 12 pixels in and 2 down.
    const int w = std::min(16, r.width()), h = std::min(16, r.height());
    const QPoint at(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2);
    painter->drawImage(at, figure, QRect(0, 0, w, h));
}

void CBugakeZaiShousaiPane::OnColWidthChange(int c1, int c2)
{
    ::OnColWidthChange(widths_, c1, c2, [this](int c) { return grid_->GetColWidth(c); });
}

void CBugakeZaiShousaiPane::OnCsvRecords(const CsvZairyouRec* records, int count)
{
    CShousaiRows::CsvMergeCounts counts;
    // This runs while the import sheet is open and changes rows_ only. OnCsvImport asks for the
    // grid refresh once the sheet has closed.
    rows_.MergeCsv(records, count, &counts);
    // A middle category holds 500 materials: what found no row is said, with the counts, so that
    // the user knows which part of the file is not in the master.
    if (counts.dropped > 0) ShowMessage(CShousaiRows::CsvDroppedText(counts), kProductCaption, MsgIcon::Warning);
}

// --- commands ---------------------------------------------------------------------------------

bool CBugakeZaiShousaiPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    int a = 0, b = 0;
    const int active = ActiveRow();
    // The active column can be 0, the row header, so the visibility test uses at least column 1.
    const bool activeInView = active != 0 && grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), active);
    switch (id) {
    case kInsert:
    case kMenuInsert: return grid_->GetActiveCol() > 0 && commands_.CanInsert();
    case kDelete:
    case kMenuDelete: return commands_.CanDelete();
    case kMenuErase: return commands_.CanErase();
    case kCopy:
    case kMenuCopy: return commands_.CanCopy();
    case kMove:
    // Disabled while a move is under way, yet OnCommand exempts the move ids from this test so
    // that the same button can end the move.
    case kMenuMove: return !IsMoving() && commands_.CanMove();
    case kRestore:
    case kMenuRestore: return commands_.CanRestore();
    // Either whole rows are selected, or a single row counts through its active cell, which then
    // has to be in view.
    case kStoreTransfer: return WholeRowsSelected(a, b) || (activeInView && grid_->GetActiveCol() > 0);
    case kTakeTransfer: return rows_.CanTakeTransfer();
    case kCancelTransfer: return rows_.CanCancelTransfer();
    case kCsvButton: return rows_.TableKind() == 1;
    // Ids without a condition of their own count as enabled, including those that OnCommand does
    // not know.
    default: return true;
    }
}

bool CBugakeZaiShousaiPane::OnCommand(int id)
{
    if (!created_) return false;
    if (id >= kBatchFirst && id <= kBatchLast) {
        OnIkkatsuNyuuryoku(id);
        return true;
    }
    // A button runs its command's work after the same test as the menu item; the move
    // button also ends a move.
    if (id != kMove && id != kMenuMove && !IsCommandEnabled(id)) return true;
    switch (id) {
    case kBackToMiddle:
    // No record goes along. The view passes a null record on without the reload flag, so the level
    // returned to keeps its rows.
    case kToMiddle: emit levelRequested(2, 0); return true;
    case kBackToMajor:
    case kToMajor: emit levelRequested(1, 0); return true;
    // Every row command but the move first abandons an open cell edit.
    case kInsert:
    case kMenuInsert: AbortGridInput(*grid_); commands_.Insert(); return true;
    case kDelete:
    case kMenuDelete: AbortGridInput(*grid_); commands_.Delete(); return true;
    case kMenuErase: AbortGridInput(*grid_); commands_.Erase(); return true;
    case kCopy:
    case kMenuCopy: AbortGridInput(*grid_); commands_.Copy(); return true;
    case kMove:
    case kMenuMove: commands_.ToggleMove(); return true;
    // The flag tells a button press from a menu choice; the restoreAt hook uses such a flag to
    // place the list below the button or below the menu title.
    case kRestore: AbortGridInput(*grid_); commands_.Restore(true); return true;
    case kMenuRestore: AbortGridInput(*grid_); commands_.Restore(false); return true;
    case kStoreTransfer: OnStoreTransfer(); return true;
    case kTakeTransfer: OnTakeTransfer(); return true;
    case kCancelTransfer: OnCancelTransfer(); return true;
    case kCostButton: RunPercent(true, BelowButton(kCostButton)); return true;
    case kPriceButton:
        AbortGridInput(*grid_);
        RunPercent(false, BelowButton(kPriceButton));
        return true;
    case kCostPercent: RunPercent(true, BelowMenuTitle(QStringLiteral("単価調整↓"))); return true;
    case kPricePercent: RunPercent(false, BelowMenuTitle(QStringLiteral("単価調整↓"))); return true;
    case kPricesFromCosts: OnGenkaKaraTanka(); return true;
    case kCostsFromPrices: OnTankaKaraGenka(); return true;
    case kFromListPrice: OnTeikaKaraTanka(); return true;
    case kUndoCosts: OnUndoCosts(); return true;
    case kUndoPrices: OnUndoPrices(); return true;
    case kCsvButton: OnCsvImport(); return true;
    case kRepaint:
        update();
        grid_->update();
        return true;
    case kHelpGuide: OpenHelp(kHelpGuideContext); return true;
    case kHelpScreen: OpenHelp(kHelpScreenContext); return true;
    // False lets the caller deal with the id, as the view does for list printing and the settings.
    default: return false;
    }
}

QPoint CBugakeZaiShousaiPane::BelowButton(int id) const
{
    const CPaneButton* b = Button(id);
    return b ? b->mapToGlobal(QPoint(0, b->height() + 1)) : QPoint();
}

QPoint CBugakeZaiShousaiPane::BelowMenuTitle(const QString& title) const
{
    const QWidget* top = window();
    const QMenuBar* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    if (!bar) return {};
    // The title is compared as text, so the captions given by callers must match those in MenuSpec
    // exactly. Without a match the result is (0, 0).
    for (QAction* a : bar->actions()) {
        if (a->text() != title) continue;
        const QRect r = bar->actionGeometry(a);
        if (r.isValid()) return bar->mapToGlobal(QPoint(r.left(), r.bottom() + 1 + 1));
    }
    return {};
}

CRowCommands::Hooks CBugakeZaiShousaiPane::CommandHooks()
{
    CRowCommands::Hooks h;
    h.abortEdit = [this] { AbortGridInput(*grid_); };
    h.changed = [this](CRowCommands::Change c, int first, int last) { OnRowsChanged(c, first, last); };
    h.deleteCaption = "材料詳細の削除";
    h.eraseCaption = "消去の確認";
    // Record texts are CP932 while the question is UTF-8, so both parts are converted before they
    // are joined.
    h.copyQuestion = [this](int row) {
        return Cp932ToUtf8(SjisFieldText(rows_.Row(row).name)) + "\n" +
               Cp932ToUtf8(SjisFieldText(rows_.Row(row).spec)) + "\nを複写しますか？";
    };
    // The two columns are the name and the specification, which RemovedText returns for column 0
    // and for the others.
    h.restoreColumns = 2;
    h.restoreAt = [this](bool fromButton) {
        return fromButton ? BelowButton(kRestore) : BelowMenuTitle(QStringLiteral("編集↓"));
    };
    h.dialogParent = [this] { return this; };
    return h;
}

void CBugakeZaiShousaiPane::OnRowsChanged(CRowCommands::Change change, int, int)
{
    switch (change) {
    case CRowCommands::Change::Erased:
        grid_->SetRedraw(false);
        // An erase leaves the other rows where they are, so only those recorded by
        // RowTable::EraseRows are blanked.
        for (int n : table_.erased) ShowEmptyRow(n);
        grid_->SetRedraw(true);
        return;
    case CRowCommands::Change::Restored:
        grid_->update();
        StartRefreshTimer();
        return;
    default:
        // The remaining changes can shift rows, so a partial repaint would leave cells beside the
        // wrong record.
        RefreshAllRows();
        grid_->update();
        return;
    }
}

void CBugakeZaiShousaiPane::RowTable::EraseRows(int first, int last)
{
    // The list is made before the rows are erased, because afterwards Holds could no longer tell
    // which of them had a material. first and last may come in either order.
    erased.clear();
    for (int n = std::min(first, last); n <= std::max(first, last); ++n)
        if (rows_.Holds(n)) erased.push_back(n);
    rows_.EraseRows(first, last);
}

QString CBugakeZaiShousaiPane::RowTable::RemovedText(int index, int column) const
{
    const ZairyouShousaiRec& r = rows_.Removed()[static_cast<std::size_t>(index)];
    return SjisToQString(column == 0 ? SjisFieldText(r.name) : SjisFieldText(r.spec));
}

void CBugakeZaiShousaiPane::OnStoreTransfer()
{
    int a = 0, b = 0;
    // Without whole rows selected, the active row is what StoreTransfer has to go by; the flag
    // tells it which of the two applies.
    const bool whole = WholeRowsSelected(a, b);
    rows_.StoreTransfer(a, b, whole, ActiveRow());
}

void CBugakeZaiShousaiPane::OnTakeTransfer()
{
    if (!rows_.TakeTransfer()) return;
    RefreshAllRows();
    grid_->update();
}

void CBugakeZaiShousaiPane::OnCancelTransfer() { rows_.CancelTransfer(); }

void CBugakeZaiShousaiPane::RunPercent(bool costs, const QPoint& at)
{
    CTankaChouseiDlg dlg(this);
    dlg.mode = costs ? 0 : 1;
    dlg.requestedPos = at;
    dlg.firstRow = grid_->GetSelBlockRow();
    dlg.lastRow = grid_->GetSelBlockEndRow();
    // Zero percent would change nothing, so it is treated like a cancelled dialog.
    if (dlg.DoModal() != QDialog::Accepted || dlg.percentage == 0) return;
    // The adjustment covers the whole category unless the dialog limits it to a range of rows.
    int first = 1, last = kShousaiRows;
    if (dlg.rangeFlag) {
        first = dlg.firstRow;
        last = dlg.lastRow;
    }
    const bool done = costs ? rows_.AdjustCostPercent(dlg.percentage, first, last)
                            : rows_.AdjustPricePercent(dlg.percentage, first, last);
    // Only the side that changed is written to the grid again, and only when a row was adjusted.
    if (done) StartTimer(costs ? kTimerCosts : kTimerPrices);
}

void CBugakeZaiShousaiPane::OnGenkaKaraTanka()
{
    CGenkaKaraTankaDlg dlg(this);
    const QPoint at = BelowMenuTitle(QStringLiteral("単価調整↓"));
    dlg.x = at.x();
    dlg.y = at.y();
    // The count is tested because the four rates are read by index below; a list of another length
    // changes nothing.
    if (dlg.DoModal() != QDialog::Accepted || dlg.Rates().size() != 4) return;
    const auto& r = dlg.Rates();
    rows_.PricesFromCosts({r[0], r[1], r[2], r[3]});
    StartTimer(kTimerPrices);
}

void CBugakeZaiShousaiPane::OnTankaKaraGenka()
{
    CTankaKaraGenkaDlg dlg(this);
    const QPoint at = BelowMenuTitle(QStringLiteral("単価調整↓"));
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted || dlg.Rates().size() != 4) return;
    const auto& r = dlg.Rates();
    rows_.CostsFromPrices({r[0], r[1], r[2], r[3]});
    StartTimer(kTimerCosts);
}

void CBugakeZaiShousaiPane::OnTeikaKaraTanka()
{
    CTeikaKaraTankaDlg dlg(this);
    const QPoint at = BelowMenuTitle(QStringLiteral("単価調整↓"));
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted || dlg.Rates().size() != 8) return;
    const auto& r = dlg.Rates();
    rows_.FromListPrice({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
    // Prices and costs both change here, so all rows are refreshed and not just one set of
    // columns.
    StartTimer(kTimerAllRows);
}

void CBugakeZaiShousaiPane::OnUndoCosts()
{
    // The test comes before AbortGridInput, so with nothing to undo an open cell edit is left
    // alone.
    if (rows_.CostUndo().empty()) return;
    AbortGridInput(*grid_);
    rows_.UndoCosts();
    StartTimer(kTimerCosts);
}

void CBugakeZaiShousaiPane::OnUndoPrices()
{
    if (!rows_.UndoPrices()) return;
    StartTimer(kTimerPrices);
}

void CBugakeZaiShousaiPane::OnIkkatsuNyuuryoku(int id)
{
    const int col = BatchColumn(id);
    if (col == 0) return;
    // The selection is taken before the dialog opens and used afterwards, whatever becomes of the
    // grid's selection meanwhile.
    const int first = grid_->GetSelBlockRow(), last = grid_->GetSelBlockEndRow();
    CIkkatsuNyuuryokuDlg dlg(this);
    const QPoint at = BelowMenuTitle(QStringLiteral("一括入力↓"));
    dlg.x = at.x();
    dlg.y = at.y();
    dlg.title = QString::fromUtf8(BatchTitle(id));
    dlg.firstRow = first;
    dlg.lastRow = last;
    // The starting value is a class number for the class column and a cell value for the others,
    // which is why it goes to different fields of the dialog.
    const std::int64_t start = rows_.BatchStartValue(col, first, last);
    if (col == kColKubun) {
        dlg.mode = 1;
        dlg.materialClass = static_cast<std::uint8_t>(start);
    } else {
        dlg.value = start;
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    // Rows 1 to kShousaiRows apply when the user chose all rows, otherwise the selection taken
    // above.
    int a = 1, b = kShousaiRows;
    if (!dlg.allRows) {
        a = first;
        b = last;
    }
    if (col == kColKubun) rows_.FillKubun(dlg.materialClass, a, b);
    else rows_.FillValue(col, dlg.value, a, b);
    StartTimer(kTimerAllRows);
}

void CBugakeZaiShousaiPane::OnCsvImport()
{
    CCsvZairyouTorikomiSheet sheet(QStringLiteral("CSV形式の材料の取り込み"), this);
    sheet.AddPages();
    // Connected before DoModal, since the records arrive while the sheet is still open.
    connect(&sheet, &CCsvZairyouTorikomiSheet::recordsImported, this, &CBugakeZaiShousaiPane::OnCsvRecords);
    sheet.DoModal();
    // The refresh is started without asking how the sheet ended; after a cancelled import it
    // merely shows the same rows again.
    StartRefreshTimer();
}

// --- painting ---------------------------------------------------------------------------------

void CBugakeZaiShousaiPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background goes first, and edges, caption and name box are painted over it. Children
    // such as the grid paint themselves, so only their surrounding edges are drawn here.
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    DrawSunkenEdge(p, this, box_.adjusted(-2, -2, 2, 2));
    p.fillRect(box_, Qt::white);

    const QFontMetrics fm(font());
    // drawText takes the baseline and not the top of the text, hence the ascent added to the
    // centred position.
    const int textY = box_.top() + (box_.height() - LayoutHeightAdjust - fm.height()) / 2 + fm.ascent();
    const QString label = QStringLiteral("中分類");
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(box_.left() - 2 - 5 - fm.horizontalAdvance(label), textY, label);
    p.save();
    // Clipping keeps a long category name inside the box. The save and restore around it remove
    // the clip again.
    p.setClipRect(box_);
    p.setPen(Qt::black);
    p.drawText(box_.left() + 3, textY, SjisToQString(SjisFieldText(rows_.Middle().name)));
    p.restore();
}
