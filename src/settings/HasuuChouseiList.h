// The choice of the expense row that absorbs rounding differences on a job item's result
// sheet: which rows are offered and which one is marked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The three result sheets of a job item.
enum class HasuuChouseiSheet {
    Buwake,   // labour-rated result sheet: expense rows are kinds 2 and 4 (1100 rows)
    Tanka,    // unit result sheet: kind 3 (300 rows)
    Fukugou,  // composite result sheet: kind 7 (550 rows)
};

// What the chooser reads of one result-sheet row.
struct HasuuChouseiSourceRow {
    int kind = 0;              // the sheet's row kind
    int expenseAttribute = 0;  // 0 empty, 1 金額指定 (fixed amount), others computed
    std::string caption;       // CP932
    std::int64_t key = 0;      // the expense key
};

struct HasuuChouseiRow {
    std::string caption;  // CP932
    std::int64_t key = 0;
};

struct HasuuChouseiList {
    std::vector<HasuuChouseiRow> rows;
    int marked = -1;  // index into rows, -1 none

    // The key of the marked row, or 0 when none is marked.
    std::int64_t MarkedKey() const { return marked >= 0 ? rows[static_cast<std::size_t>(marked)].key : 0; }
    // A click on listed row `index`: a marked row is cleared (none marked), any other becomes
    // the marked one. Indexes outside the list are ignored.
    void Click(int index);
};

// The number of rows of a sheet (the grid's row count).
int HasuuChouseiRowCapacity(HasuuChouseiSheet sheet);

// Lists the computed expense rows in order (at most the sheet's capacity); the row whose key is
// `currentKey` is marked, else the last listed row.
HasuuChouseiList ListHasuuChouseiRows(HasuuChouseiSheet sheet,
                                      const std::vector<HasuuChouseiSourceRow>& rows,
                                      std::int64_t currentKey);
