// The composition of a combined invoice: up to 100 rows, each a constituent job taken in from an
// estimate of the billing customer, kept in the combined invoice's .SKO file. Numbering, the
// take-in with its copy of the estimate's summary rows into the .SEI item, the open job, the row
// commands (move, insert, erase, delete, restore) with the deleted marks of the .SEI items. The
// composition pane draws these rows and turns the user's commands into the calls below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Keys.h"
#include "common/SoukatuGyouRec.h"

struct KoujiJouhouRec;
struct ClockTime;

inline constexpr int kSougouKouseiRows = 100;

// Row kinds (+0).
inline constexpr int kSougouEmpty = 0;
inline constexpr int kSougouKouji = 1;     // constituent job
inline constexpr int kSougouMidashi = 2;   // heading (numbering only)
inline constexpr int kSougouKomidashi = 3; // sub-heading (numbering only)

#pragma pack(push, 1)
// One composition row and one record of the .SKO file.
struct SougouKouseiRec {
    std::int32_t kind = 0;        // +0
    std::int32_t lineKey = 0;     // +4   the job's item in .SEI; never 0 when stored
    char number[9] = {};          // +8   項目番号
    char name1[37] = {};          // +17  工事名称
    char name2[37] = {};          // +54
    char mitsumoriNo[13] = {};    // +91  shown as 管理番号
    PackedDate sakusei;           // +104 the estimate's creation date
    std::int64_t koujiCode = 0;   // +108 the estimate's job code
    char fileName[17] = {};       // +116 the estimate's file name
    char bikou[37] = {};          // +133
    std::int64_t sale = 0;        // +170 請求合計 of the pair in use
    std::int64_t cost = 0;        // +178 実行合計 of the pair in use
    std::int64_t kousuu = 0;      // +186
    std::int32_t zeiMode = 0;     // +194 0 none, 1 税あり, 2 内税込
    std::int16_t lineCount = 0;   // +198 the highest line number copied from the estimate
    std::int16_t rowNumber = 0;   // +200 1 … 100, stamped when written
};
#pragma pack(pop)
static_assert(sizeof(SougouKouseiRec) == 202);
static_assert(offsetof(SougouKouseiRec, sakusei) == 104);
static_assert(offsetof(SougouKouseiRec, fileName) == 116);
static_assert(offsetof(SougouKouseiRec, sale) == 170);
static_assert(offsetof(SougouKouseiRec, zeiMode) == 194);
static_assert(offsetof(SougouKouseiRec, rowNumber) == 200);

// The line key the clock gives: tenths of a second since 1999-01-01 UTC with months of 31 days,
// kept to its low 32 bits.
std::uint32_t LineKeyFromClock(const ClockTime& utc);
// A new line key from the UTC clock, raised to a value that is not 0, is above the last key made
// here and that `inUse` does not hold (two take-ins in one tenth of a second differ).
std::int32_t MakeLineKey(const std::function<bool(std::int32_t)>& inUse);

// The estimates of the customer that may be taken in: ledger rows of the customer with a
// 見積作成日 and the calculation method, whose ledger and header file names pass the job-file-name
// check and whose headers can be read; the last 100 read, oldest creation date first.
std::vector<KoujiJouhouRec> LoadEstimateList(std::int32_t customerCode, int method);

inline constexpr const char* kKouseiAlreadyIn = "同じ工事見積が既に入っています。";
inline constexpr const char* kKouseiNotSaved =
    "総合請求の構成を保存できませんでした。\n変更は保存されていません。";

class SougouKousei {
public:
    SougouKousei();

    // The combined invoice's file name (its .SKO and .SEI in the invoice folder) and calculation
    // method (0 takes the labour-rated pair of an estimate, any other the method pair).
    void SetInvoice(std::string fileName, int method);
    const std::string& FileName() const { return fileName_; }
    int Method() const { return method_; }

    // Reads .SKO: records with a row number 1 … 100 and a line key go into their row (texts
    // NUL-bounded); a short record ends the file. 1 when the file ended normally, 0 when it could
    // not be opened or a read failed (the rows read so far stay). The changed flag is cleared.
    int Load();
    // Rewrites .SKO (through a temporary file) when changed: the non-empty rows with a line key,
    // each with its row number. On failure says so and keeps the changed flag.
    bool Save();
    bool Changed() const { return changed_; }
    void MarkChanged() { changed_ = true; }

    // Rows 1 … 100.
    static bool InRange(int row) { return row >= 1 && row <= kSougouKouseiRows; }
    const SougouKouseiRec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    bool IsEmpty(int row) const { return Row(row).kind == kSougouEmpty; }
    bool IsJob(int row) const { return InRange(row) && Row(row).kind == kSougouKouji; }
    // Writes a record into its row (texts cut at their widths on character boundaries).
    void SetRow(int row, const SougouKouseiRec& rec);
    // 1 with the row's record and its number stamped; 0 outside 1 … 100.
    int GetRow(int row, SougouKouseiRec* out) const;
    void Renumber();

    // The open job, shared with the invoice-lines pane.
    const SougouKouseiRec* FindJobByKey(std::int32_t key);
    const SougouKouseiRec* OpenJob(int row);
    const SougouKouseiRec* OpenJobRecord() const { return openRow_ ? &open_ : nullptr; }
    int OpenJobRow() const { return openRow_; }
    // New totals of the open job (the pair of the method), its labour; false when none is open.
    bool UpdateJobTotals(const GoukeiKingakuRec& total, std::int64_t kousuu);
    bool SetJobTaxMode(std::int32_t key, int mode);
    bool SetJobAmounts(std::int32_t key, int row, std::int64_t sale, std::int64_t cost);

    // Take-in. The row that taking an estimate in with `target` fills (0: search from row 1; an
    // occupied target: search from it); 0 when none (or the target lies outside 0 … 100).
    int TargetRowFor(int target) const;
    bool HoldsEstimate(std::int64_t koujiCode) const;
    // The new job's record from the estimate's header into `row`, its .SEI item copied from the
    // estimate's summary; the rows renumbered.
    void TakeEstimate(const KoujiJouhouRec& estimate, int row);
    // The whole take-in as dialog 337 asks for it: the already-taken message, the row search,
    // TakeEstimate, the restore buffer emptied when the row was searched for. The row or 0.
    int TakeIn(const KoujiJouhouRec& estimate, int target);
    // Copies the estimate's .SSK into the record's .SEI item; sets its line count and labour.
    void CopyEstimateLines(SougouKouseiRec& rec) const;

    // Row commands; each returns whether the rows changed (the caller then sends 20102).
    bool CanInsert() const { return IsEmpty(kSougouKouseiRows); }
    bool InsertBlank(int row);
    bool MoveRow(int from, int to);
    bool EraseRows(int first, int last);
    bool DeleteRows(int first, int last);
    bool Restore();
    bool CanRestore() const { return !restore_.empty(); }
    void ClearRestore() { restore_.clear(); }
    bool AnyJob(int first, int last) const;

private:
    struct RestoreEntry {
        SougouKouseiRec rec;
        int row = 0;
    };
    void Collect(int first, int last);
    void ShiftUp(int row);    // removes `row`; an empty row appears at 100
    void ShiftDown(int row);  // an empty row at `row`; row 100 drops off
    bool KeyInUse(std::int32_t key) const;

    std::vector<SougouKouseiRec> rows_;
    std::vector<RestoreEntry> restore_;
    bool pushDown_ = false;
    bool changed_ = false;
    SougouKouseiRec open_{};
    int openRow_ = 0;
    std::string fileName_;
    int method_ = 0;
};
