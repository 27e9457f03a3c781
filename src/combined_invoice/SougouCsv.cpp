/*
 * Builds the whole CSV text in memory, then writes it under a name derived from the invoice.
 * BuildSougouCsv appends the head, the summary rows and one block per job row of the composition,
 * loading each job's lines from the invoice's own file as it reaches them. The row helpers append
 * to one shared string and must give a fixed number of fields, so a value that does not apply
 * still leaves its comma. Line amounts are written as loaded, without a recalculation.
 */
#include "combined_invoice/SougouCsv.h"

#include <cstring>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/CsvText.h"
#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/SekisanInsatsu.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// Literals here are UTF-8 while the output is CP932; a text that cannot be converted becomes
// empty.
std::string Sj(std::string_view utf8)
{
    return Utf8ToCp932(utf8).value_or(std::string());
}

// Writes the field together with its comma. The mark goes before the value's own text, and the
// value's sign is not changed.
void Amount(std::string& out, std::int64_t value, bool discount)
{
    if (discount) out += Sj("△");
    out += CurrencyText(value);
    out += ',';
}

// Gives five fields: name, quantity, unit, amount, remarks. A job row always counts as 1 式; the
// other kinds leave quantity and unit blank, and kinds without money leave the amount blank too.
void SummaryRow(std::string& out, const SougouSoukatsuRec& row)
{
    out += CsvQuoted(SjisFieldText(row.name));
    out += ',';
    const bool job = row.kind == kSoukatsuJob;
    out += job ? "1," : ",";
    out += job ? Sj("式,") : ",";
    if (job || row.kind == kSoukatsuTotal || row.kind == kSoukatsuDiscount || row.kind == kSoukatsuTax)
        Amount(out, row.sale, row.kind == kSoukatsuDiscount);
    else
        out += ',';
    out += CsvQuoted(SjisFieldText(row.bikou));
    out += kCsvCrLf;
}

// Gives six fields, one more than a summary row, because of the unit price, which stays blank.
// Each branch of the switch must add exactly two fields, quantity and unit, or the later columns
// shift.
void JobLine(std::string& out, const SoukatuGyouRec& l, bool methodPair)
{
    out += CsvQuoted(SjisFieldText(l.name));
    out += ',';
    switch (l.kind) {
    case kSoukatuKoumoku:
        out += std::to_string(RowInt16(l, kSoukatuCount)) + ",";
        out += CsvQuoted(Sj("式")) + ",";
        break;
    case kSoukatuKeihi:
        out += "1,";
        out += CsvQuoted(Sj("式")) + ",";
        break;
    case kSoukatuKurikaeshi: {
        out += std::to_string(RowInt32(l, kSoukatuRepeatCount)) + ",";
        // The stored unit takes up to 8 bytes and may fill them without a terminator; the ninth,
        // zeroed byte ends it. The constant is an offset in the record, so the start of the
        // parameters is subtracted to index param.
        char unit[9] = {};
        std::memcpy(unit, l.param + (kSoukatuRepeatUnit - kSoukatuParam), 8);
        out += CsvQuoted(SjisFieldText(unit)) + ",";
        break;
    }
    default: out += ",,"; break;
    }
    out += ',';  // 単価
    const bool money = l.kind == kSoukatuKoumoku || l.kind == kSoukatuKeihi || l.kind == kSoukatuGoukei ||
                       l.kind == kSoukatuNebiki || l.kind == kSoukatuRitsu || l.kind == kSoukatuKurikaeshi;
    // Index 2 or 0 is the sale of the pair in use; the costs at 3 and 1 are not written.
    if (money)
        Amount(out, l.amount[methodPair ? 2 : 0], l.kind == kSoukatuNebiki);
    else
        out += ',';
    out += CsvQuoted(SjisFieldText(l.bikou));
    out += kCsvCrLf;
}

}  // namespace

std::string BuildSougouCsv(const SougouCsvJob& job)
{
    std::string out;
    // Stands in for a missing header, so the head is still written, with blank fields.
    const KoujiJouhouRec empty{};
    const KoujiJouhouRec& h = job.header ? *job.header : empty;
    WriteCsvHead(out, h, job.methodPair ? h.mitsumoriGoukei2 : h.mitsumoriGoukei1, job.customerName, job.jishaName);
    out += CsvQuoted(Sj("請求総括")) + kCsvCrLf;
    out += Sj("\"名称\",\"数量\",\"単位\",\"金額\",\"備考\"") + kCsvCrLf;
    if (job.summary)
        for (int r = 0; r < kSoukatsuRows; ++r)
            if (job.summary[r].kind != kSoukatsuEmpty) SummaryRow(out, job.summary[r]);
    if (!job.kousei) return out;
    const std::string fileName = SjisFieldText(h.fileName);
    // One table serves all jobs in turn, as Load clears it before reading.
    SeikyuuKoujiLines lines;
    for (int row = 1; row <= kSougouKouseiRows; ++row) {
        const SougouKouseiRec& k = job.kousei->Row(row);
        if (k.kind != kSougouKouji) continue;
        out += kCsvCrLf;
        out += CsvQuoted(Sj("工事内容")) + kCsvCrLf;
        out += Sj("\"名称\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"") + kCsvCrLf;
        // A job whose lines cannot be read keeps its headings only (Load leaves the table empty).
        lines.Load(fileName, k.lineKey);
        for (int n = 1; n <= kSeikyuuLines; ++n)
            if (lines.Line(n).kind != kSoukatuEmpty) JobLine(out, lines.Line(n), job.methodPair);
    }
    return out;
}

namespace {
// The invoice's number and first name line as a file name; empty when nothing usable is left.
std::string CsvTitle(const KoujiJouhouRec& header)
{
    // The name comes from the invoice: never a path or a hidden file of its own, and one that a
    // USB stick or a Windows share takes.
    std::string name = PortableFileName(
        Cp932ToUtf8(PrintFileTitle(SjisFieldText(header.seikyuuNo), SjisFieldText(header.koujiMei1), nullptr)));
    // Blanks at both ends are cut and inner ones kept: "  12 A " gives "12 A". The dot is tested
    // after the leading blanks, so " .x" also counts as unusable.
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos || name[first] == '.') return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}
}  // namespace

std::string SougouCsvName(const KoujiJouhouRec& header)
{
    // Uses the same title as SougouCsvPath, so the dialog and the written file agree whenever the
    // invoice yields a usable name.
    const std::string title = CsvTitle(header);
    return title.empty() ? Cp932ToUtf8(SjisFieldText(header.fileName)) : title;
}

std::filesystem::path SougouCsvPath(const std::filesystem::path& folder, const KoujiJouhouRec& header)
{
    const std::string title = CsvTitle(header);
    if (title.empty() || folder.empty()) return CsvFilePath(folder, header);
    // The ending is appended, not set as a replacement extension, so a dot in the title survives:
    // "12.3" gives "12.3.CSV".
    return folder / (title + ".CSV");
}

bool WriteSougouCsv(const std::filesystem::path& folder, const SougouCsvJob& job, std::filesystem::path* written)
{
    // Without a header the path stays empty, which takes the same failure message as a failed
    // write, and the text is not built at all.
    const std::filesystem::path path = job.header ? SougouCsvPath(folder, *job.header) : std::filesystem::path();
    if (path.empty() || !WriteFileAtomic(path, BuildSougouCsv(job))) {
        ShowMessage(kCsvCreateFailure, kCsvErrorCaption);
        return false;
    }
    // Set only after a successful write; on failure the caller's path keeps its old value.
    if (written) *written = path;
    return true;
}
