// MASTER/合計名称.mas: the default names of the material-total and expense-total lines, two
// text lines ended by CR LF. Every job starts from them before its customer's and its own
// settings apply.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class CGoukeiMeishouFile {
public:
    static constexpr std::size_t kNameBytes = 20;

    static std::filesystem::path BuildPath();
    // Fills the two names (CP932, at most 20 bytes each, cut at a character boundary) and
    // returns true; a missing or unreadable file returns false and leaves them alone. A file of
    // one line gives an empty second name.
    static bool Read(std::string& zairyou, std::string& keihi);
    // Rewrites the file through the atomic write. A failure is shown to the user (the default
    // names were not saved) and returns false.
    static bool Write(std::string_view zairyou, std::string_view keihi);
};
