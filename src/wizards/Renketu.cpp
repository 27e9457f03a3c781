/*
 * Takes one job's files out to a folder on a chosen drive and reads such folders back to offer
 * other companies' jobs for linking. LeaveDrivePage settles the folder first, and both directions
 * then work on it. CRenketuExport copies the job's files there as one unit; when costs are hidden
 * it first copies them to WORK, zeroes the money there and exports from WORK, so the job's own
 * files are never edited. On the import side ListCandidates reads the headers found in the folder,
 * and ReadKouseiLines and ReadCompanyName fetch the details of one candidate.
 */
#include "wizards/Renketu.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/KoujiFileSet.h"
#include "common/KoujiKouseiRec.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/JobFileName.h"
#include "platform/SystemError.h"
#include "settings/JishaJouhou.h"
#include "wizards/HokanData.h"

namespace fs = std::filesystem;

namespace Renketu {

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kHeaderSize = sizeof(KoujiJouhouRec);
constexpr std::size_t kKouseiSize = sizeof(KoujiKouseiRec);
// The summary file is handled as raw rows of this size, so every offset used on it must end within
// 165 bytes; the highest now is 147 + 8 = 155.
constexpr std::size_t kSummarySize = 165;
constexpr int kSummaryRows = 1040;

// Changes only the bytes a to z, whatever the locale, so that "abc" and "ABC" count as one job
// name. Full-width letters are left as they are.
std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// The folder must be searchable (X_OK) as well as readable and writable, since without that its
// entries could be listed but not opened.
bool IsReadableWritableFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0;
}

// The job names of the folder's plain .KJH files (extension matched without case), valid names
// only: nothing else of the folder is ever opened.
std::vector<fs::path> HeaderFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error on the way ends the walk
    // with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (Upper(p.extension().string()) != ".KJH") continue;
        if (!IsValidJobFileName(p.stem().string())) continue;
        std::error_code typeEc;
        // The link test is separate because is_regular_file follows a link and would accept one
        // that points to a plain file.
        if (it->is_symlink(typeEc) || !it->is_regular_file(typeEc)) continue;
        files.push_back(p);
    }
    // A directory walk has no promised order; sorting makes the candidates and their messages come
    // in the same order each time.
    std::sort(files.begin(), files.end());
    return files;
}

