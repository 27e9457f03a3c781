#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "common/Folders.h"
#include "common/Keys.h"
#include "platform/Clock.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"
#include "support/TestEnv.h"

class KeysTest : public DataFolderTest {};

TEST_F(KeysTest, WorkedExamplesAtAFrozenClock)
{
    Clock::Freeze(Clock::FromUtc(2001, 4, 1, 9, 5, 7, 123));
    std::int64_t last = 0;
    EXPECT_EQ(MakeTimeKey(last), 723495071230);
    std::int64_t rowLast = 0;
    EXPECT_EQ(MakeRowTimeKey(rowLast), 72349507123);
    EXPECT_EQ(MakePlainTimeKey(), 47120707123);
    // Same millisecond: the guard raises by one each time.
    EXPECT_EQ(MakeTimeKey(last), 723495071231);
    EXPECT_EQ(MakeTimeKey(last), 723495071232);
    EXPECT_EQ(MakePlainTimeKey(), 47120707123);
    Clock::Freeze(Clock::FromUtc(2000, 1, 1));
    EXPECT_EQ(MakePlainTimeKey(), 2851200000);
}

TEST_F(KeysTest, GuardHoldsWithinAMillisecondAndAgainstAClockSetBack)
{
    Clock::Freeze(Clock::FromUtc(2001, 4, 1));
    TimeKeyMaker cabinet, master;
    EXPECT_EQ(cabinet.MakeTimeKey(), 723168000000);
    EXPECT_EQ(cabinet.MakeTimeKey(), 723168000001);
    // Each owner keeps its own last key: another database starts from the clock again.
    EXPECT_EQ(master.MakeTimeKey(), 723168000000);
    Clock::Advance(1);
    EXPECT_EQ(cabinet.MakeTimeKey(), 723168000010);
    // The clock set back an hour: keys keep rising above the last one issued.
    Clock::Advance(-3600 * 1000);
    EXPECT_EQ(cabinet.MakeTimeKey(), 723168000011);
    // The sheets' name for the row key is the same routine with the same guard.
    std::int64_t rows = 0;
    const std::int64_t first = MakeSheetRowKey(rows);
    EXPECT_EQ(first, 72313200001);  // 2001-03-31 23:00:00.001
    EXPECT_EQ(MakeRowTimeKey(rows), first + 1);
}

TEST_F(KeysTest, PlainKeysRiseAboveTheLastIssuedAndStayClearOfTheCallersTable)
{
    Clock::Freeze(Clock::FromUtc(2001, 4, 1, 9, 5, 7, 123));
    std::set<std::int64_t> table = {47120707123, 47120707124};
    EXPECT_EQ(MakeUnusedPlainTimeKey([&](std::int64_t k) { return table.count(k) != 0; }), 47120707125);
    // The same millisecond again: above the last key issued, whatever the table holds.
    EXPECT_EQ(MakeUnusedPlainTimeKey([](std::int64_t) { return false; }), 47120707126);
    // The clock gets ahead again: keys follow it.
    Clock::Advance(10);
    EXPECT_EQ(MakeUnusedPlainTimeKey(nullptr), 47120707133);
    // A clock set back by days leaves the last key behind; the table still keeps keys unique.
    Clock::Advance(-3 * 24 * 3600 * 1000);
    const std::int64_t clock = MakePlainTimeKey();
    table = {clock};
    EXPECT_EQ(MakeUnusedPlainTimeKey([&](std::int64_t k) { return table.count(k) != 0; }), clock + 1);
}

TEST_F(KeysTest, PlainKeysIssuedInATightLoopAreUniqueAndRising)
{
    Clock::Unfreeze();
    std::set<std::int64_t> table;
    const auto taken = [&](std::int64_t k) { return table.count(k) != 0; };
    std::int64_t previous = 0;
    constexpr int kKeys = 5000;
    for (int i = 0; i < kKeys; ++i) {
        const std::int64_t k = MakeUnusedPlainTimeKey(taken);
        ASSERT_GT(k, previous);
        table.insert(k);
        previous = k;
    }
    // Ahead of the clock by at most one millisecond per key issued: still the creation time.
    EXPECT_LE(previous - MakePlainTimeKey(), kKeys);
}

