/*
 * Fills, edits and rearranges the fifteen composition rows of a composite, purely in memory. The
 * row's type governs everything else: it decides what the tail bytes mean, which columns accept a
 * value and whether the row counts as empty. The builders clear a row, set its type and copy
 * values from a master record, while the setters apply single cell edits and turn an empty row
 * into a main material first. Functions that take or return a row number count from 1, while the
 * array counts from 0. The last part keeps a table choice's kind and kubun consistent with each
 * other.
 */
#include "materials/composite/FukugouKousei.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/CurrencyText.h"
#include "platform/Cp932.h"

namespace {

// Fixed texts of the system are written in UTF-8; rows keep CP932.
void CopyUtf8Field(char* field, std::size_t size, const std::string& utf8)
{
    // Text that cannot be expressed in CP932 is stored as an empty string.
    CopySjisField(field, size, Utf8ToCp932(utf8).value_or(std::string()));
}

// Typing into an empty row makes it a main material with material key 0. The full reset removes
// leftovers that the new type would otherwise read from the tail. Rows that already have a type
// are left alone.
void MakeFreeMaterial(FukugouKouseiRec& row)
{
    if (row.type != kKouseiEmpty) return;
    row = FukugouKouseiRec{};
    row.type = kKouseiShuyouZairyou;
}

}  // namespace

// Writes one number only; the amounts are not recalculated here. The type check matters because
// types share tail bytes: offset 138 is the material price in type 1 but the quote base in types 3
// and 4, so an unchecked price would overwrite that base.
void SetKouseiRowValue(FukugouKouseiRec* row, const std::int64_t* value, int column)
{
    if (!row || !value) return;
    const std::int64_t v = *value;
    const int type = row->type;
    switch (column) {
    case kKouseiColQuantity:
        if (type == kKouseiGoukei) return;
        row->quantity = v;
        // These types keep the rate twice, as the quantity and in the tail, and both copies must
        // agree.
        if (type == kKouseiFuzokuZatsuzai || type == kKouseiSonota) row->SetRate(v);
        return;
    case kKouseiColPrice:
        if (type == kKouseiShuyouZairyou) row->SetMaterialPrice(v);
        else if (type == kKouseiRoumu) row->SetQuoteLabourRate(v);
        return;
    case kKouseiColCost:
        if (type == kKouseiShuyouZairyou) row->SetMaterialCost(v);
        else if (type == kKouseiRoumu) row->SetActualLabourRate(v);
        return;
    default: return;
    }
}

// An empty row accepts only a name, and a total only its name and remark. The setters do not call
// this, so the caller has to ask first.
bool CanEditKouseiCell(const FukugouKouseiRec& row, int column)
{
    const int type = row.type;
    if (type == kKouseiEmpty) return column == kKouseiColName;
    switch (column) {
    case kKouseiColName:
    case kKouseiColRemark: return true;
    case kKouseiColSpec:
    case kKouseiColUnit:
    case kKouseiColQuantity: return type != kKouseiGoukei;
    case kKouseiColPrice:
    case kKouseiColCost: return type == kKouseiShuyouZairyou || type == kKouseiRoumu;
    default: return false;
    }
}

bool SetKouseiRowText(FukugouKouseiRec& row, int column, std::string_view cp932)
{
    // Tested before the row is touched, so an unsupported column does not turn an empty row into a
    // material.
    if (column != kKouseiColName && column != kKouseiColSpec && column != kKouseiColUnit &&
        column != kKouseiColRemark)
        return false;
    MakeFreeMaterial(row);
    switch (column) {
    case kKouseiColName: CopySjisField(row.name, cp932); return true;
    case kKouseiColRemark: CopySjisField(row.remark, cp932); return true;
    case kKouseiColSpec:
        if (row.type == kKouseiGoukei) return false;
        CopySjisField(row.spec, cp932);
        return true;
    default:
        if (row.type == kKouseiGoukei) return false;
        CopySjisField(row.unit, cp932);
        return true;
    }
}

// Parsing precedes the conversion, so unreadable text leaves an empty row empty. True means the
// text was a number for a numeric column; whether the row's type takes it is decided in
// SetKouseiRowValue.
bool SetKouseiRowNumberText(FukugouKouseiRec& row, int column, std::string_view utf8)
{
    if (column != kKouseiColQuantity && column != kKouseiColPrice && column != kKouseiColCost) return false;
    const auto value = ParseCurrencyText(utf8);
    if (!value) return false;
    MakeFreeMaterial(row);
    SetKouseiRowValue(&row, &*value, column);
    return true;
}

