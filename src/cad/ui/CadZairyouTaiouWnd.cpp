/*
 * Shows and edits the table that maps CAD symbol codes to labour-rated, unit and composite
 * materials. The group and subgroup lists choose which rows are loaded into rows_, and the grid is
 * drawn from those slots, with material names looked up in their masters. Typed codes and names
 * pass through OnEditMode. Materials are picked in the panel below, where a click in the third
 * list, or in the unit panel, assigns to the active grid row. Each accepted change is sent to the
 * database row by row, so there is no separate save step. Open must run before the grid or lists
 * are used.
 */
#include "cad/ui/CadZairyouTaiouWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "cad/ui/CadGroupDlg.h"
#include "common/Keys.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/GridInput.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommandIds.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/composite/FukugouBrowseEntries.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

constexpr int kFrame = 3;  // the dialog frame drawn around the client area
enum Command {
    kCloseButton = 2160, kInsert = 500, kDelete = 503, kRestoreButton = 513,
    kGroupRegister = 1394, kSubGroupRegister = 1395, kRestore = 32104, kRepaint = 32701,
};
// LoadGroups seeks past code 0 to reach the first real group; the subgroup and row loaders seek
// the first record equal to their parent's code.
enum Op { kSeekEqual = 2, kSeekGreater = 3 };
constexpr const char* kCodeCaption = "コードチェック";

CadTantaiServices& TantaiServices()
{
    // One set for all windows, built on first use, so the services can be set before a window
    // exists.
    static CadTantaiServices services;
    return services;
}


// A code as read keeps the blanks of its fixed width.
QString CodeText(const CadZairyouTaiouRec& r)
{
    std::string code = SjisFieldText(r.code);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    return QString::fromStdString(code);
}

}  // namespace

// Set the services before a window opens: makePanel is asked once, in BuildPanels, while load is
// looked up again at every assignment.
void CCadZairyouTaiouWnd::SetTantaiServices(CadTantaiServices services) { TantaiServices() = std::move(services); }

// The slots of the subgroup as the row commands see them: a row with a code is stored; a delete
// takes the removed rows out of the database and a restore writes them back.
class CCadZairyouTaiouWnd::RowTable : public IRowTable {
public:
    explicit RowTable(CCadZairyouTaiouWnd& w) : w_(w) {}
    int RowCount() const override { return kCadTaiouRows; }
    bool Holds(int row) const override { return w_.rows_.Used(row); }
    bool AnyStored(int first, int last) const override { return w_.rows_.AnyUsed(first, last); }
    bool CanInsertRow(int) const override { return true; }
    bool InsertRow(int row) override
    {
        // False when no slot below the row is free, in which case nothing has moved. No database
        // write is needed: the new row is blank and is first stored when a code is typed into it.
        if (w_.rows_.Insert(row) == 0) return false;
        w_.RefreshGrid();
        return true;
    }
    // Copying and moving are refused and erasing does nothing, so rows change place through
    // insert, delete and restore alone.
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int, int) override { return false; }
    void EraseRows(int, int) override {}
    void DeleteRows(int first, int last) override
    {
        // The slots change first and hand back the used rows, which are then deleted from the
        // database one by one. Removing only blank rows does not open the database.
        const std::vector<CadZairyouTaiouRec> removed = w_.rows_.Delete(first, last);
        if (!removed.empty()) {
            CCadZairyouTaiouDb db;
            if (db.Open()) {
                for (const CadZairyouTaiouRec& r : removed) db.DeleteTaiou(r);
                db.Close();
            }
        }
        w_.RefreshGrid();
    }
    bool CanRestore() const override { return w_.rows_.CanRestore(); }
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return {}; }
    // The list of chosen rows is ignored, since the buffer goes back as a whole. That fits the
    // restoreAll hook and the zero from RemovedCount.
    void Restore(std::vector<int>) override
    {
        const std::vector<CadZairyouTaiouRec> back = w_.rows_.Restore();
        if (!back.empty()) {
            CCadZairyouTaiouDb db;
            if (db.Open()) {
                // The buffered copies still hold their cadKey, subgroup and material keys, so the
                // rows return with their assignments.
                for (const CadZairyouTaiouRec& r : back) db.WriteTaiou(r);
                db.Close();
            }
        }
        w_.RefreshGrid();
    }

private:
    // Refers to the window that owns this table, so it must not be used after that window is gone.
    CCadZairyouTaiouWnd& w_;
};

CCadZairyouTaiouWnd::CCadZairyouTaiouWnd()
{
    // The constructor makes no child widgets. grid_ stays null until Build, which is why the hooks
    // below test it before use.
    hide();
    rowTable_ = std::make_unique<RowTable>(*this);
    CRowCommands::Hooks hooks;
    hooks.abortEdit = [this] {
        if (grid_) AbortGridInput(*grid_);
    };
    hooks.deleteCaption = "削除の確認";
    hooks.restoreAll = true;
    hooks.activeRow = [this] { return grid_ ? ActiveRowInView() : 0; };
    rowCommands_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
}

CCadZairyouTaiouWnd::~CCadZairyouTaiouWnd() { closing_ = true; }

// --- opening ----------------------------------------------------------------------------------

bool CCadZairyouTaiouWnd::Open(QWidget* view, int controlId)
{
    if (!view) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The caption height and the geometry must be set before Build, which computes every position
    // from width(), height() and caption_. Reload follows Build because it fills the lists and the
    // grid created there. Call this once per window, as Build adds a new set of children each
    // time.
    id_ = controlId;
    setParent(view);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("ＣＡＤ材料対応表"));
    caption_ = CaptionBarHeight(this);
    setGeometry(0, 0, std::max(0, view->width() - 2), std::max(0, view->height() - 2));
    Build();
    Reload();
    ApplyCellMoveOption();
    active_ = true;
    show();
    raise();
    grid_->show();
    // Children created before show() appear together with their parent, so the composite division
    // list would otherwise stand on top of the chooser for labour-rated materials. This leaves one
    // panel visible.
    ShowPanel(0);
    QApplication::restoreOverrideCursor();
    return true;
}

