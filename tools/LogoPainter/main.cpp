// Stand-in for the picture editor the own-company pane starts on a logo. It takes the logo's
// path as its one argument and rewrites it with a 100 x 50 picture of its own, then ends.
// For tests: $LOGO_PAINTER_HOLD names a file it waits for (at most 30 s) before it writes, so a
// test can look at the pane while the editor runs; $LOGO_PAINTER_SEEN names a file it copies
// what it found at the path into first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/FileIo.h"

namespace {

std::string Le32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// 100 x 50, 24 bits: a red band over green.
std::string Picture()
{
    constexpr int w = 100, h = 50, stride = 300;
    std::string s = "BM" + Le32(54 + stride * h) + Le32(0) + Le32(54) + Le32(40) + Le32(w) + Le32(h);
    s += std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(stride * h) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) s += row >= h / 2 ? std::string("\x00\x00\xff", 3) : std::string("\x00\xc0\x00", 3);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: LogoPainter <picture.bmp>\n");
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    if (const char* seen = std::getenv("LOGO_PAINTER_SEEN"); seen && *seen) {
        const std::string found = ReadWholeFile(path, kPictureFileLimit).value_or(std::string());
        WriteFileAtomic(seen, found);
    }
    if (const char* hold = std::getenv("LOGO_PAINTER_HOLD"); hold && *hold) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::error_code ec;
        while (!std::filesystem::exists(hold, ec) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WriteFileAtomic(path, Picture()) ? 0 : 1;
}
