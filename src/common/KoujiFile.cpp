#include "common/KoujiFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/SekisanDaityouRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"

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

std::int32_t GetInt32(const unsigned char* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void PutInt32(unsigned char* p, std::int32_t v)
{
    std::memcpy(p, &v, 4);
}

}  // namespace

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

// ---------------------------------------------------------------------------------------------
// KoujiChain

void KoujiChain::Reset()
{
    nextFree_ = 1;
    freeHead_ = 0;
    cursor_ = 0;
    cached_ = false;
    std::memset(static_cast<void*>(entries_), 0, sizeof entries_);
    where_.clear();
    indexed_ = false;
    freeHint_ = 0;
}

void KoujiChain::IndexKeys()
{
    where_.clear();
    for (int i = kKoujiDirEntryCount - 1; i >= 0; --i) where_[entries_[i].key] = i;
    indexed_ = true;
}

int KoujiChain::FindKey(std::int32_t key, std::size_t count) const
{
    int found = -1;
    if (indexed_) {
        auto it = where_.find(key);
        if (it != where_.end()) found = it->second;
    } else {
        for (int i = 0; i < kKoujiDirEntryCount; ++i) {
            if (entries_[i].key == key) {
                found = i;
                break;
            }
        }
    }
    return found >= 0 && static_cast<std::size_t>(found) < count ? found : -1;
}

void KoujiChain::Rekey(int index, std::int32_t key)
{
    std::int32_t old = entries_[index].key;
    entries_[index].key = key;
    if (!indexed_ || old == key) return;
    auto it = where_.find(old);
    if (it != where_.end() && it->second == index) {
        where_.erase(it);
        for (int i = index + 1; i < kKoujiDirEntryCount; ++i) {
            if (entries_[i].key == old) {
                where_[old] = i;
                break;
            }
        }
    }
    auto [at, inserted] = where_.try_emplace(key, index);
    if (!inserted && at->second > index) at->second = index;
}

void KoujiChain::Stamp()
{
    headNextFree_ = nextFree_;
    headFreeHead_ = freeHead_;
    cached_ = true;
}

std::int64_t KoujiChain::SlotOffset(std::int32_t record) const
{
    return kKoujiDirHeadSize + static_cast<std::int64_t>(record - 1) * slot_;
}

bool KoujiChain::IsMarked(std::int32_t record) const
{
    std::size_t word = static_cast<std::size_t>(record) / 64;
    return word < marks_.size() && (marks_[word] >> (record % 64) & 1) != 0;
}

bool KoujiChain::Mark(std::int32_t record)
{
    std::size_t word = static_cast<std::size_t>(record) / 64;
    if (word >= marks_.size()) marks_.resize(word + 1, 0);
    std::uint64_t bit = std::uint64_t{1} << (record % 64);
    if (marks_[word] & bit) return false;
    marks_[word] |= bit;
    marked_.push_back(record);
    return true;
}

void KoujiChain::ClearMarks()
{
    for (std::int32_t r : marked_) marks_[static_cast<std::size_t>(r) / 64] = 0;
    marked_.clear();
}

bool KoujiChain::Load(BinaryFile& file, int key)
{
    ClearMarks();
    firstWritten_ = lastWritten_ = 0;
    writeFailed_ = false;
    cursor_ = 0;
    if (slot_ <= 0) {
        Reset();
        return false;
    }
    if (!cached_) {
        Reset();
        scratch_.resize(std::max<std::size_t>(scratch_.size(), kKoujiDirHeadSize));
        std::size_t n = file.ReadAt(0, scratch_.data(), kKoujiDirHeadSize);
        if (n < 8) return false;
        headNextFree_ = GetInt32(scratch_.data());
        headFreeHead_ = GetInt32(scratch_.data() + 4);
        if (headNextFree_ == 0) return false;
        entryCount_ = (n - 8) / sizeof(KoujiDirEntry);
        std::memcpy(static_cast<void*>(entries_), scratch_.data() + 8, entryCount_ * sizeof(KoujiDirEntry));
        cached_ = true;
    } else if (!indexed_) {
        IndexKeys();  // the directory serves more than one selection: index it
    }

    int found = FindKey(key, entryCount_);
    if (found < 0 && entryCount_ < static_cast<std::size_t>(kKoujiDirEntryCount)) {
        Reset();
        return false;
    }

    // The next free record can never lie beyond the slots the file holds: a larger (or
    // negative) number from a damaged head is taken as the end of the file.
    std::int64_t length = file.Length();
    std::int64_t slots = length > kKoujiDirHeadSize ? (length - kKoujiDirHeadSize) / slot_ : 0;
    slots = std::min<std::int64_t>(slots, std::numeric_limits<std::int32_t>::max() - 1);
    std::int32_t nextFree = headNextFree_;
    if (nextFree < 1 || nextFree > slots + 1) nextFree = static_cast<std::int32_t>(slots + 1);
    nextFree_ = nextFree;
    freeHead_ = ValidLink(headFreeHead_) ? headFreeHead_ : 0;
    cursor_ = found >= 0 && ValidLink(entries_[found].first) ? entries_[found].first : 0;
    return true;
}

