// 連結出力 and 連結取込 of the estimate input: each runs its wizard, and the import's merge
// request reaches the view, whose merge brings the other company's items into the open job.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "estimate/EstimateFixture.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/RealSekisanView.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "platform/DriveTable.h"
#include "platform/Registry.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "wizards/HokanData.h"
#include "wizards/ui/WizardSheet.h"

using namespace EstimateIds;
namespace fs = std::filesystem;

namespace {

// The export's file names are checked at the end as literals beginning with this key, so changing
// it means changing them too.
constexpr const char* kJob = "JOB0000000001";
constexpr const char* kSource = "SRC0000000001";

// Stands a fresh temporary directory in for removable drive D, so both wizards find a drive to
// choose and their files stay in the test's own folder.
class RenketuWizardTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        drive_ = std::make_unique<TempDir>();
        Registry::SetValue(DriveTable::kDrivesKey, "D", "removable:" + drive_->path().string());
    }
    // The import reads from this folder and the export writes into it.
    fs::path Handover() const { return drive_->path() / "ミトセ連結"; }
    // ASSERT_TRUE returns from this helper only: a missing button fails the test, but the calling
    // script carries on with its next step.
    static void Click(QDialog& d, int id)
    {
        auto* b = Child<QPushButton>(&d, id);
        ASSERT_TRUE(b) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void ChooseD(QDialog& d)
    {
        auto* box = Child<QComboBox>(&d, 1353);
        const int index = box->findData(QChar('D'));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit box->activated(index);
    }

    std::unique_ptr<TempDir> drive_;
};

}  // namespace

TEST_F(RenketuWizardTest, BothCommandsRunTheirWizardsAndTheImportMergesTheItems)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
    // Another company's export: the source the fixture writes in WORK, moved to the folder.
    fixture::WriteRenketuSource(kSource);
    // The folder must exist before the renames, which throw on failure. Moving the files rather
    // than copying them leaves the handover folder as their only place.
    fs::create_directories(Handover());
    for (const fs::path& file : HokanSagyou::JobFiles(KoujiFolder(4), kSource))
        fs::rename(file, Handover() / file.filename());

    auto view = OpenRealSekisanView(job, messages);
    ASSERT_EQ(view->Mode(), 1);
    EXPECT_TRUE(view->IsCommandEnabled(kCmdRenketuOut));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdRenketuIn));

    ScriptedDialogs dialogs;
    // The answer is queued before the command, because the wizard runs inside OnCommand.
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("連結取込"));
        ChooseD(d);
        Click(d, kWizNext);
        Click(d, 1358);
        EXPECT_TRUE(Child<QPushButton>(&d, kWizFinish)->isEnabled());
        Click(d, kWizFinish);
    });
    view->OnCommand(kCmdRenketuIn);
    KoujiKousei& m = dynamic_cast<CKoujiKouseiPane*>(view->Kousei())->Model();
    bool found = false;
    // Rows count from 1, and the search by key leaves open which of the first ten the merge fills.
    for (int row = 1; row <= 10; ++row) found = found || Val(m.Row(row).key) == 703;
    EXPECT_TRUE(found);

    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("連結出力"));
        ChooseD(d);
        Click(d, kWizNext);
        Click(d, 1358);
        Click(d, kWizFinish);
    });
    view->OnCommand(kCmdRenketuOut);
    // The export is of the saved job: its merged composition is in the folder.
    EXPECT_TRUE(fs::exists(Handover() / "JOB0000000001.KJH"));
    EXPECT_TRUE(fs::exists(Handover() / "JOB0000000001.KKS"));
    EXPECT_TRUE(fs::exists(Handover() / "JOB0000000001.RTE"));
    // Zero pending answers proves that both wizards really opened; a command that did nothing
    // would leave its script queued.
    EXPECT_EQ(dialogs.Pending(), 0u);
}
