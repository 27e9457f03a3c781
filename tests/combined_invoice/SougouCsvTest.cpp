// The combined invoice's CSV file against bytes written out here from the line formats: the head
// with the local date, the summary rows by kind, every job's lines by kind, quotes doubled.
#include "support/PackedValue.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouCsv.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/CsvText.h"
#include "common/KoujiFile.h"
#include "common/SoukatuGyou.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/KoujiFixture.h"
#include "support/JapanClock.h"
#include "support/TestEnv.h"

namespace {

// The fixture sets up the invoice header, the list of jobs and the summary rows in memory, while
// WriteLines saves the job's lines to the invoice's file. Job() gathers the first three for
// BuildSougouCsv, which gets the lines from the file by itself, so a test that wants them calls
// WriteLines first. Amounts are in ten-thousandths of a yen and come out as whole yen.
constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }
// The header, the job list and the saved lines have to share this name, or the lines are not
// found. It also names the CSV when the invoice's number and name give nothing usable.
constexpr const char* kInvoice = "SOUGOU0000001";

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class SougouCsvTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // 15 December in Japan, still the 14th in UTC.
        clock_.emplace(Clock::FromUtc(2026, 12, 14, 16, 30));

        header_ = fixture::Header(kInvoice, 1, "本社\"A\"棟", "改修工事", "", "S-9", 2);
        // The two totals differ, so the output shows which one was taken.
        header_.mitsumoriGoukei1 = Y(111);
        header_.mitsumoriGoukei2 = Y(98765);

        SougouKouseiRec job;
        job.kind = kSougouKouji;
        job.lineKey = 41;
        SougouKouseiRec heading;
        heading.kind = kSougouMidashi;
        heading.lineKey = 42;
        kousei_.SetInvoice(kInvoice, 1);
        // The heading comes first and adds nothing to the file. The job's key 41 is the one
        // WriteLines saves under.
        kousei_.SetRow(1, heading);
        kousei_.SetRow(2, job);

        summary_[0].kind = kSoukatsuJob;
        fixture::Set(summary_[0].name, "1 本社改修");
        summary_[0].sale = Y(100000);
        fixture::Set(summary_[0].bikou, "第1期");
        // Row 1 stays empty and must leave no line in the file, not even a blank one.
        summary_[2].kind = kSoukatsuNote;
        fixture::Set(summary_[2].name, "注記");
        summary_[3].kind = kSoukatsuDiscount;
        fixture::Set(summary_[3].name, "値引き");
        // A discount is stored as a positive amount; the △ is put in front when the line is
        // written.
        summary_[3].sale = Y(1500);
        summary_[4].kind = kSoukatsuTotal;
        fixture::Set(summary_[4].name, "合           計");
        summary_[4].sale = Y(98500);
    }
    void TearDown() override
    {
        clock_.reset();
        DataFolderTest::TearDown();
    }
    // The result points at the fixture's own header and job list, so a change to them shows in the
    // next build, and it must not outlive the test.
    SougouCsvJob Job()
    {
        SougouCsvJob j;
        j.header = &header_;
        j.customerName = Sj("株式会社テスト");
        j.jishaName = Sj("ミトセ電気");
        // True takes the second total and amount slot 2; false takes the first total and slot 0.
        j.methodPair = true;
        j.summary = summary_;
        j.kousei = &kousei_;
        return j;
    }
    void WriteLines()
    {
        SeikyuuKoujiLines lines;
        SoukatuGyouRec& item = lines.Line(1);
        item.kind = kSoukatuKoumoku;
        fixture::Set(item.name, "幹線");
        // 5 in one slot and 70,000 in the other tell the two methods apart in the text.
        item.amount[0] = Y(5);
        item.amount[2] = Y(70000);
        // The line break must stay inside the quoted field and not end the record.
        fixture::Set(item.bikou, "改行\r\nあり");
        SoukatuGyouRec& expense = lines.Line(2);
        expense.kind = kSoukatuKeihi;
        fixture::Set(expense.name, "諸経費");
        expense.amount[2] = Y(7000);
        SoukatuGyouRec& repeat = lines.Line(4);
        repeat.kind = kSoukatuKurikaeshi;
        fixture::Set(repeat.name, "同上");
        SetRowInt32(repeat, kSoukatuRepeatCount, 3);
        // The offset constants count from the start of the row, so the start of the parameter
        // block is taken off before indexing into it. The two bytes are one CP932 character.
        std::memcpy(repeat.param + (kSoukatuRepeatUnit - kSoukatuParam), "\x8a\x4b", 2);  // 階
        repeat.amount[2] = Y(231000);
        SoukatuGyouRec& discount = lines.Line(5);
        discount.kind = kSoukatuNebiki;
        fixture::Set(discount.name, "値引き");
        discount.amount[2] = Y(1000);
        SoukatuGyouRec& tax = lines.Line(6);
        tax.kind = kSoukatuRitsu;
        fixture::Set(tax.name, "消費税");
        tax.amount[2] = Y(23000);
        SoukatuGyouRec& note = lines.Line(7);
        note.kind = kSoukatuChuushaku;
        fixture::Set(note.name, "以上");
        ASSERT_TRUE(lines.Save(kInvoice, 41));
    }

    KoujiJouhouRec header_;
    SougouKousei kousei_;
    SougouSoukatsuRec summary_[kSoukatsuRows];
    std::optional<JapanClock> clock_;
};

