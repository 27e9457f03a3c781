#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "settings/ZeiSettei.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

class ZeiSetteiTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "税設定.inf"; }
    std::string FileHex() const { return BytesToHex(ReadWholeFile(file()).value_or("")); }
};

// name "消費税" NUL-padded to 10, terminator, 5 reserved, rate int64 LE, two int16 flags, 4 reserved.
const char* const kDefaultHex =
    "8fc194ef90c5 00000000 00 0000000000"
    "50c3000000000000"
    "0000 0000 00000000";

TEST_F(ZeiSetteiTest, MissingOrShortFileGivesTheDefaults)
{
    ZeiSettei zei;
    ZeiSetteiRec rec;
    zei.Load(rec);
    // A new data folder starts at 10 %; the rest as the record's defaults.
    EXPECT_EQ(BytesToHex(std::string(reinterpret_cast<const char*>(&rec), sizeof rec)),
              BytesToHex(HexToBytes("8fc194ef90c5 00000000 00 0000000000 a086010000000000 0000 0000 00000000")));
    // A stored file is read as it is: 5 % stays 5 %.
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(kDefaultHex)));
    zei.Load(rec);
    EXPECT_EQ(Val(rec.rate), 50000);
    std::filesystem::remove(file());
    EXPECT_EQ(zei.IsZeiAri(0), 0);
    EXPECT_EQ(zei.IsZeiAri(1), 0);

    // 31 bytes are ignored whole.
    std::string bytes = HexToBytes("41 00000000000000000000 0000000000 a0860100000000000100 0100 000000");
    ASSERT_EQ(bytes.size(), 31u);
    ASSERT_TRUE(WriteFileAtomic(file(), bytes));
    zei.Load(rec);
    EXPECT_EQ(Val(rec.rate), 50000);
    EXPECT_EQ(Val(rec.mitsumoriAri), 0);
}

TEST_F(ZeiSetteiTest, WorkingCopyEditsAndCommitWriteTheExactRecord)
{
    ZeiSettei zei;
    zei.LoadWorking();
    EXPECT_FALSE(zei.SetFlag(0, 0));  // unchanged: not modified
    EXPECT_FALSE(zei.IsModified());
    EXPECT_TRUE(zei.SetFlag(1, 1));
    EXPECT_TRUE(zei.SetRateText("8"));
    // Ten bytes of name (five double-byte characters) fill the field; the sixth is dropped.
    EXPECT_TRUE(zei.SetName(HexToBytes("82a0 82a2 82a4 82a6 82a8 82a9")));
    ASSERT_TRUE(zei.Commit());
    EXPECT_FALSE(zei.IsModified());
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes("82a082a282a482a682a8 00 0000000000"
                                               "8038010000000000"
                                               "0000 0100 00000000")));
}

TEST_F(ZeiSetteiTest, LongerFileUsesItsFirst32BytesAndIsZeiAriReadsOnce)
{
    std::string bytes = HexToBytes("8fc194ef90c5 00000000 00 0000000000 a086010000000000 0100 0000 00000000"
                                   "ffffffff");
    ASSERT_TRUE(WriteFileAtomic(file(), bytes));
    ZeiSettei zei;
    EXPECT_EQ(zei.IsZeiAri(0), 1);
    EXPECT_EQ(zei.IsZeiAri(1), 0);
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(kDefaultHex)));
    EXPECT_EQ(zei.IsZeiAri(0), 1);  // the loaded copy is kept
    EXPECT_EQ(ZeiSettei().IsZeiAri(0), 0);  // a new accessor reads the file again

    // Loading a document's own record first does not stand for loading the working copy.
    ASSERT_TRUE(WriteFileAtomic(file(), bytes));
    ZeiSettei other;
    ZeiSetteiRec document;
    other.Load(document);
    EXPECT_EQ(other.IsZeiAri(0), 1);
}

TEST_F(ZeiSetteiTest, SaveZeiritsuWritesOnlyANewRateKeepingNameAndFlagsFromDisk)
{
    std::string stored = HexToBytes("41 000000000000000000 00 0102030405 50c3000000000000 0100 0100 0a0b0c0d");
    ASSERT_TRUE(WriteFileAtomic(file(), stored));
    auto before = std::filesystem::last_write_time(file());
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read);
    ZeiSettei zei;
    EXPECT_TRUE(zei.SaveZeiritsu(50000));
    EXPECT_EQ(std::filesystem::last_write_time(file()), before);
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(zei.SaveZeiritsu(100000));
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes(
                             "41 000000000000000000 00 0102030405 a086010000000000 0100 0100 0a0b0c0d")));
}

TEST_F(ZeiSetteiTest, NameAndRateEditsFollowTheRules)
{
    ZeiSettei zei;
    zei.LoadWorking();
    EXPECT_FALSE(zei.SetName(HexToBytes("8fc194ef90c5")));  // same name
    EXPECT_FALSE(zei.SetRateText("abc"));                  // does not parse: ignored
    EXPECT_FALSE(zei.SetRateText("10"));                   // same rate (a new folder's)
    EXPECT_FALSE(zei.IsModified());
    EXPECT_TRUE(zei.SetRateText("3.5"));
    EXPECT_EQ(zei.Working().rate, 35000);
    zei.ClearModified();
    EXPECT_TRUE(zei.Commit());
    EXPECT_FALSE(std::filesystem::exists(file()));  // cancelled edits write nothing
}

TEST_F(ZeiSetteiTest, AFailedCommitIsReportedAndTheOldFileStays)
{
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(kDefaultHex)));
    ZeiSettei zei(dataFolder() / "missing" / "税設定.inf");
    zei.LoadWorking();
    zei.SetFlag(0, 1);
    EXPECT_FALSE(zei.Commit());
    EXPECT_TRUE(zei.IsModified());  // kept for the next save
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("税設定.inf"), std::string::npos);
    EXPECT_NE(messages.Messages()[0].text.find("設定は保存されていません"), std::string::npos);
    // Once the folder is there, the next commit writes the change.
    std::filesystem::create_directories(dataFolder() / "missing");
    EXPECT_TRUE(zei.Commit());
    EXPECT_FALSE(zei.IsModified());
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "missing" / "税設定.inf"));
}

}  // namespace
