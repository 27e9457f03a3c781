// The file set of one one-off document: up to six fixed-record files that share the document's
// name in TANPATU/見積 (side 0) or TANPATU/請求 (side 1), opened one at a time through this store,
// and the whole-set operations (copy, posting copy, delete, the invoice cover reset).
//
// Names come from ledger rows, which may have been restored from a backup: every operation checks
// the name before a path is built, and a set is chosen by listing its folder for the exact
// "<name>." prefix. Whole-file writes go to a temporary file renamed over the old one, so a failed
// write leaves the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "oneoff/TanpyouJouhou.h"
#include "platform/FileIo.h"

struct KagamiRec;

// File kinds: the number Open takes.
inline constexpr int kTanpyouJouhouFile = 1;  // .TJH header
inline constexpr int kTanpyouMeisaiFile = 2;  // .TKE detail rows
inline constexpr int kTanpyouKagamiFile = 3;  // .KGM cover record
inline constexpr int kTanpyouZumenFile = 4;   // .TZL recent drawings
inline constexpr int kTanpyouOptionFile = 5;  // .TOP own-company index
inline constexpr int kTanpyouFukugouFile = 6;  // .TFG composite copies

// Record sizes of the transfers.
inline constexpr std::size_t kTanpyouMeisaiBytes = 222;
inline constexpr std::size_t kTanpyouKagamiBytes = 325;
inline constexpr std::size_t kTanpyouZumenBytes = 529;
inline constexpr std::size_t kTanpyouFukugouBytes = 2491;

class CTanpyouFile {
public:
    CTanpyouFile() = default;
    // Closes the file when still open (a mode-2 file is then put in place).
    ~CTanpyouFile();
    CTanpyouFile(const CTanpyouFile&) = delete;
    CTanpyouFile& operator=(const CTanpyouFile&) = delete;

    // The path of a file of the set; false for a kind outside 1-6 or a name that is no document
    // file name.
    static bool MakePath(std::filesystem::path& out, int kind, std::string_view fileName, int side);
    // The document's memo: TANPATU/<name>.DOC; false for a bad name.
    static bool MakeMemoPath(std::filesystem::path& out, std::string_view fileName);

    // Mode 0 reads, mode 1 reads and writes (a missing file is created), mode 2 writes a new
    // content that Close puts in place of the old file. 1 when open, else 0 (no message).
    int Open(int kind, int mode, const char* fileName, int side);
    // Closes; for mode 2 renames the new content over the old file. False when that failed (the
    // old file is then as it was) and `error` says why.
    bool Close(std::string* error = nullptr);
    bool IsOpen() const { return open_; }
    const std::filesystem::path& Path() const { return path_; }

    // Transfers from the current position; 0 when the file is not open. Reads return the bytes
    // read; the writes of the header-bound kinds write only on a file of their kind.
    int ReadMeisai(void* rec) { return Read(rec, kTanpyouMeisaiBytes); }
    int WriteMeisai(const void* rec) { return kind_ == kTanpyouMeisaiFile ? Write(rec, kTanpyouMeisaiBytes) : 0; }
    int ReadKagami(KagamiRec* rec);
    int WriteKagami(const KagamiRec* rec);
    int ReadZumenRireki(void* rec) { return Read(rec, kTanpyouZumenBytes); }
    int WriteZumenRireki(const void* rec) { return Write(rec, kTanpyouZumenBytes); }
    int ReadOption(void* buffer, std::size_t count) { return Read(buffer, count); }
    int WriteOption(const void* buffer, std::size_t count) { return Write(buffer, count); }
    int ReadFukugou(void* rec) { return Read(rec, kTanpyouFukugouBytes); }
    int WriteFukugou(const void* rec) { return kind_ == kTanpyouFukugouFile ? Write(rec, kTanpyouFukugouBytes) : 0; }

    // The header, written whole under its own name on `side`: a header read is written back to
    // the side it was read from. 1 on success; on failure
    // "単票情報ファイルの作成/書込でエラーしました\n" and the system's text, and 0.
    static int WriteJouhou(const TanpyouJouhouRec* header, int side);
    // The same on the side the header names (a new header, whose side field is where it goes).
    static int WriteJouhou(const TanpyouJouhouRec* header) { return WriteJouhou(header, header->side); }
    // The header of a document: 1 when 144 bytes with the tag "T008" were read; its side field
    // then says the side it was read from, whatever the file held. A missing or short file is 0
    // without a message (nothing is created); a read error says so; another tag says so only
    // with `showMessages`.
    static int ReadJouhou(TanpyouJouhouRec* header, const char* fileName, int side, int showMessages);

    // Every file "<oldName>.*" of the side's folder copied to "<newName>" with the same
    // extension: 1 when all were copied or nothing matched, 0 when a copy failed (the others are
    // copied all the same) and for a refused name.
    static int CopySet(const char* oldName, const char* newName, int side);
    // Every file "<name>.*" of TANPATU/見積 copied to TANPATU/請求 under the same name.
    static int CopyToInvoice(const char* name);
    // Deletes every file "<name>.*" of TANPATU/見積 and TANPATU/請求 (nothing for a bad name).
    static void DeleteSet(const char* name);
    // After posting: the invoice-side cover record's six description lines become the invoice
    // defaults (the defaults file, else the newest title of each line).
    static void ResetInvoiceKagami(const char* name);

private:
    int Read(void* buffer, std::size_t count);
    int Write(const void* buffer, std::size_t count);

    int fd_ = -1;
    ReplacementFile replacement_;
    std::filesystem::path path_;
    bool open_ = false;
    int kind_ = 0;
    int mode_ = 0;
};
