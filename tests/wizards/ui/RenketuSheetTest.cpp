// The hand-over wizards as the user goes through them: drive page, export page, import page and
// dialog 252, with a recording receiver of the merge request.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <cerrno>
#include <fstream>
#include <map>
#include <gtest/gtest.h>

#include "common/KoujiFile.h"
#include "common/LayoutGlobals.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "wizards/ui/RenketuSheet.h"

namespace fs = std::filesystem;

namespace {

// The job that is open while the wizards run. It is also the stem of its export files, by which
// the import side knows its own export and leaves it out.
constexpr const char* kJob = "JOB0000000001";

// Text without a CP932 form makes value() throw, so a bad literal stops the test instead of ending
// up in a file.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Sets up the drives and the open job for both wizards. The export side writes real files to D:;
// the import side merges nothing itself but passes a path to the function given to SetOwnerView,
// where 1 means success and 0 failure.
class RenketuSheetTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        drives_ = std::make_unique<TempDir>();
        for (const char* d : {"c", "d", "e"}) fs::create_directories(drives_->path() / d);
        Registry::SetValue(DriveTable::kDrivesKey, "C", "fixed:" + (drives_->path() / "c").string());
        Registry::SetValue(DriveTable::kDrivesKey, "D", "removable:" + (drives_->path() / "d").string());
        Registry::SetValue(DriveTable::kDrivesKey, "E", "cdrom:" + (drives_->path() / "e").string());
        // Built in memory only. Tests that really export also write it to the data folder with
        // fixture::WriteHeader.
        header_ = fixture::Header(kJob, 0, "本社ビル工事", "二期", "M-1", "S-1");
    }
    // Gives the path without making the folder: the export wizard creates it, or a test does so to
    // stage an earlier export.
    fs::path Handover() const { return drives_->path() / "d" / "ミトセ連結"; }

    // Selects by the letter kept as item data and then emits activated itself, since Qt sends that
    // signal for user action only.
    static void ChooseDrive(QDialog& d, char letter)
    {
        auto* box = Child<QComboBox>(&d, 1353);
        ASSERT_TRUE(box);
        const int index = box->findData(QChar(letter));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Labels on different pages may share the name 1359; the first one not hidden within the given
    // widget counts, and with none the text is empty.
    static QString Status(QWidget& d)
    {
        for (auto* label : d.findChildren<QLabel*>(QStringLiteral("1359")))
            if (label->isVisibleTo(&d)) return label->text();
        return {};
    }
    static bool Enabled(QDialog& d, int id)
    {
        auto* b = Child<QPushButton>(&d, id);
        return b && b->isVisibleTo(&d) && b->isEnabled();
    }
    // Sends a real mouse click, so a disabled button does nothing, just as for the user.
    static void Click(QDialog& d, int id)
    {
        auto* b = Child<QPushButton>(&d, id);
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void Grab(QWidget& d, const char* name)
    {
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png");
    }
    // Another company's export in the hand-over folder.
    void WriteCandidate(const char* name, int method, const char* name1, const char* company, int minutesAgo)
    {
        // A candidate consists of three files with one stem: .KJH holds the header record, .KKS
        // the items and .RTE the company name.
        fs::create_directories(Handover());
        const KoujiJouhouRec h = fixture::Header(name, method, name1, "二期", "", "");
        const fs::path kjh = Handover() / (std::string(name) + ".KJH");
        ASSERT_TRUE(WriteFileAtomic(kjh, &h, sizeof h));
        std::string kks;
        int row = 1;
        for (const char* item : {"幹線設備", "照明設備"}) {
            // The first pass gives key 701, number 1 and 幹線設備, the second key 702, number 2 and
            // 照明設備. The import test looks for that second item in row 2 of the grid.
            const KoujiKouseiRec r = fixture::Koumoku(700 + row, std::to_string(row), item, row);
            // The .KKS file is nothing but the records one after another, with no count or
            // separator.
            kks.append(reinterpret_cast<const char*>(&r), sizeof r);
            ++row;
        }
        ASSERT_TRUE(WriteFileAtomic(Handover() / (std::string(name) + ".KKS"), kks));
        // The name ends in CR CR LF, the same ending that the export test expects from the wizard.
        ASSERT_TRUE(WriteFileAtomic(Handover() / (std::string(name) + ".RTE"), Sjis(company) + "\r\r\n"));
        // Comes last because writing the file would set its time to now. This time decides the
        // order of the candidates, so a smaller minutesAgo means nearer the top of the list.
        fs::last_write_time(kjh, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    }

    std::unique_ptr<TempDir> drives_;
    // The sheets get a pointer to this record, so it has to outlive them.
    KoujiJouhouRec header_{};
};

}  // namespace

// The good case of the export, from the empty drive choice to the three files on D:, with the
// button states checked at each step.
TEST_F(RenketuSheetTest, ExportGoesThroughTheDriveAndOutputPages)
{
    ASSERT_TRUE(fixture::WriteHeader(header_));
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    JishaJouhouRec company{}, second{};
    // Both records are cleared before use, then Save takes the pair although only the first gets a
    // name.
    CJishaJouhou::Clear(company);
    CJishaJouhou::Clear(second);
    // This name is what the exported .RTE file has to contain, in CP932.
    CopySjisField(company.jishaMei, Sjis("田中電気"));
    ASSERT_TRUE(CJishaJouhou::Save(company, second));

    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("連結出力"));
        EXPECT_EQ(Child<QLabel>(&d, 1532)->text(), QStringLiteral("他社の見積に連結するため、このデータを出力します。"));
        EXPECT_EQ(Status(d), QStringLiteral("出力先のドライブを選択してください。"));
        auto* box = Child<QComboBox>(&d, 1353);
        ASSERT_EQ(box->count(), 2);  // no CD-ROM
        EXPECT_EQ(box->itemText(0), QStringLiteral("C:\\ (ハードディスク)"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("D:\\ (MO 又は取出可能ディスク)"));
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_FALSE(Enabled(d, kWizNext));
        // The prompt is hidden until a removable drive is picked, and its text then names the
        // letter of that drive.
        EXPECT_FALSE(Child<QLabel>(&d, 1355)->isVisibleTo(&d));
        ChooseDrive(d, 'D');
        EXPECT_TRUE(Enabled(d, kWizNext));
        EXPECT_EQ(Child<QLabel>(&d, 1355)->text(),
                  QStringLiteral("初期化済みのＭＯディスクを D: ドライブに挿入して、しばらくＭＯディスクが認識されるまで待ってから、"
                                 "「次へ」をクリックしてください。"));
        Grab(d, "renketu_drive_export");

        Click(d, kWizNext);
        EXPECT_EQ(Status(d), QStringLiteral("下記工事のファイルをコピーします。"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1356)->text(), QString::fromStdString(Handover().string()));
        EXPECT_EQ(Child<QLineEdit>(&d, 1362)->text(), QStringLiteral("本社ビル工事"));
        EXPECT_EQ(Child<QPushButton>(&d, 1358)->text(), QStringLiteral("出力開始"));
        EXPECT_TRUE(Child<QCheckBox>(&d, 1598)->isChecked());
        EXPECT_TRUE(Enabled(d, kWizBack));
        EXPECT_TRUE(Child<QPushButton>(&d, kWizFinish)->isVisibleTo(&d));
        // Finish is visible but off until the copy has succeeded; afterwards Back and Start are
        // off instead.
        EXPECT_FALSE(Enabled(d, kWizFinish));
        Grab(d, "renketu_output");
        Click(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("コピーに成功しました。"));
        EXPECT_TRUE(Enabled(d, kWizFinish));
        EXPECT_FALSE(Enabled(d, kWizBack));
        EXPECT_FALSE(Child<QPushButton>(&d, 1358)->isEnabled());
        Click(d, kWizFinish);
    });
    CRenketuShuturyokuSheet sheet(&header_);
    EXPECT_EQ(sheet.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(Handover() / (std::string(kJob) + ".KJH")));
    EXPECT_TRUE(fs::exists(Handover() / (std::string(kJob) + ".KKS")));
    EXPECT_EQ(ReadWholeFile(Handover() / (std::string(kJob) + ".RTE")), Sjis("田中電気") + "\r\r\n");
}

