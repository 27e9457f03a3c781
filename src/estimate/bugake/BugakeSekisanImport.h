// Reads the labour-rated result rows and labour settings of another job's files (an estimate
// handed over by another company), item by item. Kept apart from the sheet's table so that the
// file reader's row constants stay out of the sheet's includes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/SekisanKekkaRec.h"

struct BugakeSekisanImportItem {
    std::int32_t key = 0;
    std::vector<SekisanKekkaRec> rows;  // 1100, placed by row number, texts NUL-bounded
    bool hasRoumu = false;
    BugakeRoumuRec roumu{};             // texts NUL-bounded; not range-checked here
};

// Calls `take` for every live item of the source's .BSK directory. False when the directory
// could not be read.
bool ReadBugakeSekisanItems(const std::filesystem::path& source,
                            const std::function<void(const BugakeSekisanImportItem&)>& take);
