// The CAD road on an installed copy: `cmake --install` into a prefix of its own, the program's
// folder there (libexec/hobarumitse, where the installed program looks), its blank drawings and
// its stand-in CAD. From 新規図面 in the drawing chooser to the CAD's items as rows of the
// take-off sheet, with nothing the test made but the job.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "cad/CadKankyou.h"
#include "cad/ZumenFile.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZumenDlg.h"
#include "cad/ui/ShinkiZumenDlg.h"
#include "common/Folders.h"
#include "common/ui/PaneButton.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/RealSekisanView.h"
#include "platform/Spawn.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"

using namespace EstimateIds;
using namespace KoumokuCmd;

namespace {

constexpr const char* kJob = "JOB0000000001";

class InstalledCadTest : public EstimateTest {
protected:
    void TearDown() override
    {
        TheCadKankyou().Reset();
        EstimateTest::TearDown();
    }
    TempDir prefix;
};

TEST_F(InstalledCadTest, NewDrawingToTakeOffRowsWithTheInstalledDrawingsAndCad)
{
    const auto built = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::optional<ProcessStatus> installed =
        RunAndWait("cmake", {"--install", built.string(), "--prefix", prefix.path().string()});
    ASSERT_TRUE(installed && installed->Succeeded());
    // The installed program's folder: the helpers' folder beside its bin.
    const auto program = prefix.path() / "libexec" / "hobarumitse";
    ASSERT_TRUE(std::filesystem::is_directory(prefix.path() / "bin" / ".." / "libexec" / "hobarumitse"));
    for (const ZumenPaper& paper : kZumenPapers)
        EXPECT_TRUE(std::filesystem::exists(program / "Template" / Utf8Path(BlankZumenFileName(paper)))) << paper.name;
    Folders::SetProgramFolder(program);
    ASSERT_TRUE(TheCadKankyou().SetCadDir((program / "cad").string()));
    ASSERT_TRUE(TheCadKankyou().Found());

    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "電灯設備", 1)}));
    auto view = OpenRealSekisanView(job, messages);
    SekisanNotify open = MakeNotify(kKouseiPane, kNotifyOpenItem);
    open.key = 101;
    view->OnNotify(open);
    ASSERT_EQ(view->Mode(), 2);
    auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
    ASSERT_NE(pane, nullptr);
    pane->HandleCommand(kZairyou);
    CHiroidashiSheet* sheet = pane->BugakeHiroi();
    ASSERT_NE(sheet, nullptr);

    // 新規図面 with the dialog's own choices (A2 横, 1/50, a new name in 図面), the stand-in's
    // lists taken over as they come.
    ScriptedDialogs dialogs;
    int kept = -1;
    dialogs.Answer([](QDialog& d) { QTest::mouseClick(Child<QPushButton>(&d, CCadZumenDlg::kNew), Qt::LeftButton); });
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    dialogs.Answer([&](QDialog& d) {
        kept = static_cast<CCadShuukeiDlg&>(d).Kept();
        Press(d, 1);
    });
    ClickPaneButton(pane->findChild<CPaneButton*>(QString::number(kCad)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->Cad().Pending() == 0 && dialogs.Pending() == 0; }, 20000));
    EXPECT_TRUE(messages.Messages().empty()) << (messages.Messages().empty() ? "" : messages.Messages()[0].text);

    // The new drawing is the installed A2 横 with the job's name as its title.
    const std::filesystem::path drawing = sheet->Cad().Drawing().toStdString();
    EXPECT_EQ(drawing.parent_path(), Folders::Zumen());
    ZumenJouhouRec info;
    std::optional<ZumenPreview> preview;
    ASSERT_EQ(CZumenFile().ReadInfo(drawing.parent_path().string(), drawing.filename().string(), info, preview), 1);
    EXPECT_EQ(Cp932ToUtf8(info.paper), "A2 横");
    EXPECT_EQ(Cp932ToUtf8(info.title), "本社ビル電気設備工事");

    // The installed stand-in's six items, as typed rows with the CAD's names.
    EXPECT_EQ(kept, 6);
    auto& rows = sheet->Table();
    const char* names[] = {"ケーブル", "電線", "コンセント", "スイッチ", "配管", "仕切弁"};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(Cp932ToUtf8(SjisFieldText(rows.Row(r).hinmei)), names[r - 1]) << r;
        EXPECT_NE(Val(rows.Row(r).cadMark), 0) << r;
    }
    EXPECT_FALSE(rows.IsUsed(7));
}

}  // namespace
