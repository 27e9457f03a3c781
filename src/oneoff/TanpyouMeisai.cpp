/*
 * Reads, writes and calculates the rows of a one-off document. In memory a document is a list of
 * kTanpyouRows rows, where the index is the row number less one; the file holds only the filled
 * rows, each with its number. Composite rows carry a link key to a slot in a second file, written
 * from the same rows. TotalTanpyouRows goes once from top to bottom, rewrites the amounts in place
 * and puts the sums into the header, so it has to run again after a change to a row.
 */
#include "oneoff/TanpyouMeisai.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "common/Money.h"
#include "oneoff/TanpyouFile.h"
#include "platform/Cp932.h"

namespace {

template <std::size_t N>
void Terminate(char (&field)[N])
{
    // Bounded by its width, and the bytes after the first NUL cleared so that a rewrite is clean.
    const std::size_t n = strnlen(field, N - 1);
    // At least the last byte is cleared, so a field of 8 bytes filled to the end keeps 7 of them.
    std::memset(field + n, 0, N - n);
}

template <std::size_t N>
void CopyText(char (&to)[N], const char* from, std::size_t fromSize)
{
    CopySjisField(to, SjisFieldText(from, fromSize));
}

// Sums and differences of amounts saturate at the ends of the 64-bit range, as the combined
// invoice's lines do: rows read from a file may hold any amount.
std::int64_t Clamp(__int128 v)
{
    // The sum is formed in 128 bits, where two 64-bit values cannot overflow, and only then cut:
    // the largest amount plus 1 stays the largest amount.
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
}

void Add(std::int64_t& to, std::int64_t v) { to = Clamp(static_cast<__int128>(to) + v); }
void Subtract(std::int64_t& from, std::int64_t v) { from = Clamp(static_cast<__int128>(from) - v); }

// The running sum counts from the top of the document, the section from the last subtotal.
void AddBoth(TanpyouTotals& running, TanpyouTotals& section, std::int64_t sale, std::int64_t cost)
{
    Add(running.sale, sale);
    Add(running.cost, cost);
    Add(section.sale, sale);
    Add(section.cost, cost);
}

// One of a material's four prices, read by value (the record is byte-packed).
std::int64_t PackedPrice(const ZairyouShousaiRec& m, std::size_t arrayOffset, int rank)
{
    std::int64_t v = 0;
    // The rank is not checked here; the caller must keep it between 0 and 3.
    std::memcpy(&v, reinterpret_cast<const char*>(&m) + arrayOffset + static_cast<std::size_t>(rank) * sizeof v, sizeof v);
    return v;
}

}  // namespace

// Values lie at any byte offset in the part, so they are copied rather than read through a
// pointer. The caller keeps the offset plus the size of T inside the part.
template <typename T>
T PartValue(const TanpyouMeisaiRec& row, std::size_t at)
{
    T v{};
    std::memcpy(&v, row.part + at, sizeof v);
    return v;
}

template <typename T>
void SetPartValue(TanpyouMeisaiRec& row, std::size_t at, T value)
{
    std::memcpy(row.part + at, &value, sizeof value);
}

std::int64_t PartInt64(const TanpyouMeisaiRec& row, std::size_t at) { return PartValue<std::int64_t>(row, at); }
void SetPartInt64(TanpyouMeisaiRec& row, std::size_t at, std::int64_t value) { SetPartValue(row, at, value); }
std::int32_t PartInt32(const TanpyouMeisaiRec& row, std::size_t at) { return PartValue<std::int32_t>(row, at); }
void SetPartInt32(TanpyouMeisaiRec& row, std::size_t at, std::int32_t value) { SetPartValue(row, at, value); }

