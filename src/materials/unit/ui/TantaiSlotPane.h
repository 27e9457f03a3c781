// The palette panes of the unit master (groups, symbols): numbered slots drawn by the pane in as
// many columns as the view is wide, a scroll bar, the selection with its arrow keys, and a move
// mode with the move cursor. Each pane draws its slots and says what a double-click and Enter do.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>

#include "common/ui/RowCommands.h"
#include "common/ui/SheetCursor.h"
#include "materials/unit/SlotGrid.h"
#include "materials/unit/ui/TantaiPane.h"

class QScrollBar;
class CTantaiSlotPane;

// The palette itself: slots drawn and hit, the keys.
class CTantaiSlotPalette : public QWidget {
    Q_OBJECT
public:
    explicit CTantaiSlotPalette(CTantaiSlotPane& pane);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    CTantaiSlotPane& pane_;
};

class CTantaiSlotPane : public CTantaiPane {
public:
    static constexpr int kCellWidth = 247;
    static constexpr int kCellHeight = 91;

    explicit CTantaiSlotPane(int count);

    // Lays the palette out again for a new `area` of the view.
    void FitTo(const QRect& area);
    void SetActive(bool active);

    int GetSelectedSlot() const { return selected_; }
    const SlotGrid& Grid() const { return grid_; }
    int FirstRow() const { return firstRow_; }
    int VisibleRows() const;
    bool SlotInView(int slot) const;
    QWidget* Palette() const { return palette_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    bool IsMoving() const { return moveFrom_ >= 0; }
    // The slot under a point of the palette, or -1.
    int HitTest(const QPoint& p) const;

protected:
    friend class CTantaiSlotPalette;
    // Makes the palette and its scroll bar (id `scrollId`) below `paletteTop`.
    void CreatePalette(int scrollId, int paletteTop, const QRect& area);
    // Columns for a view area `width` pixels wide.
    virtual int ColumnsFor(int width) const = 0;
    virtual bool Holds(int slot) const = 0;
    virtual void PaintSlot(QPainter& p, int slot, const QRect& cell) const = 0;
    virtual void OnDoubleClick(int slot) = 0;
    virtual void OnEnter(int slot) = 0;
    // A click in move mode on `to` (≠ from).
    virtual void OnDrop(int from, int to) = 0;

    // The frame, the caption, `label` with `name` in a white box above the buttons, and the
    // palette's sunken edge.
    void PaintHeader(QPainter& p, const QString& label, const QString& name);
    void Select(int slot);
    void ScrollTo(int firstRow);
    void Repaint();
    void EndMove();
    void ToggleMove();
    // The row commands over the palette: the selected slot is the active row and the selection,
    // in view or not; a change repaints; the questions name the entry by `name` (row 1-based,
    // UTF-8), erase asking the delete question where it asks; 復活 opens below its button or the
    // edit menu. Moves stay the palette's own.
    CRowCommands::Hooks SlotRowHooks(std::function<std::string(int row)> name, const char* deleteCaption,
                                     int restoreKind);

    SlotGrid grid_;
    CTantaiSlotPalette* palette_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    int selected_ = -1;
    int firstRow_ = 0;

private:
    void OnPaletteClick(int slot);
    void OnPaletteDoubleClick(int slot);
    bool OnPaletteKey(int key);
    QRect PaletteRect() const;
    void UpdateScrollRange();

    CSheetCursor cursor_;
    int moveFrom_ = -1;
    int top_ = 0;
};
