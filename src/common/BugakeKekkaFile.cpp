#include "common/BugakeKekkaFile.h"

#include <algorithm>

int CBugakeKekkaFile::LoadTable(std::int32_t key, SekisanKekkaRec* rows)
{
    if (!rows) return 0;
    for (int i = 0; i < kSekisanKekkaRows; ++i) rows[i].kind = 0;
    if (!open_ || key == 0) return 0;
    file_.SelectItem(key);
    SekisanKekkaRec rec;
    int last = 0;
    for (int reads = 0; reads < kSekisanKekkaRows && file_.ReadBugakeSekisanRec(&rec); ++reads) {
        const int n = rec.rowNumber;
        if (n < 1 || n > kSekisanKekkaRows) continue;
        rows[n - 1] = rec;
        last = std::max(last, n);
    }
    return last;
}

int LoadBugakeKekkaTable(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows)
{
    CBugakeKekkaFile file;
    if (key != 0) file.Open(fileName, folderKind);
    const int last = file.LoadTable(key, rows);
    file.Close();
    return last;
}
