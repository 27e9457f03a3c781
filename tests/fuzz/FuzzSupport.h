// Shared by the fuzz targets and the seed generator: a private program folder, a message service
// that answers silently, raw file access and the oracle's failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// Once per process: a fresh program folder in the temporary folder with the nine folders, the
// configuration folder beside it, and every message answered with its default button unseen.
// Both are removed when the process ends.
const std::filesystem::path& ProgramFolder();

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// An oracle broke: names it and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* what, const char* file, int line);

// Inputs of targets that feed several readers: the first byte picks the reader, the rest is the
// file or text.
struct Selected {
    unsigned which;
    std::string_view rest;
};
inline Selected Select(const std::uint8_t* data, std::size_t size, unsigned count)
{
    if (size == 0) return {0, {}};
    return {data[0] % count, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                          \
    do {                                                          \
        if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__);     \
    } while (0)
