/*
 * Edits a table of fixed-size records through 1-based row numbers. SetEntryCount with a positive
 * count must come first: until then Valid refuses the index, so setters do nothing and getters
 * give false or an empty name. SetEntry then fills the rows, and Move and ToggleBackground change
 * them in place, so reading rows 1 to Count gives the new order.
 */
#include "common/RanNarabiEntries.h"

#include <algorithm>

#include "platform/Cp932.h"

bool RanNarabiEntries::SetEntryCount(int n)
{
    if (n <= 0) return !table_.empty();
    count_ = n;
    // The table grows but never shrinks. Going from 5 rows to 3 only hides rows 4 and 5, and a
    // later count of 5 shows them again with their old contents.
    if (table_.empty()) table_.assign(static_cast<std::size_t>(n), RanEntryRec{0, {}, 0});
    else if (table_.size() < static_cast<std::size_t>(n)) table_.resize(static_cast<std::size_t>(n), RanEntryRec{0, {}, 0});
    return true;
}

void RanNarabiEntries::SetEntry(int index, std::string_view nameCp932, int id, uint8_t background)
{
    if (!Valid(index)) return;
    RanEntryRec& e = table_[static_cast<std::size_t>(index - 1)];
    e.id = id;
    CopySjisField(e.name, nameCp932);
    e.background = background;
}

bool RanNarabiEntries::GetEntry(int index, int& id, uint8_t& background) const
{
    if (!Valid(index)) return false;
    const RanEntryRec& e = table_[static_cast<std::size_t>(index - 1)];
    id = e.id;
    background = e.background;
    return true;
}

std::string RanNarabiEntries::Name(int index) const
{
    return Valid(index) ? SjisFieldText(table_[static_cast<std::size_t>(index - 1)].name) : std::string();
}

bool RanNarabiEntries::Background(int index) const
{
    return Valid(index) && table_[static_cast<std::size_t>(index - 1)].background != 0;
}

void RanNarabiEntries::ToggleBackground(int index)
{
    if (!Valid(index)) return;
    uint8_t& b = table_[static_cast<std::size_t>(index - 1)].background;
    b = b ? 0 : 1;
}

bool RanNarabiEntries::Move(int from, int to)
{
    if (!Valid(from) || !Valid(to) || from <= 2 || to <= 2 || from == to) return false;
    auto at = [this](int i) { return table_.begin() + (i - 1); };
    // Rotating the span between the two rows shifts the others by one. With A B C D E, Move(5, 3)
    // gives A B E C D and Move(3, 5) gives A B D E C.
    if (to < from) std::rotate(at(to), at(from), at(from) + 1);
    else std::rotate(at(from), at(from) + 1, at(to) + 1);
    return true;
}