void CCadZairyouTaiouWnd::Build()
{
    const int top = kFrame + caption_;
    const int clientW = width() - 2 * kFrame;
    const int clientH = height() - 2 * kFrame - caption_;
    const int left = kFrame;
    struct B {
        int id;
        const char* caption;
        bool red;
        int tooltip;
        int width;
    };
    static const B kButtons[] = {{kCloseButton, "閉じる", false, 107, 72},
                                 {kInsert, "挿入", false, 500, 42},
                                 {kDelete, "削除", true, 503, 42},
                                 {kRestoreButton, "復活", false, 513, 42}};
    int x = left + 5;
    for (const B& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(x, top + 3, b.width, 26), this, b.id, b.tooltip);
        connect(button, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
        buttons_.push_back(button);
        if (b.id == kCloseButton) close_ = button;
        // No gap after 削除, so 復活 touches it. With left at 3 the buttons start at 8, 83, 128 and
        // 170, and x ends at 215.
        x += b.width + (b.id == kDelete ? 0 : 3);
    }
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    groupList_ = new QComboBox(this);
    groupList_->setObjectName(QString::number(kGroupList));
    // The 59 pixels here, and the 86 before the subgroup list, leave room for the labels that
    // paintEvent draws to the left of each list.
    groupList_->setGeometry(x + 59, top + 3, 146 + scroll, 26);
    groupList_->setToolTip(QStringLiteral("グループのリストから選択"));
    subGroupList_ = new QComboBox(this);
    subGroupList_->setObjectName(QString::number(kSubGroupList));
    subGroupList_->setGeometry(groupList_->geometry().right() + 1 + 86, top + 3, 214 + scroll, 26);
    subGroupList_->setToolTip(QStringLiteral("サブクループをリストから選択"));
    // Qt emits activated only for a choice by the user, not for setCurrentIndex or a refill, so
    // the loading code can fill and preset the lists without starting another load.
    connect(groupList_, &QComboBox::activated, this, [this](int) { OnGroupChange(); });
    connect(subGroupList_, &QComboBox::activated, this, [this](int) { OnSubGroupChange(); });

    // The panel takes about a third of the client height, at most 284 pixels. A height of 600
    // gives 210 - 6 = 204, and the cap is reached from 829 upward.
    const int panelH = std::min(284, clientH * 35 / 100 - 6);
    panelRect_ = QRect(left + 2, top + clientH - 2 - panelH, clientW - 4, panelH);
    const int gridTop = top + 34;
    grid_ = new CSpreadSheet(this);
    // The grid fills the space between the buttons and the panel, and keeps at least 40 pixels
    // when the window is very low.
    grid_->Create(QString(), QRect(left + 4, gridTop, clientW - 8, std::max(40, panelRect_.top() - 5 - gridTop)), this,
                  kGridId);
    rowCommands_->SetGrid(grid_);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(9);
    g.SetMaxRows(kCadTaiouRows);
    // The three CAD columns stay in place while the material columns scroll, so a row can still be
    // recognised when its composite material is in view.
    g.SetFrozenCols(3);
    g.SetSelectOptions(6);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    const bool narrow = g.width() < 800;
    // Column 1 is the code, 2 and 3 are the CAD name and 規格, and then each kind of material has a
    // pair: 4 and 5 labour-rated, 6 and 7 unit, 8 and 9 composite. RefreshGrid, OnGridClick and
    // the Assign methods use these numbers directly, so a change of order must be made there too.
    static const struct {
        const char* caption;
        int limit;
        double wide, narrow;
    } kColumns[9] = {{"CADｼﾝﾎﾞﾙ ｺｰﾄﾞ", 12, 15.0, 15.0}, {"CADｼﾝﾎﾞﾙ 名称", 32, 29.0, 22.0},
                     {"CADｼﾝﾎﾞﾙ 規格", 36, 27.0, 20.6}, {"歩掛材料 名称", 32, 29.0, 22.0},
                     {"歩掛材料 規格", 36, 27.0, 20.6},  {"単体材料 名称", 32, 29.0, 22.0},
                     {"単体材料 規格", 36, 27.0, 20.6},  {"複合材料 名称", 32, 29.0, 22.0},
                     {"複合材料 規格", 36, 27.0, 20.6}};
    for (int c = 1; c <= 9; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        g.SetCellType(CSpreadSheet::TypeText);
        g.SetMaxTextLength(kColumns[c - 1].limit);
        g.SetTextOption9C(c == 1 ? 3 : 6);
        g.SetColWidth(c, narrow ? kColumns[c - 1].narrow : kColumns[c - 1].wide);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    // Cell 0,0 lies in the headings, so no data row starts out active; ActiveRowInView answers 0
    // for any row or column below 1.
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CCadZairyouTaiouWnd::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CCadZairyouTaiouWnd::OnGridClick);
    BuildPanels(panelRect_);
}

