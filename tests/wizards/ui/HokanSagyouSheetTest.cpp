/*
 * Runs the backup and restore wizard as a user would and checks both what its pages show and what
 * ends up on disk and in the ledgers. Every test queues scripted answers, builds a sheet, and lets
 * DoModal hand each dialog that opens to the next answer. Answers therefore have to be queued
 * before the dialog they serve opens, and a dialog opened from inside another gets its answer from
 * within the outer script. Drives are temporary folders entered in the drive table through the
 * registry, so a removable disk or a CD-ROM needs no hardware.
 */
#include <QComboBox>
#include <QListWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/FileIo.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/Registry.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"
#include "wizards/ui/HokanSagyouSheet.h"

namespace fs = std::filesystem;

namespace {

class HokanSagyouSheetTest : public DataFolderTest {
protected:
    // The base SetUp runs first, then the drive entries are written as kind, colon, path. The kind
    // decides what the drive page does: fixed and removable drives are offered, a cdrom is left
    // out.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        drives_ = std::make_unique<TempDir>();
        fs::create_directories(drives_->path() / "c");
        fs::create_directories(drives_->path() / "d");
        Registry::SetValue(DriveTable::kDrivesKey, "C", "fixed:" + (drives_->path() / "c").string());
        Registry::SetValue(DriveTable::kDrivesKey, "D", "removable:" + (drives_->path() / "d").string());
        // No folder is made for E:, since the tests here need only its kind.
        Registry::SetValue(DriveTable::kDrivesKey, "E", "cdrom:" + (drives_->path() / "e").string());
    }
    fs::path driveD() const { return drives_->path() / "d"; }

    // Picks a drive by the letter stored as item data, so the item text and order do not matter. A
    // failed ASSERT returns from this helper only; the calling script goes on.
    static void ChooseDrive(QDialog& d, char letter)
    {
        auto* box = Child<QComboBox>(&d, 1353);
        ASSERT_TRUE(box);
        const int index = box->findData(QChar(letter));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // it is emitted by hand for a page that listens to it.
        emit box->activated(index);
    }
    // More than one label can carry the name 1359, so the text comes from the first one not hidden
    // within the dialog. With none showing the result is an empty string, which a test would see
    // as a wrong status.
    static QString Status(QDialog& d)
    {
        for (auto* label : d.findChildren<QLabel*>(QStringLiteral("1359")))
            if (label->isVisibleTo(&d)) return label->text();
        return {};
    }
    // False for a button that is missing, hidden or disabled alike. Where the difference matters,
    // a test checks isVisibleTo separately, as BackupRunsThroughBothPages does for Finish.
    static bool Enabled(QDialog& d, int id)
    {
        auto* b = Child<QPushButton>(&d, id);
        return b && b->isVisibleTo(&d) && b->isEnabled();
    }
    // Saves a picture beside the test program. The result of save is ignored, so a picture that
    // cannot be written fails no test.
    static void Grab(QDialog& d, const char* name)
    {
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png");
    }

    // The registered drive paths point into this folder, so it has to live as long as any sheet of
    // the test.
    std::unique_ptr<TempDir> drives_;
};

}  // namespace

