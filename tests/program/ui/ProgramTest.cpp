// The program started as a user starts it: a process of its own on a data folder, next to other
// copies, and under a real window manager on a virtual display.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <cstdio>
#include <optional>
#include <deque>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/InstanceLock.h"
#include "platform/Spawn.h"
#include "shell/ProgramInfo.h"
#include "support/Environment.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"
#include "updater/ScriptFixture.h"

namespace {

// Where things are in the program's window on the test's desktop (1024x768, a 40-pixel panel
// strip), from the client area's top left: the main menu's 歩掛材料 button and the first major
// category cell of the material categories.
const QPoint kMaterialsButton(510, 475);
const QPoint kFirstMajorCell(489, 184);
// The main menu's 積算管理 button, the first drawer of the cabinet, the first card of the job
// list, the composition's 工事総括を開く button and the summary's first 名称 cell.
const QPoint kLedgerButton(145, 404);
const QPoint kFirstDrawer(198, 172);
const QPoint kFirstCard(206, 187);
const QPoint kSummaryButton(240, 124);
const QPoint kFirstSummaryCell(194, 170);

std::filesystem::path BuiltFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Polls `done` (a safety limit for a loaded machine, not a timing check).
bool WaitFor(const std::function<bool()>& done, int limitMs = 60000)
{
    // By the clock: on a loaded machine each look (a program run) can take longer than the pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// The output of a program run with `args` (no shell), or nothing when it failed.
std::optional<std::string> Output(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) return std::nullopt;
    return out;
}

bool InPath(const char* program) { return Output({"sh", "-c", std::string("command -v ") + program}).has_value(); }

// The id of the program's window (the first client the window manager lists), or "".
std::string ClientWindow()
{
    const auto clients = Output({"xprop", "-root", "_NET_CLIENT_LIST"});
    if (!clients) return {};
    const auto hash = clients->find("# ");
    if (hash == std::string::npos) return {};
    return clients->substr(hash + 2, clients->find_first_of(",\n", hash + 2) - hash - 2);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1);
        // The lock used to live there; it must hold without it.
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        // The program first, then the window manager and the display.
        for (auto it = started_.rbegin(); it != started_.rend(); ++it)
            if (!it->Poll()) it->Terminate();
        unsetenv("HOBARUMITSE_HOME");
    }

    ChildProcess& Start(const std::filesystem::path& home, const std::filesystem::path& program = BuiltFolder() / "Hobarumitse")
    {
        setenv("HOBARUMITSE_HOME", home.c_str(), 1);
        started_.emplace_back();
        std::string error;
        EXPECT_TRUE(started_.back().Start(program, {}, {}, &error)) << error;
        return started_.back();
    }
    // The main menu is up once its start-up check had the converter build the material table.
    static bool MainMenuUp(const std::filesystem::path& home)
    {
        return std::filesystem::exists(home / "MASTER" / "標準材料表2.mdb");
    }

    // A virtual display of 1024x768 under a window manager that keeps a 40-pixel strip at the
    // bottom for a panel; DISPLAY points at it. False when the display did not start.
    bool StartDesktop()
    {
        // A display with neither a socket nor a lock file (a server killed earlier may leave either).
        const auto free = [](int d) {
            return !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(d)) &&
                   !std::filesystem::exists("/tmp/.X" + std::to_string(d) + "-lock");
        };
        // Another run on this machine (a second build folder) may take the same number between
        // the look and the start: then this server stops at once and the next number is tried.
        bool up = false;
        for (int display = 90; display < 200 && !up; ++display) {
            if (!free(display)) continue;
            const std::string name = ":" + std::to_string(display);
            started_.emplace_back();
            EXPECT_TRUE(started_.back().Start("Xvfb", {name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}));
            ChildProcess& server = started_.back();
            setenv("DISPLAY", name.c_str(), 1);
            // Ready when it answers, not when its socket appears; and still ours a moment later.
            up = WaitFor([&] { return server.Poll().has_value() || Output({"xprop", "-root"}).has_value(); }, 20000) &&
                 !server.Poll().has_value();
            if (up) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                up = !server.Poll().has_value();
            }
        }
        if (!up) return false;
        {
            std::ofstream rc(wm_.path() / "rc.xml");
            rc << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                  "<margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>"
                  "<theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme></openbox_config>\n";
        }
        started_.emplace_back();
        EXPECT_TRUE(started_.back().Start("openbox", {"--config-file", (wm_.path() / "rc.xml").string()}));
        ChildProcess& wm = started_.back();
        bool ready = false;
        WaitFor([&] {
            if (wm.Poll().has_value()) return true;  // a window manager that stopped sets no work area
            const auto area = Output({"xprop", "-root", "_NET_WORKAREA"});
            return ready = area && area->find("0, 0, 1024, 728") != std::string::npos;
        });
        EXPECT_TRUE(ready) << (wm.Poll() ? "the window manager stopped" : "no work area set");
        return ready;
    }
    // The program started on the desktop (as a user starts it there).
    ChildProcess& StartOnDesktop(const std::filesystem::path& home)
    {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ChildProcess& p = Start(home);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return p;
    }
    // The program on the office's data folder, started on a desktop with its tools, once its
    // main menu is up; null when something did not come.
    ChildProcess* ProgramOnDesktop()
    {
        for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xprop", "xdotool", "xwd"})
            if (!InPath(tool)) {
                ADD_FAILURE() << "no " << tool << " here (scripts/install-deps.sh installs it)";
                return nullptr;
            }
        if (!StartDesktop()) return nullptr;
        ChildProcess& program = StartOnDesktop(office_.path());
        return WaitFor([&] { return MainMenuUp(office_.path()); }) ? &program : nullptr;
    }

    // Data folders outlive the programs started on them (TearDown stops those first).
    TempDir config_, cache_, office_, other_, wm_;
    std::deque<ChildProcess> started_;  // references to them stay valid
};