// Creates the choosers and lists of all panels in the same area, one over the other; ShowPanel
// decides which are visible. Label widths are measured in the window's font so that the choosers
// leave room for the painted labels.
void CCadZairyouTaiouWnd::BuildPanels(const QRect& area)
{
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QFontMetrics fm = fontMetrics();
    const int labelKind = fm.horizontalAdvance(QStringLiteral("材料表"));
    const int labelKubun = fm.horizontalAdvance(QStringLiteral("区分"));

    kindCombo_ = new QComboBox(this);
    kindCombo_->setObjectName("2164");
    kindCombo_->setToolTip(QStringLiteral("歩掛材料のリストから選択"));
    kindCombo_->setGeometry(area.left() + 8 + labelKind, area.top(), labelKind * 4 / 3 + scroll + 11, 24);
    kindCombo_->addItem(QStringLiteral("標準"), 0);
    kindCombo_->addItem(QStringLiteral("独自"), 1);
    kindCombo_->addItem(QStringLiteral("建設物価"), 2);
    // This entry is optional, so an index is not a kind: without it 複合単価 sits at index 3 but still
    // carries 4. Read and select entries by their data.
    if (OldNekaTableExists()) kindCombo_->addItem(QStringLiteral("旧ネカ"), 3);
    kindCombo_->addItem(QStringLiteral("複合単価"), 4);
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName("2165");
    kubunCombo_->setToolTip(QStringLiteral("歩掛材料の区分のリストから選択"));
    kubunCombo_->setGeometry(kindCombo_->geometry().right() + 1 + 13 + labelKubun, area.top(),
                             2 * labelKubun + scroll + 11 + 40, 24);
    static const char* const kKubun[] = {"電気設備", "機械設備", "建築資材", "土木資材", "共通資材", "その他"};
    // Here その他 has the value 6, while the composite divisions below give it 0, so the values of
    // the two choosers cannot be exchanged.
    for (int i = 0; i < 6; ++i) kubunCombo_->addItem(QString::fromUtf8(kKubun[i]), i + 1);
    connect(kindCombo_, &QComboBox::activated, this, [this](int) { OnTableChange(); });
    connect(kubunCombo_, &QComboBox::activated, this, [this](int) { OnKubunChange(); });

    fukugouKubunCombo_ = new QComboBox(this);
    fukugouKubunCombo_->setObjectName("3300");
    fukugouKubunCombo_->setToolTip(QStringLiteral("複合材料の区分を切り替える"));
    fukugouKubunCombo_->setGeometry(area.left() + 8 + labelKubun, area.top(), 2 * labelKubun + scroll + 11 + 40, 24);
    static const int kFukugouKubunData[] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i) fukugouKubunCombo_->addItem(QString::fromUtf8(kKubun[i]), kFukugouKubunData[i]);
    connect(fukugouKubunCombo_, &QComboBox::activated, this, [this](int) { OnFukugouKubunChange(); });

    const int listTop = area.top() + 32;
    const int listH = std::max(30, area.bottom() - listTop - 2);
    const int w = area.width() * 28 / 100;
    // Two lists of 28 percent each and a third that takes the rest. In an area 1000 wide they
    // start at 2, 287 and 572 from its left edge. Both sets of lists use the same rectangles
    // because only one set is shown at a time.
    const QRect lists[3] = {QRect(area.left() + 2, listTop, w, listH), QRect(area.left() + 2 + w + 5, listTop, w, listH),
                            QRect(area.left() + 2 + 2 * (w + 5), listTop, area.right() - (area.left() + 2 + 2 * (w + 5)), listH)};
    for (int i = 0; i < 3; ++i) {
        bugake_[i] = new CZairyouBrowseList(this);
        bugake_[i]->Create(i + 1, lists[i], this, 1103 + i);
        fukugou_[i] = new CFukugouBrowseList(this);
        fukugou_[i]->Create(i + 1, lists[i], this, 3318 + i);
    }
    // The lists form a chain: a click in the first loads the second with the clicked key and
    // empties the third, whose rows belonged to the former choice. A click in the second loads the
    // third, and a click in the third assigns. Kind and division are read at the time of the
    // click, so the chain follows the choosers.
    connect(bugake_[0], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) {
        const int selection[2] = {choice_.kind, choice_.kubun};
        bugake_[1]->Load(key, selection);
        bugake_[2]->Clear();
    });
    connect(bugake_[1], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) {
        const int selection[2] = {choice_.kind, choice_.kubun};
        bugake_[2]->Load(key, selection);
    });
    connect(bugake_[2], &CZairyouBrowseList::rowClicked, this, [this](qint64 key) { AssignBugakeMaterial(key); });
    connect(fukugou_[0], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        fukugou_[1]->Load(key, fukugouKubun_);
        fukugou_[2]->Clear();
    });
    connect(fukugou_[1], &CFukugouBrowseList::compositeClicked, this,
            [this](qint64 key) { fukugou_[2]->Load(key, fukugouKubun_); });
    connect(fukugou_[2], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) { AssignFukugouMaterial(key); });

    // The unit-material panel comes from a service that may not be set. Its widget then stays
    // null, and ShowPanel tests for that.
    if (TantaiServices().makePanel)
        tantaiPanel_ = TantaiServices().makePanel(this, area, [this](qint64 key) { AssignTantaiMaterial(key); });
    if (tantaiPanel_.widget) tantaiPanel_.widget->hide();

    // Start: table kind 0, division 0; composites of division 1.
    choice_ = FukugouTableChoice{};
    const int selection[2] = {0, 0};
    bugake_[0]->Load(0, selection);
    SyncChoosers();
    fukugouKubun_ = 1;
    fukugou_[0]->Load(0, fukugouKubun_);
    fukugouKubunCombo_->setCurrentIndex(fukugouKubunCombo_->findData(1));
}

