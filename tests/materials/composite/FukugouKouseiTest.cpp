/*
 * Checks the editing rules of a composite's fifteen composition rows in memory, with no database.
 * Single-row tests set values and texts by column, then build rows from material, labour,
 * accessory, other-cost and total records. Array tests insert, delete, erase and move rows, using
 * Fill and Layout to write the fifteen rows as a short string and read them back. The last test
 * covers the choice of price table and class. Row and column numbers count from 1, and the row
 * type decides what a column may change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "materials/composite/FukugouKousei.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"

namespace {

// Money, quantities and rates are integers scaled by 10000, so 7 * Y is 7 yen and 100 is 0.01.
constexpr std::int64_t Y = 10000;
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

FukugouKouseiRec Row(int type, const char* name = "x")
{
    FukugouKouseiRec r;
    r.type = static_cast<std::int16_t>(type);
    CopySjisField(r.name, name);
    return r;
}

// Rows named by their first letter: "ABC" fills rows 1..3; '.' is an empty row.
void Fill(FukugouKouseiRec rows[kFukugouKouseiRows], const char* layout)
{
    // The array is reused from case to case, so all rows are cleared before the layout is applied.
    // Rows past the end of a short layout stay empty.
    for (int i = 0; i < kFukugouKouseiRows; ++i) rows[i] = FukugouKouseiRec{};
    for (int i = 0; layout[i] && i < kFukugouKouseiRows; ++i)
        if (layout[i] != '.') rows[i] = Row(kKouseiShuyouZairyou, std::string(1, layout[i]).c_str());
}

std::string Layout(const FukugouKouseiRec rows[kFukugouKouseiRows])
{
    std::string s;
    // Emptiness is read from the type and not from the name, so a row whose type was cleared but
    // whose name stayed still shows as '.'.
    for (int i = 0; i < kFukugouKouseiRows; ++i) s += rows[i].type == kKouseiEmpty ? '.' : rows[i].name[0];
    return s;
}

}  // namespace

TEST(SetKouseiRowValue, StoresByTypeAndColumn)
{
    // What a value of 7 yen entered in a column changes, per row type.
    enum Field { kNone, kQty, kQtyRate, kPrice, kCost, kQuoteRate, kActualRate };
    // Column 4 is the quantity, 5 the quote side and 7 the actual side. In accessory and
    // other-cost rows the quantity is also the rate, so one entry must change both. A total row
    // takes none of the three. Type 6 is outside the known types and still takes a quantity.
    const struct {
        int type, column;
        Field field;
    } cases[] = {
        {kKouseiShuyouZairyou, 4, kQty}, {kKouseiShuyouZairyou, 5, kPrice}, {kKouseiShuyouZairyou, 7, kCost},
        {kKouseiRoumu, 4, kQty},         {kKouseiRoumu, 5, kQuoteRate},      {kKouseiRoumu, 7, kActualRate},
        {kKouseiFuzokuZatsuzai, 4, kQtyRate}, {kKouseiFuzokuZatsuzai, 5, kNone}, {kKouseiFuzokuZatsuzai, 7, kNone},
        {kKouseiSonota, 4, kQtyRate},    {kKouseiSonota, 5, kNone},          {kKouseiSonota, 7, kNone},
        {kKouseiGoukei, 4, kNone},       {kKouseiGoukei, 5, kNone},          {kKouseiGoukei, 7, kNone},
        {kKouseiEmpty, 4, kQty},         {6, 4, kQty},                        {kKouseiEmpty, 5, kNone},
        {kKouseiShuyouZairyou, 1, kNone}, {kKouseiShuyouZairyou, 6, kNone},  {kKouseiRoumu, 8, kNone},
        {kKouseiShuyouZairyou, 9, kNone},
    };
    for (const auto& c : cases) {
        FukugouKouseiRec r = Row(c.type);
        const FukugouKouseiRec before = r;
        const std::int64_t v = 7 * Y;
        SetKouseiRowValue(&r, &v, c.column);
        // The expected row is a copy of the untouched one with a single setter applied, and the
        // whole record is compared. A write that strays into another field of the shared tail
        // fails even when the wanted field is right.
        FukugouKouseiRec want = before;
        switch (c.field) {
        case kNone: break;
        case kQty: want.quantity = v; break;
        case kQtyRate: want.quantity = v; want.SetRate(v); break;
        case kPrice: want.SetMaterialPrice(v); break;
        case kCost: want.SetMaterialCost(v); break;
        case kQuoteRate: want.SetQuoteLabourRate(v); break;
        case kActualRate: want.SetActualLabourRate(v); break;
        }
        EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0) << "type " << c.type << " column " << c.column;
    }
    FukugouKouseiRec r = Row(kKouseiShuyouZairyou);
    // A null value leaves the row as it is, and a null row must not be dereferenced.
    SetKouseiRowValue(&r, nullptr, 4);  // no value: nothing
    SetKouseiRowValue(nullptr, nullptr, 4);
    EXPECT_EQ(Val(r.quantity), 0);
}

TEST(FukugouKouseiEdit, CellsThatTakeAnEdit)
{
    // Columns 1..9 per type: 'y' takes an edit.
    const struct {
        int type;
        const char* columns;
    } cases[] = {
        {kKouseiEmpty, "y........"},          {kKouseiShuyouZairyou, "yyyyy.y.y"}, {kKouseiRoumu, "yyyyy.y.y"},
        {kKouseiFuzokuZatsuzai, "yyyy....y"}, {kKouseiSonota, "yyyy....y"},      {kKouseiGoukei, "y.......y"},
    };
    for (const auto& c : cases) {
        const FukugouKouseiRec r = Row(c.type);
        // Column numbers start at 1 and the string at 0, hence col - 1. An empty row takes just a
        // name, and a total row just columns 1 and 9. Columns 6 and 8 take no edit in any type.
        for (int col = 1; col <= 9; ++col)
            EXPECT_EQ(CanEditKouseiCell(r, col), c.columns[col - 1] == 'y') << "type " << c.type << " col " << col;
        // 0 and 10 lie just outside the columns and must be refused, not looked up.
        EXPECT_FALSE(CanEditKouseiCell(r, 0));
        EXPECT_FALSE(CanEditKouseiCell(r, 10));
    }
}

TEST(FukugouKouseiEdit, TextsAndNumbersTyped)
{
    // A name typed into an empty row makes a free material with nothing else set.
    FukugouKouseiRec r;
    // The name is the one cell an empty row accepts, so typing it has to set the type as well.
    // Without a type the row would still count as empty.
    EXPECT_TRUE(SetKouseiRowText(r, kKouseiColName, Sjis("ケーブル")));
    EXPECT_EQ(Val(r.type), kKouseiShuyouZairyou);
    EXPECT_EQ(SjisFieldText(r.name), Sjis("ケーブル"));
    EXPECT_EQ(r.MaterialKey(), 0);
    EXPECT_EQ(Val(r.quantity), 0);

    // A remark of 30 characters keeps its first 20 bytes; a double-byte one cut at a boundary.
    EXPECT_TRUE(SetKouseiRowText(r, kKouseiColRemark, std::string(30, 'a')));
    EXPECT_EQ(SjisFieldText(r.remark), std::string(20, 'a'));
    // One single-byte letter and ten double-byte characters make 21 bytes. The tenth character
    // would take bytes 20 and 21, so it is dropped whole and 19 bytes remain; half a character
    // would be broken text.
    EXPECT_TRUE(SetKouseiRowText(r, kKouseiColRemark, "a" + Sjis("あいうえおかきくけこ")));
    EXPECT_EQ(SjisFieldText(r.remark), "a" + Sjis("あいうえおかきくけ"));

    // A total row stores no spec or unit.
    FukugouKouseiRec total = Row(kKouseiGoukei, "T");
    EXPECT_FALSE(SetKouseiRowText(total, kKouseiColSpec, "s"));
    EXPECT_FALSE(SetKouseiRowText(total, kKouseiColUnit, "u"));
    EXPECT_EQ(SjisFieldText(total.spec), "");
    // The return value is not checked here, only that the quantity of the total row stays 0.
    SetKouseiRowNumberText(total, kKouseiColQuantity, "3");
    EXPECT_EQ(Val(total.quantity), 0);

    // Numbers: parsed money with grouping; text that is not a number changes nothing.
    FukugouKouseiRec other = Row(kKouseiSonota);
    // 1,234.5 times 10000 is 12345000, and it lands in both quantity and rate, as with
    // SetKouseiRowValue.
    EXPECT_TRUE(SetKouseiRowNumberText(other, kKouseiColQuantity, "1,234.5"));
    EXPECT_EQ(Val(other.quantity), 12345000);
    EXPECT_EQ(other.Rate(), 12345000);
    EXPECT_FALSE(SetKouseiRowNumberText(other, kKouseiColQuantity, "abc"));
    EXPECT_EQ(Val(other.quantity), 12345000);
    // Text that is no number must not turn an empty row into a material, as a typed name does.
    FukugouKouseiRec empty;
    EXPECT_FALSE(SetKouseiRowNumberText(empty, kKouseiColPrice, "x"));
    EXPECT_EQ(Val(empty.type), kKouseiEmpty);
}

TEST(FukugouKouseiPick, RowsBuiltFromEachKind)
{
    ZairyouShousaiRec m{};
    m.key = 77;
    CopySjisField(m.name, Sjis("ＶＶＦケーブル"));
    CopySjisField(m.spec, Sjis("２．０－３Ｃ"));
    CopySjisField(m.unit, "m");
    m.prices[0] = 120 * Y;
    // The second price and cost are 1, so a builder that picks the wrong array element is caught
    // by the expected 120 and 90 yen.
    m.prices[1] = 1;
    m.costs[0] = 90 * Y;
    m.costs[1] = 1;
    FukugouKouseiRec r = Row(kKouseiSonota, "old");
    // Leaves a value at byte 154 of the old row. A material row has no use for that place, so the
    // builder has to clear the whole record for it to become 0.
    r.SetTailInt16(154, 9);
    BuildZairyouKouseiRow(r, m, 2);
    EXPECT_EQ(Val(r.type), kKouseiShuyouZairyou);
    EXPECT_EQ(SjisFieldText(r.name), Sjis("ＶＶＦケーブル"));
    EXPECT_EQ(SjisFieldText(r.spec), Sjis("２．０－３Ｃ"));
    EXPECT_EQ(SjisFieldText(r.unit), "m");
    EXPECT_EQ(Val(r.quantity), 1 * Y);
    EXPECT_EQ(r.MaterialKey(), 77);
    EXPECT_EQ(r.MaterialTableKind(), 2);
    EXPECT_EQ(r.MaterialPrice(), 120 * Y);
    EXPECT_EQ(r.MaterialCost(), 90 * Y);
    EXPECT_EQ(r.TailInt16(154), 0);  // the row was cleared first
    EXPECT_EQ(SjisFieldText(r.remark), "");

    KouchinRec t{};
    t.key = 5;
    CopySjisField(t.name, Sjis("電工"));
    t.standard = 20000 * Y;
    // A decoy again: the quote rate must come from standard and the actual rate from actual.
    t.rateA = 1;
    t.actual = 18000 * Y;
    BuildRoumuKouseiRow(r, t);
    EXPECT_EQ(Val(r.type), kKouseiRoumu);
    EXPECT_EQ(SjisFieldText(r.name), Sjis("電工"));
    EXPECT_EQ(Val(r.quantity), 100);  // 0.01
    EXPECT_EQ(SjisFieldText(r.unit), Sjis("人"));
    EXPECT_EQ(r.KouchinKey(), 5);
    EXPECT_EQ(r.QuoteLabourRate(), 20000 * Y);
    EXPECT_EQ(r.ActualLabourRate(), 18000 * Y);

    FuzokuZatsuzaiRec a{};
    CopySjisField(a.name, Sjis("雑材料"));
    CopySjisField(a.spec, "s");
    a.rate = 50000;
    a.method = kHouhouShiteiGyou;
    // For the designated-row method the last argument decides the row: 1 gives row 0 and 4 gives
    // row 1. The remark repeats that number, so the two have to be set together.
    BuildFuzokuKouseiRow(r, a, 1);
    EXPECT_EQ(Val(r.type), kKouseiFuzokuZatsuzai);
    EXPECT_EQ(r.DesignatedRow(), 0);
    EXPECT_EQ(SjisFieldText(r.remark), Sjis("0行目の単価×率"));
    BuildFuzokuKouseiRow(r, a, 4);
    EXPECT_EQ(r.DesignatedRow(), 1);
    EXPECT_EQ(SjisFieldText(r.remark), Sjis("1行目の単価×率"));
    EXPECT_EQ(SjisFieldText(r.name), Sjis("雑材料"));
    EXPECT_EQ(SjisFieldText(r.spec), "s");
    EXPECT_EQ(SjisFieldText(r.unit), "");
    EXPECT_EQ(Val(r.quantity), 50000);
    EXPECT_EQ(r.Rate(), 50000);
    EXPECT_EQ(r.MethodCode(), kHouhouShiteiGyou);
    // With another method the designated row goes back to 0, although the last argument is still
    // 4, and the remark is the method's name.
    a.method = kHouhouZairyouGoukei;
    BuildFuzokuKouseiRow(r, a, 4);
    EXPECT_EQ(r.DesignatedRow(), 0);
    EXPECT_EQ(SjisFieldText(r.remark), Sjis("材料合計×率"));

    FukugouSonotaRec o{};
    CopySjisField(o.name, Sjis("諸経費"));
    o.rate = 30000;
    o.method = kHouhouZairyouRoumu;
    o.kind = kZokuseiHoshuu;
    BuildSonotaKouseiRow(r, o);
    EXPECT_EQ(Val(r.type), kKouseiSonota);
    EXPECT_EQ(SjisFieldText(r.unit), Sjis("一式"));
    EXPECT_EQ(Val(r.quantity), 30000);
    EXPECT_EQ(r.Rate(), 30000);
    EXPECT_EQ(r.MethodCode(), kHouhouZairyouRoumu);
    EXPECT_EQ(r.OtherCostKind(), kZokuseiHoshuu);
    // The method's 22-byte name cut to the remark's 20.
    EXPECT_EQ(SjisFieldText(r.remark), Sjis("(材料合計＋労務費)×"));

    FukugouGoukeiRec g{};
    CopySjisField(g.name, Sjis("合計"));
    g.method = kHouhouTougaiGoukei;
    g.rounding = 3002;
    BuildGoukeiKouseiRow(r, g);
    EXPECT_EQ(Val(r.type), kKouseiGoukei);
    EXPECT_EQ(r.MethodCode(), kHouhouTougaiGoukei);
    EXPECT_EQ(r.RoundingCode(), 3002);
    // The remark of a total row names the rounding and not the method.
    EXPECT_EQ(SjisFieldText(r.remark), Utf8ToCp932(ShishaGonyuuName(3002)).value());
    EXPECT_EQ(Val(r.quantity), 0);
}

TEST(FukugouKouseiRows, FirstEmptyRow)
{
    FukugouKouseiRec rows[kFukugouKouseiRows];
    Fill(rows, "AB.D");
    EXPECT_EQ(FirstEmptyKouseiRow(rows), 3);
    Fill(rows, "ABCDEFGHIJKLMNO");
    // 0 means that no row is free, which works because rows count from 1.
    EXPECT_EQ(FirstEmptyKouseiRow(rows), 0);
}

TEST(FukugouKouseiRows, InsertDeleteEraseMove)
{
    namespace k = fukugou_kousei;
    FukugouKouseiRec rows[kFukugouKouseiRows];
    // Insert at 3 in the first case moves C to F down one row into the gap at 7, and H onwards
    // stays. A move to a filled row shifts the rows between: 2 to 4 turns ABCDE into ACDBE. A move
    // to an empty row, 2 to 9, shifts nothing and leaves row 2 empty. Delete closes the gap, while
    // erase keeps it.
    const struct {
        const char* before;
        char op;  // i insert at a, d delete a..b, e erase a..b, m move a onto b
        int a, b;
        bool changed;
        const char* after;
    } cases[] = {
        {"ABCDEF.HIJKLMNO", 'i', 3, 0, true, "AB.CDEFHIJKLMNO"},  // only row 7 empty below
        {"ABCDEFGHIJKLMN.", 'i', 15, 0, false, "ABCDEFGHIJKLMN."},
        {"A.CDEFGHIJKLMNO", 'i', 3, 0, false, "A.CDEFGHIJKLMNO"},  // no empty row below
        {"ABC..", 'i', 2, 0, true, "A.BC..........."},  // the last empty row is taken
        {"ABCDE", 'd', 2, 3, true, "ADE............"},
        {"ABCDE", 'e', 2, 3, true, "A..DE.........."},
        {"ABCDE", 'm', 5, 2, true, "AEBCD.........."},
        {"ABCDE", 'm', 2, 4, true, "ACDBE.........."},
        {"ABCDE", 'm', 2, 9, true, "A.CDE...B......"},
        {"ABCDE", 'm', 7, 2, false, "ABCDE.........."},  // nothing to move
        {"ABCDE", 'm', 3, 3, false, "ABCDE.........."},
    };
    for (const auto& c : cases) {
        Fill(rows, c.before);
        // Delete and Erase return nothing, so the preset true stands for them and their cases
        // expect true.
        bool changed = true;
        switch (c.op) {
        case 'i': changed = k::Insert(rows, c.a); break;
        case 'd': k::Delete(rows, c.a, c.b); break;
        case 'e': k::Erase(rows, c.a, c.b); break;
        default: changed = k::Move(rows, c.a, c.b); break;
        }
        EXPECT_EQ(changed, c.changed) << c.before << " " << c.op << c.a;
        // Expected layouts may stop early; they are padded with dots to the full fifteen rows.
        EXPECT_EQ(Layout(rows), std::string(c.after) + std::string(15 - std::strlen(c.after), '.'))
            << c.before << " " << c.op << c.a;
    }
}

TEST(FukugouKouseiPick, TableChoice)
{
    // Kinds 0 and 3 have no class, so kubun is 0 there. Going from one of them to a kind with
    // classes sets class 1, since 0 would be no valid choice, while going between two kinds with
    // classes keeps it. Choosing the present value again answers false.
    const struct {
        int kind, kubun;
        char what;  // k: kind, c: class
        int to;
        bool changed;
        int wantKind, wantKubun;
    } cases[] = {
        {2, 3, 'k', 1, true, 1, 3},   // 建設物価 to 独自 keeps the class
        {0, 0, 'k', 2, true, 2, 1},   // from 標準 the class becomes 電気設備
        {3, 0, 'k', 4, true, 4, 1},
        {2, 3, 'k', 3, true, 3, 0},   // to 旧ネカ: no class
        {2, 3, 'k', 0, true, 0, 0},
        {2, 3, 'k', 2, false, 2, 3},
        {2, 3, 'c', 5, true, 2, 5},
        {2, 3, 'c', 3, false, 2, 3},
        {0, 0, 'c', 4, false, 0, 0},  // 標準 has no class
    };
    for (const auto& c : cases) {
        FukugouTableChoice t{c.kind, c.kubun};
        EXPECT_EQ(c.what == 'k' ? t.ChangeKind(c.to) : t.ChangeKubun(c.to), c.changed);
        EXPECT_EQ(t.kind, c.wantKind);
        EXPECT_EQ(t.kubun, c.wantKubun);
    }
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the comma inside the braces.
    EXPECT_FALSE((FukugouTableChoice{3, 0}).KubunEnabled());
    EXPECT_FALSE((FukugouTableChoice{0, 0}).KubunEnabled());
    EXPECT_TRUE((FukugouTableChoice{4, 1}).KubunEnabled());
}
