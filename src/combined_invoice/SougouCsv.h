// The combined invoice as one CSV text file: the head (names and total, date, customer, own
// company), the combined summary's rows, then job by job in composition order the invoice lines
// of every constituent job. CP932 with CR LF line ends, written whole through the atomic write.
#pragma once

#include <filesystem>
#include <string>

struct KoujiJouhouRec;
struct SougouSoukatsuRec;
class SougouKousei;

struct SougouCsvJob {
    const KoujiJouhouRec* header = nullptr;       // names, totals and the file name
    std::string customerName;                     // 得意先名称, CP932
    std::string jishaName;                        // 自社名 of own company 1, CP932
    bool methodPair = false;                      // the method pair's amounts, else the labour-rated
    const SougouSoukatsuRec* summary = nullptr;   // the summary's 120 rows (null: none)
    const SougouKousei* kousei = nullptr;         // the composition (null: no job blocks)
};

// The whole file's bytes. The jobs' lines are read from the invoice's .SEI; a job whose lines
// cannot be read gets its three heading lines only.
std::string BuildSougouCsv(const SougouCsvJob& job);
// The file the output goes to: <folder>/<請求番号> <工事名 line 1>.CSV, named after the invoice as
// its PDF is (a '/' or '\\' of the name made '_'); under the invoice's file name when the name
// leaves nothing to go by. Empty without a folder.
std::filesystem::path SougouCsvPath(const std::filesystem::path& folder, const KoujiJouhouRec& header);
// The file's name without ".CSV" (UTF-8), as the output dialog shows it.
std::string SougouCsvName(const KoujiJouhouRec& header);
// Writes SougouCsvPath; says so when it cannot ("CSVファイルエラー"). `written` receives the path.
bool WriteSougouCsv(const std::filesystem::path& folder, const SougouCsvJob& job,
                    std::filesystem::path* written = nullptr);
