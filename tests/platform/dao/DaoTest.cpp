#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "platform/Cp932.h"
#include "platform/SystemError.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "support/DaoInternals.h"
#include "support/TestEnv.h"

namespace {

// A parent/child pair like the material tables: parents keyed by a Currency id, children with a
// parent key, a text name and a number; one descending index and one two-field index.
DaoTable ParentTable()
{
    DaoTable t;
    t.name = "親";
    t.fields = {{"親ＩＤ", DaoType::Currency, 8},
                {"名称", DaoType::Text, 10},
                {"行番号", DaoType::Integer, 2}};
    t.indexes = {{"親キー", {{"親ＩＤ"}}, true, true, true, true},
                 {"行番号キー", {{"行番号", true}}}};
    return t;
}

DaoTable ChildTable()
{
    DaoTable t;
    t.name = "子";
    t.fields = {{"子ＩＤ", DaoType::Currency, 8},
                {"親ＩＤ", DaoType::Currency, 8},
                {"品名", DaoType::Text, 8, false, true},
                {"区分", DaoType::Byte, 1},
                {"図形", DaoType::LongBinary, 32}};
    t.indexes = {{"子キー", {{"子ＩＤ"}}, true, true, true, true},
                 {"親子キー", {{"親ＩＤ"}, {"子ＩＤ", true}}}};
    return t;
}

DaoTable CodeTable()
{
    DaoTable t;
    t.name = "コード";
    t.fields = {{"削除", DaoType::Byte, 1},
                {"コード", DaoType::Long, 4, true},
                {"名称", DaoType::Text, 12}};
    t.indexes = {{"コードキー", {{"コード"}}, true, true, true, true}};
    return t;
}

class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.path() / "テスト.mdb";
        DaoDatabase db;
        db.Create(path_);
        db.CreateTable(ParentTable());
        db.CreateTable(ChildTable());
        db.CreateTable(CodeTable());
        db.CreateRelation({"親対子", "親", "親ＩＤ", "子", "親ＩＤ", dao_relation::kDeleteCascade});
        db.Close();
    }

    static void AddParent(DaoRecordset& rs, std::int64_t id, const char* name, int row)
    {
        rs.AddNew();
        rs.SetField(0, id);
        rs.SetField(1, DaoValue::Text(name));
        rs.SetField(2, row);
        rs.Update();
    }
    static void AddChild(DaoRecordset& rs, std::int64_t id, std::int64_t parent, std::string_view name = "")
    {
        rs.AddNew();
        rs.SetField(0, id);
        rs.SetField(1, parent);
        rs.SetField(2, DaoValue::Text(name));
        rs.SetField(3, 1);
        rs.Update();
    }
    // The key column of every row from the current position to the end.
    static std::vector<std::int64_t> Walk(DaoRecordset& rs, int ordinal)
    {
        std::vector<std::int64_t> out;
        while (!rs.IsEOF()) {
            out.push_back(rs.GetField(ordinal).AsInt64());
            rs.MoveNext();
        }
        return out;
    }

    TempDir dir_;
    std::filesystem::path path_;
};

using V = std::vector<std::int64_t>;

TEST_F(DaoTest, CreatedFileKeepsFieldOrderIndexesAndRelations)
{
    DaoDatabase db;
    EXPECT_THROW(db.Create(path_), DaoException);  // exists already
    db.Open(path_, DaoOpenMode::Shared, true);
    DaoTableDef td = db.OpenTableDef("子");
    EXPECT_EQ(td.FieldCount(), 5);
    EXPECT_EQ(td.FieldNames(), (std::vector<std::string>{"子ＩＤ", "親ＩＤ", "品名", "区分", "図形"}));
    EXPECT_EQ(td.Field(2).size, 8);
    EXPECT_TRUE(td.Field(2).allowZeroLength);
    const auto& info = db.Table("子");
    ASSERT_EQ(info.indexes.size(), 2u);
    EXPECT_TRUE(info.indexes[1].fields[1].descending);
    auto rel = db.Relations();
    ASSERT_EQ(rel.size(), 1u);
    EXPECT_EQ(rel[0].foreignTable, "子");
    EXPECT_EQ(rel[0].attributes, dao_relation::kDeleteCascade);
    EXPECT_THROW(db.OpenTableDef("無い"), DaoException);
}