CPaneButton* CCadZairyouTaiouWnd::Button(int id) const
{
    // Null when no button has the id; callers must test the result.
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CCadZairyouTaiouWnd::Close()
{
    // A second call, or one after destruction has begun, does nothing, so closed is emitted at
    // most once from here.
    if (closing_) return;
    closing_ = true;
    // An edit still in progress is dropped before the window disappears.
    if (grid_) AbortGridInput(*grid_);
    hide();
    emit closed(id_);
    // Close can run inside the signal of the window's own 閉じる button. Deleting at once would
    // destroy the sender during its own call, so deletion waits for the event loop.
    deleteLater();
}

void CCadZairyouTaiouWnd::SetActive(bool active)
{
    active_ = active;
    // Only the caption strip depends on active_, so the rest need not be painted again.
    update(QRect(0, 0, width(), kFrame + caption_));
    if (active) setFocus(Qt::OtherFocusReason);
}

void CCadZairyouTaiouWnd::ApplyCellMoveOption()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

// --- loading ----------------------------------------------------------------------------------

void CCadZairyouTaiouWnd::Reload()
{
    // All three tables are emptied first because the loaders write only the slots they find
    // records for; anything left over would look like loaded data.
    groups_.fill(CadGroupRec{});
    subGroups_.fill(CadSubGroupRec{});
    rows_.Clear();
    CCadZairyouTaiouDb db;
    if (!db.Open()) return;
    LoadGroups(db);
    FillGroupList();
    if (groupList_->count() > 0) groupList_->setCurrentIndex(0);
    subGroupList_->clear();
    // The first group and its first subgroup are opened right away. With no group, the subgroup
    // list and the rows stay empty.
    if (const std::int32_t group = SelectedGroup(); group != 0) {
        LoadSubGroups(db, group);
        FillSubGroupList(true);
        if (const std::int32_t sub = SelectedSubGroup(); sub != 0) LoadTaiouRows(db, sub);
    }
    // Closed before the grid is refreshed, which opens the material masters on its own.
    db.Close();
    RefreshGrid();
}

void CCadZairyouTaiouWnd::LoadGroups(CCadZairyouTaiouDb& db)
{
    if (!db.Seek(CCadZairyouTaiouDb::kGroup, CCadZairyouTaiouDb::kGroupCodeKey, 0, kSeekGreater)) return;
    // The limit of 100 reads bounds the loop whatever the table holds.
    for (int read = 0; read < kCadGroupSlots && !db.IsEOF(CCadZairyouTaiouDb::kGroup); ++read) {
        CadGroupRec r;
        int row = 0;
        if (!db.ReadGroup(r, row)) break;
        // The row number stored with the group decides its slot, so the order set in the dialog
        // survives and gaps stay gaps. A number outside 1..100 is skipped.
        if (row >= 1 && row <= kCadGroupSlots) groups_[static_cast<std::size_t>(row - 1)] = r;
        db.MoveNextIfNotEOF(CCadZairyouTaiouDb::kGroup);
    }
}

void CCadZairyouTaiouWnd::LoadSubGroups(CCadZairyouTaiouDb& db, std::int32_t group)
{
    if (!db.Seek(CCadZairyouTaiouDb::kSubGroup, CCadZairyouTaiouDb::kParentGroupKey, group, kSeekEqual)) return;
    for (int read = 0; read < kCadGroupSlots && !db.IsEOF(CCadZairyouTaiouDb::kSubGroup); ++read) {
        CadSubGroupRec r;
        int row = 0;
        // Records of one group follow each other under this key, so the first with another parent
        // ends the scan.
        if (!db.ReadSubGroup(r, row) || r.parentCode != group) break;
        if (row >= 1 && row <= kCadGroupSlots) subGroups_[static_cast<std::size_t>(row - 1)] = r;
        db.MoveNextIfNotEOF(CCadZairyouTaiouDb::kSubGroup);
    }
}

void CCadZairyouTaiouWnd::LoadTaiouRows(CCadZairyouTaiouDb& db, std::int32_t subGroup)
{
    if (!db.Seek(CCadZairyouTaiouDb::kTaiou, CCadZairyouTaiouDb::kParentGroupKey, subGroup, kSeekEqual)) return;
    int n = 0;
    while (n < kCadTaiouRows && !db.IsEOF(CCadZairyouTaiouDb::kTaiou)) {
        CadZairyouTaiouRec r;
        if (!db.ReadTaiou(r, 0) || r.subGroupCode != subGroup) break;
        // Rows are packed from 1 without gaps and then sorted by code. A blank row made by an
        // insert, or the place it was made at, is therefore not kept after the subgroup is loaded
        // again.
        rows_.At(++n) = r;
        db.MoveNextIfNotEOF(CCadZairyouTaiouDb::kTaiou);
    }
    rows_.SortByCode(n);
}

void CCadZairyouTaiouWnd::FillGroupList()
{
    groupList_->clear();
    // Unused slots are left out, so a list index is not a slot number. The code travels as item
    // data, and SelectedGroup reads it from there.
    for (const CadGroupRec& g : groups_)
        if (g.code != 0) groupList_->addItem(SjisFieldToQString(g.name), static_cast<int>(g.code));
}

void CCadZairyouTaiouWnd::FillSubGroupList(bool select)
{
    subGroupList_->clear();
    for (const CadSubGroupRec& s : subGroups_)
        if (s.code != 0) subGroupList_->addItem(SjisFieldToQString(s.name), static_cast<int>(s.code));
    // With index -1 SelectedSubGroup returns 0, and OnEditMode then refuses typing until the user
    // picks a subgroup.
    subGroupList_->setCurrentIndex(select && subGroupList_->count() > 0 ? 0 : -1);
}

std::int32_t CCadZairyouTaiouWnd::SelectedGroup() const
{
    return groupList_->currentIndex() >= 0 ? groupList_->currentData().toInt() : 0;
}

std::int32_t CCadZairyouTaiouWnd::SelectedSubGroup() const
{
    return subGroupList_->currentIndex() >= 0 ? subGroupList_->currentData().toInt() : 0;
}

void CCadZairyouTaiouWnd::ShowSlotTexts(int row)
{
    // Writes the three CAD columns from the slot rather than from what was typed, so the grid
    // shows what is actually held.
    const CadZairyouTaiouRec& r = rows_.At(row);
    grid_->SetCellValue(1, row, CodeText(r));
    grid_->SetCellValue(2, row, SjisFieldToQString(r.name));
    grid_->SetCellValue(3, row, SjisFieldToQString(r.spec));
}

void CCadZairyouTaiouWnd::RefreshGrid()
{
    CSpreadSheet& g = *grid_;
    // Up to 200 × 9 cells are cleared and filled again, so drawing is held back until the end.
    g.SetRedraw(false);
    for (int row = 1; row <= kCadTaiouRows; ++row)
        for (int c = 1; c <= 9; ++c)
            if (!g.GetCellValue(c, row).isEmpty()) g.SetCellValue(c, row, QString());
    g.SetTopRow(1);
    // Scrolls back to column 4, the first one after the three frozen columns.
    g.SetLeftCol(g.GetFrozenCols() + 1);
    bool anyTantai = false, anyFukugou = false;
    for (int row = 1; row <= kCadTaiouRows; ++row) {
        if (!rows_.Used(row)) continue;
        ShowSlotTexts(row);
        // These flags let the unit and composite masters stay closed when no row refers to them.
        anyTantai = anyTantai || rows_.At(row).tantaiKey != 0;
        anyFukugou = anyFukugou || rows_.At(row).fukugouKey != 0;
    }
    // Labour-rated materials from their tables (kinds 0 to 3), one opening per kind.
    for (int kind = 0; kind <= 3; ++kind) {
        bool used = false;
        // The search stops at the first row that uses this kind, and a kind without rows skips
        // opening its table.
        for (int row = 1; row <= kCadTaiouRows && !used; ++row)
            used = rows_.Used(row) && rows_.At(row).bugakeKey != 0 && rows_.At(row).bugakeTable == kind;
        if (!used) continue;
        CZairyouDb db;
        if (!db.Open(kind, 0)) continue;
        for (int row = 1; row <= kCadTaiouRows; ++row) {
            const CadZairyouTaiouRec& r = rows_.At(row);
            if (!rows_.Used(row) || r.bugakeKey == 0 || r.bugakeTable != kind) continue;
            ZairyouShousaiRec m{};
            // A material that cannot be read leaves its cells blank, but the slot keeps its key,
            // so the assignment is not lost by being shown empty.
            if (!db.ReadDetail(m, r.bugakeKey)) continue;
            g.SetCellValue(4, row, SjisFieldToQString(m.name));
            g.SetCellValue(5, row, SjisFieldToQString(m.spec));
        }
        db.Close();
    }
    if (anyTantai) {
        CTantaiDb db;
        if (db.Open(0)) {
            for (int row = 1; row <= kCadTaiouRows; ++row) {
                const CadZairyouTaiouRec& r = rows_.At(row);
                if (!rows_.Used(row) || r.tantaiKey == 0) continue;
                TantaiShousaiRec t;
                if (!db.ReadDetail(t, r.tantaiKey)) continue;
                g.SetCellValue(6, row, SjisFieldToQString(t.name));
                g.SetCellValue(7, row, SjisFieldToQString(t.spec));
            }
            db.Close();
        }
    }
    if (anyFukugou) {
        CFukugouDb db;
        if (db.Open(0)) {
            for (int row = 1; row <= kCadTaiouRows; ++row) {
                const CadZairyouTaiouRec& r = rows_.At(row);
                if (!rows_.Used(row) || r.fukugouKey == 0) continue;
                FukugouShousaiHeadRec c;
                if (!db.ReadDetailHead(c, r.fukugouKey)) continue;
                g.SetCellValue(8, row, SjisFieldToQString(c.name));
                g.SetCellValue(9, row, SjisFieldToQString(c.spec));
            }
            db.Close();
        }
    }
    g.SetRedraw(true);
    g.update();
}

void CCadZairyouTaiouWnd::OnGroupChange()
{
    const std::int32_t group = SelectedGroup();
    // The old subgroups must go before loading, since LoadSubGroups overwrites only the slots it
    // finds.
    subGroups_.fill(CadSubGroupRec{});
    CCadZairyouTaiouDb db;
    if (db.Open()) LoadSubGroups(db, group);
    db.Close();
    // No subgroup is chosen after a change of group, unlike in Reload, so the grid is empty until
    // the user picks one.
    FillSubGroupList(false);
    rows_.Clear();
    RefreshGrid();
}

void CCadZairyouTaiouWnd::OnSubGroupChange()
{
    rows_.Clear();
    CCadZairyouTaiouDb db;
    if (db.Open()) LoadTaiouRows(db, SelectedSubGroup());
    db.Close();
    RefreshGrid();
}

// --- editing ----------------------------------------------------------------------------------

bool CCadZairyouTaiouWnd::RowHasCode(int row) const { return !grid_->GetCellValue(1, row).trimmed().isEmpty(); }

void CCadZairyouTaiouWnd::EnableForEdit(bool on)
{
    // While a cell is being edited, the window cannot be closed by its button, rows cannot be
    // inserted or deleted, and no other group can be chosen, so the row under the editor keeps its
    // place and its subgroup.
    for (int id : {kCloseButton, kInsert, kDelete})
        if (CPaneButton* b = Button(id)) b->Enable(on);
    for (QWidget* w : {static_cast<QWidget*>(groupList_), static_cast<QWidget*>(subGroupList_),
                       static_cast<QWidget*>(kindCombo_)})
        w->setEnabled(on);
    // The division chooser comes back only if the current kind of table allows a division.
    kubunCombo_->setEnabled(on && choice_.KubunEnabled());
}

bool CCadZairyouTaiouWnd::CheckSymbolCode(const QString& text)
{
    // Length is tested before content: "12" fails for its length, "12a" for a character that is no
    // digit. Full-width digits fail as well, since the check looks at the single bytes of the
    // UTF-8 text.
    switch (CheckCadSymbolCode(text.toStdString())) {
    case CadCodeCheck::Ok: return true;
    case CadCodeCheck::BadLength: ShowMessage("シンボルコードが空白か12桁を超えています。", kCodeCaption); return false;
    default: ShowMessage("シンボルコードは数字でなければなりません。", kCodeCaption); return false;
    }
}

std::int64_t CCadZairyouTaiouWnd::NewCadMaterialId() { return MakeTimeKey(lastKey_); }

void CCadZairyouTaiouWnd::WriteTaiouRow(const CadZairyouTaiouRec& rec)
{
    CCadZairyouTaiouDb db;
    if (!db.Open()) return;
    db.WriteTaiou(rec);
    db.Close();
}

void CCadZairyouTaiouWnd::OnEditMode(int col, int row, int mode, bool changed)
{
    // Mode 1 is the start of an edit, where the cell may still be refused. The other calls are the
    // end of one, where the typed text is taken over.
    if (mode == 1) {
        if (SelectedSubGroup() == 0) {
            grid_->SetEditMode(false);
            ShowMessage("ｻﾌﾞｸﾞﾙｰﾌﾟが選択されていません。");
            return;
        }
        // A slot without a code counts as unused, so a name or 規格 typed there would belong to no
        // row; the code has to come first.
        if (col == 2 || col == 3) {
            if (!RowHasCode(row)) {
                grid_->SetEditMode(false);
                ShowMessage("最初にシンボルコードを入力してください。");
                return;
            }
        } else if (col != 1) {
            // The material columns are not typed in; they are filled through the Assign methods
            // from the panels.
            grid_->SetEditMode(false);
            return;
        }
        EnableForEdit(false);
        return;
    }
    if (changed && row >= 1 && row <= kCadTaiouRows) {
        CadZairyouTaiouRec& slot = rows_.At(row);
        const QString text = grid_->GetCellValue(col, row);
        if (col == 1) {
            // Starts from a blank record, so no names or material keys left in an unused slot
            // attach themselves to the new code.
            if (!rows_.Used(row)) slot = CadZairyouTaiouRec{};
            const QString code = text.trimmed();
            if (CheckSymbolCode(code)) {
                CopySjisField(slot.code, code.toStdString());
                // The key is given once. Correcting the code of an existing row keeps its cadKey
                // and its assigned materials.
                if (slot.cadKey == 0) slot.cadKey = NewCadMaterialId();
                slot.subGroupCode = SelectedSubGroup();
                WriteTaiouRow(slot);
            } else {
                // A refused code leaves the slot as it was, and the cell goes back to the stored
                // code, or to blank for a new row.
                grid_->SetCellValue(1, row, rows_.Used(row) ? CodeText(slot) : QString());
            }
        } else if (col == 2 || col == 3) {
            const std::string sjis = QStringToSjis(text).value_or(std::string());
            if (col == 2) CopySjisField(slot.name, sjis);
            else CopySjisField(slot.spec, sjis);
            // Reads the text back from the slot, so the cell matches the field that is about to be
            // stored.
            ShowSlotTexts(row);
            WriteTaiouRow(slot);
        } else if (rows_.Used(row)) {
            WriteTaiouRow(slot);
        }
    }
    // Also reached when nothing was changed, because the start of the edit has disabled these
    // controls in any case.
    EnableForEdit(true);
}

int CCadZairyouTaiouWnd::ActiveRowInView() const
{
    const int row = grid_->GetActiveRow(), col = grid_->GetActiveCol();
    // An active cell that is scrolled out of view counts as none, so neither a row command nor a
    // click in a list changes a row the user does not see.
    if (row < 1 || row > kCadTaiouRows || col < 1 || !grid_->IsCellVisible(col, row)) return 0;
    return row;
}

void CCadZairyouTaiouWnd::OnInsertRow() { rowCommands_->Insert(); }

void CCadZairyouTaiouWnd::OnDeleteRows()
{
    // A block of cells rather than rows is only dropped.
    if (!rowCommands_->CanDelete()) {
        grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
        return;
    }
    rowCommands_->Delete();
}

void CCadZairyouTaiouWnd::OnRestoreRows() { rowCommands_->Restore(false); }

void CCadZairyouTaiouWnd::OnGroupRegister()
{
    // The dialog edits groups_ in place through dlg.table. The copy serves to undo that on cancel,
    // and to find the codes that have vanished so that SaveGroups can delete them.
    const std::array<CadGroupRec, kCadGroupSlots> before = groups_;
    // The list is written before it is shown; a registration that could not be written (said
    // so) opens the dialog again with the user's edits, to try again or to leave them.
    for (bool again = false;; again = true) {
        CCadGroupDlg dlg(this);
        dlg.table = groups_.data();
        const QPoint at = groupList_->mapToGlobal(QPoint(-38, groupList_->height() + 4));
        dlg.requestedLeft = at.x();
        dlg.requestedTop = at.y();
        // On a repeated pass the dialog opens with edits already in the table, so it may report no
        // change of its own. The flag keeps an OK from being taken as "nothing to do" and the
        // edits from being rolled back.
        if (dlg.DoModal() != QDialog::Accepted || (!again && !dlg.Changed())) {
            groups_ = before;
            return;
        }
        CCadZairyouTaiouDb db;
        // The loop ends only when both the opening and the saving succeed.
        if (db.Open() && db.SaveGroups(groups_.data(), kCadGroupSlots, VanishedCadCodes(before, groups_))) break;
    }
    CCadZairyouTaiouDb db;
    db.Open();
    FillGroupList();
    // The list has been rebuilt, so the first group becomes current and its subgroups are loaded
    // with none selected. The old rows are dropped because their subgroup may no longer be the
    // chosen one.
    if (groupList_->count() > 0) groupList_->setCurrentIndex(0);
    subGroups_.fill(CadSubGroupRec{});
    LoadSubGroups(db, SelectedGroup());
    FillSubGroupList(false);
    db.Close();
    rows_.Clear();
    RefreshGrid();
}

void CCadZairyouTaiouWnd::OnSubGroupRegister()
{
    const std::int32_t group = SelectedGroup();
    // A subgroup needs a parent: its code is built from the group's code, so there is nothing to
    // register without one.
    if (group == 0) return;
    const std::array<CadSubGroupRec, kCadGroupSlots> before = subGroups_;
    // As the groups: written before shown, the dialog again after a registration not written.
    for (bool again = false;; again = true) {
        CCadSubGroupDlg dlg(this);
        dlg.table = subGroups_.data();
        dlg.parentCode = group;
        const QPoint at = subGroupList_->mapToGlobal(QPoint(-38, subGroupList_->height() + 4));
        dlg.requestedLeft = at.x();
        dlg.requestedTop = at.y();
        if (dlg.DoModal() != QDialog::Accepted || (!again && !dlg.Changed())) {
            subGroups_ = before;
            return;
        }
        CCadZairyouTaiouDb db;
        if (db.Open() &&
            db.SaveSubGroups(subGroups_.data(), kCadGroupSlots, VanishedCadCodes(before, subGroups_)))
            break;
    }
    CCadZairyouTaiouDb db;
    db.Open();
    // Here the first subgroup is selected and its rows are loaded, whereas registering groups
    // leaves the subgroup open.
    FillSubGroupList(true);
    rows_.Clear();
    if (const std::int32_t sub = SelectedSubGroup(); sub != 0) LoadTaiouRows(db, sub);
    db.Close();
    RefreshGrid();
}

// --- commands ---------------------------------------------------------------------------------

bool CCadZairyouTaiouWnd::OnCommand(int id)
{
    // Serves the window's own buttons as well as commands sent from outside. False means the id is
    // not handled here, so the caller can pass it on.
    switch (id) {
    case kCloseButton: Close(); return true;
    case kInsert: OnInsertRow(); return true;
    case kDelete: OnDeleteRows(); return true;
    case kRestoreButton:
    case kRestore: OnRestoreRows(); return true;
    case kGroupRegister: OnGroupRegister(); return true;
    case kSubGroupRegister: OnSubGroupRegister(); return true;
    case kRepaint:
        if (grid_) grid_->update();
        return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72546); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72556); return true;
    default: return false;
    }
}

