/*
 * Loads a company's logo bitmap, draws it scaled on a form device, and builds two substitute
 * bitmaps byte by byte. Load fills bytes_ and info_ together or leaves both empty, so DrawScaled
 * and GetSize need to test only info_. BlankLogo and BuiltInLogo start with the 54 bytes from
 * Headers and append the rest themselves, so the sizes they pass must match what they append.
 */
#include "settings/JishaLogo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/Folders.h"
#include "platform/FileIo.h"
#include "platform/FormDevice.h"

namespace {

void Put16(std::string& s, std::uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void Put32(std::string& s, std::uint32_t v)
{
    // Low byte first, as bitmap headers require: 5174 (0x1436) becomes 36 14 00 00.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// File header and 40-byte info header of an uncompressed bitmap.
std::string Headers(int width, int height, int bits, std::uint32_t fileSize, std::uint32_t pixelOffset,
                    std::uint32_t imageSize, std::uint32_t xPerMetre, std::uint32_t yPerMetre)
{
    std::string s;
    s += "BM";
    Put32(s, fileSize);
    Put16(s, 0);
    Put16(s, 0);
    Put32(s, pixelOffset);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, static_cast<std::uint32_t>(height));
    Put16(s, 1);
    Put16(s, static_cast<std::uint16_t>(bits));
    Put32(s, 0);  // no compression
    Put32(s, imageSize);
    Put32(s, xPerMetre);
    Put32(s, yPerMetre);
    Put32(s, 0);  // colours used
    Put32(s, 0);  // colours important
    return s;
}

}  // namespace

std::filesystem::path CJishaLogo::FilePath(int which)
{
    return Folders::Home() / (which == 1 ? "自社ロゴ２.bmp" : "自社ロゴ.bmp");
}

bool CJishaLogo::IsUsableBitmap(const std::string& bytes)
{
    const auto info = ParseBmpHeader(bytes);
    return info && info->paletteEntries <= 256;
}

void CJishaLogo::Load(int which)
{
    which_ = which == 1 ? 1 : 0;
    // The old logo is dropped before reading, so a failed reload cannot leave the previous
    // company's picture behind.
    info_.reset();
    bytes_.clear();
    auto bytes = ReadWholeFile(FilePath(which_), kPictureFileLimit);
    if (!bytes || !IsUsableBitmap(*bytes)) return;
    bytes_ = std::move(*bytes);
    info_ = ParseBmpHeader(bytes_);
}

void CJishaLogo::DrawScaled(IFormDevice& device, int x, int y, int width, int height) const
{
    if (!info_) return;
    const std::int64_t pw = info_->width, ph = info_->height;
    const std::int64_t byWidth = pw > 0 ? std::int64_t(width) * 100 / pw : 1000;
    const std::int64_t byHeight = ph > 0 ? std::int64_t(height) * 100 / ph : 1000;
    // A 200 x 100 picture in a 1000 x 1000 area gives 500 and 1000 percent; the smaller, 500, is
    // raised to 1000, and the picture comes out 2000 x 1000. In a 4000 x 3000 area the smaller is
    // 2000, and it comes out 4000 x 2000.
    const std::int64_t scale = std::max<std::int64_t>(std::min(byWidth, byHeight), 1000);
    const auto w = static_cast<int>(pw * scale / 100), h = static_cast<int>(ph * scale / 100);
    // The forms' y axis points up: the top is at -y and the picture extends downwards.
    device.DrawPicture(bytes_, FormRect{x, -y, x + w, -y - h});
}

void CJishaLogo::GetSize(int& width, int& height) const
{
    if (info_) {
        width = info_->width;
        height = info_->height;
        return;
    }
    // The built-in logo is part of the program, so it is always there.
    width = 128;
    height = 128;
}

std::string CJishaLogo::BlankLogo()
{
    // The pixels start at 54 + 256 * 4 = 1078, and 64 * 64 one-byte pixels bring the file to 1078
    // + 4096 = 5174 bytes.
    std::string s = Headers(64, 64, 8, 5174, 1078, 4096, 3790, 3800);
    static constexpr unsigned char k8[8] = {0, 32, 64, 96, 128, 160, 192, 255};
    static constexpr unsigned char k4[4] = {0, 64, 128, 255};
    for (int i = 0; i < 256; ++i) {
        // The index holds three bits of red, three of green and two of blue. Index 31 has red 0,
        // green 7 and blue 3, which is cyan; index 255 is white, the value that fills the pixels
        // below.
        s += static_cast<char>(k4[i & 3]);         // blue
        s += static_cast<char>(k8[(i >> 2) & 7]);  // green
        s += static_cast<char>(k8[i >> 5]);        // red
        s += '\0';
    }
    s.append(4096, static_cast<char>(0xFF));
    return s;
}

std::string CJishaLogo::BuiltInLogo()
{
    // A navy-framed white square with a house under a roof: the place of a logo, drawn here.
    constexpr int n = 128, stride = n * 3;
    // A row takes 128 * 3 = 384 bytes, already a multiple of four, so the rows need no padding.
    std::string s = Headers(n, n, 24, 54 + stride * n, 54, stride * n, 2835, 2835);
    for (int row = 0; row < n; ++row) {
        const int y = n - 1 - row;  // rows are stored bottom-up
        for (int x = 0; x < n; ++x) {
            const bool frame = x < 6 || x >= n - 6 || y < 6 || y >= n - 6;
            // Two slanting bands 12 pixels wide: at y = 44 the limit is 20 * 5 / 4 = 25, so
            // distances 14 to 25 from the centre are painted.
            const bool roof = y >= 24 && y < 64 && std::abs(x - 64) <= (y - 24) * 5 / 4 &&
                              std::abs(x - 64) > (y - 24) * 5 / 4 - 12;
            const bool walls = y >= 60 && y < 104 && ((x >= 34 && x < 42) || (x >= 86 && x < 94));
            const bool floor = y >= 96 && y < 104 && x >= 34 && x < 94;
            const bool door = y >= 74 && y < 96 && x >= 56 && x < 72;
            const bool navy = frame || roof || walls || floor || door;
            s += static_cast<char>(navy ? 0x80 : 0xFF);  // blue
            s += static_cast<char>(navy ? 0x20 : 0xFF);  // green
            s += static_cast<char>(navy ? 0x10 : 0xFF);  // red
        }
    }
    return s;
}
