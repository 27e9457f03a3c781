#include "platform/FileUnit.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BinaryFile.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"

namespace fs = std::filesystem;

namespace {

FileUnit* active = nullptr;

// Records of the first form name every folder by its absolute path; those of the second name a
// folder below the record's own (or beside it) relative to the record, so that they still hold
// when the medium is mounted elsewhere.
constexpr char kRecordMagic[8] = {'H', 'B', 'U', 'N', 'I', 'T', '0', '2'};
constexpr char kAbsoluteRecordMagic[8] = {'H', 'B', 'U', 'N', 'I', 'T', '0', '1'};
constexpr std::uint32_t kMaxMembers = 4096;
constexpr const char* kJournalSuffix = ".gjnl";
constexpr const char* kOldSuffix = ".gold";
constexpr const char* kNewSuffix = ".gnew";

fs::path Beside(const fs::path& path, const char* suffix)
{
    return path.parent_path() / ("." + path.filename().string() + suffix);
}

bool Exists(const fs::path& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// Only a file is ever moved aside: a folder or a link standing in a file's place stops the unit,
// as the link that a file system refuses for them would.
bool IsRegular(const fs::path& path)
{
    struct stat st{};
    const bool regular = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) errno = EPERM;
    return regular;
}

// A second name for `path` at `old`. A medium without links (exFAT, FAT, some network shares)
// answers with one of these.
bool LinkRefused(int err)
{
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

bool Link(const fs::path& path, const fs::path& old)
{
    if (FileFaultHit(FileOp::Link)) return false;
    return ::link(path.c_str(), old.c_str()) == 0;
}


struct RecordedMember {
    std::string folder;  // as the record names it
    std::string prefix;
};

struct Parsed {
    bool absolute = false;  // a record of the first form
    std::vector<RecordedMember> members;
    std::string payload;
};

using Reach = FileUnit::Reach;

// The longest folder and file name a record may carry, and so the largest record: a record
// beyond it is no record this program wrote, and is not read into memory.
constexpr std::size_t kMaxFolderText = 4096;
constexpr std::size_t kMaxPrefix = 255;
constexpr std::size_t kMaxPayload = std::size_t{1} << 16;
constexpr std::size_t kMaxRecordBytes =
    sizeof kRecordMagic + 4 + kMaxMembers * (8 + kMaxFolderText + kMaxPrefix) + 4 + kMaxPayload;

// A folder as named relative to a record: plain names, after at most one ".." that leads to
// the record folder's parent (only where the record may reach it).
bool IsRecordRelative(const fs::path& folder, bool parent = true)
{
    if (folder.empty() || folder.is_absolute()) return false;
    bool first = true;
    for (const fs::path& part : folder) {
        if (part == ".." && (!first || !parent)) return false;
        first = false;
    }
    return true;
}

enum class RecordRead { Missing, Unreadable, Ok };

// The record's bytes, read with no link followed: a link, a FIFO, a folder in its place, a read
// error or a size beyond any record is unreadable.
RecordRead ReadRecordBytes(const fs::path& record, std::string& out)
{
    const int fd = FileFaultHit(FileOp::Open)
                       ? -1
                       : ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? RecordRead::Missing : RecordRead::Unreadable;
    struct stat st{};
    RecordRead result = RecordRead::Unreadable;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uint64_t>(st.st_size) <= kMaxRecordBytes) {
        out.assign(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t have = 0;
        for (;;) {
            // One byte asked beyond the length tells a record that grew while it was read.
            char extra;
            const bool full = have == out.size();
            const ssize_t n = FileFaultHit(FileOp::Read) ? -1
                              : full                     ? ::read(fd, &extra, 1)
                                                         : ::read(fd, out.data() + have, out.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            if (n == 0) {
                if (full) result = RecordRead::Ok;
                break;
            }
            if (full) break;
            have += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return result;
}

RecordRead ParseRecord(const fs::path& record, Reach reach, Parsed& p)
{
    std::string bytes;
    const RecordRead read = ReadRecordBytes(record, bytes);
    if (read != RecordRead::Ok) return read;
    if (bytes.size() < sizeof kRecordMagic + 4) return RecordRead::Unreadable;
    if (std::memcmp(bytes.data(), kAbsoluteRecordMagic, sizeof kRecordMagic) == 0) p.absolute = true;
    else if (std::memcmp(bytes.data(), kRecordMagic, sizeof kRecordMagic) != 0) return RecordRead::Unreadable;
    std::string_view in(bytes);
    in.remove_prefix(sizeof kRecordMagic);
    std::uint32_t count;
    std::memcpy(&count, in.data(), sizeof count);
    in.remove_prefix(sizeof count);
    // A job names a few folders; an update each file it installs.
    if (count > kMaxMembers) return RecordRead::Unreadable;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string folder, prefix;
        if (!UnitRecordText::Get(in, folder) || !UnitRecordText::Get(in, prefix)) return RecordRead::Unreadable;
        // A name with a NUL would name another file than it says; "." and ".." are no files.
        if (folder.empty() || folder.size() > kMaxFolderText || folder.find('\0') != std::string::npos ||
            prefix.empty() || prefix.size() > kMaxPrefix || prefix.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
            prefix == "." || prefix == "..")
            return RecordRead::Unreadable;
        const fs::path path = Utf8Path(folder);
        if (path.is_absolute()) {
            // The first form names every folder so; the second only the update's program files.
            if (!p.absolute && reach != Reach::Anywhere) return RecordRead::Unreadable;
        } else if (p.absolute || !IsRecordRelative(path, reach == Reach::Parent || reach == Reach::Anywhere)) {
            return RecordRead::Unreadable;
        }
        p.members.push_back({std::move(folder), std::move(prefix)});
    }
    if (!UnitRecordText::Get(in, p.payload) || !in.empty()) return RecordRead::Unreadable;
    return RecordRead::Ok;
}

fs::path RecordFolder(const fs::path& record)
{
    std::error_code ec;
    fs::path folder = fs::absolute(record, ec).parent_path();
    return (ec ? record.parent_path() : folder).lexically_normal();
}

bool IsFolder(const fs::path& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How a record names `folder`: relative to the record's folder where it lies below it or below
// that folder's parent (a data folder's records sit one level below its root, and the whole of
// it moves together), else by its absolute path (an update's program files).
std::string RecordedName(const fs::path& recordFolder, const fs::path& folder)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();  // "a/b/" as "a/b"
    const fs::path relative = absolute.lexically_relative(recordFolder);
    if (IsRecordRelative(relative)) return relative.string();
    return absolute.string();
}

// Where a folder named by a record of the first form (an absolute path) is now. The record was
// found in `recordFolder`; when it no longer stands where it was written (the medium mounted at
// another path, the data folder moved), the folder is looked for at the same place relative to
// the record. The record's old place is told by its folder's name (or its parent's) within the
// recorded path. Nothing when the folder cannot be found: a folder at the old path then belongs
// to something else (another medium mounted there), and the unit must not act on it. Only the
// update's records act on a folder outside the record's own tree.
std::optional<fs::path> ReBased(const fs::path& recordFolder, const fs::path& recorded, Reach reach)
{
    const std::vector<fs::path> parts(recorded.begin(), recorded.end());
    fs::path anchor = recordFolder;
    for (int level = 0; level < 2 && anchor.has_filename(); ++level, anchor = anchor.parent_path()) {
        const fs::path name = anchor.filename();
        for (std::size_t i = parts.size(); i-- > 1;) {
            if (parts[i] != name) continue;
            fs::path was, below;
            for (std::size_t j = 0; j <= i; ++j) was /= parts[j];
            for (std::size_t j = i + 1; j < parts.size(); ++j) below /= parts[j];
            if (was.lexically_normal() == anchor) return recorded;  // not moved
            const fs::path now = (anchor / below).lexically_normal();
            if (IsFolder(now)) return now;
            if (level == 0 || reach != Reach::Anywhere) return std::nullopt;
            // Beside the record's folder: a folder that stays when the data folder moves (an
            // update's program files) is acted on where it is.
            if (IsFolder(recorded)) return recorded;
            return std::nullopt;
        }
    }
    if (reach != Reach::Anywhere) return std::nullopt;
    return recorded;  // not the record's own tree: where it was
}

// Whether `folder` lies at or below `base`, with `noLinks` with no link on the way down (a link
// would lead a record on a medium anywhere).
bool Within(const fs::path& base, const fs::path& folder, bool noLinks)
{
    const fs::path relative = folder.lexically_normal().lexically_relative(base.lexically_normal());
    if (relative.empty()) return false;
    fs::path at = base;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
        if (part == "." || part.empty() || !noLinks) continue;
        at /= part;
        struct stat st{};
        if (::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
    }
    return true;
}

// Where a member folder of a parsed record is now; nothing when it cannot be found or lies
// beyond the record's reach.
std::optional<fs::path> MemberFolder(const fs::path& record, const Parsed& parsed, const RecordedMember& m, Reach reach)
{
    const fs::path recorded = Utf8Path(m.folder);
    const fs::path folder = RecordFolder(record);
    std::optional<fs::path> found;
    if (!recorded.is_absolute()) found = (folder / recorded).lexically_normal();
    else if (!parsed.absolute) found = recorded;
    else found = ReBased(folder, recorded, reach);
    if (!found || reach == Reach::Anywhere) return found;
    const fs::path base = reach == Reach::Parent ? folder.parent_path() : folder;
    if (!Within(base, *found, reach == Reach::Medium)) return std::nullopt;
    return found;
}

// The names beginning with a dot in `folder` (where a unit keeps what it keeps), listed once for
// every member of a record that names the folder.
std::vector<std::string> DotNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() >= 2 && name[0] == '.') names.push_back(std::move(name));
    }
    return names;
}

// The files of `folder` that a unit kept something for: name -> which of journal, old, new.
struct KeptFile {
    bool journal = false, old = false, created = false;
};

std::map<std::string, KeptFile> KeptFiles(const std::vector<std::string>& names, std::string_view prefix)
{
    std::map<std::string, KeptFile> out;
    for (const std::string& name : names) {
        for (const char* suffix : {kJournalSuffix, kOldSuffix, kNewSuffix}) {
            const std::size_t s = std::strlen(suffix);
            if (name.size() <= s + 1 || name.compare(name.size() - s, s, suffix) != 0) continue;
            std::string file = name.substr(1, name.size() - 1 - s);
            if (!prefix.empty() && file.compare(0, prefix.size(), prefix) != 0) break;
            KeptFile& k = out[file];
            if (suffix == kJournalSuffix) k.journal = true;
            else if (suffix == kOldSuffix) k.old = true;
            else k.created = true;
            break;
        }
    }
    return out;
}

// What a finished unit kept of `file` goes.
void RemoveKept(const fs::path& file, const KeptFile& kept)
{
    if (kept.journal) ::unlink(Beside(file, kJournalSuffix).c_str());
    if (kept.old) ::unlink(Beside(file, kOldSuffix).c_str());
    if (kept.created) ::unlink(Beside(file, kNewSuffix).c_str());
}

// One file back as the unit found it. Each step may run again after a kill in its middle.
bool PutBack(const fs::path& folder, const std::string& name, const KeptFile& k)
{
    const fs::path file = folder / name;
    const fs::path journal = Beside(file, kJournalSuffix);
    const fs::path old = Beside(file, kOldSuffix);
    const fs::path created = Beside(file, kNewSuffix);
    // The journal was written against the file the old name keeps when it was replaced later.
    if (k.journal && !PlayJournalOnto(journal, k.old ? old : file)) return false;
    if (k.old) {
        if (::rename(old.c_str(), file.c_str()) != 0) return false;
        // A file kept but not replaced yet is the kept name's own file, and a rename between two
        // names of one file does nothing: the kept name goes by itself.
        ::unlink(old.c_str());
    } else if (k.created) {
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) return false;
    }
    if (k.journal) ::unlink(journal.c_str());
    if (k.created) ::unlink(created.c_str());
    return true;
}

}  // namespace

