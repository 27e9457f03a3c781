// Main of the journey test. Offscreen by default (CI). With HOBARUMITSE_JOURNEY_XVFB=1 it first
// starts a virtual display and a window manager, so that every step runs in real windows with
// their frames, and grabs of the whole screen are kept beside the test program.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "JourneyFixture.h"
#include "platform/Spawn.h"
#include "platform/ui/Ime.h"
#include "platform/ui/UiSetup.h"

namespace {

bool XvfbModeWanted()
{
    const char* v = std::getenv("HOBARUMITSE_JOURNEY_XVFB");
    return v && *v && std::string(v) != "0";
}

// A display number with neither a socket nor a lock file (a server killed earlier may leave either).
int FreeDisplay()
{
    int display = 140;
    while (display < 240 && (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
                             std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")))
        ++display;
    return display;
}

bool WaitForPath(const std::filesystem::path& p, int limitMs)
{
    for (int waited = 0; waited < limitMs; waited += 20) {
        if (std::filesystem::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(p);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ChildProcess xvfb, wm;
    std::filesystem::path wmConfig, wmReady;
    if (XvfbModeWanted()) {
        const int display = FreeDisplay();
        const std::string name = ":" + std::to_string(display);
        std::string error;
        if (!xvfb.Start("Xvfb", {name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, &error) ||
            !WaitForPath("/tmp/.X11-unix/X" + std::to_string(display), 20000)) {
            std::fprintf(stderr, "the virtual display did not start: %s\n", error.c_str());
            return 1;
        }
        setenv("DISPLAY", name.c_str(), 1);
        // A plain theme and no panel: the grabs show the program's frame as a desktop draws it.
        const std::string stem = "hb-journey-openbox-" + std::to_string(getpid());
        wmConfig = std::filesystem::temp_directory_path() / (stem + ".xml");
        wmReady = std::filesystem::temp_directory_path() / (stem + ".ready");
        std::filesystem::remove(wmReady);
        std::ofstream(wmConfig) << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                                   "<theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>"
                                   "</openbox_config>\n";
        // The first road's window must not be mapped before the window manager holds the screen:
        // taken over later, it is unmapped and framed in the middle of the road. Openbox runs its
        // start-up command once it manages the screen (seconds on a busy machine), so the
        // journey waits for the file that command makes.
        if (!wm.Start("openbox", {"--config-file", wmConfig.string(), "--startup", "touch " + wmReady.string()}, {},
                      &error) ||
            !WaitForPath(wmReady, 60000)) {
            std::fprintf(stderr, "the window manager did not start: %s\n", error.c_str());
            if (wm.Started() && !wm.Poll()) wm.Terminate();
            xvfb.Terminate();
            std::filesystem::remove(wmConfig);
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        JourneyMode::SetXvfb(true);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // As the program's own main does before its first widget.
    InstallFontSubstitutions();
    int result = 0;
    {
        QApplication app(argc, argv);
        InstallQtTranslations(app);
        KeepInputMethodOutOfNumberFields(app);
        ShowLabelsAsPlainText(app);
        QApplication::setApplicationName(QStringLiteral("hobarumitse"));
        result = RUN_ALL_TESTS();
    }
    if (wm.Started() && !wm.Poll()) wm.Terminate();
    if (xvfb.Started() && !xvfb.Poll()) xvfb.Terminate();
    if (!wmConfig.empty()) std::filesystem::remove(wmConfig);
    if (!wmReady.empty()) std::filesystem::remove(wmReady);
    return result;
}
