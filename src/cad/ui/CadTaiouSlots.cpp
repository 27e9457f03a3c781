/*
 * Keeps the fixed table of 200 mapping rows behind the window and picks codes for new groups. A
 * slot counts as used when its code is not empty, so used and free slots may alternate. Insert,
 * Delete and Restore shift slots within the array, which never changes size. Delete leaves its
 * rows in a buffer that Restore empties, so one deletion can be undone once. Nothing here touches
 * a database: the caller stores or erases the rows it is handed.
 */
#include "cad/ui/CadTaiouSlots.h"

#include <algorithm>
#include <cstring>

CadCodeCheck CheckCadSymbolCode(std::string_view text)
{
    if (text.size() < 3 || text.size() > 12) return CadCodeCheck::BadLength;
    for (char c : text)
        if (c < '0' || c > '9') return CadCodeCheck::NotDigits;
    return CadCodeCheck::Ok;
}

std::int32_t NextFreeCadGroupCode(const std::vector<std::int32_t>& codes)
{
    for (std::int32_t n = 1; n <= kCadGroupSlots; ++n)
        if (std::find(codes.begin(), codes.end(), n) == codes.end()) return n;
    return 0;
}

std::int32_t NextFreeCadSubGroupCode(std::int32_t parent, const std::vector<std::int32_t>& codes)
{
    for (std::int32_t n = 1; n <= kCadGroupSlots; ++n) {
        // Only the last four digits count: with parent 3 and codes 30001 and 30002, 1 and 2 are
        // taken and the result is 30003.
        const bool taken = std::any_of(codes.begin(), codes.end(), [n](std::int32_t c) { return c % 10000 == n; });
        if (!taken) return parent * 10000 + n;
    }
    return 0;
}

bool CCadTaiouSlots::AnyUsed(int first, int last) const
{
    for (int r = std::max(first, 1); r <= std::min(last, kCadTaiouRows); ++r)
        if (Used(r)) return true;
    return false;
}

void CCadTaiouSlots::Clear() { rows_.fill(CadZairyouTaiouRec{}); }

void CCadTaiouSlots::SortByCode(int count)
{
    count = std::clamp(count, 0, kCadTaiouRows);
    // Text order, not numeric: "1000" sorts before "200".
    std::stable_sort(rows_.begin(), rows_.begin() + count, [](const CadZairyouTaiouRec& a, const CadZairyouTaiouRec& b) {
        return std::memcmp(a.code, b.code, 12) < 0;
    });
}

int CCadTaiouSlots::Insert(int row)
{
    if (row < 1 || row >= kCadTaiouRows) return 0;
    int free = 0;
    for (int n = kCadTaiouRows; n > row; --n)
        if (!Used(n)) {
            free = n;
            break;
        }
    if (free == 0) return 0;
    // The free slot rotates to the front of the range: with slot 200 free, Insert(3) moves rows
    // 3..199 to 4..200.
    std::rotate(rows_.begin() + (row - 1), rows_.begin() + (free - 1), rows_.begin() + free);
    At(row) = CadZairyouTaiouRec{};
    return free;
}

std::vector<CadZairyouTaiouRec> CCadTaiouSlots::Delete(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, kCadTaiouRows);
    std::vector<CadZairyouTaiouRec> used;
    if (first > last) return used;
    removed_.assign(rows_.begin() + (first - 1), rows_.begin() + last);
    removedAt_ = first;
    for (const CadZairyouTaiouRec& r : removed_)
        if (r.code[0] != '\0') used.push_back(r);
    // Deleting 3..4 moves rows 5..200 to 3..198; slots 199 and 200 are then blanked.
    std::rotate(rows_.begin() + (first - 1), rows_.begin() + last, rows_.end());
    std::fill(rows_.end() - (last - first + 1), rows_.end(), CadZairyouTaiouRec{});
    return used;
}

std::vector<CadZairyouTaiouRec> CCadTaiouSlots::Restore()
{
    std::vector<CadZairyouTaiouRec> back;
    if (removed_.empty()) return back;
    const int at = std::clamp(removedAt_, 1, kCadTaiouRows);
    const int n = std::min(static_cast<int>(removed_.size()), kCadTaiouRows - at + 1);
    // Rows from `at` move down by n; those past the end drop out.
    std::move_backward(rows_.begin() + (at - 1), rows_.end() - n, rows_.end());
    for (int i = 0; i < n; ++i) {
        const CadZairyouTaiouRec& r = removed_[static_cast<std::size_t>(i)];
        rows_[static_cast<std::size_t>(at - 1 + i)] = r;
        if (r.code[0] != '\0') back.push_back(r);
    }
    removed_.clear();
    removedAt_ = 0;
    return back;
}
