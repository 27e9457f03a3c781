// The posting object: after a quotation's files were copied to the invoice side, it puts a
// consumption-tax row into the copied job summary when new invoices start with tax but the
// quotation had none, and recomputes the summary's amounts and totals. It works on the raw
// summary file without any window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/SekisanDaityouRec.h"
#include "common/SoukatuGyouRec.h"
#include "settings/ZeiSettei.h"

class CSeikyuuTenki {
public:
    CSeikyuuTenki();
    virtual ~CSeikyuuTenki();
    CSeikyuuTenki(const CSeikyuuTenki&) = delete;
    CSeikyuuTenki& operator=(const CSeikyuuTenki&) = delete;

    // Reads the posted job's header from the invoice folder and its summary from the header
    // side's folder; with the tax settings' invoice flag 1 and a header without tax, inserts the
    // tax row and writes summary and header back. Nothing is written when nothing changed.
    void Run(const SekisanDaityouRec& row);

    // Puts the tax row in (or renews an existing one) and recomputes. False when nothing
    // changed (no row in use, no room: the latter with its message).
    bool InsertTaxRow();
    // Recomputes every row's amounts and the totals (the summary's own pass), sets the header's
    // tax flag by the tax row and its four totals; marks header and summary changed.
    void RecalcSummary();

    // The pieces Run uses, open for the estimate sheets and tests.
    void SetHeader(const KoujiJouhouRec& header) { header_ = header; }
    const KoujiJouhouRec& Header() const { return header_; }
    void SetZei(const ZeiSetteiRec& zei) { zei_ = zei; }
    // The table: row number n is Rows()[n - 1]; kind 0 is an empty row.
    std::vector<SoukatuGyouRec>& Rows() { return rows_; }
    const std::vector<SoukatuGyouRec>& Rows() const { return rows_; }
    SoukatuGyouRec& Row(int number) { return rows_[static_cast<std::size_t>(number - 1)]; }
    // Reads <name>.SSK of the folder into the table by row number (numbers outside 1-1040
    // skipped). False when the file does not open.
    bool LoadSummary(std::string_view fileName, int folderKind);
    // Rewrites <name>.SSK with the rows in use, each with its row number. False when not stored.
    bool WriteSummary(std::string_view fileName, int folderKind) const;

    const GoukeiKingakuRec& GrandTotal() const { return grand_; }
    std::int64_t Advance() const { return advance_; }
    bool HeaderChanged() const { return headerChanged_; }
    bool SummaryChanged() const { return summaryChanged_; }

private:
    KoujiJouhouRec header_{};
    std::vector<SoukatuGyouRec> rows_;
    GoukeiKingakuRec grand_{};  // 総合計 of the last recompute
    std::int64_t advance_ = 0;
    ZeiSetteiRec zei_{};
    bool headerChanged_ = false;
    bool summaryChanged_ = false;
};
