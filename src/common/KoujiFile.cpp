#include "common/KoujiFile.h"
#include "common/UnreadableJobFile.h"
#include "common/KoujiFileSet.h"

#include <algorithm>
#include <cctype>
#include <bit>
#include <cstring>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/SekisanDaityouRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/JobFileName.h"
#include "platform/LittleEndian.h"

static_assert(std::endian::native == std::endian::little, "job files are little-endian");

namespace {

enum class Shape { Whole, Flat, Directory, Blocks };

struct KindInfo {
    const char* extension;
    Shape shape;
    int payload;
};

// Indexed by kind; entry 0 unused.
constexpr KindInfo kKinds[kKoujiKindCount + 1] = {
    {"", Shape::Whole, 0},
    {".KJH", Shape::Whole, 380},      {".KKS", Shape::Flat, 166},       {".BZH", Shape::Directory, 353},
    {".HRX", Shape::Directory, 35},   {".BKH", Shape::Directory, 69},   {".BSK", Shape::Directory, 194},
    {".TZH", Shape::Directory, 930},  {".TKH", Shape::Directory, 69},   {".TSK", Shape::Directory, 212},
    {".SKH", Shape::Flat, 69},        {".SSK", Shape::Flat, 165},       {".OPT", Shape::Blocks, 0},
    {".KGM", Shape::Flat, 325},       {".SEI", Shape::Directory, 165},  {".SKO", Shape::Flat, 202},
    {".SES", Shape::Flat, 147},       {".ZML", Shape::Flat, 529},       {".BEX", Shape::Directory, 129},
    {".TEX", Shape::Directory, 32},   {".KEX", Shape::Directory, 64},   {".FZH", Shape::Directory, 2510},
    {".FSK", Shape::Directory, 194},  {".FEX", Shape::Directory, 32},   {".TKH", Shape::Directory, 69},
};

const KindInfo& Info(KoujiFileKind kind)
{
    int k = static_cast<int>(kind);
    return kKinds[IsKoujiKind(k) ? k : 0];
}

// The flat kinds that a rewrite creates anew.
bool IsRecreatedKind(KoujiFileKind kind)
{
    switch (kind) {
    case KoujiFileKind::KKS:
    case KoujiFileKind::SKH:
    case KoujiFileKind::SSK:
    case KoujiFileKind::SKO:
    case KoujiFileKind::SES:
    case KoujiFileKind::ZML:
        return true;
    default:
        return false;
    }
}

}  // namespace

// A power loss may leave such a journal (zeros).
void ReportUnreadableJobFile(const std::filesystem::path& path)
{
    ShowMessage(path.string() + "\nを読み込めませんでした。\n保存途中の記録が壊れていたため、記録は " +
                    BinaryFile::JournalPath(path).filename().string() +
                    ".damaged として残しました。\nこの内容は保存されません。開き直してから作業してください。",
                kProductCaption, MsgIcon::Warning);
}

namespace {

// Told once per file and length while the job is open: the many reads of one operation, and
// every later save that is refused over it (a job of 50 items saves the file 50 times), would
// repeat it. Opening the job again tells it again.
std::set<std::string>& ReportedCutShort()
{
    static std::set<std::string> files;
    return files;
}

void ReportCutShortJobFile(const std::filesystem::path& path, std::int64_t length, bool /*save*/)
{
    if (!ReportedCutShort().insert(path.string() + "\n" + std::to_string(length)).second) return;
    ShowMessage(path.string() + "\nは壊れています。\nファイルが途中で切れていて、記録されている行の一部を読めません。\nこのファイルには保存しません。",
                kProductCaption, MsgIcon::Warning);
}

}  // namespace

void ForgetKoujiFileReports()
{
    ReportedCutShort().clear();
}

bool IsKoujiKind(int kind)
{
    return kind >= 1 && kind <= kKoujiKindCount;
}

bool IsKoujiDirectoryKind(KoujiFileKind kind)
{
    return IsKoujiKind(static_cast<int>(kind)) && Info(kind).shape == Shape::Directory;
}

int KoujiRecordSize(KoujiFileKind kind)
{
    return Info(kind).payload;
}

int KoujiSlotSize(KoujiFileKind kind)
{
    return IsKoujiDirectoryKind(kind) ? 4 + Info(kind).payload : 0;
}

const char* KoujiFileExtension(KoujiFileKind kind, int folderKind)
{
    if (kind == KoujiFileKind::KGM && folderKind != kKoujiFolderMitsumori) return ".SKM";
    return Info(kind).extension;
}

