#include "updater/MasterConvert.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "updater/ProfileFile.h"
#include "updater/UpdatePaths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxListedFiles = 1000;
constexpr std::size_t kNewRecordLength = 185;
constexpr std::size_t kSizeByte = 66;
constexpr std::size_t kTypeByte = 13;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using LineConverter = std::string_view (*)(std::string_view, std::string&);

bool WriteAll(int fd, const std::string& data)
{
    for (std::size_t done = 0; done < data.size();) {
        if (FileFaultHit(FileOp::Write)) return false;
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Rewrites one material file line by line, streaming (material files run to tens of megabytes).
// The new content is written under a fresh name beside it and replaces it only once whole, so
// nothing that stands in the folder under a fixed temporary name (a FIFO, a link) is opened,
// and within the update's unit the old file is kept for a rollback.
bool ConvertFile(const fs::path& file, LineConverter convert)
{
    // Opened for reading and writing, as the conversion must be able to replace it; without
    // waiting and without following a link.
    const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::FILE* in = ::fdopen(fd, "rb");
    if (!in) {
        ::close(fd);
        return false;
    }
    ReplacementFile out;
    if (!out.Create(file, st.st_mode & 07777)) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::string scratch;
    std::string pending;
    for (ssize_t n; ok && (n = ::getline(&buffer, &capacity, in)) > 0;) {
        std::string_view line(buffer, static_cast<std::size_t>(n));
        if (line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pending.append(convert(line, scratch)).append("\r\n");
        if (pending.size() >= (1u << 20)) {
            ok = WriteAll(out.Fd(), pending);
            pending.clear();
        }
    }
    ok = ok && !std::ferror(in) && WriteAll(out.Fd(), pending);
    std::free(buffer);
    std::fclose(in);
    return ok && out.Commit(true);
}

bool ConvertFolder(const fs::path& folder, LineConverter convert)
{
    for (const std::string& name : ListFiles(folder, kMaterialFileMask))
        if (!ConvertFile(folder / fs::path(name), convert)) return false;
    return true;
}

bool ConvertMaster(const fs::path& iniFile, LineConverter convert)
{
    const std::optional<fs::path> first = MasterFolderOf(iniFile, "1");
    if (!first || !ConvertFolder(*first, convert)) return false;
    const std::optional<fs::path> second = MasterFolderOf(iniFile, "21");
    return second && ConvertFolder(*second, convert);
}

}  // namespace

std::string_view ConvertSizeLine(std::string_view line, std::string& scratch)
{
    // Lines too short to have byte 66 stay as they are.
    if (line.size() <= kSizeByte || line.size() == kNewRecordLength) return line;
    if (line.substr(0, 6) != "400400") return line;
    const std::string_view kind = line.substr(6, 6);
    if (kind != "000107" && kind != "000111") return line;
    scratch.assign(line.substr(0, kSizeByte));
    scratch.append(line.substr(kSizeByte + 1));
    return scratch;
}

std::string_view ConvertTypeLine(std::string_view line, std::string& scratch)
{
    if (line.size() <= kTypeByte || (line[kTypeByte] != 'A' && line[kTypeByte] != 'B')) return line;
    scratch.assign(line);
    scratch[kTypeByte] = 'Z';
    return scratch;
}

bool MaskMatches(std::string_view mask, std::string_view name)
{
    if (mask.empty()) return name.empty();
    if (mask.front() == '*') {
        for (std::size_t i = 0; i <= name.size(); ++i)
            if (MaskMatches(mask.substr(1), name.substr(i))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (mask.front() != '?' && LowerAscii(mask.front()) != LowerAscii(name.front())) return false;
    return MaskMatches(mask.substr(1), name.substr(1));
}

std::vector<std::string> ListFiles(const fs::path& folder, std::string_view mask)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        const std::string name = it->path().filename().string();
        if (MaskMatches(mask, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxListedFiles) names.resize(kMaxListedFiles);
    return names;
}

bool ConvertSizeFiles(const fs::path& folder) { return ConvertFolder(folder, ConvertSizeLine); }
bool ConvertTypeFiles(const fs::path& folder) { return ConvertFolder(folder, ConvertTypeLine); }

namespace {
std::string MasterValue(const fs::path& iniFile) { return Cp932ToUtf8(GetProfileText(iniFile, "DIR", "MASTER", "", 64)); }
}  // namespace

std::optional<fs::path> MasterFolderOf(const fs::path& iniFile, std::string_view sub)
{
    const std::string value = MasterValue(iniFile);
    if (HasDotDotPart(value)) return std::nullopt;
    // A value that names no folder of this machine converts nothing there.
    const std::optional<fs::path> root = ResolveInstalledPath(value, Folders::Home());
    if (!root) return fs::path();
    // One that names a folder outside the install folder (the settings file's) and the data
    // folder is refused: the conversion rewrites files there.
    const fs::path folder = *root / fs::path(std::string(sub));
    if (!LiesWithin(folder, {iniFile.parent_path(), Folders::Home()})) return std::nullopt;
    return folder;
}

std::string MasterFolderRefusal(const fs::path& iniFile)
{
    const std::string value = MasterValue(iniFile);
    if (HasDotDotPart(value)) return "[DIR] MASTER の「" + value + "」に「..」が含まれるため、材料ファイルは変換しません。";
    for (const char* sub : {"1", "21"})
        if (!MasterFolderOf(iniFile, sub))
            return "[DIR] MASTER の「" + value + "」はインストール先とデータのフォルダの外のため、材料ファイルは変換しません。";
    return {};
}

bool ConvertMasterSizes(const fs::path& iniFile) { return ConvertMaster(iniFile, ConvertSizeLine); }
bool ConvertMasterTypes(const fs::path& iniFile) { return ConvertMaster(iniFile, ConvertTypeLine); }
