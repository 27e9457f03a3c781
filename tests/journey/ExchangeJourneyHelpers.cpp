/*
 * Builds the surroundings of a journey test and drives the program's windows through it. The
 * seeding functions write ledger rows and job files into the data folder in force, so a folder is
 * chosen before anything is seeded. The dump functions turn a database or a folder tree into plain
 * values that a test can compare before and after a copy. The ExchangeJourney methods work on the
 * running program that `app` holds, except that SwitchDataFolder demands it be ended and Grab
 * handles both cases.
 */
#include "ExchangeJourneyHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "settings/JishaJouhou.h"
#include "shell/ui/MainFrame.h"
#include "shell/HaikeiSettei.h"
#include "common/KoujiFile.h"
#include "common/WorkAreaKinds.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriView.h"
#include "platform/Cp932.h"
#include "support/KoujiFixture.h"
#include "platform/DriveTable.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/ScriptedDialogs.h"
#include "wizards/ui/WizardSheet.h"

namespace fs = std::filesystem;

namespace exchange {

void UseDataFolder(const fs::path& home)
{
    fs::create_directories(home);
    // The variable belongs to the whole process, so the choice stays in force for later tests
    // until the next call.
    setenv("HOBARUMITSE_HOME", home.c_str(), 1);
    Folders::SetHome({});
}

void SetTestDrives(const fs::path& base)
{
    fs::create_directories(base / "c");
    fs::create_directories(base / "d");
    Registry::SetValue(DriveTable::kDrivesKey, "C", "fixed:" + (base / "c").string());
    Registry::SetValue(DriveTable::kDrivesKey, "D", "removable:" + (base / "d").string());
    // Unlike C and D, no folder is created for E here; only its path is registered.
    Registry::SetValue(DriveTable::kDrivesKey, "E", "cdrom:" + (base / "e").string());
}

std::string DumpDatabase(const fs::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so it must be closed here
        // too; closing a null handle does nothing.
        sqlite3_close(db);
        return "(cannot open " + file.string() + ")";
    }
    // Each cell becomes its type number, a colon and its bytes: the text ab gives "3:ab" and NULL
    // gives "5:", so NULL and empty text stay distinct. A statement that cannot be prepared yields
    // no rows.
    auto rows = [db](const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                const int n = sqlite3_column_bytes(st, c);
                // The byte count keeps NULs inside a field; a null pointer, which SQLite also
                // returns for an empty blob, must not reach the string constructor.
                row.push_back(std::to_string(sqlite3_column_type(st, c)) + ":" + (p ? std::string(p, n) : ""));
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return out;
    };
    std::string text;
    for (const auto& table : rows("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name")) {
        // Cells carry their type prefix, so "3:jobs" is cut back to jobs before it can serve as a
        // table name.
        const std::string name = table[0].substr(table[0].find(':') + 1);
        text += "== " + table[1] + "\n";
        // Rows sorted whole: the order a table was filled in is not what a copy must keep.
        auto body = rows("SELECT * FROM \"" + name + "\"");
        std::sort(body.begin(), body.end());
        for (const auto& row : body) {
            for (const auto& cell : row) text += cell + "|";
            text += "\n";
        }
    }
    sqlite3_close(db);
    return text;
}

std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The error code form keeps the walk from throwing when a folder cannot be listed: a missing
    // folder gives an empty map, and an error on the way ends the walk with the files found so
    // far.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        files[fs::relative(it->path(), folder).string()] = ReadWholeFile(it->path()).value_or("(unreadable)");
    }
    return files;
}

QString WizardStatus(QDialog& d)
{
    // Several labels may share this object name, so the first one not hidden within the dialog
    // counts. isVisibleTo holds even if the dialog itself is not on screen.
    for (auto* label : d.findChildren<QLabel*>(QStringLiteral("1359")))
        if (label->isVisibleTo(&d)) return label->text();
    return {};
}

void ChooseDrive(QDialog& d, int comboId, char letter)
{
    auto* box = Child<QComboBox>(&d, comboId);
    ASSERT_NE(box, nullptr) << d.windowTitle().toStdString();
    const int index = box->findData(QChar(letter));
    ASSERT_GE(index, 0) << letter;
    box->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so handlers tied to it
    // need this.
    emit box->activated(index);
}

void WalkWizardOnD(QDialog& d, const QString& done, int year, const std::function<void()>& beforeFinish)
{
    // A failed ASSERT leaves only the function it stands in; without this wrapper the walk would
    // go on with no drive chosen.
    ASSERT_NO_FATAL_FAILURE(ChooseDrive(d, 1353, 'D'));
    if (year != 0) {
        auto* spin = Child<QSpinBox>(&d, 1232);
        ASSERT_NE(spin, nullptr);
        ASSERT_TRUE(spin->isVisibleTo(&d));
        spin->setValue(year);
    }
    Press(d, kWizNext);
    auto* start = Child<QPushButton>(&d, 1358);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isVisibleTo(&d) && start->isEnabled()) << d.windowTitle().toStdString();
    Press(d, 1358);
    // Read straight after the press, so the copy must have ended by the time Press returns. EXPECT
    // lets a wrong status be recorded while the walk still goes on to leave the wizard.
    EXPECT_EQ(WizardStatus(d), done) << d.windowTitle().toStdString();
    if (beforeFinish) beforeFinish();
    auto* finish = Child<QPushButton>(&d, kWizFinish);
    if (finish && finish->isEnabled())
        Press(d, kWizFinish);
    else
        Press(d, 2);
}

