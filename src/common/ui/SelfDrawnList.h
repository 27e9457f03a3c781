// The base of the self-drawn lists (browser lists, the labour-rate list, the settings lists): a
// raised header strip of captioned columns over a fixed table of rows indexed by 行番号 − 1, silver
// grid lines, grey below the last possible row, the selection in the active-caption colours,
// scrolling by whole rows (and, when asked, sideways by half characters), and a click on a used
// row reported to the subclass. Subclasses say what the rows hold.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QScrollBar;

class CSelfDrawnList : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        int width = -1;  // pixels; -1 takes the rest of the list's width
        bool right = false;
    };

    // Places the (hidden) list at `rect` of `parent` with the control id as its object name.
    void Place(const QRect& rect, QWidget* parent, int controlId);

    int GetSelectedIndex() const { return selected_; }
    int TopRow() const { return top_; }
    int RowHeight() const { return rowHeight_; }
    int HeaderHeight() const { return headerHeight_; }
    QRect ListRect() const { return list_; }
    QRect HeaderRect() const { return header_; }
    QScrollBar* VScroll() const { return vbar_; }
    QScrollBar* HScroll() const { return hbar_; }
    // Column edges after the layout (a column that would end past the list has width 0).
    int ColumnLeft(int column) const;
    int ColumnWidth(int column) const;
    int VisibleRows() const;

protected:
    // hScrollId 0: no horizontal bar (the list reaches the bottom edge).
    CSelfDrawnList(QWidget* parent, int vScrollId, int hScrollId, QColor headerColour, int textInset);

    virtual int Capacity() const = 0;
    virtual bool IsUsed(int index) const = 0;
    virtual QString CellText(int index, int column) const = 0;
    // The highest 行番号 in use: the rows the vertical bar scrolls over.
    virtual int UsedRows() const = 0;
    // The longest row text in bytes (half-character units), for the horizontal bar.
    virtual int LongestText() const { return 0; }
    virtual void RowClicked(int index) = 0;

    void SetColumns(std::vector<Column> columns);
    // Selection and scroll positions back to none and the top, then the bars' ranges.
    void ResetView();
    void UpdateScrollRanges();
    void SetSelected(int index) { selected_ = index; }

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void Layout();
    int KanjiWidth() const;

    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    QColor headerColour_;
    int textInset_ = 2;
    std::vector<Column> columns_;
    std::vector<int> lefts_, widths_;
    QRect header_;
    QRect list_;
    int rowHeight_ = 23;
    int headerHeight_ = 25;
    int selected_ = -1;
    int top_ = 0;
    int hOffset_ = 0;
};
