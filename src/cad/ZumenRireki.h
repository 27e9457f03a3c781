// The recent-drawing list of a job (.ZML) or a one-off document (.TZL): the drawings chosen
// before for it, the last one first, as a plain sequence of 529-byte records.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#pragma pack(push, 1)
struct ZumenRirekiRec {
    char fileName[49];  // at most 48 bytes
    char folder[261];   // at most 260 bytes, as a rule without a trailing separator
    char title[73];
    char author[73];
    char remarks[73];
};
#pragma pack(pop)
static_assert(sizeof(ZumenRirekiRec) == 529);

inline constexpr int kZumenRirekiMax = 100;

// The list file: a job's .ZML (kept with its job files) or a one-off document's .TZL in
// TANPATU/見積 or TANPATU/請求 (folder kind 0 the quotation side). Empty for a name that is not a
// document file name.
std::filesystem::path ZumenRirekiPath(bool oneOff, int folderKind, std::string_view fileName);

// At most 100 records, every text NUL-bounded; a missing or unreadable file is an empty list.
std::vector<ZumenRirekiRec> LoadZumenRireki(const std::filesystem::path& path);
// Rewrites the list whole (atomically); false when it could not (the old list stays).
bool SaveZumenRireki(const std::filesystem::path& path, const std::vector<ZumenRirekiRec>& records);
// The list to save when `current` is chosen: it first, then every listed entry whose file name
// differs from its name byte for byte (an entry of the same name in another folder drops out).
std::vector<ZumenRirekiRec> ZumenRirekiWithCurrent(const ZumenRirekiRec& current,
                                                   const std::vector<ZumenRirekiRec>& listed);
