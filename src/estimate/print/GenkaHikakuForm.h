// The estimate and cost comparison (見積･原価比較表) on B4 or A4: the job summary's rows (page
// type 9) and each job item's result rows (page type 10) with the quoted and the execution
// budget, hours, profit and profit rate. The page is drawn in the unit the device is set to:
// 0.1 mm (B4) or 0.01 mm (A4).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/SoukatuGyouRec.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KoumokuSource.h"
#include "estimate/print/MeisaiRows.h"
#include "printing/PrintJob.h"
#include "estimate/print/UchiwakeMeisaiForm.h"

struct KoujiJouhouRec;
class CMeisaiCells;

class CGenkaHikakuForm {
public:
    CGenkaHikakuForm();
    virtual ~CGenkaHikakuForm();
    CGenkaHikakuForm(const CGenkaHikakuForm&) = delete;
    CGenkaHikakuForm& operator=(const CGenkaHikakuForm&) = delete;

    // Method 0 is the labour-rated calculation, 1 the unit one and 2 the composite one (its
    // composite result rows print as the unit rows do).
    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, const IKoumokuSource* koumoku,
              int method, int side, int company);
    // 33 on B4, 27 on A4, 0 otherwise.
    static int GetRowsPerPage(int paper);

    // `soukatu`: the job summary's 1040 rows (type 9 pages); may be null.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* soukatu, const InsatsuPageRec& page,
                   const PageOptions& opt);

    void FreeBuffers();
    void LoadItemRows(const InsatsuPageRec& page);
    void SetSymbolSource(std::unique_ptr<ISymbolFigureSource> source) { symbols_ = std::move(source); }

    // The layout of a page type as PrintPage sets it (tests).
    void SetLayout(int pageType, bool noRemarks);
    const std::vector<MeisaiColumn>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int RowsPerPage() const { return rows_; }
    int TitleOffset() const { return titleOffset_; }
    int TableTop() const { return tableTop_; }
    int TableBottom() const { return tableBottom_; }
    std::int64_t GinouTotal() const { return ginouTotal_; }
    std::int64_t FutsuuTotal() const { return futsuuTotal_; }

    // 利益率 text ("25.4%").
    static std::string FormatRate(std::int64_t sale, std::int64_t cost);

private:
    struct Geo {
        int left = 0;
        int top = 0;
        int u = 2540;     // units per inch
        int inset = 50;   // 0.5 mm
    };
    // A unit or composite result row in the unit rows' kinds.
    struct ResultRow {
        int kind = 0;
        std::string_view name, spec, unit, remarks;
        std::int64_t qty = 0, uriTanka = 0, genTanka = 0, uriKingaku = 0, genKingaku = 0;
        bool service = false;
        const std::uint8_t* figure = nullptr;
    };

    int LineTop(const Geo& g, int line) const { return g.top + tableTop_ + (line + 1) * g.u / 4; }
    int Pitch(const Geo& g, int line) const { return LineTop(g, line + 1) - LineTop(g, line); }
    int X(const Geo& g, int col) const { return g.left + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }

    void DrawHeader(CMeisaiCells& cells, const Geo& g, int copyMark, int hideNumber);
    void DrawGrid(CMeisaiCells& cells, const Geo& g, int pageType);
    void DrawFooter(CMeisaiCells& cells, const Geo& g, const InsatsuPageRec& page);
    void DrawSoukatsuRow(CMeisaiCells& cells, const Geo& g, int line, const SoukatuGyouRec& row, bool hideAmounts,
                         bool noRemarks);
    void DrawBugakeRow(CMeisaiCells& cells, const Geo& g, int line, const SekisanKekkaRec& row, bool hideAmounts);
    void DrawTantaiRow(CMeisaiCells& cells, const Geo& g, int line, const ResultRow& row, bool hideAmounts,
                       bool printSymbols);
    void DrawItemTotal(CMeisaiCells& cells, const Geo& g, int line, const InsatsuPageRec& page, bool hideAmounts);
    void DrawItemHeading(CMeisaiCells& cells, const Geo& g, int line, const InsatsuPageRec& page);

    // Cells.
    void CellText(CMeisaiCells& cells, const Geo& g, int line, int col, std::string_view text);
    void CellNumber(CMeisaiCells& cells, const Geo& g, int line, int col, const std::string& text);
    void CellAmount(CMeisaiCells& cells, const Geo& g, int line, int col, std::int64_t value, int mark);
    void CellUnit(CMeisaiCells& cells, const Geo& g, int line, int col, std::string_view unit);
    void CellProfit(CMeisaiCells& cells, const Geo& g, int line, int col, std::int64_t sale, std::int64_t cost);
    void NameCell(CMeisaiCells& cells, const Geo& g, int line, std::string_view name, std::string_view spec,
                  int indent);
    void Caption(CMeisaiCells& cells, const Geo& g, int line, std::string_view caption);

    std::unique_ptr<SekisanKekkaRec[]> bugake_;
    std::unique_ptr<TantaiKekkaRec[]> tantai_;
    std::unique_ptr<std::uint8_t[]> figures_;
    std::unique_ptr<SekisanKekkaRec[]> fukugou_;
    std::unique_ptr<ISymbolFigureSource> symbols_;

    const KoujiJouhouRec* header_ = nullptr;
    const IKoumokuSource* koumoku_ = nullptr;
    int side_ = 0;
    int method_ = 0;
    int company_ = 0;
    int paper_ = 0;
    std::int32_t loadedKey_ = 0;
    std::int64_t ginouTotal_ = 0;
    std::int64_t futsuuTotal_ = 0;
    int rows_ = 0;
    // Per instance, rewritten for every page from its type.
    std::vector<MeisaiColumn> columns_;
    int width_ = 0;
    int titleOffset_ = 0;
    int tableTop_ = 0;
    int tableBottom_ = 0;
    int topLimit_ = 0;
};
