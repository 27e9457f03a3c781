// The update: a medium made here (its script info.txt, an LHA archive for the program's folder,
// one for the data folder's masters, a plain file) is applied by the updater, started from the
// medium as its own application, to an installed copy and its data folder: the files are in
// place, the installed settings file adjusted, and the program still starts on its data. Then
// hostile archives (a name climbing out with "..", an absolute name, a folder of the target that
// is a link leading out) are refused, and nothing of them is written, not even their harmless
// entries.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "ExchangeJourneyHelpers.h"
#include "common/Folders.h"
#include "ids/UpdaterIds.h"
#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/ScriptedDialogs.h"
#include "updater/LzhWriter.h"
#include "updater/ProfileFile.h"
#include "updater/ScriptFixture.h"
#include "updater/ui/MainFrame.h"
#include "updater/ui/UpDateApp.h"

namespace fs = std::filesystem;
using namespace UpdaterIds;

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

const std::string kNewProgram = "\x7f" "ELF the new program";
const std::string kHelp = Sjis("ミトセ 更新の説明\r\n");
const std::string kNote = Sjis("注釈 更新版\r\n");
const std::string kReadMe = Sjis("更新内容: 連結取込の改良\r\n");

}  // namespace

class UpdateJourney : public ExchangeJourney {
protected:
    void SetUp() override
    {
        ExchangeJourney::SetUp();
        drives_ = std::make_unique<TempDir>();
        medium_ = drives_->path() / "medium";
        install_ = drives_->path() / "f" / "ミトセ";
        outside_ = drives_->path() / "outside";
        for (const fs::path& p : {medium_, install_, outside_}) fs::create_directories(p);
        Registry::SetValue(DriveTable::kDrivesKey, "F", "fixed:" + (drives_->path() / "f").string());
        // The installed copy: its program and settings file, the variant named in its title.
        std::ofstream(install_ / "Hobarumitse", std::ios::binary) << "the old program";
        std::ofstream(install_ / "vesoro1.ini", std::ios::binary)
            << Sjis("[SYSTEM]\r\nTITLE=ミトセ 電設版\r\n[DIR]\r\n");
        script_.Line(1) = "HOBARUMITSE";
        script_.Line(20) = "1";  // the digitizer keys
        script_.Line(25) = "更新の前に\t ミトセを終了して下さい。";
        script_.Line(26) = "ミトセのフォルダを選んで下さい。";
        script_.Line(28) = "電設版";  // keyword 2: the archive START2
        // The medium's pictures: the background and one beside each step.
        const char* pictures[] = {"back.bmp", "start.bmp", "folder.bmp", "confirm.bmp"};
        const QColor colours[] = {QColor(0x1d, 0x3d, 0x6b), QColor(0x2e, 0x6b, 0x3a), QColor(0x2e, 0x5e, 0x6b),
                                  QColor(0x6b, 0x2e, 0x2e)};
        for (int i = 0; i < 4; ++i) {
            script_.Line(21 + i) = pictures[i];
            QImage image(i == 0 ? 640 : 96, i == 0 ? 480 : 160, QImage::Format_RGB888);
            image.fill(colours[i]);
            image.save(QString::fromStdString((medium_ / pictures[i]).string()), "BMP");
        }
    }

    // The updater started from the medium, walked through its three steps to the installed copy
    // on F:; returns the messages it showed.
    std::vector<std::string> RunUpdater()
    {
        script_.Write(medium_ / "info.txt");
        dialogs.Answer([this](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("アップデート"));
            Grab("10a-update-start", &d);
            Press(d, kCtlOk);
        });
        dialogs.Answer([](QDialog& d) {
            auto* path = Child<QLineEdit>(&d, kCtlPathBox);
            ASSERT_NE(path, nullptr);
            path->clear();
            QTest::keyClicks(path, QStringLiteral("F:\\"));
            Commit(path, QStringLiteral("ミトセ"), false);  // Japanese comes through the input method
            Press(d, kCtlOk);
        });
        dialogs.Answer([](QDialog& d) { Press(d, kCtlOk); });
        Folders::SetProgramFolder(medium_);
        std::vector<std::string> shown;
        {
            CUpDateApp updater;
            EXPECT_TRUE(updater.InitInstance());
            EXPECT_EQ(updater.ProgramFolder(), medium_);
            Updater::CMainFrame* frame = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Updater::CMainFrame*>(w)) frame = f;
            EXPECT_NE(frame, nullptr);
            Timed("10 update", "the updater's steps", [] {},
                  [&] { return dialogs.Pending() == 0 && (!frame || !frame->isVisible()); });
            EXPECT_EQ(dialogs.Pending(), 0u);
        }
        Folders::SetProgramFolder({});
        for (const auto& m : messages.Messages()) shown.push_back(m.text);
        messages.Clear();
        return shown;
    }

    std::unique_ptr<TempDir> drives_;
    fs::path medium_, install_, outside_;
    ScriptLines script_;
};

