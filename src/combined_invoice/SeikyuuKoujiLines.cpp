#include "combined_invoice/SeikyuuKoujiLines.h"

#include <limits>

#include "common/GoukeiKingaku.h"
#include "common/KoujiFile.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"

namespace {

std::int64_t Clamp(__int128 v)
{
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
}

// v rounded half up to whole yen, by truncating divisions (a negative amount rounds toward zero
// from .5 down).
std::int64_t HalfUpYen(std::int64_t v)
{
    return Clamp((static_cast<__int128>(v) + 5000) / kYen * kYen);
}

std::int64_t TruncYen(std::int64_t v)
{
    return v / kYen * kYen;
}

GoukeiKingakuRec Zero()
{
    return GoukeiKingakuRec{};
}

void SetAmounts(SoukatuGyouRec& line, const GoukeiKingakuRec& v)
{
    for (int k = 0; k < 4; ++k) line.amount[k] = v.amount[k];
}

std::string Sj(std::string_view utf8)
{
    return Utf8ToCp932(utf8).value_or(std::string());
}

}  // namespace

void RecalcInvoiceLineAmounts(SoukatuGyouRec& line)
{
    if (line.kind != kSoukatuKoumoku) return;
    const std::int64_t count = RowInt16(line, kSoukatuCount);
    for (int k = 0; k < 4; ++k) line.amount[k] = MulDiv(RowInt64(line, kSoukatuPerUnit + 8 * k), count, 1);
    line.kousuu = MulDiv(RowInt64(line, kSoukatuPerUnit + 32), count, 1);
}

std::int64_t ProfitOf(std::int64_t sale, std::int64_t cost)
{
    return Clamp(static_cast<__int128>(sale) - cost);
}

std::int64_t ProfitRateOf(std::int64_t sale, std::int64_t cost)
{
    if (sale == 0) return 0;
    const __int128 r = static_cast<__int128>(ProfitOf(sale, cost)) * 10000 / sale;
    return Clamp((r + 5) * 100 / 1000 * 1000);
}

std::string GoukeiLineName(int subKind)
{
    switch (subKind) {
    case kSeikyuuChokusetsuKei: return Sj("直接工事費計");
    case kSeikyuuKeihiKei: return Sj("経    費    計");
    case kSeikyuuGoukei: return Sj("合           計");
    case kSeikyuuShoukei: return Sj("小           計");
    case kSeikyuuKei:
    case kSeikyuuKoujiKei: return Sj("計");
    case kSeikyuuChuukei: return Sj("中           計");
    default: return {};
    }
}

std::string LastGoukeiName(int zeiMode)
{
    return zeiMode == 2 ? Sj("合  計 (税込み)") : Sj("合           計");
}

SeikyuuKoujiLines::SeikyuuKoujiLines() : lines_(kSeikyuuLines) {}

void SeikyuuKoujiLines::Clear()
{
    for (SoukatuGyouRec& l : lines_) l = SoukatuGyouRec{};
}

int SeikyuuKoujiLines::LastLine() const
{
    for (int n = kSeikyuuLines; n >= 1; --n)
        if (Line(n).kind != kSoukatuEmpty) return n;
    return 0;
}

bool SeikyuuKoujiLines::Load(std::string_view fileName, std::int32_t key)
{
    Clear();
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SEI, kKoujiRead, fileName, kKoujiFolderSeikyuu)) return false;
    file.SelectItem(key);
    SoukatuGyouRec rec;
    while (file.ReadSeikyuuKoujiRec(&rec)) {
        const int n = rec.rowNumber;
        if (n < 1 || n > kSeikyuuLines) continue;
        TerminateSjisField(rec.name);
        TerminateSjisField(rec.bikou);
        Line(n) = rec;
    }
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
        line.rowNumber = static_cast<std::int16_t>(n);
        ok = file.WriteSeikyuuKoujiRec(&line);
    }
    if (ok) ok = file.CommitItem() == KoujiCommitResult::Ok;
    return file.Close() && ok;
}

void SeikyuuKoujiLines::ResetAccumulators()
{
    grand_ = direct_ = expense_ = kyoutuu_ = genba_ = ippan_ = Zero();
    subtotal_ = middle_ = itemBase_ = expenseBase_ = itemExpenseBase_ = Zero();
    kousuu_ = advance_ = 0;
}

