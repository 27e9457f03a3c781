// The self-drawn customer list: customer names in one column of rows 22 pixels high, a vertical
// scroll bar (1202), a click that selects a customer and tells the parent its code, and a
// double-click on the selected row that asks the parent for OK. No keyboard handling.
#pragma once

#include <QWidget>

#include "customers/TokuisakiList.h"

class QScrollBar;

// Every user of the picker calls this first; the list needs no registration here, so it only
// reports success.
int RegisterTokuisakiListCtrlClass();

class CTokuisakiListCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarId = 1202;

    explicit CTokuisakiListCtrl(QWidget* parent = nullptr);

    // Lays the rows out from the present size; once, before the first load.
    void InitLayout();
    // From the owner when one is given, else from the customer master. False when the master
    // did not open.
    bool Load(int bunruiFilter, const TokuisakiListRequest& owner);

    // Index of the entry under a point (widget pixels), -1 for none (grid lines hit nothing).
    int HitTest(const QPoint& p) const;
    // The row rectangle of visible row k (0 = the top row).
    QRect RowRect(int k) const;

    const CTokuisakiList& List() const { return list_; }
    int VisibleRows() const { return visibleRows_; }
    int RowHeight() const { return rowHeight_; }
    int TopEntry() const { return top_; }
    int Selected() const { return selected_; }
    QScrollBar* ScrollBar() const { return scroll_; }

signals:
    // A row with a customer was clicked (sent again for a second click on the same row).
    void customerClicked(int code);
    // The selected row was double-clicked.
    void okRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void OnScroll(int position);

    CTokuisakiList list_;
    QScrollBar* scroll_ = nullptr;
    QRect listRect_;
    int textWidth_ = 1;
    int visibleRows_ = 1;
    int rowHeight_ = 22;
    int top_ = 0;
    int selected_ = -1;
};
