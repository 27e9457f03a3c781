// The printout of the aggregation list, "[工事集計表]": A4 or B4 landscape, in units of 0.1 mm
// with y upward, a title line with the year, count and totals, a ruled table whose name columns
// are condensed to fit, and a footer with the page number and the own company's print name.
// Each copy is printed as a whole run of pages, numbered from P-1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/SekisanShuukei.h"
#include "printing/PrintJob.h"

inline constexpr int kShuukeiPaperA4 = 4;  // landscape
inline constexpr int kShuukeiPaperB4 = 2;  // landscape
inline constexpr int kShuukeiPrintColumns = 17;

struct ShuukeiPrintColumn {
    std::int32_t offset = 0;  // from the table's left edge, 0.1 mm
    std::uint16_t width = 0;  // 0: not printed
};

class CShuukeiInsatsu : public IPrintOwner {
public:
    // What is printed: the listed rows (kept by the caller for the job), the year, the totals and
    // the own company's print name (CP932).
    void SetList(const std::vector<ShuukeiRow>* rows, int year, std::int64_t mitsumoriTotal,
                 std::int64_t seikyuuTotal, std::string companyName);
    // Paper code 4 (A4) or 2 (B4), copies at least 1; builds the column table.
    void StartPrint(int paperCode, int copies);
    void BuildColumnTable();

    // The document name, CP932: "工事集計表 Ａ４横" or "工事集計表 Ｂ４横".
    std::string GetPrintTitle() const;
    // "平成%d年度(%4d年)" up to 2018, "令和…" from 2019 with its first year "元" (CP932).
    static std::string YearTitle(int year);

    int PaperCode() const { return paper_; }
    int Copies() const { return copies_; }
    int RowsPerPage() const { return rowsPerPage_; }
    int RowHeight() const { return rowHeight_; }
    int TableWidth() const { return tableWidth_; }
    const ShuukeiPrintColumn& Column(int i) const { return columns_[static_cast<std::size_t>(i)]; }
    // Pages of one copy (at least 1).
    int PagesPerCopy() const;
    // Where the block went on the last page: left and top below the printable origin.
    int BlockLeft() const { return left_; }
    int BlockTop() const { return top_; }

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override {}
    unsigned GetPageCount() const override;

private:
    void Place(IFormDevice& device);
    void PrintTitle(IFormDevice& device);
    void PrintFrame(IFormDevice& device);
    void PrintRows(IFormDevice& device);
    void PrintFooter(IFormDevice& device);
    // Text whose top is `down` units below the printable origin.
    void Text(IFormDevice& device, int x, int down, const std::string& text, const FormRect* clip = nullptr);
    FormFont BodyFont() const;
    FormFont FrameFont() const;

    const std::vector<ShuukeiRow>* rows_ = nullptr;
    int year_ = 0;
    std::int64_t mitsumoriTotal_ = 0;
    std::int64_t seikyuuTotal_ = 0;
    std::string company_;

    int paper_ = kShuukeiPaperA4;
    int copies_ = 1;
    int copy_ = 0;
    int page_ = 1;
    int nextRow_ = 1;
    bool finished_ = false;
    int rowsPerPage_ = 21;
    int rowHeight_ = 80;
    int tableWidth_ = 0;
    int left_ = 0;
    int top_ = 0;
    std::array<ShuukeiPrintColumn, kShuukeiPrintColumns> columns_{};
};
