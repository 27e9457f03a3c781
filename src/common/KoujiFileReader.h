// Reads the files of a job that is not one of the ledger's jobs: an estimate handed over by
// another company, or a job whose items are merged into the open one. The caller names the job
// by a path without extension; the reader adds the kind's extension and never writes. Such files
// are untrusted: the name is checked before the path is used, every chain walk ends within the
// file, every row number is range-checked and the header's texts are NUL-bounded.
#pragma once

#include <filesystem>

#include "common/KoujiFile.h"
#include "platform/BinaryFile.h"

struct KoujiJouhouRec;

// The caller's row tables that the loaders fill: rows and row size of each.
inline constexpr int kBugakeSekisanRows = 1100, kBugakeSekisanRowSize = 194;
inline constexpr int kFukugouSekisanRows = 550, kFukugouSekisanRowSize = 194;
inline constexpr int kTantaiSekisanRows = 300, kTantaiSekisanRowSize = 212;
inline constexpr int kBugakeZairyouRows = 1000, kBugakeZairyouRowSize = 377;
inline constexpr int kTantaiZairyouRows = 200, kTantaiZairyouRowSize = 930;
inline constexpr int kFukugouZairyouRows = 500, kFukugouZairyouRowSize = 2510;
inline constexpr int kReaderKeihiRows = 50, kKeihiRowSize = 69;

class CKoujiFileReader {
public:
    CKoujiFileReader();
    ~CKoujiFileReader();
    CKoujiFileReader(const CKoujiFileReader&) = delete;
    CKoujiFileReader& operator=(const CKoujiFileReader&) = delete;

    // Kind 4 (.HRX) is never opened here; kind 13 is always ".KGM". False when the file is missing
    // or the path's last part is not a valid job file name (or the path climbs with "..").
    bool Open(KoujiFileKind kind, const std::filesystem::path& pathWithoutExtension);
    void Close();
    bool IsOpen() const { return open_; }
    // A read failed since the file was opened; a read that stops short at the end is no failure.
    bool Failed() const { return file_.Failed(); }

    // The 1000 entries of the open directory file. Keys are 0 first; a short directory reads as
    // empty (false); a file error keeps the entries read so far (false).
    bool LoadDirectory(KoujiDirEntry* entries);
    // The job header of the path (its version tag is not checked; no message).
    bool ReadHeaderFile(const std::filesystem::path& pathWithoutExtension, KoujiJouhouRec* out);
    // The next 166-byte composition row of an open .KKS; true when all of it came.
    bool ReadKouseiRec(void* row);
    // The item's first record of .BEX (129 bytes) or .KEX (64 bytes); false when none.
    bool ReadRec129(int key, void* out);
    bool ReadRec64(int key, void* out);
    // Clears the 32 bytes, then reads the item's first record of .TEX or .FEX.
    void ReadRec32(int key, void* out);

    // Loaders: place every record of the item in the caller's table at its own row number
    // (1 … rows); records with other row numbers are skipped.
    void LoadBugakeSekisanRows(int key, void* rows);   // .BSK, 1100 × 194
    void LoadFukugouSekisanRows(int key, void* rows);  // .FSK, 550 × 194
    void LoadTantaiSekisanRows(int key, void* rows);   // .TSK, 300 × 212
    void LoadBugakeZairyouRows(int key, void* rows);   // .BZH, 1000 × 377
    void LoadTantaiZairyouRows(int key, void* rows);   // .TZH, 200 × 930
    void LoadFukugouZairyouRows(int key, void* rows);  // .FZH, 500 × 2510
    void LoadKeihiRows(int key, void* rows);           // .BKH, 50 × 69
    void LoadKeihiRowsTo(int key, void* rows);         // .TKH (unit or composite), 50 × 69

private:
    struct RowTable;
    void LoadRows(int key, void* rows, const RowTable& table);
    bool SelectItem(int key);
    bool ReadFirst(int key, void* out, int size);

    BinaryFile file_;
    bool open_ = false;
    int selectedKey_ = 0;
    KoujiFileKind kind_ = KoujiFileKind::KJH;
    KoujiChain chain_;
};