std::filesystem::path KoujiFolder(int folderKind)
{
    if (folderKind == kKoujiFolderMitsumori) return Folders::Mitsumori();
    if (folderKind == kKoujiFolderWork) return Folders::Work();
    return Folders::Seikyuu();
}

std::filesystem::path MakeKoujiFilePath(KoujiFileKind kind, std::string_view fileName, int folderKind)
{
    if (!IsKoujiKind(static_cast<int>(kind)) || !IsValidJobFileName(fileName)) return {};
    return KoujiFolder(folderKind) / (std::string(fileName) + KoujiFileExtension(kind, folderKind));
}

namespace {

bool ByName(const KoujiFileEntry& a, const KoujiFileEntry& b) { return a.name < b.name; }

}  // namespace

std::vector<KoujiFileEntry> ListKoujiFiles(const std::filesystem::path& folder, std::string_view name)
{
    std::vector<KoujiFileEntry> out;
    if (!IsValidJobFileName(name)) return out;
    const std::string prefix = std::string(name) + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        KoujiFileEntry e;
        std::error_code sec;
        const auto st = it->symlink_status(sec);
        e.regular = !sec && std::filesystem::is_regular_file(st);
        if (e.regular) e.size = it->file_size(sec);
        e.name = std::move(file);
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), ByName);
    return out;
}

std::vector<KoujiFileEntry> KoujiFolderListing::Entries(std::string_view name)
{
    if (!IsValidJobFileName(name)) return {};
    if (forgotten_.count(std::string(name))) return ListKoujiFiles(folder_, name);
    if (!listed_) {
        listed_ = true;
        // A job name has no dot, so the part before an entry's first dot names the one job whose
        // "<name>." prefix the entry has.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            std::string file = it->path().filename().string();
            const std::size_t dot = file.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == file.size()) continue;
            std::string job = file.substr(0, dot);
            if (IsValidJobFileName(job)) jobs_[std::move(job)].push_back(std::move(file));
        }
    }
    std::vector<KoujiFileEntry> out;
    const auto found = jobs_.find(std::string(name));
    if (found == jobs_.end()) return out;
    for (const std::string& file : found->second) {
        KoujiFileEntry e;
        struct stat st{};
        const bool there = ::lstat((folder_ / file).c_str(), &st) == 0;
        if (!there && errno == ENOENT) continue;  // gone since the listing
        e.regular = there && S_ISREG(st.st_mode);
        if (e.regular) e.size = static_cast<std::uint64_t>(st.st_size);
        e.name = file;
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), ByName);
    return out;
}

void KoujiFolderListing::Forget(std::string_view name) { forgotten_.insert(std::string(name)); }

KoujiCopyRefusal CheckKoujiCopy(const KoujiFileEntry& entry)
{
    for (unsigned char c : entry.name)
        if (c < 0x20 || c == 0x7F) return KoujiCopyRefusal::BadName;
    if (!entry.regular) return KoujiCopyRefusal::NotAFile;
    const std::size_t dot = entry.name.find('.');
    if (entry.size > KoujiFileSizeLimit(dot == std::string::npos ? std::string_view() : std::string_view(entry.name).substr(dot)))
        return KoujiCopyRefusal::TooLarge;
    return KoujiCopyRefusal::None;
}

std::uint64_t KoujiFileSizeLimit(std::string_view extension)
{
    // Rows per job item: the take-off sheet 1000, the unit pick-up 200, the composite pick-up 500;
    // flat files hold at most 1000 rows of their record.
    constexpr std::uint64_t kItems = kKoujiDirEntryCount;
    constexpr std::uint64_t kFlatRows = 1000;
    for (int k = 1; k <= kKoujiKindCount; ++k) {
        const KindInfo& info = kKinds[k];
        const std::string_view ext = info.extension;
        const bool same = ext.size() == extension.size() &&
                          std::equal(ext.begin(), ext.end(), extension.begin(), [](char a, char b) {
                              return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                          });
        if (!same && !(k == static_cast<int>(KoujiFileKind::KGM) && (extension == ".SKM" || extension == ".skm"))) continue;
        const std::uint64_t payload = static_cast<std::uint64_t>(info.payload);
        switch (info.shape) {
        case Shape::Whole: return payload;
        case Shape::Flat: return kFlatRows * (payload + 4);
        case Shape::Blocks: return std::uint64_t{1} << 20;
        case Shape::Directory: {
            std::uint64_t rows = 1000;
            if (k == static_cast<int>(KoujiFileKind::TZH)) rows = 200;
            if (k == static_cast<int>(KoujiFileKind::FZH)) rows = 500;
            return kKoujiDirHeadSize + kItems * (rows + 1) * (payload + 4);
        }
        }
    }
    return std::uint64_t{64} << 20;
}

