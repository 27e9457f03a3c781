/*
 * Holds the company and dealer names and the background and break pictures. Load reads the
 * settings file, then the pictures it names, then the dealer file, and sets loaded_; until then
 * Save writes nothing, so an early exit cannot replace the file with empty values. Texts stay in
 * CP932 and are cut to their limits when read or set. PicturePlacements uses none of this state
 * and only computes where a picture is drawn.
 */
#include "shell/HaikeiSettei.h"

#include <array>

#include "common/Folders.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// Keys as the file holds them (CP932).
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// The order must match the HaikeiPlacement enumerators, since PlacementFromWord casts an index to
// the enum and Save casts back.
const std::array<const char*, 3> kPlacementWords = {"調整", "中央", "敷詰"};

std::string UpToControl(const std::string& s) { return std::string(UpToControlByte(s)); }

// Whole lines, each ending at its first control character. A 92-byte line buffer would cut a
// full-length path after its key ("背景ファイル = " is 15 bytes, the path up to 80) and lose the
// path's tail on the next start; the values are cut to their own limits instead.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find('\n', i);
        if (end == std::string::npos) end = text.size();
        // The cut also removes the CR of a CRLF line end, without which the placement words and
        // section names would not compare equal.
        lines.push_back(UpToControl(text.substr(i, end - i)));
        i = end + 1;
    }
    return lines;
}

std::string Cut(const std::string& s, size_t max) { return s.substr(0, SjisFitLength(s, max)); }

HaikeiPlacement PlacementFromWord(const std::string& cp932)
{
    for (size_t i = 0; i < kPlacementWords.size(); ++i)
        if (cp932 == Sjis(kPlacementWords[i])) return static_cast<HaikeiPlacement>(i);
    // An unknown or empty word falls back to centred.
    return HaikeiPlacement::Centre;
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

CHaikeiSettei::~CHaikeiSettei() = default;

CHaikeiSettei& TheHaikeiSettei()
{
    static CHaikeiSettei settings;
    return settings;
}

std::filesystem::path HaikeiSettingsFile() { return Folders::Home() / "背景.inf"; }
std::filesystem::path DealerFile() { return Folders::Home() / "販売会社.INF"; }

const char* CHaikeiSettei::ProductTitle(bool cadFound)
{
    return cadFound ? "ＺＶミトセ-連動" : "ＺＶミトセ-積算";
}

// Also clears loaded_, so Save writes nothing until the next Load.
void CHaikeiSettei::Reset()
{
    loaded_ = false;
    companyName_.clear();
    dealerName_.clear();
    backgroundPath_.clear();
    breakPath_.clear();
    background_ = HaikeiPicture();
    break_ = HaikeiPicture();
}

void CHaikeiSettei::Load()
{
    // Comes first because it supplies the picture paths. It clears nothing itself: a key absent
    // from the file leaves its member as it was, and Reset is what empties them. A missing file
    // still counts as loaded, so Save can create it.
    ReadSettingsFile();
    LoadPicture(backgroundPath_, background_);
    LoadPicture(breakPath_, break_);
    ReadDealerFile();
    loaded_ = true;
}

void CHaikeiSettei::ReadSettingsFile()
{
    const std::optional<std::string> file = ReadWholeFile(HaikeiSettingsFile());
    if (!file) return;
    const std::string kUser = Sjis("使用者 = "), kBack = Sjis("背景ファイル = "),
                      kBackPlace = Sjis("背景配置 = "), kBreak = Sjis("休憩ファイル = "),
                      kBreakPlace = Sjis("休憩配置 = "), kSecUser = Sjis("[使用者]"),
                      kSecBack = Sjis("[背景]"), kSecPlace = Sjis("[配置]");
    const std::vector<std::string> lines = SplitLines(*file);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Two layouts are accepted: "key = value" on one line, or a section name with its value on
        // the next line. In the second the extra ++i skips the value, so it is not tested as a
        // key. A section name on the last line yields an empty value.
        const std::string next = i + 1 < lines.size() ? lines[i + 1] : std::string();
        if (StartsWith(l, kUser)) {
            companyName_ = Cut(l.substr(kUser.size()), kCompanyNameMax);
        } else if (StartsWith(l, kBackPlace)) {
            background_.placement = PlacementFromWord(l.substr(kBackPlace.size()));
        } else if (StartsWith(l, kBack)) {
            backgroundPath_ = Cut(l.substr(kBack.size()), kPathMax);
        } else if (StartsWith(l, kBreakPlace)) {
            break_.placement = PlacementFromWord(l.substr(kBreakPlace.size()));
        } else if (StartsWith(l, kBreak)) {
            breakPath_ = Cut(l.substr(kBreak.size()), kPathMax);
        } else if (l == kSecUser) {
            companyName_ = Cut(next, kCompanyNameMax);
            ++i;
        } else if (l == kSecBack) {
            backgroundPath_ = Cut(next, kPathMax);
            ++i;
        } else if (l == kSecPlace) {
            background_.placement = PlacementFromWord(next);
            ++i;
        }
    }
}

