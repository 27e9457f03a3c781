#include "updater/LhaExtract.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

extern "C" {
#include <lhasa.h>
}

#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "updater/UpdateInfo.h"

namespace fs = std::filesystem;

namespace {

std::uint16_t Crc16(std::uint16_t crc, const unsigned char* p, std::size_t n)
{
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t c = static_cast<std::uint16_t>(i);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) crc = static_cast<std::uint16_t>(table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

unsigned Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Directory names of the headers separate their parts with 0xFF, never a CP932 byte.
std::string WithBackslashes(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) == 0xFF) c = '\\';
    return text;
}

// The entry's name as the archive stores it, read from the raw header: the reader's own path and
// file name are already cleaned (".." parts dropped, a leading separator taken away, upper-case
// names lowered), which would hide what the archive asked for. Headers of level 0 to 2 are read
// here; another level falls back to the reader's names.
std::string EntryName(const LHAFileHeader* h)
{
    const std::uint8_t* raw = h->raw_data;
    const std::size_t len = raw ? h->raw_data_len : 0;
    std::string dir;
    std::string file;
    std::size_t next = 0;  // size of the next extended header
    std::size_t pos = 0;
    bool fromRaw = false;
    if (len > 22 && raw[20] == h->header_level && h->header_level <= 1 && 22u + raw[21] <= len) {
        file.assign(reinterpret_cast<const char*>(raw + 22), raw[21]);
        fromRaw = true;
        const std::size_t sizeAt = 22u + raw[21] + 3;
        if (h->header_level == 1 && sizeAt + 2 <= len) {
            next = Le16(raw + sizeAt);
            pos = sizeAt + 2;
        }
    } else if (len >= 26 && h->header_level == 2 && raw[20] == 2) {
        fromRaw = true;
        next = Le16(raw + 24);
        pos = 26;
    }
    if (fromRaw) {
        while (next >= 3 && pos + next <= len) {
            const std::string data(reinterpret_cast<const char*>(raw + pos + 1), next - 3);
            if (raw[pos] == 0x01) file = data;
            if (raw[pos] == 0x02) dir = WithBackslashes(data);
            const std::size_t size = next;
            next = Le16(raw + pos + size - 2);
            pos += size;
        }
        if (!dir.empty() && dir.back() != '\\') dir += '\\';
        return dir + WithBackslashes(file);
    }
    std::string name;
    if (h->path) name += h->path;
    if (h->filename) name += h->filename;
    return name;
}

// The archive is read through a descriptor of our own: opened without waiting (a FIFO in its
// place must not hang the update) and refused unless it is a regular file; a read error is
// remembered, as the reader takes it for the archive's end.
struct FdStream {
    int fd = -1;
    bool failed = false;
    bool truncated = false;  // an entry's data would end beyond the file
};

int ReadFd(void* handle, void* buf, std::size_t len)
{
    auto* s = static_cast<FdStream*>(handle);
    for (;;) {
        const ssize_t n = FileFaultHit(FileOp::Read) ? -1 : ::read(s->fd, buf, len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) s->failed = true;
        return n < 0 ? -1 : static_cast<int>(n);
    }
}

// An entry's data passed over by seeking, and refused when it would end beyond the file: the
// reader's own way reads in small pieces to the length the header claims, however far past the
// end of the file that lies (a damaged length held the update for as long as it took).
int SkipFd(void* handle, std::size_t bytes)
{
    auto* s = static_cast<FdStream*>(handle);
    struct stat st{};
    const off_t at = ::lseek(s->fd, 0, SEEK_CUR);
    if (at < 0 || ::fstat(s->fd, &st) != 0) {
        s->failed = true;
        return 0;
    }
    if (at > st.st_size || bytes > static_cast<std::uint64_t>(st.st_size - at)) {
        s->truncated = true;
        return 0;
    }
    if (::lseek(s->fd, static_cast<off_t>(bytes), SEEK_CUR) < 0) {
        s->failed = true;
        return 0;
    }
    return 1;
}

// The reader takes a header it cannot read (a wrong checksum, a damaged level) for the archive's
// end, which would install the entries before it and drop the rest in silence: a true end leaves
// nothing unread but its end mark.
bool ReadToItsEnd(const FdStream& s)
{
    struct stat st{};
    const off_t at = ::lseek(s.fd, 0, SEEK_CUR);
    return at >= 0 && ::fstat(s.fd, &st) == 0 && st.st_size - at <= 1;
}

void CloseFd(void* handle) { ::close(static_cast<FdStream*>(handle)->fd); }

const LHAInputStreamType kFdStream = {ReadFd, SkipFd, CloseFd};

struct ReaderDeleter {
    void operator()(LHAReader* r) const { lha_reader_free(r); }
};
struct StreamDeleter {
    void operator()(LHAInputStream* s) const { lha_input_stream_free(s); }
};

struct OpenArchive {
    FdStream file;
    std::unique_ptr<LHAInputStream, StreamDeleter> stream;
    std::unique_ptr<LHAReader, ReaderDeleter> reader;
};

enum class OpenResult { Ok, Missing, NotAFile, Failed };

