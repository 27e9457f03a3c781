// A master's category rows as the row commands see them.
#pragma once

#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "materials/CategoryRows.h"
#include "platform/Cp932.h"

// Lets the row commands work on the category rows of one level through the IRowTable interface.
// The calls go on to the CategoryRows object passed in, which holds both the rows and the removed
// ones that can be restored; the adapter keeps just a reference, so that object must outlive it.
// The row count is fixed by Level.
template <class Level>
class CategoryRowTable final : public IRowTable {
public:
    explicit CategoryRowTable(CategoryRows<Level>& rows) : rows_(rows) {}

    int RowCount() const override { return Level::kRows; }
    bool Holds(int row) const override { return rows_.Holds(row); }
    bool AnyStored(int first, int last) const override { return rows_.AnyStored(first, last); }
    bool CanInsertRow(int row) const override { return rows_.CanInsertRow(row); }
    bool InsertRow(int row) override { return rows_.InsertRow(row); }
    bool CanCopyRow(int row) const override { return rows_.CanCopyRow(row); }
    bool CopyRow(int row) override { return rows_.CopyRow(row); }
    bool MoveRow(int from, int to) override { return rows_.MoveRow(from, to); }
    void EraseRows(int first, int last) override { rows_.EraseRows(first, last); }
    void DeleteRows(int first, int last) override { rows_.DeleteRows(first, last); }
    bool CanRestore() const override { return rows_.CanRestore(); }
    int RemovedCount() const override { return static_cast<int>(rows_.Removed().size()); }
    // The name, and (second column) the 規格 where the level's rows have one.
    QString RemovedText(int index, int column) const override
    {
        // Not checked here: index must lie in 0..RemovedCount() - 1.
        const auto& r = rows_.Removed()[static_cast<std::size_t>(index)];
        // Settled at compile time: for a Level whose rows have no spec, column 1 falls through to
        // the name like any other column.
        if constexpr (requires { r.spec; }) {
            if (column == 1) return SjisFieldToQString(r.spec);
        }
        return SjisFieldToQString(r.name);
    }
    void Restore(std::vector<int> indices) override { rows_.Restore(std::move(indices)); }

private:
    CategoryRows<Level>& rows_;
};
