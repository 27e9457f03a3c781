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

std::int64_t Clamp(__int128 v)
{
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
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

SeikyuuKoujiLines::SeikyuuKoujiLines() = default;

int SeikyuuKoujiLines::LastLine() const
{
    return lines_.LastUsed();
}

bool SeikyuuKoujiLines::Load(std::string_view fileName, std::int32_t key)
{
    Clear();
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SEI, kKoujiRead, fileName, kKoujiFolderSeikyuu)) return false;
    file.SelectItem(key);
    SoukatuGyouRec rec;
    // At most a record per line: a longer chain is read no further.
    for (int read = 0; read < kSeikyuuLines && file.ReadSeikyuuKoujiRec(&rec); ++read) {
        const int n = rec.rowNumber;
        if (n < 1 || n > kSeikyuuLines) continue;
        // An empty line is all empty, whatever its record held: nothing of it is shown or saved.
        if (rec.kind == kSoukatuEmpty) rec = SoukatuGyouRec{};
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
    // The summary's rate expenses round the same way; one routine serves both.
    result = ApplyKeihiRate(rate, base, unit_);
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

const GoukeiKingakuRec* SeikyuuKoujiLines::TotalSource(int subKind) const
{
    switch (subKind) {
    case kSeikyuuChokusetsuKei:
    case kSeikyuuKoujiKei: return &direct_;
    case kSeikyuuKeihiKei: return &expense_;
    case kSeikyuuGoukei:
    case kSeikyuuKei: return &grand_;
    case kSeikyuuShoukei: return &subtotal_;
    case kSeikyuuChuukei: return &middle_;
    default: return nullptr;
    }
}

void SeikyuuKoujiLines::ComputeTotalRow(SoukatuGyouRec& line)
{
    const int subKind = RowInt32(line, kSoukatuGoukeiType);
    if (const GoukeiKingakuRec* source = TotalSource(subKind)) SetAmounts(line, *source);
    if (subKind == kSeikyuuChokusetsuKei) line.kousuu = kousuu_;
    if (subKind == kSeikyuuChuukei) middle_ = Zero();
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
    // 小計 and 中計 are filled by the next pass.
    if (subKind == kSeikyuuShoukei || subKind == kSeikyuuChuukei) return;
    if (const GoukeiKingakuRec* source = TotalSource(subKind)) SetAmounts(line, *source);
    if (subKind == kSeikyuuChokusetsuKei) line.kousuu = kousuu_;
}

bool SeikyuuKoujiLines::InsertTotal(int line, int subKind)
{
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
    if (items && !expenses && !zentai && !chokusetsuKei) bits |= kOfferLineKoujihi;
    if (expenses && !zentai && !keihiOrGoukei) bits |= kOfferLineKeihi;
    bool below = false;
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
    int place = hasuu ? hasuu : goukei ? goukei : lastUsed ? lastUsed + 1 : 0;
    if (place > 1 && lines_.IsEmpty(place - 1)) --place;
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
