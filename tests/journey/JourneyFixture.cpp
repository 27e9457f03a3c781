#include "JourneyFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QMenu>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <sodium.h>

#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "common/OptionSettei.h"
#include "common/ui/ShoriButton.h"
#include "ids/ShellIds.h"
#include "platform/Clock.h"
#include "shell/HaikeiSettei.h"
#include "shell/MaterialConversion.h"
#include "shell/StartupSequence.h"
#include "shell/UserPassword.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"

namespace {

bool g_xvfb = false;

// Counts the paints delivered anywhere in the program.
class PaintWatch : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

std::filesystem::path BuiltFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace

void JourneyMode::SetXvfb(bool on) { g_xvfb = on; }
bool JourneyMode::Xvfb() { return g_xvfb; }

void JourneyTest::SetUp()
{
    base_ = std::make_unique<TempDir>();
    config_ = std::make_unique<TempDir>();
    runtime_ = std::make_unique<TempDir>();
    cache_ = std::make_unique<TempDir>();
    // An empty folder of the user's choosing, named as a Japanese office would name it.
    home_ = base_->path() / "ミトセのデータ";
    std::filesystem::create_directory(home_);
    setenv("HOBARUMITSE_HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    setenv("XDG_CACHE_HOME", cache_->path().c_str(), 1);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    Folders::SetHome({});
    Folders::SetProgramFolder({});  // the build folder, where the converter was built
    Clock::Unfreeze();
    UserPassword::SetHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    TheHaikeiSettei().Reset();
    TheCadKankyou().Reset();
    std::error_code ec;
    std::filesystem::remove_all(GrabFolder(), ec);
    std::filesystem::create_directories(GrabFolder());
}

void JourneyTest::TearDown()
{
    if (app) EndProgram();
    WriteTimings();
    TheHaikeiSettei().Reset();
    TheCadKankyou().Reset();
    UserPassword::SetHashLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    unsetenv("HOBARUMITSE_HOME");
    cache_.reset();
    runtime_.reset();
    config_.reset();
    base_.reset();
}

void JourneyTest::StartProgram()
{
    app = std::make_unique<CSekisanApp>();
    COptionSettei& options = GlobalOptionSettei();
    CSekisanApp* a = app.get();
    app->SetAtExit([a, &options] { SaveSettingsAtExit(a->SettingsLoaded(), options); });
    ASSERT_TRUE(app->InitInstance());
    // The main menu's start-up check runs once the event loop turns.
    ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists(StandardMaterialTablePath()); }))
        << "the standard material table was not built";
    ASSERT_TRUE(WaitUntil([this] { return app->MainMenuView() && app->MainMenuView()->isVisible(); }));
    if (JourneyMode::Xvfb()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainFrame()));
    }
    QTest::qWait(50);
}

void JourneyTest::EndProgram()
{
    if (!app) return;
    app->ExitInstance();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void JourneyTest::Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    // A radio button or check box in a stretched layout is wider than its clickable part:
    // the user aims at the indicator.
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(w);
        const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
        const QRect r = w->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, w);
        ClickAt(w, r.center());
        return;
    }
    ClickAt(w, w->rect().center());
}

void JourneyTest::ClickAt(QWidget* w, const QPoint& at)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

void JourneyTest::DoubleClickAt(QWidget* w, const QPoint& at)
{
    ASSERT_NE(w, nullptr);
    // As the desktop sends it: press, release, double-click, release.
    const QPointF local(at), global(w->mapToGlobal(at));
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

void JourneyTest::Commit(QWidget* w, const QString& text, bool enter)
{
    ASSERT_NE(w, nullptr);
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
    if (enter) QTest::keyClick(w, Qt::Key_Return);
}

void JourneyTest::MenuCommand(int id)
{
    QAction* a = app->MainFrame()->FindAction(id);
    ASSERT_NE(a, nullptr) << "no menu command " << id;
    // The user opens the menu first: the frame asks the view which entries are enabled then.
    for (QObject* o : a->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) emit menu->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << "menu command " << id << " is disabled";
    a->trigger();
}

void JourneyTest::OpenFromMainMenu(int button, int kind)
{
    ASSERT_EQ(app->OpenKind(), 0);
    CShoriButton* b = app->MainMenuView()->Button(button);
    ASSERT_NE(b, nullptr);
    Timed("main menu", b->Caption().toStdString(), [&] { Click(b); }, [&] { return app->OpenKind() == kind; });
    ASSERT_EQ(app->OpenKind(), kind);
}

void JourneyTest::CloseWorkArea()
{
    const std::string title = app->MainFrame()->windowTitle().toStdString();
    Timed("close", title, [&] { MenuCommand(ShellIds::kCmdCloseWorkArea); },
          [&] { return app->OpenKind() == 0; });
    ASSERT_EQ(app->OpenKind(), 0);
    ASSERT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ - メインメニュー"));
}

void JourneyTest::Timed(const std::string& step, const std::string& what, const std::function<void()>& input,
                        const std::function<bool()>& done)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    const auto start = std::chrono::steady_clock::now();
    input();
    if (done) WaitUntil(done, 20000);
    auto end = std::chrono::steady_clock::now();
    // The paints the input caused: turn the loop until a turn delivers none.
    for (int turn = 0; turn < 50; ++turn) {
        const int before = watch.paints;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.paints == before) break;
        end = std::chrono::steady_clock::now();
    }
    qApp->removeEventFilter(&watch);
    timings_.push_back({step, what, std::chrono::duration<double, std::milli>(end - start).count()});
}

std::filesystem::path JourneyTest::GrabFolder()
{
    return BuiltFolder() / "journey-grabs" / (JourneyMode::Xvfb() ? "xvfb" : "offscreen");
}

void JourneyTest::Grab(const std::string& name, QWidget* dialog)
{
    QCoreApplication::processEvents();
    QImage image;
    if (JourneyMode::Xvfb()) {
        QTest::qWait(200);  // the window manager and the server draw in their own time
        image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    } else {
        image = app->MainFrame()->grab().toImage();
        if (dialog) {
            QPainter p(&image);
            const QPoint at = dialog->mapToGlobal(QPoint(0, 0)) - app->MainFrame()->mapToGlobal(QPoint(0, 0));
            p.drawPixmap(at, dialog->grab());
        }
    }
    EXPECT_TRUE(image.save(QString::fromStdString((GrabFolder() / (name + ".png")).string()))) << name;
}

void JourneyTest::ExpectNoMessages(const char* where)
{
    for (const auto& m : messages.Messages()) ADD_FAILURE() << where << ": message \"" << m.text << "\"";
    messages.Clear();
}

bool JourneyTest::WaitUntil(const std::function<bool()>& done, int limitMs)
{
    // A safety limit for a loaded machine, not a timing check.
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (done()) return true;
        QTest::qWait(5);
    }
    return done();
}

void JourneyTest::WriteTimings() const
{
    std::ofstream file(GrabFolder() / "timings.txt");
    std::printf("\n%-18s %-40s %10s\n", "step", "what", "ms");
    file << "step\twhat\tms\n";
    for (const Timing& t : timings_) {
        std::printf("%-18s %-40s %10.1f\n", t.step.c_str(), t.what.c_str(), t.ms);
        file << t.step << '\t' << t.what << '\t' << t.ms << '\n';
    }
    std::printf("(%s; grabs and these figures in %s)\n", JourneyMode::Xvfb() ? "Xvfb and openbox" : "offscreen",
                GrabFolder().c_str());
}
