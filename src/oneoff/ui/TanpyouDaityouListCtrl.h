// The self-drawn list of one-off ledgers: titles in rows 22 pixels high over a grid of at least
// 100 rows, a vertical scroll bar (1202), a click that selects a ledger and tells the host (20124),
// and a double-click on the selected ledger that asks the host for OK.
#pragma once

#include <QWidget>
#include <vector>

#include "oneoff/TanpyouDaityouDb.h"

class QScrollBar;

class CTanpyouDaityouListCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarId = 1202;
    static constexpr int kMinSlots = 100;

    explicit CTanpyouDaityouListCtrl(QWidget* parent = nullptr);

    // Lays the rows out from the present size: top row 0, nothing selected.
    void Setup();
    // Reads the ledgers again (the ledger database's stored order) and repaints.
    void LoadLedgers();

    // Index of the entry under a point (widget pixels), -1 for none.
    int HitTest(const QPoint& p) const;
    QRect RowRect(int k) const;

    int Count() const { return count_; }
    const std::vector<TanpyouFolderRec>& Ledgers() const { return ledgers_; }
    int VisibleRows() const { return visibleRows_; }
    int TopIndex() const { return top_; }
    int Selected() const { return selected_; }
    QScrollBar* ScrollBar() const { return scroll_; }

signals:
    void ledgerClicked(const TanpyouFolderRec& ledger);  // 20124
    void okRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    std::vector<TanpyouFolderRec> ledgers_;
    int count_ = 0;
    QScrollBar* scroll_ = nullptr;
    QRect listRect_;
    int itemWidth_ = 1;
    int visibleRows_ = 0;
    int rowHeight_ = 22;
    int top_ = 0;
    int selected_ = -1;
};
