/*
 * Holds the detail of one unit while it is edited, with its composition rows, the category names
 * of its group and a cached material record for each row. Load fills all of this and clears the
 * changed mark; transfers and row edits work in memory and set the mark, and SaveDetail writes
 * only when it is set. Category names go another way and are written to the database at once. Row
 * edits that replace a row go through SetRow, which keeps the row and its cached material
 * together.
 */
#include "materials/unit/TantaiShousaiData.h"

#include <cstring>

#include "common/CurrencyText.h"
#include "platform/Cp932.h"

// Searches the two material tables in turn and takes the first hit. Each table is opened when
// first needed and then kept for later calls, so one finder should serve a whole series of
// lookups.
bool TantaiMaterialFinder::Find(std::int64_t key, ZairyouShousaiRec& out)
{
    if (key == 0) return false;
    for (int kind = 0; kind < 2; ++kind) {
        CZairyouDb& db = tables_[kind];
        if (!tried_[kind]) {
            // Set before the open, so a table that fails to open is not tried again for every key.
            tried_[kind] = true;
            db.Open(kind, 0);
        }
        if (db.GetKubun() < 0) continue;  // not open
        if (db.ReadDetail(out, key)) return true;
    }
    return false;
}

TantaiShousaiData::TantaiShousaiData() = default;

const std::array<std::string, kTantaiKouseiCategories>& TantaiShousaiData::DefaultCategoryNames()
{
    // Built once, on the first call. A name that cannot be converted becomes empty, like the last
    // three.
    static const std::array<std::string, kTantaiKouseiCategories> names = [] {
        // Every name once: two categories of one name cannot be told apart in the list.
        const char* utf8[kTantaiKouseiCategories] = {"電線", "ケーブル", "配管", "配線器具・部材", "ボックス類",
                                                     "工事材料", "各種部材", "", "", ""};
        std::array<std::string, kTantaiKouseiCategories> out;
        for (int i = 0; i < kTantaiKouseiCategories; ++i) out[i] = Utf8ToCp932(utf8[i]).value_or(std::string());
        return out;
    }();
    return names;
}

bool TantaiShousaiData::FindMaterial(std::int64_t key, ZairyouShousaiRec& out)
{
    // This finder lasts for one lookup only; LoadMaterialCache keeps one for its whole loop
    // instead.
    TantaiMaterialFinder finder;
    return finder.Find(key, out);
}

void TantaiShousaiData::Load(const TantaiSymbolRec& symbol)
{
    composition_ = 0;
    category_ = 0;
    LoadCategoryNames(symbol.groupKey);
    unit_ = TantaiShousaiRec{};
    {
        CTantaiDb db;
        // A failed read may have filled some fields, so the record is blanked again. Its key of 0
        // later tells SaveDetail that the unit has no stored detail.
        if (db.Open(0) && !db.ReadDetail(unit_, symbol.key)) unit_ = TantaiShousaiRec{};
    }
    changed_ = false;
    LoadMaterialCache();
}

// Opens for writing because a group without stored names is given the default ones here. False
// means the open or that write failed; after a failed write the defaults still stand in memory.
bool TantaiShousaiData::LoadCategoryNames(std::int64_t groupKey)
{
    kousei_ = TantaiKouseiRec{};
    CTantaiDb db;
    if (!db.Open(1)) return false;
    if (db.ReadKousei(kousei_, groupKey)) return true;
    kousei_ = TantaiKouseiRec{};
    const auto& names = DefaultCategoryNames();
    for (int c = 0; c < kTantaiKouseiCategories; ++c) CopySjisField(kousei_.categoryNames[c], names[c]);
    kousei_.key = groupKey;
    return db.WriteKousei(kousei_) != 0;
}

void TantaiShousaiData::LoadMaterialCache()
{
    TantaiMaterialFinder finder;
    for (int i = 0; i < kCacheRows; ++i) {
        // The cache runs through both compositions in one sequence: entry 57 belongs to
        // roshutsu[7], which is row 2 of category 1 (1 * 5 + 2).
        const TantaiKouseiZaiRec& row = i < kTantaiKouseiRows ? unit_.umekomi[i] : unit_.roshutsu[i - kTantaiKouseiRows];
        cache_[i] = ZairyouShousaiRec{};
        // A material in neither table leaves its entry empty; the row keeps its key.
        if (row.materialKey != 0 && !finder.Find(row.materialKey, cache_[i])) cache_[i] = ZairyouShousaiRec{};
    }
}

