// Pane 3 "単体シンボル" of the unit material master: the symbols of one group on a palette of 200
// frames (the choosing figure, the two line figures and the name). A new symbol, a copy and a
// take-out of the transfer area are written at once; changes, moves and deletes when the pane is
// left. The price commands change the unit details of every symbol of the group at once, each
// undoable once.
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/ui/CategoryRowTable.h"
#include "materials/unit/TantaiPriceCommands.h"
#include "materials/unit/TantaiRows.h"
#include "materials/unit/ui/TantaiSlotPane.h"

class CTantaiSymbolPane : public CTantaiSlotPane {
    Q_OBJECT
public:
    static constexpr int kId = 3103;
    static constexpr int kScrollBarId = 1109;
    static constexpr int kSlots = TantaiSymbolLevel::kRows;

    CTantaiSymbolPane();

    bool Create(int id, QWidget* parent, const QRect& area);
    // Shown with a group: its symbols are read and the undo lists emptied; without (back from
    // the detail pane): as it was. Hidden: saves.
    void Show(bool show, const TantaiGroupRec* group);
    void LoadSymbols();
    bool SaveSymbols();

    bool IsSelectedSymbolStored() const { return Holds(selected_); }
    // The 200 slots, frame 0 first.
    const TantaiSymbolRec* GetSymbolSlots() const { return &rows_.Entry(1); }
    const TantaiGroupRec& Group() const { return group_; }
    const TantaiSymbolRows& Rows() const { return rows_; }
    const TantaiPriceCommands& PriceCommands() const { return prices_; }
    // Puts a symbol changed and written elsewhere (the detail pane's dialog) back into the
    // frame that holds its key.
    void UpdateSymbol(const TantaiSymbolRec& rec);

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    std::vector<MenuEntry> MenuSpec() const;

    void NewSymbol(int frame, const QPoint& at);
    void ChangeSymbol(int frame, const QPoint& at);

protected:
    void paintEvent(QPaintEvent* e) override;
    int ColumnsFor(int width) const override;
    bool Holds(int slot) const override { return slot >= 0 && rows_.Holds(slot + 1); }
    void PaintSlot(QPainter& p, int slot, const QRect& cell) const override;
    void OnDoubleClick(int slot) override;
    void OnEnter(int slot) override;
    void OnDrop(int from, int to) override;

private:
    void GoToDetail();
    // The editing commands first end a waiting move and empty the undo lists.
    void BeginEdit(bool endMove = true);
    void TakeOutTransfer();
    void AdjustCostPercent();
    void AdjustPricePercent();
    void OnGenkaKaraTanka();
    void OnTankaKaraGenka();
    std::vector<std::int64_t> SymbolKeys() const;

    TantaiSymbolRows rows_;
    CategoryRowTable<TantaiSymbolLevel> table_{rows_};
    CRowCommands commands_{table_};
    TantaiGroupRec group_{};
    TantaiPriceCommands prices_;
    bool created_ = false;
};