// At most `size` bytes from the start of a plain file (a link is refused, a FIFO never waited
// on); nothing when it cannot be opened.
std::optional<std::string> ReadPrefix(const fs::path& path, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string out;
    // The type is checked on the open descriptor, so it is the very file that is read afterwards,
    // even if the name is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(size);
        std::size_t have = 0;
        while (have < size) {
            // One read may return less than asked for, so the loop goes on until `size` bytes are
            // there or the file ends.
            const ssize_t n = ::read(fd, out.data() + have, size - have);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        // A file shorter than `size` is no failure here: the caller gets what there was and must
        // check the length itself.
        out.resize(have);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return out;
}

// The fields lie at unaligned offsets (a 32-bit one at 349, for example), so they are copied out,
// never read through a cast pointer.
template <typename T>
T Get(const unsigned char* record, int offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// The number of bytes written is the size of T. Callers name T explicitly, because a plain int
// would overwrite the two bytes after a 16-bit field.
template <typename T>
void Put(unsigned char* record, int offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

void Zero64(unsigned char* record, int offset) { Put<std::int64_t>(record, offset, 0); }

// One sheet file of a job item: its record, how many rows it holds, where a row keeps its number
// and whether it is in use, and the money it loses.
struct SheetFile {
    KoujiFileKind kind;
    // Serves twice in ClearSheet: as the most records read for one item and as the highest row
    // number accepted.
    int maxRows;
    int rowOffset;
    bool rowIs32;  // else 16-bit
    int usedOffset;
    bool usedIs64;  // else 32-bit
    // Offsets of the 64-bit amounts that are zeroed in each used row, whatever its kind.
    std::vector<int> money;
    // Clears the amounts that depend on the row's content; null where a sheet has none.
    void (*extra)(unsigned char* record);
};

// The kind at 158 is the field that also marks the row as used, so it is not 0 here. Kind 1 loses
// the amounts at 174 and 182, kind 3 the one at 166, and other kinds keep all three.
void BskExtra(unsigned char* r)
{
    const auto kind = Get<std::int32_t>(r, 158);
    if (kind == 1) {
        Zero64(r, 174);
        Zero64(r, 182);
    } else if (kind == 3) {
        Zero64(r, 166);
    }
}

// A record carries 15 entries of 158 bytes from offset 139. Entry 2 starts at 139 + 2 × 158 = 455,
// so its amount at 118 is byte 573 of the record. The amount at 146 goes only for entries whose
// leading 16-bit field is 1.
void FzhExtra(unsigned char* r)
{
    for (int e = 0; e < 15; ++e) {
        unsigned char* entry = r + 139 + e * 158;
        Zero64(entry, 118);
        if (Get<std::int16_t>(entry, 0) == 1) Zero64(entry, 146);
    }
}

bool Used(const SheetFile& f, const unsigned char* r)
{
    return f.usedIs64 ? Get<std::int64_t>(r, f.usedOffset) != 0 : Get<std::int32_t>(r, f.usedOffset) != 0;
}

// A 16-bit number is widened with its sign, so a damaged negative one stays negative and fails the
// range check in ClearSheet.
int RowNumber(const SheetFile& f, const unsigned char* r)
{
    return f.rowIs32 ? Get<std::int32_t>(r, f.rowOffset) : Get<std::int16_t>(r, f.rowOffset);
}

void SetRowNumber(const SheetFile& f, unsigned char* r, int row)
{
    // The narrowing to 16 bits loses nothing: sheets with a 16-bit row number have at most 1100
    // rows.
    if (f.rowIs32)
        Put<std::int32_t>(r, f.rowOffset, row);
    else
        Put<std::int16_t>(r, f.rowOffset, static_cast<std::int16_t>(row));
}

// Reads the items' rows of the sheet file in WORK by their row numbers, clears their costs and
// writes them back in row order; the file is opened once for all items. A file or item that is
// not there is passed over (true); a write that fails is a failure.
bool ClearSheet(const SheetFile& f, std::string_view name, const std::vector<std::int32_t>& keys)
{
    const auto size = static_cast<std::size_t>(KoujiRecordSize(f.kind));
    struct Item {
        std::int32_t key;
        std::map<int, Bytes> rows;  // by row number
    };
    std::vector<Item> items;
    {
        CKoujiFile in;
        if (!in.Open(f.kind, kKoujiRead, name, kKoujiFolderWork)) return true;
        Bytes record(size);
        for (std::int32_t key : keys) {
            in.SelectItem(key);
            Item item{key, {}};
            // Counts all records read, unused ones included. An item with only unused rows is
            // therefore still selected and committed below, with no row written for it.
            int read = 0;
            for (; read < f.maxRows && in.ReadRecord(record.data(), static_cast<int>(size)); ++read) {
                if (!Used(f, record.data())) continue;
                const int row = RowNumber(f, record.data());
                // Rows with a number outside 1..maxRows are dropped, and of two rows with the same
                // number the later one is kept.
                if (row >= 1 && row <= f.maxRows) item.rows[row] = record;
            }
            if (read > 0) items.push_back(std::move(item));
        }
        // All rows are in memory by now; the reading handle is closed before the same file is
        // opened for update.
        in.Close();
    }
    if (items.empty()) return true;
    CKoujiFile out;
    if (!out.Open(f.kind, kKoujiUpdate, name, kKoujiFolderWork)) return false;
    bool ok = true;
    for (Item& item : items) {
        out.SelectItem(item.key);
        // The map runs in ascending row number and gaps are not filled: rows 7 and 3 are written
        // as 3, then 7, each still carrying its own number.
        for (auto& [row, r] : item.rows) {
            for (int offset : f.money) Zero64(r.data(), offset);
            if (f.extra) f.extra(r.data());
            SetRowNumber(f, r.data(), row);
            ok = ok && out.WriteRecord(r.data(), static_cast<int>(size));
        }
        ok = out.CommitItem() == KoujiCommitResult::Ok && ok;
        if (!ok) break;
    }
    // Close stands first so that it is called after a failure too, and its own failure counts as
    // one of the write.
    return out.Close() && ok;
}

// Read a line of this table as: 1100 rows at most, the row number in 16 bits at 156, the use mark
// in 32 bits at 158, four amounts to zero, then the extra step. An offset wrong by one byte would
// damage neighbouring fields without any error.
const SheetFile kBsk{KoujiFileKind::BSK, 1100, 156, false, 158, false, {124, 132, 140, 148}, BskExtra};
const SheetFile kBzh{KoujiFileKind::BZH, 1000, 349, true, 4, true, {159, 167, 175}, nullptr};
const SheetFile kTsk{KoujiFileKind::TSK, 300, 156, false, 158, false, {116, 132, 140, 148}, nullptr};
const SheetFile kTzh{KoujiFileKind::TZH, 200, 887, true, 0, true, {119, 135, 143, 151}, nullptr};
const SheetFile kFsk{KoujiFileKind::FSK, 550, 156, false, 158, false, {124, 132, 140, 148}, nullptr};
// The one amount listed here belongs to the record itself; those of its 15 entries are cleared by
// FzhExtra.
const SheetFile kFzh{KoujiFileKind::FZH, 500, 131, true, 0, true, {119}, FzhExtra};

// One record per item of .BEX (written back only when the item has one) or .KEX (zero-filled
// when it has none), changed by `change`; each file opened once for all items.
bool ChangeItemRecord(KoujiFileKind kind, bool onlyExisting, std::string_view name, const std::vector<std::int32_t>& keys,
                      void (*change)(unsigned char* record))
{
    const auto size = static_cast<std::size_t>(KoujiRecordSize(kind));
    std::vector<std::pair<std::int32_t, Bytes>> records;
    {
        CKoujiFile in;
        // A file that does not open is not a failure: with onlyExisting nothing is left to do,
        // otherwise each item starts from a zero record.
        const bool open = in.Open(kind, kKoujiRead, name, kKoujiFolderWork);
        for (std::int32_t key : keys) {
            Bytes record(size, 0);
            bool have = false;
            if (open) {
                in.SelectItem(key);
                have = in.ReadRecord(record.data(), static_cast<int>(size));
                // Wipes whatever a failed read may have left in the buffer, so a new record really
                // starts from zeros.
                if (!have) std::fill(record.begin(), record.end(), 0);
            }
            if (have || !onlyExisting) records.emplace_back(key, std::move(record));
        }
        in.Close();
    }
    if (records.empty()) return true;
    CKoujiFile out;
    if (!out.Open(kind, kKoujiUpdate, name, kKoujiFolderWork)) return false;
    bool ok = true;
    for (auto& [key, record] : records) {
        change(record.data());
        out.SelectItem(key);
        // The write and the commit stand before `&& ok` so that each is called whatever came
        // before; the first item that fails ends the loop.
        ok = out.WriteRecord(record.data(), static_cast<int>(size)) && ok;
        ok = out.CommitItem() == KoujiCommitResult::Ok && ok;
        if (!ok) break;
    }
    return out.Close() && ok;
}

// Zeroes two 64-bit amounts, bytes 29 to 36 and 66 to 73; the rest of the record is written back
// as read.
void ClearLabourCosts(unsigned char* bex)
{
    Zero64(bex, 29);
    Zero64(bex, 66);
}

// Sets a mark only and keeps the other bytes. ClearItemCosts asks for this record even where an
// item has none, so every job item of the export carries the mark.
void WithholdCosts(unsigned char* kex) { kex[2] = 'A'; }

}  // namespace

// --- the drive page ----------------------------------------------------------------------------

std::vector<HokanSagyou::DriveEntry> DriveEntries(const std::vector<Drive>& drives)
{
    // The single-job categories list the same drives (floppies A and B among them).
    return HokanSagyou::DriveEntries(drives, 9);
}

// Any direction other than kExport gets the wording for the import.
std::string InsertPrompt(const Drive& drive, int direction)
{
    const bool out = direction == kExport;
    return HokanSagyou::InsertPromptWith(
        drive, out ? "初期化済みのフロッピーディスクを " : "見積データが書き込まれているフロッピーディスクを",
        out ? "初期化済みのＭＯディスクを " : "ファイルが書き込まれているＭＯディスクを");
}

// The letter C gives "C:\" followed by kFolderName. This is the text to show; LeaveDrivePage has
// DriveTable turn it into the real path.
std::string FolderText(char letter)
{
    std::string text(1, letter);
    text.append(":\\").append(kFolderName);
    return text;
}

bool LeaveDrivePage(const std::vector<Drive>& drives, int direction, char letter, std::string_view ownName,
                    std::string& folder, fs::path& resolved)
{
    // With no drive chosen the page is refused without a message. `folder` and `resolved` are set
    // only on success, so a refusal leaves the caller's values alone.
    if (letter == 0) return false;
    const std::string text = FolderText(letter);
    const auto path = DriveTable::Resolve(drives, text);
    if (direction == kExport) {
        // MakeDirs returns only true or false and the cause is taken from errno, so an older error
        // must not still be standing there.
        errno = 0;
        if (!path || !HokanSagyou::MakeDirs(*path)) {
            // Saved before the message is built, since building strings may change errno. A drive
            // that did not resolve has no system error and gets the general text.
            const int err = path ? errno : 0;
            std::string message = "ドライブ ";
            message += letter;
            // A stick that is there and full says so; else the disk is missing or protected.
            message += ": に連結ディレクトリを作成できませんでした。\n";
            message += err == ENOSPC || err == EDQUOT ? SystemErrorText(err) : "ディスクがないか、書込禁止になっています。";
            ShowMessage(message, "連結出力エラー", MsgIcon::Error);
            return false;
        }
    } else if (!path || !IsReadableWritableFolder(*path) || HasOtherJob(*path, ownName) != 1) {
        ShowMessage("ディスクが入っていないか、連結出力されたディスクではありません。", "連結取込エラー", MsgIcon::Error);
        return false;
    }
    folder = text;
    resolved = *path;
    return true;
}

// Returns 1 at the first header whose name differs from the own job's without regard to case. With
// own name "abc", a folder holding only ABC.KJH gives 0. The headers are not opened, so a folder
// that passes may still yield no candidate later.
int HasOtherJob(const fs::path& folder, std::string_view ownName)
{
    const std::string own = Upper(ownName);
    for (const fs::path& file : HeaderFiles(folder))
        if (Upper(file.stem().string()) != own) return 1;
    return 0;
}

// --- the zero-cost pass ------------------------------------------------------------------------

bool ClearHeaderCosts(std::string_view name)
{
    // Unlike the summary and item files, which may be missing, a header that cannot be read is a
    // failure.
    KoujiJouhouRec header{};
    if (!CKoujiFile::ReadHeader(&header, name, kKoujiFolderWork)) return false;
    header.jikkouGoukei1 = 0;
    header.jikkouGoukei2 = 0;
    header.ginou.jikkouKouchin = 0;
    header.futsuu.jikkouKouchin = 0;
    return CKoujiFile::SaveHeader(&header, name, kKoujiFolderWork);
}

bool ClearSummaryCosts(std::string_view name)
{
    std::vector<std::array<unsigned char, kSummarySize>> rows(kSummaryRows);
    std::vector<bool> filled(kSummaryRows, false);
    int read = 0;
    {
        CKoujiFile in;
        if (in.Open(KoujiFileKind::SSK, kKoujiRead, name, kKoujiFolderWork)) {
            std::array<unsigned char, kSummarySize> record{};
            for (int n = 0; n < kSummaryRows && in.ReadRaw165(record.data()); ++n) {
                ++read;
                const int row = Get<std::int16_t>(record.data(), 109);
                // The row's own number decides its slot, not its place in the file: number 5 goes
                // to index 4. Numbers outside 1..1040 are dropped.
                if (row < 1 || row > kSummaryRows) continue;
                rows[static_cast<std::size_t>(row - 1)] = record;
                filled[static_cast<std::size_t>(row - 1)] = true;
            }
            // The loop also stops on a read error. Without this check the rows read until then
            // would be written back as the whole summary.
            const bool failed = in.Failed();
            in.Close();
            if (failed) return false;
        }
    }
    // A summary that is missing or empty has no costs to clear, and is left untouched rather than
    // rewritten.
    if (read == 0) return true;
    CKoujiFile out;
    if (!out.Open(KoujiFileKind::SSK, kKoujiRewrite, name, kKoujiFolderWork)) return false;
    bool ok = true;
    for (int i = 0; i < kSummaryRows && ok; ++i) {
        if (!filled[static_cast<std::size_t>(i)]) continue;
        unsigned char* r = rows[static_cast<std::size_t>(i)].data();
        const auto kind = Get<std::int32_t>(r, 111);
        // Rows of kind 0 are not carried over into the rewritten file.
        if (kind == 0) continue;
        Zero64(r, 77);
        Zero64(r, 93);
        // Rows of kind 1 hold two further amounts, at 131 and 147; the other kinds keep what
        // stands there.
        if (kind == 1) {
            Zero64(r, 131);
            Zero64(r, 147);
        }
        ok = out.WriteRaw165(r);
    }
    return out.Close() && ok;
}

bool ClearItemCosts(std::string_view name, int method)
{
    std::vector<KoujiKouseiRec> items(kKoujiKouseiRows);
    std::vector<bool> filled(kKoujiKouseiRows, false);
    int read = 0;
    {
        CKoujiFile in;
        if (in.Open(KoujiFileKind::KKS, kKoujiRead, name, kKoujiFolderWork)) {
            KoujiKouseiRec record{};
            for (int n = 0; n < kKoujiKouseiRows && in.ReadKouseiRec(&record) == static_cast<int>(kKouseiSize); ++n) {
                const int number = record.rowNumber;
                // Number and key are copied to locals because the record is packed and its fields
                // may be unaligned.
                const std::int32_t key = record.key;
                if (key == 0 || number < 1 || number > kKoujiKouseiRows) continue;
                // Counts only rows that can be used, so a file with nothing but keyless or
                // misnumbered rows is left as it is.
                ++read;
                items[static_cast<std::size_t>(number - 1)] = record;
                filled[static_cast<std::size_t>(number - 1)] = true;
            }
            const bool failed = in.Failed();
            in.Close();
            if (failed) return false;
        }
    }
    if (read == 0) return true;
    std::vector<std::int32_t> keys;  // the job items, whose sheets lose their costs
    for (int i = 0; i < kKoujiKouseiRows; ++i) {
        if (!filled[static_cast<std::size_t>(i)]) continue;
        KoujiKouseiRec& item = items[static_cast<std::size_t>(i)];
        item.bugakeJikkou = 0;
        item.resultJikkou = 0;
        const std::int32_t key = item.key;  // by value: the record is packed
        // Only rows of this kind have sheets of their own; the others lose just the two amounts
        // above.
        if (item.kind == kKoujiKouseiKoumoku) keys.push_back(key);
    }
    bool ok = ClearSheet(kBsk, name, keys) && ClearSheet(kBzh, name, keys);
    // Method 1 also has the TSK and TZH sheets and method 2 the FSK and FZH sheets; any other
    // method has only the two cleared above.
    if (ok && method == 1) ok = ClearSheet(kTsk, name, keys) && ClearSheet(kTzh, name, keys);
    if (ok && method == 2) ok = ClearSheet(kFsk, name, keys) && ClearSheet(kFzh, name, keys);
    ok = ok && ChangeItemRecord(KoujiFileKind::BEX, true, name, keys, ClearLabourCosts) &&
         ChangeItemRecord(KoujiFileKind::KEX, false, name, keys, WithholdCosts);
    if (!ok) return false;
    // The item table is written last, once all sheets and item records have succeeded; until here
    // the changed rows exist only in memory.
    CKoujiFile out;
    if (!out.Open(KoujiFileKind::KKS, kKoujiRewrite, name, kKoujiFolderWork)) return false;
    for (int i = 0; i < kKoujiKouseiRows && ok; ++i)
        if (filled[static_cast<std::size_t>(i)]) ok = out.WriteKouseiRec(&items[static_cast<std::size_t>(i)]);
    return out.Close() && ok;
}

// --- the export --------------------------------------------------------------------------------

CRenketuExport::CRenketuExport(const KoujiJouhouRec& header, fs::path folder)
    : header_(header), name_(SjisFieldText(header.fileName)), folder_(std::move(folder))
{
}

// `done_` holds bytes × 100, so dividing by the total gives the percentage directly: 500 of 2000
// bytes make 50000 / 2000 = 25. The cap at 100 covers files that grew after they were measured,
// and a total of 0 reports nothing instead of dividing by it.
void CRenketuExport::Advance(std::uint64_t bytes)
{
    done_ += bytes * 100;
    if (total_ != 0 && onProgress) onProgress(static_cast<int>(std::min<std::uint64_t>(done_ / total_, 100)));
}

bool CRenketuExport::CopyToWork(const fs::path& source)
{
    const fs::path work = Folders::Work();
    if (!HokanSagyou::MakeDirs(work)) return false;
    DeleteWorkFiles();  // what an earlier run left there is no part of this job's state
    for (const KoujiFileEntry& e : ListKoujiFiles(source, name_)) {
        // One refused file ends the copy, because leaving it out would export a job with a part
        // missing.
        if (CheckKoujiCopy(e) != KoujiCopyRefusal::None) return false;
        if (!CopyFileAtomic(source / e.name, work / e.name)) return false;
    }
    return true;
}

bool CRenketuExport::ClearCosts()
{
    // Every step runs: the box names the failure once, and any failure ends the export.
    bool ok = ClearHeaderCosts(name_);
    ok = ClearSummaryCosts(name_) && ok;
    // The items come only after header and summary have both succeeded, whereas the summary is
    // cleared even when the header failed.
    ok = ok && ClearItemCosts(name_, header_.keisanHoushiki);
    return ok;
}

// Removes only this job's files, so work files of other names stay. ExportFiles comes through here
// on success and on failure when costs are hidden.
void CRenketuExport::DeleteWorkFiles()
{
    std::error_code ec;
    for (const fs::path& file : HokanSagyou::JobFiles(Folders::Work(), name_)) fs::remove(file, ec);
}

bool CRenketuExport::ExportFiles()
{
    // The name comes from the header record and becomes part of every path below, so it is checked
    // before any file is touched.
    if (!IsValidJobFileName(name_)) return false;
    ClearLastSystemError();  // a cause told is this export's own
    fs::path source = KoujiFolder(header_.side != kKoujiSideMitsumori ? kKoujiFolderSeikyuu : kKoujiFolderMitsumori);
    if (hideCosts) {
        if (!CopyToWork(source)) {
            ShowMessage(HokanSagyou::CopyFailedText());
            DeleteWorkFiles();
            return false;
        }
        if (!ClearCosts()) {
            // The other company must never receive costs the user chose to hide; an earlier
            // export of the job stays as it was.
            ShowMessage(kCostErrorMessage);
            DeleteWorkFiles();
            return false;
        }
        // From here on the copy reads the cleared files in WORK and no longer the job's own
        // folder.
        source = Folders::Work();
    }
    if (onStatus) onStatus("ファイルを検索中...");
    const std::vector<fs::path> files = HokanSagyou::JobFiles(source, name_);
    total_ = 0;
    done_ = 0;
    for (const fs::path& file : files) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        // A file whose size cannot be read adds nothing to the total; this affects the progress
        // only, and the copy below decides whether it succeeds.
        if (!ec) total_ += size;
    }
    if (onProgress) onProgress(0);
    if (onStatus) onStatus("保管中...");
    // The copies go in place as one unit with the removal of what the earlier export had and
    // this one has not: a failure (or a kill) on the way leaves the earlier export of the job as
    // it was, never some files of each. One cut short by a kill is put back first.
    const fs::path record = folder_ / ("." + name_ + ".unit");
    std::error_code ec;
    // Without a record, `!ec` separates "not there" from "could not be looked up"; the latter
    // stops the export, since an unfinished unit might be lying there.
    bool ok = !fs::exists(record, ec) ? !ec : FileUnit::RollBackRecord(record, FileUnit::Reach::Medium);
    FileUnit unit;
    ok = ok && unit.Begin(record, {{folder_, name_ + "."}}, {}, nullptr, false, FileUnit::Reach::Medium);
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    std::set<std::string> exported;
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
        ReplacementFile target;
        ok = HokanSagyou::CopyAside(files[i], target, folder_ / files[i].filename(), advance) && target.Commit(true);
        exported.insert(files[i].filename().string());
    }
    // The folder holds this export alone (an item's sheet since removed goes). Its name file is
    // written after.
    for (const fs::path& old : ok ? HokanSagyou::JobFiles(folder_, name_) : std::vector<fs::path>{}) {
        const std::string name = old.filename().string();
        // The .RTE file is spared because WriteRte replaces it separately; all other files of the
        // job that this run did not write are removed through the unit, so that a rollback can
        // bring them back.
        if (!exported.count(name) && name != name_ + ".RTE") ok = ok && unit.Remove(old);
    }
    ok = ok && unit.Commit();
    if (!ok) {
        // The cause is taken before RollBack, whose own file operations could replace it.
        const int err = LastSystemError();
        unit.RollBack();
        ShowMessage(HokanSagyou::CopyFailedText(err));
    }
    if (hideCosts) DeleteWorkFiles();
    return ok;
}

