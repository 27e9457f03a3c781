/*
 * Plays a user at the real program: it starts the application on throw-away folders, clicks and
 * types into its widgets, and reads back ledgers, sheets, messages and printed PDFs. SetUp
 * prepares folders and environment, StartProgram builds the application on them, and TearDown ends
 * it before the folders go. Nearly every step runs through Timed, which performs an input, waits
 * for a condition and records the duration for WriteTimings. Modal dialogs are answered by
 * handlers queued in dialogs before the command that opens them, and message boxes gather in
 * messages until a check clears them. Larger helpers build on smaller ones and leave the main menu
 * or a known pane behind.
 */
#include "JourneyFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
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
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ui/ZairyouKubunWnd.h"
#include <QTableView>
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/HiroiColumns.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "support/PackedValue.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "common/SoukatuGyou.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/print/InsatsuWndModel.h"
#include "estimate/ui/SekisanInsatsuWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ids/PrintingIds.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriView.h"
#include "ledger/ui/ShubetuCombo.h"
#include "materials/bugake/ui/BugakeZaiChuubunruiPane.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "materials/bugake/ui/BugakeZaiShousaiPane.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/unit/ui/KoujiBunyaPane.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiGroupPane.h"
#include "materials/unit/ui/TantaiShousaiPane.h"
#include "materials/unit/ui/TantaiSymbolPane.h"
#include "materials/unit/ui/TantaiZaiHoshuView.h"
#include "printing/ui/InsatsuPrinter.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/KeihiListWnd.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "settings/ui/ZeiSetteiPane.h"
#include "support/FormPdf.h"
#include "common/Folders.h"
#include "common/OptionSettei.h"
#include "common/ui/ShoriButton.h"
#include "ids/ShellIds.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "shell/HaikeiSettei.h"
#include "shell/MaterialConversion.h"
#include "shell/StartupSequence.h"
#include "shell/UserPassword.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"

namespace {

// Chooses between a real X display and offscreen drawing. StartProgram waits for window exposure
// only when it is set, Grab picks its way of taking a picture by it, and GrabFolder keeps the two
// kinds of picture apart.
bool g_xvfb = false;

// Counts the paints delivered anywhere in the program.
class PaintWatch : public QObject {
public:
    int paints = 0;
    // Installed on the application object, so it sees events before their receivers do. It must
    // return false: true would swallow the event and nothing in the program would react any more.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Resolved from the running executable, so the grabs land beside the build whatever the working
// directory is. This relies on Linux's /proc; read_symlink throws if the link cannot be read.
std::filesystem::path BuiltFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace

void JourneyMode::SetXvfb(bool on) { g_xvfb = on; }
bool JourneyMode::Xvfb() { return g_xvfb; }

// Everything here must be in place before StartProgram constructs the application. The test body
// can still seed files after this and before starting, or while the program runs, because SetUp
// itself starts nothing.
void JourneyTest::SetUp()
{
    base_ = std::make_unique<TempDir>();
    config_ = std::make_unique<TempDir>();
    runtime_ = std::make_unique<TempDir>();
    cache_ = std::make_unique<TempDir>();
    // An empty folder of the user's choosing, named as a Japanese office would name it.
    home_ = base_->path() / "ミトセのデータ";
    std::filesystem::create_directory(home_);
    // The final 1 overwrites a value inherited from the shell, so a developer's own data folder
    // and settings are not used by the run.
    setenv("HOBARUMITSE_HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    setenv("XDG_CACHE_HOME", cache_->path().c_str(), 1);
    setenv("TZ", "Asia/Tokyo", 1);
    // Makes the C library take up the TZ value just set; without it, local time could still follow
    // the zone read earlier in the process.
    tzset();
    Folders::SetHome({});
    Folders::SetProgramFolder({});  // the build folder, where the converter was built
    Clock::Unfreeze();
    // libsodium's minimum cost keeps password hashing quick in the tests. The limits are
    // process-wide state, so TearDown puts the interactive ones back for whatever test runs next.
    UserPassword::SetHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    TheHaikeiSettei().Reset();
    TheCadKankyou().Reset();
    // The program reads its options once per run; each road is a run on a data folder of its own.
    GlobalOptionSettei().Reset();
    // The error code overload keeps remove_all from throwing. The folder is per suite, not per
    // test, so each set-up clears the pictures and timings an earlier test of the same suite left
    // there.
    std::error_code ec;
    std::filesystem::remove_all(GrabFolder(), ec);
    std::filesystem::create_directories(GrabFolder());
}

void JourneyTest::TearDown()
{
    // The program goes first, while its data and settings folders still exist, because its exit
    // hook saves settings. A test that already called EndProgram has an empty app here.
    // WriteTimings comes next and still finds the current test, which names its folder.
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

// Can be called again after EndProgram, for instance to run a second office on another data
// folder. Its ASSERTs return only from this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void JourneyTest::StartProgram()
{
    app = std::make_unique<CSekisanApp>();
    COptionSettei& options = GlobalOptionSettei();
    // The exit hook holds a bare pointer, since the application owns the hook's caller and a
    // shared owner is not wanted inside it. The hook must therefore not run after app has been
    // reset; EndProgram calls ExitInstance first.
    CSekisanApp* a = app.get();
    app->SetAtExit([a, &options] { SaveSettingsAtExit(a->SettingsLoaded(), options); });
    ASSERT_TRUE(app->InitInstance());
    // The main menu's start-up check runs once the event loop turns.
    ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists(StandardMaterialTablePath()); }))
        << "the standard material table was not built";
    // The table file alone does not prove the program is ready for input. Helpers such as
    // OpenFromMainMenu use the main menu's buttons straight away, so the view must exist and be
    // visible before this returns.
    ASSERT_TRUE(WaitUntil([this] { return app->MainMenuView() && app->MainMenuView()->isVisible(); }));
    if (JourneyMode::Xvfb()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainFrame()));
    }
    QTest::qWait(50);
}

