#include "common/ui/SheetCursor.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "common/ui/SpreadSheet.h"

QCursor CSheetCursor::MovePicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // A framed box below right of the arrow's point.
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(10, 16, 18, 12);
    p.drawLine(13, 20, 25, 20);
    p.drawLine(13, 24, 25, 24);
    // The arrow, white with a black outline, its point at the hot spot.
    const QPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 18}, {9, 17}, {6, 10}, {11, 10}};
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    p.end();
    return QCursor(pm, 0, 0);
}

void CSheetCursor::SetSheetCursor(int mode, CSpreadSheet& grid)
{
    if (mode == 1 && state_ != 1) {
        grid.SetPicture(MovePicture());
        grid.SetProp1C(0);
        state_ = 1;
    } else if (mode != 1 && state_ == 1) {
        grid.SetProp1C(2);
        state_ = mode;
    }
}

void CSheetCursor::SetWindowCursor(int mode, QWidget& window)
{
    if (mode == 1 && state_ != 1) {
        window.unsetCursor();  // the window sets its own pointer while the move waits
        state_ = 1;
    } else if (mode != 1 && state_ == 1) {
        window.setCursor(Qt::ArrowCursor);
        state_ = mode;
    }
}
