/*
 * Exercises the customer list logic against a real database in a test data folder and an in-memory
 * grid. FakeRows stands in for the grid: the list reads, fills, sorts and shifts its rows through
 * ITokuisakiRows, and the tests alter cells directly to play the user's typing. Add puts customers
 * into the database before a list is loaded, and Stored reads one back through a separate
 * connection. Many tests therefore look at both sides, since a change in the grid and a change in
 * the database are separate results.
 */
#include <cstring>
#include <algorithm>
#include <gtest/gtest.h>

#include "customers/TokuisakiDb.h"
#include "customers/TokuisakiIchiran.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

// The grid as the list logic sees it: a row holds a customer when it carries a code. Blank rows
// sort last.
class FakeRows : public ITokuisakiRows {
public:
    // The row count is fixed from here on; inserting and deleting keep it by dropping or adding
    // rows at the end.
    explicit FakeRows(int n = CTokuisakiIchiran::kRows) : rows_(static_cast<std::size_t>(n), TokuisakiRec{}) {}
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    // Rows count from 1 while the vector counts from 0, hence row - 1 throughout. The record is
    // copied out even for a blank row, and at() throws for a row outside the grid.
    bool ReadRow(int row, TokuisakiRec* out) const override
    {
        *out = rows_.at(static_cast<std::size_t>(row - 1));
        return out->code != 0;
    }
    void SetRow(int row, const TokuisakiRec& rec) override { rows_.at(static_cast<std::size_t>(row - 1)) = rec; }
    // Whatever stood in the last row is lost, because the grid does not grow. row must lie within
    // the grid: the iterator arithmetic is not checked as at() would be.
    void InsertBlankRow(int row) override
    {
        rows_.insert(rows_.begin() + (row - 1), TokuisakiRec{});
        rows_.pop_back();
    }
    // first and last are both included, so begin() + last is the end of the erased range. Deleting
    // rows 2 to 2 of 6 removes one record and appends one blank.
    void DeleteRows(int first, int last) override
    {
        rows_.erase(rows_.begin() + (first - 1), rows_.begin() + last);
        rows_.resize(rows_.size() + static_cast<std::size_t>(last - first + 1), TokuisakiRec{});
    }
    void ClearRows() override { std::fill(rows_.begin(), rows_.end(), TokuisakiRec{}); }
    void SortByReading() override
    {
        std::stable_sort(rows_.begin(), rows_.end(), [](const TokuisakiRec& a, const TokuisakiRec& b) {
            // Decides as soon as exactly one of the two rows is blank. Without it, blank rows with
            // their empty reading would sort to the top.
            if ((a.code == 0) != (b.code == 0)) return b.code == 0;
            // strncmp compares as unsigned bytes, so Latin letters come before half-width kana
            // (0xB1 and up). It stops after 36 bytes, so a reading that fills its field needs no
            // terminator. Equal readings fall back to the code.
            const int c = std::strncmp(a.reading, b.reading, 36);
            return c != 0 ? c < 0 : a.code < b.code;
        });
    }
    // Gives direct access to a cell, so a test can change the grid without the list noticing, just
    // as typing does before CommitEdit.
    TokuisakiRec& At(int row) { return rows_.at(static_cast<std::size_t>(row - 1)); }
    // Codes of rows 1..n, 0 for a blank row.
    std::vector<int> Codes(int n) const
    {
        std::vector<int> codes;
        for (int i = 0; i < n; ++i) codes.push_back(static_cast<int>(rows_[static_cast<std::size_t>(i)].code));
        return codes;
    }

private:
    std::vector<TokuisakiRec> rows_;
};

