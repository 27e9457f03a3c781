// What the unit pick-up sheet reads of the unit master: the work fields, group and symbol slots
// of its palettes, and one unit with its compositions' labour-rated materials (dialog 194),
// from which a pick-up row is built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/TantaiHiroiRec.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiDb.h"

inline constexpr int kKoujiBunyaEntries = 50;
inline constexpr int kGroupSlots = 100;
inline constexpr int kSymbolSlots = 200;

// The 50 combo entries: names (CP932) and keys by 行番号 − 1; rows outside 1 … 50 are passed
// over. False when the unit master could not be opened (all entries empty).
struct KoujiBunyaList {
    std::array<std::string, kKoujiBunyaEntries> names;
    std::array<std::int64_t, kKoujiBunyaEntries> keys{};
};
bool LoadKoujiBunyaList(KoujiBunyaList& out);
// The groups of a work field in their slots (100, key 0 empty), the later row of one 枠番号
// winning; rows outside the slots are not shown.
std::vector<TantaiGroupRec> LoadGroupSlots(std::int64_t bunyaKey);
// The symbols of a group in their slots (200) and the group itself for the preview.
std::vector<TantaiSymbolRec> LoadSymbolSlots(std::int64_t groupKey, TantaiGroupRec& preview);
// The unit detail of a key (zeroed first): 1 read, 0 not or the master did not open.
int LoadTantaiRecord(std::int64_t key, TantaiShousaiRec& out);

// One unit as dialog 194 shows it.
struct TantaiPickUnit {
    TantaiSymbolRec symbol{};
    TantaiKouseiRec kousei{};   // the category names of the unit's group
    TantaiShousaiRec detail{};
    // [method][category][master row]: the labour-rated material, zero when the row is empty or
    // the material is in neither table 0 nor table 1.
    std::vector<ZairyouShousaiRec> cache;

    const ZairyouShousaiRec& Material(int method, int category, int choice) const;
    // The master composition row (method 0 埋込, 1 露出).
    const TantaiKouseiZaiRec& MasterRow(int method, int category, int choice) const;
};
// Reads the unit of `key` (0 reads nothing) in one opening of the unit master, its materials
// from table kind 0, else kind 1, and takes the 区分 of the labour-rated material the unit
// stands for. A master that does not open leaves an empty unit.
void LoadTantaiShousai(std::int64_t key, TantaiPickUnit& out);

// A new pick-up row from the unit: prices by the job's price rank (0 標準, 1 A, 2 B, 3 C), both
// compositions with the first master row of each category, 拾出数量 1, 埋込.
TantaiHiroiRec NewTantaiPick(const TantaiPickUnit& unit, int priceRank);
// A row of the CAD take-off from the unit's detail and symbol: as a pick, for the CAD's quantity,
// in the mapping's sort order, with the CAD mark (no key, no row number yet).
TantaiHiroiRec NewTantaiCadRow(const TantaiShousaiRec& detail, const TantaiSymbolRec& symbol, int priceRank,
                               std::int64_t quantity, std::int32_t sortOrder);
// Dialog 195's answer for category `category` of composition `method`: master row choice − 1
// (1 … 5), or 0 to take the category out of use. An empty master row or a material missing
// from the tables cannot be chosen (nothing changes).
void ChooseKousei(TantaiHiroiRec& row, const TantaiPickUnit& unit, int method, int category, int choice);
// The rank's price and cost of a labour-rated material (ranks 0 … 3; others the standard).
std::int64_t RankPrice(const ZairyouShousaiRec& m, int rank);
std::int64_t RankCost(const ZairyouShousaiRec& m, int rank);
