// The composite material master, MASTER/複合材料表.mdb: major categories, middle categories and
// composites with their fifteen composition rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DaoDatabase;
class DaoRecordset;

inline constexpr int kFukugouKouseiRows = 15;

// Composition row types.
enum FukugouKouseiType : std::int16_t {
    kKouseiEmpty = 0,
    kKouseiShuyouZairyou = 1,  // 主要材料
    kKouseiRoumu = 2,          // 労務職種
    kKouseiFuzokuZatsuzai = 3, // 付属雑材
    kKouseiSonota = 4,         // その他
    kKouseiGoukei = 5,         // 合計
};

#pragma pack(push, 1)

// One composition row, 158 bytes: the stored image inside 構成要素 and in the composite rows of
// the take-off sheet. The 32-byte tail is read by type through the accessors below.
struct FukugouKouseiRec {
    std::int16_t type = 0;     // 0..5
    char name[33] = {};        // 名称
    char spec[37] = {};        // 概要・規格
    char unit[9] = {};         // 単位
    char remark[21] = {};      // 備考
    std::int64_t quantity = 0; // 数量; types 3 and 4: a copy of the rate
    std::int64_t quoteAmount = 0;   // 見積金額
    std::int64_t actualAmount = 0;  // 実行金額
    unsigned char tail[32] = {};    // by type

    // Little-endian fields of the tail at an offset within the row (126..157).
    std::int64_t TailInt64(std::size_t rowOffset) const;
    std::int32_t TailInt32(std::size_t rowOffset) const;
    std::int16_t TailInt16(std::size_t rowOffset) const;
    void SetTailInt64(std::size_t rowOffset, std::int64_t v);
    void SetTailInt32(std::size_t rowOffset, std::int32_t v);
    void SetTailInt16(std::size_t rowOffset, std::int16_t v);

    // Type 1 主要材料
    std::int64_t MaterialKey() const { return TailInt64(126); }
    std::int32_t MaterialTableKind() const { return TailInt32(134); }
    std::int64_t MaterialPrice() const { return TailInt64(138); }
    std::int64_t MaterialCost() const { return TailInt64(146); }
    void SetMaterialKey(std::int64_t v) { SetTailInt64(126, v); }
    void SetMaterialTableKind(std::int32_t v) { SetTailInt32(134, v); }
    void SetMaterialPrice(std::int64_t v) { SetTailInt64(138, v); }
    void SetMaterialCost(std::int64_t v) { SetTailInt64(146, v); }
    // Type 2 労務職種
    std::int64_t KouchinKey() const { return TailInt64(126); }
    std::int64_t QuoteLabourRate() const { return TailInt64(134); }
    std::int64_t ActualLabourRate() const { return TailInt64(142); }
    void SetKouchinKey(std::int64_t v) { SetTailInt64(126, v); }
    void SetQuoteLabourRate(std::int64_t v) { SetTailInt64(134, v); }
    void SetActualLabourRate(std::int64_t v) { SetTailInt64(142, v); }
    // Types 3, 4 and 5: the method code.
    std::int32_t MethodCode() const { return TailInt32(126); }
    void SetMethodCode(std::int32_t v) { SetTailInt32(126, v); }
    // Types 3 and 4
    std::int64_t Rate() const { return TailInt64(130); }
    std::int64_t RateBaseQuote() const { return TailInt64(138); }
    std::int64_t RateBaseActual() const { return TailInt64(146); }
    void SetRate(std::int64_t v) { SetTailInt64(130, v); }
    void SetRateBaseQuote(std::int64_t v) { SetTailInt64(138, v); }
    void SetRateBaseActual(std::int64_t v) { SetTailInt64(146, v); }
    // Type 3, method 1004: the designated row 1..15.
    std::int16_t DesignatedRow() const { return TailInt16(154); }
    void SetDesignatedRow(std::int16_t v) { SetTailInt16(154, v); }
    // Type 4: other-cost kind 2001..2004.
    std::int32_t OtherCostKind() const { return TailInt32(154); }
    void SetOtherCostKind(std::int32_t v) { SetTailInt32(154, v); }
    // Type 5 合計
    std::int64_t TotalBaseQuote() const { return TailInt64(130); }
    std::int64_t TotalBaseActual() const { return TailInt64(138); }
    std::int32_t RoundingCode() const { return TailInt32(146); }
    void SetTotalBaseQuote(std::int64_t v) { SetTailInt64(130, v); }
    void SetTotalBaseActual(std::int64_t v) { SetTailInt64(138, v); }
    void SetRoundingCode(std::int32_t v) { SetTailInt32(146, v); }
};
static_assert(sizeof(FukugouKouseiRec) == 158);
static_assert(offsetof(FukugouKouseiRec, quantity) == 102);
static_assert(offsetof(FukugouKouseiRec, tail) == 126);

