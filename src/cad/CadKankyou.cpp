#include "cad/CadKankyou.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "cad/CadShuukei.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "platform/Spawn.h"
#include "platform/SystemError.h"
#include "platform/WindowsFolder.h"

namespace {

// The buffer the open command is read into, its NUL included; a longer value is not used.
constexpr std::size_t kOpenCommandLimit = 100;
constexpr std::size_t kMaxPathBytes = 259;

bool EqualsNoCase(const std::string& a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool StartsWithNoCase(const std::string& a, std::string_view b)
{
    return a.size() >= b.size() && EqualsNoCase(a.substr(0, b.size()), b);
}

bool EndsWithNoCase(const std::string& a, std::string_view b)
{
    return a.size() >= b.size() && EqualsNoCase(a.substr(a.size() - b.size()), b);
}

// The CAD's program in `folder`: "main.exe" (any case) or "main"; a run also takes the older
// name "k-tor.exe".
std::optional<std::filesystem::path> FindCadProgram(const std::filesystem::path& folder, bool olderName)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool named = EqualsNoCase(name, "main.exe") || name == "main" || (olderName && EqualsNoCase(name, "k-tor.exe"));
        if (named && entry.is_regular_file(ec)) return entry.path();
    }
    return std::nullopt;
}

// Writes a small file of the CAD's, ignoring a failure (a missing folder among them).
void WriteIgnoringFailure(const std::filesystem::path& path, std::string_view text)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path.parent_path(), ec)) WriteFileAtomic(path, text);
}

}  // namespace

CCadKankyou::~CCadKankyou() = default;

CCadKankyou& TheCadKankyou()
{
    static CCadKankyou cad;
    return cad;
}

std::filesystem::path CadSettingsFile() { return Folders::Home() / CCadKankyou::kSettingsFileName; }
std::filesystem::path CadModeFile() { return WindowsFolder() / "cadmode.ini"; }

std::filesystem::path CadListFolder(const std::filesystem::path& cadFolder)
{
    if (cadFolder.empty() || ::access(cadFolder.c_str(), W_OK | X_OK) == 0) return cadFolder;
    return Folders::Work() / "CAD";
}

void CCadKankyou::Reset()
{
    found_ = 0;
    cadFolder_.clear();
    electricalList_.clear();
    mechanicalFolder_.clear();
    runStarted_.reset();
}

bool CCadKankyou::HasCadProgram(const std::filesystem::path& folder)
{
    return FindCadProgram(folder, false).has_value();
}

bool CCadKankyou::IsCadFound() const
{
    return !cadFolder_.empty() && HasCadProgram(Utf8Path(cadFolder_));
}

void CCadKankyou::Load()
{
    found_ = 0;
    cadFolder_.clear();
    if (const std::optional<std::string> file = ReadWholeFile(CadSettingsFile())) {
        // The first line, at most 259 bytes; a line feed that ends it stays part of the folder
        // (such a folder is then not found, and the registry is asked), as the file was always
        // read.
        const std::size_t nl = file->find('\n');
        std::string line = file->substr(0, nl == std::string::npos ? nl : nl + 1);
        line = line.substr(0, SjisFitLength(line, kMaxPathBytes));
        cadFolder_ = Cp932ToUtf8(line);
    }
    if (!cadFolder_.empty() && HasCadProgram(Utf8Path(cadFolder_))) {
        found_ = 1;
        return;
    }
    // The open command begins with the double-quoted path of the CAD's program.
    const std::optional<std::string> command = Registry::GetValue(kCadOpenCommandKey, "");
    if (!command || command->size() + 1 > kOpenCommandLimit || command->size() < 2 || (*command)[0] != '"') return;
    const size_t close = command->find('"', 1);
    if (close == std::string::npos) return;
    // The registry stand-in may hold either separator.
    std::string program = command->substr(1, close - 1);
    const size_t cut = program.find_last_of("/\\");
    if (cut == std::string::npos) return;
    const std::string candidate = program.substr(0, cut);
    if (!candidate.empty() && HasCadProgram(Utf8Path(candidate))) {
        cadFolder_ = candidate;
        found_ = 1;
    }
}

