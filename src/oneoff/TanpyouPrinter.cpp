#include "oneoff/TanpyouPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Money.h"
#include "common/SjisChars.h"
#include "common/TanpyouJouhouRec.h"
#include "estimate/print/MeisaiCompany.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "oneoff/TanpyouMeisai.h"
#include "printing/MeisaiCells.h"

namespace {

constexpr int kP = CTanpyouPrinter::kRowHeight;
constexpr int kInset = 30;

enum Col { kDate = 0, kName, kQty, kUnit, kPrice, kAmount, kRemarks };

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

// The material symbols of the labour-rated material master.
class ZairyouSymbolSource : public ISymbolFigureSource {
public:
    bool Open() override { return db_.Open() == 1; }
    bool Read(std::int64_t key, std::uint8_t out[kSymbolFigureBytes]) override
    {
        // Key 0 would read the table's current row: never ask for it.
        if (key == 0) return false;
        ZairyouSymbolRec rec{};
        if (db_.Read(rec, key) != 1) return false;
        std::memcpy(out, rec.printFigure, kSymbolFigureBytes);
        return true;
    }
    void Close() override { db_.Close(); }

private:
    CZairyouSymbolDb db_;
};

std::int64_t MaterialKey(const TanpyouMeisaiRec& row) { return PartInt64(row, TanpyouPart::kMaterialKey); }
bool HasMaterialFlag(const TanpyouMeisaiRec& row) { return row.part[TanpyouPart::kMaterialFlag] == 1; }

}  // namespace

CTanpyouPrinter::CTanpyouPrinter()
    : symbolKeys_(kTanpyouRows, 0), symbolFigures_(static_cast<std::size_t>(kTanpyouRows) * kSymbolFigureBytes, 0)
{
}

CTanpyouPrinter::~CTanpyouPrinter() = default;

void CTanpyouPrinter::SetSymbolSource(std::unique_ptr<ISymbolFigureSource> source) { symbols_ = std::move(source); }

std::int64_t CTanpyouPrinter::SymbolKey(int index) const
{
    return index >= 0 && index < kTanpyouRows ? symbolKeys_[static_cast<std::size_t>(index)] : 0;
}

void CTanpyouPrinter::SetColumns(int paper, int orientation, bool noRemarks, bool noDate)
{
    // 日付, 名称／規格, 数量, 単位, 単価, 金額, 備考
    static const int kWith[4][7] = {
        {2300, 10300, 2000, 1100, 2500, 3000, 2400},  // B5 landscape
        {1400, 7000, 1500, 900, 1800, 1800, 1700},    // B5 portrait
        {2400, 12200, 2100, 1200, 2700, 3300, 3100},  // A4 landscape
        {1500, 8000, 1700, 900, 2050, 2050, 1800},    // A4 portrait
    };
    static const int kWithout[4][7] = {
        {2400, 11600, 2000, 1100, 2500, 3000, 0},
        {1600, 8100, 1600, 800, 1900, 2000, 0},
        {2400, 14400, 2300, 1300, 3000, 3600, 0},
        {1900, 9300, 1700, 900, 2100, 2100, 0},
    };
    int w[7] = {};
    const int index = (paper == kPaperA4 ? 2 : paper == kPaperB5 ? 0 : -10) + (orientation == 1 ? 1 : 0);
    if (index >= 0 && (orientation == 0 || orientation == 1))
        std::memcpy(w, noRemarks ? kWithout[index] : kWith[index], sizeof w);
    if (noDate) {
        w[kName] += w[kDate];
        w[kDate] = 0;
    }
    int start = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        columns_[i] = {start, w[i]};
        start += w[i];
    }
    width_ = start;
}

void CTanpyouPrinter::BeginLayout(const InsatsuShijiRec& request, const TanpyouJouhouRec* header,
                                  const TanpyouMeisaiRec* rows, int company)
{
    header_ = header;
    rows_ = rows;
    company_ = company;
    const int paper = request.paper;
    const int orientation = request.orientation;
    SetColumns(paper, orientation, request.noRemarks != 0, request.noDate != 0);
    top_ = paper == kPaperB5 && orientation == 0 ? 800 : 1000;
    lines_ = GetUchiwakeLinesPerPage(request.paper, request.orientation);
    bottom_ = (lines_ + 1) * kP + top_ + 600;
    shift_ = orientation == 1 ? (paper == kPaperB5 ? 250 : paper == kPaperA4 ? 400 : 0) : 0;
    LoadSymbols();
}

void CTanpyouPrinter::LoadSymbols()
{
    std::fill(symbolKeys_.begin(), symbolKeys_.end(), 0);
    if (!rows_) return;
    const auto wanted = [](const TanpyouMeisaiRec& row) { return row.kind == kTanpyouMaterial && HasMaterialFlag(row); };
    // Without a row that asks for a symbol the database stays shut.
    if (std::none_of(rows_, rows_ + kTanpyouRows, wanted)) return;
    if (!symbols_) symbols_ = std::make_unique<ZairyouSymbolSource>();
    // A database that does not open has said so itself: the statement prints without symbols.
    if (!symbols_->Open()) return;
    for (int i = 0; i < kTanpyouRows; ++i) {
        const TanpyouMeisaiRec& row = rows_[i];
        if (!wanted(row)) continue;
        const std::int64_t key = MaterialKey(row);
        if (symbols_->Read(key, &symbolFigures_[static_cast<std::size_t>(i) * kSymbolFigureBytes]))
            symbolKeys_[static_cast<std::size_t>(i)] = key;
    }
    symbols_->Close();
}

