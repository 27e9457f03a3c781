// The labour-rate master MASTER/工賃表.mdb: one table of trades with their daily rates.
#pragma once

#include <cstdint>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

#pragma pack(push, 1)
// One labour-rate row; the same 82 bytes are the whole of 標準職種.DAT.
struct KouchinRec {
    std::int64_t key;         // 工賃ＩＤ; 0 = no row
    char name[11];            // 技能職名, at most 10 bytes and NUL
    std::int64_t standard;    // 標準工賃, yen × 10,000
    std::int64_t rateA;       // 工賃(A)
    std::int64_t rateB;       // 工賃(B)
    std::int64_t rateC;       // 工賃(C)
    std::int64_t actual;      // 実行工賃
    char totalName[21];       // 集計名称, at most 20 bytes and NUL
    std::int16_t row;         // 行番号 1-100; 0 for a row the user deleted
};
#pragma pack(pop)
static_assert(sizeof(KouchinRec) == 82);

class CKouchinDb {
public:
    static constexpr const char* kFileName = "工賃表.mdb";
    static constexpr const char* kTable = "工賃表";
    static constexpr const char* kKeyIndex = "工賃キー";
    // The fixed keys of the skilled worker and the ordinary labourer rows.
    static constexpr std::int64_t kGinousha = 1;
    static constexpr std::int64_t kFutsuuSagyouin = 2;

    CKouchinDb();
    ~CKouchinDb();
    CKouchinDb(const CKouchinDb&) = delete;
    CKouchinDb& operator=(const CKouchinDb&) = delete;

    // Creates the file when missing, then opens it shared and read-write. 1 open, 0 failed.
    int Open(int unused = 0);
    void Close();
    // "工賃キー" current, seek with code 0 "<", 1 "<=", 2 "=", 3 ">", 4 ">=".
    int Seek(std::int64_t key, int comparison);
    void MoveNext();
    // Non-zero key: seeks it first; key 0: the current row. 1 read, 0 not (no message).
    int Read(KouchinRec& out, std::int64_t key);
    // Adds or changes the row of the record's key; key 0 first gets NewKey, stored back.
    int Write(KouchinRec& rec);
    // The next time key of this master (its own last key).
    static std::int64_t NewKey();

    // The open connection, for callers that group the writes of one user action into one
    // transaction.
    DaoDatabase& Database() { return db_; }

private:
    static void Create();

    DaoDatabase db_;
    DaoRecordset rs_;
    int open_ = 0;
};
