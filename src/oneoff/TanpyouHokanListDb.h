// The list of one-off documents backed up at a yearly destination: 単票保管リスト.mdb, table 単票保管.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "oneoff/TanpyouDaityouDb.h"

class CTanpyouHokanListDb {
public:
    inline static const char* const kFileName = "単票保管リスト.mdb";

    CTanpyouHokanListDb();
    ~CTanpyouHokanListDb();
    CTanpyouHokanListDb(const CTanpyouHokanListDb&) = delete;
    CTanpyouHokanListDb& operator=(const CTanpyouHokanListDb&) = delete;

    int Open(const std::filesystem::path& folder);
    void Close();
    bool IsOpen() const { return open_; }
    // Why the last Open failed (the engine's or the system's words), for the caller's message.
    const std::string& OpenFailure() const { return openFailure_; }

    // type 0 単票キー, 1 得意先キー, 2 年度キー.
    int Seek(int type, std::int64_t value, int op);
    int WriteSlip(const TanpyouDaityouRec& rec);
    // Removes the row of document `key`; 1 also when there is none.
    int DeleteSlip(std::int64_t key);
    // Reads the current row; 入金 of `out` is left as it was.
    int ReadSlip(TanpyouDaityouRec& out);
    int MoveNext();
    int IsEOF();

private:
    bool Create(const std::filesystem::path& path);

    std::string openFailure_;
    bool open_ = false;
    std::unique_ptr<DaoDatabase> db_;
    std::unique_ptr<DaoRecordset> slips_;
};