const TantaiKouseiZaiRec& TantaiShousaiData::Row(int r) const { return Block()[Index(r)]; }

const ZairyouShousaiRec& TantaiShousaiData::Material(int r) const { return cache_[CacheIndex(r)]; }

// A material that was not found has a cache entry with key 0, which differs from the key in the
// row, so such a row is held but not shown.
bool TantaiShousaiData::Shown(int r) const
{
    if (!Holds(r)) return false;
    const std::int64_t key = Material(r).key;
    return key == Row(r).materialKey;
}

// False covers a category out of range, an unchanged name and a failed write. In the last case the
// new name stays in memory.
bool TantaiShousaiData::SetCategoryName(int c, std::string_view cp932, std::int64_t groupKey)
{
    if (c < 0 || c >= kTantaiKouseiCategories) return false;
    // Cut before comparing, so a longer text that shortens to the stored name causes no write.
    const std::string_view cut = cp932.substr(0, SjisFitLength(cp932, kCategoryNameBytes));
    if (SjisFieldText(kousei_.categoryNames[c]) == cut) return false;
    CopySjisField(kousei_.categoryNames[c], cut);
    kousei_.key = groupKey;
    CTantaiDb db;
    return db.Open(1) && db.WriteKousei(kousei_) != 0;
}

// Copies the values, so the unit keeps its own name and amounts beside the material key. Only the
// first cost is taken; the unit's own key and its composition rows stay untouched.
void TantaiShousaiData::TransferToUnitRow(const ZairyouShousaiRec& m)
{
    CopySjisField(unit_.name, SjisFieldText(m.name));
    CopySjisField(unit_.spec, SjisFieldText(m.spec));
    CopySjisField(unit_.unit, SjisFieldText(m.unit));
    unit_.standardPrice = m.prices[0];
    unit_.priceA = m.prices[1];
    unit_.priceB = m.prices[2];
    unit_.priceC = m.prices[3];
    unit_.cost = m.costs[0];
    unit_.materialKey = m.key;
    unit_.materialClass = m.kubun;
    changed_ = true;
}

// Uses the first free row of the current category and returns false when all are taken.
bool TantaiShousaiData::TransferToCompositionRow(const ZairyouShousaiRec& m)
{
    for (int r = 0; r < kRows; ++r) {
        if (Holds(r)) continue;
        TantaiKouseiZaiRec row{};
        row.materialKey = m.key;
        // Quantities are scaled by 10,000, so this is a quantity of 1.
        row.quantity = 10000;
        SetRow(r, row, m);
        changed_ = true;
        return true;
    }
    return false;
}

void TantaiShousaiData::ReadUnitRow(const std::string& name, const std::string& spec, const std::string& unit,
                                    const std::array<std::string, 5>& amounts)
{
    auto put = [](char* field, std::size_t size, const std::string& utf8) {
        // One byte is kept for the closing zero: a name field of 33 bytes takes at most 32 bytes
        // of CP932 text. The length is measured in CP932 bytes although the cut is made in the
        // UTF-8 text.
        const std::string cp = Utf8ToCp932(utf8.substr(0, Utf8FitCp932(utf8, size - 1))).value_or(std::string());
        CopySjisField(field, size, cp);
    };
    put(unit_.name, sizeof unit_.name, name);
    put(unit_.spec, sizeof unit_.spec, spec);
    put(unit_.unit, sizeof unit_.unit, unit);
    // The cost comes first in `amounts`, before the four prices. Text that does not parse leaves
    // its amount as it was.
    std::int64_t* values[5] = {&unit_.cost, &unit_.standardPrice, &unit_.priceA, &unit_.priceB, &unit_.priceC};
    for (int i = 0; i < 5; ++i)
        if (const auto v = ParseCurrencyText(amounts[static_cast<std::size_t>(i)])) *values[i] = *v;
}

void TantaiShousaiData::ClearMaterial()
{
    // Only the link to the material goes; the name, amounts and class taken from it remain.
    unit_.materialKey = 0;
    changed_ = true;
}