bool KoujiChain::ReadNext(BinaryFile& file, void* buffer, int size)
{
    if (size < 0 || !ValidLink(cursor_) || !Mark(cursor_)) return false;
    std::size_t need = 4 + static_cast<std::size_t>(size);
    if (scratch_.size() < need) scratch_.resize(need);
    if (file.ReadAt(SlotOffset(cursor_), scratch_.data(), need) != need) {
        cursor_ = 0;
        return false;
    }
    std::int32_t link = GetInt32(scratch_.data());
    cursor_ = ValidLink(link) && !IsMarked(link) ? link : 0;
    std::memcpy(buffer, scratch_.data() + 4, static_cast<std::size_t>(size));
    return true;
}

std::int32_t KoujiChain::NextOf(BinaryFile& file, std::int32_t record)
{
    unsigned char b[4];
    if (file.ReadAt(SlotOffset(record), b, 4) != 4) return 0;
    std::int32_t link = GetInt32(b);
    return ValidLink(link) && !IsMarked(link) ? link : 0;
}

std::int32_t KoujiChain::WalkToLast(BinaryFile& file, std::int32_t first)
{
    std::int32_t r = first;
    for (std::int32_t next; (next = NextOf(file, r)) != 0;) {
        Mark(next);
        r = next;
    }
    return r;
}

bool KoujiChain::LinkTo(BinaryFile& file, std::int32_t record, std::int32_t link)
{
    unsigned char b[4];
    PutInt32(b, link);
    return file.WriteAt(SlotOffset(record), b, 4);
}

bool KoujiChain::FreeChain(BinaryFile& file, std::int32_t first)
{
    if (!ValidLink(first) || !Mark(first)) return true;
    std::int32_t last = WalkToLast(file, first);
    if (!LinkTo(file, last, freeHead_)) return false;
    freeHead_ = first;
    return true;
}

bool KoujiChain::WriteNext(BinaryFile& file, const void* buffer, int size)
{
    if (size < 0) return false;
    // Reuse the item's old records in order, then the free list, then the end of the file.
    std::int32_t r;
    if (cursor_ > 0 && Mark(cursor_)) {
        r = cursor_;
        cursor_ = NextOf(file, r);
    } else {
        cursor_ = 0;
        if (freeHead_ > 0 && Mark(freeHead_)) {
            r = freeHead_;
            freeHead_ = NextOf(file, r);
        } else {
            freeHead_ = 0;
            if (nextFree_ == std::numeric_limits<std::int32_t>::max()) {
                writeFailed_ = true;
                return false;
            }
            r = nextFree_++;
            Mark(r);
        }
    }
    std::size_t need = 4 + static_cast<std::size_t>(size);
    if (scratch_.size() < need) scratch_.resize(need);
    PutInt32(scratch_.data(), 0);
    std::memcpy(scratch_.data() + 4, buffer, static_cast<std::size_t>(size));
    bool ok = file.WriteAt(SlotOffset(r), scratch_.data(), need);
    if (ok && lastWritten_ != 0) ok = LinkTo(file, lastWritten_, r);
    if (!ok) {
        writeFailed_ = true;
        return false;
    }
    if (lastWritten_ == 0) firstWritten_ = r;
    lastWritten_ = r;
    return true;
}

