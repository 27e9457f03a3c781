// The unit pick-up sheet's window: a pick through the work-field, group and symbol palettes and
// dialog 194, the full-table refusal, a change of a picked row, the palettes' modes and clicks,
// dialogs 195 and 30740, the row commands with their questions, and grabs to look at.
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "estimate/tantai/ui/TantaiShousaiDlg.h"
#include "estimate/tantai/TantaiFixture.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"

namespace {

QString Grab(const char* name) { return QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"; }

// A click inside the figure of a palette slot.
void ClickSlot(CFigurePalette* p, int slot)
{
    const PaletteGeometry& g = p->Geometry();
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(g.FigureLeft(slot) + 20, g.FigureTop(slot, p->TopRow()) + 20));
}

// A pane button sends its command just after the release: the event loop runs until it has.
void ClickPaneButton(QWidget& parent, int id)
{
    auto* b = parent.findChild<CPaneButton*>(QString::number(id));
    ASSERT_NE(b, nullptr) << id;
    bool sent = false;
    const auto c = QObject::connect(b, &CPaneButton::commandIssued, b, [&sent](int) { sent = true; });
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    for (int i = 0; i < 300 && !sent; ++i) QTest::qWait(10);
    QObject::disconnect(c);
}

class TantaiHiroidashiSheetTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        header.tankaRank = 2;  // rank B
        header.genkaRank = 0;
        seed = SeedTantaiMaster();
    }
    std::unique_ptr<CTantaiHiroidashiSheet> Make()
    {
        auto s = std::make_unique<CTantaiHiroidashiSheet>();
        s->CreateSheet(QRect(0, 0, 1000, 700), header, "JOB0000000001");
        s->rebuild = [this] { ++rebuilds; };
        s->editState = [this](int state) { edits.push_back(state); };
        s->show();
        s->ShowSheet(true);
        s->Load(7, 1);
        return s;
    }

    KoujiJouhouRec header{};
    TantaiSeed seed;
    int rebuilds = 0;
    std::vector<int> edits;
};

TEST_F(TantaiHiroidashiSheetTest, APickThroughThePalettesFillsTheFirstEmptyRow)
{
    auto s = Make();
    CKoujiBunyaSlctWnd* panel = s->Selector();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Combo()->currentText(), QStringLiteral("電灯設備"));
    EXPECT_EQ(panel->Mode(), 0);
    EXPECT_FALSE(panel->BackButton()->isVisible());
    EXPECT_TRUE(s->grab().save(Grab("TantaiHiroidashiSheet_groups")));

    // An empty group slot is selected but opens nothing.
    ClickSlot(panel->Groups(), 5);
    EXPECT_EQ(panel->Groups()->Selected(), 5);
    EXPECT_EQ(panel->Mode(), 0);
    ClickSlot(panel->Groups(), 0);
    ASSERT_EQ(panel->Mode(), 1);
    EXPECT_TRUE(panel->BackButton()->isVisible());
    EXPECT_EQ(Val(panel->Symbols()->Preview().key), seed.group);

    s->Table().MutableRow(1).rowKey = 99;  // the first empty row is 2
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CTantaiShousaiDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("単体材料詳細 - 新規拾い出し"));
        EXPECT_EQ(dlg.UnitGrid()->GetCellValue(5, 1), QStringLiteral("8000.0"));
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(1, 2), QStringLiteral("配線"));
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(3, 1), QStringLiteral("A"));
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(8, 1), QStringLiteral("10.0"));  // 標準原価
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(9, 1), QStringLiteral("102.0"));  // 単価B
        EXPECT_TRUE(dlg.grab().save(Grab("TantaiShousaiDlg_new")));
        // The 露出 box shows the other composition; back to 埋込 shows the first unchanged.
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, dlg.SekouBox(kSekouRoshutsu).center());
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(3, 1), QStringLiteral("E"));
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, dlg.SekouBox(kSekouUmekomi).center());
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(3, 1), QStringLiteral("A"));
        ClickPaneButton(dlg, CTantaiShousaiDlg::kOkId);
    });
    ClickSlot(panel->Symbols(), 3);
    const TantaiHiroiRec& r = s->Table().Row(2);
    ASSERT_NE(Val(r.rowKey), 0);
    EXPECT_EQ(Val(r.tantaiKey), seed.symbol);
    EXPECT_EQ(Val(r.uriTanka), 8000 * 10000);
    EXPECT_EQ(Val(r.suuryou), 10000);
    EXPECT_EQ(Val(r.sekou), kSekouUmekomi);
    EXPECT_EQ(Val(r.umekomi[0].materialKey), seed.a);
    EXPECT_EQ(s->Grid()->GetCellValue(2, 2), QStringLiteral("ダウンライト"));
    EXPECT_EQ(s->Grid()->GetCellValue(8, 2), QStringLiteral("埋込"));
    EXPECT_EQ(s->Grid()->GetCellValue(9, 2), QStringLiteral("Ｆ材"));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(s->grab().save(Grab("TantaiHiroidashiSheet_symbols")));

    // The back button and the combo return to the groups.
    ClickPaneButton(*panel, CKoujiBunyaSlctWnd::kBackId);
    EXPECT_EQ(panel->Mode(), 0);
}