TEST_F(KeysTest, PackedDateTextBothWays)
{
    struct Format {
        PackedDate date;
        const char* text;
    } formats[] = {
        {{0, 0, 0}, "    /  /  "},
        {{2001, 4, 1}, "2001/04/01"},
        {{999, 12, 31}, " 999/12/31"},
        {{2001, 13, 32}, "2001/  /  "},
        {{2001, 2, 31}, "2001/02/31"},  // the day is written whatever the month
        {{10000, 1, 0}, "    /01/  "},
        {{1, 0, 5}, "   1/  /05"},
    };
    for (const auto& f : formats) {
        char out[12];
        std::memset(out, 'x', sizeof out);
        FormatPackedDate(f.date, out);
        EXPECT_STREQ(out, f.text);
        EXPECT_EQ(out[11], 'x');  // exactly 11 bytes written
        EXPECT_EQ(FormatPackedDate(f.date), f.text);
    }

    struct Parse {
        const char* text;
        PackedDate date;
    } parses[] = {
        {"2001/04/01", {2001, 4, 1}},
        {"2001/4/1", {2001, 4, 1}},
        {"    /  /  ", {0, 0, 0}},
        {"2001", {2001, 0, 0}},
        {" 999/12/31", {999, 12, 31}},
        {"2001/  /05", {2001, 0, 5}},
        {"2001-4-1", {2001, 4, 1}},
        {"65537/257/258", {1, 1, 2}},  // low 16 and 8 bits
        {"2001年4月1日", {2001, 0, 0}},  // each byte of a double-byte character ends a number
        {"", {0, 0, 0}},
    };
    for (const auto& p : parses) EXPECT_EQ(ParsePackedDate(p.text), p.date) << p.text;
    EXPECT_EQ(ParsePackedDate(nullptr), (PackedDate{0, 0, 0}));

    // Every in-range date survives the text form.
    for (PackedDate d : {PackedDate{1, 1, 1}, PackedDate{9999, 12, 31}, PackedDate{2024, 2, 29}})
        EXPECT_EQ(ParsePackedDate(FormatPackedDate(d).c_str()), d);

    // The record form: 4 bytes, little-endian year, month, day.
    PackedDate d{2001, 4, 1};
    EXPECT_EQ(BytesToHex(std::string_view(reinterpret_cast<const char*>(&d), sizeof d)), "d1 07 04 01");
    ClearPackedDate(d);
    EXPECT_EQ(d, (PackedDate{0, 0, 0}));
}

class LocalTimeTest : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) oldTz_ = tz;
        setenv("TZ", "JST-9", 1);  // Japan, without depending on installed zone files
        tzset();
    }
    void TearDown() override
    {
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        KeysTest::TearDown();
    }
    // A moment given in Japanese local time.
    static std::int64_t Jst(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
    {
        return Clock::FromUtc(y, mo, d, h, mi, s, ms) - 9 * 3600 * 1000;
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(LocalTimeTest, JobFileNamesInBase32FromTheLocalClock)
{
    struct Case {
        std::int64_t at;
        const char* name;
    } cases[] = {
        {Jst(2001, 4, 1, 9, 5, 7, 123), "1UH419050703R"},
        {Jst(2024, 12, 31, 23, 59, 59, 999), "1V8CVN1R1R0V7"},
        {Jst(2000, 1, 1), "1UG1100000000"},
    };
    for (const auto& c : cases) {
        Clock::Freeze(c.at);
        char out[15];
        std::memset(out, 'x', sizeof out);
        MakeJobFileName(out);
        EXPECT_STREQ(out, c.name);
        EXPECT_EQ(out[14], 'x');
        EXPECT_TRUE(IsValidJobFileName(out));
    }
    // Taken names are skipped in every folder that holds job or document files; a file whose
    // name merely begins with the same characters does not count.
    Clock::Freeze(Jst(2001, 4, 1, 9, 5, 7, 123));
    EXPECT_EQ(MakeUnusedJobFileName(), "1UH419050703R");
    WriteFileAtomic(Folders::Mitsumori() / "1UH419050703R.KJH", std::string_view("x"));
    WriteFileAtomic(Folders::TanpatuSeikyuu() / "1UH419050703S.TKH", std::string_view("x"));
    WriteFileAtomic(Folders::Data() / "1UH419050703TX.DOC", std::string_view("x"));
    WriteFileAtomic(Folders::Work() / "1UH419050703T.KJH", std::string_view("x"));  // not a job folder
    EXPECT_EQ(MakeUnusedJobFileName(), "1UH419050703T");
    WriteFileAtomic(Folders::Tanpatu() / "1UH419050703T.DOC", std::string_view("x"));
    EXPECT_EQ(MakeUnusedJobFileName(), "1UH419050703U");
    // A carry runs into the next digit: ...00V taken gives ...010.
    Clock::Freeze(Jst(2001, 4, 1, 9, 5, 7, 31));
    EXPECT_EQ(MakeJobFileName(), "1UH419050700V");
    WriteFileAtomic(Folders::Seikyuu() / "1UH419050700V.KJH", std::string_view("x"));
    EXPECT_EQ(MakeUnusedJobFileName(), "1UH4190507010");
}

TEST_F(LocalTimeTest, FiscalYearTurnsOnTheFirstOfApril)
{
    Clock::Freeze(Jst(2025, 3, 31, 23, 59, 59, 999));
    EXPECT_EQ(CurrentFiscalYear(), 2024);
    Clock::Advance(1);
    EXPECT_EQ(CurrentFiscalYear(), 2025);
    Clock::Freeze(Jst(2026, 1, 1));
    EXPECT_EQ(CurrentFiscalYear(), 2025);
    Clock::Freeze(Jst(2025, 12, 31));
    EXPECT_EQ(CurrentFiscalYear(), 2025);
    // Local date, not UTC: 1 April 00:30 in Japan is still 31 March in UTC.
    Clock::Freeze(Jst(2025, 4, 1, 0, 30));
    EXPECT_EQ(CurrentFiscalYear(), 2025);
    EXPECT_EQ(TodayPackedDate(), (PackedDate{2025, 4, 1}));
}