TEST_F(ProgramTest, OneProgramPerDataFolder)
{
    const TempDir& office = office_;
    const TempDir& other = other_;
    ChildProcess& first = Start(office.path());
    ASSERT_TRUE(WaitFor([&] { return MainMenuUp(office.path()); }));
    EXPECT_FALSE(InstanceLock(office.path()).TryAcquire());
    // The first program may still be settling in (a master opened after the menu is up): wait
    // until its folder holds still, so that what follows sees only what the second one does.
    auto before = FolderSnapshot(office.path());
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto now = FolderSnapshot(office.path());
        if (now == before) break;
        before = std::move(now);
    }

    ChildProcess& second = Start(office.path());
    std::optional<ProcessStatus> ended;
    ASSERT_TRUE(WaitFor([&] { return (ended = second.Poll()).has_value(); }));
    EXPECT_TRUE(ended->Succeeded());  // silently
    EXPECT_EQ(FolderSnapshot(office.path()), before);  // not one file written, not even the options
    EXPECT_FALSE(first.Poll());

    // Another data folder runs beside it.
    ChildProcess& beside = Start(other.path());
    EXPECT_TRUE(WaitFor([&] { return MainMenuUp(other.path()); }));
    EXPECT_FALSE(beside.Poll());
    EXPECT_FALSE(first.Poll());
}

