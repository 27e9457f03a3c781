/*
 * Runs the two-page wizard that imports materials from a CSV file, from choosing the file through
 * assigning its columns to the records it hands over. Each test writes its own CP932 file or
 * folder under the data folder and queues a callback that operates the wizard while DoModal
 * blocks. Records arrive by signal at each press of the run button, and the tests copy them so
 * that they can be compared after the dialog has closed.
 */
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "materials/bugake/ui/CsvZairyouTorikomiSheet.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/Environment.h"
#include "support/TestEnv.h"

namespace {

// Converts test text to CP932, the encoding in which the files are written and the record fields
// are compared.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class CsvZairyouTorikomiTest : public DataFolderTest {};

TEST_F(CsvZairyouTorikomiTest, AssignsReassignsClearsAndHandsOverEachImport)
{
    // Twenty columns, so that all nineteen targets can take one and one is left over.
    std::string heading, line;
    for (int i = 0; i < 20; ++i) {
        heading += (i ? "," : "") + Sj(i == 0 ? "品名（とても長い見出しの列）" : "項目") + std::to_string(i);
        // The first three columns hold text and each later one its own number, so a value in a
        // record tells which column it was taken from.
        line += (i ? "," : "") + (i < 3 ? Sj("ケーブル") : std::to_string(i));
    }
    const auto path = dataFolder() / "mat.csv";
    // Binary mode keeps the line ends exactly as written: one heading line and two equal material
    // lines.
    std::ofstream(path, std::ios::binary) << heading << "\r\n" << line << "\r\n" << line << "\r\n";

    QWidget owner;
    CCsvZairyouTorikomiSheet sheet(QStringLiteral("CSV形式の材料の取り込み"), &owner, 0);
    sheet.AddPages();
    std::vector<std::vector<CsvZairyouRec>> imports;
    // The signal passes a pointer and a count. The records are copied at once, one list for each
    // signal, so the number of lists is the number of imports.
    QObject::connect(&sheet, &CCsvZairyouTorikomiSheet::recordsImported,
                     [&](const CsvZairyouRec* r, int n) { imports.emplace_back(r, r + n); });
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto& wizard = static_cast<QWizard&>(d);
        EXPECT_FALSE(wizard.button(QWizard::HelpButton)->isVisible());
        SetText(d, CCsvFileSanshouPage::kCtlPath, QString::fromStdString((dataFolder() / "missing.csv").string()));
        // Next depends only on how the file name ends. Whether the file can be read is found out
        // by next() itself, which then stays on page 0.
        EXPECT_TRUE(wizard.button(QWizard::NextButton)->isEnabled());
        wizard.next();  // unreadable: stays on the first page
        EXPECT_EQ(wizard.currentId(), 0);
        SetText(d, CCsvFileSanshouPage::kCtlPath, QString::fromStdString(dataFolder().string() + "/mat.Csv"));
        // The file name ending is compared with regard to case: .Csv is not accepted although .csv
        // is.
        EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
        SetText(d, CCsvFileSanshouPage::kCtlPath, QString::fromStdString(path.string()));
        wizard.next();
        ASSERT_EQ(wizard.currentId(), 1);

        CCsvFileTorikomi* page = sheet.ImportPage();
        auto* list = Child<QListWidget>(page, CCsvFileTorikomi::kCtlList);
        auto* run = Child<QPushButton>(page, CCsvFileTorikomi::kCtlRun);
        ASSERT_EQ(list->count(), 20);
        EXPECT_FALSE(run->isEnabled());
        EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
        // Selecting a column gives it to the current target and moves on to the next target, so 19
        // selections fill all of them in order. After the first two the import is still not
        // allowed.
        for (int i = 0; i < 19; ++i) {
            list->setCurrentRow(i);
            if (i == 1) {
                EXPECT_FALSE(run->isEnabled());
            }
        }
        EXPECT_TRUE(run->isEnabled());
        // There is no target after 18, so it stays the current one, and the next selection
        // replaces its column.
        EXPECT_EQ(page->CurrentTarget(), 18);
        EXPECT_EQ(page->Columns()[0], 0);
        // The column text is cut to 18 bytes of CP932. At two bytes a character that leaves nine,
        // 品名（とても長い見.
        EXPECT_EQ(Sj(page->ColumnText(0).toUtf8().constData()), Sj("品名（とても長い見出しの列）0").substr(0, 18));
        list->setCurrentRow(19);  // a further selection re-assigns target 18
        EXPECT_EQ(page->Columns()[18], 19);
        EXPECT_EQ(page->CurrentTarget(), 18);

        // A click inside another box makes it current.
        QTest::mouseClick(page, Qt::LeftButton, {}, page->TargetRect(3).center());
        EXPECT_EQ(page->CurrentTarget(), 3);
        page->grab().save(QCoreApplication::applicationDirPath() + "/grab_csv_torikomi.png");

        run->click();  // the heading line does not convert: values are assigned
        ASSERT_EQ(imports.size(), 1u);
        // The heading is not among the records: its text cannot become a number in the assigned
        // value columns, so it drops out without a question.
        ASSERT_EQ(imports[0].size(), 2u);
        EXPECT_EQ(SjisFieldText(imports[0][0].name), Sj("ケーブル"));
        // Targets 0 to 2 are text and the values start at target 3, which took column 3.
        // values[15] is target 18, which was given column 19 instead of 18. Both are stored times
        // 10000.
        EXPECT_EQ(Val(imports[0][0].values[0]), 3 * 10000);
        EXPECT_EQ(Val(imports[0][0].values[15]), 19 * 10000);
        EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isEnabled());
        run->click();
        EXPECT_EQ(imports.size(), 2u);  // once per press