void TerminateTanpyouMeisai(TanpyouMeisaiRec& row)
{
    Terminate(row.name);
    Terminate(row.spec);
    Terminate(row.unit);
    Terminate(row.bikou);
    Terminate(row.date);
    // Only this kind holds text here; in rows of other kinds these bytes may be numbers and must
    // stay as they are.
    if (row.kind == kTanpyouTakenIn) {
        // The other document's name: 16 bytes, NUL-padded.
        char* name = reinterpret_cast<char*>(row.part + TanpyouPart::kTakenInFile);
        // Unlike the other fields, this one may fill all 16 bytes without a NUL, so the full width
        // is searched and nothing is cut off.
        const std::size_t n = strnlen(name, 16);
        std::memset(name + n, 0, 16 - n);
    }
}

int ReadTanpyouMeisaiFile(const char* fileName, int side, std::vector<TanpyouMeisaiRec>& rows)
{
    // The list has its full size even when the file does not open, so callers can index it by row.
    rows.assign(kTanpyouRows, TanpyouMeisaiRec{});
    CTanpyouFile file;
    if (!file.Open(kTanpyouMeisaiFile, 0, fileName, side)) return 0;
    int placed = 0;
    TanpyouMeisaiRec rec;
    // The file holds at most a record per row: a longer one (damaged, or not this program's) is
    // read no further than that, however large it is.
    for (int read = 0; read < kTanpyouRows && file.ReadMeisai(&rec) == static_cast<int>(kTanpyouMeisaiBytes); ++read) {
        const std::int32_t kind = rec.kind;
        const std::int16_t number = rec.rowNo;
        // A record with an unknown kind or a row number outside the list is skipped, and reading
        // goes on with the next one.
        if (kind < kTanpyouEmpty || kind > kTanpyouComposite || number < 1 || number > kTanpyouRows) continue;
        // An empty row is all empty, whatever its record held: nothing of it is shown or saved.
        if (kind == kTanpyouEmpty) rec = TanpyouMeisaiRec{};
        TerminateTanpyouMeisai(rec);
        // The record's own number decides its place, not its order in the file. If two records
        // carry the same number, the later one stands, though both are counted.
        rows[static_cast<std::size_t>(number - 1)] = rec;
        ++placed;
    }
    file.Close();
    return placed;
}

bool WriteTanpyouMeisaiFile(const char* fileName, int side, const std::vector<TanpyouMeisaiRec>& rows, std::string* error)
{
    CTanpyouFile file;
    if (!file.Open(kTanpyouMeisaiFile, 2, fileName, side)) {
        if (error) *error = "open";
        return false;
    }
    for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(kTanpyouRows); ++i) {
        // Empty rows are left out, and the number set below keeps the gaps: the row at index 4 is
        // stored as number 5 and read back to index 4.
        if (rows[i].kind == kTanpyouEmpty) continue;
        TanpyouMeisaiRec rec = rows[i];
        rec.rowNo = static_cast<std::int16_t>(i + 1);
        if (file.WriteMeisai(&rec) != static_cast<int>(kTanpyouMeisaiBytes)) {
            if (error) *error = "write";
            return false;  // the new content is dropped, the old file stays
        }
    }
    // The write counts as done only when Close succeeds.
    return file.Close(error);
}

int ReadTanpyouFukugouFile(const char* fileName, int side, std::vector<TanpyouFukugouRec>& slots)
{
    slots.assign(kTanpyouRows, TanpyouFukugouRec{});
    CTanpyouFile file;
    if (!file.Open(kTanpyouFukugouFile, 0, fileName, side)) return 0;
    int count = 0;
    // Each record is read straight into its slot, which is why a short read leaves bytes to be
    // wiped below. Slots stand in file order, and the link key ties them to their rows.
    while (count < kTanpyouRows &&
           file.ReadFukugou(&slots[static_cast<std::size_t>(count)]) == static_cast<int>(kTanpyouFukugouBytes)) {
        FukugouShousaiRec& f = slots[static_cast<std::size_t>(count)].fukugou;
        Terminate(f.name);
        Terminate(f.spec);
        Terminate(f.unit);
        ++count;
    }
    // A short last record is no record.
    if (count < kTanpyouRows) slots[static_cast<std::size_t>(count)] = TanpyouFukugouRec{};
    file.Close();
    return count;
}

