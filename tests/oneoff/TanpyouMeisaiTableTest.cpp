// The row commands of the one-off input sheet on its row table: where picks land, insert, move,
// copy, delete and erase with restore, sort, totals, discounts, tax, repetition, merge and the
// take-over of another document, with the refusals that keep every used row.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "common/Money.h"
#include "oneoff/TanpyouMeisaiTable.h"
#include "platform/Cp932.h"

namespace {

constexpr std::int64_t Y = kYen;
using Table = CTanpyouMeisaiTable;
using Result = CTanpyouMeisaiTable::Result;

std::string S(const char* utf8) { return Utf8ToCp932(utf8).value(); }

TanpyouMeisaiRec Row(int kind, const char* name)
{
    TanpyouMeisaiRec r;
    r.kind = kind;
    CopySjisField(r.name, S(name));
    return r;
}

TanpyouMeisaiRec Material(const char* name, std::int64_t key, std::int32_t position, const char* unit = "本")
{
    TanpyouMeisaiRec r = Row(kTanpyouMaterial, name);
    r.part[TanpyouPart::kMaterialFlag] = key ? 1 : 0;
    SetPartInt64(r, TanpyouPart::kMaterialKey, key);
    SetPartInt32(r, TanpyouPart::kMaterialPosition, position);
    CopySjisField(r.unit, S(unit));
    return r;
}

// Rows from a pattern: one letter per row, '.' an empty row; the letter is the row's name and
// decides its kind: m material (flagged, key = position = its order), f free material, c comment,
// t total, d discount, x tax, r repetition, k composite.
void Fill(Table& t, const char* pattern)
{
    t.Clear();
    for (int i = 0; pattern[i]; ++i) {
        const char ch = pattern[i];
        const std::string name(1, ch);
        TanpyouMeisaiRec r;
        switch (ch) {
        case '.': continue;
        case 'f': r = Material(name.c_str(), 0, 0); break;
        case 'c': r = Row(kTanpyouComment, name.c_str()); break;
        case 't': r = Row(kTanpyouTotal, name.c_str()); r.part[TanpyouPart::kTotalType] = kTanpyouKei; break;
        case 'd': r = Row(kTanpyouDiscount, name.c_str()); break;
        case 'x': r = Row(kTanpyouTax, name.c_str()); break;
        case 'r': r = Row(kTanpyouRepeat, name.c_str()); break;
        case 'k': r = Row(kTanpyouComposite, name.c_str()); break;
        default: r = Material(name.c_str(), 100 - i, 100 - i); break;
        }
        t.MutableRow(i + 1) = r;
    }
}

// The names of rows 1..n, '.' for an empty row.
std::string Names(const Table& t, int n)
{
    std::string s;
    for (int r = 1; r <= n; ++r) {
        const std::string name = SjisFieldText(t.Row(r).name);
        s += t.IsUsed(r) ? (name.empty() ? "?" : name) : ".";
    }
    return s;
}

void FillAll(Table& t)
{
    for (int r = 1; r <= kTanpyouRows; ++r) t.MutableRow(r) = Row(kTanpyouComment, "z");
}

FukugouShousaiRec Composite(std::int64_t key, const char* name)
{
    FukugouShousaiRec c{};
    c.key = key;
    CopySjisField(c.name, S(name));
    c.price = 1200 * Y;
    c.cost = 900 * Y;
    return c;
}

int UsedSlots(const Table& t)
{
    int n = 0;
    for (const TanpyouFukugouRec& s : t.Slots()) n += s.linkKey != 0;
    return n;
}

}  // namespace

TEST(TanpyouMeisaiTable, PicksLandAfterTheLastMaterialAndItsComments)
{
    struct Case {
        const char* rows;
        int expected;
    } cases[] = {
        {"", 1},            // no rows
        {"cc", 3},          // no material: row 1, past the comments there
        {"ab.t", 3},        // after the last material
        {"abcc.t", 5},      // past the comments that follow it
        {"abcct", 5},       // the total there moves down
        {"ac.k", 5},        // a composite counts as a material row
    };
    Table t;
    for (const Case& c : cases) {
        Fill(t, c.rows);
        EXPECT_EQ(t.FindMaterialInsertRow(), c.expected) << c.rows;
    }
    // Row 500 used: a pick into a used row has no room; into an empty one it still has.
    Fill(t, "ab.t");
    t.MutableRow(kTanpyouRows) = Row(kTanpyouComment, "z");
    EXPECT_EQ(t.FindMaterialInsertRow(), 3);
    Fill(t, "abt");
    t.MutableRow(kTanpyouRows) = Row(kTanpyouComment, "z");
    EXPECT_EQ(t.FindMaterialInsertRow(), 0);
    EXPECT_EQ(t.InsertComposite(Composite(7, "K"), 1), 0);
    EXPECT_EQ(Names(t, 3), "abt");
    EXPECT_EQ(UsedSlots(t), 0);
}

