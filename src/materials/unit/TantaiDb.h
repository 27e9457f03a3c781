// The unit material master, MASTER/単体表.mdb: work fields, unit groups, unit symbols, unit
// details and the composition category names of each group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DaoDatabase;
class DaoRecordset;

// Figure sizes of the one-bit pictures (rows from the top, width / 8 bytes a row, bit 7 the
// leftmost pixel, a set bit black).
inline constexpr std::size_t kTantaiFigureBytes = 360;     // 48 x 60
inline constexpr std::size_t kTantaiLineFigureBytes = 32;  // 16 x 16 (line display)
inline constexpr std::size_t kTantaiPrintFigureBytes = 128;  // 32 x 32 (line print)
inline constexpr int kTantaiKouseiCategories = 10;
inline constexpr int kTantaiKouseiRowsPerCategory = 5;
inline constexpr int kTantaiKouseiRows = kTantaiKouseiCategories * kTantaiKouseiRowsPerCategory;

// The in-memory records keep natural alignment, with the alignment gaps spelt out (and zero)
// so that a record compares and copies byte for byte. The composition blocks are stored as
// they lie in memory.
struct KoujiBunyaRec {
    std::int64_t key = 0;   // 工事分野ＩＤ
    char name[31] = {};     // 工事分野名称, at most 30 bytes
    char gap1_[1] = {};
    std::int16_t row = 0;   // 行番号 1..50
    char gap2_[6] = {};
};
static_assert(sizeof(KoujiBunyaRec) == 48 && offsetof(KoujiBunyaRec, row) == 40);

struct TantaiGroupRec {
    std::int64_t key = 0;          // グループＩＤ
    std::int64_t bunyaKey = 0;     // 親分野ＩＤ
    char name[31] = {};            // グループ名称, at most 30 bytes
    unsigned char figure[kTantaiFigureBytes] = {};  // グループ図形
    char gap1_[1] = {};
    std::int16_t slot = 0;         // 枠番号 0..99
    char gap2_[6] = {};
};
static_assert(sizeof(TantaiGroupRec) == 416 && offsetof(TantaiGroupRec, slot) == 408);

struct TantaiSymbolRec {
    std::int64_t key = 0;          // シンボルＩＤ
    std::int64_t groupKey = 0;     // 親グループＩＤ
    char name[33] = {};            // シンボル名称, at most 32 bytes
    unsigned char figure[kTantaiFigureBytes] = {};          // シンボル図形
    unsigned char lineFigure[kTantaiLineFigureBytes] = {};  // 行表示図形
    unsigned char printFigure[kTantaiPrintFigureBytes] = {};  // 行印刷図形
    char gap1_[1] = {};
    std::int16_t frame = 0;        // 枠番号 0..199
    char gap2_[4] = {};
};
static_assert(sizeof(TantaiSymbolRec) == 576 && offsetof(TantaiSymbolRec, frame) == 570);

// One composition row: 24 bytes, also its stored form.
struct TantaiKouseiZaiRec {
    std::int64_t materialKey = 0;  // labour-rated material; 0 = empty row
    std::int64_t quantity = 0;     // x 10,000
    std::int16_t bunkatsu = 0;     // 分割数
    unsigned char reserved[6] = {};
};
static_assert(sizeof(TantaiKouseiZaiRec) == 24);
static_assert(offsetof(TantaiKouseiZaiRec, bunkatsu) == 16);

