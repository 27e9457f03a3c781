// The list of jobs archived at a backup destination: 保管リスト.mdb, table 保管工事.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ledger/SekisanDaityouDb.h"

class CHokanListDb {
public:
    inline static const char* const kFileName = "保管リスト.mdb";

    CHokanListDb();
    ~CHokanListDb();
    CHokanListDb(const CHokanListDb&) = delete;
    CHokanListDb& operator=(const CHokanListDb&) = delete;

    int Open(const std::filesystem::path& folder);
    void Close();
    bool IsOpen() const { return open_; }
    // Why the last Open failed (the engine's or the system's words), for the caller's message.
    const std::string& OpenFailure() const { return openFailure_; }

    // index 0 積算キー, 1 得意先キー, 2 年度キー.
    int Seek(int index, std::int64_t key, int op);
    int WriteKouji(const SekisanDaityouRec& rec);
    // Removes the row of job `key`; 1 also when there is none.
    int DeleteKouji(std::int64_t key);
    // A non-zero key seeks that job first; 0 reads the current row. 入金 and the reserved bytes
    // of `out` are left as they were.
    int ReadKouji(SekisanDaityouRec& out, std::int64_t key = 0);
    int MoveNext();
    int IsEOF();

private:
    std::string openFailure_;
    bool open_ = false;
    std::unique_ptr<DaoDatabase> db_;
    std::unique_ptr<DaoRecordset> kouji_;
};
