#include "common/Folders.h"

#include <system_error>
#include <unistd.h>

namespace {
std::filesystem::path g_program;

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}
}  // namespace

namespace Folders {

std::filesystem::path Program()
{
    if (g_program.empty()) g_program = ExecutableFolder();
    return g_program;
}

void SetProgramFolder(const std::filesystem::path& folder) { g_program = folder; }

std::filesystem::path Data() { return Program() / "DATA"; }
std::filesystem::path Mitsumori() { return Data() / "見積"; }
std::filesystem::path Seikyuu() { return Data() / "請求"; }
std::filesystem::path Master() { return Program() / "MASTER"; }
std::filesystem::path Tanpatu() { return Program() / "TANPATU"; }
std::filesystem::path TanpatuMitsumori() { return Tanpatu() / "見積"; }
std::filesystem::path TanpatuSeikyuu() { return Tanpatu() / "請求"; }
std::filesystem::path Work() { return Program() / "WORK"; }
std::filesystem::path Zumen() { return Program() / "図面"; }

void CreateWorkFolders()
{
    for (const auto& p : {Data(), Master(), Tanpatu(), Work(), Zumen(), Mitsumori(), Seikyuu(),
                          TanpatuMitsumori(), TanpatuSeikyuu()}) {
        std::error_code ec;
        std::filesystem::create_directory(p, ec);
    }
}

}  // namespace Folders
