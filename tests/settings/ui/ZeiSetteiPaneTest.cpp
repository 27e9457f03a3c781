/*
 * Drives the tax settings pane with mouse and keys and compares the file it leaves behind byte by
 * byte. Box 1 edits the tax name and box 2 the rate, both through one in-place editor, while radio
 * buttons set two flags. Changes gather in a working record that Commit writes. Destroying a
 * modified pane writes it too, unless ClearModified was called first, so several tests put the
 * pane in an inner scope and look at the file after it.
 */
#include <gtest/gtest.h>

#include "common/ui/InplaceEdit.h"
#include <QRadioButton>
#include <QTest>

#include "platform/FileIo.h"
#include "platform/ui/Ime.h"
#include "settings/ui/ZeiSetteiPane.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

class ZeiSetteiPaneTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "税設定.inf"; }
    // A missing file reads as empty, so comparing with a full record fails instead of crashing.
    std::string FileHex() const { return BytesToHex(ReadWholeFile(file()).value_or("")); }
    // A failed ASSERT_TRUE leaves just this helper; the calling test goes on.
    void CreatePane(CZeiSetteiPane& pane)
    {
        ASSERT_TRUE(pane.Create(QRect(0, 0, 300, 121), 1411));
        pane.Show(1);
    }
    static void ClickBox(CZeiSetteiPane& pane, int field)
    {
        QTest::mouseClick(&pane, Qt::LeftButton, {}, CZeiSetteiPane::FieldBox(field).center());
    }
    // Replaces the whole text of the open editor. A key of 0 sends no key and leaves the edit
    // open, which the tests of cancel and destruction rely on.
    static void Type(CZeiSetteiPane& pane, const QString& text, int key)
    {
        ASSERT_TRUE(pane.IsEditing());
        pane.Editor()->setText(text);
        if (key) QTest::keyClick(pane.Editor(), static_cast<Qt::Key>(key));
    }
};

TEST_F(ZeiSetteiPaneTest, EditsAndCommitWriteTheRecord)
{
    // The record is 32 bytes: an 11-byte name field, 5 zero bytes, the rate as 8 bytes with the
    // low byte first (50c3 is 50000), two 2-byte flags and 4 more bytes. It must be on disk before
    // the pane is created.
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes("8fc194ef90c5 00000000 00 0000000000 50c3000000000000 0100 0000 00000000")));
    CZeiSetteiPane pane;
    CreatePane(pane);
    EXPECT_EQ(pane.windowTitle(), QString::fromUtf8("税設定"));
    EXPECT_TRUE(pane.findChild<QRadioButton*>("1014")->isChecked());
    EXPECT_TRUE(pane.findChild<QRadioButton*>("1017")->isChecked());

    // Clicking the button that is already checked must not count as a change, or closing the pane
    // would rewrite the file for nothing.
    pane.findChild<QRadioButton*>("1014")->click();  // already 有り
    EXPECT_FALSE(pane.Settei().IsModified());
    EXPECT_TRUE(pane.findChild<QRadioButton*>("1014")->isChecked());

    ClickBox(pane, 1);
    Type(pane, QString::fromUtf8("ＶＡＴ"), Qt::Key_Escape);  // Esc keeps the old name
    EXPECT_EQ(pane.Settei().Name(), HexToBytes("8fc194ef90c5"));
    ClickBox(pane, 1);
    pane.Editor()->clear();
    // Each of these characters takes two CP932 bytes, so five fill the ten bytes and the sixth is
    // refused. Inserting them singly tests the limit at every step.
    for (QChar ch : QString::fromUtf8("あいうえおか")) pane.Editor()->insert(QString(ch));  // typed one by one
    EXPECT_EQ(pane.Editor()->text(), QString::fromUtf8("あいうえお"));  // ten bytes at most
    ClickBox(pane, 2);  // another box ends the edit and keeps the text
    EXPECT_EQ(pane.Settei().Name(), HexToBytes("82a082a282a482a682a8"));
    EXPECT_EQ(pane.SelectedField(), 2);
    EXPECT_EQ(pane.Editor()->text(), "5");
    // Letters and a rate below zero are refused with the tax dialog's words; the rate stays.
    messages.Clear();
    // Return ends the edit even when the rate is refused, so box 2 is clicked again before the
    // next try.
    Type(pane, "ab", Qt::Key_Return);
    ClickBox(pane, 2);
    Type(pane, "-3", Qt::Key_Return);
    EXPECT_EQ(pane.Settei().Working().rate, 50000);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "税率が不正です");
    EXPECT_EQ(messages.Messages()[1].text, "税率がマイナスです");
    ClickBox(pane, 2);
    Type(pane, "8", Qt::Key_Return);
    EXPECT_EQ(pane.Settei().Working().rate, 80000);
    pane.findChild<QRadioButton*>("1016")->click();
    EXPECT_TRUE(pane.findChild<QRadioButton*>("1016")->isChecked());
    EXPECT_FALSE(pane.findChild<QRadioButton*>("1017")->isChecked());

    ASSERT_TRUE(pane.Commit());
    // The name now fills ten bytes and its closing zero, 80380100 is 80000 with the low byte
    // first, and the second flag has become 1 through button 1016.
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes("82a082a282a482a682a8 00 0000000000 8038010000000000 0100 0100 00000000")));
}