class TokuisakiIchiranTest : public DataFolderTest {
protected:
    // Write puts the new customer's code into the record, which is how the caller learns it. The
    // database must already be open for writing.
    static int Add(CTokuisakiDb& db, const char* name, const char* reading, int bunrui = 0)
    {
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        CopySjisField(r.reading, Sjis(reading));
        r.bunrui = bunrui;
        EXPECT_EQ(db.Write(&r), 1);
        return r.code;
    }
    // Opens its own connection, so it shows what was stored and not what the grid or the list
    // holds.
    static TokuisakiRec Stored(int code)
    {
        CTokuisakiDb db;
        TokuisakiRec r{};
        EXPECT_EQ(db.Open(0), 1);
        db.ReadByCode(code, &r);
        return r;
    }
};

TEST_F(TokuisakiIchiranTest, TotalCountsEveryLiveCustomerAndShownStopsAtTheGridsSize)
{
    std::vector<int> codes;
    {
        // The inner block ends this connection before the list opens the database for itself.
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        const char* readings[] = {"ｶ", "ｱ", "ｻ", "ｱ", "ﾀ", "ﾅ", "ﾊ"};
        for (const char* r : readings) codes.push_back(Add(db, "客", r));
        // The deleted customer's reading ｱ would place it among the first five, so it would show
        // up in both the total and the rows if it were not left out.
        ASSERT_EQ(db.MarkDeleted(Add(db, "消えた客", "ｱ")), 1);
    }
    FakeRows rows(5);
    CTokuisakiIchiran list;
    ASSERT_TRUE(list.LoadList(rows));
    EXPECT_EQ(list.TotalCount(), 7);
    EXPECT_EQ(list.ShownCount(), 5);
    // The first five in the reading index, then sorted by reading and code.
    EXPECT_EQ(rows.Codes(5), (std::vector<int>{codes[1], codes[3], codes[0], codes[2], codes[4]}));
    EXPECT_TRUE(messages.Messages().empty());
}

// The total stays 4 in every case because it ignores the search; ShownCount alone follows it. An
// empty reading and class 0 each switch their condition off, and when both are given a customer
// must meet both.
TEST_F(TokuisakiIchiranTest, SearchNarrowsByReadingPrefixAndClassWhileTheTotalCountsAll)
{
    int a1, a2, ab, ka;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        a1 = Add(db, "ア一", "ｱ", 1);
        a2 = Add(db, "ア二", "ｱｲ", 2);
        ab = Add(db, "エービー", "ABC", 1);
        ka = Add(db, "カ", "ｶｱ", 1);
    }
    struct Case {
        const char* reading;
        int bunrui;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"", 0, {ab, a1, a2, ka}},
        {"ｱ", 0, {a1, a2}},   // from the start only: "ｶｱ" does not match
        {"ｱ", 2, {a2}},
        {"", 1, {ab, a1, ka}},
        {"ｱｲｳ", 0, {}},
        {"abc", 0, {}},      // byte for byte: no case folding
        {"' OR 1=1 --", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        TokuisakiBunruiRec b{};
        b.code = c.bunrui;
        CTokuisakiIchiran list;
        list.SetSearch(Sjis(c.reading), b);
        FakeRows rows(10);
        ASSERT_TRUE(list.LoadList(rows));
        EXPECT_EQ(list.TotalCount(), 4);
        EXPECT_EQ(list.ShownCount(), static_cast<int>(c.shown.size()));
        // Codes indexes without a check, so it is asked for only as many rows as the case expects.
        EXPECT_EQ(rows.Codes(static_cast<int>(c.shown.size())), c.shown);
    }
}

// Row 4 holds the only customer. The range 3 to 5 includes it, 4 to 4 gets the single-row wording,
// and 5 to 7 yields an empty text, meaning there is nothing to ask.
TEST_F(TokuisakiIchiranTest, DeleteQuestionNamesTheRangeOnlyWhenACustomerIsInIt)
{
    FakeRows rows(10);
    rows.At(4).code = 44;
    EXPECT_EQ(CTokuisakiIchiran::DeleteQuestion(rows, 3, 5), "選択した 3 行目から 5 行目までを削除しますか？");
    EXPECT_EQ(CTokuisakiIchiran::DeleteQuestion(rows, 4, 4), "選択した 4 行目を削除しますか？");
    EXPECT_EQ(CTokuisakiIchiran::DeleteQuestion(rows, 5, 7), "");
}

