/*
 * Opens the window that maps CAD symbol codes to materials, works it by clicks, typed cells and
 * commands, and checks both the grid and the database. The helpers write groups, subgroups and
 * rows through short-lived connections of their own before Open, and Stored reads a subgroup back
 * afterwards. Dialogs and questions are modal, so their answers have to be queued before the click
 * or command that brings them up. Messages pile up in the fixture until a test clears them.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

#include "cad/CadZairyouTaiouDb.h"
#include "cad/ui/CadGroupDlg.h"
#include "cad/ui/CadZairyouTaiouWnd.h"
#include "common/ui/PaneButton.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/composite/FukugouDb.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Clicks through the view as a user would. Grid columns and rows count from 1 and those of the
// model from 0, hence the minus one. The cell has to be in the visible part, or its centre lies
// outside the viewport.
void ClickCell(CSpreadSheet* grid, int col, int row)
{
    QTableView* v = grid->View();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row - 1, col - 1)).center());
}

void Grab(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
}

class CadZairyouTaiouWndTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The services are static and would otherwise carry the functions set by an earlier test
        // into this one.
        CCadZairyouTaiouWnd::SetTantaiServices({});
    }
    static void AddGroup(std::int32_t code, const char* name, int row)
    {
        CCadZairyouTaiouDb db;
        // A failed ASSERT only leaves this helper; the calling test goes on without the group.
        ASSERT_EQ(db.Open(), 1);
        CadGroupRec g;
        g.code = code;
        CopySjisField(g.name, Sjis(name));
        // The row is passed apart from the record and gives the place in the list; 0 keeps the
        // group out of it.
        ASSERT_EQ(db.WriteGroup(g, row), 1);
    }
    static void AddSubGroup(std::int32_t code, std::int32_t parent, const char* name, int row)
    {
        CCadZairyouTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        CadSubGroupRec s;
        // Subgroup codes carry their group: 10001 is the first of group 1, 30001 the first of
        // group 3.
        s.code = code;
        s.parentCode = parent;
        CopySjisField(s.name, Sjis(name));
        ASSERT_EQ(db.WriteSubGroup(s, row), 1);
    }
    static CadZairyouTaiouRec AddRow(std::int32_t sub, const char* code, std::int64_t cadKey)
    {
        CCadZairyouTaiouDb db;
        EXPECT_EQ(db.Open(), 1);
        CadZairyouTaiouRec r;
        CopySjisField(r.code, code);
        // A name made from the code, such as n120, lets a later check see that an assignment did
        // not touch it.
        CopySjisField(r.name, std::string("n") + code);
        r.subGroupCode = sub;
        r.cadKey = cadKey;
        // Writing the same subgroup, code and cadKey again takes the place of the first row
        // instead of adding one: the opening test writes 120 with 11 three times and the grid
        // shows it once.
        EXPECT_EQ(db.WriteTaiou(r), 1);
        return r;
    }
    // The stored rows of a subgroup by CAD材料ＩＤ.
    static std::map<std::int64_t, CadZairyouTaiouRec> Stored(std::int32_t sub)
    {
        std::map<std::int64_t, CadZairyouTaiouRec> out;
        CCadZairyouTaiouDb db;
        EXPECT_EQ(db.Open(), 1);
        // Goes to the first row of the subgroup in the order of the parent key. Rows of one
        // subgroup lie together there, so the loop can end at the first row of another. A subgroup
        // without rows gives an empty map.
        if (!db.Seek(2, CCadZairyouTaiouDb::kParentGroupKey, sub, 2)) return out;
        while (!db.IsEOF(2)) {
            CadZairyouTaiouRec r;
            if (!db.ReadTaiou(r, 0) || r.subGroupCode != sub) break;
            // Two rows with the same cadKey would count once in the size checks.
            out[std::int64_t{r.cadKey}] = r;
            db.MoveNextIfNotEOF(2);
        }
        return out;
    }
    // Group 1 "電灯" (row 1) with subgroups 10001 and 10002; group 2 at row 0 is not shown.
    void Standard()
    {
        AddGroup(1, "電灯", 1);
        AddGroup(2, "隠れ", 0);
        AddSubGroup(10001, 1, "器具", 1);
        AddSubGroup(10002, 1, "配線", 2);
        // Added as 120, 1000, 999, so the order 1000, 120, 999 in the grid can only come from the
        // sort by text.
        AddRow(10001, "120", 11);
        AddRow(10001, "1000", 12);
        AddRow(10001, "999", 13);
        AddRow(10002, "555", 21);
    }
    CCadZairyouTaiouWnd* Open()
    {
        // A member, so that the host lives on after Open returns, for as long as the test works
        // with the window.
        host_ = std::make_unique<QWidget>();
        host_->resize(1000, 700);
        host_->show();
        auto* w = new CCadZairyouTaiouWnd();
        // The window hands the number 928 back with its closed signal.
        EXPECT_TRUE(w->Open(host_.get(), 928));
        return w;
    }
    bool Said(const char* text) const
    {
        // Any message since the last Clear counts, so a test has to clear first if the same text
        // may have come up before.
        for (const auto& m : messages.Messages())
            if (m.text == text) return true;
        return false;
    }
    std::unique_ptr<QWidget> host_;
};

}  // namespace

TEST_F(CadZairyouTaiouWndTest, OpensOnTheFirstSubgroupWithRowsInCodeOrderAndClosesWith20008)
{
    Standard();
    // A labour-rated material and a composite mapped to rows.
    CZairyouDb mdb;
    ASSERT_EQ(mdb.Open(0, 1), 1);
    ZairyouDaibunruiRec major{};
    CopySjisField(major.name, "M");
    major.row = 1;
    ASSERT_EQ(mdb.WriteMajor(major), 1);
    ZairyouChuubunruiRec middle{};
    CopySjisField(middle.name, "m");
    // The key was filled in by the write of the parent, so the levels have to be written from the
    // top down.
    middle.parentKey = major.key;
    middle.row = 1;
    ASSERT_EQ(mdb.WriteMiddle(middle), 1);
    ZairyouShousaiRec m{};
    m.parentKey = middle.key;
    m.row = 1;
    CopySjisField(m.name, Sjis("ＶＶＦ"));
    CopySjisField(m.spec, "2.0");
    ASSERT_EQ(mdb.WriteDetail(m), 1);
    mdb.Close();
    CFukugouDb fdb;
    ASSERT_EQ(fdb.Open(1), 1);
    FukugouDaibunruiRec fmajor;
    fmajor.division = 1;
    CopySjisField(fmajor.name, "M");
    ASSERT_EQ(fdb.WriteMajor(fmajor), 1);
    FukugouChuubunruiRec fmiddle;
    fmiddle.parentKey = fmajor.key;
    CopySjisField(fmiddle.name, "m");
    ASSERT_EQ(fdb.WriteMiddle(fmiddle), 1);
    FukugouShousaiRec c;
    c.parentKey = fmiddle.key;
    CopySjisField(c.name, Sjis("器具取付"));
    ASSERT_EQ(fdb.WriteDetail(c), 1);
    fdb.Close();
    {
        CCadZairyouTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        CadZairyouTaiouRec r = AddRow(10001, "120", 11);
        // The row AddRow returned is written once more with both keys, so that a single row shows
        // a labour-rated material and a composite.
        r.bugakeKey = m.key;
        r.fukugouKey = c.key;
        ASSERT_EQ(db.WriteTaiou(r), 1);
    }

    CCadZairyouTaiouWnd* w = Open();
    QSignalSpy closed(w, &CCadZairyouTaiouWnd::closed);
    EXPECT_EQ(w->GroupList()->count(), 1);
    EXPECT_EQ(w->GroupList()->currentText(), QStringLiteral("電灯"));
    EXPECT_EQ(w->SubGroupList()->count(), 2);
    EXPECT_EQ(w->SubGroupList()->currentText(), QStringLiteral("器具"));
    CSpreadSheet* g = w->Grid();
    EXPECT_EQ(g->GetCellValue(1, 1), "1000");
    EXPECT_EQ(g->GetCellValue(1, 2), "120");
    EXPECT_EQ(g->GetCellValue(1, 3), "999");
    // The row holds only the keys: name and spec in columns 4 and 5 and the composite's name in
    // column 8 are looked up in the two masters.
    EXPECT_EQ(g->GetCellValue(4, 2), QStringLiteral("ＶＶＦ"));
    EXPECT_EQ(g->GetCellValue(5, 2), "2.0");
    EXPECT_EQ(g->GetCellValue(8, 2), QStringLiteral("器具取付"));
    Grab(w, "cad_taiou_panel0");

    // Another subgroup: its rows; another group: no subgroup chosen and an empty grid.
    w->SubGroupList()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal that makes the window load the rows is emitted by hand.
    emit w->SubGroupList()->activated(1);
    EXPECT_EQ(g->GetCellValue(1, 1), "555");
    // The same group again, as it is the only one in the list: even then the subgroup is given up.
    emit w->GroupList()->activated(0);
    EXPECT_EQ(w->SubGroupList()->currentIndex(), -1);
    EXPECT_EQ(g->GetCellValue(1, 1), QString());

    ClickPaneButton(w->CloseButton());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 928);
}

TEST_F(CadZairyouTaiouWndTest, CodesNamesAndTheirChecks)
{
    Standard();
    CCadZairyouTaiouWnd* w = Open();
    CSpreadSheet* g = w->Grid();
    const struct {
        const char* code;
        const char* message;
    } refused[] = {{"12", "シンボルコードが空白か12桁を超えています。"},
                   {"12AB", "シンボルコードは数字でなければなりません。"}};
    // TypeIntoCell is true here since the cell could be edited; the code is refused once it is
    // typed, and the cell goes back to empty. Where no edit is allowed at all, as with the name
    // below, it gives false.
    for (const auto& r : refused) {
        messages.Clear();
        ASSERT_TRUE(TypeIntoCell(g, 1, 5, QString::fromUtf8(r.code)));
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().back().text, r.message);
        EXPECT_EQ(messages.Messages().back().caption, "コードチェック");
        EXPECT_EQ(g->GetCellValue(1, 5), QString()) << r.code;
    }
    EXPECT_EQ(Stored(10001).size(), 3u);

    // A name needs a code first.
    messages.Clear();
    EXPECT_FALSE(TypeIntoCell(g, 2, 5, "x"));
    EXPECT_TRUE(Said("最初にシンボルコードを入力してください。"));
    // Column 4 takes no typing even on a used row; its text comes from an assigned material.
    EXPECT_FALSE(TypeIntoCell(g, 4, 1, "x"));

    // A new code: a new CAD材料ＩＤ, kept when the code changes.
    ASSERT_TRUE(TypeIntoCell(g, 1, 5, "4321"));
    // Row 5 is in use while row 4 stays free: the slots need not be filled without gaps.
    const std::int64_t id = Val(w->Rows().At(5).cadKey);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(TypeIntoCell(g, 2, 5, QStringLiteral("照明器具")));
    ASSERT_TRUE(TypeIntoCell(g, 1, 5, "4322"));
    EXPECT_EQ(Val(w->Rows().At(5).cadKey), id);
    const auto stored = Stored(10001);
    ASSERT_EQ(stored.count(id), 1u);
    // The stored code is filled up to 12 bytes, here 4 digits and 8 blanks.
    EXPECT_STREQ(stored.at(id).code, "4322        ");
    EXPECT_EQ(SjisFieldText(stored.at(id).name), Sjis("照明器具"));
    // A refused code on a used row shows its code again.
    ASSERT_TRUE(TypeIntoCell(g, 1, 5, "43x"));
    EXPECT_EQ(g->GetCellValue(1, 5), "4322");

    // No subgroup chosen: no edit at all.
    emit w->GroupList()->activated(0);
    messages.Clear();
    EXPECT_FALSE(TypeIntoCell(g, 1, 1, "123"));
    EXPECT_TRUE(Said("ｻﾌﾞｸﾞﾙｰﾌﾟが選択されていません。"));
}

TEST_F(CadZairyouTaiouWndTest, InsertDeleteAndRestoreMoveTheSlotsAndWriteTheDatabase)
{
    AddGroup(1, "g", 1);
    AddSubGroup(10001, 1, "s", 1);
    // Codes 100 to 109 all have three digits, so the order by text is also the order by number,
    // and row n shows 99 + n.
    for (int i = 0; i < 10; ++i) AddRow(10001, std::to_string(100 + i).c_str(), 100 + i);
    CCadZairyouTaiouWnd* w = Open();
    CSpreadSheet* g = w->Grid();
    ActivateCell(g, 1, 3);
    ClickPaneButton(w->Button(500));
    // Row 3 is free now: its code 102 went to row 4, and the last one, 109, from row 10 to 11.
    EXPECT_EQ(g->GetCellValue(1, 3), QString());
    EXPECT_EQ(g->GetCellValue(1, 4), "102");
    EXPECT_EQ(g->GetCellValue(1, 11), "109");
    EXPECT_EQ(Stored(10001).size(), 10u);  // insert writes nothing

    // Cells instead of rows: only the selection goes.
    ActivateCell(g, 2, 2);
    // Columns 1 and 2 of rows 2 to 4: a block of cells that the delete button must not take for
    // whole rows.
    g->SetBlockMode(true);
    g->SetCurrentCol(1);
    g->SetCurrentRow(2);
    g->SetBlockEndCol(2);
    g->SetBlockEndRow(4);
    g->RunAction(CSpreadSheet::ActionSelectBlock);
    const std::size_t asked = messages.Messages().size();
    ClickPaneButton(w->Button(503));
    EXPECT_EQ(messages.Messages().size(), asked);
    EXPECT_EQ(g->GetCellValue(1, 2), "101");

    // Rows 4 to 6 (102, 103, 104), asked with the range.
    SelectGridRows(g, 4, 6);
    messages.QueueAnswer(IDYES);
    ClickPaneButton(w->Button(503));
    EXPECT_EQ(messages.Messages().back().text, "選択した 4 行目から 6 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "削除の確認");
    EXPECT_EQ(g->GetCellValue(1, 4), "105");
    // Ten rows less the three deleted; those that only moved up in the grid keep their records.
    EXPECT_EQ(Stored(10001).size(), 7u);
    // Command 32104 can be given once after a delete: it puts the rows back into their old slots,
    // writes them to the database again and is then disabled.
    EXPECT_TRUE(w->IsCommandEnabled(32104));
    w->OnCommand(32104);
    EXPECT_EQ(g->GetCellValue(1, 4), "102");
    EXPECT_EQ(g->GetCellValue(1, 7), "105");
    EXPECT_EQ(Stored(10001).size(), 10u);
    EXPECT_FALSE(w->IsCommandEnabled(32104));
}

TEST_F(CadZairyouTaiouWndTest, DeleteDropsTheSelectionWhateverItHeld)
{
    AddGroup(1, "g", 1);
    AddSubGroup(10001, 1, "s", 1);
    for (int i = 0; i < 3; ++i) AddRow(10001, std::to_string(100 + i).c_str(), 100 + i);
    CCadZairyouTaiouWnd* w = Open();
    CSpreadSheet* g = w->Grid();
    // A block of cells: nothing asked, nothing deleted, the block dropped.
    g->SetBlockMode(true);
    g->SetCurrentCol(1);
    g->SetCurrentRow(1);
    g->SetBlockEndCol(2);
    g->SetBlockEndRow(2);
    g->RunAction(CSpreadSheet::ActionSelectBlock);
    // Leaving block mode keeps the block, as the next line makes sure, so the delete button meets
    // a real selection.
    g->SetBlockMode(false);
    ASSERT_TRUE(g->IsBlockSelected());
    ClickPaneButton(w->Button(503));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(g->IsBlockSelected());
    // Used rows and No: the rows stay, the selection goes.
    SelectGridRows(g, 1, 2);
    messages.QueueAnswer(IDNO);
    ClickPaneButton(w->Button(503));
    EXPECT_EQ(messages.Messages().back().text, "選択した 1 行目から 2 行目までを削除しますか？");
    EXPECT_EQ(g->GetCellValue(1, 1), "100");
    EXPECT_FALSE(g->IsBlockSelected());
    // Empty rows go without a question.
    SelectGridRows(g, 5, 6);
    ClickPaneButton(w->Button(503));
    // Still the one question from the step before: only three rows were added, so 5 and 6 hold
    // nothing to ask about.
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Stored(10001).size(), 3u);
}

TEST_F(CadZairyouTaiouWndTest, GroupDialogGivesCodesAndTheWindowDeletesVanishedGroups)
{
    Standard();
    AddGroup(3, "空調", 2);
    CCadZairyouTaiouWnd* w = Open();
    ScriptedDialogs dialogs;
    // Delete group 1 (asked with its name): its subgroups and rows go with it.
    dialogs.Answer([this](QDialog& d) {
        // The cast holds only because command 1394 opens a CCadGroupDlg; answers therefore have to
        // be queued in the order in which the dialogs open.
        auto& dlg = static_cast<CCadGroupDlg&>(d);
        EXPECT_EQ(d.objectName(), "148");
        CSpreadSheet* g = dlg.Grid();
        EXPECT_EQ(g->GetCellValue(2, 1), QStringLiteral("電灯"));
        EXPECT_FALSE(TypeIntoCell(g, 1, 1, "9"));  // the hidden code column
        // The active cell tells the delete button which row is meant.
        ActivateCell(g, 2, 1);
        messages.QueueAnswer(IDYES);
        ClickPaneButton(Child<CPaneButton>(&d, 503));
        EXPECT_EQ(messages.Messages().back().caption, "削除確認");
        EXPECT_EQ(g->GetCellValue(2, 1), QStringLiteral("空調"));
        ClickPaneButton(Child<CPaneButton>(&d, 2160));
    });
    // The dialog runs within this call. After it the window removes what belonged to the codes
    // that vanished from the list, here the subgroups and rows of group 1.
    w->OnCommand(1394);
    EXPECT_EQ(w->GroupList()->count(), 1);
    EXPECT_TRUE(Stored(10001).empty());
    // A name in row 4 takes the freed code 1, and the slot number is its 行番号.
    dialogs.Answer([](QDialog& d) {
        CSpreadSheet* g = static_cast<CCadGroupDlg&>(d).Grid();
        ASSERT_TRUE(TypeIntoCell(g, 2, 4, QStringLiteral("動力")));
        EXPECT_EQ(g->GetCellValue(1, 4), "1");
        Grab(&d, "cad_group_dlg");
        ClickPaneButton(Child<CPaneButton>(&d, 2160));
    });
    w->OnCommand(1394);
    EXPECT_EQ(w->GroupList()->count(), 2);
    EXPECT_EQ(w->GroupList()->itemText(0), QStringLiteral("空調"));
    EXPECT_EQ(w->GroupList()->itemText(1), QStringLiteral("動力"));
    {
        CCadZairyouTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        ASSERT_EQ(db.Seek(0, CCadZairyouTaiouDb::kGroupCodeKey, 1, 2), 1);
        CadGroupRec r;
        int row = 0;
        ASSERT_EQ(db.ReadGroup(r, row), 1);
        EXPECT_EQ(SjisFieldText(r.name), Sjis("動力"));
        // Second in the window's list, but stored with row 4, the slot it was typed into: gaps
        // between the slots are kept.
        EXPECT_EQ(row, 4);
    }

    // Esc changes nothing; subgroups of group 3 get 30001.
    dialogs.Answer(QDialog::Rejected);
    w->OnCommand(1394);
    EXPECT_EQ(w->GroupList()->count(), 2);
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CCadSubGroupDlg&>(d);
        ASSERT_TRUE(TypeIntoCell(dlg.Grid(), 2, 1, "sub"));
        // The first number of the chosen group, 3 * 10000 + 1, as group 3 has no subgroup yet.
        EXPECT_EQ(dlg.Grid()->GetCellValue(1, 1), "30001");
        Grab(&d, "cad_subgroup_dlg");
        ClickPaneButton(Child<CPaneButton>(&d, 2160));
    });
    w->OnCommand(1395);
    EXPECT_EQ(w->SubGroupList()->count(), 1);
    // The list carries the code as the item's data, so a subgroup is known by its code and not by
    // its text.
    EXPECT_EQ(w->SubGroupList()->currentData().toInt(), 30001);
}

TEST_F(CadZairyouTaiouWndTest, PanelsFollowTheColumnAndAssignmentsWriteTheirKind)
{
    Standard();
    // Table 独自 (1), class 1: a major, a second middle, a material with 行番号 7.
    std::int64_t materialKey = 0;
    {
        CZairyouDb db;
        // Opened on table 1, so the browse lists can show this material only after the combo box
        // below has been switched to that table.
        ASSERT_EQ(db.Open(1, 1), 1);
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, "M");
        major.kubun = 1;
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        for (int i = 1; i <= 2; ++i) {
            ZairyouChuubunruiRec middle{};
            CopySjisField(middle.name, "m" + std::to_string(i));
            middle.parentKey = major.key;
            middle.row = static_cast<std::int16_t>(i);
            ASSERT_EQ(db.WriteMiddle(middle), 1);
            // Only the second middle gets a material, so the lists have to be clicked through to
            // index 1 to reach it.
            if (i == 2) {
                ZairyouShousaiRec d{};
                CopySjisField(d.name, Sjis("材料"));
                d.parentKey = middle.key;
                d.row = 7;
                ASSERT_EQ(db.WriteDetail(d), 1);
                // Kept outside the block, as the record with the key that WriteDetail filled in
                // ends here.
                materialKey = d.key;
            }
        }
    }
    // The unit selector of the unit pick-up, as the program hands it in.
    CadTantaiServices real;
    // Gives the window a widget and a function that shows or hides it, so the window need not know
    // the selector's class. The picked function is copied into the connection, and sel as its
    // context ends that connection when the widget is destroyed.
    real.makePanel = [](QWidget* parent, const QRect& rect, std::function<void(qint64)> picked) {
        auto* sel = new CKoujiBunyaSlctWnd(parent);
        sel->Create(rect, parent, CKoujiBunyaSlctWnd::kId);
        QObject::connect(sel, &CKoujiBunyaSlctWnd::symbolClicked, sel, [picked](qint64 key) { picked(key); });
        return CadTantaiServices::Panel{sel, [sel](bool show) { sel->ShowPanel(show); }};
    };
    // Set before Open, so that makePanel is there when the window needs the panel.
    CCadZairyouTaiouWnd::SetTantaiServices(real);
    CCadZairyouTaiouWnd* w = Open();
    CSpreadSheet* g = w->Grid();
    ClickCell(g, 7, 1);
    EXPECT_EQ(w->Panel(), 1);
    ASSERT_NE(w->TantaiPanel(), nullptr);
    EXPECT_TRUE(w->TantaiPanel()->isVisible());
    Grab(w, "cad_taiou_panel1");
    ClickCell(g, 2, 1);
    // Column 2 belongs to no panel, so the one brought up by column 7 stays; columns 9 and 4 then
    // switch to panels 2 and 0.
    EXPECT_EQ(w->Panel(), 1);
    ClickCell(g, 9, 1);
    EXPECT_EQ(w->Panel(), 2);
    Grab(w, "cad_taiou_panel2");
    ClickCell(g, 4, 1);
    EXPECT_EQ(w->Panel(), 0);

    auto* kind = w->findChild<QComboBox*>("2164");
    auto* kubun = w->findChild<QComboBox*>("2165");
    EXPECT_FALSE(kubun->isEnabled());
    kind->setCurrentIndex(kind->findData(1));
    // Emitted by hand, as setCurrentIndex alone would leave the table unchanged; the choice of
    // table 1 also enables the kubun box.
    emit kind->activated(kind->currentIndex());
    EXPECT_EQ(w->TableChoice().kubun, 1);
    EXPECT_TRUE(kubun->isEnabled());

    auto* majors = w->findChild<CZairyouBrowseList*>("1103");
    auto* middles = w->findChild<CZairyouBrowseList*>("1104");
    auto* materials = w->findChild<CZairyouBrowseList*>("1105");
    auto click = [](CZairyouBrowseList* l, int i) {
        // Lines count from 0, and the click lands 4 pixels below the upper edge of line i.
        const QRect r = l->ListRect();
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(r.left() + 20, r.top() + i * l->RowHeight() + 4));
    };
    click(majors, 0);
    click(middles, 1);
    // Wrong column: the message, nothing written.
    ActivateCell(g, 2, 2);
    messages.Clear();
    // Index 6 is the line of 行番号 7, as the index counts from 0. The active cell in column 2 is
    // what makes the window refuse.
    click(materials, 6);
    EXPECT_TRUE(Said("歩掛材料名称か歩掛材料規格のセルをアクティブにしてください。"));
    // An empty row is refused.
    ActivateCell(g, 4, 8);
    // Called directly with the key, without a click on the list.
    w->AssignBugakeMaterial(materialKey);
    EXPECT_TRUE(Said("空白行には、歩掛材料を対応させられません。"));
    // Row 2 (code 120, CAD材料ＩＤ 11).
    ActivateCell(g, 5, 2);
    w->AssignBugakeMaterial(materialKey);
    EXPECT_EQ(g->GetCellValue(4, 2), QStringLiteral("材料"));
    const CadZairyouTaiouRec stored = Stored(10001).at(11);
    EXPECT_EQ(Val(stored.bugakeKey), materialKey);
    EXPECT_EQ(Val(stored.bugakeTable), 1);
    // Comes to 7 + 500 + 0 + 1 = 508, where the 7 is the material's 行番号 set above.
    EXPECT_EQ(Val(stored.bugakeOrder), 7 + 500 * 1 + 100000 * 0 + 1);
    // The composite key is still 0 and the name still the one AddRow gave: an assignment writes
    // the fields of its own kind and leaves the others.
    EXPECT_EQ(Val(stored.fukugouKey), 0);
    EXPECT_STREQ(stored.name, "n120");

    // A unit without its labour-rated material is refused.
    CadTantaiServices services;
    // Takes the place of the unit database: key 5 is found but has empty texts, other keys are not
    // found, and each result leads to a message of its own.
    services.load = [](std::int64_t key, TantaiShousaiRec& out) {
        out = TantaiShousaiRec{};
        out.key = key;
        return key == 5 ? 1 : 0;
    };
    // Swapped while the window is open, and the assignments below already go through the new load:
    // the services are looked up when used, not kept from Open.
    CCadZairyouTaiouWnd::SetTantaiServices(services);
    ActivateCell(g, 6, 2);
    w->AssignTantaiMaterial(5);
    EXPECT_TRUE(Said("単体詳細の名称と規格が入力されていません。"));
    w->AssignTantaiMaterial(6);
    EXPECT_TRUE(Said("この単体シンボルには、単体詳細データが入っていません。"));
    // Neither refusal may leave a unit key in the row that got the material above.
    EXPECT_EQ(Val(Stored(10001).at(11).tantaiKey), 0);
}
