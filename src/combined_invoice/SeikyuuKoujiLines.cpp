/*
 * Moves one job's invoice lines between the 1040-slot table and its stored item, edits them and
 * derives totals from them. Load or RetakeFromEstimate fills the table, the insert and tax methods
 * change rows in place, and Save writes the rows out. Recalculate runs the summary pass and keeps
 * its totals in direct_, expense_ and result_, from which MakeTotalRow fills new total lines. The
 * editing methods do not run that pass themselves, so computed rows and totals are current only
 * after the caller runs Recalculate.
 */
#include "combined_invoice/SeikyuuKoujiLines.h"

#include <limits>

#include "common/GoukeiKingaku.h"
#include "common/KoujiFile.h"
#include "common/Money.h"
#include "common/MessageService.h"
#include "common/SoukatuGyou.h"
#include "platform/JobFileName.h"
#include "platform/Cp932.h"

namespace {

// Holds a 128-bit result at the nearer end of the 64-bit range; a plain cast could turn a huge
// profit into a loss.
std::int64_t Clamp(__int128 v)
{
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
}

void SetAmounts(SoukatuGyouRec& line, const GoukeiKingakuRec& v)
{
    for (int k = 0; k < 4; ++k) line.amount[k] = v.amount[k];
}

}  // namespace

std::int64_t ProfitOf(std::int64_t sale, std::int64_t cost)
{
    // One operand is widened before the subtraction, so the difference itself cannot overflow.
    return Clamp(static_cast<__int128>(sale) - cost);
}

std::int64_t ProfitRateOf(std::int64_t sale, std::int64_t cost)
{
    if (sale == 0) return 0;
    // Gives hundredths of a percent, finer digits cut off. The product is formed in 128 bits
    // because a large profit times 10000 does not fit 64. Sale 3000 and cost 2000 give 1000 ×
    // 10000 / 3000 = 3333.
    const __int128 r = static_cast<__int128>(ProfitOf(sale, cost)) * 10000 / sale;
    // Adding 5 rounds to the tenth, × 100 / 1000 drops the last digit, and × 1000 brings the
    // result to 10000 per percent: 3333 becomes 3338, then 333, then 333000 for 33.3 %.
    return Clamp((r + 5) * 100 / 1000 * 1000);
}

SeikyuuKoujiLines::SeikyuuKoujiLines() = default;

int SeikyuuKoujiLines::LastLine() const
{
    return lines_.LastUsed();
}

bool SeikyuuKoujiLines::Load(std::string_view fileName, std::int32_t key)
{
    // Cleared before the open, so that a failed open cannot leave another job's lines behind.
    Clear();
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SEI, kKoujiRead, fileName, kKoujiFolderSeikyuu)) return false;
    file.SelectItem(key);
    SoukatuGyouRec rec;
    // At most a record per line: a longer chain is read no further.
    for (int read = 0; read < kSeikyuuLines && file.ReadSeikyuuKoujiRec(&rec); ++read) {
        // The slot comes from the stored number, not the reading order: gaps stay empty, and of
        // two records with one number the later wins.
        const int n = rec.rowNumber;
        if (n < 1 || n > kSeikyuuLines) continue;
        // An empty line is all empty, whatever its record held: nothing of it is shown or saved.
        if (rec.kind == kSoukatuEmpty) rec = SoukatuGyouRec{};
        TerminateSjisField(rec.name);
        TerminateSjisField(rec.bikou);
        Line(n) = rec;
    }
    // The loop ends alike at the chain's end and on a failed read, and Failed tells the two apart.
    // After a failure midway the rows already stored stay in the table although false is returned.
    const bool ok = !file.Failed();
    file.Close();
    return ok;
}

bool SeikyuuKoujiLines::Save(std::string_view fileName, std::int32_t key)
{
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SEI, kKoujiUpdate, fileName, kKoujiFolderSeikyuu)) return false;
    file.SelectItem(key);
    bool ok = true;
    for (int n = 1; n <= kSeikyuuLines && ok; ++n) {
        SoukatuGyouRec& line = Line(n);
        if (line.kind == kSoukatuEmpty) continue;
        // Stamped with the present position, since inserted and removed rows shift the others and
        // Load places a record by this number.
        line.rowNumber = static_cast<std::int16_t>(n);
        ok = file.WriteSeikyuuKoujiRec(&line);
    }
    // The first failed write ends the loop and skips the commit.
    if (ok) ok = file.CommitItem() == KoujiCommitResult::Ok;
    // Close stands first so that it runs even when ok is already false.
    return file.Close() && ok;
}