TEST_F(TokuisakiIchiranTest, DeletedCustomersComeBackAtTheirRowPushingATakenRowDown)
{
    int a, b, c;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        a = Add(db, "ア", "ｱ");
        b = Add(db, "イ", "ｲ");
        c = Add(db, "ウ", "ｳ");
    }
    FakeRows rows(6);
    CTokuisakiIchiran list;
    ASSERT_TRUE(list.LoadList(rows));
    ASSERT_EQ(rows.Codes(3), (std::vector<int>{a, b, c}));

    list.DeleteRows(rows, 2, 2);  // イ leaves row 2; ウ moves up into it
    ASSERT_EQ(list.Deleted().size(), 1u);
    // The entry keeps the row the customer had at the moment of deletion, which is where Restore
    // tries to put it back.
    EXPECT_EQ(Val(list.Deleted()[0].code), b);
    EXPECT_EQ(Val(list.Deleted()[0].row), 2);
    EXPECT_EQ(SjisFieldText(list.Deleted()[0].name), Sjis("イ"));
    EXPECT_EQ(rows.Codes(3), (std::vector<int>{a, c, 0}));
    // A second list on its own grid shows that the deletion reached the database and did not just
    // change the first grid.
    FakeRows reloaded(6);
    CTokuisakiIchiran other;
    ASSERT_TRUE(other.LoadList(reloaded));
    EXPECT_EQ(other.TotalCount(), 2);

    // The record now holds イ with row 2 and then ア with row 1, in order of deletion. The flags
    // given to Restore follow that order, not the order of the rows.
    list.DeleteRows(rows, 1, 1);  // ア, recorded second
    EXPECT_EQ(rows.Codes(3), (std::vector<int>{c, 0, 0}));
    // Restore only イ: row 2 is free now, so it goes straight back; ア stays recorded.
    list.Restore(rows, {true, false});
    EXPECT_EQ(rows.Codes(3), (std::vector<int>{c, b, 0}));
    ASSERT_EQ(list.Deleted().size(), 1u);
    EXPECT_EQ(Val(list.Deleted()[0].code), a);
    // ア's row 1 is taken by ウ: the rows from there move down.
    list.Restore(rows, {true});
    // Row 1 held ウ and row 2 held イ; a blank row goes in at 1, both move down one, and ア fills the
    // gap.
    EXPECT_EQ(rows.Codes(4), (std::vector<int>{a, c, b, 0}));
    EXPECT_TRUE(list.Deleted().empty());
    EXPECT_EQ(SjisFieldText(rows.At(1).name), Sjis("ア"));
    // Restoring also revives the customers in the database, so the reloaded total is back from 2
    // to 3.
    ASSERT_TRUE(other.LoadList(reloaded));
    EXPECT_EQ(other.TotalCount(), 3);
}

