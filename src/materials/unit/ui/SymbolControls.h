// The two controls of the one-bit figures (rows from the top, width / 8 bytes a row, the leftmost
// pixel in a byte's highest bit, a set bit black): CSymbolDisplay shows a figure at its real
// size; CSymbolEdit shows it enlarged as a grid of cells that the user paints with the mouse.
// Both work on the owner's buffer in place.
#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

class CSymbolDisplay : public QWidget {
    Q_OBJECT
public:
    explicit CSymbolDisplay(QWidget* parent = nullptr);

    // The owner's buffer (nullptr: nothing drawn) and its size in pixels.
    void SetFigure(const unsigned char* figure, int width, int height);
    const unsigned char* Figure() const { return figure_; }
    // Sets the screen pixel of figure position (x, y) black or white, leaving the buffer alone;
    // outside the figure, or without one, nothing is drawn.
    void DrawPixel(int x, int y, int on);
    // The screen position of figure pixel (0, 0).
    QPoint Origin() const;

signals:
    // A left-button press on the display.
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    const unsigned char* figure_ = nullptr;
    int width_ = 48;
    int height_ = 60;
    QImage screen_;  // what is shown; a drawn pixel changes it alone
    void Render();
};

class CSymbolEdit : public QWidget {
    Q_OBJECT
public:
    explicit CSymbolEdit(QWidget* parent = nullptr);

    void SetFigure(unsigned char* figure, int width, int height);
    unsigned char* Figure() const { return figure_; }
    // The figure size the cells are laid out for (48 × 60 unless set): every figure is drawn
    // with the cells of that size, a smaller one centred.
    void SetLayoutSize(int columns, int rows);
    int LayoutColumns() const { return layoutColumns_; }
    int LayoutRows() const { return layoutRows_; }
    int FigureWidth() const { return width_; }
    int FigureHeight() const { return height_; }
    // The grid as last laid out: left, top, cell width and height.
    QRect CellRect(int column, int row) const;
    // The cell whose inside holds the point; false on a border line or outside the grid.
    bool HitTest(const QPoint& p, int& column, int& row) const;

signals:
    // A changed pixel: its column, row and new state (1 black, 0 white).
    void pixelChanged(int x, int y, int on);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void Layout();
    bool Bit(int x, int y) const;
    void SetBit(int x, int y, bool on);

    unsigned char* figure_ = nullptr;
    int width_ = 48;
    int height_ = 60;
    int gridLeft_ = 0;
    int gridTop_ = 0;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    int layoutColumns_ = 48;
    int layoutRows_ = 60;
};

// Whether pixel (x, y) of a figure `width` pixels wide is set.
inline bool SymbolBit(const unsigned char* figure, int width, int x, int y)
{
    const int stride = (width + 7) / 8;
    return (figure[y * stride + x / 8] >> (7 - x % 8)) & 1;
}

// A figure as a picture (black on white), and drawn at `at`.
QImage FigureImage(const unsigned char* figure, int width, int height);
void DrawFigure(QPainter& painter, const QPoint& at, const unsigned char* figure, int width, int height);

class QLineEdit;
// Opens Japanese input whenever `edit` takes the focus (the name edits of the figure dialogs).
void OpenImeOnFocus(QLineEdit* edit);
