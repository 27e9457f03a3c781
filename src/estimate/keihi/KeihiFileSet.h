// Reading the expense rows of another company's job (link import). Kept apart from the sheet's
// table so that the reader's row constants and the expense masters' stay in separate units.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "common/KoujiChain.h"
#include "common/KoujiFile.h"

// Opens the other job's file of `kind` (5, 8 or 24) at the path without extension, loads its
// directory into `directory` (1000 entries) and calls `item` for every live entry (a key and no
// deleted mark) with the 50 rows of 69 bytes read into a zeroed table at their row numbers.
// False when the file is missing or cannot be read; `item` returns false to stop.
bool ForEachImportedKeihiItem(KoujiFileKind kind, const std::filesystem::path& pathWithoutExtension,
                              KoujiDirEntry* directory,
                              const std::function<bool(std::int32_t key, unsigned char* rows)>& item);