struct FukugouDaibunruiRec {
    std::int64_t key = 0;       // 複合大分類ID
    std::int16_t division = 0;  // 複合材料区分
    char name[31] = {};         // 複合大分類名称, at most 30 bytes
    std::int16_t row = 0;       // 行番号
};
static_assert(sizeof(FukugouDaibunruiRec) == 43);

struct FukugouChuubunruiRec {
    std::int64_t key = 0;        // 複合中分類ID
    std::int64_t parentKey = 0;  // 親大分類ID
    char name[31] = {};          // 複合中分類名称
    std::int16_t row = 0;        // 行番号
};
static_assert(sizeof(FukugouChuubunruiRec) == 49);

struct FukugouShousaiRec {
    std::int64_t key = 0;        // 複合材料ID
    std::int64_t parentKey = 0;  // 親中分類ID
    char name[33] = {};          // 単体名称
    char spec[37] = {};          // 規格
    char unit[9] = {};           // 単位
    std::int64_t price = 0;      // 単価
    std::int64_t cost = 0;       // 原価
    FukugouKouseiRec rows[kFukugouKouseiRows] = {};  // 構成要素
    std::int16_t row = 0;        // 行番号
};
static_assert(sizeof(FukugouShousaiRec) == 2483);
static_assert(offsetof(FukugouShousaiRec, rows) == 111);
static_assert(offsetof(FukugouShousaiRec, row) == 2481);

// The composite without its rows, for lists.
struct FukugouShousaiHeadRec {
    std::int64_t key = 0;
    std::int64_t parentKey = 0;
    char name[33] = {};
    char spec[37] = {};
    char unit[9] = {};
    std::int64_t price = 0;
    std::int64_t cost = 0;
    std::int16_t row = 0;
};
static_assert(sizeof(FukugouShousaiHeadRec) == 113);

#pragma pack(pop)

class CFukugouDb {
public:
    enum Table { kDaibunrui = 0, kChuubunrui = 1, kShousai = 2 };
    inline static const char* const kFileName = "複合材料表.mdb";

    CFukugouDb();
    ~CFukugouDb();
    CFukugouDb(const CFukugouDb&) = delete;
    CFukugouDb& operator=(const CFukugouDb&) = delete;

    int Open(int mode);
    // Opens the existing file for reading only, as a look-up that changes nothing: a missing
    // file is not made (0, nothing shown: it holds no composites).
    int OpenForReading();
    void Close();
    bool IsOpen() const { return open_; }

    int Seek(int table, int index, std::int64_t key, int op);
    void MoveNext(int table);
    int IsEOF(int table);

    int ReadMajor(FukugouDaibunruiRec& out, std::int64_t key);
    int ReadMiddle(FukugouChuubunruiRec& out, std::int64_t key);
    int ReadDetail(FukugouShousaiRec& out, std::int64_t key);
    int ReadDetailHead(FukugouShousaiHeadRec& out, std::int64_t key);
    // Only ID, 単体名称 and 規格 of the current row (key 0) or of the composite `key`, cut to the
    // record's fields: what a scan over every composite shows.
    int ReadDetailNames(std::int64_t& outKey, std::string& name, std::string& spec, std::int64_t key);
    // From here on a walk over the composites reads only those three fields of each row, and
    // never their rows (構成要素); the other fields are still read when asked for.
    void ReadNamesOnly();

    int WriteMajor(FukugouDaibunruiRec& rec);
    int WriteMiddle(FukugouChuubunruiRec& rec);
    int WriteDetail(FukugouShousaiRec& rec);
    int WriteDetailHead(FukugouShousaiHeadRec& rec);

    int DeleteMajor(std::int64_t key);
    int DeleteDetail(std::int64_t key);

    // The open connection, for callers that group the writes of one user action.
    DaoDatabase& Database() { return *db_; }

    static std::int64_t NewKey();
    static void Create(const std::string& path);

private:
    int OpenFile(bool readOnly);
    DaoRecordset* TableSet(int table) const;
    int WriteDetailCommon(FukugouShousaiHeadRec& head, const FukugouKouseiRec* rows);

    bool open_ = false;
    std::unique_ptr<DaoDatabase> db_;
    std::unique_ptr<DaoRecordset> major_;
    std::unique_ptr<DaoRecordset> middle_;
    std::unique_ptr<DaoRecordset> detail_;
};