TEST(TanpyouMeisaiTable, PickedRowsAreFilledAndTheTotalMovesDown)
{
    Table t;
    Fill(t, "act");
    ZairyouShousaiRec m{};
    m.key = 55;
    CopySjisField(m.name, S("VVF"));
    ZairyouChuubunruiRec middle{};
    TanpyouJouhouRec header{};
    std::uint8_t figure[32];
    std::memset(figure, 0xA5, sizeof figure);
    EXPECT_EQ(t.InsertMaterial(m, middle, header, 123, figure), 3);
    EXPECT_EQ(Names(t, 4), "acVVFt");
    const TanpyouMeisaiRec& r = t.Row(3);
    EXPECT_EQ(PartInt64(r, TanpyouPart::kMaterialKey), 55);
    EXPECT_EQ(PartInt32(r, TanpyouPart::kMaterialPosition), 123);
    EXPECT_EQ(std::memcmp(r.part + TanpyouPart::kMaterialFigure, figure, 32), 0);

    EXPECT_EQ(t.InsertComposite(Composite(9, "K"), 4), 4);
    const std::int64_t link = PartInt64(t.Row(4), TanpyouPart::kLinkKey);
    ASSERT_NE(link, 0);
    ASSERT_NE(t.SlotOf(link), nullptr);
    EXPECT_EQ(Val(t.SlotOf(link)->fukugou.key), 9);
    EXPECT_EQ(Val(t.Row(4).uriTanka), 1200 * Y);
}

TEST(TanpyouMeisaiTable, TypedEditsFollowTheRowKind)
{
    Table t;
    Fill(t, "a");
    // Which columns each kind may edit.
    const std::map<int, const char*> allowed = {
        {kTanpyouEmpty, ".ss.........."},      // name and spec only
        {kTanpyouMaterial, "ssssss.ss...."},
        {kTanpyouTakenIn, "sss...ss....."},
        {kTanpyouComment, "sssss..s....."},
        {kTanpyouDiscount, "sss...ss....."},
        {kTanpyouRepeat, "sssss..s....."},
        {kTanpyouComposite, "sssss..s....."},
    };
    for (const auto& [kind, cols] : allowed) {
        t.MutableRow(2) = TanpyouMeisaiRec{};
        t.MutableRow(2).kind = kind;
        for (int c = 1; c <= 13; ++c)
            EXPECT_EQ(t.CanEdit(2, c), cols[c - 1] == 's') << "kind " << kind << " col " << c;
    }

    // A name on an empty row makes a comment row; a quantity on it then a free material row.
    t.MutableRow(2) = TanpyouMeisaiRec{};
    std::map<int, std::string> cells = {{TanpyouCol::kName, "配線工事"}};
    auto text = [&](int col) { return cells.count(col) ? cells[col] : std::string(); };
    ASSERT_TRUE(t.ApplyEdit(2, TanpyouCol::kName, text));
    EXPECT_EQ(Val(t.Row(2).kind), kTanpyouComment);
    EXPECT_EQ(SjisFieldText(t.Row(2).name), S("配線工事"));
    cells[TanpyouCol::kQuantity] = "2.5";
    ASSERT_TRUE(t.ApplyEdit(2, TanpyouCol::kQuantity, text));
    EXPECT_EQ(Val(t.Row(2).kind), kTanpyouMaterial);
    EXPECT_EQ(Val(t.Row(2).part[TanpyouPart::kMaterialFlag]), 0);
    EXPECT_EQ(Val(t.Row(2).suuryou), 25000);
    // Text that does not parse leaves the value; a quantity on an empty row is refused.
    cells[TanpyouCol::kQuantity] = "abc";
    ASSERT_TRUE(t.ApplyEdit(2, TanpyouCol::kQuantity, text));
    EXPECT_EQ(Val(t.Row(2).suuryou), 25000);
    EXPECT_FALSE(t.ApplyEdit(3, TanpyouCol::kQuantity, text));
    EXPECT_FALSE(t.IsUsed(3));
}

