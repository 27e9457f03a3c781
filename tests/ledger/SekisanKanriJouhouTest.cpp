/*
 * Pins down how the texts and dates typed for a job become stored values: which creation and print
 * dates are accepted, how rate and number texts are read, and how a date is packed and split
 * again. The first two tests call plain functions with literal input and need no files. The last
 * one writes a labour rate file into the fixture's data folder and checks which of its figures
 * replace the four rates passed in.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/Folders.h"
#include "ledger/SekisanKanriJouhou.h"
#include "settings/KouchinFile.h"
#include "support/TestEnv.h"

namespace {

TEST(SekisanKanriJouhouTest, DateChecksOfAChangedJob)
{
    struct Case {
        int s[3], p[3];
        JouhouDateCheck expected;
    };
    // Whole dates are compared, so 2006/1/1 follows 2005/10/1 although its month is smaller. Equal
    // dates pass. A 0 in the creation date is an error, unlike one in the print date.
    const Case cases[] = {
        {{2005, 10, 1}, {2005, 10, 1}, JouhouDateCheck::Ok},
        {{2005, 10, 1}, {2005, 9, 30}, JouhouDateCheck::InsatsuBeforeSakusei},
        {{2005, 10, 1}, {2004, 12, 31}, JouhouDateCheck::InsatsuBeforeSakusei},
        {{2005, 10, 2}, {2005, 10, 1}, JouhouDateCheck::InsatsuBeforeSakusei},
        {{2005, 10, 1}, {2006, 1, 1}, JouhouDateCheck::Ok},
        {{2005, 10, 1}, {0, 9, 30}, JouhouDateCheck::Ok},      // a print date with a part 0: no checks
        {{2005, 10, 1}, {2005, 0, 0}, JouhouDateCheck::Ok},
        {{2005, 10, 1}, {2005, 13, 1}, JouhouDateCheck::InsatsuBad},
        {{2005, 10, 1}, {2005, 12, 32}, JouhouDateCheck::InsatsuBad},
        {{0, 10, 1}, {0, 0, 0}, JouhouDateCheck::SakuseiBad},
        {{2005, 0, 1}, {0, 0, 0}, JouhouDateCheck::SakuseiBad},
        {{2005, 10, 32}, {0, 0, 0}, JouhouDateCheck::SakuseiBad},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckJouhouDates(c.s[0], c.s[1], c.s[2], c.p[0], c.p[1], c.p[2]), c.expected)
            << c.s[0] << "/" << c.s[1] << "/" << c.s[2] << " " << c.p[0] << "/" << c.p[1] << "/" << c.p[2];
}

TEST(SekisanKanriJouhouTest, RateTextsAndDates)
{
    EXPECT_EQ(ReadJouhouRate("1,500"), 15'000'000);
    // Rates are held in ten-thousandths, but the fraction in the text is dropped: 1500.7 is read
    // as 1500 and gives 15,000,000.
    EXPECT_EQ(ReadJouhouRate("1500.7"), 15'000'000);
    EXPECT_EQ(ReadJouhouRate(""), 0);
    EXPECT_EQ(ReadJouhouRate("  42yen"), 420'000);
    EXPECT_EQ(ReadJouhouRate("99999999999999999999"), 2147483647LL * 10000);  // saturates, no overflow
    EXPECT_EQ(ReadJouhouInt(" 2005"), 2005);
    // Full-width digits, comma and point read as their ASCII forms, never as 0.
    EXPECT_EQ(ReadJouhouRate("２００００"), 200'000'000);
    EXPECT_EQ(ReadJouhouRate("１，５００．７"), 15'000'000);
    EXPECT_EQ(ReadJouhouInt("　２００５"), 2005);

    const PackedDate d = JouhouDate(2005, 9, 30);
    EXPECT_EQ(d.year, 2005);
    EXPECT_EQ(d.month, 9);
    EXPECT_EQ(d.day, 30);
    const JouhouDateTexts t = SplitJouhouDate(d);
    EXPECT_EQ(t.year, "2005");
    EXPECT_EQ(t.month, "9");
    EXPECT_EQ(t.day, "30");
    const PackedDate none = JouhouDate(0, 0, 0);
    EXPECT_EQ(none.year, 0);
    const JouhouDateTexts blank = SplitJouhouDate(none);
    EXPECT_TRUE(blank.year.empty() && blank.month.empty() && blank.day.empty());
}

class KouchinRatesTest : public DataFolderTest {};

TEST_F(KouchinRatesTest, RatesOfARankFromTheLabourRateFile)
{
    const std::array<std::int64_t, 4> current{1, 2, 3, 4};
    EXPECT_EQ(RatesFromKouchin(2, current), current);  // no file: unchanged

    // The fields get different offsets from base, so a result shows where it came from: 1002 is
    // rateB of the record with base 1000.
    auto rec = [](int kind, std::int64_t base) {
        RoumuKouchinRec r{};
        r.kind = kind;
        r.standard = base;
        r.rateA = base + 1;
        r.rateB = base + 2;
        r.rateC = base + 3;
        r.actual = base + 9;
        return r;
    };
    // Two records share kind 1 and the later one counts, so the result starts with 1002, not 102.
    // Rank 2 picks rateB and rank 7 falls back to standard; the actual rate, 1009 or 209, comes
    // along either way. The kind 3 record has no effect.
    const RoumuKouchinRec recs[] = {rec(1, 100), rec(2, 200), rec(1, 1000), rec(3, 5000)};
    std::ofstream out(CKouchinFile::BuildPath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(recs), sizeof recs);
    // Closing flushes the records to disk before RatesFromKouchin reads the file.
    out.close();
    EXPECT_EQ(RatesFromKouchin(2, current), (std::array<std::int64_t, 4>{1002, 1009, 202, 209}));
    EXPECT_EQ(RatesFromKouchin(7, current), (std::array<std::int64_t, 4>{1000, 1009, 200, 209}));
}

}  // namespace
