/*
 * Turns each source into a finished temporary file and a queued item, then renames the queue over
 * the targets in Install. AddRoot, Protect, Fence and LimitSpace come first, because StageFile and
 * StageArchive check against what these set. Both staging calls go the same way: Resolve picks the
 * place, Room counts the bytes, NewStaged opens the file, Finish settles it and Add queues it.
 * Resolve also notes new names in planned_, so later sources see folders and files that are not on
 * the disk yet. A failed staging call may leave names and items behind; Mark and DropSince take
 * them back.
 */
#include "updater/UpdateStage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/SystemError.h"
#include "updater/UpdatePaths.h"

namespace fs = std::filesystem;

namespace {

// Works on the text of the paths, so both should be canonical already. The folder counts as below
// itself: its relative path is ".", not "..". For /ab against /a the result is ../ab, hence false.
bool IsBelow(const fs::path& path, const fs::path& folder)
{
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they pass unchanged.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The NUL cannot occur in a path, so folder and name cannot run together into another pair's key.
// The folder keeps its case: Resolve passes the spelling it has already settled on.
std::string Key(const fs::path& folder, const std::string& name) { return folder.string() + '\0' + LowerAscii(name); }

// Goes on after short writes and interrupted calls until everything is out. A write that returns 0
// counts as failed, otherwise the loop could spin forever. Callers read errno for the reason.
bool WriteAll(int fd, const char* p, std::size_t size)
{
    while (size > 0) {
        if (FileFaultHit(FileOp::Write)) return false;
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string Reason(int err) { return LoggedSystemError("update", err); }

std::string UpdateFailed(const fs::path& target, const std::string& why)
{
    return target.string() + "の更新に失敗しました。\n" + why;
}

// A staged file whose content is complete: its permissions, on the disk, closed.
bool Finish(int fd, unsigned mode)
{
    // fchmod sets the exact mode whatever the umask is, replacing the 0600 the file was opened
    // with. The fsync comes before any rename, so a name put in place does not point at data still
    // unwritten.
    const bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when the step
    // before failed.
    return ::close(fd) == 0 && ok;
}

// The execute bits a file copied from the medium keeps. A USB stick's FAT or exFAT marks every
// file executable, so the bits count only for a program: a file that starts as one (a binary, a
// script) or replaces one that was executable.
unsigned ExecuteBits(int in, const struct stat& st, const fs::path& target)
{
    // A source without execute bits gets none, even when the file it replaces was executable.
    if ((st.st_mode & 0111) == 0) return 0;
    char head[4] = {};
    // pread leaves the file offset alone. The zeroed buffer makes a short file harmless: a binary
    // needs all four bytes, a script just its first two.
    const bool program = (::pread(in, head, sizeof head, 0) == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) ||
                         (head[0] == '#' && head[1] == '!');
    struct stat old{};
    // lstat does not follow a link, so a link at the target does not count as an old program,
    // whatever it points to.
    const bool wasProgram = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 0111) != 0;
    return program || wasProgram ? st.st_mode & 0111 : 0;
}

}  // namespace

// The data of an archive's file entries, each into a staged file of its own.
class CUpdateStage::Output : public ArchiveOutput {
public:
    // Keeps references to the caller's vectors, both indexed by the entry's position in the
    // archive, so they must outlive this object and keep their size.
    Output(CUpdateStage& stage, std::vector<Place>& places, std::vector<unsigned>& modes)
        : stage_(stage), places_(places), modes_(modes)
    {
    }
    ~Output() override
    {
        // Reached with an open descriptor when reading stops between Open and Close. The partial
        // file was not queued and goes with its staging folder.
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open(std::size_t index, std::string* message) override
    {
        index_ = index;
        fd_ = stage_.NewStaged(places_[index], &staged_, message);
        return fd_ >= 0;
    }
    bool Write(const char* data, std::size_t size, std::string* message) override
    {
        if (WriteAll(fd_, data, size)) return true;
        if (message) *message = UpdateFailed(places_[index_].target, Reason(errno));
        return false;
    }
    bool Close(std::string* message) override
    {
        // Finish closes the descriptor even when it fails, so the member is cleared first;
        // otherwise the destructor would close the same number again.
        const int fd = fd_;
        fd_ = -1;
        if (!Finish(fd, modes_[index_])) {
            if (message) *message = UpdateFailed(places_[index_].target, Reason(errno));
            return false;
        }
        // An entry joins the queue only once its file is complete, so Install does not meet a
        // half-written one.
        return stage_.Add({places_[index_].target, staged_}, message);
    }

private:
    CUpdateStage& stage_;
    std::vector<Place>& places_;
    std::vector<unsigned>& modes_;
    std::size_t index_ = 0;
    int fd_ = -1;
    fs::path staged_;
};

CUpdateStage::~CUpdateStage() { RemoveStages(); }

// Place holds a pointer into roots_, which this push_back may move. That holds up because places
// live only inside a single staging call; do not add roots during one. The staging folder is
// fenced too, as it may lie below the root.
void CUpdateStage::AddRoot(const fs::path& root, const fs::path& stage)
{
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(root, ec);
    roots_.push_back({ec ? root : canonical, stage});
    Fence(stage);
}

// Only the parent is resolved. The file name stays as given, so a settings file that is itself a
// link is still matched by its own name in Resolve.
void CUpdateStage::Protect(const fs::path& file)
{
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
    protected_.push_back((ec ? file.parent_path() : folder) / file.filename());
}

void CUpdateStage::Fence(const fs::path& folder)
{
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(folder, ec);
    fences_.push_back(ec ? folder : canonical);
}

// Walks from the root down, one name at a time, taking the spelling on the disk first, then one
// planned earlier, else planning the name as given. For a file, `parts` must hold at least its
// name. New folders go into `made`, which the caller adds to newFolders_ on success. After a
// failure the planned names remain, so a caller that goes on must use DropSince, or a later file
// would count on a folder nobody makes.
bool CUpdateStage::Resolve(const fs::path& folder, const std::vector<std::string>& parts, bool isFolder, Place* place,
                           std::vector<fs::path>* made, std::string* message)
{
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return false;
    };
    std::error_code ec;
    // Links on the way to the folder are followed here: where it really lies decides.
    const fs::path canonical = fs::weakly_canonical(folder, ec);
    Root* root = nullptr;
    // The deepest root wins: with roots /a and /a/b, the folder /a/b/c belongs to /a/b and is
    // staged on that root's disk.
    for (Root& r : roots_)
        if ((canonical == r.root || IsBelow(canonical, r.root)) &&
            (!root || r.root.string().size() > root->root.string().size()))
            root = &r;
    if (ec || !root) return fail(folder.string() + " は更新先のフォルダの外のため、更新できません。");

    std::vector<std::string> folders;
    // When the folder is the root itself the relative path is ".", which is no name to look up.
    for (const fs::path& p : canonical.lexically_relative(root->root))
        if (p != ".") folders.push_back(p.string());
    // A file's last part is its name and is handled after the walk. With root /r, folder /r/data
    // and parts img, a.bmp, the walk covers data and img.
    const std::size_t own = isFolder ? parts.size() : parts.size() - 1;
    folders.insert(folders.end(), parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(own));

    fs::path current = root->root;
    // Turns false at the first folder that is merely planned: nothing below it can exist yet, so
    // from there only planned_ is asked.
    bool onDisk = true;
    for (const std::string& name : folders) {
        const auto planned = planned_.find(Key(current, name));
        std::optional<fs::path> found = onDisk ? FindNoCase(current, name) : std::nullopt;
        if (found) {
            // symlink_status looks at the link itself, so a link to a folder is refused here and
            // cannot lead the update out of the root.
            const auto type = fs::symlink_status(*found, ec).type();
            if (type != fs::file_type::directory) return fail(found->string() + " はフォルダではないため、更新できません。");
            current = *found;
        } else if (planned != planned_.end()) {
            if (!planned->second.second) return fail(planned->second.first.string() + " はフォルダではないため、更新できません。");
            current = planned->second.first;
            onDisk = false;
        } else {
            const fs::path next = current / fs::path(name);
            planned_[Key(current, name)] = {next, true};
            plannedLog_.push_back(Key(current, name));
            // The walk adds a parent before its child, the order in which Install's mkdir calls
            // need them.
            made->push_back(next);
            current = next;
            onDisk = false;
        }
    }
    fs::path target = current;
    if (!isFolder) {
        const std::string& name = parts.back();
        const auto planned = planned_.find(Key(current, name));
        std::optional<fs::path> found = onDisk ? FindNoCase(current, name) : std::nullopt;
        if (found) {
            if (fs::symlink_status(*found, ec).type() == fs::file_type::directory)
                return fail(found->string() + " はフォルダのため、更新できません。");
            // Keeps the spelling on the disk, so README.TXT replaces an existing readme.txt
            // instead of standing beside it.
            target = *found;
        } else if (planned != planned_.end()) {
            if (planned->second.second) return fail(planned->second.first.string() + " はフォルダのため、更新できません。");
            target = planned->second.first;
        } else {
            target = current / fs::path(name);
            planned_[Key(current, name)] = {target, false};
            plannedLog_.push_back(Key(current, name));
        }
        // The parents compare exactly since both sides were canonicalised; only the file name
        // ignores case.
        for (const fs::path& p : protected_)
            if (target.parent_path() == p.parent_path() && EqualsNoCase(target.filename().string(), p.filename().string()))
                return fail(target.string() + " は更新プログラムが読む設定ファイルのため、更新できません。");
    }
    for (const fs::path& fence : fences_)
        if (target == fence || IsBelow(target, fence))
            return fail(target.string() + " は更新の作業用フォルダの中のため、更新できません。");
    place->target = target;
    place->root = root;
    return true;
}

// Reads the free space once per root and then counts down, so LimitSpace has no effect on a root
// already read. With 100 bytes left, asking for 60 leaves 40; asking then for 50 fails and still
// leaves 40. A failed statvfs counts as no room.
bool CUpdateStage::Room(Root& root, std::uint64_t bytes)
{
    if (!root.freeKnown) {
        struct statvfs st{};
        if (::statvfs(root.root.c_str(), &st) != 0) return false;
        root.free = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize, spaceLimit_);
        root.freeKnown = true;
    }
    if (bytes > root.free) return false;
    root.free -= bytes;
    return true;
}

int CUpdateStage::NewStaged(Place& place, fs::path* staged, std::string* message)
{
    Root& root = *place.root;
    // Made on first use. The type is checked without following links, because create_directories
    // also accepts an existing link to a folder.
    if (!root.made) {
        std::error_code ec;
        fs::create_directories(root.stage, ec);
        if (ec || fs::symlink_status(root.stage, ec).type() != fs::file_type::directory) {
            if (message) *message = UpdateFailed(place.target, root.stage.string() + " を作成できません。");
            return -1;
        }
        root.made = true;
    }
    *staged = root.stage / ("f" + std::to_string(++sequence_));
    // O_EXCL refuses a name that already exists, so leftovers in the staging folder are not
    // overwritten. The mode stays private until Finish sets the final one.
    const int fd = FileFaultHit(FileOp::Open) ? -1 : ::open(staged->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && message) *message = UpdateFailed(place.target, Reason(errno));
    return fd;
}

bool CUpdateStage::Add(Item item, std::string* message)
{
    // The 1000th item is accepted, the 1001st refused. The refused item's file is already written
    // but not in items_, so it is RemoveStages that clears it.
    if (items_.size() >= kMaxItems) {
        if (message) *message = "更新するファイルが " + std::to_string(kMaxItems) + " を超えるため、この更新は行えません。";
        return false;
    }
    items_.push_back(std::move(item));
    return true;
}

bool CUpdateStage::StageFile(const fs::path& source, const fs::path& folder, const std::string& name, std::string* message)
{
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return false;
    };
    Place place;
    std::vector<fs::path> made;
    // The target is settled before the source is opened, so the messages below can name it.
    if (!Resolve(folder, {name}, false, &place, &made, message)) return false;
    // Opened without waiting and without following a link: only a regular file is copied.
    const int in = FileFaultHit(FileOp::Open) ? -1 : ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        return fail(UpdateFailed(place.target, errno == ENOENT ? source.string() + " が見つかりません。"
                                                                : source.string() + " を読めません。" + Reason(errno)));
    struct stat st{};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return fail(UpdateFailed(place.target, source.string() + " はファイルではありません。"));
    }
    if (!Room(*place.root, static_cast<std::uint64_t>(st.st_size))) {
        ::close(in);
        return fail(UpdateFailed(place.target, "ディスクの空きが足りません。"));
    }
    fs::path staged;
    const int out = NewStaged(place, &staged, message);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const bool copied = CopyFileRange(in, out, 0, st.st_size);
    // Saved at once, since the calls that follow may overwrite errno before the message is built.
    const int err = errno;
    // Read-only and the like cleared; a program keeps its execute bits.
    const unsigned exec = copied ? ExecuteBits(in, st, place.target) : 0;
    ::close(in);
    if (!copied) {
        ::close(out);
        return fail(UpdateFailed(place.target, Reason(err)));
    }
    if (!Finish(out, 0644 | exec)) return fail(UpdateFailed(place.target, Reason(errno)));
    newFolders_.insert(newFolders_.end(), made.begin(), made.end());
    return Add({place.target, staged}, message);
}

