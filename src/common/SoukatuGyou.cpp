/*
 * Totals the rows of a job summary in one pass from top to bottom, the kind of each row deciding
 * whether it adds to, takes from, multiplies or shows the running totals. RecomputeSummary drives
 * the pass: the Compute helpers fill a row from the shared Running value, and the small row
 * routines then carry that row back into the totals. A row is worked out from what stands above
 * it, so changing the row order can change the results. The outcome is left both in the rows and
 * in the returned totals.
 */
#include "common/SoukatuGyou.h"

#include <cstring>
#include <limits>

#include "common/GoukeiKingaku.h"
#include "common/Money.h"
#include "platform/Cp932.h"

int CountHyphens(std::string_view text)
{
    int n = 0;
    // Bytes can be tested one at a time because the trail byte of a CP932 pair starts at 0x40 and
    // so cannot equal '-'.
    for (char c : text) {
        if (c == '\0') break;
        if (c == '-') ++n;
    }
    return n;
}

namespace {

// Stored totals wrap at 64 bits as they always have; unsigned arithmetic keeps that defined.
std::int64_t WrapAddAmount(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

void AddRowAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    // A repetition row already holds a whole multiplied total, so adding it would count the items
    // again.
    if (row.kind == kSoukatuKurikaeshi) return;
    for (int k = 0; k < 4; ++k) total.amount[k] = WrapAddAmount(total.amount[k], row.amount[k]);
}

// The target itself changes; the returned reference lets calls be nested, as the chained expenses
// do. Pass a copy where the original is still needed.
GoukeiKingakuRec& AddAmounts(GoukeiKingakuRec& target, const GoukeiKingakuRec& source)
{
    for (int k = 0; k < 4; ++k) target.amount[k] = WrapAddAmount(target.amount[k], source.amount[k]);
    return target;
}

void TakeRepeatAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuKurikaeshi) return;
    for (int k = 0; k < 4; ++k) total.amount[k] = row.amount[k];
}

void ApplyRepeatRow(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuKurikaeshi) return;
    const std::int64_t count = RowInt32(row, kSoukatuRepeatCount);
    for (int k = 0; k < 4; ++k) total.amount[k] = MulDiv(total.amount[k], count, 1);
}

void ApplyRateRow(const GoukeiKingakuRec& running, SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuRitsu) return;
    const std::int64_t rate = RowInt64(row, kSoukatuRate);
    // The rate is in millionths: 12,345 yen is held as 123,450,000, and at rate 100,000 (10%)
    // gives 12,345,000, which the division and multiplication by kYen cut to 12,340,000, or 1,234
    // yen.
    for (int k = 0; k < 4; ++k) row.amount[k] = MulDiv(running.amount[k], rate, 1000000) / kYen * kYen;
}

void RecalcItemRowAmountsHeld(SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuKoumoku) return;
    const std::int64_t count = RowInt16(row, kSoukatuCount);
    // The per-unit values are five consecutive 8-byte fields: k = 0 to 3 reads offsets 123 to 147,
    // and the labour hours follow at 155.
    for (int k = 0; k < 4; ++k) row.amount[k] = MulDiv(RowInt64(row, kSoukatuPerUnit + 8 * k), count, 1);
    row.kousuu = MulDiv(RowInt64(row, kSoukatuPerUnit + 32), count, 1);
}

SoukatuGyouRec* ClearSoukatuRows(SoukatuGyouRec* rows)
{
    if (!rows) return nullptr;
    // Kind 0 alone takes a row out of the totals, since RecomputeSummary passes over it whatever
    // amounts it still holds. The pointer must reach the full table.
    for (int i = 0; i < kSoukatuRows; ++i) rows[i].kind = kSoukatuEmpty;
    return rows;
}

void MakeNebikiRow(std::string_view name, std::int32_t type, std::int32_t method, std::int64_t amount,
                   std::int64_t rate, std::int64_t unit, SoukatuGyouRec& out)
{
    // The reset comes first so that no bytes of a former kind survive in the parameter area. The
    // name must therefore not be a view into this same row.
    out = SoukatuGyouRec{};
    CopySjisField(out.name, name);
    out.kind = kSoukatuNebiki;
    SetRowInt32(out, kSoukatuNebikiType, type);
    SetRowInt32(out, kSoukatuNebikiMethod, method);
    SetRowInt64(out, kSoukatuNebikiAmount, amount);
    SetRowInt64(out, kSoukatuNebikiRate, rate);
    SetRowInt64(out, kSoukatuNebikiUnit, unit);
}