TEST(TanpyouMeisaiTable, ReadBackCutsTextsAtACharacterAndKeepsUnchangedBytes)
{
    TanpyouMeisaiRec r = Row(kTanpyouMaterial, "x");
    // A byte sequence that does not survive a decode and encode stays as it is when unchanged.
    const char odd[] = "\x87\x90";  // a NEC special that maps back elsewhere
    std::memcpy(r.spec, odd, 3);
    std::map<int, std::string> cells = {{TanpyouCol::kName, std::string(17, 'a') + "あいう"},
                                        {TanpyouCol::kSpec, Cp932ToUtf8(odd)},
                                        {TanpyouCol::kUnit, "センチメートル"},
                                        {TanpyouCol::kSale, "1,234"}};
    Table::ReadBack(r, [&](int c) { return cells.count(c) ? cells[c] : std::string(); });
    EXPECT_EQ(SjisFieldText(r.name), S((std::string(17, 'a') + "あいう").c_str()));
    EXPECT_EQ(std::string(r.spec, 2), std::string(odd, 2));
    EXPECT_EQ(SjisFieldText(r.unit), S("センチメ"));  // 8 bytes, never half a character
    EXPECT_EQ(Val(r.uriKingaku), 1234 * Y);
    cells[TanpyouCol::kName] = std::string(35, 'a') + "あ";
    Table::ReadBack(r, [&](int c) { return cells.count(c) ? cells[c] : std::string(); });
    EXPECT_EQ(SjisFieldText(r.name), std::string(35, 'a'));
}

TEST(TanpyouMeisaiTable, InsertMoveAndCopy)
{
    Table t;
    Fill(t, "abc.e");
    EXPECT_TRUE(t.InsertBlank(2));
    EXPECT_EQ(Names(t, 6), "a.bc.e");
    FillAll(t);
    EXPECT_FALSE(t.CanInsertBlank(3));

    struct MoveCase {
        const char* rows;
        int from, to;
        const char* expected;
    } moves[] = {
        {"abcdef", 2, 5, "acdebf"},  // rows between move up
        {"abcdef", 5, 2, "aebcdf"},  // and down
        {"ab..e", 2, 4, "a..be"},    // onto an empty row: the source becomes empty
        {"abc", 2, 2, "abc"},        // onto itself: nothing
    };
    for (const MoveCase& c : moves) {
        Fill(t, c.rows);
        t.Move(c.from, c.to);
        EXPECT_EQ(Names(t, 6).substr(0, std::strlen(c.expected)), c.expected) << c.rows << " " << c.from;
    }

    Fill(t, "akb");
    const std::int64_t first = Table::NewLinkKey();
    SetPartInt64(t.MutableRow(2), TanpyouPart::kLinkKey, first);
    t.Slots()[0].linkKey = first;
    t.Slots()[0].fukugou = Composite(4, "K");
    ASSERT_TRUE(t.Copy(2));
    EXPECT_EQ(Names(t, 4), "akkb");
    const std::int64_t second = PartInt64(t.Row(3), TanpyouPart::kLinkKey);
    EXPECT_GT(second, first);
    ASSERT_NE(t.SlotOf(second), nullptr);
    EXPECT_EQ(Val(t.SlotOf(second)->fukugou.key), 4);
    EXPECT_EQ(UsedSlots(t), 2);
    // Only material, comment and composite rows, and never with row 500 in use.
    Fill(t, "atc");
    EXPECT_FALSE(t.CanCopy(2));
    EXPECT_TRUE(t.CanCopy(3));
    t.MutableRow(kTanpyouRows) = Row(kTanpyouComment, "z");
    EXPECT_FALSE(t.CanCopy(3));
}

