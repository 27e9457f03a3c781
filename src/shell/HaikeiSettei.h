// Background settings: the picture behind the screens, the user's company name and the dealer's
// name, read at start-up from "背景.inf" and "販売会社.INF" and written back to "背景.inf" at
// the end of the run. Text is kept as the files hold it (CP932 bytes).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/BmpHeader.h"

enum class HaikeiPlacement { Stretch = 0, Centre = 1, Tile = 2 };  // 調整, 中央, 敷詰

// A picture file held in memory; `info` is set only when its bitmap header is valid.
struct HaikeiPicture {
    std::string bytes;
    std::optional<BmpInfo> info;
    HaikeiPlacement placement = HaikeiPlacement::Stretch;
    unsigned long long serial = 0;  // changes with every load, so painters know to decode again
    bool IsBitmap() const { return info.has_value(); }
};

class CHaikeiSettei {
public:
    static constexpr size_t kCompanyNameMax = 32;
    static constexpr size_t kPathMax = 80;
    static constexpr size_t kDealerMax = 40;

    ~CHaikeiSettei();

    // Start-up: "背景.inf", the two pictures, then "販売会社.INF". Missing files keep defaults.
    void Load();
    // Writes "背景.inf" (only when Load ran), whole or not at all. A failed write is told to
    // the user and returns false; the settings stay in memory for the rest of the run.
    bool Save();
    bool IsLoaded() const { return loaded_; }

    const std::string& CompanyName() const { return companyName_; }  // CP932
    const std::string& DealerName() const { return dealerName_; }    // CP932
    const std::string& BackgroundPath() const { return backgroundPath_; }  // CP932
    const std::string& BreakPath() const { return breakPath_; }
    const HaikeiPicture& Background() const { return background_; }
    const HaikeiPicture& BreakPicture() const { return break_; }

    // Changes from the dialogs (values cut to their field sizes at a character boundary).
    void SetCompanyName(const std::string& cp932);
    void SetBackground(const std::string& cp932Path, HaikeiPlacement placement);

    // The product title drawn over the background (UTF-8): depends on the CAD link.
    static const char* ProductTitle(bool cadFound);

    // For tests: back to the state before start-up.
    void Reset();

private:
    void ReadSettingsFile();
    void ReadDealerFile();
    static void LoadPicture(const std::string& cp932Path, HaikeiPicture& picture);

    bool loaded_ = false;
    std::string companyName_;
    std::string dealerName_;
    std::string backgroundPath_;
    std::string breakPath_;
    HaikeiPicture background_;
    HaikeiPicture break_;
};

// The one global object.
CHaikeiSettei& TheHaikeiSettei();

std::filesystem::path HaikeiSettingsFile();  // program folder / "背景.inf"
std::filesystem::path DealerFile();          // program folder / "販売会社.INF"

// Where the copies of a picture of `picW` × `picH` go in an area of `areaW` × `areaH` (area
// coordinates; the caller clips to the area). Stretch gives one rectangle of the area's size.
struct PictureCell {
    int x, y, w, h;
};
std::vector<PictureCell> PicturePlacements(int areaW, int areaH, int picW, int picH,
                                           HaikeiPlacement placement);
