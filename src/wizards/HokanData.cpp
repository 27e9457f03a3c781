#include "wizards/HokanData.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "ledger/HokanListDb.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/JobFileName.h"
#include "platform/SystemError.h"
#include "wizards/HokanSagyou.h"

namespace fs = std::filesystem;

namespace HokanSagyou {

namespace {

constexpr const char* kSides[2] = {"見積", "請求"};
constexpr int kSeekEqual = 2;

bool ValidDate(const PackedDate& d) { return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31; }

template <std::size_t N>
void Bound(char (&text)[N])
{
    text[N - 1] = '\0';
}

std::string Text(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

std::string Name(const SekisanDaityouRec& row) { return Text(row.fileName, sizeof row.fileName); }
std::string Kenmei(const SekisanDaityouRec& row) { return Text(row.kenmei1, sizeof row.kenmei1); }

// The first entry of job `name` in `folder` that may not be copied, with the message that says
// why; empty when every one may.
std::string RefuseJobEntries(KoujiFolderListing& folder, const std::string& name, bool restoring)
{
    for (const KoujiFileEntry& e : folder.Entries(name)) {
        switch (CheckKoujiCopy(e)) {
        case KoujiCopyRefusal::None: break;
        case KoujiCopyRefusal::NotAFile:
            return "「" + e.name + (restoring ? "」は通常のファイルではないため、この工事は復元できません。"
                                              : "」は通常のファイルではないため、この工事は保管できません。");
        case KoujiCopyRefusal::BadName:
            return restoring ? "ファイル名に使えない文字を含むファイルがあるため、この工事は復元できません。"
                             : "ファイル名に使えない文字を含むファイルがあるため、この工事は保管できません。";
        case KoujiCopyRefusal::TooLarge: {
            const std::size_t dot = e.name.find('.');
            return CopyErrorText(e.name, TooLargeText(e.size, KoujiFileSizeLimit(dot == std::string::npos
                                                                                    ? std::string_view()
                                                                                    : std::string_view(e.name).substr(dot))));
        }
        }
    }
    return {};
}

constexpr const char* kKoujiListOpenError = "保管リストをオープンできません。";

// The unit record of a job at a backup destination: a backup cut short there is rolled back
// before the destination is written or read again.
fs::path KeptUnitRecord(const fs::path& folder, const std::string& name)
{
    return folder / ("." + name + ".unit");
}

// Before a backup of `name` writes the destination, or a restore reads it: the run's listings of
// the kept sides no longer hold for `name` when a unit of it is there to roll back. True when
// none is there (nothing to roll back).
bool ForgetKept(SideListings& sides, const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    if (!fs::exists(KeptUnitRecord(folder, name), ec) && !ec) return true;
    for (auto& kept : sides.kept) kept.Forget(name);
    return false;
}

// A unit's record at a destination is read as one on a medium the program did not just write.
constexpr FileUnit::Reach kReach = FileUnit::Reach::Medium;

// What a unit of job `name` at the destination `folder` covers.
std::vector<FileUnit::Member> KeptMembers(const fs::path& folder, const std::string& name)
{
    return {{folder / kSides[0], name + "."}, {folder / kSides[1], name + "."}, {folder, name + "."}};
}

// After a unit cut short at a destination was put back: a copy it had under way left its file's
// new content under a hidden temporary name, which nothing else would ever remove from the stick.
void ClearCutShortCopies(SideListings& sides, const fs::path& folder)
{
    for (const auto& kept : sides.kept) RemoveStaleTemporaries(kept.Folder());
    RemoveStaleTemporaries(folder);
}

// A backup of `shown` cut short at the destination that cannot be put back: the record or its
// files are kept, and the job is neither restored nor backed up again over them.
std::string CutShortText(std::string_view shown, bool restoring, bool readable, bool found)
{
    std::string text = "「" + std::string(shown) + "」の保管は途中で終わっていて、保管前の状態に戻せないため、" +
                       (restoring ? "復元できません。" : "保管できません。");
    if (!readable) text += "\n保管の記録を読めません。";
    else if (!found) text += "\n保管前のファイルが見つかりません。";
    return text;
}

// A unit at the destination that is there, checked before anything acts on it: false, with the
// message, when it cannot be put back.
bool CheckCutShort(const fs::path& record, std::string_view shown, bool restoring)
{
    const bool readable = FileUnit::ReadsRecord(record, kReach);
    const bool found = readable && FileUnit::FindsFiles(record, kReach);
    if (found) return true;
    ShowMessage(CutShortText(shown, restoring, readable, found));
    return false;
}

constexpr const char* kUnitSuffix = ".unit";

// The jobs that have a unit's record at the destination `folder`, and (when asked) those that
// have a leftover mark there. False, with `ec`, when the folder cannot be listed.
bool UnitNames(const fs::path& folder, std::vector<std::string>& records, std::vector<std::string>* marks,
               std::error_code& ec)
{
    const std::string markSuffix = std::string(kUnitSuffix) + FileUnit::LeftoverMark("").string();
    const auto named = [](const std::string& entry, std::string_view suffix, std::vector<std::string>& into) {
        if (entry.size() <= 1 + suffix.size() || entry[0] != '.' || !entry.ends_with(suffix)) return false;
        into.push_back(entry.substr(1, entry.size() - 1 - suffix.size()));
        return true;
    };
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!named(entry, kUnitSuffix, records) && marks) named(entry, markSuffix, *marks);
    }
    return !ec;
}

}  // namespace

