// The job composition: the ordered list of up to 1000 rows of an open job (job items and two
// levels of headings), its .KKS file, numbering, blocks, item keys and the row commands with
// their undo table. The composition pane shows it; everything else reads job items from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/KoujiKouseiRec.h"

#pragma pack(push, 1)
// The options of one job item, one record per key in .KEX.
struct KoujiKoumokuOptionRec {
    std::uint8_t suuryouRounding = 0;  // +0 1 = round result quantities
    std::uint8_t tankaRounding = 0;    // +1 1 = round unit prices
    std::uint8_t displayMode = 0;      // +2 0 normal, 'A' costs withheld
    std::uint8_t reserved[61] = {};
};
#pragma pack(pop)

static_assert(sizeof(KoujiKoumokuOptionRec) == 64);

// The repetition block of a new row: "上記合計の繰返し", count 0, no unit.
KurikaeshiBlock DefaultKurikaeshi();
// A new row of the kind with the name (CP932, cut at 36 bytes on a character boundary): new rows
// of job items carry "可" and all accessory switches on; headings carry neither.
KoujiKouseiRec NewKouseiRow(int kind, std::int32_t key, std::string_view name);

// The number text of the parts (each taken modulo 100; parts of 0 are left out).
std::string KouseiNumberText(int a, int b, int c);
// The level of a number text: its count of "-".
int KouseiLevel(const char* number, std::size_t size);

// The clock a new key is made from (UTC).
struct KouseiClock {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
KouseiClock KouseiClockNow();
// The key the clock gives, before the guards (unsigned 32-bit, wrapping).
std::uint32_t KouseiKeyFromClock(const KouseiClock& clock);

// Reads and writes the item options (.KEX); a missing record reads as all zero.
KoujiKoumokuOptionRec ReadKoumokuOption(std::string_view fileName, int folderKind, std::int32_t key);
bool WriteKoumokuOption(std::string_view fileName, int folderKind, std::int32_t key,
                        const KoujiKoumokuOptionRec& rec);

// The ten per-item kinds a copied item takes with it, and what a failed buffer shows.
struct KoumokuCopyKind {
    int kind;          // KoujiFileKind
    int capacity;      // rows the buffer holds
    const char* noBufferMessage;
};
extern const std::array<KoumokuCopyKind, 10> kKoumokuCopyKinds;
// Copies an item's rows in those ten kinds from one key to another (the options, labour
// settings and rounding adjustments are not copied: the copy starts from their defaults).
void CopyKoumokuData(std::string_view fileName, int folderKind, std::int32_t oldKey, std::int32_t newKey);

// Another job's composition for the link import: `next` reads one record (1), reports the end of
// the file (0) or a failed read (-1). Records with a key and a row number 1 … 1000 go to the place
// of their row (index row - 1); at most 1000 records are read. False after a failed read, and
// then nothing of the file is to be merged.
bool ReadKouseiSlots(const std::function<int(KoujiKouseiRec&)>& next, std::vector<KoujiKouseiRec>& byRow);

inline constexpr const char* kKouseiUnreadable =
    "工事構成のファイルを読み込めませんでした。\n元のファイルを残すため、工事構成は保存しません。";

class KoujiKousei {
public:
    KoujiKousei();

    // The job's files: its file name and folder kind (the document side).
    void SetJob(std::string fileName, int folderKind);
    const std::string& FileName() const { return fileName_; }
    int FolderKind() const { return folderKind_; }

    // Reads .KKS: records with a key and a row number 1 … 1000 go into their rows; a short read
    // ends the file. 0 when the file cannot be opened or a read fails (rows read stay). A file
    // that is there but cannot be read (a FIFO, a dangling link, a read error) is said so
    // (kKouseiUnreadable) and is never saved over.
    int Load();
    // Rewrites .KKS from the rows when anything changed (1 at once otherwise); the changed flag
    // stays set. 0 without writing when the loaded file could not be read.
    int Save();
    bool Unreadable() const { return unreadable_; }