TEST_F(DaoTest, SeekEachOperatorAscendingAndDescending)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "親");
    for (int i = 1; i <= 5; ++i) AddParent(rs, i * 10, "p", i);  // ids 10..50, rows 1..5

    struct Case {
        const char* index;
        const char* op;
        std::int64_t key;
        V expected;  // the walk from the found row; empty = not found
    };
    const Case cases[] = {
        {"親キー", "=", 30, {30, 40, 50}},
        {"親キー", "=", 35, {}},
        {"親キー", ">=", 35, {40, 50}},
        {"親キー", ">=", 30, {30, 40, 50}},
        {"親キー", ">", 30, {40, 50}},
        {"親キー", ">", 50, {}},
        {"親キー", "<", 30, {20, 30, 40, 50}},
        {"親キー", "<", 10, {}},
        {"親キー", "<=", 30, {30, 40, 50}},
        {"親キー", "<=", 35, {30, 40, 50}},
        // 行番号キー is descending: comparisons follow the index's order, so ">" 9999 starts at
        // the largest row number and "<" 3 is the row before 3 in that order (4).
        {"行番号キー", ">", 9999, {50, 40, 30, 20, 10}},
        {"行番号キー", ">=", 3, {30, 20, 10}},
        {"行番号キー", "=", 2, {20, 10}},
        {"行番号キー", "<", 3, {40, 30, 20, 10}},
        {"行番号キー", "<=", 3, {30, 20, 10}},
        {"行番号キー", "<", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.op + " " + std::to_string(c.key));
        rs.SetCurrentIndex(c.index);
        bool found = rs.Seek(c.op, c.key);
        EXPECT_EQ(found, !c.expected.empty());
        if (found) {
            EXPECT_EQ(Walk(rs, 0), c.expected);
        } else {
            EXPECT_TRUE(rs.IsEOF());
        }
    }
    // Codes 0..4 stand for the same operators.
    rs.SetCurrentIndex("親キー");
    EXPECT_TRUE(rs.Seek(4, 25));
    EXPECT_EQ(rs.GetField(0).AsInt64(), 30);
    EXPECT_TRUE(rs.Seek(0, 25));
    EXPECT_EQ(rs.GetField(0).AsInt64(), 20);
    EXPECT_THROW(rs.Seek(5, 25), DaoException);
    EXPECT_THROW(rs.Seek("<>", 25), DaoException);
    rs.SetCurrentIndex("");
    EXPECT_THROW(rs.Seek("=", 25), DaoException);
}

TEST_F(DaoTest, TwoFieldIndexWithDuplicatesWalksInIndexOrder)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    AddParent(parents, 1, "a", 1);
    AddParent(parents, 2, "b", 2);
    DaoRecordset rs(db, "子");
    for (std::int64_t id : {5, 3, 9, 7}) AddChild(rs, id, 1);
    AddChild(rs, 4, 2);
    rs.SetCurrentIndex("親子キー");
    ASSERT_TRUE(rs.Seek("=", 1));  // a prefix of the index
    EXPECT_EQ(Walk(rs, 0), (V{9, 7, 5, 3, 4}));  // 子ＩＤ descending within the parent
    ASSERT_TRUE(rs.Seek("=", std::vector<DaoValue>{1, 5}));
    EXPECT_EQ(Walk(rs, 0), (V{5, 3, 4}));
    ASSERT_TRUE(rs.Seek(">", std::vector<DaoValue>{1, 5}));
    EXPECT_EQ(rs.GetField(0).AsInt64(), 3);
}

TEST_F(DaoTest, WalkKeepsOneStatementOpen)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "親");
    {
        DaoTransaction tx(db);
        for (int i = 1; i <= 200; ++i) AddParent(rs, i, "p", i % 7);
        tx.Commit();
    }
    int started = 0;
    sqlite3_trace_v2(
        DaoDatabaseInternals::Handle(db), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &started);
    // 行番号キー is descending and not unique: its walk goes a key at a time (seven keys), each
    // key found in the index and its rows read by one statement, then no key after the last.
    const struct {
        const char* index;
        int most;
    } cases[] = {{"親キー", 2}, {"行番号キー", 2 * 7 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        started = 0;
        rs.SetCurrentIndex(c.index);
        ASSERT_TRUE(rs.Seek(">=", c.index == std::string("親キー") ? 0 : 99));  // the first row
        EXPECT_EQ(Walk(rs, 0).size(), 200u);
        EXPECT_GE(started, 1);
        EXPECT_LE(started, c.most);  // ordered SELECTs from the seek point, not one per row
    }
    sqlite3_trace_v2(DaoDatabaseInternals::Handle(db), 0, nullptr, nullptr);
}

// A walk over a descending key that stops past the end of its key (a year's rows, then the
// first row of the year before) reads the rows of its key, not every row of the next key.
TEST_F(DaoTest, StepPastAKeyDoesNotReadTheWholeNextKey)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "親");
    {
        DaoTransaction tx(db);
        for (int i = 1; i <= 3; ++i) AddParent(rs, i, "p", 2);
        for (int i = 4; i <= 20000; ++i) AddParent(rs, i, "p", 1);
        tx.Commit();
    }
    auto vmSteps = [&] {
        long long sum = 0;
        sqlite3* h = DaoDatabaseInternals::Handle(db);
        for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st != nullptr; st = sqlite3_next_stmt(h, st))
            sum += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
        return sum;
    };
    rs.SetCurrentIndex("行番号キー");
    for (const char* op : {"=", ">="}) {
        SCOPED_TRACE(op);
        long long before = vmSteps();
        ASSERT_TRUE(rs.Seek(op, 2));
        V ids;
        while (!rs.IsEOF() && rs.GetField(2).AsInt64() == 2) {
            ids.push_back(rs.GetField(0).AsInt64());
            rs.MoveNext();
        }
        EXPECT_EQ(ids, (V{3, 2, 1}));  // equal keys in row id order, downwards
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(rs.GetField(0).AsInt64(), 20000);  // the next key's first row
        EXPECT_LT(vmSteps() - before, 2000);  // the next key holds 19,997 rows
    }
    // Writes during such a walk: the rest of the key and the next key are found again.
    DaoRecordset other(db, "親");
    other.SetCurrentIndex("親キー");
    ASSERT_TRUE(rs.Seek("=", 2));
    V seen{rs.GetField(0).AsInt64()};
    ASSERT_TRUE(other.Seek("=", 2));
    other.Delete();                       // the key's next row
    AddParent(other, 30000, "p", 1);      // the next key's first row now
    rs.MoveNext();
    seen.push_back(rs.GetField(0).AsInt64());
    rs.Delete();                          // the key's last row, the current one
    rs.MoveNext();
    seen.push_back(rs.GetField(0).AsInt64());
    rs.MoveNext();
    seen.push_back(rs.GetField(0).AsInt64());
    EXPECT_EQ(seen, (V{3, 1, 30000, 20000}));
}

