// The open job of the estimate input: its ledger key and side, its header, the change flags
// that decide what a save writes back, and the amounts a printed quotation leaves for the
// ledger row. The view owns one; the panes change the header in place.
#pragma once

#include <cstdint>

#include "common/KoujiJouhou.h"
#include "common/SekisanDaityouRec.h"

class CSekisanDaityouDb;

class SekisanJob {
public:
    // The ledger key and the side (0 quotation, 1 invoice) the ledger opened the job with.
    void SetKey(std::int64_t key) { key_ = key; }
    void SetSide(int side) { side_ = side; }
    std::int64_t Key() const { return key_; }
    int Side() const { return side_; }

    // Reads the ledger row of the key (read-only) and the header named by its ファイル名 in the
    // side's folder. The four change flags are cleared whatever the outcome. True only when both
    // were read; a failed header read has already shown the store's own message. `ledger`, when
    // given, is the connection to read through: opened read-only here when it is not open, and
    // left open for the caller's later reads.
    bool ReadJobHeader(CSekisanDaityouDb* ledger = nullptr);
    // When the header changed: writes it to the file named by the ledger row, with the side's
    // print date of the last print (read or recorded), not a date a print window put in. The flag is
    // cleared only when the header was written; otherwise one message says the job header was
    // not saved, and the next save tries again. Then UpdateDaityouRow. True when nothing was
    // left unwritten. `ledger` (open for writing, when given) serves both, else the ledger is
    // opened for the moment; without it, `reader` (as for ReadJobHeader) serves the row's read.
    bool SaveJobHeader(CSekisanDaityouDb* ledger = nullptr, CSekisanDaityouDb* reader = nullptr);
    // Writes the job names and the printed amounts into the ledger row when their flags are set.
    // The flags stay set: a later save writes the same values again.
    bool UpdateDaityouRow(CSekisanDaityouDb* ledger = nullptr);
    // A quotation-type form was printed through its last page with these totals and this date.
    void RecordPrintedQuotation(std::int64_t printedTotal, std::int64_t jikkouTotal, PackedDate date);

    KoujiJouhouRec& Header() { return header_; }
    const KoujiJouhouRec& Header() const { return header_; }
    // The header's file name (terminated), for the job's other files.
    std::string FileName() const;

    void MarkHeaderChanged() { headerChanged_ = true; }
    void MarkNamesChanged() { namesChanged_ = true; }
    bool HeaderChanged() const { return headerChanged_; }
    bool NamesChanged() const { return namesChanged_; }
    bool MitsumoriAmountsChanged() const { return mitsumoriChanged_; }
    bool SeikyuuAmountsChanged() const { return seikyuuChanged_; }
    bool SougouAmountsChanged() const { return sougouChanged_; }
    // A save writes the ledger row (UpdateDaityouRow): the names or amounts flags are set.
    bool DaityouRowChanged() const { return namesChanged_ || mitsumoriChanged_ || seikyuuChanged_ || sougouChanged_; }

    // The four job totals the summary reports (pair 1 見積/実行, pair 2 見積/実行).
    void SetJobTotals(const std::int64_t totals[4]);
    void SetZeiMode(int mode);

private:
    bool ReadLedgerRow(SekisanDaityouRec& row, int writable, CSekisanDaityouDb* ledger = nullptr) const;
    void ClearFlags();

    std::int64_t key_ = 0;
    int side_ = 0;
    KoujiJouhouRec header_{};
    bool headerChanged_ = false;
    bool namesChanged_ = false;
    bool mitsumoriChanged_ = false;
    bool seikyuuChanged_ = false;
    bool sougouChanged_ = false;
    std::int64_t printedTotal_ = 0;
    std::int64_t jikkouTotal_ = 0;
    // The side's print date of the last print (as read, or as recorded since): the print window
    // puts today's date into the header it works on, which a job never printed must not keep.
    PackedDate printedOn_{};
};

// The message when the header could not be read (the work area then closes).
inline constexpr const char* kSekisanOpenFailure =
    "工事情報を読み出すことができませんでした。\n積算入力を中止します。";
// The message when a changed header could not be written.
inline constexpr const char* kSekisanHeaderNotSaved =
    "工事情報を保存できませんでした。\n工事合計・税・端数処理の変更は次の保存で書き込みます。";
