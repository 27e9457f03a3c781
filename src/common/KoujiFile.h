// The per-job data file store. A job is a set of files named by the job's file name and one
// extension per kind of data, in DATA/見積, DATA/請求 or (for the export to another company) WORK.
// Three shapes of file: the whole-file job header, flat files (fixed records or sized blocks) and
// directory files, which keep up to 1000 job items, each a chain of fixed-size records reached
// through a directory entry. The records themselves belong to the subsystems that edit them;
// this store moves them as payloads of the kind's size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/KoujiChain.h"
#include "platform/BinaryFile.h"

struct KoujiJouhouRec;
struct SekisanDaityouRec;  // the ledger row, ledger/SekisanDaityouRec.h

enum class KoujiFileKind : int {
    KJH = 1,   // job header, whole file (KoujiJouhouRec)
    KKS = 2,   // job composition rows, flat
    BZH = 3,   // labour-rated take-off rows
    HRX = 4,   // take-off row supplements
    BKH = 5,   // labour-rated expense rows
    BSK = 6,   // labour-rated result rows
    TZH = 7,   // unit pick-up rows
    TKH = 8,   // unit expense rows
    TSK = 9,   // unit result rows
    SKH = 10,  // summary expense rows, flat
    SSK = 11,  // summary rows, flat
    OPT = 12,  // job options, sized blocks
    KGM = 13,  // cover settings: .KGM in the quotation folder, .SKM in any other
    SEI = 14,  // invoice item rows of a combined invoice
    SKO = 15,  // combined-invoice rows, flat
    SES = 16,  // combined-invoice summary records, flat
    ZML = 17,  // recent drawings, flat
    BEX = 18,  // labour settings
    TEX = 19,  // rounding adjustment, unit method
    KEX = 20,  // job-item options
    FZH = 21,  // composite pick-up rows
    FSK = 22,  // composite result rows
    FEX = 23,  // rounding adjustment, composite method
    FukugouTKH = 24,  // composite expense rows: the same .TKH file as kind 8
};

inline constexpr int kKoujiKindCount = 24;

// Folder kinds: 0 the quotation folder, 4 WORK, any other value the invoice folder.
inline constexpr int kKoujiFolderMitsumori = 0;
inline constexpr int kKoujiFolderSeikyuu = 1;
inline constexpr int kKoujiFolderWork = 4;

// Open modes.
inline constexpr int kKoujiRead = 0;
inline constexpr int kKoujiUpdate = 1;
inline constexpr int kKoujiRewrite = 2;

bool IsKoujiKind(int kind);
bool IsKoujiDirectoryKind(KoujiFileKind kind);
// A job file cut short is told once while the job is open; opening a job starts afresh.
void ForgetKoujiFileReports();
// The payload a caller reads or writes (0 for the header's whole file and the sized blocks;
// 325 for the cover record, which a 4-byte value follows).
int KoujiRecordSize(KoujiFileKind kind);
// The size a record takes in a directory file: a 4-byte link and the payload.
int KoujiSlotSize(KoujiFileKind kind);
// ".BZH" …; kind 13 by folder kind.
const char* KoujiFileExtension(KoujiFileKind kind, int folderKind);
std::filesystem::path KoujiFolder(int folderKind);
// The path of a job's file of that kind; empty when the file name is not a valid job file name
// (so no path is ever built from one).
std::filesystem::path MakeKoujiFilePath(KoujiFileKind kind, std::string_view fileName, int folderKind);

// While one lives on the thread, the item files (directory kinds) of one job in one folder are
// opened once: every CKoujiFile opened on one of them uses the file it holds, reads what earlier
// opens wrote, and its Close leaves the file open. What was written reaches the disk at Store
// (each file under its journal; inside a unit of the job the files are old-or-new as a whole),
// so an operation that reads and saves every item of a job opens, reads and writes each file
// once. A missing file is looked for once. One begun while another is alive is part of it.
class KoujiJobFiles {
public:
    KoujiJobFiles(std::string_view fileName, int folderKind);
    // Stores what Store has not.
    ~KoujiJobFiles();
    KoujiJobFiles(const KoujiJobFiles&) = delete;
    KoujiJobFiles& operator=(const KoujiJobFiles&) = delete;

    // Closes every held file; false when one could not be stored (its extension and the
    // system's text kept for the message). Opens after it are the store's usual ones.
    bool Store();
    const std::string& FailedExtension() const { return failedExtension_; }
    const std::string& LastError() const { return error_; }

private:
    friend class CKoujiFile;
    struct Held;
    enum class Lent { No, Yes, Missing };
    static Lent Lend(KoujiFileKind kind, std::string_view fileName, int folderKind, bool update, BinaryFile*& file);

    bool outer_ = false;
    bool stored_ = false;
    bool storedOk_ = true;
    std::string fileName_;
    int folderKind_ = 0;
    std::unique_ptr<Held> held_;
    std::string failedExtension_;
    std::string error_;
};

class CKoujiFile {
public:
    CKoujiFile();
    ~CKoujiFile();
    CKoujiFile(const CKoujiFile&) = delete;
    CKoujiFile& operator=(const CKoujiFile&) = delete;

    // Mode 0 read, 1 update, 2 rewrite. Directory files are updated in place (mode 2 acts as
    // mode 1 on them); a flat file opened with mode 2 is written anew and replaces the old file
    // on Close; the options and cover files opened with mode 2 are written over their old content
    // and likewise replace the file on Close. A missing file is created when the mode is not 0.
    bool Open(KoujiFileKind kind, int mode, std::string_view fileName, int folderKind);
    // Writes go through the file's cache and reach the disk here at the latest: false when they
    // could not be stored (a rewritten flat file then leaves the old file in place). Savers check it.
    bool Close();
    bool IsOpen() const { return open_; }
    // A read or write failed since the file was opened (a read that stops short at the end of
    // the file is no failure); LastError is the system's text for it.
    bool Failed() const { return file_->Failed(); }
    const std::string& LastError() const { return file_->LastError(); }

