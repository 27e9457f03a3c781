// The search over every one-off document: year, ledger-name and name conditions (the name found
// in the subject or only through the customer), documents of deleted ledgers, a letter that only
// matched the second byte of a double-byte character, the kind of each hit, and the count of all
// hits beyond the listed ones.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "customers/TokuisakiDb.h"
#include "oneoff/TanpyouKensaku.h"
#include "platform/Cp932.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class TanpyouKensakuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        honsha = AddTanpyouLedger("本社工事");
        shiten = AddTanpyouLedger("支店工事");
        const std::int64_t closed = AddTanpyouLedger("閉じた台帳");
        aoyama = AddCustomer("青山電設");
        Add("照明改修", honsha, aoyama, 2020, true, false);
        Add("空調更新", shiten, 0, 2021, true, true);
        Add("動力設備", closed, aoyama, 2020, true, false);
        Add("ア棟工事", honsha, 0, 2020, false, true);  // ア is 83 41: its second byte is "A"
        Add("倉庫", honsha, 999, 2020, true, false);     // a customer the master never had
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteFolder(&closed), 1);
    }
    static int AddCustomer(const char* name)
    {
        CTokuisakiDb db;
        EXPECT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        EXPECT_EQ(1, db.Write(&r));
        return r.code;
    }
    static void Add(const char* kenmei, std::int64_t ledger, int customer, int year, bool mitsumori, bool seikyuu)
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        TanpyouDaityouRec r;
        CopySjisField(r.kenmei, Sjis(kenmei));
        CopySjisField(r.fileName, "1UH419050703R");
        CopySjisField(r.mitsumoriNo, "M-100");
        r.folderKey = ledger;
        r.tokuisakiCode = customer;
        r.nendo = year;
        if (mitsumori) r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 5, 1};
        if (seikyuu) r.seikyuuSakusei = {static_cast<std::uint16_t>(year), 6, 1};
        ASSERT_EQ(db.WriteSlip(&r), 1);
    }
    static std::vector<std::string> Found(const TanpyouKensakuResult& r)
    {
        std::vector<std::string> out;
        for (const TanpyouKensakuHit& h : r.hits) out.push_back(Cp932ToUtf8(h.kenmei));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::int64_t honsha = 0, shiten = 0;
    int aoyama = 0;
};

TEST_F(TanpyouKensakuTest, Conditions)
{
    const struct {
        bool yearValid;
        int year;
        const char* ledger;
        const char* name;
        std::vector<std::string> found;
    } cases[] = {
        {true, 0, "", "", {"ア棟工事", "倉庫", "照明改修", "空調更新"}},  // never the closed ledger's
        {true, 2020, "", "", {"ア棟工事", "倉庫", "照明改修"}},
        {true, 2019, "", "", {}},
        {true, 0, "支店", "", {"空調更新"}},
        {true, 0, "本社", "照明", {"照明改修"}},
        {true, 0, "", "青山", {"照明改修"}},  // only through the customer
        {true, 0, "", "空調", {"空調更新"}},
        {true, 0, "", "本社", {}},   // the ledger's name is no name condition
        {true, 0, "", "M-100", {}},  // nor the number
        {true, 0, "", "A", {}},      // the second byte of ア
        {true, 0, "", "ア", {"ア棟工事"}},
        {false, 0, "", "", {}},      // a year that was no number
    };
    for (const auto& c : cases) {
        TanpyouKensakuQuery q;
        q.yearValid = c.yearValid;
        q.year = c.year;
        q.ledgerText = Sjis(c.ledger);
        q.nameText = Sjis(c.name);
        const TanpyouKensakuResult r = SearchTanpyou(q);
        EXPECT_EQ(Found(r), c.found) << c.year << " " << c.ledger << " " << c.name;
        EXPECT_EQ(r.count, static_cast<int>(c.found.size()));
    }
}

TEST_F(TanpyouKensakuTest, HitColumnsAndTheCountBeyondTheList)
{
    const TanpyouKensakuResult all = SearchTanpyou(TanpyouKensakuQuery{});
    ASSERT_EQ(all.hits.size(), 4u);
    for (const TanpyouKensakuHit& h : all.hits) {
        const std::string name = Cp932ToUtf8(h.kenmei);
        if (name == "照明改修") {
            EXPECT_TRUE(h.customerKnown);
            EXPECT_EQ(Cp932ToUtf8(h.customerName), "青山電設");
            EXPECT_EQ(Cp932ToUtf8(h.ledgerName), "本社工事");
            EXPECT_EQ(h.kind, 0);
            EXPECT_EQ(h.nendo, 2020);
        } else if (name == "空調更新") {
            EXPECT_FALSE(h.customerKnown);
            EXPECT_EQ(h.kind, 2);
        } else if (name == "ア棟工事") {
            EXPECT_EQ(h.kind, 1);
        } else {
            EXPECT_FALSE(h.customerKnown);  // 999
        }
        EXPECT_TRUE(TanpyouRowExists(h.key));
    }
    const TanpyouKensakuResult two = SearchTanpyou(TanpyouKensakuQuery{}, 2);
    EXPECT_EQ(two.count, 4);
    EXPECT_EQ(two.hits.size(), 2u);
}

TEST_F(TanpyouKensakuTest, MatchesSearchTextAtCharacterBoundaries)
{
    TokuisakiRec c{};
    CopySjisField(c.name, Sjis("アイ電設"));
    for (const auto& [text, match] : std::vector<std::pair<const char*, int>>{
             {"", 1}, {"イ電", 1}, {"電設", 1}, {"A", 0}, {"C", 0}, {"ア電", 0}})
        EXPECT_EQ(MatchesSearchText(c, Sjis(text)), match) << text;
}

}  // namespace
