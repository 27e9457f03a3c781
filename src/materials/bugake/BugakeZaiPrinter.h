// The material list printout "[歩掛材料一覧表]": the materials of the chosen middle categories
// (read from the table, source 1) or the rows of the material detail pane (source 2), one middle
// category after another, as a ruled table on B4 or A4 landscape in 0.1 mm. The pages are
// fixed when printing begins, so drawing a page changes nothing and a preview may draw the same
// page twice. Each copy is a pass that restarts the page number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "materials/bugake/ZairyouDb.h"
#include "printing/PrintJob.h"

struct BugakeZaiPrintRequest {
    std::string tableName;  // CP932
    std::string kubunName;  // CP932, empty for none
    int source = 1;         // 1 middle categories, 2 detail rows
    int range = 0;          // 0 all, 1 selection
    int paper = 2;          // 2 B4, 4 A4 (landscape)
    int copies = 1;         // 1-9999
    int firstRow = 1;
    int lastRow = 200;
};

struct BugakeZaiPrintColumn {
    int offset;  // from the table's left edge
    int width;
};

// Where a page's table stands (0.1 mm, y downward from the page's top).
struct BugakeZaiPageGeometry {
    int left = 0;
    int top = 0;        // the block's top (the title's top)
    int tableTop = 0;   // the heading row's top
    int width = 0;
    int rowHeight = 0;
    int rowsPerPage = 0;
};

class CBugakeZaiPrinter : public IPrintOwner {
public:
    static constexpr int kMaxColumns = 22;
    static constexpr int kMaxItems = 200;
    static constexpr int kDetailRows = 500;

    // Copies the request, lays out the columns for the paper and collects the items: source 1
    // the stored middle categories of `items` rows firstRow..lastRow (at most 200), source 2
    // `items[0]` with the detail rows `detailRows` (500). False when nothing can be printed.
    bool Prepare(const BugakeZaiPrintRequest& request, const ZairyouDaibunruiRec& major,
                 const ZairyouChuubunruiRec* items, int itemCount, const ZairyouShousaiRec* detailRows,
                 int tableKind, int division);
    // The first own company's print name (CP932; empty: no name under the table).
    void SetCompanyName(std::string cp932) { company_ = std::move(cp932); }
    // The document name: table name, a blank and the division name (cut by the job).
    std::string DocumentName() const { return request_.tableName + " " + request_.kubunName; }

    const BugakeZaiPrintRequest& Request() const { return request_; }
    const std::vector<ZairyouChuubunruiRec>& Items() const { return items_; }
    int ColumnCount() const { return columnCount_; }
    const BugakeZaiPrintColumn* Columns() const { return columns_; }
    int RowsPerPage() const { return rowsPerPage_; }
    int RowHeight() const { return rowHeight_; }

    // Reads the items' rows and breaks them into pages (also done when printing begins).
    void Paginate();
    int PagesPerCopy() const { return static_cast<int>(pages_.size()); }
    int TotalPages() const { return PagesPerCopy() * request_.copies; }
    // The page number printed on sheet `sheet` (1-based over all copies; restarts each copy).
    int PageNumberOf(unsigned sheet) const;
    // The rows on sheet `sheet`, and the middle category it belongs to.
    std::vector<ZairyouShousaiRec> RowsOf(unsigned sheet) const;
    const ZairyouChuubunruiRec* ItemOf(unsigned sheet) const;
    BugakeZaiPageGeometry Geometry(const IFormDevice& device) const;
    void PrintPage(IFormDevice& device, unsigned sheet) const;

    // IPrintOwner: B4 or A4 landscape straight to the printer; the copies end the job.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(TotalPages()); }

    // Cell texts (CP932): a labour factor or rate with three decimals, the fourth truncated;
    // a price with thousands separators; a material class "Ａ材".."Ｈ材" or nothing.
    static std::string FactorText(std::int64_t value);
    static std::string PriceText(std::int64_t value);
    static std::string ClassText(int kubun);

private:
    struct Page {
        int item;       // index into items_
        int firstLine;  // into rows_[item]
        int lines;
    };
    void DrawHeader(IFormDevice& device, const BugakeZaiPageGeometry& g, const ZairyouChuubunruiRec* item) const;
    void DrawFrame(IFormDevice& device, const BugakeZaiPageGeometry& g) const;
    void DrawHeadings(IFormDevice& device, const BugakeZaiPageGeometry& g) const;
    void DrawRow(IFormDevice& device, const BugakeZaiPageGeometry& g, int line, const ZairyouShousaiRec& rec) const;
    std::vector<ZairyouShousaiRec> ReadItemRows(const ZairyouChuubunruiRec& item) const;

    BugakeZaiPrintRequest request_;
    ZairyouDaibunruiRec major_{};
    std::vector<ZairyouChuubunruiRec> items_;
    std::vector<ZairyouShousaiRec> detail_;
    int kind_ = 0;
    int division_ = 0;
    BugakeZaiPrintColumn columns_[kMaxColumns]{};
    int columnCount_ = 0;
    int width_ = 0;
    int rowHeight_ = 100;
    int rowsPerPage_ = 20;
    std::string company_;
    std::vector<std::vector<ZairyouShousaiRec>> rows_;
    std::vector<Page> pages_;
};