FileUnit::~FileUnit()
{
    if (open_) RollBack();
}

bool FileUnit::Begin(const fs::path& record, std::vector<Member> members, std::string_view payload,
                       std::string* error, bool untilFirstChange, Reach reach)
{
    if (open_ || active) {
        if (error) *error = "別の保存が終わっていません。";
        return false;
    }
    if (members.size() > kMaxMembers) {  // a record its rollback could not read
        if (error) *error = "一度に保存するファイルが多すぎます。";
        return false;
    }
    std::string bytes(kRecordMagic, sizeof kRecordMagic);
    const std::uint32_t count = static_cast<std::uint32_t>(members.size());
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    const fs::path recordFolder = RecordFolder(record);
    for (const Member& m : members) {
        const std::string name = RecordedName(recordFolder, m.folder);
        // A record its own rollback would refuse.
        const fs::path named = Utf8Path(name);
        if (reach != Reach::Anywhere && (named.is_absolute() || !IsRecordRelative(named, reach == Reach::Parent))) {
            if (error) *error = "保存するファイルのフォルダーが保存の記録の外にあります。";
            return false;
        }
        UnitRecordText::Put(bytes, name);
        UnitRecordText::Put(bytes, m.prefix);
    }
    UnitRecordText::Put(bytes, payload);
    // What an earlier unit of the same record left is rolled back first; what one that committed
    // left while it cleared up is cleared, so that this unit's rollback puts back only its own.
    if (Exists(record) ? !RollBackRecord(record, reach) : !ClearAfterCommit(record, members)) {
        if (error) *error = "前回途中で終わった保存を元に戻せませんでした。";
        return false;
    }
    if (untilFirstChange) {
        pending_ = std::move(bytes);
        recorded_ = false;
    } else {
        if (!WriteRecord(record, bytes, error)) return false;
        recorded_ = true;
    }
    record_ = record;
    reach_ = reach;
    members_ = std::move(members);
    kept_.clear();
    journals_.clear();
    open_ = true;
    active = this;
    return true;
}

