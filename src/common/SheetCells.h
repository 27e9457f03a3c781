// The cell store behind the grid control: texts, cell formats and cell flags of a sheet of
// rows × columns, with the block operations of the grid (clear, insert and delete rows, copy and
// move blocks, sort). Rows and columns are 1-based as the grid's callers count them.
//
// Cells are kept compactly because grids of 10,000 rows × 29 columns are common: a cell is
// 16 bytes (a text pointer, a format index and a flag); formats are shared (interned) and a
// row that was never written takes no cell memory at all.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class SheetCellType : uint8_t {
    Date = 0,
    Text = 1,
    Number = 2,
    Integer = 3,
    Static = 5,
    Button = 7,
    OwnerDrawn = 11,
};

// Horizontal alignment; Default leaves it to the cell type (numbers right, others left).
enum class SheetAlign : int8_t { Default = -1, Left = 0, Right = 1, Centre = 2 };

// Everything about a cell other than its text and flag. Shared between cells.
struct SheetCellFormat {
    SheetCellType type = SheetCellType::Text;
    SheetAlign align = SheetAlign::Default;
    bool thousands = false;     // number cells show ',' between groups of three digits
    bool century = true;        // date cells show four-digit years
    uint8_t decimals = 2;       // number cells
    uint8_t dateFormat = 3;     // 0 dd/mm/yy, 1 dd/MMM/yy, 2 mm/dd/yy, 3 yy/mm/dd
    int maxTextBytes = 60;      // text cells, counted in CP932 bytes
    bool dialable = false;      // text cells of digits and dialling signs (a postal code, a phone number)
    double numberMin = -99999999999.99;
    double numberMax = 99999999999.99;
    int64_t integerMin = -99999999;
    int64_t integerMax = 99999999;
    uint32_t back = 0xFFFFFF;   // RGB
    uint32_t fore = 0x000000;   // RGB
    std::string buttonText;     // button cells (UTF-8)

    bool operator==(const SheetCellFormat&) const = default;
};

