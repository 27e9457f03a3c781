// The printout of the one-off totals list, "[工事集計表]" (form 36): A4 or B4 landscape, drawn in
// 0.1 mm with y upward by the one-off view's page loop one page at a time. A centred ruled table
// under a title and a summary line, column captions spread over narrow columns, name texts in a
// condensed face when they do not fit, and a footer with the page number and the first own
// company's name. Every cell prints the text the list shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneoff/TanpyouShuukei.h"

class IFormDevice;
struct InsatsuShijiRec;
struct TanpyouPageRec;

// One entry of the column table: 0 the row number, 1 to 13 grid columns 1 to 13, 14 the key
// (never printed). 0.1 mm from the table's left edge; width 0 leaves the column out.
struct TanpyouShuukeiColumn {
    std::int32_t offset = 0;
    std::int32_t width = 0;
};
inline constexpr int kTanpyouShuukeiPrintColumns = 15;
inline constexpr int kTanpyouShuukeiRowHeight = 58;
inline constexpr int kTanpyouShuukeiBodyFontHeight = 35;

// Rows of a page: 29 on A4 (4), 36 on B4 (2), 0 on any other paper.
int TanpyouShuukeiRowsPerPage(int paper);
// Fills the 15 entries of the table for the paper (A4, else B4) and returns the table's width.
int FillTanpyouShuukeiColumns(int paper, TanpyouShuukeiColumn* columns);
// The print request of the list: "単票集計表" with "Ａ４横" or "Ｂ４横", form 36, landscape,
// every page, the copies.
void MakeTanpyouShuukeiRequest(InsatsuShijiRec* request, int paper, int copies);

// What a page prints besides the rows.
struct TanpyouShuukeiSummary {
    int year = 0;
    std::int64_t mitsumoriTotal = 0;
    std::int64_t seikyuuTotal = 0;
    std::string company;  // CP932, the first own company's name
};

class CTanpyouShuukeiInsatsu {
public:
    // Allocates the column table on first use and fills it for the paper; false when it
    // cannot be had.
    bool PrepareColumns(int paper);
    bool HasColumns() const { return columns_ != nullptr; }
    const TanpyouShuukeiColumn& Column(int i) const { return columns_[i]; }
    int TableWidth() const { return tableWidth_; }
    int Paper() const { return paper_; }

    // Page `page` (its first row, rows per page and number) of `rows`.
    void PrintPage(IFormDevice& dc, const TanpyouPageRec& page, const std::vector<TanpyouShuukeiRow>& rows,
                   const TanpyouShuukeiSummary& summary);
    // Where the last page put the table's top-left corner (0.1 mm below the printable origin).
    int Left() const { return left_; }
    int Top() const { return top_; }

private:
    void PrintSummary(IFormDevice& dc, int count, const TanpyouShuukeiSummary& summary);
    void PrintHeader(IFormDevice& dc, int rows);
    void PrintRow(IFormDevice& dc, int slot, int index, const TanpyouShuukeiRow& row);

    std::unique_ptr<TanpyouShuukeiColumn[]> columns_;
    int tableWidth_ = 0;
    int paper_ = 0;
    int left_ = 0;
    int top_ = 0;
};
