/*
 * Builds, edits and computes the result sheet of one item, a fixed array of numbered rows in which
 * kind 0 means empty. BuildRows makes the rows anew from the pick-up and expense sources and puts
 * the user's own rows back among them. Edits that can move an amount end in Recompute, which walks
 * from top to bottom and collects sums in totals_, so a row's place decides what its total,
 * discount or rate sees. Load takes the stored amounts without recomputing; Save writes the rows
 * only when changed_ is set, but the adjustment key each time an item is loaded.
 */
#include "estimate/fukugou/FukugouSekisanTable.h"

#include <algorithm>
#include <cstring>

#include "common/HasuuSetteiRec.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "estimate/sheet/SheetRows.h"
#include "platform/Cp932.h"

namespace {

// The literals are UTF-8 while the record fields hold CP932. Text that cannot be converted becomes
// an empty string.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

void Add(MoneyPair& p, const SekisanKekkaRec& r)
{
    p.uri += r.uriKingaku;
    p.gen += r.genKingaku;
}

// Texts read from another company's files end inside their fields.
void BoundTexts(SekisanKekkaRec& r)
{
    TerminateSjisField(r.name);
    TerminateSjisField(r.kikaku);
    TerminateSjisField(r.tani);
    TerminateSjisField(r.bikou);
}

bool IsExpenseTotal(const SekisanKekkaRec& r)
{
    // The kind is tested first because the same tail bytes hold other data in other kinds, such as
    // the pick-up key of a composite row.
    return r.kind == kFukugouKekkaGoukei && KekkaGoukeiSubKind(r) == kFukugouGoukeiKeihi;
}

// The .FEX record: the adjustment key first, the rest zero.
struct FexRec {
    // The file layer moves this record as a block of 32 bytes: 4 for the key and 28 of zeros.
    std::int32_t chouseiKey = 0;
    unsigned char zero[28] = {};
};
static_assert(sizeof(FexRec) == 32);

}  // namespace

// The vector gets its full size once. Rows are then only cleared, overwritten or rotated, so row n
// stays at index n - 1.
CFukugouSekisanTable::CFukugouSekisanTable() : rows_(kFukugouKekkaRows)
{
    // Both total lines are off until the view hands its settings.
    goukei_.zairyouNashi = 1;
    goukei_.keihiNashi = 1;
}

void CFukugouSekisanTable::SetJob(std::string fileName, int folderKind)
{
    fileName_ = std::move(fileName);
    folderKind_ = folderKind;
}

// The sources are asked again at each rebuild, so they may change in between. The expense source
// is kept as a plain pointer and must outlive its use here. Either may be absent, and then it
// contributes no rows.
void CFukugouSekisanTable::SetSourceRows(std::function<const FukugouHiroiRec*()> hiroi, IKeihiHiroiSource* keihi)
{
    hiroi_ = std::move(hiroi);
    keihi_ = keihi;
}

void CFukugouSekisanTable::SetViewSettings(const GoukeiSetteiRec* rec)
{
    // A null pointer leaves the settings used so far.
    if (rec) goukei_ = *rec;
}

bool CFukugouSekisanTable::AnyUsed(int a, int b) const
{
    // The range is clipped to the sheet, and one that is empty after clipping counts as unused.
    for (int r = std::max(a, 1); r <= std::min(b, kFukugouKekkaRows); ++r)
        if (IsUsed(r)) return true;
    return false;
}

int CFukugouSekisanTable::LastUsedRow() const
{
    for (int r = kFukugouKekkaRows; r >= 1; --r)
        if (IsUsed(r)) return r;
    return 0;
}

std::int64_t CFukugouSekisanTable::HasuuStep(int item) const
{
    // Item 0 gives the step for the adjusted total in AdjustHasuu, item 2 the step for expense
    // amounts in Recompute.
    return job_.Step(item, header_.hasuuSettei);
}

