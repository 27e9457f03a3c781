// Stand-in for the outside material-table converter. The main menu starts it with the full path
// of the standard material table (MASTER/標準材料表2.mdb) as its one argument and waits for it.
// It builds an empty standard table through the material database, with its tables, indexes and
// relations, so the material master opens on it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/Folders.h"
#include "materials/bugake/ZairyouDb.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ShizaiHenkoki <MASTER/標準材料表2.mdb>\n");
        return 2;
    }
    const std::filesystem::path table(argv[1]);
    std::error_code ec;
    // The material database builds the table in MASTER of a data folder: any other folder
    // would get a table somewhere else than asked.
    if (table.filename() != std::filesystem::path("標準材料表2.mdb") ||
        table.parent_path().filename() != std::filesystem::path("MASTER") ||
        !std::filesystem::is_directory(table.parent_path(), ec)) {
        std::fprintf(stderr, "ShizaiHenkoki: not a material table path in an existing folder\n");
        return 2;
    }
    if (std::filesystem::exists(table, ec)) return 0;  // nothing to convert
    // The table's folder is MASTER of the data folder it was asked for.
    Folders::SetHome(table.parent_path().parent_path());
    CZairyouDb db;
    if (!db.Open(0, 0)) return 1;
    db.Close();
    return std::filesystem::exists(table, ec) ? 0 : 1;
}
