#include "combined_invoice/SougouSoukatsu.h"

#include <cstring>
#include <vector>

#include "combined_invoice/SougouKousei.h"
#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"

namespace {

bool IsTotal(const SougouSoukatsuRec& r, int subKind)
{
    return r.kind == kSoukatsuTotal && r.paramA == subKind;
}

// The same discount as the user made it: its name and parameters, whatever its row and figure.
bool SameDiscount(const SougouSoukatsuRec& a, const SougouSoukatsuRec& b)
{
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.paramA == b.paramA && a.paramB == b.paramB &&
           a.amount == b.amount && a.rate == b.rate && a.unit == b.unit;
}

}  // namespace

std::int64_t SoukatsuTaxRate(const SougouSoukatsuRec& row)
{
    std::int64_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&row) + offsetof(SougouSoukatsuRec, paramA), sizeof v);
    return v;
}

void SetSoukatsuTaxRate(SougouSoukatsuRec& row, std::int64_t rate)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&row) + offsetof(SougouSoukatsuRec, paramA), &rate, sizeof rate);
}

bool SougouSoukatsu::Load()
{
    table_.Clear();
    table_.ClearRestore();
    afterTotals_.clear();
    changed_ = false;
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SES, kKoujiRead, fileName_, kKoujiFolderSeikyuu)) return false;
    SougouSoukatsuRec rec;
    // At most a record per row: a larger file is read no further.
    for (int read = 0; read < kSoukatsuRows && file.ReadRaw147(&rec); ++read) {
        if (!Table::InRange(rec.rowNumber)) continue;
        // An empty row is all empty, whatever its record held: nothing of it is shown or saved.
        if (rec.kind == 0) {
            table_.Row(rec.rowNumber) = SougouSoukatsuRec{};
            continue;
        }
        TerminateSjisField(rec.name);
        TerminateSjisField(rec.bikou);
        table_.Row(rec.rowNumber) = rec;
    }
    file.Close();
    return true;
}

bool SougouSoukatsu::Save()
{
    if (!changed_) return true;
    CKoujiFile file;
    bool ok = file.Open(KoujiFileKind::SES, kKoujiRewrite, fileName_, kKoujiFolderSeikyuu);
    for (int r = 1; r <= kSoukatsuRows && ok; ++r) {
        if (table_.IsEmpty(r)) continue;
        SougouSoukatsuRec rec = table_.Row(r);
        rec.rowNumber = static_cast<std::int16_t>(r);
        ok = file.WriteRaw147(&rec);
    }
    if (file.IsOpen()) ok = file.Close() && ok;
    if (!ok) {
        ShowMessage(kSoukatsuNotSaved, kProductCaption, MsgIcon::Warning);
        return false;
    }
    changed_ = false;
    return true;
}

void SougouSoukatsu::MakeTotalRow(int subKind, SougouSoukatsuRec& row) const
{
    row = SougouSoukatsuRec{};
    row.kind = kSoukatsuTotal;
    row.paramA = subKind;
    CopySjisField(row.name, SoukatuGoukeiCaption(subKind, kZeiFuyou));
    if (subKind == kSoukatsuShoukei) return;
    row.sale = grandSale_;
    row.cost = grandCost_;
}

void SougouSoukatsu::ComputeDiscountRow(SougouSoukatsuRec& row) const
{
    const std::int64_t baseSale = row.paramA == kSoukatsuBaseKoujihi ? jobSale_ : grandSale_;
    row.sale = KeisanDiscount(row.paramB, row.amount, row.rate, row.unit, baseSale, baseSale);
    row.cost = 0;
}

void SougouSoukatsu::ComputeTaxRow(SougouSoukatsuRec& row) const
{
    // The tax as every summary takes it (ApplyRateRow), on the grand total's one pair.
    SoukatuGyouRec tax;
    tax.kind = kSoukatuRitsu;
    SetRowInt64(tax, kSoukatuRate, SoukatsuTaxRate(row));
    GoukeiKingakuRec grand;
    grand.amount[0] = grand.amount[2] = grandSale_;
    grand.amount[1] = grand.amount[3] = grandCost_;
    ApplyRateRow(grand, tax);
    row.sale = tax.amount[0];
    row.cost = tax.amount[1];
}

