#include "ledger/SeikyuuTenki.h"

#include <cstring>
#include <limits>
#include <string>

#include "common/GoukeiKingaku.h"
#include "common/SoukatuGyou.h"
#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"
#include "platform/LittleEndian.h"

namespace {

constexpr const char* kHeaderUnreadable = "転記した工事情報を読み込み出来ません。";
constexpr const char* kNoRoom = "データがいっぱいで、税を挿入できません";
constexpr const char* kSummaryUnwritten = "総括表の書き込みができません。";

// Two's-complement sums and products without signed overflow: stored totals wrap at 64 bits.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapMul(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t Clamp128(__int128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Every row's four amounts, repetition rows included (the summary's AddRowAmounts leaves those
// to TakeRepeatAmounts); the posting's walk adds them where its rules say.
void Add(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    for (int k = 0; k < 4; ++k) total.amount[k] = WrapAdd(total.amount[k], row.amount[k]);
}
void Add(GoukeiKingakuRec& total, const GoukeiKingakuRec& other) { AddAmounts(total, other); }
void Multiply(GoukeiKingakuRec& total, std::int64_t factor)
{
    for (int k = 0; k < 4; ++k) total.amount[k] = WrapMul(total.amount[k], factor);
}
void SetAmounts(SoukatuGyouRec& row, const GoukeiKingakuRec& total)
{
    for (int k = 0; k < 4; ++k) row.amount[k] = total.amount[k];
}
GoukeiKingakuRec AmountsOf(const SoukatuGyouRec& row)
{
    GoukeiKingakuRec t;
    for (int k = 0; k < 4; ++k) t.amount[k] = row.amount[k];
    return t;
}

std::int32_t Param32(const SoukatuGyouRec& row, std::size_t offset) { return GetInt32(row.param + (offset - kSoukatuParam)); }
std::int64_t Param64(const SoukatuGyouRec& row, std::size_t offset) { return GetInt64(row.param + (offset - kSoukatuParam)); }

void SetCaption(SoukatuGyouRec& row, const std::string& cp932)
{
    std::memset(row.name, 0, sizeof row.name);
    CopySjisField(row.name, sizeof row.name, cp932);  // at most 47 bytes
}

// Rate expenses are computed on whole yen, half away from zero.
std::int64_t RateOf(std::int64_t base, std::int64_t rate) { return RoundCurrency(MulDiv(base, rate, 1'000'000), 1); }

int FolderOfSide(int side) { return side == kKoujiSideMitsumori ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu; }

}  // namespace

CSeikyuuTenki::CSeikyuuTenki() : rows_(kSoukatuRows) { zei_ = DefaultZeiSettei(); }

CSeikyuuTenki::~CSeikyuuTenki() = default;

void CSeikyuuTenki::ClearTotals()
{
    for (GoukeiKingakuRec* t : {&grand_, &koumoku_, &keihi_, &section_, &koumokuBase_, &keihiBase_, &all_,
                                &chained_[0], &chained_[1], &chained_[2]})
        ClearAmounts(*t);
    kousuu_ = 0;
    advance_ = 0;
}

bool CSeikyuuTenki::LoadSummary(std::string_view fileName, int folderKind)
{
    ClearTotals();
    rows_.assign(kSoukatuRows, SoukatuGyouRec{});
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SSK, kKoujiRead, fileName, folderKind)) return false;
    SoukatuGyouRec rec;
    while (file.ReadRaw165(&rec)) {
        // A row number outside the table is a damaged record: it is passed over.
        if (rec.rowNumber < 1 || rec.rowNumber > kSoukatuRows) continue;
        rec.name[sizeof rec.name - 1] = '\0';
        rec.bikou[sizeof rec.bikou - 1] = '\0';
        Row(rec.rowNumber) = rec;
        if (rec.kind == kSoukatuMaeuke) advance_ = rec.amount[0];
    }
    file.Close();
    return true;
}

bool CSeikyuuTenki::WriteSummary(std::string_view fileName, int folderKind) const
{
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SSK, kKoujiRewrite, fileName, folderKind)) return false;
    bool ok = true;
    for (int n = 1; n <= kSoukatuRows && ok; ++n) {
        SoukatuGyouRec rec = rows_[static_cast<std::size_t>(n - 1)];
        if (rec.kind == kSoukatuEmpty) continue;
        rec.rowNumber = static_cast<std::int16_t>(n);
        ok = file.WriteRaw165(&rec);
    }
    return file.Close() && ok;
}