void JourneyTest::EndProgram()
{
    // Makes a second call harmless, so tests may end the program themselves and TearDown need not
    // know.
    if (!app) return;
    app->ExitInstance();
    app.reset();
    // Objects released with deleteLater wait for an event loop that may not turn again. Delivering
    // their deletion now, for every receiver, keeps widgets of the ended program from lingering
    // into the next StartProgram.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks the middle of a widget through real mouse events, so the widget's own handling decides
// what happens. A null widget is a fatal failure of this helper only; the caller carries on unless
// it checks for it.
void JourneyTest::Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    // A radio button or check box in a stretched layout is wider than its clickable part:
    // the user aims at the indicator.
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton opt;
        // The style works out the indicator's place from the option's rectangle, layout direction
        // and state, so these must be copied from the widget before subElementRect is asked.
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
        // In Qt the buttons field tells what is still held after the event. On a release that is
        // nothing, while the button that caused the event remains the left one in all four.
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Delivers the text in one piece as an input method does, which key clicks cannot do for Japanese.
// It goes in at the cursor and replaces a selection, but nothing is cleared first. With enter set,
// a Return key follows to finish the entry.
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
    // Triggering a disabled action does nothing and reports nothing, so without this check a
    // forbidden command would only show up later as a puzzling wait that never ends well.
    ASSERT_TRUE(a->isEnabled()) << "menu command " << id << " is disabled";
    a->trigger();
}

// Works only from the main menu, when the open kind is 0. The button's number and the kind of work
// area it opens are separate numberings, so both are passed, as in 901 with kind 1 for the ledger.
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
    // Read before the command, because closing changes the window title back to the main menu's
    // and the timing entry should name the area that was closed.
    const std::string title = app->MainFrame()->windowTitle().toStdString();
    Timed("close", title, [&] { MenuCommand(ShellIds::kCmdCloseWorkArea); },
          [&] { return app->OpenKind() == 0; });
    ASSERT_EQ(app->OpenKind(), 0);
    ASSERT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ - メインメニュー"));
}

// The recorded time runs from just before the input to the last event turn that still painted
// something. A condition that is never met is not a failure here: the result of the wait is
// dropped, so callers check the state themselves afterwards.
void JourneyTest::Timed(const std::string& step, const std::string& what, const std::function<void()>& input,
                        const std::function<bool()>& done)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    const auto start = std::chrono::steady_clock::now();
    input();
    // If the input already fulfilled the condition, this returns without waiting. Otherwise the
    // wait polls in steps of 5 ms, which limits how finely the recorded time can be read.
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

// Gives a path such as journey-grabs/offscreen/HandOverJourney under the build folder. Outside a
// running test googletest has no current test, and the last part becomes "other".
std::filesystem::path JourneyTest::GrabFolder()
{
    // One folder for each road, so that running one road keeps the others' grabs.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return BuiltFolder() / "journey-grabs" / (JourneyMode::Xvfb() ? "xvfb" : "offscreen") /
           (test ? test->test_suite_name() : "other");
}

void JourneyTest::Grab(const std::string& name, QWidget* dialog)
{
    QCoreApplication::processEvents();
    QImage image;
    if (JourneyMode::Xvfb()) {
        QTest::qWait(200);  // the window manager and the server draw in their own time
        // Window 0 means the whole screen, so an open dialog is already in the picture and the
        // dialog argument is not needed in this branch.
        image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    } else {
        image = app->MainFrame()->grab().toImage();
        if (dialog) {
            QPainter p(&image);
            // Grabbing the frame does not include a separate dialog window, so it is painted on
            // top at its offset. A dialog at (300, 200) over a frame at (100, 50) lands at (200,
            // 150); what reaches beyond the frame's picture is cut off.
            const QPoint at = dialog->mapToGlobal(QPoint(0, 0)) - app->MainFrame()->mapToGlobal(QPoint(0, 0));
            p.drawPixmap(at, dialog->grab());
        }
    }
    EXPECT_TRUE(image.save(QString::fromStdString((GrabFolder() / (name + ".png")).string()))) << name;
}

// Turns each collected message into its own failure, then empties the list so that the next check
// reports only what came after this one.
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

// Prints the figures and writes them as tab-separated text beside the pictures. The folder name
// depends on the current test, so this has to run before that test is over.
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

void JourneyTest::ClickCell(CSpreadSheet* grid, int col, int row)
{
    ASSERT_NE(grid, nullptr);
    QWidget* vp = grid->View()->viewport();
    // The grid gives the cell's place in screen coordinates, while the click needs the viewport's.
    // The viewport is the target because a Qt scroll area takes its mouse events there.
    ClickAt(vp, vp->mapFromGlobal(grid->CellScreenRect(col, row).center()));
}

void JourneyTest::Pick(QComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    // Callers pass the result of findData directly, which is -1 when the entry does not exist;
    // this stops the pick before the combo is cleared by that index.
    ASSERT_GE(index, 0);
    combo->showPopup();
    combo->setCurrentIndex(index);
    // Setting the index from code does not send activated, which Qt keeps for choices made by the
    // user. Handlers listening for it would miss the pick without this line.
    emit combo->activated(index);
    combo->hidePopup();
}

void JourneyTest::ClickListRow(CZairyouBrowseList* list, int index)
{
    ASSERT_NE(list, nullptr);
    const QRect r = list->ListRect();
    // The index counts from 0 at the top of the visible list. With a top of 40 and rows 18 high,
    // index 2 is clicked at 40 + 36 + 9 = 85, the middle of its row. Nothing is scrolled, so the
    // row must be in view.
    ClickAt(list, QPoint(r.left() + 20, r.top() + index * list->RowHeight() + list->RowHeight() / 2));
}