// ---------------------------------------------------------------------------------------------
// CKoujiFile

CKoujiFile::CKoujiFile() = default;

CKoujiFile::~CKoujiFile()
{
    Close();
}

bool CKoujiFile::Open(KoujiFileKind kind, int mode, std::string_view fileName, int folderKind)
{
    Close();
    kind_ = kind;
    directory_ = IsKoujiDirectoryKind(kind);
    mode_ = mode;
    if (directory_) {
        chain_.SetSlotSize(KoujiSlotSize(kind));
        chain_.Reset();
        // Rewrite acts as update on directory files (below).
        switch (KoujiJobFiles::Lend(kind, fileName, folderKind, mode != kKoujiRead, file_)) {
        case KoujiJobFiles::Lent::Yes:
            mode_ = mode == kKoujiRead ? kKoujiRead : kKoujiUpdate;
            held_ = true;
            return open_ = true;
        case KoujiJobFiles::Lent::Missing: return false;
        case KoujiJobFiles::Lent::No: break;
        }
    }
    std::filesystem::path path = MakeKoujiFilePath(kind, fileName, folderKind);
    if (path.empty()) return false;

    BinaryFile::Access access = BinaryFile::Access::Read;
    if (mode == kKoujiUpdate) {
        access = BinaryFile::Access::ReadWriteCreate;
    } else if (mode == kKoujiRewrite) {
        if (IsRecreatedKind(kind)) access = BinaryFile::Access::Rewrite;
        else if (kind == KoujiFileKind::OPT || kind == KoujiFileKind::KGM)
            access = BinaryFile::Access::RewriteKeep;
        else access = BinaryFile::Access::ReadWriteCreate;
        // A directory file is always updated in place; with mode 2 it behaves as mode 1 in
        // full, so that its items are committed.
        if (directory_) mode_ = kKoujiUpdate;
    }
    chain_.SetSlotSize(KoujiSlotSize(kind));
    chain_.Reset();
    open_ = file_->Open(path, access);
    if (!open_ && file_->ErrorCode() == EBADMSG) ReportUnreadableJobFile(path);
    if (open_ && directory_ && KoujiChain::CutShort(*file_, KoujiSlotSize(kind))) {
        // What is left is read; a save would write a fresh index over the items the file lists.
        const bool save = access != BinaryFile::Access::Read;
        ReportCutShortJobFile(path, file_->Length(), save);
        if (save) {
            file_->Close();
            open_ = false;
        }
    }
    return open_;
}

bool CKoujiFile::Close()
{
    if (!open_) return true;
    open_ = false;
    if (held_) {
        // The held file stays open: what this open wrote is stored with it.
        held_ = false;
        const bool ok = !file_->Failed();
        file_ = &own_;
        return ok;
    }
    return file_->Close();
}

// ---------------------------------------------------------------------------------------------
// One job's item files held open

struct KoujiJobFiles::Held {
    enum class State { Unknown, Open, Missing, NotHeld };
    struct File {
        State state = State::Unknown;
        BinaryFile file;
    };
    std::map<std::string, File> files;  // by extension (the unit and composite expense kinds share .TKH)
};

namespace {
thread_local KoujiJobFiles* activeJobFiles = nullptr;
}

KoujiJobFiles::KoujiJobFiles(std::string_view fileName, int folderKind)
{
    if (activeJobFiles || !IsValidJobFileName(fileName)) return;
    outer_ = true;
    fileName_ = fileName;
    folderKind_ = folderKind;
    held_ = std::make_unique<Held>();
    activeJobFiles = this;
}

KoujiJobFiles::~KoujiJobFiles()
{
    Store();
}

bool KoujiJobFiles::Store()
{
    if (!outer_ || stored_) return storedOk_;
    stored_ = true;
    if (activeJobFiles == this) activeJobFiles = nullptr;
    // The files stay (closed) until this goes, for an open that still uses one.
    for (auto& [extension, held] : held_->files) {
        if (held.state != Held::State::Open || held.file.Close() || !storedOk_) continue;
        storedOk_ = false;
        failedExtension_ = extension;
        error_ = held.file.LastError();
    }
    return storedOk_;
}

