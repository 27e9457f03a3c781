// The check list of dialog 329: one row per job item of the print window's table (number and
// name), a green mark on the items whose statement is printed. A click on a job item flips its
// mark in the table itself; other lines cannot be marked. Rows of about 23 pixels fill the list;
// a longer table scrolls.
#pragma once

#include <QAbstractScrollArea>

#include "estimate/print/KoumokuCheckEntry.h"

class CKoujiKoumokuCheckList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CKoujiKoumokuCheckList(QWidget* parent = nullptr);

    // Places the list over `rect` of `parent` (hidden) on the entry table (not owned).
    bool Create(const QRect& rect, QWidget* parent, int id, KoumokuCheckEntry* entries, int count);

    const KoumokuCheckListGeometry& Geometry() const { return geometry_; }
    int ScrollPos() const;
    // Flips the mark of entry `index` (a job item only) and redraws its mark cell.
    bool ToggleMark(int index);
    // The row rectangle of view row r (viewport pixels).
    QRect RowRect(int r) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateLayout();

    KoumokuCheckEntry* entries_ = nullptr;
    int count_ = 0;
    KoumokuCheckListGeometry geometry_;
};
