// The detailed cost comparison on A3 landscape (page type 11, 0.1 mm): every labour-rated result
// row of a job item with the estimate and cost figures beside its take-off detail — the quantity
// and labour rate of each laying method, the supply rate and the supply kind — on two half-lines
// a row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KoumokuSource.h"
#include "estimate/print/MeisaiRows.h"
#include "printing/PrintJob.h"
#include "estimate/print/UchiwakeMeisaiForm.h"

struct KoujiJouhouRec;
struct SoukatuGyouRec;
class CMeisaiCells;

class CGenkaShousaiForm {
public:
    static constexpr int kColumns = 15;
    static constexpr int kPitch = 90;

    CGenkaShousaiForm();
    virtual ~CGenkaShousaiForm();
    CGenkaShousaiForm(const CGenkaShousaiForm&) = delete;
    CGenkaShousaiForm& operator=(const CGenkaShousaiForm&) = delete;

    // The method is not kept: every job has labour-rated result and take-off rows.
    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, const IKoumokuSource* koumoku,
              int method, int side, int company);
    static int GetRowsPerPage(int /*paper*/) { return 27; }

    // Pages of another type get the header, grid and footer only.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* soukatu, const InsatsuPageRec& page,
                   const PageOptions& opt);

    void FreeBuffers();
    void LoadItemRows(const InsatsuPageRec& page);
    // The first take-off row with the key (0 finds nothing).
    const BugakeHiroiRec* FindHiroiRow(std::int64_t key) const;

    const std::array<MeisaiColumn, kColumns>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int TableTop() const { return 210; }
    int TableBottom() const { return rows_ * kPitch + 300; }
    int RowsPerPage() const { return rows_; }
    const BugakeHiroiRec* HiroiRows() const { return hiroi_.get(); }

private:
    struct Geo {
        int left = 0;
        int top = 0;
    };
    int LineTop(const Geo& g, int line) const { return g.top + TableTop() + kPitch + kPitch * line; }
    int X(const Geo& g, int col) const { return g.left + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }

    void DrawHeader(CMeisaiCells& cells, const Geo& g, int copyMark, int hideNumber);
    void DrawGrid(CMeisaiCells& cells, const Geo& g);
    void DrawFooter(CMeisaiCells& cells, const Geo& g, const InsatsuPageRec& page, int statementFooter);
    void DrawItemHeading(CMeisaiCells& cells, const Geo& g, int line, const InsatsuPageRec& page);
    void DrawBugakeRow(CMeisaiCells& cells, const Geo& g, int line, const SekisanKekkaRec& row, bool hideAmounts);
    void DrawHiroiDetails(CMeisaiCells& cells, const Geo& g, int line, const BugakeHiroiRec& hiroi);

    // Half-lines: 0 upper, 1 lower, 2 centred.
    int TextTop(CMeisaiCells& cells, const Geo& g, int line, int half);
    void Number(CMeisaiCells& cells, const Geo& g, int line, int half, int col, const std::string& text);
    void Centred(CMeisaiCells& cells, const Geo& g, int line, int half, int col, std::string_view text);

    std::unique_ptr<SekisanKekkaRec[]> bugake_;
    std::unique_ptr<BugakeHiroiRec[]> hiroi_;
    const KoujiJouhouRec* header_ = nullptr;
    const IKoumokuSource* koumoku_ = nullptr;
    int side_ = 0;
    int company_ = 0;
    int rows_ = 27;
    std::int32_t loadedKey_ = 0;
    std::array<MeisaiColumn, kColumns> columns_{};
    int width_ = 0;
};