SougouSoukatsuResult SougouSoukatsu::Recalculate()
{
    grandSale_ = grandCost_ = jobSale_ = jobCost_ = kousuu_ = 0;
    bool tax = false, lines = false;
    int lastGoukei = 0;
    auto add = [](std::int64_t a, std::int64_t b) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
    };
    for (int r = 1; r <= kSoukatsuRows; ++r) {
        SougouSoukatsuRec& row = table_.Row(r);
        switch (row.kind) {
        case kSoukatsuJob:
            lines = true;
            grandSale_ = add(grandSale_, row.sale);
            grandCost_ = add(grandCost_, row.cost);
            jobSale_ = add(jobSale_, row.sale);
            jobCost_ = add(jobCost_, row.cost);
            kousuu_ = add(kousuu_, row.kousuu);
            break;
        case kSoukatsuTotal:
            if (row.paramA == kSoukatsuGoukei || row.paramA == kSoukatsuKei) {
                row.sale = grandSale_;
                row.cost = grandCost_;
            }
            if (row.paramA == kSoukatsuGoukei) lastGoukei = r;
            break;
        case kSoukatsuDiscount:
            ComputeDiscountRow(row);
            grandSale_ = add(grandSale_, -row.sale);
            grandCost_ = add(grandCost_, -row.cost);
            break;
        case kSoukatsuTax:
            ComputeTaxRow(row);
            grandSale_ = add(grandSale_, row.sale);
            grandCost_ = add(grandCost_, row.cost);
            tax = true;
            break;
        case kSoukatsuOther: lines = true; break;
        default: break;
        }
    }
    SougouSoukatsuResult result;
    result.sale = grandSale_;
    result.cost = grandCost_;
    // No tax row under composition rows is the user's deletion of it; with no composition row
    // there is nothing to tax yet, and the tax mode stays for the jobs that come back.
    result.zeiState = tax ? 1 : zeiMode_ == 1 && lines ? 0 : -1;
    if (lastGoukei)
        CopySjisField(table_.Row(lastGoukei).name, SoukatuGoukeiCaption(kGoukeiGoukei, zeiMode_));
    changed_ = true;
    return result;
}