    // Rows 1 … 1000.
    const KoujiKouseiRec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    bool IsEmpty(int row) const { return Row(row).kind == kKoujiKouseiEmpty; }
    bool InRange(int row) const { return row >= 1 && row <= kKoujiKouseiRows; }
    void SetRow(int row, const KoujiKouseiRec& rec);
    void ClearRow(int row) { SetRow(row, KoujiKouseiRec{}); }
    // 1 with the row's record; otherwise rec's kind is set to 0 (nothing touched outside 1 … 1000).
    int GetKoumoku(int row, KoujiKouseiRec* rec) const;
    int FindKoumoku(std::int32_t key, int* row) const;
    // The open item: copied from the first job-item row with the key; null when none.
    KoujiKouseiRec* SelectKoumoku(std::int32_t key);
    // Opens row r when it is a job item.
    KoujiKouseiRec* OpenRow(int row);
    KoujiKouseiRec* OpenItem() { return openRow_ ? &open_ : nullptr; }
    int OpenRowNumber() const { return openRow_; }
    void ForgetOpenItem() { openRow_ = 0; }

    void Renumber();
    int FindBlockEnd(int row) const;
    // A key from the clock, above the last one handed out and held by no row.
    std::int32_t NewKoumokuKey(const KouseiClock& clock);
    std::int32_t NewKoumokuKey() { return NewKoumokuKey(KouseiClockNow()); }
    static void ResetLastKeyForTest() { lastKey_ = 0; }

    bool Changed() const { return changed_; }
    void MarkChanged() { changed_ = true; }
    bool IsFull() const { return !IsEmpty(kKoujiKouseiRows); }

    // Commands. Each returns true when the composition changed (the caller sends 20032).
    // Typing a name into column 2 of an empty row makes it a new job item.
    bool TypeNewKoumoku(int row, std::string_view name);
    bool InsertBlank(int row);
    // The rows of a … b, recorded for undo (their items marked deleted) and removed or cleared.
    bool DeleteRows(int a, int b);
    bool EraseRows(int a, int b);
    bool Restore();
    bool HasUndo() const { return !undo_.empty(); }
    int UndoMode() const { return undoMode_; }
    void ClearUndo() { undo_.clear(); }
    // Moves row s (a job item) or the block of a heading at s onto row d.
    bool Move(int s, int d);
    // The rows a move from s takes (1 for a job item, its block for a heading); 0 when s cannot move.
    int MoveRowCount(int s) const;
    // Copies row s with its block and the item data; false when nothing was copied.
    bool Copy(int s);
    // A registered name (list 0 job item, 1 大区分, 2 小区分) into the first empty row; the row or 0.
    int AddRegistered(std::string_view name, int list);
    // The link import's rows, in row order: over the first row 1 … L (L the last non-empty row)
    // that holds the same key, else into row L + 1, until row 1000 is used. Rows keep their
    // number texts (no renumbering). The rows written; the changed flag is set when any was.
    int MergeRows(const std::vector<KoujiKouseiRec>& byRow);

    // Values of the open item and from the sheets and the summary.
    bool OnBugakeTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, std::int64_t kousuu);
    bool OnResultTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou);
    bool StoreBugakeTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, std::int64_t kousuu, int row);
    bool StoreFukugouTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, int row);
    bool SetKurikaeshi(std::int32_t key, const KurikaeshiBlock& block);
    bool SetFuzokuFlags(std::int32_t key, const std::uint8_t flags[7]);
    bool SetKousuuChousei(std::int32_t key, std::int64_t value);
    bool SetBugakeLastRow(std::int32_t key, int n);
    bool SetResultLastRow(std::int32_t key, int n);
    bool SetSoukatuSuuryou(std::int32_t key, std::int32_t high, int quantity);
    bool SetKoumokuName(std::int32_t key, std::string_view text);

private:
    void RemoveRows(int a, int count);
    void InsertBlankRows(int row, int count);
    void RecordUndo(int a, int b, int mode);
    bool KeyTaken(std::int32_t key) const;
    bool WriteOpenBack();

    std::vector<KoujiKouseiRec> rows_;
    std::vector<KoujiKouseiRec> undo_;
    int undoMode_ = 0;
    bool changed_ = false;
    bool unreadable_ = false;  // the file is there but could not be read: never saved over
    KoujiKouseiRec open_{};
    int openRow_ = 0;
    std::string fileName_;
    int folderKind_ = 0;
    static std::uint32_t lastKey_;
};
