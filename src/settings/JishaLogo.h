// One company logo: the whole bitmap file 自社ロゴ.bmp (company 1) or 自社ロゴ２.bmp (company 2)
// of the data folder, kept only when its headers are sound. The screen draws it through
// DrawJishaLogo (settings/ui); the print forms through DrawScaled on their form device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/BmpHeader.h"

class IFormDevice;

class CJishaLogo {
public:
    // Reads the logo file of company `which` (0 or 1). A missing, unreadable or damaged file
    // leaves no logo.
    void Load(int which);
    bool IsLoaded() const { return info_.has_value(); }
    const std::string& Bytes() const { return bytes_; }
    const std::optional<BmpInfo>& Info() const { return info_; }
    int Which() const { return which_; }

    // Draws the logo with its top-left corner at (x, y below the page's top) on a form device,
    // scaled by the larger of 1000 % and the percentage that fits the available area (so a
    // small logo can come out larger than the area). Nothing without a logo.
    void DrawScaled(IFormDevice& device, int x, int y, int width, int height) const;
    // The logo's pixel size; without a logo, the built-in logo's 128 x 128.
    void GetSize(int& width, int& height) const;

    // The logo file of company 0 or 1 in the data folder.
    static std::filesystem::path FilePath(int which);
    // True when `bytes` is a bitmap file this system draws: both headers whole, "BM", offsets
    // and image inside the file, at most 256 colour-table entries.
    static bool IsUsableBitmap(const std::string& bytes);
    // The 64 x 64 white 8-bit bitmap (5,174 bytes) the editor opens when there is no logo yet.
    static std::string BlankLogo();
    // The built-in logo (128 x 128, 24 bits) the forms show where a company has none.
    static std::string BuiltInLogo();

private:
    std::string bytes_;
    std::optional<BmpInfo> info_;
    int which_ = 0;
};
