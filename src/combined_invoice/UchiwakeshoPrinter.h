// The statement (内訳書) of one constituent job of a combined invoice: a "[内  訳  書]" page with a
// six-column table listing the job's invoice lines, its first page opening with a line that names
// the job. The combined invoice's print run binds it once and draws every statement page of its
// page table with it; the lines are read again from the .SEI item for every page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "estimate/print/UchiwakeMeisaiForm.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/PrintJob.h"

class CMeisaiCells;
class SeikyuuKoujiLines;
class SougouKousei;
struct KoujiJouhouRec;
struct SoukatuGyouRec;

class CUchiwakeshoPrinter {
public:
    static constexpr int kRowHeight = 580;

    CUchiwakeshoPrinter();
    ~CUchiwakeshoPrinter();
    CUchiwakeshoPrinter(const CUchiwakeshoPrinter&) = delete;
    CUchiwakeshoPrinter& operator=(const CUchiwakeshoPrinter&) = delete;

    // Binds a run: columns from the request's paper, orientation and 備考 option; a non-zero
    // `methodPair` prints each line's method-pair sale amount, 0 the labour-rated one. Header and
    // composition belong to the caller and outlive the run; company 1 is the second own company.
    void BeginLayout(const InsatsuShijiRec& request, int methodPair, const KoujiJouhouRec* header,
                     const SougouKousei* kousei, int company);

    // One statement page of entry `page` (its line key, composition row, first line and page
    // number). Of the options it reads the blank amounts, the left-out remarks, the copy mark, the
    // origin correction and the text size; the document number is printed whatever the request.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt);

    // The amount text of a line of `kind`: "\" before a total, "△" before a discount, grouped.
    static std::string FormatAmount(std::int64_t value, int kind);

    // What BeginLayout set (tests and the page table).
    const std::array<MeisaiColumn, 6>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int TopMargin() const { return topMargin_; }
    int HeadingTop() const { return headingTop_; }
    int TableBottom() const { return tableBottom_; }
    int LinesPerPage() const { return lines_; }

private:
    struct Origin {
        int x = 0;
        int y = 0;
    };
    void SetColumns(int paper, int orientation, bool noRemarks);
    void LoadJobLines(const InsatsuPageRec& page);
    void PrintTitle(CMeisaiCells& cells, const Origin& o, int copyMark);
    void PrintGrid(CMeisaiCells& cells, const Origin& o);
    void PrintRows(CMeisaiCells& cells, const Origin& o, const InsatsuPageRec& page, bool noAmounts, bool noRemarks);
    void PrintJobHeading(CMeisaiCells& cells, const Origin& o, const InsatsuPageRec& page);
    void PrintName(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line);
    void PrintQuantity(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line);
    void PrintUnit(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line);
    void PrintAmount(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line);
    void PrintRemark(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line);
    void PrintFooter(CMeisaiCells& cells, const Origin& o, const InsatsuPageRec& page);

    int X(const Origin& o, int col) const { return o.x + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }
    // The top of a text of height h centred in the row and 25 lower.
    static int TextTop(int rowTop, int h) { return rowTop + (kRowHeight - h) / 2 + 25; }

    std::unique_ptr<SeikyuuKoujiLines> buffer_;
    int methodPair_ = 0;
    const KoujiJouhouRec* header_ = nullptr;
    const SougouKousei* kousei_ = nullptr;
    int company_ = 0;
    std::array<MeisaiColumn, 6> columns_{};
    int width_ = 0;
    int topMargin_ = 0;
    int headingTop_ = 0;
    int tableBottom_ = 0;
    int lines_ = 0;
};