void CSeikyuuTenki::Run(const SekisanDaityouRec& row)
{
    rows_.assign(kSoukatuRows, SoukatuGyouRec{});
    headerChanged_ = summaryChanged_ = false;
    // The name comes from a ledger row, which may come from a restored backup.
    const std::string name = SjisFieldText(row.fileName);
    if (!IsValidJobFileName(name) || !CKoujiFile::ReadHeader(&header_, name, kKoujiFolderSeikyuu)) {
        ShowMessage(kHeaderUnreadable);
        return;
    }
    const int folder = FolderOfSide(header_.side);
    if (!LoadSummary(name, folder)) return;  // no summary: no tax row, silently
    ZeiSettei().Load(zei_);
    if (zei_.seikyuuAri != 1 || header_.zeiMode != kZeiFuyou) return;

    const KoujiJouhouRec before = header_;
    header_.zeiMode = kZeiYou;
    if (!InsertTaxRow()) {
        // No tax row went in: the header keeps its flag, so it never claims a tax row it lacks.
        header_ = before;
        return;
    }
    if (!WriteSummary(name, folder)) {
        ShowMessage(kSummaryUnwritten);
        return;  // the header stays as it was, matching the summary left on disk
    }
    CKoujiFile::WriteNewHeader(&header_);
}

bool CSeikyuuTenki::InsertTaxRow()
{
    int grandRow = 0, discountRow = 0, taxRow = 0, advanceRow = 0, lastUsed = 0;
    for (int n = 1; n <= kSoukatuRows; ++n) {
        const SoukatuGyouRec& r = Row(n);
        if (r.kind == kSoukatuGoukei && Param32(r, kSoukatuGoukeiType) == 2) grandRow = n;
        if (r.kind == kSoukatuNebiki && Param32(r, kSoukatuNebikiType) == 4 && Param32(r, kSoukatuNebikiMethod) == 3)
            discountRow = n;
        if (r.kind == kSoukatuRitsu) taxRow = n;
        if (r.kind == kSoukatuMaeuke) advanceRow = n;
        if (r.kind != kSoukatuEmpty && r.kind != kSoukatuChuushaku) lastUsed = n;
    }
    const std::string taxName = SjisFieldText(zei_.name, sizeof zei_.name);
    if (taxRow != 0) {
        SetCaption(Row(taxRow), taxName);
        PutInt64(Row(taxRow).param + (kSoukatuRate - kSoukatuParam), zei_.rate);
        RecalcSummary();
        return true;
    }
    int p = discountRow ? discountRow : advanceRow ? advanceRow : grandRow ? grandRow : lastUsed + 1;
    if (lastUsed == 0) return false;
    if (p > 1 && p - 1 <= kSoukatuRows && Row(p - 1).kind == kSoukatuEmpty) p = p - 1;
    if (p < 1 || p > kSoukatuRows) return false;

    if (Row(p).kind != kSoukatuEmpty) {
        int empty = 0;
        for (int n = kSoukatuRows; n > p; --n)
            if (Row(n).kind == kSoukatuEmpty) {
                empty = n;
                break;
            }
        if (empty == 0) {
            ShowMessage(kNoRoom);
            return false;
        }
        for (int n = empty; n > p; --n) Row(n) = Row(n - 1);
    }
    SoukatuGyouRec tax{};
    SetCaption(tax, taxName);
    tax.kind = kSoukatuRitsu;
    PutInt64(tax.param + (kSoukatuRate - kSoukatuParam), zei_.rate);
    Row(p) = tax;
    RecalcSummary();
    return true;
}

void CSeikyuuTenki::RateExpense(SoukatuGyouRec& row, const GoukeiKingakuRec& base, std::int64_t rate) const
{
    const std::int64_t step = header_.hasuuSettei[2].step;
    for (int k = 0; k < 4; ++k) {
        std::int64_t x = RateOf(base.amount[k], rate);
        // Estimate amounts (1 and 3) go to the rate expenses' step; a part not above half a step
        // stays as it is.
        if ((k == 0 || k == 2) && step > 0 && x > step / 2) x = Clamp128((static_cast<__int128>(x) + step / 2) / step * step);
        row.amount[k] = x;
    }
}