struct TantaiShousaiRec {
    std::int64_t key = 0;        // 単体詳細ＩＤ = the symbol's key
    std::int64_t groupKey = 0;   // 親グループＩＤ
    char name[33] = {};          // 単体名称, at most 32 bytes
    char spec[37] = {};          // 規格, at most 36 bytes
    char gap1_[2] = {};
    std::int64_t standardPrice = 0;  // 標準売価
    std::int64_t priceA = 0;     // 売価（A）
    std::int64_t priceB = 0;     // 売価（B）
    std::int64_t priceC = 0;     // 売価（C）
    std::int64_t cost = 0;       // 原価
    char unit[9] = {};           // 単位, at most 8 bytes
    char gap2_[7] = {};
    std::int64_t materialKey = 0;  // 歩掛材料ＩＤ
    std::uint8_t materialClass = 0;  // 材料区分
    char gap3_[7] = {};
    TantaiKouseiZaiRec umekomi[kTantaiKouseiRows] = {};  // 埋込構成, row (c*5+r)
    TantaiKouseiZaiRec roshutsu[kTantaiKouseiRows] = {}; // 露出構成
};
static_assert(sizeof(TantaiShousaiRec) == 2560 && offsetof(TantaiShousaiRec, standardPrice) == 88);
static_assert(offsetof(TantaiShousaiRec, materialKey) == 144 && offsetof(TantaiShousaiRec, umekomi) == 160);
static_assert(sizeof(TantaiShousaiRec::umekomi) == 1200);

// The 単体構成データ block of a group: the names of the ten composition categories.
struct TantaiKouseiRec {
    std::int64_t key = 0;               // the group's key
    char categoryNames[kTantaiKouseiCategories][17] = {};  // at most 16 bytes each
    unsigned char reserved[6] = {};
};
static_assert(sizeof(TantaiKouseiRec) == 184);
static_assert(offsetof(TantaiKouseiRec, reserved) == 178);

class CTantaiDb {
public:
    // Table numbers of Seek, MoveNext and IsEOF.
    enum Table { kKoujiBunya = 0, kGroup = 1, kSymbol = 2, kDetail = 3 };
    inline static const char* const kFileName = "単体表.mdb";

    CTantaiDb();
    ~CTantaiDb();
    CTantaiDb(const CTantaiDb&) = delete;
    CTantaiDb& operator=(const CTantaiDb&) = delete;

    int Open(int mode);
    void Close();
    bool IsOpen() const { return open_; }
    // The open connection (for a write group spanning several calls); only while open.
    DaoDatabase& Database() { return *db_; }
    // The last Open was a read of a master that does not exist (it was not created).
    bool Missing() const { return missing_; }

    // A seek that fails in the engine finds nothing; a failed move leaves the table at its end.
    int Seek(int table, int index, std::int64_t key, int op);
    void MoveNext(int table);
    int IsEOF(int table);

    int ReadKoujiBunya(KoujiBunyaRec& out, std::int64_t key);
    int ReadGroup(TantaiGroupRec& out, std::int64_t key);
    int ReadSymbol(TantaiSymbolRec& out, std::int64_t key);
    int ReadDetail(TantaiShousaiRec& out, std::int64_t key);
    int ReadKousei(TantaiKouseiRec& out, std::int64_t groupKey);

    int WriteKoujiBunya(KoujiBunyaRec& rec);
    int WriteGroup(TantaiGroupRec& rec);
    int WriteSymbol(TantaiSymbolRec& rec);
    int WriteDetail(TantaiShousaiRec& rec);
    int WriteKousei(TantaiKouseiRec& rec);

    int DeleteKoujiBunya(std::int64_t key);
    int DeleteGroup(std::int64_t key);
    int DeleteSymbol(std::int64_t key);

    int CopyKoujiBunya(KoujiBunyaRec& rec);
    int CopyGroup(TantaiGroupRec& rec);
    int CopySymbol(TantaiSymbolRec& rec);
    int MoveDetail(std::int64_t detailKey, std::int64_t groupKey);

    // A new key by the time-key rule against this database's own last key (one for the run).
    static std::int64_t NewKey();
    // Creates the file with its five tables and four relations.
    static void Create(const std::string& path);

private:
    DaoRecordset* TableSet(int table) const;

    bool open_ = false;
    bool missing_ = false;
    std::unique_ptr<DaoDatabase> db_;
    std::unique_ptr<DaoRecordset> bunya_;
    std::unique_ptr<DaoRecordset> group_;
    std::unique_ptr<DaoRecordset> symbol_;
    std::unique_ptr<DaoRecordset> detail_;
    std::unique_ptr<DaoRecordset> kousei_;
};