SeikyuuKoujiResult SeikyuuKoujiLines::Recalculate()
{
    const SoukatuTotals totals = RecomputeSummary(Lines(), unit_, SoukatuRules::InvoiceLines);
    // Row 0 means the pass found no 合計, so there is no line to name.
    if (totals.lastGoukeiRow > 0)
        CopySjisField(Line(totals.lastGoukeiRow).name, SoukatuGoukeiCaption(kGoukeiGoukei, zeiMode_));
    // Kept for MakeTotalRow, which shows these figures until the next pass replaces them.
    direct_ = totals.items;
    expense_ = totals.keihi;
    result_.grand = totals.grand;
    result_.kousuu = totals.kousuu;
    result_.hasTaxLine = totals.zeiRow;
    return result_;
}

void SeikyuuKoujiLines::ApplyRateToAmountPair(GoukeiKingakuRec& result, std::int64_t rate,
                                              const GoukeiKingakuRec& base) const
{
    result = ApplyKeihiRate(rate, base, unit_);
}

// Resets the row, then picks its amounts by sub-kind. If the last pass left direct sales of 500
// and expenses of 80, sub-kind 1 shows 80, and 0 and 5 both show 500, but only 0 carries the
// labour. Before a first pass the amounts are zero.
void SeikyuuKoujiLines::MakeTotalRow(int subKind, SoukatuGyouRec& line) const
{
    line = SoukatuGyouRec{};
    line.kind = kSoukatuGoukei;
    SetRowInt32(line, kSoukatuGoukeiType, subKind);
    CopySjisField(line.name, SoukatuGoukeiCaption(subKind, kZeiFuyou));
    switch (subKind) {
    case kSeikyuuChokusetsuKei:
        SetAmounts(line, direct_);
        line.kousuu = result_.kousuu;
        break;
    case kSeikyuuKoujiKei: SetAmounts(line, direct_); break;
    case kSeikyuuKeihiKei: SetAmounts(line, expense_); break;
    case kSeikyuuGoukei:
    case kSeikyuuKei: SetAmounts(line, result_.grand); break;
    default: break;  // 小計 and 中計 are filled by the next pass
    }
}

bool SeikyuuKoujiLines::InsertTotal(int line, int subKind)
{
    // Room is made before Line(line) is filled, as otherwise the row standing there would be
    // overwritten.
    if (!lines_.MakeRoom(line)) return false;
    MakeTotalRow(subKind, Line(line));
    lines_.ClearRestore();
    return true;
}

bool SeikyuuKoujiLines::InsertDiscount(int line, std::string_view name, int base, int mode, std::int64_t amount,
                                       std::int64_t rate, std::int64_t unit)
{
    if (!lines_.MakeRoom(line)) return false;
    MakeNebikiRow(name, base, mode, amount, rate, unit, Line(line));
    lines_.ClearRestore();
    return true;
}

bool SeikyuuKoujiLines::InsertNote(int line, std::string_view text)
{
    if (!lines_.MakeRoom(line)) return false;
    SoukatuGyouRec& l = Line(line);
    l = SoukatuGyouRec{};
    l.kind = kSoukatuChuushaku;
    CopySjisField(l.name, text);
    lines_.ClearRestore();
    return true;
}

int SeikyuuKoujiLines::OfferedDiscounts(int line) const
{
    int items = 0, expenses = 0;
    bool zentai = false, chokusetsuKei = false, keihiOrGoukei = false;
    for (int n = 1; n < line && n <= kSeikyuuLines; ++n) {
        const SoukatuGyouRec& l = Line(n);
        if (l.kind == kSoukatuKoumoku || l.kind == kSoukatuMidashi) ++items;
        if (l.kind == kSoukatuKeihi) ++expenses;
        if (l.kind == kSoukatuNebiki && RowInt32(l, kSoukatuNebikiType) == kNebikiBaseZentai) zentai = true;
        if (l.kind == kSoukatuGoukei) {
            const int sub = RowInt32(l, kSoukatuGoukeiType);
            if (sub == kSeikyuuChokusetsuKei) chokusetsuKei = true;
            if (sub == kSeikyuuKeihiKei || sub == kSeikyuuGoukei) keihiOrGoukei = true;
        }
    }
    if (!items && !expenses) return 0;
    int bits = 0;
    // A discount on the whole closes both narrower ones; beyond that, an expense or the
    // direct-work total closes the work discount, and the expense total or 合計 closes the expense
    // discount.
    if (items && !expenses && !zentai && !chokusetsuKei) bits |= kOfferLineKoujihi;
    if (expenses && !zentai && !keihiOrGoukei) bits |= kOfferLineKeihi;
    bool below = false;
    // The row at the line itself counts as below, because an insert there would push it down. The
    // max keeps the row number valid for a line under 1.
    for (int n = std::max(line, 1); n <= kSeikyuuLines && !below; ++n) {
        const SoukatuGyouRec& l = Line(n);
        const int sub = RowInt32(l, kSoukatuGoukeiType);
        below = l.kind == kSoukatuKoumoku || l.kind == kSoukatuMidashi || l.kind == kSoukatuKeihi ||
                (l.kind == kSoukatuGoukei && (sub == kSeikyuuChokusetsuKei || sub == kSeikyuuKeihiKei)) ||
                (l.kind == kSoukatuNebiki && RowInt32(l, kSoukatuNebikiType) != kNebikiBaseZentai);
    }
    if (!below) bits |= kOfferLineZentai;
    return bits;
}

