// The customer list printout "[得意先一覧表]": the customers of the list pane's grid, one line each
// in grid order, as a ruled table on B4 or A4 landscape in 0.1 mm. The job is fixed when printing
// begins (the rows are read once and broken into pages), so drawing a page changes nothing and a
// preview may draw the same page twice. Every copy restarts at page 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "customers/TokuisakiDb.h"
#include "printing/PrintJob.h"

struct TokuisakiPrintColumn {
    int offset;  // from the table's left edge
    int width;
};

// Where a page's table stands and how it is ruled (0.1 mm, y downward from the page's top).
struct TokuisakiPageGeometry {
    int left = 0;
    int top = 0;
    int totalWidth = 0;
    int headingHeight = 0;
    int rowHeight = 0;
    int linesPerPage = 0;
};

class CTokuisakiIchiranPrint : public IPrintOwner {
public:
    static constexpr int kColumns = 11;
    static constexpr int kLastRow = 10000;
    // Grid row n → 1 with the customer in the record, 0 for a row without one.
    using RowSource = std::function<int(int row, TokuisakiRec* rec)>;

    // Paper 2 is B4, anything else A4; range flag 1 prints the selected rows first..last,
    // otherwise every row. Copies outside 1 to 9999 are taken as the nearest of them.
    int SetPrintJob(int paper, int copies, int rangeFlag, int selFirst, int selLast);
    // What each page reads: the grid rows, the class table for the class names (may be null), and
    // the first own company's name (CP932; empty: no footer).
    void SetSources(RowSource rows, const TokuisakiBunruiRec* bunrui, std::string companyName);

    int Paper() const { return paper_; }
    int Copies() const { return copies_; }
    int FirstRow() const { return first_; }
    int LastRow() const { return last_; }
    const TokuisakiPrintColumn* Columns() const { return columns_; }
    int LinesPerPage() const { return linesPerPage_; }
    int RowHeight() const { return rowHeight_; }

    // Reads the range and breaks it into pages (a row without a customer is skipped).
    void Paginate();
    // Pages of one copy (at least 1, an empty table when no customer is in the range).
    int PagesPerCopy() const;
    int TotalPages() const { return PagesPerCopy() * copies_; }
    // The customers of sheet `page` (1-based over all copies).
    std::vector<TokuisakiRec> LinesOfPage(unsigned page) const;
    // The page number printed on sheet `page` (restarting with every copy).
    int PageNumberOf(unsigned page) const;
    // The table's place on the device's page.
    TokuisakiPageGeometry Geometry(const IFormDevice& device) const;
    // Draws sheet `page`; nothing else changes.
    void PrintPage(IFormDevice& device, unsigned page) const;

    // IPrintOwner: B4 or A4 landscape straight to the printer; the copies end the job.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override {}
    unsigned GetPageCount() const override { return static_cast<unsigned>(TotalPages()); }

    // Cell texts (CP932) of the class and rank columns.
    static std::string RankText(std::int32_t rank);

private:
    void DrawHeadings(IFormDevice& device, const TokuisakiPageGeometry& g) const;
    void DrawLine(IFormDevice& device, const TokuisakiPageGeometry& g, int line, const TokuisakiRec& rec) const;

    int rangeFlag_ = 0;
    int paper_ = 2;
    int copies_ = 1;
    int first_ = 1;
    int last_ = kLastRow;
    TokuisakiPrintColumn columns_[kColumns]{};
    int totalWidth_ = 0;
    int headingHeight_ = 63;
    int linesPerPage_ = 34;
    int rowHeight_ = 61;

    RowSource rows_;
    const TokuisakiBunruiRec* bunrui_ = nullptr;
    std::string company_;
    std::vector<TokuisakiRec> lines_;
};
