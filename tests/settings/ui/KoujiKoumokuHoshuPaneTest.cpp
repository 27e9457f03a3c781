#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support/PackedValue.h"

#include "common/Folders.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/ui/KoujiKoumokuHoshuPane.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "KeihiUiFixture.h"

namespace {

class KoujiKoumokuHoshuPaneTest : public KeihiUiTest {
protected:
    void TearDown() override
    {
        delete pane.data();
        KeihiUiTest::TearDown();
    }
    CKoujiKoumokuHoshuPane& Open()
    {
        pane = new CKoujiKoumokuHoshuPane;
        EXPECT_TRUE(pane->Open(mainWindow.get(), 921));
        return *pane;
    }
    // A master of names written as the file lays them out.
    static void WriteMaster(const std::vector<std::tuple<int, int, const char*>>& names)
    {
        std::string bytes;
        for (const auto& [list, row, name] : names) {
            const KoujiKoumokuMeishouRec r = CKoujiKoumokuFile::MakeRecord(list, row, Utf8ToCp932(name).value());
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        ASSERT_TRUE(WriteFileAtomic(CKoujiKoumokuFile::DefaultPath(), bytes.data(), bytes.size()));
    }
    CSpreadSheet& Grid() { return *pane->Grid(pane->CurrentTab()); }
    void Activate(int row)
    {
        Grid().SetCurrentCol(1);
        Grid().SetCurrentRow(row);
        Grid().RunAction(CSpreadSheet::ActionActivateCell);
    }
    void SelectRows(int a, int b)
    {
        Activate(a);
        Grid().SetCurrentCol(1);
        Grid().SetCurrentRow(a);
        Grid().SetBlockEndCol(1);
        Grid().SetBlockEndRow(b);
        Grid().SetBlockMode(true);
        Grid().RunAction(CSpreadSheet::ActionSelectBlock);
        Grid().SetBlockMode(false);
    }
    QStringList Names(int rows)
    {
        QStringList names;
        for (int r = 1; r <= rows; ++r) names << Grid().GetCellValue(1, r);
        return names;
    }
    static std::string Master() { return ReadWholeFile(CKoujiKoumokuFile::DefaultPath()).value_or(""); }

    QPointer<CKoujiKoumokuHoshuPane> pane;
    ScriptedDialogs dialogs;
    RecordingMessageService messages;
};

// The three lists load into their tabs; the row commands follow the edge cases; OK writes the
// master in list and row order, and a cancel writes nothing.
TEST_F(KoujiKoumokuHoshuPaneTest, RowCommandsAndSaving)
{
    WriteMaster({{0, 1, "電灯設備"}, {0, 2, "動力設備"}, {0, 4, "弱電設備"}, {0, 7, "幹線設備"}, {1, 1, "受変電"},
                 {2, 3, "照明器具"}, {0, 4, "弱電設備工事"}, {5, 1, "捨てる"}});
    CKoujiKoumokuHoshuPane& p = Open();
    EXPECT_EQ(Names(7), (QStringList{"電灯設備", "動力設備", "", "弱電設備工事", "", "", "幹線設備"}));
    p.SelectTab(2);
    EXPECT_EQ(Grid().GetCellValue(1, 3), QStringLiteral("照明器具"));
    p.SelectTab(0);
    Grab(p, "koujikoumoku-pane");

    Activate(100);
    EXPECT_FALSE(p.IsCommandEnabled(500));  // nothing below row 100

    SelectRows(3, 5);
    messages.QueueAnswer(IDYES);
    p.OnCommand(32102);
    EXPECT_EQ(messages.Messages().back().text, "3行から5行まで\nを消去しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "消去の確認");
    EXPECT_EQ(Names(7), (QStringList{"電灯設備", "動力設備", "", "", "", "", "幹線設備"}));

    Activate(7);
    p.OnCommand(501);
    ASSERT_TRUE(p.IsMoving());
    emit Grid().clicked(1, 2);
    EXPECT_FALSE(p.IsMoving());
    EXPECT_EQ(Names(4), (QStringList{"電灯設備", "幹線設備", "動力設備", ""}));

    // Restoring into a taken row inserts a blank row first.
    Activate(1);
    dialogs.Answer([](QDialog& d) {
        emit static_cast<CFukkatsuDlg&>(d).Grid()->clicked(1, 1);
        Press(d, 1);
    });
    p.OnCommand(513);
    EXPECT_EQ(Grid().GetCellValue(1, 4), QStringLiteral("弱電設備工事"));

    const std::string before = Master();
    p.OnCommand(2001);  // cancel
    EXPECT_EQ(Master(), before);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CKoujiKoumokuHoshuPane& again = Open();
    SelectRows(1, 1);
    messages.QueueAnswer(IDYES);
    again.OnCommand(503);
    EXPECT_EQ(messages.Messages().back().text, "電灯設備\nを削除しますか？");
    QSignalSpy closed(&again, &CKoujiKoumokuHoshuPane::closed);
    again.OnCommand(2000);
    EXPECT_EQ(closed.size(), 1);
    const std::string bytes = Master();
    ASSERT_EQ(bytes.size(), 5u * 43);  // three job items left, then one name of each division
    auto rec = [&](std::size_t i) {
        KoujiKoumokuMeishouRec r;
        std::memcpy(&r, bytes.data() + i * 43, 43);
        return r;
    };
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(rec(0).name)), "動力設備");
    EXPECT_EQ(Val(rec(0).row), 1);
    EXPECT_EQ(Val(rec(2).row), 6);  // 幹線設備 moved up with the rows below
    EXPECT_EQ(Val(rec(3).list), 1);
    EXPECT_EQ(Val(rec(4).list), 2);
    EXPECT_EQ(Val(rec(4).row), 3);
}

// The row commands from the buttons: a "no" keeps a block of cells selected and a "yes" deletes
// it; a move starts from a row scrolled out of view; a restore that has no room says so.
TEST_F(KoujiKoumokuHoshuPaneTest, RowButtons)
{
    WriteMaster({{0, 1, "電灯設備"}, {0, 2, "動力設備"}, {0, 3, "弱電設備"}, {0, 4, "幹線設備"}});
    CKoujiKoumokuHoshuPane& p = Open();
    CSpreadSheet* g = &Grid();

    SelectRows(2, 3);
    messages.QueueAnswer(IDNO);
    ClickPaneButton(p.Button(503));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages().back().text, "2行から3行まで\nを削除しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "削除の確認");
    EXPECT_EQ(Names(4), (QStringList{"電灯設備", "動力設備", "弱電設備", "幹線設備"}));
    EXPECT_TRUE(g->IsBlockSelected());
    messages.QueueAnswer(IDYES);
    ClickPaneButton(p.Button(503));
    EXPECT_EQ(Names(3), (QStringList{"電灯設備", "幹線設備", ""}));
    EXPECT_FALSE(g->IsBlockSelected());

    ActivateCell(g, 1, 2);
    ClickPaneButton(p.Button(500));
    EXPECT_EQ(Names(3), (QStringList{"電灯設備", "", "幹線設備"}));

    ActivateCell(g, 1, 1);
    QScrollBar* bar = g->View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    ASSERT_FALSE(g->IsCellVisible(1, 1));
    ClickPaneButton(p.Button(501));
    ASSERT_TRUE(p.IsMoving());
    bar->setValue(0);
    QApplication::processEvents();
    QTableView* v = g->View();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(3, 0)).center());
    QApplication::processEvents();
    EXPECT_FALSE(p.IsMoving());
    EXPECT_EQ(Names(4), (QStringList{"", "", "幹線設備", "電灯設備"}));

    // Row 2 is free; row 3 is taken and the last row holds a name, so 弱電設備 cannot go back.
    ASSERT_TRUE(TypeIntoCell(g, 1, 100, QStringLiteral("末尾")));
    dialogs.Answer([](QDialog& d) {
        emit static_cast<CFukkatsuDlg&>(d).Grid()->clicked(1, 1);
        emit static_cast<CFukkatsuDlg&>(d).Grid()->clicked(1, 2);
        Press(d, 1);
    });
    ClickPaneButton(p.Button(513));
    EXPECT_EQ(messages.Messages().back().text, "一部／全部が復活できません。");
    EXPECT_EQ(Names(4), (QStringList{"", "動力設備", "幹線設備", "電灯設備"}));
}

}  // namespace