std::string ListRowPayload(bool hadRow, std::string_view row)
{
    std::string payload(1, hadRow ? '\1' : '\0');
    payload.append(row);
    return payload;
}

bool ReadListRowPayload(std::string_view payload, bool& hadRow, std::string& row, std::size_t size)
{
    if (payload.size() != 1 + size || (payload[0] != '\0' && payload[0] != '\1')) return false;
    hadRow = payload[0] == '\1';
    row.assign(payload.substr(1));
    return true;
}

bool RecoverDestination(const fs::path& folder, bool restoring, std::size_t rowSize,
                        const std::function<bool(bool hadRow, std::string_view row)>& putRowBack,
                        const std::function<std::string(const std::string& name)>& shown)
{
    std::vector<std::string> records, marks;  // the jobs' names
    std::error_code ec;
    if (!UnitNames(folder, records, &marks, ec)) {
        ShowMessage(CopyFailedText(ec.value()));
        return false;
    }
    SideFolders kept{{}, {folder / kSides[0], folder / kSides[1]}};
    SideListings sides(kept);
    for (const std::string& name : records) {
        const fs::path record = KeptUnitRecord(folder, name);
        if (!CheckCutShort(record, shown(name), restoring)) return false;
        // The row first, while the record still says what it was; then the files, which end
        // the unit. A kill in between does the row again, as it is.
        const auto payload = FileUnit::ReadPayload(record);
        bool hadRow = false;
        std::string row;
        bool ok = payload.has_value();
        if (ok && !payload->empty())
            ok = ReadListRowPayload(*payload, hadRow, row, rowSize) && putRowBack(hadRow, row);
        if (!ok || !FileUnit::RollBackRecord(record, kReach)) {
            ShowMessage(CutShortText(shown(name), restoring, true, true));
            return false;
        }
        ClearCutShortCopies(sides, folder);
    }
    // A backup killed while it cleared up after its commit: what it kept is no backup's now.
    for (const std::string& name : marks) {
        const fs::path record = KeptUnitRecord(folder, name);
        if (std::find(records.begin(), records.end(), name) != records.end()) continue;
        if (!FileUnit::ClearAfterCommit(record, KeptMembers(folder, name))) {
            ShowMessage(CopyFailedText(errno));
            return false;
        }
    }
    return true;
}

bool RefuseLinkedFolders(const fs::path& folder, bool restoring)
{
    for (const fs::path& path : {folder, folder / kSides[0], folder / kSides[1]}) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        ShowMessage("「" + path.string() + "」は別の場所へのリンクのため、" +
                    (restoring ? "ここからは復元できません。" : "ここには保管できません。"));
        return false;
    }
    return true;
}

void PutBackCutShortQuietly(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::vector<std::string> names;
        std::error_code ec;
        UnitNames(folder, names, nullptr, ec);
        bool putBack = false;
        for (const std::string& name : names)
            if (const fs::path record = KeptUnitRecord(folder, name);
                FileUnit::ReadsRecord(record, kReach) && FileUnit::FindsFiles(record, kReach) &&
                FileUnit::RollBackRecord(record, kReach))
                putBack = true;
        if (putBack)
            for (const fs::path& f : {folder / kSides[0], folder / kSides[1], folder}) RemoveStaleTemporaries(f);
    }
    ::close(fd);  // the lock goes with it
}

