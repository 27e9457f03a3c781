// The link to the companion CAD program: where it lives and whether it was found. One global
// object; the frame title, the background painter and the settings screens read its flag.
#pragma once

#include <filesystem>
#include <string>

class CCadKankyou {
public:
    ~CCadKankyou();

    // Start-up: the CAD folder from "CAD環境.inf" in the data folder when that folder holds
    // the CAD program, otherwise from the registry's open command of the CAD's drawings.
    // Reports nothing; a missing CAD leaves the found flag clear.
    void Load();

    // True when `folder` holds the CAD program ("main.exe", or "main" on this system).
    static bool HasCadProgram(const std::filesystem::path& folder);

    // The start-up result (or the last Load).
    bool Found() const { return found_ != 0; }
    // Whether the CAD folder still holds the CAD program, tested now.
    bool IsCadFound() const;
    const std::string& CadFolder() const { return cadFolder_; }  // UTF-8

    // For tests: back to the state before start-up.
    void Reset();

private:
    int found_ = 0;
    std::string cadFolder_;
};

CCadKankyou& TheCadKankyou();

std::filesystem::path CadSettingsFile();  // data folder / "CAD環境.inf"
// The registry entry whose default value is the shell command that opens the CAD's drawings.
inline constexpr const char* kCadOpenCommandKey = "HKEY_CLASSES_ROOT\\morvafile\\shell\\open\\command";