bool CFukugouSekisanTable::SetChouseiKey(std::int32_t key)
{
    // The key names the expense row that takes the rounding difference in AdjustHasuu. Choosing
    // the same row again must not mark the sheet as changed.
    if (key == chouseiKey_) return false;
    chouseiKey_ = key;
    Recompute();
    changed_ = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Files

void CFukugouSekisanTable::Load(std::int32_t key)
{
    // Everything is emptied before a file is opened, so an item without stored rows shows an empty
    // sheet instead of the previous one.
    for (SekisanKekkaRec& r : rows_) ClearSekisanRow(r);
    restore_.clear();
    chouseiKey_ = 0;
    if (key != 0) {
        CKoujiFile file;
        if (file.Open(KoujiFileKind::FSK, kKoujiRead, fileName_, folderKind_)) {
            file.SelectItem(key);
            SekisanKekkaRec rec;
            for (int n = 0; n < kFukugouKekkaRows; ++n) {
                if (!file.ReadBugakeSekisanRec(&rec)) break;
                const int number = rec.rowNumber;
                // A record goes to the row number it carries, which keeps the gaps of the saved
                // sheet. Records with kind 0 or a number off the sheet are passed over; if two
                // share a number, the later one stays.
                if (rec.kind == 0 || !InRange(number)) continue;
                BoundTexts(rec);
                MutableRow(number) = rec;
            }
            file.Close();
        }
        CKoujiFile fex;
        if (fex.Open(KoujiFileKind::FEX, kKoujiRead, fileName_, folderKind_)) {
            fex.SelectItem(key);
            FexRec rec;
            // A failed read leaves the adjustment key at 0, meaning that no row was chosen.
            if (fex.ReadRec32(&rec)) chouseiKey_ = rec.chouseiKey;
            fex.Close();
        }
    }
    key_ = key;
    changed_ = false;
    notice_ = false;
}

bool CFukugouSekisanTable::Save(int& lastRow, std::string& error)
{
    // Stays 0 unless the rows were written and committed; then it is the number of the last used
    // row. With rows 1, 2 and 5 in use it becomes 5.
    lastRow = 0;
    error.clear();
    if (key_ == 0) return true;
    bool ok = true;
    if (changed_) {
        bool rowsOk = false;
        int last = 0;
        {
            CKoujiFile file;
            if (file.Open(KoujiFileKind::FSK, kKoujiUpdate, fileName_, folderKind_)) {
                file.SelectItem(key_);
                bool written = true;
                for (int r = 1; r <= kFukugouKekkaRows && written; ++r) {
                    if (!IsUsed(r)) continue;
                    // Row commands move whole records without touching their stored number, so it
                    // is set from the present place just before writing. Load relies on it to put
                    // the row back.
                    MutableRow(r).rowNumber = static_cast<std::int16_t>(r);
                    written = file.WriteBugakeSekisanRec(&Row(r));
                    last = r;
                }
                // The commit is tried only after every row was written, so a partial set of rows
                // is not committed.
                written = written && file.CommitItem() == KoujiCommitResult::Ok;
                // Close stands first so that it runs even when writing failed, and its own failure
                // counts too.
                rowsOk = file.Close() && written;
            }
        }
        if (rowsOk) {
            changed_ = false;
            lastRow = last;
        } else {
            error = SheetSaveError(KoujiFileKind::FSK, fileName_, folderKind_);
            ok = false;
        }
    }
    // The adjustment key goes whatever became of the rows.
    bool fexOk = false;
    {
        CKoujiFile fex;
        if (fex.Open(KoujiFileKind::FEX, kKoujiUpdate, fileName_, folderKind_)) {
            fex.SelectItem(key_);
            FexRec rec;
            rec.chouseiKey = chouseiKey_;
            const bool written = fex.WriteRec32(&rec) && fex.CommitItem() == KoujiCommitResult::Ok;
            fexOk = fex.Close() && written;
        }
    }
    if (!fexOk) {
        // A message about the rows, if there is one, stays; only one error is returned.
        if (error.empty()) error = SheetSaveError(KoujiFileKind::FEX, fileName_, folderKind_);
        ok = false;
    }
    return ok;
}

int CFukugouSekisanTable::ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    if (!directory) return 0;
    CKoujiFileReader rows;
    if (!rows.Open(KoujiFileKind::FSK, source)) return 1;
    CKoujiFileReader fex;
    // The .FEX file is optional. If it does not open, the items are still imported with adjustment
    // key 0.
    fex.Open(KoujiFileKind::FEX, source);
    if (!rows.LoadDirectory(directory)) return 1;
    for (int e = 0; e < kKoujiDirEntryCount; ++e) {
        const KoujiDirEntry& entry = directory[e];
        if (entry.key == 0 || entry.deleted != 0) continue;
        // The reader empties every row first and places the rows by their numbers (others skipped).
        rows.LoadFukugouSekisanRows(entry.key, rows_.data());
        for (SekisanKekkaRec& r : rows_) BoundTexts(r);
        // Made anew for each item, so a failed read cannot carry over the key of the item before.
        FexRec rec;
        if (fex.IsOpen()) fex.ReadRec32(entry.key, &rec);
        chouseiKey_ = rec.chouseiKey;
        key_ = entry.key;
        // Save skips the rows without this flag. The amounts are stored as read, since nothing is
        // recomputed here.
        changed_ = true;
        int last = 0;
        std::string error;
        Save(last, error);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

void CFukugouSekisanTable::SetProfit(SekisanKekkaRec& r) const
{
    // Both amounts must be final before this is called, and the profit must come first because the
    // rate is taken from it.
    r.rieki = r.uriKingaku - r.genKingaku;
    r.riekiRitsu = KeisanProfitRate(r.rieki, r.uriKingaku);
}

// Gives the amount a total row shows at this point of the walk. A 小計 covers what came since the
// last total row; sub-kinds without a case of their own, such as 中計 and 合計, show the running
// total.
MoneyPair CFukugouSekisanTable::TotalValue(int subKind, bool zairyouShown) const
{
    switch (subKind) {
    case kFukugouGoukeiZairyou: return totals_.zairyou;
    case kFukugouGoukeiShoukei: return totals_.sinceSub;
    case kFukugouGoukeiKeihi: {
        MoneyPair p = totals_.keihi;
        // Without a material total above it, the expense total includes the materials. With
        // materials of 1000 and expenses of 200 it shows 1200, but 200 once a material total has
        // been shown.
        if (!zairyouShown) {
            p.uri += totals_.zairyou.uri;
            p.gen += totals_.zairyou.gen;
        }
        return p;
    }
    default: return totals_.running;
    }
}

std::int64_t CFukugouSekisanTable::DiscountAmount(const SekisanKekkaRec& r) const
{
    // The row number is worked out from the address, so r must be an element of rows_ and not a
    // copy.
    const NebikiRec n = NebikiOf(static_cast<int>(&r - rows_.data()) + 1);
    std::int64_t rateBase = 0, fractionBase = 0;
    // The rate applies to a base gathered separately from the total that is passed for rounding,
    // because earlier discounts have already lowered that total. An unknown target leaves both at
    // 0.
    switch (n.kind) {
    case kFukugouNebikiZairyou:
        rateBase = totals_.zaiBase.uri;
        fractionBase = totals_.zairyou.uri;
        break;
    case kFukugouNebikiKeihi:
        rateBase = totals_.keihiBase;
        fractionBase = totals_.keihi.uri;
        break;
    case kFukugouNebikiSougou:
        rateBase = totals_.totalBase;
        fractionBase = totals_.running.uri;
        break;
    default: break;
    }
    return KeisanDiscount(n.method, n.amount, n.rate, n.unit, rateBase, fractionBase);
}

// Takes the amount already stored in the row off the sums, so that amount must be set before the
// call. Only the sales side is reduced; the cost sums stay as they are.
void CFukugouSekisanTable::SubtractDiscount(const SekisanKekkaRec& r)
{
    const std::int64_t amount = r.uriKingaku;
    totals_.running.uri -= amount;
    totals_.sinceSub.uri -= amount;
    const int target = KekkaInt32(r, kFukugouKekkaNebikiBlock);
    if (target == kFukugouNebikiZairyou) {
        totals_.zairyou.uri -= amount;
        // The next material discount takes its rate only from items below this one: with 1000
        // above this discount and 300 after it, its rate base is 300.
        ClearMoneyPair(totals_.zaiBase);
        totals_.zaiBaseCopy.uri -= amount;
    } else if (target == kFukugouNebikiKeihi) {
        totals_.keihi.uri -= amount;
    }
}

void CFukugouSekisanTable::ComputeKurikaeshi(SekisanKekkaRec& r)
{
    // Integer division keeps whole repetitions only, and the quantity is written back without its
    // fraction. With a running total of 1200 and 3 repetitions, the unit price becomes 1200 and
    // the amount 3600.
    const std::int64_t n = r.suuryou / kStepYen;
    r.suuryou = KeisanTimes(n, kStepYen);
    r.uriTanka = totals_.running.uri;
    r.genTanka = totals_.running.gen;
    r.uriKingaku = KeisanTimes(n, totals_.running.uri);
    r.genKingaku = KeisanTimes(n, totals_.running.gen);
    SetProfit(r);
}

// Adds the rounding difference of the running total to one expense row and then sums the rows
// before stopAt again. With a difference of 60, an expense of 500 becomes 560, and the total rows
// that cover it grow by the same 60.
void CFukugouSekisanTable::AdjustHasuu(int stopAt)
{
    const std::int64_t rise = KeisanHasuuRise(totals_.running.uri, HasuuStep(0));
    if (rise == 0) return;
    SekisanKekkaRec* target = nullptr;
    if (chouseiKey_ != 0)
        for (SekisanKekkaRec& r : rows_)
            if (r.kind == kFukugouKekkaKeihi && KekkaInt32(r, kFukugouKekkaKeihiKey) == chouseiKey_) {
                target = &r;
                break;
            }
    // Without a chosen row, or when its key is no longer on the sheet, the lowest expense row
    // whose attribute is kKeihiRitsu or kKeihiShokeihi takes the difference.
    for (int i = kFukugouKekkaRows; !target && i >= 1; --i) {
        SekisanKekkaRec& r = MutableRow(i);
        const int a = r.kind == kFukugouKekkaKeihi ? KekkaInt32(r, kFukugouKekkaZokusei) : 0;
        if (a == kKeihiRitsu || a == kKeihiShokeihi) target = &r;
    }
    // With no expense row to take the difference, the total stays as computed.
    if (!target) return;
    target->uriKingaku += rise;
    SetProfit(*target);
    // The totals again up to the repetition row, from the amounts as they stand.
    for (MoneyPair* p : {&totals_.running, &totals_.zairyou, &totals_.keihi, &totals_.sinceSub}) ClearMoneyPair(*p);
    bool zairyouShown = false;
    // The row at stopAt is left out because its amount is derived from these sums. Callers without
    // a repetition row pass one past the last row.
    for (int i = 1; i <= kFukugouKekkaRows && i < stopAt; ++i) {
        SekisanKekkaRec& r = MutableRow(i);
        switch (r.kind) {
        case kFukugouKekkaFukugou:
        case kFukugouKekkaNyuuryoku:
            Add(totals_.running, r);
            Add(totals_.zairyou, r);
            Add(totals_.sinceSub, r);
            break;
        case kFukugouKekkaGoukei: {
            // The changed expense can lie above a total row, so the totals computed earlier have
            // to be written again.
            const int sub = KekkaGoukeiSubKind(r);
            const MoneyPair v = TotalValue(sub, zairyouShown);
            if (sub == kFukugouGoukeiZairyou) zairyouShown = true;
            r.uriKingaku = v.uri;
            r.genKingaku = v.gen;
            // Profit follows the amounts: a total row's rate must match what it shows.
            SetProfit(r);
            ClearMoneyPair(totals_.sinceSub);
            break;
        }
        case kFukugouKekkaNebiki: SubtractDiscount(r); break;
        case kFukugouKekkaKeihi:
            ClearMoneyPair(totals_.sinceSub);
            Add(totals_.running, r);
            Add(totals_.keihi, r);
            Add(totals_.sinceSub, r);
            break;
        default: break;
        }
    }
}

// Walks the sheet once from top to bottom, filling each row from the sums gathered above it and
// then adding it to them. Total rows read the sums without adding to them. It may be called at any
// time, since the sums are cleared first.
void CFukugouSekisanTable::Recompute()
{
    ClearTotals();
    bool sawKurikaeshi = false;
    bool zairyouShown = false;
    for (int i = 1; i <= kFukugouKekkaRows; ++i) {
        SekisanKekkaRec& r = MutableRow(i);
        switch (r.kind) {
        case kFukugouKekkaFukugou:
        case kFukugouKekkaNyuuryoku:
            r.uriKingaku = KeisanAmount(r.suuryou, r.uriTanka);
            r.genKingaku = KeisanAmount(r.suuryou, r.genTanka);
            SetProfit(r);
            Add(totals_.running, r);
            Add(totals_.zairyou, r);
            Add(totals_.sinceSub, r);
            // Gathered apart from the material total, because discounts lower that total while a
            // rate needs the amount before them.
            totals_.zaiBase.uri += r.uriKingaku;
            totals_.zaiBase.gen += r.genKingaku;
            totals_.zaiBaseCopy = totals_.zaiBase;
            totals_.totalBase += r.uriKingaku;
            break;
        case kFukugouKekkaGoukei: {
            const int sub = KekkaGoukeiSubKind(r);
            const MoneyPair v = TotalValue(sub, zairyouShown);
            if (sub == kFukugouGoukeiZairyou) zairyouShown = true;
            r.uriKingaku = v.uri;
            r.genKingaku = v.gen;
            // Only the sum since the last total row starts again. Items of 1000 and 500, a 小計, an
            // item of 200 and another 小計 show 1500 and 200, while a 合計 below them shows 1700.
            ClearMoneyPair(totals_.sinceSub);
            SetProfit(r);
            break;
        }
        case kFukugouKekkaNebiki: {
            const std::int64_t amount = DiscountAmount(r);
            // A negative result becomes 0, so a discount row cannot raise the total.
            r.uriKingaku = std::max<std::int64_t>(amount, 0);
            r.genKingaku = 0;
            SubtractDiscount(r);
            const int target = KekkaInt32(r, kFukugouKekkaNebikiBlock);
            // Material and expense discounts lower the base of a later overall discount. An
            // overall discount does not, so two of them with a rate both work from the same base.
            if (target == kFukugouNebikiZairyou || target == kFukugouNebikiKeihi) totals_.totalBase -= r.uriKingaku;
            break;
        }
        case kFukugouKekkaKurikaeshi:
            // The total is adjusted before the first repetition row multiplies it, so the adjusted
            // figure is what gets repeated. Later repetition rows do not adjust again.
            if (!sawKurikaeshi) AdjustHasuu(i);
            sawKurikaeshi = true;
            ComputeKurikaeshi(r);
            // From here on the sheet counts from the repeated amount: after 3 times 1200, an
            // expense of 100 below brings the running total to 3700.
            totals_.running = {r.uriKingaku, r.genKingaku};
            totals_.zaiBase = totals_.zaiBaseCopy = {r.uriKingaku, r.genKingaku};
            totals_.totalBase = r.uriKingaku;
            break;
        case kFukugouKekkaKeihi: {
            const int attribute = KekkaInt32(r, kFukugouKekkaZokusei);
            // Rows without a rate keep the amounts they have; for fixed expenses BuildRows has
            // entered them.
            if (attribute != kKeihiNone && attribute != kKeihiKingaku) {
                // Only the low byte of the stored base is compared with the target codes.
                const int code = KekkaInt32(r, kFukugouKekkaBase) & 0xFF;
                MoneyPair base;
                // 材料費＋労務費 has no labour here: the material total, as the unit method takes it.
                if (code == kTaishouZairyou || code == kTaishouFukugou || code == kTaishouZairyouRoumu)
                    base = totals_.zairyou;
                else if (code == kTaishouUpToRow)
                    base = totals_.running;
                const std::int64_t rate = KekkaInt64(r, kFukugouKekkaRate);
                // The sales amount is rounded to the step for expenses; the cost amount below is
                // not.
                r.uriKingaku = KeisanUnitRound(KeisanRateAmount(base.uri, rate), HasuuStep(2));
                r.genKingaku = KeisanRateAmount(base.gen, rate);
            }
            SetProfit(r);
            Add(totals_.running, r);
            Add(totals_.keihi, r);
            Add(totals_.sinceSub, r);
            totals_.keihiBase += r.uriKingaku;
            totals_.totalBase += r.uriKingaku;
            break;
        }
        default: break;
        }
    }
    // Without a repetition row the adjustment comes after the last row and covers the whole sheet.
    if (!sawKurikaeshi) AdjustHasuu(kFukugouKekkaRows + 1);
}

// Takes only the two unit prices from the pick-up sheet, so names, quantities and the order of
// rows stay. A composite whose key is no longer found there keeps its last prices.
void CFukugouSekisanTable::RefreshPrices()
{
    const FukugouHiroiRec* picks = hiroi_ ? hiroi_() : nullptr;
    if (picks)
        for (SekisanKekkaRec& r : rows_) {
            if (r.kind != kFukugouKekkaFukugou) continue;
            const std::int64_t key = KekkaFukugouHiroiKey(r);
            for (int p = 0; p < kFukugouHiroiRows; ++p)
                if (key != 0 && picks[p].rowKey == key) {
                    r.uriTanka = picks[p].tanka;
                    r.genTanka = picks[p].genka;
                    break;
                }
        }
    Recompute();
    changed_ = true;
}

// ---------------------------------------------------------------------------------------------
// The rebuild

void CFukugouSekisanTable::MakeTotalRow(SekisanKekkaRec& r, int subKind, const std::string& nameCp932) const
{
    // The amounts stay empty here; the next Recompute fills them from the sub-kind.
    ClearSekisanRow(r);
    CopySjisField(r.name, nameCp932);
    r.kind = kFukugouKekkaGoukei;
    SetKekkaInt32(r, kFukugouKekkaGoukeiType, subKind);
}

std::string CFukugouSekisanTable::PerUnitName() const
{
    // With the unit m the name reads １m当り合計; without an item the unit is left out.
    const std::string unit = koumoku_ ? SjisFieldText(koumoku_->kurikaeshi.unit) : std::string();
    return Sjis("１") + unit + Sjis("当り合計");
}

// Generated rows are made again in a fixed order: composites, material total, expenses, expense
// total, final total. Rows the user added are then put back among them. The old rows must be
// copied before the table is cleared, because both those rows and the remarks of the expenses are
// taken from the copies.
void CFukugouSekisanTable::BuildRows()
{
    // 1. The old rows aside with their places; the table empty.
    std::vector<Kept> old;
    for (int i = 1; i <= kFukugouKekkaRows; ++i)
        if (IsUsed(i)) old.push_back({i, Row(i)});
    for (SekisanKekkaRec& r : rows_) ClearSekisanRow(r);
    ClearTotals();
    int n = 0;
    // The function below advances n without checking it, so this test, or an equal check on n, has
    // to come before each call.
    auto room = [&n] { return n < kFukugouKekkaRows; };
    auto next = [&]() -> SekisanKekkaRec& {
        SekisanKekkaRec& r = rows_[static_cast<std::size_t>(n++)];
        ClearSekisanRow(r);
        return r;
    };

    // 2. One row per composite.
    const FukugouHiroiRec* picks = hiroi_ ? hiroi_() : nullptr;
    int composites = 0;
    for (int p = 0; picks && p < kFukugouHiroiRows && room(); ++p) {
        const FukugouHiroiRec& h = picks[p];
        if (h.rowKey == 0) continue;
        SekisanKekkaRec& r = next();
        std::memcpy(r.name, h.hinmei, sizeof r.name);
        std::memcpy(r.kikaku, h.kikaku, sizeof r.kikaku);
        std::memcpy(r.tani, h.tani, sizeof r.tani);
        // The copied bytes may fill the whole field, so each text is closed inside it.
        TerminateSjisField(r.name);
        TerminateSjisField(r.kikaku);
        TerminateSjisField(r.tani);
        r.suuryou = h.suuryou;
        r.uriTanka = h.tanka;
        r.genTanka = h.genka;
        r.kind = kFukugouKekkaFukugou;
        // This key ties the row to its pick-up row: RefreshPrices finds the prices by it, and
        // CanEdit wants it before a quantity may be typed.
        SetKekkaInt64(r, kFukugouKekkaHiroiKey, h.rowKey);
        SetKekkaInt64(r, kFukugouKekkaFukugouKey, h.fukugouKey);
        ++composites;
    }

    // 3. The material total.
    if (composites > 0 && ViewSettings().zairyouNashi == 0 && room())
        MakeTotalRow(next(), kFukugouGoukeiZairyou, SjisFieldText(ViewSettings().zairyouName));

    // 4. Expenses; the last 現場経費 and the last 諸経費 after all others.
    const KeihiHiroiRec* kr = keihi_ ? keihi_->GetKeihiRows() : nullptr;
    bool expenses = false;
    if (kr) {
        auto make = [&](const KeihiHiroiRec& k) {
            SekisanKekkaRec& r = next();
            const int attribute = KeihiAttribute(k.master);
            CopySjisField(r.name, SjisFieldText(k.master.name));
            CopySjisField(r.tani, Sjis("式"));
            r.suuryou = kStepYen;
            r.kind = kFukugouKekkaKeihi;
            SetKekkaInt32(r, kFukugouKekkaZokusei, attribute);
            SetKekkaInt32(r, kFukugouKekkaBase, KeihiBase(k.master));
            SetKekkaInt64(r, kFukugouKekkaRate, k.master.rate);
            // The tail has 32 bits for this key, so it is shortened here and again in the
            // comparison below; both sides must be cut the same way.
            SetKekkaInt32(r, kFukugouKekkaKeihiKey, static_cast<std::int32_t>(k.rowKey));
            // Recompute does not calculate fixed expenses, so their amount has to be entered here.
            // Sales and cost get the same value, which makes the profit 0.
            if (attribute == kKeihiKingaku) {
                r.uriKingaku = k.master.amount;
                r.genKingaku = k.master.amount;
            }
            // Remarks live only on the result sheet, so they are carried over from the old row
            // with the same expense key.
            for (const Kept& o : old)
                if (o.rec.kind == kFukugouKekkaKeihi &&
                    KekkaInt32(o.rec, kFukugouKekkaKeihiKey) == static_cast<std::int32_t>(k.rowKey)) {
                    std::memcpy(r.bikou, o.rec.bikou, sizeof r.bikou);
                    break;
                }
            expenses = true;
        };
        int genba = -1, shokeihi = -1;
        for (int i = 0; i < kKeihiHiroiRows; ++i) {
            // Only the index of the latest row is kept for the two special kinds, so an earlier
            // one gets no row. Ordinary A, 現場経費 G1, ordinary B, 諸経費 S and 現場経費 G2 become A, B, G2,
            // S.
            if (kr[i].rowKey == 0) continue;
            const int a = KeihiAttribute(kr[i].master);
            if (a == kKeihiGenba) genba = i;
            else if (a == kKeihiShokeihi) shokeihi = i;
            else if (room()) make(kr[i]);
        }
        if (genba >= 0 && room()) make(kr[genba]);
        if (shokeihi >= 0 && room()) make(kr[shokeihi]);
    }

    // 5. The expense total.
    if (n > 0 && ViewSettings().keihiNashi == 0 && expenses && room())
        MakeTotalRow(next(), kFukugouGoukeiKeihi, SjisFieldText(ViewSettings().keihiName));

    // 7. The total, or the per-unit total and its repetition.
    if (n >= 1 && n <= kFukugouKekkaRows - 2) {
        const std::int32_t count = koumoku_ ? koumoku_->kurikaeshi.count : 0;
        if (count <= 0) {
            MakeTotalRow(next(), kFukugouGoukeiGoukei, Sjis("合　　　計"));
        } else {
            MakeTotalRow(next(), kFukugouGoukeiTani, PerUnitName());
            SekisanKekkaRec& r = next();
            CopySjisField(r.name, SjisFieldText(koumoku_->kurikaeshi.name));
            CopySjisField(r.tani, SjisFieldText(koumoku_->kurikaeshi.unit));
            r.kind = kFukugouKekkaKurikaeshi;
            r.suuryou = KeisanTimes(count, kStepYen);
        }
    }

    // 8. Kept rows back at their old places, in their old order.
    for (const Kept& o : old) {
        const SekisanKekkaRec& r = o.rec;
        const int sub = r.kind == kFukugouKekkaGoukei ? KekkaGoukeiSubKind(r) : -1;
        // Material, expense, final and per-unit totals are not kept, because the steps above have
        // already made them as needed; the old ones would appear twice.
        const bool keep = r.kind == kFukugouKekkaChuushaku || r.kind == kFukugouKekkaNebiki ||
                          r.kind == kFukugouKekkaNyuuryoku ||
                          (r.kind == kFukugouKekkaGoukei &&
                           (sub == kFukugouGoukeiShoukei || sub == kFukugouGoukeiKei ||
                            sub == kFukugouGoukeiNebikiShoukei || sub == kFukugouGoukeiChuukei));
        if (!keep) continue;
        const int count = static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                                          [](const SekisanKekkaRec& x) { return x.kind != 0; }));
        if (count >= kFukugouKekkaRows) break;
        const int last = LastUsedRow();
        // Inside the sheet the row is inserted and pushes the others down; beyond its end it goes
        // to its old place and leaves a gap. With rows 1 to 4 made, a comment from row 3 moves
        // rows 3 and 4 to 4 and 5, while one from row 9 simply returns to 9. Going upwards in row
        // number keeps rows already put back from moving.
        if (o.row <= last) InsertAt(o.row, r);
        else MutableRow(o.row) = r;
    }

    // 9.
    Recompute();
    // The kept rows belong to the old arrangement, and restoring them into the new one would put
    // them in wrong places.
    restore_.clear();
    changed_ = true;
}

