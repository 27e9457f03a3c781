// The labour-rated material aggregation (材料集計表): every material line and priced free line of
// the labour-rated results of all job items, equal materials summed (name, 規格, unit, cost and
// sale price, supply kind), scaled by each item's repeated totals and count and by the job's
// repetitions, sorted, and printed as a ten-column table on B4 or A4 closed by a 合計 line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/SekisanKekkaRec.h"
#include "common/SoukatuGyouRec.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KoumokuSource.h"
#include "printing/PrintJob.h"

struct KoujiJouhouRec;
class CMeisaiCells;
class CBugakeKekkaFile;
class CKoujiFile;

#pragma pack(push, 1)
struct ZairyouShuukeiRec {
    char name[33] = {};
    char kikaku[37] = {};
    char tani[9] = {};
    std::int64_t suuryou = 0;
    std::int64_t uriTanka = 0;
    std::int64_t uriKingaku = 0;
    std::int64_t genTanka = 0;
    std::int64_t genKingaku = 0;
    std::int64_t ginouKousuu = 0;
    std::int64_t futsuuKousuu = 0;
    std::uint8_t kyoukyuu = 0;  // 0 自給品, 1 支給品
};
#pragma pack(pop)

class CZairyouShuukeiForm {
public:
    CZairyouShuukeiForm();
    ~CZairyouShuukeiForm();
    CZairyouShuukeiForm(const CZairyouShuukeiForm&) = delete;
    CZairyouShuukeiForm& operator=(const CZairyouShuukeiForm&) = delete;

    // Shown while gathering ("歩掛材料を集計中...", UTF-8) and taken down after.
    std::function<void(std::string_view utf8)> onProgressBegin;
    std::function<void()> onProgressEnd;

    // Name, 規格, unit (bytes, unsigned), then cost price, then sale price: negative when a comes
    // first, 0 for the same material. The supply kind is not part of the order.
    static int Compare(const ZairyouShuukeiRec& a, const ZairyouShuukeiRec& b);

    // Gathers from the composition, the summary's 1040 rows (may be null) and the job's files.
    // 1, or 0 when the take-off buffer cannot be had.
    int Aggregate(const IKoumokuSource* kousei, const SoukatuGyouRec* rows, std::string_view fileName,
                  int folderKind);
    int GetCount() const { return static_cast<int>(rows_.size()); }
    // The row printed at position i (sorted order); null outside.
    const ZairyouShuukeiRec* GetRow(int i) const;
    std::int64_t TotalGenka() const { return totals_[0]; }
    std::int64_t TotalUriage() const { return totals_[1]; }
    std::int64_t TotalGinou() const { return totals_[2]; }
    std::int64_t TotalFutsuu() const { return totals_[3]; }

    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company);
    // 37 for B4, 29 for A4, 0 for every other paper.
    static int GetRowsPerPage(int paper);
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt);
    void FreeWork();

    // What Bind set (page units).
    int ColumnStart(int c) const { return starts_[static_cast<std::size_t>(c)]; }
    int ColumnWidth(int c) const { return widths_[static_cast<std::size_t>(c)]; }
    int TotalWidth() const { return width_; }
    int GridTop() const { return gridTop_; }
    int GridBottom() const { return gridBottom_; }
    int RowHeight() const { return rowHeight_; }
    int RowsPerPage() const { return rowsPerPage_; }

private:
    void CollectKoumoku(const KoujiKouseiRec& item, CKoujiFile* bzh, CBugakeKekkaFile* bsk, BugakeHiroiRec* hiroi);
    void AddRow(const SekisanKekkaRec& row, const BugakeHiroiRec* hiroi);
    static void MergeInto(std::vector<ZairyouShuukeiRec>& list, const ZairyouShuukeiRec& r);
    void ApplyGoukeiSuuryou(std::int64_t q);
    static void MultiplyAll(std::vector<ZairyouShuukeiRec>& list, std::int64_t c);
    void Sort();
    void SumTotals();

    void DrawRow(CMeisaiCells& cells, int x0, int y0, int line, const ZairyouShuukeiRec& r, bool noAmounts,
                 bool noRemarks) const;
    void DrawTotal(CMeisaiCells& cells, int x0, int y0, int line, bool noAmounts) const;
    int Scaled(int v) const { return lo_ ? v / 10 : v; }

    std::vector<ZairyouShuukeiRec> rows_;   // job rows
    std::vector<ZairyouShuukeiRec> item_;   // rows of the job item being collected
    std::vector<int> index_;                // printing order
    std::array<std::int64_t, 4> totals_{};
    int hiroiCount_ = 0;  // take-off rows read for the item being collected  // cost amount, sale amount, skilled, ordinary hours

    const KoujiJouhouRec* header_ = nullptr;
    int company_ = 0;
    bool lo_ = false;  // B4: 0.1 mm
    int topMargin_ = 0;
    int gridTop_ = 0;
    int gridBottom_ = 0;
    int rowHeight_ = 0;
    int rowsPerPage_ = 0;
    int width_ = 0;
    int widthHimetric_ = 0;
    int margin_ = 0;
    std::array<int, 10> starts_{};
    std::array<int, 10> widths_{};
};