// A blank row inserted after a delete or erase moves the places kept for the restore with the
// rows, so that the restore puts its rows back among the same neighbours and never over a row.
TEST(TanpyouMeisaiTable, ABlankRowInsertedAfterARemovalMovesTheKeptPlaces)
{
    const struct {
        bool erase;
        int first, last, insertAt;
        const char* removed;
        const char* restored;
    } cases[] = {
        {true, 2, 3, 1, ".a..gh..", ".abegh.."},   // above the erased rows
        {true, 2, 3, 3, "a...gh..", "ab.egh.."},   // between them
        {true, 2, 3, 5, "a..g.h..", "abeg.h.."},   // below them
        {false, 2, 3, 1, ".agh....", ".abegh.."},  // above the deleted rows' place
        {false, 2, 3, 2, "a.gh....", "a.begh.."},  // at it: before the row that followed them
        {false, 2, 3, 3, "ag.h....", "abeg.h.."},  // below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.erase ? "erase" : "delete") << " then insert at " << c.insertAt);
        Table t;
        Fill(t, "abegh");
        if (c.erase) t.Erase(c.first, c.last);
        else t.Delete(c.first, c.last);
        ASSERT_TRUE(t.InsertBlank(c.insertAt));
        EXPECT_EQ(Names(t, 8), c.removed);
        EXPECT_EQ(t.Restore(), Result::Done);
        EXPECT_EQ(Names(t, 8), c.restored);
    }

    // On a full sheet the insert takes the place of an erased row: that row goes back before the
    // row that followed it (after the last row at the end), the blank row above giving up its place.
    struct Full {
        int first, last;
    } full[] = {{499, 500}, {500, 500}, {10, 11}, {10, 12}};
    for (const Full& c : full) {
        SCOPED_TRACE(testing::Message() << "full sheet, erase " << c.first << "-" << c.last);
        std::string names(kTanpyouRows, 'z');
        for (int r = c.first - 1; r <= c.last + 1 && r <= kTanpyouRows; ++r)
            names[static_cast<std::size_t>(r - 1)] = static_cast<char>('a' + r - c.first + 1);
        Table t;
        Fill(t, names.c_str());
        t.Erase(c.first, c.last);
        ASSERT_TRUE(t.InsertBlank(1));
        ASSERT_EQ(t.Restore(), Result::Done);
        EXPECT_EQ(Names(t, kTanpyouRows), names);
        EXPECT_EQ(t.RestoreCount(), 0);
    }
    // With no empty row left for it: refused, nothing changes, still on offer.
    Table t;
    Fill(t, std::string(kTanpyouRows, 'z').c_str());
    t.Erase(kTanpyouRows, kTanpyouRows);
    ASSERT_TRUE(t.InsertBlank(1));
    t.MutableRow(1) = Row(kTanpyouComment, "y");
    const std::vector<TanpyouMeisaiRec> before = t.Rows();
    EXPECT_EQ(t.Restore(), Result::Full);
    EXPECT_EQ(std::memcmp(before.data(), t.Rows().data(), before.size() * sizeof before[0]), 0);
    EXPECT_EQ(t.RestoreCount(), 1);
}

TEST(TanpyouMeisaiTable, DeleteEraseAndRestore)
{
    Table t;
    Fill(t, "abcdefghij");
    t.Delete(3, 5);
    EXPECT_EQ(Names(t, 10), "abfghij...");
    EXPECT_EQ(t.RestoreCount(), 3);
    EXPECT_EQ(t.Restore(), Result::Done);
    EXPECT_EQ(Names(t, 10), "abcdefghij");
    EXPECT_EQ(t.RestoreCount(), 0);

    t.Erase(3, 5);
    EXPECT_EQ(Names(t, 10), "ab...fghij");
    EXPECT_EQ(t.Restore(), Result::Done);
    EXPECT_EQ(Names(t, 10), "abcdefghij");

    // A composite's copy leaves its slot with the row and comes back with it.
    Fill(t, "akb");
    const std::int64_t link = Table::NewLinkKey();
    SetPartInt64(t.MutableRow(2), TanpyouPart::kLinkKey, link);
    t.Slots()[0].linkKey = link;
    t.Delete(2, 2);
    EXPECT_EQ(UsedSlots(t), 0);
    t.Restore();
    EXPECT_NE(t.SlotOf(link), nullptr);

    // Any edit clears the restore count.
    t.Delete(1, 1);
    t.ApplyEdit(1, TanpyouCol::kName, [](int) { return std::string("x"); });
    EXPECT_EQ(t.RestoreCount(), 0);

    // Rows added after the delete would be pushed past row 500: refused, nothing changes.
    Fill(t, "abc");
    t.Delete(1, 2);
    for (int r = 2; r <= kTanpyouRows; ++r) t.MutableRow(r) = Row(kTanpyouComment, "z");
    const std::vector<TanpyouMeisaiRec> before = t.Rows();
    EXPECT_EQ(t.Restore(), Result::Full);
    EXPECT_EQ(std::memcmp(before.data(), t.Rows().data(), before.size() * sizeof before[0]), 0);
    EXPECT_EQ(t.RestoreCount(), 2);
}