bool KoujiChain::WriteFreshHead(BinaryFile& file)
{
    Reset();
    std::vector<unsigned char> head(kKoujiDirHeadSize, 0);
    PutInt32(head.data(), 1);
    if (!file.WriteAt(0, head.data(), head.size())) return false;
    entryCount_ = kKoujiDirEntryCount;
    Stamp();
    return true;
}

KoujiCommitResult KoujiChain::Commit(BinaryFile& file, int key)
{
    if (writeFailed_) {
        cached_ = false;
        return KoujiCommitResult::FileError;
    }
    bool ok = true;
    // A free-list head that this item took (a damaged file) cannot stay the head.
    if (freeHead_ > 0 && IsMarked(freeHead_)) freeHead_ = 0;
    // The records of the old chain that were not reused go to the front of the free list.
    if (cursor_ > 0 && Mark(cursor_)) {
        std::int32_t last = WalkToLast(file, cursor_);
        ok = LinkTo(file, last, freeHead_);
        freeHead_ = cursor_;
    }
    cursor_ = 0;

    int index = FindKey(key, kKoujiDirEntryCount);
    bool fresh = false;
    if (index < 0) {
        for (int i = freeHint_; i < kKoujiDirEntryCount; ++i) {
            if (entries_[i].key == 0 || entries_[i].deleted != 0) {
                index = i;
                break;
            }
        }
        freeHint_ = index < 0 ? kKoujiDirEntryCount : index + 1;
        if (index >= 0 && entries_[index].deleted != 0 && entries_[index].first != 0)
            ok = ok && FreeChain(file, entries_[index].first);
        fresh = true;
    }

    unsigned char head[8];
    if (index < 0) {
        // Directory full: the records just written go back to the free list, so the file stays
        // whole and nothing stored before is touched.
        if (ok && lastWritten_ != 0) {
            ok = LinkTo(file, lastWritten_, freeHead_);
            freeHead_ = firstWritten_;
        }
        PutInt32(head, nextFree_);
        PutInt32(head + 4, freeHead_);
        ok = ok && file.WriteAt(0, head, 8);
        firstWritten_ = lastWritten_ = 0;
        if (!ok) {
            cached_ = false;
            return KoujiCommitResult::FileError;
        }
        Stamp();
        return KoujiCommitResult::Full;
    }

    PutInt32(head, nextFree_);
    PutInt32(head + 4, freeHead_);
    ok = ok && file.WriteAt(0, head, 8);
    Rekey(index, key);
    KoujiDirEntry& e = entries_[index];
    e.first = firstWritten_;
    e.deleted = 0;
    if (fresh) std::memset(e.reserved, 0, sizeof e.reserved);
    ok = ok && file.WriteAt(8 + static_cast<std::int64_t>(index) * sizeof(KoujiDirEntry), &e, sizeof e);
    if (!ok) {
        cached_ = false;
        return KoujiCommitResult::FileError;
    }
    if (static_cast<std::size_t>(index) >= entryCount_) entryCount_ = static_cast<std::size_t>(index) + 1;
    Stamp();
    return KoujiCommitResult::Ok;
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
    mode_ = mode;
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
        if (IsKoujiDirectoryKind(kind)) mode_ = kKoujiUpdate;
    }
    open_ = file_.Open(path, access);
    chain_.SetSlotSize(KoujiSlotSize(kind));
    chain_.Reset();
    return open_;
}

bool CKoujiFile::Close()
{
    if (!open_) return true;
    open_ = false;
    return file_.Close();
}

bool CKoujiFile::Updating() const
{
    return open_ && mode_ == kKoujiUpdate && IsKoujiDirectoryKind(kind_);
}

void CKoujiFile::SelectItem(int key)
{
    if (!IsKoujiDirectoryKind(kind_)) {
        chain_.Reset();
        selectedKey_ = key;
        return;
    }
    if (!open_) return;
    if (!chain_.Load(file_, key) && mode_ == kKoujiUpdate) chain_.WriteFreshHead(file_);
    selectedKey_ = key;
}

