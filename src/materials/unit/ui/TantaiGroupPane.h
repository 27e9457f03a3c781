// Pane 2 "単体グループ" of the unit material master: the groups of one work field on a palette of
// 100 slots (figure and name). A new group and a copy are written at once; changes, moves,
// deletes and transfers when the pane is left. Groups move to another work field through the
// transfer area.
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/ui/CategoryRowTable.h"
#include "materials/unit/TantaiRows.h"
#include "materials/unit/ui/TantaiSlotPane.h"

class CTantaiGroupPane : public CTantaiSlotPane {
    Q_OBJECT
public:
    static constexpr int kId = 3102;
    static constexpr int kScrollBarId = 1107;
    static constexpr int kSlots = TantaiGroupLevel::kRows;

    CTantaiGroupPane();

    // Makes the window (hidden) in `area` of `parent`: the columns from the area's width.
    bool Create(int id, QWidget* parent, const QRect& area);
    // Shown with a work field: its groups are read; without: as it was. Hidden: saves.
    void Show(bool show, const KoujiBunyaRec* bunya);
    void Load();
    bool Save();

    bool HasSelectedGroup() const { return Holds(selected_); }
    // The 100 slots, slot 0 first.
    const TantaiGroupRec* GetGroupSlots() const { return &rows_.Entry(1); }
    const KoujiBunyaRec& KoujiBunya() const { return bunya_; }
    const TantaiGroupRows& Rows() const { return rows_; }

    // Asks the view for the symbols of the group in `slot` / for the work fields.
    void GoToSymbols(int slot);
    void GoToKoujiBunya();

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    std::vector<MenuEntry> MenuSpec() const;

    // New group in `slot` (-1: the first empty one, with its message when there is none), the
    // dialog at `at` (null: its default place).
    void NewGroup(int slot, const QPoint& at);
    void ChangeGroup(int slot, const QPoint& at);

protected:
    void paintEvent(QPaintEvent* e) override;
    int ColumnsFor(int width) const override { return SlotGrid::ColumnsFor(width, 27, kCellWidth); }
    bool Holds(int slot) const override { return slot >= 0 && rows_.Holds(slot + 1); }
    void PaintSlot(QPainter& p, int slot, const QRect& cell) const override;
    void OnDoubleClick(int slot) override;
    void OnEnter(int slot) override;
    void OnDrop(int from, int to) override;

private:
    TantaiGroupRows rows_;
    CategoryRowTable<TantaiGroupLevel> table_{rows_};
    CRowCommands commands_{table_};
    KoujiBunyaRec bunya_{};
    TantaiGroupRec handOver_{};
    bool created_ = false;
};