// Returns a row number from 1 to 15, or 0 when the composition is full.
int FirstEmptyKouseiRow(const FukugouKouseiRec rows[kFukugouKouseiRows])
{
    for (int i = 0; i < kFukugouKouseiRows; ++i)
        if (rows[i].type == kKouseiEmpty) return i + 1;
    return 0;
}

// Seven full-width characters take 14 bytes in CP932, so even row 15 needs 16 bytes and fits the
// 20 usable bytes of the remark.
void SetShiteiGyouRemark(FukugouKouseiRec& row, int designated)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d行目の単価×率", designated);
    CopyUtf8Field(row.remark, sizeof row.remark, text);
}

void BuildZairyouKouseiRow(FukugouKouseiRec& row, const ZairyouShousaiRec& material, int tableKind)
{
    row = FukugouKouseiRec{};
    row.type = kKouseiShuyouZairyou;
    CopySjisField(row.name, SjisFieldText(material.name));
    CopySjisField(row.spec, SjisFieldText(material.spec));
    CopySjisField(row.unit, SjisFieldText(material.unit));
    // Quantities are scaled by 10,000, so a material starts at 1.
    row.quantity = 10000;
    row.SetMaterialKey(material.key);
    row.SetMaterialTableKind(tableKind);
    // The first price and cost are copied into the row; a later change to the material record does
    // not reach it.
    row.SetMaterialPrice(material.prices[0]);
    row.SetMaterialCost(material.costs[0]);
}

void BuildRoumuKouseiRow(FukugouKouseiRec& row, const KouchinRec& trade)
{
    row = FukugouKouseiRec{};
    row.type = kKouseiRoumu;
    CopySjisField(row.name, SjisFieldText(trade.name));
    row.quantity = 100;  // 0.01 人
    CopyUtf8Field(row.unit, sizeof row.unit, "人");
    row.SetKouchinKey(trade.key);
    row.SetQuoteLabourRate(trade.standard);
    row.SetActualLabourRate(trade.actual);
}

void BuildFuzokuKouseiRow(FukugouKouseiRec& row, const FuzokuZatsuzaiRec& item, int rowNumber)
{
    row = FukugouKouseiRec{};
    row.type = kKouseiFuzokuZatsuzai;
    CopySjisField(row.name, SjisFieldText(item.name));
    CopySjisField(row.spec, SjisFieldText(item.spec));
    row.quantity = item.rate;
    row.SetRate(item.rate);
    row.SetMethodCode(item.method);
    if (item.method == kHouhouShiteiGyou) {
        // The designated row starts as row 1, except when this row is itself row 1, which would
        // then refer to itself: row 4 gets 1, row 1 gets 0. The remark repeats the chosen number,
        // so the two must change together.
        const int designated = rowNumber > 1 ? 1 : 0;
        row.SetDesignatedRow(static_cast<std::int16_t>(designated));
        SetShiteiGyouRemark(row, designated);
    } else {
        CopyUtf8Field(row.remark, sizeof row.remark, KeisanHouhouName(item.method));
    }
}

void BuildSonotaKouseiRow(FukugouKouseiRec& row, const FukugouSonotaRec& item)
{
    row = FukugouKouseiRec{};
    row.type = kKouseiSonota;
    CopySjisField(row.name, SjisFieldText(item.name));
    CopySjisField(row.spec, SjisFieldText(item.spec));
    row.quantity = item.rate;
    row.SetRate(item.rate);
    row.SetMethodCode(item.method);
    // The kind occupies offset 154, where type 3 keeps its designated row, so the type must be
    // known before reading it.
    row.SetOtherCostKind(item.kind);
    CopyUtf8Field(row.unit, sizeof row.unit, "一式");
    CopyUtf8Field(row.remark, sizeof row.remark, KeisanHouhouName(item.method));
}

