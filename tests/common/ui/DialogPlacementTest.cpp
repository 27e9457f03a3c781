#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/ui/DialogPlacement.h"

TEST(DialogPlacementTest, PulledLeftOrUpInsideTheMainWindowLessTwoPixelsTopAndBottom)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    SetDialogBoundsWindow(&main);
    const QPoint origin = main.mapToGlobal(QPoint(0, 0));

    struct Case {
        QPoint requested;  // relative to the main window's client area
        QPoint expected;
    } cases[] = {
        {{10, 10}, {10, 10}},     // inside: kept
        {{750, 10}, {600, 10}},   // right edge pulled in to 800
        {{10, 590}, {10, 448}},   // bottom pulled in to 600 - 2
        {{790, 590}, {600, 448}}, // both
        {{-50, 1}, {-50, 1}},     // never pushed right or down
    };
    for (const auto& c : cases) {
        QDialog dlg;
        dlg.setFixedSize(200, 150);
        PlaceDialogAt(&dlg, origin + c.requested);
        EXPECT_EQ(dlg.pos() - origin, c.expected) << c.requested.x() << "," << c.requested.y();
    }

    // A null position keeps the template's place.
    QDialog dlg;
    dlg.move(origin + QPoint(5, 6));
    PlaceDialogAt(&dlg, QPoint());
    EXPECT_EQ(dlg.pos(), origin + QPoint(5, 6));
    SetDialogBoundsWindow(nullptr);
}
