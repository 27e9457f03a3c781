#include "common/Folders.h"

#include <sys/auxv.h>
#include <system_error>

namespace {
std::filesystem::path g_program;

// The path the program was started by, made absolute while the current folder is still the
// one it was started in.
std::filesystem::path StartedAs()
{
    const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!started || !*started) return {};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(started, ec);
    return ec ? std::filesystem::path{} : p;
}
const std::filesystem::path g_startedAs = StartedAs();

// Never the current folder: a program or file planted there would be taken for the program's
// own. Without /proc, the path the program was started by names the same file.
std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    exe = std::filesystem::weakly_canonical(g_startedAs, ec);
    return ec ? g_startedAs.parent_path() : exe.parent_path();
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
