// Dialog 278 over a job written here: blocks of one material across items, and its look.
#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include "common/ui/SpreadSheet.h"
#include "estimate/KoujiKousei.h"
#include "estimate/ui/TankaHikakuDlg.h"
#include "support/KoujiFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

using fixture::M;

namespace {

constexpr const char* kFile = "0123456789ABC";

// Makes one material row. The cost is set to 70 percent of the price, multiplied before the
// division so that the integers lose nothing: 120 gives 84 and 85 gives 59.5, the figures expected
// in the grid's fourth column.
BugakeHiroiRec Row(int n, std::string_view name, std::string_view spec, std::int64_t price, std::int64_t qty)
{
    BugakeHiroiRec r = fixture::Hiroi(n, 1000 + n, name);
    fixture::Set(r.kikaku, spec);
    fixture::Set(r.tani, "m");
    r.uriTanka = price;
    r.genka = price * 7 / 10;
    r.suuryou[1] = qty;
    return r;
}

class TankaHikakuDlgTest : public DataFolderTest {};

TEST_F(TankaHikakuDlgTest, ShowsOneMaterialOfSeveralItemsTogetherInOrderOfAppearance)
{
    const int size = static_cast<int>(kBugakeHiroiFileSize);
    // The numbers skip 3 on purpose of the check: the last grid column has to show the row's own
    // number, 4, and not its position in the item. The cable appears with two specifications,
    // which must stay two materials.
    ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::BZH, kFile, 0, 101,
                                   std::vector<BugakeHiroiRec>{Row(1, "電線", "IV 2.0", M(120), M(150)),
                                                               Row(2, "ボックス", "", M(85), M(12)),
                                                               Row(4, "電線", "IV 5.5", M(300), M(40.5))},
                                   size));
    ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::BZH, kFile, 0, 102,
                                   std::vector<BugakeHiroiRec>{Row(1, "電線", "IV 2.0", M(1250), M(30)),
                                                               Row(2, "ボックス", "", M(80), M(6))},
                                   size));
    KoujiJouhouRec header = fixture::Header(kFile, 0, "本社ビル新築", "電気設備工事", "M-1", "");
    KoujiKousei kousei;
    kousei.SetJob(kFile, 0);
    kousei.SetRow(1, fixture::Koumoku(101, "1-1", "幹線設備", 1));
    kousei.SetRow(2, fixture::Koumoku(102, "2-3", "照明設備", 2));

    CTankaHikakuDlg dlg;
    dlg.SetKoujiJouhou(&header);
    dlg.SetKousei(&kousei);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        // Timer 10039 fills the grid once the dialog is up.
        for (int i = 0; i < 50 && dlg.Entries().empty(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        d.resize(900, 300);
        QCoreApplication::processEvents();
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_278_tanka_hikaku.png");
        Press(d, 1);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(Child<QPushButton>(&dlg, 1)->text(), QStringLiteral("閉じる"));

    const CSpreadSheet& g = *dlg.Grid();
    EXPECT_EQ(g.GetMaxCols(), 9);
    EXPECT_EQ(g.GetFrozenCols(), 3);
    ASSERT_GE(g.GetMaxRows(), 5);
    // Name and specification together make a group, and groups stand in the order they first
    // appear. Within a group the items follow the composition, not the price: 85 comes before 80.
    // Item number and item name come from the composition rows set above.
    const QStringList expected[5] = {
        {"電線", "IV 2.0", "120", "84", "150", "m", "1-1", "幹線設備", "1"},
        {"電線", "IV 2.0", "1250", "875", "30", "m", "2-3", "照明設備", "1"},
        {"ボックス", "", "85", "59.5", "12", "m", "1-1", "幹線設備", "2"},
        {"ボックス", "", "80", "56", "6", "m", "2-3", "照明設備", "2"},
        {"電線", "IV 5.5", "300", "210", "40.5", "m", "1-1", "幹線設備", "4"},
    };
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 9; ++c)
            EXPECT_EQ(g.GetCellValue(c, r), expected[r - 1][c - 1]) << "row " << r << " col " << c;
}

}  // namespace
