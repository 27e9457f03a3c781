/*
 * Reads the unit master into fixed-size slot lists and into one unit with its materials, then
 * turns such a unit into a pick-up row. Each loader opens its own database object and copies the
 * results out, so callers hold plain records after it closes. LoadTantaiShousai fills a
 * TantaiPickUnit, NewTantaiPick builds the row from it, and ChooseKousei later swaps one
 * composition entry using the same unit. CAD rows take the same row builder but need only a detail
 * and a symbol. A zero key marks an empty slot, row or material throughout.
 */
#include "estimate/tantai/TantaiShousai.h"

#include <cstring>

#include "estimate/tantai/TantaiHiroiTable.h"
#include "materials/unit/TantaiRows.h"
#include "common/Money.h"
#include "platform/Cp932.h"

namespace {

constexpr int kChoices = kTantaiKouseiRowsPerCategory;

// Rows vary fastest, then categories, then methods. With five rows per category, method 0,
// category 2, choice 3 gives 2 * 5 + 3 = 13. LoadTantaiShousai sizes the cache to match, so a
// change here must be made there too.
std::size_t CacheIndex(int method, int category, int choice)
{
    return static_cast<std::size_t>((method * kTantaiKouseiCategories + category) * kChoices + choice);
}

int Rank(int rank) { return rank >= 0 && rank <= 3 ? rank : 0; }

}  // namespace

bool LoadKoujiBunyaList(KoujiBunyaList& out)
{
    // Cleared before the opening, so a failed open cannot leave the previous entries in place.
    out = KoujiBunyaList{};
    CTantaiDb db;
    if (!db.Open(0)) return false;
    int placed = 0;
    if (db.Seek(CTantaiDb::kKoujiBunya, 0, 0, 3)) {
        while (placed < kKoujiBunyaEntries && !db.IsEOF(CTantaiDb::kKoujiBunya)) {
            KoujiBunyaRec r;
            if (db.ReadKoujiBunya(r, 0)) {
                const int row = r.row;
                if (row >= 1 && row <= kKoujiBunyaEntries) {
                    out.names[static_cast<std::size_t>(row - 1)] = SjisFieldText(r.name);
                    out.keys[static_cast<std::size_t>(row - 1)] = r.key;
                    ++placed;
                }
            }
            // The step stands outside the read test, so a record that fails to read or lies
            // outside the rows is passed over instead of being read again forever.
            db.MoveNext(CTantaiDb::kKoujiBunya);
        }
    }
    db.Close();
    return true;
}

std::vector<TantaiGroupRec> LoadGroupSlots(std::int64_t bunyaKey)
{
    std::vector<TantaiGroupRec> slots(kGroupSlots);
    CTantaiDb db;
    // A zero key returns before the master is opened. The list still has its full length, so
    // callers can index it by slot in every case.
    if (bunyaKey == 0 || !db.Open(0)) return slots;
    for (const TantaiGroupRec& g : ReadGroupsOf(db, bunyaKey)) {
        const int slot = g.slot;
        if (slot >= 0 && slot < kGroupSlots) slots[static_cast<std::size_t>(slot)] = g;
    }
    db.Close();
    return slots;
}

std::vector<TantaiSymbolRec> LoadSymbolSlots(std::int64_t groupKey, TantaiGroupRec& preview)
{
    std::vector<TantaiSymbolRec> slots(kSymbolSlots);
    // Reset ahead of the early return, so that an empty selection does not keep showing the former
    // group.
    preview = TantaiGroupRec{};
    CTantaiDb db;
    if (groupKey == 0 || !db.Open(0)) return slots;
    for (const TantaiSymbolRec& s : ReadSymbolsOf(db, groupKey)) {
        const int frame = s.frame;
        if (frame >= 0 && frame < kSymbolSlots) slots[static_cast<std::size_t>(frame)] = s;
    }
    TantaiGroupRec g;
    if (db.ReadGroup(g, groupKey)) preview = g;
    db.Close();
    return slots;
}