TEST(TanpyouMeisaiTable, SortPutsFlaggedMaterialsFirstAndKeepsTheRestInOrder)
{
    Table t;
    Fill(t, "tfxk.dcf");
    t.MutableRow(5) = Material("B", 2, 20);
    t.MutableRow(9) = Material("A", 1, 10);
    t.Sort();
    // A, B by position; the free materials; the other rows in their order; the empty rows.
    EXPECT_EQ(Names(t, 10), "ABfftxkdc.");
}

TEST(TanpyouMeisaiTable, TotalsDiscountsAndCommentsMakeRoomAtTheActiveRow)
{
    Table t;
    Fill(t, "ab.c");
    // A used active row moves down with the rows below it; the gap below stays.
    EXPECT_TRUE(t.InsertTotal(2, kTanpyouKei));
    EXPECT_EQ(Names(t, 5), "a" + S("計") + "b.c");
    EXPECT_TRUE(t.InsertTotal(1, kTanpyouSubtotal));
    EXPECT_EQ(Val(t.Row(1).part[TanpyouPart::kTotalType]), kTanpyouSubtotal);
    EXPECT_EQ(Names(t, 6), S("小      計") + "a" + S("計") + "b.c");
    // An empty active row is taken as it is.
    ASSERT_TRUE(t.SetDiscount(5, true, S("値引き"), 1, 3 * Y, 0));
    EXPECT_EQ(Names(t, 7), S("小      計") + "a" + S("計") + "b" + S("値引き") + "c.");
    EXPECT_EQ(Val(t.Row(5).part[TanpyouPart::kDiscountMode]), 1);
    EXPECT_EQ(PartInt64(t.Row(5), TanpyouPart::kDiscountRate), 3 * Y);
    ASSERT_TRUE(t.SetDiscount(5, false, S("端数"), 0, 3 * Y, 500 * Y));
    EXPECT_EQ(Val(t.Row(5).uriKingaku), 500 * Y);
    EXPECT_EQ(Val(t.Row(5).part[TanpyouPart::kDiscountMode]), 0);
    EXPECT_FALSE(t.SetDiscount(6, false, S("x"), 0, 0, 0));  // not a discount row

    FillAll(t);
    EXPECT_FALSE(t.HasRoomAt(3));
    EXPECT_FALSE(t.InsertComment(3, S("z")));
}

TEST(TanpyouMeisaiTable, TaxRowIsMadeRewrittenAndRemoved)
{
    Table t;
    TanpyouJouhouRec h{};
    Fill(t, "abc..t.");
    t.MutableRow(3) = Row(kTanpyouComment, "c");
    ASSERT_EQ(t.ApplyTax(1, 5 * Y, S("消費税"), h), Result::Done);
    EXPECT_EQ(t.TaxRow(), 7);  // after the last row that is neither empty nor a comment
    EXPECT_EQ(Val(h.zeiMode), 1);
    ASSERT_EQ(t.ApplyTax(1, 8 * Y, S("消費税"), h), Result::Done);
    EXPECT_EQ(t.TaxRow(), 7);
    EXPECT_EQ(PartInt64(t.Row(7), TanpyouPart::kTaxRate), 8 * Y);

    // 内税込 removes the row and the header keeps mode 2 through a recomputation.
    ASSERT_EQ(t.ApplyTax(2, 8 * Y, S("消費税"), h), Result::Done);
    EXPECT_EQ(t.TaxRow(), 0);
    TotalTanpyouRows(t.Rows(), h);
    EXPECT_EQ(Val(h.zeiMode), 2);

    // A tax row into a used row with row 500 in use is refused.
    Fill(t, "ab");
    for (int r = 3; r <= kTanpyouRows; ++r) t.MutableRow(r) = Row(kTanpyouTotal, "t");
    t.MutableRow(kTanpyouRows - 1) = Row(kTanpyouComment, "c");
    h.zeiMode = 0;
    EXPECT_EQ(t.ApplyTax(1, 5 * Y, S("税"), h), Result::Full);
    EXPECT_EQ(t.TaxRow(), 0);
    EXPECT_EQ(Val(h.zeiMode), 0);
}