// Installed into a prefix of its own, the program answers --version and --help without a window
// or a data folder, finds the programs it starts in libexec (the material-table converter builds
// the table before the main menu comes up), and the desktop finds its entry and icons.
TEST_F(ProgramTest, InstalledProgramStartsAndFindsTheProgramsItStarts)
{
    TempDir prefix;
    const auto installLog = Output({"cmake", "--install", BuiltFolder().string(), "--prefix", prefix.path().string()});
    ASSERT_TRUE(installLog.has_value());
    const auto bin = prefix.path() / "bin" / "Hobarumitse";
    const auto helpers = prefix.path() / "libexec" / "hobarumitse";
    for (const auto& p : {bin, helpers / "ShizaiHenkoki", helpers / "LogoPainter"}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_FALSE(std::filesystem::exists(prefix.path() / "bin" / "ShizaiHenkoki"));  // not beside the program
    const auto share = prefix.path() / "share";
    for (const char* icon : {"16x16/apps/hobarumitse.png", "48x48/apps/hobarumitse.png", "256x256/apps/hobarumitse.png",
                             "scalable/apps/hobarumitse.svg"})
        EXPECT_TRUE(std::filesystem::exists(share / "icons" / "hicolor" / icon)) << icon;
    EXPECT_TRUE(std::filesystem::exists(share / "doc" / "hobarumitse" / "guide" / "index.html"));

    const auto desktop = share / "applications" / "hobarumitse.desktop";
    EXPECT_TRUE(Output({"desktop-file-validate", desktop.string()}).has_value());
    std::ifstream entry(desktop);
    std::stringstream entryText;
    entryText << entry.rdbuf();
    EXPECT_NE(entryText.str().find("Exec=" + bin.string() + "\n"), std::string::npos) << entryText.str();

    EXPECT_EQ(Output({bin.string(), "--version"}).value_or("?"), std::string("Hobarumitse ") + ProgramVersion() + "\n");
    const std::string help = Output({bin.string(), "--help"}).value_or("");
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_NE(help.find("hobarumitse.log"), std::string::npos);

    const TempDir& office = office_;
    ChildProcess& program = Start(office.path(), bin);
    EXPECT_TRUE(WaitFor([&] { return MainMenuUp(office.path()); }));
    EXPECT_FALSE(program.Poll());
}

// An XWD screen dump (as xwd writes it: 24 or 32 bits a pixel, packed, true colour) as an image.
QImage ReadXwd(const std::string& d)
{
    auto card = [&](std::size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    };
    if (d.size() < 100) return {};
    const quint32 headerSize = card(0), width = card(4), height = card(5), byteOrder = card(7),
                  bpp = card(11), bpl = card(12), rMask = card(14), gMask = card(15), bMask = card(16),
                  colours = card(19);
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    const quint32 bytes = bpp / 8;
    if ((bytes != 3 && bytes != 4) || d.size() < start + std::size_t(bpl) * height) return {};
    auto channel = [](quint32 v, quint32 mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return int((v >> shift) & 0xff);
    };
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y)
        for (quint32 x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + y * bpl + x * bytes;
            quint32 v = 0;
            for (quint32 i = 0; i < bytes; ++i)
                v |= quint32(p[byteOrder == 0 ? i : bytes - 1 - i]) << (8 * i);
            image.setPixel(int(x), int(y), qRgb(channel(v, rMask), channel(v, gMask), channel(v, bMask)));
        }
    return image;
}

