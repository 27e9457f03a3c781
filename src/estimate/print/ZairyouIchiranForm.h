// The material list (材料一覧表): for one job, what every labour-rated job item costs per major
// category of the material tables — rows are the categories met (and "その他"), columns the job
// items (and one for the job's repetition), cells cost amounts; below them seven summary lines per
// column. Printed on A3 landscape in blocks of 44 lines by ten columns with a total column.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/SekisanKekkaRec.h"
#include "common/SoukatuGyouRec.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KoumokuSource.h"
#include "printing/PrintJob.h"

struct KoujiJouhouRec;
struct TokuisakiRec;
class CZairyouDb;
class CBugakeKekkaFile;
class CKoujiFile;

// Row types.
inline constexpr std::int32_t kIchiranDaibunrui = 0;
inline constexpr std::int32_t kIchiranSonota = 1;
// Amount types 2 … 7: 同上関係材料, 各諸経費合計, 各項目労務費, 各項目値引額, 各見積合計, 各項目実行金額.
inline constexpr int kIchiranSummaryLines = 7;  // the six above and 決定
inline constexpr int kIchiranLines = 44;        // lines of a row block
inline constexpr int kIchiranColumns = 10;      // item columns of a column block
inline constexpr int kIchiranFirstSummaryLine = 37;

struct IchiranGyouRec {
    std::int32_t type = 0;
    std::int64_t key = 0;
    std::int32_t tableKind = 0;
    char name[31] = {};
    std::int32_t rowNumber = 0;
    std::int64_t uriTotal = 0;
    std::int64_t genTotal = 0;
};

struct IchiranKingakuRec {
    std::int32_t type = 0;
    std::int64_t key = 0;
    std::int32_t tableKind = 0;
    std::int64_t uri = 0;
    std::int64_t gen = 0;
};

struct IchiranRetsuRec {
    char name[37] = {};
    std::int32_t first = 0;
    std::int32_t count = 0;
};

struct IchiranPageRec {
    std::int32_t firstRow = 0;
    std::int32_t firstColumn = 0;
    std::uint8_t flags = 0;  // bit 0 last column block, bit 1 last row block
};

struct IchiranShoukeiRec {
    bool used = false;
    std::int64_t uri = 0;
    std::int64_t gen = 0;
};

class CZairyouIchiranForm {
public:
    CZairyouIchiranForm();
    ~CZairyouIchiranForm();
    CZairyouIchiranForm(const CZairyouIchiranForm&) = delete;
    CZairyouIchiranForm& operator=(const CZairyouIchiranForm&) = delete;

    // Shown while gathering ("材料一覧の集計中...", UTF-8) and taken down after.
    std::function<void(std::string_view utf8)> onProgressBegin;
    std::function<void()> onProgressEnd;

    // Gathers from the composition, the summary's 1040 rows (may be null) and the job's files.
    // 1, or 0 when the work tables cannot be had.
    int Aggregate(const IKoumokuSource* kousei, const SoukatuGyouRec* rows, std::string_view fileName,
                  int folderKind);
    void FreeWork();
    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, const TokuisakiRec* customer,
              int company);
    // Rebuilds the page table; its number of pages.
    int Paginate();
    // The page table of a list: all column blocks of the first row block, then of the next; the
    // last row block keeps its lines 37 … 43 free for the summary lines.
    static std::vector<IchiranPageRec> PlanPages(int rows, int columns);
    // One page: the entry's first row is the index of the page in the page table.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt);

    const std::vector<IchiranGyouRec>& Rows() const { return rows_; }
    const std::vector<IchiranKingakuRec>& Amounts() const { return amounts_; }
    const std::vector<IchiranRetsuRec>& Columns() const { return columns_; }
    const std::vector<IchiranPageRec>& Pages() const { return pages_; }
    // Entry i belongs to type i + 2 (entry 6 to 決定).
    const std::array<IchiranKingakuRec, kIchiranSummaryLines>& GrandSet() const { return grand_; }

    // An amount as the currency conversion gives it, with a comma every three whole digits.
    static std::string FormatGrouped(std::int64_t value);

private:
    using SummarySet = std::array<IchiranKingakuRec, kIchiranSummaryLines>;
    void CollectKoumoku(const KoujiKouseiRec& item, CKoujiFile* bzh, CBugakeKekkaFile* bsk);
    bool FindDaibunruiKey(const SekisanKekkaRec& row, std::int64_t* key, int* tableKind);
    // The major category of a material through its middle category; 0 when any read fails.
    std::int64_t LookUpDaibunrui(int tableKind, std::int64_t materialKey);
    void AddKingaku(std::size_t first, int type, std::int64_t key, int tableKind, const SekisanKekkaRec& row);
    void MergeKoumoku(std::size_t first);
    void ApplyKurikaeshi(const SoukatuGyouRec* rows);
    void SortGyou();
    void CloseTables();

    std::unique_ptr<CZairyouDb> dbs_[4];
    std::unique_ptr<BugakeHiroiRec[]> hiroi_;  // only during Aggregate
    int hiroiCount_ = 0;                       // take-off rows read for the item
    // Material key to major category key (0: not found) per table, during Aggregate.
    std::array<std::unordered_map<std::int64_t, std::int64_t>, 4> found_;

    std::vector<IchiranGyouRec> rows_;
    std::vector<IchiranKingakuRec> amounts_;
    std::vector<IchiranRetsuRec> columns_;
    std::vector<IchiranPageRec> pages_;
    SummarySet item_{};
    SummarySet grand_{};
    std::array<IchiranShoukeiRec, kIchiranLines> shoukei_{};

    const KoujiJouhouRec* header_ = nullptr;
    const TokuisakiRec* customer_ = nullptr;
};