// ---------------------------------------------------------------------------------------------
// Repetition and total rows

void CFukugouSekisanTable::ApplyKurikaeshi()
{
    // The search ends at the first repetition row, so the other two values describe only rows
    // above it. Comments do not count as content, so trailing ones end up below the new rows.
    int kuri = 0, perUnit = 0, lastContent = 0;
    for (int i = 1; i <= kFukugouKekkaRows; ++i) {
        const SekisanKekkaRec& r = Row(i);
        if (r.kind == kFukugouKekkaKurikaeshi) {
            kuri = i;
            break;
        }
        if (r.kind == kFukugouKekkaGoukei && KekkaGoukeiSubKind(r) == kFukugouGoukeiTani) perUnit = i;
        if (r.kind != 0 && r.kind != kFukugouKekkaChuushaku) lastContent = i;
    }
    const KurikaeshiBlock block = koumoku_ ? koumoku_->kurikaeshi : KurikaeshiBlock{};
    const std::string unit = SjisFieldText(block.unit);
    if (block.count <= 0) {
        // The repetition row goes first. It lies below the per-unit total, so removing it does not
        // shift that row's number.
        if (kuri) RemoveRow(kuri);
        if (perUnit) RemoveRow(perUnit);
    } else if (kuri) {
        SekisanKekkaRec& r = MutableRow(kuri);
        CopySjisField(r.name, SjisFieldText(block.name));
        CopySjisField(r.tani, unit);
        r.suuryou = KeisanTimes(block.count, kStepYen);
        if (perUnit) CopySjisField(MutableRow(perUnit).name, PerUnitName());
    } else {
        const int at = lastContent + 1;
        // Two rows are needed from here on, so the last row of the sheet cannot be the place.
        if (at <= kFukugouKekkaRows - 1 && OpenRowAt(at)) {
            SekisanKekkaRec r{};
            CopySjisField(r.name, SjisFieldText(block.name));
            CopySjisField(r.tani, unit);
            r.kind = kFukugouKekkaKurikaeshi;
            r.suuryou = KeisanTimes(block.count, kStepYen);
            MutableRow(at) = r;
            // The place is opened a second time, which pushes the repetition row down and puts the
            // per-unit total above it. With content down to row 6, the total ends in row 7 and the
            // repetition in row 8.
            if (OpenRowAt(at)) MakeTotalRow(MutableRow(at), kFukugouGoukeiTani, PerUnitName());
        }
    }
    Recompute();
    changed_ = true;
}

