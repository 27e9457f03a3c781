#include "common/BugakeKekkaFile.h"

#include <algorithm>

#include "common/ItemLoopFiles.h"

namespace {

// LoadTable on an open file, or on none; `empty` when every row of the table is empty already.
int LoadRows(CKoujiFile* file, std::int32_t key, SekisanKekkaRec* rows, bool empty = false)
{
    if (!rows) return 0;
    if (!empty)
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

namespace {

int LoadFromJob(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows, bool empty)
{
    // Inside a loop over the job's items the loop's open file serves.
    ItemFileLoan loan;
    const bool open = key != 0 && loan.Open(KoujiFileKind::BSK, kKoujiRead, fileName, folderKind);
    const int last = LoadRows(open ? &loan.File() : nullptr, key, rows, empty);
    loan.Close();
    return last;
}

}  // namespace

int LoadBugakeKekkaTable(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows)
{
    return LoadFromJob(fileName, folderKind, key, rows, false);
}

int LoadBugakeKekkaIntoEmpty(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows)
{
    return LoadFromJob(fileName, folderKind, key, rows, true);
}