    // Job items of directory files.
    void SelectItem(int key);
    bool ReadRecord(void* buffer, int size);
    // False on a file error or when the store is not open for update on a directory kind.
    bool WriteRecord(const void* buffer, int size);
    KoujiCommitResult CommitItem();

    // Typed records. On a directory kind each reads or writes the next record of the selected
    // item; on a flat kind the record at the file's position.
    int ReadKouseiRec(void* record);  // bytes read, 0 when not open
    bool WriteKouseiRec(const void* record);  // only when open on kind 2
    bool ReadBugakeZairyouRec(void* record) { return ReadNext(record, 353); }
    bool WriteBugakeZairyouRec(const void* record) { return WriteNext(record, 353); }
    bool ReadHiroidashiRec(void* record) { return ReadNext(record, 35); }
    bool WriteHiroidashiRec(const void* record) { return WriteNext(record, 35); }
    bool ReadKeihiRec(void* record) { return ReadNext(record, 69); }
    bool WriteKeihiRec(const void* record) { return WriteNext(record, 69); }
    bool ReadBugakeSekisanRec(void* record) { return ReadNext(record, 194); }
    bool WriteBugakeSekisanRec(const void* record) { return WriteNext(record, 194); }
    bool ReadTantaiZairyouRec(void* record) { return ReadNext(record, 930); }
    bool WriteTantaiZairyouRec(const void* record) { return WriteNext(record, 930); }
    bool ReadTantaiSekisanRec(void* record) { return ReadNext(record, 212); }
    bool WriteTantaiSekisanRec(const void* record) { return WriteNext(record, 212); }
    bool ReadRaw165(void* record) { return ReadNext(record, 165); }
    bool WriteRaw165(const void* record) { return WriteNext(record, 165); }
    bool ReadSeikyuuKoujiRec(void* record) { return ReadNext(record, 165); }
    bool WriteSeikyuuKoujiRec(const void* record) { return WriteNext(record, 165); }
    int ReadSougouSeikyuuRec(void* record);  // bytes read, 0 when not open
    bool WriteSougouSeikyuuRec(const void* record);  // only when open on kind 15
    bool ReadRaw147(void* record) { return ReadNext(record, 147); }
    bool WriteRaw147(const void* record) { return WriteNext(record, 147); }
    bool ReadRaw529(void* record) { return ReadNext(record, 529); }
    bool WriteRaw529(const void* record) { return WriteNext(record, 529); }
    bool ReadRec129(void* record) { return ReadNext(record, 129); }
    bool WriteRec129(const void* record) { return WriteNext(record, 129); }
    bool ReadRec32(void* record) { return ReadNext(record, 32); }
    bool WriteRec32(const void* record) { return WriteNext(record, 32); }
    bool ReadRec64(void* record) { return ReadNext(record, 64); }
    bool WriteRec64(const void* record) { return WriteNext(record, 64); }
    bool ReadFukugouZairyouRec(void* record) { return ReadNext(record, 2510); }
    bool WriteFukugouZairyouRec(const void* record) { return WriteNext(record, 2510); }
    // The 325-byte cover record and the 4-byte value behind it; the value is set only when all
    // 4 bytes came, the result is that of the 325 bytes.
    bool ReadKagamiRec(void* record, int* value);
    bool WriteKagamiRec(const void* record, const int* value);
    // A 4-byte length and the block (.OPT).
    bool ReadSizedBlock(void* buffer, int size);
    bool WriteSizedBlock(const void* buffer, int size);

    // The job header (kind 1); each opens and closes the file itself and shows its own messages.
    static bool WriteNewHeader(const KoujiJouhouRec* record);
    static bool ReadHeader(KoujiJouhouRec* record, std::string_view fileName, int folderKind);
    static bool SaveHeader(const KoujiJouhouRec* record, std::string_view fileName, int folderKind);

    // Deleted marks of job items, in every directory kind of the job's sheets.
    static void MarkItemsDeleted(const int* keys, int count, std::string_view fileName, int folderKind);
    static void UnmarkItemsDeleted(const int* keys, int count, std::string_view fileName, int folderKind);
    // The same on the .SEI file of a combined invoice in the invoice folder.
    static void MarkInvoiceItemsDeleted(const int* keys, int count, std::string_view fileName);
    static void UnmarkInvoiceItemsDeleted(const int* keys, int count, std::string_view fileName);

    // Whole jobs; side 0 is the quotation folder, any other value the invoice folder. The copy
    // is true when every file was copied and the copy's header adapted (else it has said so).
    static bool CopyJobFiles(std::string_view fileName, const SekisanDaityouRec* newRow, int invoiceSide);
    static void DeleteJobFiles(std::string_view fileName, int invoiceSide);

private:
    bool ReadNext(void* buffer, int size);
    bool WriteNext(const void* buffer, int size);
    bool Updating() const;

    BinaryFile own_;
    BinaryFile* file_ = &own_;  // own_, or the file a KoujiJobFiles holds open
    bool held_ = false;
    bool open_ = false;
    int selectedKey_ = 0;
    KoujiFileKind kind_ = KoujiFileKind::KJH;
    bool directory_ = false;  // the kind's shape, looked up once per open (asked per record)
    int mode_ = kKoujiRead;
    KoujiChain chain_;
};
