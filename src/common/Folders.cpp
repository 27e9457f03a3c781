#include "common/Folders.h"
#include "common/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
std::filesystem::path g_program;
std::filesystem::path g_home;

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

std::filesystem::path StartFolder()
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path("/") : p;
}
// A relative $HOBARUMITSE_HOME means the same folder however often the program changes folder.
const std::filesystem::path g_startFolder = StartFolder();


bool Writable(const std::filesystem::path& p, bool folder)
{
    return ::access(p.c_str(), folder ? (W_OK | X_OK) : W_OK) == 0;
}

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

std::filesystem::path UserHome()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return "/";
}

std::filesystem::path Program()
{
    // An installed program (bin/) finds the programs it starts in its libexec/hobarumitse; a
    // built one, beside itself.
    if (g_program.empty()) {
        g_program = ExecutableFolder();
        std::error_code ec;
        if (const auto installed = g_program / HB_HELPERS_FROM_BIN; std::filesystem::is_directory(installed, ec))
            g_program = installed.lexically_normal();
    }
    return g_program;
}

void SetProgramFolder(const std::filesystem::path& folder) { g_program = folder; }

std::filesystem::path Home()
{
    if (!g_home.empty()) return g_home;
    if (const char* home = std::getenv("HOBARUMITSE_HOME"); home && *home) {
        std::filesystem::path p(home);
        return p.is_absolute() ? p : g_startFolder / p;
    }
    // XDG asks for a relative value to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "hobarumitse";
    return UserHome() / ".local" / "share" / "hobarumitse";
}

void SetHome(const std::filesystem::path& folder) { g_home = folder; }

std::filesystem::path Data() { return Home() / "DATA"; }
std::filesystem::path Mitsumori() { return Data() / "見積"; }
std::filesystem::path Seikyuu() { return Data() / "請求"; }
std::filesystem::path Master() { return Home() / "MASTER"; }
std::filesystem::path Tanpatu() { return Home() / "TANPATU"; }
std::filesystem::path TanpatuMitsumori() { return Tanpatu() / "見積"; }
std::filesystem::path TanpatuSeikyuu() { return Tanpatu() / "請求"; }
std::filesystem::path Work() { return Home() / "WORK"; }
std::filesystem::path Zumen() { return Home() / "図面"; }

bool CreateHome()
{
    const std::filesystem::path home = Home();
    std::error_code ec;
    if (std::filesystem::is_directory(home, ec)) return true;
    std::filesystem::create_directories(home.parent_path(), ec);
    if (::mkdir(home.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return std::filesystem::is_directory(home, ec);
}

void CreateWorkFolders()
{
    for (const auto& p : {Data(), Master(), Tanpatu(), Work(), Zumen(), Mitsumori(), Seikyuu(),
                          TanpatuMitsumori(), TanpatuSeikyuu()}) {
        std::error_code ec;
        std::filesystem::create_directory(p, ec);
    }
}

std::optional<std::filesystem::path> FirstUnwritable()
{
    const std::filesystem::path home = Home();
    if (!Writable(home, true)) return home;
    // The folders whose own files the program writes as a whole (masters, settings, ledgers): a
    // few dozen entries. The documents' folders (thousands of job files, the user's drawings) are
    // checked as folders only; a document that cannot be written says so when it is saved.
    const std::filesystem::path withFiles[] = {Data(), Master(), Tanpatu()};
    const std::filesystem::path foldersOnly[] = {Work(), Zumen(), Mitsumori(), Seikyuu(), TanpatuMitsumori(),
                                                 TanpatuSeikyuu()};
    auto check = [](const std::filesystem::path& folder) -> std::optional<std::filesystem::path> {
        std::error_code ec2;
        for (std::filesystem::directory_iterator it(folder, ec2), end; !ec2 && it != end; it.increment(ec2)) {
            // A folder linked elsewhere (MASTER on another disk) is checked where it leads.
            std::error_code ec3;
            const auto st = it->status(ec3);
            if (ec3) continue;
            const bool isFolder = std::filesystem::is_directory(st);
            if (!isFolder && !std::filesystem::is_regular_file(st)) continue;
            if (!Writable(it->path(), isFolder)) return it->path();
        }
        return std::nullopt;
    };
    if (auto bad = check(home)) return bad;
    std::error_code ec;
    for (const auto& f : withFiles) {
        if (!std::filesystem::is_directory(f, ec)) continue;
        if (auto bad = check(f)) return bad;
    }
    for (const auto& f : foldersOnly) {
        if (std::filesystem::is_directory(f, ec) && !Writable(f, true)) return f;
    }
    return std::nullopt;
}

}  // namespace Folders