// The plain good case: category 3 with one file in the master folder, copied to D: and compared
// byte for byte at the end.
TEST_F(HokanSagyouSheetTest, BackupRunsThroughBothPages)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the wizard looks for them.
    std::ofstream(Folders::Master() / "ﾊｶﾞｷﾚｲｱｳﾄ.HLO", std::ios::binary) << "layout";
    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("得意先の保管"));
        EXPECT_EQ(Status(d), QStringLiteral("保管先のドライブを選択してください。"));
        auto* box = Child<QComboBox>(&d, 1353);
        ASSERT_TRUE(box);
        ASSERT_EQ(box->count(), 2);  // the CD-ROM is not offered
        EXPECT_EQ(box->itemText(1), QStringLiteral("D:\\ (MO 又は取出可能ディスク)"));
        // Nothing is preselected, and Next stays off until a drive has been picked.
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_FALSE(Enabled(d, kWizNext));
        EXPECT_FALSE(Enabled(d, kWizBack));
        // The fiscal year box belongs to the yearly categories; for this one it has to stay
        // hidden.
        EXPECT_FALSE(Child<QSpinBox>(&d, 1232)->isVisibleTo(&d));
        ChooseDrive(d, 'D');
        EXPECT_TRUE(Enabled(d, kWizNext));
        // The prompt to insert a disk appears because D: is removable. The yearly test checks the
        // opposite with the fixed drive C:.
        EXPECT_TRUE(Child<QLabel>(&d, 1355)->isVisibleTo(&d));
        Grab(d, "hokan_drive");

        Press(d, kWizNext);
        EXPECT_EQ(Child<QLineEdit>(&d, 1356)->text(), QString::fromStdString((driveD() / "ミトセ保管" / "得意先").string()));
        EXPECT_EQ(Child<QPushButton>(&d, 1358)->text(), QStringLiteral("保管開始"));
        EXPECT_TRUE(Enabled(d, kWizBack));
        // Together with the next check this means that Finish is already in place but greyed until
        // the copy has succeeded.
        EXPECT_FALSE(Enabled(d, kWizFinish));
        EXPECT_TRUE(Child<QPushButton>(&d, kWizFinish)->isVisibleTo(&d));
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("保管を完了しました。"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1357)->text(), QStringLiteral("ﾊｶﾞｷﾚｲｱｳﾄ.HLO"));
        EXPECT_TRUE(Enabled(d, kWizFinish));
        // After a success the state turns round: Finish is on, Back and Start are off, so the same
        // sheet cannot copy twice.
        EXPECT_FALSE(Enabled(d, kWizBack));
        EXPECT_FALSE(Child<QPushButton>(&d, 1358)->isEnabled());
        Grab(d, "hokan_copy_files");
        Press(d, kWizFinish);
    });
    CHokanSagyouSheet sheet(QStringLiteral("得意先の保管"));
    // Mode and category are set ahead of AddPages in every test here; keep that order, as the
    // pages differ by both.
    sheet.SetMode(CHokanSagyouSheet::kHokan);
    sheet.SetCategory(3);
    sheet.AddPages();
    sheet.SetWizardMode();
    EXPECT_EQ(sheet.DoModal(), QDialog::Accepted);
    // A missing file gives an empty optional, which is unequal to the text, so this covers
    // existence as well as content.
    EXPECT_EQ(ReadWholeFile(driveD() / "ミトセ保管" / "得意先" / "ﾊｶﾞｷﾚｲｱｳﾄ.HLO"), "layout");
}

// Goes through three refusals in one sheet: no backup folder, a copy that must not be followed,
// and a second run after a failure. The live file has to survive them all.
TEST_F(HokanSagyouSheetTest, RestoreStaysOnTheDrivePageUntilABackupIsThere)
{
    std::ofstream(Folders::Master() / "単体表.mdb", std::ios::binary) << "live";
    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        EXPECT_EQ(Status(d), QStringLiteral("復元するドライブを選択してください。"));
        ChooseDrive(d, 'D');
        // Next leaves a message and the drive page stays up, which the visible drive box shows.
        Press(d, kWizNext);  // nothing kept on D: yet
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "ドライブ D: には保管ディレクトリが存在しません。");
        EXPECT_TRUE(Child<QComboBox>(&d, 1353)->isVisibleTo(&d));

        // A backup with a copy that is a link outside: refused, the data stays.
        const fs::path kept = driveD() / "ミトセ保管" / "単体材料";
        // The folder's presence is what lets Next through this time; its content is judged when
        // Start is pressed.
        fs::create_directories(kept);
        fs::create_symlink("/etc/hostname", kept / "単体表.mdb");
        Press(d, kWizNext);
        EXPECT_EQ(Child<QPushButton>(&d, 1358)->text(), QStringLiteral("復元開始"));
        // Back and Next again keep the same folder.
        Press(d, kWizBack);
        Press(d, kWizNext);
        EXPECT_EQ(Child<QLineEdit>(&d, 1356)->text(), QString::fromStdString((driveD() / "ミトセ保管" / "単体材料").string()));
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("ファイルの復元に失敗しました。"));
        // A failure leaves the buttons the other way round from a success: Finish off, Back on.
        EXPECT_FALSE(Enabled(d, kWizFinish));
        EXPECT_TRUE(Enabled(d, kWizBack));
        Grab(d, "hokan_restore_failed");
        // One run per sheet: Start stays off after Back and Next.
        Press(d, kWizBack);
        Press(d, kWizNext);
        EXPECT_FALSE(Child<QPushButton>(&d, 1358)->isEnabled());
        // Button 2 cancels the sheet, which is why DoModal returns Rejected below.
        Press(d, 2);
    });
    CHokanSagyouSheet sheet(QStringLiteral("単体材料の復元"));
    sheet.SetMode(CHokanSagyouSheet::kFukugen);
    sheet.SetCategory(2);
    sheet.AddPages();
    sheet.SetWizardMode();
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
    EXPECT_EQ(ReadWholeFile(Folders::Master() / "単体表.mdb"), "live");
}

