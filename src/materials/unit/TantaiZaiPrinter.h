// The unit material list printout "[単体材料一覧表]": for each group to print, a header with the
// group's figure and name, the work field and the date over a ruled table of the group's
// symbols (their two figures, name, 規格, unit, cost and four prices), on A4 or B4
// landscape in 0.1 mm. Every group starts a page; a group with more symbols than lines goes on
// under the same header. The pages are counted when printing begins and a page is drawn from
// its number, so a preview may draw the same page twice; each copy restarts at P-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "materials/unit/TantaiDb.h"
#include "printing/PrintJob.h"

// What to list: kind 1 the groups of the work field, 2 the symbols of one group. In memory only.
struct ListPrintRequest {
    int kind = 0;
    int range = 0;               // 0 all, 1 the selection
    std::int16_t paper = 0;      // paper code: 2 B4, 4 A4
    std::int16_t orientation = 0;  // always 0 横
    int copies = 1;
    int groupSlot = 0;           // kind 1 with range 1: the selected slot
    std::int64_t groupKey = 0;   // kind 2: the symbols' group, found among the slots by its key
};

// One symbol line of the table.
struct TantaiPrintItem {
    std::int64_t key = 0;  // 0: an empty item
    char name[33] = {};    // empty when the symbol has no detail
    char spec[37] = {};
    std::int64_t standardPrice = 0, priceA = 0, priceB = 0, priceC = 0, cost = 0;
    char unit[9] = {};
    unsigned char figure[kTantaiFigureBytes] = {};
    unsigned char printFigure[kTantaiPrintFigureBytes] = {};
};

struct TantaiPrintColumn {
    int offset;  // from the table's left edge, 0.1 mm
    int width;
};

class CTantaiZaiPrinter : public IPrintOwner {
public:
    static constexpr int kGroupSlots = 100;
    static constexpr int kSymbolSlots = 200;
    static constexpr int kColumns = 9;
    static constexpr int kTableWidth = 2744;
    static constexpr int kCaptionBand = 120;

    // Takes the request, the work field whose name heads the list (none: no work field line),
    // the 100 group slots and the 200 symbol slots; 1 when there is something to print, 0
    // (nothing printed, no message) for a paper other than A4 or B4 or no group to print.
    int Setup(const ListPrintRequest& request, const KoujiBunyaRec* bunya, const TantaiGroupRec* groups,
              const TantaiSymbolRec* symbols);
    // The first own company's print name (CP932; empty: none).
    void SetCompanyName(std::string cp932) { company_ = std::move(cp932); }

    const ListPrintRequest& Request() const { return request_; }
    const std::vector<TantaiGroupRec>& Groups() const { return groups_; }
    const TantaiPrintColumn* Columns() const { return columns_; }
    int RowHeight() const { return rowHeight_; }
    int RowsPerPage() const { return rowsPerPage_; }

    // The items of group `index` of the list: kind 1 from the database by frame number, kind 2
    // the symbol slots in order; texts and amounts from each symbol's detail.
    std::vector<TantaiPrintItem> LoadGroupItems(int index) const;
    // Counts the pages of one copy (done when printing begins).
    void Paginate();
    int PagesPerCopy() const { return static_cast<int>(pages_.size()); }
    int TotalPages() const { return PagesPerCopy() * request_.copies; }
    // The page number printed on sheet `sheet` (1-based over all copies; restarts each copy).
    int PageNumberOf(unsigned sheet) const;
    void PrintPage(IFormDevice& device, unsigned sheet);

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(TotalPages()); }

private:
    struct Page {
        int group;      // index into groups_
        int firstItem;  // into the group's used items
        int lines;
    };
    struct Geometry {
        int left, top, table;  // table: the caption row's top
    };
    void BuildLayout();
    bool CopyGroups(const TantaiGroupRec* groups);
    const std::vector<TantaiPrintItem>& GroupItems(int group);
    void LoadAllGroups();
    std::vector<TantaiPrintItem> LoadGroupItems(int index, CTantaiDb& db, bool open) const;
    Geometry Place(const IFormDevice& device) const;
    void PrintHeader(IFormDevice& device, const Geometry& g, const TantaiGroupRec& group) const;
    void DrawGroupFigure(IFormDevice& device, const Geometry& g, const TantaiGroupRec& group) const;
    void PrintFrame(IFormDevice& device, const Geometry& g) const;
    void PrintFooter(IFormDevice& device, const Geometry& g, int page) const;
    void PrintItem(IFormDevice& device, const Geometry& g, int line, const TantaiPrintItem& item) const;
    void DrawSymbolFigures(IFormDevice& device, int cellLeft, int lineTop, const TantaiPrintItem& item) const;
    // Cells by their left edge and width on the page.
    void DrawFittedText(IFormDevice& device, const std::string& text, int left, int width, int lineTop) const;
    void DrawAmount(IFormDevice& device, std::int64_t amount, int left, int width, int lineTop) const;

    ListPrintRequest request_;
    KoujiBunyaRec bunya_{};
    bool hasBunya_ = false;
    std::vector<TantaiSymbolRec> symbols_;
    TantaiPrintColumn columns_[kColumns]{};
    std::vector<TantaiGroupRec> groups_;
    int rowHeight_ = 60;
    int rowsPerPage_ = 27;
    std::string company_;
    std::vector<Page> pages_;
    // Every group's used items, loaded once for a print through one connection: loaded per page
    // they opened the master and walked the group again for each page and each copy.
    std::vector<std::vector<TantaiPrintItem>> groupItems_;
};
