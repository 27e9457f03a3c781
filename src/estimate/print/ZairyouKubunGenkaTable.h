// The cost table by material category (材料区分別原価表): the material lines of every job item's
// labour-rated take-off and result rows, equal materials merged, scaled by the item's summary
// quantity, its repeated totals and the job's repetition, filed under Ａ材 … Ｈ材 and one list
// for materials without a category, each list sorted and closed by a total line. The estimate
// view gathers once before printing and prints one category per page run.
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
#include "estimate/print/UchiwakeMeisaiForm.h"

struct KoujiJouhouRec;
class CMeisaiCells;

// Line kinds.
inline constexpr std::int32_t kGenkaLineWork = 0;
inline constexpr std::int32_t kGenkaLineZairyou = 1;
inline constexpr std::int32_t kGenkaLineGoukei = 4;

inline constexpr int kGenkaCategoryLists = 9;           // Ａ材 … Ｈ材, then all others
inline constexpr std::uint8_t kGenkaNoCategory = 255;

#pragma pack(push, 1)
struct GenkaLineRec {
    std::int32_t lineKind = 0;      // +0
    std::int64_t sourceKey = 0;     // +4   the take-off row's source key
    std::int32_t hiroiKind = 0;     // +12  the take-off row's kind
    char name[33] = {};             // +16
    char kikaku[37] = {};           // +49
    char tani[9] = {};              // +86
    std::int64_t suuryou = 0;       // +95
    std::int64_t uriTanka = 0;      // +103
    std::int64_t uriKingaku = 0;    // +111
    std::int64_t genTanka = 0;      // +119
    std::int64_t genKingaku = 0;    // +127
    std::int64_t ginouKousuu = 0;   // +135
    std::int64_t futsuuKousuu = 0;  // +143
    std::uint8_t zairyouKubun = 0;  // +151 0–7; 255 none
    std::uint8_t kyoukyuu = 0;      // +152 0 自給品, 1 支給品, 2 サービス品
};
#pragma pack(pop)
static_assert(sizeof(GenkaLineRec) == 153);

class CZairyouKubunGenkaTable {
public:
    CZairyouKubunGenkaTable();
    virtual ~CZairyouKubunGenkaTable();
    CZairyouKubunGenkaTable(const CZairyouKubunGenkaTable&) = delete;
    CZairyouKubunGenkaTable& operator=(const CZairyouKubunGenkaTable&) = delete;

    // Order of lines: name, 規格, unit (bytes), cost unit price, sale unit price, category.
    // 0 means the same material.
    static int CompareLines(const GenkaLineRec& a, const GenkaLineRec& b);

    // Shown while gathering ("歩掛材料を集計中...", UTF-8) and taken down after; the window side
    // puts up its progress box and wait cursor.
    std::function<void(std::string_view utf8)> onProgressBegin;
    std::function<void()> onProgressEnd;

    // Gathers the job's materials from the composition, the summary rows (1040; may be null) and
    // the job's files. 1, or 0 when the take-off buffer cannot be had (nothing gathered).
    int Aggregate(const IKoumokuSource* kousei, const SoukatuGyouRec* rows, std::string_view fileName,
                  int folderKind);
    // Lines of a category's list, its total line included; above 7 the list of the others.
    int GetLineCount(int category) const;
    const GenkaLineRec* GetLine(int category, int index) const;

    void BeginLayout(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company);
    // 36 for B4, 30 for A4, 0 for other papers.
    static int GetLinesPerPage(int paper);
    // One page of the entry's category, lines from the entry's first row.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt);
    void FreeWork();

    // What BeginLayout set.
    const std::array<MeisaiColumn, 10>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int LinesPerPage() const { return lines_; }
    int BodyTop() const { return bodyTop_; }
    int BottomY() const { return bottom_; }
    int RowPitch() const { return pitch_; }

private:
    struct Geometry {
        int left = 0;
        int top = 0;
    };
    // The values that scale with the units (0.01 mm or 0.1 mm).
    struct Scale {
        int pen = 25, margin = 50, gap = 200, copyGap = 100, nameX = 200, nameDrop = 500, numberIn = 500,
            pageNoIn = 2000;
    };
    static std::vector<GenkaLineRec>& ListFor(std::array<std::vector<GenkaLineRec>, kGenkaCategoryLists>& lists,
                                              int category);
    void AddResultRow(const SekisanKekkaRec& row, const BugakeHiroiRec* hiroi);
    static void MergeInto(std::vector<GenkaLineRec>& list, const GenkaLineRec& line);
    static void Multiply(std::vector<GenkaLineRec>& list, std::int64_t factor);

    void DrawTitle(CMeisaiCells& cells, const Geometry& g, int copyMark, int hideNumber) const;
    void DrawFooter(CMeisaiCells& cells, const Geometry& g, int pageNo) const;
    void DrawLine(CMeisaiCells& cells, const Geometry& g, int rowTop, const GenkaLineRec& line,
                  bool hideAmounts) const;
    void DrawFrame(CMeisaiCells& cells, const Geometry& g) const;
    int X(const Geometry& g, int col) const { return g.left + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }

    std::vector<GenkaLineRec> work_;
    std::array<std::vector<GenkaLineRec>, kGenkaCategoryLists> lists_;

    const KoujiJouhouRec* header_ = nullptr;
    int company_ = 0;
    int paper_ = 0;
    int width_ = 0;
    int lines_ = 0;
    int titleY_ = 0;
    int bodyTop_ = 0;
    int bottom_ = 0;
    int unitsPerInch_ = 2540;
    int pitch_ = 580;
    MappingMode mode_ = MappingMode::HiMetric;
    Scale scale_;
    std::array<MeisaiColumn, 10> columns_{};
};