namespace {

// Needed where rounding up to a step can carry a value past the 64-bit maximum; the nearer end is
// returned instead of a wrapped value.
std::int64_t Clamp128(__int128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::string Sj(const char* utf8)
{
    // A caption that cannot be converted becomes an empty string.
    return Utf8ToCp932(utf8).value_or(std::string());
}

bool IsGoukeiRow(const SoukatuGyouRec& row, int subKind)
{
    // The kind is tested first because the bytes at +115 mean something else in other kinds of
    // row.
    return row.kind == kSoukatuGoukei && RowInt32(row, kSoukatuGoukeiType) == subKind;
}

void SetAmounts(SoukatuGyouRec& row, const GoukeiKingakuRec& v)
{
    for (int k = 0; k < 4; ++k) row.amount[k] = v.amount[k];
}

std::int64_t WrapSubAmount(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// The running totals of one pass.
struct Running {
    // Discounts lower grand and, by type, items or keihi, but not gross, which stays the
    // percentage base for a discount on the whole.
    GoukeiKingakuRec grand, items, keihi, section, itemNebikiBase, keihiNebikiBase, gross;
    GoukeiKingakuRec middle;                  // since the last 中計 (invoice lines)
    GoukeiKingakuRec kyoutuu, genba, ippan;  // the chained rate expenses 7, 6, 8
    std::int64_t kousuu = 0;
    // Set when the advance row is reached, so a total row above that row does not see it.
    std::int64_t advance = 0;
};

void ComputeKeihi(SoukatuGyouRec& row, Running& t, std::int64_t step)
{
    const std::int64_t rate = RowInt64(row, kSoukatuKeihiRate);
    // A copy, because AddAmounts below changes its target and t.items must stay as it is.
    GoukeiKingakuRec base = t.items;
    switch (RowInt32(row, kSoukatuKeihiZokusei)) {
    case 2:
    // These results are not kept in the chain, so attributes 6, 7 and 8 do not build on them.
    case 9: SetAmounts(row, ApplyKeihiRate(rate, RowInt32(row, kSoukatuKeihiBase) == 4 ? t.items : t.grand, step)); break;
    case 7:
        t.kyoutuu = ApplyKeihiRate(rate, base, step);
        SetAmounts(row, t.kyoutuu);
        break;
    case 6:
        // Each link needs the earlier ones to stand higher in the table, otherwise they count as
        // zero. With items of 1,000,000 yen and 10% throughout, 7 gives 100,000, 6 gives 110,000
        // on 1,100,000, and 8 gives 121,000 on 1,210,000.
        t.genba = ApplyKeihiRate(rate, AddAmounts(base, t.kyoutuu), step);
        SetAmounts(row, t.genba);
        break;
    case 8:
        t.ippan = ApplyKeihiRate(rate, AddAmounts(AddAmounts(base, t.kyoutuu), t.genba), step);
        SetAmounts(row, t.ippan);
        break;
    default: break;  // fixed amounts and the other attributes keep what they hold
    }
}

void ComputeGoukei(SoukatuGyouRec& row, Running& t, SoukatuRules rules)
{
    const bool summary = rules == SoukatuRules::Summary;
    GoukeiKingakuRec v;
    switch (RowInt32(row, kSoukatuGoukeiType)) {
    case kGoukeiChokusetsu:
        v = t.items;
        // Of the total rows only this one receives labour hours; the others leave the field
        // untouched.
        row.kousuu = t.kousuu;
        break;
    case kGoukeiKeihi: v = t.keihi; break;
    case kGoukeiGoukei:
        v = t.grand;
        if (summary && t.advance > 0) {
            // Only the 見積 amount of each pair is reduced; the 実行 amounts at 1 and 3 stay in full.
            v.amount[0] = WrapSubAmount(v.amount[0], t.advance);
            v.amount[2] = WrapSubAmount(v.amount[2], t.advance);
        }
        break;
    case kGoukeiShoukei: v = t.section; break;
    case kGoukeiKei: v = t.grand; break;
    case kGoukeiChuukei:
        v = summary ? t.grand : t.middle;
        if (!summary) ClearAmounts(t.middle);
        break;
    case kGoukeiKoumokuKei: v = t.items; break;
    default:
        // An unknown sub-kind totals nothing: the summary shows zero, the invoice keeps the line.
        if (!summary) {
            // Returning here skips SetAmounts, so the row keeps its amounts, yet the section still
            // starts again as after any other total row.
            ClearAmounts(t.section);
            return;
        }
        break;
    }
    SetAmounts(row, v);
    ClearAmounts(t.section);
}

void ComputeNebiki(SoukatuGyouRec& row, const Running& t)
{
    const std::int32_t type = RowInt32(row, kSoukatuNebikiType);
    // A percentage takes the base since the last discount of its type, a remainder the total.
    const GoukeiKingakuRec& rateBase = type == kNebikiKoujihi ? t.itemNebikiBase : type == kNebikiKeihi ? t.keihiNebikiBase : t.gross;
    const GoukeiKingakuRec& fractionBase = type == kNebikiKoujihi ? t.items : type == kNebikiKeihi ? t.keihi : t.grand;
    // Only 見積 of each pair is computed; 実行 keeps what the row already holds.
    for (int k : {0, 2})
        row.amount[k] = KeisanDiscount(RowInt32(row, kSoukatuNebikiMethod), RowInt64(row, kSoukatuNebikiAmount),
                                       RowInt64(row, kSoukatuNebikiRate), RowInt64(row, kSoukatuNebikiUnit),
                                       rateBase.amount[k], fractionBase.amount[k]);
}

}  // namespace

GoukeiKingakuRec ApplyKeihiRate(std::int64_t rate, const GoukeiKingakuRec& base, std::int64_t step)
{
    GoukeiKingakuRec out;
    for (int pair = 0; pair < 2; ++pair) {
        std::int64_t uri = RoundCurrency(MulDiv(base.amount[2 * pair], rate, 1000000), 1);
        // A result at or below half the step is left in whole yen instead of dropping to zero, and
        // so is a negative one. With a step of 1,000 yen, 500 stays 500, 1,234 becomes 1,000 and
        // 1,500 becomes 2,000.
        if (step > 0 && uri > step / 2) uri = Clamp128((static_cast<__int128>(uri) + step / 2) / step * step);
        out.amount[2 * pair] = uri;
        out.amount[2 * pair + 1] = RoundCurrency(MulDiv(base.amount[2 * pair + 1], rate, 1000000), 1);
    }
    return out;
}

std::string SoukatuGoukeiCaption(int subKind, int zeiMode)
{
    switch (subKind) {
    case kGoukeiChokusetsu: return Sj("直接工事費計");
    case kGoukeiKeihi: return Sj("経    費    計");
    case kGoukeiGoukei: return zeiMode == kZeiUchizeikomi ? Sj("合  計 (税込み)") : Sj("合           計");
    case kGoukeiShoukei: return Sj("小           計");
    case kGoukeiKei:
    case kGoukeiKoumokuKei: return Sj("計");
    case kGoukeiChuukei: return Sj("中           計");
    default: return {};
    }
}

SoukatuTotals RecomputeSummary(SoukatuGyouRec* rows, const KoujiJouhouRec& header)
{
    return RecomputeSummary(rows, header.hasuuSettei[2].step, SoukatuRules::Summary);
}

SoukatuTotals RecomputeSummary(SoukatuGyouRec* rows, std::int64_t step, SoukatuRules rules)
{
    SoukatuTotals out;
    // A null table gives all-zero totals; otherwise the pointer must cover kSoukatuRows rows.
    if (!rows) return out;
    const bool summary = rules == SoukatuRules::Summary;
    Running t;
    int lastFlowKind = 0;  // the last row of kind 1, 3 or 8: an expense after items starts a section
    for (int r = 1; r <= kSoukatuRows; ++r) {
        SoukatuGyouRec& row = rows[r - 1];
        switch (row.kind) {
        case kSoukatuKoumoku:
            // The amounts must be renewed before the loop below adds them to the totals.
            if (summary) RecalcItemRowAmountsHeld(row);
            for (GoukeiKingakuRec* s : {&t.grand, &t.items, &t.section, &t.middle, &t.itemNebikiBase, &t.gross})
                AddRowAmounts(*s, row);
            t.kousuu = static_cast<std::int64_t>(static_cast<std::uint64_t>(t.kousuu) + static_cast<std::uint64_t>(row.kousuu));
            lastFlowKind = row.kind;
            break;
        case kSoukatuKeihi:
            // A 小計 below then covers the expenses alone. Further expenses in a run keep adding up,
            // because totals, discounts and tax rows do not change lastFlowKind.
            if (lastFlowKind == kSoukatuKoumoku || lastFlowKind == kSoukatuKurikaeshi) ClearAmounts(t.section);
            ComputeKeihi(row, t, step);
            // The items total is left out, so one expense does not raise the base of the next
            // except through the chain.
            for (GoukeiKingakuRec* s : {&t.grand, &t.keihi, &t.section, &t.middle, &t.keihiNebikiBase, &t.gross})
                AddRowAmounts(*s, row);
            lastFlowKind = row.kind;
            break;
        case kSoukatuGoukei:
            ComputeGoukei(row, t, rules);
            if (IsGoukeiRow(row, kGoukeiGoukei)) out.lastGoukeiRow = r;
            break;
        case kSoukatuNebiki: {
            ComputeNebiki(row, t);
            // The row's amounts have just been computed, and must be before they are taken off
            // here.
            for (GoukeiKingakuRec* s : {&t.grand, &t.section, &t.middle}) SubtractRowAmounts(*s, row);
            const std::int32_t type = RowInt32(row, kSoukatuNebikiType);
            if (type == kNebikiKoujihi) {
                SubtractRowAmounts(t.items, row);
                if (summary) ClearAmounts(t.itemNebikiBase);
            } else if (type == kNebikiKeihi) {
                SubtractRowAmounts(t.keihi, row);
                if (summary) ClearAmounts(t.keihiNebikiBase);
            }
            break;
        }
        case kSoukatuRitsu:
            // The rate is applied before the row joins the grand total, so a tax row is not taxed
            // on itself, while a second one would include the first.
            ApplyRateRow(t.grand, row);
            AddRowAmounts(t.grand, row);
            AddRowAmounts(t.middle, row);
            out.zeiRow = true;
            break;
        case kSoukatuKurikaeshi: {
            const std::int64_t count = RowInt32(row, kSoukatuRepeatCount);
            t.kousuu = MulDiv(t.kousuu, count, 1);
            // Taken from the items before the loop below multiplies them, or the count would apply
            // twice: items of 100 with count 3 give 300 here and 300 in t.items afterwards.
            for (int k = 0; k < 4; ++k) row.amount[k] = MulDiv(t.items.amount[k], count, 1);
            row.kousuu = t.kousuu;
            // The grand total becomes the repeated items, so expenses, discounts on the whole and
            // tax from above no longer count in it. t.keihi is not multiplied either.
            TakeRepeatAmounts(t.grand, row);
            for (GoukeiKingakuRec* s : {&t.items, &t.section, &t.middle, &t.itemNebikiBase, &t.gross}) ApplyRepeatRow(*s, row);
            lastFlowKind = row.kind;
            break;
        }
        // A later advance row replaces an earlier one; they are not summed.
        case kSoukatuMaeuke: t.advance = row.amount[0]; break;
        default: break;  // headings, comments and items of the other kind carry no amounts
        }
    }
    out.grand = t.grand;
    // Applied after the pass, so the advance counts here under both sets of rules and wherever its
    // row stands. Zero or negative advances change nothing.
    if (t.advance > 0) {
        out.grand.amount[0] = WrapSubAmount(out.grand.amount[0], t.advance);
        out.grand.amount[2] = WrapSubAmount(out.grand.amount[2], t.advance);
    }
    out.items = t.items;
    out.keihi = t.keihi;
    out.advance = t.advance;
    out.kousuu = t.kousuu;
    return out;
}
