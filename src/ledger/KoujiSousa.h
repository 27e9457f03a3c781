// The job operations of the estimate list that need no window: a new job's header and ledger
// row, creating both, a change written back, deleting a job from one side, copying it, the
// transfer area between drawers, and the memo file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/SekisanDaityouRec.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SekisanIchiran.h"

class CKanriBangouFile;

// The whole header zero and the version tag.
void MakeJobHeaderDefaults(KoujiJouhouRec& header);

// A new job's header before the information dialog: the next document number of the list's
// kind, the year and side, the customer of a customer drawer with its price rank as both ranks
// (and whether the dialog hides its customer buttons), and the standard trade's labour row.
struct NewJobStart {
    KoujiJouhouRec header{};
    int tokuisakiButtons = 1;
};
NewJobStart PrepareNewJobHeader(const CKanriBangouFile& numbers, int kind, int year, const HikidashiRec& drawer);

// After the dialog's OK: the file name, today's creation date of the side, the tax flag and the
// rounding steps.
void FinishNewJobHeader(KoujiJouhouRec& header);

// The ledger row of a new job in the drawer, from its header.
SekisanDaityouRec MakeNewJobRow(const KoujiJouhouRec& header, std::int64_t drawerKey);

// Writes the row (giving it its key), then the header file with that key. When the header cannot
// be written the row is deleted again. 1 when both were written.
int CreateJob(SekisanDaityouRec& row, KoujiJouhouRec& header);

// The fields a change carries from the header into the row (customer, year, the side's number,
// job names, method and the side's two dates).
void ApplyHeaderToRow(const KoujiJouhouRec& header, SekisanDaityouRec& row);

// Writes a changed job: the row is read by the header's key first; only when found are the
// header file and the row rewritten, as one unit (a failure of either, shown, leaves both as
// they were). 1 when both were written.
int WriteChangedJob(const KoujiJouhouRec& header, SekisanDaityouRec* rowOut = nullptr);

// Whether a job other than `exceptKey` on the same side (one with a creation date of that side:
// 0 quotation, 1 invoice, 2 combined invoice) already has `number` (CP932 bytes) as its number.
bool JobNumberInUse(std::string_view number, int side, std::int64_t exceptKey);

// The 工事件名１ (CP932) of the ledger row `key` when its job has no header file on the list
// kind's side (the row read, its file name a job name, no .KJH there), else nothing.
std::optional<std::string> HeaderlessJobName(std::int64_t key, int kind);

// Clears the side's creation date; the row stays while another side has a creation year, else it
// is deleted, and the side's files go with it (the invoice folder's once neither invoice side
// has the job). 1 when the update or delete succeeded, 0 when the row was not found or failed.
int DeleteJobSide(std::int64_t key, int side);

// A copy of the row for the list's kind: new key and file name, no dates but today's creation
// date of the kind, no amounts; the job's files copied under the new name. The copy's number of
// the kind (見積番号 on the quotation list, else 請求番号) becomes `number` when one is given; a
// quotation's copy has no invoice yet and so no 請求番号 (posting it would otherwise bill it under
// its source's). The row and the copied files are one unit: nothing (and nothing left) when the
// row cannot be read or written or a file not copied.
std::optional<SekisanDaityouRec> CopyJobRow(std::int64_t key, int kind,
                                            const std::optional<std::string>& number = std::nullopt);

// The number a copy of the row would share with another job of the list's side (its own source
// counts), or nothing when it shares none.
std::optional<std::string> SharedCopyNumber(const SekisanDaityouRec& row, int kind);

// The question a copy asks about that number (UTF-8): it names the job being copied as the one
// using it, and other jobs only when they do too; `next` is the number offered instead.
std::string CopyNumberQuestion(const SekisanDaityouRec& row, int kind, const std::string& shared,
                               const std::string& next);

// Whether another job than `exceptKey` has `number` (CP932) as invoice number on either invoice
// side (請求 or 総合請求).
bool InvoiceNumberInUse(std::string_view number, std::int64_t exceptKey);

// A number of the side (0 quotation, else invoice) that no job uses: the store's next number, or
// when it has none the one after `from`, counted on while another job has it. Empty when none
// is found.
std::string ProposeFreeNumber(const CKanriBangouFile& numbers, int side, std::string_view from);

// The transfer area: jobs taken from one drawer to be put into another.
struct TransferArea {
    std::int64_t source = 0;
    std::vector<IchiranEntry> entries;

    // Jobs of another drawer are dropped first; a job already in the area is not added twice.
    void Put(std::int64_t drawerKey, const IchiranEntry& entry);
    bool CanTakeOut(std::int64_t drawerKey) const { return !entries.empty() && drawerKey != source; }
    void Cancel() { entries.clear(); source = 0; }
};
// What a take-out did: how many jobs moved, whether the write failed (then none moved and the
// area kept them), and the names (CP932) of the jobs the ledger no longer had.
struct TransferResult {
    int moved = 0;
    bool failed = false;
    std::vector<std::string> gone;
};
// Moves the area's jobs into the drawer as one write (all, or on a failure none) and empties the
// area once they moved.
TransferResult TakeOutOfTransferArea(TransferArea& area, std::int64_t drawerKey);
// What the list says after a take-out when some jobs did not move because the ledger no longer
// has them: how many moved and which did not. Nothing when all moved, or none (a failed write has
// said so: every change taken back).
std::string TransferResultText(const TransferResult& result);

// The memo of a job: DATA/<file name>.DOC, created once as text with the two job-name lines.
// Nothing when the row cannot be read or its file name is not a job file name.
std::optional<std::filesystem::path> PrepareMemoFile(std::int64_t key);
