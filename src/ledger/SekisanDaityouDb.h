// The estimate ledger, DATA/積算管理台帳.mdb: cabinets, their drawers and one ledger row per job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "common/SekisanDaityouRec.h"
#include "ledger/DaityouFile.h"

class DaoRecordset;

// Calculation methods (積算形式).
enum SekisanKeishiki { kBugakeKeisan = 0, kTantaiKeisan = 1, kFukugouKeisan = 2 };
// Drawer kinds (引出タイプ).
enum HikidashiType { kHikidashiTokuisaki = 1, kHikidashiHanyou = 2 };

#pragma pack(push, 1)

struct CabinetRec {
    std::int64_t key = 0;  // キャビネットコード
    char name[25] = {};    // キャビネット名称, at most 24 bytes
};
static_assert(sizeof(CabinetRec) == 33);

struct HikidashiRec {
    std::int64_t key = 0;         // 引出コード
    std::int64_t cabinetKey = 0;  // 親キャビネット
    char name[25] = {};           // 引出名称
    std::int32_t type = 0;        // 引出タイプ (stored 16-bit)
    std::int32_t tokuisakiCode = 0;  // 得意先コード
    std::int32_t position = 0;    // 引出位置 (stored 16-bit)
};
static_assert(sizeof(HikidashiRec) == 53);

#pragma pack(pop)

// The fields of a ledger row in a recordset whose 工事コード stands at `keyOrdinal` (0 in the
// ledger, 1 in the archive list) and the 19 fields from 工事件名１ to 総合請求印刷日 after it.
// Put writes those 19 (not the key); Get reads the key and the 19. 入金 and Reserved are the
// caller's: only the ledger keeps them.
namespace daityou_field {
// Those fields in their stored order, counted from 工事コード.
enum Field {
    kKey, kKenmei1, kKenmei2, kFileName, kHikidashi, kTokuisaki, kMitsumoriNo, kSeikyuuNo, kNendo,
    kTeishutsu, kSeikyuu, kJikkou, kKeishiki, kMitsumoriSakusei, kMitsumoriInsatsu, kSeikyuuSakusei,
    kSeikyuuInsatsu, kSougouSakusei, kSougouInsatsu,
    kShared  // the count of the shared fields
};
}  // namespace daityou_field
void PutDaityouFields(DaoRecordset& rs, const SekisanDaityouRec& rec, int keyOrdinal);
void GetDaityouFields(DaoRecordset& rs, SekisanDaityouRec& rec, int keyOrdinal);
// One of those fields (a daityou_field::Field) of the current row into its member of `rec`.
void GetDaityouField(DaoRecordset& rs, SekisanDaityouRec& rec, int keyOrdinal, int field);

class CSekisanDaityouDb {
public:
    enum Table { kCabinet = 0, kHikidashi = 1, kDaityou = 2 };
    inline static const char* const kFileName = "積算管理台帳.mdb";

    CSekisanDaityouDb();
    ~CSekisanDaityouDb();
    CSekisanDaityouDb(const CSekisanDaityouDb&) = delete;
    CSekisanDaityouDb& operator=(const CSekisanDaityouDb&) = delete;

    int Open(int writable);
    void Close();
    bool IsOpen() const { return open_; }
    // The last Open was a read of a ledger database that does not exist (it was not created).
    bool Missing() const { return missing_; }
    bool WasCreated() const { return created_; }

    int Seek(int table, int index, std::int64_t key, int op);
    int MoveNext(int table);
    int IsEOF(int table);

    int WriteCabinet(CabinetRec& rec);
    int ReadCabinet(CabinetRec& out);
    int FindCabinet(std::int64_t key, CabinetRec& out);

    int WriteHikidashi(HikidashiRec& rec);
    int ReadHikidashi(HikidashiRec& out);
    int FindHikidashi(std::int64_t key, HikidashiRec& out);
    int DeleteHikidashi(std::int64_t key);

    int WriteDaityou(SekisanDaityouRec& rec);
    int UpdateDaityou(SekisanDaityouRec& rec);
    int ReadDaityou(SekisanDaityouRec& out, std::int64_t key);
    // The current row's drawer and year alone (the rest of `out` left as it is): a scan that
    // keeps few rows reads the rest only of those it keeps.
    int ReadDaityouListFields(SekisanDaityouRec& out);
    // A walk that shows a few fields of many rows: the ledger rows' walk reads only `fields`
    // (daityou_field ordinals; the indexes' fields always), empty for every field again. A read
    // of another field still works, by itself.
    void LimitDaityouReads(const std::vector<int>& fields);
    // Those fields of the current row (the rest of `out` left as it is).
    int ReadDaityouFields(SekisanDaityouRec& out, const std::vector<int>& fields);
    // For an open that makes one pass over the rows and closes (DaoDatabase::MapFile).
    void ReadOnePass();
    // Drops the statements of the reads so far (their positions go back to the first row): a
    // connection kept open between reads holds no snapshot of the file, so its next read sees
    // what other connections wrote meanwhile, and their checkpoints are not held up.
    void EndReads();
    int DeleteDaityou(std::int64_t key);
    int SetNyuukin(std::uint8_t mark);
    // A key no ledger row has, for a row whose key must be known before it is written (a copy's,
    // kept by its unit first); 0 when the engine fails.
    std::int64_t NewDaityouKey();
    // The writes of `body` as one transaction: all kept when it returns true and none failed,
    // else none (the failure shown). False when not open.
    bool WriteGroup(const std::function<bool()>& body);

    bool Create(const std::string& path);

private:
    DaoRecordset& Rs(int table) const { return *file_.Set(table); }

    bool open_ = false;
    bool missing_ = false;
    bool created_ = false;
    CDaityouFile file_;  // its recordsets in Table order
};