OpenResult Open(const fs::path& archive, OpenArchive& a)
{
    const int fd = ::open(archive.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? OpenResult::Missing : OpenResult::Failed;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return OpenResult::NotAFile;
    }
    a.file.fd = fd;
    a.stream.reset(lha_input_stream_new(&kFdStream, &a.file));
    if (!a.stream) {
        ::close(fd);
        return OpenResult::Failed;
    }
    a.reader.reset(lha_reader_new(a.stream.get()));
    if (!a.reader) return OpenResult::Failed;
    lha_reader_set_dir_policy(a.reader.get(), LHA_READER_DIR_PLAIN);
    return OpenResult::Ok;
}

bool IsDirEntry(const LHAFileHeader* h) { return std::string_view(h->compress_method) == LHA_COMPRESS_TYPE_DIR; }

}  // namespace

bool SplitArchiveEntryName(const std::string& cp932Name, std::vector<std::string>* utf8Parts)
{
    // The same rule as the script's paths: relative, no drive, no ".." part; and what the name
    // decodes to must be the same parts (no separator or NUL that decoding brought).
    std::vector<std::string> parts;
    utf8Parts->clear();
    if (!SplitRelativeScriptPath(cp932Name, &parts) || parts.empty()) return false;
    for (const auto& p : parts) {
        std::string u = Cp932ToUtf8(p);
        if (u.empty() || u == "." || u == ".." || u.find('/') != std::string::npos ||
            u.find('\0') != std::string::npos)
            return false;
        utf8Parts->push_back(std::move(u));
    }
    return true;
}

bool ListLzhArchive(const fs::path& archive, std::size_t maxEntries, std::vector<ArchiveEntry>* entries,
                    std::string* message, const std::string& shownName)
{
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return false;
    };
    entries->clear();
    const std::string archiveName = shownName.empty() ? archive.filename().string() : shownName;
    OpenArchive a;
    switch (Open(archive, a)) {
    case OpenResult::Ok: break;
    case OpenResult::Missing: return fail(archiveName + " が見つかりません。");
    case OpenResult::NotAFile: return fail(archiveName + " はファイルではないため、展開できません。");
    case OpenResult::Failed: return fail(archiveName + " を開けません。");
    }
    while (LHAFileHeader* h = lha_reader_next_file(a.reader.get())) {
        ArchiveEntry e;
        e.rawName = EntryName(h);
        if (!SplitArchiveEntryName(e.rawName, &e.parts))
            return fail(archiveName + " の「" + Cp932ToUtf8(e.rawName) +
                        "」は展開先のフォルダの外を指しているため、この書庫は展開しません。");
        if (h->symlink_target)
            return fail(archiveName + " の「" + Cp932ToUtf8(e.rawName) + "」はリンクのため、この書庫は展開しません。");
        if (entries->size() == maxEntries)
            return fail(archiveName + " は項目が " + std::to_string(maxEntries) + " を超えるため、展開しません。");
        e.folder = IsDirEntry(h);
        e.length = e.folder ? 0 : h->length;
        if (LHA_FILE_HAVE_EXTRA(h, LHA_FILE_UNIX_PERMS)) e.unixMode = static_cast<int>(h->unix_perms & 07777);
        entries->push_back(std::move(e));
    }
    if (a.file.failed) return fail(archiveName + " を読めません。");
    if (entries->empty() || a.file.truncated || !ReadToItsEnd(a.file))
        return fail(archiveName + " は LHA 書庫ではないか、壊れています。");
    return true;
}

bool ReadLzhArchive(const fs::path& archive, const std::vector<ArchiveEntry>& entries, ArchiveOutput& out,
                    std::string* message, const std::string& shownName)
{
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return false;
    };
    const std::string archiveName = shownName.empty() ? archive.filename().string() : shownName;
    OpenArchive a;
    if (Open(archive, a) != OpenResult::Ok) return fail(archiveName + " を開けません。");
    std::vector<char> buffer(1 << 16);
    std::size_t index = 0;
    for (; LHAFileHeader* h = lha_reader_next_file(a.reader.get()); ++index) {
        if (index == entries.size() || EntryName(h) != entries[index].rawName || IsDirEntry(h) != entries[index].folder)
            return fail(archiveName + " が読むうちに変わりました。");
        if (entries[index].folder) continue;
        const std::string entryName = Cp932ToUtf8(entries[index].rawName);
        if (!out.Open(index, message)) return false;
        std::uint16_t crc = 0;
        std::uint64_t total = 0;
        for (;;) {
            const std::size_t n = lha_reader_read(a.reader.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            crc = Crc16(crc, reinterpret_cast<const unsigned char*>(buffer.data()), n);
            total += n;
            // More than the header says is damage too, and stops at once.
            if (total > entries[index].length) break;
            if (!out.Write(buffer.data(), n, message)) return false;
        }
        if (a.file.failed) return fail(archiveName + " を読めません。");
        if (total != entries[index].length || crc != h->crc)
            return fail(archiveName + " の「" + entryName + "」が壊れています。");
        if (!out.Close(message)) return false;
    }
    if (a.file.failed) return fail(archiveName + " を読めません。");
    if (a.file.truncated || index != entries.size()) return fail(archiveName + " が読むうちに変わりました。");
    return true;
}
