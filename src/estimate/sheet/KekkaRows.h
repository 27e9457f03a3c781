// The moves of whole rows on a result sheet's table, whatever record the method stores: a fixed
// table of rows (row 1 … size) in which kind 0 marks an empty row. The result tables of the
// methods (CSekisanTable, CTantaiSekisanTable) price and name the rows; these only move them.
//
// Rec needs `kind` (0 empty); records may be packed, so fields are read by value only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kekka_rows {

template <class Rec>
bool Empty(const Rec& r)
{
    return r.kind == 0;
}

template <class Rec>
Rec& At(std::vector<Rec>& rows, int row)
{
    return rows[static_cast<std::size_t>(row - 1)];
}

template <class Rec>
int Count(const std::vector<Rec>& rows)
{
    return static_cast<int>(rows.size());
}

// The highest used row, 0 when none.
template <class Rec>
int LastUsedRow(const std::vector<Rec>& rows)
{
    for (int i = Count(rows); i >= 1; --i)
        if (!Empty(rows[static_cast<std::size_t>(i - 1)])) return i;
    return 0;
}

// The empty row nearest the end of the table below `row`, 0 when none.
template <class Rec>
int LastEmptyRowBelow(const std::vector<Rec>& rows, int row)
{
    for (int i = Count(rows); i > row; --i)
        if (Empty(rows[static_cast<std::size_t>(i - 1)])) return i;
    return 0;
}

// The rows from `row` down to the empty row nearest the end move down by one and `row` is
// emptied; false when no row below is empty.
template <class Rec>
bool InsertBlankRow(std::vector<Rec>& rows, int row)
{
    if (row < 1 || row > Count(rows)) return false;
    const int e = LastEmptyRowBelow(rows, row);
    if (e == 0) return false;
    for (int i = e; i > row; --i) At(rows, i) = At(rows, i - 1);
    At(rows, row) = Rec{};
    return true;
}

// An empty `row` as it is, else InsertBlankRow.
template <class Rec>
bool OpenRowAt(std::vector<Rec>& rows, int row)
{
    if (row < 1 || row > Count(rows)) return false;
    return Empty(At(rows, row)) || InsertBlankRow(rows, row);
}

// The row goes; the rows below move up.
template <class Rec>
void RemoveRow(std::vector<Rec>& rows, int row)
{
    const int n = Count(rows);
    for (int i = row; i < n; ++i) At(rows, i) = At(rows, i + 1);
    At(rows, n) = Rec{};
}

// The used row `from` onto `to`: an empty `to` takes it, else the rows between close up.
template <class Rec>
bool MoveRow(std::vector<Rec>& rows, int from, int to)
{
    const int n = Count(rows);
    if (from < 1 || to < 1 || from > n || to > n || from == to) return false;
    const Rec moved = At(rows, from);
    if (Empty(moved)) return false;
    if (Empty(At(rows, to))) {
        At(rows, to) = moved;
        At(rows, from) = Rec{};
    } else if (from < to) {
        for (int i = from; i < to; ++i) At(rows, i) = At(rows, i + 1);
        At(rows, to) = moved;
    } else {
        for (int i = from; i > to; --i) At(rows, i) = At(rows, i - 1);
        At(rows, to) = moved;
    }
    return true;
}

// The rows of the last delete or erase with their places, for "消去/削除した行の復活".
template <class Rec>
struct Restore {
    struct Kept {
        int row;  // 1-based
        Rec rec;
    };
    std::vector<Kept> rows;
    bool inserts = false;  // deleted rows (put back by inserting) or erased rows (overwritten)

    void Clear() { rows.clear(); }
    bool Empty() const { return rows.empty(); }
};

// Rows a … b saved and taken out (the rows below move up); false when the range is outside.
template <class Rec>
bool DeleteRows(std::vector<Rec>& rows, int a, int b, Restore<Rec>& saved)
{
    const int n = Count(rows);
    if (a < 1 || b > n || a > b) return false;
    saved.rows.clear();
    for (int i = a; i <= b; ++i) saved.rows.push_back({i, At(rows, i)});
    saved.inserts = true;
    const int count = b - a + 1;
    for (int i = a; i <= n; ++i) At(rows, i) = i + count <= n ? At(rows, i + count) : Rec{};
    return true;
}

// Rows a … b saved and emptied in place.
template <class Rec>
bool EraseRows(std::vector<Rec>& rows, int a, int b, Restore<Rec>& saved)
{
    if (a < 1 || b > Count(rows) || a > b) return false;
    saved.rows.clear();
    for (int i = a; i <= b; ++i) {
        saved.rows.push_back({i, At(rows, i)});
        At(rows, i) = Rec{};
    }
    saved.inserts = false;
    return true;
}

// The saved rows back at their places (after a delete the rows from there move down first;
// rows pushed past the end are lost); the buffer is emptied.
template <class Rec>
bool RestoreRows(std::vector<Rec>& rows, Restore<Rec>& saved)
{
    if (saved.rows.empty()) return false;
    const int n = Count(rows);
    const int first = saved.rows.front().row;
    const int count = static_cast<int>(saved.rows.size());
    if (saved.inserts)
        for (int i = n; i >= first + count; --i) At(rows, i) = At(rows, i - count);
    for (int i = 0; i < count && first + i <= n; ++i) At(rows, first + i) = saved.rows[static_cast<std::size_t>(i)].rec;
    saved.rows.clear();
    return true;
}

// A row the user placed, put back after a rebuild laid out `made` rows: inside them it is
// inserted at its former 0-based position (the rows below move down, the last one drops),
// beyond them it is placed there. `made` grows to cover it. False when the position lies
// outside the table (the row is dropped).
template <class Rec>
bool PutBack(std::vector<Rec>& rows, int& made, int position, const Rec& rec)
{
    const int n = Count(rows);
    if (position < 0 || position >= n) return false;
    if (position < made) {
        for (int i = n - 1; i > position; --i) rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i - 1)];
        made = std::min(made + 1, n);
    } else {
        made = position + 1;
    }
    rows[static_cast<std::size_t>(position)] = rec;
    return true;
}

}  // namespace kekka_rows
