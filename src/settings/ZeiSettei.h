// The installation's consumption-tax defaults (税設定.inf in the data folder): the tax's
// name, its rate, and whether new quotations and new invoices start with tax. Every reader
// goes to the file, so each call sees what is on disk at that moment.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)
struct ZeiSetteiRec {
    char name[10];              // CP932, NUL-padded
    char terminator;            // always 0
    char reserved1[5];          // not interpreted
    std::int64_t rate;          // percent x 10,000 (50000 = 5 %)
    std::int16_t mitsumoriAri;  // 1: a new quotation starts with tax
    std::int16_t seikyuuAri;    // 1: a new invoice starts with tax
    char reserved2[4];          // not interpreted
};
#pragma pack(pop)
static_assert(sizeof(ZeiSetteiRec) == 32);

// "消費税", 5 %, no tax on new quotations and invoices; reserved bytes zero.
ZeiSetteiRec DefaultZeiSettei();
// The rate of a data folder that holds no 税設定.inf yet: today's standard rate, 10 %.
inline constexpr std::int64_t kNewFolderRate = 100000;

// The tax settings' accessor and the working copy that the tax pane edits.
class ZeiSettei {
public:
    static constexpr std::size_t kNameBytes = 10;

    // Works on 税設定.inf of the data folder in force (or `path` when given).
    ZeiSettei();
    explicit ZeiSettei(std::filesystem::path path);
    ~ZeiSettei() = default;

    // Fills `rec` with the defaults, then with the file's first 32 bytes when it has that
    // many; sets the loaded flag (when `rec` is the working copy) and clears the modified flag.
    void Load(ZeiSetteiRec& rec);
    // Rewrites the file with `rec`. A failure is reported ("not saved") and returns false; the
    // old file stays.
    bool Save(const ZeiSetteiRec& rec) const;
    // 1 when the asked side (non-zero: invoices) starts with tax, else 0.
    int IsZeiAri(int seikyuu);
    // Re-reads the file and writes it back with `rate` when the stored rate differs; name and
    // flags stay as stored. False only when a needed write failed.
    bool SaveZeiritsu(std::int64_t rate);

    // The working copy (loaded by LoadWorking) and its edits, which set the modified flag
    // only when a value changes.
    void LoadWorking() { Load(rec_); }
    const ZeiSetteiRec& Working() const { return rec_; }
    std::string Name() const;  // CP932
    // Stores the first 10 bytes (cut at a character boundary) when they differ.
    bool SetName(std::string_view cp932);
    bool SetRate(std::int64_t rate);
    // Rate typed in the pane: ignored (false) when it does not parse.
    bool SetRateText(std::string_view utf8);
    bool SetFlag(int seikyuu, int value);

    bool IsModified() const { return modified_; }
    // Saves the working copy when modified, then clears the flag. False when the save failed
    // (the file then stays as it was, and the flag stays for the next save).
    bool Commit();
    void ClearModified() { modified_ = false; }

private:
    std::filesystem::path FilePath() const;

    std::filesystem::path path_;
    ZeiSetteiRec rec_ = DefaultZeiSettei();
    bool loaded_ = false;
    bool modified_ = false;
};