// CommitEdit is called after the cell has changed: it reads the row from the grid, decides whether
// it may be stored and reports which of the three results applied.
TEST_F(TokuisakiIchiranTest, InPlaceEditsStoreOnlyANamedRowWithAHalfWidthReading)
{
    int a;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        a = Add(db, "ア商店", "ｱ");
    }
    FakeRows rows(5);
    CTokuisakiIchiran list;
    ASSERT_TRUE(list.LoadList(rows));

    // An empty row takes only a name; typing one creates the customer at once.
    EXPECT_FALSE(CTokuisakiIchiran::MayEdit(rows, 2, 2));
    EXPECT_TRUE(CTokuisakiIchiran::MayEdit(rows, 2, 1));
    EXPECT_TRUE(CTokuisakiIchiran::MayEdit(rows, 1, 2));
    CopySjisField(rows.At(2).name, Sjis("新しい客"));
    // The row had no code, so this commit creates a customer and puts the new code into the row. A
    // reading is not needed when the name column is the one edited.
    EXPECT_EQ(list.CommitEdit(rows, 2, 1), TokuisakiEditResult::Written);
    const int fresh = rows.At(2).code;
    ASSERT_NE(fresh, 0);
    EXPECT_EQ(SjisFieldText(Stored(fresh).name), Sjis("新しい客"));

    struct Case {
        const char* name;
        const char* reading;
        TokuisakiEditResult result;
    };
    // Only the last case is stored. The checks after the loop then find its reading together with
    // the original name, so the cleared name of the first case never reached the database.
    const Case cases[] = {
        {"", "ｱ", TokuisakiEditResult::NotWritten},           // a cleared name
        {"ア商店", "", TokuisakiEditResult::NotWritten},       // a cleared reading
        {"ア商店", "アイ", TokuisakiEditResult::BadReading},    // double-byte katakana
        {"ア商店", "ｱ1", TokuisakiEditResult::Written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        CopySjisField(rows.At(1).name, Sjis(c.name));
        CopySjisField(rows.At(1).reading, Sjis(c.reading));
        EXPECT_EQ(list.CommitEdit(rows, 1, CTokuisakiIchiran::kReadingColumn), c.result);
        // The cell keeps what was typed whatever happened.
        EXPECT_EQ(SjisFieldText(rows.At(1).reading), Sjis(c.reading));
    }
    // The literal is split because a hex escape takes every hex digit that follows; written
    // together, the 1 would become part of the escape.
    EXPECT_EQ(SjisFieldText(Stored(a).reading), "\xB1" "1");
    EXPECT_EQ(SjisFieldText(Stored(a).name), Sjis("ア商店"));
}

// A commit takes over a day from the grid only when that day's own column was edited. Otherwise
// the stored value stays, so a 99 that the cell shows as empty is not overwritten with 0.
TEST_F(TokuisakiIchiranTest, DaysTheGridCannotShowSurviveAnEditOfAnotherColumn)
{
    int code;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis("月末客"));
        CopySjisField(r.reading, Sjis("ｹﾞﾂﾏﾂ"));
        r.closingDay = 99;  // the customer dialog takes days above 31
        r.paymentDay = 40;
        ASSERT_EQ(db.Write(&r), 1);
        code = r.code;
    }
    FakeRows rows(3);
    CTokuisakiIchiran list;
    ASSERT_TRUE(list.LoadList(rows));
    // The grid's day cells (1 to 31) show them empty.
    rows.At(1).closingDay = rows.At(1).paymentDay = 0;
    CopySjisField(rows.At(1).name, Sjis("月末客２"));
    ASSERT_EQ(list.CommitEdit(rows, 1, 1), TokuisakiEditResult::Written);
    EXPECT_EQ(Val(Stored(code).closingDay), 99);
    EXPECT_EQ(Val(Stored(code).paymentDay), 40);
    // Setting the rank writes the record by another route than CommitEdit, and it must leave the
    // stored days alone as well.
    ASSERT_TRUE(list.SetPriceRank(rows, 1, 2));
    EXPECT_EQ(Val(Stored(code).closingDay), 99);
    EXPECT_EQ(Val(Stored(code).priceRank), 2);
    // Clearing the day's own cell does clear it.
    rows.At(1).closingDay = rows.At(1).paymentDay = 0;
    // Both day cells are 0 in the grid, but only the closing day was committed. So 99 becomes 0
    // while the payment day stays 40.
    ASSERT_EQ(list.CommitEdit(rows, 1, CTokuisakiIchiran::kClosingDayColumn), TokuisakiEditResult::Written);
    EXPECT_EQ(Val(Stored(code).closingDay), 0);
    EXPECT_EQ(Val(Stored(code).paymentDay), 40);
}

