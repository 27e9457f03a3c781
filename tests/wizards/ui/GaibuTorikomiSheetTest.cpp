// The price-book wizard on a test drive typed CD-ROM: drive page, class names, materials.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <optional>
#include <gtest/gtest.h>

#include "materials/bugake/ZairyouDb.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "support/DaoInternals.h"
#include "platform/DriveTable.h"
#include "platform/Registry.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "wizards/BukkaTaiouDb.h"
#include "wizards/BukkaTorikomi.h"
#include "wizards/ui/GaibuTorikomiSheet.h"

namespace fs = std::filesystem;

namespace {

// Runs the price-book wizard against folders that stand in for drives. SetUp enters them in the
// registry's drive table and points HOME at an empty folder, and Write puts book files on one of
// them. Each test queues a handler with ScriptedDialogs and then calls RunGaibuTorikomi; the
// handler drives the open dialog through ChooseDrive and Click and looks at it through Enabled and
// Text. Controls are found by their numeric ids. HOME belongs to the whole process, so TearDown
// has to put it back.
class GaibuTorikomiSheetTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The home folder is drive C:: a folder of the test's own, so that the list is known.
        home_ = std::make_unique<TempDir>();
        // HOME may be unset, and building a string from a null pointer is undefined, so the
        // optional stays empty in that case and TearDown removes the variable again.
        if (const char* h = std::getenv("HOME")) oldHome_ = h;
        setenv("HOME", home_->path().c_str(), 1);
        drives_ = std::make_unique<TempDir>();
        for (const char* d : {"a", "e", "q"}) fs::create_directories(drives_->path() / d);
        // An entry is the drive's type, a colon and the folder that plays the drive. N uses the
        // same folder as E, since only its type matters to the list.
        Registry::SetValue(DriveTable::kDrivesKey, "A", "removable:" + (drives_->path() / "a").string());
        Registry::SetValue(DriveTable::kDrivesKey, "E", "removable:" + (drives_->path() / "e").string());
        Registry::SetValue(DriveTable::kDrivesKey, "N", "network:" + (drives_->path() / "e").string());
        Registry::SetValue(DriveTable::kDrivesKey, "Q", "cdrom:" + (drives_->path() / "q").string());
    }
    void TearDown() override
    {
        if (oldHome_) setenv("HOME", oldHome_->c_str(), 1);
        else unsetenv("HOME");
        DataFolderTest::TearDown();
    }
    // Writes one book file, on drive Q unless a folder is given. The text is converted to CP932
    // and every line ends in CR LF, the last one too.
    void Write(const char* name, const std::vector<std::string>& lines, const fs::path& folder = {})
    {
        std::ofstream out((folder.empty() ? drives_->path() / "q" : folder) / name, std::ios::binary);
        for (const auto& line : lines) out << Utf8ToCp932(line).value() << "\r\n";
    }
    // Chooses the drive of a letter in the list, as a click on its line does.
    static void ChooseDrive(QDialog& d, char letter)
    {
        auto* box = Child<QComboBox>(&d, 1538);
        const int index = box->findData(QChar(letter));
        ASSERT_GE(index, 0) << letter;
        box->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand. Without it, code listening for activated would not learn of the
        // choice.
        emit box->activated(index);
    }
    static void Click(QWidget& d, int id)
    {
        auto* b = Child<QAbstractButton>(&d, id);
        // A failed ASSERT leaves only this helper, and the test goes on from the click that did
        // not happen. The id in the message tells which button was missing.
        ASSERT_TRUE(b) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Gives false for a button that is missing or hidden as well as for a disabled one. A check
    // for false therefore does not prove that the button is shown.
    static bool Enabled(QDialog& d, int id)
    {
        auto* b = Child<QPushButton>(&d, id);
        return b && b->isVisibleTo(&d) && b->isEnabled();
    }
    static QString Text(QDialog& d, int id)
    {
        // Several pages have a label with the same id, 1539 for instance, so the first one that is
        // visible in the dialog is taken. With none visible the text is empty.
        for (auto* label : d.findChildren<QLabel*>(QString::number(id)))
            if (label->isVisibleTo(&d)) return label->text();
        return {};
    }
    // Saves a picture next to the test program for people to look at. Nothing compares it, and a
    // failure to save does not fail the test.
    static void Grab(QWidget& d, const char* name)
    {
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png");
    }

    std::unique_ptr<TempDir> home_;
    std::optional<std::string> oldHome_;
    std::unique_ptr<TempDir> drives_;
};

}  // namespace

