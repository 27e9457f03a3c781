// The one reader of a job's labour-rated result rows (.BSK) for everything that totals or prints
// them: the statement forms, the material aggregations, the category cost table and the CSV
// output. The result sheet, which writes the file, keeps its own load beside its save.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/KoujiFile.h"
#include "common/SekisanKekkaRec.h"

class CBugakeKekkaFile {
public:
    // Opens the job's .BSK for reading; false when it does not open (every item then reads as
    // having no rows). One open serves every item of the job.
    bool Open(std::string_view fileName, int folderKind)
    {
        open_ = file_.Open(KoujiFileKind::BSK, kKoujiRead, fileName, folderKind);
        return open_;
    }
    bool IsOpen() const { return open_; }
    void Close()
    {
        if (open_) file_.Close();
        open_ = false;
    }

    // The item's records in file order, at most 1100 reads. Each record goes to `onRow`; a
    // repetition row (kKekkaKurikaeshi) instead gives its quantity (× 10,000) to `onRepeat`,
    // which multiplies what the reader gathered above it.
    template <typename Row, typename Repeat>
    void ForEachRow(std::int32_t key, Row&& onRow, Repeat&& onRepeat)
    {
        if (!open_) return;
        file_.SelectItem(key);
        SekisanKekkaRec row;
        for (int reads = 0; reads < kSekisanKekkaRows && file_.ReadBugakeSekisanRec(&row); ++reads) {
            if (row.kind == kKekkaKurikaeshi)
                onRepeat(row.suuryou);
            else
                onRow(row);
        }
    }

    // The item's records by row number into a table of 1100 rows: every slot first gets kind
    // 0, then each record whose number is 1 … 1100 (whatever its kind) takes its slot; at most
    // 1100 reads. Key 0 or a file that did not open leave the table empty. The last row number
    // placed (0 when none).
    int LoadTable(std::int32_t key, SekisanKekkaRec* rows);

private:
    CKoujiFile file_;
    bool open_ = false;
};

// One item's table (LoadTable) from a file opened for this call alone (or the open one of an
// ItemLoopFiles of the job).
int LoadBugakeKekkaTable(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows);
// The same into a table whose rows are all empty (kind 0) already: the 1,100 slots are not
// marked empty again.
int LoadBugakeKekkaIntoEmpty(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows);
