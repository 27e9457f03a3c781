/*
 * Exercises CTantaiDb against a real master file in the test's data folder: creation, schema,
 * record round trips, keys, cascading deletes, copies and failures. Work fields hold groups, and
 * groups hold symbols, details and at most one composition row, so the helpers build test data
 * from the top down and pass each new key to the next level. A detail shares its symbol's key but
 * hangs from the group. Tests that change the file behind the class close it first, alter it
 * through the raw DAO layer and open it again. User messages are captured, so most tests also
 * check which ones appeared, or that none did.
 */
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Folders.h"
#include "materials/unit/TantaiDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "common/DaoFieldIo.h"
#include "support/DaoInternals.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"

namespace {

// The result is dereferenced directly, so the text given must be representable in CP932.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// Fills a figure with a sequence that depends on the seed, so figures stored in each other's
// fields would not compare equal. Seed 1 starts 31, 38, 45 and seed 2 starts 62, 69, 76; values
// wrap at 256.
template <std::size_t N>
void Pattern(unsigned char (&bytes)[N], unsigned seed)
{
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}

}  // namespace

class TantaiDbTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Mode 1 creates the master when it is missing, which is the case here, so each test
        // starts with empty tables.
        ASSERT_EQ(db.Open(1), 1);
    }

    // The record goes in with key 0, which means add; the write stores the new key in the record,
    // and that key is returned for use as a parent.
    std::int64_t AddBunya(const char* name, std::int16_t row = 1)
    {
        KoujiBunyaRec r;
        CopySjisField(r.name, Sjis(name));
        r.row = row;
        EXPECT_EQ(db.WriteKoujiBunya(r), 1);
        return r.key;
    }
    std::int64_t AddGroup(std::int64_t bunya, const char* name)
    {
        TantaiGroupRec g;
        g.bunyaKey = bunya;
        CopySjisField(g.name, Sjis(name));
        Pattern(g.figure, 3);
        EXPECT_EQ(db.WriteGroup(g), 1);
        return g.key;
    }
    // The symbol must be written first, because its detail is stored under the key which that
    // write assigns. The returned record carries the key.
    TantaiSymbolRec AddSymbolWithDetail(std::int64_t group, const char* name)
    {
        TantaiSymbolRec s;
        s.groupKey = group;
        CopySjisField(s.name, Sjis(name));
        Pattern(s.figure, 1);
        Pattern(s.lineFigure, 2);
        Pattern(s.printFigure, 3);
        s.frame = 199;
        EXPECT_EQ(db.WriteSymbol(s), 1);
        TantaiShousaiRec d;
        d.key = s.key;
        d.groupKey = group;
        CopySjisField(d.name, Sjis(name));
        EXPECT_EQ(db.WriteDetail(d), 1);
        return s;
    }
    // Keys of the rows under a parent, stepped as the screens step them.
    std::vector<std::int64_t> Children(int table, std::int64_t parent)
    {
        std::vector<std::int64_t> keys;
        // Index 1 is the one on the parent key, so the seek lands on the parent's first child, or
        // fails when it has none.
        if (!db.Seek(table, 1, parent, 2)) return keys;
        while (!db.IsEOF(table)) {
            if (table == CTantaiDb::kGroup) {
                TantaiGroupRec g;
                // Key 0 reads the current row instead of looking one up. Rows come in parent
                // order, so the first row of another parent ends the walk.
                if (!db.ReadGroup(g, 0) || g.bunyaKey != parent) break;
                keys.push_back(g.key);
            } else {
                TantaiSymbolRec s;
                if (!db.ReadSymbol(s, 0) || s.groupKey != parent) break;
                keys.push_back(s.key);
            }
            db.MoveNext(table);
        }
        return keys;
    }

    CTantaiDb db;
};

