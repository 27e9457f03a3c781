// The customer master MASTER/得意先.mdb: customers (得意先テーブル) and up to twenty customer
// classes (得意先分類). Every open is exclusive: one object at a time has the file.
#pragma once

#include <cstdint>
#include <vector>

#include "common/TokuisakiRec.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoValue.h"

#pragma pack(push, 1)
struct TokuisakiBunruiRec {
    std::int32_t code;  // 分類コード; 0 marks an empty slot
    char name[13];      // 分類名称
};
#pragma pack(pop)
static_assert(sizeof(TokuisakiBunruiRec) == 17);

inline constexpr int kTokuisakiBunruiSlots = 20;

class CTokuisakiDb {
public:
    static constexpr const char* kFileName = "得意先.mdb";
    static constexpr const char* kCustomerTable = "得意先テーブル";
    static constexpr const char* kBunruiTable = "得意先分類";
    static constexpr const char* kCodeIndex = "得意先キー";
    static constexpr const char* kReadingIndex = "呼び方キー";
    static constexpr const char* kBunruiIndex = "分類キー";  // in both tables
    static constexpr const char* kRelation = "得意先対分類";

    CTokuisakiDb();
    ~CTokuisakiDb();
    CTokuisakiDb(const CTokuisakiDb&) = delete;
    CTokuisakiDb& operator=(const CTokuisakiDb&) = delete;

    // Opens exclusively, read-only unless `writable`; creates the file first when missing.
    int Open(int writable);
    void Close();
    bool IsOpen() const { return open_ != 0; }

    // Index 0 得意先キー, 1 呼び方キー, 2 分類キー; comparison 0 "<" .. 4 ">=".
    int Seek(int index, const DaoValue& key, int comparison);
    int SeekBunrui(const DaoValue& key, int comparison);
    // Table 0 customers, 1 classes.
    void MoveNext(int table);
    int IsEOF(int table);

    int ReadCurrent(TokuisakiRec* out);
    int ReadByCode(int code, TokuisakiRec* out);
    int GetName(char out[61], int code);
    int Write(TokuisakiRec* rec);
    int MarkDeleted(int code);
    int Undelete(int code);

    int ReadCurrentBunrui(TokuisakiBunruiRec* out, int* row);
    // Adds (code 0) or changes a class with that name and 行番号. A class taken off the class
    // list is stored with 行番号 0: customers may still name it, and loads skip it.
    int WriteBunrui(TokuisakiBunruiRec* rec, int row);
    void LoadBunruiTable(TokuisakiBunruiRec table[kTokuisakiBunruiSlots]);
    // Writes the class list by slot and the classes taken off it with 行番号 0, all in one group:
    // false, nothing written (said so), when any write fails or the database does not open.
    bool SaveBunruiTable(TokuisakiBunruiRec table[kTokuisakiBunruiSlots],
                         const std::vector<TokuisakiBunruiRec>& removed = {});
    int AddBunrui(TokuisakiBunruiRec* rec, int row);

    // The open connection, for callers that group the writes of one user action into one
    // transaction.
    DaoDatabase& Database() { return db_; }

private:
    static bool Create();
    static void InitBunrui();
    int SetDeleteSign(int code, int sign);

    int open_ = 0;
    DaoDatabase db_;
    DaoRecordset customers_;
    DaoRecordset bunrui_;
};
