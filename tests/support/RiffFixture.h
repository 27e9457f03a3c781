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

}  // namespace riff_fixture
