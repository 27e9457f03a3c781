// What the CSV outputs of an estimate and of a combined invoice share: quoted cells, the head
// of the file (names and total, the local date, customer and own company), and the file written
// whole into the chosen folder under the job's own file name. Files are CP932 with CR LF ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct KoujiJouhouRec;

inline constexpr const char* kCsvCreateFailure =
    "CSVファイルを作成できません。\n書き込み禁止か、ディスクが挿入されていません。";
inline constexpr const char* kCsvErrorCaption = "CSVファイルエラー";
inline constexpr const char* kCsvCrLf = "\r\n";

// A CSV cell's text between double quotes, inner quotes doubled.
std::string CsvQuoted(std::string_view cp932);
// The head: the two job-name lines and "合計" with `total` on one line, the local date, then
// "提出先:" the customer and "作成元:" the own company, and an empty line (all CP932).
void WriteCsvHead(std::string& out, const KoujiJouhouRec& header, std::int64_t total, std::string_view customerName,
                  std::string_view jishaName);
// The same head for a document of one name line (CP932).
void WriteCsvHead(std::string& out, std::string_view name, std::int64_t total, std::string_view customerName,
                  std::string_view jishaName);
// <folder>/<file name>.CSV; empty when the header's file name is not a job file name, so no path
// is built from one.
std::filesystem::path CsvFilePath(const std::filesystem::path& folder, const KoujiJouhouRec& header);
std::filesystem::path CsvFilePath(const std::filesystem::path& folder, std::string_view fileName);
// Writes `bytes` as the job's CSV file, replacing one of the same name through the atomic write.
// On failure shows the creation-failure message and leaves any old file as it was.
bool WriteCsvFile(const std::filesystem::path& folder, const KoujiJouhouRec& header, const std::string& bytes);
// The same under a document's own file name (checked as a job's is).
bool WriteCsvFile(const std::filesystem::path& folder, std::string_view fileName, const std::string& bytes);