TEST_F(GaibuTorikomiSheetTest, ThreePagesTakeTheBookIntoTheTable)
{
    Write("Chubri", {R"("4012","電線・ケーブル")"});
    Write("Syobri", {R"("4012010","4012","ＶＶＦケーブル")"});
    Write("DENKI", {R"("40120100001","ＶＶＦケーブル","2.0mm 3C",a,b,c,"05",d,e,000012500)"});
    ScriptedDialogs dialogs;
    // The handler is only queued here. It runs once RunGaibuTorikomi below has opened the dialog,
    // so the book files must be written before that call.
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("建設物価データベースの取り込み"));
        EXPECT_EQ(Text(d, 1359), QStringLiteral("建設物価ディスクを入れるドライブを選択してください。"));
        EXPECT_TRUE(Text(d, 1539).startsWith(QStringLiteral("建設物価データベースは、")));
        auto* box = Child<QComboBox>(&d, 1538);
        // Every drive of the table, the home folder's and the network's too.
        QStringList lines;
        for (int i = 0; i < box->count(); ++i) lines << box->itemText(i);
        EXPECT_EQ(lines, QStringList({QStringLiteral("A: (フロッピーディスク)"), QStringLiteral("C: (ハードディスク)"),
                                      QStringLiteral("E: (MO 又は取出可能ディスク)"),
                                      QStringLiteral("N: (ネットワークドライブ)"), QStringLiteral("Q: (ＣＤ－ＲＯＭ)")}));
        // No drive is chosen in advance, not even the CD-ROM, and Next stays off until the user
        // picks one.
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_FALSE(Enabled(d, kWizNext));
        ChooseDrive(d, 'Q');
        EXPECT_TRUE(Enabled(d, kWizNext));
        Grab(d, "torikomi_drive");

        Click(d, kWizNext);
        EXPECT_TRUE(Text(d, 1539).startsWith(QStringLiteral("大量の資材の中から")));
        EXPECT_TRUE(Enabled(d, kWizBack));
        // The class names have not been taken in yet, and the materials page cannot be reached
        // without them.
        EXPECT_FALSE(Enabled(d, kWizNext));
        Grab(d, "torikomi_bunrui");
        // Back keeps the chosen drive.
        Click(d, kWizBack);
        EXPECT_EQ(box->currentData(), QVariant(QChar('Q')));
        EXPECT_TRUE(Enabled(d, kWizNext));
        Click(d, kWizNext);
        Click(d, 1540);
        EXPECT_EQ(Text(d, 1539), QStringLiteral("分類名称の取り込みは完了しました。「次へ」ボタンをクリックして資材データの取り込みに進んでください。"));
        EXPECT_TRUE(Enabled(d, kWizNext));
        Grab(d, "torikomi_bunrui_done");

        Click(d, kWizNext);
        EXPECT_TRUE(Text(d, 1539).startsWith(QStringLiteral("建設物価データベースの資材データを取り込みます。")));
        EXPECT_TRUE(Child<QRadioButton>(&d, 1379)->isChecked());
        EXPECT_FALSE(Enabled(d, kWizFinish));
        EXPECT_TRUE(Enabled(d, kWizBack));
        Grab(d, "torikomi_bukka");
        // Replaces the default choice 1379. The price then goes into the costs and not into the
        // prices, which the two checks at the end of the test confirm.
        Click(d, 1380);
        Click(d, 1542);
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_TRUE(Enabled(d, kWizFinish));
        // Back to the class names: the marker now says they are there.
        Click(d, kWizBack);
        EXPECT_TRUE(Text(d, 1539).startsWith(QStringLiteral("建設物価データベースの分類名称は、取り込んであります。")));
        EXPECT_TRUE(Enabled(d, kWizNext));
        Click(d, kWizNext);
        // The book is taken in a second time. The record must come out the same, with the price
        // neither added up nor doubled.
        Click(d, 1542);
        Click(d, kWizFinish);
    });
    EXPECT_TRUE(RunGaibuTorikomi(nullptr, QString::fromUtf8(kGaibuTorikomiCaption)));
    CZairyouDb db;
    ASSERT_TRUE(db.Open(2, 0));
    ZairyouShousaiRec r{};
    ASSERT_TRUE(db.ReadDetail(r, 40120100001));
    // The file gives the price as 000012500 and the record holds it times 100: 12500 becomes
    // 1250000.
    EXPECT_EQ(Val(r.costs[0]), 1250000);  // the price into the costs
    EXPECT_EQ(Val(r.prices[0]), 0);
}