DestinationLock::~DestinationLock()
{
    if (fd_ >= 0) ::close(fd_);  // the lock goes with it
}

bool DestinationLock::Take(const fs::path& folder)
{
    if (fd_ >= 0) return true;
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // No folder there (yet) to share: the run's own steps say what they find.
    if (fd_ < 0) return true;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    // A file system with no locks (some network shares) serves one run as before.
    if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS) return true;
    ShowMessage("この保管先では、ほかのプログラムが保管または復元をしています。\n終わってからもう一度実行してください。");
    return false;
}

std::optional<std::string> ReadBackupRecord(const fs::path& path, std::size_t size)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    auto bytes = ReadWholeFile(path, 4096);
    if (!bytes || bytes->size() != size) return std::nullopt;
    return bytes;
}

bool HasCreationDate(const SekisanDaityouRec& row)
{
    const PackedDate dates[] = {row.mitsumoriSakusei, row.seikyuuSakusei, row.sougouSakusei};
    return std::any_of(std::begin(dates), std::end(dates), ValidDate);
}

bool CheckRow(SekisanDaityouRec& row)
{
    Bound(row.fileName);
    Bound(row.mitsumoriNo);
    Bound(row.seikyuuNo);
    Bound(row.kenmei1);
    Bound(row.kenmei2);
    return IsValidJobFileName(Name(row));
}

std::vector<fs::path> JobFiles(const fs::path& folder, const std::string& name)
{
    std::vector<fs::path> files;
    for (const KoujiFileEntry& e : ListKoujiFiles(folder, name))
        if (e.regular) files.push_back(folder / e.name);
    return files;
}

std::vector<fs::path> JobFiles(KoujiFolderListing& folder, const std::string& name)
{
    std::vector<fs::path> files;
    for (const KoujiFileEntry& e : folder.Entries(name))
        if (e.regular) files.push_back(folder.Folder() / e.name);
    return files;
}

CSekisanDataCopy::CSekisanDataCopy(fs::path folder, int year)
    : folder_(std::move(folder)), year_(year)
{
}

fs::path CSekisanDataCopy::LiveSide(int side) const { return side == 0 ? Folders::Mitsumori() : Folders::Seikyuu(); }
fs::path CSekisanDataCopy::KeptSide(int side) const { return folder_ / kSides[side]; }

void CSekisanDataCopy::Advance(std::uint64_t bytes)
{
    done_ += bytes * 100;
    if (total_ != 0 && onProgress) onProgress(static_cast<int>(std::min<std::uint64_t>(done_ / total_, 100)));
}

bool CSekisanDataCopy::LoadJob(std::int64_t key)
{
    loaded_ = false;
    CSekisanDaityouDb db;
    if (!db.Open(0)) return false;
    SekisanDaityouRec row{};
    loaded_ = db.ReadDaityou(row, key) && CheckRow(row);
    if (loaded_) row_ = row;
    return loaded_;
}

int CSekisanDataCopy::CountBackups() const
{
    PutBackCutShortQuietly(folder_);
    int count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->path().extension() == ".HDR" && !it->is_symlink(typeEc) && it->is_regular_file(typeEc)) ++count;
    }
    return count;
}

std::vector<std::string> ReadRecordFiles(const fs::path& folder, const char* extension, std::size_t size, int limit)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->path().extension() == extension && !it->is_symlink(typeEc) && it->is_regular_file(typeEc))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> records;
    for (const fs::path& file : files) {
        if (static_cast<int>(records.size()) >= limit) break;
        auto bytes = ReadWholeFile(file, 4096);
        if (bytes && bytes->size() == size) records.push_back(std::move(*bytes));  // only whole rows
    }
    return records;
}

std::vector<SekisanDaityouRec> CSekisanDataCopy::ReadBackups(int limit) const
{
    PutBackCutShortQuietly(folder_);
    std::vector<SekisanDaityouRec> rows;
    for (const std::string& bytes : ReadRecordFiles(folder_, ".HDR", sizeof(SekisanDaityouRec), limit)) {
        SekisanDaityouRec row;
        std::memcpy(&row, bytes.data(), sizeof row);
        if (CheckRow(row)) rows.push_back(row);
    }
    return rows;
}