void CFukugouSekisanTable::SetGoukeiRows(const GoukeiSetteiRec& rec)
{
    goukei_ = rec;
    struct Line {
        // One loop serves both total lines. The size travels with the name because a plain pointer
        // no longer knows the length of its field.
        int sub;
        const char* name;
        std::size_t size;
        bool hidden;
    } lines[] = {
        {kFukugouGoukeiZairyou, rec.zairyouName, sizeof rec.zairyouName, rec.zairyouNashi != 0},
        {kFukugouGoukeiKeihi, rec.keihiName, sizeof rec.keihiName, rec.keihiNashi != 0},
    };
    for (const Line& line : lines) {
        int existing = 0;
        for (int i = 1; i <= kFukugouKekkaRows && existing == 0; ++i)
            if (Row(i).kind == kFukugouKekkaGoukei && KekkaGoukeiSubKind(Row(i)) == line.sub) existing = i;
        const std::string name = SjisFieldText(line.name, line.size);
        if (line.hidden) {
            if (existing) RemoveRow(existing);
            continue;
        }
        if (existing) {
            // Only the name is replaced, so a total the user has moved stays where it is.
            CopySjisField(MutableRow(existing).name, name);
            continue;
        }
        // A new line goes under the last row it sums up: the last composite or material discount
        // for the materials, the last expense row for the expenses. If there is none, the value
        // stays 0 and no line is made.
        int after = 0;
        for (int i = 1; i <= kFukugouKekkaRows; ++i) {
            const SekisanKekkaRec& r = Row(i);
            const bool material = r.kind == kFukugouKekkaFukugou ||
                                  (r.kind == kFukugouKekkaNebiki && KekkaInt32(r, kFukugouKekkaNebikiBlock) == kFukugouNebikiZairyou);
            if (line.sub == kFukugouGoukeiZairyou ? material : r.kind == kFukugouKekkaKeihi) after = i;
        }
        if (after > 0 && after < kFukugouKekkaRows && OpenRowAt(after + 1))
            MakeTotalRow(MutableRow(after + 1), line.sub, name);
    }
    Recompute();
    changed_ = true;
}

