// The 50 rows of one expense sheet and everything done to them apart from drawing: the files
// (per job item in .BKH / .TKH, or the job's flat .SKH), picks from the expense lists, typed rows
// and their cell rules, the row commands with the rows kept for restoring, sorting by attribute
// rank and the import of another job's rows. The four sheets differ only by their member entry.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "estimate/sheet/SheetLinks.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "estimate/keihi/KeihiSheetMember.h"

struct KoujiDirEntry;

// The grid's columns.
enum KeihiColumn { kKeihiColName = 1, kKeihiColZokusei = 2, kKeihiColAmount = 3, kKeihiColRate = 4,
                   kKeihiColTaishou = 5 };

class CKeihiHiroiTable : public IKeihiHiroiSource {
public:
    explicit CKeihiHiroiTable(KeihiMember member);

    const KeihiSheetMember& Member() const { return *member_; }

    // IKeihiHiroiSource: the 50 rows, empty ones with key 0.
    const KeihiHiroiRec* GetKeihiRows() const override { return rows_.data(); }

    // Rows are numbered 1 … 50.
    const KeihiHiroiRec& Row(int r) const { return rows_[static_cast<std::size_t>(r - 1)]; }
    static bool InRange(int r) { return r >= 1 && r <= kKeihiHiroiRows; }
    bool IsUsed(int r) const;
    int LastUsed() const;  // 0 when none
    // The row as stored: true and the record carrying its row number when the row is used.
    bool GetRow(int r, KeihiHiroiRec& out) const;
    int Attribute(int r) const { return KeihiAttribute(Row(r).master); }

    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    std::int32_t ItemKey() const { return itemKey_; }
    void Clear();  // all rows empty, nothing kept for restoring

    // --- files. `fileName` and `folderKind` name the open job (the store checks the name). ---
    // An item's rows (item sheets). Rows go to their row numbers; records past the 50th and row
    // numbers outside 1 … 50 are skipped; a file that cannot be opened leaves the table empty.
    // Item key 0 empties the table on the labour-rated sheet and is ignored by the others.
    void Load(std::string_view fileName, int folderKind, std::int32_t key);
    // When changed and an item is loaded: writes every used row with its row number and commits
    // the item. The flag is cleared only when that worked; otherwise the file error is shown.
    bool Save(std::string_view fileName, int folderKind);
    // The job's summary rows (.SKH, flat). Save rewrites the file whole through the store's
    // replacing write, only when changed.
    void LoadFlat(std::string_view fileName, int folderKind);
    bool SaveFlat(std::string_view fileName, int folderKind);
    // Copies the live items of another job's file of this kind (path without extension) into this
    // job's file under the same keys; the last one stays loaded. `directory`: 1000 entries of
    // scratch. 1 when every item was stored (and, on the labour-rated sheet, when the other job
    // has no such file), else 0.
    int ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory,
                          std::string_view fileName, int folderKind);

    // --- picks and edits ---
    // A row taken from a list goes into the first empty row; 0 when the sheet is full.
    int TakeFromList(const KeihiRec& master);
    bool CanEditCell(int col, int r) const;
    // An edit of row r ended with a changed cell: the row is read back from the cell texts (name
    // in CP932, amount and rate as typed). An empty row first becomes a typed row. A number text
    // that does not parse keeps the value; an empty one is 0. Returns false when nothing was done.
    bool ReadBack(int r, std::string_view nameCp932, std::string_view amountText, std::string_view rateText);
    // Pickers of typed rows.
    bool CanChooseAttribute(int r) const;
    int AttributePreset(int r) const;
    bool SetAttribute(int r, int attribute);  // true when it changed
    bool CanChooseBase(int r) const;
    bool SetBase(int r, std::uint16_t base);  // true when it changed
    // A value given for the amount or rate cell (the calculator); true when it changed.
    bool SetValue(int col, int r, std::int64_t value);

    // --- row commands. Each but Restore forgets the rows kept for restoring. ---
    bool CanInsert(int active) const;
    bool Insert(int active);
    bool BlockHasUsed(int a, int b) const;
    void Erase(int a, int b);
    // Returns whether a used row was among the deleted.
    bool Delete(int a, int b);
    bool CanRestore() const { return !saved_.empty(); }
    bool Restore();
    bool CanSort() const { return LastUsed() > 1; }
    bool Sort();
    bool CanMove(int from) const { return InRange(from) && IsUsed(from); }
    bool Move(int from, int to);
    void ForgetSaved() { saved_.clear(); }
    int SavedCount() const { return static_cast<int>(saved_.size()); }
    bool SavedWereDeleted() const { return savedDeleted_; }

    // A new row key by the expense-id rule, above the last key this sheet class issued.
    std::uint32_t NewKey();
    // Tests: each sheet class forgets its last key.
    static void ResetLastKeys();

private:
    KeihiHiroiRec& At(int r) { return rows_[static_cast<std::size_t>(r - 1)]; }
    void PlaceLoaded(const KeihiHiroiRec& rec);
    void KeepForRestore(int a, int b, bool deleted);

    const KeihiSheetMember* member_;
    std::array<KeihiHiroiRec, kKeihiHiroiRows> rows_{};
    std::vector<KeihiHiroiRec> saved_;  // erased or deleted rows, from savedFirst_ on
    int savedFirst_ = 0;
    bool savedDeleted_ = false;
    bool changed_ = false;
    std::int32_t itemKey_ = 0;
};

// The folder kind of a job's files for a document side (0 quotation, others invoice).
int KeihiFolderKind(int side);