bool CRenketuExport::WriteRte(std::string_view companyName)
{
    // Cuts the name at its first NUL. Without one, find gives npos and the min falls back to the
    // full length.
    std::string bytes(companyName.substr(0, std::min(companyName.find('\0'), companyName.size())));
    // ReadCompanyName stops at the first CR, NUL or LF, so "ABC" written here as "ABC\r\r\n" is
    // read back as "ABC".
    bytes += "\r\r\n";
    return WriteFileAtomic(folder_ / (name_ + ".RTE"), bytes);
}

std::string OwnCompanyName()
{
    CJishaJouhou jisha;
    jisha.Load();
    return SjisFieldText(jisha.Rec(0).jishaMei);
}

// --- the import --------------------------------------------------------------------------------

std::vector<RenketuKouhoRec> ListCandidates(const fs::path& folder, std::string_view ownName)
{
    std::vector<RenketuKouhoRec> table;
    const std::string own = Upper(ownName);
    int accepted = 0;
    for (const fs::path& file : HeaderFiles(folder)) {
        const std::string name = file.stem().string();
        if (Upper(name) == own) continue;
        // An export cut short (its unit's record still there) holds files of two exports.
        struct stat st{};
        // lstat does not follow links, so anything at all under the record's name holds the job
        // back.
        if (::lstat((folder / ("." + name + ".unit")).c_str(), &st) == 0) {
            ShowMessage("「" + name + "」の連結保管は途中で終わっているため、取り込めません。\n連結保管をもう一度行ってください。",
                        "連結取込エラー", MsgIcon::Error);
            continue;
        }
        const auto bytes = ReadPrefix(file, kHeaderSize);
        // A header file that cannot be read or is shorter than one record is passed over without a
        // message.
        if (!bytes || bytes->size() < kHeaderSize) continue;
        RenketuKouhoRec candidate;
        candidate.name = name;
        std::memcpy(&candidate.header, bytes->data(), kHeaderSize);
        if (!HasCurrentVersion(candidate.header)) {
            ShowMessage(kBadVersionMessage, "連結取込エラー", MsgIcon::Error);
            continue;
        }
        // The header comes from another machine, so its texts are terminated before anything uses
        // them as strings.
        TerminateTexts(candidate.header);
        std::error_code ec;
        const auto time = fs::last_write_time(file, ec);
        candidate.writeTime = ec ? 0 : static_cast<std::int64_t>(time.time_since_epoch().count());
        // The table is a ring: once kCandidateSlots candidates are in, the next one overwrites
        // slot 0, then slot 1, and so on, so it never grows past that size.
        const std::size_t slot = static_cast<std::size_t>(accepted % kCandidateSlots);
        if (slot < table.size())
            table[slot] = std::move(candidate);
        else
            table.push_back(std::move(candidate));
        ++accepted;
    }
    // Sorted by falling write time; candidates with equal times keep the order they had in the
    // table.
    std::stable_sort(table.begin(), table.end(),
                     [](const RenketuKouhoRec& a, const RenketuKouhoRec& b) { return a.writeTime > b.writeTime; });
    return table;
}

