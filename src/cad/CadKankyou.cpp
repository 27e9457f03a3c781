#include "cad/CadKankyou.h"

#include <optional>
#include <system_error>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"

namespace {

bool EqualsNoCase(const std::string& a, const char* b)
{
    const std::string bs(b);
    if (a.size() != bs.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(bs[i])) return false;
    }
    return true;
}

}  // namespace

CCadKankyou::~CCadKankyou() = default;

CCadKankyou& TheCadKankyou()
{
    static CCadKankyou cad;
    return cad;
}

std::filesystem::path CadSettingsFile() { return Folders::Home() / "CAD環境.inf"; }

void CCadKankyou::Reset()
{
    found_ = 0;
    cadFolder_.clear();
}

bool CCadKankyou::HasCadProgram(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if ((EqualsNoCase(name, "main.exe") || name == "main") && entry.is_regular_file(ec))
            return true;
    }
    return false;
}

bool CCadKankyou::IsCadFound() const
{
    return !cadFolder_.empty() && HasCadProgram(Utf8Path(cadFolder_));
}

void CCadKankyou::Load()
{
    found_ = 0;
    if (const std::optional<std::string> file = ReadWholeFile(CadSettingsFile())) {
        // The first line, at most 259 bytes. A line end typed by hand is not part of the folder.
        std::string line = file->substr(0, file->find('\n'));
        line = line.substr(0, SjisFitLength(line, 259));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        cadFolder_ = Cp932ToUtf8(line);
    }
    if (!cadFolder_.empty() && HasCadProgram(Utf8Path(cadFolder_))) {
        found_ = 1;
        return;
    }
    // The open command begins with the double-quoted path of the CAD's program.
    const std::optional<std::string> command = Registry::GetValue(kCadOpenCommandKey, "");
    if (!command || command->size() < 2 || (*command)[0] != '"') return;
    const size_t close = command->find('"', 1);
    if (close == std::string::npos) return;
    const std::filesystem::path program = Utf8Path(command->substr(1, close - 1));
    const std::filesystem::path candidate = program.parent_path();
    if (!candidate.empty() && HasCadProgram(candidate)) {
        cadFolder_ = candidate.string();
        found_ = 1;
    }
}
