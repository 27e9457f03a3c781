#include "estimate/SekisanJob.h"

#include <cstring>

#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

void SekisanJob::ClearFlags()
{
    headerChanged_ = namesChanged_ = mitsumoriChanged_ = seikyuuChanged_ = sougouChanged_ = false;
}

namespace {
// The print date of the header's side; a combined invoice keeps its own at the invoice's place.
PackedDate& SidePrintDate(KoujiJouhouRec& h)
{
    return h.side == kKoujiSideMitsumori ? h.mitsumoriInsatsu : h.seikyuuInsatsu;
}
}  // namespace

std::string SekisanJob::FileName() const
{
    return SjisFieldText(header_.fileName);
}

bool SekisanJob::ReadLedgerRow(SekisanDaityouRec& row, int writable, CSekisanDaityouDb* ledger) const
{
    CSekisanDaityouDb own;
    CSekisanDaityouDb& db = ledger ? *ledger : own;
    if (!db.IsOpen() && db.Open(writable) != 1) return false;
    bool found = db.ReadDaityou(row, key_) == 1 && row.key == key_;
    own.Close();
    TerminateSjisField(row.fileName);
    return found;
}

bool SekisanJob::ReadJobHeader(CSekisanDaityouDb* ledger)
{
    ClearFlags();
    if (key_ == 0) return false;
    SekisanDaityouRec row;
    const bool found = ReadLedgerRow(row, 0, ledger);
    // The connection the caller keeps is left holding no read.
    if (ledger) ledger->EndReads();
    if (!found) return false;
    KoujiJouhouRec header;
    if (!CKoujiFile::ReadHeader(&header, SjisFieldText(row.fileName), side_)) return false;
    header_ = header;
    printedOn_ = SidePrintDate(header_);
    return true;
}

bool SekisanJob::SaveJobHeader(CSekisanDaityouDb* ledger, CSekisanDaityouDb* reader)
{
    bool ok = true;
    if (headerChanged_) {
        SekisanDaityouRec row;
        bool written = ReadLedgerRow(row, 0, ledger ? ledger : reader);
        if (!ledger && reader) reader->EndReads();
        KoujiJouhouRec out = header_;
        SidePrintDate(out) = printedOn_;
        written = written && CKoujiFile::SaveHeader(&out, SjisFieldText(row.fileName), side_);
        if (written) {
            headerChanged_ = false;
        } else {
            // Kept set so that the save when the work area closes tries again.
            ShowMessage(kSekisanHeaderNotSaved);
            ok = false;
        }
    }
    return UpdateDaityouRow(ledger) && ok;
}

bool SekisanJob::UpdateDaityouRow(CSekisanDaityouDb* ledger)
{
    if (!DaityouRowChanged()) return true;
    CSekisanDaityouDb own;
    if (!ledger && own.Open(1) != 1) return false;
    CSekisanDaityouDb& db = ledger ? *ledger : own;
    SekisanDaityouRec row;
    if (db.ReadDaityou(row, header_.koujiCode) != 1 || row.key != header_.koujiCode) {
        own.Close();
        return false;
    }
    if (namesChanged_) {
        CopySjisField(row.kenmei1, SjisFieldText(header_.koujiMei1));
        CopySjisField(row.kenmei2, SjisFieldText(header_.koujiMei2));
    }
    // The print date is the recorded print's, as the header's save writes it: the print window
    // edits the header's date in place, and a date typed there after a print printed nothing.
    if (mitsumoriChanged_) {
        row.teishutsuKingaku = printedTotal_;
        row.jikkouKingaku = jikkouTotal_;
        row.mitsumoriInsatsu = printedOn_;
    }
    if (seikyuuChanged_) {
        row.seikyuuKingaku = printedTotal_;
        row.jikkouKingaku = jikkouTotal_;
        row.seikyuuInsatsu = printedOn_;
    }
    // A combined invoice keeps its print date at the invoice's place in its header; its row takes
    // only the billed amount and that date.
    if (sougouChanged_) {
        row.seikyuuKingaku = printedTotal_;
        row.sougouInsatsu = printedOn_;
    }
    bool ok = db.WriteDaityou(row) == 1;
    own.Close();
    return ok;
}

void SekisanJob::RecordPrintedQuotation(std::int64_t printedTotal, std::int64_t jikkouTotal, PackedDate date)
{
    printedOn_ = date;
    if (header_.side == kKoujiSideMitsumori) {
        header_.mitsumoriInsatsu = date;
        mitsumoriChanged_ = true;
    } else if (header_.side == kKoujiSideSeikyuu) {
        header_.seikyuuInsatsu = date;
        seikyuuChanged_ = true;
    } else if (header_.side == kKoujiSideSougouSeikyuu) {
        header_.seikyuuInsatsu = date;
        sougouChanged_ = true;
    }
    headerChanged_ = true;
    printedTotal_ = printedTotal;
    jikkouTotal_ = jikkouTotal;
}

void SekisanJob::SetJobTotals(const std::int64_t totals[4])
{
    header_.mitsumoriGoukei1 = totals[0];
    header_.jikkouGoukei1 = totals[1];
    header_.mitsumoriGoukei2 = totals[2];
    header_.jikkouGoukei2 = totals[3];
    headerChanged_ = true;
}

void SekisanJob::SetZeiMode(int mode)
{
    header_.zeiMode = mode;
    headerChanged_ = true;
}