void TantaiShousaiData::SetQuantity(int r, const std::string& quantity, const std::string& bunkatsu)
{
    if (!Holds(r)) return;
    TantaiKouseiZaiRec& row = Block()[Index(r)];
    if (const auto q = ParseCurrencyText(quantity)) row.quantity = *q;
    // The parsed number is scaled by 10,000 while bunkatsu is a plain count: "3" arrives as 30000
    // and is stored as 3.
    if (const auto b = ParseCurrencyText(bunkatsu, kCurrencyPlain))
        row.bunkatsu = static_cast<std::int16_t>(*b / 10000);
    changed_ = true;
}

void TantaiShousaiData::SetRow(int r, const TantaiKouseiZaiRec& row, const ZairyouShousaiRec& material)
{
    Block()[Index(r)] = row;
    cache_[CacheIndex(r)] = material;
}

void TantaiShousaiData::ClearRow(int r) { SetRow(r, TantaiKouseiZaiRec{}, ZairyouShousaiRec{}); }

// Inserting pushes rows down, so a free row is needed below `r`. Row `r` being empty does not
// count, and the last row never qualifies.
bool TantaiShousaiData::CanInsertRow(int r) const
{
    if (r < 0 || r >= kRows) return false;
    for (int e = r + 1; e < kRows; ++e)
        if (!Holds(e)) return true;
    return false;
}

bool TantaiShousaiData::InsertRow(int r)
{
    if (!CanInsertRow(r)) return false;
    // Finds the last free row; CanInsertRow has made sure that one exists below `r`, so the search
    // ends.
    int empty = kRows - 1;
    while (Holds(empty)) --empty;
    // Runs from the bottom up so that each row is read before it is overwritten. With r = 1 and
    // row 3 the last free one, 2 goes to 3 and 1 to 2, while row 4 stays.
    for (int i = empty; i > r; --i) SetRow(i, Row(i - 1), Material(i - 1));
    ClearRow(r);
    changed_ = true;
    return true;
}

void TantaiShousaiData::DeleteRows(int first, int last)
{
    if (first < 0 || last >= kRows || first > last) return;
    const int n = last - first + 1;
    // Closes the gap from the top down. Deleting rows 1 to 2 of five moves 3 and 4 to 1 and 2, and
    // the next loop clears 3 and 4.
    for (int i = first; i + n < kRows; ++i) SetRow(i, Row(i + n), Material(i + n));
    for (int i = kRows - n; i < kRows; ++i) ClearRow(i);
    changed_ = true;
}

// Empties the rows in place; unlike DeleteRows, nothing below moves up.
void TantaiShousaiData::EraseRows(int first, int last)
{
    if (first < 0 || last >= kRows || first > last) return;
    for (int i = first; i <= last; ++i) ClearRow(i);
    changed_ = true;
}

bool TantaiShousaiData::MoveRow(int from, int to)
{
    if (from < 0 || from >= kRows || to < 0 || to >= kRows || from == to || !Holds(from)) return false;
    // Real copies, not references, because the shifts below overwrite the source row.
    const TantaiKouseiZaiRec row = Row(from);
    const ZairyouShousaiRec material = Material(from);
    // A free target takes the row and leaves a gap at `from`. A held target is not overwritten:
    // the rows between the two shift by one towards `from`.
    if (!Holds(to)) {
        SetRow(to, row, material);
        ClearRow(from);
    } else if (to < from) {
        // Moving 3 to 1 puts 2 into 3 and 1 into 2, which frees row 1 for the moved row.
        for (int i = from; i > to; --i) SetRow(i, Row(i - 1), Material(i - 1));
        SetRow(to, row, material);
    } else {
        for (int i = from; i < to; ++i) SetRow(i, Row(i + 1), Material(i + 1));
        SetRow(to, row, material);
    }
    changed_ = true;
    return true;
}

bool TantaiShousaiData::SaveDetail(const TantaiSymbolRec& symbol)
{
    if (!changed_) return true;
    // A detail that was never stored takes its keys from the symbol; a loaded one keeps its own.
    if (unit_.key == 0) {
        unit_.key = symbol.key;
        unit_.groupKey = symbol.groupKey;
    }
    CTantaiDb db;
    // A write that failed (the database said so) leaves the detail changed: the next save, at the
    // latest when the pane is left, tries again.
    if (!db.Open(1) || db.WriteDetail(unit_) == 0) return false;
    changed_ = false;
    return true;
}