bool FileUnit::WriteRecord(const fs::path& record, const std::string& bytes, std::string* error)
{
    ReplacementFile file;
    if (!file.Create(record, 0600, error)) return false;
    for (const char *p = bytes.data(), *end = p + bytes.size(); p < end;) {
        ssize_t n = ::write(file.Fd(), p, static_cast<std::size_t>(end - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string text = LoggedSystemError(record.string(), n < 0 ? errno : ENOSPC);
            if (error) *error = text;
            return false;
        }
        p += n;
    }
    // Synced with its folder before the first change: a record lost to a power loss could not
    // take back what the unit then changed.
    return file.Commit(true, error);
}

bool FileUnit::EnsureRecord()
{
    if (!open_ || recorded_) return true;
    if (!WriteRecord(record_, pending_, nullptr)) return false;
    recorded_ = true;
    pending_.clear();
    return true;
}

void FileUnit::Finish()
{
    open_ = false;
    recorded_ = false;
    pending_.clear();
    if (active == this) active = nullptr;
    kept_.clear();
    aside_.clear();
    journals_.clear();
    inPlace_.clear();
    sessions_.clear();
}

bool FileUnit::Commit()
{
    if (!open_) return false;
    // Nothing was changed: there is no record to remove.
    if (!recorded_) {
        Finish();
        return true;
    }
    // A file changed in place reaches the disk before the record that could take it back goes
    // (a file replaced whole was synced by its own save): after a power loss the unit reads
    // as before it, or as after it.
    // A step that fails tells its cause (LastSystemError) and logs the system's own text.
    for (const std::string& f : inPlace_) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;  // removed later within the unit
        const bool synced = fd >= 0 && !FileFaultHit(FileOp::Sync) && ::fdatasync(fd) == 0;
        const int err = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            LoggedSystemError("sync " + f, err);
            return false;
        }
        NoteFileEvent(FileEvent::SyncFile, f);
    }
    // The mark says "a unit is clearing up" until the last kept file is gone: a start after a
    // kill in between looks for leftovers only then, not through every file at every start.
    // It is a second name of the record where the medium gives one, so that it takes no file of
    // its own: on a file system that will not soon reuse a removed file's place, each file made
    // and removed makes the next new file's search for a place longer. Elsewhere (a stick) it is
    // an empty file.
    const fs::path mark = LeftoverMark(record_);
    const bool marked = !kept_.empty() || !journals_.empty();
    if (marked && !Link(record_, mark)) {
        const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            LoggedSystemError("create " + mark.string(), errno);
            return false;
        }
        ::close(fd);
    }
    if (::unlink(record_.c_str()) != 0 && errno != ENOENT) {
        LoggedSystemError("remove " + record_.string(), errno);
        return false;
    }
    NoteFileEvent(FileEvent::Remove, record_.string());
    // The record's removal is on the disk before what could put the files back goes. A folder
    // that cannot be synced leaves the unit committed all the same: the record is gone.
    SyncFolder(record_.parent_path().empty() ? fs::path(".") : record_.parent_path());
    // Committed: what was kept for a rollback goes.
    for (const std::string& j : journals_) ::unlink(j.c_str());
    for (const auto& [k, created] : kept_) ::unlink(Beside(Utf8Path(k), created ? kNewSuffix : kOldSuffix).c_str());
    if (marked) ::unlink(mark.c_str());
    Finish();
    return true;
}