TEST_F(GaibuTorikomiSheetTest, RefusalsKeepThePageAndGiveNoFinish)
{
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        ChooseDrive(d, 'Q');
        Click(d, kWizNext);
        Click(d, 1540);  // no class files on the disk
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "建設物価の中分類名称ファイル(Chubri)が見つかりません。");
        EXPECT_FALSE(Enabled(d, kWizNext));
        // The materials page is reached once the names are in.
        ASSERT_TRUE(BukkaTorikomi::WriteMarker());
        Click(d, kWizBack);
        Click(d, kWizNext);
        Click(d, kWizNext);
        Click(d, 1542);
        // The count grows by one for each refused click, so every failure shows exactly one
        // message. Here the DENKI file does not exist; in the next case it exists but is no price
        // book.
        ASSERT_EQ(messages.Messages().size(), 2u);
        EXPECT_EQ(messages.Messages()[1].text, "ファイルが見つかりません。");
        EXPECT_EQ(messages.Messages()[1].caption, "取り込みエラー");
        Write("DENKI", {"this is no price book"});
        Click(d, 1542);
        ASSERT_EQ(messages.Messages().size(), 3u);
        EXPECT_EQ(messages.Messages()[2].text, "建設物価のファイルではありません。");
        EXPECT_FALSE(Enabled(d, kWizFinish));
        // Button 2 leaves the wizard without finishing, so RunGaibuTorikomi returns false.
        Click(d, 2);
    });
    EXPECT_FALSE(RunGaibuTorikomi(nullptr, QString::fromUtf8(kGaibuTorikomiCaption)));
}