// Runs on the plain data folder fixture, since TantaiDbTest would already have created the file.
// Mode 0 must fail and report the file as missing without creating it; mode 1 then creates it.
TEST_F(DataFolderTest, TantaiDbReadOfAMissingMasterCreatesNothing)
{
    const auto path = Folders::Master() / CTantaiDb::kFileName;
    ASSERT_FALSE(std::filesystem::exists(path));
    CTantaiDb reader;
    EXPECT_EQ(reader.Open(0), 0);
    EXPECT_TRUE(reader.Missing());
    EXPECT_FALSE(std::filesystem::exists(path));
    CTantaiDb writer;
    EXPECT_EQ(writer.Open(1), 1);
    EXPECT_FALSE(writer.Missing());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(TantaiDbTest, CreatedOnFirstOpenAndOpenedAfterwards)
{
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / CTantaiDb::kFileName));
    EXPECT_EQ(db.Seek(0, 0, 0, 3), 0);  // five empty tables
    CTantaiDb second;  // shared: a second object opens the same file at once
    EXPECT_EQ(second.Open(0), 1);
    // Neither creating the file nor opening it a second time may show a message.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TantaiDbTest, FileHasTheTablesIndexesAndRelationsOfTheMaster)
{
    db.Close();
    // The relations explain the delete behaviour tested further down. Details are tied to the
    // group and not to the symbol, so they outlive a deleted symbol. The composition table uses
    // the group's own key as its primary key, which limits a group to one row.
    EXPECT_EQ(SchemaText(Folders::Master() / CTantaiDb::kFileName,
                         {"工事分野", "単体グループ", "単体シンボル", "単体詳細", "単体構成"}),
              "table 工事分野\n"
              "  工事分野ＩＤ Currency\n"
              "  工事分野名称 Text 31\n"
              "  行番号 Integer\n"
              "  index 工事分野キー 工事分野ＩＤ primary unique required ignorenulls\n"
              "table 単体グループ\n"
              "  グループＩＤ Currency\n"
              "  親分野ＩＤ Currency\n"
              "  グループ名称 Text 31\n"
              "  グループ図形 LongBinary 360\n"
              "  枠番号 Integer\n"
              "  index 単体グループキー グループＩＤ primary unique required ignorenulls\n"
              "  index 親工事分野キー 親分野ＩＤ required ignorenulls\n"
              "table 単体シンボル\n"
              "  シンボルＩＤ Currency\n"
              "  親グループＩＤ Currency\n"
              "  シンボル名称 Text 33\n"
              "  シンボル図形 LongBinary 360\n"
              "  行表示図形 LongBinary 32\n"
              "  行印刷図形 LongBinary 128\n"
              "  枠番号 Integer\n"
              "  index 単体シンボルキー シンボルＩＤ primary unique required ignorenulls\n"
              "  index 親グループキー 親グループＩＤ required ignorenulls\n"
              "table 単体詳細\n"
              "  単体詳細ＩＤ Currency\n"
              "  親グループＩＤ Currency\n"
              "  単体名称 Text 33 zl\n"
              "  規格 Text 37 zl\n"
              "  単位 Text 9 zl\n"
              "  標準売価 Currency\n"
              "  売価（A） Currency\n"
              "  売価（B） Currency\n"
              "  売価（C） Currency\n"
              "  原価 Currency\n"
              "  歩掛材料ＩＤ Currency\n"
              "  材料区分 Byte\n"
              "  埋込構成 LongBinary 1200\n"
              "  露出構成 LongBinary 1200\n"
              "  index 単体コードキー 単体詳細ＩＤ primary unique required ignorenulls\n"
              "  index 親グループキー 親グループＩＤ required ignorenulls\n"
              "table 単体構成\n"
              "  単体構成ＩＤ Currency\n"
              "  単体構成データ LongBinary 184\n"
              "  index 単体構成キー 単体構成ＩＤ primary unique required ignorenulls\n"
              "relation 工事分野対単体グループ 工事分野.工事分野ＩＤ -> 単体グループ.親分野ＩＤ cascade\n"
              "relation グループ対単体構成 単体グループ.グループＩＤ -> 単体構成.単体構成ＩＤ unique cascade\n"
              "relation 単体グループ対シンボル 単体グループ.グループＩＤ -> 単体シンボル.親グループＩＤ cascade\n"
              "relation 単体グループ対単体詳細 単体グループ.グループＩＤ -> 単体詳細.親グループＩＤ cascade\n");
}

