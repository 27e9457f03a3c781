// The row slots of a take-off or pick-up sheet, whatever record the method stores: a fixed
// table of N records (row 1 … N, key 0 an empty slot), the searches every sheet needs, and the
// row commands (insert, delete, erase, restore, copy, move) with their restore buffer. The
// tables of the methods (CHiroiTable, CTantaiHiroiTable) keep their own files, picks and sort
// order and call these for the moves of whole records.
//
// Rec needs `rowKey` (int64, 0 empty) and `rowNumber` (int32); the records may be packed, so
// fields are read by value only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/FailureMessages.h"
#include "common/KoujiFile.h"
#include "common/Money.h"
#include "platform/SystemError.h"

// The message of a rows file that could not be written: the file by its own name, and the cause
// the file layer met (the log has the whole path).
inline std::string SheetSaveError(KoujiFileKind kind, const std::string& fileName, int folderKind)
{
    const int err = LastSystemError();
    return WithCause(MessageFileName(MakeKoujiFilePath(kind, fileName, folderKind)) + " の書き込みでエラーしました。",
                     err ? SystemErrorText(err) : std::string());
}

// That message, shown as a failed write is.
inline void ShowSheetSaveError(KoujiFileKind kind, const std::string& fileName, int folderKind)
{
    ShowMessage(SheetSaveError(kind, fileName, folderKind), kProductCaption, MsgIcon::Error);
}

template <class Rec, int N>
class CSheetRows {
public:
    static constexpr int kRows = N;

    CSheetRows() : rows_(N) { undo_.reserve(N); }