void JourneyTest::ClickExpense(const std::string& step, CKeihiListWnd* list, const QString& name)
{
    ASSERT_NE(list, nullptr);
    // The entries hold their names in CP932, so the wanted name is converted before comparing
    // instead of converting every entry.
    const std::string want = Utf8ToCp932(name.toStdString()).value_or(std::string());
    int entry = -1;
    for (int e = 0; e < list->EntryCount(); ++e)
        if (SjisFieldText(list->Entries()[std::size_t(e)].name) == want) entry = e;
    ASSERT_GE(entry, 0) << "no expense " << name.toStdString();
    const QRect r = list->ListRect();
    Timed(step, "expense click", [&] {
        // Entry numbers cover the whole list, so the scroll position is taken off first: entry 12
        // with 10 as the first visible row is the third row on screen. An entry scrolled out of
        // view is not brought into it.
        ClickAt(list, QPoint(r.left() + 20, r.top() + (entry - list->FirstVisibleRow()) * list->RowHeight() + list->RowHeight() / 2));
    });
}

// Enters text in a cell and finishes with Return, checking on the way that the editor opened and
// holds exactly the text. Columns and rows count from 1 in the callers. An empty text types no
// key, so no editor opens and the check fails.
void JourneyTest::TypeInCell(const std::string& step, CSpreadSheet* grid, int col, int row, const QString& text)
{
    ASSERT_NE(grid, nullptr);
    grid->SetCurrentCol(col);
    grid->SetCurrentRow(row);
    grid->RunAction(CSpreadSheet::ActionActivateCell);
    // Typed as the user types: the first key (or the input method's text) opens the cell's edit
    // and goes into it.
    grid->View()->setFocus();
    // The widget with the focus: the cell's editor once open, else the grid's cells.
    const auto focus = [grid]() -> QWidget* { return grid->EditorWidget() ? grid->EditorWidget() : grid->View(); };
    // One character beyond ASCII sends the whole text through the input method path; mixed text is
    // not split between keys and commits.
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    } else {
        Commit(focus(), text, false);
    }
    auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
    ASSERT_TRUE(grid->GetEditMode() && edit) << "cell " << col << "," << row << " refused the edit";
    EXPECT_EQ(edit->text(), text) << "cell " << col << "," << row;
    Timed(step, "cell " + std::to_string(col) + "," + std::to_string(row), [&] { QTest::keyClick(edit, Qt::Key_Return); });
}

// Starts and ends at the main menu, and leaves the settings stored by the pane's OK button. It
// must run before the figures that depend on the tax are made.
void JourneyTest::SetTax(int percent, bool quotationWithTax, bool invoiceWithTax)
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(907, 9));
    auto* view = View<CKankyouSetteiView>();
    ASSERT_NE(view, nullptr);
    Timed("set-up", "初期設定 button", [&] { Click(view->Button(923)); }, [&] { return view->OpenPaneId() == 923; });
    auto* shoki = qobject_cast<CShokiSetteiWnd*>(view->Pane());
    ASSERT_NE(shoki, nullptr);
    CZeiSetteiPane* zei = shoki->ZeiPane();
    ClickAt(zei, CZeiSetteiPane::FieldBox(2).center());
    ASSERT_TRUE(zei->IsEditing());
    // The field already shows the current rate; selecting it lets the typed digits replace it
    // instead of being added to it.
    zei->Editor()->selectAll();
    QTest::keyClicks(zei->Editor(), QString::number(percent));
    QTest::keyClick(zei->Editor(), Qt::Key_Return);
    // 1013/1014 quotations without/with tax, 1015/1016 invoices.
    Click(zei->findChild<QRadioButton*>(quotationWithTax ? "1014" : "1013"));
    Click(zei->findChild<QRadioButton*>(invoiceWithTax ? "1016" : "1015"));
    Timed("set-up", "初期設定 OK", [&] { Click(shoki->Button(2000)); }, [&] { return view->OpenPaneId() == 0; });
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
}

int JourneyTest::AddCustomer(const QString& name, const QString& reading, const QString& className)
{
    int code = 0;
    // The ASSERT macros return without a value and so cannot stand directly in a function
    // returning int. Inside this lambda they leave only the lambda, and the code stays 0 to tell
    // the caller that no customer was made.
    [&] {
        ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(906, 8));
        auto* view = View<CTokuisakiKanriView>();
        ASSERT_NE(view, nullptr);
        CTokuisakiIchiranPane* pane = view->Pane();
        // The new customer is expected as the last row. With 3 customers before, the wait ends
        // when the count is 4 and row 4 can be read, and the code is taken from that row.
        const int before = pane->GetTotalCount();
        dialogs.Answer([&](QDialog& d) {
            SetText(d, 1116, name);
            SetText(d, 1125, reading);
            auto* classes = Child<QComboBox>(&d, 1084);
            ASSERT_NE(classes, nullptr);
            const int index = classes->findText(className);
            ASSERT_GE(index, 0) << "no class " << className.toStdString();
            classes->setCurrentIndex(index);
            Press(d, 1);
        });
        TokuisakiRec shown{};
        Timed("set-up", "新規 customer", [&] { MenuCommand(32776); },
              [&] { return pane->GetTotalCount() == before + 1 && pane->ReadRow(before + 1, &shown); });
        ASSERT_TRUE(pane->ReadRow(before + 1, &shown)) << "customer not listed";
        code = shown.code;
        ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    }();
    return code;
}

