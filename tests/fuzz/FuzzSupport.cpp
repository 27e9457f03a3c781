/*
 * Gives a fuzzing process a disposable set of folders plus the file helpers and failure exit its
 * oracles use. The first ProgramFolder call builds a static Environment, which makes a unique
 * root, points configuration and data into it and installs the silent message service; later calls
 * return the stored path. Normal exit runs its destructor, while the abort in Fail skips it and
 * leaves the root on disk.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "common/Folders.h"
#include "common/MessageService.h"

namespace fuzz {
namespace {

class SilentMessages : public IMessageService {
public:
    int Show(const MessageRequest& request) override { return FirstButtonAnswer(request.buttons); }
};

// In memory when the system offers it: the writers sync every file they save, which on a disk
// would take most of each run's time.
std::filesystem::path TempBase()
{
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path MakeRoot()
{
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
    // holds the finished path afterwards.
    std::string pattern = (TempBase() / "hb-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

struct Environment {
    // Declared before program, which is built from it in declaration order.
    std::filesystem::path root = MakeRoot();
    std::filesystem::path program = root / "program";
    SilentMessages messages;

    Environment()
    {
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(root / "config");
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        Folders::SetProgramFolder(program);
        Folders::SetHome(program);  // the data too: never the user's own data folder
        Folders::CreateWorkFolders();
        SetMessageService(&messages);
    }
    ~Environment()
    {
        // The service is a member of this object, so it is unregistered before it dies.
        SetMessageService(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

const std::filesystem::path& ProgramFolder()
{
    static Environment environment;
    return environment.program;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("the input file could not be written", __FILE__, __LINE__);
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "oracle failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

}  // namespace fuzz