// Checks the default fiscal year, the folder named after the edited year, and that Next alone
// makes the folders. The sheet is cancelled before any copy is started.
TEST_F(HokanSagyouSheetTest, YearlyCategoryAsksForTheFiscalYear)
{
    // February 2011 still belongs to fiscal year 2010, the value expected in the year box below.
    // Without the frozen clock the default would move with the real date.
    Clock::Freeze(Clock::FromUtc(2011, 2, 10));
    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        auto* year = Child<QSpinBox>(&d, 1232);
        ASSERT_TRUE(year);
        EXPECT_TRUE(year->isVisibleTo(&d));
        EXPECT_EQ(year->value(), 2010);
        ChooseDrive(d, 'C');
        EXPECT_FALSE(Child<QLabel>(&d, 1355)->isVisibleTo(&d));  // a fixed disk needs no prompt
        Grab(d, "hokan_drive_year");
        // A year other than the default shows that the edited value, and not the preset 2010, goes
        // into the folder name.
        year->setValue(2009);
        Press(d, kWizNext);
        // Start has not been pressed yet, so the year folder and its subfolder come from Next
        // itself.
        EXPECT_TRUE(fs::is_directory(drives_->path() / "c" / "ミトセ保管" / "積算データ" / "2009年度" / "請求"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1356)->text(), QString::fromStdString((drives_->path() / "c" / "ミトセ保管" / "積算データ" / "2009年度").string()));
        EXPECT_FALSE(Enabled(d, kWizFinish));
        EXPECT_EQ(Status(d), QStringLiteral("保管先に年度別の積算データをコピーします。"));
        Grab(d, "hokan_copy_data");
        Press(d, 2);
    });
    CHokanSagyouSheet sheet(QStringLiteral("年度別積算データの保管"));
    sheet.SetMode(CHokanSagyouSheet::kHokan);
    sheet.SetCategory(6);
    sheet.AddPages();
    sheet.SetWizardMode();
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
    Clock::Unfreeze();
}

// With several jobs on the disk, Start first opens a selection dialog. Just the chosen job may
// come back, both as estimate file and as ledger row.
TEST_F(HokanSagyouSheetTest, OneJobRestoredFromSeveralBackups)
{
    // Two jobs kept on D: (their rows as .HDR files); the user picks the second by name.
    const fs::path kept = driveD() / "ミトセ保管" / "工事案件";
    // Filled with the key of the drawer written below, so that the kept rows refer to a drawer
    // that exists in the ledger.
    std::int64_t drawer = 0;
    {
        // The inner block ends the life of this ledger object before the wizard works on the same
        // ledger.
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        CabinetRec cab;
        CopySjisField(cab.name, *Utf8ToCp932("本社"));
        ASSERT_TRUE(db.WriteCabinet(cab));
        HikidashiRec d;
        // The cabinet has to be written first: its key is taken over here to link the drawer to
        // it.
        d.cabinetKey = cab.key;
        CopySjisField(d.name, *Utf8ToCp932("山田様"));
        ASSERT_TRUE(db.WriteHikidashi(d));
        drawer = d.key;
    }
    const char* names[] = {"山田ビル", "あおば荘"};
    for (int i = 0; i < 2; ++i) {
        SekisanDaityouRec row{};
        row.key = 100 + i;
        row.hikidashiKey = drawer;
        // Gives 00000000000K0 for the first job and 00000000000K1 for the second. The row file and
        // the estimate file share this stem, which ties them together.
        const std::string file = "00000000000K" + std::to_string(i);
        CopySjisField(row.fileName, file);
        CopySjisField(row.kenmei1, *Utf8ToCp932(names[i]));
        fs::create_directories(kept / "見積");
        // The row file is the bare memory image of the record, so this works only while the record
        // stays a plain structure without pointers.
        std::ofstream(kept / (file + ".HDR"), std::ios::binary).write(reinterpret_cast<const char*>(&row), sizeof row);
        // The job's own name serves as content, so the restored file tells which job it came from.
        std::ofstream(kept / "見積" / (file + ".KKS"), std::ios::binary) << names[i];
    }
    ScriptedDialogs dialogs;
    dialogs.Answer([&dialogs](QDialog& d) {
        ChooseDrive(d, 'D');
        Press(d, kWizNext);
        EXPECT_EQ(Status(d), QStringLiteral("このディスクには、複数の工事案件が保管されています。"));
        EXPECT_EQ(Child<QPushButton>(&d, 1358)->text(), QStringLiteral("復元開始"));
        Grab(d, "hokan_copy_sekisan");
        // Queued before Start is pressed, because that press opens the selection dialog and does
        // not return until it has closed.
        dialogs.Answer([](QDialog& pick) {
            EXPECT_EQ(pick.windowTitle(), QStringLiteral("復元する工事案件の選択"));
            auto* list = Child<QListWidget>(&pick, 1510);
            ASSERT_TRUE(list);
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("あおば荘"));  // sorted by name
            EXPECT_FALSE(Child<QPushButton>(&pick, 1)->isEnabled());
            // Row 0 is the job with key 101: it was written second but sorts first. A wizard that
            // went by file order would restore the wrong one.
            list->setCurrentRow(0);
            EXPECT_TRUE(Child<QPushButton>(&pick, 1)->isEnabled());
            pick.grab().save(QCoreApplication::applicationDirPath() + "/grab_fukugen_kouji.png");
            Press(pick, 1);
        });
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("復元に成功しました。"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1362)->text(), QStringLiteral("あおば荘"));
        EXPECT_TRUE(Enabled(d, kWizFinish));
        Press(d, kWizFinish);
    });
    CHokanSagyouSheet sheet(QStringLiteral("工事案件の復元"));
    sheet.SetMode(CHokanSagyouSheet::kFukugen);
    sheet.SetCategory(9);
    sheet.AddPages();
    sheet.SetWizardMode();
    EXPECT_EQ(sheet.DoModal(), QDialog::Accepted);
    EXPECT_EQ(ReadWholeFile(Folders::Mitsumori() / "00000000000K1.KKS"), "あおば荘");
    // The other job was on the same disk and must not have come along.
    EXPECT_FALSE(fs::exists(Folders::Mitsumori() / "00000000000K0.KKS"));
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(0));
    SekisanDaityouRec back{};
    // Key 101 is 100 + 1, the row of the chosen job, now read back from the ledger instead of the
    // .HDR file.
    EXPECT_TRUE(db.ReadDaityou(back, 101));
}