namespace {
QPoint Centre(const CabinetRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
}  // namespace

// Brings the program to the open drawer in slot 1 from whatever state it is in, and does nothing
// if the drawer is open already. It never creates a cabinet or drawer; NewJob or seeded data must
// have done that. On failure it records the reason and returns null.
CSekisanIchiranWnd* JourneyTest::OpenDrawer()
{
    if (app->OpenKind() != 1) {
        if (app->OpenKind() != 0) CloseWorkArea();
        OpenFromMainMenu(901, 1);
    }
    auto* ledger = View<CSekisanKanriView>();
    if (!ledger) {
        ADD_FAILURE() << "no ledger";
        return nullptr;
    }
    if (ledger->Mode() != 2) {
        CCabinetWnd* cabinet = ledger->Cabinet();
        WaitUntil([&] { return cabinet->isVisible(); });
        Timed("ledger", "open the drawer", [&] { DoubleClickAt(cabinet, Centre(cabinet->Geometry().SlotRect(1))); },
              [&] { return ledger->Mode() == 2; });
        if (ledger->Mode() != 2) {
            ADD_FAILURE() << "the drawer did not open";
            return nullptr;
        }
    }
    return ledger->List();
}

// Makes a job through the ledger's dialogs. The first call on an empty data folder also makes the
// cabinet and its first drawer, later calls find them. The name should be new on that side, since
// the job is recognised in the list by its name alone.
void JourneyTest::NewJob(const QString& number, const QString& name, int methodRadio, int customerRow, int side)
{
    if (app->OpenKind() != 1) {
        if (app->OpenKind() != 0) {
            ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
        }
        ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(901, 1));
    }
    auto* ledger = View<CSekisanKanriView>();
    ASSERT_NE(ledger, nullptr);
    if (ledger->Mode() != 2) {
        CCabinetWnd* cabinet = ledger->Cabinet();
        ASSERT_TRUE(WaitUntil([&] { return cabinet->isVisible(); }));
        if (!cabinet->Model().HasCabinet()) {
            Timed("ledger", "plate click → name edit", [&] { ClickAt(cabinet, Centre(cabinet->Geometry().plate)); },
                  [&] { return cabinet->NameEdit() && cabinet->NameEdit()->isVisible(); });
            ASSERT_NE(cabinet->NameEdit(), nullptr);
            Commit(cabinet->NameEdit(), QStringLiteral("本社キャビネット"));
            ASSERT_TRUE(cabinet->Model().HasCabinet());
        }
        if (!cabinet->Model().SlotHasDrawer(1)) {
            dialogs.Answer([&](QDialog& d) {
                Click(Child<QRadioButton>(&d, 1114));  // a general drawer
                SetText(d, 1042, QStringLiteral("令和８年度"));
                Press(d, 1);
            });
            DoubleClickAt(cabinet, Centre(cabinet->Geometry().SlotRect(1)));
            ASSERT_TRUE(cabinet->Model().SlotHasDrawer(1));
        }
    }
    CSekisanIchiranWnd* list = OpenDrawer();
    ASSERT_NE(list, nullptr);
    // The side may hold no job yet, so waiting for a first row would run into the time limit;
    // false waits only for the side itself to be shown.
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, side, false));
    dialogs.Answer([&](QDialog& d) {
        SetText(d, 1135, number);
        auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("1134"));
        ASSERT_NE(text, nullptr);
        text->setFocus();
        Commit(text, name, false);
        // A methodRadio of 0 leaves the method the dialog proposes.
        if (methodRadio) Click(Child<QRadioButton>(&d, methodRadio));
        // The customer picker opens from inside this dialog, so its answer is queued here, just
        // before the click on 1082 that brings it up. Queued later, the picker would open with
        // nobody to answer it.
        dialogs.Answer([&](QDialog& picker) {
            auto* p = qobject_cast<CTokuisakiSentakuDlg*>(&picker);
            ASSERT_NE(p, nullptr);
            ClickAt(p->List(), p->List()->RowRect(customerRow).center());
            Press(picker, 1);
        });
        Click(Child<QPushButton>(&d, 1082));
        Press(d, 1);
    });
    Timed("ledger", "新規工事", [&] { MenuCommand(32120); }, [&] { return CardOf(list, name) >= 0; });
    ASSERT_GE(CardOf(list, name), 0) << "the job was not listed";
}

void JourneyTest::ShowSide(CSekisanIchiranWnd* list, int side, bool filled)
{
    auto* combo = list->findChild<CShubetuCombo*>();
    ASSERT_NE(combo, nullptr);
    // Sides are found by the data of the combo's entries, not by their position, so the order in
    // which the entries are listed does not matter.
    const int index = combo->findData(side);
    ASSERT_GE(index, 0);
    if (combo->currentIndex() != index) {
        ASSERT_NO_FATAL_FAILURE(Pick(combo, index));
    }
    ASSERT_TRUE(WaitUntil([&] { return list->Kind() == side && (!filled || list->HasRowAt(0)); }, 5000));
}

int JourneyTest::CardOf(CSekisanIchiranWnd* list, const QString& name)
{
    const std::string want = Utf8ToCp932(name.toStdString()).value_or(std::string());
    // Places without a row are skipped, so the returned index is a position on screen and fits
    // CardRect and HasRowAt. The first of several equal names wins, and -1 means none.
    for (std::size_t i = 0; i < list->Entries().size(); ++i)
        if (list->HasRowAt(int(i)) && SjisFieldText(list->Entries()[i].kenmei) == want) return int(i);
    return -1;
}