SeikyuuKoujiResult SeikyuuKoujiLines::Recalculate()
{
    enum class Block { None, Items, Expenses };
    ResetAccumulators();
    Block block = Block::None;
    bool tax = false;
    int lastGoukei = 0;
    for (int n = 1; n <= kSeikyuuLines; ++n) {
        SoukatuGyouRec& line = Line(n);
        switch (line.kind) {
        case kSoukatuKoumoku:
            for (GoukeiKingakuRec* t : {&grand_, &direct_, &subtotal_, &middle_, &itemBase_, &itemExpenseBase_})
                AddRowAmounts(*t, line);
            AddRunningTotal(line);
            block = Block::Items;
            break;
        case kSoukatuKeihi:
            if (block == Block::Items) subtotal_ = Zero();
            ComputeExpenseRow(line);
            for (GoukeiKingakuRec* t : {&grand_, &expense_, &subtotal_, &middle_, &expenseBase_, &itemExpenseBase_})
                AddRowAmounts(*t, line);
            block = Block::Expenses;
            break;
        case kSoukatuGoukei:
            ComputeTotalRow(line);
            if (RowInt32(line, kSoukatuGoukeiType) == kSeikyuuGoukei) lastGoukei = n;
            break;
        case kSoukatuNebiki: {
            ComputeDiscountRow(line);
            for (GoukeiKingakuRec* t : {&grand_, &subtotal_, &middle_}) SubtractRowAmounts(*t, line);
            const std::int32_t base = RowInt32(line, kSoukatuNebikiType);
            if (base == kNebikiBaseKoujihi) SubtractRowAmounts(direct_, line);
            if (base == kNebikiBaseKeihi) SubtractRowAmounts(expense_, line);
            break;
        }
        case kSoukatuRitsu:
            ComputeTaxRow(line);
            AddRowAmounts(grand_, line);
            AddRowAmounts(middle_, line);
            tax = true;
            break;
        case kSoukatuKurikaeshi:
            ComputeRepeatRow(line);
            TakeRepeatAmounts(grand_, line);
            for (GoukeiKingakuRec* t : {&direct_, &subtotal_, &middle_, &itemBase_, &itemExpenseBase_})
                ApplyRepeatRow(*t, line);
            block = Block::Items;
            break;
        case kSoukatuMaeuke: advance_ = line.amount[0]; break;
        default: break;  // empty lines, items of the other kind and notes
        }
    }
    if (advance_ > 0) {
        grand_.amount[0] = Clamp(static_cast<__int128>(grand_.amount[0]) - advance_);
        grand_.amount[2] = Clamp(static_cast<__int128>(grand_.amount[2]) - advance_);
    }
    if (lastGoukei > 0) CopySjisField(Line(lastGoukei).name, LastGoukeiName(zeiMode_));
    result_.grand = grand_;
    result_.kousuu = kousuu_;
    result_.hasTaxLine = tax;
    return result_;
}

void SeikyuuKoujiLines::AddRunningTotal(const SoukatuGyouRec& line)
{
    kousuu_ = Clamp(static_cast<__int128>(kousuu_) + line.kousuu);
}

void SeikyuuKoujiLines::ApplyRateToAmountPair(GoukeiKingakuRec& result, std::int64_t rate,
                                              const GoukeiKingakuRec& base) const
{
    for (int pair = 0; pair < 2; ++pair) {
        std::int64_t v = HalfUpYen(MulDiv(base.amount[2 * pair], rate, 1000000));
        if (unit_ > 0 && v > unit_ / 2) v = Clamp((static_cast<__int128>(v) + unit_ / 2) / unit_ * unit_);
        result.amount[2 * pair] = v;
        result.amount[2 * pair + 1] = HalfUpYen(MulDiv(base.amount[2 * pair + 1], rate, 1000000));
    }
}

void SeikyuuKoujiLines::ComputeExpenseRow(SoukatuGyouRec& line)
{
    const std::int64_t rate = RowInt64(line, kSoukatuKeihiRate);
    GoukeiKingakuRec result;
    switch (RowInt32(line, kSoukatuKeihiZokusei)) {
    case kZokuseiRitsuShitei:
    case kZokuseiSoukatsuShokeihi:
        ApplyRateToAmountPair(result, rate, RowInt32(line, kSoukatuKeihiBase) == kRitsuBaseChokusetsu ? direct_ : grand_);
        break;
    case kZokuseiKyoutuuKasetsu:
        ApplyRateToAmountPair(result, rate, direct_);
        kyoutuu_ = result;
        break;
    case kZokuseiGenbaKeihi: {
        GoukeiKingakuRec base = direct_;
        ApplyRateToAmountPair(result, rate, AddAmounts(base, kyoutuu_));
        genba_ = result;
        break;
    }
    case kZokuseiIppanKanri: {
        GoukeiKingakuRec base = direct_;
        ApplyRateToAmountPair(result, rate, AddAmounts(AddAmounts(base, kyoutuu_), genba_));
        ippan_ = result;
        break;
    }
    default: return;  // fixed amounts and the other attributes keep what they hold
    }
    SetAmounts(line, result);
}

