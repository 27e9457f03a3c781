/*
 * Splits one item's heading, rows and optional total line into pages, filling the fields that
 * follow from the split and leaving the others at their defaults.
 */
#include "printing/InsatsuPageRec.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"

std::vector<InsatsuPageRec> PlanItemPages(int pageType, std::int32_t key, int koumokuNo, std::string_view name,
                                          int rowCount, int linesPerPage, bool reserveTotalLine, int firstPageNo)
{
    std::vector<InsatsuPageRec> pages;
    if (linesPerPage < 2) return pages;
    const int L = linesPerPage;
    const int lines = 1 + std::max(rowCount, 0) + (reserveTotalLine ? 1 : 0);
    // Rounded up. With L 10, 19 rows and a total there are 21 lines, so 3 pages with first rows 0,
    // 9 and 19; the last holds only the total, its firstRow equal to rowCount.
    const int count = (lines + L - 1) / L;
    const std::size_t nameBytes = SjisFitLength(name.substr(0, name.find('\0')), sizeof(InsatsuPageRec::koumokuName) - 1);
    for (int i = 0; i < count; ++i) {
        InsatsuPageRec p;
        p.pageType = pageType;
        p.koumokuKey = key;
        p.koumokuNo = koumokuNo;
        p.firstRow = i == 0 ? 0 : i * L - 1;
        p.pageNo = firstPageNo + i;
        p.lastPage = i == count - 1 ? 1 : 0;
        p.pageInItem = i + 1;
        if (nameBytes > 0) std::memcpy(p.koumokuName, name.data(), nameBytes);  // an empty view may hold null
        pages.push_back(p);
    }
    return pages;
}