QPoint JourneyTest::CardCentre(CSekisanIchiranWnd* list, int card)
{
    const IchiranRect r = list->Layout().CardRect(card);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

CSekisanNyuuryokuView* JourneyTest::OpenJobFromLedger(const std::string& step, int side, int card)
{
    CSekisanIchiranWnd* list = OpenDrawer();
    if (!list) return nullptr;
    ShowSide(list, side);
    // ShowSide reports its failures but cannot stop this function, so the side and the card are
    // checked again before anything is clicked.
    if (!list->HasRowAt(card) || list->Kind() != side) {
        ADD_FAILURE() << "no card " << card << " on side " << side;
        return nullptr;
    }
    const QPoint at = CardCentre(list, card);
    ClickAt(list, at);
    Timed(step, "card double-click → estimate input", [&] { DoubleClickAt(list, at); },
          [&] { return app->OpenKind() == kWorkAreaSekisanNyuuryoku && View<CSekisanNyuuryokuView>() &&
                       View<CSekisanNyuuryokuView>()->Mode() == 1; });
    return View<CSekisanNyuuryokuView>();
}

CKoujiKoumokuPane* JourneyTest::OpenItem(const std::string& step, int row)
{
    CSekisanNyuuryokuView* view = View<CSekisanNyuuryokuView>();
    auto* kousei = view ? dynamic_cast<CKoujiKouseiPane*>(view->Kousei()) : nullptr;
    if (!kousei) {
        ADD_FAILURE() << "no composition";
        return nullptr;
    }
    // The open button acts on the grid's current row, so the cell is made current and activated
    // first, without a click that might start something else.
    kousei->Grid()->SetCurrentCol(2);
    kousei->Grid()->SetCurrentRow(row);
    kousei->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed(step, "開く item " + std::to_string(row), [&] { Click(kousei->Button(CKoujiKouseiPane::kOpenItem)); },
          [&] { return view->Mode() == 2; });
    auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
    if (view->Mode() != 2 || !pane) ADD_FAILURE() << "item " << row << " did not open";
    return view->Mode() == 2 ? pane : nullptr;
}

// Expects the item's pane to be open and the own table, data 1, to hold at least one major class,
// middle class and material. It ends on the result sheet with the given quantity in take-off row
// 1.
void JourneyTest::TakeOffFirstOwnMaterial(const std::string& step, CKoujiKoumokuPane* pane, int quantity)
{
    using namespace KoumokuCmd;
    ASSERT_NE(pane, nullptr);
    Timed(step, "材料 → take-off", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == KoumokuState::kBugakeHiroi; });
    ASSERT_EQ(pane->State(), KoumokuState::kBugakeHiroi);
    CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
    QComboBox* tables = hiroi.TableCombo();
    if (tables->currentIndex() != tables->findData(1)) {
        ASSERT_NO_FATAL_FAILURE(Pick(tables, tables->findData(1)));
    }
    // Each list shows what belongs to the choice in the one before it, so the order major, middle,
    // material is fixed. The last click puts the material into the take-off, which the wait below
    // confirms before a quantity is typed.
    ASSERT_NO_FATAL_FAILURE(ClickListRow(hiroi.List(CHiroidashiSheet::kDaiListId), 0));
    ASSERT_NO_FATAL_FAILURE(ClickListRow(hiroi.List(CHiroidashiSheet::kChuuListId), 0));
    ASSERT_NO_FATAL_FAILURE(ClickListRow(hiroi.List(CHiroidashiSheet::kZaiListId), 0));
    ASSERT_TRUE(WaitUntil([&] { return Val(hiroi.Table().Row(1).kind) == kHiroiZairyou; }, 5000));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kHyoujunSuuryou), 1,
                                       QString::number(quantity)));
    // The same button serves both directions of work: from the item it opens the take-off, and
    // from the take-off it goes on to the result. The state checks tell which of the two happened.
    Timed(step, "材料 → result", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == KoumokuState::kBugakeSekisan; });
    ASSERT_EQ(pane->State(), KoumokuState::kBugakeSekisan);
}

QString JourneyTest::PrintThroughPreview(const std::string& step, const std::string& fileName, int format)
{
    CSekisanNyuuryokuView* view = View<CSekisanNyuuryokuView>();
    if (!view) {
        ADD_FAILURE() << "no estimate input";
        return {};
    }
    const QString pdf = QString::fromStdString((Home().parent_path() / fileName).string());
    // The wait for the finished print only looks for a file that exists and is not empty, so a PDF
    // from an earlier print under this name would satisfy it at once.
    std::filesystem::remove(pdf.toStdString());
    TestPrinterSpec spec;
    spec.outputFile = pdf;
    CInsatsuPrinter::App().SetTestPrinter(spec);

    Timed(step, "印刷 → print window", [&] { MenuCommand(EstimateIds::kCmdPrint); }, [&] { return view->Mode() == 4; });
    auto* w = dynamic_cast<CSekisanInsatsuWnd*>(view->Insatsu());
    if (!w || view->Mode() != 4) {
        ADD_FAILURE() << "no print window, mode " << view->Mode();
        return {};
    }
    const QRect cell = w->FormatCellRect(format);
    Timed(step, "format click", [&] { ClickAt(w, cell.center()); });
    if (w->Model().Selected() != format) ADD_FAILURE() << "format " << format << " not selected";
    // The picture's name starts with the step's first word: "7 export" gives "7b-print-window". A
    // step without a blank is used whole.
    Grab(step.substr(0, step.find(' ')) + "b-print-window");
    Timed(step, "ﾌﾟﾚﾋﾞｭｰ", [&] { Click(w->Button(kIdPreview)); }, [&] { return view->Mode() == 5; });
    auto* preview = dynamic_cast<CSekisanPreviewWnd*>(view->Preview());
    if (!preview || view->Mode() != 5) {
        ADD_FAILURE() << "no preview, mode " << view->Mode();
        return {};
    }
    Grab(step.substr(0, step.find(' ')) + "c-preview");
    dialogs.Answer([](QDialog& d) { Press(d, 1); });  // the page range: all pages
    Timed(step, "印刷開始 → PDF written", [&] { Click(preview->Button(PrintingIds::kBtnPrintStart)); },
          [&] { return std::filesystem::exists(pdf.toStdString()) && std::filesystem::file_size(pdf.toStdString()) > 0; });
    // Kept from the preview so that a test can compare it with the page count read from the PDF.
    printedPages_ = static_cast<int>(preview->PageCount());
    CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
    // A printer that writes a file says where it went.
    if (messages.Messages().size() != 1 ||
        messages.Messages()[0].text != "印刷結果を「" + pdf.toStdString() + "」に保存しました。")
        ADD_FAILURE() << "not the one message naming the file";
    messages.Clear();
    return pdf;
}

