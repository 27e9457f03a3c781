#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/FileFaults.h"
#include "platform/dao/DaoRecordset.h"
#include "settings/HyoujunShokushu.h"
#include "settings/KouchinFile.h"
#include "settings/KouchinKanriTable.h"
#include "support/DaoInternals.h"
#include "support/PackedValue.h"
#include "KouchinTestData.h"

namespace {

using namespace kouchin_test;

class KouchinKanriTableTest : public DataFolderTest {
protected:
    // The names of rows first..last ("" for an empty row).
    std::vector<std::string> Names(int first, int last) const
    {
        std::vector<std::string> names;
        for (int n = first; n <= last; ++n) names.push_back(table.HasKey(n) ? NameOf(table.Slot(n)) : "");
        return names;
    }
    // Every master row as key → 行番号.
    static std::map<std::int64_t, int> Master()
    {
        std::map<std::int64_t, int> rows;
        CKouchinDb db;
        EXPECT_EQ(db.Open(0), 1);
        KouchinRec r;
        if (!db.Seek(0, 4)) return rows;
        while (db.Read(r, 0)) {
            rows[std::int64_t{r.key}] = r.row;
            db.MoveNext();
        }
        return rows;
    }
    // Rows 1..n named "r1".."rn" in the master, loaded.
    void LoadRows(int n)
    {
        {
            CKouchinDb db;
            ASSERT_EQ(db.Open(0), 1);
            for (int i = 1; i <= n; ++i) {
                KouchinRec r = Row(1000 + i, ("r" + std::to_string(i)).c_str(), i);
                ASSERT_EQ(db.Write(r), 1);
            }
        }
        ASSERT_EQ(table.Load(), CKouchinKanriTable::LoadResult::Listed);
    }

