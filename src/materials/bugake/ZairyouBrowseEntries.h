// The rows a material browser list shows: one level of a labour-rated material table (the major
// categories of a division, the middle categories of a major category, or the materials of a
// middle category with their line symbols), each at the position of its 行番号.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"

struct ZairyouBrowseEntry {
    std::int64_t key = 0;  // 0: an empty row
    std::string text;      // CP932
};

class ZairyouBrowseEntries {
public:
    enum Mode { kMajor = 1, kMiddle = 2, kMaterial = 3 };

    // Rows and text width (bytes) of a mode; 0 for any other mode.
    static int Capacity(int mode);
    static int TextWidth(int mode);

    // Fixes the mode and makes its rows, all empty; any mode but 1-3 makes none. The table
    // selection goes back to kind 0, division 0.
    bool Init(int mode);
    int Mode() const { return mode_; }
    bool HasBuffers() const { return !entries_.empty(); }

    // Stores the table selection and the parent key and reloads the rows (mode 1 ignores the
    // parent key; mode 3 with key 0 loads nothing). A table that does not open leaves the rows
    // empty.
    void Load(std::int64_t parentKey, int tableKind, int division);
    // Mode 3: reloads with the stored parent key and selection.
    void ReloadMaterials();
    // Empties the rows and forgets the parent key.
    void Clear();
    void ResetEntries();

    const std::vector<ZairyouBrowseEntry>& Entries() const { return entries_; }
    // Mode 3: the symbol record of each row (key 0 where the material has none).
    const std::vector<ZairyouSymbolRec>& Symbols() const { return symbols_; }
    // The highest 行番号 placed by the last load (0 when none).
    int HighestRow() const { return highestRow_; }
    std::int64_t ParentKey() const { return parentKey_; }
    int TableKind() const { return tableKind_; }
    int Division() const { return division_; }

    int GetMaxTextLength() const;
    // The 1-based number of the first empty row, 0 when every row is used or there are none.
    int FindFirstEmptyRow() const;

    // One material or middle category of the stored table selection; 0 when the table does not
    // open or has no such row.
    int ReadMaterial(ZairyouShousaiRec& out, std::int64_t key) const;
    int ReadMiddle(ZairyouChuubunruiRec& out, std::int64_t key) const;

private:
    void Place(int row, std::int64_t key, std::string text);

    int mode_ = 0;
    int tableKind_ = 0;
    int division_ = 0;
    std::int64_t parentKey_ = 0;
    int highestRow_ = 0;
    std::vector<ZairyouBrowseEntry> entries_;
    std::vector<ZairyouSymbolRec> symbols_;
};