        // Leaving the page and coming back starts the assignment afresh: every target is -1, the
        // first one is current and the import is disabled again.
        wizard.back();
        wizard.next();
        EXPECT_EQ(page->CurrentTarget(), 0);
        for (int j = 0; j < 19; ++j) EXPECT_EQ(page->Columns()[j], -1);
        EXPECT_FALSE(run->isEnabled());
        wizard.reject();
    });
    sheet.DoModal();
    // Still two after the wizard has closed, so closing it hands over nothing more.
    EXPECT_EQ(imports.size(), 2u);
}

// With only the text columns assigned the heading line converts like any other: the user is
// asked, and はい passes it over while いいえ takes it as a material.
TEST_F(CsvZairyouTorikomiTest, AHeadingLineOverTextColumnsIsSkippedWhenTheUserSaysSo)
{
    const auto path = dataFolder() / "names.csv";
    std::ofstream(path, std::ios::binary) << Sj("品名,規格,単位") << "\r\n"
                                          << Sj("ケーブル,VVF2.0,m") << "\r\n"
                                          << Sj("電線,IV5.5,m") << "\r\n";
    QWidget owner;
    CCsvZairyouTorikomiSheet sheet(QStringLiteral("CSV形式の材料の取り込み"), &owner, 0);
    sheet.AddPages();
    std::vector<std::vector<std::string>> imports;
    QObject::connect(&sheet, &CCsvZairyouTorikomiSheet::recordsImported, [&](const CsvZairyouRec* r, int n) {
        imports.emplace_back();
        for (int i = 0; i < n; ++i) imports.back().push_back(SjisFieldText(r[i].name));
    });
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto& wizard = static_cast<QWizard&>(d);
        SetText(d, CCsvFileSanshouPage::kCtlPath, QString::fromStdString(path.string()));
        wizard.next();
        ASSERT_EQ(wizard.currentId(), 1);
        CCsvFileTorikomi* page = sheet.ImportPage();
        auto* list = Child<QListWidget>(page, CCsvFileTorikomi::kCtlList);
        // Three selections fill the three text targets, and that is already enough to enable the
        // import.
        for (int i = 0; i < 3; ++i) list->setCurrentRow(i);
        auto* run = Child<QPushButton>(page, CCsvFileTorikomi::kCtlRun);
        ASSERT_TRUE(run->isEnabled());
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled.
        messages.QueueAnswer(IDYES);
        QTest::mouseClick(run, Qt::LeftButton);
        messages.QueueAnswer(IDNO);
        QTest::mouseClick(run, Qt::LeftButton);
        wizard.reject();
    });
    sheet.DoModal();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
    ASSERT_EQ(imports.size(), 2u);
    // With はい two names arrive. With いいえ the same file gives three, the heading's 品名 being the
    // first.
    EXPECT_EQ(imports[0], (std::vector<std::string>{Sj("ケーブル"), Sj("電線")}));
    EXPECT_EQ(imports[1], (std::vector<std::string>{Sj("品名"), Sj("ケーブル"), Sj("電線")}));
}

// The first page's line is shown whole in the wizard's font, and 参照 opens the file dialog in
// the home folder, with its columns in Japanese.
TEST_F(CsvZairyouTorikomiTest, TheFirstLineIsWholeAndTheFileDialogOpensAtHome)
{
    const auto home = dataFolder() / "home";
    std::filesystem::create_directories(home / "sub");
    // HOME is redirected before the wizard is made, so the expected folder is known and the user's
    // real one plays no part.
    ScopedEnv env("HOME", home.c_str());
    QWidget owner;
    CCsvZairyouTorikomiSheet sheet(QStringLiteral("CSV形式の材料の取り込み"), &owner, 0);
    sheet.AddPages();
    ScriptedDialogs dialogs;
    QString folder;
    dialogs.Answer([&](QDialog& d) {
        const QString line = QStringLiteral("ここに取り込む、CSV形式の材料ファイルを指定してください。");
        QLabel* label = nullptr;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text() == line) label = l;
        ASSERT_NE(label, nullptr);
        // The label must be at least as wide as its text in its own font, and must also lie inside
        // its parent, or part of the line would be cut off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(line));
        EXPECT_GE(label->x(), 0);
        EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
        // The click opens the file dialog while this callback is still running. The second queued
        // answer serves it, and only then does the wizard get rejected.
        Child<QPushButton>(&d, CCsvFileSanshouPage::kCtlBrowse)->click();
        d.reject();
    });
    dialogs.Answer([&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        // Only noted here and compared once both dialogs have closed.
        folder = files.directory().absolutePath();
        d.reject();
    });
    sheet.DoModal();
    EXPECT_EQ(folder, QString::fromStdString(home.string()));
}

}  // namespace
