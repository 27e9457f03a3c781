// Small helpers for the job-file tests: raw file access and expected directory files built from
// the layout (head, 1000 entries of 12 bytes, slots of link + payload).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "support/TestEnv.h"

inline std::string ReadBytes(const std::filesystem::path& path)
{
    auto content = ReadWholeFile(path, std::size_t{1} << 30);
    return content ? *content : std::string();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A payload of `size` bytes, all `fill`.
inline std::string Payload(char fill, int size)
{
    return std::string(static_cast<std::size_t>(size), fill);
}

// A directory file: head "nnnnnnnn ffffffff" in hex, entries by index in hex (12 bytes each),
// then the slots, each a link in hex followed by its payload bytes.
struct ExpectedDir {
    std::string headHex;
    std::map<int, std::string> entryHex;
    std::vector<std::pair<std::string, std::string>> slots;  // link hex, payload

    std::string Bytes() const
    {
        std::string out = HexToBytes(headHex);
        std::string dir(12000, '\0');
        for (const auto& [index, hex] : entryHex) dir.replace(static_cast<std::size_t>(index) * 12, 12, HexToBytes(hex));
        out += dir;
        for (const auto& [link, payload] : slots) out += HexToBytes(link) + payload;
        return out;
    }
};

// Compares two byte strings and names the first differing offset.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    auto around = [i](const std::string& s) {
        std::size_t from = i >= 8 ? i - 8 : 0;
        return BytesToHex(s.substr(std::min(from, s.size()), 24));
    };
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " / " << expected.size()
                                         << ", first difference at offset " << i << "\n  actual:   "
                                         << around(actual) << "\n  expected: " << around(expected);
}
