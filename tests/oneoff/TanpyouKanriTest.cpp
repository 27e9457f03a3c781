// The one-off manager's model: the year file, ledger and document loading (filters, names,
// order), the two-line ledger names, the layout rules, and the ledger and document operations on
// the database and the file sets.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouKanri.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace fs = std::filesystem;

namespace {

// Exercises the ledger and slip functions against a real database and real files in a test data
// folder, mostly by comparing what they return with what is then stored. Slips needed as a
// starting state are written straight to the database by a fixture helper, while the registration
// test goes through the functions that also keep a header file. A slip has two sides, estimate (0)
// and invoice (1), and each exists on the row as a creation date. Names are converted from UTF-8
// to CP932 before they are stored, because the records hold fixed CP932 fields.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class TanpyouKanriTest : public DataFolderTest {
protected:
    // Writes the row alone, without a document header, so a test that needs files must create them
    // itself. Opening the database for each call means no connection is shared with the functions
    // under test. The returned record is the one handed to WriteSlip.
    static TanpyouDaityouRec AddSlip(std::int64_t folder, std::int64_t key, int year, bool quote, bool invoice,
                                     int customer = 0, const char* file = "0A1B2C3D4E5F6")
    {
        CTanpyouDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        TanpyouDaityouRec r;
        r.key = key;
        r.folderKey = folder;
        r.nendo = year;
        r.tokuisakiCode = customer;
        CopySjisField(r.kenmei, Sjis("件名"));
        CopySjisField(r.fileName, file);
        // The date is what puts a slip on a side: with quote only, the slip is listed for side 0
        // and not for side 1. Without either flag it would be listed on neither.
        if (quote) r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 5, 1};
        if (invoice) r.seikyuuSakusei = {static_cast<std::uint16_t>(year), 6, 1};
        EXPECT_EQ(db.WriteSlip(&r), 1);
        return r;
    }
};

TEST_F(TanpyouKanriTest, YearFileHoldsExactlyFourBytes)
{
    // 1999 is a marker: a failed read must leave the caller's value alone, so a default set
    // beforehand survives.
    int year = 1999;
    EXPECT_FALSE(ReadTanpyouNendo(&year));
    EXPECT_EQ(year, 1999);
    ASSERT_TRUE(WriteTanpyouNendo(2024));
    // 2024 is 0x07E8, stored as a 32-bit integer with the low byte first.
    EXPECT_EQ(ReadWholeFile(Folders::Home() / "単票年度.ini").value(), HexToBytes("E8 07 00 00"));
    EXPECT_TRUE(ReadTanpyouNendo(&year));
    EXPECT_EQ(year, 2024);
    // One byte short, one byte too many and an empty file: the length must match exactly, even
    // where the first four bytes would give a valid year.
    for (const char* bad : {"E8 07 00", "E8 07 00 00 00", ""}) {
        ASSERT_TRUE(WriteFileAtomic(Folders::Home() / "単票年度.ini", HexToBytes(bad)));
        // Set again before each read, since the earlier successful read left 2024 here.
        year = 1999;
        EXPECT_FALSE(ReadTanpyouNendo(&year)) << bad;
        EXPECT_EQ(year, 1999);
    }
}

TEST_F(TanpyouKanriTest, LedgersNewestFirstAndSlipsFilteredNamedAndOrdered)
{
    EXPECT_TRUE(LoadTanpyouLedgers(true).empty());
    const std::int64_t a = AddTanpyouLedger("台帳Ａ");
    const std::int64_t b = AddTanpyouLedger("台帳Ｂ");
    const auto ledgers = LoadTanpyouLedgers(true);
    ASSERT_EQ(ledgers.size(), 2u);
    EXPECT_EQ(Val(ledgers[0].key), b);
    EXPECT_EQ(Val(ledgers[1].key), a);

    int customer = 0;
    {
        // The block ends this database object's life before the slips are written; only the code
        // that Write put into the record is carried on.
        CTokuisakiDb db;
        ASSERT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis("山田電気"));
        ASSERT_EQ(db.Write(&r), 1);
        customer = r.code;
    }
    // The keys go in as 100, 300, 200, so the descending order expected below can't be mere
    // insertion order. Slip 300 has both sides and must appear in both lists.
    AddSlip(a, 100, 2024, true, false, customer);
    AddSlip(a, 300, 2024, true, true);
    AddSlip(a, 200, 2024, false, true);
    AddSlip(a, 400, 2023, true, false);   // another year
    AddSlip(b, 500, 2024, true, false);   // another ledger
    const auto keys = [](const std::vector<TanpyouKanriEntry>& v) {
        std::vector<std::int64_t> out;
        for (const auto& e : v) out.push_back(Val(e.row.key));
        return out;
    };
    const auto quotes = LoadTanpyouSlips(a, 2024, 0);
    EXPECT_EQ(keys(quotes), (std::vector<std::int64_t>{300, 100}));
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(quotes[1].customerName)), "山田電気");
    // Slip 300 has customer code 0, which gives an empty name and does not drop the slip from the
    // list.
    EXPECT_EQ(SjisFieldText(quotes[0].customerName), "");
    EXPECT_EQ(keys(LoadTanpyouSlips(a, 2024, 1)), (std::vector<std::int64_t>{300, 200}));
    EXPECT_EQ(keys(LoadTanpyouSlips(a, 2023, 0)), (std::vector<std::int64_t>{400}));
    EXPECT_EQ(keys(LoadTanpyouSlips(b, 2024, 0)), (std::vector<std::int64_t>{500}));
    EXPECT_TRUE(LoadTanpyouSlips(b, 2024, 1).empty());
}

