/*
 * Simulated mouse clicks drive a CZairyouBrowseList over databases that the fixture fills with one
 * major category, one middle category under it, five materials and one symbol. The records are
 * linked by parentKey, and Load takes the key of the parent, so 11 lists the materials and 1 lists
 * the middle category. The expected scroll range, keys and indices follow from the row numbers
 * stored in SetUp, so those numbers and the assertions have to change together.
 */
#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class ZairyouBrowseListTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        ZairyouDaibunruiRec ma{};
        ma.key = 1;
        ma.row = 1;
        CopySjisField(ma.name, Sj("電気"));
        ASSERT_EQ(db.WriteMajor(ma), 1);
        ZairyouChuubunruiRec mi{};
        mi.key = 11;
        mi.parentKey = 1;
        mi.row = 2;
        CopySjisField(mi.name, Sj("電線・ケーブル"));
        ASSERT_EQ(db.WriteMiddle(mi), 1);
        const char* names[] = {"ＶＶＦケーブル", "ＣＶケーブル", "ＩＶ電線", "ＰＦ管", "アウトレットボックス"};
        // The gaps matter: row 3 stays empty for the click that must select nothing, 13 is the
        // first row past twelve whole ones, and 30 sets the end of the scroll range.
        const int rows[] = {1, 2, 4, 13, 30};
        for (int i = 0; i < 5; ++i) {
            ZairyouShousaiRec r{};
            r.key = 101 + i;
            r.parentKey = 11;
            CopySjisField(r.name, Sj(names[i]));
            CopySjisField(r.spec, i == 2 ? std::string() : Sj("２．０ｍｍ－３Ｃ　ＪＩＳ規格品"));
            r.row = static_cast<std::int16_t>(rows[i]);
            ASSERT_EQ(db.WriteDetail(r), 1);
        }
        CZairyouSymbolDb sdb;
        ASSERT_EQ(sdb.Open(), 1);
        ZairyouSymbolRec s{};
        s.key = 102;
        for (int r = 0; r < 16; ++r) {  // a box with a diagonal
            // Bit 15 is the left edge and bit 0 the right one. Row 3 gives 0x8001 | 0x1000 =
            // 0x9001, stored high byte first as 0x90 in byte 6 and 0x01 in byte 7.
            const unsigned bits = (r == 0 || r == 15) ? 0xFFFFu : (0x8001u | (0x8000u >> r));
            s.displayFigure[r * 2] = static_cast<unsigned char>(bits >> 8);
            s.displayFigure[r * 2 + 1] = static_cast<unsigned char>(bits);
        }
        ASSERT_EQ(sdb.Write(s), 1);
    }

    // A list whose rows area holds `visible` whole rows and a part of the next.
    void Make(CZairyouBrowseList& list, QWidget& parent, int visible)
    {
        list.Create(3, QRect(0, 0, 320, 100), &parent, 2001);
        // The height the widget needs besides its rows is measured after Create and added back
        // below. The 10 pixels on top must stay less than a row height, or one more whole row
        // would fit.
        const int extra = list.height() - list.ListRect().height();
        list.setGeometry(0, 0, 320, extra + visible * list.RowHeight() + 10);
        list.show();
    }
    QPoint RowPoint(const CZairyouBrowseList& list, int visibleRow)
    {
        const QRect l = list.ListRect();
        return QPoint(l.left() + 40, l.top() + visibleRow * list.RowHeight() + list.RowHeight() / 2);
    }
};

TEST_F(ZairyouBrowseListTest, ScrollRangeClicksAndPartlyVisibleRow)
{
    QWidget parent;
    parent.resize(400, 400);
    CZairyouBrowseList list;
    Make(list, parent, 12);
    parent.show();
    const int sel[2] = {0, 0};
    list.Load(11, sel);
    EXPECT_EQ(list.VScroll()->minimum(), 0);
    EXPECT_EQ(list.VScroll()->maximum(), 18);  // highest row 30, 12 visible
    EXPECT_TRUE(list.VScroll()->isEnabled());
    EXPECT_EQ(list.VScroll()->objectName(), "1374");
    EXPECT_EQ(list.HScroll()->objectName(), "1375");

    QSignalSpy clicked(&list, &CZairyouBrowseList::rowClicked);
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, 2));  // row 3: empty
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, 1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toLongLong(), 102);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    EXPECT_EQ(list.GetSelectedKey(), 0);  // a material list has no selected key of its own
    ZairyouSymbolRec s{};
    EXPECT_TRUE(list.GetSelectedSymbol(s, 102));
    EXPECT_FALSE(list.GetSelectedSymbol(s, 101));
    list.grab().save(QCoreApplication::applicationDirPath() + "/grab_zairyou_browse_list.png");

    // Row 13 is the partly visible last one: it is selected and the list scrolls by one.
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, 12) + QPoint(0, -list.RowHeight() / 2 + 3));
    // RowPoint aims at the centre of a row, which may lie below the 10 visible pixels; taking back
    // half a row and adding 3 puts the click inside them.
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked[1][0].toLongLong(), 104);
    // The index counts from the top of the table and not of the view, so row 13 is 12 even after
    // the list has scrolled.
    EXPECT_EQ(list.GetSelectedIndex(), 12);
    EXPECT_EQ(list.TopRow(), 1);
    EXPECT_EQ(list.VScroll()->value(), 1);

    list.Clear();
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_FALSE(list.VScroll()->isEnabled());
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, 0));
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ZairyouBrowseListTest, FewRowsDisableTheBarAndMiddleModeKeepsTheKey)
{
    QWidget parent;
    CZairyouBrowseList list;
    list.Create(2, QRect(0, 0, 200, 200), &parent, 2002);
    list.show();
    parent.show();
    const int sel[2] = {0, 0};
    list.Load(1, sel);
    EXPECT_FALSE(list.VScroll()->isEnabled());
    QSignalSpy clicked(&list, &CZairyouBrowseList::rowClicked);
    const QRect l = list.ListRect();
    // One row height plus 5 pixels falls in the second row, where SetUp put middle category 11.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(l.left() + 5, l.top() + list.RowHeight() + 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(list.GetSelectedKey(), 11);
    ZairyouChuubunruiRec back{};
    EXPECT_TRUE(list.ReadMiddle(back, 11));
    list.grab().save(QCoreApplication::applicationDirPath() + "/grab_zairyou_browse_middle.png");
}

}  // namespace