TEST(TanpyouMeisaiTable, RepetitionWithItsPerUnitTotal)
{
    Table t;
    Fill(t, "ab.x");
    ASSERT_EQ(t.ApplyRepetition(0, S("上記繰り返し"), 3, S("階")), Result::Done);
    // The per-unit total right above the repetition, both before the tax row's gap.
    EXPECT_EQ(Val(t.Row(3).kind), kTanpyouTotal);
    EXPECT_EQ(Val(t.Row(3).part[TanpyouPart::kTotalType]), kTanpyouPerUnit);
    EXPECT_EQ(SjisFieldText(t.Row(3).name), S("１階当り合計"));
    EXPECT_EQ(t.RepeatRow(), 4);
    EXPECT_EQ(Val(t.Row(4).suuryou), 30000);
    EXPECT_EQ(Val(t.Row(5).kind), kTanpyouTax);

    // Again: the repetition row is rewritten and the per-unit total stays where it is.
    ASSERT_EQ(t.ApplyRepetition(0, S("繰返"), 2, S("戸")), Result::Done);
    EXPECT_EQ(t.RepeatRow(), 4);
    EXPECT_EQ(Val(t.Row(4).suuryou), 20000);
    EXPECT_EQ(Val(t.Row(3).part[TanpyouPart::kTotalType]), kTanpyouPerUnit);

    // A per-unit total that exists is rewritten in place, the repetition made after it.
    Fill(t, "a");
    t.MutableRow(2) = Row(kTanpyouTotal, "p");
    t.MutableRow(2).part[TanpyouPart::kTotalType] = kTanpyouPerUnit;
    ASSERT_EQ(t.ApplyRepetition(0, S("繰返"), 2, S("棟")), Result::Done);
    EXPECT_EQ(SjisFieldText(t.Row(2).name), S("１棟当り合計"));
    EXPECT_EQ(t.RepeatRow(), 3);

    // 不要 removes both.
    ASSERT_EQ(t.ApplyRepetition(1, "", 0, ""), Result::Done);
    EXPECT_EQ(Names(t, 3), "a..");

    // No room for the two rows: refused whole.
    Fill(t, "a");
    for (int r = 2; r < kTanpyouRows; ++r) t.MutableRow(r) = Row(kTanpyouComment, "z");
    const std::vector<TanpyouMeisaiRec> before = t.Rows();
    EXPECT_EQ(t.ApplyRepetition(0, S("繰返"), 2, S("棟")), Result::Full);
    EXPECT_EQ(std::memcmp(before.data(), t.Rows().data(), before.size() * sizeof before[0]), 0);
}

TEST(TanpyouMeisaiTable, MergeSumsSameMaterialsOnly)
{
    Table t;
    t.MutableRow(1) = Material("A", 7, 1, "本");
    t.MutableRow(1).suuryou = 2 * Y;
    t.MutableRow(1).uriTanka = 100 * Y;
    t.MutableRow(2) = Material("f1", 0, 0);
    t.MutableRow(3) = Material("A", 7, 1, "本");
    t.MutableRow(3).suuryou = 3 * Y;
    t.MutableRow(3).uriTanka = 999 * Y;
    t.MutableRow(4) = Material("f2", 0, 0);
    t.MutableRow(5) = Material("S", 8, 2, "式");
    t.MutableRow(5).uriTanka = 10 * Y;
    t.MutableRow(5).genTanka = 5 * Y;
    t.MutableRow(6) = Material("S", 8, 2, "式");
    t.MutableRow(6).uriTanka = 20 * Y;
    t.MutableRow(6).genTanka = 7 * Y;
    t.MutableRow(7) = Row(kTanpyouTotal, "t");
    ASSERT_TRUE(t.Merge());
    // Free rows keep their names; the gaps close.
    EXPECT_EQ(Names(t, 6), "Af1f2St.");
    EXPECT_EQ(Val(t.Row(1).suuryou), 5 * Y);
    EXPECT_EQ(Val(t.Row(1).uriTanka), 100 * Y);  // the first row's prices stay
    EXPECT_EQ(Val(t.Row(4).uriTanka), 30 * Y);   // 式: the prices are summed
    EXPECT_EQ(Val(t.Row(4).genTanka), 12 * Y);
    EXPECT_FALSE(t.Merge());
}

