// The rows of the take-off sheet of one job item, without a window: load and save through the job
// file store (the method's rows and their supplements), picks from the material
// tables priced by the job's ranks, typed rows, the row commands with their restore buffer,
// sorting, merging rows of the same material, price adjustment, registration of a row in a
// material table, the result sheet's write-backs and the import from another job's files.
// The window (ui/HiroidashiSheet) draws the rows and drives these operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/SekisanKekkaRec.h"
#include "common/TantaiHiroiRec.h"
#include "materials/composite/FukugouHiroiRec.h"
#include "estimate/sheet/SekisanMethod.h"
#include "estimate/sheet/SheetRows.h"

struct KoujiJouhouRec;
struct KoujiDirEntry;
struct ZairyouShousaiRec;
struct ZairyouChuubunruiRec;

class CHiroiTable : public CSheetRows<BugakeHiroiRec, kBugakeHiroiRows> {
public:
    explicit CHiroiTable(const SekisanMethod& method);

    const SekisanMethod& Method() const { return *method_; }

    // The job: its file name and folder kind for the job files, and its header for the ranks
    // (null: standard price and cost).
    void SetJob(std::string fileName, int folderKind, const KoujiJouhouRec* header);
    const std::string& FileName() const { return fileName_; }
    int FolderKind() const { return folderKind_; }
    // Asks the result sheet to rebuild after every change of rows (the window wires it to the
    // item pane's result sheet; empty: none).
    void SetRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }
    void RebuildResultSheet();

    // Rows 1 … 1000 (CSheetRows).

    std::int32_t ItemKey() const { return itemKey_; }
    bool Modified() const { return modified_; }
    void MarkModified() { modified_ = true; }

    // Empties the table and reads the item's rows and supplements (item key 0 reads nothing);
    // records with a row number outside 1 … 1000, and supplements whose key is not that of the
    // row at their number, are skipped. Clears the modified flag.
    void Load(std::int32_t itemKey);
    // Writes the used rows at their places and their supplements, when modified and an item is
    // loaded. The modified flag is cleared only when both files were written; otherwise the error
    // is shown ("%s の書き込みでエラーしました。") and false returned.
    bool Save();

    // A new sheet-row key (one last key for the whole class).
    static std::int64_t NewRowKey();
    static void ResetLastKeyForTest() { lastKey_ = 0; }

    // The material into `row` with the prices of the job's ranks (no rebuild, no message).
    void SetRowFromMaterial(int row, const ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle,
                            int tableKind, std::int32_t masterPosition);
    // A pick into the first empty row: the row, or 0 with "データが満杯です！" (with `fullCaption`,
    // empty for none) when every row is used. Marks modified and rebuilds.
    int PickMaterial(const ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle, int tableKind,
                     std::int32_t masterPosition, const std::string& fullCaption);
    // The master position of a browser pick: the three lists' selected indexes (from 0).
    static std::int32_t BrowsePosition(int daiIndex, int chuuIndex, int zaiIndex);

    // A name typed into an empty row makes a typed row; false when the row is used.
    bool MakeTypedRow(int row, std::string_view hinmeiCp932);
    // A cell edit ended with a changed text on a used row: every kind's text is read back
    // (`cellText(kind)`, UTF-8; a text that does not parse keeps the value), and an edit of 売単価
    // or 原価 forgets its adjustment. Marks modified and rebuilds.
    void ReadBackRow(int row, const std::function<std::string(int kind)>& cellText, int editedKind);

    // Row commands. Each returns true when rows changed (marked modified; rebuilt where the
    // command rebuilds). The restore buffer follows each command's rule.
    bool InsertBlank(int row);
    bool DeleteRows(int a, int b);
    bool EraseRows(int a, int b);
    bool Restore();
    bool Copy(int row);
    // Moves the used row s to the place of row d (the 501 click).
    bool Move(int s, int d);
    bool Sort();
    bool MergeSameMaterial();

    // Command 505 on rows first … last (all rows when 0): percentages × 10,000. Every adjustment
    // starts from the base; 0 % gives the base back. Returns whether a row changed.
    bool AdjustPrices(std::int64_t salePercent, std::int64_t costPercent, int first, int last);
    // The percentages the dialog starts with: those of the first used row of the range.
    void StartingPercents(int first, int last, std::int64_t& sale, std::int64_t& cost) const;

    // The unit merge: the pick-up rows (kTantaiHiroiRows) become the take-off rows. Each unit row's
    // components of its 施工方法 (算定数量 + 補正数量) are summed per material into one unit
    // component row (kind 3), in the concealed column for 埋込 and the exposed one for 露出; a free
    // row becomes a unit row (kind 4) keeping the labour factors, rates, class and supply of the
    // kind-4 row it replaces; the sheet's own rows of kinds 1 and 2 follow, up to 1000 rows.
    // Generated rows keep the keys of the rows of their kind and source they replace. A material
    // is taken from table 0 when it is there, else from table 1; one in neither is reported once.
    // Without the unit master only the sheet's own rows stay. Marks modified and rebuilds.
    void MergeTantaiRows(const TantaiHiroiRec* unitRows);

    // The composite merge: the pick-up rows (kFukugouHiroiRows) become the take-off rows. Each main
    // material (type 1) of a composite row's composition, its quantity × the row's 数量 rounded to
    // 0.1, is summed per material into one composite component row (kind 5) priced by the entry,
    // with the labour factors, rates, class and middle category of the material when its table has
    // it; a typed row becomes a composite row (kind 6) keeping the labour factors, rates, class and
    // supply of the kind-6 row it replaces. The sheet's own rows are dropped. Generated rows keep
    // the keys of the rows of their kind and source they replace; at most 1000 rows. Marks
    // modified and rebuilds.
    void MergeFukugouRows(const FukugouHiroiRec* pickRows);

    // Registration (6407) of `row` into the material table `tableKind`/`kubun` under the middle
    // category `middleKey` (0: none selected; `majorSelected` false: no 大分類). `freeMasterRow`
    // is the material list's first empty row (0 none). Asks and tells through the message service.
    HiroiTourokuResult RegisterMaterial(int row, int tableKind, int kubun, bool majorSelected,
                                        std::int64_t middleKey, int freeMasterRow);

    // From the result sheet: find the row of the key, change it, mark modified; the row's number
    // (0 when no row has the key or the result row is not a material row).
    int SyncNameFromResult(const SekisanKekkaRec& result);
    int SyncPricesFromResult(const SekisanKekkaRec& result);
    int SetQuantitiesByKey(std::int64_t rowKey, const std::int64_t (&quantities)[6]);

    // Takes over every live item of another job's files (the path without extension): each item's
    // rows, priced from its result rows where 売単価 is 0, saved into this job under the item's
    // key. `directory` receives the 1000 entries. 0 without a directory or when it cannot be
    // read, else 1 (also when the source's take-off file does not open).
    int ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);

private:
    void Changed(bool rebuild);

    const SekisanMethod* method_;
    std::string fileName_;
    int folderKind_ = 0;
    const KoujiJouhouRec* header_ = nullptr;
    std::function<void()> rebuild_;
    std::int32_t itemKey_ = 0;
    bool modified_ = false;
    static std::int64_t lastKey_;
};
