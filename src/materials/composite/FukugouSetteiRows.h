// The line commands of the settings dialogs over a list of items (an item with method 0 is an
// empty line): insert a blank line, delete lines, move a line. Lines are numbered from 1.
#pragma once

#include <algorithm>
#include <vector>

template <class Rec>
class FukugouSetteiRows {
public:
    std::vector<Rec> items;

    int Count() const { return static_cast<int>(items.size()); }
    bool Holds(int line) const { return line >= 1 && line <= Count() && At(line).method != 0; }
    Rec& At(int line) { return items[static_cast<std::size_t>(line - 1)]; }
    const Rec& At(int line) const { return items[static_cast<std::size_t>(line - 1)]; }

    // Whether an empty line lies below the line.
    bool CanInsert(int line) const
    {
        if (line < 1 || line > Count()) return false;
        for (int l = line + 1; l <= Count(); ++l)
            if (!Holds(l)) return true;
        return false;
    }
    // Takes out the highest-numbered empty line and puts a blank line at `line`: the lines from
    // `line` down to that empty line move down by one.
    bool Insert(int line)
    {
        if (!CanInsert(line)) return false;
        int empty = Count();
        while (Holds(empty)) --empty;
        items.erase(items.begin() + (empty - 1));
        items.insert(items.begin() + (line - 1), Rec{});
        return true;
    }
    bool AnyHeld(int first, int last) const
    {
        for (int l = first; l <= last; ++l)
            if (Holds(l)) return true;
        return false;
    }
    // Removes lines first..last; the following lines move up and empty lines fill the end.
    void Delete(int first, int last)
    {
        first = std::max(first, 1);
        last = std::min(last, Count());
        if (first > last) return;
        items.erase(items.begin() + (first - 1), items.begin() + last);
        items.resize(items.size() + static_cast<std::size_t>(last - first + 1), Rec{});
    }
    // Onto a line holding an item: the source goes there and the lines between shift towards
    // its old place; onto an empty line: the source moves there and its old line empties.
    bool Move(int from, int to)
    {
        if (!Holds(from) || to < 1 || to > Count() || from == to) return false;
        if (!Holds(to)) {
            At(to) = At(from);
            At(from) = Rec{};
            return true;
        }
        const Rec moved = At(from);
        items.erase(items.begin() + (from - 1));
        items.insert(items.begin() + (to - 1), moved);
        return true;
    }
};
