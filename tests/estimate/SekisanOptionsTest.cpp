/*
 * Checks how a job's estimate options are assembled, saved and read back, along with the two-line
 * names file that feeds them. Loading layers its sources: defaults and the installation's switch,
 * then the names file, the customer's block and last the job's .OPT file, whose blocks carry their
 * lengths so that a shorter file still loads. Saving writes both the job's file and the customer's
 * block. The tests use real files, so steps within a test build on what earlier ones left on disk
 * and must keep their order. Write failures are provoked by putting a folder at the file's path.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "customers/TokuisakiOptionDb.h"
#include "estimate/EstimateFixture.h"
#include "estimate/GoukeiMeishouFile.h"
#include "estimate/SekisanOptions.h"
#include "platform/FileIo.h"

namespace {

// Hex text for n zero bytes at two digits each, so Zeros(19) is 38 characters and the counts used
// below are bytes.
std::string Zeros(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "00";
    return s;
}

std::filesystem::path OptPath()
{
    return Folders::Mitsumori() / "JOB0000000001.OPT";
}

// The installation's direct-cost-total switch, set by the test.
class SwitchSources : public ISekisanOptionSources {
public:
    // Only this read is replaced. The other sources keep the base class behaviour, so a customer
    // block can be stored and read through the same object.
    int ReadKoujihiKei() override { return value; }
    int value = 1;
};

class SekisanOptionsTest : public EstimateTest {};

TEST_F(SekisanOptionsTest, WritesTheFiveBlocksAsStored)
{
    SekisanOptions o;
    // The names below are copied without a terminator, so the record is cleared first; the byte
    // comparison needs zeros behind them.
    std::memset(&o.goukei, 0, sizeof o.goukei);
    std::memcpy(o.goukei.zairyouName, "AB", 2);
    o.goukei.zairyouNashi = 1;
    std::memcpy(o.goukei.keihiName, "C", 1);
    std::memset(&o.kurikaeshi, 0, sizeof o.kurikaeshi);
    std::memcpy(o.kurikaeshi.name, "R", 1);
    o.kurikaeshi.count = 3;
    std::memcpy(o.kurikaeshi.unit, "m", 1);
    o.kurikaeshi.on = 1;
    o.jishaIndex = 1;
    std::memset(&o.maeukekin, 0, sizeof o.maeukekin);
    std::memcpy(o.maeukekin.name, "M", 1);
    o.maeukekin.amount = 10000;
    o.chokusetsuKoujihi = 0;

    // Each block is a little-endian 32-bit length followed by its data. The first length, 0x2c =
    // 44, covers two 22-byte halves, each a 21-byte name and a flag byte: "AB", 19 zeros, 01. The
    // fourth, 0x38 = 56, covers a 48-byte name and a 64-bit amount, 10000 = 0x2710.
    const std::string expected =
        "2c000000" "4142" + Zeros(19) + "01" "43" + Zeros(20) + "00"
        "30000000" "52" + Zeros(30) + "03000000" "6d" + Zeros(8) + "01000000"
        "04000000" "01000000"
        "38000000" "4d" + Zeros(47) + "1027000000000000"
        "04000000" "00000000";
    ASSERT_TRUE(SaveSekisanOptions(o, "JOB0000000001", 0, 0, DefaultSekisanOptionSources()));
    auto bytes = ReadWholeFile(OptPath());
    ASSERT_TRUE(bytes);
    // Five 4-byte lengths plus 44 + 48 + 4 + 56 + 4 bytes of data make 176.
    EXPECT_EQ(bytes->size(), 176u);
    // The expected text goes through bytes and back so that both sides get the same hex
    // formatting.
    EXPECT_EQ(BytesToHex(*bytes), BytesToHex(HexToBytes(expected)));

    // A longer file from before is replaced whole, and the blocks read back as written.
    SekisanOptions back;
    SwitchSources sources;
    ASSERT_TRUE(LoadSekisanOptions(back, "JOB0000000001", 0, 0, sources));
    // The switch in sources is 1 while the file holds 0, so equal bytes also show that the stored
    // value wins over the switch.
    EXPECT_EQ(SekisanOptionsBytes(back), *bytes);
    EXPECT_TRUE(back.jishaRead);
    EXPECT_TRUE(back.chokusetsuRead);
}

TEST_F(SekisanOptionsTest, EachSourceOverridesTheOneBefore)
{
    SwitchSources sources;
    // Differs from the member's initial 1, so the 0 expected below must have come through this
    // source.
    sources.value = 0;
    SekisanOptions o;

    // 1. Nothing stored: the defaults, and the installation's switch.
    EXPECT_FALSE(LoadSekisanOptions(o, "JOB0000000001", 0, 7, sources));
    EXPECT_EQ(SjisFieldText(o.goukei.zairyouName), Sjis("材  料  計"));
    EXPECT_EQ(SjisFieldText(o.goukei.keihiName), Sjis("経  費  計"));
    EXPECT_EQ(SjisFieldText(o.kurikaeshi.name), Sjis("上記工事の繰り返し"));
    EXPECT_EQ(o.kurikaeshi.on, 0);
    EXPECT_EQ(o.chokusetsuKoujihi, 0);
    EXPECT_FALSE(o.jishaRead);

    // 2. The default names file replaces the names.
    ASSERT_TRUE(CGoukeiMeishouFile::Write(Sjis("材料合計"), Sjis("経費合計")));
    // The same object is loaded again throughout the test, so each load has to replace what the
    // previous one left in it.
    LoadSekisanOptions(o, "JOB0000000001", 0, 7, sources);
    EXPECT_EQ(SjisFieldText(o.goukei.zairyouName), Sjis("材料合計"));
    EXPECT_EQ(SjisFieldText(o.goukei.keihiName), Sjis("経費合計"));

    // 3. The customer's block replaces names and flags.
    GoukeiSetteiRec customer;
    // Fills in the default names. The expense name is not changed afterwards, so this block brings
    // back the default one over the name from the file, which step 4 relies on.
    InitGoukeiSettei(customer);
    CopySjisField(customer.zairyouName, Sjis("得意先材料"));
    customer.keihiNashi = 1;
    sources.WriteCustomerGoukei(7, customer);
    LoadSekisanOptions(o, "JOB0000000001", 0, 7, sources);
    EXPECT_TRUE(SameGoukeiSettei(o.goukei, customer));
    // Another customer's job keeps the file's names.
    LoadSekisanOptions(o, "JOB0000000001", 0, 8, sources);
    // The names of customer 7 are still in o before this load, so finding the file's name proves
    // they were not carried over.
    EXPECT_EQ(SjisFieldText(o.goukei.zairyouName), Sjis("材料合計"));

    // 4. The job's own file: an older version with a shorter first block and no later blocks
    // changes only the bytes it holds; the rest keep what was loaded before.
    std::string opt = HexToBytes("05000000") + std::string("JOB\0\0", 5);
    ASSERT_TRUE(WriteFileAtomic(OptPath(), opt));
    EXPECT_TRUE(LoadSekisanOptions(o, "JOB0000000001", 0, 7, sources));
    EXPECT_EQ(SjisFieldText(o.goukei.zairyouName), "JOB");
    // Comes from the customer's block of step 3, not from the names file, which says otherwise.
    EXPECT_EQ(SjisFieldText(o.goukei.keihiName), Sjis("経  費  計"));
    EXPECT_EQ(o.goukei.keihiNashi, 1);
    EXPECT_EQ(SjisFieldText(o.kurikaeshi.name), Sjis("上記工事の繰り返し"));
    // The read flags tell a block found in the job's file from a value that was filled in from
    // elsewhere; the 0 below is the switch's.
    EXPECT_FALSE(o.jishaRead);
    EXPECT_FALSE(o.chokusetsuRead);
    EXPECT_EQ(o.chokusetsuKoujihi, 0);

    // 5. A whole file wins everywhere, and its later blocks are reported as read.
    SekisanOptions stored = o;
    stored.jishaIndex = 1;
    stored.chokusetsuKoujihi = 1;
    stored.kurikaeshi.on = 1;
    ASSERT_TRUE(SaveSekisanOptions(stored, "JOB0000000001", 0, 0, sources));
    LoadSekisanOptions(o, "JOB0000000001", 0, 7, sources);
    EXPECT_EQ(o.jishaIndex, 1);
    // The switch still says 0, so this 1 can only be the stored one.
    EXPECT_EQ(o.chokusetsuKoujihi, 1);
    EXPECT_EQ(o.kurikaeshi.on, 1);
    EXPECT_TRUE(o.jishaRead && o.chokusetsuRead);
}

TEST_F(SekisanOptionsTest, SavingStoresTheCustomerBlockEvenWhenTheFileCannotBeWritten)
{
    SekisanOptions o;
    LoadSekisanOptions(o, "JOB0000000001", 0, 0, DefaultSekisanOptionSources());
    CopySjisField(o.goukei.zairyouName, Sjis("別名"));
    std::filesystem::create_directory(OptPath());  // the file's place is taken
    EXPECT_FALSE(SaveSekisanOptions(o, "JOB0000000001", 0, 5, DefaultSekisanOptionSources()));
    GoukeiSetteiRec back;
    InitGoukeiSettei(back);
    // The block for customer 5 is there although the save returned false, so a false result does
    // not mean that nothing was stored.
    EXPECT_TRUE(DefaultSekisanOptionSources().ReadCustomerGoukei(5, back));
    EXPECT_TRUE(SameGoukeiSettei(back, o.goukei));
}

// The two installation settings as the sources read them from MASTER.
TEST_F(SekisanOptionsTest, TheInstallationsRemarkAndSwitchAreReadFromTheirFiles)
{
    ISekisanOptionSources& sources = DefaultSekisanOptionSources();
    const std::filesystem::path bikou = Folders::Master() / "備考.mas";
    const std::filesystem::path kei = Folders::Master() / "工事費計設定.mas";
    // Neither file exists yet: the remark is then empty and the switch counts as on.
    EXPECT_EQ(sources.ReadShikyuuKind(), "");
    EXPECT_EQ(sources.ReadKoujihiKei(), 1);

    struct Remark {
        std::string file, expected;
    } remarks[] = {
        {Sjis("3,1,追加工事\r\n5,0,無償支給\r\n5,0,後の行\r\n"), Sjis("無償支給")},
        // A line without its row is passed over; the text is cut to 20 bytes at a character.
        {Sjis("5,行なし\r\n5,0,Aああああああああああ\r\n"), Sjis("Aあああああああああ")},
        {Sjis("3,1,追加工事\r\n"), ""},
    };
    for (const Remark& r : remarks) {
        ASSERT_TRUE(WriteFileAtomic(bikou, r.file));
        EXPECT_EQ(sources.ReadShikyuuKind(), r.expected) << BytesToHex(r.file);
    }

    struct Switch {
        std::string file;
        int expected;
    } switches[] = {{HexToBytes("00000000"), 0}, {HexToBytes("01000000"), 1}, {HexToBytes("0000"), 1}};
    for (const Switch& w : switches) {
        ASSERT_TRUE(WriteFileAtomic(kei, w.file));
        EXPECT_EQ(sources.ReadKoujihiKei(), w.expected) << BytesToHex(w.file);
    }
}

class GoukeiMeishouFileTest : public EstimateTest {
protected:
    static void Plant(const std::string& bytes)
    {
        // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
        // statement, so the file is complete when the caller reads it.
        std::ofstream(CGoukeiMeishouFile::BuildPath(), std::ios::binary) << bytes;
    }
};

TEST_F(GoukeiMeishouFileTest, ReadsTwoLinesCutAtACharacterBoundary)
{
    struct Case {
        std::string file, zairyou, keihi;
    } cases[] = {
        {Sjis("材料\r\n経費\r\n"), Sjis("材料"), Sjis("経費")},
        // 22 bytes: the first 20 are kept.
        {Sjis("ああああああああああい\r\nB\r\n"), Sjis("ああああああああああ"), "B"},
        // A double-byte character across byte 20 is cut before it.
        {Sjis("Aああああああああああ\r\n"), Sjis("Aあああああああああ"), ""},
        {"ONLY", "ONLY", ""},
    };
    for (const Case& c : cases) {
        Plant(c.file);
        // Non-empty starting values show that Read really clears a name whose line is missing.
        std::string z = "x", k = "y";
        EXPECT_TRUE(CGoukeiMeishouFile::Read(z, k));
        EXPECT_EQ(z, c.zairyou) << BytesToHex(c.file);
        EXPECT_EQ(k, c.keihi) << BytesToHex(c.file);
    }
    std::filesystem::remove(CGoukeiMeishouFile::BuildPath());
    std::string z = "x", k = "y";
    EXPECT_FALSE(CGoukeiMeishouFile::Read(z, k));
    // A failed read leaves the caller's text alone, so defaults set beforehand survive.
    EXPECT_EQ(z, "x");
}

TEST_F(GoukeiMeishouFileTest, WritesCrLfLinesAndReportsAFailedWrite)
{
    // Write applies the same cut as Read: the second name keeps 19 bytes, since a 20th would split
    // a character.
    ASSERT_TRUE(CGoukeiMeishouFile::Write("AB", Sjis("Aああああああああああ")));
    EXPECT_EQ(*ReadWholeFile(CGoukeiMeishouFile::BuildPath()), "AB\r\n" + Sjis("Aあああああああああ") + "\r\n");
    EXPECT_TRUE(messages.Messages().empty());

    std::filesystem::remove(CGoukeiMeishouFile::BuildPath());
    std::filesystem::create_directory(CGoukeiMeishouFile::BuildPath());
    EXPECT_FALSE(CGoukeiMeishouFile::Write("AB", "CD"));
    ASSERT_EQ(messages.Messages().size(), 1u);
}

}  // namespace