// Works in passes: list the entries, resolve every place, reserve the room, then extract. A
// failure during extraction leaves the entries finished so far in items_; a caller that goes on
// without the archive takes a Mark before and calls DropSince after.
bool CUpdateStage::StageArchive(const fs::path& archive, const fs::path& folder, std::string* message,
                                const std::string& shownName)
{
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return false;
    };
    const std::string archiveName = shownName.empty() ? archive.filename().string() : shownName;
    std::vector<ArchiveEntry> entries;
    if (!ListLzhArchive(archive, kMaxItems, &entries, message, archiveName)) return false;
    // Every place first, then the room for all of it: an archive that cannot go whole stages
    // nothing.
    std::vector<Place> places(entries.size());
    std::vector<unsigned> modes(entries.size(), 0644);
    std::vector<fs::path> made;
    std::map<Root*, std::uint64_t> bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!Resolve(folder, entries[i].parts, entries[i].folder, &places[i], &made, message)) return false;
        if (entries[i].folder) continue;
        // A program keeps its execute bits: from the entry's permissions, else from the file it
        // replaces; nothing extracted is ever read-only or writable by others.
        unsigned mode = entries[i].unixMode >= 0 ? static_cast<unsigned>(entries[i].unixMode) : ReplacementMode(places[i].target);
        // Only execute bits are taken over: 0777 becomes 0755, 0400 and 0666 both become 0644.
        modes[i] = (mode & 0111) | 0644;
        // Asking for 0 bytes just makes Room read the free space. An entry too large on its own is
        // then caught here, where the message can name it; the sum is checked after the loop.
        if (!Room(*places[i].root, 0) || entries[i].length > places[i].root->free)
            return fail(archiveName + " の「" + Cp932ToUtf8(entries[i].rawName) +
                        "」は展開するとディスクの空きを超えるため、この書庫は展開しません。");
        std::uint64_t& sum = bytes[places[i].root];
        sum += entries[i].length;
        // Unsigned addition wraps to less than what was added, which shows the overflow. The sum
        // then stays at the maximum for the entries that follow, and Room refuses it.
        if (sum < entries[i].length) sum = UINT64_MAX;  // lengths that overflow are no archive's
    }
    for (auto& [root, sum] : bytes)
        if (!Room(*root, sum))
            return fail(archiveName + " は展開するとディスクの空きを超えるため、この書庫は展開しません。");
    Output out(*this, places, modes);
    if (!ReadLzhArchive(archive, entries, out, message, archiveName)) return false;
    newFolders_.insert(newFolders_.end(), made.begin(), made.end());
    return true;
}