TEST_F(TantaiHiroidashiSheetTest, AFullTableRefusesThePickBeforeTheDialog)
{
    auto s = Make();
    for (int r = 1; r <= kTantaiHiroiRows; ++r) s->Table().MutableRow(r).rowKey = r;
    ScriptedDialogs none;  // any dialog would fail the test
    s->OnPick(seed.symbol);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "単体拾い出しテーブルが満杯です");
    EXPECT_EQ(messages.Messages()[0].caption, "単体材料の拾い出し");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);
}

TEST_F(TantaiHiroidashiSheetTest, AChangeThroughDialog194ReplacesTheRowOnlyWhenItDiffers)
{
    auto s = Make();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { ClickPaneButton(d, CTantaiShousaiDlg::kOkId); });
        s->OnPick(seed.symbol);
    }
    ASSERT_TRUE(s->Table().IsUsed(1));
    rebuilds = 0;
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("単体材料詳細 - 拾出済材料の変更"));
        ClickPaneButton(d, CTantaiShousaiDlg::kOkId);  // nothing changed
    });
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CTantaiShousaiDlg&>(d);
        EXPECT_TRUE(dlg.grab().save(Grab("TantaiShousaiDlg_change")));
        // Dialog 195 on 配線: the marked material unmarked, then OK takes the category out.
        dialogs.Answer([&](QDialog& k) {
            auto& choose = static_cast<CTantaiKouseiSentakuDlg&>(k);
            EXPECT_EQ(choose.windowTitle(), QStringLiteral("単体構成選択 - [配線]"));
            EXPECT_EQ(choose.Grid()->GetCellValue(1, 1), QStringLiteral("●"));
            EXPECT_TRUE(choose.grab().save(Grab("TantaiKouseiSentakuDlg")));
            emit choose.Grid()->clicked(1, 1);
            EXPECT_EQ(choose.choice, 0);
            emit choose.Grid()->clicked(1, 3);  // an empty row cannot be chosen
            EXPECT_EQ(choose.choice, 0);
            Press(k, 1);
        });
        dlg.ChooseCategory(1);
        EXPECT_EQ(dlg.KouseiGrid()->GetCellValue(3, 2), QString());
        ClickPaneButton(d, CTantaiShousaiDlg::kOkId);
    });
    emit s->Grid()->doubleClicked(0, 1);
    EXPECT_EQ(rebuilds, 0);
    emit s->Grid()->doubleClicked(0, 1);
    EXPECT_EQ(Val(s->Table().Row(1).umekomi[1].materialKey), 0);
    EXPECT_EQ(rebuilds, 1);

    // A free row has no unit to change.
    ASSERT_TRUE(s->Table().MakeFreeRow(5, "X"));
    emit s->Grid()->doubleClicked(0, 5);
}

TEST_F(TantaiHiroidashiSheetTest, TheComboSwitchesWorkFieldsAndReturnsToTheGroups)
{
    auto s = Make();
    CKoujiBunyaSlctWnd* panel = s->Selector();
    ClickSlot(panel->Groups(), 0);
    ASSERT_EQ(panel->Mode(), 1);
    // Entry 2 has no work field: an empty group palette, back in mode 0.
    panel->Combo()->setCurrentIndex(1);
    emit panel->Combo()->activated(1);
    EXPECT_EQ(panel->Mode(), 0);
    EXPECT_EQ(Val(panel->Groups()->Slots()[0].key), 0);
}

TEST_F(TantaiHiroidashiSheetTest, SekouHouhouChoosesAndIsPulledInsideTheMainWindow)
{
    QWidget main;
    main.setGeometry(50, 50, 900, 700);
    main.show();
    SetDialogBoundsWindow(&main);
    CSekouHouhouDlg dlg(&main);
    const QPoint origin = main.mapToGlobal(QPoint(0, 0));
    dlg.position = QPoint(origin.x() + 880, origin.y() + 690);
    dlg.method = kSekouRoshutsu;
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        const QRect frame = d.frameGeometry();
        EXPECT_LE(frame.right(), origin.x() + 900 - 1);
        EXPECT_LE(frame.bottom(), origin.y() + 700 - 2 - 1);
        EXPECT_EQ(dlg.List()->currentRow(), 1);
        EXPECT_TRUE(d.grab().save(Grab("SekouHouhouDlg")));
        // Without a selection OK does nothing.
        dlg.List()->clearSelection();
        dlg.List()->setCurrentItem(nullptr);
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        dlg.List()->setCurrentRow(0);
        Press(d, 1);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.method, kSekouUmekomi);
    SetDialogBoundsWindow(nullptr);
}