// Text kept in one heap block (length + UTF-8 bytes); an empty text takes no memory.
class SheetText {
public:
    SheetText() = default;
    explicit SheetText(std::string_view s) { Assign(s); }
    SheetText(const SheetText& o) { Assign(o.view()); }
    SheetText(SheetText&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    SheetText& operator=(const SheetText& o)
    {
        if (this != &o) Assign(o.view());
        return *this;
    }
    SheetText& operator=(SheetText&& o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~SheetText() { delete[] p_; }

    void Assign(std::string_view s);
    std::string_view view() const
    {
        if (!p_) return {};
        uint32_t n;
        std::memcpy(&n, p_, sizeof n);
        return {p_ + sizeof n, n};
    }
    bool empty() const { return p_ == nullptr; }

private:
    char* p_ = nullptr;
};

struct SheetCell {
    SheetText text;
    uint32_t format = 0;  // 0: the column's format; else an index into the shared formats
    int32_t flag = 0;     // the caller's cell state (shown by owner-drawn cells)
};
static_assert(sizeof(SheetCell) == 16, "cells must stay compact");

// A block of cells, inclusive; -1 in a column or row bound means all columns or all rows.
struct SheetBlock {
    int col1 = 1, row1 = 1, col2 = 1, row2 = 1;
};

struct SheetSortKey {
    int index = 0;  // column (sorting rows) or row (sorting columns)
    int order = 0;  // 0 none, 1 ascending, 2 descending
};

class SheetCells {
public:
    SheetCells(int rows = 0, int cols = 0);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Growing adds blank cells in the columns' formats; shrinking drops cells.
    void Resize(int rows, int cols);

    // Text as stored (number cells keep their canonical value text, e.g. "1234.50").
    std::string_view Text(int col, int row) const;
    // Stores text through the cell's type: text cut to its byte limit at a character boundary,
    // numbers parsed, checked against their range and given their decimals, dates checked.
    // Returns false (and leaves the cell) when the text is not a value of a number, integer or
    // date cell, or lies outside its range.
    bool SetText(int col, int row, std::string_view utf8);
    // Text as the grid shows it (thousands separators, date layout).
    std::string DisplayText(int col, int row) const;
    // Checks and normalises text for a cell without storing it.
    std::optional<std::string> Accept(const SheetCellFormat& f, std::string_view utf8) const;

    int Flag(int col, int row) const;
    void SetFlag(int col, int row, int flag);

    const SheetCellFormat& Format(int col, int row) const;
    const SheetCellFormat& ColumnFormat(int col) const;
    // Changes the format of every cell of the block through `change`; a block of whole
    // columns (rows -1) also changes those columns' format for rows added later.
    template <class F>
    void ChangeFormat(const SheetBlock& block, F change);

    // Column and row captions (row 0 / column 0); empty = the default letters or numbers.
    std::string ColumnCaption(int col) const;
    std::string RowCaption(int row) const;
    void SetColumnCaption(int col, std::string_view utf8);
    void SetRowCaption(int row, std::string_view utf8);

    // The grid's block operations.
    void Clear(const SheetBlock& block);      // texts, formats and flags
    void ClearText(const SheetBlock& block);  // texts only
    // Inserts `count` blank rows before `row`; the same number of rows drop out at the end.
    void InsertRows(int row, int count);
    // Deletes `count` rows from `row`; the rows below move up and blank rows come in at the end.
    void DeleteRows(int row, int count);
    // Copies or moves a block so that its top-left lands at (destCol, destRow); parts that
    // would fall outside the sheet are dropped. A move clears the source cells not overwritten.
    void CopyBlock(const SheetBlock& block, int destCol, int destRow);
    void MoveBlock(const SheetBlock& block, int destCol, int destRow);
    // Sorts the rows (byRows) or the columns of a block by the given keys; stable.
    void Sort(const SheetBlock& block, bool byRows, const std::vector<SheetSortKey>& keys);

    // Resolves -1 bounds and orders the corners; returns false when nothing of it is inside.
    bool Normalise(SheetBlock& block) const;

    std::size_t ApproximateMemory() const;

private:
    uint32_t Intern(const SheetCellFormat& f);
    SheetCell* CellFor(int col, int row);  // allocates the row
    const SheetCell* FindCell(int col, int row) const;
    uint32_t EffectiveFormat(int col, const SheetCell* c) const
    {
        return (c && c->format) ? c->format : colFormat_[col - 1];
    }
    std::unique_ptr<SheetCell[]> NewRow() const;
    // Copies of a normalised block's cells, row by row.
    std::vector<SheetCell> Snapshot(const SheetBlock& b, bool resolveFormat) const;
    // The same, moved out of the block, which is left blank.
    std::vector<SheetCell> TakeBlock(const SheetBlock& b, bool resolveFormat);
    template <class F>
    void ForEachStoredCell(const SheetBlock& block, F f);

    struct FormatHash {
        std::size_t operator()(const SheetCellFormat& f) const;
    };

    int rows_ = 0;
    int cols_ = 0;
    std::vector<std::unique_ptr<SheetCell[]>> cells_;  // per row; null = blank row
    std::vector<uint32_t> colFormat_;                  // per column, never 0
    uint32_t sheetFormat_ = 1;                         // for columns added later
    std::vector<SheetCellFormat> formats_;             // [0] unused
    std::unordered_map<SheetCellFormat, uint32_t, FormatHash> formatIndex_;
    std::vector<std::string> colCaptions_, rowCaptions_;
};

template <class F>
void SheetCells::ChangeFormat(const SheetBlock& blockIn, F change)
{
    SheetBlock b = blockIn;
    if (!Normalise(b)) return;
    std::unordered_map<uint32_t, uint32_t> memo;  // old index -> changed index
    auto changed = [&](uint32_t idx) {
        auto it = memo.find(idx);
        if (it != memo.end()) return it->second;
        SheetCellFormat f = formats_[idx];
        change(f);
        const uint32_t n = Intern(f);
        memo.emplace(idx, n);
        return n;
    };
    const bool wholeCols = blockIn.row1 == -1 || blockIn.row2 == -1;
    const bool wholeSheet = wholeCols && (blockIn.col1 == -1 || blockIn.col2 == -1);
    if (wholeSheet) sheetFormat_ = changed(sheetFormat_);
    if (wholeCols) {
        for (int c = b.col1; c <= b.col2; ++c) colFormat_[c - 1] = changed(colFormat_[c - 1]);
        // Cells with a format of their own in these columns follow the change too.
        for (int r = 1; r <= rows_; ++r) {
            SheetCell* row = cells_[r - 1].get();
            if (!row) continue;
            for (int c = b.col1; c <= b.col2; ++c)
                if (row[c - 1].format) row[c - 1].format = changed(row[c - 1].format);
        }
        return;
    }
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c) {
            SheetCell* cell = CellFor(c, r);
            cell->format = changed(EffectiveFormat(c, cell));
        }
}
