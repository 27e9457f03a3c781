// The one-off ledger, TANPATU/単票管理台帳.mdb: the ledgers (folders) and one row per document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Keys.h"
#include "ledger/DaityouFile.h"

class DaoRecordset;

#pragma pack(push, 1)

struct TanpyouFolderRec {
    std::int64_t key = 0;  // フォルダーコード; 0 = new ledger
    char name[21] = {};    // フォルダー名称, at most 20 bytes
};
static_assert(sizeof(TanpyouFolderRec) == 29);

// One document row: also the row of the backup list and the whole of an archived document's
// .HTR file, so its layout is a file format.
struct TanpyouDaityouRec {
    std::int64_t key = 0;         // 単票コード
    char kenmei[37] = {};         // 件名
    char fileName[17] = {};       // ファイル名
    std::int64_t folderKey = 0;   // 親フォルダー
    std::int32_t tokuisakiCode = 0;  // 得意先コード
    char mitsumoriNo[13] = {};    // 見積番号
    char seikyuuNo[13] = {};      // 請求番号
    std::int32_t nendo = 0;       // 年度 (stored 16-bit)
    std::int64_t mitsumoriKingaku = 0;  // 見積金額
    std::int64_t seikyuuKingaku = 0;    // 請求金額
    std::int64_t jikkouKingaku = 0;     // 実行金額
    PackedDate mitsumoriSakusei;  // 見積作成日
    PackedDate mitsumoriInsatsu;  // 見積印刷日
    PackedDate seikyuuSakusei;    // 請求作成日
    PackedDate seikyuuInsatsu;    // 請求印刷日
    std::uint8_t nyuukin = 0;     // 入金
};
static_assert(sizeof(TanpyouDaityouRec) == 145);
static_assert(offsetof(TanpyouDaityouRec, nendo) == 100);
static_assert(offsetof(TanpyouDaityouRec, mitsumoriSakusei) == 128);

#pragma pack(pop)

// The fields of a document row in a recordset whose 単票コード stands at `keyOrdinal` (0 in the
// ledger, 1 in the backup list) and the 14 fields from 件名 to 請求印刷日 after it. Put writes
// those 14 (件名 only when `withEmptyKenmei` or when the record has one); Get reads the key and
// the 14. 入金 is the caller's: only the ledger keeps it.
namespace slip_field {
// Those fields in their stored order, counted from 単票コード.
enum Field {
    kKey, kKenmei, kFileName, kFolder, kTokuisaki, kMitsumoriNo, kSeikyuuNo, kNendo, kMitsumori,
    kSeikyuu, kJikkou, kMitsumoriSakusei, kMitsumoriInsatsu, kSeikyuuSakusei, kSeikyuuInsatsu,
    kShared  // the count of the shared fields
};
}  // namespace slip_field
void PutSlipFields(DaoRecordset& rs, const TanpyouDaityouRec& rec, int keyOrdinal, bool withEmptyKenmei);
void GetSlipFields(DaoRecordset& rs, TanpyouDaityouRec& rec, int keyOrdinal);

class CTanpyouDaityouDb {
public:
    enum Table { kFolder = 0, kDaityou = 1 };
    inline static const char* const kFileName = "単票管理台帳.mdb";

    CTanpyouDaityouDb();
    ~CTanpyouDaityouDb();
    CTanpyouDaityouDb(const CTanpyouDaityouDb&) = delete;
    CTanpyouDaityouDb& operator=(const CTanpyouDaityouDb&) = delete;

    int Open(int writable);
    void Close();
    bool IsOpen() const { return open_; }
    bool WasCreated() const { return created_; }
    // For an open that makes one pass over the rows and closes (DaoDatabase::MapFile).
    void ReadOnePass();

    int Seek(int table, int index, std::int64_t value, int op);
    int MoveNext(int table);
    int IsEOF(int table);

    int ReadFolder(TanpyouFolderRec* out);
    int WriteFolder(TanpyouFolderRec* rec);
    int DeleteFolder(const std::int64_t* key);

    int ReadSlip(TanpyouDaityouRec* out, std::int64_t key);
    int WriteSlip(TanpyouDaityouRec* rec);
    int UpdateCurrentSlip(TanpyouDaityouRec* rec);
    int DeleteSlip(std::int64_t key);
    int DeleteCurrentSlip();
    int SetNyuukin(std::uint8_t flag);

    // The plain time key of the clock (no guard; the writers make it unique in their table).
    static std::int64_t NewKey();
    // A key no document row holds yet, for a row whose files are written before it; 0 when the
    // table cannot be read.
    std::int64_t FreshSlipKey();

private:
    bool Create(const std::string& path);
    DaoRecordset& Rs(int table) const { return *file_.Set(table); }

    bool open_ = false;
    bool created_ = false;
    CDaityouFile file_;  // its recordsets in Table order
};