void CSeikyuuTenki::RecalcSummary()
{
    enum class Marker { None, Item, Expense };
    Marker marker = Marker::None;
    ClearTotals();
    bool hasTax = false;
    int lastGrandRow = 0;

    for (int n = 1; n <= kSoukatuRows; ++n) {
        SoukatuGyouRec& row = Row(n);
        switch (row.kind) {
        case kSoukatuKoumoku:
            RecalcItemRowAmounts(row);
            for (GoukeiKingakuRec* t : {&grand_, &koumoku_, &section_, &koumokuBase_, &all_}) Add(*t, row);
            kousuu_ = WrapAdd(kousuu_, row.kousuu);
            marker = Marker::Item;
            break;
        case kSoukatuKeihi: {
            if (marker == Marker::Item) ClearAmounts(section_);
            const std::int32_t code = Param32(row, kSoukatuKeihiZokusei);
            const std::int64_t rate = Param64(row, kSoukatuKeihiRate);
            GoukeiKingakuRec base = koumoku_;
            switch (code) {
            case 2:
            case 9:
                RateExpense(row, Param32(row, kSoukatuKeihiBase) == 4 ? koumoku_ : grand_, rate);
                break;
            case 7:
                RateExpense(row, base, rate);
                chained_[0] = AmountsOf(row);
                break;
            case 6:
                Add(base, chained_[0]);
                RateExpense(row, base, rate);
                chained_[1] = AmountsOf(row);
                break;
            case 8:
                Add(base, chained_[0]);
                Add(base, chained_[1]);
                RateExpense(row, base, rate);
                chained_[2] = AmountsOf(row);
                break;
            default: break;  // amounts as entered
            }
            for (GoukeiKingakuRec* t : {&grand_, &keihi_, &section_, &keihiBase_, &all_}) Add(*t, row);
            marker = Marker::Expense;
            break;
        }
        case kSoukatuGoukei: {
            switch (Param32(row, kSoukatuGoukeiType)) {
            case 0:
                SetAmounts(row, koumoku_);
                row.kousuu = kousuu_;
                break;
            case 1: SetAmounts(row, keihi_); break;
            case 2:
                SetAmounts(row, grand_);
                if (advance_ > 0) {
                    row.amount[0] = WrapAdd(row.amount[0], -advance_);
                    row.amount[2] = WrapAdd(row.amount[2], -advance_);
                }
                lastGrandRow = n;
                break;
            case 3: SetAmounts(row, section_); break;
            case 4:
            case 6: SetAmounts(row, grand_); break;
            case 5: SetAmounts(row, koumoku_); break;
            default: break;
            }
            ClearAmounts(section_);
            break;
        }
        case kSoukatuNebiki: {
            const std::int32_t sub = Param32(row, kSoukatuNebikiType);
            const std::int32_t method = Param32(row, kSoukatuNebikiMethod);
            GoukeiKingakuRec base = AmountsOf(row);
            for (int k : {0, 2}) {
                std::int64_t a = 0;
                if (method == 1) {
                    a = Param64(row, kSoukatuNebikiAmount);
                } else if (method == 2) {
                    if (sub == 2) base = koumokuBase_;
                    else if (sub == 3) base = keihiBase_;
                    else if (sub == 4) base = all_;
                    const std::int64_t percent = Param64(row, kSoukatuNebikiRate) / 100;
                    a = Clamp128(static_cast<__int128>(base.amount[k]) * percent / 100'000'000 * kYen);
                } else if (method == 3) {
                    if (sub == 2) base = koumoku_;
                    else if (sub == 3) base = keihi_;
                    else if (sub == 4) base = grand_;
                    const std::int64_t unit = Param64(row, kSoukatuNebikiUnit);
                    if (unit >= 10 * kYen && base.amount[k] > unit) a = base.amount[k] % unit / kYen * kYen;
                }
                row.amount[k] = a < 0 ? 0 : a;
            }
            SubtractRowAmounts(grand_, row);
            SubtractRowAmounts(section_, row);
            if (sub == 2) {
                SubtractRowAmounts(koumoku_, row);
                ClearAmounts(koumokuBase_);
            } else if (sub == 3) {
                SubtractRowAmounts(keihi_, row);
                ClearAmounts(keihiBase_);
            }
            break;
        }
        case kSoukatuRitsu: {
            const std::int64_t rate = Param64(row, kSoukatuRate);
            // Tax is truncated to whole yen.
            for (int k = 0; k < 4; ++k)
                row.amount[k] = Clamp128(static_cast<__int128>(grand_.amount[k]) * rate / 100 / kYen / kYen * kYen);
            Add(grand_, row);
            hasTax = true;
            break;
        }
        case kSoukatuKurikaeshi: {
            const std::int64_t count = Param32(row, kSoukatuRepeatCount);
            kousuu_ = WrapMul(kousuu_, count);
            GoukeiKingakuRec repeated = koumoku_;
            Multiply(repeated, count);
            SetAmounts(row, repeated);
            row.kousuu = kousuu_;
            grand_ = repeated;
            for (GoukeiKingakuRec* t : {&koumoku_, &section_, &koumokuBase_, &all_}) Multiply(*t, count);
            marker = Marker::Item;
            break;
        }
        case kSoukatuMaeuke: advance_ = row.amount[0]; break;
        default: break;  // headings and comments carry no amounts
        }
    }

    if (advance_ > 0) {
        grand_.amount[0] = WrapAdd(grand_.amount[0], -advance_);
        grand_.amount[2] = WrapAdd(grand_.amount[2], -advance_);
    }
    if (hasTax)
        header_.zeiMode = kZeiYou;
    else if (header_.zeiMode == kZeiYou)
        header_.zeiMode = kZeiFuyou;
    if (lastGrandRow != 0)
        SetCaption(Row(lastGrandRow), Utf8ToCp932(header_.zeiMode == kZeiUchizeikomi ? "合  計 (税込み)" : "合           計")
                                          .value_or(std::string()));
    header_.mitsumoriGoukei1 = grand_.amount[0];
    header_.jikkouGoukei1 = grand_.amount[1];
    header_.mitsumoriGoukei2 = grand_.amount[2];
    header_.jikkouGoukei2 = grand_.amount[3];
    headerChanged_ = summaryChanged_ = true;
}
