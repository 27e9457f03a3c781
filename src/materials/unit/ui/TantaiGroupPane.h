// Pane 2 "単体グループ" of the unit material master: the groups of one work field on a palette of
// 100 slots drawn by the pane (figure and name), as many columns as the view is wide. A new
// group and a copy are written at once; changes, moves, deletes and transfers when the pane is
// left. Groups move to another work field through the transfer area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/SheetCursor.h"
#include "materials/unit/SlotGrid.h"
#include "materials/unit/TantaiRows.h"
#include "materials/unit/ui/TantaiPane.h"

class CPaneButton;
class QScrollBar;
class CTantaiGroupPane;

// The palette itself: slots drawn and hit, the selection, the keys.
class CTantaiGroupPalette : public QWidget {
    Q_OBJECT
public:
    explicit CTantaiGroupPalette(CTantaiGroupPane& pane);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    CTantaiGroupPane& pane_;
};

class CTantaiGroupPane : public CTantaiPane {
    Q_OBJECT
public:
    static constexpr int kId = 3102;
    static constexpr int kScrollBarId = 1107;
    static constexpr int kSlots = TantaiGroupLevel::kRows;
    static constexpr int kCellWidth = 247;
    static constexpr int kCellHeight = 91;

    CTantaiGroupPane();

    // Makes the window (hidden) in `area` of `parent`: the columns from the area's width.
    bool Create(int id, QWidget* parent, const QRect& area);
    // Lays the palette out again for a new `area` of the view.
    void FitTo(const QRect& area);
    // Shown with a work field: its groups are read; without: as it was. Hidden: saves.
    void Show(bool show, const KoujiBunyaRec* bunya);
    void Load();
    bool Save();
    void SetActive(bool active);

    int GetSelectedSlot() const { return selected_; }
    bool HasSelectedGroup() const { return selected_ >= 0 && rows_.Holds(selected_ + 1); }
    // The 100 slots, slot 0 first.
    const TantaiGroupRec* GetGroupSlots() const { return &rows_.Entry(1); }
    const KoujiBunyaRec& KoujiBunya() const { return bunya_; }
    const TantaiGroupRows& Rows() const { return rows_; }

    // Asks the view for the symbols of the group in `slot` / for the work fields.
    void GoToSymbols(int slot);
    void GoToKoujiBunya();
    // Whether the view has a symbol pane to open (until then the way down stays closed).
    void SetSymbolsAvailable(bool on) { symbolsAvailable_ = on; }

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    std::vector<MenuEntry> MenuSpec() const;

    // Palette geometry and state, for the palette and the tests.
    const SlotGrid& Grid() const { return grid_; }
    int FirstRow() const { return firstRow_; }
    int VisibleRows() const;
    bool SlotInView(int slot) const;
    QWidget* Palette() const { return palette_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    bool IsMoving() const { return moveFrom_ >= 0; }
    // The slot under a point of the palette, or -1.
    int HitTest(const QPoint& p) const;

    // New group in `slot` (-1: the first empty one, with its message when there is none), the
    // dialog at `at` (null: its default place).
    void NewGroup(int slot, const QPoint& at);
    void ChangeGroup(int slot, const QPoint& at);

signals:
    // 20020: show pane `pane` with `record` (a group for pane 3, none for pane 1).
    void paneRequested(int pane, const void* record);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class CTantaiGroupPalette;
    void Select(int slot);
    void ScrollTo(int firstRow);
    void OnPaletteClick(int slot);
    void OnPaletteDoubleClick(int slot);
    bool OnPaletteKey(int key);
    void EndMove();
    void ToggleMove();
    void Insert();
    void Delete();
    void Erase();
    void Copy();
    void Restore(bool fromButton);
    void TakeOutTransfer();
    QRect PaletteRect() const;

    TantaiGroupRows rows_;
    KoujiBunyaRec bunya_{};
    TantaiGroupRec handOver_{};
    SlotGrid grid_{kSlots, kCellWidth, kCellHeight, 1};
    CTantaiGroupPalette* palette_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    CSheetCursor cursor_;
    int selected_ = -1;
    int firstRow_ = 0;
    int moveFrom_ = -1;
    bool created_ = false;
    bool symbolsAvailable_ = false;
    int top_ = 0;  // the palette's top in the pane
};
