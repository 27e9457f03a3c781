// The column widths a grid keeps between runs: a text file of "caption", width lines, looked up
// by caption so that a reordered or extended grid still finds its widths. The material detail
// pane keeps 歩掛詳細欄幅.inf; the take-off sheets keep their own file in the same form.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#pragma pack(push, 1)
struct ColumnWidthRec {
    char caption[21];  // CP932, at most 20 bytes and a NUL
    double width;      // in the grid's width unit
};
#pragma pack(pop)
static_assert(sizeof(ColumnWidthRec) == 29);

// The width stored under `caption` (compared byte by byte, the first equal entry wins). 0 when
// the table is missing, the count is not positive or no entry matches; an entry with an empty
// caption matches nothing.
int FindColumnWidth(double& width, const char* caption, const ColumnWidthRec* table, int count);
// The number after the first "=" of a line holding "欄数=" (leading digits only), else 0.
int ParseColumnCount(std::string_view line);
// One column line: a quoted caption (at most 20 bytes, cut at a character boundary), then after
// the first comma and its blanks the width. Without the leading quote the entry stays empty;
// without a comma the width stays 0; a width that is not a finite number leaves the entry empty
// so that the column keeps its default.
void ParseColumnWidthLine(std::string_view line, ColumnWidthRec& out);

// The detail pane's file in the data folder.
std::filesystem::path GetColumnWidthFilePath();

// Reads a column-width file: as many entries as its second line states, filled in order from
// the lines that follow; entries the file does not reach stay empty. Empty when the file cannot
// be read or states no positive count. The table never grows past the lines the file holds.
std::vector<ColumnWidthRec> LoadColumnWidths(const std::filesystem::path& path);

// The grid's column-width event for columns c1 to c2 (1-based, the table holding column c at
// c-1): those columns' current widths go into the table. Ranges outside 1 to the table's size
// are ignored.
void OnColWidthChange(std::vector<ColumnWidthRec>& table, int c1, int c2,
                      const std::function<double(int column)>& gridWidth);

// Writes the table after the comment line (CP932), "欄数=" and one line per column, replacing
// the file whole. When the file cannot be created nothing is shown; when writing it fails,
// "%s の書き込みでエラーしました。" with the file's name, and the cause below. False on either
// failure.
bool SaveColumnWidths(const std::filesystem::path& path, std::string_view commentLine,
                      const std::vector<ColumnWidthRec>& table);

// The detail pane's comment line, CP932.
std::string_view BugakeColumnWidthComment();
