// The self-drawn list of unit names inside the unit picker: cells of 74 x 22 pixels or more,
// as many columns as fit, a vertical scroll bar by rows; it remembers where it was left in the
// unit table for the next picker of the run.
#pragma once

#include <QWidget>

#include "common/TaniHyou.h"

class QScrollBar;

class CTaniListCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTaniListCtrl(QWidget* parent, CTaniHyou& table = GlobalTaniHyou());
    // Writes the first visible and selected indexes back into the unit table.
    ~CTaniListCtrl() override;

    // Places the list in `rect` of its parent with the control id as its object name, lays the
    // cells out from the client size and takes the saved place from the unit table.
    bool Create(const QRect& rect, int controlId);
    // False when no unit (0-119) is selected.
    bool GetSelected(TaniRec& out) const;

    int SelectedIndex() const { return selected_; }
    int FirstVisibleIndex() const { return firstVisible_; }
    int Columns() const { return columns_; }
    int RowsInView() const { return rows_; }
    // The cell rectangle of an index in view (client coordinates).
    QRect CellRect(int index) const;
    QScrollBar* ScrollBar() const { return scroll_; }

signals:
    // A double-click on the selected unit: the picker takes it as OK.
    void okRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int HitTest(const QPoint& p) const;
    void OnScroll(int position);

    CTaniHyou& table_;
    QScrollBar* scroll_ = nullptr;
    int columns_ = 1;
    int cellWidth_ = 74;
    int rows_ = 1;
    int cellHeight_ = 22;
    int totalRows_ = 120;
    int firstVisible_ = 0;
    int selected_ = -1;
};
