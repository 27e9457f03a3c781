// A CP932 update script for the tests: the 41 fixed lines, then the records.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Cp932.h"

struct ScriptLines {
    std::vector<std::string> fixed = std::vector<std::string>(41);  // UTF-8, lines 1-41
    std::vector<std::string> records;                               // UTF-8, lines 42 on

    ScriptLines()
    {
        fixed[0] = "Hobarumitse";
        for (int i = 1; i < 15; ++i) fixed[i] = "NULL";
        fixed[15] = "C:\\HOBARUMITSE";
        fixed[17] = "0";
        fixed[18] = "NULL";
        fixed[19] = "0";
        for (int i = 26; i < 41; ++i) fixed[i] = "キーワード" + std::to_string(i - 25);
    }
    std::string& Line(int n) { return fixed[n - 1]; }

    std::string Bytes() const
    {
        std::string out;
        for (const auto& l : fixed) out += Utf8ToCp932(l).value() + "\r\n";
        for (const auto& l : records) out += Utf8ToCp932(l).value() + "\r\n";
        return out;
    }
    void Write(const std::filesystem::path& file) const { std::ofstream(file, std::ios::binary) << Bytes(); }
};
