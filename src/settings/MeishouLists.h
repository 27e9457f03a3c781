// The tabbed name lists of the settings panes (job-item names, remarks and notes): a few lists
// of numbered rows of CP932 text, each with its list of rows deleted or erased since the pane
// opened, and the row commands. The panes show these rows in their grids.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CMeishouLists {
public:
    struct Deleted {
        int row = 0;
        std::string name;
    };

    // `limits` gives each list's byte limit; every list has `rows` rows (numbered from 1).
    CMeishouLists(std::vector<std::size_t> limits, int rows);

    int Lists() const { return static_cast<int>(rows_.size()); }
    int Rows() const { return rowCount_; }
    std::size_t Limit(int list) const { return limits_[Idx(list)]; }
    const std::string& Text(int list, int row) const;
    bool IsEmpty(int list, int row) const { return Text(list, row).empty(); }
    // Cuts the text to the list's limit at a character boundary; sets the modified flag when the
    // row changed.
    void SetText(int list, int row, const std::string& cp932);
    // Loading: sets a row without touching the flag; rows outside the lists are ignored.
    void LoadText(int list, int row, const std::string& cp932);
    void Clear();

    bool IsModified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }
    const std::vector<Deleted>& DeletedRows(int list) const { return deleted_[Idx(list)]; }
    void ClearDeleted();

    // Some row below `row` is empty.
    bool CanInsert(int list, int row) const;
    // A blank row at `row`: the lowest empty row below it goes, the rows between move down.
    bool Insert(int list, int row);
    bool BlockHasName(int list, int a, int b) const;
    // Rows a..b (either order): the names go to the deleted list in row order; Delete removes
    // the rows (the rows below move up), Erase only clears them.
    void Delete(int list, int a, int b);
    void Erase(int list, int a, int b);
    // Row `from` to row `to`: into an empty row as it is, otherwise the rows between shift.
    bool Move(int list, int from, int to);
    // Restores the deleted list's entries at `indices`, newest first. An entry whose row holds a
    // name goes in above it when the last row is free; otherwise it is refused and stays (no name
    // is ever pushed out). Returns how many were refused.
    int Restore(int list, std::vector<int> indices);

private:
    std::size_t Idx(int list) const { return static_cast<std::size_t>(list); }
    std::string& At(int list, int row) { return rows_[Idx(list)][static_cast<std::size_t>(row - 1)]; }
    bool Valid(int list, int row) const { return list >= 0 && list < Lists() && row >= 1 && row <= rowCount_; }
    std::string Cut(int list, const std::string& cp932) const;
    void RemoveRow(int list, int row);  // rows below move up, the last becomes empty
    void InsertBlank(int list, int row);  // rows below move down, the last drops out

    std::vector<std::size_t> limits_;
    int rowCount_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::vector<Deleted>> deleted_;
    bool modified_ = false;
};
