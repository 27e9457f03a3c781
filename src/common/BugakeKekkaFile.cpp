#include "common/BugakeKekkaFile.h"

#include <algorithm>

#include "common/ItemLoopFiles.h"

namespace {

// LoadTable on an open file, or on none.
int LoadRows(CKoujiFile* file, std::int32_t key, SekisanKekkaRec* rows)
{
    if (!rows) return 0;
    for (int i = 0; i < kSekisanKekkaRows; ++i) rows[i].kind = 0;
    if (!file || key == 0) return 0;
    file->SelectItem(key);
    SekisanKekkaRec rec;
    int last = 0;
    for (int reads = 0; reads < kSekisanKekkaRows && file->ReadBugakeSekisanRec(&rec); ++reads) {
        const int n = rec.rowNumber;
        if (n < 1 || n > kSekisanKekkaRows) continue;
        rows[n - 1] = rec;
        last = std::max(last, n);
    }
    return last;
}

}  // namespace

int CBugakeKekkaFile::LoadTable(std::int32_t key, SekisanKekkaRec* rows)
{
    return LoadRows(open_ ? &file_ : nullptr, key, rows);
}

int LoadBugakeKekkaTable(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows)
{
    // Inside a loop over the job's items the loop's open file serves.
    ItemFileLoan loan;
    const bool open = key != 0 && loan.Open(KoujiFileKind::BSK, kKoujiRead, fileName, folderKind);
    const int last = LoadRows(open ? &loan.File() : nullptr, key, rows);
    loan.Close();
    return last;
}