// ---------------------------------------------------------------------------------------------
// Cell edits

bool CFukugouSekisanTable::CanEdit(int row, int column) const
{
    if (!InRange(row)) return false;
    const SekisanKekkaRec& r = Row(row);
    const int k = r.kind;
    switch (column) {
    // Allowed even on an empty row, since SetText turns it into a comment row.
    case 1: case 2: return true;
    case 7: return k != 0;
    case 3:
        return (k == kFukugouKekkaFukugou && KekkaFukugouHiroiKey(r) != 0) || k == kFukugouKekkaChuushaku ||
               k == kFukugouKekkaKurikaeshi || k == kFukugouKekkaNyuuryoku;
    case 4: return k == kFukugouKekkaFukugou || k == kFukugouKekkaChuushaku || k == kFukugouKekkaNyuuryoku;
    case 5: return k == kFukugouKekkaNyuuryoku;
    case 8: return k == kFukugouKekkaNyuuryoku && !CostsHidden();
    default: return false;
    }
}

bool CFukugouSekisanTable::SetText(int row, int column, const std::string& cp932)
{
    restore_.clear();
    if (!InRange(row)) return false;
    SekisanKekkaRec& r = MutableRow(row);
    // Text typed into an empty row makes it a comment row first, so the row counts as used.
    if (r.kind == 0) {
        ClearSekisanRow(r);
        r.kind = kFukugouKekkaChuushaku;
    }
    switch (column) {
    case 1: CopySjisField(r.name, cp932); break;
    case 2: CopySjisField(r.kikaku, cp932); break;
    case 4:
        CopySjisField(r.tani, cp932);
        // A comment that gets a unit becomes a typed item and from then on takes part in the sums.
        if (r.kind == kFukugouKekkaChuushaku) r.kind = kFukugouKekkaNyuuryoku;
        break;
    case 7: CopySjisField(r.bikou, cp932); break;
    default: return false;
    }
    Recompute();
    changed_ = true;
    // True means that a field shared with the pick-up row was changed and has to be written back
    // there; false does not mean that the edit failed.
    return r.kind == kFukugouKekkaFukugou && column <= 4;
}