void SeikyuuKoujiLines::ComputeDiscountRow(SoukatuGyouRec& line)
{
    const std::int32_t base = RowInt32(line, kSoukatuNebikiType);
    const std::int32_t mode = RowInt32(line, kSoukatuNebikiMethod);
    std::int64_t s[2] = {0, 0};
    if (mode == kNebikiGaku) {
        s[0] = s[1] = RowInt64(line, kSoukatuNebikiAmount);
    } else if (mode == kNebikiRitsu) {
        const GoukeiKingakuRec& b = base == kNebikiBaseKoujihi ? itemBase_
                                    : base == kNebikiBaseKeihi ? expenseBase_
                                                               : itemExpenseBase_;
        const std::int64_t u = RowInt64(line, kSoukatuNebikiRate) / 100;
        for (int i = 0; i < 2; ++i) s[i] = TruncYen(MulDiv(b.amount[2 * i], u, 10000));
    } else if (mode == kNebikiHasuu) {
        const GoukeiKingakuRec& b = base == kNebikiBaseKoujihi ? direct_ : base == kNebikiBaseKeihi ? expense_ : grand_;
        const std::int64_t unit = RowInt64(line, kSoukatuNebikiUnit);
        if (unit >= 10 * kYen)
            for (int i = 0; i < 2; ++i)
                if (b.amount[2 * i] > unit) s[i] = TruncYen(b.amount[2 * i] % unit);
    }
    line.amount[0] = s[0] > 0 ? s[0] : 0;
    line.amount[2] = s[1] > 0 ? s[1] : 0;
}

void SeikyuuKoujiLines::ComputeTaxRow(SoukatuGyouRec& line)
{
    ApplyRateRow(grand_, line);
}

void SeikyuuKoujiLines::ComputeTotalRow(SoukatuGyouRec& line)
{
    switch (RowInt32(line, kSoukatuGoukeiType)) {
    case kSeikyuuChokusetsuKei:
        SetAmounts(line, direct_);
        line.kousuu = kousuu_;
        break;
    case kSeikyuuKeihiKei: SetAmounts(line, expense_); break;
    case kSeikyuuGoukei:
    case kSeikyuuKei: SetAmounts(line, grand_); break;
    case kSeikyuuShoukei: SetAmounts(line, subtotal_); break;
    case kSeikyuuKoujiKei: SetAmounts(line, direct_); break;
    case kSeikyuuChuukei:
        SetAmounts(line, middle_);
        middle_ = Zero();
        break;
    default: break;
    }
    subtotal_ = Zero();
}

void SeikyuuKoujiLines::ComputeRepeatRow(SoukatuGyouRec& line)
{
    const std::int64_t n = RowInt32(line, kSoukatuRepeatCount);
    kousuu_ = MulDiv(kousuu_, n, 1);
    for (int k = 0; k < 4; ++k) line.amount[k] = MulDiv(direct_.amount[k], n, 1);
    line.kousuu = kousuu_;
}

void SeikyuuKoujiLines::MakeTotalRow(int subKind, SoukatuGyouRec& line) const
{
    line = SoukatuGyouRec{};
    line.kind = kSoukatuGoukei;
    SetRowInt32(line, kSoukatuGoukeiType, subKind);
    CopySjisField(line.name, GoukeiLineName(subKind));
    switch (subKind) {
    case kSeikyuuChokusetsuKei:
        SetAmounts(line, direct_);
        line.kousuu = kousuu_;
        break;
    case kSeikyuuKeihiKei: SetAmounts(line, expense_); break;
    case kSeikyuuGoukei:
    case kSeikyuuKei: SetAmounts(line, grand_); break;
    case kSeikyuuKoujiKei: SetAmounts(line, direct_); break;
    default: break;  // 小計 and 中計 are filled by the next pass
    }
}
