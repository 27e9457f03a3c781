// The rows of the composite pick-up sheet of one job item, without a window: load and save
// through the job file store (.FZH), picks from the composite master, typed (direct-entry) rows,
// the row commands with their restore buffer, sorting, the labour rates of the master applied to
// the compositions, the result sheet's write-back and the import from another job's files. The
// window (ui/FukugouHiroidashiSheet) draws the rows and drives these operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/SekisanKekkaRec.h"
#include "estimate/sheet/SheetRows.h"
#include "materials/composite/FukugouHiroiRec.h"

struct KoujiDirEntry;
struct KouchinRec;

// The master position of a pick from the browse lists (their selected indexes, from 0); a search
// hit brings its own, from the three 行番号.
std::int32_t FukugouBrowsePosition(int majorIndex, int middleIndex, int compositeIndex);

// A row of a composite of the master: 数量 1, its prices and composition (no key, no row number).
FukugouHiroiRec FukugouRowFromMaster(const FukugouShousaiRec& composite, std::int32_t masterPosition);

// 複合単価 and 複合原価 of the row again from its composition.
void RecomputeFukugouPrices(FukugouHiroiRec& row);

class CFukugouHiroiTable : public CSheetRows<FukugouHiroiRec, kFukugouHiroiRows> {
public:
    void SetJob(std::string fileName, int folderKind);
    const std::string& FileName() const { return fileName_; }
    int FolderKind() const { return folderKind_; }
    // Called after every change of rows: the item pane rebuilds the result and the merge.
    void SetRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }

    std::int32_t ItemKey() const { return itemKey_; }
    bool Modified() const { return modified_; }
    void MarkModified() { modified_ = true; }

    // Empties the table and reads the item's rows (key 0 reads nothing); records with a row number
    // outside 1 … 500 are skipped; texts are bounded to their fields. Clears the modified flag.
    void Load(std::int32_t itemKey);
    // Writes the used rows at their places (gaps kept) when modified and an item is loaded. The
    // flag is cleared only after a successful write; otherwise the error is shown and false returned.
    bool Save();

    static std::int64_t NewRowKey();

    // A composite of the master into the first empty row: 数量 1, its prices and composition. The
    // row, or 0 when every row is used. Rebuilds.
    int StorePick(const FukugouShousaiRec& composite, std::int32_t masterPosition);
    // A name typed into an empty row makes a direct-entry row; false when the row is used.
    bool MakeDirectRow(int row, std::string_view hinmeiCp932);
    // A changed row (the detail dialog, the registration): replaces `row` when any byte differs.
    bool ReplaceRow(int row, const FukugouHiroiRec& changed);

    // Cell edits of a used row (texts cut at a character boundary). Prices only on direct rows.
    void SetHinmei(int row, std::string_view cp932);
    void SetKikaku(int row, std::string_view cp932);
    void SetTani(int row, std::string_view cp932);
    void SetSuuryou(int row, std::int64_t value);
    void SetTanka(int row, std::int64_t value);
    void SetGenka(int row, std::int64_t value);

    // Row commands; each true when rows changed. The restore buffer follows each command's rule.
    bool InsertBlank(int row);
    bool DeleteRows(int a, int b);
    bool EraseRows(int a, int b);
    bool Restore();
    bool Copy(int row);
    bool Move(int s, int d);
    // Rows of the master by master position, direct rows after them in their order, empties last.
    bool Sort();

    // The labour rates of the master (up to `count` records, ended by key 0) into every labour
    // entry of the same key; changed rows are priced again and the sheet marked modified. Whether
    // a row changed. No rebuild: the caller redisplays and rebuilds.
    bool ApplyKouchin(const KouchinRec* table, int count);

    // From the result sheet: a composite result row's name, spec, unit and quantity into the
    // pick-up row of its key. The row's number, 0 when none.
    int SyncRowFromResult(const SekisanKekkaRec& result);

    // Takes over every live item of another job's .FZH (path without extension), saved into this
    // job under the item's key. 0 without a directory table, else 1.
    int ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);

private:
    void Changed(bool rebuild);

    std::string fileName_;
    int folderKind_ = 0;
    std::function<void()> rebuild_;
    std::int32_t itemKey_ = 0;
    bool modified_ = false;
    static std::int64_t lastKey_;
};