TEST_F(TanpyouKanriTest, LedgerNamesBreakAfterTheTenthByteNeverInsideACharacter)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    // The results fit a first line that takes whole characters until it holds at least ten bytes.
    // After "ABCDEFGH" (8) the two-byte 漢 makes exactly 10; after "ABCDEFGHI" (9) it makes 11, so
    // a first line can be one byte over.
    const Case cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGHIJ", ""},
        {"ABCDEFGHIJK", "ABCDEFGHIJ", "K"},
        {"ABCDEFGH漢字", "ABCDEFGH漢", "字"},   // the character at bytes 9 and 10 stays
        {"ABCDEFGHI漢字", "ABCDEFGHI漢", "字"}, // passing 9 inside a character keeps it whole
        {"一二三四五六", "一二三四五", "六"},
        {"短い", "短い", ""},
    };
    for (const Case& c : cases) {
        std::string first, second;
        SplitLedgerName(Sjis(c.name), &first, &second);
        EXPECT_EQ(Cp932ToUtf8(first), c.first) << c.name;
        EXPECT_EQ(Cp932ToUtf8(second), c.second) << c.name;
    }
}

// The widths 1000 and 800 lie on either side of the limit. For the large pane, 97 % of 1200 is
// 1164, and the expected left edge of 17 is half the remaining 36, less 1.
TEST_F(TanpyouKanriTest, LayoutAcrossThe810PixelRule)
{
    const int s = 16;
    const TanpyouKanriLayout wide = CalcTanpyouKanriLayout(1000, 600, s);
    // Divisions drop the remainder: 460 / 102 gives 4 columns, and 560 / 155 below gives 3 rows.
    EXPECT_EQ(wide.ledgerColumns, 4);   // (500 - 16 - 24) / 102
    EXPECT_EQ(wide.ledgerRows, 3);      // (600 - 40) / 155
    EXPECT_EQ(wide.ledgers.top, 32);
    EXPECT_EQ(wide.year.top, 32);
    EXPECT_EQ(wide.year.left, wide.slips.left + 263);
    EXPECT_EQ(wide.side.left, wide.year.right + 47);
    EXPECT_EQ(wide.ledgers.bottom, wide.slips.bottom);
    EXPECT_GE(wide.slips.top, 61);
    const TanpyouKanriLayout narrow = CalcTanpyouKanriLayout(800, 600, s);
    // In the narrow layout the year sits lower, at 60 instead of 32, so the slip list must start
    // at 90 or below rather than 61.
    EXPECT_EQ(narrow.year.top, 60);
    EXPECT_EQ(narrow.year.left, narrow.slips.left + 42);
    EXPECT_EQ(narrow.slips.top >= 90, true);
    EXPECT_EQ(narrow.ledgers.bottom, narrow.slips.bottom);
    // The lists never overlap and stay inside the client.
    for (const TanpyouKanriLayout& l : {wide, narrow}) {
        EXPECT_LT(l.ledgers.right, l.slips.left);
        EXPECT_GT(l.ledgers.left, 0);
    }
    EXPECT_LE(wide.slips.right, 1000);
    EXPECT_LE(narrow.slips.right, 800);
    // The pane itself: 97 % from 1100 pixels, else the parent less 2.
    EXPECT_EQ(TanpyouKanriPaneRect(1200, 800), (TanpyouKanriRect{17, 11, 17 + 1164, 11 + 776}));
    EXPECT_EQ(TanpyouKanriPaneRect(1000, 700), (TanpyouKanriRect{0, 0, 998, 698}));
}

