#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "materials/unit/ui/SymbolControls.h"

namespace {

TEST(SymbolEdit, PressTogglesDragPaintsAndModifiersErase)
{
    unsigned char fig[32] = {};
    CSymbolEdit edit;
    edit.resize(200, 250);
    edit.SetFigure(fig, 16, 16);
    edit.show();
    QSignalSpy spy(&edit, &CSymbolEdit::pixelChanged);

    const QRect c00 = edit.CellRect(0, 0);
    QTest::mousePress(&edit, Qt::LeftButton, {}, c00.topLeft());  // the grid's left/top line
    EXPECT_EQ(spy.count(), 0);
    // The line between two cells belongs to the cell on its left.
    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(edit.CellRect(1, 0).left(), c00.center().y()));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0], (QList<QVariant>{0, 0, 1}));
    EXPECT_EQ(fig[0], 0x80);
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, c00.center());

    // Dragging paints black; a cell already black sends nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(edit.CellRect(1, 0).center()), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &move);
    QMouseEvent again(QEvent::MouseMove, QPointF(c00.center()), QPointF(), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &again);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(fig[0], 0xC0);
    // With Ctrl the drag erases, one notification per cell.
    for (int x : {0, 1}) {
        QMouseEvent erase(QEvent::MouseMove, QPointF(edit.CellRect(x, 0).center()), QPointF(), Qt::NoButton,
                          Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(&edit, &erase);
    }
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(fig[0], 0x00);

    // A 16 × 16 figure keeps the cells of the 48 × 60 layout, centred.
    EXPECT_EQ(c00.width(), (200 - 4) / 48);
    const int gridWidth = c00.width() * 16;
    EXPECT_NEAR(c00.left() + gridWidth / 2, 100, 2);

    CSymbolEdit empty;
    empty.resize(100, 100);
    empty.show();
    QSignalSpy none(&empty, &CSymbolEdit::pixelChanged);
    QTest::mouseClick(&empty, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(none.count(), 0);
}

TEST(SymbolDisplay, DrawPixelOnlyInsideTheFigure)
{
    unsigned char fig[32] = {};
    CSymbolDisplay d;
    d.resize(30, 30);
    d.show();
    d.DrawPixel(0, 0, 1);  // no figure: nothing, no crash
    d.SetFigure(fig, 16, 16);
    d.DrawPixel(16, 0, 1);
    d.DrawPixel(-1, 3, 1);
    d.DrawPixel(5, 6, 1);
    const QImage shown = d.grab().toImage();
    EXPECT_EQ(shown.pixel(d.Origin() + QPoint(5, 6)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(d.Origin() + QPoint(15, 0)), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(d.Origin() + QPoint(16, 0)), qRgb(192, 192, 192));  // the frame
    EXPECT_EQ(fig[6 * 2], 0);  // the buffer is not changed
    QSignalSpy clicked(&d, &CSymbolDisplay::clicked);
    QTest::mouseClick(&d, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