bool SeikyuuKoujiLines::ApplyTaxSetting(int mode, std::string_view taxName, std::int64_t rate)
{
    int tax = 0, hasuu = 0, goukei = 0, lastUsed = 0;
    // Each variable ends on the last matching row. Notes do not count as used, so a tax line can
    // go in ahead of trailing notes.
    for (int n = 1; n <= kSeikyuuLines; ++n) {
        const SoukatuGyouRec& l = Line(n);
        if (l.kind == kSoukatuRitsu) tax = n;
        if (l.kind == kSoukatuNebiki && RowInt32(l, kSoukatuNebikiType) == kNebikiBaseZentai &&
            RowInt32(l, kSoukatuNebikiMethod) == kNebikiHasuu)
            hasuu = n;
        if (l.kind == kSoukatuGoukei && RowInt32(l, kSoukatuGoukeiType) == kSeikyuuGoukei) goukei = n;
        if (l.kind != kSoukatuEmpty && l.kind != kSoukatuChuushaku) lastUsed = n;
    }
    lines_.ClearRestore();
    if (mode == 1 && tax) {
        CopySjisField(Line(tax).name, taxName);
        SetRowInt64(Line(tax), kSoukatuRate, rate);
        return true;
    }
    if (mode != 1) {
        if (tax) lines_.RemoveRow(tax);
        return true;
    }
    // The tax goes before the rounding discount, else before the 合計, else after the last used
    // line. A blank row just above is taken instead: with 合計 on 7 and 6 blank, the place is 6.
    int place = hasuu ? hasuu : goukei ? goukei : lastUsed ? lastUsed + 1 : 0;
    if (place > 1 && lines_.IsEmpty(place - 1)) --place;
    // Place 0 comes from a table of blanks and notes only: there is nothing to tax, and that
    // counts as success.
    if (!Table::InRange(place)) return true;
    if (!lines_.MakeRoom(place)) {
        ShowMessage(kSeikyuuTaxFull);
        return false;
    }
    SoukatuGyouRec& t = Line(place);
    t = SoukatuGyouRec{};
    CopySjisField(t.name, taxName);
    t.kind = kSoukatuRitsu;
    SetRowInt64(t, kSoukatuRate, rate);
    return true;
}

bool SeikyuuKoujiLines::RetakeFromEstimate(std::string_view estimateFileName)
{
    CKoujiFile ssk;
    std::vector<SoukatuGyouRec> read;
    // The name is checked first, so an invalid one is not opened.
    bool ok = IsValidJobFileName(estimateFileName) &&
              ssk.Open(KoujiFileKind::SSK, kKoujiRead, estimateFileName, kKoujiFolderMitsumori);
    if (ok) {
        SoukatuGyouRec rec;
        // At most a record per summary row: a larger file is read no further.
        while (read.size() < static_cast<std::size_t>(kSoukatuRows) && ssk.ReadRaw165(&rec)) read.push_back(rec);
        ok = !ssk.Failed();
        ssk.Close();
    }
    if (!ok) {
        ShowMessage(kSeikyuuEstimateUnreadable, kProductCaption, MsgIcon::Warning);
        return false;
    }
    // The table is untouched until the whole read has succeeded. A readable summary without
    // records therefore empties it and returns true.
    Clear();
    lines_.ClearRestore();
    for (SoukatuGyouRec& rec : read) {
        if (rec.rowNumber < 1 || rec.rowNumber > kSeikyuuLines) continue;
        TerminateSjisField(rec.name);
        TerminateSjisField(rec.bikou);
        Line(rec.rowNumber) = rec;
    }
    return true;
}