// Typed rows R1…R5, then the commands as the pane sends them, with the rows chosen and the move
// ended by the user's clicks on the grid.
TEST_F(TantaiHiroidashiSheetTest, RowCommandsAskTheirQuestionsAndAMoveEndsAtTheClickedRow)
{
    auto s = Make();
    CSpreadSheet* g = s->Grid();
    for (int r = 1; r <= 5; ++r) ASSERT_TRUE(TypeIntoCell(g, 2, r, QStringLiteral("R%1").arg(r)));
    const auto names = [g] {
        QStringList n;
        for (int r = 1; r <= 6; ++r) n << g->GetCellValue(2, r);
        return n.join(',');
    };
    ASSERT_EQ(names(), QStringLiteral("R1,R2,R3,R4,R5,"));

    // Delete: a No keeps the rows and drops the block; a Yes moves the rows below up, and a
    // restore puts them back.
    SelectGridRows(g, 2, 3);
    ASSERT_TRUE(s->IsCommandEnabled(KoumokuCmd::kDelete));
    messages.QueueAnswer(IDNO);
    s->HandleCommand(KoumokuCmd::kDelete);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 2 行目から 3 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_FALSE(g->IsBlockSelected());
    EXPECT_EQ(names(), QStringLiteral("R1,R2,R3,R4,R5,"));
    SelectGridRows(g, 2, 3);
    messages.QueueAnswer(IDYES);
    s->HandleCommand(KoumokuCmd::kDelete);
    EXPECT_EQ(names(), QStringLiteral("R1,R4,R5,,,"));
    ASSERT_TRUE(s->IsCommandEnabled(KoumokuCmd::kRestore));
    s->HandleCommand(KoumokuCmd::kRestore);
    EXPECT_EQ(names(), QStringLiteral("R1,R2,R3,R4,R5,"));
    EXPECT_FALSE(s->IsCommandEnabled(KoumokuCmd::kRestore));

    // Erase asks even for one row and leaves the row empty in its place.
    messages.Clear();
    SelectGridRows(g, 4, 4);
    messages.QueueAnswer(IDYES);
    s->HandleCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 4 行目を消去しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "消去の確認");
    EXPECT_EQ(names(), QStringLiteral("R1,R2,R3,,R5,"));
    SelectGridRows(g, 4, 4);
    EXPECT_FALSE(s->IsCommandEnabled(32102));  // nothing left to erase there

    // Copy names the row; the copy goes below it.
    messages.Clear();
    ActivateCell(g, 2, 1);
    ASSERT_TRUE(s->IsCommandEnabled(KoumokuCmd::kCopy));
    messages.QueueAnswer(IDYES);
    s->HandleCommand(KoumokuCmd::kCopy);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "R1\n\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    EXPECT_EQ(names(), QStringLiteral("R1,R1,R2,R3,,R5"));

    // Move from row 1: the click on row 4's cell puts it there.
    ActivateCell(g, 2, 1);
    ASSERT_TRUE(s->IsCommandEnabled(KoumokuCmd::kMove));
    s->HandleCommand(KoumokuCmd::kMove);
    ASSERT_TRUE(s->MovePending());
    QWidget* vp = g->View()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(2, 4).center()));
    EXPECT_FALSE(s->MovePending());
    EXPECT_EQ(names(), QStringLiteral("R1,R2,R3,R1,,R5"));

    // A second press leaves move mode without moving anything; an active row scrolled out of
    // view neither moves nor copies.
    ActivateCell(g, 2, 2);
    s->HandleCommand(KoumokuCmd::kMove);
    s->HandleCommand(KoumokuCmd::kMove);
    EXPECT_FALSE(s->MovePending());
    g->SetTopRow(200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s->IsCommandEnabled(KoumokuCmd::kMove));
    EXPECT_FALSE(s->IsCommandEnabled(KoumokuCmd::kCopy));
    EXPECT_FALSE(s->IsCommandEnabled(KoumokuCmd::kInsert));
    g->SetTopRow(1);
    EXPECT_EQ(names(), QStringLiteral("R1,R2,R3,R1,,R5"));
}

TEST_F(TantaiHiroidashiSheetTest, TypedRowsAndATypedNumberThatDoesNotParse)
{
    auto s = Make();
    CSpreadSheet* g = s->Grid();
    emit g->editModeChanged(3, 4, 1, false);  // 規格 of an empty row: refused
    EXPECT_TRUE(edits.empty());
    emit g->editModeChanged(2, 4, 1, false);
    g->SetCellValue(2, 4, QStringLiteral("手入力"));
    emit g->editModeChanged(2, 4, 0, true);
    EXPECT_EQ(edits, (std::vector<int>{0, 1}));
    ASSERT_TRUE(s->Table().IsUsed(4));
    EXPECT_EQ(Val(s->Table().Row(4).free), 1);
    emit g->editModeChanged(4, 4, 1, false);
    g->SetCellValue(4, 4, QStringLiteral("3"));
    emit g->editModeChanged(4, 4, 0, true);
    EXPECT_EQ(Val(s->Table().Row(4).suuryou), 30000);
}
}  // namespace
