// The CP932 form of one of a sheet's own texts (row names such as "合　　　計"), converted once:
// a conversion opens the codec, which costs more than laying out a row.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/Cp932.h"

inline const std::string& SheetSjis(const char* utf8)
{
    static std::unordered_map<std::string, std::string> cache;
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, Utf8ToCp932(utf8).value_or(std::string())).first;
    return it->second;
}