bool CCadZairyouTaiouWnd::IsCommandEnabled(int id) const
{
    switch (id) {
    case kRestore: return rows_.CanRestore();
    case kGroupRegister: return grid_ != nullptr;
    // Matches the early return in OnSubGroupRegister, which does nothing without a group.
    case kSubGroupRegister: return grid_ != nullptr && SelectedGroup() != 0;
    default: return true;
    }
}

// --- the material panels ----------------------------------------------------------------------

void CCadZairyouTaiouWnd::ShowPanel(int panel)
{
    panel_ = panel;
    const bool bugake = panel == 0, fukugou = panel == 2;
    kindCombo_->setVisible(bugake);
    kubunCombo_->setVisible(bugake);
    fukugouKubunCombo_->setVisible(fukugou);
    for (int i = 0; i < 3; ++i) {
        bugake_[i]->setVisible(bugake);
        fukugou_[i]->setVisible(fukugou);
    }
    if (tantaiPanel_.widget) {
        // A panel that brings its own show function is switched through it; otherwise its widget
        // is simply shown or hidden.
        if (tantaiPanel_.show) tantaiPanel_.show(panel == 1);
        else tantaiPanel_.widget->setVisible(panel == 1);
    }
    // The sunken edges are painted 2 pixels outside the lists, so the area to repaint is larger
    // than the panel itself.
    update(panelRect_.adjusted(-4, -4, 4, 4));
}

