/*
 * Checks the search over the material masters: SearchZairyou hands each hit to a callback and
 * returns how many were accepted, and ReadZairyouPick or ReadFukugouPick turns a hit's key back
 * into its records and a position in the tree. The masters are written through CZairyouDb or
 * CFukugouDb in inner blocks and searched once those objects are gone. Searches and picks only
 * read, so a master that does not exist stays unmade. ZairyouKeyArray collects the keys of a long
 * result and grows as they come.
 */
#include <gtest/gtest.h>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class ZairyouKensakuTest : public DataFolderTest {
protected:
    // Takes name and spec as finished bytes and converts nothing, so callers pass ASCII as it is
    // and Japanese through Sj.
    static void Detail(CZairyouDb& db, std::int64_t key, std::int64_t parent, const std::string& name,
                       const std::string& spec, int row)
    {
        ZairyouShousaiRec r{};
        r.key = key;
        r.parentKey = parent;
        CopySjisField(r.name, name);
        CopySjisField(r.spec, spec);
        r.row = static_cast<std::int16_t>(row);
        ASSERT_EQ(db.WriteDetail(r), 1);
    }
    // Major 1 and its middle category 5, for the details.
    static void Categories(CZairyouDb& db)
    {
        ZairyouDaibunruiRec ma{};
        ma.key = 1;
        CopySjisField(ma.name, "M");
        ASSERT_EQ(db.WriteMajor(ma), 1);
        ZairyouChuubunruiRec mi{};
        mi.key = 5;
        mi.parentKey = 1;
        CopySjisField(mi.name, "m");
        ASSERT_EQ(db.WriteMiddle(mi), 1);
    }
    // The callback accepts each hit, so the returned count has to equal the number delivered.
    static std::vector<ZairyouKensakuHit> Search(int kind, bool composite, const std::string& needle)
    {
        std::vector<ZairyouKensakuHit> hits;
        const int n = SearchZairyou(kind, composite, needle, [&](const ZairyouKensakuHit& h) {
            hits.push_back(h);
            return true;
        });
        EXPECT_EQ(n, static_cast<int>(hits.size()));
        return hits;
    }
};

TEST_F(ZairyouKensakuTest, ByteWiseMatchesOncePerMaterialAndPicks)
{
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(1, 0), 1);
        ZairyouDaibunruiRec ma{};
        ma.key = 1;
        ma.row = 3;
        CopySjisField(ma.name, "M");
        ASSERT_EQ(db.WriteMajor(ma), 1);
        ZairyouChuubunruiRec mi{};
        mi.key = 10;
        mi.parentKey = 1;
        mi.row = 2;
        mi.profitRate = 150000;
        CopySjisField(mi.name, "m");
        ASSERT_EQ(db.WriteMiddle(mi), 1);
        Detail(db, 100, 10, Sj("ＶＶＦケーブル"), Sj("ケーブル用"), 7);   // both texts match
        Detail(db, 101, 10, Sj("配管"), Sj("ＶＶＦケーブル保護"), 8);
        Detail(db, 102, 10, Sj("アイ"), "vvf", 9);                     // case is not folded
        Detail(db, 103, 10, "a'; DROP TABLE x; --", "%", 10);
    }
    auto hits = Search(1, false, Sj("ケーブル"));
    // Material 100 matches by name and by spec but is reported once; 101 matches by its spec
    // alone.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].text, Sj("ＶＶＦケーブル") + "   " + Sj("ケーブル用"));

    // The trail byte of ア and the lead byte of イ: found, the test being byte-wise.
    hits = Search(1, false, "\x41\x83");
    // アイ is 83 41 83 43 in CP932, so the bytes 41 83 lie across the two characters.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].key, 102);
    EXPECT_TRUE(Search(1, false, "VVF").empty());
    // The search text is data, never SQL or a pattern.
    EXPECT_EQ(Search(1, false, "%").size(), 1u);
    EXPECT_EQ(Search(1, false, "'; DROP").size(), 1u);
    // No file of kind 2 was made, and the materials of kind 1 must not turn up under it.
    EXPECT_EQ(Search(2, false, "a").size(), 0u);

    ZairyouPick pick;
    ASSERT_TRUE(ReadZairyouPick(1, 101, pick));
    EXPECT_EQ(Val(pick.material.key), 101);
    EXPECT_EQ(Val(pick.middle.profitRate), 150000);
    EXPECT_EQ(pick.tableKind, 1);
    // Major row 3, middle row 2 and material row 8 give 200000 + 500 + 8 = 200508. The two upper
    // rows are lowered by 1 first, the material row is not.
    EXPECT_EQ(pick.position, 2 * 100000 + 1 * 500 + 8);
    EXPECT_FALSE(ReadZairyouPick(1, 999, pick));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ZairyouKensakuTest, CompositeSearchAndPick)
{
    std::int64_t key = 0;
    {
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        FukugouDaibunruiRec ma;
        ma.row = 2;
        CopySjisField(ma.name, "M");
        ASSERT_EQ(db.WriteMajor(ma), 1);
        FukugouChuubunruiRec mi;
        // The write above has put the new key into ma, so parents must be written before this
        // line.
        mi.parentKey = ma.key;
        mi.row = 4;
        CopySjisField(mi.name, "m");
        ASSERT_EQ(db.WriteMiddle(mi), 1);
        FukugouShousaiRec d;
        d.parentKey = mi.key;
        CopySjisField(d.name, Sj("照明器具取付"));
        CopySjisField(d.spec, Sj("天井直付"));
        d.row = 6;
        ASSERT_EQ(db.WriteDetail(d), 1);
        // The write chose the key, so it is kept here for the search and the pick to compare
        // against.
        key = d.key;
        FukugouShousaiRec other;
        other.parentKey = mi.key;
        CopySjisField(other.name, Sj("配線"));
        other.row = 7;
        ASSERT_EQ(db.WriteDetail(other), 1);
    }
    // 天井 stands only in the spec of the first material, so the hit shows that specs are searched
    // as well as names.
    auto hits = Search(0, true, Sj("天井"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].key, key);
    FukugouPick pick;
    ASSERT_TRUE(ReadFukugouPick(key, pick));
    // Rows 2, 4 and 6 give 60000 + 900 + 6 = 60906; the steps here are 60000 and 300, not the
    // 100000 and 500 of the other masters.
    EXPECT_EQ(pick.position, 1 * 60000 + 3 * 300 + 6);
}