int LoadTantaiRecord(std::int64_t key, TantaiShousaiRec& out)
{
    CTantaiDb db;
    if (!db.Open(0)) return 0;
    // Zeroed only once the master is open; when it does not open, the caller's record keeps what
    // it held.
    out = TantaiShousaiRec{};
    const int read = db.ReadDetail(out, key);
    db.Close();
    return read;
}

const ZairyouShousaiRec& TantaiPickUnit::Material(int method, int category, int choice) const
{
    // The shared zero record stands in for an index out of range or an empty cache, so callers
    // test the key instead of a pointer.
    static const ZairyouShousaiRec kNone{};
    if (cache.empty() || method < 0 || method > 1 || category < 0 || category >= kTantaiKouseiCategories ||
        choice < 0 || choice >= kChoices)
        return kNone;
    return cache[CacheIndex(method, category, choice)];
}

// Unlike Material, this checks no bounds: category and choice must already be in range. A method
// other than 1 reads the 埋込 block.
const TantaiKouseiZaiRec& TantaiPickUnit::MasterRow(int method, int category, int choice) const
{
    const TantaiKouseiZaiRec* block = method == 1 ? detail.roshutsu : detail.umekomi;
    return block[category * kChoices + choice];
}

void LoadTantaiShousai(std::int64_t key, TantaiPickUnit& out)
{
    out = TantaiPickUnit{};
    // Sized before the early returns, so the cache is full length even for key 0; an unread unit
    // shows itself by its zero keys.
    out.cache.assign(2 * kTantaiKouseiCategories * kChoices, ZairyouShousaiRec{});
    if (key == 0) return;
    {
        CTantaiDb db;
        if (!db.Open(0)) return;
        if (!db.ReadSymbol(out.symbol, key)) out.symbol = TantaiSymbolRec{};
        if (!db.ReadDetail(out.detail, key)) out.detail = TantaiShousaiRec{};
        // The group key comes from the symbol just read, so this has to follow ReadSymbol.
        if (!db.ReadKousei(out.kousei, out.symbol.groupKey)) out.kousei = TantaiKouseiRec{};
        db.Close();
    }
    CZairyouDb tables[2];
    // The two tables open independently; if one fails, the other is still searched.
    const bool open[2] = {tables[0].Open(0, 0) != 0, tables[1].Open(1, 0) != 0};
    // Table 0 wins when both hold the material. A miss zeroes the record, and ChooseKousei relies
    // on that zero key to refuse the choice.
    auto find = [&](std::int64_t material, ZairyouShousaiRec& m, bool firstOnly) {
        for (int t = 0; t < (firstOnly ? 1 : 2); ++t)
            if (open[t] && tables[t].ReadDetail(m, material)) return true;
        m = ZairyouShousaiRec{};
        return false;
    };
    for (int method = 0; method < 2; ++method)
        for (int c = 0; c < kTantaiKouseiCategories; ++c)
            for (int r = 0; r < kChoices; ++r) {
                const std::int64_t material = out.MasterRow(method, c, r).materialKey;
                if (material != 0) find(material, out.cache[CacheIndex(method, c, r)], false);
            }
    // The unit's class is that of the labour-rated material it stands for.
    if (out.detail.materialKey != 0) {
        ZairyouShousaiRec m{};
        // Only table 0 is asked here; on a miss the class read with the detail stays.
        if (find(out.detail.materialKey, m, true)) out.detail.materialClass = m.kubun;
    }
}

namespace {

void TakeMasterRow(TantaiHiroiKouseiRec& e, const TantaiKouseiZaiRec& master, int choice, std::int64_t suuryou)
{
    // The whole entry is replaced, so nothing of the former choice survives. The choice is stored
    // from 0, and santei holds only for the quantity passed in.
    e = TantaiHiroiKouseiRec{};
    e.materialKey = master.materialKey;
    e.choice = static_cast<std::uint16_t>(choice);
    e.perUnit = master.quantity;
    e.bunkatsu = master.bunkatsu;
    e.santei = TantaiSanteiSuuryou(master.quantity, master.bunkatsu, suuryou);
}

}  // namespace

