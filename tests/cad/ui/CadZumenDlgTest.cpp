/*
 * Drives the drawing chooser, the new-drawing dialog and the drawing browser through their
 * widgets, against drawing files and a history list kept on disk. A typical case writes RIFF
 * drawings and a .TZL list, opens the chooser, clicks rows or buttons, then reads the list and
 * drawing files back to see what was stored. Nested dialogs are answered by callbacks that must be
 * queued before the click that opens them. Message boxes are collected in the fixture, so their
 * number and wording can be checked after each step.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <cstring>

#include "cad/ZumenFile.h"
#include "cad/ZumenRireki.h"
#include "cad/ui/CadZumenDlg.h"
#include "cad/ui/ShinkiZumenDlg.h"
#include "cad/ui/ZumenSanshouDlg.h"
#include "common/Folders.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "support/ScriptedDialogs.h"
#include "support/RiffFixture.h"
#include "support/TestEnv.h"

namespace {

using namespace riff_fixture;

// Literals in this source are UTF-8 while the records and drawing headers hold CP932: 図 is three
// bytes here but two in the file, which matters wherever a field is limited in bytes.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// 16 x 8 pixels, 4 bits, every pixel colour 1 (dark blue).
std::string Preview()
{
    // A 40-byte bitmap header. At 4 bits a row of 16 pixels takes 8 bytes, already a multiple of
    // four and so without padding, and 8 rows give the 64 bytes of image size.
    std::string info = Le32(40) + Le32(16) + Le32(8) + Le16(1) + Le16(4) + Le32(0) + Le32(64) + Le32(0) + Le32(0) +
                       Le32(0) + Le32(0);
    // Sixteen palette entries of four bytes, blue first. Byte 4 is therefore the blue part of
    // entry 1, and each 0x11 byte of the image holds two pixels of that colour.
    std::string table(64, '\0');
    table[4] = char(0x80);
    return info + table + std::string(64, '\x11');
}

// The name is copied as the bytes given, so callers can pass one already cut to the field's
// length; folder and title are converted from UTF-8 first.
ZumenRirekiRec Entry(const std::string& name, const std::string& folder, const char* title = "")
{
    ZumenRirekiRec r;
    // Zeroed first so that the bytes after each text, and the fields not set here, have a known
    // value when the record is written to disk.
    std::memset(&r, 0, sizeof r);
    CopySjisField(r.fileName, name);
    CopySjisField(r.folder, Sjis(folder.c_str()));
    CopySjisField(r.title, Sjis(title));
    return r;
}

// Each test starts with an existing drawings folder and no remembered browser folder. The helpers
// write drawings, open the chooser in one-off mode and click its rows; they use EXPECT because
// ASSERT cannot be used in a function that returns a value.
class CadZumenDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        drawings = Folders::Zumen();
        std::filesystem::create_directories(drawings);
        // The remembered folder is static and outlives a dialog, so without this reset a test
        // would begin where an earlier one in the same process had left off.
        CZumenSanshouDlg::SetRememberedFolder(QString());
    }
    std::filesystem::path Drawing(const std::string& name, const char* title, bool preview = false)
    {
        const std::string body = (preview ? Chunk("bmp ", Preview()) : "") + Chunk("head", TcfHead(Sjis(title)));
        EXPECT_TRUE(WriteFileAtomic(drawings / name, Riff("ZVC ", body)));
        return drawings / name;
    }
    // The one-off settings and the default title are given before OnInitDialog, the order the
    // tests rely on for the list to be filled. Waiting for exposure gives the window its place on
    // screen, which ClickRow needs to turn screen coordinates into viewport ones.
    void Open(CCadZumenDlg& d)
    {
        d.SetOneOff(true);
        d.SetOneOffFileName("TANPYOU000001");
        d.SetFolderKind(0);
        d.SetDefaultTitle(QStringLiteral("本社ビル"));
        d.OnInitDialog();
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
    // Rows count from 1, so row 1 is the first record of the list. The cell's rectangle is in
    // screen coordinates and has to be mapped back to the viewport that receives the click.
    void ClickRow(CCadZumenDlg& d, int row)
    {
        CSpreadSheet* g = d.List();
        QWidget* vp = g->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(1, row).center()));
    }
    // The stem has to match the name given to SetOneOffFileName in Open, otherwise the tests would
    // look at another list than the one the dialog uses.
    std::filesystem::path Tzl() const { return Folders::TanpatuMitsumori() / "TANPYOU000001.TZL"; }
    std::filesystem::path drawings;
};

TEST_F(CadZumenDlgTest, ChoosingMovesTheDrawingFirstAndMissingOnesAreRemoved)
{
    Drawing("a.tcf", "図面Ａ", true);
    Drawing("b.tcf", "図面Ｂ");
    std::vector<ZumenRirekiRec> list = {Entry("gone.tcf", drawings.string()), Entry("a.tcf", drawings.string()),
                                        Entry("b.tcf", "/elsewhere")};
    // Three records and these 98 make 101, one more than the dialog reads. The old files are never
    // created, which does no harm as long as their rows are not clicked.
    for (int i = 0; i < 98; ++i) list.push_back(Entry("old" + std::to_string(i) + ".tcf", drawings.string()));
    ASSERT_TRUE(SaveZumenRireki(Tzl(), list));

    CCadZumenDlg d;
    Open(d);
    EXPECT_EQ(d.Rows().size(), 100u);  // the 101st record is not read
    // The picture is only saved beside the test program for looking at; nothing compares it.
    d.grab().save(QCoreApplication::applicationDirPath() + "/grab_376_cad_zumen_empty.png");

    ClickRow(d, 1);  // a drawing that is gone
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "図面ファイル(gone.tcf)が見つかりません。\n図面リストから削除されます。");
    EXPECT_EQ(LoadZumenRireki(Tzl()).size(), 99u);  // the hundred read, less the one removed
    // The removal is already on disk while the dialog is still open, and a.tcf has moved up to the
    // first place. That is why the next click goes to row 1 again.
    EXPECT_EQ(SjisFieldText(LoadZumenRireki(Tzl())[0].fileName), "a.tcf");
    EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());

    ClickRow(d, 1);  // a.tcf: its information, preview and title
    EXPECT_TRUE(d.DrawingShown());
    EXPECT_TRUE(d.HasPreview());
    EXPECT_TRUE(Child<QPushButton>(&d, 1)->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(&d, CCadZumenDlg::kTitle)->text(), QStringLiteral("図面Ａ"));
    EXPECT_EQ(d.List()->GetCellValue(2, 1), QStringLiteral("図面Ａ"));
    QCoreApplication::processEvents();
    d.grab().save(QCoreApplication::applicationDirPath() + "/grab_376_cad_zumen_preview.png");

    // A browsed drawing of another folder with the name of a listed one replaces that entry.
    Drawing("b.tcf", "図面Ｂ");
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& dlg) {
        auto& s = static_cast<CZumenSanshouDlg&>(dlg);
        s.ShowFolder(QString::fromStdString(drawings.string()));
        auto* files = Child<QListWidget>(&dlg, CZumenSanshouDlg::kFileList);
        // The folder holds just a.tcf and b.tcf, so index 1 is b.tcf.
        files->setCurrentRow(1);  // b.tcf
        Press(dlg, 1);
    });
    QTest::mouseClick(Child<QPushButton>(&d, CCadZumenDlg::kBrowse), Qt::LeftButton);
    // The read runs from its timer; until it has, there is nothing to accept.
    EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());
    // Waiting this way keeps the event loop running, so the timer can fire; it gives up after five
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.DrawingShown(); }, 5000));
    EXPECT_TRUE(Child<QPushButton>(&d, 1)->isEnabled());
    QTest::mouseClick(Child<QPushButton>(&d, 1), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Path(), QString::fromStdString((drawings / "b.tcf").string()));
    const auto saved = LoadZumenRireki(Tzl());
    ASSERT_EQ(saved.size(), 99u);  // b first, a kept, /elsewhere/b dropped, 97 old ones
    EXPECT_EQ(SjisFieldText(saved[0].fileName), "b.tcf");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(saved[0].folder)), drawings.string());
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(saved[0].title)), "図面Ｂ");
    EXPECT_EQ(SjisFieldText(saved[1].fileName), "a.tcf");
    // One-off mode never writes a job's list.
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dataFolder(), ec))
        EXPECT_NE(e.path().extension(), ".ZML");
}

TEST_F(CadZumenDlgTest, AHundredAndOneAfterANewChoiceAndTheLongNameFound)
{
    std::vector<ZumenRirekiRec> list;
    for (int i = 0; i < 100; ++i) list.push_back(Entry("old" + std::to_string(i) + ".tcf", drawings.string()));
    // A drawing not listed among a hundred: 101 records, of which the next opening reads 100.
    ASSERT_TRUE(SaveZumenRireki(Tzl(), ZumenRirekiWithCurrent(Entry("new.tcf", drawings.string()), list)));
    EXPECT_EQ(ReadWholeFile(Tzl()).value_or("").size(), 101 * sizeof(ZumenRirekiRec));
    const auto reread = LoadZumenRireki(Tzl());
    ASSERT_EQ(reread.size(), 100u);
    // new.tcf takes index 0 and pushes old0 to index 1, so old98 lands on index 99 and old99 is
    // the 101st record, left unread.
    EXPECT_EQ(SjisFieldText(reread[99].fileName), "old98.tcf");
    // A .CW? drawing whose 60-byte name was cut to 48 when listed.
    const std::string longName = std::string(56, 'L') + ".cwf";
    std::string head(kCwfHeaderSize, '\0');
    std::memcpy(head.data() + kCwfTitle, "long", 4);
    ASSERT_TRUE(WriteFileAtomic(drawings / longName, Riff("CWU ", Chunk("head", head))));
    list.insert(list.begin(), Entry(longName.substr(0, 48), drawings.string()));
    // Drops old99 again, so the cut name stands in row 1 of a list of exactly 100.
    list.resize(100);
    ASSERT_TRUE(SaveZumenRireki(Tzl(), list));

    CCadZumenDlg d;
    Open(d);
    ClickRow(d, 1);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(d.DrawingShown());
    QTest::mouseClick(Child<QPushButton>(&d, 1), Qt::LeftButton);
    // The path returned carries the full 60-byte name found on disk, not the cut one from the
    // list.
    EXPECT_EQ(d.Path(), QString::fromStdString((drawings / longName).string()));
    // The chosen one first, its name cut to 48 bytes.
    const auto saved = LoadZumenRireki(Tzl());
    EXPECT_EQ(SjisFieldText(saved[0].fileName), longName.substr(0, 48));
    EXPECT_EQ(SjisFieldText(saved[0].title), "long");
}

// The blank drawings come with the program (its folder's Template); a user's own of the same
// paper in the data folder's Template is taken first.
TEST_F(CadZumenDlgTest, NewDrawingFromATemplateWithItsTitleWritten)
{
    const std::filesystem::path shipped = Folders::Program() / "Template";
    const std::filesystem::path own = Folders::Home() / "Template";
    std::filesystem::create_directories(shipped);
    std::filesystem::create_directories(own);
    ASSERT_TRUE(WriteFileAtomic(shipped / "A2横.TCF", MakeBlankZumen(0x0012, 0.02)));
    // The word "own" in the elem chunk marks this template, so the finished drawing shows which of
    // the two was copied. The title is left empty, so the one read back later must have been
    // written by the dialogs.
    const std::string blank = Riff("CWX ", Chunk("head", TcfHead("")) + Chunk("fgrp", "g") + Chunk("elem", "own"));
    // The lower-case name differs from the shipped A2横.TCF on purpose: the user's template has to
    // be found whatever the case of its letters.
    ASSERT_TRUE(WriteFileAtomic(own / "a2横.tcf", blank));

    CCadZumenDlg d;
    Open(d);
    ScriptedDialogs dialogs;
    // Paper A3 横 has no template: the message names the folder, the paper and the second name form.
    dialogs.Answer([](QDialog& dlg) {
        SetText(dlg, CShinkiZumenDlg::kFileName, QStringLiteral("first.TCF"));
        Child<QComboBox>(&dlg, CShinkiZumenDlg::kPaper)->setCurrentIndex(3);
        Press(dlg, 1);
    });
    QTest::mouseClick(Child<QPushButton>(&d, CCadZumenDlg::kNew), Qt::LeftButton);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // With no match in either folder, the message names the program's Template folder, not the
    // user's.
    EXPECT_EQ(messages.Messages()[0].text, "ディレクトリ(" + shipped.string() +
                                               ")に用紙(A3 横)に対応する\n白紙図面ファイル(A3横.TCF)が見つかりません。");
    // A missing template leaves the chooser open and creates no file, so the same dialog can be
    // used for the second attempt below.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(std::filesystem::exists(drawings / "first.TCF"));

    QString presetTitle;
    dialogs.Answer([&](QDialog& dlg) {
        // Read before anything is typed, to show that the chooser's default title is handed on to
        // the new-drawing dialog.
        presetTitle = Child<QLineEdit>(&dlg, CShinkiZumenDlg::kTitle)->text();
        SetText(dlg, CShinkiZumenDlg::kFileName, QStringLiteral("new.TCF"));
        SetText(dlg, CShinkiZumenDlg::kAuthor, QStringLiteral("山田"));
        Press(dlg, 1);  // A2 横, 1/50
    });
    QTest::mouseClick(Child<QPushButton>(&d, CCadZumenDlg::kNew), Qt::LeftButton);
    EXPECT_EQ(presetTitle, QStringLiteral("本社ビル"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Path(), QString::fromStdString((drawings / "new.TCF").string()));
    ZumenJouhouRec info;
    std::optional<ZumenPreview> preview;
    ASSERT_EQ(CZumenFile().ReadInfo(drawings.string(), "new.TCF", info, preview), 1);
    EXPECT_EQ(Cp932ToUtf8(info.title), "本社ビル");
    EXPECT_EQ(Cp932ToUtf8(info.author), "山田");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(LoadZumenRireki(Tzl())[0].title)), "本社ビル");
    // A chunk is its four-letter name, a little-endian length and the data: 4 + 4 + 3 = 11 bytes.
    // The length is passed explicitly because the zero bytes would otherwise end the string after
    // "elem\x03".
    EXPECT_NE(ReadWholeFile(drawings / "new.TCF").value_or("").find(std::string("elem\x03\x00\x00\x00" "own", 11)), std::string::npos);
}

// A blank drawing the disk refuses to copy is told with its cause; no drawing is shown or recorded.
TEST_F(CadZumenDlgTest, NewDrawingWhoseCopyIsRefusedSaysWhy)
{
    const std::filesystem::path own = Folders::Home() / "Template";
    std::filesystem::create_directories(own);
    ASSERT_TRUE(WriteFileAtomic(own / "A2横.TCF", MakeBlankZumen(0x0012, 0.02)));
    CCadZumenDlg d;
    Open(d);
    const auto before = LoadZumenRireki(Tzl()).size();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& dlg) {
        SetText(dlg, CShinkiZumenDlg::kFileName, QStringLiteral("full.TCF"));
        Press(dlg, 1);  // A2 横
    });
    // Set only now, so that writing the template and opening the dialog go through, and cleared
    // before the first ASSERT, which could leave the test early with the fault still active.
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    QTest::mouseClick(Child<QPushButton>(&d, CCadZumenDlg::kNew), Qt::LeftButton);
    ClearFileFaults();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "白紙図面ファイル(A2横.TCF)から図面(full.TCF)を作成できません。\n" + SystemErrorText(ENOSPC));
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The failed copy must leave no file under the new name, since a leftover would make a retry
    // with that name fail as already existing.
    EXPECT_FALSE(std::filesystem::exists(drawings / "full.TCF"));
    EXPECT_TRUE(Child<QLineEdit>(&d, CCadZumenDlg::kTitle)->text().isEmpty());
    EXPECT_EQ(LoadZumenRireki(Tzl()).size(), before);
}

// Each case fills in a fresh dialog and presses its accept button. A refusal gives one message and
// keeps the dialog open; the accepted case also checks the default scale, paper and drawing type.
TEST_F(CadZumenDlgTest, NewDrawingDialogRefusals)
{
    ASSERT_TRUE(WriteFileAtomic(drawings / "taken.tcf", "x"));
    const std::string folder = drawings.string();
    struct {
        QString folder;
        QString name;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {QString::fromStdString(folder + "/nothing"), "a.tcf", "このディレクトリは存在していません！"},
        {QString::fromStdString(folder + "/"), "a.tcf", "このディレクトリは存在していません！"},
        {QString::fromStdString(folder + "/taken.tcf"), "a.tcf", "ファイル名をディレクトリに指定してしまいました！"},
        {QString::fromStdString(folder), QString(45, u'n') + ".tcf", "ファイル名が長すぎます。（最大２４文字）"},
        {QString::fromStdString(folder), "a.b.tcf", "拡張子が異なります。"},
        {QString::fromStdString(folder), "plan", "拡張子が異なります。"},
        {QString::fromStdString(folder), "taken.tcf", "同名のファイルが既に存在しています。"},
        {QString::fromStdString(folder), "Plan.OTCF", nullptr},
        {QString::fromStdString(folder), QString(22, u'図') + ".tc", "拡張子が異なります。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Messages gather across the whole test, so they are emptied for each case to keep the
        // count of one meaningful.
        messages.Clear();
        CShinkiZumenDlg d;
        d.OnInitDialog();
        d.show();
        SetText(d, CShinkiZumenDlg::kFolder, c.folder);
        SetText(d, CShinkiZumenDlg::kFileName, c.name);
        Press(d, 1);
        if (c.message) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.message);
            EXPECT_EQ(messages.Messages()[0].caption, "新規図面エラー");
            EXPECT_TRUE(d.isVisible());
        } else {
            EXPECT_TRUE(messages.Messages().empty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_DOUBLE_EQ(d.Scale(), 0.02);
            EXPECT_EQ(d.PaperCode(), 0x0012);
            EXPECT_EQ(d.DrawingType(), 3);
        }
    }
    // Typing stops at 48 bytes: 24 double-byte characters.
    CShinkiZumenDlg d;
    d.OnInitDialog();
    auto* name = Child<QLineEdit>(&d, CShinkiZumenDlg::kFileName);
    name->clear();
    name->setFocus();
    for (int i = 0; i < 25; ++i) {
        // The text arrives as input-method commits, the way Japanese is typed. After 24 characters
        // the field holds 48 bytes, so the 25th, which would make 50, is not taken.
        QInputMethodEvent e;
        e.setCommitString(QStringLiteral("図"));
        QCoreApplication::sendEvent(name, &e);
    }
    EXPECT_EQ(name->text(), QString(24, u'図'));
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("図")));
    EXPECT_EQ(Child<QComboBox>(&d, CShinkiZumenDlg::kScale)->currentText(), QStringLiteral("1/50"));
    EXPECT_EQ(Child<QComboBox>(&d, CShinkiZumenDlg::kPaper)->currentText(), QStringLiteral("A2 横"));
    EXPECT_EQ(Child<QComboBox>(&d, CShinkiZumenDlg::kPaper)->count(), 28);
    d.show();
    QCoreApplication::processEvents();
    d.grab().save(QCoreApplication::applicationDirPath() + "/grab_379_shinki_zumen.png");

    // A scale is a fraction or a plain number: "1/50" gives 1 / 50 = 0.02, blanks around the parts
    // are ignored, and a zero divisor gives 0 rather than a division result.
    const std::pair<const char*, double> scales[] = {{"1/50", 0.02}, {"1/1000", 0.001}, {"1", 1}, {"1/0", 0}, {" 2 / 4", 0.5}};
    for (const auto& [text, value] : scales) EXPECT_DOUBLE_EQ(CShinkiZumenDlg::ReadScale(QString::fromUtf8(text)), value) << text;
}

TEST_F(CadZumenDlgTest, BrowserListsTcfDrawingsAndRemembersTheFolder)
{
    // Only two of the six belong in the list. The extension is matched without regard to case, but
    // names with a second dot, as well as otcf and cwf files, are left out.
    for (const char* n : {"x.tcf", "Y.TCF", "x.tcf.bak", "x.otcf", "a.b.tcf", "plan.cwf"})
        ASSERT_TRUE(WriteFileAtomic(drawings / n, "x"));
    std::filesystem::create_directories(drawings / "sub");
    {
        CZumenSanshouDlg d;
        d.OnInitDialog();
        // With nothing remembered, opening the dialog falls back to the home folder and remembers
        // that.
        EXPECT_EQ(CZumenSanshouDlg::RememberedFolder(), QString::fromStdString(Folders::Home().string()));
        d.ShowFolder(QString::fromStdString(drawings.string()));
        auto* files = Child<QListWidget>(&d, CZumenSanshouDlg::kFileList);
        QStringList names;
        for (int i = 0; i < files->count(); ++i) names << files->item(i)->text();
        // Capitals sort before small letters here, so Y.TCF comes first and x.tcf is item 1 in the
        // click below.
        EXPECT_EQ(names, (QStringList{"Y.TCF", "x.tcf"}));
        auto* ok = Child<QPushButton>(&d, 1);
        EXPECT_FALSE(ok->isEnabled());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(&d, CZumenSanshouDlg::kFileName)->text(), QStringLiteral("x.tcf"));
        // Down into "sub" by a double-click, which forgets the file chosen.
        auto* tree = Child<QListWidget>(&d, CZumenSanshouDlg::kFolderList);
        // The last entry is the subfolder of the folder shown; the name is trimmed before
        // comparing because the list may pad it.
        QListWidgetItem* sub = tree->item(tree->count() - 1);
        ASSERT_EQ(sub->text().trimmed(), QStringLiteral("sub"));
        // A double-click is a click and a second press: QTest's double-click alone lacks the first.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(sub).center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(sub).center());
        EXPECT_EQ(CZumenSanshouDlg::RememberedFolder().toStdString(), (drawings / "sub").string());
        EXPECT_FALSE(ok->isEnabled());
        // Going back also changes the remembered folder, which is what the second dialog is
        // expected to open with.
        d.ShowFolder(QString::fromStdString(drawings.string()));
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_378_zumen_sanshou.png");
    }
    // The next opening starts where the last one ended; a path too long is refused.
    CZumenSanshouDlg d;
    d.OnInitDialog();
    // Read through the generic text property, so the check does not depend on the exact class of
    // the folder widget.
    EXPECT_EQ(Child<QWidget>(&d, CZumenSanshouDlg::kFolder)->property("text").toString(),
              QString::fromStdString(drawings.string()));
    // Each part stays short enough to be a valid name by itself, but together they add 200 + 1 +
    // 64 = 265 characters to the drawings path, so the file exists and is listed yet its whole
    // path is refused.
    const std::string deep = (drawings / std::string(200, 'd')).string();
    std::filesystem::create_directories(deep);
    ASSERT_TRUE(WriteFileAtomic(std::filesystem::path(deep) / (std::string(60, 'f') + ".tcf"), "x"));
    d.ShowFolder(QString::fromStdString(deep));
    d.show();
    auto* files = Child<QListWidget>(&d, CZumenSanshouDlg::kFileList);
    files->setCurrentRow(0);
    Press(d, 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "図面のパス名が長すぎます。");
    EXPECT_EQ(messages.Messages()[0].caption, "確認");
    EXPECT_TRUE(d.isVisible());
}

}  // namespace