// The mark must come from this object and from before the things to drop. With marks 3 items and 5
// planned, and now 7 and 9, items 3 to 6 and keys 5 to 8 go. Names planned before the mark stay,
// as reusing one is not logged again.
void CUpdateStage::DropSince(const MarkPos& mark)
{
    std::error_code ec;
    for (std::size_t i = mark.items; i < items_.size(); ++i)
        if (!items_[i].staged.empty()) fs::remove(items_[i].staged, ec);
    items_.resize(mark.items);
    newFolders_.resize(mark.folders);
    for (std::size_t i = mark.planned; i < plannedLog_.size(); ++i) planned_.erase(plannedLog_[i]);
    plannedLog_.resize(mark.planned);
}

std::vector<fs::path> CUpdateStage::Targets() const
{
    std::vector<fs::path> out;
    std::set<fs::path> seen;
    // A target staged twice is listed once, at its first position.
    for (const Item& item : items_)
        if (!item.staged.empty() && seen.insert(item.target).second) out.push_back(item.target);
    return out;
}

std::vector<fs::path> CUpdateStage::Stages() const
{
    std::vector<fs::path> out;
    for (const Root& r : roots_) out.push_back(r.stage);
    return out;
}

fs::path CUpdateStage::StagedFor(const fs::path& target) const
{
    // The name as the installed system finds it, without regard to case.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->target.parent_path() == target.parent_path() &&
            EqualsNoCase(it->target.filename().string(), target.filename().string()))
            return it->staged;
    return {};
}

