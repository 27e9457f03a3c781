/*
 * Builds a one-off document's CSV text completely in memory, then passes it to the file writer in
 * one piece. BuildTanpyouCsv adds the head and the column line, then walks the rows in order, and
 * RowLine turns each used row into seven columns. The column line is converted from UTF-8 while
 * the other text arrives as CP932, so anything appended must already be in that encoding.
 */
#include "oneoff/TanpyouCsv.h"

#include "common/CsvText.h"
#include "common/CurrencyText.h"
#include "platform/Cp932.h"

namespace {

bool Is(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

void Quoted(std::string& out, const std::string& cp932)
{
    out += CsvQuoted(cp932);
    out += ',';
}

void Number(std::string& out, bool shown, std::int64_t value)
{
    // The comma is written even when the value is hidden, so a blank number keeps the later
    // columns in place.
    if (shown) out += CurrencyText(value);
    out += ',';
}

void RowLine(std::string& out, const TanpyouMeisaiRec& r)
{
    const int k = r.kind;
    const bool quantity = Is(k, {kTanpyouMaterial, kTanpyouTakenIn, kTanpyouRepeat, kTanpyouComposite});
    Quoted(out, SjisFieldText(r.name));
    Quoted(out, SjisFieldText(r.spec));
    Number(out, quantity, r.suuryou);
    if (quantity) Quoted(out, SjisFieldText(r.unit));
    else out += ',';
    Number(out, Is(k, {kTanpyouMaterial, kTanpyouRepeat}), r.uriTanka);
    Number(out, k != kTanpyouComment, r.uriKingaku);
    out += CsvQuoted(SjisFieldText(r.bikou));
    out += kCsvCrLf;
}

}  // namespace

std::string BuildTanpyouCsv(const TanpyouJouhouRec& header, const std::vector<TanpyouMeisaiRec>& rows,
                            std::string_view customerName, std::string_view jishaName)
{
    std::string out;
    WriteCsvHead(out, SjisFieldText(header.kenmei), header.goukei, customerName, jishaName);
    out += Utf8ToCp932("\"名称\",\"規格\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"").value_or("");
    out += kCsvCrLf;
    // Empty rows are held back until a used row follows. Used, empty, empty, used, empty gives two
    // blank lines in the middle and none at the end; empty rows before the first used one also
    // count.
    int emptySince = 0;
    for (const TanpyouMeisaiRec& r : rows) {
        if (r.kind == kTanpyouEmpty) {
            ++emptySince;
            continue;
        }
        for (; emptySince > 0; --emptySince) out += kCsvCrLf;
        RowLine(out, r);
    }
    return out;
}

bool WriteTanpyouCsv(const std::filesystem::path& folder, const TanpyouJouhouRec& header,
                     const std::vector<TanpyouMeisaiRec>& rows, std::string_view customerName,
                     std::string_view jishaName)
{
    return WriteCsvFile(folder, SjisFieldText(header.fileName), BuildTanpyouCsv(header, rows, customerName, jishaName));
}
