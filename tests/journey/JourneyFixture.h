// The journey's fixture: one running program on a data folder that starts empty, held between
// the steps of the journey, with the user's hands (clicks, typing, menu commands), scripted
// answers for the modal dialogs, step timings and a grab of each step.
#pragma once

#include <QImage>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/ui/SekisanApp.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

class QWidget;
class QPoint;

namespace JourneyMode {
// Set by the main when it put the test on a virtual display with a window manager.
void SetXvfb(bool on);
bool Xvfb();
}  // namespace JourneyMode

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- the program --------------------------------------------------------------------
    // Starts the application object as the program's main does and waits for the main menu
    // (its start-up check builds the standard material table).
    void StartProgram();
    // Shut-down as the program's main does it, the settings written at exit included.
    void EndProgram();
    const std::filesystem::path& Home() const { return home_; }

    // --- the user's hands -----------------------------------------------------------------
    // Press and release over the centre of `w` (at `at` when given).
    static void Click(QWidget* w);
    static void ClickAt(QWidget* w, const QPoint& at);
    static void DoubleClickAt(QWidget* w, const QPoint& at);
    // Text committed through the input method (how Japanese reaches a widget), then Return
    // unless `enter` is false.
    static void Commit(QWidget* w, const QString& text, bool enter = true);
    // The menu command `id` of the main frame, as the menu bar triggers it.
    void MenuCommand(int id);
    // A task button of the main menu (901-907), then the wait for its work area.
    void OpenFromMainMenu(int button, int kind);
    // The work area's close command (900), back to the main menu.
    void CloseWorkArea();

    // --- timings, grabs, messages ---------------------------------------------------------
    // Runs `input` and returns once `done` holds and the paints it caused are delivered; the
    // time from the input to that last paint is kept under `step` and `what`.
    void Timed(const std::string& step, const std::string& what, const std::function<void()>& input,
               const std::function<bool()>& done = nullptr);
    // Keeps a grab of the screen (under the window manager) or of the main frame with `dialog`
    // drawn at its place (offscreen) as <name>.png in the grab folder.
    void Grab(const std::string& name, QWidget* dialog = nullptr);
    static std::filesystem::path GrabFolder();
    // Fails with the texts of any message shown since the last call, then forgets them.
    void ExpectNoMessages(const char* where);
    static bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000);

    RecordingMessageService messages;
    ScriptedDialogs dialogs;
    std::unique_ptr<CSekisanApp> app;

private:
    struct Timing {
        std::string step, what;
        double ms;
    };
    void WriteTimings() const;

    std::unique_ptr<TempDir> base_, config_, runtime_, cache_;
    std::filesystem::path home_;
    std::vector<Timing> timings_;
};
