// The summary statement (総括明細書): a ruled six-column table of the job summary, one printed
// line per summary row, with a title block on the first page and a footer line. The owner plans
// the pages; this printer draws one page from one page entry, in 0.01 mm with y upward.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/SoukatuGyouRec.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/PrintJob.h"
#include "estimate/print/UchiwakeMeisaiForm.h"

struct KoujiJouhouRec;
class CMeisaiCells;

// The combined invoice's summary lines (147 bytes), read by offset.
inline constexpr int kSougouSoukatsuLineSize = 147;
inline constexpr int kSougouSoukatsuLines = 120;

// Page kinds: printing/InsatsuPageRec.h.

// The rows one summary page reads: the job's summary rows (SoukatuGyouRec, 1040), or the combined
// invoice's stored 147-byte lines (120), read by offset; none draws title, frame and headings only
// (the layout canvas).
class SoukatuPageRows {
public:
    SoukatuPageRows(std::nullptr_t) {}
    SoukatuPageRows(const SoukatuGyouRec* summary) : summary_(summary) {}
    SoukatuPageRows(const unsigned char* lines) : lines_(lines) {}
    // The combined invoice's own line records, whose layout is the stored 147 bytes.
    template <class Line>
    static SoukatuPageRows Lines(const Line* lines)
    {
        static_assert(sizeof(Line) == kSougouSoukatsuLineSize);
        return SoukatuPageRows(reinterpret_cast<const unsigned char*>(lines));
    }

    const SoukatuGyouRec* Summary() const { return summary_; }
    const unsigned char* Lines() const { return lines_; }

private:
    const SoukatuGyouRec* summary_ = nullptr;
    const unsigned char* lines_ = nullptr;
};

class CSoukatuMeisaiPrinter {
public:
    CSoukatuMeisaiPrinter();
    virtual ~CSoukatuMeisaiPrinter();
    CSoukatuMeisaiPrinter(const CSoukatuMeisaiPrinter&) = delete;
    CSoukatuMeisaiPrinter& operator=(const CSoukatuMeisaiPrinter&) = delete;

    // Binds a print run: columns from the request's paper, orientation and 備考 option, and the
    // page geometry. A non-zero `keisanFlag` prints the second amount pair. The header belongs to
    // the caller and outlives the run; company 1 is the second own company.
    void BeginLayout(const InsatsuShijiRec& request, int keisanFlag, const KoujiJouhouRec* header, int company);

    // Top of the table body, 0.01 mm below the page top.
    int GetTableTop() const { return bodyTop_; }
    // The row line of the page grid at or below y.
    int AlignRowY(int y) const;
    // How many rows fit below a table whose top is at y.
    int RowsLeft(int y) const;

    // One page, drawing the entry's rows from `rows`.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, SoukatuPageRows rows, const InsatsuPageRec& page,
                   const PageOptions& opt);
    // One page of a group row's detail (kinds 26 and 27): the group row from the print table on
    // the first page, then the detail rows the entry names.
    void PrintDetailPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* printRows,
                         const SoukatuGyouRec* detailRows, const InsatsuPageRec& page, const PageOptions& opt);

    // What BeginLayout set.
    const std::array<MeisaiColumn, 6>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int LinesPerPage() const { return lines_; }
    int TitleY() const { return titleY_; }
    int BottomY() const { return bottom_; }
    int PortraitShift() const { return portraitShift_; }

    static constexpr int kRowPitch = 580;

private:
    struct Geometry {
        int left = 0;
        int top = 0;
    };
    Geometry Place(const IFormDevice& dc, int dx, int dy, bool portraitShift) const;
    void DrawTitle(CMeisaiCells& cells, const Geometry& g, int copyMark, int hideNumber) const;
    void DrawFrame(CMeisaiCells& cells, const Geometry& g, int tableTop, int rows) const;
    void DrawFooter(CMeisaiCells& cells, const Geometry& g, int pageNo) const;
    void DrawSummaryRow(CMeisaiCells& cells, const Geometry& g, int lineTop, const SoukatuGyouRec& row,
                        bool hideAmounts, bool hideRemarks) const;
    void DrawLine147(CMeisaiCells& cells, const Geometry& g, int lineTop, const unsigned char* line,
                     bool hideAmounts, bool hideRemarks) const;
    void DrawCaption(CMeisaiCells& cells, const Geometry& g, int lineTop, std::string_view text, bool total) const;
    void DrawRemark(CMeisaiCells& cells, const Geometry& g, int lineTop, std::string_view text) const;
    void DrawCount(CMeisaiCells& cells, const Geometry& g, int lineTop, std::string_view text) const;
    void DrawUnit(CMeisaiCells& cells, const Geometry& g, int lineTop, std::string_view unit) const;
    void DrawAmount(CMeisaiCells& cells, const Geometry& g, int lineTop, std::int64_t amount, int mark) const;
    int X(const Geometry& g, int col) const { return g.left + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }

    int keisanFlag_ = 0;
    const KoujiJouhouRec* header_ = nullptr;
    int company_ = 0;
    int width_ = 0;
    int titleY_ = 0;
    int bodyTop_ = 0;
    int bottom_ = 0;
    int lines_ = 0;
    int portraitShift_ = 0;
    std::array<MeisaiColumn, 6> columns_{};
};
