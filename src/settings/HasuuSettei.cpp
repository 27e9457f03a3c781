/*
 * Loads, edits and saves the rounding modes of four items as a plain array of records. The mode is
 * the authority: the step is worked out from it on load, on edit and on save, so a step stored in
 * the file is not used. SetMode marks the working set modified, and Commit writes it only then.
 */
#include "settings/HasuuSettei.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/FileIo.h"

HasuuSettei::HasuuSettei() : HasuuSettei(std::filesystem::path()) {}

HasuuSettei::HasuuSettei(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path HasuuSettei::FilePath() const
{
    return path_.empty() ? Folders::Home() / "端数設定.inf" : path_;
}

void HasuuSettei::Load(HasuuSetteiSet& set)
{
    set = NoRoundingSet();
    if (auto bytes = ReadWholeFile(FilePath())) {
        // Division drops a trailing partial record: 40 bytes give 40 / 16 = 2 records, and items 2
        // and 3 keep the no-rounding values set above.
        const std::size_t whole = std::min<std::size_t>(bytes->size() / sizeof(HasuuSetteiRec), 4);
        for (std::size_t i = 0; i < whole; ++i) {
            HasuuSetteiRec rec;
            std::memcpy(&rec, bytes->data() + i * sizeof rec, sizeof rec);
            set[i].item = rec.item;
            set[i].mode = rec.mode;
            set[i].step = HasuuStepOfMode(rec.mode);
        }
    }
    modified_ = false;
}

bool HasuuSettei::Save(HasuuSetteiSet& set)
{
    for (HasuuSetteiRec& rec : set) rec.step = HasuuStepOfMode(rec.mode);
    return SaveSettingsFile(FilePath(), std::string_view(reinterpret_cast<const char*>(set.data()), sizeof set),
                            "端数情報ファイルの保存でエラーしました！");
}

bool HasuuSettei::SetMode(int item, int mode)
{
    if (item < 0 || item > 3 || set_[item].mode == mode) return false;
    set_[item].mode = mode;
    set_[item].step = HasuuStepOfMode(mode);
    modified_ = true;
    return true;
}

bool HasuuSettei::Commit()
{
    // A failed save keeps the change marked for the next one.
    if (modified_ && Save(set_)) modified_ = false;
    return !modified_;
}
