/*
 * Stores trades through CKouchinDb in the test's data folder, then shows a CKouchinList that loads
 * them and drives it with mouse clicks. The fixture writes the records before a list is created,
 * because the list is never handed any data. Make fixes the geometry, so the expected column
 * widths, scroll range and click positions follow from the width and row count given to it.
 */
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "materials/composite/ui/KouchinList.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

class KouchinListTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CKouchinDb db;
        ASSERT_EQ(db.Open(), 1);
        // The row number decides the place in the list: row 7 becomes Entry(6), the unused rows
        // before it stay blank, and row 101 is left out, so seven rows are loaded.
        const struct { const char* name; int row; } trades[] = {{"電工", 1}, {"配管工", 2}, {"はつり工", 7}, {"範囲外", 101}};
        for (const auto& t : trades) {
            KouchinRec r{};
            CopySjisField(r.name, Utf8ToCp932(t.name).value());
            r.standard = 20000 * 10000;
            r.rateA = 99 * 10000;
            r.actual = 15000 * 10000;
            r.row = static_cast<std::int16_t>(t.row);
            ASSERT_EQ(db.Write(r), 1);
        }
    }
    // A list whose area is `listWidth` wide and shows `visible` whole rows and a part of the next.
    void Make(CKouchinList& list, QWidget& parent, int listWidth, int visible)
    {
        // The scroll bar takes its width out of the widget, so adding it here leaves listWidth
        // pixels for the columns.
        const int bar = parent.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        list.Create(QRect(0, 0, listWidth + bar, 300), &parent, 3311);
        list.setGeometry(0, 0, listWidth + bar, list.HeaderHeight() + visible * list.RowHeight() + 8);
        list.show();
    }
};

}  // namespace

TEST_F(KouchinListTest, TradesAtTheirRowsAndClicks)
{
    QWidget parent;
    parent.resize(400, 400);
    CKouchinList list;
    Make(list, parent, 280, 5);
    parent.show();
    EXPECT_EQ(list.RowCountLoaded(), 7);
    EXPECT_EQ(Cp932ToUtf8(list.Entry(6).name), "はつり工");
    EXPECT_EQ(Val(list.Entry(3).key), 0);
    EXPECT_EQ(list.ColumnWidth(2), 90);
    EXPECT_TRUE(list.VScroll()->isEnabled());
    // Seven loaded rows less five whole visible ones leave two scroll steps.
    EXPECT_EQ(list.VScroll()->maximum(), 2);

    QSignalSpy spy(&list, &CKouchinList::tradeClicked);
    const QRect l = list.ListRect();
    const int rh = list.RowHeight();
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(l.left() + 20, l.top() + 3 * rh + 5));  // blank row 4
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(l.left() + 20, l.top() + 1 * rh + 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<const KouchinRec*>(), &list.Entry(1));
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    EXPECT_TRUE(list.grab().save(QCoreApplication::applicationDirPath() + "/grab_kouchin_list.png"));
}

TEST_F(KouchinListTest, NarrowListDropsTheThirdColumnAndPartlyVisibleRowScrolls)
{
    {
        CKouchinDb db;
        ASSERT_EQ(db.Open(), 1);
        KouchinRec r{};
        CopySjisField(r.name, "X");
        // Row 6 is blank in the seeded data, and a click on a blank row emits nothing.
        r.row = 6;
        ASSERT_EQ(db.Write(r), 1);
    }
    QWidget parent;
    parent.resize(400, 400);
    CKouchinList list;
    Make(list, parent, 250, 5);
    parent.show();
    EXPECT_EQ(list.ColumnWidth(1), 90);
    EXPECT_EQ(list.ColumnWidth(2), 0);
    QSignalSpy spy(&list, &CKouchinList::tradeClicked);
    const QRect l = list.ListRect();
    // The sixth row shows 8 pixels, so a point 3 pixels into it still hits. The click also scrolls
    // one row.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(l.left() + 20, l.top() + 5 * list.RowHeight() + 3));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(list.TopRow(), 1);
    EXPECT_EQ(list.VScroll()->value(), 1);
}
