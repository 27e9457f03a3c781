/*
 * Walks the document rows once and tests each against the query, cheapest test first.
 * SearchTanpyou reads the ledgers into a map, then takes each row through ledger, year, ledger
 * name, subject and last the customer's name. Customers are read when first needed and kept for
 * the rest of the search. Hits are counted without bound but listed only up to the limit, in the
 * order of the walk.
 */
#include "oneoff/TanpyouKensaku.h"

#include <limits>
#include <optional>
#include <unordered_map>

#include "customers/TokuisakiDb.h"
#include "ledger/CabinetModel.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "platform/Cp932.h"

namespace {

constexpr int kKeyIndex = 0;
constexpr int kSeekFromFirst = 4;

// A hit counts only where it starts on a character boundary, so a letter never matches the
// second byte of a double-byte character.
bool Contains(std::string_view hay, std::string_view needle)
{
    // An empty search text matches everything, so a field left blank does not narrow the search.
    return needle.empty() || SjisFind(hay, needle) != std::string_view::npos;
}

}  // namespace

int MatchesSearchText(const TokuisakiRec& customer, std::string_view text)
{
    return Contains(SjisFieldText(customer.name), text) ? 1 : 0;
}

TanpyouKensakuResult SearchTanpyou(const TanpyouKensakuQuery& q, int limit)
{
    TanpyouKensakuResult result;
    CTokuisakiDb customers;
    customers.Open(0);
    CTanpyouDaityouDb db;
    if (!db.Open(0)) {
        customers.Close();
        return result;
    }
    result.ledgerOpened = true;

    // The ledgers once, not one seek per document.
    std::unordered_map<std::int64_t, std::string> ledgers;
    if (db.Seek(CTanpyouDaityouDb::kFolder, 0, 0, kSeekFromFirst) == 1) {
        TanpyouFolderRec f;
        while (!db.IsEOF(CTanpyouDaityouDb::kFolder) && db.ReadFolder(&f) == 1) {
            ledgers.emplace(f.key, SjisFieldText(f.name));
            if (!db.MoveNext(CTanpyouDaityouDb::kFolder)) break;
        }
    }
    // Customers as first asked for; nullopt for a code the master does not hold.
    std::unordered_map<std::int32_t, std::optional<TokuisakiRec>> known;
    // Misses are kept as well, so the master is asked once per code. The returned reference stays
    // valid while further customers are added, because an unordered_map does not move its elements
    // when it grows.
    auto customerOf = [&](std::int32_t code) -> const std::optional<TokuisakiRec>& {
        auto it = known.find(code);
        if (it != known.end()) return it->second;
        TokuisakiRec c{};
        std::optional<TokuisakiRec> found;
        if (customers.IsOpen() && customers.ReadByCode(code, &c) == 1) found = c;
        return known.emplace(code, found).first->second;
    };

    constexpr int kSlips = CTanpyouDaityouDb::kDaityou;
    TanpyouDaityouRec row;
    // No sort follows, so the order of this index is the order of the hits.
    bool ok = db.Seek(kSlips, kKeyIndex, std::numeric_limits<std::int64_t>::max(), kSeekFromFirst) == 1 &&
              !db.IsEOF(kSlips) && db.ReadSlip(&row, 0) == 1;
    while (ok) {
        const std::int64_t folderKey = row.folderKey;  // a copy: the record is packed
        const auto ledger = ledgers.find(folderKey);
        bool pass = ledger != ledgers.end() && q.yearValid && (q.year == 0 || q.year == row.nendo) &&
                    Contains(ledger->second, q.ledgerText);
        const std::string kenmei = pass ? SjisFieldText(row.kenmei) : std::string();
        const std::optional<TokuisakiRec>* customer = nullptr;
        // The customer is looked up only when the subject does not match; one of the two is
        // enough.
        if (pass && !q.nameText.empty() && !Contains(kenmei, q.nameText)) {
            customer = &customerOf(row.tokuisakiCode);
            pass = customer->has_value() && MatchesSearchText(**customer, q.nameText) == 1;
        }
        if (pass) {
            // Counting goes on past the limit: 5200 matches with a limit of 5000 give count 5200
            // and 5000 hits.
            ++result.count;
            if (static_cast<int>(result.hits.size()) < limit) {
                // Still unset when the subject matched or no name was asked for; rows beyond the
                // limit skip this lookup.
                if (!customer) customer = &customerOf(row.tokuisakiCode);
                TanpyouKensakuHit h;
                h.key = row.key;
                h.kenmei = kenmei;
                h.nendo = row.nendo;
                h.customerKnown = customer->has_value();
                if (h.customerKnown) h.customerName = SjisFieldText((*customer)->name);
                const bool m = IsValidLedgerDate(row.mitsumoriSakusei);
                const bool s = IsValidLedgerDate(row.seikyuuSakusei);
                // Both dates valid give 2, only the invoice date 1, and only the quotation date 0.
                // Neither also gives 0, which kindShown tells apart.
                h.kind = m && s ? 2 : s ? 1 : 0;
                h.kindShown = m || s;
                h.ledgerName = ledger->second;
                result.hits.push_back(std::move(h));
            }
        }
        ok = db.MoveNext(kSlips) && !db.IsEOF(kSlips) && db.ReadSlip(&row, 0) == 1;
    }
    db.Close();
    customers.Close();
    return result;
}
