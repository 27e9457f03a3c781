/*
 * Stores a sheet as rows of cells that are allocated on first write, and runs typed entry,
 * display, block operations and sorting on them. Entered text passes through Accept under the
 * cell's effective format, which is its own format index or, when that is 0, its column's; SetText
 * stores the result and DisplayText lays it out for reading. Formats are kept once in formats_ and
 * are only appended, so the indices held by cells and columns stay good. Operations given a block
 * resolve it with Normalise before they touch cells_.
 */
#include "common/SheetCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

#include "common/NumberText.h"
#include "platform/Cp932.h"

namespace {

// Nothing but blanks, full-width ones included: the cell is emptied.
bool IsBlankNumber(std::string_view utf8) { return TrimBlanks(NarrowNumberText(utf8)).empty(); }

// Indexed by month minus 1; DisplayText gets here only with a month text from "01" to "12".
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool ValidDate(int y, int m, int d)
{
    // The month has to be checked before it indexes days; the year itself is not limited here.
    if (m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int dm = days[m - 1];
    // Century years need to divide by 400: 2000 has a 29 February, 1900 does not.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) dm = 29;
    return d <= dm;
}

// One cell's sort key, prepared once per sort so that comparing two rows reads no cell, converts
// no text and parses no number.
struct SortKey {
    bool empty = true;
    bool numeric = false;    // a number or integer cell: compared by value with other such cells
    double value = 0;
    // Borrowed and not NUL-terminated: it points into the cell's text block or the line's arena_,
    // so a key must not be read once the cells are rewritten.
    const char* bytes = nullptr;  // CP932, or the UTF-8 when a character has no CP932 code
    std::size_t size = 0;
};

// Empty cells sort after filled ones either way, as a list with gaps expects; numbers compare
// by value with numbers, everything else by CP932 bytes, as the records that hold the texts sort.
int CompareSortKeys(const SortKey& a, const SortKey& b)
{
    // Two empty cells tie, which leaves their order to the next key or to the stable sort.
    if (a.empty || b.empty) return a.empty == b.empty ? 0 : (a.empty ? 1 : -1);
    if (a.numeric && b.numeric) return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    // string_view compares chars as unsigned bytes, so double-byte lead bytes come after ASCII,
    // and a text that is the start of a longer one comes first.
    const int r = std::string_view(a.bytes, a.size).compare(std::string_view(b.bytes, b.size));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The number at the start of a stored text (text kept in a cell before it became a number cell
// counts by its leading number, else 0).
double LeadingNumber(std::string_view text)
{
    return ReadCNumber(text);
}

bool IsAscii(std::string_view s)
{
    // Without the cast a byte such as 0x83 would be negative where char is signed, and would pass
    // as ASCII.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The keys of one key line (the key column when rows are sorted, the key row when columns are).
class SortKeyLine {
public:
    // Key i belongs to row or column first + i. An index outside the sheet reads as empty text
    // throughout, so such a key ties everywhere and has no effect on the order.
    SortKeyLine(const SheetCells& cells, int index, int first, int last, bool byRows)
    {
        keys_.resize(static_cast<std::size_t>(last - first + 1));
        // Offsets rather than pointers, because arena_ may reallocate while later texts are
        // appended.
        std::vector<std::pair<std::size_t, std::size_t>> converted;  // key, arena offset
        for (int i = first; i <= last; ++i) {
            const int col = byRows ? index : i, row = byRows ? i : index;
            SortKey& key = keys_[static_cast<std::size_t>(i - first)];
            const std::string_view text = cells.Text(col, row);
            if (text.empty()) continue;
            key.empty = false;
            const SheetCellType type = cells.Format(col, row).type;
            key.numeric = type == SheetCellType::Number || type == SheetCellType::Integer;
            if (key.numeric) key.value = LeadingNumber(text);
            // ASCII is the same in CP932; the text in the cell serves as its own key.
            key.bytes = text.data();
            key.size = text.size();
            // A text that has no CP932 form keeps the UTF-8 bytes set just above.
            if (IsAscii(text)) continue;
            if (const auto cp932 = Utf8ToCp932(text)) {
                converted.emplace_back(static_cast<std::size_t>(i - first), arena_.size());
                arena_.insert(arena_.end(), cp932->begin(), cp932->end());
                key.size = cp932->size();
            }
        }
        // arena_ has reached its final size, so the offsets can now become pointers.
        for (const auto& [k, offset] : converted) keys_[k].bytes = arena_.data() + offset;
    }
    const SortKey& operator[](std::size_t i) const { return keys_[i]; }

private:
    std::vector<SortKey> keys_;
    std::vector<char> arena_;  // the converted texts; a move keeps their place
};

}  // namespace

void SheetText::Assign(std::string_view s)
{
    // The old block goes first, so `s` must not be a view of this same text. Clearing p_ before
    // the allocation means that a throwing new leaves an empty text and not a dangling pointer.
    delete[] p_;
    p_ = nullptr;
    if (s.empty()) return;
    const auto n = static_cast<uint32_t>(s.size());
    // "ABC" takes 7 bytes: 4 for the length and 3 for the text, with no NUL at the end.
    p_ = new char[sizeof n + n];
    std::memcpy(p_, &n, sizeof n);
    std::memcpy(p_ + sizeof n, s.data(), n);
}

std::size_t SheetCells::FormatHash::operator()(const SheetCellFormat& f) const
{
    // Equal formats must hash equal, so only fields that operator== compares may go in. A field
    // may be left out, as `dialable` is: formats differing only there share a hash and are told
    // apart by operator==. The + 1 brings SheetAlign::Default, which is -1, to 0.
    std::size_t h = static_cast<std::size_t>(f.type) * 31u + static_cast<std::size_t>(static_cast<int>(f.align) + 1);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(f.thousands);
    mix(f.century);
    mix(f.decimals);
    mix(f.dateFormat);
    mix(static_cast<std::size_t>(f.maxTextBytes));
    mix(std::hash<double>()(f.numberMin));
    mix(std::hash<double>()(f.numberMax));
    mix(static_cast<std::size_t>(f.integerMin));
    mix(static_cast<std::size_t>(f.integerMax));
    mix(f.back);
    mix(f.fore);
    mix(std::hash<std::string>()(f.buttonText));
    return h;
}

SheetCells::SheetCells(int rows, int cols)
{
    formats_.emplace_back();  // index 0 means "the column's format"
    // Becomes index 1 because the placeholder is already in the vector. It has to come before
    // Resize, which hands sheetFormat_ to the new columns.
    sheetFormat_ = Intern(SheetCellFormat{});
    Resize(rows, cols);
}

// Returns the index of an equal format or appends a new one, so two equal indices mean equal
// formats. Appending may move the vector: references obtained from Format or ColumnFormat do not
// survive it, while indices do.
uint32_t SheetCells::Intern(const SheetCellFormat& f)
{
    auto it = formatIndex_.find(f);
    if (it != formatIndex_.end()) return it->second;
    formats_.push_back(f);
    const auto idx = static_cast<uint32_t>(formats_.size() - 1);
    formatIndex_.emplace(f, idx);
    return idx;
}

std::unique_ptr<SheetCell[]> SheetCells::NewRow() const
{
    // At least one cell is allocated, so a row in a sheet without columns still has a non-null
    // pointer.
    return std::unique_ptr<SheetCell[]>(new SheetCell[static_cast<std::size_t>(std::max(cols_, 1))]);
}

void SheetCells::Resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // Existing row arrays have a fixed length and are rebuilt only when the column count changes;
    // a change of rows alone just resizes the vectors.
    if (cols != cols_) {
        for (auto& row : cells_) {
            if (!row) continue;
            auto n = std::unique_ptr<SheetCell[]>(new SheetCell[static_cast<std::size_t>(std::max(cols, 1))]);
            // Moving a cell hands over its text pointer, so no text is copied.
            for (int c = 0; c < std::min(cols, cols_); ++c) n[c] = std::move(row[c]);
            row = std::move(n);
        }
        // EffectiveFormat indexes colFormat_ without a check, so its length must follow cols_.
        // Columns that stay keep their format.
        colFormat_.resize(static_cast<std::size_t>(cols), sheetFormat_);
        colCaptions_.resize(static_cast<std::size_t>(cols));
        cols_ = cols;
    }
    // Added rows start as null pointers, that is blank rows without cell memory.
    cells_.resize(static_cast<std::size_t>(rows));
    rowCaptions_.resize(static_cast<std::size_t>(rows));
    rows_ = rows;
}

const SheetCell* SheetCells::FindCell(int col, int row) const
{
    // Null stands both for a position outside the sheet and for a blank row. Readers treat the two
    // alike; writers have to check the bounds themselves.
    if (col < 1 || col > cols_ || row < 1 || row > rows_) return nullptr;
    const SheetCell* r = cells_[static_cast<std::size_t>(row - 1)].get();
    return r ? &r[col - 1] : nullptr;
}

// Does no bounds check, so callers make sure that the position is inside the sheet. It allocates a
// blank row, which is why code that only reads or clears uses other ways to the cell.
SheetCell* SheetCells::CellFor(int col, int row)
{
    auto& r = cells_[static_cast<std::size_t>(row - 1)];
    if (!r) r = NewRow();
    return &r[col - 1];
}

// The view points into the cell's heap block and ends with the next change of that text.
std::string_view SheetCells::Text(int col, int row) const
{
    const SheetCell* c = FindCell(col, row);
    return c ? c->text.view() : std::string_view();
}

const SheetCellFormat& SheetCells::Format(int col, int row) const
{
    // A column outside the sheet gets the sheet's format. A row outside needs no test: FindCell
    // gives null and the column's format applies.
    if (col < 1 || col > cols_) return formats_[sheetFormat_];
    return formats_[EffectiveFormat(col, FindCell(col, row))];
}

const SheetCellFormat& SheetCells::ColumnFormat(int col) const
{
    if (col < 1 || col > cols_) return formats_[sheetFormat_];
    return formats_[colFormat_[static_cast<std::size_t>(col - 1)]];
}

// nullopt means refused, while an empty string is an accepted blank that empties the cell. The
// result is a fresh string that does not depend on `utf8`.
std::optional<std::string> SheetCells::Accept(const SheetCellFormat& f, std::string_view utf8) const
{
    switch (f.type) {
    case SheetCellType::Text:
        // Text that is too long is cut, not refused; a negative limit counts as 0.
        return std::string(utf8.substr(0, Utf8FitCp932(utf8, static_cast<std::size_t>(std::max(f.maxTextBytes, 0)))));
    case SheetCellType::Number: {
        if (IsBlankNumber(utf8)) return std::string();
        const std::optional<TypedNumber> n = ReadTypedNumber(utf8);
        if (!n) return std::nullopt;
        const std::string out = FixedDecimalsText(*n, f.decimals);
        // The range is tested on the text with its final decimals, so the value that is checked is
        // the value that is stored.
        const double v = ReadCNumber(out);
        // The slack absorbs binary rounding: 0.30 still meets a minimum that was computed as 0.1 +
        // 0.2.
        if (v < f.numberMin - 1e-9 || v > f.numberMax + 1e-9) return std::nullopt;
        return out;
    }
    case SheetCellType::Integer: {
        if (IsBlankNumber(utf8)) return std::string();
        const std::optional<std::int64_t> v = ReadTypedInteger(utf8, true);
        if (!v || *v < f.integerMin || *v > f.integerMax) return std::nullopt;
        // Rebuilt from the value, so one number has one stored spelling.
        return std::to_string(*v);
    }
    case SheetCellType::Date: {
        const std::string narrow = NarrowNumberText(utf8);
        const std::string_view t = TrimBlanks(narrow);
        if (t.empty()) return std::string();
        // Three numbers in the order of the cell's layout, any non-digit between them.
        int part[3] = {0, 0, 0}, len[3] = {0, 0, 0}, n = 0;
        // True inside a run of digits; a run that begins opens the next part. With dateFormat 3,
        // "24/1/5" gives 24, 1 and 5 and is stored as "20240105".
        bool inNum = false;
        for (char ch : t) {
            if (ch >= '0' && ch <= '9') {
                if (!inNum) {
                    if (n == 3) return std::nullopt;
                    inNum = true;
                    ++n;
                }
                // Limits each part to 9999 and refuses digits without separators. The stored form
                // "20240105" is therefore not accepted as input, and text read from a date cell
                // cannot be fed back to it unchanged.
                if (++len[n - 1] > 4) return std::nullopt;
                part[n - 1] = part[n - 1] * 10 + (ch - '0');
            } else {
                inNum = false;
            }
        }
        // In layout 1 the month must be typed as a number too: "05/JAN/2024" yields only two parts
        // and is refused.
        if (n != 3) return std::nullopt;
        int y, m, d;
        switch (f.dateFormat) {
        case 0: case 1: d = part[0]; m = part[1]; y = part[2]; break;
        case 2: m = part[0]; d = part[1]; y = part[2]; break;
        default: y = part[0]; m = part[1]; d = part[2]; break;
        }
        const int yLen = f.dateFormat == 3 ? len[0] : len[2];
        // The count of digits decides, not the value: 49 becomes 2049 and 50 becomes 1950, but a
        // year typed as 0024 stays 24.
        if (yLen <= 2) y += (y < 50) ? 2000 : 1900;
        if (!ValidDate(y, m, d)) return std::nullopt;
        char buf[32];
        // Zero padding gives eight digits with the year first, so the byte comparison used in
        // sorting puts dates in calendar order.
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
        return std::string(buf);  // stored as yyyymmdd, shown in the cell's layout
    }
    default:
        return std::string(utf8);
    }
}

bool SheetCells::SetText(int col, int row, std::string_view utf8)
{
    if (col < 1 || col > cols_ || row < 1 || row > rows_) return false;
    const SheetCell* existing = FindCell(col, row);
    // Accept returns its own copy, so `utf8` may be a view of this very cell's text although
    // Assign frees the old block first.
    auto accepted = Accept(formats_[EffectiveFormat(col, existing)], utf8);
    if (!accepted) return false;
    // Emptying a cell in a blank row succeeds without allocating the row.
    if (accepted->empty() && !existing) return true;
    CellFor(col, row)->text.Assign(*accepted);
    return true;
}

std::string SheetCells::DisplayText(int col, int row) const
{
    const SheetCell* c = FindCell(col, row);
    const SheetCellFormat& f = formats_[EffectiveFormat(col, c)];
    const std::string_view t = c ? c->text.view() : std::string_view();
    // An empty cell shows nothing in any type; a number cell does not turn it into 0.
    if (t.empty()) return std::string();
    switch (f.type) {
    case SheetCellType::Number:
    case SheetCellType::Integer:
        return f.thousands ? GroupThousands(t) : std::string(t);
    case SheetCellType::Date: {
        // Text stored before the cell became a date cell is shown as it stands.
        const bool dateText = t.size() == 8 && t.find_first_not_of("0123456789") == std::string_view::npos &&
                              t.substr(4, 2) >= "01" && t.substr(4, 2) <= "12";
        // The month test also guards the index into kMonths below; the day is shown as stored.
        if (!dateText) return std::string(t);
        const std::string y = f.century ? std::string(t.substr(0, 4)) : std::string(t.substr(2, 2));
        const std::string m(t.substr(4, 2)), d(t.substr(6, 2));
        // "20240105" appears as 05/01/2024, 05/JAN/2024, 01/05/2024 or 2024/01/05 for layouts 0 to
        // 3; without `century` the year is 24.
        switch (f.dateFormat) {
        case 0: return d + "/" + m + "/" + y;
        case 1: return d + "/" + kMonths[std::stoi(m) - 1] + "/" + y;
        case 2: return m + "/" + d + "/" + y;
        default: return y + "/" + m + "/" + d;
        }
    }
    default:
        return std::string(t);
    }
}

int SheetCells::Flag(int col, int row) const
{
    const SheetCell* c = FindCell(col, row);
    return c ? c->flag : 0;
}

void SheetCells::SetFlag(int col, int row, int flag)
{
    if (col < 1 || col > cols_ || row < 1 || row > rows_) return;
    // A blank row already reads as flag 0, so clearing a flag there needs no allocation.
    if (flag == 0 && !FindCell(col, row)) return;
    CellFor(col, row)->flag = flag;
}

std::string SheetCells::ColumnCaption(int col) const
{
    if (col >= 1 && col <= cols_ && !colCaptions_[static_cast<std::size_t>(col - 1)].empty())
        return colCaptions_[static_cast<std::size_t>(col - 1)];
    std::string s;
    // Letters count in base 26 without a zero, hence the n - 1 in both places: 26 is Z, and 28
    // gives B, then A in front, so AB. Column 0 has no letters and gives an empty text.
    for (int n = col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    return s;
}

std::string SheetCells::RowCaption(int row) const
{
    if (row >= 1 && row <= rows_ && !rowCaptions_[static_cast<std::size_t>(row - 1)].empty())
        return rowCaptions_[static_cast<std::size_t>(row - 1)];
    return std::to_string(row);
}

void SheetCells::SetColumnCaption(int col, std::string_view utf8)
{
    // Storing an empty caption brings the default letters back.
    if (col >= 1 && col <= cols_) colCaptions_[static_cast<std::size_t>(col - 1)] = std::string(utf8);
}

void SheetCells::SetRowCaption(int row, std::string_view utf8)
{
    // Captions belong to the row position: inserting, deleting, moving or sorting rows leaves them
    // where they are.
    if (row >= 1 && row <= rows_) rowCaptions_[static_cast<std::size_t>(row - 1)] = std::string(utf8);
}

bool SheetCells::Normalise(SheetBlock& b) const
{
    // One -1 is enough to open the whole axis. This must come before the swap and the clamping,
    // which would turn -1 into 1. With 100 rows, columns 2 to 3 and rows -1 to -1 become rows 1 to
    // 100.
    if (b.col1 == -1 || b.col2 == -1) { b.col1 = 1; b.col2 = cols_; }
    if (b.row1 == -1 || b.row2 == -1) { b.row1 = 1; b.row2 = rows_; }
    if (b.col1 > b.col2) std::swap(b.col1, b.col2);
    if (b.row1 > b.row2) std::swap(b.row1, b.row2);
    b.col1 = std::max(b.col1, 1);
    b.row1 = std::max(b.row1, 1);
    b.col2 = std::min(b.col2, cols_);
    b.row2 = std::min(b.row2, rows_);
    // False for a block wholly outside and for a sheet without rows or columns. The bounds have
    // been changed even then, so callers drop the block.
    return b.col1 <= b.col2 && b.row1 <= b.row2;
}

template <class F>
void SheetCells::ForEachStoredCell(const SheetBlock& block, F f)
{
    SheetBlock b = block;
    if (!Normalise(b)) return;
    for (int r = b.row1; r <= b.row2; ++r) {
        SheetCell* row = cells_[static_cast<std::size_t>(r - 1)].get();
        if (!row) continue;  // a blank row has nothing to clear
        for (int c = b.col1; c <= b.col2; ++c) f(row[c - 1]);
    }
}

void SheetCells::Clear(const SheetBlock& block)
{
    // Format 0 gives the cell back to its column's look. The row array itself stays allocated.
    ForEachStoredCell(block, [](SheetCell& c) { c = SheetCell{}; });
}

void SheetCells::ClearText(const SheetBlock& block)
{
    ForEachStoredCell(block, [](SheetCell& c) { c.text.Assign({}); });
}

void SheetCells::InsertRows(int row, int count)
{
    if (row < 1 || row > rows_ || count <= 0) return;
    // Limits the count to the rows from `row` to the end, so that the rotation starts inside its
    // range.
    count = std::min(count, rows_ - row + 1);
    auto first = cells_.begin() + (row - 1);
    // Brings the rows that drop out to the front, where they are then emptied. Inserting 2 rows at
    // row 2 of 5 turns 1 2 3 4 5 into 1 4 5 2 3, then into 1, blank, blank, 2, 3. Only row
    // pointers move.
    std::rotate(first, cells_.end() - count, cells_.end());
    for (int k = 0; k < count; ++k) cells_[static_cast<std::size_t>(row - 1 + k)].reset();
}

void SheetCells::DeleteRows(int row, int count)
{
    if (row < 1 || row > rows_ || count <= 0) return;
    count = std::min(count, rows_ - row + 1);
    auto first = cells_.begin() + (row - 1);
    // The deleted rows go to the end and are emptied there: deleting 2 at row 2 of 5 gives 1 4 5 2
    // 3, then 1 4 5 and two blank rows. The sheet keeps its row count.
    std::rotate(first, first + count, cells_.end());
    for (int k = 0; k < count; ++k) cells_[static_cast<std::size_t>(rows_ - 1 - k)].reset();
}

// Expects a block already through Normalise and leaves the sheet as it is. Blank rows yield blank
// cells, so the result has one entry for each position.
std::vector<SheetCell> SheetCells::Snapshot(const SheetBlock& b, bool resolveFormat) const
{
    std::vector<SheetCell> snap;
    snap.reserve(static_cast<std::size_t>((b.row2 - b.row1 + 1) * (b.col2 - b.col1 + 1)));
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c) {
            const SheetCell* s = FindCell(c, r);
            SheetCell copy;
            if (s) {
                copy.text = s->text;
                copy.flag = s->flag;
                copy.format = s->format;
            }
            // A copy to another column keeps the look of its source column.
            if (resolveFormat) copy.format = EffectiveFormat(c, s);
            snap.push_back(std::move(copy));
        }
    return snap;
}

std::vector<SheetCell> SheetCells::TakeBlock(const SheetBlock& b, bool resolveFormat)
{
    std::vector<SheetCell> taken;
    taken.reserve(static_cast<std::size_t>((b.row2 - b.row1 + 1) * (b.col2 - b.col1 + 1)));
    for (int r = b.row1; r <= b.row2; ++r) {
        SheetCell* row = cells_[static_cast<std::size_t>(r - 1)].get();
        for (int c = b.col1; c <= b.col2; ++c) {
            SheetCell cell;
            // The exchange leaves a default cell behind, so its text has a single owner
            // throughout.
            if (row) cell = std::exchange(row[c - 1], SheetCell{});
            // A cell that follows its column would change its look in another column, so the
            // source column's index is written into it.
            if (resolveFormat && !cell.format) cell.format = colFormat_[static_cast<std::size_t>(c - 1)];
            taken.push_back(std::move(cell));
        }
    }
    return taken;
}

void SheetCells::CopyBlock(const SheetBlock& block, int destCol, int destRow)
{
    SheetBlock b = block;
    if (!Normalise(b)) return;
    // A full-width block fits only from column 1, so the caller's destCol is replaced; the same
    // goes for rows. The test needs the caller's block, since b no longer holds the -1.
    if (block.col1 == -1 || block.col2 == -1) destCol = 1;
    if (block.row1 == -1 || block.row2 == -1) destRow = 1;
    // Snapshot first so that overlapping blocks copy what was there before.
    std::vector<SheetCell> snap = Snapshot(b, true);
    std::size_t k = 0;
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c, ++k) {
            const int dc = destCol + (c - b.col1), dr = destRow + (r - b.row1);
            // Must come before CellFor, which does not check its position.
            if (dc < 1 || dc > cols_ || dr < 1 || dr > rows_) continue;
            SheetCell& target = *CellFor(dc, dr);
            // Blank source cells overwrite the target as well, its text and flag included.
            target = std::move(snap[k]);
            // Back to 0 when the look is the target column's own, so the cell goes on following
            // that column.
            if (target.format == colFormat_[static_cast<std::size_t>(dc - 1)]) target.format = 0;
        }
}

void SheetCells::MoveBlock(const SheetBlock& block, int destCol, int destRow)
{
    SheetBlock b = block;
    if (!Normalise(b)) return;
    if (block.col1 == -1 || block.col2 == -1) destCol = 1;
    if (block.row1 == -1 || block.row2 == -1) destRow = 1;
    // b is already resolved and holds no -1, so CopyBlock cannot correct the destination itself;
    // the lines above have to.
    CopyBlock(b, destCol, destRow);
    const int dc2 = destCol + (b.col2 - b.col1), dr2 = destRow + (b.row2 - b.row1);
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c) {
            // Cells under the destination already hold the moved content. Moving rows 1 to 3 to
            // row 2 fills rows 2 to 4 and clears only row 1. Source cells whose copy fell outside
            // the sheet are cleared too, so that content is gone.
            if (c >= destCol && c <= dc2 && r >= destRow && r <= dr2) continue;
            SheetCell* row = cells_[static_cast<std::size_t>(r - 1)].get();
            if (row) row[c - 1] = SheetCell{};
        }
}

void SheetCells::Sort(const SheetBlock& block, bool byRows, const std::vector<SheetSortKey>& keys)
{
    SheetBlock b = block;
    if (!Normalise(b)) return;
    std::vector<SheetSortKey> active;
    // Keys with another order are skipped; when none is left the block stays untouched.
    for (const auto& k : keys)
        if (k.order == 1 || k.order == 2) active.push_back(k);
    if (active.empty()) return;
    const int first = byRows ? b.row1 : b.col1, last = byRows ? b.row2 : b.col2;
    std::vector<SortKeyLine> lines;
    // Keys are read once here, before any cell moves; the comparison below works on them alone.
    lines.reserve(active.size());
    for (const auto& k : active) lines.emplace_back(*this, k.index, first, last, byRows);
    // After sorting, order[i] is the offset from `first` of the row or column that belongs at
    // position i.
    std::vector<int> order(static_cast<std::size_t>(last - first + 1));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (std::size_t k = 0; k < active.size(); ++k) {
            const SortKey& a = lines[k][static_cast<std::size_t>(x)];
            const SortKey& b = lines[k][static_cast<std::size_t>(y)];
            const int c = CompareSortKeys(a, b);
            // Empty cells stay last in descending order too.
            if (c != 0) return (active[k].order == 2 && !a.empty && !b.empty) ? c > 0 : c < 0;
        }
        // Equal on all keys: neither comes first, as a strict ordering requires, and the stable
        // sort keeps their present order.
        return false;
    });

    // Whole rows change places as they are.
    if (byRows && b.col1 == 1 && b.col2 == cols_) {
        // Only the row pointers are permuted, so texts, formats and flags go along without being
        // copied. The second vector is needed because a target slot may still hold a row not yet
        // placed.
        std::vector<std::unique_ptr<SheetCell[]>> sorted(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            sorted[i] = std::move(cells_[static_cast<std::size_t>(first - 1 + order[i])]);
        std::move(sorted.begin(), sorted.end(), cells_.begin() + (first - 1));
        return;
    }
    // Otherwise the block's cells are taken out and put back in the sorted order. Cells that
    // change columns take their column's look with them.
    std::vector<SheetCell> taken = TakeBlock(b, !byRows);
    const int width = b.col2 - b.col1 + 1;
    // Finds a taken cell by its sheet position, relying on TakeBlock's row-by-row order.
    auto at = [&](int c, int r) -> SheetCell& {
        return taken[static_cast<std::size_t>((r - b.row1) * width + (c - b.col1))];
    };
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        // With first = 5 and order[0] = 2, the cells of row 7 land in row 5. Each source occurs
        // once in `order`, so moving out of `taken` is enough.
        const int src = first + order[static_cast<std::size_t>(i)], dst = first + i;
        if (byRows) {
            // The cells stay in their columns, so a format of 0 keeps its meaning and needs no
            // resolving.
            for (int c = b.col1; c <= b.col2; ++c) *CellFor(c, dst) = std::move(at(c, src));
        } else {
            for (int r = b.row1; r <= b.row2; ++r) {
                SheetCell& target = *CellFor(dst, r);
                target = std::move(at(src, r));
                // As in CopyBlock, a look equal to the new column's own goes back to 0.
                if (target.format == colFormat_[static_cast<std::size_t>(dst - 1)]) target.format = 0;
            }
        }
    }
}

std::size_t SheetCells::ApproximateMemory() const
{
    // An estimate: captions, the format index, button texts and the allocator's own overhead are
    // not counted.
    std::size_t bytes = cells_.capacity() * sizeof(void*) + formats_.capacity() * sizeof(SheetCellFormat);
    for (const auto& row : cells_) {
        if (!row) continue;
        bytes += static_cast<std::size_t>(cols_) * sizeof(SheetCell);
        // Each text that is not empty adds its block, the length field plus its bytes.
        for (int c = 0; c < cols_; ++c)
            if (!row[c].text.empty()) bytes += sizeof(uint32_t) + row[c].text.view().size();
    }
    return bytes;
}
