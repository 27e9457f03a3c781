/*
 * Lists the jobs of one fiscal year as rows of ready texts and adds up their estimate and invoice
 * amounts. FillShuukei loads the customer class table, walks the ledger by year, looks up each
 * job's customer and lets MatchesCriterion decide; MakeShuukeiRow then formats what is kept. The
 * key goes into the last cell as text, and ParseShuukeiKeyText turns such a text back into the
 * key.
 */
#include "ledger/SekisanShuukei.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "common/CurrencyText.h"
#include "common/Money.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

const std::string& KeishikiText(int keishiki)
{
    // Converted once, on the first call, and kept, so the returned reference stays valid. The
    // fourth, empty name serves any method outside 0 to 2.
    static const std::string names[] = {Sjis("歩掛計算"), Sjis("単体計算"), Sjis("複合計算"), std::string()};
    return names[keishiki >= 0 && keishiki <= 2 ? keishiki : 3];
}

}  // namespace

bool IsShuukeiDateSet(const PackedDate& date)
{
    // The year is not looked at; a month and day in range are enough.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

bool MatchesCriterion(const ShuukeiJouken& jouken, std::int32_t rowCustomerCode, const TokuisakiRec& customer)
{
    switch (jouken.kind) {
    case 0: return true;
    // Compares the ledger row's own code, so a job is found even when its customer could not be
    // read.
    case 1: return rowCustomerCode == jouken.tokuisakiCode;
    // The test for 0 keeps out the blank record that FillShuukei uses for an unread customer;
    // without it a row with code 0 would match a search for class 0.
    case 2: return customer.code != 0 && customer.code == rowCustomerCode && customer.bunrui == jouken.bunruiCode;
    default: return false;
    }
}

bool MatchesCriterion(const ShuukeiJouken& jouken, const SekisanDaityouRec& row, const TokuisakiRec& customer)
{
    return MatchesCriterion(jouken, row.tokuisakiCode, customer);
}

std::string GetBunruiName(const TokuisakiBunruiRec table[kTokuisakiBunruiSlots], std::int32_t code)
{
    // Code 0 marks an unused slot, so a customer without a class gets an empty name and not that
    // of the first free slot.
    for (int i = 0; i < kTokuisakiBunruiSlots; ++i)
        if (table[i].code != 0 && table[i].code == code) return SjisFieldText(table[i].name, sizeof table[i].name);
    return {};
}

std::string ShuukeiDateText(const PackedDate& date)
{
    // Years 1901 to 2998 are shown, as in "2024.03.05"; an unset date gives an empty cell.
    if (date.year < 1901 || date.year > 2998) return {};
    char out[32];
    std::snprintf(out, sizeof out, "%4.4d.%2.2d.%2.2d", date.year, date.month, date.day);
    return out;
}

std::string ShuukeiAmountText(std::int64_t amount) { return GroupedCurrencyText(RoundCurrency(amount, 1)); }

std::string ShuukeiKeyText(std::int64_t key) { return CurrencyText(key); }

std::int64_t ParseShuukeiKeyText(const std::string& text)
{
    // Text that does not parse gives 0, so a caller has to treat 0 as no job.
    return ParseCurrencyText(text, kCurrencyPlain).value_or(0);
}

ShuukeiRow MakeShuukeiRow(const SekisanDaityouRec& row, const TokuisakiRec& customer,
                          const TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
{
    ShuukeiRow r;
    r.key = row.key;
    r.kenmei1 = SjisFieldText(row.kenmei1);
    r.kenmei2 = SjisFieldText(row.kenmei2);
    r.nyuukin = row.nyuukin != 0;
    r.cell[0] = r.kenmei2.empty() ? r.kenmei1 : r.kenmei1 + " " + r.kenmei2;
    r.cell[1] = SjisFieldText(customer.name, sizeof customer.name);
    r.cell[2] = customer.code != 0 ? GetBunruiName(table, customer.bunrui) : std::string();
    r.cell[3] = SjisFieldText(row.mitsumoriNo);
    r.cell[4] = SjisFieldText(row.seikyuuNo);
    // An amount is shown only once its document has been printed. The third one, jikkouKingaku,
    // has no print date of its own and follows the estimate's.
    if (row.teishutsuKingaku != 0 && row.mitsumoriInsatsu.year != 0) r.cell[5] = ShuukeiAmountText(row.teishutsuKingaku);
    if (row.seikyuuKingaku != 0 && row.seikyuuInsatsu.year != 0) r.cell[6] = ShuukeiAmountText(row.seikyuuKingaku);
    if (row.jikkouKingaku != 0 && row.mitsumoriInsatsu.year != 0) r.cell[7] = ShuukeiAmountText(row.jikkouKingaku);
    r.cell[8] = KeishikiText(row.keishiki);
    r.cell[9] = ShuukeiDateText(row.mitsumoriSakusei);
    r.cell[10] = ShuukeiDateText(row.mitsumoriInsatsu);
    // A job without an invoice date shows the 総合 one instead. The creation and print dates choose
    // separately, so one cell may come from each.
    r.cell[11] = ShuukeiDateText(row.seikyuuSakusei.year <= 1900 ? row.sougouSakusei : row.seikyuuSakusei);
    r.cell[12] = ShuukeiDateText(row.seikyuuInsatsu.year <= 1900 ? row.sougouInsatsu : row.seikyuuInsatsu);
    static const std::string ari = Sjis("有"), nashi = Sjis("無");
    r.cell[13] = r.nyuukin ? ari : nashi;
    // The second title's length in bytes, not characters. Cell 0 joins both titles with a blank,
    // and this length tells where the second one starts; 0 means there is only one.
    r.cell[14] = std::to_string(r.kenmei2.size());
    r.cell[15] = ShuukeiKeyText(row.key);
    return r;
}

ShuukeiResult FillShuukei(int year, const ShuukeiJouken& jouken, int maxRows)
{
    ShuukeiResult result;
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots] = {};
    CTokuisakiDb customers;
    customers.LoadBunruiTable(table);
    customers.Open(0);  // shows its own message when it cannot
    // Both files are opened for this one pass: read, not mapped.
    customers.Database().MapFile(false);
    // The customers' look-ups in one read of their file, not one each.
    const DaoReadGroup customerReads(customers.Database());

    CSekisanDaityouDb db;
    // On this return `ledgerOpened` keeps its initial value, which lets the caller tell a ledger
    // that did not open from a year without jobs.
    if (!db.Open(0)) return result;
    db.ReadOnePass();
    result.ledgerOpened = true;
    SekisanDaityouRec row;
    // Room for the most rows listed at once: a row is large, and moving the rows each time the
    // list grows cost more than keeping the room.
    result.rows.reserve(static_cast<std::size_t>(std::max(maxRows, 0)));
    std::unordered_map<std::int32_t, TokuisakiRec> seen;
    bool ok = db.Seek(CSekisanDaityouDb::kDaityou, 3, year, 2) && db.ReadDaityou(row, 0);
    // The walk follows the year's index, so the first row of another year ends it.
    while (ok && row.nendo == year) {
        // One usable creation date of the three is enough; a job with none is neither listed nor
        // counted.
        if (IsShuukeiDateSet(row.mitsumoriSakusei) || IsShuukeiDateSet(row.seikyuuSakusei) ||
            IsShuukeiDateSet(row.sougouSakusei)) {
            // A year lists many jobs of few customers: each customer is read once per fill.
            const std::int32_t code = row.tokuisakiCode;  // a packed member, read by value
            auto cached = seen.find(code);
            if (cached == seen.end()) {
                TokuisakiRec c{};
                // A failed read may have left something in `c`, so it is blanked. The blank is
                // cached too, and a missing customer is looked up only once.
                if (customers.IsOpen() && customers.ReadByCode(code, &c) != 1) c = TokuisakiRec{};
                cached = seen.emplace(code, c).first;
            }
            const TokuisakiRec& customer = cached->second;
            if (MatchesCriterion(jouken, row, customer)) {
                // Counted before the limit is tested: with 5 matching jobs and maxRows 2,
                // `matched` is 5 while the rows and both totals cover the first 2.
                ++result.matched;
                if (static_cast<int>(result.rows.size()) < maxRows) {
                    result.rows.push_back(MakeShuukeiRow(row, customer, table));
                    // Saturating, as each job's own amount does: two jobs at the limit must not
                    // wrap round to a negative total.
                    if (row.mitsumoriInsatsu.year != 0)
                        result.mitsumoriTotal = AddSaturating(result.mitsumoriTotal, row.teishutsuKingaku);
                    // The same print-date condition as for cell 6, so the total agrees with the
                    // amounts shown in the rows.
                    if (row.seikyuuInsatsu.year != 0)
                        result.seikyuuTotal = AddSaturating(result.seikyuuTotal, row.seikyuuKingaku);
                }
            }
        }
        // A failed move or read also ends the loop, and the result then holds what was gathered so
        // far.
        ok = db.MoveNext(CSekisanDaityouDb::kDaityou) && !db.IsEOF(CSekisanDaityouDb::kDaityou) && db.ReadDaityou(row, 0);
    }
    return result;
}
