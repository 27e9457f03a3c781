/*
 * Checks the small common dialogs, one test each. A dialog run modally has a ScriptedDialogs
 * object set up first, and its answer must be queued before DoModal or RunModal, because it is
 * called while the dialog is open. The answer finds the controls by id with Child, changes them
 * and clicks button 1 for OK or 2 for Cancel; what it sees goes into local variables that are
 * compared once the run has returned. The placing rule, the text builder, the deletion prompt and
 * the print progress window are checked without a modal run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "common/ui/DirSanshouDlg.h"
#include "common/ui/HidukeDlg.h"
#include "common/ui/InsatsuChuuDlg.h"
#include "common/ui/KousuuChouseiDlg.h"
#include "common/ui/MitsumoriSeikyuuSentakuDlg.h"
#include "common/ui/NyuukinDlg.h"
#include "common/ui/SakujoKakuninDlg.h"
#include "common/ui/UmuDlg.h"
#include "ids/CommonDialogIds.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

using namespace CommonDialogIds;

TEST(HidukeDlg, TextFromTheChosenEntries)
{
    ScriptedDialogs dialogs;
    EXPECT_EQ(CHidukeDlg::BuildText(QString(), QStringLiteral(" 3"), QStringLiteral("15")),
              QStringLiteral(" 3.15"));
    // Blank entries of two spaces go into the text as they are, so both dots stay.
    EXPECT_EQ(CHidukeDlg::BuildText(QStringLiteral("05"), QStringLiteral("  "), QStringLiteral("  ")),
              QStringLiteral("05.  .  "));

    CHidukeDlg dlg;
    auto* year = Child<QComboBox>(&dlg, kCtlYear);
    auto* month = Child<QComboBox>(&dlg, kCtlMonth);
    EXPECT_EQ(year->count(), 100);
    // One entry more than the twelve months, as the day list has one more than 31.
    EXPECT_EQ(month->count(), 13);
    EXPECT_EQ(Child<QComboBox>(&dlg, kCtlDay)->count(), 32);
    EXPECT_EQ(year->currentIndex(), -1);  // nothing chosen at first
    dialogs.Answer([&](QDialog&) {
        year->setCurrentIndex(5);
        month->setCurrentIndex(11);
        Child<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    // Index 5 is year "05" and index 11 is month "12". No day was picked, so the text ends at the
    // second dot.
    EXPECT_EQ(dlg.DateText(), QStringLiteral("05.12."));
}

TEST(KousuuChouseiDlg, StaysOpenOnTextThatIsNoNumber)
{
    ScriptedDialogs dialogs;
    CKousuuChouseiDlg dlg;
    // The value counts ten-thousandths of a percent: 12.5 * 10000 = 125000, and the typed -7.25
    // comes back as -72500.
    dlg.SetPercent(125000);  // 12.5 %
    bool stayed = false;
    QString shown;
    dialogs.Answer([&](QDialog&) {
        auto* edit = Child<QLineEdit>(&dlg, kCtlKousuuRate);
        shown = edit->text();
        edit->setText(QStringLiteral("abc"));
        Child<QPushButton>(&dlg, 1)->click();
        // Has to be read between the two clicks: after DoModal returns the dialog is closed
        // whether or not the first OK was refused.
        stayed = dlg.isVisible();
        edit->setText(QStringLiteral("-7.25"));
        Child<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(shown, QStringLiteral("12.5"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dlg.Percent(), -72500);
}

TEST(UmuDlg, ChoiceTitleAndTexts)
{
    ScriptedDialogs dialogs;
    CUmuDlg dlg;
    dlg.SetTitle(QStringLiteral("労務費"));
    dlg.SetTexts(QStringLiteral("計算する"), QString());
    dlg.SetChoice(0);
    bool secondChecked = false;
    dialogs.Answer([&](QDialog&) {
        // Read before the other button is checked, which would clear this one. Choice 0 stands for
        // this button and 1 for kCtlUmuAri.
        secondChecked = Child<QRadioButton>(&dlg, kCtlUmuNashi)->isChecked();
        Child<QRadioButton>(&dlg, kCtlUmuAri)->setChecked(true);
        Child<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(secondChecked);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("労務費"));
    EXPECT_EQ(Child<QRadioButton>(&dlg, kCtlUmuAri)->text(), QStringLiteral("計算する"));
    EXPECT_EQ(Child<QRadioButton>(&dlg, kCtlUmuNashi)->text(), QStringLiteral("なし"));
    EXPECT_EQ(dlg.Choice(), 1);

    // Cancel leaves the caller's value.
    dlg.SetChoice(0);
    // The button is switched before Cancel, so a Choice() that followed the buttons instead of OK
    // would give 1.
    dialogs.Answer([&](QDialog&) {
        Child<QRadioButton>(&dlg, kCtlUmuAri)->setChecked(true);
        Child<QPushButton>(&dlg, 2)->click();
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    EXPECT_EQ(dlg.Choice(), 0);
}

TEST(SakujoKakuninDlg, KeepsAtMostThreeLinesAndDrawsThem)
{
    CSakujoKakuninDlg dlg;
    dlg.AddLine(QStringLiteral("件　名：本社改修工事"));
    dlg.AddLine(QStringLiteral("得意先：山田商店"));
    EXPECT_EQ(dlg.Lines().size(), 2);
    dlg.AddLine(QStringLiteral("種　別：見積"));
    dlg.AddLine(QStringLiteral("extra"));
    EXPECT_EQ(dlg.Lines().size(), 3);
    EXPECT_EQ(Child<QPushButton>(&dlg, 1)->text(), QStringLiteral("削除実行"));
    dlg.resize(dlg.sizeHint());
    // grab() renders the dialog without showing it, so its painting runs here with the three lines
    // kept.
    EXPECT_FALSE(dlg.grab().isNull());
}

TEST(MitsumoriSeikyuuSentakuDlg, ChoosesTheSide)
{
    ScriptedDialogs dialogs;
    CMitsumoriSeikyuuSentakuDlg dlg;
    EXPECT_TRUE(Child<QRadioButton>(&dlg, kCtlOpenMitsumori)->isChecked());
    dialogs.Answer([&](QDialog&) {
        Child<QRadioButton>(&dlg, kCtlOpenSeikyuu)->setChecked(true);
        Child<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(RunModal(dlg), QDialog::Accepted);
    EXPECT_EQ(dlg.Choice(), 1);
}

TEST(NyuukinDlg, TopRightCornerKeptInsideTheParent)
{
    ScriptedDialogs dialogs;
    // Covers x 100 to 900 and y 50 to 650. The left edge is the requested right edge less the
    // width: 500 - 200 = 300, while 180 - 200 = -20 is raised to 100. For the height, 600 + 120 =
    // 720 passes 650, so the top becomes 650 - 120 = 530.
    const QRect parent(100, 50, 800, 600);
    const QSize size(200, 120);
    // Requested right edge far enough in: the dialog ends at it.
    EXPECT_EQ(CNyuukinDlg::PlaceTopRight({500, 200}, size, parent), QPoint(300, 200));
    // Closer to the parent's left edge than the dialog's width: stays at that edge.
    EXPECT_EQ(CNyuukinDlg::PlaceTopRight({180, 200}, size, parent), QPoint(100, 200));
    // Too low: pulled up above the parent's bottom.
    EXPECT_EQ(CNyuukinDlg::PlaceTopRight({500, 600}, size, parent), QPoint(300, 530));

    CNyuukinDlg dlg;
    dlg.SetPaid(1);
    bool paidChecked = false;
    dialogs.Answer([&](QDialog&) {
        paidChecked = Child<QRadioButton>(&dlg, kCtlNyuukinAri)->isChecked();
        Child<QRadioButton>(&dlg, kCtlNyuukinNashi)->setChecked(true);
        Child<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(paidChecked);
    EXPECT_EQ(dlg.Paid(), 0);
}

TEST(InsatsuChuuDlg, ShowsProgressAndCancelSetsTheAbortFlag)
{
    // The dialog gets the flag's address, so the flag is declared first and outlives it.
    std::atomic<bool> abort{false};
    CInsatsuChuuDlg dlg(&abort);
    dlg.SetDocumentName(QStringLiteral("見積書"));
    dlg.SetPort(QStringLiteral("PDF"));
    dlg.SetPage(3);
    // Shown without a modal loop, so no scripted answer is needed and the click below takes effect
    // before the next line.
    dlg.show();
    EXPECT_EQ(Child<QLabel>(&dlg, kCtlPrintPort)->text(), QStringLiteral("PDF に出力中"));
    EXPECT_EQ(dlg.PageText(), QStringLiteral("3"));
    Child<QPushButton>(&dlg, 2)->click();
    EXPECT_TRUE(abort.load());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(DirSanshouDlg, DoubleClickGoesToTheLinesFolderAndOkReturnsTheEdit)
{
    ScriptedDialogs dialogs;
    TempDir root;
    const auto b = root.path() / "A" / "B";
    std::filesystem::create_directories(b / "sub");
    CDirSanshouDlg dlg;
    dlg.SetPath(QString::fromStdString(b.string()));
    QString afterSub, afterAncestor;
    dialogs.Answer([&](QDialog&) {
        auto* list = Child<QListWidget>(&dlg, kCtlFolderList);
        auto* edit = Child<QLineEdit>(&dlg, kCtlFolderPath);
        // The list holds the folders from the root down to the current one, then its subfolders;
        // "sub" is the only subfolder, so it is last.
        dlg.OpenLine(list->count() - 1);  // "sub"
        afterSub = edit->text();
        // The line of A: one level above B.
        const auto rel = b.relative_path();
        const int levels = static_cast<int>(std::distance(rel.begin(), rel.end()));
        dlg.OpenLine(levels - 1);
        afterAncestor = edit->text();
        Child<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(afterSub, QString::fromStdString((b / "sub").string()));
    EXPECT_EQ(afterAncestor, QString::fromStdString((root.path() / "A").string()));
    EXPECT_EQ(dlg.Path(), afterAncestor);
}

}  // namespace