// Stops at the first failure and undoes nothing already placed. Without a unit covering a target,
// its old file is simply replaced.
bool CUpdateStage::Install(std::string* message)
{
    auto fail = [message](const fs::path& target, int err) {
        if (message) *message = UpdateFailed(target, Reason(err));
        return false;
    };
    for (const fs::path& folder : newFolders_) {
        if (::mkdir(folder.c_str(), 0755) == 0) continue;
        const int err = errno;
        std::error_code ec;
        // A folder that has appeared since staging is accepted, but a file or a link of that name
        // is not.
        if (err != EEXIST || fs::symlink_status(folder, ec).type() != fs::file_type::directory) return fail(folder, err);
    }
    for (const Item& item : items_) {
        if (item.staged.empty()) continue;
        FileUnit* unit = FileUnit::Covering(item.target);
        // Must come before the rename, which removes the old file from its name.
        if (unit && !unit->KeepOld(item.target)) return fail(item.target, errno);
        if (FileFaultHit(FileOp::Write) || ::rename(item.staged.c_str(), item.target.c_str()) != 0) {
            const int err = errno;
            // Another disk below the root (a folder mounted there): copied whole instead.
            if (err != EXDEV) {
                if (unit) unit->PutBackAside(item.target);
                return fail(item.target, err);
            }
            std::string error;
            // rename cannot cross file systems. The staged file remains after the copy and goes
            // with RemoveStages.
            if (!CopyFileAtomic(item.staged, item.target, &error)) {
                if (message) *message = UpdateFailed(item.target, error);
                return false;
            }
        }
    }
    return true;
}

void CUpdateStage::RemoveStages()
{
    std::error_code ec;
    for (Root& r : roots_) {
        // Removes only folders staging has used, and only when a real folder stands there, not a
        // link. Clearing `made` turns a second call, such as the destructor's after an install,
        // into a no-op, and lets later staging create the folder again.
        if (r.made && fs::symlink_status(r.stage, ec).type() == fs::file_type::directory) fs::remove_all(r.stage, ec);
        r.made = false;
    }
}
