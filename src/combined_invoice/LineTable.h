// The row commands that the invoice-lines table (1040 lines of 165 bytes) and the combined
// summary (120 rows of 147 bytes) share: insert by pushing down into the empty row with the
// highest number below, delete with the rows below moving up, clear in place, and the restore
// buffer of the last deletion or clearing. Rows are records with a `kind` (0 empty) and a
// `rowNumber`; rows are 1-based.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Rec, int N>
class LineTable {
public:
    static constexpr int kRows = N;

    LineTable() : rows_(N) {}

    static bool InRange(int row) { return row >= 1 && row <= N; }
    Rec& Row(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
    const Rec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    Rec* Rows() { return rows_.data(); }
    const Rec* Rows() const { return rows_.data(); }
    bool IsEmpty(int row) const { return Row(row).kind == 0; }
    void Clear()
    {
        for (Rec& r : rows_) r = Rec{};
    }
    // The highest row holding something; 0 when none.
    int LastUsed() const
    {
        for (int row = N; row >= 1; --row)
            if (!IsEmpty(row)) return row;
        return 0;
    }
    bool AnyUsed(int first, int last) const
    {
        for (int row = std::max(1, first); row <= std::min(last, N); ++row)
            if (!IsEmpty(row)) return true;
        return false;
    }

    // The empty row with the highest number below `row`; 0 when none.
    int EmptyBelow(int row) const
    {
        for (int r = N; r > row; --r)
            if (IsEmpty(r)) return r;
        return 0;
    }
    // Makes `row` free for a new row: an empty row stays as it is, an occupied one moves down
    // with the rows under it into the empty row with the highest number below. False when
    // there is no room.
    bool MakeRoom(int row)
    {
        if (!InRange(row)) return false;
        if (IsEmpty(row)) return true;
        return PushDown(row);
    }
    // The rows from `row` move down by one into the empty row with the highest number below;
    // `row` becomes empty. False (nothing moved) when no row below is empty.
    bool PushDown(int row)
    {
        const int empty = InRange(row) ? EmptyBelow(row) : 0;
        if (!empty) return false;
        for (int r = empty; r > row; --r) Row(r) = Row(r - 1);
        Row(row) = Rec{};
        return true;
    }
    // Removes `row`: the rows below move up and the last row becomes empty.
    void RemoveRow(int row)
    {
        if (!InRange(row)) return;
        for (int r = row; r < N; ++r) Row(r) = Row(r + 1);
        Row(N) = Rec{};
    }

    // Delete and clear keep the rows for Restore (each stamped with its row number).
    void DeleteRows(int first, int last)
    {
        if (!Keep(first, last)) return;
        for (int r = last; r >= first; --r) RemoveRow(r);
        pushOnRestore_ = true;
    }
    void EraseRows(int first, int last)
    {
        if (!Keep(first, last)) return;
        for (int r = first; r <= last; ++r) Row(r) = Rec{};
        pushOnRestore_ = false;
    }
    bool CanRestore() const { return !restore_.empty(); }
    void ClearRestore() { restore_.clear(); }
    // Puts the kept rows back from the first one's number, pushing the rows from there down by
    // their count first after a deletion (rows pushed past the end are lost).
    bool Restore()
    {
        if (restore_.empty()) return false;
        const int start = restore_.front().rowNumber;
        const int count = static_cast<int>(restore_.size());
        if (pushOnRestore_)
            for (int r = N; r >= start + count; --r) Row(r) = Row(r - count);
        for (int i = 0; i < count && InRange(start + i); ++i) Row(start + i) = restore_[static_cast<std::size_t>(i)];
        restore_.clear();
        return true;
    }

    // Row numbers stamped 1 … N (before a save).
    void StampRowNumbers()
    {
        for (int r = 1; r <= N; ++r) Row(r).rowNumber = static_cast<std::int16_t>(r);
    }

private:
    bool Keep(int first, int last)
    {
        if (!InRange(first) || !InRange(last) || first > last) return false;
        restore_.clear();
        for (int r = first; r <= last; ++r) {
            restore_.push_back(Row(r));
            restore_.back().rowNumber = static_cast<std::int16_t>(r);
        }
        return true;
    }

    std::vector<Rec> rows_;
    std::vector<Rec> restore_;
    bool pushOnRestore_ = false;
};
