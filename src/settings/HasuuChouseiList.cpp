/*
 * Filters a sheet's rows down to the expense rows on offer and marks one of them; a click can move
 * the mark or remove it.
 */
#include "settings/HasuuChouseiList.h"

namespace {

bool IsExpenseRow(HasuuChouseiSheet sheet, int kind)
{
    switch (sheet) {
    case HasuuChouseiSheet::Buwake: return kind == 2 || kind == 4;
    case HasuuChouseiSheet::Tanka: return kind == 3;
    case HasuuChouseiSheet::Fukugou: return kind == 7;
    }
    return false;
}

}  // namespace

void HasuuChouseiList::Click(int index)
{
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    marked = marked == index ? -1 : index;
}

int HasuuChouseiRowCapacity(HasuuChouseiSheet sheet)
{
    switch (sheet) {
    case HasuuChouseiSheet::Buwake: return 1100;
    case HasuuChouseiSheet::Tanka: return 300;
    case HasuuChouseiSheet::Fukugou: return 550;
    }
    return 0;
}

HasuuChouseiList ListHasuuChouseiRows(HasuuChouseiSheet sheet,
                                      const std::vector<HasuuChouseiSourceRow>& rows,
                                      std::int64_t currentKey)
{
    HasuuChouseiList list;
    const std::size_t capacity = static_cast<std::size_t>(HasuuChouseiRowCapacity(sheet));
    // The capacity limits the source rows looked at, not the rows listed: for Tanka, a row at
    // index 300 is left out however few were listed before it.
    for (std::size_t i = 0; i < rows.size() && i < capacity; ++i) {
        const HasuuChouseiSourceRow& row = rows[i];
        if (!IsExpenseRow(sheet, row.kind) || row.expenseAttribute == 0 || row.expenseAttribute == 1)
            continue;
        // The size before the push is the index this row is about to get. If several listed rows
        // share the key, the last one stays marked.
        if (row.key == currentKey) list.marked = static_cast<int>(list.rows.size());
        list.rows.push_back({row.caption, row.key});
    }
    if (list.marked < 0 && !list.rows.empty()) list.marked = static_cast<int>(list.rows.size()) - 1;
    return list;
}
