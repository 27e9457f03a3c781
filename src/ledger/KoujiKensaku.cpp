/*
 * Answers a job search in a single walk over the ledger, testing each row by year, customer name
 * and job name, and collecting what the result list shows for the rows that pass. Customer names
 * come from a second database, drawer and cabinet names from lookups in the ledger itself. Both
 * are opened and closed within the call, and a ledger that does not open gives a count of 0 and no
 * hits.
 */
#include "ledger/KoujiKensaku.h"

#include "customers/TokuisakiDb.h"
#include "ledger/CabinetModel.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

int GetDocumentKind(const SekisanDaityouRec& row)
{
    // A valid 総合請求 date outranks the other two. A row with no valid date at all ends as 0, the
    // same as one with only an estimate date.
    if (IsValidLedgerDate(row.sougouSakusei)) return 2;
    const bool m = IsValidLedgerDate(row.mitsumoriSakusei);
    const bool s = IsValidLedgerDate(row.seikyuuSakusei);
    if (m && s) return 3;
    if (s) return 1;
    return 0;
}

namespace {

// Texts match at character boundaries only, so a letter never matches half of a double-byte
// character.
bool Contains(std::string_view hay, std::string_view needle)
{
    return needle.empty() || SjisFind(hay, needle) != std::string_view::npos;
}

}  // namespace

KoujiKensakuResult SearchJobs(const KoujiKensakuQuery& q, int limit)
{
    KoujiKensakuResult result;
    CTokuisakiDb customers;
    customers.Open(0);
    // Both files are opened for this one pass: read, not mapped.
    customers.Database().MapFile(false);
    const DaoReadGroup customerReads(customers.Database());
    CSekisanDaityouDb ledger;
    if (ledger.Open(0)) {
        ledger.ReadOnePass();
        constexpr int kDaityou = CSekisanDaityouDb::kDaityou;
        // This seek sets both the start and the index order of the walk; when it finds no row, the
        // loop is not entered.
        bool ok = ledger.Seek(kDaityou, 3, 9999, 3) != 0;
        SekisanDaityouRec row;
        if (ok) ok = ledger.ReadDaityou(row, 0) != 0;
        while (ok) {
            bool pass = q.yearValid && (q.year == 0 || q.year == row.nendo);
            TokuisakiRec customer{};
            bool customerRead = false;
            if (pass && customers.IsOpen()) {
                customerRead = customers.ReadByCode(row.tokuisakiCode, &customer) == 1;
                // A job whose customer cannot be read has no name to compare, so it passes only
                // when no customer text was asked for.
                pass = customerRead ? Contains(SjisFieldText(customer.name), q.customerText) : q.customerText.empty();
            }
            // The two lines are searched separately: with "AB" and "C" in them, the text "ABC"
            // does not match, although the hit's joined name reads so.
            if (pass)
                pass = Contains(SjisFieldText(row.kenmei1), q.nameText) || Contains(SjisFieldText(row.kenmei2), q.nameText);
            if (pass) {
                // Counted before the limit is looked at: 5003 matches with a limit of 5000 give
                // count 5003 and 5000 hits, and the last 3 cost no drawer lookups.
                ++result.count;
                if (static_cast<int>(result.hits.size()) < limit) {
                    KoujiKensakuHit h;
                    h.key = row.key;
                    h.name = SjisFieldText(row.kenmei1) + SjisFieldText(row.kenmei2);
                    h.nendo = row.nendo;
                    h.customerKnown = customerRead;
                    if (customerRead) h.customerName = SjisFieldText(customer.name);
                    h.kind = GetDocumentKind(row);
                    HikidashiRec drawer;
                    // The key is compared again so that only the drawer asked for is named. The
                    // cabinet is reached through the drawer, so cabinetKnown implies drawerKnown.
                    if (ledger.FindHikidashi(row.hikidashiKey, drawer) && drawer.key == row.hikidashiKey) {
                        h.drawerKnown = true;
                        h.drawerName = SjisFieldText(drawer.name);
                        CabinetRec cabinet;
                        if (ledger.FindCabinet(drawer.cabinetKey, cabinet) && cabinet.key == drawer.cabinetKey) {
                            h.cabinetKnown = true;
                            h.cabinetName = SjisFieldText(cabinet.name);
                        }
                    }
                    result.hits.push_back(std::move(h));
                }
            }
            // The end is tested between the move and the read, so no row is read past the last
            // one. A failed read also stops the walk, and the hits found so far are returned.
            ok = ledger.MoveNext(kDaityou) && !ledger.IsEOF(kDaityou) && ledger.ReadDaityou(row, 0);
        }
        ledger.Close();
    }
    customers.Close();
    return result;
}
