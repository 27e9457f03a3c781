// The customer options MASTER/得意先OPTION.mdb: one 44-byte totals-settings block (合計設定)
// per customer code, kept opaque here (its layout belongs to the estimate input).
#pragma once

#include <cstdint>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

inline constexpr int kGoukeiSetteiSize = 44;

class CTokuisakiOptionDb {
public:
    static constexpr const char* kFileName = "得意先OPTION.mdb";
    static constexpr const char* kTable = "得意先オプション";
    static constexpr const char* kKeyIndex = "得意先キー";

    CTokuisakiOptionDb();
    ~CTokuisakiOptionDb();
    CTokuisakiOptionDb(const CTokuisakiOptionDb&) = delete;
    CTokuisakiOptionDb& operator=(const CTokuisakiOptionDb&) = delete;

    // Opens exclusively, read-only unless `writable`; creates the file first when missing.
    int Open(int writable);
    void Close();
    // 得意先キー current; comparison 0 "<" .. 4 ">=". 1 when found.
    int Seek(std::int32_t key, int comparison);

    // Opens writable, stores the block under the code, closes. 1 on success.
    int WriteGoukeiSettei(std::int32_t code, const unsigned char block[kGoukeiSetteiSize]);
    // Opens read-only; copies the customer's block into `block` and returns 1, or leaves it
    // unchanged and returns 0. Closes.
    int ReadGoukeiSettei(std::int32_t code, unsigned char block[kGoukeiSetteiSize]);

private:
    static void Create();

    int open_ = 0;
    DaoDatabase db_;
    DaoRecordset rs_;
};
