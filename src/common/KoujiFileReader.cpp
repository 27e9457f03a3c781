/*
 * Looks up and copies out the records of one job's files, addressed by kind and path. Open builds
 * the path and prepares the chain for the kind's slot size; SelectItem then points the chain at
 * one item key, and its records come from ReadNext in turn. The row loaders differ just in a
 * constant RowTable that LoadRows interprets. They share file_, chain_, kind_ and open_, so Open
 * has to succeed first; ReadHeaderFile works without it, on a file object of its own.
 */
#include "common/KoujiFileReader.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/UnreadableJobFile.h"
#include "platform/JobFileName.h"

namespace {

// The job named by a path without extension, with the kind's extension; empty when the name is
// not a job file name or the path climbs out with "..".
std::filesystem::path ReaderPath(KoujiFileKind kind, const std::filesystem::path& prefix)
{
    // An empty path means refusal, and both callers test for it before opening anything.
    if (kind == KoujiFileKind::HRX || !IsKoujiKind(static_cast<int>(kind))) return {};
    // Parts are compared whole: "x/../y" is refused, while a name like "a..b" passes this loop.
    for (const auto& part : prefix)
        if (part == "..") return {};
    std::string name = prefix.filename().string();
    if (!IsValidJobFileName(name)) return {};
    // Kind 13 is always the quotation folder's ".KGM" here.
    return prefix.parent_path() / (name + KoujiFileExtension(kind, kKoujiFolderMitsumori));
}

template <typename T>
T Field(const unsigned char* record, int offset)
{
    // Record fields sit at odd offsets such as 349, where reading through a cast pointer would be
    // undefined behaviour; memcpy has no alignment need.
    T v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

}  // namespace

// How a loader places the records of one kind into its caller's table.
struct CKoujiFileReader::RowTable {
    int recordSize;
    int rows;
    // Distance between rows in the caller's table; it may exceed recordSize, as with 377 against
    // 353.
    int rowSize;
    int rowNumberOffset;
    bool rowNumber16;       // signed 16-bit row number, else signed 32-bit
    bool skipZeroAt158;     // records whose 32-bit value at 158 is 0 are not taken
    int clearOffset;        // the bytes of each row cleared before loading
    int clearSize;
    bool keyCheckedFirst;   // key 0 leaves the table untouched
    bool atMostRows;        // reads no more records than the table has rows
};

CKoujiFileReader::CKoujiFileReader() = default;

CKoujiFileReader::~CKoujiFileReader()
{
    CKoujiFileReader::Close();
}

bool CKoujiFileReader::Open(KoujiFileKind kind, const std::filesystem::path& pathWithoutExtension)
{
    // Closing first lets one reader serve several files in turn, and leaves open_ false if the new
    // path is refused.
    Close();
    kind_ = kind;
    std::filesystem::path path = ReaderPath(kind, pathWithoutExtension);
    if (path.empty()) return false;
    open_ = file_.Open(path, BinaryFile::Access::Read);
    // Just an EBADMSG failure is reported to the user; for other causes, such as a missing file,
    // the caller gets a plain false.
    if (!open_ && file_.ErrorCode() == EBADMSG) ReportUnreadableJobFile(path);
    chain_.SetSlotSize(KoujiSlotSize(kind));
    chain_.Reset();
    return open_;
}

void CKoujiFileReader::Close()
{
    if (!open_) return;
    open_ = false;
    file_.Close();
}

bool CKoujiFileReader::SelectItem(int key)
{
    selectedKey_ = key;
    // The chain is reset because ReadFirst and LoadRows go on to ReadNext without testing this
    // result; an earlier item's chain must not remain.
    if (!open_ || !IsKoujiDirectoryKind(kind_)) {
        chain_.Reset();
        return false;
    }
    // Never writes: a file without a whole head or directory reads as empty.
    return chain_.Load(file_, key);
}

bool CKoujiFileReader::LoadDirectory(KoujiDirEntry* entries)
{
    if (!entries) return false;
    // Just the keys are cleared; other fields keep the caller's bytes until file data replaces
    // them.
    for (int i = 0; i < kKoujiDirEntryCount; ++i) entries[i].key = 0;
    if (!open_) return false;
    std::size_t want = kKoujiDirEntryCount * sizeof(KoujiDirEntry);
    std::vector<unsigned char> buffer(want);
    // The entries start at byte 8. They go through a buffer so that a short read leaves no partial
    // directory in the caller's array.
    std::size_t n = file_.ReadAt(8, buffer.data(), want);
    if (file_.Failed()) {
        // Rounds n down to whole entries: if an entry took 12 bytes, 30 bytes read would copy 24.
        std::memcpy(static_cast<void*>(entries), buffer.data(), n / sizeof(KoujiDirEntry) * sizeof(KoujiDirEntry));
        return false;
    }
    if (n < want) return false;  // a short directory is no directory
    std::memcpy(static_cast<void*>(entries), buffer.data(), want);
    return true;
}

// A file already open in this reader stays as it is. *out is written after a full read, so it is
// unchanged whenever the result is false.
bool CKoujiFileReader::ReadHeaderFile(const std::filesystem::path& pathWithoutExtension, KoujiJouhouRec* out)
{
    if (!out) return false;
    std::filesystem::path path = ReaderPath(KoujiFileKind::KJH, pathWithoutExtension);
    BinaryFile file;
    if (path.empty()) return false;
    if (!file.Open(path, BinaryFile::Access::Read)) {
        if (file.ErrorCode() == EBADMSG) ReportUnreadableJobFile(path);
        return false;
    }
    KoujiJouhouRec rec;
    std::size_t n = file.ReadAt(0, &rec, sizeof rec);
    file.Close();
    if (n != sizeof rec) return false;
    TerminateTexts(rec);
    *out = rec;
    return true;
}

bool CKoujiFileReader::ReadKouseiRec(void* row)
{
    // Reads on from the current file position, without the chain. A cut-off last row gives false,
    // though part of it may already be in the buffer.
    return open_ && row && file_.Read(row, 166) == 166;
}

bool CKoujiFileReader::ReadFirst(int key, void* out, int size)
{
    if (!open_ || !out) return false;
    SelectItem(key);
    return chain_.ReadNext(file_, out, size);
}

bool CKoujiFileReader::ReadRec129(int key, void* out)
{
    return ReadFirst(key, out, 129);
}

bool CKoujiFileReader::ReadRec64(int key, void* out)
{
    return ReadFirst(key, out, 64);
}

void CKoujiFileReader::ReadRec32(int key, void* out)
{
    if (!out) return;
    // With no return value, a caller sees key 0 as 32 zero bytes.
    std::memset(out, 0, 32);
    if (key != 0) ReadFirst(key, out, 32);
}

// Clears part of each row, then walks the item's chain and copies each accepted record to the row
// it names. Chain order therefore matters just when two records name the same row: the later one
// wins.
void CKoujiFileReader::LoadRows(int key, void* rows, const RowTable& t)
{
    if (!rows) return;
    if (t.keyCheckedFirst && key == 0) return;
    unsigned char* table = static_cast<unsigned char*>(rows);
    // Bytes outside the cleared range keep the caller's old contents in rows that no record fills.
    for (int i = 0; i < t.rows; ++i)
        std::memset(table + static_cast<std::size_t>(i) * t.rowSize + t.clearOffset, 0, t.clearSize);
    // Reached with key 0 when keyCheckedFirst is false: the table has been cleared and stays that
    // way.
    if (key == 0) return;
    // Any directory kind of the record's size serves (the expense rows of all three methods, the
    // result rows of both): another size would only give misplaced bytes.
    if (!open_ || !IsKoujiDirectoryKind(kind_) || KoujiRecordSize(kind_) != t.recordSize) return;
    SelectItem(key);

    std::vector<unsigned char> record(t.recordSize);
    // The count includes records skipped below, so a 50-row table stops after 50 records even if
    // some were not placed.
    for (int read = 0; !t.atMostRows || read < t.rows; ++read) {
        if (!chain_.ReadNext(file_, record.data(), t.recordSize)) break;
        int row = t.rowNumber16 ? Field<std::int16_t>(record.data(), t.rowNumberOffset)
                                : Field<std::int32_t>(record.data(), t.rowNumberOffset);
        // Keeps the copy inside the table: with 1100 rows of 194 bytes, row 1 lands at 0 and row
        // 1100 at 213206, while 0 or 1101 would fall outside.
        if (row < 1 || row > t.rows) continue;
        if (t.skipZeroAt158 && Field<std::int32_t>(record.data(), 158) == 0) continue;
        unsigned char* target = table + static_cast<std::size_t>(row - 1) * t.rowSize;
        std::memcpy(target, record.data(), t.recordSize);
        // Zeroes the tail that the file does not hold, 24 bytes for a 353-byte record in a
        // 377-byte row.
        if (t.rowSize > t.recordSize) std::memset(target + t.recordSize, 0, t.rowSize - t.recordSize);
    }
}

void CKoujiFileReader::LoadBugakeSekisanRows(int key, void* rows)
{
    // The 16-bit row number is at 156 and bytes 158 to 161 of each row are cleared. Records with 0
    // there are still placed, unlike in the next two loaders.
    static const RowTable t{194, kBugakeSekisanRows, kBugakeSekisanRowSize, 156, true, false, 158, 4, false, false};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadFukugouSekisanRows(int key, void* rows)
{
    static const RowTable t{194, kFukugouSekisanRows, kFukugouSekisanRowSize, 156, true, true, 158, 4, false, false};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadTantaiSekisanRows(int key, void* rows)
{
    static const RowTable t{212, kTantaiSekisanRows, kTantaiSekisanRowSize, 156, true, true, 158, 4, false, false};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadBugakeZairyouRows(int key, void* rows)
{
    // The row number is the record's last four bytes, 349 to 352.
    static const RowTable t{353, kBugakeZairyouRows, kBugakeZairyouRowSize, 349, false, false, 4, 8, false, true};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadTantaiZairyouRows(int key, void* rows)
{
    static const RowTable t{930, kTantaiZairyouRows, kTantaiZairyouRowSize, 887, false, false, 0, 8, true, true};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadFukugouZairyouRows(int key, void* rows)
{
    static const RowTable t{2510, kFukugouZairyouRows, kFukugouZairyouRowSize, 131, false, false, 0, 8, true, true};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadKeihiRows(int key, void* rows)
{
    static const RowTable t{69, kReaderKeihiRows, kKeihiRowSize, 67, true, false, 0, 8, false, true};
    LoadRows(key, rows, t);
}

void CKoujiFileReader::LoadKeihiRowsTo(int key, void* rows)
{
    // Unlike LoadKeihiRows, key 0 leaves the table alone, and bytes 0 to 3 of each row are not
    // cleared.
    static const RowTable t{69, kReaderKeihiRows, kKeihiRowSize, 67, true, false, 4, 4, true, true};
    LoadRows(key, rows, t);
}
