// SQL text helpers of the database layer (internal).
#pragma once

#include <string>
#include <string_view>

namespace dao_sql {

// An identifier in double quotes, inner quotes doubled. Names come from the code's constants;
// quoting keeps any of them (Japanese, "利益率(%)") a plain name.
inline std::string Quote(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace dao_sql
