/*
 * Checks the pane that edits two companies' details and logos, from the field edit down to the
 * bytes on disk. Text goes from the in-place editor into the pane's working records, and from
 * there to the file and the global records on OK, or on destruction if edits are unsaved. Logos
 * take another path: an outside editor or a chosen bitmap changes the logo file, which is then
 * loaded again. The fixtures supply a data folder, a parent view and, for the editor tests, a
 * controlled environment, all of which the pane depends on while it lives.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPointer>
#include <QClipboard>
#include <QTest>
#include <csignal>
#include <cstdlib>

#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "settings/JishaJouhou.h"
#include "settings/LogoEditorCommand.h"
#include "common/ui/SjisText.h"
#include "settings/ui/JishaJouhouPane.h"
#include "settings/ui/JishaLogoView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Taken from the running binary, not the working directory, so the helper program and the saved
// pictures are found wherever the tests are started.
std::filesystem::path BuiltFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A bitmap of `w` x `h` pixels at 24 bits, all of one colour (blue, green, red).
std::string Bitmap24(int w, int h, unsigned char b, unsigned char g, unsigned char r)
{
    // Bitmap rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes and are stored in
    // 32.
    const int stride = (w * 3 + 3) / 4 * 4;
    auto le32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string s = "BM" + le32(54 + stride * h) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h);
    // The length is given because the bytes hold zeros, at which a plain literal would end. They
    // are two 16-bit values: 1 plane and 24 bits per pixel.
    s += std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(stride * h) + le32(0) + le32(0) + le32(0) + le32(0);
    std::string row;
    for (int x = 0; x < w; ++x) row += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    row.resize(static_cast<std::size_t>(stride), '\0');
    for (int y = 0; y < h; ++y) s += row;
    return s;
}

class JishaJouhouPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        view_ = std::make_unique<QWidget>();
        view_->resize(800, 600);
        view_->show();
        // The global records outlive a test, so they are read again once the base class has set up
        // the data folder.
        TheJishaJouhou().Load();
    }
    void TearDown() override
    {
        // The view goes first: a pane still on it may save while it is destroyed, and that needs
        // the data folder the base class manages.
        view_.reset();
        DataFolderTest::TearDown();
    }
    std::filesystem::path file() const { return dataFolder() / "自社情報.inf"; }

    CJishaJouhouPane* OpenPane()
    {
        // Open puts the pane on view_, which destroys it in the end. A test may delete it sooner,
        // or let OK or cancel do so through a deferred delete.
        auto* pane = new CJishaJouhouPane();
        EXPECT_TRUE(pane->Open(view_.get(), 922));
        return pane;
    }
    // Clicks a field, commits `text` through the input method and ends the edit with `key`.
    static void Type(CJishaJouhouPane& pane, int field, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.FieldBox(field).center());
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(pane.EditingField(), field);
        pane.Editor()->selectAll();
        // The text arrives in one piece, as from an input method, and replaces the selected old
        // text.
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(pane.Editor(), &e);
        // Key_unknown sends no key and so leaves the edit open, for tests of what happens to an
        // unfinished edit.
        if (key != Qt::Key_unknown) QTest::keyClick(pane.Editor(), key);
    }
    static void ClickTab(CJishaJouhouPane& pane, int tab)
    {
        QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.TabClickRect(tab).center());
    }
    void Grab(QWidget& w, const char* name)
    {
        w.grab().save(QString::fromStdString((BuiltFolder() / name).string()));
    }

    std::unique_ptr<QWidget> view_;
};

TEST_F(JishaJouhouPaneTest, EditsOfCompanyOneSurviveTheTabSwitchAndOkSavesThem)
{
    // QPointer turns null when the pane is deleted, which is checked after OK; a plain pointer
    // would dangle.
    QPointer<CJishaJouhouPane> pane = OpenPane();
    bool closed = false;
    QObject::connect(pane, &CJishaJouhouPane::closed, [&] { closed = true; });
    EXPECT_EQ(pane->windowTitle(), QStringLiteral("自社情報"));
    EXPECT_EQ(pane->Button(2101)->TooltipId(), 2101);

    Type(*pane, 0, QStringLiteral("山田電気"));
    EXPECT_TRUE(pane->IsModified());
    Type(*pane, 12, QStringLiteral("123-456789"), Qt::Key_unknown);
    EXPECT_FALSE(IsImeOpen(pane->Editor()));  // closed for the postal code
    QInputMethodEvent more;
    more.setCommitString(QStringLiteral("0"));
    QApplication::sendEvent(pane->Editor(), &more);  // 10 bytes at most
    EXPECT_EQ(pane->Editor()->text(), QStringLiteral("123-456789"));
    // The edit stays open across the tab switch and still belongs to company 1's field.
    ClickTab(*pane, 1);
    EXPECT_EQ(pane->CurrentCompany(), 1);
    EXPECT_EQ(pane->EditingField(), 12);
    // The edit was opened for company 1, so Return must store it in Working(0) although tab 1 is
    // now shown.
    QTest::keyClick(pane->Editor(), Qt::Key_Return);
    EXPECT_EQ(JishaFieldText(pane->Working(0), 12), "123-456789");
    EXPECT_EQ(JishaFieldText(pane->Working(1), 12), "");
    Type(*pane, 6, QStringLiteral("電気工事士"));
    EXPECT_TRUE(IsImeOpen(pane->Editor()));
    Type(*pane, 1, QStringLiteral("代表"), Qt::Key_Escape);  // Esc drops the text
    EXPECT_EQ(JishaFieldText(pane->Working(1), 1), "");
    Grab(*pane, "grab_922_jisha_jouhou.png");

    pane->OnCommand(2000);
    EXPECT_TRUE(closed);
    // OK only schedules the deletion. Without this call the pane would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pane.isNull());
    EXPECT_EQ(JishaFieldText(TheJishaJouhou().Rec(0), 0), Sjis("山田電気"));
    // Company 1: name, representative, 〒, then ten empty lines and the separator; company 2:
    // eleven empty lines, the qualification, the print name and the separator.
    std::string expected = Sjis("山田電気") + "\r\n\r\n123-456789\r\n";
    // The file order is not the field order: field 12 is written third, after fields 0 and 1,
    // while fields 6 and 11 come last. Each company takes 13 field lines and one empty line.
    for (int i = 0; i < 11; ++i) expected += "\r\n";
    for (int i = 0; i < 11; ++i) expected += "\r\n";
    expected += Sjis("電気工事士") + "\r\n\r\n\r\n";
    EXPECT_EQ(ReadWholeFile(file()).value_or(""), expected);
}

// Full-width digits that reach the postal code (an input method that does not close) are
// narrowed before its 10 bytes are counted: the whole code is kept, half-width.
TEST_F(JishaJouhouPaneTest, AFullWidthPostalCodeIsNarrowedBeforeItIsCut)
{
    QPointer<CJishaJouhouPane> pane = OpenPane();
    // Eight full-width characters are 16 bytes in CP932, over the limit of 10; narrowed they are 8
    // bytes and fit.
    Type(*pane, 12, QStringLiteral("１２３－４５６７"));
    EXPECT_EQ(JishaFieldText(pane->Working(0), 12), "123-4567");
    QApplication::processEvents();  // a cut is told once the edit has returned
    EXPECT_TRUE(messages.Messages().empty());
}

// A paste longer than the print name's 36 bytes keeps what fits and says so, as a grid cell does,
// rather than being dropped whole.
TEST_F(JishaJouhouPaneTest, ALongPasteIsCutAtTheFieldsWidthAndTheUserTold)
{
    QPointer<CJishaJouhouPane> pane = OpenPane();
    QTest::mouseClick(pane, Qt::LeftButton, {}, pane->FieldBox(11).center());
    ASSERT_EQ(pane->EditingField(), 11);
    // The 26 characters take 52 bytes at 2 bytes each. 36 bytes hold the first 18, so the cut
    // falls between characters.
    QGuiApplication::clipboard()->setText(QStringLiteral("株式会社山田電気設備工業所東京本社営業部工事課第一係"));
    QTest::keyClick(pane->Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pane->Editor()->text(), QStringLiteral("株式会社山田電気設備工業所東京本社営"));
    QTest::keyClick(pane->Editor(), Qt::Key_Return);
    EXPECT_EQ(JishaFieldText(pane->Working(0), 11), Sjis("株式会社山田電気設備工業所東京本社営"));
    // The message is posted, not shown inside the key handling, so events must run before it can
    // be counted.
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, SjisCutMessage(36));
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Information);
    pane->OnCommand(2001);
}

}  // namespace

namespace {

TEST_F(JishaJouhouPaneTest, CancelLeavesTheFileAsItWas)
{
    // A file of one line fills the first field of company 1 and leaves the others empty.
    ASSERT_TRUE(WriteFileAtomic(file(), "A\r\n"));
    TheJishaJouhou().Load();
    // The snapshot covers the whole folder, so a stray new file would fail the test as well as a
    // changed one.
    const auto before = FolderSnapshot(dataFolder());
    CJishaJouhouPane* pane = OpenPane();
    Type(*pane, 0, QStringLiteral("変更"));
    Type(*pane, 1, QStringLiteral("途中"), Qt::Key_unknown);  // still open at cancel
    pane->OnCommand(2001);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FolderSnapshot(dataFolder()), before);
    EXPECT_EQ(JishaFieldText(TheJishaJouhou().Rec(0), 0), "A");
}

TEST_F(JishaJouhouPaneTest, DestroyedWithTheWorkAreaItSavesUnsavedEditsIncludingAnOpenEdit)
{
    CJishaJouhouPane* pane = OpenPane();
    bool closed = false;
    QObject::connect(pane, &CJishaJouhouPane::closed, [&] { closed = true; });
    Type(*pane, 0, QStringLiteral("Ａ社"));
    ClickTab(*pane, 1);
    Type(*pane, 9, QStringLiteral("03-1111-2222"), Qt::Key_unknown);
    // The pane pointer dangles from here on; the checks use only the flag and the file.
    view_.reset();  // the work area closes: the view goes and the pane with it
    EXPECT_TRUE(closed);
    // A separate object reads the file, so the result cannot come from the global records in
    // memory.
    CJishaJouhou back;
    back.Load();
    EXPECT_EQ(JishaFieldText(back.Rec(0), 0), Sjis("Ａ社"));
    EXPECT_EQ(JishaFieldText(back.Rec(1), 9), "03-1111-2222");
}

TEST_F(JishaJouhouPaneTest, FailedSaveAfterOkKeepsThePaneAndTheGlobalRecords)
{
    std::filesystem::create_directory(file());  // a folder where the file should be: cannot be written
    CJishaJouhouPane* pane = OpenPane();
    Type(*pane, 0, QStringLiteral("新社名"));
    pane->OnCommand(2000);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("設定は保存されていません"), std::string::npos)
        << messages.Messages()[0].text;
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->IsModified());
    // The global records take the new name only when the file has been written, so a failed save
    // leaves memory and disk in agreement.
    EXPECT_EQ(JishaFieldText(TheJishaJouhou().Rec(0), 0), "");
    std::filesystem::remove(file());
    pane->OnCommand(2000);  // the second try goes through
    EXPECT_EQ(JishaFieldText(TheJishaJouhou().Rec(0), 0), Sjis("新社名"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Controls which picture editor can be found. PATH and the two LOGO_PAINTER variables belong to
// the whole process and are inherited by the started editor, so they are set before each test and
// put back after it.
class LogoEditorTest : public JishaJouhouPaneTest {
protected:
    void SetUp() override
    {
        JishaJouhouPaneTest::SetUp();
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dataFolder() / "nothing-here").c_str(), 1);  // no desktop opener
        unsetenv("LOGO_PAINTER_HOLD");
        unsetenv("LOGO_PAINTER_SEEN");
    }
    void TearDown() override
    {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("LOGO_PAINTER_HOLD");
        unsetenv("LOGO_PAINTER_SEEN");
        JishaJouhouPaneTest::TearDown();
    }
    std::string oldPath_;
};

TEST_F(LogoEditorTest, TheEditorGetsABlankLogoBlocksASecondStartAndItsPictureIsReloaded)
{
    const auto painter = BuiltFolder() / "LogoPainter";
    ASSERT_TRUE(std::filesystem::exists(painter));
    // The path of the program and the %1 are quoted separately, so that each stays one word if it
    // contains a space.
    ASSERT_TRUE(Registry::SetValue(kPaintEditCommandKey, "", "\"" + painter.string() + "\" \"%1\""));
    const auto hold = dataFolder() / "release", seen = dataFolder() / "seen.bmp";
    // The helper runs until the hold file exists, which lets the test look at the pane while the
    // editor is open. The other variable names the file where it leaves the picture it was given.
    setenv("LOGO_PAINTER_HOLD", hold.c_str(), 1);
    setenv("LOGO_PAINTER_SEEN", seen.c_str(), 1);

    CJishaJouhouPane* pane = OpenPane();
    ClickTab(*pane, 1);  // company 2's logo
    pane->OnCommand(2100);
    ASSERT_TRUE(pane->IsEditorRunning());
    const pid_t pid = pane->EditorPid();
    EXPECT_FALSE(pane->Button(2100)->isEnabled());
    pane->OnCommand(2100);  // nothing while it runs
    EXPECT_EQ(pane->EditorPid(), pid);
    ClickTab(*pane, 0);  // the edited logo is still company 2's

    ASSERT_TRUE(WriteFileAtomic(hold, "go"));
    // Runs the event loop while it waits, so the pane can notice the end of the process; it gives
    // up after 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!pane->IsEditorRunning(), 15000);
    EXPECT_TRUE(pane->Button(2100)->isEnabled());
    EXPECT_EQ(ReadWholeFile(seen).value_or(""), CJishaLogo::BlankLogo());  // written before the start
    // The picture goes to the company whose logo was being edited, index 1, although tab 0 was
    // shown when the editor ended. Logo 0 stays unloaded.
    const CJishaLogo& logo = TheJishaJouhou().Logo(1);
    ASSERT_TRUE(logo.IsLoaded());
    int w = 0, h = 0;
    logo.GetSize(w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_FALSE(TheJishaJouhou().Logo(0).IsLoaded());
    ClickTab(*pane, 1);
    Grab(*pane, "grab_922_jisha_logo.png");
    EXPECT_TRUE(messages.Messages().empty());
    delete pane;
}

TEST_F(LogoEditorTest, ClosingThePaneEndsARunningEditor)
{
    const auto painter = BuiltFolder() / "LogoPainter";
    ASSERT_TRUE(Registry::SetValue(kPaintOpenCommandKey, "", painter.string() + " %1"));
    // This file is never created, so the editor cannot end by itself and only Close can stop it.
    setenv("LOGO_PAINTER_HOLD", (dataFolder() / "never").c_str(), 1);
    CJishaJouhouPane* pane = OpenPane();
    pane->OnCommand(2100);
    ASSERT_TRUE(pane->IsEditorRunning());
    const pid_t pid = pane->EditorPid();
    pane->Close();
    // Signal 0 sends nothing and only asks whether the process exists. A process that has ended
    // but was not waited for still counts as existing, so failure here proves both steps.
    EXPECT_NE(::kill(pid, 0), 0);  // ended and collected
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(LogoEditorTest, WithoutAnEditorTheUserIsTold)
{
    CJishaJouhouPane* pane = OpenPane();
    pane->OnCommand(2100);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "ペイント（mspaint.exe）が見つかりません。");
    EXPECT_EQ(messages.Messages()[0].caption, "ロゴ作成エラー");
    EXPECT_FALSE(pane->IsEditorRunning());
    // The editor is looked for before the blank logo is written, so a failed start leaves no file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(CJishaLogo::FilePath(0)));  // no blank logo either
    delete pane;
}

// The command is split without a shell: quotes group words, ; is an ordinary word, and %1 becomes
// the logo path as part of one word even with a space in it. %systemroot% is replaced in either
// letter case, here by /win, and backslashes stay. A command without %1 still starts but does not
// open the logo, and one without a program gives no result.
TEST(LogoEditorCommandTest, RegistryCommandsAreSplitIntoWordsWithThePathAsOneWord)
{
    const std::filesystem::path logo = "/data/my logo/自社ロゴ.bmp";
    struct Case {
        const char* value;
        std::vector<std::string> words;  // program first
        bool opensLogo;
    } cases[] = {
        {"\"%systemroot%\\system32\\mspaint.exe\" \"%1\"", {"/win\\system32\\mspaint.exe", logo.string()}, true},
        {"%SystemRoot%\\paint.exe %1", {"/win\\paint.exe", logo.string()}, true},
        {"/usr/bin/editor --file=%1 ; rm -rf /", {"/usr/bin/editor", "--file=" + logo.string(), ";", "rm", "-rf", "/"}, true},
        {"  editor  ", {"editor"}, false},
        {"", {}, false},
        {"\"\"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto cmd = EditorFromCommandLine(c.value, logo, "/win");
        if (c.words.empty()) {
            EXPECT_FALSE(cmd.has_value());
            continue;
        }
        ASSERT_TRUE(cmd.has_value());
        std::vector<std::string> words{cmd->program.string()};
        words.insert(words.end(), cmd->args.begin(), cmd->args.end());
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(cmd->opensFile, c.opensLogo);
    }
}

TEST_F(JishaJouhouPaneTest, BrowseTakesOnlySoundBitmapsAndKeepsTheOldLogoOtherwise)
{
    const auto logoPath = CJishaLogo::FilePath(0);
    const std::string old = Bitmap24(10, 10, 0, 0, 255);
    ASSERT_TRUE(WriteFileAtomic(logoPath, old));
    TheJishaJouhou().Logo(0).Load(0);
    const auto hostile = dataFolder() / "bad.bmp", good = dataFolder() / "good.bmp";
    std::string bad = Bitmap24(40, 20, 0, 255, 0);
    // Keeps the 54 header bytes and 6 bytes of pixels, while the header still promises 40 x 20
    // pixels, or 2,400 bytes.
    bad.resize(60);
    ASSERT_TRUE(WriteFileAtomic(hostile, bad));
    ASSERT_TRUE(WriteFileAtomic(good, Bitmap24(40, 20, 0, 255, 0)));

    CJishaJouhouPane* pane = OpenPane();
    ScriptedDialogs dialogs;
    auto choose = [](const std::filesystem::path& path) {
        return [path](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(path.string()));
            // The qualified call passes over QFileDialog's own done() and closes the dialog at
            // once with the selected file.
            files->QDialog::done(QDialog::Accepted);
        };
    };
    // The answer is queued first because the dialog opens and closes inside OnCommand.
    dialogs.Answer(choose(hostile));
    pane->OnCommand(2101);
    EXPECT_EQ(messages.Messages().size(), 1u);
    // A refused bitmap leaves both the stored file and the loaded logo, still 10 pixels wide, as
    // they were.
    EXPECT_EQ(ReadWholeFile(logoPath).value_or(""), old);
    int w = 0, h = 0;
    TheJishaJouhou().Logo(0).GetSize(w, h);
    EXPECT_EQ(w, 10);

    dialogs.Answer(choose(good));
    pane->OnCommand(2101);
    EXPECT_EQ(ReadWholeFile(logoPath).value_or(""), Bitmap24(40, 20, 0, 255, 0));
    TheJishaJouhou().Logo(0).GetSize(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    delete pane;
}

TEST_F(JishaJouhouPaneTest, DrawCopiesUnscaledIntoALargerBoxAndStretchesIntoASmallerOne)
{
    ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(0), Bitmap24(20, 10, 0, 0, 255)));
    CJishaLogo logo;
    logo.Load(0);
    QImage canvas(100, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is saved and its pixels are read.
        QPainter p(&canvas);
        DrawJishaLogo(p, logo, QRect(5, 5, 40, 30));   // larger: 20 x 10 at the corner
        DrawJishaLogo(p, logo, QRect(60, 5, 10, 30));  // narrower: stretched over the whole box
    }
    canvas.save(QString::fromStdString((BuiltFolder() / "grab_jisha_logo_draw.png").string()));
    // At corner (5, 5) a 20 x 10 logo covers x 5 to 24 and y 5 to 14, so (24, 14) is its last
    // pixel. The second box is 10 wide, less than the logo's 20, and is filled to its own last
    // pixel, (69, 34).
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(24, 14), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(25, 14), QColor(Qt::white));  // not scaled up
    EXPECT_EQ(canvas.pixelColor(24, 15), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(69, 34), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(70, 34), QColor(Qt::white));

    // Hostile bitmaps never load, so nothing is drawn.
    std::string hostile = Bitmap24(20, 10, 0, 0, 255);
    // Bytes 10 to 13 hold the offset of the pixels, normally 54. The two changes make it
    // 0x7F00007F, far beyond the 654 bytes of the file.
    hostile[10] = '\x7f';
    hostile[13] = '\x7f';
    ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(0), hostile));
    // The same object held a good logo before, so this also shows that a failed load does not
    // leave the old picture to be drawn.
    logo.Load(0);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        DrawJishaLogo(p, logo, QRect(5, 5, 40, 30));
    }
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}

}  // namespace

namespace {

TEST_F(JishaJouhouPaneTest, HelpCommandsOpenTheGuideAtThePanesPages)
{
    QStringList opened;
    // Stands in for the browser: it records only the page's fragment and reports success.
    SetHelpOpener([&](const QUrl& url) {
        opened << url.fragment();
        return true;
    });
    CJishaJouhouPane* pane = OpenPane();
    EXPECT_TRUE(pane->OnCommand(31121));
    EXPECT_TRUE(pane->OnCommand(57670));
    // A command the pane does not know returns false and opens no page.
    EXPECT_FALSE(pane->OnCommand(32100));
    // The opener is global and refers to the local list, so it must be removed before the test
    // returns.
    SetHelpOpener(nullptr);
    EXPECT_EQ(opened, QStringList({"72541", "72547"}));
    delete pane;
}

}  // namespace
