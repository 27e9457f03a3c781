/*
 * Builds the one-off totals of a fiscal year from the ledger, and stores a document's payment
 * flag. LoadTanpyouShuukei seeks the year's first slip on the year index and steps on from there,
 * looking up the customer and testing the filter before MakeTanpyouShuukeiRow turns the slip into
 * display texts. The totals grow in the same branch that lists a row, so they cover exactly the
 * listed rows. WriteTanpyouNyuukin opens the ledger for itself and shares no state with a load.
 */
#include "oneoff/TanpyouShuukei.h"

#include "common/Money.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

constexpr int kKeyIndex = 0;
constexpr int kNendoIndex = 3;
constexpr int kSeekEqual = 2;

}  // namespace

const std::string& NyuukinText(bool paid)
{
    // Converted once, on the first call, and kept from then on, so the returned reference stays
    // valid; a failed conversion leaves the text empty.
    static const std::string ari = Utf8ToCp932("有").value_or(std::string());
    static const std::string nashi = Utf8ToCp932("無").value_or(std::string());
    return paid ? ari : nashi;
}

TanpyouShuukeiRow MakeTanpyouShuukeiRow(const TanpyouDaityouRec& row, const TokuisakiRec& customer,
                                        const TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
{
    TanpyouShuukeiRow r;
    r.key = row.key;
    r.amount[0] = row.mitsumoriKingaku;
    r.amount[1] = row.seikyuuKingaku;
    r.amount[2] = row.jikkouKingaku;
    r.cell[0] = SjisFieldText(row.kenmei);
    if (customer.code != 0) {
        r.cell[1] = SjisFieldText(customer.name);
        r.cell[2] = GetBunruiName(table, customer.bunrui);
    }
    r.cell[3] = SjisFieldText(row.mitsumoriNo);
    r.cell[4] = SjisFieldText(row.seikyuuNo);
    for (int i = 0; i < 3; ++i)
        if (r.amount[i] != 0) r.cell[5 + i] = ShuukeiAmountText(r.amount[i]);
    r.cell[8] = ShuukeiDateText(row.mitsumoriSakusei);
    r.cell[9] = ShuukeiDateText(row.mitsumoriInsatsu);
    r.cell[10] = ShuukeiDateText(row.seikyuuSakusei);
    r.cell[11] = ShuukeiDateText(row.seikyuuInsatsu);
    r.cell[12] = NyuukinText(row.nyuukin != 0);
    r.cell[13] = ShuukeiKeyText(row.key);
    return r;
}

TanpyouShuukeiResult LoadTanpyouShuukei(int year, const ShuukeiJouken& filter, int maxRows)
{
    TanpyouShuukeiResult result;
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots] = {};
    CTokuisakiDb customers;
    customers.LoadBunruiTable(table);
    customers.Open(0);  // shows its own message when it cannot; the rows are listed without names
    // Both files are opened for this one pass: read, not mapped.
    customers.Database().MapFile(false);
    const DaoReadGroup customerReads(customers.Database());

    CTanpyouDaityouDb db;
    if (!db.Open(0)) {
        customers.Close();
        return result;
    }
    db.ReadOnePass();
    result.ledgerOpened = true;
    constexpr int kSlips = CTanpyouDaityouDb::kDaityou;
    TanpyouDaityouRec row;
    bool ok = db.Seek(kSlips, kNendoIndex, year, kSeekEqual) == 1 && db.ReadSlip(&row, 0) == 1;
    // The year index keeps a year's slips together, so the first slip of another year ends the
    // pass.
    while (ok && row.nendo == year) {
        TokuisakiRec customer{};
        // Blanked again after a failed read, so that code 0 makes MakeTanpyouShuukeiRow leave
        // cells 1 and 2 empty.
        if (customers.IsOpen() && customers.ReadByCode(row.tokuisakiCode, &customer) != 1) customer = TokuisakiRec{};
        if (MatchesCriterion(filter, row.tokuisakiCode, customer) && static_cast<int>(result.rows.size()) < maxRows) {
            result.rows.push_back(MakeTanpyouShuukeiRow(row, customer, table));
            // Saturating, as each document's own total does: a sum past the range is no negative total.
            result.mitsumoriTotal = AddSaturating(result.mitsumoriTotal, row.mitsumoriKingaku);
            result.seikyuuTotal = AddSaturating(result.seikyuuTotal, row.seikyuuKingaku);
        }
        ok = db.MoveNext(kSlips) && !db.IsEOF(kSlips) && db.ReadSlip(&row, 0) == 1;
    }
    db.Close();
    customers.Close();
    return result;
}

int WriteTanpyouNyuukin(std::int64_t key, int paid)
{
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return 0;
    int stored = 0;
    // SetNyuukin is given no key: it works on the row this seek has found.
    if (db.Seek(CTanpyouDaityouDb::kDaityou, kKeyIndex, key, kSeekEqual) == 1 && !db.IsEOF(CTanpyouDaityouDb::kDaityou))
        stored = db.SetNyuukin(static_cast<std::uint8_t>(paid ? 1 : 0));
    db.Close();
    return stored;
}
