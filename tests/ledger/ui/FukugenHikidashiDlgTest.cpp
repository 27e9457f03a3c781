#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <set>

#include "ledger/ui/FukugenHikidashiDlg.h"
#include "ledger/ui/LedgerUiFixture.h"
#include "support/ScriptedDialogs.h"

namespace {

class FukugenHikidashiDlgTest : public LedgerUiTest {};

QListWidgetItem* LineWithKey(CFukugenHikidashiDlg& dlg, int nth)
{
    return dlg.List()->item(nth);
}

// Every drawer of every cabinet is offered by name; two of one name are two lines, each with its
// own code; OK waits for a choice; a double-click chooses.
TEST_F(FukugenHikidashiDlgTest, ListsEveryDrawerAndReturnsTheChosenCode)
{
    const std::int64_t c1 = AddCabinet("本社");
    const std::int64_t c2 = AddCabinet("支店");
    const std::int64_t a = AddDrawer(c1, 0, "共通");
    const std::int64_t b = AddDrawer(c2, 3, "共通");
    const std::int64_t z = AddDrawer(c2, 4, "山田電気");

    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(0));
    CFukugenHikidashiDlg dlg;
    dlg.jobName = QStringLiteral("第一工場改修");
    dlg.db = &db;
    dlg.show();
    ASSERT_EQ(dlg.List()->count(), 3);
    EXPECT_EQ(dlg.List()->item(0)->text(), QStringLiteral("共通"));
    EXPECT_EQ(dlg.List()->item(1)->text(), QStringLiteral("共通"));
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("1363"))->text(), QStringLiteral("第一工場改修"));
    auto* ok = Child<QPushButton>(&dlg, 1);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->isEnabled());
    dlg.accept();  // nothing chosen: stays open
    EXPECT_TRUE(dlg.isVisible());
    Grab(dlg, "fukugen_hikidashi");

    // The two 共通 lines give their own codes.
    std::set<std::int64_t> chosen;
    for (int i = 0; i < 2; ++i) {
        CFukugenHikidashiDlg again;
        again.db = &db;
        again.show();
        again.List()->setCurrentItem(LineWithKey(again, i));
        EXPECT_TRUE(Child<QPushButton>(&again, 1)->isEnabled());
        again.accept();
        EXPECT_EQ(again.result(), QDialog::Accepted);
        chosen.insert(again.hikidashiCode);
    }
    EXPECT_EQ(chosen, (std::set<std::int64_t>{a, b}));

    CFukugenHikidashiDlg dbl;
    dbl.db = &db;
    dbl.show();
    QListWidgetItem* last = dbl.List()->item(2);
    dbl.List()->setCurrentItem(last);
    emit dbl.List()->itemDoubleClicked(last);
    EXPECT_EQ(dbl.result(), QDialog::Accepted);
    EXPECT_EQ(dbl.hikidashiCode, z);
}

// No drawer at all: an empty list, and the only way out is to stop the restore.
TEST_F(FukugenHikidashiDlgTest, EmptyLedgerOffersOnlyStopping)
{
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(1));
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukugenHikidashiDlg&>(d);
        EXPECT_EQ(dlg.List()->count(), 0);
        EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());
        Press(d, 2);
    });
    CFukugenHikidashiDlg dlg;
    dlg.db = &db;
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    EXPECT_EQ(dlg.hikidashiCode, 0);
}

}  // namespace