std::vector<KouseiLine> ReadKouseiLines(const fs::path& folder, std::string_view name)
{
    std::vector<KouseiLine> lines;
    if (!IsValidJobFileName(name)) return lines;
    CKoujiFileReader reader;
    if (!reader.Open(KoujiFileKind::KKS, folder / std::string(name))) return lines;
    KoujiKouseiRec record{};
    // The limit counts records read, skipped ones included. Lines are returned in file order, and
    // each carries its row number for the grid.
    for (int n = 0; n < kGridRows && reader.ReadKouseiRec(&record); ++n) {
        const int row = record.rowNumber;
        const std::int32_t key = record.key;
        if (row < 1 || row > kGridRows || key == 0) continue;
        lines.push_back({row, SjisFieldText(record.number), SjisFieldText(record.name)});
    }
    return lines;
}

std::string ReadCompanyName(const fs::path& folder, std::string_view name)
{
    if (!IsValidJobFileName(name)) return {};
    const std::string fileName = std::string(name) + ".RTE";
    const auto bytes = ReadPrefix(folder / fileName, 260);
    if (!bytes) {
        // A missing company name is only a warning: the caller gets an empty text and can still go
        // on.
        ShowMessage("ファイル " + fileName + " を読めません。作成元はわかりません。", "連結取込エラー", MsgIcon::Warning);
        return {};
    }
    // The length 3 is given explicitly because the set contains a NUL, at which a plain literal
    // would end.
    const std::size_t end = bytes->find_first_of(std::string_view("\r\n\0", 3));
    return bytes->substr(0, std::min(end, bytes->size()));
}

std::string MethodText(int method)
{
    switch (method) {
    case 0: return "歩掛";
    case 1: return "単体";
    case 2: return "複合";
    default: return {};
    }
}

std::string CompositeNote(int candidateMethod, int ownMethod)
{
    // The note appears only when the other job is composite and the own one is not: methods (2, 1)
    // give it, while (2, 2) and (0, 2) give an empty text.
    if (candidateMethod != 2 || ownMethod == 2) return {};
    return "連結する工事は複合計算で積算されています。\r\n連結後に、複合計算の内訳を見ることができません。";
}

// The path has no extension, the same form in which ReadKouseiLines hands a job to its reader.
fs::path CandidatePath(const fs::path& folder, const RenketuKouhoRec& candidate) { return folder / candidate.name; }

}  // namespace Renketu
