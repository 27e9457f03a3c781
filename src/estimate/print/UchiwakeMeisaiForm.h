// The itemised statement (内訳明細書): one or more pages per job item showing the item's result
// rows (labour-rated, unit or composite calculation) as a six-column table. The owning view binds
// it once per print job and calls PrintPage for every page of type 6.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/BugakeHiroiRec.h"
#include "common/SekisanKekkaRec.h"
#include "common/TantaiKekkaRec.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KoumokuSource.h"
#include "estimate/print/MeisaiRows.h"
#include "printing/PrintJob.h"

struct KoujiJouhouRec;
class CMeisaiCells;

// Item lines on an itemised page: B5 24 landscape / 36 portrait, A4 29 / 43; 0 for anything else.
int GetUchiwakeLinesPerPage(std::int16_t paper, std::int16_t orientation);

// A column of a statement table: its start from the table's left edge and its width.
struct MeisaiColumn {
    int start = 0;
    int width = 0;
};

class CUchiwakeMeisaiForm {
public:
    CUchiwakeMeisaiForm();
    virtual ~CUchiwakeMeisaiForm();
    CUchiwakeMeisaiForm(const CUchiwakeMeisaiForm&) = delete;
    CUchiwakeMeisaiForm& operator=(const CUchiwakeMeisaiForm&) = delete;

    // `side` goes to the job store unchanged (0 the estimate folder). Header and source belong to
    // the caller and outlive the print job. Company index 1 is the second company.
    void Bind(const InsatsuShijiRec& request, int method, int side, const KoujiJouhouRec* header,
              const IKoumokuSource* koumoku, int company);

    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt);

    void FreeBuffers();

    // Refills the method's tables for the page's item unless they hold it already.
    void LoadItemRows(const InsatsuPageRec& page);

    // Replaces the symbol figures' source (tests); null restores the unit material database.
    void SetSymbolSource(std::unique_ptr<ISymbolFigureSource> source);

    // What Bind set (tests and the owners' page plans).
    const std::array<MeisaiColumn, 6>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int LinesPerPage() const { return lines_; }
    int TitleOffset() const { return titleOffset_; }
    int TableTop() const { return tableTop_; }
    int TableBottom() const { return tableBottom_; }
    int PortraitShift() const { return portraitShift_; }
    std::int32_t LoadedKey() const { return loadedKey_; }
    const SekisanKekkaRec* BugakeRows() const { return bugake_.get(); }
    const HiroiKyoukyuuRec* KyoukyuuRows() const { return kyoukyuu_.get(); }
    const TantaiKekkaRec* TantaiRows() const { return tantai_.get(); }
    const std::uint8_t* SymbolFigures() const { return figures_.get(); }
    const SekisanKekkaRec* FukugouRows() const { return fukugou_.get(); }

    static constexpr int kRowHeight = 580;

private:
    struct PageGeometry {
        int left = 0;
        int top = 0;
    };
    void SetColumns(int paper, int orientation, bool noRemarks);
    void AllocTables();
    void LoadBugakeRows();
    void LoadKyoukyuuTable();
    void LoadTantaiRows();
    void LoadSymbolFigures();
    void LoadFukugouRows();
    const HiroiKyoukyuuRec* FindKyoukyuu(std::int64_t key) const;

    void DrawHeader(CMeisaiCells& cells, const PageGeometry& g, int copyMark, int hideNumber);
    void DrawGrid(CMeisaiCells& cells, const PageGeometry& g);
    void DrawRows(CMeisaiCells& cells, const PageGeometry& g, const InsatsuPageRec& page, int hideAmounts,
                  int noRemarks, int printSymbols);
    void DrawFooter(CMeisaiCells& cells, const PageGeometry& g, const InsatsuPageRec& page, int statementFooter);
    void DrawItemHeading(CMeisaiCells& cells, const PageGeometry& g, int lineTop, const InsatsuPageRec& page);
    void DrawBugakeRow(CMeisaiCells& cells, const PageGeometry& g, int lineTop, const SekisanKekkaRec& row,
                       bool hideAmounts, bool noRemarks);
    void DrawTantaiRow(CMeisaiCells& cells, const PageGeometry& g, int lineTop, int index, bool hideAmounts,
                       bool noRemarks, bool printSymbols);
    void DrawFukugouRow(CMeisaiCells& cells, const PageGeometry& g, int lineTop, const SekisanKekkaRec& row,
                        bool hideAmounts, bool noRemarks);

    // The cell rules at this form's insets.
    int X(const PageGeometry& g, int col) const { return g.left + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }
    void DrawNameCell(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::string_view name,
                      std::string_view spec, int indent);
    void DrawQuantity(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::int64_t quantity);
    void DrawUnit(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::string_view unit);
    void DrawUnitPrice(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::int64_t price,
                       std::int64_t quantity);
    void DrawAmount(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::int64_t amount, int mark);
    void DrawRemarks(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::string_view remarks);
    void DrawTotalLabel(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::string_view caption);

    // Tables, allocated by Bind for the method and kept until FreeBuffers.
    std::unique_ptr<SekisanKekkaRec[]> bugake_;
    std::unique_ptr<HiroiKyoukyuuRec[]> kyoukyuu_;
    std::unique_ptr<TantaiKekkaRec[]> tantai_;
    std::unique_ptr<std::uint8_t[]> figures_;
    std::unique_ptr<SekisanKekkaRec[]> fukugou_;
    std::unique_ptr<ISymbolFigureSource> symbols_;

    int method_ = 0;
    int side_ = 0;
    const KoujiJouhouRec* header_ = nullptr;
    const IKoumokuSource* koumoku_ = nullptr;
    int company_ = 0;
    // Per instance: a second form bound to another paper keeps its own columns.
    std::array<MeisaiColumn, 6> columns_{};
    int width_ = 0;
    int titleOffset_ = 0;
    int tableTop_ = 0;
    int tableBottom_ = 0;
    int lines_ = 0;
    std::int32_t loadedKey_ = 0;
    int portraitShift_ = 0;
};
