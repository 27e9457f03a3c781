// Tests that look under the database layer: the engine handle and plain statements.
#pragma once

#include <string>

#include "platform/dao/DaoDatabase.h"

struct DaoDatabaseInternals {
    static sqlite3* Handle(DaoDatabase& db) { return db.Handle(); }
    static void Exec(DaoDatabase& db, const std::string& sql) { db.Exec(sql); }
};