SougouSoukatsuResult SougouSoukatsu::Rebuild(const SougouKousei& kousei)
{
    Table work;
    int n = 0;
    auto put = [&work, &n](const SougouSoukatsuRec& rec) {
        if (n >= kSoukatsuRows) return;
        ++n;
        work.Row(n) = rec;
        work.Row(n).rowNumber = static_cast<std::int16_t>(n);
    };
    // The user's discounts stay, as the notes do: a discount that vanished when a job was added
    // would raise the invoice's total, its print and the ledger's 請求金額 without a word. A 工事費
    // discount above the old totals keeps the composition row it followed, so that it is not
    // taken from jobs that stood below it; one on the whole (the 端数値引き among them) stays
    // after the last composition row, so that a job added at the end is counted in it; those
    // below the old totals stand just before the new 合計.
    int firstTotal = kSoukatsuRows + 1;
    for (int r = kSoukatsuRows; r >= 1; --r) {
        const SougouSoukatsuRec& old = table_.Row(r);
        if (old.kind == kSoukatsuTax || IsTotal(old, kSoukatsuGoukei) || IsTotal(old, kSoukatsuKei)) firstTotal = r;
    }
    // An emptied composition leaves no totals to tell the discounts after the tax (a 端数値引き of
    // the taxed total) from those before it: the ones that stood after the totals when it emptied
    // go back there, or the invoice's total would change when the jobs come back.
    bool afterTotals[kSoukatsuRows + 1] = {};
    for (int r = 1; r <= kSoukatsuRows; ++r) {
        const SougouSoukatsuRec& old = table_.Row(r);
        if (old.kind != kSoukatsuDiscount) continue;
        if (r >= firstTotal) {
            afterTotals[r] = true;
            continue;
        }
        for (auto it = afterTotals_.begin(); it != afterTotals_.end(); ++it)
            if (SameDiscount(*it, old)) {
                afterTotals[r] = true;
                afterTotals_.erase(it);
                break;
            }
    }
    afterTotals_.clear();
    struct Kept {
        int row;
        bool anchored;
        std::int32_t key;  // line key of the composition row above it
        bool whole;        // taken from everything above it, not from the jobs alone
        bool placed = false;
    };
    std::vector<Kept> followers;
    {
        bool anchored = false;
        std::int32_t key = 0;
        for (int r = 1; r < firstTotal; ++r) {
            const SougouSoukatsuRec& old = table_.Row(r);
            if (old.kind == kSoukatsuJob || old.kind == kSoukatsuOther) {
                anchored = true;
                key = old.paramA;
            } else if (old.kind == kSoukatsuDiscount && !afterTotals[r]) {
                followers.push_back({r, anchored, key, old.paramA == kSoukatsuBaseZentai});
            }
        }
    }
    auto putFollowers = [&](auto&& belongs) {
        for (Kept& f : followers)
            if (!f.placed && belongs(f)) {
                put(table_.Row(f.row));
                f.placed = true;
            }
    };
    // A 工事費 discount with no composition row above it keeps its place at the top while the
    // composition is empty; one on the whole never stands there: once the composition fills
    // again it would be taken from nothing and the invoice's total would rise without a word.
    int lines = 0;
    for (int line = 1; line <= kSougouKouseiRows; ++line) lines += kousei.Row(line).kind != kSougouEmpty ? 1 : 0;
    if (lines == 0) putFollowers([](const Kept& f) { return !f.anchored && !f.whole; });
    grandSale_ = grandCost_ = jobSale_ = jobCost_ = kousuu_ = 0;
    int made = 0;
    for (int line = 1; line <= kSougouKouseiRows && n < kSoukatsuRows; ++line) {
        const SougouKouseiRec& k = kousei.Row(line);
        if (k.kind == kSougouEmpty) continue;
        SougouSoukatsuRec row;
        const std::string number = SjisFieldText(k.number);
        const std::string name = std::string(static_cast<std::size_t>(CountHyphens(number)), ' ') + number + " " +
                                 SjisFieldText(k.name1) + SjisFieldText(k.name2);
        CopySjisField(row.name, name);
        row.paramA = k.lineKey;
        row.paramB = k.kind;
        if (k.kind == kSougouKouji) {
            row.kind = kSoukatsuJob;
            CopySjisField(row.bikou, SjisFieldText(k.bikou));
            row.sale = k.sale;
            row.cost = k.cost;
            row.kousuu = k.kousuu;
        } else {
            row.kind = kSoukatsuOther;
        }
        put(row);
        ++made;
        putFollowers([&k](const Kept& f) { return !f.whole && f.key == k.lineKey; });
    }
    // A 工事費 discount whose row left the composition follows the last of the jobs, where a new
    // one would be taken from them all: its figure may change, so the user is told. It goes
    // before the discounts on the whole, which are taken after every 工事費 discount.
    // One at the top (left there while the composition was empty) comes after the jobs as well.
    bool moved = false;
    for (const Kept& f : followers) moved = moved || (!f.placed && !f.whole);
    putFollowers([](const Kept& f) { return !f.whole; });
    putFollowers([](const Kept&) { return true; });
    if (made > 0) {
        // 計, tax and 合計 get their amounts from the pass at the end.
        if (n < kSoukatsuRows && zeiMode_ == 1) {
            SougouSoukatsuRec total;
            MakeTotalRow(kSoukatsuKei, total);
            put(total);
            SougouSoukatsuRec tax;
            tax.kind = kSoukatsuTax;
            CopySjisField(tax.name, taxName_);
            SetSoukatsuTaxRate(tax, taxRate_);
            put(tax);
        }
    }
    for (int r = 1; r <= kSoukatsuRows; ++r)
        if (afterTotals[r]) {
            put(table_.Row(r));
            if (made == 0) afterTotals_.push_back(table_.Row(r));
        }
    if (made > 0) {
        SougouSoukatsuRec goukei;
        MakeTotalRow(kSoukatsuGoukei, goukei);
        put(goukei);
        if (n < kSoukatsuRows) ++n;  // one empty row
    }
    for (int r = 1; r <= kSoukatsuRows; ++r)
        if (table_.Row(r).kind == kSoukatsuNote) put(table_.Row(r));
    for (int r = 1; r <= kSoukatsuRows; ++r) table_.Row(r) = work.Row(r);
    table_.ClearRestore();
    const SougouSoukatsuResult result = Recalculate();
    if (moved) ShowMessage(kSoukatsuDiscountMoved, kProductCaption, MsgIcon::Information);
    return result;
}

