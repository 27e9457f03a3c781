/*
 * Gives each test temporary folders for its data, program and settings, and points the environment
 * and the folder layer at them before the work folders are created. The rest are helpers for
 * locating the running test binary, converting between bytes and hex text, and capturing a
 * folder's state for comparison.
 */
#include "support/TestEnv.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "common/Folders.h"
#include "platform/Clock.h"

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "hbtestXXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path BuildFolder()
{
    if (const char* given = std::getenv("HB_TEST_BUILD_FOLDER"); given && *given) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

void DataFolderTest::SetUp()
{
    root_ = std::make_unique<TempDir>();
    program_ = std::make_unique<TempDir>();
    config_ = std::make_unique<TempDir>();
    setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
    setenv("XDG_STATE_HOME", (config_->path() / "state").c_str(), 1);
    setenv("HOBARUMITSE_HOME", root_->path().c_str(), 1);
    // The variables have to be set by now, since the work folders are created just below.
    Folders::SetHome({});
    Folders::SetProgramFolder(program_->path());
    Folders::CreateWorkFolders();
    Clock::Unfreeze();
}

void DataFolderTest::TearDown()
{
    Clock::Unfreeze();
    Folders::SetProgramFolder({});
    unsetenv("HOBARUMITSE_HOME");
    root_.reset();
    program_.reset();
    config_.reset();
}

std::string HexToBytes(std::string_view hex)
{
    std::string out;
    // The high digit waiting for its partner, or -1 when none is. "4a" gives 4 * 16 + 10 = 74;
    // other characters are skipped even between two digits, and an unpaired last digit is dropped.
    int hi = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (hi < 0) hi = v;
        else {
            out.push_back(static_cast<char>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

std::string BytesToHex(std::string_view bytes)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        // Unsigned, so that bytes from 0x80 up don't shift to a negative index.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder)
{
    // A program may still be writing there (a journal comes and goes): what vanishes while the
    // folder is walked is simply not in the snapshot, so two snapshots differ rather than throw.
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code timeError;
        const auto written = it->last_write_time(timeError);
        if (timeError) continue;
        // The write time is part of the value, so a file rewritten with the same bytes can still
        // differ; a directory has its time alone.
        std::string value = std::to_string(written.time_since_epoch().count());
        if (it->is_regular_file(timeError)) {
            std::ifstream in(it->path(), std::ios::binary);
            if (!in) continue;
            value += ":" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        out[std::filesystem::relative(it->path(), folder).string()] = value;
    }
    return out;
}
