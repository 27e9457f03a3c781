// 複合区分.INF in the data folder: the composite division last shown in the composite material
// master, 4 bytes, a little-endian signed 32-bit value. Also the divisions' names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

std::filesystem::path FukugouKubunFilePath();
// 1 (電気設備) when the file is missing or shorter than 4 bytes; otherwise its first 4 bytes,
// whatever value they hold (a value without a name lists the categories stored with it).
std::int32_t ReadFukugouKubunFile();
// Writes the 4 bytes whole (atomic write); false when that failed (the caller ignores it).
bool WriteFukugouKubunFile(std::int32_t division);

// The composite divisions in the order the bar lists them: 1-5, then 0 (その他).
inline constexpr int kFukugouKubunOrder[6] = {1, 2, 3, 4, 5, 0};
// "電気設備", "機械設備", "建築資材", "土木資材", "共通資材" for 1-5, "その他" for 0 (UTF-8);
// empty for any other value.
std::string FukugouKubunName(int division);