// An export that fails half-way (the disk full at its second file) leaves the earlier export of
// the job in the hand-over folder exactly as it was.
TEST_F(RenketuSheetTest, AFailedExportLeavesTheEarlierExportAsItWas)
{
    ASSERT_TRUE(fixture::WriteHeader(header_));
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    fs::create_directories(Handover());
    // Each file gets a text of its own, such as earlier .KKS, so a replaced or swapped file shows
    // up in the comparison.
    for (const char* ext : {".KJH", ".KKS", ".BSK", ".RTE"})
        ASSERT_TRUE(WriteFileAtomic(Handover() / (std::string(kJob) + ext), std::string("earlier ") + ext));
    // Maps each file name in the folder to its content. Comparing two such maps finds changed,
    // missing and extra files, including a temporary file left behind by the failed export.
    auto snapshot = [this] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(Handover()))
            files[e.path().filename().string()] = ReadWholeFile(e.path()).value_or("?");
        return files;
    };
    const auto before = snapshot();

    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        ChooseDrive(d, 'D');
        Click(d, kWizNext);
        // A click goes to the middle of a widget by default, which for a wide check box can miss
        // both the box and its text. The point (6, 6) lies on the box at the left.
        QTest::mouseClick(Child<QCheckBox>(&d, 1598), Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_FALSE(Child<QCheckBox>(&d, 1598)->isChecked());
        // Set just before Start, so that earlier writes do not use up the count, and cleared right
        // after it, so that later file work runs normally.
        InjectFileFault(FileOp::Write, 2, ENOSPC);
        Click(d, 1358);
        ClearFileFaults();
        EXPECT_EQ(Status(d), QStringLiteral("コピーできないファイルがあります。"));
        EXPECT_FALSE(Enabled(d, kWizFinish));
        Click(d, 2);
    });
    CRenketuShuturyokuSheet sheet(&header_);
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
    EXPECT_EQ(snapshot(), before);
}

