// The ledger list control and the two ledger dialogs as a user meets them: the list's scroll range
// with no ledgers and with 150, clicks and double-clicks, dialog 266's OK only after a pick, and
// dialog 334's OK only with a title, in both modes.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/ui/DaityouSentakuDlg.h"
#include "oneoff/ui/TanpyouDaityouDlg.h"
#include "oneoff/ui/TanpyouDaityouListCtrl.h"
#include "platform/Cp932.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

class TanpyouDaityouDlgTest : public DataFolderTest {
protected:
    static void AddLedgers(int n)
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        for (int i = 1; i <= n; ++i) {
            TanpyouFolderRec f;
            f.key = i;
            CopySjisField(f.name, "LEDGER " + std::to_string(i));
            ASSERT_EQ(db.WriteFolder(&f), 1);
        }
    }
    static void Grab(QWidget& w, const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
    static QPushButton* Ok(QWidget& d) { return Child<QPushButton>(&d, 1); }
};

TEST_F(TanpyouDaityouDlgTest, ListScrollsOverAtLeastAHundredRows)
{
    for (int n : {0, 150}) {
        DataFolderTest::TearDown();
        DataFolderTest::SetUp();
        AddLedgers(n);
        CDaityouSentakuDlg dlg;
        dlg.show();
        CTanpyouDaityouListCtrl* list = dlg.List();
        ASSERT_GT(list->VisibleRows(), 0);
        const int v = list->VisibleRows();
        EXPECT_EQ(list->Count(), n);
        EXPECT_EQ(list->ScrollBar()->minimum(), 0);
        EXPECT_EQ(list->ScrollBar()->maximum(), (n == 0 ? 100 : 150) - v) << n;  // the last row reaches the last full row
        if (n == 0) {
            // An empty row does nothing; OK stays disabled and does nothing.
            QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
            EXPECT_FALSE(Ok(dlg)->isEnabled());
            dlg.accept();
            EXPECT_TRUE(dlg.isVisible());
            Grab(dlg, "tanpyou_daityou_sentaku_empty");
            continue;
        }
        // The last ledger scrolls into the bottom row.
        list->ScrollBar()->setValue(list->ScrollBar()->maximum());
        EXPECT_EQ(list->TopIndex() + v - 1, 149);
        std::vector<std::int64_t> clicked;
        QObject::connect(list, &CTanpyouDaityouListCtrl::ledgerClicked,
                         [&](const TanpyouFolderRec& rec) { clicked.push_back(Val(rec.key)); });
        QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(v - 1).center());
        EXPECT_EQ(clicked, (std::vector<std::int64_t>{150}));
        // A second click on the selected ledger tells the host again.
        QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(v - 1).center());
        EXPECT_EQ(clicked.size(), 2u);
        EXPECT_TRUE(Ok(dlg)->isEnabled());
        Grab(dlg, "tanpyou_daityou_sentaku");
        // Double-clicking it closes the dialog with OK.
        QTest::mouseDClick(list, Qt::LeftButton, {}, list->RowRect(v - 1).center());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Val(dlg.Picked().key), 150);
        EXPECT_EQ(SjisFieldText(dlg.Picked().name), "LEDGER 150");
    }
}

TEST_F(TanpyouDaityouDlgTest, TitleDialogEnablesOkWithATitle)
{
    CTanpyouDaityouDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("単票台帳 - 新規作成"));
    auto* prompt = Child<QLineEdit>(&dlg, 1251);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->text(), QStringLiteral("新規の台帳のタイトルを入力してください。"));
    auto* edit = Child<QLineEdit>(&dlg, 1250);
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    edit->setFocus();
    QTest::keyClicks(edit, "A");
    EXPECT_TRUE(Ok(dlg)->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    QTest::keyClicks(edit, "NEW LEDGER TITLE TOO LONG");
    EXPECT_EQ(edit->text(), QStringLiteral("NEW LEDGER TITLE TOO"));  // 20 bytes
    Grab(dlg, "tanpyou_daityou_new");
    QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.title, QStringLiteral("NEW LEDGER TITLE TOO"));

    CTanpyouDaityouDlg change;
    change.change = 1;
    change.title = QStringLiteral("旧名");
    change.show();
    EXPECT_EQ(change.windowTitle(), QStringLiteral("単票台帳 - 変更"));
    EXPECT_FALSE(Child<QLineEdit>(&change, 1251)->isVisible());
    EXPECT_EQ(Child<QLineEdit>(&change, 1250)->text(), QStringLiteral("旧名"));
    EXPECT_TRUE(Ok(change)->isEnabled());
    Grab(change, "tanpyou_daityou_change");
}

}  // namespace