    CKouchinKanriTable table;
};

TEST_F(KouchinKanriTableTest, MasRecordsAreReadByClassFromTheirLayout)
{
    // One record spelled out byte by byte: class 1, 標準 18,000 yen (180,000,000 = 0x0ABA9500),
    // A 0, B 0, C 1 yen, 実行 -1 (all bits), totals name "AB".
    const std::string literal = HexToBytes(
        "01 00 00 00"
        "00 95 ba 0a 00 00 00 00"
        "00 00 00 00 00 00 00 00"
        "00 00 00 00 00 00 00 00"
        "10 27 00 00 00 00 00 00"
        "ff ff ff ff ff ff ff ff"
        "41 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    ASSERT_EQ(literal.size(), 65u);
    WriteMas(literal + MasRecord(3, 1, 1, 1, 1, 1, "其他") + MasRecord(2, 12000, 11000, 10000, 9000, 8000, "普通") +
             MasRecord(2, 13000, 12000, 11000, 10000, 9000, "後の普通") + literal.substr(0, 64));

    CKouchinFile file;
    ASSERT_TRUE(file.Open(0));
    std::vector<int> kinds;
    RoumuKouchinRec r;
    while (file.ReadRecord(r)) kinds.push_back(Val(r.kind));
    EXPECT_EQ(kinds, (std::vector<int>{1, 3, 2, 2}));  // the cut-off fifth record is not read
    file.Close();
    EXPECT_EQ(file.ReadRecord(r), 0);

    const RoumuKouchinPair pair = ReadRoumuKouchin();
    ASSERT_TRUE(pair.hasGinousha);
    ASSERT_TRUE(pair.hasFutsuu);
    EXPECT_EQ(Val(pair.ginousha.standard), 180000000);
    EXPECT_EQ(Val(pair.ginousha.rateC), 10000);
    EXPECT_EQ(Val(pair.ginousha.actual), -1);
    EXPECT_STREQ(pair.ginousha.totalName, "AB");
    EXPECT_EQ(Val(pair.futsuu.standard), 130000000);  // the later record of a class wins
    EXPECT_EQ(SjisFieldText(pair.futsuu.totalName), Sjis("後の普通"));

    // A totals name without its NUL is bounded by its field.
    std::string unterminated = literal;
    std::memset(&unterminated[44], 'Z', 21);
    WriteMas(unterminated);
    EXPECT_EQ(std::string(ReadRoumuKouchin().ginousha.totalName), std::string(20, 'Z'));

    std::filesystem::remove(CKouchinFile::BuildPath());
    EXPECT_FALSE(file.Open(0));
    const RoumuKouchinPair none = ReadRoumuKouchin();
    EXPECT_FALSE(none.hasGinousha || none.hasFutsuu);
}

TEST_F(KouchinKanriTableTest, AnEmptyMasterGetsTheDefaultsAndTheMasRatesWhichOkWrites)
{
    WriteMas(MasRecord(1, 18000, 17000, 16000, 15000, 14000, "労務費（技）") +
             MasRecord(2, 12000, 11000, 10000, 9000, 8000, "労務費（普）"));
    ASSERT_EQ(table.Load(), CKouchinKanriTable::LoadResult::FilledEmpty);
    EXPECT_TRUE(table.IsChanged());
    const std::vector<std::string> names = Names(1, 27);
    EXPECT_EQ(names[0], "技能者");
    EXPECT_EQ(names[1], "普通作業員");
    EXPECT_EQ(names[2], "造園工");
    EXPECT_EQ(names[25], "設備機械工");
    EXPECT_EQ(names[26], "");
    EXPECT_EQ(Val(table.Slot(1).rateB), 160000000);
    EXPECT_EQ(Val(table.Slot(2).actual), 80000000);
    EXPECT_EQ(SjisFieldText(table.Slot(1).totalName), Sjis("労務費（技）"));
    EXPECT_EQ(SjisFieldText(table.Slot(3).totalName), Sjis("労務費(造園工)"));
    EXPECT_EQ(SjisFieldText(table.Slot(26).totalName), Sjis("労務費(設備機械工)"));
    EXPECT_EQ(Val(table.Slot(3).standard), 0);

    ASSERT_TRUE(table.SaveTable());
    std::map<std::int64_t, int> expected;
    for (int k = 1; k <= 26; ++k) expected[k] = k;
    EXPECT_EQ(Master(), expected);
    EXPECT_FALSE(table.IsChanged());
    EXPECT_TRUE(messages.Messages().empty());

    // Without 工賃表.mas the two classes keep their own totals names and no rates.
    std::filesystem::remove(Folders::Master() / "工賃表.mdb");
    std::filesystem::remove(CKouchinFile::BuildPath());
    ASSERT_EQ(table.Load(), CKouchinKanriTable::LoadResult::FilledEmpty);
    EXPECT_EQ(SjisFieldText(table.Slot(1).totalName), Sjis("労務費（技能）"));
    EXPECT_EQ(SjisFieldText(table.Slot(2).totalName), Sjis("労務費（普通）"));
    EXPECT_EQ(Val(table.Slot(1).standard), 0);
}

TEST_F(KouchinKanriTableTest, DefaultsAfterAFailedOpenAreShownButNotWritten)
{
    {
        DaoDatabase::EngineFailureForTesting noEngine;
        ASSERT_EQ(table.Load(), CKouchinKanriTable::LoadResult::FilledOpenFailed);
    }
    EXPECT_EQ(NameOf(table.Slot(3)), "造園工");
    EXPECT_FALSE(table.IsChanged());
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text.rfind("工賃マスターをオープンできません。\n", 0), 0u) << messages.Messages().back().text;  // with its cause
    Store({Row(5, "master's own", 7)});
    ASSERT_TRUE(table.SaveTable());
    EXPECT_EQ(Master(), (std::map<std::int64_t, int>{{5, 7}}));
}

TEST_F(KouchinKanriTableTest, ListingPlacesRowsByTheirNumberAndSkipsDeletedAndStrayOnes)
{
    Store({Row(10, "a", 3), Row(11, "deleted", 0), Row(12, "beyond", 101), Row(13, "negative", -1),
           Row(14, "later", 3), Row(15, "last", 100)});
    ASSERT_EQ(table.Load(), CKouchinKanriTable::LoadResult::Listed);
    EXPECT_FALSE(table.IsChanged());
    EXPECT_EQ(NameOf(table.Slot(3)), "later");  // the higher key, read later
    EXPECT_EQ(NameOf(table.Slot(100)), "last");
    int used = 0;
    for (int n = 1; n <= 100; ++n) used += table.HasKey(n);
    EXPECT_EQ(used, 2);

    // A master whose rows were all deleted is not filled with the defaults again.
    std::filesystem::remove(Folders::Master() / "工賃表.mdb");
    Store({Row(11, "deleted", 0)});
    EXPECT_EQ(table.Load(), CKouchinKanriTable::LoadResult::Listed);
    EXPECT_FALSE(table.HasKey(1));
}

TEST_F(KouchinKanriTableTest, ARowGetsItsNameFirstThenAKeyAndItsTotalsName)
{
    LoadRows(2);
    EXPECT_TRUE(table.CanEdit(1, 5));
    EXPECT_FALSE(table.CanEdit(2, 5));
    EXPECT_FALSE(table.CanEdit(7, 5));
    EXPECT_TRUE(table.CanEdit(7, 2));

    CKouchinKanriTable::RowInput in;
    in.name = Sjis("溶接工");
    in.standard = 5;
    in.totalName = Sjis("typed");
    ASSERT_TRUE(table.EditRow(5, in));
    const std::int64_t key = table.Slot(5).key;
    EXPECT_NE(key, 0);
    EXPECT_EQ(SjisFieldText(table.Slot(5).totalName), Sjis("労務費(溶接工)"));
    EXPECT_TRUE(table.IsChanged());

    // A row with a key keeps it and takes the texts as typed, cut at character boundaries.
    in.name = Sjis("ＡＢＣＤＥＦ");  // 12 bytes
    in.totalName = Sjis("一二三四五六七八九十X");  // 21 bytes
    ASSERT_TRUE(table.EditRow(5, in));
    EXPECT_EQ(Val(table.Slot(5).key), key);
    EXPECT_EQ(SjisFieldText(table.Slot(5).name), Sjis("ＡＢＣＤＥ"));
    EXPECT_EQ(SjisFieldText(table.Slot(5).totalName), Sjis("一二三四五六七八九十"));

    // The pane's keys only grow, even within one millisecond.
    in.name = "x";
    ASSERT_TRUE(table.EditRow(6, in));
    EXPECT_GT(Val(table.Slot(6).key), key);
}

TEST_F(KouchinKanriTableTest, InsertMoveAndCopyShiftTheRows)
{
    LoadRows(10);
    using V = std::vector<std::string>;

    ASSERT_TRUE(table.Insert(3));
    EXPECT_EQ(Names(1, 12), (V{"r1", "r2", "", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", ""}));
    EXPECT_FALSE(table.Insert(100));

    // Row 8 (r7) onto the occupied row 4: rows 4 to 7 move one down.
    ASSERT_TRUE(table.Move(8, 4));
    EXPECT_EQ(Names(1, 11), (V{"r1", "r2", "", "r7", "r3", "r4", "r5", "r6", "r8", "r9", "r10"}));
    // Downwards: the rows between move up.
    ASSERT_TRUE(table.Move(1, 5));
    EXPECT_EQ(Names(1, 6), (V{"r2", "", "r7", "r3", "r1", "r4"}));
    // Into an empty row: the source is left empty.
    ASSERT_TRUE(table.Move(6, 2));
    EXPECT_EQ(Names(1, 6), (V{"r2", "r4", "r7", "r3", "r1", ""}));
    EXPECT_FALSE(table.Move(6, 1));  // an empty source
    EXPECT_FALSE(table.Move(3, 3));

    // Copy below the row with a new key, pushing the next row down.
    const std::int64_t key = table.Slot(3).key;
    ASSERT_TRUE(table.Copy(3));
    EXPECT_EQ(Names(1, 6), (V{"r2", "r4", "r7", "r7", "r3", "r1"}));
    EXPECT_NE(Val(table.Slot(4).key), key);
    EXPECT_EQ(Val(table.Slot(3).key), key);

    // A full table takes no insert and no copy.
    CKouchinKanriTable::RowInput in;
    in.name = "z";
    for (int n = 1; n <= 100; ++n)
        if (!table.HasKey(n)) table.EditRow(n, in);
    EXPECT_FALSE(table.CanInsert(1));
    EXPECT_FALSE(table.Insert(1));
    EXPECT_FALSE(table.CanCopy(1));
    EXPECT_FALSE(table.Copy(1));
}

TEST_F(KouchinKanriTableTest, DeletedRowsComeBackAtTheirRowsAndStayInTheMasterWithRowZero)
{
    LoadRows(8);
    using V = std::vector<std::string>;
    ASSERT_TRUE(table.Delete(3, 5));
    EXPECT_EQ(Names(1, 6), (V{"r1", "r2", "r6", "r7", "r8", ""}));
    ASSERT_EQ(table.Deleted().size(), 3u);
    EXPECT_EQ(NameOf(table.Deleted()[0]), "r5");  // taken from the bottom up
    EXPECT_EQ(Val(table.Deleted()[0].row), 5);

    // Saving now keeps the deleted rows in the master under 行番号 0.
    CKouchinKanriTable other;
    ASSERT_EQ(other.Load(), CKouchinKanriTable::LoadResult::Listed);
    ASSERT_TRUE(other.Delete(3, 5));
    ASSERT_TRUE(other.SaveTable());
    const auto rows = Master();
    EXPECT_EQ(rows.at(1003), 0);
    EXPECT_EQ(rows.at(1005), 0);
    EXPECT_EQ(rows.at(1006), 3);

    ASSERT_EQ(table.Restore({0, 1, 2}), 0);
    EXPECT_EQ(Names(1, 9), (V{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", ""}));
    EXPECT_TRUE(table.Deleted().empty());
    ASSERT_TRUE(table.SaveTable());
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(Master().at(1000 + i), i);
}

TEST_F(KouchinKanriTableTest, EraseEmptiesRowsAndRestoreRefusesWhenNoRoomIsLeft)
{
    LoadRows(4);
    EXPECT_FALSE(table.CanErase(6, 9));
    ASSERT_TRUE(table.Erase(2, 3));
    EXPECT_EQ(Names(1, 4), (std::vector<std::string>{"r1", "", "", "r4"}));
    ASSERT_EQ(table.Deleted().size(), 2u);

    // Rows 2 and 3 taken again, and the table filled to row 100.
    CKouchinKanriTable::RowInput in;
    in.name = "z";
    for (int n = 1; n <= 100; ++n)
        if (!table.HasKey(n)) table.EditRow(n, in);
    // r2 would push row 100 out: it stays in the list.
    EXPECT_EQ(table.Restore({1}), 1);
    ASSERT_EQ(table.Deleted().size(), 2u);
    EXPECT_EQ(NameOf(table.Slot(2)), "z");

    // With room again, one of the two comes back; marked entries are taken last-out first.
    ASSERT_TRUE(table.Erase(100, 100));
    EXPECT_EQ(table.Restore({0, 1}), 1);  // r2 took the room, r3 found none
    EXPECT_EQ(NameOf(table.Slot(2)), "r2");
    ASSERT_EQ(table.Deleted().size(), 2u);
    EXPECT_EQ(NameOf(table.Deleted()[0]), "r3");
}

TEST_F(KouchinKanriTableTest, DeleteAndEraseDoNothingWhenTheMasterDoesNotOpen)
{
    LoadRows(3);
    DaoDatabase::EngineFailureForTesting noEngine;
    EXPECT_FALSE(table.Delete(1, 1));
    EXPECT_FALSE(table.Erase(1, 1));
    EXPECT_EQ(NameOf(table.Slot(1)), "r1");
    EXPECT_TRUE(table.Deleted().empty());
    EXPECT_FALSE(table.IsChanged());
}

TEST_F(KouchinKanriTableTest, TheStandardTradeBoxFollowsItsRowAndIsHandedOverOnlyWhenChanged)
{
    Store({Row(1, "技能者", 1), Row(2, "普通作業員", 2), Row(30, "電　工", 3)});
    ASSERT_EQ(table.Load(), CKouchinKanriTable::LoadResult::Listed);
    CHyoujunShokushu trade;
    trade.Set(table.Slot(3));
    const KouchinRec before = trade.Record();
    table.SetStandard(trade.Record());

    EXPECT_FALSE(table.Adopt(2));  // the ordinary labourer is never the standard trade
    EXPECT_FALSE(table.Adopt(4));  // an empty row
    EXPECT_FALSE(table.IsStandardChanged());

    // Editing the standard trade's row changes the box at once.
    CKouchinKanriTable::RowInput in;
    in.name = Sjis("電　工");
    in.standard = 25000 * 10000;
    in.totalName = Sjis("労務費(電工)");
    table.EditRow(3, in);
    EXPECT_TRUE(table.IsStandardChanged());
    EXPECT_EQ(Val(table.Standard().standard), 250000000);

    // Cancel: nothing is handed over.
    table.Discard();
    table.HandOverStandard(trade);
    EXPECT_EQ(std::memcmp(&trade.Record(), &before, sizeof before), 0);

    table.EditRow(3, in);
    table.HandOverStandard(trade);
    EXPECT_EQ(Val(trade.Record().standard), 250000000);

    ASSERT_TRUE(table.Adopt(1));
    table.HandOverStandard(trade);
    EXPECT_EQ(Val(trade.Record().key), 1);
}

TEST_F(KouchinKanriTableTest, SavingFailuresAreToldAndTheOtherRowsStillWritten)
{
    LoadRows(3);
    ASSERT_TRUE(table.Move(1, 5));
    ASSERT_TRUE(table.Move(2, 6));
    {
        // The engine refuses one row.
        DaoDatabase raw;
        raw.Open(Folders::Master() / "工賃表.mdb", DaoOpenMode::Shared, false);
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse BEFORE UPDATE ON \"工賃表\" WHEN NEW.\"工賃ＩＤ\" = 1002 "
                                        "BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    }
    ASSERT_TRUE(table.SaveTable());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("データベース エンジンのエラーです"), std::string::npos)
        << messages.Messages()[0].text;  // the engine's own text goes to the failure log
    const auto rows = Master();
    EXPECT_EQ(rows.at(1001), 5);
    EXPECT_EQ(rows.at(1002), 2);  // refused: still its old row
    EXPECT_EQ(rows.at(1003), 3);

    // A master that does not open on closing: the user is told that nothing was saved.
    messages.Clear();
    ASSERT_TRUE(table.Move(5, 9));
    {
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_FALSE(table.SaveTable());
    }
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("工賃マスターをオープンできません。\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
    EXPECT_EQ(messages.Messages()[1].text, "工賃表の変更は保存されませんでした。");
    EXPECT_EQ(Master().at(1001), 5);
}

// A save that stored nothing is a failure, whether the engine refused every row or the whole
// transaction: it says so, answers false and keeps the table changed (with its deleted rows), so
// that nothing is taken from rows never stored; the next save, once writes go through, stores it.
TEST_F(KouchinKanriTableTest, ASaveThatStoredNothingFailsAndTheNextOneStoresIt)
{
    struct Case {
        const char* name;
        const char* trigger;
    };
    for (const Case c : {Case{"every row refused", "BEFORE UPDATE ON \"工賃表\" BEGIN SELECT RAISE(ABORT, 'refused'); END"},
                         Case{"the transaction rolled back",
                              "BEFORE UPDATE ON \"工賃表\" WHEN NEW.\"行番号\" = 0 BEGIN SELECT RAISE(ROLLBACK, 'refused'); END"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Folders::Master() / "工賃表.mdb");
        messages.Clear();
        LoadRows(3);
        ASSERT_TRUE(table.Move(1, 5));
        ASSERT_TRUE(table.Delete(2, 2));
        const auto exec = [](const std::string& sql) {
            DaoDatabase raw;
            raw.Open(Folders::Master() / "工賃表.mdb", DaoOpenMode::Shared, false);
            DaoDatabaseInternals::Exec(raw, sql);
        };
        exec(std::string("CREATE TRIGGER refuse ") + c.trigger);
        EXPECT_FALSE(table.SaveTable());
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().back().text, "工賃表の変更は保存されませんでした。");
        EXPECT_TRUE(table.IsChanged());
        EXPECT_EQ(table.Deleted().size(), 1u);
        EXPECT_EQ(Master(), (std::map<std::int64_t, int>{{1001, 1}, {1002, 2}, {1003, 3}}));

        exec("DROP TRIGGER refuse");
        EXPECT_TRUE(table.SaveTable());
        EXPECT_FALSE(table.IsChanged());
        EXPECT_EQ(Master(), (std::map<std::int64_t, int>{{1001, 4}, {1002, 0}, {1003, 2}}));
    }
}

// The standard trade written at the end: a failed write (a full disk) is told with the file and
// its cause and keeps the trade changed; the next write stores it.
TEST_F(KouchinKanriTableTest, AStandardTradeThatCannotBeWrittenIsToldAndWrittenNextTime)
{
    CHyoujunShokushu trade;
    trade.Set(Row(30, "電　工", 3));
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(trade.Save());
    ClearFileFaults();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "「標準職種.DAT」に書き込めませんでした。標準職種は保存されていません。\nディスクの空き容量が足りません。");
    EXPECT_FALSE(std::filesystem::exists(Folders::Home() / CHyoujunShokushu::kFileName));
    EXPECT_TRUE(trade.Save());
    CHyoujunShokushu read;
    ASSERT_EQ(read.Load(), 1);
    EXPECT_EQ(Val(read.Record().key), 30);
}

}  // namespace
