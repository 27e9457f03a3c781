// 材料区分.INF in the data folder: the material table and division last chosen in the selector bar
// of the labour-rated material work area, 8 bytes: the table kind (signed 32-bit) and the
// division (signed 32-bit), little-endian. Also the names the bar and the list printing show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct ZairyouKubunChoice {
    std::int32_t tableKind = 0;  // 0 標準, 1 独自, 2 建設物価, 3 旧ネカ, 4 複合単価
    std::int32_t division = 0;   // 0 none, 1-6
};

std::filesystem::path ZairyouKubunFilePath();
// A missing or short file gives the standard table without division; so does a table kind
// outside 0-4 or a division outside 0-6 (a damaged file must not leave the panes without a
// table). A stored kind is kept even when its table file is missing.
ZairyouKubunChoice ReadZairyouKubunFile();
// Writes the 8 bytes whole (atomic write); false when that failed (the caller ignores it).
bool WriteZairyouKubunFile(const ZairyouKubunChoice& choice);

// "標準", "独自", "建設物価", "旧ネカ", "複合単価" for kinds 0-4 (UTF-8); empty otherwise.
std::string ZairyouTableName(int kind);
// "電気設備", "機械設備", "建築資材", "土木資材", "共通資材", "その他" for 1-6 (UTF-8); empty otherwise.
std::string ZairyouKubunName(int division);
// Whether a table kind has divisions (独自, 建設物価, 複合単価).
inline bool TableHasDivisions(int kind) { return kind == 1 || kind == 2 || kind == 4; }