TEST(TanpyouMeisaiTable, TakeOverRefusesTwiceAndWhenFull)
{
    Table t;
    Fill(t, "ab");
    TanpyouJouhouRec one{}, two{};
    one.tanpyouCode = 11;
    CopySjisField(one.fileName, "F1");
    CopySjisField(one.kenmei, S("一号"));
    one.goukei = 5000 * Y;
    one.jikkouGoukei = 4000 * Y;
    two.tanpyouCode = 12;
    CopySjisField(two.kenmei, S("二号"));
    int at = 0;
    ASSERT_EQ(t.TakeOver(one, &at), Result::Done);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(t.TakeOver(one), Result::Duplicate);
    ASSERT_EQ(t.TakeOver(two, &at), Result::Done);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(Names(t, 4), S("一号") + S("二号") + "ab");
    const TanpyouMeisaiRec& r = t.Row(1);
    EXPECT_EQ(Val(r.suuryou), Y);
    EXPECT_EQ(SjisFieldText(r.unit), S("式"));
    EXPECT_EQ(Val(r.uriKingaku), 5000 * Y);
    EXPECT_EQ(Val(r.genKingaku), 4000 * Y);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.part + TanpyouPart::kTakenInFile)), "F1");

    FillAll(t);
    TanpyouJouhouRec three{};
    three.tanpyouCode = 13;
    EXPECT_EQ(t.TakeOver(three), Result::Full);
}

namespace {

CadShuukeiRec CadItem(const char* name, std::int64_t quantity, std::int64_t materialKey = 0, int tableKind = 0)
{
    CadShuukeiRec item{};
    CopySjisField(item.code, "C1");
    CopySjisField(item.name, S(name));
    CopySjisField(item.spec, S("規格"));
    CopySjisField(item.unit, S("個"));
    item.quantity = quantity;
    item.materialKey = materialKey;
    item.tableKind = tableKind;
    item.tablePosition = 4321;
    return item;
}

// Items named by the letters of `names`, unmapped.
std::vector<CadShuukeiRec> CadItems(const char* names)
{
    std::vector<CadShuukeiRec> items;
    for (const char* p = names; *p; ++p) items.push_back(CadItem(std::string(1, *p).c_str(), 2 * Y));
    return items;
}

}  // namespace

