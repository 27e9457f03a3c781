// An update installs its files as one unit. It first writes every new file aside, into staging
// folders below the folders it updates, then puts them in place under a unit record; its work
// folder in the data folder (".update") keeps that record and the update's plan: its name, the
// staging folders, the files it replaces or creates and the folders it makes. Whatever moment the
// update was killed at, the next start of the updater or of the program finds the installation
// either as before the update or as after it: a record still there is rolled back (old files
// back, new ones and new empty folders gone), an update that never reached its record changed
// nothing, and one that committed only leaves what it kept to be cleared.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace UpdateUnit {

struct Plan {
    std::string title;                              // the update's name (UTF-8), for the messages
    std::vector<std::filesystem::path> stages;      // staging folders ("stage", ".update-stage")
    std::vector<std::filesystem::path> targets;     // files replaced or created
    std::vector<std::filesystem::path> folders;     // folders made, parents before children
};

// The work folder (the data folder's ".update"), the unit's record, and the mark written just
// before the unit commits: with it and without the record, the update is installed.
std::filesystem::path WorkFolder();
std::filesystem::path RecordPath();
std::filesystem::path InstalledMark();
// The name of a staging folder below an install folder (the data folder's is the work folder's
// "stage").
inline constexpr const char* kInstallStageName = ".update-stage";

bool WritePlan(const Plan& plan, std::string* error = nullptr);
// Removes the work folder; the mark of an installed update last, so that a kill on the way is
// still read as what it was.
void RemoveWorkFolder();
std::optional<Plan> ReadPlan();

// At a start, with the program's instance lock held (no update runs): puts right what a killed
// update left, and returns the lines that say so (none when no update was cut short, or the one
// cut short had committed or had not begun). With `askRestart`, when the update put back a file
// in the folder of the running executable, the line asks to start the program again: it may be
// the other version.
std::vector<std::string> Recover(bool askRestart = false);

}  // namespace UpdateUnit
