/*
 * Builds the opening lines of a CSV text in memory and saves a finished text as one file.
 * WriteCsvHead appends to the caller's string, and WriteCsvFile later takes the whole bytes, gets
 * the path from CsvFilePath and writes them. The overloads that take a job record only read its
 * name fields and pass them to the overloads that do the work. Names passed in must be CP932
 * already, since only the fixed labels are converted here.
 */
#include "common/CsvText.h"

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"

std::string CsvQuoted(std::string_view cp932)
{
    // A CP932 trail byte is never 0x22, so doubling byte by byte cannot split a character.
    std::string s = "\"";
    for (char c : cp932) {
        if (c == '"') s += '"';
        s += c;
    }
    s += '"';
    return s;
}

void WriteCsvHead(std::string& out, const KoujiJouhouRec& h, std::int64_t total, std::string_view customerName,
                  std::string_view jishaName)
{
    WriteCsvHead(out, SjisFieldText(h.koujiMei1) + " " + SjisFieldText(h.koujiMei2), total, customerName, jishaName);
}

void WriteCsvHead(std::string& out, std::string_view name, std::int64_t total, std::string_view customerName,
                  std::string_view jishaName)
{
    // A label that cannot be converted becomes empty, and the rest of its cell is still written.
    const auto sj = [](std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); };
    out += CsvQuoted(name);
    out += ',';
    // Label and total share one cell, and the total has no grouping commas.
    out += CsvQuoted(sj("合計") + CurrencyText(total));
    out += kCsvCrLf;
    // A date the user reads: the local one.
    const ClockTime now = Clock::NowLocal();
    // Month and day are not zero-padded, as in "2024.3.5".
    out += CsvQuoted(std::to_string(now.year) + "." + std::to_string(now.month) + "." + std::to_string(now.day));
    out += kCsvCrLf;
    out += CsvQuoted(sj("提出先:") + std::string(customerName));
    out += ',';
    out += CsvQuoted(sj("作成元:") + std::string(jishaName));
    out += kCsvCrLf;
    out += kCsvCrLf;
}

std::filesystem::path CsvFilePath(const std::filesystem::path& folder, const KoujiJouhouRec& header)
{
    return CsvFilePath(folder, SjisFieldText(header.fileName));
}

std::filesystem::path CsvFilePath(const std::filesystem::path& folder, std::string_view fileName)
{
    if (!IsValidJobFileName(fileName) || folder.empty()) return {};
    return folder / (std::string(fileName) + ".CSV");
}

bool WriteCsvFile(const std::filesystem::path& folder, const KoujiJouhouRec& header, const std::string& bytes)
{
    return WriteCsvFile(folder, SjisFieldText(header.fileName), bytes);
}

bool WriteCsvFile(const std::filesystem::path& folder, std::string_view fileName, const std::string& bytes)
{
    const std::filesystem::path path = CsvFilePath(folder, fileName);
    // An empty path stops here before any write and gives the same message as a failed write.
    if (path.empty() || !WriteFileAtomic(path, bytes)) {
        ShowMessage(kCsvCreateFailure, kCsvErrorCaption);
        return false;
    }
    return true;
}
