// A raw side's SQLite connection opened as the program's database layer opens one for reading:
// for writing with writes refused, the write-ahead journal on, so that a read makes the journal
// and its index and the last close folds them back and removes them, as the program's open and
// close of a file for one load do.
#pragma once

#include <sqlite3.h>
#include <string>

inline sqlite3* BenchOpenAsProgram(const std::string& path)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, "PRAGMA query_only=ON; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    return h;
}
