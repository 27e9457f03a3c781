// The estimate as one CSV text file: a head (job names and total, date, customer, own company),
// the job summary, then every job item with the rows of its result sheet in the calculation the
// navigator shows. The file is CP932 with CR LF line ends, written whole through the atomic write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/CsvText.h"
#include "common/SekisanKekkaRec.h"
#include "common/TantaiKekkaRec.h"

struct KoujiJouhouRec;
struct KoujiKouseiRec;
struct SoukatuGyouRec;

// What the file is made of, as the estimate input holds it at the moment of output.
struct SekisanCsvJob {
    const KoujiJouhouRec* header = nullptr;   // names, totals and the file name
    int side = 0;                             // folder kind of the job files
    std::string customerName;                 // 得意先名称, CP932
    std::string jishaName;                    // 自社名 of own company 1, CP932
    int displayMode = 0;                      // the navigator's: 0 歩掛, 1 単体, 2 複合
    const SoukatuGyouRec* soukatu = nullptr;  // the summary's 1040 rows (null: no summary rows)
    const KoujiKouseiRec* kousei = nullptr;   // composition rows 1 … 1000 (null: no items)
};


class CSekisanCsv {
public:
    explicit CSekisanCsv(const SekisanCsvJob& job) : job_(job) {}

    // The file of the job in `folder` (UTF-8): <folder>/<file name>.CSV; empty when the header's
    // file name is not a job file name, so no path is built from one.
    std::filesystem::path CsvPath(const std::filesystem::path& folder) const;
    // Writes the file, replacing one of the same name. On failure shows the creation-failure
    // message and leaves any old file as it was.
    bool WriteCsv(const std::filesystem::path& folder) const;
    // The whole file's bytes.
    std::string Build() const;

    void WriteHead(std::string& out) const;
    void WriteCsvSummary(std::string& out, int displayMode) const;
    void WriteCsvItems(std::string& out, int displayMode) const;

    // An item's result rows by row number; an item key of 0 or a missing file leaves them empty.
    void LoadBugakeRows(std::int32_t key, SekisanKekkaRec* rows) const;    // .BSK, 1100
    void LoadTantaiRows(std::int32_t key, TantaiKekkaRec* rows) const;     // .TSK, 300
    void LoadFukugouRows(std::int32_t key, SekisanKekkaRec* rows) const;   // .FSK, 550
    // One line per used row, in row order.
    static void WriteBugakeRows(std::string& out, const SekisanKekkaRec* rows, int count);
    static void WriteTantaiRows(std::string& out, const TantaiKekkaRec* rows, int count);
    static void WriteFukugouRows(std::string& out, const SekisanKekkaRec* rows, int count);

private:
    SekisanCsvJob job_;
};
