// The composite material list printout "[複合材料一覧表]": for each middle category to print, a
// header (division, major and middle category, date) over one block per composite: its name,
// 規格, unit, price and cost, then its composition rows with quantities, prices and
// amounts, on A4 or B4 in 0.1 mm. Every middle category starts a page and a block is never split
// across pages. The pages are planned when printing begins and a page is drawn from its number,
// so a preview may draw the same page twice; each copy restarts at P-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "materials/composite/FukugouDb.h"
#include "materials/composite/FukugouListPrintRequest.h"
#include "printing/PrintJob.h"


struct FukugouPrintColumn {
    int offset;  // from the table's left edge, 0.1 mm
    int width;
};

class CFukugouZaiPrinter : public IPrintOwner {
public:
    static constexpr int kMiddles = 200;
    static constexpr int kItems = 300;
    static constexpr int kColumns = 14;
    static constexpr int kHeaderBand = 150;
    static constexpr int kCaptionRow = 48;
    static constexpr int kRowHeight = 56;
    static constexpr int kGap = 30;

    // Takes the request, the major category named in the header (may be none), the middle
    // source (kind 1: the middle pane's 200 rows; kind 2: the middle category the composite pane
    // shows) and the composite pane's 300 rows (kind 2). The division value is accepted and not
    // used. 1 when ready, 0 (nothing printed, no message) when no middle category is to print.
    int Setup(const FukugouListPrintRequest& request, int division, const FukugouDaibunruiRec* major,
              const FukugouChuubunruiRec* middles, const FukugouShousaiHeadRec* composites);
    // The first own company's print name (CP932; empty: none).
    void SetCompanyName(std::string cp932) { company_ = std::move(cp932); }
    // The job's document name: the division's name.
    const std::string& DocumentName() const { return request_.divisionName; }

    const FukugouListPrintRequest& Request() const { return request_; }
    const std::vector<FukugouChuubunruiRec>& Middles() const { return middles_; }
    const FukugouPrintColumn* Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int BlockAreaHeight() const { return area_; }

    // The highest used row (1-15), or 1 when none is used; the block's height.
    static int LastUsedRow(const FukugouShousaiRec& composite);
    static int BlockHeight(const FukugouShousaiRec& composite);
    // The composites of middle category `index` in print order: kind 1 read by 行番号 (none
    // when the database cannot be opened), kind 2 the selected rows of the composite pane.
    std::vector<FukugouShousaiHeadRec> LoadMiddleItems(int index) const;

    // Plans the pages of one copy (done when printing begins).
    void Paginate();
    int PagesPerCopy() const { return static_cast<int>(pages_.size()); }
    int TotalPages() const { return PagesPerCopy() * request_.copies; }
    int PageNumberOf(unsigned sheet) const;
    // The composites (keys) on sheet `sheet`, in order.
    std::vector<std::int64_t> KeysOf(unsigned sheet) const;
    void PrintPage(IFormDevice& device, unsigned sheet) const;

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(TotalPages()); }

private:
    struct Block {
        std::int64_t key;
        int offset;  // below the header band
    };
    struct Page {
        int middle;
        std::vector<Block> blocks;
    };
    struct Cell {
        int left, top, right, bottom;  // distances, top < bottom
    };
    void BuildColumnTable();
    bool CopyMiddles(const FukugouChuubunruiRec* middles);
    void PrintHeader(IFormDevice& device, int left, int top, const FukugouChuubunruiRec& middle) const;
    void PrintBlockFrame(IFormDevice& device, int left, int blockTop, int height) const;
    void PrintBlockContent(IFormDevice& device, int left, int blockTop, const FukugouShousaiRec& composite) const;
    void PrintCompositionRow(IFormDevice& device, int left, int lineTop, const FukugouKouseiRec& row) const;
    void PrintFooter(IFormDevice& device, int left, int top, int page) const;
    // align: 0 left, 1 right, 2 centred.
    void DrawCellText(IFormDevice& device, const std::string& cp932, const Cell& cell, int align) const;
    void DrawAmountCell(IFormDevice& device, std::int64_t amount, const Cell& cell, int decimals) const;
    Cell ColumnCell(int left, int entry, int top, int height) const;

    FukugouListPrintRequest request_;
    FukugouDaibunruiRec major_{};
    bool hasMajor_ = false;
    std::vector<FukugouShousaiHeadRec> composites_;
    FukugouPrintColumn columns_[kColumns]{};
    int width_ = 0;
    int area_ = 2450;
    std::vector<FukugouChuubunruiRec> middles_;
    std::string company_;
    std::vector<Page> pages_;
};
