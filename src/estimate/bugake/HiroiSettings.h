// The four settings files of the labour-rated take-off sheet, in the data folder: the chosen
// material table and division (材料表選択.inf), the column widths (材料欄幅.inf), the colour of the
// coloured columns (材料欄色.inf) and the column order (材料拾い欄ＩＤ.inf). A missing, short or
// inconsistent file gives the defaults; every write replaces the file whole and a failed write
// is shown as "%s の書き込みでエラーしました。" with the file's path.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/ColorRef.h"
#include "estimate/bugake/HiroiColumns.h"
#include "materials/bugake/ColumnWidthFile.h"

#pragma pack(push, 1)
// One entry of the column table: grid column n shows entry n.
struct HiroiColumnEntry {
    std::int32_t kind = 0;      // 1 … 29
    std::uint8_t coloured = 0;  // 1: the column takes the sheet's colour
};
#pragma pack(pop)
static_assert(sizeof(HiroiColumnEntry) == 5);

using HiroiColumnTable = std::array<HiroiColumnEntry, kHiroiColumnKinds>;

inline constexpr ColorRef kHiroiDefaultColour = MakeColorRef(220, 255, 255);

namespace HiroiSettings {

std::filesystem::path TableSelectionPath();  // 材料表選択.inf
std::filesystem::path WidthPath();           // 材料欄幅.inf
std::filesystem::path ColourPath();          // 材料欄色.inf
std::filesystem::path ColumnOrderPath();     // 材料拾い欄ＩＤ.inf

// Table kind 0-4 and division 0-6; 0 and 0 unless the file holds 8 bytes of such values.
void ReadTableSelection(int& tableKind, int& kubun);
bool WriteTableSelection(int tableKind, int kubun);

ColorRef ReadColour();
bool WriteColour(ColorRef colour);

// Kinds 1-29 in order, kinds 1-8 coloured.
HiroiColumnTable DefaultColumnOrder();
// The file's 29 entries when every kind 1-29 occurs exactly once, else the default.
HiroiColumnTable ReadColumnOrder();
bool WriteColumnOrder(const HiroiColumnTable& table);

// The width file: its entries (empty when missing) and the write of the grid's 29 columns.
std::vector<ColumnWidthRec> ReadWidths();
bool WriteWidths(const std::vector<ColumnWidthRec>& table);

}  // namespace HiroiSettings
