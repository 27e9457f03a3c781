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

// A folder as named relative to a record: plain names, after at most one ".." that leads to
// the record folder's parent.
bool IsRecordRelative(const fs::path& folder)
{
    if (folder.empty() || folder.is_absolute()) return false;
    bool first = true;
    for (const fs::path& part : folder) {
        if (part == ".." && !first) return false;
        first = false;
    }
    return true;
}

std::optional<Parsed> ParseRecord(const fs::path& record)
{
    auto bytes = ReadWholeFile(record);
    if (!bytes || bytes->size() < sizeof kRecordMagic + 4) return std::nullopt;
    Parsed p;
    if (std::memcmp(bytes->data(), kAbsoluteRecordMagic, sizeof kRecordMagic) == 0) p.absolute = true;
    else if (std::memcmp(bytes->data(), kRecordMagic, sizeof kRecordMagic) != 0) return std::nullopt;
    std::string_view in(*bytes);
    in.remove_prefix(sizeof kRecordMagic);
    std::uint32_t count;
    std::memcpy(&count, in.data(), sizeof count);
    in.remove_prefix(sizeof count);
    // A job names a few folders; an update each file it installs.
    if (count > kMaxMembers) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string folder, prefix;
        if (!UnitRecordText::Get(in, folder) || !UnitRecordText::Get(in, prefix) || prefix.empty() ||
            prefix.find('/') != std::string::npos)
            return std::nullopt;
        const fs::path path = Utf8Path(folder);
        if (!path.is_absolute() && (p.absolute || !IsRecordRelative(path))) return std::nullopt;
        p.members.push_back({std::move(folder), std::move(prefix)});
    }
    if (!UnitRecordText::Get(in, p.payload) || !in.empty()) return std::nullopt;
    return p;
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
// to something else (another medium mounted there), and the unit must not act on it.
std::optional<fs::path> ReBased(const fs::path& recordFolder, const fs::path& recorded)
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
            if (level == 0) return std::nullopt;
            // Beside the record's folder: a folder that stays when the data folder moves (an
            // update's program files) is acted on where it is.
            if (IsFolder(recorded)) return recorded;
            return std::nullopt;
        }
    }
    return recorded;  // not the record's own tree: where it was
}

// Where a member folder of a parsed record is now; nothing when it cannot be found.
std::optional<fs::path> MemberFolder(const fs::path& record, const Parsed& parsed, const RecordedMember& m)
{
    const fs::path recorded = Utf8Path(m.folder);
    const fs::path folder = RecordFolder(record);
    if (!recorded.is_absolute()) return (folder / recorded).lexically_normal();
    if (!parsed.absolute) return recorded;
    return ReBased(folder, recorded);
}

// The files of `folder` that a unit kept something for: name -> which of journal, old, new.
struct KeptFile {
    bool journal = false, old = false, created = false;
};

std::map<std::string, KeptFile> KeptFiles(const fs::path& folder, std::string_view prefix)
{
    std::map<std::string, KeptFile> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 2 || name[0] != '.') continue;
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
                       std::string* error, bool untilFirstChange)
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
        UnitRecordText::Put(bytes, RecordedName(recordFolder, m.folder));
        UnitRecordText::Put(bytes, m.prefix);
    }
    UnitRecordText::Put(bytes, payload);
    // What an earlier unit of the same record left is rolled back first.
    if (Exists(record) && !RollBackRecord(record)) {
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
    const fs::path mark = LeftoverMark(record_);
    const bool marked = !kept_.empty() || !journals_.empty();
    if (marked) {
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
    for (const std::string& k : kept_) {
        ::unlink(Beside(Utf8Path(k), kOldSuffix).c_str());
        ::unlink(Beside(Utf8Path(k), kNewSuffix).c_str());
    }
    if (marked) ::unlink(mark.c_str());
    Finish();
    return true;
}

bool FileUnit::RollBack()
{
    if (!open_) return true;
    const bool recorded = recorded_;
    Finish();
    return !recorded || RollBackRecord(record_);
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
    if (!kept_.insert(path.string()).second) return true;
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
    }
    if (!ok) kept_.erase(path.string());
    return ok;
}

bool FileUnit::Remove(const fs::path& path)
{
    if (!KeepOld(path)) return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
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
    kept_.insert(path.string());
    return true;
}

void FileUnit::DropKept(const fs::path& path)
{
    if (!kept_.erase(path.string())) return;
    ::unlink(Beside(path, kOldSuffix).c_str());
    ::unlink(Beside(path, kNewSuffix).c_str());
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
    auto parsed = ParseRecord(record);
    if (!parsed) return std::nullopt;
    return std::move(parsed->payload);
}

bool FileUnit::RollBackRecord(const fs::path& record)
{
    auto parsed = ParseRecord(record);
    if (!parsed) {
        if (!Exists(record)) return true;
        // A record cut short was written before anything changed.
        std::error_code ec;
        fs::rename(record, fs::path(record.string() + ".damaged"), ec);
        return !ec;
    }
    // Every folder is found before anything is put back: a unit whose files cannot be found is
    // kept whole, record and all, for a start where they can.
    std::vector<fs::path> folders;
    for (const RecordedMember& m : parsed->members) {
        auto folder = MemberFolder(record, *parsed, m);
        if (!folder) return false;
        folders.push_back(std::move(*folder));
    }
    bool ok = true;
    for (std::size_t i = 0; i < folders.size(); ++i)
        for (const auto& [name, kept] : KeptFiles(folders[i], parsed->members[i].prefix))
            if (!PutBack(folders[i], name, kept)) ok = false;
    if (ok) {
        ::unlink(record.c_str());
        // A commit killed between its mark and the record's removal left both: put back, nothing
        // of the unit is left to clear.
        ::unlink(LeftoverMark(record).c_str());
    }
    return ok;
}

bool FileUnit::FindsFiles(const fs::path& record)
{
    auto parsed = ParseRecord(record);
    if (!parsed) return true;  // nothing to find: a damaged record is set aside
    for (const RecordedMember& m : parsed->members)
        if (!MemberFolder(record, *parsed, m)) return false;
    return true;
}

void FileUnit::RemoveLeftovers(const fs::path& folder)
{
    if (active) return;
    for (const auto& [name, kept] : KeptFiles(folder, {})) {
        const fs::path file = folder / name;
        if (kept.journal) ::unlink(Beside(file, kJournalSuffix).c_str());
        if (kept.old) ::unlink(Beside(file, kOldSuffix).c_str());
        if (kept.created) ::unlink(Beside(file, kNewSuffix).c_str());
    }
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
