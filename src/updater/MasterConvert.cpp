#include "updater/MasterConvert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "updater/ProfileFile.h"
#include "updater/UpdatePaths.h"

namespace fs = std::filesystem;

namespace {

// Material files hold tens of thousands of 185-byte records; far larger is not one.
constexpr std::size_t kMaterialFileLimit = std::size_t{512} << 20;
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

bool WriteAll(int fd, const std::string& data)
{
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

using LineConverter = std::string_view (*)(std::string_view, std::string&);

// Rewrites one material file line by line through "temp.mst" beside it.
bool ConvertFile(const fs::path& file, LineConverter convert)
{
    // Opened for reading and writing first, as the conversion must be able to replace it.
    const int probe = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (probe < 0) return false;
    struct stat st{};
    const bool regular = ::fstat(probe, &st) == 0 && S_ISREG(st.st_mode);
    ::close(probe);
    if (!regular) return false;
    const std::optional<std::string> content = ReadWholeFile(file, kMaterialFileLimit);
    if (!content) return false;

    std::string out;
    out.reserve(content->size() + content->size() / 64);
    std::string scratch;
    const std::string_view text(*content);
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view converted = convert(line, scratch);
        out.append(converted);
        out.append("\r\n");
        pos = next;
    }

    const fs::path temp = file.parent_path() / "temp.mst";
    std::error_code ec;
    if (fs::symlink_status(temp, ec).type() == fs::file_type::symlink) fs::remove(temp, ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, out) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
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
