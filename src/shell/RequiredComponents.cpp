/*
 * Tests the database engine by running a statement in it, and turns the two results into error
 * boxes.
 */
#include "shell/RequiredComponents.h"

#include <sqlite3.h>

#include "common/MessageService.h"

bool DatabaseEngineUsable()
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failed open can still leave a handle to release, and closing null does nothing.
    sqlite3_close(db);
    return ok;
}

bool CheckRequiredComponents(bool gridUsable, bool databaseUsable)
{
    if (!gridUsable)
        ShowMessage("SS32X25.OCX がレジストリに登録されていません。", kProductCaption, MsgIcon::Error);
    if (!databaseUsable)
        ShowMessage("Dao350.dllがインストールされていません。", kProductCaption, MsgIcon::Error);
    return gridUsable && databaseUsable;
}
