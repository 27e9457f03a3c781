/*
 * Follows a composite material from a row of the pick-up sheet into the master database and back.
 * Load turns the raw row into a composite record and decides whether the row already belongs to a
 * master record; Register then adds or updates that record and writes the outcome into the same
 * raw row. The tests edit the record between the two calls, read the database through a separate
 * object and check the row at fixed byte offsets. The fixture stores one middle category with four
 * composites, so a new one belongs at position 5.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "materials/composite/FukugouTouroku.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

constexpr std::int64_t Y = 10000;
namespace h = fukugou_hiroi;

// A pick-up row laid out by its offsets: name at 8, spec 41, unit 78, composite key 87, middle
// key 95, price 111, cost 119, position 127, not-registered flag 135, rows from 139.
std::vector<unsigned char> HiroiRow(const char* name, std::int64_t key, int notRegistered)
{
    // The zero fill also ends the texts, since the copies below bring no NUL of their own.
    std::vector<unsigned char> row(h::kRowSize, 0);
    std::memcpy(row.data() + 8, name, std::strlen(name));
    std::memcpy(row.data() + 41, "spec", 4);
    std::memcpy(row.data() + 78, "m", 1);
    PutInt64(row.data() + 87, key);
    PutInt32(row.data() + 135, notRegistered);
    // Rows the row itself carries: never taken over by the registration.
    row[139] = kKouseiSonota;
    std::memcpy(row.data() + 141, "rowsOfTheSheet", 14);
    // A marker byte that shows whether a copy of the composition rows runs too far.
    row[2509] = 0xEE;  // past the rows: never touched
    return row;
}

}  // namespace

class FukugouTourokuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        FukugouDaibunruiRec major;
        CopySjisField(major.name, "M");
        // Each level is written before the next one is built, because a child needs the key that
        // its parent's record holds after the write.
        major.division = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        FukugouChuubunruiRec middle;
        CopySjisField(middle.name, "m");
        middle.parentKey = major.key;
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        middle_ = middle.key;
        for (int n = 1; n <= 4; ++n) {
            FukugouShousaiRec c;
            c.parentKey = middle_;
            CopySjisField(c.name, "old" + std::to_string(n));
            // Positions 1 to 4 are taken, and price and first quantity follow the same number, so
            // a test can tell which record it got back.
            c.row = static_cast<std::int16_t>(n);
            c.price = n * Y;
            c.rows[0].type = kKouseiShuyouZairyou;
            CopySjisField(c.rows[0].name, "master row");
            c.rows[0].quantity = n * Y;
            ASSERT_EQ(db.WriteDetail(c), 1);
            keys_.push_back(c.key);
        }
    }
    // Opens its own database object, so the result reflects what was stored and not what the test
    // still holds in memory. EXPECT is used because ASSERT cannot appear in a function that
    // returns a value.
    FukugouShousaiRec Read(std::int64_t key)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouShousaiRec c;
        EXPECT_EQ(db.ReadDetail(c, key), 1);
        return c;
    }
    // The 5 is the row for a new composite. The 2 and the 3 enter the sheet position with weights
    // 60000 and 300.
    CFukugouTouroku::Target Target() const { return {middle_, 5, 2, 3}; }

    std::int64_t middle_ = 0;
    std::vector<std::int64_t> keys_;
};

TEST_F(FukugouTourokuTest, NewRowIsAddedAfterTheMiddleCategorysRows)
{
    // Key 0 with the not-registered flag set describes a row that has no master record yet.
    auto row = HiroiRow("new one", 0, 1);
    CFukugouTouroku t;
    FukugouShousaiRec c;
    t.Load(row.data(), c);
    EXPECT_FALSE(t.Registered());
    EXPECT_EQ(SjisFieldText(c.name), "new one");
    EXPECT_EQ(SjisFieldText(c.spec), "spec");
    EXPECT_EQ(Val(c.rows[0].type), kKouseiEmpty);  // the sheet's own rows are not taken
    c.rows[0].type = kKouseiShuyouZairyou;
    CopySjisField(c.rows[0].name, "picked");
    c.price = 12 * Y;
    c.cost = 9 * Y;

    ASSERT_TRUE(t.Register(row.data(), c, Target()));
    ASSERT_NE(Val(c.key), 0);
    const FukugouShousaiRec stored = Read(c.key);
    EXPECT_EQ(Val(stored.row), 5);
    EXPECT_EQ(Val(stored.parentKey), middle_);
    EXPECT_EQ(SjisFieldText(stored.rows[0].name), "picked");

    // Register also updates the sheet row. Key, middle category, price and cost were zero in it
    // before the call.
    EXPECT_EQ(GetInt64(row.data() + 87), Val(c.key));
    EXPECT_EQ(GetInt64(row.data() + 95), middle_);
    EXPECT_EQ(GetInt64(row.data() + 111), 12 * Y);
    EXPECT_EQ(GetInt64(row.data() + 119), 9 * Y);
    // With row 5 this comes to 5 + 900 + 120000 + 1 = 120906.
    EXPECT_EQ(GetInt32(row.data() + 127), 5 + 3 * 300 + 2 * 60000 + 1);
    EXPECT_EQ(GetInt32(row.data() + 135), 0);
    // The sheet's own rows at this offset are replaced by the registered ones.
    EXPECT_EQ(std::memcmp(row.data() + 139, &c.rows[0], sizeof(FukugouKouseiRec)), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.data() + 8)), "new one");
    EXPECT_EQ(row[2509], 0xEE);
}

TEST_F(FukugouTourokuTest, RegisteredRowOpensAndUpdatesTheMastersComposition)
{
    // The second fixture record, holding position 2 and quantity 2. The sheet's name differs from
    // the stored one, which shows where each part of the loaded record comes from.
    auto row = HiroiRow("renamed", keys_[1], 0);
    CFukugouTouroku t;
    FukugouShousaiRec c;
    t.Load(row.data(), c);
    EXPECT_TRUE(t.Registered());
    EXPECT_EQ(SjisFieldText(c.name), "renamed");  // the row's texts
    EXPECT_EQ(SjisFieldText(c.rows[0].name), "master row");  // the master's rows
    EXPECT_EQ(Val(c.rows[0].quantity), 2 * Y);
    EXPECT_EQ(Val(c.row), 2);
    c.rows[0].quantity = 3 * Y;

    ASSERT_TRUE(t.Register(row.data(), c, Target()));
    EXPECT_EQ(Val(c.key), keys_[1]);
    const FukugouShousaiRec stored = Read(keys_[1]);
    EXPECT_EQ(Val(stored.row), 2);  // an update keeps its place
    EXPECT_EQ(SjisFieldText(stored.name), "renamed");
    EXPECT_EQ(Val(stored.rows[0].quantity), 3 * Y);
    EXPECT_EQ(GetInt64(row.data() + 87), keys_[1]);
    // The quantity lies 102 bytes into a composition row, and the first of these starts at 139.
    EXPECT_EQ(GetInt64(row.data() + 139 + 102), 3 * Y);
}

TEST_F(FukugouTourokuTest, OrphanedRowIsRegisteredAsANewOne)
{
    // The flag says registered, but no master record has this key. Load has to look the key up and
    // cannot rely on the flag alone.
    auto row = HiroiRow("orphan", 123456789, 0);
    CFukugouTouroku t;
    FukugouShousaiRec c;
    t.Load(row.data(), c);
    EXPECT_FALSE(t.Registered());
    ASSERT_TRUE(t.Register(row.data(), c, Target()));
    // The dead key is not reused. The new record gets its own, which then replaces the old one in
    // the sheet row.
    EXPECT_NE(Val(c.key), 123456789);
    const FukugouShousaiRec stored = Read(c.key);
    EXPECT_EQ(Val(stored.parentKey), middle_);
    EXPECT_EQ(Val(stored.row), 5);
    EXPECT_EQ(GetInt64(row.data() + 87), Val(c.key));
}

TEST_F(FukugouTourokuTest, UnterminatedTextsAreBoundedAndCutAtACharacter)
{
    auto row = HiroiRow("", 0, 1);
    // A name field full to its last byte and a unit that ends inside a double-byte character.
    std::memset(row.data() + 8, 'n', 33);
    const std::string units = Utf8ToCp932("あいうえお").value();
    // Five characters take 10 bytes in CP932, so 9 bytes hold four whole ones and the first half
    // of the fifth. That half must be dropped, leaving 8 bytes.
    std::memcpy(row.data() + 78, units.data(), 9);
    CFukugouTouroku t;
    FukugouShousaiRec c;
    t.Load(row.data(), c);
    EXPECT_EQ(SjisFieldText(c.name), std::string(32, 'n'));
    EXPECT_EQ(SjisFieldText(c.unit), Utf8ToCp932("あいうえ").value());
}