// A walk that reads only some fields still finds, seeks, edits and reads every field.
TEST_F(DaoTest, WalkReadingSomeFieldsGivesEveryField)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    AddParent(parents, 1, "p", 1);
    DaoRecordset rs(db, "子");
    for (std::int64_t id = 1; id <= 6; ++id) AddChild(rs, id, 1, "n" + std::to_string(id));
    rs.SetReadFields({2});  // 品名, with the indexes' 子ＩＤ and 親ＩＤ
    rs.SetCurrentIndex("親子キー");
    ASSERT_TRUE(rs.Seek("=", std::vector<DaoValue>{1, 4}));
    EXPECT_EQ(rs.GetField(2).AsText(), "n4");
    EXPECT_EQ(rs.GetField(3).AsInt64(), 1);  // not read by the walk: read by itself
    rs.Edit();
    rs.SetField(3, 7);
    rs.Update();
    EXPECT_EQ(rs.GetField(3).AsInt64(), 7);
    rs.MoveNext();
    EXPECT_EQ(Walk(rs, 0), (V{3, 2, 1}));
    rs.SetCurrentIndex("子キー");
    ASSERT_TRUE(rs.Seek("=", 4));
    EXPECT_EQ(rs.GetField(3).AsInt64(), 7);
    EXPECT_EQ(rs.GetField(1).AsInt64(), 1);
    rs.SetReadFields({});
    ASSERT_TRUE(rs.Seek(">", 4));
    EXPECT_EQ(Walk(rs, 0), (V{5, 6}));
}

// ReadText gives what GetField gives, cut as a record's fixed field cuts it, whichever way the
// value is found: the walk's own column, a field read by itself, or a pending edit.
TEST_F(DaoTest, ReadTextCutsLikeAFixedField)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    AddParent(parents, 1, "p", 1);
    DaoRecordset rs(db, "子");
    const std::string aiu = Utf8ToCp932("あいう").value();
    AddChild(rs, 1, 1, aiu);
    AddChild(rs, 2, 1, std::string("ab\0cd", 5));
    rs.AddNew();
    rs.SetField(0, 3);
    rs.SetField(1, 1);
    rs.SetField(3, 1);  // 品名 left NULL
    rs.Update();
    struct Case {
        std::int64_t key;
        std::size_t max;
        std::string want;
        bool notNull;
    };
    const Case cases[] = {
        {1, std::string::npos, aiu, true},
        {1, 5, aiu.substr(0, 4), true},  // never half a character
        {1, 1, "", true},
        {2, std::string::npos, "ab", true},  // up to the first NUL
        {3, 8, "", false},
    };
    std::string text = "left over";
    for (const std::vector<int>& read : {std::vector<int>{}, std::vector<int>{0}}) {  // own column; by itself
        rs.SetReadFields(read);
        rs.SetCurrentIndex("子キー");
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.key << " max " << c.max << " fields " << read.size());
            ASSERT_TRUE(rs.Seek("=", c.key));
            EXPECT_EQ(rs.ReadText(2, text, c.max), c.notNull);
            EXPECT_EQ(text, c.want);
        }
    }
    rs.Edit();
    rs.SetField(2, DaoValue::Text(aiu.substr(0, 3)));  // a pending value may end in half a character
    EXPECT_TRUE(rs.ReadText(2, text, 8));
    EXPECT_EQ(text, aiu.substr(0, 2));
    rs.CancelUpdate();
    try {
        rs.ReadText(0, text);
        ADD_FAILURE() << "a number read as text";
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kTypeMismatch);
    }
    rs.MoveNext();
    try {
        rs.ReadText(2, text);
        ADD_FAILURE() << "read past the end";
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kNoCurrentRecord);
    }
}

// ReadInts gives what GetField gives for each field of the run, whichever way the value is
// found: the walk's own columns, fields read by themselves, or a pending edit.
TEST_F(DaoTest, ReadIntsGivesEachFieldOfTheRun)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    AddParent(parents, 7, "p", 1);
    DaoRecordset rs(db, "子");
    AddChild(rs, 1, 7);
    rs.AddNew();
    rs.SetField(0, 2);
    rs.SetField(1, 7);
    rs.SetField(2, DaoValue::Text("x"));
    rs.Update();  // 区分 left NULL
    rs.SetCurrentIndex("子キー");
    std::int64_t got[2] = {-1, -1};
    for (const std::vector<int>& read : {std::vector<int>{}, std::vector<int>{0, 2}}) {  // own columns; by itself
        SCOPED_TRACE(read.size());
        rs.SetReadFields(read);
        ASSERT_TRUE(rs.Seek("=", 1));
        rs.ReadInts(0, 2, got);
        EXPECT_EQ((V{got[0], got[1]}), (V{1, 7}));
        ASSERT_TRUE(rs.Seek("=", 2));
        rs.ReadInts(3, 1, got);
        EXPECT_EQ(got[0], 0);  // NULL
    }
    rs.Edit();
    rs.SetField(3, 5);
    rs.ReadInts(3, 1, got);
    EXPECT_EQ(got[0], 5);
    rs.CancelUpdate();
    for (const auto& [first, count, code] : {std::tuple{1, 2, dao_error::kTypeMismatch},  // 品名 "x" in the run
                                             std::tuple{4, 2, dao_error::kItemNotFound}}) {
        try {
            rs.ReadInts(first, count, got);
            ADD_FAILURE() << "run " << first << "+" << count;
        } catch (const DaoException& e) {
            EXPECT_EQ(e.Code(), code);
        }
    }
    rs.MoveNext();
    try {
        rs.ReadInts(0, 1, got);
        ADD_FAILURE() << "read past the end";
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kNoCurrentRecord);
    }
}