// Unlike the missing folder above, an empty one gets past Next; the lack of files shows when Start
// is pressed and has its own status text.
TEST_F(HokanSagyouSheetTest, ARestoreFromAFolderWithoutTheSetSaysSoAndGivesNoFinish)
{
    std::ofstream(Folders::Master() / "単体表.mdb", std::ios::binary) << "live";
    fs::create_directories(driveD() / "ミトセ保管" / "単体材料");
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        ChooseDrive(d, 'D');
        Press(d, kWizNext);
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("１個のファイルも復元できません。"));
        EXPECT_FALSE(Enabled(d, kWizFinish));
        EXPECT_TRUE(Enabled(d, kWizBack));
        Press(d, 2);
    });
    CHokanSagyouSheet sheet(QStringLiteral("単体材料の復元"));
    sheet.SetMode(CHokanSagyouSheet::kFukugen);
    sheet.SetCategory(2);
    sheet.AddPages();
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
    EXPECT_EQ(ReadWholeFile(Folders::Master() / "単体表.mdb"), "live");
}

// One-off documents: a year backed up, then restored into a ledger whose folder is gone (dialog
// 531 asked once), and one document backed up and restored by its row file.
TEST_F(HokanSagyouSheetTest, OneOffDocumentsByYearAndOneByOne)
{
    // Makes 2010 the default year of the sheet, matching the nendo of both rows, so the scripts
    // need not touch the year box.
    Clock::Freeze(Clock::FromUtc(2011, 2, 10));
    std::int64_t ledger = AddTanpyouLedger("本社分");
    TanpyouDaityouRec rows[2];
    const char* names[] = {"山田ビル改修", "あおば荘照明"};
    for (int i = 0; i < 2; ++i) {
        CopySjisField(rows[i].kenmei, *Utf8ToCp932(names[i]));
        CopySjisField(rows[i].fileName, "T00000000000" + std::to_string(i));
        rows[i].folderKey = ledger;
        rows[i].nendo = 2010;
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        // The row's key is used after this call, to pick the document for its single backup and to
        // look it up after the restore.
        ASSERT_EQ(db.WriteSlip(&rows[i]), 1);
        std::ofstream(Folders::TanpatuMitsumori() / ("T00000000000" + std::to_string(i) + ".TKE"), std::ios::binary)
            << names[i];
    }
    // Builds a fresh sheet for every run, since a sheet is good for one run. The key names the
    // document of a single backup; the other runs pass 0.
    auto run = [](const char* caption, int mode, int category, std::int64_t key) {
        CHokanSagyouSheet sheet(QString::fromUtf8(caption));
        sheet.SetMode(mode);
        sheet.SetCategory(category);
        sheet.SetJobKey(key);
        sheet.AddPages();
        return sheet.DoModal();
    };
    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        ChooseDrive(d, 'D');
        Press(d, kWizNext);
        EXPECT_EQ(Status(d), QStringLiteral("保管先に年度別の単票をコピーします。"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1356)->text(), QString::fromStdString((driveD() / "ミトセ保管" / "単票データ" / "2010年度").string()));
        Grab(d, "hokan_tanpyou_year_backup");
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("保管に成功しました。"));
        Press(d, kWizFinish);
    });
    EXPECT_EQ(run("年度別単票データの保管", CHokanSagyouSheet::kHokan, 8, 0), QDialog::Accepted);

    // The ledger folder is gone: the restore asks once where both documents go.
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        // Both documents carry the key of this ledger in folderKey, so the restore finds no place
        // for them and has to ask.
        ASSERT_EQ(db.DeleteFolder(&ledger), 1);
    }
    // Two ledgers are left to choose from, and this key is the one the restored row must carry.
    const std::int64_t second = AddTanpyouLedger("支店分");
    AddTanpyouLedger("Ａ営業所");
    dialogs.Answer([&dialogs, second](QDialog& d) {
        ChooseDrive(d, 'D');
        Press(d, kWizNext);
        EXPECT_EQ(Status(d), QStringLiteral("保管しておいたデータから復元します。"));
        Grab(d, "hokan_tanpyou_year_restore");
        // One answer is queued although two documents are restored: the choice made for the first
        // has to hold for the second.
        dialogs.Answer([second](QDialog& pick) {
            EXPECT_EQ(pick.windowTitle(), QStringLiteral("復元先の単票台帳の選択"));
            auto* list = Child<QListWidget>(&pick, 1366);
            ASSERT_EQ(list->count(), 2);
            // Unicode order puts 支 (U+652F) before the full-width Ａ (U+FF21). Sorting the CP932
            // bytes would turn the two round.
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("支店分"));  // sorted by name
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("Ａ営業所"));
            EXPECT_FALSE(Child<QPushButton>(&pick, 1)->isEnabled());
            list->setCurrentRow(0);
            EXPECT_FALSE(Child<QLineEdit>(&pick, 1363)->text().isEmpty());
            pick.grab().save(QCoreApplication::applicationDirPath() + "/grab_fukugen_daityou.png");
            Press(pick, 1);
            (void)second;
        });
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("復元に成功しました。"));
        Press(d, kWizFinish);
    });
    EXPECT_EQ(run("年度別単票データの復元", CHokanSagyouSheet::kFukugen, 8, 0), QDialog::Accepted);
    TanpyouDaityouRec back;
    ASSERT_TRUE(TanpyouRowExists(rows[1].key, &back));
    // The row is back under its old key, but filed in the chosen ledger instead of the deleted
    // one.
    EXPECT_EQ(Val(back.folderKey), second);

    // One document: backed up by its key, then restored from its row file.
    dialogs.Answer([](QDialog& d) {
        ChooseDrive(d, 'D');
        Press(d, kWizNext);
        EXPECT_EQ(Child<QLineEdit>(&d, 1362)->text(), QStringLiteral("あおば荘照明"));
        Grab(d, "hokan_tanpyou_one_backup");
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("保管に成功しました。"));
        Press(d, kWizFinish);
    });
    EXPECT_EQ(run("単票データの保管", CHokanSagyouSheet::kHokan, 10, rows[1].key), QDialog::Accepted);
    // Changes the live file after the backup, so the last check can tell a real restore from a
    // file that was left alone.
    std::ofstream(Folders::TanpatuMitsumori() / "T000000000001.TKE", std::ios::binary) << "edited";
    dialogs.Answer([](QDialog& d) {
        ChooseDrive(d, 'D');
        Press(d, kWizNext);
        EXPECT_EQ(Status(d), QStringLiteral("下記工事名のファイルをコピーします。"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1362)->text(), QStringLiteral("あおば荘照明"));
        Grab(d, "hokan_tanpyou_one_restore");
        Press(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("復元に成功しました。"));
        Press(d, kWizFinish);
    });
    // No key is given here: the wizard takes the name and the document from the row file kept on
    // the drive.
    EXPECT_EQ(run("単票データの復元", CHokanSagyouSheet::kFukugen, 10, 0), QDialog::Accepted);
    EXPECT_EQ(ReadWholeFile(Folders::TanpatuMitsumori() / "T000000000001.TKE"), "あおば荘照明");
}