KoujiJobFiles::Lent KoujiJobFiles::Lend(KoujiFileKind kind, std::string_view fileName, int folderKind, bool update,
                                        BinaryFile*& file)
{
    KoujiJobFiles* jobFiles = activeJobFiles;
    if (!jobFiles || jobFiles->folderKind_ != folderKind || jobFiles->fileName_ != fileName) return Lent::No;
    Held::File& held = jobFiles->held_->files[KoujiFileExtension(kind, folderKind)];
    if (held.state == Held::State::Open) {
        file = &held.file;
        return Lent::Yes;
    }
    if (held.state == Held::State::NotHeld) return Lent::No;
    if (held.state == Held::State::Missing && !update) return Lent::Missing;
    const std::filesystem::path path = MakeKoujiFilePath(kind, fileName, folderKind);
    // Held for update from the first open on, so that a later save of the item writes through
    // the same file.
    if (held.file.Open(path, update ? BinaryFile::Access::ReadWriteCreate : BinaryFile::Access::ReadWrite) &&
        KoujiChain::CutShort(held.file, KoujiSlotSize(kind))) {
        // Not held for saves: each CKoujiFile's own open reads it or refuses the save.
        held.file.Close();
        held.state = Held::State::NotHeld;
        return Lent::No;
    }
    if (held.file.IsOpen()) {
        held.state = Held::State::Open;
        file = &held.file;
        return Lent::Yes;
    }
    struct stat st{};
    if (!update && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        held.state = Held::State::Missing;
        return Lent::Missing;
    }
    // A journal found damaged here is set aside: the CKoujiFile's own open then reads the file,
    // unless it is a save, which the store refuses until the file was read again.
    if (held.file.ErrorCode() == EBADMSG && update) ReportUnreadableJobFile(path);
    // One that cannot be written (or opened at all) is opened by each CKoujiFile as before.
    held.state = Held::State::NotHeld;
    return Lent::No;
}

bool CKoujiFile::Updating() const
{
    return open_ && mode_ == kKoujiUpdate && directory_;
}

void CKoujiFile::SelectItem(int key)
{
    if (!directory_) {
        chain_.Reset();
        selectedKey_ = key;
        return;
    }
    if (!open_) return;
    if (!chain_.Load(*file_, key) && mode_ == kKoujiUpdate) chain_.WriteFreshHead(*file_);
    selectedKey_ = key;
}

bool CKoujiFile::ReadRecord(void* buffer, int size)
{
    if (!open_ || !directory_) return false;
    return chain_.ReadNext(*file_, buffer, size);
}

bool CKoujiFile::WriteRecord(const void* buffer, int size)
{
    if (!Updating()) return false;
    return chain_.WriteNext(*file_, buffer, size);
}

KoujiCommitResult CKoujiFile::CommitItem()
{
    if (!Updating()) return KoujiCommitResult::NotOpen;
    return chain_.Commit(*file_, selectedKey_);
}

bool CKoujiFile::ReadNext(void* buffer, int size)
{
    if (directory_) return ReadRecord(buffer, size);
    if (!open_) return false;
    return file_->Read(buffer, static_cast<std::size_t>(size)) == static_cast<std::size_t>(size);
}

bool CKoujiFile::WriteNext(const void* buffer, int size)
{
    if (directory_) return WriteRecord(buffer, size);
    if (!open_) return false;
    return file_->Write(buffer, static_cast<std::size_t>(size));
}

int CKoujiFile::ReadKouseiRec(void* record)
{
    if (!open_) return 0;
    return static_cast<int>(file_->Read(record, 166));
}

bool CKoujiFile::WriteKouseiRec(const void* record)
{
    return open_ && kind_ == KoujiFileKind::KKS && file_->Write(record, 166);
}

int CKoujiFile::ReadSougouSeikyuuRec(void* record)
{
    if (!open_) return 0;
    return static_cast<int>(file_->Read(record, 202));
}

bool CKoujiFile::WriteSougouSeikyuuRec(const void* record)
{
    return open_ && kind_ == KoujiFileKind::SKO && file_->Write(record, 202);
}

bool CKoujiFile::ReadKagamiRec(void* record, int* value)
{
    if (!open_) return false;
    bool whole = file_->Read(record, 325) == 325;
    unsigned char b[4];
    if (file_->Read(b, 4) == 4 && value) *value = GetInt32(b);
    return whole;
}

