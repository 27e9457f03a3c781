/*
 * Runs the customer database and the per-customer option database on files in the test data
 * folder, checking what is stored, what is read back and which messages appear. Customers go in
 * through Write, which fills in the code of a new row, and come back through ReadByCode, GetName
 * or a walk in reading order. Some tests then open the same file through DaoDatabase, to see the
 * stored form apart from what the wrapper hands out. An open wrapper holds its file exclusively,
 * so it must be closed or destroyed before that.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "customers/TokuisakiOptionDb.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoRecordset.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

// A text with no CP932 form makes value() throw, so the test fails instead of storing something
// else.
std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

class TokuisakiDbTest : public DataFolderTest {
protected:
    std::filesystem::path File() const { return Folders::Master() / "得意先.mdb"; }

    static TokuisakiRec Customer(const char* name, const char* reading, int bunrui = 0)
    {
        // Starting from zero matters twice: code 0 makes Write add a new row, and the unused bytes
        // behind each text are zero for the memcmp checks.
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        CopySjisField(r.department, Sjis("工事部"));
        CopySjisField(r.reading, Sjis(reading));
        CopySjisField(r.address1, Sjis("東京都千代田区１－２－３"));
        CopySjisField(r.address2, Sjis("ミトセビル５Ｆ"));
        CopySjisField(r.postalCode, "100-0001");
        CopySjisField(r.phone, "03-1234-5678");
        CopySjisField(r.fax, "03-1234-5679");
        r.closingDay = 20;
        r.paymentDay = -1;
        r.bunrui = bunrui;
        r.priceRank = 2;
        return r;
    }
    // Customers in reading order, as outside callers list them.
    static std::vector<int> ByReading(CTokuisakiDb& db)
    {
        std::vector<int> codes;
        if (!db.Seek(1, DaoValue::Text(""), 4)) return codes;
        while (!db.IsEOF(0)) {
            TokuisakiRec r;
            // A row marked as deleted fails to read and is left out, but the walk still has to
            // step past it.
            if (db.ReadCurrent(&r)) codes.push_back(Val(r.code));
            db.MoveNext(0);
        }
        return codes;
    }
};

TEST_F(TokuisakiDbTest, FirstOpenCreatesTablesRelationAndDefaultClasses)
{
    {
        CTokuisakiDb db;
        // Even this read-only open creates the missing file with its tables.
        ASSERT_EQ(db.Open(0), 1);
    }
    DaoDatabase raw;
    raw.Open(File(), DaoOpenMode::Shared, true);
    EXPECT_EQ(raw.OpenTableDef("得意先テーブル").FieldNames(),
              (std::vector<std::string>{"削除サイン", "得意先コード", "得意先名称", "部署", "呼び方", "住所１",
                                        "住所２", "郵便番号", "電話", "FAX", "締め日", "支払日", "分類",
                                        "単価ランク"}));
    EXPECT_EQ(raw.OpenTableDef("得意先分類").FieldNames(),
              (std::vector<std::string>{"分類コード", "分類名称", "行番号"}));
    std::vector<std::string> indexes;
    for (const DaoIndex& ix : raw.Table("得意先テーブル").indexes) indexes.push_back(ix.name);
    EXPECT_EQ(indexes, (std::vector<std::string>{"得意先キー", "呼び方キー", "分類キー"}));
    auto rel = raw.Relations();
    ASSERT_EQ(rel.size(), 1u);
    EXPECT_EQ(Val(rel[0].name), "得意先対分類");
    EXPECT_EQ(Val(rel[0].table), "得意先分類");
    EXPECT_EQ(Val(rel[0].foreignField), "分類");
    EXPECT_EQ(Val(rel[0].attributes), 16777216);
    raw.Close();

    TokuisakiBunruiRec table[20];
    CTokuisakiDb db;
    // No Open comes first: the class table calls work on a closed object.
    db.LoadBunruiTable(table);
    EXPECT_EQ(Val(table[0].code), 1);
    EXPECT_EQ(Val(table[0].name), Sjis("民間"));
    EXPECT_EQ(Val(table[1].code), 2);
    EXPECT_EQ(Val(table[1].name), Sjis("官公庁"));
    EXPECT_EQ(Val(table[2].code), 3);
    EXPECT_EQ(Val(table[2].name), Sjis("個人"));
    // Code 0 marks an empty slot; only three default classes exist.
    EXPECT_EQ(Val(table[3].code), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TokuisakiDbTest, OpensAreExclusive)
{
    CTokuisakiDb first;
    ASSERT_EQ(first.Open(0), 1);
    CTokuisakiDb second;
    EXPECT_EQ(second.Open(1), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // rfind with position 0 tests for a prefix, since the cause after the line break is not fixed
    // here.
    EXPECT_EQ(messages.Messages()[0].text.rfind("得意先データベースがオープンできません。\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
    EXPECT_EQ(messages.Messages()[0].caption, "ミトセ");
    first.Close();
    // A failed open leaves the object usable, so the same one succeeds once the holder has closed.
    EXPECT_EQ(second.Open(1), 1);
}

TEST_F(TokuisakiDbTest, WriteReadRoundTripWithEngineCodes)
{
    CTokuisakiDb db;
    ASSERT_EQ(db.Open(1), 1);
    TokuisakiRec a = Customer("株式会社ミトセ電設", "ﾐﾄｾﾃﾞﾝｾﾂ");
    ASSERT_EQ(db.Write(&a), 1);
    EXPECT_EQ(Val(a.code), 1);
    TokuisakiRec b = Customer("山田　太郎", "", 3);
    ASSERT_EQ(db.Write(&b), 1);
    EXPECT_EQ(Val(b.code), 2);

    TokuisakiRec back;
    ASSERT_EQ(db.ReadByCode(a.code, &back), 1);
    a.bunrui = 1;  // class 0 is stored as 1
    // The whole record is compared, including the bytes behind the end of each text.
    EXPECT_EQ(std::memcmp(&back, &a, sizeof a), 0);
    ASSERT_EQ(db.ReadByCode(b.code, &back), 1);
    EXPECT_EQ(std::memcmp(&back, &b, sizeof b), 0);  // the empty reading comes back empty

    CopySjisField(b.phone, "06-0000-0000");
    ASSERT_EQ(db.Write(&b), 1);  // same code: the same row changes
    EXPECT_EQ(Val(b.code), 2);
    char name[61];
    ASSERT_EQ(db.GetName(name, 2), 1);
    EXPECT_EQ(std::string(name), Sjis("山田　太郎"));
    EXPECT_EQ(ByReading(db), (std::vector<int>{2, 1}));  // " " sorts first
    db.Close();

    DaoDatabase raw;
    raw.Open(File(), DaoOpenMode::Shared, true);
    DaoRecordset rs(raw, "得意先テーブル");
    rs.SetCurrentIndex("得意先キー");
    ASSERT_TRUE(rs.Seek("=", 2));
    // Fields count from 0 in table order: 4 is the reading and 8 the phone. The empty reading is
    // stored as one blank, which ReadByCode turns back into an empty text.
    EXPECT_EQ(rs.GetField(4).AsText(), " ");
    EXPECT_EQ(rs.GetField(8).AsText(), "06-0000-0000");
}

TEST_F(TokuisakiDbTest, DeleteByFlagAndRestore)
{
    CTokuisakiDb db;
    ASSERT_EQ(db.Open(1), 1);
    TokuisakiRec a = Customer("甲", "ｺｳ", 1);
    TokuisakiRec b = Customer("乙", "ｵﾂ", 1);
    ASSERT_EQ(db.Write(&a), 1);
    ASSERT_EQ(db.Write(&b), 1);
    ASSERT_EQ(db.MarkDeleted(a.code), 1);
    TokuisakiRec back;
    // The fill pattern tells a record that was zeroed from one that was not touched. A deleted
    // customer gives zeros, while an unknown code further down leaves the pattern.
    std::memset(&back, 0x11, sizeof back);
    EXPECT_EQ(db.ReadByCode(a.code, &back), 0);
    EXPECT_EQ(Val(back.code), 0);  // zeroed
    EXPECT_EQ(ByReading(db), (std::vector<int>{b.code}));
    char name[61] = "x";
    EXPECT_EQ(db.GetName(name, a.code), 0);
    EXPECT_EQ(name[0], '\0');
    TokuisakiRec changed = a;
    CopySjisField(changed.fax, "1");
    ASSERT_EQ(db.Write(&changed), 1);  // a change keeps the delete sign
    EXPECT_EQ(db.ReadByCode(a.code, &back), 0);

    ASSERT_EQ(db.Undelete(a.code), 1);
    ASSERT_EQ(db.ReadByCode(a.code, &back), 1);
    // The fax changed while the customer was deleted is there after the restore, so the write did
    // reach the row.
    EXPECT_EQ(std::memcmp(&back, &changed, sizeof back), 0);
    EXPECT_EQ(db.MarkDeleted(99), 0);
    std::memset(&back, 0x11, sizeof back);
    EXPECT_EQ(db.ReadByCode(99, &back), 0);
    EXPECT_EQ(Val(back.code), 0x11111111);  // left as it was
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TokuisakiDbTest, WriteFailures)
{
    CTokuisakiDb db;
    ASSERT_EQ(db.Open(1), 1);
    // Only classes 1 to 3 exist in a new file, and the relation ties the customer's class to that
    // table.
    TokuisakiRec unknownClass = Customer("丙", "ﾍｲ", 7);
    EXPECT_EQ(db.Write(&unknownClass), 0);
    TokuisakiRec noName = Customer("", "ﾅｼ");
    EXPECT_EQ(db.Write(&noName), 0);
    TokuisakiRec missing = Customer("丁", "ﾃｲ");
    // A code other than 0 means a change to an existing row. With no row 42 the write fails; it
    // does not add one.
    missing.code = 42;
    EXPECT_EQ(db.Write(&missing), 0);
    ASSERT_EQ(messages.Messages().size(), 3u);
    for (const auto& m : messages.Messages()) EXPECT_EQ(Val(m.text), "得意先マスターへ書き込みできません。");
    db.Close();

    ASSERT_EQ(db.Open(0), 1);  // read-only
    TokuisakiRec c = Customer("戊", "ﾎﾞ");
    EXPECT_EQ(db.Write(&c), 0);
    char name[61];
    db.Close();
    EXPECT_EQ(db.GetName(name, 1), 0);
    // The buffer was never initialised, so the zero shows that GetName writes an empty text when
    // it fails.
    EXPECT_EQ(name[0], '\0');
}

TEST_F(TokuisakiDbTest, LongNameReadsBackCut)
{
    { CTokuisakiDb db; ASSERT_EQ(db.Open(1), 1); }
    {
        DaoDatabase raw;
        raw.Open(File(), DaoOpenMode::Exclusive, false);
        DaoRecordset rs(raw, "得意先テーブル");
        rs.AddNew();
        // The code in field 1 is left to the engine, which gives the first row 1. The wrapper is
        // bypassed to store a name of 61 bytes, one more than the record's field holds beside its
        // terminator.
        rs.SetField(0, 0);
        rs.SetField(2, DaoValue::Text(std::string(61, 'N')));
        rs.SetField(4, DaoValue::Text(" "));
        rs.SetField(12, 1);
        rs.Update();
    }
    CTokuisakiDb db;
    ASSERT_EQ(db.Open(0), 1);
    TokuisakiRec r;
    ASSERT_EQ(db.ReadByCode(1, &r), 1);
    EXPECT_EQ(std::string(r.name), std::string(60, 'N'));
}

TEST_F(TokuisakiDbTest, ClassTableSlotsAndRemovedClasses)
{
    CTokuisakiDb db;
    TokuisakiBunruiRec extra{};
    CopySjisField(extra.name, Sjis("協力会社"));
    ASSERT_EQ(db.AddBunrui(&extra, 21), 1);  // beyond the table: not loaded
    EXPECT_EQ(Val(extra.code), 4);
    TokuisakiBunruiRec zero{};
    CopySjisField(zero.name, Sjis("番号なし"));
    // Row number 0 means no place in the list, yet the class still gets the next code, 5 after 4.
    ASSERT_EQ(db.AddBunrui(&zero, 0), 1);
    EXPECT_EQ(Val(zero.code), 5);

    // A customer of class 2, then class 2 taken off the list: stored with 行番号 0.
    ASSERT_EQ(db.Open(1), 1);
    TokuisakiRec c = Customer("官庁さん", "ｶﾝﾁｮｳ", 2);
    ASSERT_EQ(db.Write(&c), 1);
    TokuisakiBunruiRec removed{2, {}};
    CopySjisField(removed.name, Sjis("官公庁"));
    // The class row stays in the file because a customer still refers to it; row number 0 only
    // keeps it out of the loaded table.
    ASSERT_EQ(db.WriteBunrui(&removed, 0), 1);
    db.Close();

    TokuisakiBunruiRec table[20];
    db.LoadBunruiTable(table);
    EXPECT_EQ(Val(table[0].code), 1);
    // Row number n loads into slot n - 1, so the gap stays and class 3 is not moved up.
    EXPECT_EQ(Val(table[1].code), 0);  // the removed class does not come back
    EXPECT_EQ(Val(table[2].code), 3);
    for (int i = 3; i < 20; ++i) EXPECT_EQ(Val(table[i].code), 0);

    // Saving renumbers by slot and skips empty slots.
    std::swap(table[0], table[2]);
    // After the swap slot 0 holds class 3 and slot 2 class 1. Class 3 then goes to slot 10 and
    // slot 0 is emptied, so the table has gaps at the start and in the middle.
    table[10] = table[0];
    table[0] = TokuisakiBunruiRec{};
    db.SaveBunruiTable(table);
    TokuisakiBunruiRec again[20];
    db.LoadBunruiTable(again);
    EXPECT_EQ(Val(again[0].code), 0);
    // Class 1 was saved with row number 3 and class 3 with 11, which brings them back to slots 2
    // and 10.
    EXPECT_EQ(Val(again[2].code), 1);
    EXPECT_EQ(Val(again[10].code), 3);

    ASSERT_EQ(db.Open(0), 1);
    TokuisakiRec back;
    ASSERT_EQ(db.ReadByCode(c.code, &back), 1);
    // Saving a table without class 2 does not disturb the customers that have it.
    EXPECT_EQ(Val(back.bunrui), 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TokuisakiDbTest, CreationFailureWithoutEngine)
{
    CTokuisakiDb db;
    {
        // The engine fails for as long as this object lives, so the block must enclose the open.
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(1), 0);
    }
    // One failed open gives two messages in order: first the creation that failed, then the open
    // that needed it.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "得意先マスターを作成できません。\nデータベースエンジンがインストールされていません");
    EXPECT_EQ(messages.Messages()[1].text.rfind("得意先データベースがオープンできません。\n", 0), 0u) << messages.Messages()[1].text;  // with its cause
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// ---------------------------------------------------------------------------------------------

class TokuisakiOptionDbTest : public DataFolderTest {};

TEST_F(TokuisakiOptionDbTest, BlocksPerCustomer)
{
    unsigned char block[44];
    std::memset(block, 0x77, sizeof block);
    CTokuisakiOptionDb db;
    EXPECT_EQ(db.ReadGoukeiSettei(5, block), 0);  // creates the file, empty
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / "得意先OPTION.mdb"));
    // A read that finds no block leaves the caller's buffer as it was.
    for (unsigned char b : block) ASSERT_EQ(b, 0x77);

    unsigned char first[44], second[44];
    for (int i = 0; i < 44; ++i) {
        first[i] = static_cast<unsigned char>(i);
        // The two blocks differ in every byte, as i = 255 - i has no whole solution, so a mixed
        // result could not pass.
        second[i] = static_cast<unsigned char>(255 - i);
    }
    ASSERT_EQ(db.WriteGoukeiSettei(5, first), 1);
    ASSERT_EQ(db.WriteGoukeiSettei(5, second), 1);
    ASSERT_EQ(db.WriteGoukeiSettei(0, first), 1);  // code 0 like any other
    ASSERT_EQ(db.ReadGoukeiSettei(5, block), 1);
    EXPECT_EQ(std::memcmp(block, second, 44), 0);
    ASSERT_EQ(db.ReadGoukeiSettei(0, block), 1);
    EXPECT_EQ(std::memcmp(block, first, 44), 0);

    ASSERT_EQ(db.Open(0), 1);
    EXPECT_EQ(db.Seek(0, 4), 1);
    // The stored codes are 0 and 5, so nothing is found from 6 on.
    EXPECT_EQ(db.Seek(6, 4), 0);
    db.Close();

    DaoDatabase raw;
    raw.Open(Folders::Master() / "得意先OPTION.mdb", DaoOpenMode::Shared, true);
    DaoRecordset rs(raw, "得意先オプション");
    int rows = 0;
    while (!rs.IsEOF()) {
        ++rows;
        rs.MoveNext();
    }
    // Three writes for two customers leave two rows: the second block for customer 5 replaced the
    // first.
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TokuisakiOptionDbTest, HeldFileFailsWithMessages)
{
    unsigned char block[44] = {1};
    CTokuisakiOptionDb holder;
    // A read-only open is enough to shut out others, for reading as well as writing.
    ASSERT_EQ(holder.Open(0), 1);
    CTokuisakiOptionDb db;
    EXPECT_EQ(db.WriteGoukeiSettei(1, block), 0);
    EXPECT_EQ(db.ReadGoukeiSettei(1, block), 0);
    EXPECT_EQ(block[0], 1);
    // The write and the read each try to open the file themselves, so each adds its own message.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "得意先オプションをオープンできません。");
}

}  // namespace
