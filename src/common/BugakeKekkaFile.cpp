#include "common/BugakeKekkaFile.h"

void CBugakeKekkaFile::LoadTable(std::int32_t key, SekisanKekkaRec* rows)
{
    if (!rows) return;
    for (int i = 0; i < kSekisanKekkaRows; ++i) rows[i].kind = 0;
    if (!open_ || key == 0) return;
    file_.SelectItem(key);
    SekisanKekkaRec rec;
    for (int reads = 0; reads < kSekisanKekkaRows && file_.ReadBugakeSekisanRec(&rec); ++reads) {
        const int n = rec.rowNumber;
        if (n < 1 || n > kSekisanKekkaRows) continue;
        rows[n - 1] = rec;
    }
}

void LoadBugakeKekkaTable(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows)
{
    CBugakeKekkaFile file;
    if (key != 0) file.Open(fileName, folderKind);
    file.LoadTable(key, rows);
    file.Close();
}
