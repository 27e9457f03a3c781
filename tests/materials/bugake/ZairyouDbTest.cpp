/*
 * Exercises CZairyouDb and CZairyouSymbolDb on real files in the master folder and checks the
 * results both through the classes and through raw DAO or SQLite access. The master is a tree of
 * 大分類, 中分類 and 材料詳細 joined by parent keys, so parents are written first and a delete takes the
 * rows below along. A write fills in a fresh key when the record's key is 0. A read with key 0
 * takes the current row instead, which Seek and MoveNext set separately for each table. Failed
 * calls return 0, and the tests also check which of them leave a text in messages.
 */
#include <cstring>
#include <fstream>
#include <vector>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoRecordset.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

class ZairyouDbTest : public DataFolderTest {
protected:
    // The kind indexes the name table directly, so only the kinds 0 to 4 that Open accepts may be
    // passed.
    std::filesystem::path File(int kind) const { return Folders::Master() / CZairyouDb::kFileNames[kind]; }

    // Starts from a zeroed record so that the bytes behind the end of the name are known; the
    // tests compare whole records with memcmp.
    static ZairyouDaibunruiRec Major(std::int64_t key, int kubun, const char* name, int row)
    {
        ZairyouDaibunruiRec r{};
        r.key = key;
        r.kubun = static_cast<std::int16_t>(kubun);
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        return r;
    }
    // The rates and the row are fixed and not 0, so a field lost on the way to the file and back
    // shows in the comparison.
    static ZairyouChuubunruiRec Middle(std::int64_t key, std::int64_t parent, const char* name)
    {
        ZairyouChuubunruiRec r{};
        r.key = key;
        r.parentKey = parent;
        CopySjisField(r.name, Sjis(name));
        r.profitRate = 250000;
        r.purchaseRate = 800000;
        r.row = 1;
        return r;
    }
    static ZairyouShousaiRec Detail(std::int64_t key, std::int64_t parent, const char* name)
    {
        ZairyouShousaiRec r{};
        r.key = key;
        r.parentKey = parent;
        CopySjisField(r.name, Sjis(name));
        CopySjisField(r.spec, Sjis("ＣＶ ３．５ｓｑ－３Ｃ"));
        CopySjisField(r.unit, Sjis("ｍ"));
        r.listPrice = 9990000;
        // Each element gets a value of its own (labour 300 to 306, rates 50000 to 50007), so two
        // columns swapped between write and read break the memcmp.
        for (int i = 0; i < 4; ++i) r.prices[i] = 1000000 + i;
        for (int i = 0; i < 4; ++i) r.costs[i] = 700000 + i;
        for (int i = 0; i < 7; ++i) r.labour[i] = 300 + i;
        for (int i = 0; i < 8; ++i) r.rates[i] = 50000 + i;
        r.kubun = 7;
        r.row = 12;
        return r;
    }
    // Makes a file of the old layout: 材料詳細 without 定価, with one material in it.
    void MakeOldFile(int kind)
    {
        {
            // Made through the class first, so that the current definitions and two category rows
            // can be copied out of it afterwards.
            CZairyouDb db;
            ASSERT_EQ(db.Open(kind, 0), 1);
            ZairyouDaibunruiRec ma = Major(1, 0, "電線", 1);
            ZairyouChuubunruiRec mi = Middle(2, 1, "ＣＶ");
            ASSERT_EQ(db.WriteMajor(ma), 1);
            ASSERT_EQ(db.WriteMiddle(mi), 1);
        }
        DaoDatabase old;
        old.Create(File(kind).string() + ".old");
        DaoDatabase cur;
        cur.Open(File(kind), DaoOpenMode::Shared, true);
        for (const char* name : {"大分類", "中分類", "材料詳細"}) {
            const auto& info = cur.Table(name);
            // Only this copy loses its last field, 定価, which takes 材料詳細 from 31 fields to 30.
            DaoTable t{info.name, info.fields, info.indexes};
            if (t.name == "材料詳細") t.fields.pop_back();
            old.CreateTable(t);
        }
        for (const DaoRelation& r : cur.Relations()) old.CreateRelation(r);
        // Majors go before middles, because the relations already stand in the new file when the
        // rows go in.
        for (const char* name : {"大分類", "中分類"}) {
            DaoRecordset from(cur, name), to(old, name);
            while (!from.IsEOF()) {
                to.AddNew();
                for (int i = 0; i < from.FieldCount(); ++i) to.SetField(i, from.GetField(i));
                to.Update();
                from.MoveNext();
            }
        }
        DaoRecordset d(old, "材料詳細");
        // Only key, parent and name are set; the other fields stay empty, so a later read of this
        // material also has to cope with missing values.
        d.AddNew();
        d.SetField(0, 3);
        d.SetField(1, 2);
        d.SetField(2, DaoValue::Text(Sjis("旧材料")));
        d.Update();
        old.Close();
        cur.Close();
        // The old-layout file replaces the current one, hence the two closes before it.
        std::filesystem::rename(File(kind).string() + ".old", File(kind));
    }
    // Opens the file anew on each call, so the count is what the file holds now and not what
    // another open object remembers.
    static int DetailFieldCount(const std::filesystem::path& file)
    {
        DaoDatabase db;
        db.Open(file, DaoOpenMode::Shared, true);
        return db.OpenTableDef("材料詳細").FieldCount();
    }
};

