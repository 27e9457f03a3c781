// One page of a print run's page table, built by the view that owns the run and handed to the
// form that draws the page, and the page plan of one job item on a statement or comparison.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Page types.
inline constexpr int kPageKagami = 1;            // cover sheet alone
inline constexpr int kPageKagamiSoukatu = 2;     // cover sheet with the first summary rows
inline constexpr int kPageKagamiSoukatu2 = 3;    // the same, the other one-piece form
inline constexpr int kPageSoukatuMeisai = 4;     // summary statement
inline constexpr int kPageSoukatuZoku = 5;       // summary statement continued below a cover
inline constexpr int kPageUchiwake = 6;          // itemised statement
inline constexpr int kPageZairyouShuukei = 7;    // labour-rated material aggregation
inline constexpr int kPageZairyouIchiran = 8;    // material list
inline constexpr int kPageHikakuSoukatu = 9;     // job-summary comparison
inline constexpr int kPageHikakuKoumoku = 10;    // job-item comparison
inline constexpr int kPageShousai = 11;          // detailed comparison
inline constexpr int kPageHyoushi = 12;          // cover page
inline constexpr int kPageFuutouOmote = 13;      // envelope front
inline constexpr int kPageFuutouUra = 14;        // envelope back
inline constexpr int kPageKubunGenka = 20;       // material-category cost table
inline constexpr int kPageKoumutenKagami = 22;   // grouped style: cover with the first print rows
inline constexpr int kPageKoumutenKagami2 = 23;  // the same, the other one-piece form
inline constexpr int kPageKoumutenSoukatu = 24;  // grouped style: print-table pages
inline constexpr int kPageKoumutenZoku = 25;     // grouped style: print table continued below a cover
inline constexpr int kPageKoumutenDetail = 26;   // grouped style: a group's detail, first page
inline constexpr int kPageKoumutenDetail2 = 27;  // grouped style: a group's detail, continued

struct InsatsuPageRec {
    std::int32_t pageType = 0;
    std::int32_t koumokuKey = 0;   // job-item key (a constituent job's line key on combined invoices)
    std::int32_t koumokuNo = 0;    // composition row 1 … 1000
    std::int32_t firstRow = 0;     // 0 on an item's first page
    std::int32_t pageNo = 0;       // from 1
    std::int32_t pageCount = 0;    // material list: its pages
    std::int32_t lastPage = 0;     // 1 on an item's last page
    std::int32_t tableTop = 0;     // 0.01 mm
    std::int32_t rowsOnPage = 0;
    std::int32_t rowFormat = 0;    // 1 combined-summary rows, 0 estimate summary rows
    std::int32_t category = 0;     // cost table: material category 0 … 7, 255 the other list
    std::int32_t firstDetailRow = 0;  // a group's detail pages: first row of the detail table
    std::int32_t detailRows = 0;      // and the detail rows on the page
    char koumokuName[37] = {};     // the item's 工事項目 (CP932, at most 36 bytes)
    std::int32_t pageInItem = 0;   // from 1
};

// How a page is drawn, the same for every form of a document: the request's switches, the copy
// mark of the run's extra file copy and the job's text size. Each form reads the options it has.
struct PageOptions {
    int noAmounts = 0;        // amounts left blank
    int noRemarks = 0;        // the remarks column left out
    int noNumber = 0;         // the job number left out
    int symbols = 0;          // the statement's row symbols printed
    int statementFooter = 0;  // the statement's footer choice
    int copyMark = 0;         // 1 on the extra file copy ("（控）")
    int textSize = 0;         // the job's text size
    int dx = 0;               // origin correction of the form and paper, 0.01 mm
    int dy = 0;
};

// The pages of one item whose `rowCount` rows print `linesPerPage` to a page: the first page holds
// the heading line and linesPerPage - 1 rows, each further page linesPerPage rows (first rows
// L - 1, 2L - 1, …). With `reserveTotalLine` the last page keeps its last line free for the item's
// total, so a last row never lands under it. Page numbers run on from `firstPageNo`. No pages for
// linesPerPage below 2.
std::vector<InsatsuPageRec> PlanItemPages(int pageType, std::int32_t key, int koumokuNo, std::string_view name,
                                          int rowCount, int linesPerPage, bool reserveTotalLine, int firstPageNo);
