#include <QDialog>
#include <QPushButton>
#include <cstdlib>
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

TEST(DialogPlacementTest, DetailDialogWidthHeightAndCentre)
{
    const DetailDialogMetrics m{0, 20, 16};
    // Header part g = 20 + 0 + 16 + 79 = 115; sixteen lines k = 16 + 367 = 383; height g + k + 38.
    struct Case {
        QRect client;
        int width, height;
    } cases[] = {
        {{0, 0, 1280, 900}, 1254, 536},  // 98 % of 1280
        {{0, 0, 1044, 900}, 1044, 536},  // 98 % below 1024: the whole width
        {{0, 0, 1045, 900}, 1024, 536},
        // 600 - 115 - 34 < 383: whole lines only
        {{0, 0, 1280, 600}, 1254, 115 + 23 * ((600 - 115 - 16 - 33) / 23) + 16 - 1 + 38},
    };
    for (const auto& c : cases) {
        const QRect r = CalcDetailPlacement(c.client, m);
        EXPECT_EQ(r.width(), c.width) << c.client.width() << "x" << c.client.height();
        EXPECT_EQ(r.height(), c.height) << c.client.width() << "x" << c.client.height();
        EXPECT_LE(std::abs(r.center().x() - c.client.center().x()), 1);
        EXPECT_LE(std::abs(r.center().y() - c.client.center().y()), 1);
    }
    // The older grids' rows (a = -2): a line is 21 pixels.
    const DetailDialogMetrics old{-2, 20, 16};
    EXPECT_EQ(DetailCompositionHeight(900, old), 16 * -2 + 16 + 367);
    EXPECT_EQ(DetailCompositionHeight(500, old), 21 * ((500 - 111 - 16 - 33) / 21) + 16 - 1);
    // Centred in a client area away from the origin.
    const QRect r = CalcDetailPlacement(QRect(100, 50, 1280, 900), m);
    EXPECT_EQ(r.left(), 100 + (1280 - 1254) / 2);
}

TEST(DialogPlacementTest, OkAndCancelCentredAsOneSpanInTheBottomBand)
{
    QDialog dlg;
    dlg.resize(600, 400);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(10, 10, 80, 24);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &dlg);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(110, 10, 80, 24);
    CenterOkCancelButtons(&dlg);
    // The span 10 … 189 (180 wide) centred in 600: from 210; the gap between them kept.
    EXPECT_EQ(ok->geometry(), QRect(210, 373, 80, 24));
    EXPECT_EQ(cancel->geometry(), QRect(310, 373, 80, 24));
    // Without both buttons nothing moves.
    delete cancel;
    CenterOkCancelButtons(&dlg);
    EXPECT_EQ(ok->pos(), QPoint(210, 373));
}
