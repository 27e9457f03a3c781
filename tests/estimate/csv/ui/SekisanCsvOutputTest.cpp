// Command 31113 end to end: dialog 234 chooses the folder, the file is written only on OK.
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "common/SoukatuGyouRec.h"
#include "estimate/csv/ui/SekisanCsvOutput.h"
#include "platform/FileIo.h"
#include "support/KoujiFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "common/ui/CsvShuturyokuDlg.h"

namespace {

// Drives the CSV command through its folder dialog, with a scripted answer in place of a user. The
// command shows the dialog, and only after OK calls the save callback, then the gather callback,
// then writes the file into the chosen folder. Flags set inside the two callbacks let the tests
// see whether and in what order they ran. The last test uses the dialog alone.
constexpr const char* kFile = "0123456789ABC";

class SekisanCsvOutputTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        header_ = fixture::Header(kFile, 0, "本社ビル新築", "電気設備工事", "M-1", "");
        out_ = dataFolder() / "出力先";
        // 下 is the only subfolder, which lets the test find it as the last line of the folder
        // list.
        std::filesystem::create_directories(out_ / "下");
    }
    // The returned callback records that it ran and captures this, so it must be used while the
    // fixture lives. The job has no composition rows set, just a header and default summary rows.
    std::function<SekisanCsvJob()> Gather()
    {
        return [this] {
            gathered_ = true;
            SekisanCsvJob job;
            job.header = &header_;
            job.soukatu = soukatu_.data();
            return job;
        };
    }

    KoujiJouhouRec header_;
    std::filesystem::path out_;
    std::vector<SoukatuGyouRec> soukatu_ = std::vector<SoukatuGyouRec>(kSoukatuRows);
    bool gathered_ = false;
};

TEST_F(SekisanCsvOutputTest, ACancelledDialogNeitherSavesTheItemNorWrites)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(QDialog::Rejected);
    bool saved = false;
    // The save callback assigns and returns true in one expression, so a wrong call would show in
    // saved.
    EXPECT_FALSE(OnCsvOutput(nullptr, header_, QPoint(), [&] { return saved = true; }, Gather()));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(gathered_);
    EXPECT_FALSE(std::filesystem::exists(out_ / "0123456789ABC.CSV"));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SekisanCsvOutputTest, TheChosenFolderGetsTheFileAfterTheItemIsSaved)
{
    ScriptedDialogs dialogs;
    QString jobLine, fileLine, listTip, afterDown, afterUp, rootLine;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CCsvShuturyokuDlg&>(d);
        jobLine = Child<QLabel>(&dlg, CCsvShuturyokuDlg::kJobName)->text();
        fileLine = Child<QLabel>(&dlg, CCsvShuturyokuDlg::kFileName)->text();
        auto* list = Child<QListWidget>(&dlg, CCsvShuturyokuDlg::kFolderList);
        listTip = list->toolTip();
        // Read before ShowFolder, which refills the list for another folder.
        rootLine = list->item(0)->text();
        dlg.ShowFolder(QString::fromStdString(out_.string()));
        dlg.OnFolderDblClk(list->count() - 1);  // 下, one level down
        afterDown = dlg.ShownPath();
        // Inside 下 there are no subfolders, so the last line is 下 itself and the one before it is
        // out_.
        dlg.OnFolderDblClk(list->count() - 2);  // back up to its parent, a path line
        afterUp = dlg.ShownPath();
        d.resize(460, 420);
        // Lets the pending resize and layout events run before the picture is taken.
        QCoreApplication::processEvents();
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_234_csv_shuturyoku.png");
        Press(dlg, 1);
    });
    std::vector<std::string> order;
    EXPECT_TRUE(OnCsvOutput(nullptr, header_, QPoint(), [&] {
        // Pushes "late" if the job was gathered first, so a single "saved" proves that the save
        // ran once and came before gathering.
        order.push_back(gathered_ ? "late" : "saved");
        return true;
    }, Gather()));
    EXPECT_EQ(order, std::vector<std::string>{"saved"});
    EXPECT_TRUE(gathered_);
    EXPECT_EQ(jobLine, QStringLiteral("本社ビル新築"));
    EXPECT_EQ(fileLine, QStringLiteral("0123456789ABC.CSV"));
    EXPECT_EQ(listTip, QStringLiteral("ダブルクリックして、ディレクトリを選択"));
    EXPECT_EQ(rootLine, QString::fromLocal8Bit(qgetenv("HOME")));  // the first hard disk, C:
    EXPECT_EQ(afterDown, QString::fromStdString((out_ / "下").string()));
    EXPECT_EQ(afterUp, QString::fromStdString(out_.string()));
    const auto bytes = ReadWholeFile(out_ / "0123456789ABC.CSV");
    ASSERT_TRUE(bytes.has_value());
    // A line end is enough here to show that CSV text arrived; this test does not compare the
    // contents.
    EXPECT_NE(bytes->find("\r\n"), std::string::npos);
}

TEST_F(SekisanCsvOutputTest, OkWithoutAFolderKeepsTheDialogOpen)
{
    CCsvShuturyokuDlg dlg;
    dlg.show();
    // accept() is called directly, and the dialog itself has to refuse to close while no folder is
    // shown.
    dlg.accept();  // nothing shown yet: the path line is empty
    EXPECT_TRUE(dlg.isVisible());
    dlg.ShowFolder(QStringLiteral("/"));
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    // The chosen folder must still be readable after the dialog has closed.
    EXPECT_EQ(dlg.Folder(), QStringLiteral("/"));
}

}  // namespace
