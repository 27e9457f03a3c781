#include "updater/LhaExtract.h"

#include <fcntl.h>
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
#include "platform/FileIo.h"
#include "updater/UpdateInfo.h"
#include "updater/UpdatePaths.h"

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

struct ReaderDeleter {
    void operator()(LHAReader* r) const { lha_reader_free(r); }
};
struct StreamDeleter {
    void operator()(LHAInputStream* s) const { lha_input_stream_free(s); }
};


}  // namespace

bool SplitArchiveEntryName(const std::string& cp932Name, std::vector<std::string>* utf8Parts)
{
    // The same rule as the script's paths: relative, no drive, no ".." part.
    std::vector<std::string> parts;
    utf8Parts->clear();
    if (!SplitRelativeScriptPath(cp932Name, &parts) || parts.empty()) return false;
    for (const auto& p : parts) utf8Parts->push_back(Cp932ToUtf8(p));
    return true;
}

namespace {

struct OpenArchive {
    std::unique_ptr<LHAInputStream, StreamDeleter> stream;
    std::unique_ptr<LHAReader, ReaderDeleter> reader;
};

bool Open(const fs::path& archive, OpenArchive& a)
{
    std::string pathText = archive.string();
    a.stream.reset(lha_input_stream_from(pathText.data()));
    if (!a.stream) return false;
    a.reader.reset(lha_reader_new(a.stream.get()));
    if (!a.reader) return false;
    lha_reader_set_dir_policy(a.reader.get(), LHA_READER_DIR_PLAIN);
    return true;
}

// The first folder on an entry's way below `root` that exists and is not a real folder (a link,
// a file), or nothing; folders still missing are made by the extraction.
std::optional<fs::path> BlockedFolder(const fs::path& root, const std::vector<std::string>& parts, std::size_t folders)
{
    fs::path out = root;
    std::error_code ec;
    for (std::size_t i = 0; i < folders; ++i) {
        out = FindNoCase(out, parts[i]).value_or(out / fs::path(parts[i]));
        const auto type = fs::symlink_status(out, ec).type();
        if (type == fs::file_type::not_found) return std::nullopt;
        if (type != fs::file_type::directory) return out;
    }
    return std::nullopt;
}

bool IsDirEntry(const LHAFileHeader* h) { return std::string_view(h->compress_method) == LHA_COMPRESS_TYPE_DIR; }

}  // namespace

bool ExtractLzhArchive(const fs::path& archive, const fs::path& target, std::string* message)
{
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return false;
    };
    const std::string archiveName = archive.filename().string();
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) return fail(archiveName + " が見つかりません。");
    const fs::path root = fs::weakly_canonical(target, ec);
    if (ec || !fs::is_directory(root, ec)) return fail(target.string() + " に展開できません。");

    // First every name, so that an archive with one hostile entry changes nothing.
    {
        OpenArchive a;
        if (!Open(archive, a)) return fail(archiveName + " を開けません。");
        int entries = 0;
        while (LHAFileHeader* h = lha_reader_next_file(a.reader.get())) {
            const std::string rawName = EntryName(h);
            std::vector<std::string> parts;
            if (!SplitArchiveEntryName(rawName, &parts))
                return fail(archiveName + " の「" + Cp932ToUtf8(rawName) +
                            "」は展開先のフォルダの外を指しているため、この書庫は展開しません。");
            if (h->symlink_target)
                return fail(archiveName + " の「" + Cp932ToUtf8(rawName) + "」はリンクのため、この書庫は展開しません。");
            // A folder of the target on the way that is a link or a file: refused here too, so
            // that the entries before it are not written either.
            if (const auto blocked = BlockedFolder(root, parts, IsDirEntry(h) ? parts.size() : parts.size() - 1))
                return fail(blocked->string() + " はフォルダではないため、展開できません。");
            ++entries;
        }
        if (entries == 0) return fail(archiveName + " は LHA 書庫ではないか、壊れています。");
    }

    OpenArchive a;
    if (!Open(archive, a)) return fail(archiveName + " を開けません。");
    std::vector<char> buffer(1 << 16);
    while (LHAFileHeader* h = lha_reader_next_file(a.reader.get())) {
        const std::string rawName = EntryName(h);
        std::vector<std::string> parts;
        if (!SplitArchiveEntryName(rawName, &parts)) return fail(archiveName + " が読むうちに変わりました。");
        const bool isDir = IsDirEntry(h);
        // Every folder on the way must be a real folder inside the target (no link leads out).
        fs::path out = root;
        const std::size_t folders = isDir ? parts.size() : parts.size() - 1;
        for (std::size_t i = 0; i < folders; ++i) {
            out = FindNoCase(out, parts[i]).value_or(out / fs::path(parts[i]));
            const auto st = fs::symlink_status(out, ec);
            if (st.type() == fs::file_type::not_found) {
                if (!fs::create_directory(out, ec) && ec) return fail(out.string() + " を作成できません。");
            } else if (st.type() != fs::file_type::directory) {
                return fail(out.string() + " はフォルダではないため、展開できません。");
            }
        }
        if (isDir) continue;
        // A file of the same name in another case is the one replaced.
        out = FindNoCase(out, parts.back()).value_or(out / fs::path(parts.back()));

        ReplacementFile file;
        std::string error;
        // A program keeps its execute bits: from the entry's Unix permissions, else from the file
        // it replaces; nothing extracted is ever read-only or writable by others.
        unsigned mode = ReplacementMode(out);
        if (LHA_FILE_HAVE_EXTRA(h, LHA_FILE_UNIX_PERMS)) mode = h->unix_perms;
        mode = (mode & 0111) | 0644;
        if (!file.Create(out, mode, &error)) return fail(out.string() + " を作成できません。" + error);
        std::uint16_t crc = 0;
        std::size_t total = 0;
        for (;;) {
            const std::size_t n = lha_reader_read(a.reader.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            crc = Crc16(crc, reinterpret_cast<const unsigned char*>(buffer.data()), n);
            total += n;
            for (std::size_t done = 0; done < n;) {
                const ssize_t w = ::write(file.Fd(), buffer.data() + done, n - done);
                if (w <= 0) return fail(out.string() + " に書き込めません。");
                done += static_cast<std::size_t>(w);
            }
        }
        if (total != h->length || crc != h->crc)
            return fail(archiveName + " の「" + Cp932ToUtf8(rawName) + "」が壊れています。");
        if (!file.Commit(true, &error)) return fail(out.string() + " に書き込めません。" + error);
    }
    return true;
}
