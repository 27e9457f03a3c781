// Rounding steps (端数処理) of the four kinds of amount, and the installation's defaults in
// 端数設定.inf in the program folder, which every new job copies.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)
struct HasuuSetteiRec {
    std::int32_t item = 0;  // 0 工事項目合計, 1 労務費, 2 率計算経費, 3 同上付属品等
    std::int32_t mode = 0;  // 0 none, 1 100 yen, 2 1,000 yen, 3 10,000 yen
    std::int64_t step = 0;  // money scale, derived from the mode
};
#pragma pack(pop)
static_assert(sizeof(HasuuSetteiRec) == 16);

// One set: the four items in order, 64 bytes.
using HasuuSetteiSet = std::array<HasuuSetteiRec, 4>;
static_assert(sizeof(HasuuSetteiSet) == 64);

// 0, 1,000,000, 10,000,000 or 100,000,000 for modes 0-3; 0 for any other mode.
std::int64_t HasuuStepOfMode(int mode);
// Items 0-3, all without rounding.
HasuuSetteiSet NoRoundingSet();

// The item labels and the radio-button columns shared by the rounding pane and dialog 328:
// the button of item i and column c has id 2131 + 4 i + c; column c stands for mode 3 - c.
inline constexpr int kHasuuFirstButtonId = 2131;
inline constexpr const char* kHasuuItemLabels[4] = {"工事項目合計", "労務費", "率計算経費",
                                                    "同上付属品等"};
inline constexpr const char* kHasuuColumnCaptions[4] = {"10,000", "1,000", "100", "端数処理なし"};
inline int HasuuModeOfColumn(int column) { return 3 - column; }
inline int HasuuColumnOfMode(int mode) { return 3 - mode; }

// The rounding defaults' accessor and the working set that the rounding pane edits.
class CHasuuSettei {
public:
    // Works on 端数設定.inf of the program folder in force (or `path` when given).
    CHasuuSettei();
    explicit CHasuuSettei(std::filesystem::path path);
    virtual ~CHasuuSettei() = default;

    // Items 0-3 without rounding, then the file's whole 16-byte records in turn (at most
    // four), each step derived from its mode; clears the modified flag.
    void Load(HasuuSetteiSet& set);
    // Rewrites each record's step from its mode, then the file. A failure shows
    // "端数情報ファイルの保存でエラーしました！" and leaves the old file; returns false.
    bool Save(HasuuSetteiSet& set);

    void LoadWorking() { Load(set_); }
    const HasuuSetteiSet& Working() const { return set_; }
    // Sets an item's mode; the modified flag is set only when it changes.
    bool SetMode(int item, int mode);

    bool IsModified() const { return modified_; }
    // Saves the working set when modified, then clears the flag.
    bool Commit();
    void ClearModified() { modified_ = false; }

private:
    std::filesystem::path FilePath() const;

    std::filesystem::path path_;
    HasuuSetteiSet set_ = NoRoundingSet();
    bool modified_ = false;
};