TEST_F(DaoTest, EditingEveryRowOfAWalkVisitsEachOnce)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    for (int p = 1; p <= 3; ++p) AddParent(parents, p, "p", p);
    DaoRecordset rs(db, "子");
    for (std::int64_t id = 1; id <= 12; ++id) AddChild(rs, id, 1 + id % 3);
    for (const char* index : {"親子キー", "行番号キー"}) {
        SCOPED_TRACE(index);
        DaoRecordset walk(db, index == std::string("親子キー") ? "子" : "親");
        walk.SetCurrentIndex(index);
        walk.MoveFirst();
        V plain = Walk(walk, 0);
        walk.MoveFirst();
        V edited;
        while (!walk.IsEOF()) {
            edited.push_back(walk.GetField(0).AsInt64());
            walk.Edit();
            if (index == std::string("親子キー")) walk.SetField(3, 9);  // not a key of the walk
            else walk.SetField(1, DaoValue::Text("e"));
            walk.Update();
            walk.MoveNext();
        }
        EXPECT_EQ(edited, plain);
    }
    rs.SetCurrentIndex("親子キー");
    rs.MoveFirst();
    EXPECT_EQ(Walk(rs, 0), (V{12, 9, 6, 3, 10, 7, 4, 1, 11, 8, 5, 2}));
}

TEST_F(DaoTest, WalkSurvivesEditsDeletesAndWritesOfOtherRecordsets)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    AddParent(parents, 1, "a", 1);
    DaoRecordset rs(db, "子");
    for (std::int64_t id = 1; id <= 6; ++id) AddChild(rs, id, 1);
    rs.SetCurrentIndex("子キー");
    ASSERT_TRUE(rs.Seek(">=", 1));
    V seen;
    DaoRecordset other(db, "子");
    while (!rs.IsEOF()) {
        std::int64_t id = rs.GetField(0).AsInt64();
        seen.push_back(id);
        if (id == 2) {
            rs.Edit();
            rs.SetField(2, DaoValue::Text("edited"));
            rs.Update();
            EXPECT_EQ(rs.GetField(2).AsText(), "edited");
        } else if (id == 3) {
            rs.Delete();
            EXPECT_THROW(rs.GetField(0), DaoException);
        } else if (id == 4) {
            AddChild(other, 50, 1);  // added ahead through another recordset
            other.SetCurrentIndex("子キー");
            ASSERT_TRUE(other.Seek("=", 5));
            other.Delete();  // and the next row removed
        } else if (id == 6) {
            rs.Edit();  // a changed key moves the row; the walk goes on from its new place
            rs.SetField(0, 40);
            rs.Update();
            EXPECT_EQ(rs.GetField(0).AsInt64(), 40);
        }
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (V{1, 2, 3, 4, 6, 50}));
    EXPECT_THROW(rs.MoveNext(), DaoException);

    // A row deleted between Edit and Update: the update fails instead of storing nothing.
    ASSERT_TRUE(rs.Seek("=", 50));
    rs.Edit();
    rs.SetField(2, DaoValue::Text("late"));
    other.SetCurrentIndex("子キー");
    ASSERT_TRUE(other.Seek("=", 50));
    other.Delete();
    try {
        rs.Update();
        FAIL() << "an update of a deleted row reported success";
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kRecordDeleted);
    }
    EXPECT_FALSE(rs.IsEditing());
}

TEST_F(DaoTest, CascadingDeleteAndRefusedOrphans)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    DaoRecordset children(db, "子");
    AddParent(parents, 1, "a", 1);
    AddParent(parents, 2, "b", 2);
    AddChild(children, 10, 1);
    AddChild(children, 11, 1);
    AddChild(children, 20, 2);
    try {
        AddChild(children, 30, 3);
        FAIL() << "a child without its parent was stored";
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kRelatedRecordRequired);
    }
    children.SetCurrentIndex("子キー");
    ASSERT_TRUE(children.Seek("=", 10));  // positioned on a child that goes with its parent
    parents.SetCurrentIndex("親キー");
    ASSERT_TRUE(parents.Seek("=", 1));
    parents.Delete();
    EXPECT_THROW(children.GetField(0), DaoException);
    children.MoveNext();
    EXPECT_EQ(Walk(children, 0), (V{20}));
}