bool SougouSoukatsu::UpdateJobRow(std::int32_t key, std::int64_t sale, std::int64_t cost, std::int64_t kousuu)
{
    bool any = false;
    for (int r = 1; r <= kSoukatsuRows; ++r) {
        SougouSoukatsuRec& row = table_.Row(r);
        if (row.kind != kSoukatsuJob || row.paramA != key) continue;
        row.sale = sale;
        row.cost = cost;
        row.kousuu = kousuu;
        any = true;
    }
    if (any) Recalculate();
    return any;
}

int SougouSoukatsu::OfferedDiscounts(int row) const
{
    bool jobAbove = false, zentaiAbove = false;
    for (int r = 1; r < row && r <= kSoukatsuRows; ++r) {
        const SougouSoukatsuRec& x = table_.Row(r);
        if (x.kind == kSoukatsuJob || x.kind == kSoukatsuOther) jobAbove = true;
        if (x.kind == kSoukatsuDiscount && x.paramA == kSoukatsuBaseZentai) zentaiAbove = true;
    }
    if (!jobAbove) return 0;
    int bits = zentaiAbove ? 0 : kOfferKoujihi;
    bool below = false;
    for (int r = std::max(row, 1); r <= kSoukatsuRows && !below; ++r) {
        const SougouSoukatsuRec& x = table_.Row(r);
        below = x.kind == kSoukatsuJob || x.kind == kSoukatsuOther ||
                (x.kind == kSoukatsuDiscount && x.paramA != kSoukatsuBaseZentai);
    }
    if (!below) bits |= kOfferZentai;
    return bits;
}

bool SougouSoukatsu::InsertDiscount(int row, std::string_view name, int base, int mode, std::int64_t amount,
                                    std::int64_t rate, std::int64_t unit)
{
    if (!table_.MakeRoom(row)) return false;
    SougouSoukatsuRec d;
    CopySjisField(d.name, name);
    d.kind = kSoukatsuDiscount;
    d.paramA = base;
    d.paramB = mode;
    d.amount = amount;
    d.rate = rate;
    d.unit = unit;
    table_.Row(row) = d;
    table_.ClearRestore();
    Recalculate();
    return true;
}

bool SougouSoukatsu::ApplyTaxSetting(int mode)
{
    int tax = 0, hasuu = 0, goukei = 0, lastUsed = 0;
    for (int r = 1; r <= kSoukatsuRows; ++r) {
        const SougouSoukatsuRec& x = table_.Row(r);
        if (x.kind == kSoukatsuTax) tax = r;
        if (x.kind == kSoukatsuDiscount && x.paramA == kSoukatsuBaseZentai && x.paramB == 3) hasuu = r;
        if (IsTotal(x, kSoukatsuGoukei)) goukei = r;
        if (x.kind != kSoukatsuEmpty && x.kind != kSoukatsuNote) lastUsed = r;
    }
    bool placed = true;
    if (mode == 1 && tax) {
        CopySjisField(table_.Row(tax).name, taxName_);
        SetSoukatsuTaxRate(table_.Row(tax), taxRate_);
    } else if (mode == 1) {
        int place = hasuu ? hasuu : goukei ? goukei : lastUsed ? lastUsed + 1 : 0;
        if (place > 1 && table_.IsEmpty(place - 1)) --place;
        if (Table::InRange(place) && !table_.IsEmpty(place) && table_.EmptyBelow(place)) {
            table_.PushDown(place);
            MakeTotalRow(kSoukatsuKei, table_.Row(place));
            ++place;
        }
        if (Table::InRange(place)) {
            if (!table_.MakeRoom(place)) {
                ShowMessage(kSoukatsuTaxFull);
                placed = false;
            } else {
                SougouSoukatsuRec t;
                t.kind = kSoukatsuTax;
                CopySjisField(t.name, taxName_);
                SetSoukatsuTaxRate(t, taxRate_);
                table_.Row(place) = t;
            }
        }
    } else if (tax) {
        table_.RemoveRow(tax);
        if (tax > 1 && IsTotal(table_.Row(tax - 1), kSoukatsuKei)) table_.RemoveRow(tax - 1);
    }
    table_.ClearRestore();
    Recalculate();
    return placed;
}
