#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/ui/BikouChuushakuPane.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "KeihiUiFixture.h"

namespace {

class BikouChuushakuPaneTest : public KeihiUiTest {
protected:
    void TearDown() override
    {
        delete pane.data();
        KeihiUiTest::TearDown();
    }
    CBikouChuushakuPane& Open()
    {
        pane = new CBikouChuushakuPane;
        EXPECT_TRUE(pane->Open(mainWindow.get(), 924));
        return *pane;
    }
    CSpreadSheet& Grid() { return *pane->Grid(pane->CurrentTab()); }
    void Activate(int row)
    {
        Grid().SetCurrentCol(1);
        Grid().SetCurrentRow(row);
        Grid().RunAction(CSpreadSheet::ActionActivateCell);
    }
    static std::string Master(const char* name)
    {
        return ReadWholeFile(Folders::Master() / name).value_or("<none>");
    }

    QPointer<CBikouChuushakuPane> pane;
    ScriptedDialogs dialogs;
    RecordingMessageService messages;
};

// First use: the built-in remarks on both remark tabs and "支給品"; OK without a change writes
// nothing; deleting asks only for a named row, erasing never asks; the supplied-material remark
// still being typed is taken by OK, and 備考.mas then holds the remarks and the kind-5 line.
TEST_F(BikouChuushakuPaneTest, BuiltInRemarksEditsAndSaving)
{
    CBikouChuushakuPane& p = Open();
    p.SelectTab(3);
    EXPECT_EQ(Grid().GetCellValue(1, 1), QStringLiteral("追加工事"));
    EXPECT_EQ(Grid().GetCellValue(1, 5), QStringLiteral("その他"));
    p.SelectTab(2);
    EXPECT_EQ(Cp932ToUtf8(p.ShikyuuhinBikou()), "支給品");
    Grab(p, "bikou-chuushaku-pane");
    p.OnCommand(2000);
    EXPECT_EQ(Master("備考.mas"), "<none>");
    EXPECT_EQ(Master("注釈.mas"), "<none>");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CBikouChuushakuPane& again = Open();
    again.SelectTab(2);
    Activate(2);
    messages.QueueAnswer(IDYES);
    again.OnCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "別途工事\nを削除しますか？");
    EXPECT_EQ(Grid().GetCellValue(1, 2), QStringLiteral("変更工事"));
    Activate(10);
    again.OnCommand(503);  // an empty row: no question
    Activate(1);
    again.OnCommand(32102);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Grid().GetCellValue(1, 1), QString());

    QTest::mouseClick(&again, Qt::LeftButton, {}, again.ShikyuuhinBox().center());
    ASSERT_TRUE(again.ShikyuuhinEdit());
    again.ShikyuuhinEdit()->setText(QStringLiteral("お客様支給"));
    again.OnCommand(2000);
    const std::string expected = Utf8ToCp932("3, 2, 変更工事\r\n3, 3, サービス\r\n3, 4, その他\r\n"
                                             "4, 1, 追加工事\r\n4, 2, 別途工事\r\n4, 3, 変更工事\r\n4, 4, サービス\r\n"
                                             "4, 5, その他\r\n5, 0, お客様支給\r\n")
                                     .value();
    EXPECT_EQ(Master("備考.mas"), expected);
    EXPECT_EQ(Master("注釈.mas"), "<none>");
}

// Cancel writes nothing; switching tabs during a cell edit does nothing.
TEST_F(BikouChuushakuPaneTest, CancelAndTabsDuringAnEdit)
{
    CBikouChuushakuPane& p = Open();
    Activate(1);
    Grid().SetEditMode(true);
    ASSERT_TRUE(Grid().GetEditMode());
    p.SelectTab(1);
    EXPECT_EQ(p.CurrentTab(), 0);
    Grid().SetEditMode(false);
    p.SelectTab(1);
    EXPECT_EQ(p.CurrentTab(), 1);
    Activate(3);
    EXPECT_FALSE(p.IsCommandEnabled(32102));  // nothing to erase
    p.OnCommand(2001);
    EXPECT_EQ(Master("注釈.mas"), "<none>");
    EXPECT_EQ(Master("備考.mas"), "<none>");
}

// The remark panes delete only the active row, even with a block selected, and keep the block.
TEST_F(BikouChuushakuPaneTest, DeleteTakesTheActiveRowOnly)
{
    CBikouChuushakuPane& p = Open();
    p.SelectTab(3);
    Activate(2);
    Grid().SetBlockEndCol(1);
    Grid().SetBlockEndRow(4);
    Grid().SetBlockMode(true);
    Grid().RunAction(CSpreadSheet::ActionSelectBlock);
    Grid().SetBlockMode(false);
    ASSERT_TRUE(Grid().IsBlockSelected());
    messages.QueueAnswer(IDNO);
    ClickPaneButton(p.Button(503));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "別途工事\nを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    messages.QueueAnswer(IDYES);
    ClickPaneButton(p.Button(503));
    EXPECT_EQ(Grid().GetCellValue(1, 2), QStringLiteral("変更工事"));
    EXPECT_EQ(Grid().GetCellValue(1, 3), QStringLiteral("サービス"));
    EXPECT_TRUE(Grid().IsBlockSelected());
}

}  // namespace
