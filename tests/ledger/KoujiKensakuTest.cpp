/*
 * Checks SearchJobs against a small fixed data set: three customers, one of them deleted, one
 * drawer in one cabinet, and five jobs. SetUp writes the customers, the cabinet and the drawer
 * before the jobs, because the jobs refer to the codes and keys those writes hand back; both
 * databases are closed before a search runs. The tests then compare the hits with these rows by
 * year, kind, customer and name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "ledger/KoujiKensaku.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

// Record fields and query texts hold CP932, while the literals here are UTF-8.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

}  // namespace

class KoujiKensakuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CTokuisakiDb customers;
        ASSERT_TRUE(customers.Open(1));
        for (const char* name : {"山田電気", "田中設備", "消える商店"}) {
            TokuisakiRec c{};
            CopySjisField(c.name, Sjis(name));
            ASSERT_TRUE(customers.Write(&c));
            // Write fills in the new customer's code. A job below still uses codes[2] after that
            // customer is marked deleted.
            codes.push_back(c.code);
        }
        ASSERT_TRUE(customers.MarkDeleted(codes[2]));
        customers.Close();

        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        CabinetRec cab;
        CopySjisField(cab.name, Sjis("本社"));
        ASSERT_TRUE(db.WriteCabinet(cab));
        HikidashiRec d;
        d.cabinetKey = cab.key;
        CopySjisField(d.name, Sjis("山田様"));
        ASSERT_TRUE(db.WriteHikidashi(d));
        drawer = d.key;

        // A 1990 date counts as none: 旧 has it for both m and s and comes out as kind 0, where two
        // valid dates give 3. 店舗 has it beside a valid g and gets 2.
        const PackedDate valid{2024, 5, 1}, old{1990, 5, 1};
        Job(db, "工場照明", "改修", 2023, codes[0], drawer, valid, {}, {});           // 0 見積
        Job(db, "事務所", "空調", 2024, codes[1], drawer, valid, valid, {});          // 3 見積/請求
        Job(db, "倉庫", "電源", 2024, codes[2], drawer, {}, valid, {});           // 1, deleted customer
        Job(db, "店舗", "", 2022, 12345, drawer + 77, old, {}, valid);                // 2, missing customer/drawer
        Job(db, "旧", "", 2021, codes[0], drawer, old, old, {});                      // 0: 1990 is no date
        db.Close();
    }

    void Job(CSekisanDaityouDb& db, const char* k1, const char* k2, int year, int customer, std::int64_t drawerKey,
             PackedDate m, PackedDate s, PackedDate g)
    {
        SekisanDaityouRec r;
        CopySjisField(r.kenmei1, Sjis(k1));
        CopySjisField(r.kenmei2, Sjis(k2));
        r.nendo = year;
        CopySjisField(r.fileName, "1UH419050703R");
        r.tokuisakiCode = customer;
        r.hikidashiKey = drawerKey;
        r.keishiki = 2;
        r.mitsumoriSakusei = m;
        r.seikyuuSakusei = s;
        r.sougouSakusei = g;
        // ASSERT_TRUE returns from this helper only, so SetUp goes on to the next job after a
        // failure.
        ASSERT_TRUE(db.WriteDaityou(r));
    }

    static std::vector<std::string> Names(const KoujiKensakuResult& r)
    {
        std::vector<std::string> out;
        for (const auto& h : r.hits) out.push_back(Cp932ToUtf8(h.name));
        return out;
    }

    std::vector<int> codes;
    std::int64_t drawer = 0;
};

TEST_F(KoujiKensakuTest, EveryYearNewestFirstWithKindsAndUnknowns)
{
    // The default query lets every year through, unlike the one in Filters whose flag is false,
    // which finds nothing.
    const KoujiKensakuResult r = SearchJobs({});
    ASSERT_EQ(r.count, 5);
    ASSERT_EQ(r.hits.size(), 5u);
    // Two jobs share 2024 and may come in either order, so the years at both ends are checked, not
    // the names.
    EXPECT_EQ(r.hits[0].nendo, 2024);
    EXPECT_EQ(r.hits[4].nendo, 2021);
    // Points into r.hits, so r must outlive it. The names looked up are the two lines joined, as
    // 工場照明 and 改修 give 工場照明改修; operator[] would add a null pointer for a name that is not there.
    std::map<std::string, const KoujiKensakuHit*> by;
    for (const auto& h : r.hits) by[Cp932ToUtf8(h.name)] = &h;
    EXPECT_EQ(by["工場照明改修"]->kind, 0);
    EXPECT_EQ(by["事務所空調"]->kind, 3);
    EXPECT_EQ(by["倉庫電源"]->kind, 1);
    EXPECT_EQ(by["店舗"]->kind, 2);
    EXPECT_EQ(by["旧"]->kind, 0);
    EXPECT_EQ(Cp932ToUtf8(by["工場照明改修"]->customerName), "山田電気");
    EXPECT_EQ(Cp932ToUtf8(by["工場照明改修"]->cabinetName), "本社");
    EXPECT_EQ(Cp932ToUtf8(by["工場照明改修"]->drawerName), "山田様");
    EXPECT_FALSE(by["倉庫電源"]->customerKnown);  // deleted
    EXPECT_TRUE(by["倉庫電源"]->drawerKnown);
    EXPECT_TRUE(by["倉庫電源"]->cabinetKnown);
    EXPECT_FALSE(by["店舗"]->customerKnown);  // missing
    EXPECT_FALSE(by["店舗"]->drawerKnown);
    EXPECT_FALSE(by["店舗"]->cabinetKnown);
}

TEST_F(KoujiKensakuTest, Filters)
{
    // With the flag set, year 0 means every year. Customer text matches anywhere in the name: 田
    // finds 山田電気, which brings 工場照明改修 and 旧, and 田中設備, which brings 事務所空調.
    struct Case {
        KoujiKensakuQuery q;
        std::vector<std::string> names;  // sorted: rows of one year come in any order
    } cases[] = {
        {{true, 2024, "", ""}, {"事務所空調", "倉庫電源"}},
        {{false, 0, "", ""}, {}},  // the year edit held no number
        {{true, 0, Sjis("田"), ""}, {"事務所空調", "工場照明改修", "旧"}},
        {{true, 0, Sjis("商店"), ""}, {}},           // the deleted customer is never matched by text
        {{true, 0, Sjis("無い"), ""}, {}},
        {{true, 0, "", Sjis("空調")}, {"事務所空調"}},  // the second line
        {{true, 0, "", Sjis("工場")}, {"工場照明改修"}},
        {{true, 0, "", Sjis("明改")}, {}},             // not across the two lines
        {{true, 2023, Sjis("山田"), Sjis("照明")}, {"工場照明改修"}},
    };
    for (const Case& c : cases) {
        const KoujiKensakuResult r = SearchJobs(c.q);
        std::vector<std::string> got = Names(r), want = c.names;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.q.year << " " << Cp932ToUtf8(c.q.customerText) << " " << Cp932ToUtf8(c.q.nameText);
        EXPECT_EQ(r.count, static_cast<int>(c.names.size()));
    }
}

TEST_F(KoujiKensakuTest, ListsAtMostTheLimitButCountsEveryHit)
{
    const KoujiKensakuResult r = SearchJobs({}, 2);
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.hits.size(), 2u);
}

TEST_F(KoujiKensakuTest, WithoutCustomerMasterEveryRowPassesTheCustomerTest)
{
    const auto master = Folders::Master() / CTokuisakiDb::kFileName;
    std::filesystem::remove(master);
    // The file has to be removed first, since a directory cannot be created over it.
    std::filesystem::create_directory(master);  // a folder in its place: the master cannot be opened
    // No customer name contains 何でも, so with a readable master this would find nothing, as 無い does
    // in Filters. Five hits show that the customer text is ignored here, even for the jobs whose
    // customer is deleted or missing.
    const KoujiKensakuResult r = SearchJobs({true, 0, Sjis("何でも"), ""});
    EXPECT_EQ(r.count, 5);
    for (const auto& h : r.hits) EXPECT_FALSE(h.customerKnown);
}