TEST(TanpyouMeisaiTableCad, RowsGoAfterTheLastMaterialAndReplaceRemovesOnlyEarlierCadRows)
{
    struct Case {
        const char* rows;     // Fill pattern; upper-case letters are earlier CAD rows (free materials)
        bool replace;
        const char* expected;
    } cases[] = {
        {"", false, "XY"},
        {"mct", false, "mcXYt"},          // after the comments that follow, the total moves down
        {"mtf", false, "mtfXY"},
        {"mPQt", false, "mPQXYt"},        // kept: the new rows follow the earlier ones
        {"mPQt", true, "mXYt"},           // replaced: the rows close up first
        {"PmQck", true, "mckXY"},
        {"PQ", true, "XY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Table t;
        std::string pattern = c.rows;
        for (char& ch : pattern)
            if (ch >= 'A' && ch <= 'Z') ch = 'f';
        Fill(t, pattern.c_str());
        for (int r = 1; c.rows[r - 1]; ++r) {
            if (c.rows[r - 1] < 'A' || c.rows[r - 1] > 'Z') continue;
            CopySjisField(t.MutableRow(r).name, std::string(1, c.rows[r - 1]));
            t.MutableRow(r).cadFlag = 1;
        }
        const auto items = CadItems("XY");
        int first = 0;
        ASSERT_EQ(t.InsertCadRows(items, std::vector<CadZairyouEntry>(2, CadZairyouEntry{}), TanpyouJouhouRec{},
                                  c.replace, &first),
                  Table::CadResult::Done);
        EXPECT_EQ(Names(t, static_cast<int>(std::strlen(c.expected)) + 1), std::string(c.expected) + ".");
        EXPECT_EQ(SjisFieldText(t.Row(first).name), "X");
    }
}

TEST(TanpyouMeisaiTableCad, RefusalsLeaveEveryRowAsItWas)
{
    Table t;
    // No row for a pick: the table is full of comments.
    FillAll(t);
    const auto two = CadItems("XY");
    const std::vector<CadZairyouEntry> none(2, CadZairyouEntry{});
    EXPECT_EQ(t.InsertCadRows(two, none, TanpyouJouhouRec{}, false), Table::CadResult::Full);

    // One empty row at the end for three items; replacing frees a second one, still too few, and
    // the refused replace keeps the earlier CAD row.
    Fill(t, "mft");
    for (int r = 4; r < kTanpyouRows; ++r) t.MutableRow(r) = Row(kTanpyouComment, "z");
    t.MutableRow(2).cadFlag = 1;
    const std::vector<TanpyouMeisaiRec> before = t.Rows();
    const std::vector<CadZairyouEntry> three(3, CadZairyouEntry{});
    for (bool replace : {false, true}) {
        EXPECT_EQ(t.InsertCadRows(CadItems("XYZ"), three, TanpyouJouhouRec{}, replace), Table::CadResult::NoRoom);
        EXPECT_EQ(std::memcmp(t.Rows().data(), before.data(), before.size() * sizeof(TanpyouMeisaiRec)), 0);
    }
    // One item fits the one row.
    EXPECT_EQ(t.InsertCadRows(CadItems("X"), none, TanpyouJouhouRec{}, false), Table::CadResult::Done);
    EXPECT_EQ(SjisFieldText(t.Row(3).name), "X");
    EXPECT_EQ(SjisFieldText(t.Row(4).name), "t");
}

TEST(TanpyouMeisaiTableCad, MappedItemsArePricedByTheHeadersRanksOthersAreFreeRows)
{
    ZairyouShousaiRec m{};
    m.key = 77;
    CopySjisField(m.name, S("ＶＶＦ"));
    CopySjisField(m.spec, S("2.0-2C"));
    CopySjisField(m.unit, S("m"));
    m.prices[2] = 150 * Y;
    m.costs[1] = 90 * Y;
    CadZairyouEntry mapped{};
    mapped.material = m;
    TanpyouJouhouRec header;
    header.tankaRank = 2;
    header.genkaRank = 1;

    struct Case {
        std::int64_t itemKey;
        bool materialRead;   // the material is still in its table
        bool tableRow;
    } cases[] = {{77, true, true}, {77, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemKey * 10 + c.materialRead);
        const CadShuukeiRec item = CadItem("ケーブル", 125 * Y / 10, c.itemKey, 1);
        const TanpyouMeisaiRec r = TanpyouCadRow(item, c.materialRead ? mapped : CadZairyouEntry{}, header);
        EXPECT_EQ(Val(r.kind), kTanpyouMaterial);
        EXPECT_EQ(Val(r.cadFlag), 1);
        EXPECT_EQ(Val(r.suuryou), 125 * Y / 10);
        if (c.tableRow) {
            EXPECT_EQ(SjisFieldText(r.name), S("ＶＶＦ"));
            EXPECT_EQ(Val(r.uriTanka), 150 * Y);
            EXPECT_EQ(Val(r.genTanka), 90 * Y);
            EXPECT_EQ(Val(r.part[TanpyouPart::kMaterialFlag]), 1);
            EXPECT_EQ(PartInt64(r, TanpyouPart::kMaterialKey), 77);
            EXPECT_EQ(PartInt32(r, TanpyouPart::kMaterialPosition), 4321);
        } else {
            EXPECT_EQ(SjisFieldText(r.name), S("ケーブル"));
            EXPECT_EQ(SjisFieldText(r.spec), S("規格"));
            EXPECT_EQ(SjisFieldText(r.unit), S("個"));
            EXPECT_EQ(Val(r.uriTanka), 0);
            EXPECT_EQ(Val(r.genTanka), 0);
            EXPECT_EQ(Val(r.part[TanpyouPart::kMaterialFlag]), 0);
            EXPECT_EQ(PartInt64(r, TanpyouPart::kMaterialKey), 0);
        }
    }
}