TEST_F(DaoTest, AutoIncrementTextAndValueRules)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Exclusive, false);
    DaoRecordset rs(db, "コード");
    rs.SetCurrentIndex("コードキー");
    const std::string kanji = Utf8ToCp932("民間企業").value();  // 8 bytes in CP932
    for (int i = 0; i < 3; ++i) {
        rs.AddNew();
        rs.SetField(0, 0);
        rs.SetField(2, DaoValue::Text(kanji));
        rs.Update();
        EXPECT_EQ(rs.LastAutoIncrementValue(), i + 1);
    }
    rs.MoveLastModified();
    EXPECT_EQ(rs.GetField(1).AsInt64(), 3);
    EXPECT_EQ(rs.GetField(2).AsText(), kanji);  // CP932 back, byte for byte
    rs.Delete();
    rs.AddNew();
    rs.SetField(0, 0);
    rs.SetField(2, DaoValue::Text("x"));
    rs.Update();
    EXPECT_EQ(rs.LastAutoIncrementValue(), 4);  // numbers are never reused

    struct Bad {
        int ordinal;
        DaoValue value;
        int code;
    };
    const Bad bad[] = {
        {2, DaoValue::Text(Utf8ToCp932("１２３４５６７").value()), dao_error::kFieldTooSmall},  // 14 bytes > 12
        {2, DaoValue::Text(""), dao_error::kZeroLength},
        {2, DaoValue(5), dao_error::kTypeMismatch},
        {0, DaoValue(256), dao_error::kNumericOverflow},
        {0, DaoValue::Text("a"), dao_error::kTypeMismatch},
    };
    rs.AddNew();
    for (const Bad& b : bad) {
        try {
            rs.SetField(b.ordinal, b.value);
            ADD_FAILURE() << "accepted a bad value for field " << b.ordinal;
        } catch (const DaoException& e) {
            EXPECT_EQ(e.Code(), b.code);
        }
    }
    rs.SetField(2, DaoValue::Text(Utf8ToCp932("１２３４５６").value()));  // exactly 12 bytes
    rs.Update();
    EXPECT_THROW(rs.SetField(0, 1), DaoException);  // no AddNew/Edit pending
}

TEST_F(DaoTest, KeyColumnsRefuseNullAndDuplicates)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "親");
    AddParent(rs, 1, "a", 1);
    try {
        AddParent(rs, 1, "b", 2);
        FAIL();
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kDuplicateKey);
    }
    rs.AddNew();
    rs.SetField(1, DaoValue::Text("c"));
    try {
        rs.Update();
        FAIL();
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kNullInKey);
    }
}

TEST_F(DaoTest, BinaryAndBlankValues)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset parents(db, "親");
    AddParent(parents, 1, "a", 1);
    DaoRecordset rs(db, "子");
    std::string figure(32, '\0');
    figure[5] = '\xff';
    rs.AddNew();
    rs.SetField(0, 7);
    rs.SetField(1, 1);
    rs.SetField(4, DaoValue::Binary(figure));
    rs.Update();
    rs.SetCurrentIndex("子キー");
    ASSERT_TRUE(rs.Seek("=", 7));
    EXPECT_EQ(rs.GetField(4).AsBytes(), figure);
    EXPECT_TRUE(rs.GetField(2).IsNull());  // never set
    EXPECT_EQ(rs.GetField(2).AsText(), "");
}

TEST_F(DaoTest, ExclusiveOpensAreExclusive)
{
    DaoDatabase first;
    first.Open(path_, DaoOpenMode::Exclusive, true);
    for (auto mode : {DaoOpenMode::Exclusive, DaoOpenMode::Shared}) {
        DaoDatabase second;
        EXPECT_THROW(second.Open(path_, mode, false), DaoException);
        EXPECT_THROW(second.Open(path_, mode, true), DaoException);
    }
    first.Close();

    DaoDatabase shared1, shared2;
    shared1.Open(path_, DaoOpenMode::Shared, false);
    shared2.Open(path_, DaoOpenMode::Shared, true);
    DaoDatabase excl;
    try {
        excl.Open(path_, DaoOpenMode::Exclusive, false);
        FAIL();
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kFileInUse);
    }
    // The shared objects see each other's writes.
    DaoRecordset w(shared1, "親");
    AddParent(w, 5, "e", 1);
    DaoRecordset r(shared2, "親");
    r.SetCurrentIndex("親キー");
    EXPECT_TRUE(r.Seek("=", 5));
    EXPECT_THROW(r.AddNew(), DaoException);  // read-only
    shared1.Close();
    shared2.Close();
    excl.Open(path_, DaoOpenMode::Exclusive, false);  // free again
}