void CCadZairyouTaiouWnd::OnGridClick(int col, int)
{
    // Clicks in the CAD columns 1 to 3 leave the present panel open.
    int panel = -1;
    if (col == 4 || col == 5) panel = 0;
    else if (col == 6 || col == 7) panel = 1;
    else if (col == 8 || col == 9) panel = 2;
    if (panel >= 0 && panel != panel_) ShowPanel(panel);
}

void CCadZairyouTaiouWnd::SyncChoosers()
{
    // Looks entries up by value. A value without an entry gives -1, which shows the chooser with
    // nothing selected.
    kindCombo_->setCurrentIndex(kindCombo_->findData(choice_.kind));
    kubunCombo_->setCurrentIndex(kubunCombo_->findData(choice_.kubun));
    kubunCombo_->setEnabled(choice_.KubunEnabled());
}

void CCadZairyouTaiouWnd::OnTableChange()
{
    if (!choice_.ChangeKind(kindCombo_->currentData().toInt())) return;
    SyncChoosers();
    const int selection[2] = {choice_.kind, choice_.kubun};
    bugake_[0]->Load(0, selection);
    // The second and third lists still show children of a row from the former table, so they are
    // emptied.
    bugake_[1]->Clear();
    bugake_[2]->Clear();
}

void CCadZairyouTaiouWnd::OnKubunChange()
{
    if (!choice_.ChangeKubun(kubunCombo_->currentData().toInt())) {
        // The chooser already shows the refused pick; this sets it back to the division still in
        // force.
        SyncChoosers();
        return;
    }
    SyncChoosers();
    const int selection[2] = {choice_.kind, choice_.kubun};
    bugake_[0]->Load(0, selection);
    bugake_[1]->Clear();
    bugake_[2]->Clear();
}