// Covers the message of each wizard when Next cannot go on, and that the export then stays on its
// drive page.
TEST_F(RenketuSheetTest, TheDrivePagesRefuseWhatCannotBeUsed)
{
    // Export: a drive whose folder cannot be made.
    fs::remove_all(drives_->path() / "d");
    // An ordinary file now stands where the root of D: should be. Making a folder below it fails
    // for every user, even one whom write protection would not stop.
    std::ofstream(drives_->path() / "d") << "a file, not a drive";
    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        ChooseDrive(d, 'D');
        Click(d, kWizNext);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  "ドライブ D: に連結ディレクトリを作成できませんでした。\nディスクがないか、書込禁止になっています。");
        EXPECT_EQ(messages.Messages()[0].caption, "連結出力エラー");
        EXPECT_TRUE(Child<QComboBox>(&d, 1353)->isVisibleTo(&d));
        Click(d, 2);
    });
    CRenketuShuturyokuSheet out(&header_);
    EXPECT_EQ(out.DoModal(), QDialog::Rejected);

    // Import: a folder with only the open job's own export.
    messages.Clear();
    fs::create_directories(drives_->path() / "c" / "ミトセ連結");
    // The name equals kJob except for its lower case letters, so the open job's own export has to
    // be recognised whatever the case.
    std::ofstream(drives_->path() / "c" / "ミトセ連結" / "job0000000001.KJH") << std::string(380, '\0');
    dialogs.Answer([this](QDialog& d) {
        EXPECT_EQ(Child<QLabel>(&d, 1532)->text(), QStringLiteral("他社の見積を取り出して、連結します。"));
        EXPECT_EQ(Status(d), QStringLiteral("連結する見積データのドライブを選択してください。"));
        ChooseDrive(d, 'C');
        Click(d, kWizNext);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "ディスクが入っていないか、連結出力されたディスクではありません。");
        EXPECT_EQ(messages.Messages()[0].caption, "連結取込エラー");
        Grab(d, "renketu_drive_import");
        Click(d, 2);
    });
    CRenketuTorikomiSheet in(&header_);
    // The receiver would report success, so a Rejected result cannot come from a refused merge.
    in.SetOwnerView([](const std::string&) { return 1; });
    EXPECT_EQ(in.DoModal(), QDialog::Rejected);
}