namespace {

// The row of a unit: prices by rank, both compositions with the first master row of each
// category (`withKousei`), 拾出数量 1, 埋込.
TantaiHiroiRec RowFromDetail(const TantaiShousaiRec& d, const TantaiSymbolRec& symbol, int priceRank, bool withKousei)
{
    TantaiHiroiRec row;
    row.tantaiKey = d.key;
    row.groupKey = d.groupKey;
    std::memcpy(row.figure, symbol.lineFigure, sizeof row.figure);
    CopySjisField(row.name, SjisFieldText(d.name));
    CopySjisField(row.kikaku, SjisFieldText(d.spec));
    CopySjisField(row.tani, SjisFieldText(d.unit));
    // Set before the compositions, because TakeMasterRow works out santei from it.
    row.suuryou = kYen;  // one unit
    const std::int64_t prices[4] = {d.standardPrice, d.priceA, d.priceB, d.priceC};
    row.uriTanka = prices[Rank(priceRank)];
    row.genka = d.cost;
    row.kubun = d.materialClass;
    row.sekou = kSekouUmekomi;
    if (withKousei)
        for (int method = 0; method < 2; ++method) {
            TantaiHiroiKouseiRec* block = SekouKousei(row, method);
            const TantaiKouseiZaiRec* master = method == 1 ? d.roshutsu : d.umekomi;
            // Each category's block starts at c * kChoices, so category 3 starts at row 15. A
            // category whose first row is empty stays unused, even if later rows are filled.
            for (int c = 0; c < kTantaiKouseiCategories; ++c)
                if (master[c * kChoices].materialKey != 0) TakeMasterRow(block[c], master[c * kChoices], 0, row.suuryou);
        }
    row.sortOrder = symbol.frame;
    return row;
}

}  // namespace

TantaiHiroiRec NewTantaiPick(const TantaiPickUnit& unit, int priceRank)
{
    // Without the material cache (the unit was not read) the row has no compositions.
    return RowFromDetail(unit.detail, unit.symbol, priceRank, !unit.cache.empty());
}

TantaiHiroiRec NewTantaiCadRow(const TantaiShousaiRec& detail, const TantaiSymbolRec& symbol, int priceRank,
                               std::int64_t quantity, std::int32_t sortOrder)
{
    // The builder computes santei for one unit, so the recomputation must come after the real
    // quantity is set. The sort order likewise replaces the symbol's frame.
    TantaiHiroiRec row = RowFromDetail(detail, symbol, priceRank, true);
    row.suuryou = quantity;
    RecomputeSantei(row);
    row.sortOrder = sortOrder;
    row.cad = 1;
    return row;
}

void ChooseKousei(TantaiHiroiRec& row, const TantaiPickUnit& unit, int method, int category, int choice)
{
    if (category < 0 || category >= kTantaiKouseiCategories || choice < 0 || choice > kChoices) return;
    TantaiHiroiKouseiRec& e = SekouKousei(row, method)[category];
    // Zero only clears the key and choice; the other fields stay. The zero key is what marks
    // disuse, since a stored choice of 0 also means the first master row.
    if (choice == 0) {
        e.materialKey = 0;
        e.choice = 0;
        return;
    }
    const TantaiKouseiZaiRec& master = unit.MasterRow(method, category, choice - 1);
    // Both tests come before the entry is touched, so a refusal keeps the current choice. Choice 3
    // checks master row 2 and stores 2.
    if (master.materialKey == 0 || unit.Material(method, category, choice - 1).key == 0) return;
    TakeMasterRow(e, master, choice - 1, row.suuryou);
}

std::int64_t RankPrice(const ZairyouShousaiRec& m, int rank)
{
    // Rank 2 reads prices[2]; a rank such as 4 or -1 falls back to prices[0].
    return m.prices[Rank(rank)];
}

std::int64_t RankCost(const ZairyouShousaiRec& m, int rank)
{
    return m.costs[Rank(rank)];
}