bool BackupDocumentFiles(SideListings& sides, const fs::path& folder, const std::string& name,
                         const std::string& recordName, std::string_view record,
                         const std::function<void(std::uint64_t)>& advance, const ListRowWrite* row)
{
    // Checked before anything is written: a link, FIFO or folder among the files, a file larger
    // than its kind can be or a name with control bytes leaves the destination alone.
    for (int side = 0; side < 2; ++side) {
        const std::string refusal = RefuseJobEntries(sides.live[side], name, false);
        if (!refusal.empty()) {
            ShowMessage(refusal);
            return false;
        }
    }
    for (int side = 0; side < 2; ++side)
        if (!MakeDirs(sides.kept[side].Folder())) return false;
    // The kept files (and the record file) are replaced as one unit: a failed or killed backup
    // leaves the older backup whole. A backup cut short that the unit rolls back first changes
    // the kept files the run listed, and this backup changes them too.
    const bool cutShort = !ForgetKept(sides, folder, name);
    if (cutShort && !CheckCutShort(KeptUnitRecord(folder, name), name, false)) return false;
    ClearLastSystemError();  // a cause told is this backup's own
    FileUnit unit;
    std::string why;
    if (!unit.Begin(KeptUnitRecord(folder, name), KeptMembers(folder, name), row ? row->before : std::string(), &why,
                    false, kReach)) {
        ShowMessage(CopyFailedText(why));
        return false;
    }
    if (cutShort) ClearCutShortCopies(sides, folder);  // Begin has put that unit back
    if (!recordName.empty() && !WriteFileAtomic(folder / recordName, record)) {
        ShowMessage(CopyFailedText());
        return false;
    }
    for (int side = 0; side < 2; ++side) {
        std::vector<fs::path> kept;
        bool changed = false;
        for (const auto& file : JobFiles(sides.live[side], name)) {
            ReplacementFile copy;
            // Each copy synced; its folder once for the document, below.
            if (!CopyAside(file, copy, sides.kept[side].Folder() / file.filename(), advance) ||
                !copy.CommitLeavingFolder()) {
                ShowMessage(CopyFailedText());
                return false;
            }
            kept.push_back(file.filename());
            changed = true;
        }
        // Files of an older backup that this one no longer has would mix two backups.
        for (const auto& old : JobFiles(sides.kept[side], name)) {
            if (std::find(kept.begin(), kept.end(), old.filename()) != kept.end()) continue;
            if (!unit.Remove(old)) {
                ShowMessage(CopyFailedText(errno));
                return false;
            }
            changed = true;
        }
        // The names on the disk before the unit that could take them back ends.
        if (changed && !SyncFolder(sides.kept[side].Folder())) {
            ShowMessage(CopyFailedText(errno));
            return false;
        }
        sides.kept[side].Forget(name);
    }
    // The list's row last, within the unit: one the list refuses (its message shown) leaves the
    // older backup, whose row is still there.
    if (row && !row->write()) return false;
    // A commit the medium refuses (a late flush) says why; the unit puts the older backup back,
    // its row first.
    ClearLastSystemError();
    if (!unit.Commit()) {
        const int err = LastSystemError();
        if (row) row->undo();
        ShowMessage(CopyFailedText(err));
        return false;
    }
    return true;
}

bool StageKeptFiles(SideListings& sides, const fs::path& folder, const std::string& name, StagedFiles& staged,
                    const std::function<void(std::uint64_t)>& advance, std::string_view shown, bool* putBack)
{
    if (putBack) *putBack = false;
    // A backup cut short at the destination is put back to the one before it. One that cannot
    // be put back (its files not found where the medium is now) keeps its record and what it
    // kept, and nothing of it is restored: the kept files are some of each backup.
    if (!ForgetKept(sides, folder, name)) {
        const fs::path record = KeptUnitRecord(folder, name);
        const std::string_view named = shown.empty() ? std::string_view(name) : shown;
        if (!CheckCutShort(record, named, true)) return false;
        if (!FileUnit::RollBackRecord(record, kReach)) {
            ShowMessage(CutShortText(named, true, true, true));
            return false;
        }
        if (putBack) *putBack = true;
        ClearCutShortCopies(sides, folder);
    }
    // Any entry named like a file of the set that is not a plain file (a link, a FIFO, a folder),
    // a file larger than its kind can be, a name with control bytes: nothing is restored.
    for (int side = 0; side < 2; ++side) {
        const std::string refusal = RefuseJobEntries(sides.kept[side], name, true);
        if (!refusal.empty()) {
            ShowMessage(refusal);
            return false;
        }
    }
    ClearLastSystemError();  // a cause told is this restore's own
    for (int side = 0; side < 2; ++side) {
        if (!MakeDirs(sides.live[side].Folder())) return false;
        for (const auto& file : JobFiles(sides.kept[side], name)) {
            auto copy = std::make_unique<ReplacementFile>();
            if (!CopyAside(file, *copy, sides.live[side].Folder() / file.filename(), advance)) {
                ShowMessage(CopyFailedText());
                return false;
            }
            staged.keptNames[side].push_back(file.filename());
            staged.files.push_back(std::move(copy));
        }
    }
    return true;
}