bool CCadKankyou::SetCadDir(const std::string& folder, std::string* error)
{
    const std::optional<std::string> bytes = Utf8ToCp932(folder);
    if (!bytes) {
        if (error) *error = SystemErrorText(EILSEQ);
        return false;
    }
    if (!WriteFileAtomic(CadSettingsFile(), *bytes, error)) return false;
    cadFolder_ = folder;
    found_ = IsCadFound() ? 1 : 0;
    return true;
}

std::filesystem::path CCadKankyou::ElectricalListPath() const
{
    if (!electricalList_.empty()) return electricalList_;
    return cadFolder_.empty() ? std::filesystem::path() : CadListFolder(Utf8Path(cadFolder_)) / "DENKID" / "hiroisyuukei.CSV";
}

std::filesystem::path CCadKankyou::MechanicalListFolder() const
{
    if (!mechanicalFolder_.empty()) return mechanicalFolder_;
    return cadFolder_.empty() ? std::filesystem::path() : CadListFolder(Utf8Path(cadFolder_)) / "KIKAID";
}

std::vector<std::filesystem::path> CCadKankyou::RunListFiles() const
{
    return CadListFiles(ElectricalListPath(), MechanicalListFolder(), runStarted_);
}

void CCadKankyou::ResetOutputCsvs()
{
    const std::filesystem::path lists = CadListFolder(Utf8Path(cadFolder_));
    electricalList_ = lists / "DENKID" / "hiroisyuukei.CSV";
    mechanicalFolder_ = lists / "KIKAID";
    WriteIgnoringFailure(electricalList_, "");
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(mechanicalFolder_, ec)) {
        const std::string name = e.path().filename().string();
        if (StartsWithNoCase(name, "ki_syuukei_") && EndsWithNoCase(name, ".CSV") && e.is_regular_file(ec))
            WriteFileAtomic(e.path(), "");
    }
}

void CCadKankyou::SwapMenuFiles(int direction)
{
    const char* prefix = direction == 0 ? "qe2" : "recv2";
    for (const char* name : {"CadWindow.mnu", "CmdPanel.def"}) {
        const std::filesystem::path from = Folders::Home() / (std::string(prefix) + name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(from, ec)) CopyFileAtomic(from, Utf8Path(cadFolder_) / name);
    }
}

void CCadKankyou::WriteCadMode(int linked)
{
    std::error_code ec;
    std::filesystem::create_directories(WindowsFolder(), ec);
    WriteIgnoringFailure(CadModeFile(), linked == 1 ? "[SYSTEM]\r\nCADMODE=1\r\n" : "[SYSTEM]\r\nCADMODE=0\r\n");
    const std::filesystem::path atr = Utf8Path(cadFolder_) / "SETTEI" / "to_cad.atr";
    if (linked == 1) WriteIgnoringFailure(atr, "2\r\n");
    else std::filesystem::remove(atr, ec);
}

int CCadKankyou::LaunchCad(const std::filesystem::path& drawing)
{
    const std::optional<std::filesystem::path> program = FindCadProgram(Utf8Path(cadFolder_), true);
    if (!program) return 0;
    // Lists are told from an earlier run's by their time. Two seconds early: a file system's
    // clock for file times runs a little behind, and some keep times in two-second steps.
    runStarted_ = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
    ResetOutputCsvs();
    SwapMenuFiles(0);
    WriteCadMode(1);
    // The drawing is one argument whatever it holds: no shell sees it. The CAD works in its
    // own folder. The wait has no time limit: the user works in the CAD until it ends.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(*program, ec);
    RunAndWait(ec ? *program : absolute, {drawing.string()}, Utf8Path(cadFolder_));
    SwapMenuFiles(1);
    WriteCadMode(0);
    return 1;
}
