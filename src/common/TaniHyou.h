// The unit table: up to 120 unit names ("㎞", "個", "本", "式" …) offered by the unit picker
// and renamed in the unit maintenance window, kept in MASTER/単位表.mas.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct TaniRec {
    std::uint16_t number = 0;  // 1-120, the entry's position + 1
    char name[10] = {};        // CP932, at most 8 bytes, NUL-terminated; empty when free
};

class CTaniHyou {
public:
    static constexpr int kCount = 120;
    static constexpr std::size_t kNameBytes = 8;
    using Entries = std::array<TaniRec, kCount>;

    // Works on MASTER/単位表.mas of the data folder in force (or `path` when given);
    // entries start empty.
    CTaniHyou();
    explicit CTaniHyou(std::filesystem::path path);
    ~CTaniHyou() = default;

    // The built-in defaults, then the file over them. Returns the read's result.
    bool Load();
    // Numbers 1-120 and the 47 built-in names (48-120 empty).
    void SetDefaults();
    // Reads the file over the current entries; false when it cannot be opened.
    bool ReadFile();
    // Rewrites the file with the 120 lines; a failure is reported and returns false.
    bool WriteFile() const;
    // The file's content for the current entries.
    std::string FileText() const;
    // Reads table text over the current entries (at most 120 lines).
    void ReadText(std::string_view text);

    const Entries& GetEntries() const { return entries_; }
    void CopyEntries(Entries& out) const { out = entries_; }
    // Takes the entries and writes the file. When the file cannot be written the table keeps
    // the entries it had, so that memory and disk agree.
    bool StoreEntries(const Entries& entries);

    // Where the unit picker's list was left, for the next picker of the run.
    int savedTopIndex = 0;
    int savedSelectedIndex = -1;

    // Sets a name (CP932), cut to 8 bytes at a character boundary.
    static void SetName(TaniRec& rec, std::string_view cp932);

private:
    std::filesystem::path FilePath() const;

    std::filesystem::path path_;
    Entries entries_{};
};

// The one unit table of the run.
CTaniHyou& GlobalTaniHyou();
// Reads the global table's file again without resetting the defaults (after a restore of the
// environment settings).
bool ReloadTaniHyou();
