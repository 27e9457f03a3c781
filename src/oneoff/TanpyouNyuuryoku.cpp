#include "oneoff/TanpyouNyuuryoku.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "oneoff/TanpyouFile.h"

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

bool UpdateTanpyouLedgerRow(const TanpyouJouhouRec& header, const TanpyouPrintResult& print, TanpyouDaityouRec* out)
{
    CTanpyouDaityouDb db;
    if (db.Open(1) != 1) return false;
    const std::int64_t key = header.tanpyouCode;
    TanpyouDaityouRec row;
    if (key == 0 || db.ReadSlip(&row, key) != 1 || row.key != key) return false;
    std::memcpy(row.kenmei, header.kenmei, sizeof row.kenmei);
    row.kenmei[sizeof row.kenmei - 1] = '\0';
    if (print.quotation) {
        row.mitsumoriKingaku = print.amounts[0];
        row.jikkouKingaku = print.amounts[1];
        row.mitsumoriInsatsu = header.mitsumoriInsatsu;
    }
    if (print.invoice) {
        row.seikyuuKingaku = print.amounts[0];
        row.jikkouKingaku = print.amounts[1];
        row.seikyuuInsatsu = header.seikyuuInsatsu;
    }
    if (db.WriteSlip(&row) != 1) return false;
    if (out) *out = row;
    return true;
}