bool WriteTanpyouFukugouFile(const char* fileName, int side, const std::vector<TanpyouMeisaiRec>& rows,
                             const std::vector<TanpyouFukugouRec>& slots, std::string* error)
{
    CTanpyouFile file;
    if (!file.Open(kTanpyouFukugouFile, 2, fileName, side)) {
        if (error) *error = "open";
        return false;
    }
    // The rows decide what is written: slots follow the order of the composite rows, and a slot
    // that no row links to is dropped.
    for (const TanpyouMeisaiRec& row : rows) {
        if (row.kind != kTanpyouComposite) continue;
        const std::int64_t link = PartInt64(row, TanpyouPart::kLinkKey);
        // A link key of 0 means that the row has no slot.
        if (link == 0) continue;
        for (const TanpyouFukugouRec& slot : slots) {
            if (slot.linkKey != link) continue;
            if (file.WriteFukugou(&slot) != static_cast<int>(kTanpyouFukugouBytes)) {
                if (error) *error = "write";
                return false;
            }
            break;
        }
    }
    return file.Close(error);
}

void CalcTanpyouProfit(TanpyouMeisaiRec& row)
{
    const std::int64_t sale = row.uriKingaku;
    const std::int64_t profit = Clamp(static_cast<__int128>(sale) - row.genKingaku);
    row.riekiKingaku = profit;
    // Without a sale there is nothing to divide by; the profit stays, for example as a loss of the
    // full cost, and the rate is 0.
    if (sale == 0) {
        row.riekiRitsu = 0;
        return;
    }
    // The share in 1/10,000, truncated, as a percentage; then half away from zero to 0.1 %.
    const std::int64_t share = MulDiv(profit, kYen, sale);
    // A sale of 3000 with a cost of 2000 gives a share of 3333, then 333300 for 33.33 %, rounded
    // to 333000 for 33.3 %.
    row.riekiRitsu = RoundCurrency(MulDiv(share, 100, 1), 2);
}

TanpyouTotals TotalTanpyouRows(std::vector<TanpyouMeisaiRec>& rows, TanpyouJouhouRec& header)
{
    // With sales of 1000 and 500, a subtotal shows 1500 and empties the section. After a further
    // 200, the next subtotal shows 200 and a grand total 1700.
    TanpyouTotals running, section;
    bool taxSeen = false;
    for (TanpyouMeisaiRec& r : rows) {
        switch (r.kind) {
        case kTanpyouMaterial:
        case kTanpyouComposite:
            r.uriKingaku = YenOfProduct(r.suuryou, r.uriTanka);
            r.genKingaku = YenOfProduct(r.suuryou, r.genTanka);
            CalcTanpyouProfit(r);
            AddBoth(running, section, r.uriKingaku, r.genKingaku);
            break;
        case kTanpyouTakenIn:
            CalcTanpyouProfit(r);
            AddBoth(running, section, r.uriKingaku, r.genKingaku);
            break;
        case kTanpyouTotal:
            // Total rows only show sums and add nothing to them. A type not listed keeps the
            // amounts it has.
            switch (r.part[TanpyouPart::kTotalType]) {
            case kTanpyouSubtotal:
                r.uriKingaku = section.sale;
                r.genKingaku = section.cost;
                section = {};
                break;
            case kTanpyouKei:
            case kTanpyouPerUnit:
                r.uriKingaku = running.sale;
                r.genKingaku = running.cost;
                break;
            default: break;
            }
            CalcTanpyouProfit(r);
            break;
        case kTanpyouDiscount:
            // In mode 1 the discount is worked out from the running sale above it; otherwise the
            // amount already in the row is used.
            if (r.part[TanpyouPart::kDiscountMode] == 1)
                r.uriKingaku = YenOfRate(running.sale, PartInt64(r, TanpyouPart::kDiscountRate));
            Subtract(running.sale, r.uriKingaku);
            // A discount lowers the sale alone, never the cost. Right after a subtotal it makes
            // the section negative, so the next subtotal includes the deduction.
            Subtract(section.sale, r.uriKingaku);
            break;
        case kTanpyouRepeat:
            // Everything above becomes the unit price of this row, and its amount replaces both
            // sums: 1000 so far with a quantity of 3 continues as 3000, not 4000.
            r.uriTanka = running.sale;
            r.genTanka = running.cost;
            r.uriKingaku = YenOfProduct(r.suuryou, r.uriTanka);
            r.genKingaku = YenOfProduct(r.suuryou, r.genTanka);
            CalcTanpyouProfit(r);
            running = section = {r.uriKingaku, r.genKingaku};
            break;
        case kTanpyouTax: {
            const std::int64_t rate = PartInt64(r, TanpyouPart::kTaxRate);
            // The tax is figured on the sums at this place in the document and then joins them, so
            // totals further down include it.
            r.uriKingaku = TaxOfRate(running.sale, rate);
            r.genKingaku = TaxOfRate(running.cost, rate);
            AddBoth(running, section, r.uriKingaku, r.genKingaku);
            taxSeen = true;
            break;
        }
        default: break;  // empty and comment rows
        }
    }
    header.goukei = running.sale;
    header.jikkouGoukei = running.cost;
    // A tax row forces mode 1. Without one, only mode 1 is taken back to 0, and other modes stay
    // as they were.
    if (taxSeen) header.zeiMode = 1;
    else if (header.zeiMode == 1) header.zeiMode = 0;
    return running;
}