TEST_F(UpdateJourney, AMediumUpdatesTheInstalledCopyAndHostileArchivesWriteNothing)
{
    // An installed data folder: the program has run on it once.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EndProgram();
    const fs::path note = Folders::Master() / "注釈.mas";
    const auto masterBefore = exchange::FilesBelow(Folders::Master());

    // The medium.
    WriteLzh(medium_ / "START2.lzh", {{"Hobarumitse", kNewProgram}, {Sjis("ヘルプ\\説明.TXT"), kHelp}});
    WriteLzh(medium_ / "MASTERS.lzh", {{Sjis("注釈.mas"), kNote}});
    std::ofstream(medium_ / "README.TXT", std::ios::binary) << kReadMe;
    script_.records = {"1,1,START,", "1,1,MASTERS,MASTER", "1,0,README.TXT,DOC"};

    const std::vector<std::string> shown = RunUpdater();
    EXPECT_EQ(shown, std::vector<std::string>{"システムは正常に更新されました。"});
    EXPECT_EQ(ReadWholeFile(install_ / "Hobarumitse").value_or(""), kNewProgram);
    EXPECT_EQ(ReadWholeFile(install_ / "ヘルプ" / "説明.TXT").value_or(""), kHelp);
    EXPECT_EQ(ReadWholeFile(install_ / "DOC" / "README.TXT").value_or(""), kReadMe);
    EXPECT_EQ(ReadWholeFile(note).value_or(""), kNote);
    // The other masters are as they were.
    auto masterAfter = exchange::FilesBelow(Folders::Master());
    masterAfter.erase("注釈.mas");
    auto expected = masterBefore;
    expected.erase("注釈.mas");
    EXPECT_TRUE(masterAfter == expected);
    const fs::path ini = install_ / "vesoro1.ini";
    EXPECT_EQ(GetProfileText(ini, "SYSTEM", Sjis("ﾃﾞｼﾞﾀｲｻﾞ"), "", 100), "1");
    EXPECT_EQ(GetProfileText(ini, "SYSTEM", "TITLE", "", 100), Sjis("ミトセ 電設版 with ﾎﾟｽﾀﾛﾝ"));

    // The program starts again on the updated data folder.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ExpectNoMessages("start after the update");
    EndProgram();

    // Hostile archives, each with a harmless entry first.
    fs::create_directory_symlink(outside_, install_ / "LNK");
    struct Hostile {
        const char* what;
        std::string name;
    };
    const Hostile hostile[] = {
        {"climbs out", "..\\..\\outside\\x.txt"},
        {"absolute", (outside_ / "y.txt").string()},
        {"through a link", "LNK\\z.txt"},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.what);
        const auto installBefore = exchange::FilesBelow(install_);
        WriteLzh(medium_ / "START2.lzh", {{Sjis("ヘルプ\\追加.TXT"), kHelp}, {h.name, "hostile"}});
        script_.records = {"1,1,START,"};
        const std::vector<std::string> refused = RunUpdater();
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0], "システムは正常に更新されました。");
        EXPECT_TRUE(exchange::FilesBelow(install_) == installBefore) << "something was written";
        EXPECT_FALSE(fs::exists(install_ / "ヘルプ" / "追加.TXT"));
        EXPECT_TRUE(fs::is_empty(outside_));
    }
}
