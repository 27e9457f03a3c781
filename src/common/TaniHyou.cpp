/*
 * Holds 120 numbered unit names as CP932 and converts them to and from text lines of the form
 * 1,"name". Load fills in the defaults and then lays the file over them, while ReadFile alone
 * changes just the entries that the file's lines reach. Names from the defaults and from the file
 * both pass through SetName, which enforces the length limit. StoreEntries goes the other way,
 * from memory to text to disk, and undoes the memory change when the write fails.
 */
#include "common/TaniHyou.h"

#include <cstring>

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

const char* const kDefaultNames[] = {
    "㎞", "ｍ", "㎝", "㎜", "－", "㎏", "ｔ", "ｇ", "－", "－", "K㎡", "㎡",
    "坪", "平米", "立米", "式", "ヶ所", "個", "枚", "本", "基", "巻", "缶", "台",
    "組", "回", "件", "畳", "箱", "戸", "ﾕﾆｯﾄ", "ｾｯﾄ", "ｷｯﾄ", "丁", "双", "足",
    "着", "スパン", "連", "点", "日", "時間", "ヶ月", "人", "人工", "階", "棟",
};

}  // namespace

CTaniHyou::CTaniHyou() : CTaniHyou(std::filesystem::path()) {}

CTaniHyou::CTaniHyou(std::filesystem::path path) : path_(std::move(path))
{
    for (int i = 0; i < kCount; ++i) entries_[i].number = static_cast<std::uint16_t>(i + 1);
}

std::filesystem::path CTaniHyou::FilePath() const
{
    // Without a fixed path the master folder is asked for on each call, so a later read or write
    // uses the folder in force at that moment.
    return path_.empty() ? Folders::Master() / "単位表.mas" : path_;
}

void CTaniHyou::SetName(TaniRec& rec, std::string_view cp932)
{
    cp932 = cp932.substr(0, cp932.find('\0'));
    // Clearing all 10 bytes first provides the terminator, since at most 8 are copied, and leaves
    // no remains of a longer old name.
    std::memset(rec.name, 0, sizeof rec.name);
    std::size_t n = SjisFitLength(cp932, kNameBytes);
    std::memcpy(rec.name, cp932.data(), n);
}

bool CTaniHyou::Load()
{
    SetDefaults();
    return ReadFile();
}

void CTaniHyou::SetDefaults()
{
    for (int i = 0; i < kCount; ++i) {
        entries_[i].number = static_cast<std::uint16_t>(i + 1);
        const std::size_t defaults = sizeof kDefaultNames / sizeof kDefaultNames[0];
        // A default that cannot be converted to CP932 becomes an empty name.
        SetName(entries_[i], static_cast<std::size_t>(i) < defaults
                                 ? Utf8ToCp932(kDefaultNames[i]).value_or(std::string())
                                 : std::string());
    }
}

bool CTaniHyou::ReadFile()
{
    auto text = ReadWholeFile(FilePath());
    // Nothing has been touched yet, so after a failed read Load leaves the plain defaults in
    // place.
    if (!text) return false;
    ReadText(*text);
    return true;
}

void CTaniHyou::ReadText(std::string_view text)
{
    // The slot for a line without a usable number: after a line numbered 5, an unnumbered one
    // fills entry 6. A blank line counts too and empties its entry.
    unsigned expected = 1;
    for (int pass = 0; pass < kCount && !text.empty(); ++pass) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // A CR, ESC or other control byte ends the line's values (never a character's second byte).
        line = UpToControlByte(line.substr(0, line.find('\0')));

        // The number: the digits before the first comma, other characters skipped.
        std::size_t comma = line.find(',');
        std::uint16_t number = 0;
        for (char c : line.substr(0, comma))
            if (c >= '0' && c <= '9') number = static_cast<std::uint16_t>(number * 10 + (c - '0'));

        // The name: after the first double quote that follows, up to the next one or 8 bytes;
        // a double-byte character that does not fit whole ends it.
        std::string name;
        // Without a comma no name is looked for, yet the entry is still set: a line holding just 7
        // clears the name of entry 7.
        std::size_t quote = comma == std::string_view::npos ? comma : line.find('"', comma);
        if (quote != std::string_view::npos) {
            std::size_t p = quote + 1;
            while (p < line.size() && line[p] != '"') {
                std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(line[p])) ? 2 : 1;
                // With 7 bytes taken, a double-byte character would make 9, so the name ends at 7.
                if (name.size() + len > kNameBytes) break;
                if (len == 2 && (p + 1 >= line.size() || line[p + 1] == '"')) break;
                name.append(line.substr(p, len));
                p += len;
            }
        }

        unsigned used = number;
        if (used == 0 || used > static_cast<unsigned>(kCount)) used = expected;
        // Fails only when the running number has passed 120; such a line is dropped, though a
        // later line with a valid number is still stored.
        if (used >= 1 && used <= static_cast<unsigned>(kCount)) {
            TaniRec& rec = entries_[used - 1];
            rec.number = static_cast<std::uint16_t>(used);
            SetName(rec, name);
        }
        expected = used + 1;
    }
}

std::string CTaniHyou::FileText() const
{
    std::string out;
    for (const TaniRec& rec : entries_) {
        // The record's own number is written, not its position, so entries given to StoreEntries
        // must keep number = index + 1 to return to the same slot on the next read.
        out += std::to_string(rec.number);
        out += ",\"";
        out += SjisFieldText(rec.name);
        out += "\"\r\n";
    }
    return out;
}

bool CTaniHyou::WriteFile() const { return SaveSettingsFile(FilePath(), FileText()); }

bool CTaniHyou::StoreEntries(const Entries& entries)
{
    Entries old = entries_;
    // The new entries go in before the write because FileText builds its text from entries_.
    entries_ = entries;
    if (WriteFile()) return true;
    entries_ = old;
    return false;
}

CTaniHyou& GlobalTaniHyou()
{
    static CTaniHyou table;
    return table;
}

bool ReloadTaniHyou() { return GlobalTaniHyou().ReadFile(); }