// Backs out one level at a time, from preview (5) to print window (4) to the sheets (below 4),
// because the end command is given from there. Starting at a lower level simply skips the steps
// that do not apply.
void JourneyTest::LeaveEstimateInput(const std::string& step)
{
    CSekisanNyuuryokuView* view = View<CSekisanNyuuryokuView>();
    ASSERT_NE(view, nullptr);
    if (view->Mode() == 5) {
        auto* preview = dynamic_cast<CSekisanPreviewWnd*>(view->Preview());
        ASSERT_NE(preview, nullptr);
        Timed(step, "ﾌﾟﾚﾋﾞｭｰ終了", [&] { Click(preview->Button(PrintingIds::kBtnPreviewEnd)); },
              [&] { return view->Mode() == 4; });
        ASSERT_EQ(view->Mode(), 4);
    }
    if (view->Mode() == 4) {
        auto* w = dynamic_cast<CSekisanInsatsuWnd*>(view->Insatsu());
        ASSERT_NE(w, nullptr);
        Timed(step, "印刷終了", [&] { Click(w->Button(kIdShuuryou)); }, [&] { return view->Mode() < 4; });
        ASSERT_LT(view->Mode(), 4);
    }
    Timed(step, "積算入力の終了", [&] { MenuCommand(EstimateIds::kCmdEndWork); },
          [&] { return app->OpenKind() != kWorkAreaSekisanNyuuryoku; });
    ASSERT_NE(app->OpenKind(), kWorkAreaSekisanNyuuryoku);
}

// Returns -1 both when the ledger cannot be opened and when no card has the name, so a real amount
// of 0 can be told from a missing job.
std::int64_t JourneyTest::CardAmount(int side, const QString& name)
{
    CSekisanIchiranWnd* list = OpenDrawer();
    if (!list) return -1;
    ShowSide(list, side);
    const int card = CardOf(list, name);
    return card < 0 ? -1 : Val(list->Entries()[std::size_t(card)].amount);
}

CSekisanNyuuryokuView* JourneyTest::PostAndOpenInvoice(const std::string& step, const QString& name)
{
    CSekisanIchiranWnd* list = OpenDrawer();
    if (!list) return nullptr;
    ShowSide(list, 0);
    const int card = CardOf(list, name);
    if (card < 0) {
        ADD_FAILURE() << "no quotation card of " << name.toStdString();
        return nullptr;
    }
    ClickAt(list, CardCentre(list, card));
    // Emptied first, so that the check for exactly one message sees only what the posting itself
    // reports.
    messages.Clear();
    Timed(step, "見積から請求に転記", [&] { MenuCommand(32633); });
    const std::string posted = name.toStdString() + " を\n見積から請求へ転記しました。";
    if (messages.Messages().size() != 1 || messages.Messages()[0].text != posted)
        ADD_FAILURE() << "not the one message of the posting";
    messages.Clear();
    ShowSide(list, 1);
    const int invoice = CardOf(list, name);
    if (invoice < 0) {
        ADD_FAILURE() << "no invoice card of " << name.toStdString();
        return nullptr;
    }
    return OpenJobFromLedger(step, 1, invoice);
}

JourneyTest::PdfFacts JourneyTest::ReadPdf(const QString& file)
{
    // A tool that is missing or fails gives empty text instead of an error here. The facts then
    // stay empty and the page count keeps its initial value, which the caller's expectations have
    // to catch.
    auto run = [](const QString& tool, const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    PdfFacts f;
    f.info = run(QStringLiteral("pdfinfo"), {file});
    f.fonts = run(QStringLiteral("pdffonts"), {file});
    f.text = formpdf::PdfText(file);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(f.info);
    if (m.hasMatch()) f.pages = m.captured(1).toInt();
    return f;
}

void JourneyTest::ExpectJapaneseFontsEmbedded(const PdfFacts& pdf)
{
    // pdffonts prints a heading and a rule before the fonts, so more than two lines means that at
    // least one font is listed.
    const QStringList lines = pdf.fonts.split(QChar('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2) << pdf.fonts.toStdString();
    // The faces fontconfig knows for Japanese, without their blanks.
    QStringList japaneseFaces;
    {
        QProcess p;
        p.start(QStringLiteral("fc-list"), {QStringLiteral(":lang=ja"), QStringLiteral("family")});
        p.waitForFinished(30000);
        // One fc-list line can name a family in several languages, separated by commas. Blanks are
        // removed because PostScript names have none, and names of one or two characters are
        // dropped because they could match unrelated faces as a prefix.
        for (const QString& f : QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("[,\n]")), Qt::SkipEmptyParts))
            if (f.trimmed().size() > 2) japaneseFaces << f.trimmed().remove(QChar(' '));
    }
    ASSERT_FALSE(japaneseFaces.isEmpty()) << "no Japanese font installed";
    int japanese = 0;
    for (qsizetype i = 2; i < lines.size(); ++i) {  // after the heading and its rule
        const QString& line = lines[i];
        // name type encoding emb sub uni object ID: the columns after the type are fixed words.
        const QStringList cols = line.simplified().split(QChar(' '));
        ASSERT_GE(cols.size(), 7) << line.toStdString();
        // Counted from the end, because the type itself can be two words. In "ABCDEF+IPAGothic CID
        // TrueType Identity-H yes yes yes 12 0" there are 9 columns, and index 4 is the embedded
        // flag, ahead of sub, uni and the two numbers of the object ID.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "not embedded: " << line.toStdString();
        // A subset's name is its face's PostScript name behind a tag: "ABCDEF+IPAGothic".
        const QString face = cols[0].section(QChar('+'), -1);
        for (const QString& family : japaneseFaces)
            if (face.startsWith(family)) {
                ++japanese;
                break;
            }
    }
    EXPECT_GT(japanese, 0) << pdf.fonts.toStdString();
}

void JourneyTest::KeepPageImages(const QString& file, const std::string& name)
{
    QProcess p;
    // The name is only a prefix: pdftoppm adds the page number and the extension for each page. 50
    // dots per inch is enough to look at the layout and keeps the files small.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), file,
                                         QString::fromStdString((GrabFolder() / name).string())});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << "pdftoppm " << file.toStdString();
}