int CTanpyouPrinter::AlignRowY(int y) const
{
    const int c = bottom_ + kP - 400;
    return c - kP * ((c - y) / kP);
}

int CTanpyouPrinter::RowsLeft(int y) const { return (bottom_ + kP - y - 400) / kP - 1; }

void CTanpyouPrinter::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const TanpyouPageRec& page,
                                const PageOptions& opt)
{
    // Only B5 and A4 have a table.
    if (lines_ <= 0 || width_ <= 0) return;
    const MeisaiOrigin placed = PlaceMeisaiTable(dc, width_, 2540, 500);
    const Origin o{placed.left + shift_ + opt.dx, placed.top + opt.dy};
    const int h = (opt.textSize == 1 ? 120 : 105) * 2540 / 720;
    dc.Save();
    {
        CMeisaiCells cells(dc, h);
        cells.SelectBody();
        const bool statement = page.kind == kTanpyouPageMeisai;
        if (statement) PrintHeader(cells, o, opt.copyMark, opt.noNumber != 0);
        PrintRows(cells, o, page, opt);
        PrintGrid(cells, o, page);
        if (statement) PrintFooter(cells, o, page);
    }
    dc.Restore();
}

void CTanpyouPrinter::PrintHeader(CMeisaiCells& cells, const Origin& o, int copyMark, bool noNumber)
{
    const int titleLeft = cells.StatementHeading(o.x, width_, o.y + top_, 0, Cp("[明 細 書]"), copyMark, 1, nullptr);
    if (!header_) return;
    cells.TitleLine(o.x, width_, o.y + top_ + 500, titleLeft, F(header_->kenmei), !noNumber,
                    header_->side != 0 ? F(header_->seikyuuNo) : F(header_->mitsumoriNo));
}

void CTanpyouPrinter::PrintGrid(CMeisaiCells& cells, const Origin& o, const TanpyouPageRec& page)
{
    IFormDevice& dc = cells.Device();
    const int top = o.y + page.tableTop;
    const int n = page.rows;
    const int bottom = top + (n + 1) * kP;
    const int right = o.x + width_;
    dc.SelectPen(FormPenStyle::Solid, 25);
    dc.FrameRect({o.x, -top, right, -bottom});
    dc.Line(o.x, -(top + kP), right, -(top + kP));
    dc.SelectPen(FormPenStyle::Solid, 0);
    for (int i = 2; i <= n; ++i) dc.Line(o.x, -(top + i * kP), right, -(top + i * kP));
    for (int c = 0; c < 7; ++c) dc.Line(X(o, c), -top, X(o, c), -bottom);
    static const char* const kHeadings[7] = {"日付", "名称／規格", "数量", "単位", "単価", "金額", "備考"};
    for (int c = 0; c < 7; ++c) {
        if (Wd(c) <= 0) continue;
        const std::string& text = Cp(kHeadings[c]);
        cells.Heading(X(o, c), Wd(c), top + (kP - cells.TextHeight(text)) / 2 + 25, text);
    }
}

void CTanpyouPrinter::PrintRows(CMeisaiCells& cells, const Origin& o, const TanpyouPageRec& page,
                                const PageOptions& opt)
{
    if (!rows_) return;
    const int top = o.y + page.tableTop;
    for (int line = 1; line < page.rows; ++line) PrintRow(cells, o, top + line * kP, page.firstRow + line - 1, opt);
    if (page.rows >= 1) PrintLastLine(cells, o, top + page.rows * kP, page, opt.noAmounts != 0);
}

void CTanpyouPrinter::PrintRow(CMeisaiCells& cells, const Origin& o, int t, int index, const PageOptions& opt)
{
    if (index < 0 || index >= kTanpyouRows) return;
    const TanpyouMeisaiRec& row = rows_[index];
    const int kind = row.kind;
    if (kind == kTanpyouEmpty || kind > kTanpyouComposite) return;
    const bool amounts = opt.noAmounts == 0;
    if (Wd(kDate) > 0) ClippedCell(cells, o, t, kDate, F(row.date), Wd(kDate) - 150);
    if (kind == kTanpyouTotal)
        Label(cells, o, t, F(row.name));
    else
        NameCell(cells, o, t, row, opt.symbols != 0);
    const bool counted =
        kind == kTanpyouMaterial || kind == kTanpyouRepeat || kind == kTanpyouComposite || kind == kTanpyouTakenIn;
    if (counted) {
        RightText(cells, o, t, kQty, MeisaiPlainText(row.suuryou));
        UnitCell(cells, o, t, F(row.unit));
    }
    if (amounts && counted && kind != kTanpyouTakenIn && row.suuryou != kYen)
        RightText(cells, o, t, kPrice, MeisaiAmountText(row.uriTanka));
    if (amounts && kind != kTanpyouComment) {
        const int mark = kind == kTanpyouTotal ? kMarkTotal : kind == kTanpyouDiscount ? kMarkDiscount : kMarkNone;
        RightText(cells, o, t, kAmount, MeisaiMarkText(mark) + MeisaiAmountText(row.uriKingaku));
    }
    if (opt.noRemarks == 0 && Wd(kRemarks) > 0) ClippedCell(cells, o, t, kRemarks, F(row.bikou), Wd(kRemarks) - 130);
    if (opt.symbols != 0 && kind == kTanpyouMaterial && HasMaterialFlag(row) &&
        symbolKeys_[static_cast<std::size_t>(index)] == MaterialKey(row) && MaterialKey(row) != 0)
        cells.Symbol(&symbolFigures_[static_cast<std::size_t>(index) * kSymbolFigureBytes], X(o, kName) + 50,
                     t + (kP - kSymbolSide) / 2 + 25, kSymbolSide);
}

