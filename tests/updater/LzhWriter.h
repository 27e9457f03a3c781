// Writes small LHA archives of stored (-lh0-) entries with level-0 headers, names given as raw
// bytes (CP932, hostile ones too), so the tests need no archiver.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct LzhEntry {
    std::string name;  // raw header bytes: "DIR\\FILE.DAT", "../x", "C:\\x"
    std::string data;
    bool badCrc = false;
    long long declared = -1;  // the original size the header gives, when not the data's
};

inline std::uint16_t LzhCrc16(const std::string& data)
{
    std::uint16_t crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

inline std::string LzhArchiveBytes(const std::vector<LzhEntry>& entries)
{
    std::string out;
    auto le32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    for (const LzhEntry& e : entries) {
        std::string h;  // from the method on: what the header size and checksum cover
        h += "-lh0-";
        le32(h, static_cast<std::uint32_t>(e.data.size()));  // packed size
        le32(h, static_cast<std::uint32_t>(e.declared >= 0 ? e.declared : static_cast<long long>(e.data.size())));  // original size
        le32(h, 0x5A8C6000);                                 // DOS time stamp, 2025-04-12
        h.push_back(0x20);                                   // attribute: archive
        h.push_back(0);                                      // header level 0
        h.push_back(static_cast<char>(e.name.size()));
        h += e.name;
        const std::uint16_t crc = static_cast<std::uint16_t>(LzhCrc16(e.data) ^ (e.badCrc ? 1 : 0));
        h.push_back(static_cast<char>(crc & 0xFF));
        h.push_back(static_cast<char>(crc >> 8));
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        out.push_back(static_cast<char>(h.size()));
        out.push_back(static_cast<char>(sum & 0xFF));
        out += h;
        out += e.data;
    }
    out.push_back(0);
    return out;
}

inline void WriteLzh(const std::filesystem::path& file, const std::vector<LzhEntry>& entries)
{
    std::ofstream(file, std::ios::binary) << LzhArchiveBytes(entries);
}