bool CFukugouSekisanTable::SetNumber(int row, int column, std::int64_t value)
{
    restore_.clear();
    // Unlike text, a number cannot start a new row.
    if (!IsUsed(row)) return false;
    SekisanKekkaRec& r = MutableRow(row);
    switch (column) {
    case 3:
        r.suuryou = value;
        if (r.kind == kFukugouKekkaChuushaku) r.kind = kFukugouKekkaNyuuryoku;
        break;
    case 5: r.uriTanka = value; break;
    case 8:
        if (CostsHidden()) return false;
        r.genTanka = value;
        break;
    default: return false;
    }
    Recompute();
    changed_ = true;
    // Of the numbers, only the quantity is shared with the pick-up row.
    return r.kind == kFukugouKekkaFukugou && column == 3;
}

// ---------------------------------------------------------------------------------------------
// Row commands

int CFukugouSekisanTable::EmptyRowBelow(int row) const
{
    // The lowest empty row is taken, so blank rows further up keep their place between their
    // neighbours as they move.
    for (int i = kFukugouKekkaRows; i > row; --i)
        if (!IsUsed(i)) return i;
    return 0;
}

bool CFukugouSekisanTable::ShiftDownFrom(int row)
{
    const int e = EmptyRowBelow(row);
    if (e == 0) return false;
    // Moves the empty row e up to this place and each row between down by one, so no used row is
    // lost. With row 550 empty, opening row 3 turns rows 3 to 549 into 4 to 550.
    std::rotate(rows_.begin() + (row - 1), rows_.begin() + (e - 1), rows_.begin() + e);
    ClearSekisanRow(MutableRow(row));
    return true;
}

