#include "updater/MasterConvert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "updater/ProfileFile.h"
#include "updater/UpdatePaths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxListedFiles = 1000;
constexpr std::size_t kNewRecordLength = 185;
constexpr std::size_t kSizeByte = 66;
constexpr std::size_t kTypeByte = 13;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

using LineConverter = std::string_view (*)(std::string_view, std::string&);

// Rewrites one material file line by line through "temp.mst" beside it, streaming (material
// files run to tens of megabytes).
bool ConvertFile(const fs::path& file, LineConverter convert)
{
    // Opened for reading and writing first, as the conversion must be able to replace it.
    const int probe = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (probe < 0) return false;
    struct stat st{};
    const bool regular = ::fstat(probe, &st) == 0 && S_ISREG(st.st_mode);
    ::close(probe);
    if (!regular) return false;
    std::FILE* in = std::fopen(file.c_str(), "rbe");
    if (!in) return false;

    const fs::path temp = file.parent_path() / "temp.mst";
    std::error_code ec;
    if (fs::symlink_status(temp, ec).type() == fs::file_type::symlink) fs::remove(temp, ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!out) {
        if (fd >= 0) ::close(fd);
        std::fclose(in);
        return false;
    }
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
    bool ok = true;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::string scratch;
    for (ssize_t n; ok && (n = ::getline(&buffer, &capacity, in)) > 0;) {
        std::string_view line(buffer, static_cast<std::size_t>(n));
        if (line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view converted = convert(line, scratch);
        ok = std::fwrite(converted.data(), 1, converted.size(), out) == converted.size() &&
             std::fwrite("\r\n", 1, 2, out) == 2;
    }
    ok = ok && !std::ferror(in);
    std::free(buffer);
    std::fclose(in);
    ok = ok && std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
    ok = (std::fclose(out) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool ConvertFolder(const fs::path& folder, LineConverter convert)
{
    for (const std::string& name : ListFiles(folder, "zai??" "?-3.mst"))
        if (!ConvertFile(folder / fs::path(name), convert)) return false;
    return true;
}

bool ConvertMaster(const fs::path& iniFile, LineConverter convert)
{
    return ConvertFolder(MasterFolderOf(iniFile, "1"), convert) &&
           ConvertFolder(MasterFolderOf(iniFile, "21"), convert);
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

fs::path MasterFolderOf(const fs::path& iniFile, std::string_view sub)
{
    const std::string value = Cp932ToUtf8(GetProfileText(iniFile, "DIR", "MASTER", "", 64));
    // A value that names no folder of this machine converts nothing there.
    const std::optional<fs::path> root = ResolveInstalledPath(value, Folders::Home());
    if (!root) return {};
    return *root / fs::path(std::string(sub));
}

bool ConvertMasterSizes(const fs::path& iniFile) { return ConvertMaster(iniFile, ConvertSizeLine); }
bool ConvertMasterTypes(const fs::path& iniFile) { return ConvertMaster(iniFile, ConvertTypeLine); }