void CCadZairyouTaiouWnd::OnFukugouKubunChange()
{
    if (fukugouKubunCombo_->currentIndex() < 0) return;
    const int kubun = fukugouKubunCombo_->currentData().toInt();
    // Picking the same division again keeps the lists and their selections as they are.
    if (kubun == fukugouKubun_) return;
    fukugouKubun_ = kubun;
    fukugou_[0]->Load(0, kubun);
    fukugou_[1]->Clear();
    fukugou_[2]->Clear();
}

void CCadZairyouTaiouWnd::AssignBugakeMaterial(std::int64_t key)
{
    const int row = ActiveRowInView();
    if (row == 0) return;
    const int col = grid_->GetActiveCol();
    // The target must be a visible row, an active cell in this material's own columns, and a row
    // with a code. The column test keeps a click in the list from replacing a material while the
    // user is working elsewhere in the row.
    if (col != 4 && col != 5) {
        ShowMessage("歩掛材料名称か歩掛材料規格のセルをアクティブにしてください。");
        return;
    }
    if (!RowHasCode(row)) {
        ShowMessage("空白行には、歩掛材料を対応させられません。");
        return;
    }
    ZairyouShousaiRec m{};
    // The material is read before anything is changed, so a failed read leaves both grid and slot
    // untouched.
    if (!bugake_[2]->ReadMaterial(m, key)) return;
    grid_->SetCellValue(4, row, SjisFieldToQString(m.name));
    grid_->SetCellValue(5, row, SjisFieldToQString(m.spec));
    CadZairyouTaiouRec& slot = rows_.At(row);
    slot.bugakeKey = key;
    slot.bugakeChuuKey = m.parentKey;
    slot.bugakeTable = choice_.kind;
    // Packs the position in the three lists into one number: row 7 under second-list index 2 and
    // first-list index 1 gives 7 + 1000 + 100000 + 1 = 101008. The parts stay distinct while rows
    // are below 500 and second-list indexes below 200. An index of -1, meaning no selection,
    // counts as 0.
    slot.bugakeOrder = m.row + 500 * std::max(0, bugake_[1]->GetSelectedIndex()) +
                       100000 * std::max(0, bugake_[0]->GetSelectedIndex()) + 1;
    WriteTaiouRow(slot);
}

