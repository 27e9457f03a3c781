// The link to the companion CAD program: where it lives, whether it was found, and running it on
// one drawing. One global object; the frame title, the background painter and the settings
// screens read its flag, the take-off windows run the CAD and read its lists from the paths kept
// here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CCadKankyou {
public:
    virtual ~CCadKankyou();

    // Start-up: the CAD folder from "CAD環境.inf" in the data folder when that folder holds
    // the CAD program, otherwise from the registry's open command of the CAD's drawings.
    // Reports nothing; a missing CAD leaves the found flag clear.
    void Load();

    // True when `folder` holds the CAD program ("main.exe" without regard to case, or "main").
    static bool HasCadProgram(const std::filesystem::path& folder);

    // The start-up result (or that of the last Load or SetCadDir).
    bool Found() const { return found_ != 0; }
    // Whether the CAD folder still holds the CAD program, tested now.
    bool IsCadFound() const;
    const std::string& CadFolder() const { return cadFolder_; }  // UTF-8

    // Makes `folder` the CAD folder, stores it in "CAD環境.inf" (the folder's text alone, no
    // line end) and sets the found flag afresh. False when the file could not be written: the
    // old file, folder and flag stay, and `error` (when given) holds the cause.
    bool SetCadDir(const std::string& folder, std::string* error = nullptr);
    // The settings file's own name, as messages name it.
    static constexpr const char* kSettingsFileName = "CAD環境.inf";

    // Runs the CAD on one drawing and waits, without a time limit, until it ends: the CAD is put
    // into its linked state first and back into its ordinary state afterwards. 0 when the CAD
    // folder holds no CAD program (nothing is touched), else 1, also when the start failed.
    int LaunchCad(const std::filesystem::path& drawing);

    // The steps of LaunchCad; every failure is passed over.
    void ResetOutputCsvs();          // empties the lists the CAD writes and sets their paths
    void SwapMenuFiles(int direction);  // 0 the "qe2" menu files, 1 the "recv2" ones
    void WriteCadMode(int linked);   // cadmode.ini and SETTEI/to_cad.atr

    // Where a run leaves the CAD's lists: DENKID/hiroisyuukei.CSV and the folder KIKAID of the
    // lists folder (CadListFolder; set by ResetOutputCsvs, before any run taken from the CAD
    // folder).
    std::filesystem::path ElectricalListPath() const;
    std::filesystem::path MechanicalListFolder() const;
    // The lists the last run left, in reading order: the electrical list, and the mechanical
    // lists written since that run began (the CAD leaves older ones in place, and they belong to
    // an earlier take-off). Before any run, every list there.
    std::vector<std::filesystem::path> RunListFiles() const;

    // For tests: back to the state before start-up.
    void Reset();

private:
    int found_ = 0;
    std::string cadFolder_;
    std::filesystem::path electricalList_;
    std::filesystem::path mechanicalFolder_;
    std::optional<std::filesystem::file_time_type> runStarted_;
};

CCadKankyou& TheCadKankyou();

std::filesystem::path CadSettingsFile();  // data folder / "CAD環境.inf"
// The folder below which a CAD run leaves its lists (DENKID, KIKAID): the CAD folder itself, as
// a CAD writes them beside itself; a CAD folder this user cannot write (a program installed for
// all users) has them in the data folder's WORK/CAD instead. The stand-in CAD asks the same.
std::filesystem::path CadListFolder(const std::filesystem::path& cadFolder);
std::filesystem::path CadModeFile();      // Windows folder / "cadmode.ini"
// The registry entry whose default value is the shell command that opens the CAD's drawings.
inline constexpr const char* kCadOpenCommandKey = "HKEY_CLASSES_ROOT\\morvafile\\shell\\open\\command";