// A write the disk refuses stops each step with one message that says why: the class names leave
// 次へ off and write no marker, the materials leave 完了 off, and nothing is filed under "不明".
TEST_F(GaibuTorikomiSheetTest, ARefusedWriteStopsTheStepAndKeepsItsButtonOff)
{
    Write("Chubri", {R"("4012","電線・ケーブル")"});
    Write("Syobri", {R"("4012010","4012","ＶＶＦケーブル")"});
    Write("DENKI", {R"("40120100001","ＶＶＦケーブル","2.0mm 3C",a,b,c,"05",d,e,000012500)"});
    // Makes a table refuse new rows through a trigger that aborts every insert, and drops the
    // trigger again when on is false. The database is opened exclusively, so nobody else may have
    // it open during the call.
    const auto refuse = [](const fs::path& file, const char* table, bool on) {
        DaoDatabase raw;
        raw.Open(file, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, on ? std::string("CREATE TRIGGER refuse_new BEFORE INSERT ON \"") + table +
                                                 "\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                           : std::string("DROP TRIGGER refuse_new"));
    };
    const fs::path names = CBukkaTaiouDb::Folder() / CBukkaTaiouDb::kFileName;
    const fs::path materials = Folders::Master() / CZairyouDb::kFileNames[2];
    {
        // Opening both databases once makes sure that the files and their tables exist, as a
        // trigger needs its table. The inner block closes them before refuse opens the same files
        // exclusively.
        CBukkaTaiouDb db;
        ASSERT_TRUE(db.Open());
        CZairyouDb zdb;
        ASSERT_TRUE(zdb.Open(2, 0));
    }
    refuse(names, "小分類表", true);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        ChooseDrive(d, 'Q');
        Click(d, kWizNext);
        Click(d, 1540);
        ASSERT_EQ(messages.Messages().size(), 1u);
        // Only the start of the message is fixed; the cause of the refusal follows it.
        EXPECT_EQ(messages.Messages()[0].text.rfind(BukkaTorikomi::kBunruiRefusedText, 0), 0u);
        EXPECT_EQ(messages.Messages()[0].caption, BukkaTorikomi::kErrorCaption);
        EXPECT_FALSE(Enabled(d, kWizNext));
        EXPECT_TRUE(Text(d, 1539).startsWith(QStringLiteral("大量の資材の中から")));
        // The marker must not be written after a failure, or the next visit would take the
        // incomplete class names as present.
        EXPECT_FALSE(BukkaTorikomi::BunruiImported());

        refuse(names, "小分類表", false);
        Click(d, 1540);
        // Still one message, so the repeated attempt on the same page succeeded quietly.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_TRUE(Enabled(d, kWizNext));

        refuse(materials, "材料詳細", true);
        Click(d, kWizNext);
        Click(d, 1542);
        ASSERT_EQ(messages.Messages().size(), 2u);
        // The message names the line of the book that failed, here the first and only one.
        EXPECT_EQ(messages.Messages()[1].text.rfind("1 行目の資材データを書き込めなかったため", 0), 0u)
            << messages.Messages()[1].text;
        EXPECT_FALSE(Enabled(d, kWizFinish));
        Click(d, 2);
    });
    EXPECT_FALSE(RunGaibuTorikomi(nullptr, QString::fromUtf8(kGaibuTorikomiCaption)));
    CZairyouDb db;
    ASSERT_TRUE(db.Open(2, 0));
    ZairyouDaibunruiRec major{};
    EXPECT_FALSE(db.ReadMajor(major, 4012));  // taken back with the refused material
}

TEST_F(GaibuTorikomiSheetTest, WithNoMediumTheBookIsTakenFromTheHomeFolder)
{
    // With the registry entries gone, only C: is left, which comes from HOME and not from the
    // drive table.
    for (const char* letter : {"A", "E", "N", "Q"}) Registry::DeleteValue(DriveTable::kDrivesKey, letter);
    Write("Chubri", {R"("4012","電線・ケーブル")"}, home_->path());
    Write("Syobri", {R"("4012010","4012","ＶＶＦケーブル")"}, home_->path());
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* box = Child<QComboBox>(&d, 1538);
        ASSERT_EQ(box->count(), 1);
        EXPECT_EQ(box->itemText(0), QStringLiteral("C: (ハードディスク)"));
        ChooseDrive(d, 'C');
        Click(d, kWizNext);
        Click(d, 1540);
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_TRUE(Enabled(d, kWizNext));
        Click(d, 2);
    });
    EXPECT_FALSE(RunGaibuTorikomi(nullptr, QString::fromUtf8(kGaibuTorikomiCaption)));
    // Leaving the wizard does not take back the class names: that step was complete, and its
    // marker stays.
    EXPECT_TRUE(BukkaTorikomi::BunruiImported());

    // A machine with no drive at all (no home folder either) offers nothing to go on with.
    unsetenv("HOME");
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(Child<QComboBox>(&d, 1538)->count(), 0);
        EXPECT_FALSE(Enabled(d, kWizNext));
        EXPECT_FALSE(Enabled(d, kWizBack));
        Click(d, 2);
    });
    EXPECT_FALSE(RunGaibuTorikomi(nullptr, QString::fromUtf8(kGaibuTorikomiCaption)));
}