bool CFukugouSekisanTable::OpenRowAt(int row)
{
    if (!InRange(row)) return false;
    // An empty row is used as it stands; only a used one makes the rows below move, and that fails
    // when no empty row lies below.
    return !IsUsed(row) || ShiftDownFrom(row);
}

void CFukugouSekisanTable::RemoveRow(int row)
{
    // The rotation carries the removed record to the end, where it is cleared, while the rows
    // below move up by one.
    std::rotate(rows_.begin() + (row - 1), rows_.begin() + row, rows_.end());
    ClearSekisanRow(rows_.back());
}

void CFukugouSekisanTable::InsertAt(int row, const SekisanKekkaRec& rec)
{
    // The last row drops: the rebuild checks the count first.
    std::rotate(rows_.begin() + (row - 1), rows_.end() - 1, rows_.end());
    MutableRow(row) = rec;
}

bool CFukugouSekisanTable::CanInsertBlank(int row) const
{
    // A blank makes sense only when a used row below it would move.
    return row >= 1 && row < kFukugouKekkaRows && AnyUsed(row + 1, kFukugouKekkaRows);
}

bool CFukugouSekisanTable::InsertBlank(int row)
{
    // Restore puts rows back only right after the delete or erase that kept them.
    restore_.clear();
    if (!InRange(row) || !ShiftDownFrom(row)) return false;
    notice_ = true;
    changed_ = true;
    return true;
}

// Empties the rows in place, so the rows below keep their numbers.
bool CFukugouSekisanTable::EraseRows(int a, int b)
{
    return RemoveRows(a, b, true);
}

// Closes the gap, so the rows below move up.
bool CFukugouSekisanTable::DeleteRows(int a, int b)
{
    return RemoveRows(a, b, false);
}

bool CFukugouSekisanTable::RemoveRows(int a, int b, bool erase)
{
    if (!InRange(a) || !InRange(b) || a > b) return false;
    restore_.clear();
    // Empty rows are kept as well, so that Restore can put the whole block back with its gaps.
    for (int i = a; i <= b; ++i) restore_.push_back({i, Row(i)});
    restoreMode_ = erase ? 0 : 1;
    if (AnyUsed(a, b)) notice_ = true;
    for (int i = a; i <= b; ++i) {
        // When deleting, the next row moves up into place a each time, so rows 4 to 6 go by
        // removing row 4 three times.
        if (erase) ClearSekisanRow(MutableRow(i));
        else RemoveRow(a);
    }
    Recompute();
    changed_ = true;
    return true;
}

bool CFukugouSekisanTable::Restore()
{
    if (restore_.empty()) return false;
    const int first = restore_.front().row;
    const int count = static_cast<int>(restore_.size());
    // After a delete the gap has to be opened again; after an erase the rows still have their
    // places and are just overwritten.
    if (restoreMode_ == 1) {
        // Rows pushed past the end are lost.
        const int shift = std::min(count, kFukugouKekkaRows - first + 1);
        // Brings rows from the end of the sheet to the gap, where the loop below overwrites them.
        // For deleted rows 4 to 6, the last three rows go there and the former row 4 becomes row
        // 7.
        std::rotate(rows_.begin() + (first - 1), rows_.end() - shift, rows_.end());
    }
    for (int i = 0; i < count && first + i <= kFukugouKekkaRows; ++i)
        MutableRow(first + i) = restore_[static_cast<std::size_t>(i)].rec;
    restore_.clear();
    Recompute();
    changed_ = true;
    return true;
}

bool CFukugouSekisanTable::CanInsertShoukei(int row) const
{
    // The same condition as in OpenRowAt, asked without moving anything.
    return InRange(row) && (!IsUsed(row) || EmptyRowBelow(row) != 0);
}

