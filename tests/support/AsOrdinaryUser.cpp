#include "support/AsOrdinaryUser.h"

#include "support/TestEnv.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Copies the shared libraries this process has loaded from outside the system's folders (the
// project's own) into `to`, readable by everyone.
bool CopyOwnLibraries(const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::create_directory(to, ec);
    if (ec || ::chmod(to.c_str(), 0755) != 0) return false;
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> done;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::filesystem::path lib = line.substr(slash);
        const std::string name = lib.filename().string();
        if (name.find(".so") == std::string::npos) continue;
        if (lib.string().rfind("/usr/", 0) == 0 || lib.string().rfind("/lib", 0) == 0) continue;
        if (!done.insert(name).second) continue;
        // A link when the folders share a file system (the libraries are large), else a copy.
        std::filesystem::create_hard_link(lib, to / name, ec);
        if (ec) std::filesystem::copy_file(lib, to / name, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec || ::chmod((to / name).c_str(), 0755) != 0) return false;
    }
    return true;
}

// Links (or copies) into `to` the programs of the build folder that tests start: every program
// there but the test programs, and the stand-in CAD's folder. The child cannot start them where
// they are when the build folder is closed to it.
bool GiveBuiltPrograms(const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    const fs::path build = BuildFolder();
    std::error_code ec;
    const auto give = [&](const fs::path& from, const fs::path& into) {
        std::error_code e;
        fs::create_hard_link(from, into, e);
        if (e) fs::copy_file(from, into, fs::copy_options::overwrite_existing, e);
        return !e && ::chmod(into.c_str(), 0755) == 0;
    };
    fs::create_directories(to / "cad", ec);
    if (ec || ::chmod(to.c_str(), 0755) != 0 || ::chmod((to / "cad").c_str(), 0755) != 0) return false;
    for (fs::directory_iterator it(build, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st{};
        if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR)) continue;
        if (name.rfind("test_", 0) == 0 || name.find(".so") != std::string::npos) continue;
        if (!give(it->path(), to / name)) return false;
    }
    for (fs::directory_iterator it(build / "cad", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && !give(it->path(), to / "cad" / it->path().filename())) return false;
    return true;
}
}  // namespace

OrdinaryUserRun RunAsOrdinaryUser()
{
    if (::geteuid() != 0) return {OrdinaryUserRun::ThisIsTheUser, false, ""};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    // A temporary folder the child can write, and the test program opened here: the folders on
    // its path (a checkout under /root) may be closed to nobody.
    std::string tmpl = (std::filesystem::temp_directory_path() / "hbuserXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return {OrdinaryUserRun::CannotDrop, false, "no temporary folder"};
    const std::filesystem::path tmp = tmpl;
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::error_code ec; std::filesystem::remove_all(p, ec); }
    } cleanup{tmp};
    if (::chown(tmp.c_str(), kNobody, kNogroup) != 0)
        return {OrdinaryUserRun::CannotDrop, false, "cannot hand a temporary folder to nobody"};
    // The leak checker's suppressions (sanitizer build) may lie on the same closed path: the child
    // reads a copy.
    std::string lsan = std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "";
    if (const auto at = lsan.find("suppressions="); at != std::string::npos) {
        const auto start = at + std::string("suppressions=").size();
        const auto end = lsan.find(':', start);
        const std::filesystem::path from = lsan.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::filesystem::path copy = tmp / "lsan.supp";
        std::error_code ec;
        std::filesystem::copy_file(from, copy, ec);
        if (!ec && ::chmod(copy.c_str(), 0644) == 0) lsan.replace(start, from.string().size(), copy.string());
    }
    // The project's own shared libraries sit in the build folder, which may be closed to nobody
    // as well: the child loads copies from its folder (the search path goes before the runpath).
    const std::filesystem::path libs = tmp / "lib";
    std::string libraryPath = libs.string();
    if (!CopyOwnLibraries(libs)) return {OrdinaryUserRun::CannotDrop, false, "cannot copy the test program's libraries"};
    if (const char* old = std::getenv("LD_LIBRARY_PATH"); old && *old) libraryPath += std::string(":") + old;
    // So are the programs the tests start.
    const std::filesystem::path programs = tmp / "build";
    if (!GiveBuiltPrograms(programs)) return {OrdinaryUserRun::CannotDrop, false, "cannot copy the programs the tests start"};
    const int exe = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (exe < 0) return {OrdinaryUserRun::CannotDrop, false, "cannot open the test program"};

    int fds[2];
    if (::pipe(fds) != 0) {
        ::close(exe);
        return {OrdinaryUserRun::CannotDrop, false, "no pipe"};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) _exit(77);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        if (!lsan.empty()) ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
        ::setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
        ::setenv("HOME", tmp.c_str(), 1);
        ::setenv("HB_TEST_BUILD_FOLDER", programs.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        char arg0[] = "test";
        std::string f = filter;
        char* argv[] = {arg0, f.data(), nullptr};
        ::fexecve(exe, argv, environ);
        _exit(78);
    }
    ::close(exe);
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    if (WIFEXITED(ws) && WEXITSTATUS(ws) == 77)
        return {OrdinaryUserRun::CannotDrop, false,
                "running as root, and this root cannot become the user nobody: run this test as an ordinary user"};
    if (WIFEXITED(ws) && WEXITSTATUS(ws) == 78) return {OrdinaryUserRun::CannotDrop, false, "the user nobody cannot start the test program"};
    // The child skipping is no pass: it would mean the test never ran.
    const bool ran = out.find("[  PASSED  ] 1 test") != std::string::npos && out.find("[  SKIPPED ]") == std::string::npos;
    return {OrdinaryUserRun::Ran, WIFEXITED(ws) && WEXITSTATUS(ws) == 0 && ran, out};
}