TanpyouMeisaiRec TanpyouMaterialRow(const ZairyouShousaiRec& m, const ZairyouChuubunruiRec& middle,
                                    const TanpyouJouhouRec& header, std::int32_t position)
{
    TanpyouMeisaiRec r;
    r.kind = kTanpyouMaterial;
    CopyText(r.name, m.name, sizeof m.name);
    CopyText(r.spec, m.spec, sizeof m.spec);
    CopyText(r.unit, m.unit, sizeof m.unit);
    const int saleRank = header.tankaRank, costRank = header.genkaRank;
    // A rank outside 0 to 3 gives a price of 0 instead of a read past the four prices.
    std::int64_t sale = saleRank >= 0 && saleRank <= 3 ? PackedPrice(m, offsetof(ZairyouShousaiRec, prices), saleRank) : 0;
    std::int64_t cost = costRank >= 0 && costRank <= 3 ? PackedPrice(m, offsetof(ZairyouShousaiRec, costs), costRank) : 0;
    // A missing price is derived from the other: a cost of 1000 at a profit rate of 20 % gives a
    // sale of 1200, and a sale of 1000 at a purchase rate of 70 % gives a cost of 700. When both
    // are set or both are 0, they stay.
    if (sale == 0 && cost != 0) sale = cost + YenOfRate(cost, middle.profitRate);
    else if (sale != 0 && cost == 0) cost = YenOfRate(sale, middle.purchaseRate);
    // Only unit prices are set here; the amounts follow when TotalTanpyouRows multiplies them by
    // the quantity.
    r.uriTanka = sale;
    r.genTanka = cost;
    r.part[TanpyouPart::kMaterialFlag] = 1;
    SetPartInt64(r, TanpyouPart::kMaterialKey, m.key);
    SetPartInt32(r, TanpyouPart::kMaterialPosition, position);
    return r;
}

TanpyouMeisaiRec TanpyouCompositeRow(const FukugouShousaiRec& c, std::int32_t position, std::int64_t linkKey)
{
    TanpyouMeisaiRec r;
    r.kind = kTanpyouComposite;
    CopyText(r.name, c.name, sizeof c.name);
    CopyText(r.spec, c.spec, sizeof c.spec);
    CopyText(r.unit, c.unit, sizeof c.unit);
    r.uriTanka = c.price;
    r.genTanka = c.cost;
    SetPartInt64(r, TanpyouPart::kCompositeKey, c.key);
    SetPartInt32(r, TanpyouPart::kCompositePosition, position);
    // This must equal the linkKey of the composite's slot, since WriteTanpyouFukugouFile finds the
    // slot by it; with 0 no slot is written for the row.
    SetPartInt64(r, TanpyouPart::kLinkKey, linkKey);
    return r;
}
