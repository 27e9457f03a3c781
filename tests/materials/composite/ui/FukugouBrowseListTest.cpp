/*
 * These tests drive the three-level composite browser, the entry buffer behind it and the
 * recalculation dialog against a real database in a test data folder. The fixture writes one
 * major, one middle under it and five composites under that. The tests then load the lists and
 * click from level to level, passing the parent key down. Row numbers decide where an entry lands,
 * so the stored rows include numbers outside the range of 1 to 300. The dialog tests start a
 * recalculation by clicking and check its state before, during and after the run.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "materials/composite/FukugouBrowseEntries.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "materials/composite/ui/FukugouSaikeisanDlg.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

void Grab(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
}

// The keys are filled in by the Write calls, so a parent must be written before its key is copied
// into a child. The vector holds the composite keys in table order: keys[2] is ドレン管 at row 5.
class FukugouBrowseTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        FukugouDaibunruiRec ma;
        ma.division = 2;
        ma.row = 3;
        CopySjisField(ma.name, Sj("空調配管"));
        ASSERT_EQ(db.WriteMajor(ma), 1);
        major = ma.key;
        FukugouChuubunruiRec mi;
        mi.parentKey = major;
        mi.row = 1;
        CopySjisField(mi.name, Sj("冷媒配管"));
        ASSERT_EQ(db.WriteMiddle(mi), 1);
        middle = mi.key;
        // Rows 1, 2 and 5 are placeable and leave a gap at 3 and 4. 301 and 0 lie just outside the
        // range, so the highest row stays 5 although five records exist.
        const struct { const char* name; const char* spec; int row; } rows[] = {
            {"銅管", "１０Ａ　断熱材付　天井内隠蔽", 1}, {"銅管", "", 2}, {"ドレン管", "ＶＰ２５", 5},
            {"はみ出し", "x", 301}, {"行番号なし", "x", 0}};
        for (const auto& r : rows) {
            FukugouShousaiRec c;
            c.parentKey = middle;
            CopySjisField(c.name, Sj(r.name));
            CopySjisField(c.spec, Sj(r.spec));
            c.row = static_cast<std::int16_t>(r.row);
            c.rows[0].type = kKouseiShuyouZairyou;
            ASSERT_EQ(db.WriteDetail(c), 1);
            keys.push_back(c.key);
        }
    }
    std::int64_t major = 0, middle = 0;
    std::vector<std::int64_t> keys;
};

}  // namespace

TEST_F(FukugouBrowseTest, ThreeLevelsRowsAtTheirNumbers)
{
    QWidget parent;
    parent.resize(900, 400);
    CFukugouBrowseList lists[3];
    for (int m = 1; m <= 3; ++m) {
        lists[m - 1].Create(m, QRect((m - 1) * 300, 0, 290, 300), &parent, 3317 + m);
        lists[m - 1].show();
    }
    parent.show();
    lists[0].Load(0, 2);
    ASSERT_EQ(lists[0].Entries().HighestRow(), 3);
    // Row numbers count from 1 and entries from 0, so the major stored at row 3 is entry 2.
    EXPECT_EQ(lists[0].Entries().Text(2), Sj("空調配管"));

    // Level 1 → level 2 → level 3 through the clicks' keys.
    QSignalSpy spy1(&lists[0], &CFukugouBrowseList::compositeClicked);
    const QRect l = lists[0].ListRect();
    const int rh = lists[0].RowHeight();
    // Two row heights plus 5 pixels below the top of the list falls inside the third entry, the
    // one at row 3.
    QTest::mouseClick(&lists[0], Qt::LeftButton, {}, QPoint(l.left() + 10, l.top() + 2 * rh + 5));
    ASSERT_EQ(spy1.count(), 1);
    EXPECT_EQ(spy1[0][0].toLongLong(), major);
    EXPECT_EQ(lists[0].GetSelectedKey(), major);
    lists[1].Load(major, 0);
    EXPECT_EQ(lists[1].Entries().Text(0), Sj("冷媒配管"));
    lists[2].Load(middle, 0);

    const FukugouBrowseEntries& e = lists[2].Entries();
    EXPECT_EQ(e.HighestRow(), 5);
    EXPECT_EQ(e.Text(0), Sj("銅管") + " " + Sj("１０Ａ　断熱材付　天井内隠蔽"));
    // An empty specification still leaves the separating space after the name.
    EXPECT_EQ(e.Text(1), Sj("銅管") + " ");
    // Nothing is stored at row 3, so its entry exists as a gap with key 0.
    EXPECT_EQ(Val(e.Entry(2).key), 0);
    // The next number follows the highest used row, 5 + 1, and does not fill the gap at 3.
    EXPECT_EQ(e.NextRowNumber(), 6);
    EXPECT_EQ(lists[2].GetSelectedIndex(), -1);
    EXPECT_EQ(lists[2].VScroll()->value(), 0);
    EXPECT_FALSE(lists[2].VScroll()->isEnabled());

    QSignalSpy spy3(&lists[2], &CFukugouBrowseList::compositeClicked);
    const QRect l3 = lists[2].ListRect();
    QTest::mouseClick(&lists[2], Qt::LeftButton, {}, QPoint(l3.left() + 10, l3.top() + 3 * rh + 5));  // blank row 4
    EXPECT_EQ(spy3.count(), 0);
    EXPECT_EQ(lists[2].GetSelectedIndex(), -1);
    QTest::mouseClick(&lists[2], Qt::LeftButton, {}, QPoint(l3.left() + 10, l3.top() + 4 * rh + 5));
    ASSERT_EQ(spy3.count(), 1);
    EXPECT_EQ(spy3[0][0].toLongLong(), keys[2]);
    EXPECT_EQ(lists[2].GetSelectedKey(), 0);  // the composite level tells its key only by the click

    FukugouShousaiRec read;
    EXPECT_EQ(ReadFukugouZairyou(keys[2], &read), 1);
    EXPECT_EQ(Val(read.rows[0].type), kKouseiShuyouZairyou);
    // A key with no record gives 0, where a successful read gives 1.
    EXPECT_EQ(ReadFukugouZairyou(12345, &read), 0);

    for (int m = 0; m < 3; ++m) Grab(&lists[m], m == 0 ? "fukugou_browse_1" : m == 1 ? "fukugou_browse_2" : "fukugou_browse_3");
    lists[2].Clear();
    EXPECT_EQ(lists[2].Entries().HighestRow(), 0);
    EXPECT_EQ(lists[2].ParentKey(), 0);
}

TEST(FukugouBrowseEntries, RepeatedRowNumbersNeverWritePastTheBuffer)
{
    FukugouBrowseEntries e;
    e.Init(FukugouBrowseEntries::kComposite);
    const std::string longText(69, 'A');
    // Far more rows than entries, all at 行番号 7, with zero and too-large numbers between.
    for (int i = 0; i < 2000; ++i) {
        // Odd passes write 69 bytes and even passes a single letter, so long and short texts keep
        // replacing each other in the same entry.
        e.Place(i + 1, 7, i % 2 ? longText : std::string(1, char('a' + i % 26)));
        e.Place(100000 + i, 0, longText);
        e.Place(200000 + i, 301, longText);
        // This runs through rows 1 to 300 and starts over: i = 299 gives 300, i = 300 gives 1
        // again. After 300 passes no row is free.
        e.Place(300000 + i, (i % 300) + 1, longText);
    }
    EXPECT_EQ(e.HighestRow(), 300);
    EXPECT_EQ(e.NextRowNumber(), 0);  // full
    // 69 bytes is the longest entry text: a 32-byte name, one space and a 36-byte specification.
    for (int i = 0; i < e.Capacity(); ++i) EXPECT_LE(e.Text(i).size(), 69u);

    FukugouBrowseEntries empty;
    empty.Init(2);
    EXPECT_EQ(empty.NextRowNumber(), 1);
    FukugouBrowseEntries none;
    // Levels 1 to 3 are the ones in use; level 4 gets no entries at all.
    none.Init(4);
    EXPECT_EQ(none.Capacity(), 0);
}

TEST_F(FukugouBrowseTest, ListOverADatabaseOfRepeatedRowNumbers)
{
    {
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        for (int i = 0; i < 700; ++i) {
            FukugouShousaiHeadRec c;
            c.parentKey = middle;
            CopySjisField(c.name, std::string(32, 'N'));
            CopySjisField(c.spec, std::string(36, 'S'));
            // The 700 heads share three row numbers: i = 0 gives 5, i = 1 gives 0, i = 2 gives
            // 400. Just the 5 can be placed.
            c.row = static_cast<std::int16_t>(i % 3 == 0 ? 5 : i % 3 == 1 ? 0 : 400);
            ASSERT_EQ(db.WriteDetailHead(c), 1);
        }
    }
    FukugouBrowseEntries e;
    e.Init(3);
    e.Load(middle, 0);
    EXPECT_EQ(e.HighestRow(), 5);
    // ドレン管 from the fixture also sits at row 5 with a much shorter text, so 69 bytes shows that
    // one of the new heads took the entry.
    EXPECT_EQ(e.Text(4).size(), 69u);
}

TEST_F(FukugouBrowseTest, RecalculationDialogStates)
{
    ScriptedDialogs dialogs;
    CFukugouSaikeisanDlg dlg;
    dlg.show();
    auto* message = Child<QLabel>(&dlg, 1591);
    EXPECT_EQ(message->text(), QStringLiteral("歩掛材料マスターと工賃マスターを参照して、複合材料の単価と原価を再計算します。"));
    EXPECT_FALSE(Child<QLineEdit>(&dlg, 1594)->isVisible());
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1)->isVisible());
    Grab(&dlg, "fukugou_264_0");
    bool grabbed = false;
    // The run happens inside the click below, so its middle state can be seen just from a signal
    // it raises on the way. The flag limits the checks and the picture to the first change of the
    // progress field.
    QObject::connect(Child<QLineEdit>(&dlg, 1594), &QLineEdit::textChanged, &dlg, [&] {
        if (grabbed) return;
        grabbed = true;
        EXPECT_EQ(dlg.State(), 1);
        EXPECT_EQ(message->text(), QStringLiteral("再計算中です。"));
        Grab(&dlg, "fukugou_264_1");
    });
    QTest::mouseClick(Child<QPushButton>(&dlg, 1590), Qt::LeftButton);
    // No waiting is needed: the click returns after the run has ended.
    EXPECT_EQ(dlg.State(), 2);
    EXPECT_EQ(message->text(), QStringLiteral("完了しました。"));
    // Five composites, none with a material that still exists: read, not written.
    EXPECT_EQ(Child<QLabel>(&dlg, 1593)->text(), QStringLiteral("全5個中、0個を更新しました。"));
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1590)->isVisible());
    EXPECT_TRUE(Child<QPushButton>(&dlg, 1)->isVisible());
    EXPECT_FALSE(Child<QPushButton>(&dlg, 2)->isEnabled());
    Grab(&dlg, "fukugou_264_2");
    QTest::mouseClick(Child<QPushButton>(&dlg, 1), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(FukugouBrowseTest, RecalculationOverAMasterThatDoesNotOpen)
{
    std::filesystem::remove(Folders::Master() / CFukugouDb::kFileName);
    // The file exists but holds no database, so opening fails instead of creating a new master.
    // The run still has to reach its end state, with no count shown and a message given.
    std::ofstream(Folders::Master() / CFukugouDb::kFileName) << std::string(4096, 'x');
    CFukugouSaikeisanDlg dlg;
    dlg.show();
    QTest::mouseClick(Child<QPushButton>(&dlg, 1590), Qt::LeftButton);
    EXPECT_EQ(dlg.State(), 2);
    EXPECT_TRUE(Child<QLabel>(&dlg, 1593)->text().isEmpty());
    EXPECT_FALSE(messages.Messages().empty());
}
