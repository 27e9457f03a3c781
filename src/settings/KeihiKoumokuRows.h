// The rows of one tab of the expense items pane: the 40 places of a master's list with the row
// commands (insert, move, copy, delete, erase, restore), the edit rules of the items and the
// restore list of what was deleted or erased since the pane opened. The pane draws these rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/KeihiFile.h"

class CKeihiKoumokuRows {
public:
    explicit CKeihiKoumokuRows(int kind = 1) : kind_(kind) {}

    int Kind() const { return kind_; }
    // Rows are numbered 1-40.
    const KeihiRec& Row(int r) const { return rows_[static_cast<std::size_t>(r - 1)]; }
    bool IsItem(int r) const { return r >= 1 && r <= kKeihiRows && Row(r).id != 0; }
    const KeihiList& Rows() const { return rows_; }
    const std::vector<KeihiRec>& RestoreList() const { return restore_; }
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    // Reads the master (creating its defaults when missing); a master that cannot be read
    // gives empty rows. Clears the restore list and the changed flag.
    bool Load();
    // Writes the list when changed; false when the master could not be written (nothing else
    // changes then, the flag stays).
    bool Save();
    // Takes rows as they are (a fresh list, tests).
    void SetRows(const KeihiList& rows);

    // Editing. A name typed into an empty row makes it an item (new id, attribute 0).
    void SetName(int r, const std::string& cp932);
    // Amount and rate are kept only where the attribute uses them; false when refused.
    bool SetAmount(int r, std::int64_t amount);
    bool SetRate(int r, std::int64_t rate);
    bool CanEditAmount(int r) const;
    bool CanEditRate(int r) const;
    // The attribute of an item whose attribute the user may choose (0, 1, 2, 5); true when it
    // changed. 1 drops the rate and the base, 5 drops the amount and takes base 8 without
    // classes, others drop the amount.
    bool CanChooseAttribute(int r) const;
    bool SetAttribute(int r, int code);
    // The rate base of an item; true when it changed.
    bool SetBase(int r, std::uint16_t base);

    // Row commands; each returns true when it changed the rows.
    bool CanInsert(int r) const;
    bool Insert(int r);
    bool Move(int from, int to);
    bool CanCopy(int r) const;
    bool Copy(int r);
    bool BlockHasItem(int a, int b) const;
    // Deletes the rows a..b (either order) but the last item of a protected attribute; the
    // items go to the restore list. Returns the count of rows deleted.
    int Delete(int a, int b);
    int Erase(int a, int b);
    // Restores the restore list's entries at `indices` (positions in the list), the last
    // appended first. An entry whose row is an item goes in above it, only while row 40 is
    // free; the others stay in the list. Returns how many were refused.
    int Restore(std::vector<int> indices);

private:
    KeihiRec& At(int r) { return rows_[static_cast<std::size_t>(r - 1)]; }
    int CountAttribute(int code) const;
    bool IsProtected(int r) const;
    void DeleteRow(int r);
    void InsertRow(int r);
    void Renumber();

    int kind_;
    KeihiList rows_{};
    std::vector<KeihiRec> restore_;
    bool changed_ = false;
};