    static bool InRange(int row) { return row >= 1 && row <= N; }
    const Rec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    Rec& MutableRow(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
    const Rec* Rows() const { return rows_.data(); }
    bool IsUsed(int row) const { return InRange(row) && Row(row).rowKey != 0; }

    // The lowest empty row, 0 when all are used.
    int FirstEmptyRow() const
    {
        for (int r = 1; r <= N; ++r)
            if (Row(r).rowKey == 0) return r;
        return 0;
    }
    // The highest used row, 0 when none.
    int LastUsedRow() const
    {
        for (int r = N; r >= 1; --r)
            if (Row(r).rowKey != 0) return r;
        return 0;
    }
    // The row holding the key, 0 when none (key 0 is never found).
    int FindRowByKey(std::int64_t key) const
    {
        if (key == 0) return 0;
        for (int r = 1; r <= N; ++r)
            if (Row(r).rowKey == key) return r;
        return 0;
    }
    bool AnyUsed(int a, int b) const
    {
        for (int r = std::max(a, 1); r <= std::min(b, N); ++r)
            if (IsUsed(r)) return true;
        return false;
    }

    // The restore buffer: the rows of the last delete (mode 1) or erase (mode 0) with their places.
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int UndoMode() const { return undoMode_; }
    void ClearUndo() { undo_.clear(); }

    // The used rows for which `drop` holds become empty; the others move up in their order, the
    // rows after them empty. Whether a row went.
    template <class Drop>
    bool DropRowsAndPack(Drop drop)
    {
        int to = 0;
        bool dropped = false;
        for (int r = 1; r <= N; ++r) {
            if (Row(r).rowKey == 0) continue;
            if (drop(Row(r))) {
                dropped = true;
                continue;
            }
            ++to;
            if (to != r) MutableRow(to) = Row(r);
        }
        for (int r = to + 1; r <= N; ++r) ClearRow(r);
        return dropped;
    }
    // `fill(index, row)` for the empty rows from row 1 on, index 0 … count − 1, until the rows or
    // the indexes run out; `fill` makes the row used. The number filled.
    template <class Fill>
    int FillEmptyRows(int count, Fill fill)
    {
        int index = 0;
        for (int r = 1; r <= N && index < count; ++r)
            if (Row(r).rowKey == 0) fill(index++, r);
        return index;
    }

    bool CanInsert(int row) const { return InRange(row) && !IsUsed(N); }
    bool CanCopy(int row) const { return row >= 1 && row < N && IsUsed(row) && (!IsUsed(row + 1) || !IsUsed(N)); }

protected:
    using ReadRec = bool (CKoujiFile::*)(void*);
    using WriteRec = bool (CKoujiFile::*)(const void*);

    // Empties the table and the restore buffer, then places the item's records (`read` from the
    // job file `kind`) by their row numbers, 1 … N, others skipped; `bound` cuts each record's
    // texts inside their fields. Item 0, or a file that does not open, leaves the table empty.
    template <class Bound>
    void LoadItemRows(KoujiFileKind kind, ReadRec read, const std::string& fileName, int folderKind,
                      std::int32_t item, Bound bound)
    {
        ClearAll();
        ClearUndo();
        if (item == 0) return;
        CKoujiFile file;
        if (!file.Open(kind, kKoujiRead, fileName, folderKind)) return;
        file.SelectItem(item);
        Rec rec;
        for (int n = 0; n < N; ++n) {
            if (!(file.*read)(&rec)) break;
            const int number = rec.rowNumber;
            if (!InRange(number)) continue;
            bound(rec);
            MutableRow(number) = rec;
        }
        file.Close();
    }
    // Writes the used rows at their places (row numbers rewritten, gaps kept) as the item's chain
    // and commits it. False when the file could not be opened or written.
    bool SaveItemRows(KoujiFileKind kind, WriteRec write, const std::string& fileName, int folderKind,
                      std::int32_t item)
    {
        CKoujiFile file;
        if (!file.Open(kind, kKoujiUpdate, fileName, folderKind)) return false;
        file.SelectItem(item);
        bool written = true;
        for (int r = 1; r <= N && written; ++r) {
            if (Row(r).rowKey == 0) continue;
            MutableRow(r).rowNumber = r;
            written = (file.*write)(&Row(r));
        }
        written = written && file.CommitItem() == KoujiCommitResult::Ok;
        return file.Close() && written;
    }

    void ClearRow(int row) { MutableRow(row) = Rec{}; }
    void ClearAll()
    {
        for (Rec& r : rows_) r = Rec{};
    }

    // The rows from `row` move down `count` places; the end drops.
    void ShiftDown(int row, int count)
    {
        auto first = rows_.begin() + (row - 1);
        std::rotate(first, rows_.end() - count, rows_.end());
        for (int i = 0; i < count; ++i) ClearRow(row + i);
    }
    // The rows after row + count − 1 move up; empty rows come in at the end.
    void ShiftUp(int row, int count)
    {
        auto first = rows_.begin() + (row - 1);
        std::rotate(first, first + count, rows_.end());
        for (int r = N - count + 1; r <= N; ++r) ClearRow(r);
    }

    // The commands' moves of records; each false when it cannot apply. The callers mark their
    // table changed and empty the restore buffer where their command says so.
    bool InsertAt(int row)
    {
        if (!CanInsert(row)) return false;
        ShiftDown(row, 1);
        return true;
    }
    bool DeleteAt(int a, int b)
    {
        if (!InRange(a) || !InRange(b) || a > b) return false;
        Remember(a, b, 1);
        ShiftUp(a, b - a + 1);
        return true;
    }
    bool EraseAt(int a, int b)
    {
        if (!InRange(a) || !InRange(b) || a > b) return false;
        Remember(a, b, 0);
        for (int r = a; r <= b; ++r) ClearRow(r);
        return true;
    }
    bool RestoreRows()
    {
        if (undo_.empty()) return false;
        const int first = undo_.front().first;
        const int count = static_cast<int>(undo_.size());
        // Rows pushed past the end are lost.
        if (undoMode_ == 1) ShiftDown(first, std::min(count, N - first + 1));
        for (int i = 0; i < count && first + i <= N; ++i) MutableRow(first + i) = undo_[static_cast<std::size_t>(i)].second;
        undo_.clear();
        return true;
    }
    // The copy of `row` below it under `newKey` (the rows below move down when the next is used).
    bool CopyAt(int row, std::int64_t newKey)
    {
        if (!CanCopy(row)) return false;
        if (IsUsed(row + 1)) ShiftDown(row + 1, 1);
        Rec copy = Row(row);
        copy.rowKey = newKey;
        copy.rowNumber = row + 1;
        MutableRow(row + 1) = copy;
        return true;
    }
    // The used row s onto d: an empty d takes it, else the rows between close up toward s.
    bool MoveTo(int s, int d)
    {
        if (!IsUsed(s) || !InRange(d) || s == d) return false;
        if (IsUsed(d)) {
            auto src = rows_.begin() + (s - 1);
            auto dst = rows_.begin() + (d - 1);
            if (d < s)
                std::rotate(dst, src, src + 1);
            else
                std::rotate(src, src + 1, dst + 1);
        } else {
            MutableRow(d) = Row(s);
            ClearRow(s);
        }
        return true;
    }

    std::vector<Rec> rows_;

private:
    void Remember(int a, int b, int mode)
    {
        undo_.clear();
        for (int r = a; r <= b; ++r) {
            Rec copy = Row(r);
            copy.rowNumber = r;
            undo_.emplace_back(r, copy);
        }
        undoMode_ = mode;
    }

    std::vector<std::pair<int, Rec>> undo_;
    int undoMode_ = 0;
};

// The price adjustment of a sheet row (command 505), on any record with uriTanka, uriBase,
// uriPercent and genka, genkaBase, genkaPercent. Every adjustment starts from the base saved
// when the first one was made; 0 % gives the base back. Percentages × 10,000.
namespace sheet_price {

// The price cells hold at most 999,999,999.9 yen.
inline constexpr std::int64_t kPriceLimit = 9999999999000;

// base + trunc(base × p / 1,000,000), half away from zero to 0.1 yen; the product is 128-bit and
// the result stays inside the price cells' range.
inline std::int64_t Adjusted(std::int64_t base, std::int64_t percent)
{
    __int128 v = static_cast<__int128>(base) + MulDiv(base, percent, 1000000);
    v = (v < 0 ? v - 500 : v + 500) / 1000 * 1000;
    v = std::clamp<__int128>(v, -kPriceLimit, kPriceLimit);
    return static_cast<std::int64_t>(v);
}

inline void AdjustOne(std::int64_t& price, std::int64_t& base, std::int64_t& stored, std::int64_t p)
{
    if (p != 0) {
        if (stored == 0) base = price;
        price = Adjusted(base, p);
    } else if (stored != 0) {
        price = base;
    }
    stored = p;
}

// On copies of the row's fields: the row may be packed.
template <class Rec>
void AdjustRow(Rec& row, std::int64_t salePercent, std::int64_t costPercent)
{
    std::int64_t price = row.uriTanka, base = row.uriBase, stored = row.uriPercent;
    AdjustOne(price, base, stored, salePercent);
    row.uriTanka = price;
    row.uriBase = base;
    row.uriPercent = stored;
    price = row.genka;
    base = row.genkaBase;
    stored = row.genkaPercent;
    AdjustOne(price, base, stored, costPercent);
    row.genka = price;
    row.genkaBase = base;
    row.genkaPercent = stored;
}

}  // namespace sheet_price
