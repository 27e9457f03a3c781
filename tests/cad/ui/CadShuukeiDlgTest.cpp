/*
 * Fills the dialog that lists the materials counted in a CAD drawing and reads its grid cell by
 * cell, once with names handed in and once with names looked up in the material master. Three
 * items start each test: the first has a materialKey, the second a tantaiKey, the third neither,
 * and the mode decides which key counts. Items and names are handed over by address, before
 * OnInitDialog fills the grid. The last test checks the layout on a desktop and the choice a modal
 * run returns.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRadioButton>
#include <QtTest/QTest>
#include <cstring>

#include "cad/CadShuukei.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

CadShuukeiRec Item(const char* code, const char* name, const char* spec, std::int64_t quantity, const char* unit)
{
    CadShuukeiRec r;
    // Zeroed so that the keys Item does not set stay 0, which marks an item as not mapped.
    std::memset(&r, 0, sizeof r);
    CopySjisField(r.code, code);
    CopySjisField(r.name, Sjis(name));
    CopySjisField(r.spec, Sjis(spec));
    // Quantities are kept in ten-thousandths: 124000 is shown as 12.4.
    r.quantity = quantity;
    CopySjisField(r.unit, Sjis(unit));
    return r;
}

class CadShuukeiDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        items = {Item("1001", "ケーブル", "CV 5.5-3C", 124000, "本"), Item("1002", "電線", "IV 2.0", 1200000, "m"),
                 Item("K9", "未登録", "", 10000, "個")};
        items[0].materialKey = 11;
        items[1].tantaiKey = 21;
    }
    QString Cell(CCadShuukeiDlg& d, int col, int row) { return d.Grid()->GetCellValue(col, row); }
    std::vector<CadShuukeiRec> items;
};

TEST_F(CadShuukeiDlgTest, ShowsItemsAndMappedNamesPerMode)
{
    // One entry for each item, in the same order. Both of the first two have a name here, yet a
    // row shows it only if its item has the key of the mode: in mode 0 row 2 stays empty because
    // its materialKey is 0.
    const std::vector<CadMaterialName> names = {{Sjis("ＣＶケーブル"), Sjis("5.5sq-3C")}, {Sjis("ＩＶ"), "2.0"}, {}};
    struct {
        int mode;
        const char* name1;  // column 6 of rows 1 and 2
        const char* name2;
    } cases[] = {{0, "ＣＶケーブル", ""}, {1, "", "ＩＶ"}, {2, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CCadShuukeiDlg d;
        d.SetDrawing(QStringLiteral("/data/図面/plan one.tcf"));
        d.SetMode(c.mode);
        d.SetItems(&items, 1200, 3);
        d.SetMaterialNames(&names);
        d.OnInitDialog();
        EXPECT_EQ(Cell(d, 1, 1), QStringLiteral("1001"));
        EXPECT_EQ(Cell(d, 2, 1), QStringLiteral("ケーブル"));
        EXPECT_EQ(Cell(d, 3, 1), QStringLiteral("CV 5.5-3C"));
        EXPECT_EQ(Cell(d, 4, 1), QStringLiteral("12.4"));
        EXPECT_EQ(Cell(d, 5, 1), QStringLiteral("本"));
        EXPECT_EQ(Cell(d, 6, 1), QString::fromUtf8(c.name1));
        EXPECT_EQ(Cell(d, 6, 2), QString::fromUtf8(c.name2));
        EXPECT_EQ(Cell(d, 6, 3), QString());  // unmapped
        EXPECT_EQ(Cell(d, 1, 4), QString());
        d.show();
        QCoreApplication::processEvents();
        d.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/grab_380_cad_shuukei_mode%1.png").arg(c.mode));
    }
}

TEST_F(CadShuukeiDlgTest, WithoutAListTheNamesComeFromTheMaster)
{
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, Sjis("電線"));
        ASSERT_EQ(db.WriteMajor(major), 1);
        ZairyouChuubunruiRec middle{};
        // The write has filled in the key of its record, so the levels have to be written from the
        // top down.
        middle.parentKey = major.key;
        CopySjisField(middle.name, Sjis("ケーブル"));
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        ZairyouShousaiRec detail{};
        detail.parentKey = middle.key;
        CopySjisField(detail.name, Sjis("ＣＶ"));
        CopySjisField(detail.spec, "5.5-3C");
        ASSERT_EQ(db.WriteDetail(detail), 1);
        items[0].materialKey = detail.key;
        db.Close();
    }
    items[2].materialKey = 999;  // no such material: its columns stay empty
    CCadShuukeiDlg d;
    // Without SetMaterialNames the materialKey is looked up instead, which gives the name for
    // column 6 and the spec for column 7.
    d.SetMode(0);
    d.SetItems(&items, 3, 3);
    d.OnInitDialog();
    EXPECT_EQ(Cell(d, 6, 1), QStringLiteral("ＣＶ"));
    EXPECT_EQ(Cell(d, 7, 1), QStringLiteral("5.5-3C"));
    EXPECT_EQ(Cell(d, 6, 3), QString());
}

TEST_F(CadShuukeiDlgTest, GrowsOnWideDesktopsAndReturnsTheChoice)
{
    CCadShuukeiDlg wide;
    const QSize base = wide.size();
    const QRect gridBase = wide.Grid()->geometry();
    const QPoint okBase = Child<QWidget>(&wide, 1)->pos();
    wide.FitToDesktop(QRect(0, 0, 1024, 768));
    // The growth is what the desktop has beyond 800 x 600: 1024 - 800 = 224 and 768 - 600 = 168.
    // The grid takes all of it, while button 1 only moves by it.
    EXPECT_EQ(wide.size(), base + QSize(224, 168));
    EXPECT_EQ(wide.pos(), QPoint((1024 - wide.width()) / 2, (768 - wide.height()) / 2));
    EXPECT_EQ(wide.Grid()->geometry().size(), gridBase.size() + QSize(224, 168));
    EXPECT_EQ(Child<QWidget>(&wide, 1)->pos(), okBase + QPoint(224, 168));
    CCadShuukeiDlg narrow;
    // A width of 1000 is more than 800 too, but not enough: the dialog then does not grow in
    // height either, although 768 is the same as before.
    narrow.FitToDesktop(QRect(0, 0, 1000, 768));
    EXPECT_EQ(narrow.size(), base);

    ScriptedDialogs dialogs;
    // The answers are used up in the order of the DoModal calls below: d1 is cancelled, d2
    // accepted as it opens, d3 accepted after a click on kReplace.
    dialogs.Answer([](QDialog& d) { Press(d, 2); });
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    dialogs.Answer([](QDialog& d) {
        QTest::mouseClick(Child<QRadioButton>(&d, CCadShuukeiDlg::kReplace), Qt::LeftButton);
        Press(d, 1);
    });
    CCadShuukeiDlg d1, d2, d3;
    for (CCadShuukeiDlg* d : {&d1, &d2, &d3}) d->SetItems(&items, 3, 3);
    EXPECT_EQ(d1.DoModal(), QDialog::Rejected);
    EXPECT_EQ(d2.DoModal(), QDialog::Accepted);
    // 0 is the choice that holds when no radio button is touched.
    EXPECT_EQ(d2.Choice(), 0);
    EXPECT_EQ(d3.DoModal(), QDialog::Accepted);
    EXPECT_EQ(d3.Choice(), 1);
    EXPECT_EQ(Child<QWidget>(&d3, 1)->toolTip(), QStringLiteral("上記材料を拾い出し表に取出す"));
}

}  // namespace