std::vector<JourneyTest::PdfWord> JourneyTest::PdfWords(const QString& file, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The text is the fifth group but the first member, and the four edges follow as left,
        // top, right, bottom. Characters that the tool escapes for HTML stay escaped in the text.
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

// Starts and ends at the main menu. It types into row 1 of both class grids and from row 1 of the
// detail grid, so it is meant for an own table that is still empty. The order of the materials
// becomes their list order, which BuildUnitMaster relies on.
void JourneyTest::AddOwnMaterials(const QString& major, const QString& middle, const std::vector<TypedMaterial>& materials)
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(903, 6));
    auto* view = View<CBugakeZaiHoshuView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->Level() == 1; }));
    QComboBox* tables = view->Bar()->TableCombo();
    ASSERT_NO_FATAL_FAILURE(Pick(tables, tables->findData(1)));
    ASSERT_TRUE(WaitUntil([&] { return view->MajorPane()->TableKind() == 1; }, 5000));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", view->MajorPane()->Grid(), 1, 1, major));
    view->MajorPane()->Grid()->SetCurrentRow(1);
    view->MajorPane()->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed("set-up", "open major", [&] { Click(view->MajorPane()->Button(3010)); }, [&] { return view->Level() == 2; });
    ASSERT_EQ(view->Level(), 2);
    ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", view->MiddlePane()->Grid(), 1, 1, middle));
    view->MiddlePane()->Grid()->SetCurrentRow(1);
    view->MiddlePane()->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed("set-up", "open middle", [&] { Click(view->MiddlePane()->Button(CBugakeZaiChuubunruiPane::kOpenButton)); },
          [&] { return view->Level() == 3; });
    ASSERT_EQ(view->Level(), 3);
    auto* detail = view->findChild<CBugakeZaiShousaiPane*>();
    ASSERT_NE(detail, nullptr);
    // Writes thousandths as a decimal with three places, without floating point: 1250 becomes
    // "1.250" and 50 becomes "0.050". The zero padding matters, since 50 would otherwise read as
    // "0.50".
    const auto factor = [](int thousandths) { return QStringLiteral("%1.%2").arg(thousandths / 1000).arg(thousandths % 1000, 3, 10, QLatin1Char('0')); };
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const TypedMaterial& m = materials[i];
        const int row = int(i) + 1;
        CSpreadSheet* g = detail->Grid();
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 1, row, m.name));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 2, row, m.spec));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 3, row, m.unit));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 4, row, QString::number(m.listYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 5, row, QString::number(m.priceYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 6, row, QString::number(m.costYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("set-up", g, 13, row, factor(m.factorThousandths)));
    }
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
}

namespace {
// Draws a small cross into a figure editor: what the symbol will look like on the palettes.
void DrawCross(CSymbolEdit* editor)
{
    ASSERT_NE(editor, nullptr);
    // Two diagonals over columns and rows 2 to 13. Because 15 is odd, 15 - i never equals i, so
    // the lines pass each other at 7 and 8 and no cell is clicked twice, which could matter if a
    // click toggles it.
    for (int i = 2; i < 14; ++i) {
        JourneyTest::ClickAt(editor, editor->CellRect(i, i).center());
        JourneyTest::ClickAt(editor, editor->CellRect(15 - i, i).center());
    }
}
}  // namespace