// Each record is written, read back into a fresh one and compared with memcmp, so bytes after the
// end of a text and reserved bytes count too. The names are chosen to reach the field limits.
TEST_F(TantaiDbTest, RecordsRoundTripByteForByte)
{
    KoujiBunyaRec b;
    CopySjisField(b.name, Sjis("電気設備工事分野ＡＢＣＤＥＦＧ"));  // 30 bytes exactly
    ASSERT_EQ(SjisFieldText(b.name).size(), 30u);
    b.row = 50;
    ASSERT_EQ(db.WriteKoujiBunya(b), 1);
    KoujiBunyaRec bb;
    ASSERT_EQ(db.ReadKoujiBunya(bb, b.key), 1);
    EXPECT_EQ(0, std::memcmp(&b, &bb, sizeof b));

    TantaiGroupRec g;
    g.bunyaKey = b.key;
    CopySjisField(g.name, Sjis("コンセント・スイッチ類ＡＢＣ"));
    Pattern(g.figure, 9);
    g.slot = 99;
    ASSERT_EQ(db.WriteGroup(g), 1);
    TantaiGroupRec gg;
    ASSERT_EQ(db.ReadGroup(gg, g.key), 1);
    EXPECT_EQ(0, std::memcmp(&g, &gg, sizeof g));

    TantaiSymbolRec s = AddSymbolWithDetail(g.key, "埋込コンセント２Ｐ１５Ａ接地極付き");
    // The name has 17 double-byte characters, 34 bytes; copying it into the field keeps 16 of
    // them, 32 bytes.
    ASSERT_EQ(SjisFieldText(s.name).size(), 32u);
    TantaiSymbolRec ss;
    ASSERT_EQ(db.ReadSymbol(ss, s.key), 1);
    EXPECT_EQ(0, std::memcmp(&s, &ss, sizeof s));

    TantaiShousaiRec d;
    d.key = s.key;
    d.groupKey = g.key;
    CopySjisField(d.name, Sjis("埋込コンセント２Ｐ１５Ａ接地極付き"));
    CopySjisField(d.spec, Sjis("ＷＮ１３１８Ｋ　ダブル　白　定格１５Ａ"));
    CopySjisField(d.unit, Sjis("個"));
    d.standardPrice = 12340000;
    // Currency is a 64-bit integer scaled by 10000, so 12340000 above stands for 1234. The
    // smallest unit, a negative and both 64-bit limits would expose a detour through floating
    // point.
    d.priceA = 1;
    d.priceB = -2;
    d.priceC = INT64_MAX;
    d.cost = INT64_MIN;
    d.materialKey = 723495071230;
    d.materialClass = 4;
    // The two compositions get different values in every row, so a swap or a shift shows. Row 3 is
    // 1003, 30000, 3 in the first and 2003, -3, -3 in the second.
    for (int i = 0; i < kTantaiKouseiRows; ++i) {
        d.umekomi[i] = {1000 + i, 10000 * i, static_cast<std::int16_t>(i), {}};
        d.roshutsu[i] = {2000 + i, -i, static_cast<std::int16_t>(-i), {}};
    }
    ASSERT_EQ(db.WriteDetail(d), 1);  // replaces the empty detail
    TantaiShousaiRec dd;
    ASSERT_EQ(db.ReadDetail(dd, d.key), 1);
    EXPECT_EQ(0, std::memcmp(&d, &dd, sizeof d));

    TantaiKouseiRec k;
    // A composition row has no key of its own; it is stored under the key of its group.
    k.key = g.key;
    const char* names[] = {"電線", "電線", "配管", "配線器具・部材", "ボックス類", "工事材料", "各種部材"};
    for (int i = 0; i < 7; ++i) CopySjisField(k.categoryNames[i], Sjis(names[i]));
    ASSERT_EQ(db.WriteKousei(k), 1);
    TantaiKouseiRec kk;
    ASSERT_EQ(db.ReadKousei(kk, g.key), 1);
    EXPECT_EQ(0, std::memcmp(&k, &kk, sizeof k));
    EXPECT_TRUE(messages.Messages().empty());
}