TEST_F(TanpyouKanriTest, RegisterUpdateAndRemoveSides)
{
    const std::int64_t ledger = AddTanpyouLedger("台帳");
    TanpyouJouhouRec h;
    InitTanpyouJouhou(&h);
    CopySjisField(h.fileName, "0A1B2C3D4E5F6");
    CopySjisField(h.kenmei, Sjis("新規"));
    h.nendo = 2024;
    h.mitsumoriSakusei = {2024, 4, 1};
    TanpyouDaityouRec row = SlipRowOfHeader(h, ledger);
    // The row comes first because its key becomes the document code in the header. Reading the
    // header back below shows that the code reached the file, not just the record in memory.
    ASSERT_EQ(RegisterTanpyouSlip(&row, &h), 1);
    EXPECT_NE(Val(row.key), 0);
    EXPECT_EQ(Val(h.tanpyouCode), Val(row.key));
    TanpyouJouhouRec back;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&back, "0A1B2C3D4E5F6", 0, 1), 1);
    EXPECT_EQ(Val(back.tanpyouCode), Val(row.key));

    // A header that cannot be written takes its row out again.
    TanpyouJouhouRec bad = h;
    CopySjisField(bad.fileName, "1B2C3D4E5F6G7");
    // A directory with the header file's name makes the write fail after the row has been added.
    fs::create_directory(Folders::TanpatuMitsumori() / "1B2C3D4E5F6G7.TJH");
    TanpyouDaityouRec badRow = SlipRowOfHeader(bad, ledger);
    EXPECT_EQ(RegisterTanpyouSlip(&badRow, &bad), 0);
    EXPECT_FALSE(TanpyouRowExists(badRow.key));
    messages.Clear();

    // Both sides, then one removed at a time.
    row.seikyuuSakusei = {2024, 6, 1};
    ASSERT_EQ(UpdateTanpyouSlip(&row, &h), 1);
    // Only the estimate date is cleared, as the invoice still needs the row. Removing the second
    // side leaves no date, and the row goes with it.
    ASSERT_EQ(RemoveTanpyouSlipSide(row.key, 0), 1);
    TanpyouDaityouRec now;
    ASSERT_TRUE(TanpyouRowExists(row.key, &now));
    EXPECT_EQ(now.mitsumoriSakusei.year, 0);
    EXPECT_EQ(now.seikyuuSakusei.year, 2024);
    ASSERT_EQ(RemoveTanpyouSlipSide(row.key, 1), 1);
    EXPECT_FALSE(TanpyouRowExists(row.key));
    // The document's files stay.
    EXPECT_TRUE(fs::exists(Folders::TanpatuMitsumori() / "0A1B2C3D4E5F6.TJH"));
    // A key whose row is already gone returns 0.
    EXPECT_EQ(RemoveTanpyouSlipSide(row.key, 0), 0);
}

TEST_F(TanpyouKanriTest, LedgerDeletionRemovesItsFilesButNotMemosAndMoveKeepsFiles)
{
    const std::int64_t a = AddTanpyouLedger("A");
    const std::int64_t b = AddTanpyouLedger("B");
    AddSlip(a, 10, 2024, true, true, 0, "AAAAAAAAAAAA1");
    AddSlip(a, 11, 2024, true, false, 0, "AAAAAAAAAAAA2");
    AddSlip(b, 20, 2024, true, false, 0, "BBBBBBBBBBBB1");
    // The row must still be deleted, but its name must not lead the file removal out of the
    // document folders.
    AddSlip(a, 12, 2024, true, false, 0, "../../escape");  // a restored row with a bad name
    for (const char* name : {"AAAAAAAAAAAA1", "AAAAAAAAAAAA2", "BBBBBBBBBBBB1"}) {
        // Every name gets a file in both folders whatever its dates, so slip 11, which has only an
        // estimate, shows that deletion clears both.
        for (const fs::path& folder : {Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()})
            ASSERT_TRUE(WriteFileAtomic(folder / (std::string(name) + ".TJH"), "x"));
        ASSERT_TRUE(WriteFileAtomic(Folders::Tanpatu() / (std::string(name) + ".DOC"), "memo"));
    }
    ASSERT_TRUE(WriteFileAtomic(Folders::Home() / "escape.TJH", "outside"));

    // Key 999 has no row; the move still succeeds and takes slip 20 along.
    ASSERT_TRUE(MoveTanpyouSlips({20, 999}, a));
    TanpyouDaityouRec moved;
    ASSERT_TRUE(TanpyouRowExists(20, &moved));
    EXPECT_EQ(Val(moved.folderKey), a);
    // Slip 20 has to return to its own ledger before the deletion below, or it would be removed
    // with ledger a.
    ASSERT_TRUE(MoveTanpyouSlips({20}, b));

    DeleteTanpyouLedgerSlips(a);
    for (std::int64_t key : {10, 11, 12}) EXPECT_FALSE(TanpyouRowExists(key)) << key;
    EXPECT_TRUE(TanpyouRowExists(20));
    for (const fs::path& folder : {Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()}) {
        EXPECT_FALSE(fs::exists(folder / "AAAAAAAAAAAA1.TJH"));
        EXPECT_FALSE(fs::exists(folder / "AAAAAAAAAAAA2.TJH"));
        EXPECT_TRUE(fs::exists(folder / "BBBBBBBBBBBB1.TJH"));
    }
    EXPECT_TRUE(fs::exists(Folders::Tanpatu() / "AAAAAAAAAAAA1.DOC"));
    EXPECT_TRUE(fs::exists(Folders::Home() / "escape.TJH"));
}

}  // namespace