TEST_F(ZairyouDbTest, KindsAndCreation)
{
    CZairyouDb db;
    // A kind outside 0 to 4 is refused before a file is made, and without a message.
    EXPECT_EQ(db.Open(5, 0), 0);
    EXPECT_EQ(db.Open(-1, 0), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Folders::Master()));
    // -1 stands for no open file, both before the first Open and after Close; in between it is the
    // second argument of Open.
    EXPECT_EQ(db.GetKubun(), -1);
    EXPECT_FALSE(OldNekaTableExists());
    ASSERT_EQ(db.Open(3, 4), 1);  // created even for the old table when asked directly
    EXPECT_TRUE(OldNekaTableExists());
    EXPECT_EQ(db.GetKubun(), 4);
    EXPECT_TRUE(db.IsEOF(0));
    db.Close();
    EXPECT_EQ(db.GetKubun(), -1);

    DaoDatabase raw;
    raw.Open(File(3), DaoOpenMode::Shared, true);
    // The order counts as much as the names, since the raw recordsets in these tests set fields by
    // ordinal.
    EXPECT_EQ(raw.OpenTableDef("大分類").FieldNames(),
              (std::vector<std::string>{"大分類ＩＤ", "材料区分", "大分類名称", "行番号"}));
    EXPECT_EQ(raw.OpenTableDef("中分類").FieldNames(),
              (std::vector<std::string>{"中分類ＩＤ", "親大分類ＩＤ", "中分類名称", "利益率(%)", "仕入率(%)", "行番号"}));
    auto detail = raw.OpenTableDef("材料詳細").FieldNames();
    // An ASSERT, because the lookups below would run past the end of a shorter list.
    ASSERT_EQ(detail.size(), 31u);
    EXPECT_EQ(detail[5], "標準単価");
    EXPECT_EQ(detail[16], "ﾋﾟｯﾄ歩掛");
    EXPECT_EQ(detail[27], "雑材率");
    EXPECT_EQ(detail[28], "区分");
    EXPECT_EQ(detail[30], "定価");
    std::vector<std::string> ix;
    for (const char* t : {"大分類", "中分類", "材料詳細"}) {
        for (const DaoIndex& i : raw.Table(t).indexes) ix.push_back(i.name);
    }
    EXPECT_EQ(ix, (std::vector<std::string>{"大分類キー", "材料区分キー", "中分類キー", "親大分類キー", "材料キー",
                                            "親中分類キー"}));
    auto rel = raw.Relations();
    ASSERT_EQ(rel.size(), 2u);
    EXPECT_EQ(rel[0].name, "大分類対中分類");
    EXPECT_EQ(rel[1].name, "中分類対材料詳細");
    // With this attribute the engine removes a middle category's materials together with it.
    EXPECT_EQ(rel[1].attributes, dao_relation::kDeleteCascade);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ZairyouDbTest, RecordsRoundTripAndKeysComeFromTheClock)
{
    // With the clock standing still the keys can be foretold: the first comes from the time, and a
    // later one is the last plus 1.
    Clock::Freeze(Clock::FromUtc(2024, 4, 1, 0, 0, 0, 0));
    CZairyouDb db;
    ASSERT_EQ(db.Open(1, 1), 1);
    // Key 0 asks for a new key, which the write puts back into the record; the middle category
    // below needs it as its parent key.
    ZairyouDaibunruiRec ma = Major(0, 1, "電線・ケーブル", 1);
    ASSERT_EQ(db.WriteMajor(ma), 1);
    ZairyouChuubunruiRec mi = Middle(0, ma.key, "ＣＶケーブル");
    ASSERT_EQ(db.WriteMiddle(mi), 1);
    EXPECT_EQ(Val(mi.key), ma.key + 1);  // same millisecond
    ZairyouShousaiRec de = Detail(777, mi.key, "ＣＶケーブル");
    ASSERT_EQ(db.WriteDetail(de), 1);  // a key of the caller's choice
    EXPECT_EQ(Val(de.key), 777);
    // A row already holding the next clock key is not overwritten by a new row.
    ZairyouDaibunruiRec taken = Major(mi.key + 1, 1, "既存", 2);
    ASSERT_EQ(db.WriteMajor(taken), 1);
    // The next key in line is mi.key + 1, which taken already holds, so the new row has to move on
    // to mi.key + 2.
    ZairyouDaibunruiRec fresh = Major(0, 1, "新規", 3);
    ASSERT_EQ(db.WriteMajor(fresh), 1);
    EXPECT_EQ(Val(fresh.key), mi.key + 2);
    ZairyouDaibunruiRec kept;
    ASSERT_EQ(db.ReadMajor(kept, taken.key), 1);
    EXPECT_EQ(std::memcmp(&kept, &taken, sizeof kept), 0);

    ZairyouDaibunruiRec ma2;
    ZairyouChuubunruiRec mi2;
    ZairyouShousaiRec de2;
    // Filler: a field, or the tail of a name, that the read failed to set would keep 0x33 and
    // break the memcmp below.
    std::memset(&de2, 0x33, sizeof de2);
    ASSERT_EQ(db.ReadMajor(ma2, ma.key), 1);
    ASSERT_EQ(db.ReadMiddle(mi2, mi.key), 1);
    ASSERT_EQ(db.ReadDetail(de2, 777), 1);
    EXPECT_EQ(std::memcmp(&ma2, &ma, sizeof ma), 0);
    EXPECT_EQ(std::memcmp(&mi2, &mi, sizeof mi), 0);
    EXPECT_EQ(std::memcmp(&de2, &de, sizeof de), 0);

    // The new price and the bad parent go into one write, so reading the old price back shows that
    // a refused write stores neither.
    de.listPrice = 1;
    de.parentKey = 0;  // no such middle category: refused, nothing stored
    EXPECT_EQ(db.WriteDetail(de), 0);
    ASSERT_EQ(db.ReadDetail(de2, 777), 1);
    EXPECT_EQ(Val(de2.listPrice), 9990000);
    ZairyouDaibunruiRec unnamed = Major(0, 1, "", 2);
    EXPECT_EQ(db.WriteMajor(unnamed), 0);
    // The missing parent and the empty name leave one message each.
    ASSERT_EQ(messages.Messages().size(), 2u);  // the engine's own descriptions
    EXPECT_FALSE(messages.Messages()[0].text.empty());
    EXPECT_EQ(db.ReadDetail(de2, 778), 0);
}