// A key of 0 makes a write add a row and fill in the new key, so writing the same record again
// updates that row. A nonzero key without a row is an error for a work field.
TEST_F(TantaiDbTest, ZeroKeyAddsAndTheSameRecordThenUpdates)
{
    // With the clock stopped, both adds see the same time, so the keys cannot differ by time
    // alone.
    Clock::Freeze(Clock::FromUtc(2004, 6, 1));
    KoujiBunyaRec a, b;
    CopySjisField(a.name, "A");
    CopySjisField(b.name, "B");
    ASSERT_EQ(db.WriteKoujiBunya(a), 1);
    ASSERT_EQ(db.WriteKoujiBunya(b), 1);
    EXPECT_GT(Val(b.key), Val(a.key));  // same millisecond: still two keys
    const std::int64_t key = a.key;
    CopySjisField(a.name, "A2");
    ASSERT_EQ(db.WriteKoujiBunya(a), 1);
    EXPECT_EQ(Val(a.key), key);
    std::vector<std::string> names;
    KoujiBunyaRec r;
    // Assigned keys are above 0, so this seek starts at the lowest one and the rows come in the
    // order they were added.
    for (bool ok = db.Seek(0, 0, 0, 3); ok && !db.IsEOF(0); db.MoveNext(0)) {
        if (!db.ReadKoujiBunya(r, 0)) break;
        names.push_back(SjisFieldText(r.name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A2", "B"}));

    // A key that is not in the table fails with the update message.
    KoujiBunyaRec ghost;
    ghost.key = 42;
    CopySjisField(ghost.name, "G");
    EXPECT_EQ(db.WriteKoujiBunya(ghost), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
    // the text after the first line is left open.
    EXPECT_EQ(messages.Messages()[0].text.rfind("工事分野を更新できませんでした。\n", 0), 0u);
}

TEST_F(TantaiDbTest, BlankNamesAreRefusedWithTheirMessages)
{
    KoujiBunyaRec b;
    EXPECT_EQ(db.WriteKoujiBunya(b), 0);
    TantaiGroupRec g;
    // The group gets a valid parent, so the blank name is what makes its write fail.
    g.bunyaKey = AddBunya("分野");
    EXPECT_EQ(db.WriteGroup(g), 0);
    TantaiSymbolRec s;
    EXPECT_EQ(db.WriteSymbol(s), 0);
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("工事分野を新規登録できませんでした。\n", 0), 0u);
    EXPECT_EQ(messages.Messages()[1].text.rfind("単体グループを追加登録できません。\n", 0), 0u);
    EXPECT_EQ(messages.Messages()[2].text.rfind("単体シンボルを追加登録できません。\n", 0), 0u);
}

TEST_F(TantaiDbTest, CascadesDeleteWhatTheRelationsSayAndNothingMore)
{
    const std::int64_t bunya = AddBunya("分野");
    // The second group is the control: its symbol must survive the deletion of the first group and
    // go with the work field.
    const std::int64_t g1 = AddGroup(bunya, "G1"), g2 = AddGroup(bunya, "G2");
    TantaiKouseiRec k;
    k.key = g1;
    CopySjisField(k.categoryNames[0], "X");
    ASSERT_EQ(db.WriteKousei(k), 1);
    const TantaiSymbolRec s1 = AddSymbolWithDetail(g1, "S1");
    const TantaiSymbolRec s2 = AddSymbolWithDetail(g1, "S2");
    const TantaiSymbolRec s3 = AddSymbolWithDetail(g2, "S3");
    EXPECT_EQ(Children(CTantaiDb::kSymbol, g1), (std::vector<std::int64_t>{s1.key, s2.key}));

    // A symbol goes alone: its detail stays under the group.
    ASSERT_EQ(db.DeleteSymbol(s1.key), 1);
    TantaiSymbolRec sr;
    TantaiShousaiRec dr;
    EXPECT_EQ(db.ReadSymbol(sr, s1.key), 0);
    EXPECT_EQ(db.ReadDetail(dr, s1.key), 1);

    // The group takes its 単体構成 row, symbols and details (the orphan detail too).
    ASSERT_EQ(db.DeleteGroup(g1), 1);
    TantaiGroupRec gr;
    TantaiKouseiRec kr;
    EXPECT_EQ(db.ReadGroup(gr, g1), 0);
    EXPECT_EQ(db.ReadKousei(kr, g1), 0);
    EXPECT_EQ(db.ReadSymbol(sr, s2.key), 0);
    EXPECT_EQ(db.ReadDetail(dr, s1.key), 0);
    EXPECT_EQ(db.ReadDetail(dr, s2.key), 0);
    EXPECT_EQ(db.ReadSymbol(sr, s3.key), 1);

    // The work field takes everything below it.
    ASSERT_EQ(db.DeleteKoujiBunya(bunya), 1);
    EXPECT_EQ(db.ReadGroup(gr, g2), 0);
    EXPECT_EQ(db.ReadSymbol(sr, s3.key), 0);
    EXPECT_EQ(db.ReadDetail(dr, s3.key), 0);

    // Key 0 is turned down silently, while a nonzero key whose row is gone, as below, also shows a
    // message.
    EXPECT_EQ(db.DeleteSymbol(0), 0);
    EXPECT_EQ(db.DeleteGroup(0), 0);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(db.DeleteSymbol(s3.key), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("単体シンボルを削除できませんでした。\n", 0), 0u);
}

// Copying a group or symbol inserts two rows. When the second insert fails, the first must be
// taken back and the caller's record must end with key 0, so that it does not point to a row that
// no longer exists.
TEST_F(TantaiDbTest, ACopyWhoseSecondRowFailsLeavesNoHalfCopy)
{
    const std::int64_t bunya = AddBunya("分野");
    const std::int64_t g1 = AddGroup(bunya, "G1");
    TantaiKouseiRec k;
    k.key = g1;
    // Without a composition row in the source, CopyGroup would insert the group alone and never
    // reach the refused table.
    ASSERT_EQ(db.WriteKousei(k), 1);
    TantaiSymbolRec s = AddSymbolWithDetail(g1, "S1");
    // The exclusive open below needs the file free of other connections.
    db.Close();
    {
        // The engine refuses every new composition and detail row from now on.
        DaoDatabase raw;
        raw.Open(Folders::Master() / CTantaiDb::kFileName, DaoOpenMode::Exclusive, false);
        // The triggers are stored in the file, so they still apply after the reopen. ABORT undoes
        // the failing insert but not earlier ones in the same transaction, so removing the first
        // row is left to the copy method.
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse_k BEFORE INSERT ON \"単体構成\" "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse_d BEFORE INSERT ON \"単体詳細\" "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    ASSERT_EQ(db.Open(1), 1);

    TantaiGroupRec copy;
    ASSERT_EQ(db.ReadGroup(copy, g1), 1);
    EXPECT_EQ(db.CopyGroup(copy), 0);
    EXPECT_EQ(Val(copy.key), 0);
    EXPECT_EQ(Children(CTantaiDb::kGroup, bunya), std::vector<std::int64_t>{g1}) << "the group row is undone too";
    ASSERT_FALSE(messages.Messages().empty());
    // With the engine's cause on a line of its own.
    EXPECT_EQ(Val(messages.Messages().back().text).rfind(std::string(dao_field::kGroupRolledBackText) + "\n", 0), 0u);

    // CopySymbol overwrites the key in the record, so the source's key is kept for the check.
    const std::int64_t original = s.key;
    EXPECT_EQ(db.CopySymbol(s), 0);
    EXPECT_EQ(Val(s.key), 0);
    EXPECT_EQ(Children(CTantaiDb::kSymbol, g1), std::vector<std::int64_t>{original});
}

// Copy methods take a record that was read or written before, store it as a new row and replace
// its key with the new one. The dependent row is looked up under the old key and stored again
// under the new key.
TEST_F(TantaiDbTest, CopiesCarryTheCompositionNamesAndTheDetail)
{
    const std::int64_t bunya = AddBunya("分野");
    const std::int64_t g1 = AddGroup(bunya, "G1"), g2 = AddGroup(bunya, "G2");

    TantaiGroupRec plain;
    ASSERT_EQ(db.ReadGroup(plain, g2), 1);
    ASSERT_EQ(db.CopyGroup(plain), 1);  // no 単体構成 row: the group alone
    EXPECT_NE(Val(plain.key), g2);
    TantaiKouseiRec kr;
    EXPECT_EQ(db.ReadKousei(kr, plain.key), 0);

    TantaiKouseiRec k;
    k.key = g1;
    CopySjisField(k.categoryNames[3], Sjis("配線器具・部材"));
    ASSERT_EQ(db.WriteKousei(k), 1);
    TantaiGroupRec copy;
    ASSERT_EQ(db.ReadGroup(copy, g1), 1);
    ASSERT_EQ(db.CopyGroup(copy), 1);
    ASSERT_EQ(db.ReadKousei(kr, copy.key), 1);
    EXPECT_EQ(Val(kr.key), Val(copy.key));
    EXPECT_EQ(SjisFieldText(kr.categoryNames[3]), Sjis("配線器具・部材"));

    TantaiSymbolRec s = AddSymbolWithDetail(g1, "S1");
    TantaiShousaiRec d;
    ASSERT_EQ(db.ReadDetail(d, s.key), 1);
    // A price that differs from the default shows that the copied detail comes from the source and
    // is not a blank one.
    d.standardPrice = 5550000;
    ASSERT_EQ(db.WriteDetail(d), 1);
    // The target group is taken from the record, and the copied detail must follow it there.
    s.groupKey = g2;  // copied into another group
    ASSERT_EQ(db.CopySymbol(s), 1);
    TantaiShousaiRec cd;
    ASSERT_EQ(db.ReadDetail(cd, s.key), 1);
    EXPECT_EQ(Val(cd.groupKey), g2);
    EXPECT_EQ(Val(cd.standardPrice), 5550000);

    // This changes the group of the detail; its key stays the same. An unknown key returns 0
    // without a message, as the last check confirms.
    ASSERT_EQ(db.MoveDetail(s.key, g1), 1);
    ASSERT_EQ(db.ReadDetail(cd, s.key), 1);
    EXPECT_EQ(Val(cd.groupKey), g1);
    EXPECT_EQ(db.MoveDetail(12345, g1), 0);

    KoujiBunyaRec b;
    ASSERT_EQ(db.ReadKoujiBunya(b, bunya), 1);
    ASSERT_EQ(db.CopyKoujiBunya(b), 1);
    EXPECT_NE(Val(b.key), bunya);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TantaiDbTest, SeekOutsideTheIndexTableFindsNothing)
{
    AddBunya("分野");
    // This hit shows that the table has a row, so the next miss comes from the index number: the
    // work field table has one index, number 0.
    EXPECT_EQ(db.Seek(0, 0, 0, 3), 1);
    EXPECT_EQ(db.Seek(0, 1, 0, 3), 0);
    EXPECT_EQ(db.Seek(4, 0, 0, 3), 0);
    EXPECT_EQ(db.Seek(3, 2, 0, 3), 0);
}

// Unlike the other records, a detail brings its key with it, so a nonzero key that is not found
// leads to an add. The second write finds the row and updates it.
TEST_F(TantaiDbTest, DetailWithAnUnknownKeyIsAddedUnderThatKey)
{
    const std::int64_t g = AddGroup(AddBunya("分野"), "G");
    TantaiShousaiRec d;
    d.key = 777;
    d.groupKey = g;
    ASSERT_EQ(db.WriteDetail(d), 1);
    EXPECT_EQ(Val(d.key), 777);
    CopySjisField(d.unit, "m");
    ASSERT_EQ(db.WriteDetail(d), 1);
    TantaiShousaiRec back;
    ASSERT_EQ(db.ReadDetail(back, 777), 1);
    EXPECT_EQ(SjisFieldText(back.unit), "m");
}

// A stored text can be one byte longer than the record can hold beside its terminator. Reading
// must then drop the whole last character instead of leaving its first byte.
TEST_F(TantaiDbTest, LongerStoredNamesAreCutAtACharacterBoundary)
{
    const std::int64_t bunya = AddBunya("分野");
    db.Close();
    {
        // 31 bytes: a letter and fifteen double-byte characters, as another program may store.
        DaoDatabase raw;
        raw.Open(Folders::Master() / CTantaiDb::kFileName, DaoOpenMode::Shared, false);
        DaoRecordset rs(raw, "工事分野");
        rs.SetCurrentIndex("工事分野キー");
        ASSERT_TRUE(rs.Seek("=", DaoValue(bunya)));
        // DAO accepts field changes between Edit and Update, on the row the seek made current.
        // Field 1 is the name, counted from 0.
        rs.Edit();
        rs.SetField(1, DaoValue::Text("A" + Sjis("あいうえおかきくけこさしすせそ")));
        rs.Update();
    }
    ASSERT_EQ(db.Open(0), 1);
    KoujiBunyaRec r;
    ASSERT_EQ(db.ReadKoujiBunya(r, bunya), 1);
    // The letter and 14 characters make 29 bytes. Byte 29 would hold the first half of the
    // fifteenth character, so it must be zero like the terminator at 30.
    EXPECT_EQ(SjisFieldText(r.name), "A" + Sjis("あいうえおかきくけこさしすせ"));
    EXPECT_EQ(Val(r.name[29]), '\0');
    EXPECT_EQ(Val(r.name[30]), '\0');
}

// Has no open database of its own, so the first open can happen while the engine is made to fail.
class TantaiDbEngineTest : public DataFolderTest {};

TEST_F(TantaiDbEngineTest, AnEngineThatCannotStartIsReportedOnCreationAndOpen)
{
    CTantaiDb db;
    {
        // The simulated failure lasts as long as this object, so the block must end before the
        // final open.
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(1), 0);
    }
    // One call gives two messages: the failed creation does not stop the open attempt, which then
    // reports its own failure.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages()[0].text),
              "単体マスターを作成できません。\nデータベースエンジンがインストールされていません。");
    EXPECT_EQ(messages.Messages()[1].text.rfind("単体材料マスターをオープンできません。\n", 0), 0u);
    EXPECT_FALSE(db.IsOpen());
    // The same object must be usable after a failed open.
    EXPECT_EQ(db.Open(1), 1);
}