bool CFukugouSekisanTable::InsertShoukei(int row, int subKind)
{
    restore_.clear();
    if (!OpenRowAt(row)) return false;
    // The sub-kind also decides the amount: a 中計 shows the running total, a 小計 only what came
    // since the last total row.
    MakeTotalRow(MutableRow(row), subKind,
                 Sjis(subKind == kFukugouGoukeiChuukei ? "中       計" : "小       計"));
    Recompute();
    changed_ = true;
    return true;
}

// Suggests a discount target from the rows above the place. Materials alone suggest a material
// discount, expenses an expense discount. An overall discount, or the matching total line, already
// above rules the suggestion out, and the default target of the proposal stands.
FukugouNebikiProposal CFukugouSekisanTable::ProposeNebiki(int row) const
{
    bool material = false, expense = false, sougou = false, zaiTotal = false, keihiTotal = false;
    for (int i = 1; i < row && i <= kFukugouKekkaRows; ++i) {
        const SekisanKekkaRec& r = Row(i);
        if (r.kind == kFukugouKekkaFukugou || r.kind == kFukugouKekkaNyuuryoku) material = true;
        if (r.kind == kFukugouKekkaKeihi) expense = true;
        if (r.kind == kFukugouKekkaNebiki && KekkaInt32(r, kFukugouKekkaNebikiBlock) == kFukugouNebikiSougou) sougou = true;
        if (r.kind == kFukugouKekkaGoukei && KekkaGoukeiSubKind(r) == kFukugouGoukeiZairyou) zaiTotal = true;
        if (IsExpenseTotal(r)) keihiTotal = true;
    }
    FukugouNebikiProposal p;
    if (material && !expense && !sougou && !zaiTotal) p.target = kFukugouNebikiZairyou;
    else if (expense && !sougou && !keihiTotal) p.target = kFukugouNebikiKeihi;
    // Starts at the row itself, because inserting there would push it below the discount.
    for (int i = std::max(row, 1); i <= kFukugouKekkaRows; ++i) {
        const SekisanKekkaRec& r = Row(i);
        if (r.kind == kFukugouKekkaFukugou || r.kind == kFukugouKekkaNyuuryoku || r.kind == kFukugouKekkaGoukei ||
            r.kind == kFukugouKekkaKeihi ||
            (r.kind == kFukugouKekkaNebiki && KekkaInt32(r, kFukugouKekkaNebikiBlock) == kFukugouNebikiSougou)) {
            p.follows = true;
            break;
        }
    }
    return p;
}

NebikiRec CFukugouSekisanTable::NebikiOf(int row) const
{
    NebikiRec n;
    if (InRange(row))
        std::memcpy(&n, reinterpret_cast<const unsigned char*>(&Row(row)) + kFukugouKekkaNebikiBlock, sizeof n);
    return n;
}

bool CFukugouSekisanTable::InsertNebiki(int row, const std::string& nameCp932, const NebikiRec& block)
{
    restore_.clear();
    if (!InRange(row)) return false;
    int at = row;
    const bool material = block.kind == kFukugouNebikiZairyou;
    // A material discount is framed by two totals. Inserted at row 5, it puts 計 in row 5, the
    // discount in row 6 and 小計 in row 7. Other targets get the discount row alone.
    if (material) {
        if (!OpenRowAt(at)) return false;
        MakeTotalRow(MutableRow(at), kFukugouGoukeiKei, Sjis("計"));
        ++at;
    }
    if (!InRange(at) || !OpenRowAt(at)) {
        Recompute();
        changed_ = true;
        // For a material discount the 計 row is already in place, so the sheet has changed even
        // though the discount found no room.
        return material;
    }
    SekisanKekkaRec& r = MutableRow(at);
    ClearSekisanRow(r);
    CopySjisField(r.name, nameCp932);
    r.kind = kFukugouKekkaNebiki;
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + kFukugouKekkaNebikiBlock, &block, sizeof block);
    ++at;
    // The closing 小計 is left out when no row is free; the discount itself stays.
    if (material && InRange(at) && OpenRowAt(at)) MakeTotalRow(MutableRow(at), kFukugouGoukeiNebikiShoukei, Sjis("小       計"));
    Recompute();
    changed_ = true;
    return true;
}

// Changes only the discount row; the totals around it stay in place and get new amounts from
// Recompute.
bool CFukugouSekisanTable::RewriteNebiki(int row, const std::string& nameCp932, const NebikiRec& block)
{
    restore_.clear();
    if (!InRange(row) || Row(row).kind != kFukugouKekkaNebiki) return false;
    SekisanKekkaRec& r = MutableRow(row);
    CopySjisField(r.name, nameCp932);
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + kFukugouKekkaNebikiBlock, &block, sizeof block);
    Recompute();
    changed_ = true;
    return true;
}

bool CFukugouSekisanTable::InsertChuushaku(int row, const std::string& textCp932)
{
    restore_.clear();
    if (!OpenRowAt(row)) return false;
    SekisanKekkaRec& r = MutableRow(row);
    ClearSekisanRow(r);
    CopySjisField(r.name, textCp932);
    r.kind = kFukugouKekkaChuushaku;
    // A comment has no amount and leaves the order of the other rows alone, so nothing is
    // recomputed.
    changed_ = true;
    return true;
}

bool CFukugouSekisanTable::MoveRow(int from, int to)
{
    if (!IsUsed(from) || !InRange(to) || from == to) return false;
    // A used target makes the rows between give way: moving 5 to 2 pushes 2 to 4 down by one, and
    // moving 2 to 5 pulls 3 to 5 up by one. An empty target simply takes the row and leaves a gap
    // where it was.
    if (IsUsed(to)) {
        auto src = rows_.begin() + (from - 1);
        auto dst = rows_.begin() + (to - 1);
        if (to < from) std::rotate(dst, src, src + 1);
        else std::rotate(src, src + 1, dst + 1);
    } else {
        MutableRow(to) = Row(from);
        ClearSekisanRow(MutableRow(from));
    }
    restore_.clear();
    notice_ = true;
    // Sums depend on the order, so a moved total, discount or rate row may now cover different
    // rows.
    Recompute();
    changed_ = true;
    return true;
}