// A search only reads: a master that was never made is searched as an empty one, without a
// word (the dialog then says nothing was found), and is not made by it.
TEST_F(ZairyouKensakuTest, AMissingMasterFindsNothingAndIsNotMade)
{
    for (int kind = 0; kind < CZairyouDb::kTableKinds; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(Search(kind, false, "a").empty());
        ZairyouPick pick;
        EXPECT_FALSE(ReadZairyouPick(kind, 1, pick));
    }
    EXPECT_TRUE(Search(0, true, "a").empty());
    FukugouPick pick;
    EXPECT_FALSE(ReadFukugouPick(1, pick));
    EXPECT_TRUE(messages.Messages().empty());
    // Checked after the searches and picks on both sorts of master, so a file made by one of them
    // would show.
    EXPECT_TRUE(FolderSnapshot(Folders::Master()).empty());

    // A master that exists still reads, and its file is left as it was.
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(4, 0), 1);
        Categories(db);
        Detail(db, 7, 5, "abc", "", 1);
    }
    const std::string file = CZairyouDb::kFileNames[4];
    // Taken once the writing object is gone, so a later difference can only come from the search
    // or the pick.
    const std::string before = FolderSnapshot(Folders::Master()).at(file);
    ASSERT_EQ(Search(4, false, "b").size(), 1u);
    ZairyouPick found;
    EXPECT_TRUE(ReadZairyouPick(4, 7, found));
    EXPECT_EQ(FolderSnapshot(Folders::Master()).at(file), before);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ZairyouKensakuTest, KeyArrayGrowsPastFiveThousand)
{
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        Categories(db);
        ASSERT_TRUE(dao_field::WriteGroup(db.Database(), [&] {
            for (int i = 1; i <= 6100; ++i) Detail(db, i, 5, "m" + std::to_string(i), "", 1);
            return true;
        }));
    }
    ZairyouKeyArray keys;
    keys.Reset();
    EXPECT_EQ(keys.Room(), 5000u);
    // The callback passes on the result of Add, so a refused key would end the search. The middle
    // category is itself named m but is not counted, as hits are materials only.
    const int n = SearchZairyou(0, false, "m", [&](const ZairyouKensakuHit& h) { return keys.Add(h.key); });
    EXPECT_EQ(n, 6100);
    ASSERT_EQ(keys.Size(), 6100u);
    // 5000 and one step of 1000 hold 6000, so 6100 keys need a second step.
    EXPECT_EQ(keys.Room(), 7000u);  // 5000, then 1000 at a time
    // The hits come in key order, and growing must not disturb the keys already stored.
    for (std::size_t i = 0; i < keys.Size(); ++i) ASSERT_EQ(keys[i], static_cast<std::int64_t>(i + 1));
    // A stop from the caller (memory exhausted) ends the search with what was found.
    int seen = 0;
    // The callback refuses on its tenth call, and the refused hit is not counted, which leaves 9.
    EXPECT_EQ(SearchZairyou(0, false, "m", [&](const ZairyouKensakuHit&) { return ++seen < 10; }), 9);
}

}  // namespace
