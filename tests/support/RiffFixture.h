// Drawing fixtures: a small RIFF writer of the tests' own, written from the file layout (so the
// readers are never checked against the program's writer), and the texts of a .TCF header.
#pragma once

#include <cstdint>
#include <string>

namespace riff_fixture {

inline std::string Le32(std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string Le16(std::uint16_t v) { return std::string{char(v), char(v >> 8)}; }
// One chunk with its pad byte.
inline std::string Chunk(const std::string& id, const std::string& data)
{
    return id + Le32(static_cast<std::uint32_t>(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}
inline std::string Riff(const std::string& form, const std::string& body)
{
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + body.size())) + form + body;
}
// A header text: its length with the NUL, the bytes, the NUL.
inline std::string TcfText(const std::string& t) { return Le32(static_cast<std::uint32_t>(t.size() + 1)) + t + '\0'; }

// A .TCF header of the sequence the CAD writes, with a title and the paper A2 横.
inline std::string TcfHead(const std::string& title)
{
    std::string h = Le32(1) + Le16(0);
    for (int i = 0; i < 7; ++i) h += TcfText(i == 3 ? title : "");
    h += std::string(28, '\0');
    for (int i = 0; i < 7; ++i) h += TcfText("");
    const double scale = 1;
    h += std::string(32, '\0') + std::string(reinterpret_cast<const char*>(&scale), 8) + Le16(0x0012) + TcfText("") +
         std::string(4, '\0');
    return h;
}

}  // namespace riff_fixture