TEST_F(SougouCsvTest, FileFollowsTheLineFormats)
{
    WriteLines();
    const std::string crlf = "\r\n";
    std::string want;
    // Quotes inside a field are doubled, and the two parts of the name are joined by a space.
    want += Sj("\"本社\"\"A\"\"棟 改修工事\",\"合計98765\"") + crlf;
    want += "\"2026.12.15\"" + crlf;
    want += Sj("\"提出先:株式会社テスト\",\"作成元:ミトセ電気\"") + crlf + crlf;
    want += Sj("\"請求総括\"") + crlf;
    want += Sj("\"名称\",\"数量\",\"単位\",\"金額\",\"備考\"") + crlf;
    // The summary writes 1 and 式 without quotes for a job, whereas the lines further down quote
    // their unit.
    want += Sj("\"1 本社改修\",1,式,100000,\"第1期\"") + crlf;
    want += Sj("\"注記\",,,,\"\"") + crlf;
    want += Sj("\"値引き\",,,△1500,\"\"") + crlf;
    want += Sj("\"合           計\",,,98500,\"\"") + crlf;
    want += crlf + Sj("\"工事内容\"") + crlf;
    want += Sj("\"名称\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"") + crlf;
    // The item's count was not set, so 0 is written; the unit price column stays empty.
    want += Sj("\"幹線\",0,\"式\",,70000,\"改行\r\nあり\"") + crlf;
    want += Sj("\"諸経費\",1,\"式\",,7000,\"\"") + crlf;
    want += Sj("\"同上\",3,\"階\",,231000,\"\"") + crlf;
    want += Sj("\"値引き\",,,,△1000,\"\"") + crlf;
    want += Sj("\"消費税\",,,,23000,\"\"") + crlf;
    want += Sj("\"以上\",,,,,\"\"") + crlf;
    // Compared as hex, a difference in the CP932 bytes can be read in the failure message.
    EXPECT_EQ(BytesToHex(BuildSougouCsv(Job())), BytesToHex(want));

    // The labour-rated pair: the head's total and the lines' amounts follow it.
    SougouCsvJob bugake = Job();
    bugake.methodPair = false;
    const std::string text = BuildSougouCsv(bugake);
    EXPECT_NE(text.find(Sj("\"合計111\"")), std::string::npos);
    EXPECT_NE(text.find(Sj("\"幹線\",0,\"式\",,5,")), std::string::npos);

    // Written under the invoice's number and name, as its PDF is named.
    std::filesystem::path written;
    ASSERT_TRUE(WriteSougouCsv(dataFolder(), Job(), &written));
    // The first part of the invoice's name alone goes into the file name; 改修工事 appears in the
    // heading but not here.
    EXPECT_EQ(written, dataFolder() / "S-9 本社_A_棟.CSV");
    EXPECT_EQ(ReadWholeFile(written).value_or(std::string()), want);
}

// The file's name comes from the invoice: separators, and what FAT, exFAT and a Windows share
// refuse in a name, become '_'; a name that leaves nothing to go by (empty, a hidden file) falls
// back to the invoice's file name.
TEST_F(SougouCsvTest, TheFileIsNamedAfterTheInvoice)
{
    // Number and name are joined by a space when both are there. With one of them missing, the
    // other stands alone with no stray space.
    struct Case {
        const char *number, *name, *file;
    };
    const Case cases[] = {
        {"S-9", "本社\"A\"棟", "S-9 本社_A_棟.CSV"},
        {"S:1", "a*b?c<d>e|f", "S_1 a_b_c_d_e_f.CSV"},
        {"", "本社/別館\\北", "本社_別館_北.CSV"},
        {"S-10", "", "S-10.CSV"},
        {"", "", "SOUGOU0000001.CSV"},
        {".", "", "SOUGOU0000001.CSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh copy for each case keeps one case's number and name out of the next.
        KoujiJouhouRec h = header_;
        CopySjisField(h.seikyuuNo, Sj(c.number));
        CopySjisField(h.koujiMei1, Sj(c.name));
        EXPECT_EQ(SougouCsvPath(dataFolder(), h), dataFolder() / c.file);
    }
}

TEST_F(SougouCsvTest, AJobWithoutLinesKeepsItsHeadingsAndAFolderThatCannotTakeTheFileIsSaid)
{
    // WriteLines was not called, so the job has no saved lines, and the text must end right after
    // the column headings.
    const std::string text = BuildSougouCsv(Job());
    EXPECT_TRUE(text.ends_with(Sj("\"名称\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"") + "\r\n"));

    // Two levels that do not exist: the write must fail with one message and not create the
    // folders on the way.
    const std::filesystem::path missing = dataFolder() / "none" / "deeper";
    EXPECT_FALSE(WriteSougouCsv(missing, Job()));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), kCsvCreateFailure);
    EXPECT_EQ(Val(messages.Messages()[0].caption), kCsvErrorCaption);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
