// The labour-rated material tables: five database files of one structure in MASTER, chosen by
// table kind, each a tree of major categories (大分類), middle categories (中分類) and
// materials (材料詳細). Deleting a category deletes everything under it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

#pragma pack(push, 1)
struct ZairyouDaibunruiRec {
    std::int64_t key;       // 大分類ＩＤ
    std::int16_t kubun;     // 材料区分: 0, or 1-6
    char name[31];          // 大分類名称
    std::int16_t row;       // 行番号
};

struct ZairyouChuubunruiRec {
    std::int64_t key;           // 中分類ＩＤ
    std::int64_t parentKey;     // 親大分類ＩＤ
    char name[31];              // 中分類名称
    std::int64_t profitRate;    // 利益率(%) × 10,000
    std::int64_t purchaseRate;  // 仕入率(%) × 10,000
    std::int16_t row;           // 行番号
};

struct ZairyouShousaiRec {
    std::int64_t key;            // 材料ＩＤ
    std::int64_t parentKey;      // 親中分類ＩＤ
    char name[33];               // 材料品名
    char spec[37];               // 規格仕様
    char unit[9];                // 単位
    std::int64_t listPrice;      // 定価
    std::int64_t prices[4];      // 標準単価, 単価(A), 単価(B), 単価(C)
    std::int64_t costs[4];       // 標準原価, 原価(A), 原価(B), 原価(C)
    std::int64_t labour[7];      // 標準, 隠蔽, 露出, ﾋﾟｯﾄ, ﾀﾞｸﾄ, 埋設, 補助 歩掛
    std::int64_t rates[8];       // 補給率 .. 雑材率
    std::uint8_t kubun;          // 区分: material class 0-7
    std::int16_t row;            // 行番号
};
#pragma pack(pop)
static_assert(sizeof(ZairyouDaibunruiRec) == 43);
static_assert(sizeof(ZairyouChuubunruiRec) == 65);
static_assert(sizeof(ZairyouShousaiRec) == 290);

// Whether MASTER/旧ネカ材料表2.mdb exists; table kind 3 is offered only then.
bool OldNekaTableExists();

class CZairyouDb {
public:
    static constexpr int kTableKinds = 5;
    static constexpr const char* kFileNames[kTableKinds] = {
        "標準材料表2.mdb", "独自材料表2.mdb", "建設物価2.mdb", "旧ネカ材料表2.mdb", "複合単価材料表2.mdb"};
    static constexpr const char* kMajorTable = "大分類";
    static constexpr const char* kMiddleTable = "中分類";
    static constexpr const char* kDetailTable = "材料詳細";
    // The field count of 材料詳細 before 定価 was added at its end.
    static constexpr int kOldDetailFieldCount = 30;

    CZairyouDb();
    ~CZairyouDb();
    CZairyouDb(const CZairyouDb&) = delete;
    CZairyouDb& operator=(const CZairyouDb&) = delete;

    // Opens the file of the table kind (0-4), creating it when missing and adding 定価 to an
    // older file. The division is only kept for GetKubun.
    int Open(int tableKind, int kubun);
    // Opens the existing file of the table kind for reading only, as a look-up that changes
    // nothing: a missing file is not made (0, nothing shown: it holds no materials), and an
    // older file is read as it is (its materials without 定価).
    int OpenForReading(int tableKind);
    // Opens as Open does (a missing file is made, an older one gains 定価, the same messages),
    // for a load that only reads: a file that needs neither is opened for reading only, so the
    // load pays neither the write set-up nor the checkpoint at its close. From here on this
    // object's opens do not map the file (one pass, then closed).
    int OpenToLoad(int tableKind, int kubun);
    void Close();
    int GetKubun() const { return open_ ? kubun_ : -1; }
    int TableKind() const { return tableKind_; }

    // Table 0 大分類 (index 0 大分類キー, 2 材料区分キー), 1 中分類 (0 中分類キー, 1 親大分類キー),
    // 2 材料詳細 (0 材料キー, 1 親中分類キー); op 0 "<" .. 4 ">=". An engine error finds nothing.
    int Seek(int table, int index, std::int64_t key, int op);
    // Nonzero when the recordset already was past its end; an engine error is the end.
    int MoveNext(int table);
    int IsEOF(int table);

    int ReadMajor(ZairyouDaibunruiRec& out, std::int64_t key);
    int WriteMajor(ZairyouDaibunruiRec& rec);
    int DeleteMajor(std::int64_t key);
    int ReadMiddle(ZairyouChuubunruiRec& out, std::int64_t key);
    int WriteMiddle(ZairyouChuubunruiRec& rec);
    int DeleteMiddle(std::int64_t key);
    int ReadDetail(ZairyouShousaiRec& out, std::int64_t key);
    // Only ID, 品名 and 規格 of the current row (key 0) or of the material `key`: what a scan
    // over every material shows, without converting the other fields.
    int ReadDetailNames(std::int64_t& outKey, std::string& name, std::string& spec, std::int64_t key);
    // From here on a walk over the materials reads only those three fields of each row (a
    // search over every material); the other fields are still read when asked for.
    void ReadNamesOnly();
    // What a list of materials shows of the current row: ID, 親中分類ＩＤ, 行番号, 品名 and 規格 (cut
    // as ReadDetail cuts them); every other field of `out` is 0. After ReadListingOnly the walk
    // reads only those fields of each row.
    int ReadDetailListing(ZairyouShousaiRec& out);
    void ReadListingOnly();
    int WriteDetail(ZairyouShousaiRec& rec);
    int DeleteDetail(std::int64_t key);

    // The open connection, for callers that group many writes into one transaction.
    DaoDatabase& Database() { return db_; }

    // For a save: an open that fails names the master before the engine's text, so that the
    // save's message reads as every master's does (what could not be done, then why).
    void NameMasterFirst() { masterFirst_ = true; }

private:
    static bool Create(const std::filesystem::path& path);
    int OpenFile(int tableKind, int kubun, bool readOnly);
    void AddListPriceField();
    DaoRecordset* Table(int table);
    bool SeekPrimary(int table, std::int64_t key);
    std::int64_t NewKey(int table);
    // The key is returned, not written through: the records' keys are packed (unaligned) fields.
    std::int64_t EditOrAddRow(int table, std::int64_t key, int keyOrdinal);
    int Delete(int table, std::int64_t key, const char* message);

    // Per table: within transaction `tx`, the keys above `issued` and below `held` are free.
    struct FreeKeys {
        std::uint64_t tx = 0;
        std::int64_t issued = 0;
        std::int64_t held = 0;
    };
    FreeKeys free_[3];
    int tableKind_ = 0;
    int kubun_ = 0;
    int open_ = 0;
    bool masterFirst_ = false;
    DaoDatabase db_;
    DaoRecordset major_;
    DaoRecordset middle_;
    DaoRecordset detail_;
};