// Four exports lie on D:, one of them the open job's own. The script fails one merge, lists anew,
// succeeds with another and then tries to repeat it, while the receiver records each request.
TEST_F(RenketuSheetTest, ImportShowsTheNewestAndSendsTheChosenJob)
{
    // The second argument picks the calculation method shown on the page: 2 reads 複合, 0 reads 歩掛
    // and 1 would be 単体.
    WriteCandidate("AAA0000000001", 2, "複合の工事", "鈴木設備", 5);
    WriteCandidate("BBB0000000001", 0, "歩掛の工事", "佐藤電工", 10);
    WriteCandidate("CCC0000000001", 1, "単体の工事", "高橋工業", 20);
    // The newest of all, yet it must not appear: the page has to open on the candidate that is 5
    // minutes old.
    WriteCandidate(kJob, 0, "自分の工事", "自社", 0);
    std::vector<std::string> sent;
    // The reply of the receiver. The script and the receiver both hold it by reference, so the
    // script can turn failure into success while the sheet is open.
    int answer = 0;
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        ChooseDrive(d, 'D');
        Click(d, kWizNext);
        EXPECT_EQ(Status(d), QStringLiteral("下記工事の内容を連結します．"));
        EXPECT_EQ(Child<QPushButton>(&d, 1358)->text(), QStringLiteral("連結開始"));
        EXPECT_TRUE(Child<QPushButton>(&d, 1546)->isVisibleTo(&d));
        EXPECT_EQ(Child<QPlainTextEdit>(&d, 1362)->toPlainText(), QStringLiteral("複合の工事\n二期"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1533)->text(), QStringLiteral("鈴木設備"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1600)->text(), QStringLiteral("複合"));
        EXPECT_EQ(Child<QPlainTextEdit>(&d, 1599)->toPlainText(),
                  QStringLiteral("連結する工事は複合計算で積算されています。\n連結後に、複合計算の内訳を見ることができません。"));
        auto* grid = Child<CSpreadSheet>(&d, 1534);
        ASSERT_TRUE(grid);
        // The column comes first and the row second: this is the number of the second item, the
        // next check its name.
        EXPECT_EQ(grid->GetCellValue(1, 2), QStringLiteral("2"));
        EXPECT_EQ(grid->GetCellValue(2, 2), QStringLiteral("照明設備"));
        // The items read in the font and rows of every other grid.
        const CSpreadSheet standard;
        EXPECT_EQ(grid->View()->font().pixelSize(), standard.View()->font().pixelSize());
        EXPECT_EQ(grid->GetRowHeight(1), DefaultGridRowHeight);
        EXPECT_FALSE(Enabled(d, kWizFinish));
        Grab(d, "renketu_torikomi");

        // 参照: the candidates newest first; OK only with a line chosen.
        dialogs.Answer([](QDialog& s) {
            EXPECT_EQ(s.windowTitle(), QStringLiteral("連結参照"));
            auto* list = Child<QListWidget>(&s, 1547);
            // Three of the four exports, as the open job's own is left out.
            ASSERT_EQ(list->count(), 3);
            // The list joins the two parts of the job name directly, while the page shows them on
            // two lines.
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("複合の工事二期"));
            EXPECT_EQ(list->item(2)->text(), QStringLiteral("単体の工事二期"));
            EXPECT_FALSE(Child<QPushButton>(&s, 1)->isEnabled());
            // Row 1 is the export that is 10 minutes old, so the page has to change to 佐藤電工 when
            // the dialog closes.
            list->setCurrentRow(1);
            EXPECT_TRUE(Child<QPushButton>(&s, 1)->isEnabled());
            Grab(s, "renketu_sanshou");
            Click(s, 1);
        });
        Click(d, 1546);
        EXPECT_EQ(Child<QLineEdit>(&d, 1533)->text(), QStringLiteral("佐藤電工"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1600)->text(), QStringLiteral("歩掛"));
        // The warning about lost details belongs to 複合 and has to disappear with the change to 歩掛.
        EXPECT_EQ(Child<QPlainTextEdit>(&d, 1599)->toPlainText(), QString());

        // A failed merge: marked, not offered again in this activation.
        Click(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("取込に失敗しました。"));
        EXPECT_FALSE(Child<QPushButton>(&d, 1358)->isEnabled());
        // Back and Next list anew and clear the marks.
        Click(d, kWizBack);
        Click(d, kWizNext);
        // Listing anew goes back to the newest candidate and not to the one chosen before.
        EXPECT_EQ(Child<QLineEdit>(&d, 1533)->text(), QStringLiteral("鈴木設備"));
        // From here on the receiver reports success, so the next Start is expected to turn Finish
        // on.
        answer = 1;
        Click(d, 1358);
        EXPECT_EQ(Status(d), QStringLiteral("取込に成功しました。"));
        EXPECT_TRUE(Enabled(d, kWizFinish));
        // The merged candidate chosen again: no status, no Start.
        dialogs.Answer([](QDialog& s) {
            // Row 0 is the candidate merged a moment ago. It can still be looked at, but Start
            // stays off so that it cannot be merged twice.
            Child<QListWidget>(&s, 1547)->setCurrentRow(0);
            Click(s, 1);
        });
        Click(d, 1546);
        EXPECT_EQ(Status(d), QString());
        EXPECT_FALSE(Child<QPushButton>(&d, 1358)->isEnabled());
        Click(d, kWizFinish);
    });
    CRenketuTorikomiSheet sheet(&header_);
    sheet.SetOwnerView([&](const std::string& path) {
        // The path arrives without an extension, as the common stem of the candidate's files.
        sent.push_back(path);
        return answer;
    });
    EXPECT_EQ(sheet.DoModal(), QDialog::Accepted);
    // Two requests in all: the failed one for BBB, then the good one for AAA. Choosing AAA again
    // sent nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Handover() / "BBB0000000001").string());
    EXPECT_EQ(sent[1], (Handover() / "AAA0000000001").string());
}

TEST_F(RenketuSheetTest, OneCandidateHidesTheChooserAndAMissingNameFileSaysSo)
{
    WriteCandidate("AAA0000000001", 0, "他社の工事", "鈴木設備", 5);
    // Takes away just the name file; the header and the items are still complete, which is why
    // Start stays on.
    fs::remove(Handover() / "AAA0000000001.RTE");
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        ChooseDrive(d, 'D');
        Click(d, kWizNext);
        EXPECT_FALSE(Child<QPushButton>(&d, 1546)->isVisibleTo(&d));
        EXPECT_EQ(Child<QLineEdit>(&d, 1533)->text(), QString());
        EXPECT_EQ(messages.Messages().size(), 1u);
        EXPECT_TRUE(Child<QPushButton>(&d, 1358)->isEnabled());
        Click(d, 2);
    });
    CRenketuTorikomiSheet sheet(&header_);
    sheet.SetOwnerView([](const std::string&) { return 1; });
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
}
