// Rounding steps (端数処理) of the four kinds of amount, and the installation's defaults in
// 端数設定.inf in the data folder, which every new job copies.
#pragma once

#include <filesystem>

#include "common/HasuuSetteiRec.h"

// The item labels and the radio-button columns shared by the rounding pane and dialog 328:
// the button of item i and column c has id 2131 + 4 i + c; column c stands for mode 3 - c.
inline constexpr int kHasuuFirstButtonId = 2131;
inline constexpr const char* kHasuuItemLabels[4] = {"工事項目合計", "労務費", "率計算経費",
                                                    "同上付属品等"};
inline constexpr const char* kHasuuColumnCaptions[4] = {"10,000", "1,000", "100", "端数処理なし"};
inline int HasuuModeOfColumn(int column) { return 3 - column; }
inline int HasuuColumnOfMode(int mode) { return 3 - mode; }

// The rounding defaults' accessor and the working set that the rounding pane edits.
class HasuuSettei {
public:
    // Works on 端数設定.inf of the data folder in force (or `path` when given).
    HasuuSettei();
    explicit HasuuSettei(std::filesystem::path path);
    ~HasuuSettei() = default;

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
    // Saves the working set when modified, then clears the flag; false, the flag kept, when the
    // save failed.
    bool Commit();
    void ClearModified() { modified_ = false; }

private:
    std::filesystem::path FilePath() const;

    std::filesystem::path path_;
    HasuuSetteiSet set_ = NoRoundingSet();
    bool modified_ = false;
};