// Another process holding the file: it opens, adds a row, tells us through a pipe, and waits
// until it is killed without closing anything (a crash).
class Holder {
public:
    Holder(const std::filesystem::path& path, DaoOpenMode mode, std::int64_t key)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char ok = 0;
            try {
                DaoDatabase db;
                db.Open(path, mode, false);
                DaoRecordset rs(db, "親");
                rs.AddNew();
                rs.SetField(0, key);
                rs.SetField(1, DaoValue::Text("crash"));
                rs.SetField(2, 7);
                rs.Update();
                ok = 1;
                (void)!::write(ready[1], &ok, 1);
                for (;;) ::pause();
            } catch (...) {
            }
            (void)!::write(ready[1], &ok, 1);
            ::_exit(1);
        }
        ::close(ready[1]);
        char ok = 0;
        ready_ = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    ~Holder() { Crash(); }
    bool Ready() const { return ready_; }
    void Crash()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST_F(DaoTest, OpensOfAnotherProcessAndItsCrash)
{
    {
        Holder other(path_, DaoOpenMode::Exclusive, 77);
        ASSERT_TRUE(other.Ready());
        for (auto mode : {DaoOpenMode::Exclusive, DaoOpenMode::Shared}) {
            for (bool readOnly : {false, true}) {
                DaoDatabase db;
                EXPECT_THROW(db.Open(path_, mode, readOnly), DaoException);
            }
        }
        other.Crash();
        // The lock went with the process; its file stays behind and blocks nothing. The row it
        // committed is read back from the journal it left.
        EXPECT_TRUE(std::filesystem::exists(path_.string() + "-lock"));
        DaoDatabase db;
        db.Open(path_, DaoOpenMode::Exclusive, true);
        DaoRecordset rs(db, "親");
        rs.SetCurrentIndex("親キー");
        ASSERT_TRUE(rs.Seek("=", 77));
        EXPECT_EQ(rs.GetField(1).AsText(), "crash");
    }
    {
        Holder other(path_, DaoOpenMode::Shared, 78);
        ASSERT_TRUE(other.Ready());
        DaoDatabase db;
        try {
            db.Open(path_, DaoOpenMode::Exclusive, true);
            FAIL() << "an exclusive open while another process has the file";
        } catch (const DaoException& e) {
            EXPECT_EQ(e.Code(), dao_error::kFileInUse);
        }
        db.Open(path_, DaoOpenMode::Shared, false);  // shared beside shared
        db.Close();
        other.Crash();
        db.Open(path_, DaoOpenMode::Exclusive, false);
    }
}

TEST_F(DaoTest, WriteAheadJournalFoldedBackOnClose)
{
    {
        DaoDatabase db;
        db.Open(path_, DaoOpenMode::Shared, false);
        DaoRecordset rs(db, "親");
        AddParent(rs, 1, "a", 1);
        EXPECT_TRUE(std::filesystem::exists(path_.string() + "-wal"));
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(DaoDatabaseInternals::Handle(db), "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_prepare_v2(DaoDatabaseInternals::Handle(db), "PRAGMA foreign_keys", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 1);
        sqlite3_finalize(st);
        // FULL (2): the log is synced at each commit, so a commit that returned survives a power loss.
        ASSERT_EQ(sqlite3_prepare_v2(DaoDatabaseInternals::Handle(db), "PRAGMA synchronous", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 2);
        sqlite3_finalize(st);
    }
    // The last close leaves the whole database in the file itself, so a plain copy holds it.
    EXPECT_FALSE(std::filesystem::exists(path_.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path_.string() + "-shm"));
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, true);
    DaoRecordset rs(db, "親");
    EXPECT_EQ(rs.GetField(1).AsText(), "a");
}

// A read-only open leaves the folder as it found it: the journal files it needed are gone again
// once it closes, unless a writer still has the file open, whose journal it then leaves alone.
// It reads what the writer committed, and the engine refuses it any write of its own.
TEST_F(DaoTest, AReadLeavesTheFolderAsItWasAlsoBesideAWriter)
{
    const auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto rowsSeen = [this] {
        DaoDatabase reader;
        reader.Open(path_, DaoOpenMode::Shared, true);
        DaoRecordset rs(reader, "親");
        rs.SetCurrentIndex("親キー");
        rs.MoveFirst();
        V rows = Walk(rs, 0);
        EXPECT_EQ(sqlite3_exec(DaoDatabaseInternals::Handle(reader), "DELETE FROM \"親\"", nullptr, nullptr, nullptr),
                  SQLITE_READONLY);
        return rows;
    };
    const std::vector<std::string> before = listing();
    ASSERT_EQ(std::count(before.begin(), before.end(), path_.filename().string() + "-wal"), 0);
    EXPECT_EQ(rowsSeen(), V{});
    EXPECT_EQ(listing(), before);
    {
        DaoDatabase writer;
        writer.Open(path_, DaoOpenMode::Shared, false);
        DaoRecordset w(writer, "親");
        AddParent(w, 1, "a", 1);
        EXPECT_EQ(rowsSeen(), V{1});
        ASSERT_TRUE(std::filesystem::exists(path_.string() + "-wal"));
        ASSERT_TRUE(std::filesystem::exists(path_.string() + "-shm"));
        AddParent(w, 2, "b", 2);
        EXPECT_EQ(rowsSeen(), (V{1, 2}));
    }
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(rowsSeen(), (V{1, 2}));
    EXPECT_EQ(listing(), before);
    // A file reached through a link is still read (only a writer refuses links).
    const std::filesystem::path link = dir_.path() / "link.mdb";
    std::filesystem::create_symlink(path_, link);
    DaoDatabase linked;
    linked.Open(link, DaoOpenMode::Shared, true);
    DaoRecordset rs(linked, "親");
    rs.SetCurrentIndex("親キー");
    EXPECT_TRUE(rs.Seek("=", 2));
}

// Every operator on two-field indexes of each direction, with a whole key and with a prefix,
// against the order the index defines: "=", ">=" and ">" find the first row at / after the key,
// "<" and "<=" the last row before / at it; the walk then goes on in index order.
TEST_F(DaoTest, SeekOnTwoFieldIndexesOfEachDirection)
{
    DaoTable t;
    t.name = "組";
    t.fields = {{"Ａ", DaoType::Integer, 2}, {"Ｂ", DaoType::Integer, 2}, {"番号", DaoType::Long, 4}};
    struct Dir {
        const char* name;
        bool a, b;  // descending
    };
    const Dir dirs[] = {{"昇昇", false, false}, {"昇降", false, true}, {"降昇", true, false}, {"降降", true, true}};
    for (const Dir& d : dirs) t.indexes.push_back({d.name, {{"Ａ", d.a}, {"Ｂ", d.b}}});
    {
        DaoDatabase db;
        db.Open(path_, DaoOpenMode::Exclusive, false);
        db.CreateTable(t);
    }
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "組");
    struct Row {
        int a, b, id;  // id follows insertion (row id) order
    };
    std::vector<Row> rows;
    const int pairs[][2] = {{2, 2}, {1, 3}, {3, 1}, {2, 1}, {1, 1}, {2, 2}, {3, 3}, {2, 3}, {1, 3}};
    for (const auto& p : pairs) {
        Row r{p[0], p[1], static_cast<int>(rows.size()) + 1};
        rows.push_back(r);
        rs.AddNew();
        rs.SetField(0, r.a);
        rs.SetField(1, r.b);
        rs.SetField(2, r.id);
        rs.Update();
    }
    const char* const ops[] = {"<", "<=", "=", ">", ">="};
    for (const Dir& d : dirs) {
        // The index's order; rows of equal keys in row id order (reversed when the last field
        // is descending).
        auto cmp = [&](int a1, int b1, int a2, int b2, int m) {
            int c = a1 < a2 ? -1 : a1 > a2 ? 1 : 0;
            if (d.a) c = -c;
            if (c == 0 && m > 1) {
                c = b1 < b2 ? -1 : b1 > b2 ? 1 : 0;
                if (d.b) c = -c;
            }
            return c;
        };
        std::vector<Row> order = rows;
        std::sort(order.begin(), order.end(), [&](const Row& x, const Row& y) {
            int c = cmp(x.a, x.b, y.a, y.b, 2);
            if (c != 0) return c < 0;
            return d.b ? x.id > y.id : x.id < y.id;
        });
        rs.SetCurrentIndex(d.name);
        for (int m = 1; m <= 2; ++m) {
            for (int ka = 0; ka <= 4; ++ka) {
                for (int kb = 0; kb <= (m == 2 ? 4 : 0); ++kb) {
                    for (int op = 0; op < 5; ++op) {
                        int found = -1;
                        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
                            int c = cmp(order[i].a, order[i].b, ka, kb, m);
                            bool hit = op == 0 ? c < 0 : op == 1 ? c <= 0 : op == 2 ? c == 0 : op == 3 ? c > 0 : c >= 0;
                            if (!hit) continue;
                            found = i;
                            if (op >= 2) break;  // the first; "<" and "<=" keep the last
                        }
                        V expected;
                        for (int i = found; found >= 0 && i < static_cast<int>(order.size()); ++i) {
                            expected.push_back(order[i].id);
                        }
                        std::vector<DaoValue> key{ka};
                        if (m == 2) key.push_back(kb);
                        SCOPED_TRACE(std::string(d.name) + " " + ops[op] + " " + std::to_string(ka) +
                                     (m == 2 ? "," + std::to_string(kb) : std::string()));
                        EXPECT_EQ(rs.Seek(ops[op], key), found >= 0);
                        EXPECT_EQ(Walk(rs, 2), expected);
                    }
                }
            }
        }
    }
}