std::int64_t SeedCabinet(const char* drawerName, std::int32_t customer)
{
    CSekisanDaityouDb db;
    EXPECT_EQ(db.Open(1), 1);
    CabinetRec cab;
    CopySjisField(cab.name, Utf8ToCp932("本社").value());
    EXPECT_TRUE(db.WriteCabinet(cab));
    HikidashiRec drawer;
    // The drawer refers to its cabinet by key, so the cabinet is written first.
    drawer.cabinetKey = cab.key;
    CopySjisField(drawer.name, Utf8ToCp932(drawerName).value());
    drawer.type = kHikidashiHanyou;
    drawer.tokuisakiCode = customer;
    drawer.position = 0;
    EXPECT_TRUE(db.WriteHikidashi(drawer));
    return drawer.key;
}

std::int64_t SeedJob(std::int64_t drawer, const std::string& fileName, const char* name, int year, int items,
                     int rows, std::int32_t customer)
{
    SekisanDaityouRec row{};
    row.hikidashiKey = drawer;
    CopySjisField(row.fileName, fileName);
    CopySjisField(row.kenmei1, Utf8ToCp932(name).value());
    row.nendo = year;
    row.tokuisakiCode = customer;
    row.mitsumoriSakusei = PackedDate{static_cast<std::uint16_t>(year), 6, 10};
    {
        // The block ends the database object's life before the job files are written.
        CSekisanDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        EXPECT_TRUE(db.WriteDaityou(row));
    }
    fixture::SampleJob job = fixture::WriteSampleJob(fileName, 0, items, rows);
    // The ledger key is known only after WriteDaityou, so the sample header is completed in memory
    // and saved a second time, tying the files to their row.
    job.header.koujiCode = row.key;
    job.header.tokuisakiCode = customer;
    CopySjisField(job.header.koujiMei1, Utf8ToCp932(name).value());
    EXPECT_TRUE(CKoujiFile::SaveHeader(&job.header, fileName, kKoujiFolderMitsumori));
    EXPECT_TRUE(fixture::WriteKousei(fileName, 0, job.kousei));
    return row.key;
}

}  // namespace exchange

// Returns null when a step does not reach its view, so callers must check the result. It needs a
// running program and a seeded drawer holding a job.
CSekisanNyuuryokuView* ExchangeJourney::OpenFirstJob(const std::string& step)
{
    OpenFromMainMenu(901, kWorkAreaSekisanKanri);
    auto* ledger = View<CSekisanKanriView>();
    if (!ledger) return nullptr;
    CCabinetWnd* cabinet = ledger->Cabinet();
    WaitUntil([&] { return cabinet->isVisible(); });
    auto centre = [](const CabinetRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    Timed(step, "drawer double-click → list", [&] { DoubleClickAt(cabinet, centre(cabinet->Geometry().SlotRect(1))); },
          [&] { return ledger->Mode() == 2 && ledger->List()->HasRowAt(0); });
    CSekisanIchiranWnd* list = ledger->List();
    // Timed's outcome is not used, so the state is tested again before the card's position is
    // asked for.
    if (ledger->Mode() != 2 || !list->HasRowAt(0)) return nullptr;
    const IchiranRect card = list->Layout().CardRect(0);
    const QPoint at((card.left + card.right) / 2, (card.top + card.bottom) / 2);
    ClickAt(list, at);
    // The view is tested for null before Mode() because View() gives null while the work area
    // shows another kind of view.
    Timed(step, "card double-click → estimate input", [&] { DoubleClickAt(list, at); },
          [&] { return app->OpenKind() == kWorkAreaSekisanNyuuryoku && View<CSekisanNyuuryokuView>() &&
                       View<CSekisanNyuuryokuView>()->Mode() == 1; });
    return View<CSekisanNyuuryokuView>();
}

void ExchangeJourney::SwitchDataFolder(const fs::path& home)
{
    // The settings reset below are shared by the whole process and would change under a running
    // program.
    ASSERT_FALSE(app) << "end the program first";
    exchange::UseDataFolder(home);
    TheHaikeiSettei().Reset();
    TheCadKankyou().Reset();
    // Loaded last, once the new folder is in force.
    TheJishaJouhou().Load();
}

fs::path ExchangeJourney::RoadGrabFolder()
{
    // A sibling of the fixture's folder: journey-grabs/x becomes journey-grabs/roads-x.
    return GrabFolder().parent_path() / ("roads-" + GrabFolder().filename().string());
}

void ExchangeJourney::Grab(const std::string& name, QWidget* dialog)
{
    std::error_code ec;
    fs::create_directories(RoadGrabFolder(), ec);
    if (!app) {
        // A program of its own (the updater): its dialog, or the screen under the window manager.
        QCoreApplication::processEvents();
        if (JourneyMode::Xvfb()) QTest::qWait(200);  // the server draws in its own time
        // Window 0 means the whole screen, also used when no dialog is given; otherwise only the
        // dialog is rendered.
        const QImage image = JourneyMode::Xvfb() || !dialog ? QGuiApplication::primaryScreen()->grabWindow(0).toImage()
                                                             : dialog->grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString((RoadGrabFolder() / (name + ".png")).string()))) << name;
        return;
    }
    JourneyTest::Grab(name, dialog);
    // The fixture saves into its own folder, so the picture is moved afterwards. The rename
    // overwrites `ec`, and a folder that could not be created shows up as its failure.
    fs::rename(GrabFolder() / (name + ".png"), RoadGrabFolder() / (name + ".png"), ec);
    EXPECT_FALSE(ec) << name << ": " << ec.message();
}

bool ExchangeJourney::CommandEnabled(int id)
{
    QAction* a = app->MainFrame()->FindAction(id);
    if (!a) return false;
    // Menus may refresh their commands only when about to open, so each menu holding the action is
    // told so before its state is read. An unknown id gives false, just like a disabled command.
    for (QObject* o : a->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) emit menu->aboutToShow();
    return a->isEnabled();
}
