// A self-drawn list of names in one column of rows 22 pixels high (customers, one-off ledgers):
// a vertical scroll bar (1202), a click that selects an entry and tells the host, and a
// double-click on the selected entry that asks the host for OK. No keyboard handling.
#pragma once

#include <QWidget>

class QScrollBar;

class CRowListCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarId = 1202;

    explicit CRowListCtrl(QWidget* parent = nullptr);

    // Lays the rows out from the present size: top row 0, nothing selected.
    void InitLayout();

    // Index of the entry under a point (widget pixels), -1 for none (grid lines hit nothing).
    int HitTest(const QPoint& p) const;
    // The row rectangle of visible row k (0 = the top row).
    QRect RowRect(int k) const;

    int VisibleRows() const { return visibleRows_; }
    int RowHeight() const { return rowHeight_; }
    int TopEntry() const { return top_; }
    int Selected() const { return selected_; }
    QScrollBar* ScrollBar() const { return scroll_; }

signals:
    // The selected entry was double-clicked.
    void okRequested();

protected:
    virtual int EntryCount() const = 0;
    virtual QString EntryText(int index) const = 0;
    // An entry a click may select (one with a code or key).
    virtual bool EntryPickable(int index) const = 0;
    // A pickable entry was clicked (again for a second click on the same entry).
    virtual void EntryClicked(int index) = 0;
    // Entries beyond this many cannot be loaded: the rows past it are greyed.
    virtual int EntryLimit() const { return -1; }

    // After a load: top row 0, nothing selected, the scroll range over `slots` rows (the last one
    // scrolls into the last full row, where it can be clicked), repainted.
    void ResetRows(int slots);

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QScrollBar* scroll_ = nullptr;
    QRect listRect_;
    int textWidth_ = 1;
    int visibleRows_ = 1;
    int rowHeight_ = 22;
    int top_ = 0;
    int selected_ = -1;
};