bool CKoujiFile::WriteKagamiRec(const void* record, const int* value)
{
    if (!open_) return false;
    unsigned char b[4] = {};
    if (value) PutInt32(b, *value);
    return file_->Write(record, 325) && file_->Write(b, 4);
}

bool CKoujiFile::ReadSizedBlock(void* buffer, int size)
{
    if (!open_ || size < 0) return false;
    unsigned char b[4];
    if (file_->Read(b, 4) != 4) return false;
    std::uint32_t stored;
    std::memcpy(&stored, b, 4);
    std::size_t want = std::min<std::size_t>(stored, static_cast<std::size_t>(size));
    bool ok = file_->Read(buffer, want) == want;
    // A longer block is skipped to its end, so the next one is read from its start.
    if (stored > want) file_->Seek(file_->Position() + static_cast<std::int64_t>(stored - want));
    return ok;
}

bool CKoujiFile::WriteSizedBlock(const void* buffer, int size)
{
    if (!open_ || size < 0) return false;
    unsigned char b[4];
    PutInt32(b, size);
    return file_->Write(b, 4) && file_->Write(buffer, static_cast<std::size_t>(size));
}

// ---------------------------------------------------------------------------------------------
// Deleted marks

namespace {

enum class MarkAction { Mark, Unmark, UnmarkExact };

void ChangeMarks(const std::filesystem::path& path, const int* keys, int count, MarkAction action)
{
    if (path.empty() || !keys || count <= 0) return;
    std::vector<int> wanted(keys, keys + count);
    std::sort(wanted.begin(), wanted.end());

    BinaryFile file;
    if (!file.Open(path, BinaryFile::Access::ReadWrite)) return;  // a missing file is passed over
    std::vector<unsigned char> head(kKoujiDirHeadSize);
    std::size_t n = file.ReadAt(0, head.data(), head.size());
    if (n < 8) return;
    std::size_t entries = (n - 8) / sizeof(KoujiDirEntry);
    for (std::size_t i = 0; i < entries; ++i) {
        KoujiDirEntry e;
        std::memcpy(&e, head.data() + 8 + i * sizeof e, sizeof e);
        if (e.key == 0 || !std::binary_search(wanted.begin(), wanted.end(), e.key)) continue;
        std::uint8_t mark = e.deleted;
        if (action == MarkAction::Mark) mark = kKoujiDeletedMark;
        else if (action == MarkAction::Unmark || e.deleted == kKoujiDeletedMark) mark = 0;
        if (mark == e.deleted) continue;
        e.deleted = mark;
        if (!file.WriteAt(8 + static_cast<std::int64_t>(i * sizeof e), &e, sizeof e)) return;
    }
}

// Every directory kind of a job's sheets (the combined invoice's .SEI has its own pair).
constexpr KoujiFileKind kSheetDirectoryKinds[] = {
    KoujiFileKind::BZH, KoujiFileKind::BKH, KoujiFileKind::BSK, KoujiFileKind::TZH,
    KoujiFileKind::TKH, KoujiFileKind::TSK, KoujiFileKind::HRX, KoujiFileKind::BEX,
    KoujiFileKind::TEX, KoujiFileKind::KEX, KoujiFileKind::FZH, KoujiFileKind::FSK,
    KoujiFileKind::FEX,
};

}  // namespace

void CKoujiFile::MarkItemsDeleted(const int* keys, int count, std::string_view fileName, int folderKind)
{
    for (KoujiFileKind kind : kSheetDirectoryKinds)
        ChangeMarks(MakeKoujiFilePath(kind, fileName, folderKind), keys, count, MarkAction::Mark);
}

void CKoujiFile::UnmarkItemsDeleted(const int* keys, int count, std::string_view fileName, int folderKind)
{
    for (KoujiFileKind kind : kSheetDirectoryKinds)
        ChangeMarks(MakeKoujiFilePath(kind, fileName, folderKind), keys, count, MarkAction::Unmark);
}

void CKoujiFile::MarkInvoiceItemsDeleted(const int* keys, int count, std::string_view fileName)
{
    ChangeMarks(MakeKoujiFilePath(KoujiFileKind::SEI, fileName, kKoujiFolderSeikyuu), keys, count,
                MarkAction::Mark);
}

void CKoujiFile::UnmarkInvoiceItemsDeleted(const int* keys, int count, std::string_view fileName)
{
    ChangeMarks(MakeKoujiFilePath(KoujiFileKind::SEI, fileName, kKoujiFolderSeikyuu), keys, count,
                MarkAction::UnmarkExact);
}