TEST_F(DaoTest, OpenFailures)
{
    DaoDatabase db;
    try {
        db.Open(dir_.path() / "無い.mdb", DaoOpenMode::Shared, false);
        FAIL();
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kFileNotFound);
    }
    auto junk = dir_.path() / "junk.mdb";
    { std::ofstream(junk) << "Standard Jet DB, or anything else"; }
    try {
        db.Open(junk, DaoOpenMode::Shared, false);
        FAIL();
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kUnrecognizedFormat);
    }
    EXPECT_FALSE(db.IsOpen());
    auto plain = dir_.path() / "plain.db";  // an SQLite file of some other program
    {
        DaoDatabase made;
        made.Create(plain);
        DaoDatabaseInternals::Exec(made, "DROP TABLE \"_dao_field\"");
    }
    try {
        db.Open(plain, DaoOpenMode::Shared, true);
        FAIL();
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Code(), dao_error::kUnrecognizedFormat);
    }
    // Catalogues of damaged or foreign files that do not describe their tables soundly.
    const char* const damage[] = {
        "INSERT INTO \"_dao_field\" VALUES('親', 9, '名称', 4, 10, 0)",            // a field twice
        "UPDATE \"_dao_field\" SET type = 17 WHERE tbl = '親' AND ord = 1",          // no such type
        "UPDATE \"_dao_index_field\" SET name = '無い' WHERE idx = '親キー'",      // a missing field
        "DELETE FROM \"_dao_index_field\" WHERE idx = '行番号キー'",                 // no fields
    };
    for (const char* sql : damage) {
        SCOPED_TRACE(sql);
        auto copy = dir_.path() / "damaged.mdb";
        std::filesystem::remove(copy);
        std::filesystem::copy_file(path_, copy);
        {
            sqlite3* h = nullptr;
            ASSERT_EQ(sqlite3_open(copy.c_str(), &h), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        }
        try {
            db.Open(copy, DaoOpenMode::Shared, true);
            ADD_FAILURE() << "a damaged catalogue was taken";
        } catch (const DaoException& e) {
            EXPECT_EQ(e.Code(), dao_error::kUnrecognizedFormat);
        }
    }

    // A file the engine cannot open says why in Japanese; the engine's own text goes to the log.
    {
        static std::vector<std::string> logged;
        logged.clear();
        SetSystemErrorSink([](std::string_view line) { logged.emplace_back(line); });
        // A file whose path is longer than the engine takes: it refuses to open it.
        auto deep = dir_.path();
        for (int i = 0; i < 6; ++i) deep /= std::string(100, static_cast<char>('a' + i));
        std::filesystem::create_directories(deep);
        const auto folder = deep / "x.mdb";
        std::filesystem::copy_file(path_, folder);
        try {
            db.Open(folder, DaoOpenMode::Shared, false);
            ADD_FAILURE() << "the engine opened it";
        } catch (const DaoException& e) {
            EXPECT_EQ(e.Code(), dao_error::kCannotOpen);
            const std::string text = e.Description();
            EXPECT_NE(text.find("を開けません。"), std::string::npos) << text;
            EXPECT_EQ(text.find("unable"), std::string::npos) << text;
            EXPECT_EQ(text.back(), "。"[2]) << text;
            ASSERT_FALSE(logged.empty());
            EXPECT_NE(logged.back().find(folder.string()), std::string::npos) << logged.back();
        }
        SetSystemErrorSink(nullptr);
    }

    {
        DaoDatabase::EngineFailureForTesting noEngine;
        try {
            db.Create(dir_.path() / "new.mdb");
            FAIL();
        } catch (const DaoException& e) {
            EXPECT_EQ(e.Code(), dao_error::kEngineCannotStart);
        }
    }
}

