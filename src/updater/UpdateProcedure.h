// The update itself, run when the user confirms: checks that the chosen folder holds the
// installed program and its settings file, finds the installed variant, then takes the
// script's records in order (a floppy prompt when a record lies on another removable disk,
// archives and plain files read through into staging folders), and puts everything in place as
// one unit with the digitizer settings and the material conversions: a failure or a kill on the
// way leaves the installation as it was. Every message goes through the message service.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "updater/UpdateInfo.h"

class CUpdateProcedure {
public:
    // `programFolder`: where the updater and the medium's files lie.
    CUpdateProcedure(const UpdateInfo& info, std::filesystem::path programFolder);

    // 1: the wizard ends (done, or cancelled or failed with the installation as it was); 0: back
    // to the folder step (nothing was tried). `installFolder` is the text of the folder step.
    int RunUpdate(const std::string& installFolder);

    // The settings file `iniName` (UTF-8) in the folder, found without regard to case, or nothing.
    std::optional<std::filesystem::path> CheckInstallFolder(const std::filesystem::path& folder,
                                                            const std::string& iniName) const;
    static std::optional<std::filesystem::path> FolderHasIni(const std::filesystem::path& folder,
                                                             const std::string& iniName);
    static bool CheckMainProgram(const std::filesystem::path& folder);
    // 0 to 15, 99, or -1 when no variant is recognised.
    int GetSystemNumber(const std::filesystem::path& iniFile, const std::string& iniName) const;

    int SystemNumber() const { return systemNumber_; }

private:
    bool OnRemovableDrive() const;
    bool ConfirmDisk(const UpdateFileRecord& record, const std::filesystem::path& source);
    int Install(const std::filesystem::path& installFolder, const std::filesystem::path& iniFile);

    const UpdateInfo& info_;
    std::filesystem::path programFolder_;
    int systemNumber_ = -1;
};

// The message of the lines UpdateUnit::Recover gave.
std::string UpdateRecoveryMessage(const std::vector<std::string>& lines);

// The program's own name in an install folder.
inline constexpr const char* kMainProgramName = "Hobarumitse";
