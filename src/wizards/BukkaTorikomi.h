// The price-book import: the class names of the book's classification disk into the mapping
// database (Chubri, Syobri), and a material file of the book into the labour-rated table 建設物価
// (table kind 2): its 4-digit middle classes become major categories, its 7-digit small classes
// middle categories, its 11-digit materials material rows. The medium is outside input: lines
// are read in bounded pieces, codes become keys only through their digits, and texts reach the
// databases only as bound values, cut at character boundaries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "materials/bugake/ZairyouDb.h"
#include "platform/DriveTable.h"
#include "wizards/BukkaTaiouDb.h"
#include "wizards/HokanSagyou.h"

namespace BukkaTorikomi {

inline constexpr const char* kMarkerName = "建設物価分類.chk";
inline constexpr const char* kErrorCaption = "取り込みエラー";
inline constexpr std::size_t kMaxLine = 255;

// The division (材料区分) of a middle class by its first two digits.
int KubunFromCode(std::string_view twoChars);

// The drive list of the wizard: every drive of the table in letter order, "A: (フロッピーディスク)",
// "E: (MO 又は取出可能ディスク)", "Q: (ＣＤ－ＲＯＭ)", "C: (ハードディスク)", "N: (ネットワークドライブ)".
std::vector<HokanSagyou::DriveEntry> DriveEntries(const std::vector<Drive>& drives);

// The marker says the names were imported: it opens, holds 4 bytes and the value 1.
bool BunruiImported();
// False when the marker could not be written; `error` then says why.
bool WriteMarker(std::string* error = nullptr);

// The lines of a text file as the book's reader takes them: up to each line feed, at most 255
// bytes (a longer line goes on as the next one), without CR and LF.
class LineReader {
public:
    bool Open(const std::filesystem::path& path);
    // The next line, or nothing at the end (or on a read error).
    std::optional<std::string> Next();
    // The bytes the last line took from the file, its line feed included.
    std::uint64_t LastSize() const { return lastSize_; }

private:
    bool Fill();
    int fd_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    bool eof_ = false;
    std::uint64_t lastSize_ = 0;

public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
};

// The file named `name` at the drive root, matched exactly; nothing when missing or not a plain
// file.
std::optional<std::filesystem::path> RootFile(const std::filesystem::path& root, std::string_view name);
// The material file: the first plain file at the root without an extension (by name order,
// the classification files Chubri and Syobri aside).
std::optional<std::filesystem::path> MaterialFile(const std::filesystem::path& root);

// Classification lines into records; false for a line that gives no code.
bool ParseChubri(std::string_view line, BukkaChuubunruiRec& out);
bool ParseShoubri(std::string_view line, BukkaShoubunruiRec& out);

// The classification import. Reports its refusals itself (caption "取り込みエラー"), each failure
// in one message with its cause. The names go in as one unit: a refused write (or marker) stops
// the step, the names stay as they were and the marker is not written.
enum class BunruiResult { Done, NoChubri, NoSyobri, NoDatabase, WriteRefused };
inline constexpr const char* kBunruiRefusedText =
    "分類名称を書き込めなかったため、取り込みを取り消しました。分類名称は取り込まれていません。";
inline constexpr const char* kMarkerRefusedText =
    "分類名称の取り込みを記録できませんでした。もう一度取り込んでください。";
BunruiResult ImportBunrui(const std::filesystem::path& root, const std::function<void(std::uint64_t total)>& onStart,
                          const std::function<void(std::uint64_t advance)>& onAdvance);

// One parsed line of a material file (CP932 texts).
struct BukkaLineRec {
    char code[12] = {};
    char name[33] = {};
    char spec[37] = {};
    char unit[9] = {};
    char price[12] = {};
};
// The unit name of a two-character code, or empty ("00", past "99", not digits).
std::string UnitName(std::string_view code);
// A code's digits as a number (each character's low four bits).
std::int64_t KeyFromCode(std::string_view code);
// X × P ÷ S rounded half up to 0.1 yen (1000 in the money scale), computed without overflow;
// P when X or S is 0.
std::int64_t SplitRank(std::int64_t x, std::int64_t s, std::int64_t p);

class CTorikomiBukka {
public:
    enum PriceMode { kIntoPrices = 0, kIntoCosts = 1 };

    int priceMode = kIntoPrices;
    std::function<void(std::uint64_t)> onAdvance;

    // 1 a material line, 0 skip, -1 not a price-book line.
    static int ParseLine(std::string_view line, BukkaLineRec& out);

    // Imports the file: 1 when at least one material line was written and no line was refused,
    // 0 when no material line was written, -1 when the file is not a price-book file (the lines
    // before the refused one stay imported), kTold when the material table or the file cannot be
    // opened or a write was refused (nothing of the file stays; the cause was shown, once).
    static constexpr int kTold = -2;
    int ImportFile(const std::filesystem::path& path, CBukkaTaiouDb& names);

    int MaterialsWritten() const { return written_; }

private:
    // False when the write was refused (its message was shown).
    bool EnsureDaibunrui(std::string_view code4);
    bool EnsureChuubunrui(std::string_view code7, std::string_view code4);
    bool WriteShousai(const BukkaLineRec& line, std::string_view code7);
    static std::int16_t TakeRow(std::vector<std::int64_t>& slots, std::int64_t key);

    CZairyouDb db_;
    CBukkaTaiouDb* names_ = nullptr;
    std::vector<std::int64_t> majors_, middles_, details_;
    int division_ = -1;
    std::int64_t majorKey_ = 0;
    std::int64_t middleKey_ = 0;
    int written_ = 0;
};

}  // namespace BukkaTorikomi
