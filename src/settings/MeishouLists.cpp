/*
 * Keeps each list at a fixed number of rows while names are edited, moved, deleted and restored.
 * Loading goes through LoadText, which leaves the modified flag alone; SetText and the row
 * commands set it when they change something. Delete and Erase note the names they take out with
 * their row numbers, and Restore puts them back from those notes. Rows count from 1 for callers
 * and from 0 in the vectors.
 */
#include "settings/MeishouLists.h"

#include <algorithm>

#include "platform/Cp932.h"

namespace {
// Text returns a reference, so rows outside the lists need a string that outlives the call.
// IsEmpty therefore reports such rows as empty.
const std::string kEmpty;
}

// The sizes come from limits_, not from the parameter, which has been moved from by then. This
// relies on limits_ being declared before rows_ and deleted_.
CMeishouLists::CMeishouLists(std::vector<std::size_t> limits, int rows)
    : limits_(std::move(limits)), rowCount_(rows), rows_(limits_.size(), std::vector<std::string>(static_cast<std::size_t>(rows))),
      deleted_(limits_.size())
{
}

const std::string& CMeishouLists::Text(int list, int row) const
{
    if (!Valid(list, row)) return kEmpty;
    return rows_[Idx(list)][static_cast<std::size_t>(row - 1)];
}

std::string CMeishouLists::Cut(int list, const std::string& cp932) const
{
    return cp932.substr(0, SjisFitLength(cp932, Limit(list)));
}

void CMeishouLists::SetText(int list, int row, const std::string& cp932)
{
    if (!Valid(list, row)) return;
    // Cutting before comparing means that text differing only beyond the limit does not count as a
    // change.
    std::string text = Cut(list, cp932);
    if (At(list, row) == text) return;
    At(list, row) = std::move(text);
    modified_ = true;
}

void CMeishouLists::LoadText(int list, int row, const std::string& cp932)
{
    if (Valid(list, row)) At(list, row) = Cut(list, cp932);
}

void CMeishouLists::Clear()
{
    for (auto& l : rows_) std::fill(l.begin(), l.end(), std::string());
    ClearDeleted();
    modified_ = false;
}

void CMeishouLists::ClearDeleted()
{
    for (auto& d : deleted_) d.clear();
}

// Neither this nor InsertBlank checks its arguments; callers pass a valid list and row. Both add
// one row for the one they drop, which keeps the list's length.
void CMeishouLists::RemoveRow(int list, int row)
{
    auto& l = rows_[Idx(list)];
    l.erase(l.begin() + (row - 1));
    l.emplace_back();
}

void CMeishouLists::InsertBlank(int list, int row)
{
    auto& l = rows_[Idx(list)];
    // The last row is lost here, so callers first make sure that it is empty.
    l.pop_back();
    l.insert(l.begin() + (row - 1), std::string());
}

bool CMeishouLists::CanInsert(int list, int row) const
{
    if (!Valid(list, row)) return false;
    for (int r = row + 1; r <= rowCount_; ++r)
        if (IsEmpty(list, r)) return true;
    return false;
}

bool CMeishouLists::Insert(int list, int row)
{
    if (!CanInsert(list, row)) return false;
    // The lowest empty row below the active one makes room; the rows between move down.
    int empty = 0;
    for (int r = rowCount_; r > row; --r)
        if (IsEmpty(list, r)) {
            empty = r;
            break;
        }
    // With A, B, C, empty, E and an insert at row 2, row 4 is removed and the list ends in a
    // blank. InsertBlank then gives A, blank, B, C, E, with no name lost.
    if (empty != rowCount_) RemoveRow(list, empty);
    InsertBlank(list, row);
    modified_ = true;
    return true;
}

bool CMeishouLists::BlockHasName(int list, int a, int b) const
{
    if (a > b) std::swap(a, b);
    for (int r = a; r <= b; ++r)
        if (!IsEmpty(list, r)) return true;
    return false;
}

void CMeishouLists::Delete(int list, int a, int b)
{
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, rowCount_);
    if (list < 0 || list >= Lists() || a > b) return;
    for (int r = a; r <= b; ++r)
        if (!IsEmpty(list, r)) deleted_[Idx(list)].push_back({r, Text(list, r)});
    // Going upwards keeps the remaining row numbers valid: for rows 2 to 3, removing row 2 first
    // would make the old row 4 the next one removed.
    for (int r = b; r >= a; --r) RemoveRow(list, r);
    modified_ = true;
}

void CMeishouLists::Erase(int list, int a, int b)
{
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, rowCount_);
    // A block without names leaves the modified flag as it was, whereas Delete sets it because
    // rows may still move up.
    if (list < 0 || list >= Lists() || a > b || !BlockHasName(list, a, b)) return;
    for (int r = a; r <= b; ++r)
        if (!IsEmpty(list, r)) {
            deleted_[Idx(list)].push_back({r, Text(list, r)});
            At(list, r).clear();
        }
    modified_ = true;
}

bool CMeishouLists::Move(int list, int from, int to)
{
    if (!Valid(list, from) || !Valid(list, to) || from == to || IsEmpty(list, from)) return false;
    if (IsEmpty(list, to)) {
        At(list, to) = std::move(At(list, from));
        At(list, from).clear();
    } else {
        auto& l = rows_[Idx(list)];
        const auto s = l.begin() + (from - 1), t = l.begin() + (to - 1);
        // Moving row 4 to 2 turns A, B, C, D into A, D, B, C; moving row 1 to 3 turns it into B,
        // C, A, D.
        if (to < from)
            std::rotate(t, s, s + 1);
        else
            std::rotate(s, s + 1, t + 1);
    }
    modified_ = true;
    return true;
}

int CMeishouLists::Restore(int list, std::vector<int> indices)
{
    if (list < 0 || list >= Lists()) return 0;
    auto& d = deleted_[Idx(list)];
    std::sort(indices.begin(), indices.end());
    // A repeated index would otherwise restore the same entry twice.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    int refused = 0;
    std::vector<std::size_t> done;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        // An index outside the deleted list is skipped and not counted as refused.
        if (*it < 0 || static_cast<std::size_t>(*it) >= d.size()) continue;
        const Deleted& e = d[static_cast<std::size_t>(*it)];
        if (!Valid(list, e.row)) {
            ++refused;
            continue;
        }
        if (!IsEmpty(list, e.row)) {
            if (!IsEmpty(list, rowCount_)) {
                ++refused;  // inserting would push the last name out
                continue;
            }
            InsertBlank(list, e.row);
        }
        At(list, e.row) = e.name;
        modified_ = true;
        // Erasing waits until after the loop, because `e` refers into the deleted list and the
        // loop must not disturb it.
        done.push_back(static_cast<std::size_t>(*it));
    }
    // `done` is in descending order: erase from the back.
    for (std::size_t i : done) d.erase(d.begin() + static_cast<std::ptrdiff_t>(i));
    return refused;
}