void CCadZairyouTaiouWnd::AssignTantaiMaterial(std::int64_t key)
{
    const int row = ActiveRowInView();
    if (row == 0) return;
    const int col = grid_->GetActiveCol();
    if (col != 6 && col != 7) {
        ShowMessage("単体材料名称か単体材料規格のセルをアクティブにしてください。");
        return;
    }
    if (!RowHasCode(row)) {
        ShowMessage("空白行には、単体材料を対応させられません。");
        return;
    }
    TantaiShousaiRec t;
    // Without a load service, this ends in the same message as a symbol that has no detail data.
    if (!TantaiServices().load || !TantaiServices().load(key, t)) {
        ShowMessage("この単体シンボルには、単体詳細データが入っていません。");
        return;
    }
    // A detail record can exist without a material in it; materialKey 0 marks that case and is not
    // assigned.
    if (t.materialKey == 0) {
        ShowMessage("単体詳細の名称と規格が入力されていません。");
        return;
    }
    grid_->SetCellValue(6, row, SjisFieldToQString(t.name));
    grid_->SetCellValue(7, row, SjisFieldToQString(t.spec));
    CadZairyouTaiouRec& slot = rows_.At(row);
    slot.tantaiKey = key;
    slot.tantaiGroupKey = t.groupKey;
    WriteTaiouRow(slot);
}

void CCadZairyouTaiouWnd::AssignFukugouMaterial(std::int64_t key)
{
    const int row = ActiveRowInView();
    if (row == 0) return;
    const int col = grid_->GetActiveCol();
    if (col != 8 && col != 9) {
        ShowMessage("複合材料名称か複合材料規格のセルをアクティブにしてください。");
        return;
    }
    if (!RowHasCode(row)) {
        ShowMessage("空白行には、複合材料を対応させられません。");
        return;
    }
    FukugouShousaiRec c;
    if (!ReadFukugouZairyou(key, &c)) return;
    grid_->SetCellValue(8, row, SjisFieldToQString(c.name));
    grid_->SetCellValue(9, row, SjisFieldToQString(c.spec));
    CadZairyouTaiouRec& slot = rows_.At(row);
    slot.fukugouKey = key;
    slot.fukugouChuuKey = c.parentKey;
    // The same packing as for labour-rated materials with steps of 300 and 60000: row 7, indexes 2
    // and 1 give 7 + 600 + 60000 + 1 = 60608.
    slot.fukugouOrder = c.row + 300 * std::max(0, fukugou_[1]->GetSelectedIndex()) +
                        60000 * std::max(0, fukugou_[0]->GetSelectedIndex()) + 1;
    WriteTaiouRow(slot);
}

// --- painting ---------------------------------------------------------------------------------

void CCadZairyouTaiouWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(kFrame, kFrame, width() - 2 * kFrame, caption_), windowTitle(), active_);
    // Before Build there are no children to label, so only the frame and caption are drawn.
    if (!grid_) return;
    p.setPen(Qt::black);
    auto label = [&p](QWidget* w, const QString& text, int gap) {
        // A hidden chooser gets no label, so all labels can be requested below and only those of
        // the open panel appear. The text is right-aligned and ends the given gap before the
        // widget.
        if (!w->isVisible()) return;
        p.drawText(QRect(0, w->y(), w->x() - gap, w->height()), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    label(groupList_, QStringLiteral("ｸﾞﾙｰﾌﾟ"), 2);
    label(subGroupList_, QStringLiteral("ｻﾌﾞｸﾞﾙｰﾌﾟ"), 2);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    label(kindCombo_, QStringLiteral("材料表"), 3);
    label(kubunCombo_, QStringLiteral("区分"), 3);
    label(fukugouKubunCombo_, QStringLiteral("区分"), 3);
    // The unit panel is a widget of its own, so the window draws no list borders for it.
    if (panel_ == 1) return;
    for (int i = 0; i < 3; ++i) {
        QWidget* w = panel_ == 0 ? static_cast<QWidget*>(bugake_[i]) : static_cast<QWidget*>(fukugou_[i]);
        const QRect r = w->geometry().adjusted(-2, -2, 2, 2);
        p.fillRect(r, QColor(128, 128, 128));
        DrawSunkenEdge(p, this, r);
    }
}