std::uint64_t KeptSize(SideListings& sides, const std::string& name, bool live)
{
    std::uint64_t total = 0;
    for (int side = 0; side < 2; ++side)
        for (const KoujiFileEntry& e : (live ? sides.live[side] : sides.kept[side]).Entries(name))
            if (e.regular) total += e.size;
    return total;
}

SideFolders CSekisanDataCopy::Sides() const
{
    return {{LiveSide(0), LiveSide(1)}, {KeptSide(0), KeptSide(1)}};
}

bool CSekisanDataCopy::BackupFiles(SideListings& listings, const std::string& name, const ListRowWrite* row)
{
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    if (!pendingHeader_) return BackupDocumentFiles(listings, folder_, name, {}, {}, advance, row);
    return BackupDocumentFiles(listings, folder_, name, name + ".HDR",
                               std::string_view(reinterpret_cast<const char*>(&row_), sizeof row_), advance);
}

namespace {

// Puts the list's row of a job back as a unit's record kept it.
bool PutKoujiRowBack(CHokanListDb& list, bool hadRow, std::string_view bytes)
{
    SekisanDaityouRec row{};
    std::memcpy(&row, bytes.data(), sizeof row);
    return hadRow ? list.WriteKouji(row) == 1 : list.DeleteKouji(row.key) == 1;
}

// Backups cut short at the destination of the list `list`, put back with their rows. A job is
// named by its 件名 in the list's rows of `year`, else by its file name.
bool RecoverKoujiDestination(const fs::path& folder, CHokanListDb& list, int year, bool restoring)
{
    const auto shown = [&list, year](const std::string& name) {
        if (list.Seek(2, year, kSeekEqual)) {
            for (; !list.IsEOF(); list.MoveNext()) {
                SekisanDaityouRec row{};
                if (!list.ReadKouji(row) || row.nendo != year) break;
                if (CheckRow(row) && Name(row) == name) return Cp932ToUtf8(Kenmei(row));
            }
        }
        return name;
    };
    return RecoverDestination(
        folder, restoring, sizeof(SekisanDaityouRec),
        [&list](bool hadRow, std::string_view row) { return PutKoujiRowBack(list, hadRow, row); }, shown);
}

}  // namespace