TEST_F(DaoTest, AppendedFieldTakesNextOrdinal)
{
    {
        DaoDatabase db;
        db.Open(path_, DaoOpenMode::Shared, false);
        DaoRecordset rs(db, "親");
        AddParent(rs, 1, "old", 1);
    }
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Exclusive, false);
    DaoTableDef td = db.OpenTableDef("親");
    td.AppendField({"定価", DaoType::Currency, 8});
    EXPECT_EQ(td.FieldCount(), 4);
    db.Close();
    db.Open(path_, DaoOpenMode::Shared, false);
    EXPECT_EQ(db.OpenTableDef("親").FieldNames().back(), "定価");
    DaoRecordset rs(db, "親");
    EXPECT_TRUE(rs.GetField(3).IsNull());  // the old row has no value
    rs.Edit();
    rs.SetField(3, 12345);
    rs.Update();
    EXPECT_EQ(rs.GetField(3).AsInt64(), 12345);
}

TEST_F(DaoTest, TransactionRollbackKeepsPosition)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "親");
    AddParent(rs, 1, "a", 1);
    AddParent(rs, 2, "b", 2);
    rs.SetCurrentIndex("親キー");
    ASSERT_TRUE(rs.Seek("=", 1));
    {
        DaoTransaction tx(db);
        AddParent(rs, 3, "c", 3);
        rs.Edit();
        rs.SetField(1, DaoValue::Text("changed"));
        rs.Update();
    }  // not committed
    EXPECT_EQ(rs.GetField(1).AsText(), "a");
    EXPECT_EQ(Walk(rs, 0), (V{1, 2}));
    {
        DaoTransaction tx(db);
        AddParent(rs, 3, "c", 3);
        tx.Commit();
    }
    rs.MoveFirst();
    EXPECT_EQ(Walk(rs, 0), (V{1, 2, 3}));
}

// Reads grouped under one lock: a write or a transaction begun inside ends the group first,
// so both are stored (another connection sees them) and nothing is left open.
TEST_F(DaoTest, ReadGroupGivesWayToWritesAndTransactions)
{
    DaoDatabase db;
    db.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset rs(db, "親");
    AddParent(rs, 1, "a", 1);
    rs.SetCurrentIndex("親キー");
    {
        DaoReadGroup group(db);
        ASSERT_TRUE(rs.Seek("=", 1));
        AddParent(rs, 2, "b", 2);
        {
            DaoTransaction tx(db);
            AddParent(rs, 3, "c", 3);
            tx.Commit();
        }
        DaoReadGroup inner(db);  // inside nothing: ends with the outer
        rs.MoveFirst();
        EXPECT_EQ(Walk(rs, 0), (V{1, 2, 3}));
    }
    EXPECT_EQ(db.TransactionDepth(), 0);
    DaoDatabase other;
    other.Open(path_, DaoOpenMode::Shared, false);
    DaoRecordset seen(other, "親");
    seen.SetCurrentIndex("親キー");
    EXPECT_EQ(Walk(seen, 0), (V{1, 2, 3}));
    {
        DaoReadGroup group(db);
        rs.MoveFirst();
        EXPECT_EQ(Walk(rs, 0).size(), 3u);
        AddParent(seen, 4, "d", 4);  // the group does not hold other writers off
    }
    rs.MoveFirst();
    EXPECT_EQ(Walk(rs, 0), (V{1, 2, 3, 4}));
}

}  // namespace