bool CKoujiFile::ReadRecord(void* buffer, int size)
{
    if (!open_ || !IsKoujiDirectoryKind(kind_)) return false;
    return chain_.ReadNext(file_, buffer, size);
}

bool CKoujiFile::WriteRecord(const void* buffer, int size)
{
    if (!Updating()) return false;
    return chain_.WriteNext(file_, buffer, size);
}

KoujiCommitResult CKoujiFile::CommitItem()
{
    if (!Updating()) return KoujiCommitResult::NotOpen;
    return chain_.Commit(file_, selectedKey_);
}

bool CKoujiFile::ReadNext(void* buffer, int size)
{
    if (IsKoujiDirectoryKind(kind_)) return ReadRecord(buffer, size);
    if (!open_) return false;
    return file_.Read(buffer, static_cast<std::size_t>(size)) == static_cast<std::size_t>(size);
}

bool CKoujiFile::WriteNext(const void* buffer, int size)
{
    if (IsKoujiDirectoryKind(kind_)) return WriteRecord(buffer, size);
    if (!open_) return false;
    return file_.Write(buffer, static_cast<std::size_t>(size));
}

int CKoujiFile::ReadKouseiRec(void* record)
{
    if (!open_) return 0;
    return static_cast<int>(file_.Read(record, 166));
}

bool CKoujiFile::WriteKouseiRec(const void* record)
{
    return open_ && kind_ == KoujiFileKind::KKS && file_.Write(record, 166);
}

int CKoujiFile::ReadSougouSeikyuuRec(void* record)
{
    if (!open_) return 0;
    return static_cast<int>(file_.Read(record, 202));
}

bool CKoujiFile::WriteSougouSeikyuuRec(const void* record)
{
    return open_ && kind_ == KoujiFileKind::SKO && file_.Write(record, 202);
}

bool CKoujiFile::ReadKagamiRec(void* record, int* value)
{
    if (!open_) return false;
    bool whole = file_.Read(record, 325) == 325;
    unsigned char b[4];
    if (file_.Read(b, 4) == 4 && value) *value = GetInt32(b);
    return whole;
}

bool CKoujiFile::WriteKagamiRec(const void* record, const int* value)
{
    if (!open_) return false;
    unsigned char b[4] = {};
    if (value) PutInt32(b, *value);
    return file_.Write(record, 325) && file_.Write(b, 4);
}

bool CKoujiFile::ReadSizedBlock(void* buffer, int size)
{
    if (!open_ || size < 0) return false;
    unsigned char b[4];
    if (file_.Read(b, 4) != 4) return false;
    std::uint32_t stored;
    std::memcpy(&stored, b, 4);
    std::size_t want = std::min<std::size_t>(stored, static_cast<std::size_t>(size));
    bool ok = file_.Read(buffer, want) == want;
    // A longer block is skipped to its end, so the next one is read from its start.
    if (stored > want) file_.Seek(file_.Position() + static_cast<std::int64_t>(stored - want));
    return ok;
}

bool CKoujiFile::WriteSizedBlock(const void* buffer, int size)
{
    if (!open_ || size < 0) return false;
    unsigned char b[4];
    PutInt32(b, size);
    return file_.Write(b, 4) && file_.Write(buffer, static_cast<std::size_t>(size));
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

void CKoujiFile::CopyJobFiles(std::string_view fileName, const SekisanDaityouRec* newRow, int invoiceSide)
{
    static const char* const kFailed = "工事情報のコピーに失敗しました!";
    if (!newRow) return;
    std::string newName = SjisFieldText(newRow->fileName, 16);
    if (!IsValidJobFileName(fileName) || !IsValidJobFileName(newName)) {
        ShowMessage(kFailed);
        return;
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
            auto content = ReadWholeFile(folder / file);
            // Written through a new file and a rename, so an existing copy (or a link in its
            // place) is replaced, never written through.
            std::string target = newName + file.substr(fileName.size());
            if (!content || !WriteFileAtomic(folder / target, *content)) ok = false;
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
        std::memcpy(content->data(), &rec, sizeof rec);
        if (!WriteFileAtomic(header, *content)) ok = false;
    } else {
        ok = false;
    }
    if (!ok) ShowMessage(kFailed);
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