// New keys of one write group (an import) skip the seek while below the next key held; a row the
// caller adds with its own key inside that range is still stepped over, not overwritten.
TEST_F(ZairyouDbTest, NewKeysOfAGroupNeverTakeAHeldKey)
{
    Clock::Freeze(Clock::FromUtc(2024, 4, 1, 0, 0, 0, 0));  // each new key is the last one + 1
    CZairyouDb db;
    ASSERT_EQ(db.Open(1, 1), 1);
    ZairyouDaibunruiRec ma = Major(0, 1, "M", 1);
    ASSERT_EQ(db.WriteMajor(ma), 1);
    ZairyouChuubunruiRec mi = Middle(0, ma.key, "m");
    ASSERT_EQ(db.WriteMiddle(mi), 1);
    // Keys are counted from here. base + 10 is held from the start, so base + 1 to base + 9 look
    // free until chosen takes base + 3.
    const std::int64_t base = Val(mi.key);
    ZairyouShousaiRec ahead = Detail(base + 10, mi.key, "先");
    ASSERT_EQ(db.WriteDetail(ahead), 1);
    std::vector<std::int64_t> keys;
    ZairyouShousaiRec chosen = Detail(base + 3, mi.key, "選");
    ASSERT_TRUE(dao_field::WriteGroup(db.Database(), [&] {
        for (int i = 0; i < 4; ++i) {
            ZairyouShousaiRec r = Detail(0, mi.key, "新");
            if (!db.WriteDetail(r)) return false;
            keys.push_back(Val(r.key));
            // Comes after the second new row, base + 2, so the third new row finds base + 3 taken
            // and has to go to base + 4.
            if (i == 1 && !db.WriteDetail(chosen)) return false;
        }
        return true;
    }));
    EXPECT_EQ(keys, (std::vector<std::int64_t>{base + 1, base + 2, base + 4, base + 5}));
    // A new row written over one of these two would show as a different name, so both must come
    // back byte for byte.
    for (const ZairyouShousaiRec* held : {&ahead, &chosen}) {
        ZairyouShousaiRec back;
        ASSERT_EQ(db.ReadDetail(back, Val(held->key)), 1);
        EXPECT_EQ(std::memcmp(&back, held, sizeof back), 0);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ZairyouDbTest, SeeksListChildrenAndCatchErrors)
{
    CZairyouDb db;
    ASSERT_EQ(db.Open(2, 0), 1);
    // Majors 101 and 103 get division 3, 102 and 104 get division 1.
    for (int i = 1; i <= 4; ++i) {
        ZairyouDaibunruiRec r = Major(100 + i, i % 2 ? 3 : 1, "大", i);
        ASSERT_EQ(db.WriteMajor(r), 1);
    }
    // Middles 201 and 203 go under major 101 and 202 under 104, so the children of 101 are not
    // neighbours by key.
    for (int i = 1; i <= 3; ++i) {
        ZairyouChuubunruiRec r = Middle(200 + i, i == 2 ? 104 : 101, "中");
        ASSERT_EQ(db.WriteMiddle(r), 1);
    }
    EXPECT_EQ(db.Seek(0, 1, 3, 2), 0);  // no index 1 on 大分類
    EXPECT_EQ(db.Seek(3, 0, 3, 2), 0);
    EXPECT_EQ(db.Seek(0, 0, 3, 5), 0);
    ASSERT_EQ(db.Seek(0, 2, 3 | (std::int64_t{7} << 32), 2), 1);  // low 32 bits: division 3
    ZairyouDaibunruiRec ma;
    // Key 0 reads the row the seek stopped on: 101, the first of the two majors in division 3.
    ASSERT_EQ(db.ReadMajor(ma, 0), 1);
    EXPECT_EQ(Val(ma.key), 101);

    // The children of major 101, the way callers list them.
    std::vector<std::int64_t> kids;
    // Index 1 orders the middles by parent, so the children of 101 stand together and the walk can
    // stop at the first row with another parent. IsEOF is asked before the read because at the end
    // there is no current row.
    ASSERT_EQ(db.Seek(1, 1, 101, 2), 1);
    ZairyouChuubunruiRec mi;
    while (!db.IsEOF(1) && db.ReadMiddle(mi, 0) && mi.parentKey == 101) {
        kids.push_back(Val(mi.key));
        db.MoveNext(1);
    }
    EXPECT_EQ(kids, (std::vector<std::int64_t>{201, 203}));
    ASSERT_EQ(db.Seek(1, 0, 203, 2), 1);
    // MoveNext gives 0 for a step made, even one onto the end, and 1 when it has no row to leave.
    EXPECT_EQ(db.MoveNext(1), 0);
    EXPECT_EQ(db.IsEOF(1), 1);
    EXPECT_EQ(db.MoveNext(1), 1);  // already at the end: no error escapes
    EXPECT_EQ(db.ReadMiddle(mi, 0), 0);
    EXPECT_EQ(db.Seek(1, 0, 999, 2), 0);
    // 大分類 still has its current row although 中分類 has run past its end.
    EXPECT_EQ(db.ReadMajor(ma, 0), 1);  // the other tables keep their rows
    db.Close();
    // On a closed object a seek finds nothing and MoveNext answers as at the end, again without a
    // message.
    EXPECT_EQ(db.Seek(0, 0, 101, 2), 0);
    EXPECT_EQ(db.MoveNext(0), 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ZairyouDbTest, DeletesCascadeDownTheTree)
{
    CZairyouDb db;
    ASSERT_EQ(db.Open(4, 0), 1);
    // Two trees: major 1 holds middles 11 and 12 with details 111 and 121, major 2 holds middle 21
    // with detail 211. Deleting the first must leave the second whole.
    ZairyouDaibunruiRec a = Major(1, 0, "Ａ", 1), b = Major(2, 0, "Ｂ", 2);
    ASSERT_EQ(db.WriteMajor(a), 1);
    ASSERT_EQ(db.WriteMajor(b), 1);
    ZairyouChuubunruiRec m1 = Middle(11, 1, "m1"), m2 = Middle(12, 1, "m2"), m3 = Middle(21, 2, "m3");
    for (auto* m : {&m1, &m2, &m3}) ASSERT_EQ(db.WriteMiddle(*m), 1);
    ZairyouShousaiRec d1 = Detail(111, 11, "d1"), d2 = Detail(121, 12, "d2"), d3 = Detail(211, 21, "d3");
    for (auto* d : {&d1, &d2, &d3}) ASSERT_EQ(db.WriteDetail(*d), 1);

    // Key 0 deletes nothing and says nothing, unlike a real key that is not found.
    EXPECT_EQ(db.DeleteMajor(0), 0);
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_EQ(db.DeleteMajor(1), 1);
    ZairyouChuubunruiRec mi;
    ZairyouShousaiRec de;
    EXPECT_EQ(db.ReadMiddle(mi, 11), 0);
    EXPECT_EQ(db.ReadMiddle(mi, 12), 0);
    EXPECT_EQ(db.ReadDetail(de, 111), 0);
    EXPECT_EQ(db.ReadDetail(de, 121), 0);
    EXPECT_EQ(db.ReadDetail(de, 211), 1);
    ASSERT_EQ(db.DeleteMiddle(21), 1);
    EXPECT_EQ(db.ReadDetail(de, 211), 0);

    // These three went with the first delete, so each call finds no record, returns 0 and leaves
    // the message of its own level.
    EXPECT_EQ(db.DeleteMajor(1), 0);
    EXPECT_EQ(db.DeleteMiddle(11), 0);
    EXPECT_EQ(db.DeleteDetail(111), 0);
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_EQ(messages.Messages()[0].text, "大分類を削除できませんでした。");
    EXPECT_EQ(messages.Messages()[1].text, "中分類を削除できませんでした。");
    EXPECT_EQ(messages.Messages()[2].text, "材料詳細を削除できませんでした。");
}

TEST_F(ZairyouDbTest, OldFileGainsListPriceWhileAnotherObjectHoldsIt)
{
    MakeOldFile(1);
    ASSERT_EQ(DetailFieldCount(File(1)), 30);
    DaoDatabase other;  // another object holds the file, mid-walk
    other.Open(File(1), DaoOpenMode::Shared, false);
    DaoRecordset walking(other, "材料詳細");
    ASSERT_FALSE(walking.IsEOF());
    CZairyouDb holder;  // like the material-list form, holding the file for its life
    // The file grows from 30 to 31 fields during this Open, while walking stays on its row and
    // must still be able to read it.
    ASSERT_EQ(holder.Open(1, 0), 1);
    EXPECT_EQ(walking.GetField(2).AsText(), Sjis("旧材料"));
    EXPECT_EQ(DetailFieldCount(File(1)), 31);
    ZairyouShousaiRec de;
    ASSERT_EQ(holder.ReadDetail(de, 3), 1);
    EXPECT_EQ(Val(de.listPrice), 0);  // stored before the field existed
    EXPECT_EQ(std::string(de.name), Sjis("旧材料"));

    CZairyouDb second;
    ASSERT_EQ(second.Open(1, 0), 1);  // a 31-field file is left as it is
    EXPECT_EQ(DetailFieldCount(File(1)), 31);
    de.listPrice = 55;
    // Key 3 exists, so the write updates that row, and holder has to see the new price through the
    // connection it opened earlier.
    ASSERT_EQ(second.WriteDetail(de), 1);
    ZairyouShousaiRec back;
    ASSERT_EQ(holder.ReadDetail(back, 3), 1);
    EXPECT_EQ(Val(back.listPrice), 55);
    EXPECT_TRUE(messages.Messages().empty());
}

// A load opens an up-to-date file for reading only; everything else Open does to a file (make a
// missing one, give an older one 定価, say why it cannot open, once) still happens.
TEST_F(ZairyouDbTest, OpenToLoadReadsWhatOpenWouldHaveMade)
{
    CZairyouDb db;
    ASSERT_EQ(db.OpenToLoad(1, 4), 1);  // missing: made
    EXPECT_TRUE(std::filesystem::exists(File(1)));
    EXPECT_EQ(DetailFieldCount(File(1)), 31);
    EXPECT_EQ(db.GetKubun(), 4);
    db.Close();
    ASSERT_EQ(db.OpenToLoad(1, 2), 1);  // up to date: only read
    // Read-only is what sets this open apart from a plain Open; division and kind must be set all
    // the same.
    EXPECT_TRUE(db.Database().IsReadOnly());
    EXPECT_EQ(db.GetKubun(), 2);
    EXPECT_EQ(db.TableKind(), 1);
    db.Close();

    MakeOldFile(2);
    // An older file cannot just be read: it gains 定価 first, and the material stored before that
    // reads with a list price of 0.
    ASSERT_EQ(db.OpenToLoad(2, 0), 1);
    EXPECT_EQ(DetailFieldCount(File(2)), 31);
    ZairyouShousaiRec de;
    ASSERT_EQ(db.ReadDetail(de, 3), 1);
    EXPECT_EQ(std::string(de.name), Sjis("旧材料"));
    EXPECT_EQ(Val(de.listPrice), 0);
    db.Close();
    EXPECT_TRUE(messages.Messages().empty());

    // An impossible kind fails silently, while a file that is no database leaves exactly one
    // message.
    EXPECT_EQ(db.OpenToLoad(5, 0), 0);
    EXPECT_TRUE(messages.Messages().empty());
    { std::ofstream(File(0)) << "not a database"; }
    EXPECT_EQ(db.OpenToLoad(0, 0), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The line break is part of the search, because the fixed sentence has to start a new line
    // below the text before it.
    EXPECT_NE(messages.Messages()[0].text.find("\n材料マスターをオープンできません。"), std::string::npos);
}

TEST_F(ZairyouDbTest, FailedListPriceUpgradeIsReportedAndTheOpenGoesOn)
{
    { CZairyouDb db; ASSERT_EQ(db.Open(1, 0), 1); }
    {
        // A file whose catalogue lost 定価 while its table still has the column: adding the
        // field fails in the engine.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(File(1).c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "DELETE FROM \"_dao_field\" WHERE tbl = '材料詳細' AND ord = 30", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    CZairyouDb db;
    // The failed upgrade costs one message but not the open: the result is still 1 and the file is
    // used with the 30 fields it knows.
    ASSERT_EQ(db.Open(1, 0), 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "歩掛材料の定価フィールドが追加できません");
    ZairyouDaibunruiRec ma = Major(1, 1, "電線", 1);
    ZairyouChuubunruiRec mi = Middle(2, 1, "ＣＶ");
    ZairyouShousaiRec de = Detail(3, 2, "ＣＶ");
    ASSERT_EQ(db.WriteMajor(ma), 1);
    ASSERT_EQ(db.WriteMiddle(mi), 1);
    ASSERT_EQ(db.WriteDetail(de), 1);  // the 30 fields the file knows
    ZairyouShousaiRec back;
    ASSERT_EQ(db.ReadDetail(back, 3), 1);
    // de went in with a list price of 9990000, but the file has no field for it in its catalogue,
    // so it reads back as 0.
    EXPECT_EQ(Val(back.listPrice), 0);
    EXPECT_EQ(std::string(back.name), std::string(de.name));
}

TEST_F(ZairyouDbTest, LongNameCutAndFailedOpenMessages)
{
    { CZairyouDb db; ASSERT_EQ(db.Open(0, 0), 1); }
    {
        DaoDatabase raw;
        raw.Open(File(0), DaoOpenMode::Shared, false);
        // Written through a raw recordset, so the name reaches the file without first passing
        // through the fixed-size field of the record.
        DaoRecordset rs(raw, "大分類");
        rs.AddNew();
        rs.SetField(0, 9);
        rs.SetField(1, 0);
        // 15 full-width characters are 30 bytes and the X is the 31st; the read must keep the 30
        // and drop the X.
        rs.SetField(2, DaoValue::Text(Sjis("あいうえおかきくけこさしすせそ") + "X"));  // 31 bytes
        rs.SetField(3, 1);
        rs.Update();
    }
    CZairyouDb db;
    ASSERT_EQ(db.Open(0, 0), 1);
    ZairyouDaibunruiRec ma;
    ASSERT_EQ(db.ReadMajor(ma, 9), 1);
    EXPECT_EQ(std::string(ma.name), Sjis("あいうえおかきくけこさしすせそ"));
    db.Close();

    std::filesystem::remove(File(0));
    { std::ofstream(File(0)) << "not a database"; }
    EXPECT_EQ(db.Open(0, 0), 0);
    // How many messages there are is left open here; only the last one is compared.
    ASSERT_FALSE(messages.Messages().empty());
    const std::string last = messages.Messages().back().text;
    EXPECT_NE(last.find("\n材料マスターをオープンできません。"), std::string::npos);
    messages.Clear();
    // With no file in place the next Open has to take the path that creates one.
    std::filesystem::remove(File(0));

    {
        // The engine failure is tied to the life of this object, hence the inner block.
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(0, 0), 0);
    }
    ASSERT_EQ(messages.Messages().size(), 2u);
    // Creating is tried first, so its message comes first. Here the fixed sentence leads and the
    // cause follows on the next line, the other way round from the message for a failed open.
    EXPECT_EQ(messages.Messages()[0].text, "材料マスターを作成できません。\nデータベースエンジンがインストールされていません");
}

// ---------------------------------------------------------------------------------------------

class ZairyouSymbolDbTest : public DataFolderTest {};

TEST_F(ZairyouSymbolDbTest, SymbolsByMaterialKey)
{
    CZairyouSymbolDb db;
    ASSERT_EQ(db.Open(), 1);  // created with one empty table
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / "材料シンボル.mdb"));
    ZairyouSymbolRec rec;
    // Filler to show that a read which finds nothing leaves the record alone: the eight key bytes
    // of 0x44 are still there afterwards.
    std::memset(&rec, 0x44, sizeof rec);
    EXPECT_EQ(db.Read(rec, 12345), 0);
    EXPECT_EQ(Val(rec.key), 0x4444444444444444);

    ZairyouSymbolRec a{};
    a.key = 12345;
    a.displayFigure[0] = 0x80;
    a.printFigure[127] = 0x01;
    ASSERT_EQ(db.Write(a), 1);
    ZairyouSymbolRec b = a;
    b.displayFigure[0] = 0x00;
    b.printFigure[0] = 0xFF;
    // The same key with changed figures replaces the first row instead of adding a second, as the
    // row count below confirms.
    ASSERT_EQ(db.Write(b), 1);
    ASSERT_EQ(db.Read(rec, 12345), 1);
    EXPECT_EQ(std::memcmp(&rec, &b, sizeof rec), 0);
    db.Close();

    DaoDatabase raw;
    raw.Open(Folders::Master() / "材料シンボル.mdb", DaoOpenMode::Shared, true);
    EXPECT_EQ(raw.OpenTableDef("材料シンボル").FieldNames(),
              (std::vector<std::string>{"シンボルＩＤ", "行表示図形", "行印刷図形"}));
    DaoRecordset rs(raw, "材料シンボル");
    // A new recordset stands on its first row, so if one step reaches the end there is only that
    // row.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());  // one row
    EXPECT_TRUE(messages.Messages().empty());
}

// One walk gives what a read of each key gives: symbols met among long runs of others, keys
// without one, keys below the first symbol and beyond the last.
TEST_F(ZairyouSymbolDbTest, ReadKeysGivesWhatAReadOfEachKeyGives)
{
    CZairyouSymbolDb db;
    ASSERT_EQ(db.OpenToLoad(), 1);  // missing: made
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / "材料シンボル.mdb"));
    // An empty table gives an empty result, not blank records standing in for the keys.
    EXPECT_TRUE(db.ReadKeys({5, 6}).empty());
    for (std::int64_t key = 100; key <= 200; ++key) {
        // Leaves 99 symbols, with a hole at 150 and 151 in the middle of the range.
        if (key == 150 || key == 151) continue;
        ZairyouSymbolRec s{};
        s.key = key;
        // Keys up to 200 fit in a byte, so each symbol has marks of its own and one returned for
        // the wrong key would show.
        s.displayFigure[0] = static_cast<unsigned char>(key);
        s.printFigure[127] = static_cast<unsigned char>(key + 1);
        ASSERT_EQ(db.Write(s), 1);
    }
    db.Close();
    ASSERT_EQ(db.OpenToLoad(), 1);
    EXPECT_TRUE(db.Database().IsReadOnly());
    // The keys rise within each list, which suits a single walk down the table.
    const std::vector<std::int64_t> cases[] = {
        {100, 101, 102},            // neighbours
        {99, 100, 120, 150, 152},   // below the first; runs of 19 and 29 others; no symbol
        {110, 111, 180, 200, 201},  // a long run; the last; beyond it
        {150, 151},                 // none at all
        {1, 300},
    };
    for (const auto& keys : cases) {
        SCOPED_TRACE(testing::PrintToString(keys));
        std::vector<std::int64_t> want;
        for (std::int64_t key : keys) {
            // The single reads set the standard. For {99, 100, 120, 150, 152} they find 100, 120
            // and 152, and ReadKeys must give just those three in that order.
            ZairyouSymbolRec one{};
            if (db.Read(one, key)) want.push_back(key);
        }
        const std::vector<ZairyouSymbolRec> got = db.ReadKeys(keys);
        std::vector<std::int64_t> gotKeys;
        for (const ZairyouSymbolRec& s : got) {
            gotKeys.push_back(Val(s.key));
            ZairyouSymbolRec one{};
            // The figures count too, so each record is compared whole with the one a single read
            // gives.
            ASSERT_EQ(db.Read(one, s.key), 1);
            EXPECT_EQ(std::memcmp(&one, &s, sizeof one), 0) << s.key;
        }
        EXPECT_EQ(gotKeys, want);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ZairyouSymbolDbTest, OpenFailureMessages)
{
    CZairyouSymbolDb db;
    {
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(), 0);
    }
    // There is no file yet, so Open first fails to make one and then fails to open it, with a
    // message for each.
    ASSERT_EQ(messages.Messages().size(), 2u);
    // rfind with position 0 can match only at the very start, so this tests how the message begins
    // and leaves the cause after it open.
    EXPECT_EQ(messages.Messages()[0].text.rfind("材料シンボルデータベースを作成できません。\n", 0), 0u);
    EXPECT_NE(messages.Messages()[1].text.find("\n材料シンボルデータベースをオープンできません。"), std::string::npos);

    // A load's open says it once, as Open would.
    messages.Clear();
    { std::ofstream(Folders::Master() / "材料シンボル.mdb") << "not a database"; }
    EXPECT_EQ(db.OpenToLoad(), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("\n材料シンボルデータベースをオープンできません。"), std::string::npos);
}

}  // namespace
