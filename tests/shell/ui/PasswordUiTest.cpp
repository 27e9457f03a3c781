#include <gtest/gtest.h>

#include "ids/ShellIds.h"
#include <QImage>
#include <fstream>

#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "shell/ui/KyuukeiDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"
#include "ShellFixture.h"

namespace {

using namespace ShellIds;
using PasswordUiTest = ShellUiTest;

std::string Stored()
{
    return Registry::GetValue(Registry::kPasswordKey, Registry::kPasswordValue).value_or("");
}

// A converter in the program folder that notes the argument it was started with.
std::filesystem::path PlantConverter(const std::filesystem::path& folder)
{
    const auto marker = folder / "converter-ran";
    {
        std::ofstream s(folder / "ShizaiHenkoki");
        s << "#!/bin/sh\nprintf '%s' \"$1\" > '" << marker.string() << "'\n";
    }
    std::filesystem::permissions(folder / "ShizaiHenkoki", std::filesystem::perms::owner_all);
    return marker;
}

TEST_F(PasswordUiTest, AskedAtStartUpUntilRight)
{
    ASSERT_TRUE(UserPassword::StoreNew("pw"));
    const auto marker = PlantConverter(programFolder());
    bool stayedOpen = false;
    QString title;
    dialogs.Answer([&](QDialog& dlg) {
        title = dlg.windowTitle();
        TypeAndPress(dlg, kCtlPassword, QStringLiteral("wrong"), kIdOk);
        stayedOpen = dlg.isVisible();
        TypeAndPress(dlg, kCtlPassword, QStringLiteral("pw"), kIdOk);
    });
    app = std::make_unique<CSekisanApp>();
    ASSERT_TRUE(app->InitInstance());
    // The question comes from the main menu's start-up timer.
    ASSERT_TRUE(WaitUntil([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, QStringLiteral("パスワード"));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "パスワードが一致しません。");
    QTest::qWait(20);
    EXPECT_TRUE(app->MainFrame()->isVisible());
    // Then the converter ran, with the standard material table's full path, and was waited for.
    ASSERT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(*ReadWholeFile(marker), (programFolder() / "MASTER" / "標準材料表2.mdb").string());
}

TEST_F(PasswordUiTest, CancelAtStartUpClosesTheProgram)
{
    ASSERT_TRUE(UserPassword::StoreNew("pw"));
    const auto marker = PlantConverter(programFolder());
    dialogs.Answer([](QDialog& dlg) { Press(dlg, kIdCancel); });
    app = std::make_unique<CSekisanApp>();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(app->MainFrame()->isVisible());  // the main menu shows before the question
    EXPECT_TRUE(WaitUntil([&] { return !app->MainFrame()->isVisible(); }));
    EXPECT_FALSE(std::filesystem::exists(marker));  // no converter without the password
}

TEST_F(PasswordUiTest, SettingReplacesALegacyValueWithAHash)
{
    ASSERT_TRUE(Registry::SetValue(Registry::kPasswordKey, Registry::kPasswordValue, "old"));
    dialogs.Answer([](QDialog& dlg) { TypeAndPress(dlg, kCtlPassword, QStringLiteral("old"), kIdOk); });
    Start();
    // Under load the start-up question may come after Start() returns: wait for the answer.
    ASSERT_TRUE(WaitUntil([&] { return dialogs.Pending() == 0; }));
    const std::string upgraded = Stored();
    EXPECT_TRUE(UserPassword::IsHashForm(upgraded));  // replaced after one verification

    struct States {
        bool initial, partial, right, oneMore;
        QString newAfterOneMore;
    } s{};
    dialogs.Answer([&](QDialog& dlg) {
        auto* oldEdit = Child<QLineEdit>(&dlg, kCtlOldPassword);
        auto* newEdit = Child<QLineEdit>(&dlg, kCtlNewPassword);
        s.initial = newEdit->isEnabled();
        oldEdit->setText(QStringLiteral("ol"));
        s.partial = newEdit->isEnabled();
        oldEdit->setText(QStringLiteral("old"));
        s.right = newEdit->isEnabled() && Child<QPushButton>(&dlg, kIdOk)->isEnabled();
        newEdit->setText(QStringLiteral("typed"));
        oldEdit->setText(QStringLiteral("old1"));
        s.oneMore = newEdit->isEnabled();
        s.newAfterOneMore = newEdit->text();
        oldEdit->setText(QStringLiteral("old"));
        newEdit->setText(QStringLiteral("新しい"));
        Press(dlg, kIdOk);
    });
    app->MainMenuView()->OnCommand(kCmdSetPassword);
    EXPECT_FALSE(s.initial);
    EXPECT_FALSE(s.partial);
    EXPECT_TRUE(s.right);
    EXPECT_FALSE(s.oneMore);
    EXPECT_TRUE(s.newAfterOneMore.isEmpty());
    EXPECT_TRUE(UserPassword::IsHashForm(Stored()));
    EXPECT_TRUE(UserPassword::Matches(Stored(), "新しい"));

    // Cancel changes nothing.
    const std::string before = Stored();
    dialogs.Answer([](QDialog& dlg) { Press(dlg, kIdCancel); });
    app->MainMenuView()->OnCommand(kCmdSetPassword);
    EXPECT_EQ(Stored(), before);
}

TEST_F(PasswordUiTest, AFailedStoreIsToldAndNothingChanges)
{
    Start();
    // The registry store cannot be written (a folder stands where its file goes).
    std::filesystem::create_directories(Registry::FilePath() / "x");
    bool newEnabledAtOnce = false;
    dialogs.Answer([&](QDialog& dlg) {
        newEnabledAtOnce = Child<QLineEdit>(&dlg, kCtlNewPassword)->isEnabled();
        TypeAndPress(dlg, kCtlNewPassword, QStringLiteral("abc"), kIdOk);
    });
    app->MainMenuView()->OnCommand(kCmdSetPassword);
    EXPECT_TRUE(newEnabledAtOnce);  // nothing stored: the new password is asked at once
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages.Messages()[0].text.find("abc"), std::string::npos);
}

TEST_F(PasswordUiTest, TooLongNewPasswordKeepsTheDialogOpen)
{
    Start();
    bool stayed = false;
    dialogs.Answer([&](QDialog& dlg) {
        TypeAndPress(dlg, kCtlNewPassword, QString(256, QLatin1Char('a')), kIdOk);
        stayed = dlg.isVisible();
        TypeAndPress(dlg, kCtlNewPassword, QString(255, QLatin1Char('a')), kIdOk);
    });
    app->MainMenuView()->OnCommand(kCmdSetPassword);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(UserPassword::Matches(Stored(), std::string(255, 'a')));
}

TEST_F(PasswordUiTest, BreakScreenCoversTheMainWindowUntilThePasswordIsGiven)
{
    Start();
    // No password: "休憩終了" ends the break at once.
    QRect covered;
    QString caption;
    QImage shot;
    dialogs.Answer([&](QDialog& dlg) {
        covered = dlg.geometry();
        caption = dlg.windowTitle();
        shot = dlg.grab().toImage();
        Press(dlg, kIdCancel);
    });
    app->MainFrame()->OnCommand(kCmdBreak);
    EXPECT_EQ(covered, app->MainFrame()->frameGeometry());
    EXPECT_EQ(caption, QStringLiteral("ミトセ - 休憩"));

    // The product title stands where the main menu shows it: the texts are laid out over the
    // main window's client area (below its menu bar), not over the whole window.
    auto titleTop = [](const QImage& image) {
        for (int y = 60; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 255, 255)) return y;
        return -1;
    };
    const QImage menu = app->MainFrame()->grab().toImage();
    ASSERT_GT(titleTop(menu), 0);
    EXPECT_NEAR(titleTop(shot), titleTop(menu), 4);  // its area is a pixel smaller

    // With a password: a cancelled question keeps the break screen; the right one ends it.
    ASSERT_TRUE(UserPassword::StoreNew("pw"));
    bool stillThere = false;
    dialogs.Answer([&](QDialog& brk) {
        Press(brk, kIdCancel);  // answered by the first question below
        stillThere = brk.isVisible();
        Press(brk, kIdCancel);  // answered by the second
    });
    dialogs.Answer([](QDialog& ask) { Press(ask, kIdCancel); });
    dialogs.Answer([](QDialog& ask) { TypeAndPress(ask, kCtlPassword, QStringLiteral("pw"), kIdOk); });
    app->MainFrame()->OnCommand(kCmdBreak);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(dialogs.Titles().mid(1),
              QStringList({QStringLiteral("ミトセ - 休憩"), QStringLiteral("パスワード"), QStringLiteral("パスワード")}));
}

}  // namespace