void CHaikeiSettei::ReadDealerFile()
{
    dealerName_.clear();
    const std::optional<std::string> file = ReadWholeFile(DealerFile());
    if (!file) return;
    // Limited in length first, then ended at the first control character, so only the file's first
    // line counts.
    dealerName_ = UpToControl(file->substr(0, SjisFitLength(*file, kDealerMax)));
}

void CHaikeiSettei::LoadPicture(const std::string& cp932Path, HaikeiPicture& picture)
{
    static unsigned long long loads = 0;
    // One counter serves both pictures and rises on every call, even for an empty path or a failed
    // read, so no two loads share a serial and a changed serial shows that the picture was loaded
    // again.
    picture.serial = ++loads;
    picture.bytes.clear();
    picture.info.reset();
    if (cp932Path.empty()) return;
    // Only a regular file of picture size: a FIFO or a device named here must not stop start-up.
    const std::optional<std::string> file = ReadWholeFile(Utf8Path(Cp932ToUtf8(cp932Path)), kPictureFileLimit);
    if (!file) return;
    picture.info = ParseBmpHeader(*file);
    // The bytes are kept only when the header parses, so a picture without info has no bytes
    // either.
    if (picture.info) picture.bytes = *file;
}

void CHaikeiSettei::SetCompanyName(const std::string& cp932)
{
    companyName_ = Cut(cp932, kCompanyNameMax);
}

void CHaikeiSettei::SetBackground(const std::string& cp932Path, HaikeiPlacement placement)
{
    backgroundPath_ = Cut(cp932Path, kPathMax);
    background_.placement = placement;
    // Reads the file again even when only the placement changed, and from the shortened path,
    // which is the one Save will write.
    LoadPicture(backgroundPath_, background_);
}

bool CHaikeiSettei::Save()
{
    // Nothing loaded means nothing to save, which counts as success.
    if (!loaded_) return true;
    auto word = [](HaikeiPlacement p) { return Sjis(kPlacementWords[static_cast<int>(p)]); };
    const std::string crlf = "\r\n";
    std::string text;
    text += Sjis("使用者 = ") + companyName_ + crlf;
    text += Sjis("背景ファイル = ") + backgroundPath_ + crlf;
    text += Sjis("背景配置 = ") + word(background_.placement) + crlf;
    text += Sjis("休憩ファイル = ") + breakPath_ + crlf;
    text += Sjis("休憩配置 = ") + word(break_.placement) + crlf;
    // Written at every exit: a file that already holds these bytes is left alone, so an exit with
    // nothing changed neither fails on a full disk nor says so on an empty screen.
    if (FileHolds(HaikeiSettingsFile(), text)) return true;
    std::string error;
    if (!WriteFileAtomic(HaikeiSettingsFile(), text, &error)) {
        ShowFailure(WithCause("背景設定ファイルの書き込みエラー", error), kProductCaption, MsgIcon::None);
        return false;
    }
    return true;
}

std::vector<PictureCell> PicturePlacements(int areaW, int areaH, int picW, int picH,
                                           HaikeiPlacement placement)
{
    std::vector<PictureCell> cells;
    // Besides empty areas this rules out a picture size of 0, with which the tile loops below
    // would never advance.
    if (areaW <= 0 || areaH <= 0 || picW <= 0 || picH <= 0) return cells;
    switch (placement) {
    case HaikeiPlacement::Stretch:
        cells.push_back({0, 0, areaW, areaH});
        break;
    case HaikeiPlacement::Centre:
        // A 200 x 100 picture in an 800 x 600 area starts at (300, 250). A larger one starts at 0
        // instead of a negative offset, so its top left corner stays in view.
        cells.push_back({picW < areaW ? (areaW - picW) / 2 : 0,
                         picH < areaH ? (areaH - picH) / 2 : 0, picW, picH});
        break;
    case HaikeiPlacement::Tile:
        // Tiles keep their full size and may overhang: 300 x 250 pictures in 800 x 600 give three
        // columns and three rows, the last column reaching x 900.
        for (int y = 0; y < areaH; y += picH)
            for (int x = 0; x < areaW; x += picW) cells.push_back({x, y, picW, picH});
        break;
    }
    return cells;
}