TEST_F(TokuisakiIchiranTest, NewCustomersTakeTheFirstFreeRowAndAFullGridRefuses)
{
    FakeRows rows(3);
    rows.At(1).code = 1001;
    rows.At(3).code = 1003;
    CTokuisakiIchiran list;
    TokuisakiRec rec{};
    CopySjisField(rec.name, Sjis("新規"));
    // Rows 1 and 3 are taken, so the customer lands in row 2. AddNew returns that row and writes
    // the new code both into rec and into the grid.
    EXPECT_EQ(list.AddNew(rows, rec), 2);
    EXPECT_NE(Val(rec.code), 0);
    EXPECT_EQ(Val(rows.At(2).code), Val(rec.code));
    TokuisakiRec more{};
    CopySjisField(more.name, Sjis("入らない"));
    EXPECT_EQ(CTokuisakiIchiran::FirstFreeRow(rows), 0);
    // With no free row the refusal comes before anything is stored; the code still being 0 shows
    // that Write never assigned one.
    EXPECT_EQ(list.AddNew(rows, more), 0);
    EXPECT_EQ(Val(more.code), 0);  // nothing stored
}

TEST_F(TokuisakiIchiranTest, PickerRequestsAnswerOnlyRowsWithACustomerInRange)
{
    FakeRows rows(CTokuisakiIchiran::kRows);
    rows.At(1).code = 7;
    rows.At(CTokuisakiIchiran::kRows).code = 9;
    TokuisakiRec out{};
    // Preset to a non-zero code so that the check below proves the blank row cleared the record.
    out.code = 5;
    EXPECT_EQ(CTokuisakiIchiran::GetRecord(rows, 2, &out), 0);
    EXPECT_EQ(Val(out.code), 0);
    // These rows must be refused before the grid is asked, since FakeRows throws for a row outside
    // its range.
    for (int row : {0, -1, CTokuisakiIchiran::kRows + 1}) EXPECT_EQ(CTokuisakiIchiran::GetRecord(rows, row, &out), 0);
    EXPECT_EQ(CTokuisakiIchiran::GetRecord(rows, 1, nullptr), 0);
    EXPECT_EQ(CTokuisakiIchiran::GetRecord(rows, 1, &out), 1);
    EXPECT_EQ(Val(out.code), 7);
    // The last row, kRows itself, still belongs to the range.
    EXPECT_EQ(CTokuisakiIchiran::GetRecord(rows, CTokuisakiIchiran::kRows, &out), 1);
    EXPECT_EQ(Val(out.code), 9);
}

TEST_F(TokuisakiIchiranTest, CellTextsOfClassAndRank)
{
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots]{};
    // The class sits in slot 3 under code 12, so finding it shows that the lookup goes by code and
    // not by position.
    table[3].code = 12;
    CopySjisField(table[3].name, Sjis("官公庁"));
    EXPECT_EQ(CTokuisakiIchiran::BunruiName(table, 12), Sjis("官公庁"));
    EXPECT_EQ(CTokuisakiIchiran::BunruiName(table, 13), "   ");
    // Code 0 means no class. Unused slots carry code 0 too, yet the answer has to be the three
    // blanks and not a slot's empty name.
    EXPECT_EQ(CTokuisakiIchiran::BunruiName(table, 0), "   ");
    EXPECT_EQ(CTokuisakiIchiran::RankText(0), Sjis("標   準"));
    EXPECT_EQ(CTokuisakiIchiran::RankText(3), Sjis("Cランク"));
    // Ranks run from 0 to 3; values just outside at either end give the placeholder text.
    EXPECT_EQ(CTokuisakiIchiran::RankText(4), Sjis("？？？"));
    EXPECT_EQ(CTokuisakiIchiran::RankText(-1), Sjis("？？？"));
}

}  // namespace
