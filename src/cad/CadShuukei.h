// The CAD's aggregated material lists: one line per material the CAD counted on a drawing,
// "code,name,規格,quantity,unit" in CP932. Every window that takes materials over from
// the CAD (the take-off sheets, the one-off input sheet) reads them through ReadCadShuukei, which
// uses the field readers below, and maps each item through the CAD-material mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "materials/bugake/ZairyouDb.h"

struct CadZairyouTaiouRec;
struct ZairyouShousaiRec;

#pragma pack(push, 1)

// One item of the CAD's lists. Texts are CP932, NUL-terminated and NUL-padded.
struct CadShuukeiRec {
    char code[13];            // CAD code, at most 12 bytes (blanks kept)
    char name[33];
    char spec[37];            // 規格
    std::int64_t quantity;    // x 10,000, a multiple of 0.1
    char unit[9];
    std::int64_t materialKey;     // mapped labour-rated material, 0 = none
    std::int32_t tableKind;       // its material table kind 0 to 4
    std::int32_t tablePosition;   // the mapping row's sort order of the material taken over
    std::int64_t tantaiKey;       // mapped unit material, 0 = none
    std::int64_t tantaiGroupKey;  // that unit material's group
    std::int64_t fukugouKey;      // mapped composite material, 0 = none
};
static_assert(sizeof(CadShuukeiRec) == 140);

#pragma pack(pop)

// Field widths in bytes (the quantity in characters).
inline constexpr std::size_t kCadCodeBytes = 12;
inline constexpr std::size_t kCadNameBytes = 32;
inline constexpr std::size_t kCadSpecBytes = 36;
inline constexpr std::size_t kCadQuantityChars = 29;
inline constexpr std::size_t kCadUnitBytes = 8;

// Reads one comma-separated field of a list line from `pos` into `dest` (room for `maxBytes`
// and the NUL). Double quotes are dropped wherever they stand; a comma ends the field even
// between quotes. Characters are kept whole: the first one that does not fit ends what is kept
// and the rest of the field is skipped; a lead byte at the end of the line is dropped. Returns
// the position after the comma, or that of a carriage return or the line's end.
std::size_t ReadCsvField(std::string_view line, std::size_t pos, char* dest, std::size_t maxBytes);

// The largest quantity, either way, that a quantity cell of the sheets takes over (999,999,999.9),
// x 10,000.
inline constexpr std::int64_t kCadQuantityLimit = 9'999'999'999'000;

// Reads the quantity field (at most 29 characters, double quotes kept) as a number and stores
// it in `item.quantity` rounded up to a multiple of 0.1 by its size (0.09 added to the size, then
// cut: 2.01 gives 2.1, -3 gives -3.0, -1.25 gives -1.3); an empty field gives 0. A field that
// a quantity cell would refuse, text that is no number or a size beyond kCadQuantityLimit, gives
// 0 and, when `refused` is given, its text there (CP932; left empty for a field taken). Returns
// the position after the field.
std::size_t ReadCsvQuantity(std::string_view line, std::size_t pos, CadShuukeiRec& item,
                            std::string* refused = nullptr);

// Reads the unit field into `item.unit`: double quotes and half-width blanks are skipped, at
// most 8 bytes of whole characters are kept. A carriage return at `pos` is returned as it is.
std::size_t ParseCadCsvUnit(std::string_view line, std::size_t pos, CadShuukeiRec& item);

// Cuts a NUL-terminated CP932 text after its last character that is not a half-width blank
// (a full-width blank is a character).
void TrimTrailingBlanksSjis(char* text);

// One list line into a zeroed item: code, name, 規格, quantity, unit. The name and
// the 規格 are not trimmed here.
// `refused`: as ReadCsvQuantity gives it.
CadShuukeiRec ReadCadShuukeiLine(std::string_view line, std::string* refused = nullptr);

// 0 when the codes are the same within `n` bytes (a code that has ended matches a NUL or a
// half-width blank of the other, which a fixed-width field pads with), else -1.
int CompareCadCode(const CadZairyouTaiouRec& row, const CadShuukeiRec& item, int n);
// 0 when the row's name and 規格 equal the item's byte for byte, else -1.
int IsSameCadItem(const CadZairyouTaiouRec& row, const CadShuukeiRec& item);

// Which material of a mapping row a reader takes over.
enum class CadShuukeiKind {
    Bugake,   // labour-rated materials: the take-off sheet and the one-off input sheet
    Tantai,   // unit materials: the unit pick-up sheet
    Fukugou,  // composite materials: the composite pick-up sheet
};

// The lists of a CAD run, in reading order: the electrical list, then every file of the
// mechanical folder whose name matches "SYUUKEI*.CSV" (letters without case), by name; with
// `notBefore`, only those last written at or after it.
std::vector<std::filesystem::path> CadListFiles(const std::filesystem::path& electricalList,
                                                const std::filesystem::path& mechanicalFolder,
                                                std::optional<std::filesystem::file_time_type> notBefore = std::nullopt);

struct CadShuukeiCounts {
    int seen = 0;  // coded lines read
    int kept = 0;  // items stored (at most the capacity)
    // Coded lines whose quantity no quantity cell takes, not stored: code, name and 規格 with
    // the quantity's text (UTF-8), in reading order.
    std::vector<std::string> refused;
};

// What 集計表 says of the refused lines (empty when there are none): which lines were not taken
// over, and why.
std::string CadRefusedLinesText(const CadShuukeiCounts& counts);

// Reads the lines of `files` into `items` (cleared first; at most `capacity` kept, the rest
// counted as seen), then maps the kept items through the CAD-material mapping database. A file
// that cannot be read is passed over; a mapping database that cannot be opened leaves every
// item unmapped.
CadShuukeiCounts ReadCadShuukei(const std::vector<std::filesystem::path>& files, std::size_t capacity,
                                CadShuukeiKind kind, std::vector<CadShuukeiRec>& items);

// The reading half alone, from one list's bytes (appends; counts add up).
void ReadCadShuukeiText(std::string_view text, std::size_t capacity, std::vector<CadShuukeiRec>& items,
                        CadShuukeiCounts& counts);

// The matching half alone: sets the key of `kind` (and its companions) of each item from the
// first mapping row with the item's code, name and 規格.
void MatchCadItems(std::vector<CadShuukeiRec>& items, CadShuukeiKind kind);

// The name and 規格 (CP932) of the material an item was mapped to; empty for none.
struct CadMaterialName {
    std::string name;
    std::string spec;
};
// What the take-off dialog shows beside each item when its caller gives no material list: mode 0
// reads the mapped labour-rated materials of table kinds 0 to 3, mode 1 the unit materials;
// mode 2 (composites) and a material that cannot be read give empty names.
std::vector<CadMaterialName> ReadCadMaterialNames(const std::vector<CadShuukeiRec>& items, int mode);

#pragma pack(push, 1)
// The labour-rated material an item was mapped to, with its middle category (for the prices
// derived from it); material.key 0 when the item has none or it could not be read.
struct CadZairyouEntry {
    ZairyouShousaiRec material;
    ZairyouChuubunruiRec middle;
};
static_assert(sizeof(CadZairyouEntry) == 355);
#pragma pack(pop)
// One entry per item, in order: each database of table kinds 0 to 3 that an item's mapping uses
// is opened once; items of other kinds, and materials no longer there, keep key 0.
std::vector<CadZairyouEntry> ReadCadZairyou(const std::vector<CadShuukeiRec>& items);
