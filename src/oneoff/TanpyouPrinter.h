// The itemised statement of a one-off document: a ruled seven-column table of its detail rows
// (date, name and 規格, quantity, unit, unit price, amount, remarks) on B5 or A4 in either
// orientation. Separate statement pages also get the title "[明 細 書]", the name, the number and
// a footer; the pages of a one-piece form get the table only, below the cover sheet.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "estimate/print/MeisaiRows.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "oneoff/TanpyouInsatsu.h"
#include "printing/InsatsuShoshiki.h"

class CMeisaiCells;
struct TanpyouMeisaiRec;
struct TanpyouJouhouRec;

class CTanpyouPrinter : public ITanpyouPrinterFace {
public:
    static constexpr int kRowHeight = 580;  // P
    static constexpr int kSymbolSide = 384;

    CTanpyouPrinter();
    ~CTanpyouPrinter() override;
    CTanpyouPrinter(const CTanpyouPrinter&) = delete;
    CTanpyouPrinter& operator=(const CTanpyouPrinter&) = delete;

    // Binds a print or preview: the request's paper, orientation and column options, the header
    // and the 500 detail rows (null: the table's headings only), the own company (1 the second);
    // loads the rows' material symbols.
    void BeginLayout(const InsatsuShijiRec& request, const TanpyouJouhouRec* header, const TanpyouMeisaiRec* rows,
                     int company) override;

    int GetTableTop() const override { return top_ + 600; }
    // The first position at or below y from which whole lines reach the table area's end.
    int AlignRowY(int y) const override;
    // The lines (heading excluded) that fit below y.
    int RowsLeft(int y) const override;

    // One page: the header and footer on a statement page (16), the table on every page. Of the
    // options it reads the blank amounts, the remarks, the number, the symbols, the copy mark,
    // the origin correction and the text size; the date column follows the bound request.
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const TanpyouPageRec& page,
                   const PageOptions& opt) override;

    // Replaces the material symbols' source (tests); null restores the symbol database.
    void SetSymbolSource(std::unique_ptr<ISymbolFigureSource> source);

    // What BeginLayout set.
    const std::array<MeisaiColumn, 7>& Columns() const { return columns_; }
    int TableWidth() const { return width_; }
    int TopMargin() const { return top_; }
    int TableBottom() const { return bottom_; }
    int LinesPerPage() const { return lines_; }
    int PortraitShift() const { return shift_; }
    // The symbol slot of row `index` (0-based): its key, 0 when empty.
    std::int64_t SymbolKey(int index) const;

private:
    struct Origin {
        int x = 0;
        int y = 0;
    };
    void SetColumns(int paper, int orientation, bool noRemarks, bool noDate);
    void LoadSymbols();
    void PrintHeader(CMeisaiCells& cells, const Origin& o, int copyMark, bool noNumber);
    void PrintGrid(CMeisaiCells& cells, const Origin& o, const TanpyouPageRec& page);
    void PrintRows(CMeisaiCells& cells, const Origin& o, const TanpyouPageRec& page, const PageOptions& opt);
    void PrintRow(CMeisaiCells& cells, const Origin& o, int t, int index, const PageOptions& opt);
    void PrintLastLine(CMeisaiCells& cells, const Origin& o, int t, const TanpyouPageRec& page, bool noAmounts);
    void PrintFooter(CMeisaiCells& cells, const Origin& o, const TanpyouPageRec& page);
    void NameCell(CMeisaiCells& cells, const Origin& o, int t, const TanpyouMeisaiRec& row, bool symbols);
    void Label(CMeisaiCells& cells, const Origin& o, int t, std::string_view text);
    void RightText(CMeisaiCells& cells, const Origin& o, int t, int col, const std::string& text);
    void UnitCell(CMeisaiCells& cells, const Origin& o, int t, std::string_view unit);
    void ClippedCell(CMeisaiCells& cells, const Origin& o, int t, int col, std::string_view text, int room);

    int X(const Origin& o, int col) const { return o.x + columns_[static_cast<std::size_t>(col)].start; }
    int Wd(int col) const { return columns_[static_cast<std::size_t>(col)].width; }

    const TanpyouJouhouRec* header_ = nullptr;
    const TanpyouMeisaiRec* rows_ = nullptr;
    int company_ = 0;
    std::array<MeisaiColumn, 7> columns_{};
    int width_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    int lines_ = 0;
    int shift_ = 0;
    // 500 slots: a material key and its 32 x 32 print figure, key 0 for none.
    std::vector<std::int64_t> symbolKeys_;
    std::vector<std::uint8_t> symbolFigures_;
    std::unique_ptr<ISymbolFigureSource> symbols_;
};
