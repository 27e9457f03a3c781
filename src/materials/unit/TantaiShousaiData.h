// What the unit detail pane edits: the unit (単体詳細) behind one symbol with its two
// compositions, the group's composition category names, and the labour-rated material each
// composition row names, looked up in the standard table and then in the company's own table.
// The category names are written at once; the unit when the pane is left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiDb.h"

// A labour-rated material by its key: the standard table (kind 0) first, then the own table
// (kind 1). Each table is opened once, at its first look-up, and stays open for the next.
class TantaiMaterialFinder {
public:
    bool Find(std::int64_t key, ZairyouShousaiRec& out);

private:
    CZairyouDb tables_[2];
    bool tried_[2] = {};
};

class TantaiShousaiData {
public:
    static constexpr int kRows = kTantaiKouseiRowsPerCategory;  // rows of one category
    static constexpr int kCacheRows = 2 * kTantaiKouseiRows;     // 50 embedded, then 50 exposed
    static constexpr std::size_t kCategoryNameBytes = 16;

    TantaiShousaiData();

    // The ten default category names (CP932), for a group without its names yet.
    static const std::array<std::string, kTantaiKouseiCategories>& DefaultCategoryNames();
    // One material looked up in the standard table, then the own table.
    static bool FindMaterial(std::int64_t key, ZairyouShousaiRec& out);

    // Shows `symbol`'s unit: its group's category names (the defaults written at once when the
    // group has none), the unit (zero when it has no detail yet), the materials of both
    // compositions; the first composition and category, nothing changed.
    void Load(const TantaiSymbolRec& symbol);
    // The group's names; false when the database failed (the names in memory stay).
    bool LoadCategoryNames(std::int64_t groupKey);
    void LoadMaterialCache();

    const TantaiShousaiRec& Unit() const { return unit_; }
    TantaiShousaiRec& Unit() { return unit_; }
    const TantaiKouseiRec& Kousei() const { return kousei_; }
    bool Changed() const { return changed_; }
    void SetChanged(bool on = true) { changed_ = on; }

    // 0 埋込, 1 露出; category 0-9.
    int Composition() const { return composition_; }
    int Category() const { return category_; }
    void SetComposition(int c) { composition_ = c == 1 ? 1 : 0; }
    void SetCategory(int c)
    {
        if (c >= 0 && c < kTantaiKouseiCategories) category_ = c;
    }
    // Row r (0-4) of the current category of the current composition, and its material.
    const TantaiKouseiZaiRec& Row(int r) const;
    const ZairyouShousaiRec& Material(int r) const;
    // The row names a material (it may still be one found in neither table).
    bool Holds(int r) const { return r >= 0 && r < kRows && Row(r).materialKey != 0; }
    // The row's material was found: its cells are shown.
    bool Shown(int r) const;

    // A new name for category c (CP932, cut to 16 bytes at a character boundary), written at
    // once under `groupKey` when it differs. False when unchanged or the write failed.
    bool SetCategoryName(int c, std::string_view cp932, std::int64_t groupKey);

    // 転記: the unit row takes the material whole; a composition row takes it in the first
    // empty row of the current category (false when all five are used).
    void TransferToUnitRow(const ZairyouShousaiRec& material);
    bool TransferToCompositionRow(const ZairyouShousaiRec& material);

    // The unit row read back from its cells (UTF-8): texts cut to their widths, an amount that
    // does not parse keeps its value. Amounts: 原価, 標準売価, 売価 A, B, C.
    void ReadUnitRow(const std::string& name, const std::string& spec, const std::string& unit,
                     const std::array<std::string, 5>& amounts);
    // The unit no longer stands for a material.
    void ClearMaterial();
    // 数量 and 分割数 of row r as typed; a quantity that does not parse keeps its value.
    void SetQuantity(int r, const std::string& quantity, const std::string& bunkatsu);

    // Row commands within the current category (rows 0-4), each moving the cache with its row.
    bool CanInsertRow(int r) const;
    bool InsertRow(int r);
    void DeleteRows(int first, int last);
    void EraseRows(int first, int last);
    bool MoveRow(int from, int to);

    // Writes the unit (under the symbol's key and group when it has no key yet) when changed;
    // the changed flag is cleared whatever happened. False when a write failed.
    bool SaveDetail(const TantaiSymbolRec& symbol);

private:
    TantaiKouseiZaiRec* Block() { return composition_ == 0 ? unit_.umekomi : unit_.roshutsu; }
    const TantaiKouseiZaiRec* Block() const { return composition_ == 0 ? unit_.umekomi : unit_.roshutsu; }
    int Index(int r) const { return category_ * kRows + r; }
    int CacheIndex(int r) const { return composition_ * kTantaiKouseiRows + Index(r); }
    void SetRow(int r, const TantaiKouseiZaiRec& row, const ZairyouShousaiRec& material);
    void ClearRow(int r);

    TantaiShousaiRec unit_{};
    TantaiKouseiRec kousei_{};
    ZairyouShousaiRec cache_[kCacheRows]{};
    int composition_ = 0;
    int category_ = 0;
    bool changed_ = false;
};