bool CSekisanDataCopy::BackupJobsByYear()
{
    if (!RefuseLinkedFolders(folder_, false)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    CHokanListDb list;
    if (!list.Open(folder_)) {
        ShowMessage(ListOpenErrorText(kKoujiListOpenError, list.OpenFailure()));
        return false;
    }
    if (!RecoverKoujiDestination(folder_, list, year_, false)) return false;
    CSekisanDaityouDb db;
    if (!db.Open(0)) return false;
    if (onStatus) onStatus("ファイルを検索中...");
    std::vector<SekisanDaityouRec> rows;
    if (db.Seek(CSekisanDaityouDb::kDaityou, 3, year_, kSeekEqual)) {
        for (; !db.IsEOF(CSekisanDaityouDb::kDaityou); db.MoveNext(CSekisanDaityouDb::kDaityou)) {
            SekisanDaityouRec row{};
            if (!db.ReadDaityou(row, 0)) continue;
            if (row.nendo != year_) break;
            if (HasCreationDate(row) && CheckRow(row)) rows.push_back(row);
        }
    }
    db.Close();
    foundNothing_ = rows.empty();
    total_ = done_ = 0;
    SideListings listings(Sides());
    for (const auto& row : rows) total_ += KeptSize(listings, Name(row), true);
    if (onProgress) onProgress(0);
    if (onStatus && !rows.empty()) onStatus("保管中...");
    int archived = 0;
    for (const auto& row : rows) {
        if (onName) onName(Kenmei(row));
        // The row as the list has it now, kept by the job's unit with its files.
        SekisanDaityouRec before{};
        const bool hadRow = row.key != 0 && list.ReadKouji(before, row.key) == 1;
        const SekisanDaityouRec& kept = hadRow ? before : row;
        ListRowWrite write{ListRowPayload(hadRow, std::string_view(reinterpret_cast<const char*>(&kept), sizeof kept)),
                           [&list, &row] { return list.WriteKouji(row) == 1; },
                           [&list, hadRow, kept] {
                               return PutKoujiRowBack(list, hadRow,
                                                      std::string_view(reinterpret_cast<const char*>(&kept), sizeof kept));
                           }};
        if (!BackupFiles(listings, Name(row), &write)) return false;
        ++archived;
    }
    return archived > 0;
}

bool CSekisanDataCopy::BackupJob()
{
    if (!loaded_) return false;
    if (!RefuseLinkedFolders(folder_, false)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    SideListings listings(Sides());
    total_ = sizeof(SekisanDaityouRec) + KeptSize(listings, Name(row_), true);
    done_ = 0;
    if (onStatus) onStatus("保管中...");
    Advance(sizeof(SekisanDaityouRec));
    pendingHeader_ = true;
    const bool ok = BackupFiles(listings, Name(row_));
    pendingHeader_ = false;
    return ok;
}

// One job put back whole: its kept files are checked and read aside, its drawer and its row
// settled, and only then, as one unit, is the row written (a row the ledger refuses stops here
// with nothing changed), the files put in place and the job's live files the backup lacks
// removed. A kill on the way is rolled back at the next start.
bool CSekisanDataCopy::RestoreOne(SekisanDaityouRec row, CSekisanDaityouDb& db, SideListings& listings,
                                  bool adoptHeaderKey)
{
    if (!CheckRow(row)) return false;
    const std::string name = Name(row);
    if (onName) onName(Kenmei(row));
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    StagedFiles staged;
    bool putBack = false;
    if (!StageKeptFiles(listings, folder_, name, staged, advance, Cp932ToUtf8(Kenmei(row)), &putBack)) return false;
    if (!adoptHeaderKey && putBack) {
        // One job: its row as the backup has it now that a backup cut short there is put back
        // (the row read before would be that backup's).
        const auto bytes = ReadBackupRecord(folder_ / (name + ".HDR"), sizeof row);
        SekisanDaityouRec now{};
        if (bytes) std::memcpy(&now, bytes->data(), sizeof now);
        if (!bytes || !CheckRow(now) || Name(now) != name) {
            ShowMessage("「" + Cp932ToUtf8(Kenmei(row)) + "」の保管データが見つかりません。");
            return false;
        }
        row = now;
    }

    HikidashiRec drawer;
    const std::int64_t oldDrawer = row.hikidashiKey;  // a copy: the row's field is packed
    if (!db.FindHikidashi(oldDrawer, drawer)) {
        const auto known = drawerMap_.find(oldDrawer);
        if (known != drawerMap_.end()) {
            row.hikidashiKey = known->second;
        } else {
            std::int64_t chosen = 0;
            if (!chooseDrawer || !chooseDrawer(row, db, chosen)) return false;
            drawerMap_[oldDrawer] = chosen;
            row.hikidashiKey = chosen;
        }
    }
    if (adoptHeaderKey) {
        // The kept header's key, when it is the header of this job.
        const auto bytes = ReadWholeFile(KeptSide(0) / (name + ".KJH"), 4096);
        const auto other = bytes ? bytes : ReadWholeFile(KeptSide(1) / (name + ".KJH"), 4096);
        if (other && other->size() >= sizeof(KoujiJouhouRec)) {
            KoujiJouhouRec header;
            std::memcpy(&header, other->data(), sizeof header);
            if (Text(header.fileName, sizeof header.fileName) == name && header.koujiCode != row.key && header.koujiCode != 0)
                row.key = header.koujiCode;
        }
    }
    // A ledger row of the same key that names another job's files: overwriting it would orphan
    // that job, so only when the user says so.
    SekisanDaityouRec local{};
    if (row.key != 0 && db.ReadDaityou(local, row.key) == 1 && local.key == row.key) {
        TerminateSjisField(local.fileName);
        if (SjisFieldText(local.fileName) != name) {
            const std::string text = "台帳の工事「" + Cp932ToUtf8(SjisFieldText(local.kenmei1)) +
                                     "」は保管データの工事「" + Cp932ToUtf8(Kenmei(row)) +
                                     "」と同じコードで、別のファイルを使っています。\n上書きしますか？";
            if (ShowMessage(text, kProductCaption, MsgIcon::Question, MsgButtons::YesNo) != IDYES) return false;
        }
    }

    // The live files the run listed no longer hold for this job once the restore writes them, nor
    // when the unit rolls back what a killed one of the job left.
    std::error_code ec;
    const bool leftUnit = fs::exists(KoujiUnitRecord(name), ec) || ec;
    if (leftUnit)
        for (auto& live : listings.live) live.Forget(name);
    CKoujiUnit unit;
    if (!unit.Begin(KoujiUnitKind::Restore, name, row.key, {kKoujiFolderMitsumori, kKoujiFolderSeikyuu}, &db)) {
        ShowMessage(CopyFailedText(unit.RefusedBecause()));
        return false;
    }
    ClearLastSystemError();
    // The row first: one the ledger cannot take (its message shown) leaves the job as it was.
    if (db.WriteDaityou(row) == 0) {
        unit.RollBack(&db);
        return false;
    }
    for (auto& copy : staged.files) {
        if (!copy->Commit(true)) {
            const int err = LastSystemError();
            unit.RollBack(&db);
            ShowMessage(CopyFailedText(err));
            return false;
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (const auto& live : JobFiles(listings.live[side], name)) {
            const auto& kept = staged.keptNames[side];
            if (std::find(kept.begin(), kept.end(), live.filename()) != kept.end()) continue;
            if (!unit.Group().Remove(live)) {
                const int err = errno;
                unit.RollBack(&db);
                ShowMessage(CopyFailedText(err));
                return false;
            }
        }
        listings.live[side].Forget(name);
    }
    // A commit the disk refuses (a late flush) puts the job and its row back and says why.
    ClearLastSystemError();
    if (!unit.Commit()) {
        const int err = LastSystemError();
        unit.RollBack(&db);
        ShowMessage(CopyFailedText(err));
        return false;
    }
    return true;
}

bool CSekisanDataCopy::RestoreJobsByYear()
{
    if (!RefuseLinkedFolders(folder_, true)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    CHokanListDb list;
    if (!list.Open(folder_)) {
        ShowMessage(ListOpenErrorText(kKoujiListOpenError, list.OpenFailure()));
        return false;
    }
    // The rows are read only once every backup cut short there is put back, rows and files.
    if (!RecoverKoujiDestination(folder_, list, year_, true)) return false;
    if (onStatus) onStatus(std::to_string(year_) + "年度の保管データを検索中...");
    std::vector<SekisanDaityouRec> rows;
    if (!list.Seek(2, year_, kSeekEqual)) return false;
    for (; !list.IsEOF(); list.MoveNext()) {
        SekisanDaityouRec row{};
        if (!list.ReadKouji(row) || row.nendo != year_) break;
        rows.push_back(row);
    }
    list.Close();
    if (rows.empty()) return false;
    total_ = done_ = 0;
    SideListings listings(Sides());
    for (auto row : rows)
        if (CheckRow(row)) total_ += KeptSize(listings, Name(row), false);
    if (onProgress) onProgress(0);
    drawerMap_.clear();
    for (const auto& row : rows)
        if (!RestoreOne(row, db, listings, true)) return false;
    return true;
}

bool CSekisanDataCopy::RestoreJob()
{
    if (!loaded_) return false;
    if (!RefuseLinkedFolders(folder_, true)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    total_ = sizeof(SekisanDaityouRec);
    done_ = 0;
    SekisanDaityouRec row = row_;
    if (!CheckRow(row)) return false;
    SideListings listings(Sides());
    total_ += KeptSize(listings, Name(row), false);
    drawerMap_.clear();
    Advance(sizeof(SekisanDaityouRec));
    return RestoreOne(row, db, listings, false);
}

}  // namespace HokanSagyou
