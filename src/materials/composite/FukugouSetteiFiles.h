// The three lists of prepared composition items in MASTER: accessories and sundries
// (複合付属雑材.mas), other costs (複合その他.mas) and total lines (複合合計.mas). Each file is a
// plain run of fixed records, the record's position being its line; an entry whose method code
// is 0 is empty. Also the display names of the calculation codes the price calculator reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#pragma pack(push, 1)

struct FuzokuZatsuzaiRec {
    char name[33] = {};        // 名称
    char spec[37] = {};        // 概要・規格
    std::int64_t rate = 0;     // 率
    std::int32_t method = 0;   // 計算方法 1001, 1002, 1004; 0 empty
};
static_assert(sizeof(FuzokuZatsuzaiRec) == 82);

struct FukugouSonotaRec {
    char name[33] = {};
    char spec[37] = {};
    std::int64_t rate = 0;
    std::int32_t method = 0;   // 1001, 1002, 1003, 1006, 1007, 1008; 0 empty
    std::int32_t kind = 0;     // 属性 2001..2004
};
static_assert(sizeof(FukugouSonotaRec) == 86);

struct FukugouGoukeiRec {
    char name[33] = {};
    std::int32_t method = 0;    // 1009, 1010; 0 empty
    std::int32_t rounding = 0;  // 四捨五入 3001..3006
};
static_assert(sizeof(FukugouGoukeiRec) == 41);

#pragma pack(pop)

inline constexpr int kFuzokuZatsuzaiEntries = 50;
inline constexpr int kFukugouSonotaEntries = 50;
inline constexpr int kFukugouGoukeiEntries = 20;

// Calculation methods, other-cost kinds and roundings.
enum : std::int32_t {
    kHouhouShuyouZairyou = 1001,  // 主要材料価格×率
    kHouhouZairyouGoukei = 1002,  // 材料合計×率
    kHouhouRoumuhi = 1003,        // 労務費×率
    kHouhouShiteiGyou = 1004,     // 指定行の単価×率
    kHouhouShiteiHani = 1005,     // 指定の行範囲×率 (no base)
    kHouhouTougaiGoukeiRitsu = 1006,
    kHouhouZairyouRoumu = 1007,
    kHouhouRoumuHoshuu = 1008,
    kHouhouTougaiGoukei = 1009,   // total row: everything above
    kHouhouZairyouKei = 1010,     // total row: materials above
    kZokuseiSonota = 2001,
    kZokuseiHoshuu = 2002,        // 補修費, the only kind a calculation reads
    kZokuseiUnpan = 2003,
    kZokuseiKizai = 2004,
    kShishaGonyuuEn = 3001,       // 3001..3006: 1 yen .. 100,000 yen
    kShishaGonyuuLast = 3006,
};

// Display names (UTF-8); empty outside their tables.
std::string KeisanHouhouName(int code);
std::string ZokuseiName(int code);
std::string ShishaGonyuuName(int code);

// The methods a picker offers for a composition row type (3, 4 or 5), in their order; none for
// other types.
int KeisanHouhouChoices(int rowType, const std::int32_t** codes);

// Each holder loads or saves its whole list. Load zeroes every method code, reads whole records
// in order, and puts the built-in defaults in the first entries when the file cannot be read or
// holds no whole record (a file of empty records is an empty list). Save writes all `count`
// entries through the atomic write: 1 written, 0 failed (the old file stays, and `error`, when
// given, says why).
class CFuzokuZatsuzaiFile {
public:
    inline static const char* const kFileName = "複合付属雑材.mas";
    static std::filesystem::path Path();
    void Load(FuzokuZatsuzaiRec* entries, int count);
    int Save(const FuzokuZatsuzaiRec* entries, int count, std::string* error = nullptr);
};

class CFukugouSonotaFile {
public:
    inline static const char* const kFileName = "複合その他.mas";
    static std::filesystem::path Path();
    void Load(FukugouSonotaRec* entries, int count);
    int Save(const FukugouSonotaRec* entries, int count, std::string* error = nullptr);
};

class CFukugouGoukeiFile {
public:
    inline static const char* const kFileName = "複合合計.mas";
    static std::filesystem::path Path();
    void Load(FukugouGoukeiRec* entries, int count);
    int Save(const FukugouGoukeiRec* entries, int count, std::string* error = nullptr);
};