// Expects the materials to be in the own table already, in the order of the vector, since
// unit.material and the composition's indexes serve both as list rows and as positions in it, from
// 0. One field and one group are made, then one symbol per unit.
void JourneyTest::BuildUnitMaster(const QString& field, const QString& group, const std::vector<TypedUnit>& units,
                                  const std::vector<TypedMaterial>& materials, const std::string& step)
{
    const std::string where = step + " unit master";
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(904, kWorkAreaTantaiZaiHoshu));
    auto* view = View<CTantaiZaiHoshuView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->ShownPane() == 1; }));
    CKoujiBunyaPane* fields = view->KoujiBunyaPane();
    ASSERT_NO_FATAL_FAILURE(TypeInCell(where, fields->Grid(), 1, 1, field));
    Timed(where, "単体ｸﾞﾙｰﾌﾟに進む", [&] { Click(fields->Button(CKoujiBunyaPane::kOpenButton)); },
          [&] { return view->ShownPane() == 2; });
    ASSERT_EQ(view->ShownPane(), 2);

    CTantaiGroupPane* groups = view->GroupPane();
    // Thirty pixels in from the slot's corner, so that the click falls inside the frame and not on
    // its border.
    const QPoint slot(groups->Grid().CellLeft(0) + 30, groups->Grid().CellTop(0, groups->FirstRow()) + 30);
    dialogs.Answer([&](QDialog& d) {
        ASSERT_NO_FATAL_FAILURE(DrawCross(Child<CSymbolEdit>(&d, 1212)));
        SetText(d, 1008, group);
        Grab(step + "a-group-dialog", &d);
        Press(d, 1);
    });
    Timed(where, "group slot double-click", [&] { DoubleClickAt(groups->Palette(), slot); },
          [&] { return groups->Rows().Holds(1); });
    ASSERT_TRUE(groups->Rows().Holds(1));
    // The double-click made the group; this single click selects it, so that the button below goes
    // on to the symbols of this group.
    ClickAt(groups->Palette(), slot);
    Timed(where, "単体ｼﾝﾎﾞﾙに進む", [&] { Click(groups->Button(3121)); }, [&] { return view->ShownPane() == 3; });
    ASSERT_EQ(view->ShownPane(), 3);

    for (int frame = 0; frame < int(units.size()); ++frame) {
        const TypedUnit& unit = units[std::size_t(frame)];
        CTantaiSymbolPane* symbols = view->SymbolPane();
        const SlotGrid& grid = symbols->Grid();
        const QPoint at(grid.CellLeft(frame) + 30, grid.CellTop(frame, symbols->FirstRow()) + 30);
        // A double-click on an empty frame: the symbol editor, its figure drawn, its name typed.
        dialogs.Answer([&](QDialog& d) {
            ASSERT_NO_FATAL_FAILURE(DrawCross(Child<CSymbolEdit>(&d, 1212)));
            SetText(d, 1043, unit.symbol);
            if (frame == 0) Grab(step + "b-symbol-editor", &d);
            Press(d, 1);
        });
        // Frames count from 0 and rows from 1, so the symbol drawn in frame 0 is expected in row
        // 1.
        Timed(where, "symbol frame double-click", [&] { DoubleClickAt(symbols->Palette(), at); },
              [&] { return symbols->Rows().Holds(frame + 1); });
        ASSERT_TRUE(symbols->Rows().Holds(frame + 1)) << "symbol not made";
        ClickAt(symbols->Palette(), at);
        Timed(where, "単体詳細に進む", [&] { Click(symbols->Button(3123)); }, [&] { return view->ShownPane() == 4; });
        ASSERT_EQ(view->ShownPane(), 4);
        CTantaiShousaiPane* pane = view->ShousaiPane();

        // The unit row from the own table's material, its cost and standard price typed over.
        ASSERT_NO_FATAL_FAILURE(Pick(pane->TableCombo(), pane->TableCombo()->findData(1)));
        // Clicking a cell decides which grid the material lists fill. Target 1 is the unit's own
        // row, target 2 the composition, so this click has to come before the list clicks.
        ASSERT_NO_FATAL_FAILURE(ClickCell(pane->UnitGrid(), 1, 1));
        ASSERT_EQ(pane->Target(), 1);
        ASSERT_NO_FATAL_FAILURE(ClickListRow(pane->List(1103), 0));
        ASSERT_NO_FATAL_FAILURE(ClickListRow(pane->List(1104), 0));
        ASSERT_NO_FATAL_FAILURE(ClickListRow(pane->List(1105), unit.material));
        ASSERT_EQ(pane->UnitGrid()->GetCellValue(1, 1), materials[std::size_t(unit.material)].name);
        ASSERT_NO_FATAL_FAILURE(TypeInCell(where, pane->UnitGrid(), 4, 1, QString::number(unit.costYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell(where, pane->UnitGrid(), 5, 1, QString::number(unit.priceYen)));

        // The embedded composition's first category: each material, its quantity typed.
        for (std::size_t r = 0; r < unit.composition.size(); ++r) {
            const auto [material, hundredths] = unit.composition[r];
            ASSERT_NO_FATAL_FAILURE(ClickCell(pane->KouseiGrid(), 1, int(r) + 1));
            ASSERT_EQ(pane->Target(), 2);
            // Only the material list is clicked: the major and middle classes chosen for the unit
            // row are still in force.
            ASSERT_NO_FATAL_FAILURE(ClickListRow(pane->List(1105), material));
            ASSERT_EQ(pane->KouseiGrid()->GetCellValue(1, int(r) + 1), materials[std::size_t(material)].name);
            // A hundred hundredths is one piece, and the quantity the list click gave is left
            // alone then. Any other value is typed with two places, so 250 becomes "2.50".
            if (hundredths != 100) {
                ASSERT_NO_FATAL_FAILURE(TypeInCell(where, pane->KouseiGrid(), 3, int(r) + 1,
                                                   QString::number(hundredths / 100.0, 'f', 2)));
            }
        }
        if (frame == 0) Grab(step + "c-unit-detail");
        // Each round ends on the symbol pane again, because the next one starts with a
        // double-click on its palette.
        Timed(where, "単体シンボルに戻る", [&] { Click(pane->Button(3125)); }, [&] { return view->ShownPane() == 3; });
        ASSERT_EQ(view->ShownPane(), 3);
    }
    Grab(step + "d-symbols");
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    ExpectNoMessages("unit master");
}

// Gathers what a test compares from the summary sheet's model. The pair picks which of a row's
// amounts is read. Items keep their row order; of the single figures, a later row of the same kind
// would replace an earlier one.
JourneyTest::SummaryRows JourneyTest::ReadSummary(CKoujiSoukatuPane* pane, int pair)
{
    constexpr std::int64_t kYen = 10'000;  // amounts are held in ten-thousandths of a yen
    SummaryRows out;
    const SoukatuSekisan& m = pane->Sheet()->Model();
    for (int r = 1; r <= kSoukatuRows; ++r) {
        const SoukatuGyouRec& row = m.Row(r);
        // An amount of 1,234,560,000 gives 123,456 yen. The division drops any fraction of a yen
        // instead of rounding it.
        const std::int64_t yen = Val(row.amount[pair]) / kYen;
        if (row.kind == kSoukatuKoumoku) out.items.emplace_back(SjisFieldText(row.name), yen);
        else if (row.kind == kSoukatuKeihi) out.genba = yen;
        else if (row.kind == kSoukatuRitsu) out.tax = yen;
        else if (row.kind == kSoukatuGoukei && RowInt32(row, kSoukatuGoukeiType) == kGoukeiGoukei) out.total = yen;
    }
    return out;
}
