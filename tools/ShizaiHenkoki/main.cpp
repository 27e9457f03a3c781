// Stand-in for the outside material-table converter. The main menu starts it with the full path
// of the standard material table (MASTER/標準材料表2.mdb) as its one argument and waits for it.
// It builds the table through the material database once that database class exists; until
// then it checks its argument and creates nothing, so the main menu starts it again next time.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ShizaiHenkoki <MASTER/標準材料表2.mdb>\n");
        return 2;
    }
    const std::filesystem::path table(argv[1]);
    std::error_code ec;
    if (table.filename() != std::filesystem::path("標準材料表2.mdb") ||
        !std::filesystem::is_directory(table.parent_path(), ec)) {
        std::fprintf(stderr, "ShizaiHenkoki: not a material table path in an existing folder\n");
        return 2;
    }
    if (std::filesystem::exists(table, ec)) return 0;  // nothing to convert
    return 0;
}
