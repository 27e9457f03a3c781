// One page of a print run's page table, built by the view that owns the run and handed to the
// form that draws the page, and the page plan of one job item on a statement or comparison.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Page types.
inline constexpr int kPageSoukatuMeisai = 4;   // summary statement
inline constexpr int kPageUchiwake = 6;        // itemised statement
inline constexpr int kPageZairyouShuukei = 7;  // labour-rated material aggregation
inline constexpr int kPageZairyouIchiran = 8;  // material list
inline constexpr int kPageHikakuSoukatu = 9;   // job-summary comparison
inline constexpr int kPageHikakuKoumoku = 10;  // job-item comparison
inline constexpr int kPageShousai = 11;        // detailed comparison

struct InsatsuPageRec {
    std::int32_t pageType = 0;
    std::int32_t koumokuKey = 0;   // job-item key (a constituent job's line key on combined invoices)
    std::int32_t koumokuNo = 0;    // composition row 1 … 1000
    std::int32_t firstRow = 0;     // 0 on an item's first page
    std::int32_t pageNo = 0;       // from 1
    std::int32_t pageCount = 0;
    std::int32_t lastPage = 0;     // 1 on an item's last page
    std::int32_t tableTop = 0;     // 0.01 mm
    std::int32_t rowsOnPage = 0;
    std::int32_t rowFormat = 0;    // 1 combined-summary rows, 0 estimate summary rows
    std::int32_t category = 0;     // cost table: material category 0–7, 255 the others
    std::int32_t firstDetailRow = 0;  // grouped statement detail pages: first detail row
    std::int32_t detailRows = 0;      // and how many of them the page shows
    char koumokuName[36] = {};     // the item's 工事項目 (CP932)
    std::uint8_t spare = 0;
    std::int32_t pageInItem = 0;   // from 1
};

// The pages of one item whose `rowCount` rows print `linesPerPage` to a page: the first page holds
// the heading line and linesPerPage - 1 rows, each further page linesPerPage rows (first rows
// L - 1, 2L - 1, …). With `reserveTotalLine` the last page keeps its last line free for the item's
// total, so a last row never lands under it. Page numbers run on from `firstPageNo`. No pages for
// linesPerPage below 2.
std::vector<InsatsuPageRec> PlanItemPages(int pageType, std::int32_t key, int koumokuNo, std::string_view name,
                                          int rowCount, int linesPerPage, bool reserveTotalLine, int firstPageNo);
