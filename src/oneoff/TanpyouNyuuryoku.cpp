#include "oneoff/TanpyouNyuuryoku.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "common/FailureMessages.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouUnit.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"

namespace {

constexpr int kCustomerIndex = 2;
constexpr int kSeekEqual = 2;

}  // namespace

std::vector<TanpyouJouhouRec> LoadSameCustomerHeaders(std::int32_t customerCode, std::int64_t ownKey, int side)
{
    std::deque<TanpyouJouhouRec> read;
    CTanpyouDaityouDb db;
    if (db.Open(0) != 1) return {};
    if (db.Seek(CTanpyouDaityouDb::kDaityou, kCustomerIndex, customerCode, kSeekEqual) == 1) {
        while (!db.IsEOF(CTanpyouDaityouDb::kDaityou)) {
            TanpyouDaityouRec row;
            if (db.ReadSlip(&row, 0) != 1 || row.tokuisakiCode != customerCode) break;
            TanpyouJouhouRec h;
            if (row.key != ownKey && CTanpyouFile::ReadJouhou(&h, row.fileName, side, 0) == 1) {
                read.push_front(h);
                if (read.size() > static_cast<std::size_t>(kTanpyouSameCustomerMax)) read.pop_back();
            }
            if (db.MoveNext(CTanpyouDaityouDb::kDaityou) != 1) break;
        }
    }
    return {read.begin(), read.end()};
}

int ReadTanpyouOption(const char* fileName, int side)
{
    CTanpyouFile file;
    if (!file.Open(kTanpyouOptionFile, 0, fileName, side)) return 0;
    std::int32_t value = 0;
    if (file.ReadOption(&value, sizeof value) != static_cast<int>(sizeof value)) value = 0;
    file.Close();
    return value;
}

bool WriteTanpyouOption(const char* fileName, int side, int value)
{
    CTanpyouFile file;
    if (!file.Open(kTanpyouOptionFile, 2, fileName, side)) return false;
    const std::int32_t v = value;
    if (file.WriteOption(&v, sizeof v) != static_cast<int>(sizeof v)) return false;
    return file.Close();
}

bool UpdateTanpyouLedgerRow(const TanpyouJouhouRec& header, const TanpyouPrintResult& print, TanpyouDaityouRec* out,
                            CTanpyouDaityouDb* given)
{
    CTanpyouDaityouDb own;
    if (!given && own.Open(1) != 1) return false;
    CTanpyouDaityouDb& db = given ? *given : own;
    const std::int64_t key = header.tanpyouCode;
    TanpyouDaityouRec row;
    if (key == 0 || db.ReadSlip(&row, key) != 1 || row.key != key) return false;
    std::memcpy(row.kenmei, header.kenmei, sizeof row.kenmei);
    row.kenmei[sizeof row.kenmei - 1] = '\0';
    if (print.quotation) {
        row.mitsumoriKingaku = print.amounts[0];
        row.jikkouKingaku = print.amounts[1];
        row.mitsumoriInsatsu = print.dated ? print.printedOn : header.mitsumoriInsatsu;
    }
    if (print.invoice) {
        row.seikyuuKingaku = print.amounts[0];
        row.jikkouKingaku = print.amounts[1];
        row.seikyuuInsatsu = print.dated ? print.printedOn : header.seikyuuInsatsu;
    }
    if (db.WriteSlip(&row) != 1) return false;
    if (out) *out = row;
    return true;
}

TanpyouSaveResult SaveTanpyouDocument(const TanpyouSaveInput& in)
{
    TanpyouSaveResult r;
    TanpyouJouhouRec header = *in.header;
    if (in.print.dated) (in.side == 1 ? header.seikyuuInsatsu : header.mitsumoriInsatsu) = in.print.printedOn;
    const bool writesRow = in.headerChanged || in.print.quotation || in.print.invoice;
    // Only a save that writes the ledger row opens the ledger for the unit to keep the row; any
    // other keeps no copy of it and names the document by its 件名 after a kill.
    CTanpyouDaityouDb ledger;
    CTanpyouDaityouDb* db = nullptr;
    if (writesRow && header.tanpyouCode != 0 && ledger.Open(1) == 1) db = &ledger;
    CTanpyouUnit unit;
    ClearLastSystemError();
    if (!unit.Begin(TanpyouUnitKind::Save, in.fileName ? in.fileName : "", db ? header.tanpyouCode : 0, {in.side}, db,
                    SjisFieldText(header.kenmei))) {
        // The cause the disk gave (a full disk, a refused folder) goes with it.
        const int err = LastSystemError();
        r.error = WithCause("保存を始められませんでした。", err ? SystemErrorText(err) : std::string());
        return r;
    }
    const auto fail = [&](int kind) {
        unit.RollBack(db);
        r.failedKind = kind;
        r.rowWritten = false;
        return r;
    };
    if (in.rowsChanged && !WriteTanpyouMeisaiFile(in.fileName, in.side, *in.rows, &r.error))
        return fail(kTanpyouMeisaiFile);
    if (!WriteTanpyouFukugouFile(in.fileName, in.side, *in.rows, *in.composites, &r.error)) return fail(kTanpyouFukugouFile);
    if (in.headerChanged && header.fileName[0] && CTanpyouFile::WriteJouhou(&header, in.side) != 1) {
        r.reported = true;  // the header's own message
        return fail(kTanpyouJouhouFile);
    }
    // A row that cannot be found or written stays as it was; the files are saved all the same.
    if (writesRow) r.rowWritten = UpdateTanpyouLedgerRow(header, in.print, &r.row, db);
    if (!WriteTanpyouOption(in.fileName, in.side, in.jisha)) {
        r.error.clear();
        return fail(kTanpyouOptionFile);
    }
    if (!unit.Commit()) {
        r.error = "保存を終えられませんでした。";
        return fail(0);
    }
    r.saved = true;
    return r;
}