void CTanpyouPrinter::PrintLastLine(CMeisaiCells& cells, const Origin& o, int t, const TanpyouPageRec& page,
                                    bool noAmounts)
{
    if (!page.lastPage) {
        Label(cells, o, t, Cp("次ページへ続く"));
        return;
    }
    Label(cells, o, t, Cp(header_ && header_->zeiMode == 2 ? "合計(税込み)" : "合計"));
    if (header_ && !noAmounts)
        RightText(cells, o, t, kAmount, MeisaiMarkText(kMarkTotal) + MeisaiAmountText(header_->goukei));
}

void CTanpyouPrinter::PrintFooter(CMeisaiCells& cells, const Origin& o, const TanpyouPageRec& page)
{
    const int top = o.y + bottom_ + (kP - cells.TextHeight("0")) / 2;
    const std::string company = MeisaiCompanyPrintName(company_);
    if (!company.empty()) cells.Text(o.x + (width_ - cells.TextWidth(company)) / 2, top, company);
    char text[24];
    std::snprintf(text, sizeof text, "P-%d", page.pageNo);
    cells.Text(o.x + width_ - 2000, top, text);
}

void CTanpyouPrinter::NameCell(CMeisaiCells& cells, const Origin& o, int t, const TanpyouMeisaiRec& row, bool symbols)
{
    const int x = X(o, kName);
    const int w = Wd(kName);
    const std::string_view name = F(row.name);
    const std::string_view spec = F(row.spec);
    const FormRect clip = CMeisaiCells::Clip(x + kInset, x + w - kInset, t, t + kP);
    const int s = spec.empty() ? 0 : (w - 130) / 2;
    if (!spec.empty())
        cells.FittedText(x + w - kInset - s, t + (kP - cells.TextHeight(spec)) / 2 + 25, spec, s, kTextLeft, &clip);
    // With symbols every name makes room for one, also where none is drawn.
    const int indent = symbols ? 484 : 100;
    const int room = w - s - 130 - (symbols ? 384 : 0);
    if (!name.empty())
        cells.FittedText(x + indent, t + (kP - cells.TextHeight(name)) / 2 + 25, name, room, kTextLeft, &clip);
}

void CTanpyouPrinter::Label(CMeisaiCells& cells, const Origin& o, int t, std::string_view text)
{
    if (text.empty()) return;
    // Centred in the line, not lowered; one character stands at the start of the spread width.
    cells.TotalCaption(X(o, kName) + kInset, Wd(kName) - 2 * kInset, t + (kP - cells.TextHeight(text)) / 2, t, t + kP,
                       text, 1);
}

void CTanpyouPrinter::RightText(CMeisaiCells& cells, const Origin& o, int t, int col, const std::string& text)
{
    if (Wd(col) <= 0) return;
    cells.Text(X(o, col) + Wd(col) - 50, t + (kP - cells.TextHeight(text)) / 2, text, kTextRight);
}

void CTanpyouPrinter::UnitCell(CMeisaiCells& cells, const Origin& o, int t, std::string_view unit)
{
    if (unit.empty() || Wd(kUnit) <= 0) return;
    const int w = cells.TextWidth(unit);
    const int top = t + (kP - cells.TextHeight(unit)) / 2;
    const int x = X(o, kUnit);
    const int cw = Wd(kUnit);
    if (cw >= w + 100)
        cells.FittedText(x + cw - 100, top, unit, cw, kTextRight);
    else
        cells.FittedText(w > cw ? x : x + (cw - w) / 2, top, unit, cw);
}

void CTanpyouPrinter::ClippedCell(CMeisaiCells& cells, const Origin& o, int t, int col, std::string_view text,
                                  int room)
{
    if (text.empty()) return;
    const int x = X(o, col);
    const FormRect clip = CMeisaiCells::Clip(x + kInset, x + Wd(col) - kInset, t, t + kP);
    cells.FittedText(x + 100, t + (kP - cells.TextHeight(text)) / 2 + 25, text, room, kTextLeft, &clip);
}
