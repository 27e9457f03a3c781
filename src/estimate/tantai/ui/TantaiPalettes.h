// The work-field selector under the unit pick-up sheet's grid (1106): the combo box of the 50
// work fields (2166), the group palette (2167) with the groups of the chosen field, the symbol
// palette (2168) with the symbols of the clicked group, and the button back to the groups
// (2169). A click on a symbol reports its key (20002), the unit detail's key as well.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "estimate/tantai/PaletteGeometry.h"
#include "estimate/tantai/TantaiShousai.h"

class QComboBox;
class QScrollBar;
class CPaneButton;

// What both palettes share: the slots' figures in their cells, the scroll bar by whole rows,
// the selection frame and the click that reports a key.
class CFigurePalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarId = 1107;

    explicit CFigurePalette(QWidget* parent);

    // Lays the palette out in `rect` of its parent (the window is centred in it).
    void Place(const QRect& rect);
    const PaletteGeometry& Geometry() const { return geometry_; }
    int TopRow() const { return topRow_; }
    int Selected() const { return selected_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    // The palette and its scroll bar.
    void Show(bool show);
    // A scroll request (QAbstractSlider actions), within the range.
    void ScrollAction(int action);
    void ScrollTo(int row);

signals:
    // 20002: the key of the clicked group or symbol.
    void keyClicked(qint64 key);

protected:
    virtual PaletteGeometry MakeGeometry(int width, int height) const = 0;
    virtual std::int64_t SlotKey(int slot) const = 0;
    virtual const unsigned char* SlotFigure(int slot) const = 0;
    virtual void PaintExtras(QPainter&) {}
    void ResetScroll();
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    PaletteGeometry geometry_;
    int topRow_ = 0;
    int selected_ = -1;
    QScrollBar* scroll_ = nullptr;
};

class CTantaiGroupPalette : public CFigurePalette {
    Q_OBJECT
public:
    static constexpr int kId = 2167;
    explicit CTantaiGroupPalette(QWidget* parent);
    // The groups of a work field (key 0: none).
    void Load(std::int64_t workFieldKey);
    const std::vector<TantaiGroupRec>& Slots() const { return slots_; }

protected:
    PaletteGeometry MakeGeometry(int width, int height) const override;
    std::int64_t SlotKey(int slot) const override;
    const unsigned char* SlotFigure(int slot) const override;

private:
    std::vector<TantaiGroupRec> slots_;
};

class CSymbolPaletteWnd : public CFigurePalette {
    Q_OBJECT
public:
    static constexpr int kId = 2168;
    explicit CSymbolPaletteWnd(QWidget* parent);
    void LoadGroup(std::int64_t groupKey);
    void FreeSymbols() { slots_.assign(kSymbolSlots, TantaiSymbolRec{}); }
    const std::vector<TantaiSymbolRec>& Slots() const { return slots_; }
    const TantaiGroupRec& Preview() const { return preview_; }

protected:
    PaletteGeometry MakeGeometry(int width, int height) const override;
    std::int64_t SlotKey(int slot) const override;
    const unsigned char* SlotFigure(int slot) const override;
    void PaintExtras(QPainter& p) override;

private:
    std::vector<TantaiSymbolRec> slots_;
    TantaiGroupRec preview_{};
};

class CKoujiBunyaSlctWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 1106;
    static constexpr int kComboId = 2166;
    static constexpr int kBackId = 2169;

    explicit CKoujiBunyaSlctWnd(QWidget* parent);
    bool Create(const QRect& rect, QWidget* parent, int id);
    // The first show reads the work fields and selects the first; then the current mode shows.
    void ShowPanel(bool show);
    // 0 the groups, 1 the symbols of the clicked group.
    int Mode() const { return mode_; }
    void SetMode(int mode);

    QComboBox* Combo() const { return combo_; }
    CTantaiGroupPalette* Groups() const { return groups_; }
    CSymbolPaletteWnd* Symbols() const { return symbols_; }
    CPaneButton* BackButton() const { return back_; }
    const KoujiBunyaList& WorkFields() const { return fields_; }

signals:
    // 20002 to the owner: a symbol was clicked.
    void symbolClicked(qint64 key);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void Layout();
    void LoadWorkFields();
    void OnWorkField(int index);

    QComboBox* combo_ = nullptr;
    CTantaiGroupPalette* groups_ = nullptr;
    CSymbolPaletteWnd* symbols_ = nullptr;
    CPaneButton* back_ = nullptr;
    KoujiBunyaList fields_;
    bool loaded_ = false;
    int mode_ = 0;
};
