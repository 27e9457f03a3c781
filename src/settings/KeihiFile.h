// The four expense masters: lists of at most 40 expense items (a fixed amount or a rate of a
// chosen base) kept in MASTER, one file per place of use, each a plain sequence of 61-byte
// records.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)
struct KeihiRec {
    std::uint32_t id;        // NewKeihiId; 0 = an empty row
    char name[31];           // CP932, at most 30 bytes and a NUL
    std::int32_t attribute;  // a 16-bit attribute code, sign-extended
    std::int64_t amount;     // fixed amount, yen x 10,000 (attribute 1)
    std::int64_t rate;       // percent x 10,000 (attributes other than 0 and 1)
    std::int32_t base;       // a 16-bit rate base, sign-extended: low byte the base code,
                             // high byte the material classes of base 8
    std::int16_t row;        // 1-40
};
#pragma pack(pop)
static_assert(sizeof(KeihiRec) == 61, "KeihiRec is 61 bytes");

// Attribute codes.
enum KeihiZokusei : int {
    kKeihiNone = 0,
    kKeihiKingaku = 1,         // 金額指定
    kKeihiRitsu = 2,           // 経費率指定
    kKeihiShokeihi = 3,        // 諸経費
    kKeihiZatsuzai = 4,        // 雑材消耗費
    kKeihiKubunZatsuzai = 5,   // 区分別雑材消耗費
    kKeihiGenba = 6,           // 現場経費
    kKeihiKyoutsuuKasetsu = 7, // 共通仮設費
    kKeihiIppanKanri = 8,      // 一般管理費等
    kKeihiSoukatsu = 9,        // 総括諸経費
};

// Rate-base codes (the low byte of a rate base).
enum KeihiTaishou : int {
    kTaishouZairyou = 1,            // 材料費合計
    kTaishouZairyouRoumu = 2,       // 材料費＋労務費
    kTaishouUpToRow = 3,            // 当該行までの合計
    kTaishouChokusetsu = 4,         // 直接工事費
    kTaishouChokusetsuKasetsu = 5,  // 直接工事費＋共通仮設費
    kTaishouChokusetsuGenba = 6,    // 直接工事費＋共通仮設費＋現場経費
    kTaishouTantai = 7,             // 単体材料費合計
    kTaishouKubun = 8,              // 区分別材料合計
    kTaishouRoumu = 9,              // 労務費合計
    kTaishouFukugou = 10,           // 複合材料費合計
};

inline constexpr int kKeihiRows = 40;
inline constexpr std::size_t kKeihiNameBytes = 30;
using KeihiList = std::array<KeihiRec, kKeihiRows>;

// The stored 16-bit values of a record.
inline int KeihiAttribute(const KeihiRec& r) { return static_cast<std::int16_t>(r.attribute & 0xFFFF); }
inline void SetKeihiAttribute(KeihiRec& r, int code) { r.attribute = static_cast<std::int16_t>(code); }
inline std::uint16_t KeihiBase(const KeihiRec& r) { return static_cast<std::uint16_t>(r.base & 0xFFFF); }
inline void SetKeihiBase(KeihiRec& r, std::uint16_t base) { r.base = static_cast<std::int16_t>(base); }
inline int KeihiBaseCode(std::uint16_t base) { return base & 0xFF; }
inline std::uint16_t KeihiBaseClasses(std::uint16_t base) { return base & 0xFF00; }
// Sets the name (CP932), cut to 30 bytes at a character boundary.
void SetKeihiName(KeihiRec& r, const std::string& cp932);

// Display names (UTF-8). Attributes 1-9, else empty. Bases by their low byte 1-10, else empty;
// base 8 lists its classes: "区分別材料合計(A+C+H)", "区分別材料合計()" with none.
std::string KeihiZokuseiName(int code);
std::string KeihiTaishouName(int base);

// The pane's caption of a master kind (1, 2, 6, 3), empty for any other.
std::string KeihiKindCaption(int kind);
// The file name of a master kind (UTF-8), empty for any other kind.
std::string KeihiFileName(int kind);

// A new item id from the UTC clock, above the last id issued in this run.
std::uint32_t NewKeihiId();
// The same rule for a caller that keeps its own last id (each expense sheet of the estimate
// issues its row keys apart from the masters and from the other sheets).
std::uint32_t NewKeihiId(std::uint32_t& lastId);
// Tests: forgets the last id issued.
void ResetLastKeihiId();

class CKeihiFile {
public:
    CKeihiFile() = default;
    ~CKeihiFile();
    CKeihiFile(const CKeihiFile&) = delete;
    CKeihiFile& operator=(const CKeihiFile&) = delete;

    // Opens MASTER/<kind's file>, read-write when `writable`, creating it with the default items
    // first when it is missing. A writable open keeps the old content and replaces the file
    // whole at Close, so a failed save leaves the old file. Kinds other than 1, 2, 3, 6 fail.
    bool Open(int kind, bool writable);
    // 1 when a whole record was read, 0 at the end or on an error. The name is NUL-bounded.
    int ReadRecord(KeihiRec& rec);
    // 1 written, 0 on an error.
    int WriteRecord(const KeihiRec& rec);
    // False when what was written could not be stored (the old file then stays).
    bool Close();
    bool IsOpen() const { return open_; }
    int Kind() const { return kind_; }

    // Writes a new file of the kind's default items (ids from NewKeihiId). False on a failure.
    static bool CreateDefaults(int kind);
    static std::filesystem::path PathOf(int kind);

private:
    BinaryFile file_;
    int kind_ = 0;
    bool open_ = false;
};

// Reads a master as the list readers see it: at most the first 40 records, in file order.
// False (and no records) when it cannot be opened.
bool ReadKeihiRecords(int kind, std::vector<KeihiRec>& out);
// The pane's list of a master: each record with a non-zero id and a row in 1-40 at its row.
bool LoadKeihiList(int kind, KeihiList& rows);
// Writes a list as 40 records (empty rows all zero) over the start of the master, keeping what
// the old file held beyond them; each item's row becomes its place. The file is replaced whole:
// false (old file kept) when that fails.
bool SaveKeihiList(int kind, const KeihiList& rows);
