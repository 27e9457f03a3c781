/*
 * Checks the list of job cards from the bottom up: the text of dates and amounts, the card made
 * from a ledger row, the window layout, paging with the arrow keys, and finally loading from the
 * databases. A kind (estimate, invoice or combined invoice) decides which number, amount and dates
 * of a row a card takes, and LoadIchiran picks the rows by drawer, year and that kind's creation
 * date. The text, layout and paging tests need no files. The load tests write customers and jobs
 * first and close those databases, since LoadIchiran is given only keys and opens what it needs
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/CardText.h"
#include "common/CurrencyText.h"
#include "common/Keys.h"
#include "common/Money.h"
#include "customers/TokuisakiDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SekisanIchiran.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// Gives each kind its own dates and the two numbers and amounts different values, so a card that
// takes a field from the wrong kind is caught. The invoice's print date is left empty on purpose,
// to test a card without an amount.
SekisanDaityouRec Row()
{
    SekisanDaityouRec r;
    r.key = 42;
    std::strcpy(r.mitsumoriNo, "M-0001");
    std::strcpy(r.seikyuuNo, "S-0002");
    CopySjisField(r.kenmei1, Sjis("工場照明改修"));
    r.keishiki = 2;
    r.teishutsuKingaku = 1234567 * kYen;
    r.seikyuuKingaku = 980 * kYen;
    r.mitsumoriSakusei = {2024, 5, 1};
    r.mitsumoriInsatsu = {2024, 5, 2};
    r.seikyuuSakusei = {2024, 6, 1};
    r.seikyuuInsatsu = {};
    r.sougouSakusei = {2024, 7, 1};
    r.sougouInsatsu = {2024, 7, 9};
    return r;
}

}  // namespace

TEST(SekisanIchiranText, PaddedDatesAndYen)
{
    // Ten characters and the NUL: month and day are padded with a space to two places, so the
    // length is constant.
    char d[11];
    FormatPackedDatePadded(PackedDate{2024, 5, 1}, d);
    EXPECT_STREQ("2024/ 5/ 1", d);
    // A month of 0 makes the whole date blank, but the slashes stay so that columns still line up.
    FormatPackedDatePadded(PackedDate{2024, 0, 1}, d);
    EXPECT_STREQ("    /  /  ", d);

    char y[31];
    // 5000 is half of kYen, hence ".5": trailing zeros of the fraction are dropped. The backslash
    // is the byte that Japanese CP932 fonts draw as a yen sign.
    ASSERT_EQ(1, FormatYen(1234567 * kYen + 5000, y, sizeof y));
    EXPECT_STREQ("\\1,234,567.5", y);
    ASSERT_EQ(1, FormatYen(980 * kYen, y, sizeof y));
    EXPECT_STREQ("\\980", y);
    // "\980" needs 5 bytes with its NUL.
    EXPECT_EQ(1, FormatYen(980 * kYen, y, 5));
    EXPECT_EQ(0, FormatYen(980 * kYen, y, 4));
    // On failure the buffer holds an empty string, not a cut amount that could be misread.
    EXPECT_STREQ("", y);
}

TEST(SekisanIchiranEntry, OneRulePerKind)
{
    const SekisanDaityouRec r = Row();
    const IchiranEntry m = MakeIchiranEntry(r, kIchiranMitsumori, Sjis("山田電気"));
    EXPECT_EQ(42, Val(m.key));
    EXPECT_STREQ("M-0001", m.number);
    EXPECT_EQ(SjisFieldText(r.kenmei1), SjisFieldText(m.kenmei));
    EXPECT_EQ(Sjis("山田電気"), SjisFieldText(m.tokuisaki));
    EXPECT_EQ(2, Val(m.keishiki));
    EXPECT_EQ(1234567 * kYen, Val(m.amount));
    EXPECT_TRUE(m.sakusei == r.mitsumoriSakusei);
    EXPECT_TRUE(m.insatsu == r.mitsumoriInsatsu);
    EXPECT_EQ("\\1,234,567", CardAmountText(m));

    const IchiranEntry s = MakeIchiranEntry(r, kIchiranSeikyuu, "");
    EXPECT_STREQ("S-0002", s.number);
    EXPECT_EQ(980 * kYen, Val(s.amount));
    EXPECT_TRUE(s.sakusei == r.seikyuuSakusei);
    EXPECT_EQ("", CardAmountText(s));  // not printed yet: no amount on the card

    // The combined invoice shares number and amount with the invoice and differs in its dates. It
    // has a print date, so the same 980 yen that the invoice card hides appears here.
    const IchiranEntry g = MakeIchiranEntry(r, kIchiranSougou, "");
    EXPECT_STREQ("S-0002", g.number);
    EXPECT_TRUE(g.sakusei == r.sougouSakusei);
    EXPECT_TRUE(g.insatsu == r.sougouInsatsu);
    EXPECT_EQ("\\980", CardAmountText(g));
}

TEST(SekisanIchiranEntry, LongCustomerNameIsCutAtACharacterBoundary)
{
    // 59 + 2 = 61 bytes, one too many. Cutting at byte 60 would leave half a character, so the
    // whole character goes.
    std::string name(59, 'A');
    name += Sjis("電");  // bytes 60 and 61: does not fit in 60
    const IchiranEntry e = MakeIchiranEntry(Row(), 0, name);
    EXPECT_EQ(std::string(59, 'A'), SjisFieldText(e.tokuisaki));
}

TEST(SekisanIchiranLayout, ColumnsRowsAndCentring)
{
    // 1024 x 700 client, 16-pixel scroll bar, 20-pixel caption.
    const IchiranLayout l = IchiranLayout::Compute(1024, 700, 16, 20, 0);
    EXPECT_EQ((1024 - 16 - 14) / 297, l.columns);  // 3
    EXPECT_EQ((700 - 20 - 67) / 104, l.rows);       // 5
    EXPECT_EQ(3 * 297 + 16 + 13, l.window.Width());
    EXPECT_EQ(20 + 5 * 104 + 74, l.window.Height());
    EXPECT_EQ((1024 - l.window.Width()) / 2, l.window.left);
    EXPECT_EQ((700 - l.window.Height()) / 2, l.window.top);

    // The last argument changes the row pitch: with -2 it is 94 instead of 104, so 613 / 94 fits 6
    // rows.
    const IchiranLayout old = IchiranLayout::Compute(1024, 700, 16, 20, -2);
    EXPECT_EQ(94, old.pitchY);
    EXPECT_EQ((700 - 20 - 67) / 94, old.rows);

    // Here the space left is 70 wide and negative in height, so both counts would be 0; at least
    // one card is always laid out.
    const IchiranLayout tiny = IchiranLayout::Compute(100, 50, 16, 20, 0);
    EXPECT_EQ(1, tiny.columns);
    EXPECT_EQ(1, tiny.rows);

    // Hit test: inside a card, its 2-pixel rim and the gap between cards.
    const IchiranRect c4 = l.CardRect(4);  // row 1, column 1
    EXPECT_EQ(4, l.HitTest(c4.left + 2, c4.top + 2));
    EXPECT_EQ(-1, l.HitTest(c4.left + 1, c4.top + 10));
    EXPECT_EQ(-1, l.HitTest(c4.right + 1, c4.top + 10));
    EXPECT_EQ(297, l.CardRect(1).left - l.CardRect(0).left);
    // With three columns, card 3 is the first of the second row.
    EXPECT_EQ(104, l.CardRect(3).top - l.CardRect(0).top);
}

TEST(SekisanIchiranPaging, ScrollRangeAndArrows)
{
    IchiranPaging p{3, 5, 100};  // 15 per page, 7 pages
    // The range is counted in rows but moves by whole pages: 100 cards need 7 pages, so the last
    // page starts at row 5 * 6 = 30. 101 cards still fit 7 pages, while 106 need an eighth and
    // give 35.
    EXPECT_EQ(5 * 6, p.ScrollMax());
    p.count = 15;
    EXPECT_EQ(0, p.ScrollMax());
    p.count = 101;
    EXPECT_EQ(5 * 6, p.ScrollMax());
    p.count = 106;
    EXPECT_EQ(5 * 7, p.ScrollMax());
    p.ScrollTo(999);
    // ScrollTo takes a row and limits it to 0..ScrollMax; first is a card index, so row 35 becomes
    // 35 * 3 = 105.
    EXPECT_EQ(35 * 3, p.first);
    p.ScrollTo(-4);
    EXPECT_EQ(0, p.first);

    // No selection: any arrow selects the page's first card.
    p.ScrollTo(2);
    // Arrow codes are 0 left, 1 right, 2 up and 3 down.
    p.Arrow(3);
    EXPECT_EQ(6, p.selected);
    p.Arrow(0);  // already at the row's left end
    EXPECT_EQ(6, p.selected);
    p.Arrow(1);
    p.Arrow(1);
    p.Arrow(1);  // not past the right end
    EXPECT_EQ(8, p.selected);
    p.Arrow(2);  // top row of the page: scroll one row, keep the place
    EXPECT_EQ(3, p.first);
    EXPECT_EQ(5, p.selected);
    for (int i = 0; i < 4; ++i) p.Arrow(3);
    EXPECT_EQ(17, p.selected);
    p.Arrow(3);  // bottom row: scroll
    EXPECT_EQ(6, p.first);
    EXPECT_EQ(20, p.selected);

    // The last row of a list of 106: the bottom of the range stops scrolling.
    p.ScrollTo(p.ScrollMax());
    // This is place 119, beyond the 106 jobs: selected counts places on the page, not jobs.
    p.selected = p.first + p.PageSize() - 1;
    p.Arrow(3);
    EXPECT_EQ(35 * 3, p.first);
    EXPECT_EQ(35 * 3 + 14, p.selected);
}

// Gives the load tests a data folder; the tests above need none and use plain TEST.
class SekisanIchiranLoadTest : public DataFolderTest {};

TEST_F(SekisanIchiranLoadTest, TakesTheDrawersJobsOfTheYearAndKindNewestFirst)
{
    CTokuisakiDb customers;
    ASSERT_TRUE(customers.Open(1));
    TokuisakiRec c{};
    CopySjisField(c.name, Sjis("山田電気"));
    // Write fills in c.code, which the jobs below refer to.
    ASSERT_TRUE(customers.Write(&c));
    customers.Close();

    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(1));
    CabinetRec cab;
    std::strcpy(cab.name, "C");
    ASSERT_TRUE(db.WriteCabinet(cab));
    HikidashiRec a, b;
    a.cabinetKey = b.cabinetKey = cab.key;
    std::strcpy(a.name, "A");
    std::strcpy(b.name, "B");
    ASSERT_TRUE(db.WriteHikidashi(a));
    ASSERT_TRUE(db.WriteHikidashi(b));
    // Uses EXPECT_TRUE because a fatal ASSERT returns without a value, which does not compile in a
    // lambda that returns the key.
    auto job = [&](std::int64_t drawer, int year, PackedDate m, PackedDate s, const char* name) {
        SekisanDaityouRec r;
        r.hikidashiKey = drawer;
        r.nendo = year;
        r.tokuisakiCode = c.code;
        r.mitsumoriSakusei = m;
        r.seikyuuSakusei = s;
        std::strcpy(r.kenmei1, name);
        std::strcpy(r.fileName, "1UH419050703R");
        EXPECT_TRUE(db.WriteDaityou(r));
        return r.key;
    };
    const PackedDate d{2024, 5, 1};
    const std::int64_t first = job(a.key, 2024, d, {}, "first");
    // Written later, so it has the higher key and must come first in the list.
    const std::int64_t second = job(a.key, 2024, d, d, "second");
    job(a.key, 2023, d, {}, "other year");
    // Without an estimate date this job is left out of the estimate list, but it counts as the
    // second job in the invoice list below.
    job(a.key, 2024, {}, d, "invoice only");
    job(a.key, 2024, PackedDate{1990, 5, 1}, {}, "1990 is no date");
    job(b.key, 2024, d, {}, "other drawer");  // after drawer a in the index
    db.Close();

    std::vector<IchiranEntry> list;
    ASSERT_EQ(2, LoadIchiran(a.key, 2024, kIchiranMitsumori, list));
    // The array has at least 100 entries, and those past the jobs found have key 0. Use the
    // returned count, not size(), as the number of jobs.
    ASSERT_EQ(100u, list.size());
    EXPECT_EQ(second, Val(list[0].key));
    EXPECT_EQ(first, Val(list[1].key));
    EXPECT_EQ(0, Val(list[2].key));
    EXPECT_EQ(Sjis("山田電気"), SjisFieldText(list[0].tokuisaki));

    EXPECT_EQ(2, LoadIchiran(a.key, 2024, kIchiranSeikyuu, list));
    EXPECT_EQ(0, LoadIchiran(a.key, 2025, kIchiranMitsumori, list));
    EXPECT_EQ(100u, list.size());
}

// The load reads only the fields a kind's card shows: each kind's card must still come out as
// the one rule makes it from the whole row, and a deleted customer gives no name.
TEST_F(SekisanIchiranLoadTest, EachKindsCardIsMadeFromTheWholeRow)
{
    CTokuisakiDb customers;
    ASSERT_TRUE(customers.Open(1));
    TokuisakiRec kept{}, gone{};
    CopySjisField(kept.name, Sjis("山田電気工業株式会社"));
    CopySjisField(gone.name, Sjis("閉業"));
    ASSERT_TRUE(customers.Write(&kept));
    ASSERT_TRUE(customers.Write(&gone));
    ASSERT_TRUE(customers.MarkDeleted(gone.code));
    customers.Close();

    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(1));
    SekisanDaityouRec a = Row();
    // No drawer 7 exists; the load goes by the drawer key stored in the job.
    a.hikidashiKey = 7;
    a.nendo = 2024;
    a.tokuisakiCode = kept.code;
    CopySjisField(a.kenmei2, Sjis("第二件名"));
    std::strcpy(a.fileName, "1UH419050703R");
    a.jikkouKingaku = 5 * kYen;
    // Copied once the shared fields are set, so the two jobs differ only in key and customer.
    SekisanDaityouRec b = a;
    b.key = 0;  // a fresh key, newer than 42
    b.tokuisakiCode = gone.code;
    ASSERT_TRUE(db.WriteDaityou(a));
    ASSERT_TRUE(db.WriteDaityou(b));
    db.Close();

    for (int kind : {kIchiranMitsumori, kIchiranSeikyuu, kIchiranSougou}) {
        SCOPED_TRACE(kind);
        std::vector<IchiranEntry> list;
        ASSERT_EQ(2, LoadIchiran(7, 2024, kind, list));
        // b comes first because its key is higher, and its name is empty because its customer is
        // marked deleted.
        const IchiranEntry wantB = MakeIchiranEntry(b, kind, "");
        const IchiranEntry wantA = MakeIchiranEntry(a, kind, Sjis("山田電気工業株式会社"));
        // Compares whole entries, so bytes after the end of a text must match too.
        EXPECT_EQ(0, std::memcmp(&wantB, &list[0], sizeof wantB));
        EXPECT_EQ(0, std::memcmp(&wantA, &list[1], sizeof wantA));
    }
}

TEST_F(SekisanIchiranLoadTest, MoreThanAHundredJobsGrowTheArray)
{
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(1));
    CabinetRec cab;
    std::strcpy(cab.name, "C");
    ASSERT_TRUE(db.WriteCabinet(cab));
    HikidashiRec a;
    a.cabinetKey = cab.key;
    std::strcpy(a.name, "A");
    ASSERT_TRUE(db.WriteHikidashi(a));
    // 103 is just past the 100 entries the array starts with, and the size must then equal the
    // count.
    for (int i = 0; i < 103; ++i) {
        SekisanDaityouRec r;
        r.hikidashiKey = a.key;
        r.nendo = 2024;
        r.mitsumoriSakusei = {2024, 5, 1};
        std::strcpy(r.fileName, "1UH419050703R");
        std::strcpy(r.kenmei1, "J");
        ASSERT_TRUE(db.WriteDaityou(r));
    }
    db.Close();
    std::vector<IchiranEntry> list;
    EXPECT_EQ(103, LoadIchiran(a.key, 2024, 0, list));
    ASSERT_EQ(103u, list.size());
    // Strictly greater also proves that no job appears twice.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_GT(Val(list[i - 1].key), Val(list[i].key));
}

TEST_F(SekisanIchiranLoadTest, NendoFileIsALittleEndianInt32)
{
    const auto path = NendoFilePath();
    EXPECT_FALSE(ReadNendoFile(path));
    ASSERT_TRUE(WriteNendoFile(path, 2024));
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 2024 is 0x07E8, stored low byte first. The length 4 is given because the text would
    // otherwise end at the first NUL.
    EXPECT_EQ(std::string("\xE8\x07\x00\x00", 4), bytes);
    EXPECT_EQ(2024, ReadNendoFile(path));
    // Two of the four bytes: a partial year must be refused, not read as a small number.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "ab";  // too short
    EXPECT_FALSE(ReadNendoFile(path));
}
