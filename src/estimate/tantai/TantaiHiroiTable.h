// The rows of the unit pick-up sheet of one job item, without a window: load and save through
// the job file store (.TZH), picks built from the unit master, typed (free) rows, the 算定数量 of
// the compositions, the row commands with their restore buffer, sorting, price adjustment, the
// result sheet's write-backs and the import from another job's files. The window
// (ui/TantaiHiroidashiSheet) draws the rows and drives these operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/TantaiHiroiRec.h"
#include "common/TantaiKekkaRec.h"
#include "estimate/sheet/SheetRows.h"

struct KoujiDirEntry;

// 算定数量 of one composition entry for the row's 拾出数量: with 分割数 above 0 only whole groups
// of 分割数 units count. Money scale throughout, cut toward zero; the product is 128-bit.
std::int64_t TantaiSanteiSuuryou(std::int64_t perUnit, std::int16_t bunkatsu, std::int64_t suuryou);
// Every used entry of both compositions of the row, for its 拾出数量.
void RecomputeSantei(TantaiHiroiRec& row);

class CTantaiHiroiTable : public CSheetRows<TantaiHiroiRec, kTantaiHiroiRows> {
public:
    // The job's files: its file name and folder kind (the side).
    void SetJob(std::string fileName, int folderKind);
    const std::string& FileName() const { return fileName_; }
    int FolderKind() const { return folderKind_; }
    // Called after every change of rows that asks for the result to be rebuilt.
    void SetRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }

    std::int32_t ItemKey() const { return itemKey_; }
    bool Modified() const { return modified_; }
    void MarkModified() { modified_ = true; }

    // Empties the table and reads the item's rows (item key 0 reads nothing); records with a row
    // number outside 1 … 200 are skipped; texts are bounded to their fields. Clears the modified
    // flag.
    void Load(std::int32_t itemKey);
    // Writes the used rows at their places (gaps kept) when modified and an item is loaded. The
    // modified flag is cleared only after a successful write; otherwise the error is shown
    // ("%s の書き込みでエラーしました。") and false returned.
    bool Save();

    // A new sheet-row key (one last key for the sheet kind).
    static std::int64_t NewRowKey();

    // A row from dialog 194 into the first empty row: new key, its row number, free flag 0 and
    // 自給品. The row, or 0 when every row is used.
    int StorePick(TantaiHiroiRec row);
    // A changed row from dialog 194: replaces `row` when any byte differs; whether it did.
    bool ReplaceRow(int row, const TantaiHiroiRec& changed);
    // A name typed into an empty row makes a free row; false when the row is used.
    bool MakeFreeRow(int row, std::string_view nameCp932);

    // Cell edits of a used row. Texts are cut at a character boundary.
    void SetName(int row, std::string_view cp932);
    void SetKikaku(int row, std::string_view cp932);
    void SetTani(int row, std::string_view cp932);
    // 拾出数量, with the 算定数量 worked again.
    void SetSuuryou(int row, std::int64_t value);
    // A typed price forgets its adjustment (`keepAdjustment` for the calculator's result).
    void SetUriTanka(int row, std::int64_t value, bool keepAdjustment);
    void SetGenka(int row, std::int64_t value, bool keepAdjustment);
    void SetSekou(int row, int sekou);
    void SetKubun(int row, int kubun);
    void SetKyoukyuu(int row, int kind);

    // Row commands. Each returns true when rows changed (marked modified; rebuilt where the
    // command rebuilds). The restore buffer follows each command's rule.
    bool InsertBlank(int row);
    bool DeleteRows(int a, int b);
    bool EraseRows(int a, int b);
    bool Restore();
    bool Copy(int row);
    bool Move(int s, int d);
    // Used rows first; rows of the master by sort order, free rows after them, each keeping its
    // order among equals.
    bool Sort();

    // Command 505 on rows first … last (all rows when 0): percentages × 10,000.
    bool AdjustPrices(std::int64_t salePercent, std::int64_t costPercent, int first, int last);
    void StartingPercents(int first, int last, std::int64_t& sale, std::int64_t& cost) const;

    // From the result sheet: the row with the key takes the quantity (0 when none has it), or a
    // unit result row's name, spec and unit (0 when the result row is not a unit row or no row
    // has its key). The row's number.
    int SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity);
    int UpdateNamesFromResult(const TantaiKekkaRec& result);

    // Takes over every live item of another job's .TZH (the path without extension), saved into
    // this job under the item's key. `directory` receives the 1000 entries. 0 without a
    // directory or when it cannot be read, else 1.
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
