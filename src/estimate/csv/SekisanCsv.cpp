/*
 * Builds a job's estimate as one CP932 CSV text in memory and then has it written as a whole.
 * Build appends the head, the summary and the item details in file order. The display mode decides
 * which total, amounts and result rows are used: 1 single-unit, 2 composite, otherwise
 * labour-rated. For each job item a Load method fills a row buffer and the matching Write method
 * turns it into lines. The cell helpers append a cell together with its separator, so each branch
 * of a writer must account for its columns, even the blank ones.
 */
#include "estimate/csv/SekisanCsv.h"

#include <cstring>
#include <vector>

#include "common/CsvText.h"
#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiKouseiRec.h"
#include "common/MessageService.h"
#include "common/SoukatuGyouRec.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"
#include "platform/LittleEndian.h"
#include "estimate/print/MeisaiRows.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// The system's own texts are written in the source as UTF-8; the file is CP932.
std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Takes the field as an array, not a pointer, so that its declared length is still known when it
// is handed on.
template <std::size_t N>
std::string Field(const char (&field)[N])
{
    return SjisFieldText(field);
}

// Reads by byte offset from the start of the record, which needs no aligned member; the offset
// must leave four bytes inside the record.
template <typename Rec>
std::int32_t Int32At(const Rec& rec, std::size_t offset)
{
    return GetInt32(reinterpret_cast<const unsigned char*>(&rec) + offset);
}

template <typename Rec>
std::uint8_t ByteAt(const Rec& rec, std::size_t offset)
{
    return reinterpret_cast<const unsigned char*>(&rec)[offset];
}

// The money and quantity texts: no grouping, decimals only where the value has them.
void Amount(std::string& out, std::int64_t value)
{
    // Written without quotes, which works because there is no grouping comma to split the cell:
    // 12,500,000 in the × 10,000 scale becomes 1250.
    out += CurrencyText(value);
    out += ',';
}

void Text(std::string& out, const std::string& cp932)
{
    out += CsvQuoted(cp932);
    out += ',';
}

// An empty text leaves nothing at all between the commas instead of going through CsvQuoted.
void TextOrEmpty(std::string& out, const std::string& cp932)
{
    if (cp932.empty())
        out += ',';
    else
        Text(out, cp932);
}

// Ends the line with CR LF in place of the comma, so it has to be the last cell of a row.
void LastText(std::string& out, const std::string& cp932)
{
    out += CsvQuoted(cp932);
    out += kCrLf;
}

const std::string& ColumnLine()
{
    static const std::string line = Sj("\"名称\",\"規格\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"\r\n");
    return line;
}

}  // namespace

std::filesystem::path CSekisanCsv::CsvPath(const std::filesystem::path& folder) const
{
    return job_.header ? CsvFilePath(folder, *job_.header) : std::filesystem::path();
}

bool CSekisanCsv::WriteCsv(const std::filesystem::path& folder) const
{
    // The header supplies the file name as well as the head lines, so without one the user gets a
    // message and no file is attempted.
    if (!job_.header) {
        ShowMessage(kCsvCreateFailure, kCsvErrorCaption);
        return false;
    }
    return WriteCsvFile(folder, *job_.header, Build());
}

std::string CSekisanCsv::Build() const
{
    std::string out;
    WriteHead(out);
    WriteCsvSummary(out, job_.displayMode);
    WriteCsvItems(out, job_.displayMode);
    return out;
}

void CSekisanCsv::WriteHead(std::string& out) const
{
    // A zeroed record stands in for a missing header, so Build can also run without one.
    const KoujiJouhouRec empty{};
    const KoujiJouhouRec& h = job_.header ? *job_.header : empty;
    const std::int64_t total = job_.displayMode == 1 || job_.displayMode == 2 ? h.mitsumoriGoukei2 : h.mitsumoriGoukei1;
    WriteCsvHead(out, h, total, job_.customerName, job_.jishaName);
}

