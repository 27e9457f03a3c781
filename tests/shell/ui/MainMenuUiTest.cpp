/*
 * Runs the main menu's commands in the started program and checks what the user sees and what is
 * stored: button colours, company name, background picture, help, translated dialogs and the look
 * of a button. Modal dialogs are handled by callbacks given to the scripted dialogs before the
 * step that opens them, since that step returns only after the dialog closes. Results leave the
 * callbacks through captured locals and are checked afterwards. Tests that need settings at
 * startup write their files before starting the program. Changes to process-wide state, such as
 * the help opener and PATH, are undone before assertions that could end the test early.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <cstdlib>
#include <fstream>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QUrl>

#include "common/ui/MessageBoxService.h"
#include "ids/ShellIds.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/Help.h"
#include "platform/ui/UiSetup.h"
#include "shell/ButtonColors.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/HaikeiSetteiDlg.h"
#include "shell/ui/MainMenuView.h"
#include "common/ui/ShoriButton.h"
#include "ShellFixture.h"

namespace {

using namespace ShellIds;
using MainMenuUiTest = ShellUiTest;

// Answers the colour dialog that the button `buttonId` of `parent` opens with `color`.
void ChooseColor(ScriptedDialogs& dialogs, QDialog& parent, int buttonId, const QColor& color)
{
    // Queued before the press, because pressing the button opens the colour dialog and runs it to
    // its end. The callers are themselves inside the answer to the parent dialog, so two dialogs
    // are nested here.
    dialogs.Answer([color](QDialog& d) {
        auto* dlg = qobject_cast<QColorDialog*>(&d);
        // A failed ASSERT inside a callback leaves only that callback; the test around it goes on.
        ASSERT_TRUE(dlg);
        dlg->setCurrentColor(color);
        dlg->accept();
    });
    Press(parent, buttonId);
}

TEST_F(MainMenuUiTest, ButtonColorDialogWritesTheFileByteForByte)
{
    Start();
    QString title;
    dialogs.Answer([&](QDialog& dlg) {
        title = dlg.windowTitle();
        // The offset is the dialog's row counted from 0, not the position in the file: row 3 is
        // offset 2 and belongs to 905, whose colours the file keeps last.
        ChooseColor(dialogs, dlg, kCtlFaceColorFirst + 0, QColor(255, 0, 0));  // row 1: 901's face
        ChooseColor(dialogs, dlg, kCtlTextColorFirst + 2, QColor(0, 0, 255));  // row 3: 905's text
        Press(dlg, kIdOk);
    });
    app->MainMenuView()->OnCommand(kCmdButtonColors);
    EXPECT_EQ(title, QStringLiteral("処理ボタンの色の設定"));
    EXPECT_EQ(app->MainMenuView()->Button(901)->FaceColor(), MakeColorRef(255, 0, 0));
    EXPECT_EQ(app->MainMenuView()->Button(905)->TextColor(), MakeColorRef(0, 0, 255));
    // File order 901, 902, 903, 904, 906, 907, 905; faces default to the button-face colour.
    const std::string face = "d4 d0 c8 00";
    // Each button takes eight bytes, the face and then the text, each colour as red, green, blue
    // and a zero: 7 x 8 = 56 bytes. Red as 901's face gives the leading ff 00 00 00, and blue as
    // 905's text the closing 00 00 ff 00.
    const std::string expect = "ff 00 00 00 00 00 00 00 " + face + " 00 00 00 00 " + face + " 00 00 00 00 " +
                               face + " 00 00 00 00 " + face + " 00 00 00 00 " + face + " 00 00 00 00 " + face +
                               " 00 00 ff 00";
    // The expected text goes to bytes and back so that both sides have the same hex formatting,
    // and a failure prints readable hex.
    EXPECT_EQ(BytesToHex(*ReadWholeFile(ButtonColorFile())), BytesToHex(HexToBytes(expect)));

    // Cancel changes nothing.
    dialogs.Answer([&](QDialog& dlg) {
        // The colour dialog is accepted here and only the outer dialog is cancelled, so this shows
        // that a picked colour does not reach the button before OK.
        ChooseColor(dialogs, dlg, kCtlFaceColorFirst + 1, QColor(0, 255, 0));
        Press(dlg, kIdCancel);
    });
    app->MainMenuView()->OnCommand(kCmdButtonColors);
    EXPECT_EQ(app->MainMenuView()->Button(902)->FaceColor(), kButtonFaceColor);
}

TEST_F(MainMenuUiTest, CompanyNameAndBackgroundDialogs)
{
    Start();
    bool limited = false;
    dialogs.Answer([&](QDialog& dlg) {
        auto* edit = Child<QLineEdit>(&dlg, kCtlKaishaMei);
        edit->setText(QStringLiteral("あいうえおかきくけこさしすせそた"));  // 32 bytes
        edit->setText(edit->text() + QStringLiteral("ち"));                // 34: refused
        // The refused text must leave the previous one whole: 16 characters of two bytes make 32,
        // and the 17th would make 34. Compared inside the callback, while the edit is there to be
        // read.
        limited = edit->text() == QStringLiteral("あいうえおかきくけこさしすせそた");
        Press(dlg, kIdOk);
    });
    app->MainMenuView()->OnCommand(kCmdCompanyName);
    EXPECT_TRUE(limited);
    EXPECT_EQ(TheHaikeiSettei().CompanyName(), *Utf8ToCp932("あいうえおかきくけこさしすせそた"));

    // A picture whose header lies about its size: stored, but not drawn, and nothing breaks.
    const auto bad = dataFolder() / "bad.bmp";
    std::string bmp = "BM" + std::string(60, '\0');
    // The header claims 10 x 10 pixels at 24 bits. A row of 30 bytes is padded to 32, so the
    // picture would need 320 bytes, but only 8 of the file's 62 follow the 54 bytes of headers.
    bmp[14] = 40;
    bmp[18] = 10;
    bmp[22] = 10;
    bmp[26] = 1;
    bmp[28] = 24;
    ASSERT_TRUE(WriteFileAtomic(bad, bmp));
    dialogs.Answer([&](QDialog& dlg) {
        SetText(dlg, kCtlHaikeiPath, QString::fromStdString(bad.string()));
        Child<QRadioButton>(&dlg, kCtlHaikeiTile)->setChecked(true);
        Press(dlg, kIdOk);
    });
    app->MainMenuView()->OnCommand(kCmdBackground);
    EXPECT_EQ(TheHaikeiSettei().BackgroundPath(), bad.string());

    // A chosen file whose path is longer than the settings file keeps is refused aloud; one that
    // fits replaces the edit's text.
    {
        CHaikeiSetteiDlg dlg(QString(), HaikeiPlacement::Stretch);
        auto* edit = Child<QLineEdit>(&dlg, kCtlHaikeiPath);
        // In CP932 the folder part takes 6 bytes, the 40 characters 80 and the extension 4, which
        // gives the 90 bytes named in the message.
        dlg.TakeChosenFile(QStringLiteral("/写真/") + QString(40, QChar(0x80CC)) + QStringLiteral(".bmp"));
        EXPECT_TRUE(edit->text().isEmpty());
        // Exactly one message also means that storing the damaged picture above raised none.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.find("長すぎます（80バイトまで。今は90バイト）"), std::string::npos)
            << messages.Messages()[0].text;
        dlg.TakeChosenFile(QStringLiteral("/写真/背景.bmp"));
        EXPECT_EQ(edit->text(), QStringLiteral("/写真/背景.bmp"));
    }
    // Still Tile from the accepted dialog: the one built directly above started with Stretch but
    // was never accepted, so it stored nothing.
    EXPECT_EQ(TheHaikeiSettei().Background().placement, HaikeiPlacement::Tile);
    EXPECT_FALSE(TheHaikeiSettei().Background().IsBitmap());
    // Grabbing the view makes it paint, which exercises drawing with a stored path that gives no
    // bitmap.
    EXPECT_FALSE(app->MainMenuView()->grab().isNull());
}

TEST_F(MainMenuUiTest, AValidPictureIsDrawnAsPlaced)
{
    // A 2 x 2 bitmap, 24 bits, bottom row first: blue blue / red red (top row red).
    std::string bmp = HexToBytes(
        "42 4d 46 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 02 00 00 00 02 00 00 00 01 00 18 00"
        "00 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        "ff 00 00 ff 00 00 00 00  00 00 ff 00 00 ff 00 00");
    const auto path = dataFolder() / "tile.bmp";
    ASSERT_TRUE(WriteFileAtomic(path, bmp));
    Start();
    TheHaikeiSettei().SetBackground(path.string(), HaikeiPlacement::Tile);
    ASSERT_TRUE(TheHaikeiSettei().Background().IsBitmap());
    const QImage shot = app->MainMenuView()->grab().toImage();
    const int bottom = shot.height() - 1;
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(255, 0, 0));        // top row of the first tile
    // With tiles of 2 x 2 from the top left corner, x = 3 is the right column of the second tile
    // and y = 1 its bottom row.
    EXPECT_EQ(shot.pixelColor(3, 1), QColor(0, 0, 255));        // bottom row of the second
    // Even rows are red, so this takes the last even row, whatever the view's height: a bottom of
    // 599 gives 598, and 600 stays 600. It shows that the tiles reach the lower edge.
    EXPECT_EQ(shot.pixelColor(0, bottom - (bottom % 2)), QColor(255, 0, 0));
}

TEST_F(MainMenuUiTest, HelpWithNoProgramToShowItSaysWhereTheGuideIs)
{
    Start();
    // No browser: an xdg-open that finds nothing ends with status 3.
    TempDir bin;
    {
        // The enclosing block closes the stream, so the script is completely written before
        // anything runs it.
        std::ofstream s(bin.path() / "xdg-open");
        s << "#!/bin/sh\nexit 3\n";
    }
    std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH now holds this folder alone, so no installed xdg-open can be found. The script still
    // runs because it names its shell by absolute path.
    setenv("PATH", bin.path().c_str(), 1);
    app->MainFrame()->FindAction(kCmdUsersGuide)->trigger();
    // The exit status arrives only after the process has ended, so the message has to be waited
    // for. The second command below gets no wait, which is how "at once" is tested.
    const bool told = WaitUntil([&] { return !messages.Messages().empty(); });
    // Not even xdg-open: told at once.
    setenv("PATH", (bin.path() / "none").c_str(), 1);
    app->MainFrame()->FindAction(kCmdHelpIndex)->trigger();
    // Restored before the assertions: a failed ASSERT returns from the test, and the changed PATH
    // would stay in force for later tests in this process.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(told);
    ASSERT_EQ(messages.Messages().size(), 2u);
    const QUrl page = HelpUrl(kHelpUsersGuide);
    EXPECT_EQ(messages.Messages()[0].text, HelpFailureText(page).toStdString());
    EXPECT_NE(messages.Messages()[0].text.find(page.toLocalFile().toStdString()), std::string::npos);
    EXPECT_NE(messages.Messages()[0].text.find("見つかりません"), std::string::npos);
}

TEST_F(MainMenuUiTest, HelpOpensTheGuideAtTheContext)
{
    Start();
    std::vector<QUrl> opened;
    SetHelpOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    app->MainFrame()->FindAction(kCmdUsersGuide)->trigger();
    app->MainFrame()->FindAction(kCmdHelpIndex)->trigger();
    // The opener holds a reference to a local of this test, so it must be removed before any
    // ASSERT can return.
    SetHelpOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("72537"));
    EXPECT_EQ(opened[1].fragment(), QStringLiteral("72538"));
    for (const QUrl& u : opened) {
        // The local path leaves out the fragment, so it names the page file itself; the fragment
        // is then looked up as an anchor in it.
        QFile page(u.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << u.toString().toStdString();
        EXPECT_TRUE(page.readAll().contains(QStringLiteral("id=\"%1\"").arg(u.fragment()).toUtf8()));
    }
}

TEST_F(MainMenuUiTest, ThePictureDialogReadsJapaneseAndOpensWhereThePictureIs)
{
    InstallQtTranslations(*qApp);
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    const auto folder = dataFolder() / "写真";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomic(folder / "背景.bmp", "BM"));
    CHaikeiSetteiDlg dlg(QString::fromStdString((folder / "背景.bmp").string()), HaikeiPlacement::Stretch);
    QString opened;
    QStringList texts;
    QImage shot;
    dialogs.Answer([&](QDialog& d) {
        auto* w = &d;
        auto* files = qobject_cast<QFileDialog*>(w);
        // For any other dialog the captured values stay empty, and the folder comparison below
        // fails.
        if (!files) return;
        opened = files->directory().absolutePath();
        for (auto* b : files->findChildren<QPushButton*>()) texts << b->text();
        for (auto* l : files->findChildren<QLabel*>()) texts << l->text();
        w->resize(640, 420);
        // Lets the event loop lay out and paint the dialog at its new size before it is grabbed.
        QTest::qWait(50);
        shot = w->grab().toImage();
        files->reject();
    });
    Child<QPushButton>(&dlg, kCtlHaikeiBrowse)->click();
    EXPECT_EQ(opened, QString::fromStdString(folder.string()));
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("キャンセル"))) << texts.join(' ').toStdString();
    EXPECT_FALSE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Cancel")));
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString((std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                      "BackgroundPictureFileDialog.png").string()));
    // Without a picture: the user's pictures folder when there is one, else the home folder.
    const QString start = CHaikeiSetteiDlg::StartFolder(QString());
    // The result depends on the machine's folders, so either the home folder or another existing
    // folder is accepted.
    EXPECT_TRUE(start == QDir::homePath() || QDir(start).exists()) << start.toStdString();
}

TEST_F(MainMenuUiTest, MessageBoxesUseQtsJapaneseButtons)
{
    InstallQtTranslations(*qApp);
    MessageBoxService service;
    QStringList texts;
    QString caption;
    dialogs.Answer([&](QDialog& box) {
        caption = box.windowTitle();
        // Removes the mnemonic mark from a copy of the text; the button keeps its own.
        for (auto* b : box.findChildren<QPushButton*>()) texts << b->text().remove(QLatin1Char('&'));
        for (auto* b : box.findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral("いいえ"))) b->click();
    });
    EXPECT_EQ(service.Show({"削除しますか？", "削除の確認", MsgIcon::Question, MsgButtons::YesNo, IDNO}), IDNO);
    EXPECT_EQ(caption, QStringLiteral("削除の確認"));
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("はい"))) << texts.join(' ').toStdString();
}

TEST_F(MainMenuUiTest, TheMarkFramesTheCaptionOnePixelOutside)
{
    // The mark runs from (x - 1, y - 2) to (x + text width + 2, y + text height + 1), the right
    // and bottom ends excluded: (text width + 3) by (text height + 3) pixels.
    QWidget parent;
    parent.resize(300, 200);
    CShoriButton b;
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(20);
    ASSERT_TRUE(b.Create(906, &parent, QRect(10, 10, 240, 120), 0, font, MakeColorRef(255, 255, 255),
                         MakeColorRef(255, 0, 0), true));
    b.SetHighlight(true);
    const QImage shot = b.grab().toImage();
    // The bounds start inside out, so the first red pixel sets all four. If none is found, the
    // width comes to -1 - 240 + 1 = -240 for this button and the comparison fails.
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(255, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const QFontMetrics m(font);
    // Both bounds are inclusive, hence the + 1. A caption 80 pixels wide needs red columns from x
    // - 1 to x + 81, which are 83.
    EXPECT_EQ(right - left + 1, m.horizontalAdvance(b.Caption()) + 3);
    EXPECT_EQ(bottom - top + 1, m.height() + 3);
}

TEST_F(MainMenuUiTest, ScreenshotOfTheMainMenu)
{
    // Both files must exist before the program starts, so that the first menu shown already has
    // the names.
    ASSERT_TRUE(WriteFileAtomic(HaikeiSettingsFile(), *Utf8ToCp932("使用者 = 山田電設株式会社\r\n")));
    ASSERT_TRUE(WriteFileAtomic(DealerFile(), *Utf8ToCp932("販売店　東京システムサービス\r\n")));
    // The user's colours for the seven buttons (slot order 901, 902, 905, 903, 904, 906, 907).
    ButtonColorTable colors{};
    const ColorRef faces[7] = {MakeColorRef(70, 130, 200), MakeColorRef(90, 170, 110),
                               MakeColorRef(200, 120, 60), MakeColorRef(230, 190, 70),
                               MakeColorRef(170, 110, 190), MakeColorRef(200, 80, 90),
                               MakeColorRef(80, 160, 170)};
    for (int slot = 0; slot < 7; ++slot) colors[slot] = {faces[slot], MakeColorRef(255, 255, 255)};
    colors[3].text = 0;  // dark letters on the light face
    ASSERT_TRUE(SaveButtonColors(colors));
    Start();
    CMainFrame* frame = app->MainFrame();
    frame->resize(1024, 768);
    QTest::qWait(20);
    const QImage shot = frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Kept beside the test program (build/screenshots/main-menu.png), wherever it is run from.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/main-menu.png")));
    // The plain background colour shows between the buttons, and a button shows its face.
    const QWidget* view = app->MainMenuView();
    // The picture is of the whole frame, so points of the view and its buttons are converted to
    // frame coordinates first.
    const QPoint corner = view->mapTo(frame, QPoint(5, view->height() - 5));
    EXPECT_EQ(shot.pixelColor(corner), QColor(110, 110, 120));
    const CShoriButton* b = app->MainMenuView()->Button(903);
    const QPoint inButton = b->mapTo(frame, QPoint(6, b->height() - 6));
    // Index 3 is the slot of button 903, since 905 takes slot 2.
    EXPECT_EQ(shot.pixelColor(inButton), ToQColor(faces[3]));
}

}  // namespace