int Field(const std::string& text, const std::string& label)
{
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

TEST_F(ProgramTest, TheWholeFrameFitsTheDesktopUnderAWindowManager)
{
    for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xprop", "xwd"})
        if (!InPath(tool)) HB_SKIP_OUTSIDE_CI(std::string("no ") + tool + " here (./test.sh installs it)");
    if (!StartDesktop()) HB_SKIP_OUTSIDE_CI("the virtual display did not start");
    const QRect available(0, 0, 1024, 728);

    const TempDir& office = office_;
    StartOnDesktop(office.path());
    ASSERT_TRUE(WaitFor([&] { return MainMenuUp(office.path()); }));

    // The frame: the client window grown by the frame extents the window manager reports.
    std::string id;
    QRect frame;
    auto readFrame = [&] {
        if (id.empty()) id = ClientWindow();
        if (id.empty()) return false;
        const auto info = Output({"xwininfo", "-id", id});
        const auto extents = Output({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
        if (!info || !extents || extents->find(" = ") == std::string::npos) return false;
        int l = 0, r = 0, t = 0, b = 0;
        if (std::sscanf(extents->c_str() + extents->find(" = ") + 3, "%d, %d, %d, %d", &l, &r, &t, &b) != 4) return false;
        frame = QRect(Field(*info, "Absolute upper-left X:") - l, Field(*info, "Absolute upper-left Y:") - t,
                      Field(*info, "Width:") + l + r, Field(*info, "Height:") + t + b);
        return t > 0 && available.contains(frame) && frame.bottom() == available.bottom();
    };
    const bool fits = WaitFor(readFrame, 20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    readFrame();

    // A grab of the screen beside the test program, to be looked at.
    TempDir dump;
    const auto xwd = dump.path() / "screen.xwd";
    ASSERT_TRUE(Output({"xwd", "-root", "-silent", "-out", xwd.string()}));
    std::ifstream in(xwd, std::ios::binary);
    const QImage screen = ReadXwd(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_FALSE(screen.isNull());
    screen.save(QString::fromStdString((BuiltFolder() / "ProgramWindowUnderOpenbox.png").string()));

    EXPECT_TRUE(fits) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(available.contains(frame));
    EXPECT_EQ(frame.topLeft(), available.topLeft());
    EXPECT_EQ(frame.size(), available.size());  // the whole available area, no more
    unsetenv("DISPLAY");
}

// The program's window on the test's desktop, driven through the window system.
struct ProgramWindow {
    std::string id;
    int x = 0, y = 0;  // the client area's top left on the screen

    // Waits for the window and its client area; false when it does not come.
    bool Find()
    {
        if (!WaitFor([&] { return !(id = ClientWindow()).empty(); }, 20000)) return false;
        return WaitFor([&] {
            const auto info = Output({"xwininfo", "-id", id});
            if (!info) return false;
            x = Field(*info, "Absolute upper-left X:");
            y = Field(*info, "Absolute upper-left Y:");
            return Field(*info, "Width:") > 800 && Field(*info, "Height:") > 600;
        }, 20000);
    }
    std::string Title() const { return Output({"xprop", "-id", id, "_NET_WM_NAME"}).value_or(""); }
    bool TitleHas(const char* text) const
    {
        return WaitFor([&] { return Title().find(text) != std::string::npos; }, 20000);
    }
    // Clicks (`times` in a row) at a point of the client area.
    void Click(QPoint at, int times = 1) const
    {
        EXPECT_TRUE(Output({"xdotool", "mousemove", std::to_string(x + at.x()), std::to_string(y + at.y()), "click",
                            "--repeat", std::to_string(times), "--delay", "80", "1"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // The keys a user presses everywhere, one by one: after each the program still runs and its
    // title still names the work area.
    void PressOrdinaryKeys(ChildProcess& program, const char* workArea) const
    {
        for (const char* key : {"ctrl+c", "ctrl+v", "Escape", "Delete", "F5", "ctrl+x", "Tab", "Return", "Down", "5"}) {
            ASSERT_TRUE(Output({"xdotool", "key", key}));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            ASSERT_FALSE(program.Poll()) << "the program ended at " << key;
            ASSERT_NE(Title().find(workArea), std::string::npos) << "after " << key;
        }
    }
};

// The whole screen, saved beside the test binary for looking at.
void SaveScreen(const char* file)
{
    TempDir dump;
    const auto xwd = dump.path() / "screen.xwd";
    ASSERT_TRUE(Output({"xwd", "-root", "-silent", "-out", xwd.string()}));
    std::ifstream in(xwd, std::ios::binary);
    ReadXwd(std::string(std::istreambuf_iterator<char>(in), {})).save(QString::fromStdString((BuiltFolder() / file).string()));
}

// The keys a user presses everywhere, sent by the window system to the program's window: in the
// material categories (a major category cell selected) the program keeps running.
TEST_F(ProgramTest, OrdinaryKeysInTheMaterialCategoriesLeaveTheProgramRunning)
{
    ChildProcess* started = ProgramOnDesktop();
    ASSERT_TRUE(started);
    ChildProcess& program = *started;
    ProgramWindow window;
    ASSERT_TRUE(window.Find());
    window.Click(kMaterialsButton);
    ASSERT_TRUE(window.TitleHas("歩掛材料保守")) << window.Title();
    // The first major category cell.
    window.Click(kFirstMajorCell);
    window.PressOrdinaryKeys(program, "歩掛材料保守");
    SaveScreen("ProgramKeysInMaterialCategories.png");
    EXPECT_FALSE(program.Poll());
    unsetenv("DISPLAY");
}

// The same keys in 工事総括 of a job opened from the ledger as a user opens it: the main menu's
// 積算管理, the cabinet's drawer, the job's card, the composition's 工事総括 button.
TEST_F(ProgramTest, OrdinaryKeysInTheJobSummaryLeaveTheProgramRunning)
{
    ChildProcess* started = ProgramOnDesktop();
    ASSERT_TRUE(started);
    ChildProcess& program = *started;
    // A cabinet with one drawer holding one job of this fiscal year, with one item.
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        CabinetRec cabinet;
        CopySjisField(cabinet.name, Utf8ToCp932("本社").value());
        ASSERT_TRUE(db.WriteCabinet(cabinet));
        HikidashiRec drawer;
        drawer.cabinetKey = cabinet.key;
        drawer.position = 0;
        drawer.type = 2;
        CopySjisField(drawer.name, Utf8ToCp932("一般").value());
        ASSERT_TRUE(db.WriteHikidashi(drawer));
        SekisanDaityouRec row{};
        constexpr const char* kJob = "JOB0000000001";
        CopySjisField(row.fileName, kJob);
        fixture::Set(row.kenmei1, "本社ビル電気設備工事");
        row.hikidashiKey = drawer.key;
        row.nendo = 2026;
        row.mitsumoriSakusei = PackedDate{2026, 12, 1};
        ASSERT_TRUE(db.WriteDaityou(row));
        KoujiJouhouRec header = fixture::Header(kJob, 0, "本社ビル電気設備工事", "", "M-1", "");
        header.koujiCode = row.key;
        ASSERT_TRUE(fixture::WriteHeader(header));
        ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    }
    ProgramWindow window;
    ASSERT_TRUE(window.Find());
    window.Click(kLedgerButton);
    ASSERT_TRUE(window.TitleHas("積算管理")) << window.Title();
    // The cabinet comes up a moment after the work area; a double-click on the drawer lists its jobs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    window.Click(kFirstDrawer, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    window.Click(kFirstCard);
    window.Click(kFirstCard, 2);
    ASSERT_TRUE(window.TitleHas("積算入力")) << window.Title();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    window.Click(kSummaryButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    window.Click(kFirstSummaryCell);
    window.PressOrdinaryKeys(program, "積算入力");
    SaveScreen("ProgramKeysInJobSummary.png");
    EXPECT_FALSE(program.Poll());
    unsetenv("DISPLAY");
}

// The installed updater, started by a user on an update's folder (`update FOLDER`), finds the
// installed copy by the settings file installed beside it: the script's files go into the
// installed program's folder and the data folder, and the material conversion finds the data
// folder's MASTER through the settings file's [DIR] MASTER. Every step is answered with Enter on
// its default button, as the window system delivers it.
TEST_F(ProgramTest, TheInstalledUpdaterUpdatesTheInstalledCopyFromAMedium)
{
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool", "xwd"})
        if (!InPath(tool)) HB_SKIP_OUTSIDE_CI(std::string("no ") + tool + " here (./test.sh installs it)");
    TempDir prefix, medium;
    ASSERT_TRUE(Output({"cmake", "--install", BuiltFolder().string(), "--prefix", prefix.path().string()}));
    const auto bin = prefix.path() / "bin";
    for (const char* name : {"Hobarumitse", "update", "vesoro1.ini"})
        ASSERT_TRUE(std::filesystem::exists(bin / name)) << name;

    // The data folder's material file of the old layout, and the medium: a plain file for the
    // program's folder, one for the masters, the conversion switched on.
    const auto office = office_.path();
    std::filesystem::create_directories(office / "MASTER" / "1");
    std::string record = "400400000107 A";
    record.resize(30, '-');
    ASSERT_TRUE(WriteFileAtomic(office / "MASTER" / "1" / "zai001-3.mst", record + "\r\n"));
    const std::string note = Utf8ToCp932("注釈 更新版\r\n").value();
    ASSERT_TRUE(WriteFileAtomic(medium.path() / "README.TXT", "update notes\r\n"));
    ASSERT_TRUE(WriteFileAtomic(medium.path() / "注釈.mas", note));
    ScriptLines script;
    script.Line(16) = bin.string();  // the folder the second step offers
    script.Line(18) = "1";            // convert the material files
    script.records = {"1,0,README.TXT,DOC", "1,0,注釈.mas,MASTER"};
    script.Write(medium.path() / "info.txt");

    ASSERT_TRUE(StartDesktop());
    setenv("HOBARUMITSE_HOME", office.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    started_.emplace_back();
    ChildProcess& update = started_.back();
    std::string error;
    ASSERT_TRUE(update.Start(bin / "update", {medium.path().string()}, {}, &error)) << error;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // 開始, OK on the offered folder, 更新, then OK on "システムは正常に更新されました。".
    std::optional<ProcessStatus> ended;
    for (int i = 0; i < 60 && !(ended = update.Poll()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        if (!(ended = update.Poll())) Output({"xdotool", "key", "Return"});
    }
    SaveScreen("ProgramInstalledUpdate.png");
    ASSERT_TRUE(ended.has_value()) << "the updater did not end";
    EXPECT_TRUE(ended->Succeeded());
    EXPECT_EQ(ReadWholeFile(bin / "DOC" / "README.TXT").value_or(""), "update notes\r\n");
    EXPECT_EQ(ReadWholeFile(office / "MASTER" / "注釈.mas").value_or(""), note);
    std::string converted = record;
    converted[13] = 'Z';
    EXPECT_EQ(ReadWholeFile(office / "MASTER" / "1" / "zai001-3.mst").value_or(""), converted + "\r\n");
    unsetenv("DISPLAY");
}

}  // namespace