void CSekisanCsv::WriteCsvSummary(std::string& out, int displayMode) const
{
    out += Sj("\"工事総括\"\r\n\"名称\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"\r\n");
    // The section's heading lines are already out at this point, so a job without a summary still
    // shows them.
    if (!job_.soukatu) return;
    // Index into a row's amounts: modes 1 and 2 take amount[2], the others amount[0].
    const int pair = displayMode == 1 || displayMode == 2 ? 2 : 0;
    for (int i = 0; i < kSoukatuRows; ++i) {
        const SoukatuGyouRec& r = job_.soukatu[i];
        const int k = r.kind;
        if (k == kSoukatuEmpty) continue;
        TextOrEmpty(out, Field(r.name));
        // The quantity's source depends on the kind: an item row stores a 16-bit count, an expense
        // row is always 1, a repetition row stores a 32-bit count, and the rest stay blank. The
        // offset constants count from the start of the record, so kSoukatuParam is subtracted when
        // reading through param.
        if (k == kSoukatuKoumoku)
            out += std::to_string(GetInt16(r.param + (kSoukatuCount - kSoukatuParam))) + ",";
        else if (k == kSoukatuKeihi)
            out += "1,";
        else if (k == kSoukatuKurikaeshi)
            out += std::to_string(Int32At(r, kSoukatuRepeatCount)) + ",";
        else
            out += ',';
        if (k == kSoukatuKoumoku || k == kSoukatuKeihi) {
            Text(out, Sj("式"));
        } else if (k == kSoukatuKurikaeshi) {
            // Copied into an array of its own so that SjisFieldText gets exactly the unit's nine
            // bytes and not the rest of param.
            char unit[9];
            std::memcpy(unit, r.param + (kSoukatuRepeatUnit - kSoukatuParam), sizeof unit);
            Text(out, SjisFieldText(unit));
        } else {
            out += ',';
        }
        // No summary row has a unit price, but the blank cell is needed to keep the amount under
        // its heading.
        out += ',';  // 単価
        const bool withAmount = k == kSoukatuKoumoku || k == kSoukatuKeihi || k == kSoukatuGoukei ||
                                k == kSoukatuNebiki || k == kSoukatuRitsu || k == kSoukatuKurikaeshi ||
                                k == kSoukatuMaeuke;
        if (withAmount)
            Amount(out, r.amount[pair]);
        else
            out += ',';
        LastText(out, Field(r.bikou));
    }
}

void CSekisanCsv::WriteCsvItems(std::string& out, int displayMode) const
{
    if (!job_.kousei) return;
    const char* method = displayMode == 1 ? "合計(単体計算)" : displayMode == 2 ? "合計(複合計算)" : "合計(歩掛計算)";
    // Only the buffer the mode uses gets its rows. It is allocated once and reused for each item,
    // so a load must not leave rows of the item before it.
    std::vector<SekisanKekkaRec> kekka(displayMode == 1 ? 0 : kSekisanKekkaRows);
    std::vector<TantaiKekkaRec> tantai(displayMode == 1 ? kTantaiKekkaRows : 0);
    for (int i = 0; i < kKoujiKouseiRows; ++i) {
        const KoujiKouseiRec& item = job_.kousei[i];
        if (item.kind != kKoujiKouseiKoumoku) continue;
        const std::string name = Field(item.name);
        out += kCrLf;
        // Number and name are CP932 already; only the literal prefix goes through Sj. The whole
        // heading is one quoted cell.
        out += CsvQuoted(Sj("工事項目内訳:") + Field(item.number) + " " + name);
        out += kCrLf;
        out += ColumnLine();
        if (displayMode == 1) {
            LoadTantaiRows(item.key, tantai.data());
            WriteTantaiRows(out, tantai.data(), kTantaiKekkaRows);
        } else if (displayMode == 2) {
            LoadFukugouRows(item.key, kekka.data());
            // The buffer was sized with kSekisanKekkaRows, so kFukugouKekkaRows must not exceed
            // that.
            WriteFukugouRows(out, kekka.data(), kFukugouKekkaRows);
        } else {
            LoadBugakeRows(item.key, kekka.data());
            WriteBugakeRows(out, kekka.data(), kSekisanKekkaRows);
        }
        // The caption fills column 1 and the five commas lead to column 6, the amount; the quoted
        // empty text after it is the remark in column 7.
        out += CsvQuoted(name + Sj(method));
        out += ",,,,,";
        Amount(out, displayMode == 0 ? item.bugakeMitsumori : item.resultMitsumori);
        out += "\"\"";
        out += kCrLf;
    }
}

void CSekisanCsv::LoadBugakeRows(std::int32_t key, SekisanKekkaRec* rows) const
{
    LoadBugakeKekkaRows(job_.header, job_.side, key, rows);
}

void CSekisanCsv::LoadTantaiRows(std::int32_t key, TantaiKekkaRec* rows) const
{
    LoadTantaiKekkaRows(job_.header, job_.side, key, rows);
}

void CSekisanCsv::LoadFukugouRows(std::int32_t key, SekisanKekkaRec* rows) const
{
    LoadFukugouKekkaRows(job_.header, job_.side, key, rows);
}

void CSekisanCsv::WriteBugakeRows(std::string& out, const SekisanKekkaRec* rows, int count)
{
    static const std::string discount = Sj("△"), special = Sj("※");
    for (int i = 0; i < count; ++i) {
        const SekisanKekkaRec& r = rows[i];
        const int k = r.kind;
        if (k == 0) continue;
        TextOrEmpty(out, Field(r.name));
        TextOrEmpty(out, Field(r.kikaku));
        const std::int64_t qty = r.suuryou, price = r.uriTanka, amount = r.uriKingaku;
        // Totals and discounts have no quantity. A kKekkaChuushaku row shows one only when it is
        // not zero, so a plain remark gets a blank cell instead of a 0.
        if (k == kKekkaGoukei || k == kKekkaNebiki)
            out += ',';
        else if (k == kKekkaChuushaku && qty == 0)
            out += ',';
        else
            Amount(out, qty);
        const std::string unit = Field(r.tani);
        if (k == kKekkaGoukei || k == kKekkaNebiki)
            out += ',';
        else if (k == kKekkaChuushaku)
            TextOrEmpty(out, unit);
        else
            Text(out, unit);
        // Such a row likewise shows its price only when there is one; the kinds not named here
        // leave the cell blank.
        if (k == kKekkaZairyou || k == kKekkaKurikaeshi || (k == kKekkaChuushaku && price != 0))
            Amount(out, price);
        else
            out += ',';
        // Only a free row states its amount as a plain figure, and only when it is a charge.
        if (k == kKekkaChuushaku && Int32At(r, kKekkaFreeFlag) == 1) {
            if (amount > 0)
                Amount(out, amount);
            else
                out += ',';
        } else {
            // The mark goes into the same unquoted cell, directly before the digits: a discount
            // stored as 50,000,000 reads △5000.
            if (k == kKekkaNebiki) out += discount;
            else if (k == kKekkaZairyou && ByteAt(r, 191) == 2) out += special;
            Amount(out, amount);
        }
        LastText(out, Field(r.bikou));
    }
}

// Fills the same seven columns as WriteBugakeRows with simpler rules: the name is always quoted,
// there are no free rows, and the special mark is ＊ instead of ※.
void CSekisanCsv::WriteTantaiRows(std::string& out, const TantaiKekkaRec* rows, int count)
{
    static const std::string discount = Sj("△"), special = Sj("＊");
    for (int i = 0; i < count; ++i) {
        const TantaiKekkaRec& r = rows[i];
        const int k = r.kind;
        if (k == 0) continue;
        Text(out, Field(r.name));
        TextOrEmpty(out, Field(r.kikaku));
        // These kinds have neither quantity nor unit, and the two commas stand for both cells.
        const bool noQuantity = k == kTantaiChuushaku || k == kTantaiGoukei || k == kTantaiNebiki;
        if (noQuantity)
            out += ",,";
        else {
            Amount(out, r.suuryou);
            Text(out, Field(r.tani));
        }
        if (k == kTantaiZairyou || k == kTantaiKurikaeshi)
            Amount(out, r.uriTanka);
        else
            out += ',';
        // A comment row leaves the amount blank; without this branch it would print its amount
        // field as a figure.
        if (k == kTantaiChuushaku) {
            out += ',';
        } else {
            if (k == kTantaiNebiki) out += discount;
            else if (k == kTantaiZairyou && ByteAt(r, kTantaiKyoukyuu) == 2) out += special;
            Amount(out, r.uriKingaku);
        }
        LastText(out, Field(r.bikou));
    }
}

void CSekisanCsv::WriteFukugouRows(std::string& out, const SekisanKekkaRec* rows, int count)
{
    // Composite kinds: 1 composite, 2 comment, 3 total, 4 discount, 5 repetition, 6 typed, 7 expense.
    static const std::string discount = Sj("△"), special = Sj("※");
    for (int i = 0; i < count; ++i) {
        const SekisanKekkaRec& r = rows[i];
        const int k = r.kind;
        if (k == 0) continue;
        TextOrEmpty(out, Field(r.name));
        TextOrEmpty(out, Field(r.kikaku));
        // Comment, total and discount rows skip quantity and unit together.
        if (k >= 2 && k <= 4)
            out += ",,";
        else {
            Amount(out, r.suuryou);
            Text(out, Field(r.tani));
        }
        // Typed and expense rows keep their quantity and unit but show no unit price.
        if (k == 1 || k == 5)
            Amount(out, r.uriTanka);
        else
            out += ',';
        if (k == 4) out += discount;
        else if (k == 1 && ByteAt(r, 179) == 2) out += special;
        // Written for each kind, comment rows included, so such a row shows whatever its amount
        // field holds.
        Amount(out, r.uriKingaku);
        LastText(out, Field(r.bikou));
    }
}