// A total has no quantity of its own: it stays 0, and SetKouseiRowValue refuses to change it. The
// remark names the rounding, not the method as in the other-cost row.
void BuildGoukeiKouseiRow(FukugouKouseiRec& row, const FukugouGoukeiRec& item)
{
    row = FukugouKouseiRec{};
    row.type = kKouseiGoukei;
    CopySjisField(row.name, SjisFieldText(item.name));
    row.SetMethodCode(item.method);
    row.SetRoundingCode(item.rounding);
    CopyUtf8Field(row.remark, sizeof row.remark, ShishaGonyuuName(item.rounding));
}

namespace fukugou_kousei {

namespace {
constexpr int kN = kFukugouKouseiRows;
// The range test comes first, so a number outside 1 to 15 is simply not held and never indexes the
// array.
bool Held(const FukugouKouseiRec rows[kN], int row) { return row >= 1 && row <= kN && !IsEmpty(rows[row - 1]); }
}  // namespace

bool IsEmpty(const FukugouKouseiRec& row) { return row.type == kKouseiEmpty; }

// The range is clamped to 1..15; a reversed one finds nothing.
bool AnyHeld(const FukugouKouseiRec rows[kN], int first, int last)
{
    for (int r = std::max(first, 1); r <= std::min(last, kN); ++r)
        if (Held(rows, r)) return true;
    return false;
}

// An empty row must exist below the given one to absorb the shift, so row 15 is always refused.
bool CanInsert(const FukugouKouseiRec rows[kN], int row)
{
    if (row < 1 || row >= kN) return false;
    for (int r = row + 1; r <= kN; ++r)
        if (!Held(rows, r)) return true;
    return false;
}

bool Insert(FukugouKouseiRec rows[kN], int row)
{
    if (!CanInsert(rows, row)) return false;
    // Searches from the bottom; CanInsert has ensured that an empty row exists below, so the loop
    // ends. Inserting at 3 with 13 empty and 14 and 15 held moves rows 3 to 12 down to 4 to 13 and
    // leaves 14 and 15 in place.
    int empty = kN;
    while (Held(rows, empty)) --empty;
    std::rotate(rows + (row - 1), rows + (empty - 1), rows + empty);
    rows[row - 1] = FukugouKouseiRec{};
    return true;
}

void Delete(FukugouKouseiRec rows[kN], int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, kN);
    if (first > last) return;
    // The rows below close the gap and the removed ones land at the end, where they are cleared.
    // Deleting 3 to 4 moves rows 5 to 15 up to 3 to 13 and empties 14 and 15.
    std::rotate(rows + (first - 1), rows + last, rows + kN);
    std::fill(rows + (kN - (last - first + 1)), rows + kN, FukugouKouseiRec{});
}

// Clears the rows in place; unlike Delete, it leaves the gap and moves nothing.
void Erase(FukugouKouseiRec rows[kN], int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, kN);
    if (first > last) return;
    std::fill(rows + (first - 1), rows + last, FukugouKouseiRec{});
}

// Onto an empty row the record simply changes place and leaves a gap behind. Onto a held row
// nothing is overwritten: the rows between shift by one. Moving 2 to 5 puts rows 3, 4 and 5 at 2,
// 3 and 4; moving 5 to 2 shifts rows 2 to 4 down.
bool Move(FukugouKouseiRec rows[kN], int from, int to)
{
    if (!Held(rows, from) || to < 1 || to > kN || from == to) return false;
    if (!Held(rows, to)) {
        rows[to - 1] = rows[from - 1];
        rows[from - 1] = FukugouKouseiRec{};
    } else if (from < to) {
        std::rotate(rows + (from - 1), rows + from, rows + to);
    } else {
        std::rotate(rows + (to - 1), rows + (from - 1), rows + from);
    }
    return true;
}

}  // namespace fukugou_kousei

// Kinds 0 and 3 start with kubun 0, and leaving them for another kind starts at 1. Between the
// other kinds the kubun is kept: going from kind 1 to 2 with kubun 4 leaves 4. The result tells
// whether anything changed.
bool FukugouTableChoice::ChangeKind(int newKind)
{
    if (newKind == kind) return false;
    if (newKind == 0 || newKind == 3) kubun = 0;
    else if (kind == 0 || kind == 3) kubun = 1;
    kind = newKind;
    return true;
}

// Kind 0 keeps its kubun fixed, while kind 3 may change it. The new number's range is not checked
// here.
bool FukugouTableChoice::ChangeKubun(int newKubun)
{
    if (newKubun == kubun || kind == 0) return false;
    kubun = newKubun;
    return true;
}