// ---------------------------------------------------------------------------------------------
// Whole jobs

namespace {

// The files of a job: the regular files (or links) of the folder whose names begin with exactly
// "<name>.", listed rather than matched by a pattern. Only the names are returned.
std::vector<std::string> JobFileNames(const std::filesystem::path& folder, std::string_view name)
{
    std::vector<std::string> out;
    std::string prefix = std::string(name) + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code sec;
        auto st = it->symlink_status(sec);
        if (sec || std::filesystem::is_directory(st)) continue;
        out.push_back(std::move(file));
    }
    return out;
}

}  // namespace

bool CKoujiFile::CopyJobFiles(std::string_view fileName, const SekisanDaityouRec* newRow, int invoiceSide)
{
    static const char* const kFailed = "工事情報のコピーに失敗しました!";
    if (!newRow) return false;
    std::string newName = SjisFieldText(newRow->fileName, 16);
    if (!IsValidJobFileName(fileName) || !IsValidJobFileName(newName)) {
        ShowMessage(kFailed);
        return false;
    }
    std::filesystem::path folder = KoujiFolder(invoiceSide == 0 ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu);
    // Only the folder's own files are taken: a link is not followed to what it names.
    auto isPlainFile = [](const std::filesystem::path& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
    };

    bool ok = true;
    if (newName != fileName) {
        for (const std::string& file : JobFileNames(folder, fileName)) {
            if (!isPlainFile(folder / file)) continue;
            // Written through a new file and a rename, so an existing copy (or a link in its
            // place) is replaced, never written through; a link in the source's place is not read.
            std::string target = newName + file.substr(fileName.size());
            if (!CopyFileAtomic(folder / file, folder / target)) ok = false;
        }
    }

    // The copy's header is adapted whenever it is there, also when another file failed to copy,
    // so that no copy keeps the old job's key and name.
    std::filesystem::path header = folder / (newName + KoujiFileExtension(KoujiFileKind::KJH, 0));
    std::optional<std::string> content;
    if (isPlainFile(header)) content = ReadWholeFile(header);
    if (content && content->size() >= sizeof(KoujiJouhouRec)) {
        KoujiJouhouRec rec;
        std::memcpy(&rec, content->data(), sizeof rec);
        rec.koujiCode = newRow->key;
        CopySjisField(rec.fileName, newName);
        rec.mitsumoriSakusei = newRow->mitsumoriSakusei;
        rec.mitsumoriInsatsu = newRow->mitsumoriInsatsu;
        rec.seikyuuSakusei = newRow->seikyuuSakusei;
        rec.seikyuuInsatsu = newRow->seikyuuInsatsu;
        // The copy's document numbers are the row's (a copy takes none it would share).
        std::memcpy(rec.mitsumoriNo, newRow->mitsumoriNo, sizeof rec.mitsumoriNo);
        std::memcpy(rec.seikyuuNo, newRow->seikyuuNo, sizeof rec.seikyuuNo);
        TerminateSjisField(rec.mitsumoriNo);
        TerminateSjisField(rec.seikyuuNo);
        std::memcpy(content->data(), &rec, sizeof rec);
        if (!WriteFileAtomic(header, *content)) ok = false;
    } else {
        ok = false;
    }
    if (!ok) ShowMessage(kFailed);
    return ok;
}

bool DeleteListedJobFiles(KoujiFolderListing& folder, std::string_view fileName)
{
    if (!IsValidJobFileName(fileName)) return true;
    bool ok = true;
    for (const KoujiFileEntry& e : folder.Entries(fileName)) {
        const std::filesystem::path path = folder.Folder() / e.name;
        std::error_code ec;
        // A link is removed, not what it names; a folder is left.
        if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) continue;
        // Within a unit, its old content is kept until the unit ends.
        if (FileUnit* unit = FileUnit::Covering(path)) ok = unit->Remove(path) && ok;
        else std::filesystem::remove(path, ec);
    }
    folder.Forget(fileName);
    return ok;
}

void CKoujiFile::DeleteJobFiles(std::string_view fileName, int invoiceSide)
{
    if (!IsValidJobFileName(fileName)) return;
    std::filesystem::path folder = KoujiFolder(invoiceSide == 0 ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu);
    for (const std::string& file : JobFileNames(folder, fileName)) {
        std::error_code ec;
        std::filesystem::remove(folder / file, ec);  // a link is removed, not what it names
    }
}