TEST_F(ZeiSetteiPaneTest, CancelLeavesTheFileUnchanged)
{
    {
        CZeiSetteiPane pane;
        CreatePane(pane);
        pane.findChild<QRadioButton*>("1014")->click();
        ClickBox(pane, 2);
        Type(pane, "10", Qt::Key_Return);
        // Drops the flag and rate changes, so the destructor at the end of this scope has nothing
        // to save.
        pane.ClearModified();
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(ZeiSetteiPaneTest, CancelDropsAnOpenEditAndDestructionTakesOne)
{
    {
        CZeiSetteiPane pane;
        CreatePane(pane);
        ClickBox(pane, 1);
        Type(pane, QStringLiteral("VAT"), 0);
        // Must discard the text still in the editor as well; otherwise the destructor would take
        // it as a change and create the file.
        pane.ClearModified();
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
    {
        CZeiSetteiPane pane;  // destroyed with the work area: the open edit is a change
        CreatePane(pane);
        ClickBox(pane, 1);
        Type(pane, QStringLiteral("VAT"), 0);
    }
    // A folder that held no tax settings stores the new-folder rate with the name.
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes("564154 00000000000000 00 0000000000 a086010000000000 0000 0000 00000000")));
}

TEST_F(ZeiSetteiPaneTest, ANameOutsideTheCodePageIsRefusedWithAMessage)
{
    CZeiSetteiPane pane;
    CreatePane(pane);
    ClickBox(pane, 1);
    // These four UTF-8 bytes are one emoji, which CP932 cannot hold. The default name must stay,
    // and the refused edit must not mark the pane as modified.
    Type(pane, QString::fromUtf8("\xF0\x9F\x98\x80"), Qt::Key_Return);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "この文字は税名称に使用できません。");
    EXPECT_EQ(pane.Settei().Name(), HexToBytes("8fc194ef90c5"));
    EXPECT_FALSE(pane.Settei().IsModified());
}

TEST_F(ZeiSetteiPaneTest, DestroyedWhileModifiedSavesIncludingTheOpenEdit)
{
    {
        CZeiSetteiPane pane;
        CreatePane(pane);
        pane.findChild<QRadioButton*>("1014")->click();
        ClickBox(pane, 2);
        Type(pane, "8", 0);
    }
    // Reads the file back through a separate ZeiSettei. The flag comes from the button and the
    // rate from the edit that was never confirmed, so both paths reach the file.
    ZeiSettei back;
    ZeiSetteiRec rec;
    back.Load(rec);
    EXPECT_EQ(Val(rec.mitsumoriAri), 1);
    EXPECT_EQ(Val(rec.rate), 80000);
}

TEST_F(ZeiSetteiPaneTest, ArrowsMoveTheSelectionAndEnterOpensTheEdit)
{
    CZeiSetteiPane pane;
    CreatePane(pane);
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_Down);
    // Two Downs on a newly created pane end on box 2, the rate.
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.SelectedField(), 2);
    QTest::keyClick(&pane, Qt::Key_Return);
    ASSERT_TRUE(pane.IsEditing());
    EXPECT_EQ(pane.Editor()->maxLength(), 4);
    EXPECT_FALSE(IsImeOpen(pane.Editor()));  // the rate takes no Japanese input
    // Esc closes the editor, so the following Up moves the selection again.
    QTest::keyClick(pane.Editor(), Qt::Key_Escape);
    QTest::keyClick(&pane, Qt::Key_Up);
    EXPECT_EQ(pane.SelectedField(), 1);
    QTest::keyClick(&pane, Qt::Key_Return);
    ASSERT_TRUE(pane.IsEditing());
    EXPECT_TRUE(IsImeOpen(pane.Editor()));
}

}  // namespace