bool FileUnit::RollBack()
{
    if (!open_) return true;
    const bool recorded = recorded_;
    Finish();
    return !recorded || RollBackRecord(record_, reach_);
}

bool FileUnit::Covers(const fs::path& path) const
{
    const std::string name = path.filename().string();
    const fs::path folder = path.parent_path();
    for (const Member& m : members_)
        if (name.size() >= m.prefix.size() && name.compare(0, m.prefix.size(), m.prefix) == 0 && folder == m.folder)
            return true;
    return false;
}

FileUnit* FileUnit::Covering(const fs::path& path)
{
    return active && active->open_ && active->Covers(path) ? active : nullptr;
}

bool FileUnit::KeepOld(const fs::path& path)
{
    if (!EnsureRecord()) return false;
    const auto [entry, added] = kept_.emplace(path.string(), false);
    if (!added) return true;
    const fs::path old = Beside(path, kOldSuffix);
    bool ok;
    if (Exists(path)) {
        // An old name left by an earlier unit is replaced (seldom: tried only when it is there).
        ok = Link(path, old) || (errno == EEXIST && ::unlink(old.c_str()) == 0 && Link(path, old));
        // Where a file can have no second name, the old one is moved aside: every caller
        // replaces or removes the file at once, so nothing reads the gap, and a rollback (or
        // PutBackAside, when the replacement failed) moves it back.
        if (!ok && LinkRefused(errno) && IsRegular(path)) {
            ok = ::rename(path.c_str(), old.c_str()) == 0;
            if (ok) {
                NoteFileEvent(FileEvent::Rename, old.string());
                aside_.insert(path.string());
            }
        }
    } else {
        ::unlink(old.c_str());
        int fd = ::open(Beside(path, kNewSuffix).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        ok = fd >= 0;
        if (fd >= 0) ::close(fd);
        entry->second = true;
    }
    if (!ok) kept_.erase(path.string());
    return ok;
}

bool FileUnit::Remove(const fs::path& path)
{
    if (!KeepOld(path)) return false;
    if (::unlink(path.c_str()) != 0) return errno == ENOENT;
    NoteFileEvent(FileEvent::Remove, path.string());
    return true;
}

void FileUnit::PutBackAside(const fs::path& path)
{
    if (!aside_.erase(path.string())) return;
    const fs::path old = Beside(path, kOldSuffix);
    if (!Exists(path) && ::rename(old.c_str(), path.c_str()) == 0) kept_.erase(path.string());
}

bool FileUnit::KeepCopy(const fs::path& path, const std::function<bool(const fs::path& old)>& write)
{
    if (!Exists(path)) return KeepOld(path);
    if (kept_.count(path.string())) return true;
    if (!EnsureRecord()) return false;
    // Written under another name first: a copy cut short must never stand as the old content.
    const fs::path old = Beside(path, kOldSuffix);
    const fs::path part = CopyPartPath(path);
    ::unlink(old.c_str());
    if (!write(part) || ::rename(part.c_str(), old.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    kept_.emplace(path.string(), false);
    return true;
}

void FileUnit::DropKept(const fs::path& path)
{
    const auto k = kept_.find(path.string());
    if (k == kept_.end()) return;
    const bool created = k->second;
    kept_.erase(k);
    ::unlink(Beside(path, created ? kNewSuffix : kOldSuffix).c_str());
}

fs::path FileUnit::OldContentPath(const fs::path& path) { return Beside(path, kOldSuffix); }

fs::path FileUnit::CopyPartPath(const fs::path& path) { return Beside(path, ".gpart"); }

fs::path FileUnit::LeftoverMark(const fs::path& record) { return fs::path(record.string() + ".left"); }

fs::path FileUnit::JournalFor(const fs::path& path)
{
    if (kept_.count(path.string())) return {};
    fs::path journal = Beside(path, kJournalSuffix);
    journals_.insert(journal.string());
    inPlace_.insert(path.string());
    return journal;
}

std::optional<std::string> FileUnit::ReadPayload(const fs::path& record)
{
    Parsed parsed;
    if (ParseRecord(record, Reach::Anywhere, parsed) != RecordRead::Ok) return std::nullopt;
    return std::move(parsed.payload);
}

bool FileUnit::ReadsRecord(const fs::path& record, Reach reach)
{
    Parsed parsed;
    return ParseRecord(record, reach, parsed) != RecordRead::Unreadable;
}

bool FileUnit::RollBackRecord(const fs::path& record, Reach reach)
{
    Parsed parsed;
    const RecordRead read = ParseRecord(record, reach, parsed);
    if (read == RecordRead::Missing) return true;
    // One that cannot be read is kept, and so is all its unit kept: nothing says what is whose.
    if (read == RecordRead::Unreadable) return false;
    // Every folder is found before anything is put back: a unit whose files cannot be found is
    // kept whole, record and all, for a start where they can.
    std::vector<fs::path> folders;
    for (const RecordedMember& m : parsed.members) {
        auto folder = MemberFolder(record, parsed, m, reach);
        if (!folder) return false;
        folders.push_back(std::move(*folder));
    }
    // Each folder listed once, however many members name it.
    std::map<std::string, std::vector<std::string>> listed;
    std::set<std::pair<std::string, std::string>> done;
    bool ok = true;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (!done.emplace(folders[i].string(), parsed.members[i].prefix).second) continue;
        auto names = listed.find(folders[i].string());
        if (names == listed.end()) names = listed.emplace(folders[i].string(), DotNames(folders[i])).first;
        for (const auto& [name, kept] : KeptFiles(names->second, parsed.members[i].prefix))
            if (!PutBack(folders[i], name, kept)) ok = false;
    }
    if (ok) {
        ::unlink(record.c_str());
        // A commit killed between its mark and the record's removal left both: put back, nothing
        // of the unit is left to clear.
        ::unlink(LeftoverMark(record).c_str());
    }
    return ok;
}

bool FileUnit::FindsFiles(const fs::path& record, Reach reach)
{
    Parsed parsed;
    const RecordRead read = ParseRecord(record, reach, parsed);
    if (read != RecordRead::Ok) return read == RecordRead::Missing;
    for (const RecordedMember& m : parsed.members)
        if (!MemberFolder(record, parsed, m, reach)) return false;
    return true;
}

bool FileUnit::ClearAfterCommit(const fs::path& record, const std::vector<Member>& members)
{
    const fs::path mark = LeftoverMark(record);
    // Only a mark as a commit leaves it, a plain file: anything else there is no unit's, and the
    // next commit meets it.
    struct stat st{};
    if (::lstat(mark.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (Exists(record)) return false;  // not committed: its rollback clears it
    std::map<std::string, std::vector<std::string>> listed;
    for (const Member& m : members) {
        auto names = listed.find(m.folder.string());
        if (names == listed.end()) names = listed.emplace(m.folder.string(), DotNames(m.folder)).first;
        for (const auto& [name, kept] : KeptFiles(names->second, m.prefix)) RemoveKept(m.folder / name, kept);
    }
    return ::unlink(mark.c_str()) == 0 || errno == ENOENT;
}

void FileUnit::RemoveLeftovers(const fs::path& folder)
{
    if (active) return;
    for (const auto& [name, kept] : KeptFiles(DotNames(folder), {})) RemoveKept(folder / name, kept);
}

void FileUnit::RemoveLeftoversOf(const fs::path& path)
{
    if (active) return;
    for (const char* suffix : {kJournalSuffix, kOldSuffix, kNewSuffix, ".gpart"}) ::unlink(Beside(path, suffix).c_str());
}

namespace UnitRecordText {

void Put(std::string& out, std::string_view text)
{
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(text);
}

bool Get(std::string_view& in, std::string& out)
{
    std::uint32_t n;
    if (in.size() < sizeof n) return false;
    std::memcpy(&n, in.data(), sizeof n);
    in.remove_prefix(sizeof n);
    if (n > in.size()) return false;
    out.assign(in.substr(0, n));
    in.remove_prefix(n);
    return true;
}

}  // namespace UnitRecordText
