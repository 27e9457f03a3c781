// The one-off manager's backup and restore commands: each runs the wizard with its caption,
// category and (for one document) the card's key; restores reload the cards or reset the lists.
#include <QTest>
#include <gtest/gtest.h>

#include "common/TanpyouJouhouRec.h"
#include "common/ui/BackupWizard.h"
#include "oneoff/TanpyouKanri.h"
#include "oneoff/ui/TanpyouKanriPane.h"
#include "oneoff/ui/TanpyouStandIns.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"

namespace {

// Swaps the backup wizard for a recorder: each request a command sends is appended to runs, and
// the wizard reports Accepted, so the pane goes on to whatever it does after a finished backup or
// restore. No dialog opens. The test then compares the recorded request with the expected caption,
// direction, category and key.
class TanpyouHokanCommandsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        WriteTanpyouNendo(2024);
        // The lambda captures this fixture, so it must not outlive it; the runner it replaces is
        // kept for TearDown to put back.
        previous_ = SetBackupWizardRunner([this](QWidget*, const BackupWizardRequest& r) {
            runs.push_back(r);
            if (onRun) onRun(r);
            return static_cast<int>(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        SetBackupWizardRunner(previous_);
        DataFolderTest::TearDown();
    }

    std::vector<BackupWizardRequest> runs;
    std::function<void(const BackupWizardRequest&)> onRun;

private:
    BackupWizardRunner previous_;
};

}  // namespace

TEST_F(TanpyouHokanCommandsTest, EachCommandRunsTheWizardOnItsCategory)
{
    const std::int64_t ledger = AddTanpyouLedger("本社");
    TanpyouJouhouRec h;
    InitTanpyouJouhou(&h);
    CopySjisField(h.fileName, "0000000000001");
    // The same year SetUp stored. The pane lists the cards of its current year, so with another
    // year there would be no card to click.
    h.nendo = 2024;
    h.mitsumoriSakusei = {2024, 5, 1};
    TanpyouDaityouRec row = SlipRowOfHeader(h, ledger);
    ASSERT_EQ(RegisterTanpyouSlip(&row, &h), 1);

    CTanpyouKanriPane pane(nullptr);
    pane.resize(1000, 640);
    pane.Show(true);
    bool enabled = true;
    ASSERT_TRUE(pane.CommandState(31107, enabled));
    EXPECT_FALSE(enabled);  // no card chosen
    const TanpyouKanriLayout& l = pane.Layout();
    QTest::mouseClick(&pane, Qt::LeftButton, {},
                      QPoint(l.ledgers.left + l.ledgerCellWidth / 2, l.ledgers.top + l.ledgerCellHeight / 2));
    QTest::mouseClick(&pane, Qt::LeftButton, {},
                      QPoint(l.slips.left + 1 + l.slipCellWidth / 2, l.slips.top + 1 + l.slipCellHeight / 2));
    ASSERT_TRUE(pane.CommandState(31107, enabled));
    EXPECT_TRUE(enabled);

    const struct {
        int id;
        const char* caption;
        bool restore;
        int category;
    } cases[] = {{31107, "単票データの保管", false, 10},       {32984, "年度別単票データの保管", false, 8},
                 {32985, "年度別単票データの復元", true, 8},  {31108, "単票データの復元", true, 10},
                 {32986, "単票台帳の保管", false, 7},          {32987, "単票台帳の復元", true, 7}};
    // The order of the table matters: 31107 comes first, while the clicked card is still chosen,
    // and 32987 last, because the check after the loop looks at the state its restore leaves.
    for (const auto& c : cases) {
        runs.clear();
        EXPECT_TRUE(pane.HandleCommand(c.id));
        ASSERT_EQ(runs.size(), 1u) << c.id;
        EXPECT_EQ(runs[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(runs[0].restore, c.restore);
        EXPECT_EQ(runs[0].category, c.category);
        // Only the single-document backup names a card; the other five commands must send 0.
        EXPECT_EQ(runs[0].jobKey, c.id == 31107 ? Val(row.key) : 0) << c.id;
    }
    // After a category 7 restore the lists start again: no ledger chosen.
    EXPECT_FALSE(pane.CommandState(32912, enabled) && enabled);
}
