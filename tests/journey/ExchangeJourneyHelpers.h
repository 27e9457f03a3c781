// Helpers of the exchange roads (backup, hand-over, price book, update): a second data folder on
// the same machine, a drive table of test folders, and comparisons of what two data folders hold.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "JourneyFixture.h"
#include "shell/ui/ChildFrame.h"

class QDialog;
class CSekisanNyuuryokuView;

namespace exchange {

// Points the program at another data folder (the same machine: its key store and drives stay).
void UseDataFolder(const std::filesystem::path& home);

// C: a fixed disk and D: a removable medium, both folders below `base`; E: a CD-ROM.
void SetTestDrives(const std::filesystem::path& base);

// Every table of a database file, its rows in key order, as text (NUL bytes of fixed-size text
// fields included), so that two files with the same rows compare equal whatever their pages.
std::string DumpDatabase(const std::filesystem::path& file);

// The regular files below `folder`, by path relative to it, with their bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder);

// Picks the drive `letter` in the drive list `comboId` of a wizard page, as the user does.
void ChooseDrive(QDialog& d, int comboId, char letter);

// The text of the wizard's visible status line.
QString WizardStatus(QDialog& d);

// Walks the backup wizard as the user does: the drive D: (and `year` on the yearly categories,
// when given), Next, the start button, then Finish; the status after the copy must be `done`.
// `beforeFinish` runs on the last page (a grab).
void WalkWizardOnD(QDialog& d, const QString& done, int year = 0, const std::function<void()>& beforeFinish = {});

// A cabinet "本社" with a drawer in its first slot, as the ledger's windows make them; the
// drawer's key.
std::int64_t SeedCabinet(const char* drawerName, std::int32_t customer);

// A labour-rated job in the drawer: its ledger row (of fiscal year `year`, made on 10 June) and
// its files, `items` job items (keys 101, 102, …) of `rows` result rows each with their take-off
// rows; the header carries the row's key. The row's key.
std::int64_t SeedJob(std::int64_t drawer, const std::string& fileName, const char* name, int year, int items,
                     int rows, std::int32_t customer);

}  // namespace exchange

// The journey of an exchange road: the fixture's program and hands, with the views of the work
// area and the way from the ledger into a job.
class ExchangeJourney : public JourneyTest {
protected:
    template <class T>
    T* View() const
    {
        return app->WorkAreaFrame() ? qobject_cast<T*>(app->WorkAreaFrame()->View()) : nullptr;
    }
    // The ledger from the main menu, the drawer of the first slot, then a double-click on the
    // first job's card: the estimate input shows its composition.
    CSekisanNyuuryokuView* OpenFirstJob(const std::string& step);
    // Whether the frame's menu command `id` is on, as the menu shows it when opened.
    bool CommandEnabled(int id);
    // A grab kept where the next road's start does not clear it: journey-grabs/roads-<mode>/.
    void Grab(const std::string& name, QWidget* dialog = nullptr);
    static std::filesystem::path RoadGrabFolder();
    // Another data folder for the next start, with the state a new process starts from.
    void SwitchDataFolder(const std::filesystem::path& home);
};
