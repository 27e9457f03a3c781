/*
 * Draws one page of the itemised statement (内訳明細書): heading, ruled six-column table and footer
 * line. Bind comes first; it fixes the columns, the vertical offsets and the row tables for one
 * calculation method. PrintPage then takes a page entry, loads the item's rows if their key
 * differs from the one held, and hands them to the row drawer of that method. The row drawers
 * choose by row kind which cells to fill, and the cell helpers place them from the shared column
 * positions and row height. Vertical positions grow downward here and are negated where DrawGrid
 * draws straight on the device.
 */
#include "estimate/print/UchiwakeMeisaiForm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "common/Money.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/MeisaiCompany.h"

namespace {

constexpr int kH = CUchiwakeMeisaiForm::kRowHeight;

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// The width comes from the array type, so a field resized in its record needs no change here, and
// a bare pointer does not compile.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}


}  // namespace

// Orientation 0 is landscape and 1 is portrait. The count leaves out the column heading line but
// includes the line an item heading takes. An unknown paper or orientation gives 0, which makes
// PrintPage draw nothing.
int GetUchiwakeLinesPerPage(std::int16_t paper, std::int16_t orientation)
{
    if (paper == kPaperB5) return orientation == 0 ? 24 : orientation == 1 ? 36 : 0;
    if (paper == kPaperA4) return orientation == 0 ? 29 : orientation == 1 ? 43 : 0;
    return 0;
}

CUchiwakeMeisaiForm::CUchiwakeMeisaiForm() = default;
CUchiwakeMeisaiForm::~CUchiwakeMeisaiForm() = default;

// Takes ownership of the source. Figures already loaded stay as they are until LoadItemRows next
// reads an item, so set it before the first page is printed.
void CUchiwakeMeisaiForm::SetSymbolSource(std::unique_ptr<ISymbolFigureSource> source)
{
    symbols_ = std::move(source);
}

// Leaves all widths at 0 for a paper or orientation it does not know, so width_ becomes 0 and
// PrintPage returns early.
void CUchiwakeMeisaiForm::SetColumns(int paper, int orientation, bool noRemarks)
{
    // 名称／規格, 数量, 単位, 単価, 金額, 備考
    int w[6] = {};
    const bool landscape = orientation == 0;
    if (paper == kPaperB5 && landscape) {
        const int t[6] = {11500, 2000, 1100, 2500, 3000, 3000};
        std::memcpy(w, t, sizeof w);
        // Without remarks the freed width goes mainly to the name column. On B5 landscape the
        // total stays 23100, but on B5 portrait it goes from 16400 to 16600, so width_ has to be
        // summed afterwards and not taken as fixed per paper.
        if (noRemarks) w[0] += 3000;
    } else if (paper == kPaperB5 && orientation == 1) {
        const int t[6] = {7600, 1800, 1000, 2000, 2200, 1800};
        std::memcpy(w, t, sizeof w);
        if (noRemarks) w[0] += 1900, w[3] += 100;
    } else if (paper == kPaperA4 && landscape) {
        const int t[6] = {12700, 2300, 1300, 3000, 3600, 3900};
        std::memcpy(w, t, sizeof w);
        if (noRemarks) w[0] += 3000, w[3] += 1000;
    } else if (paper == kPaperA4 && orientation == 1) {
        const int t[6] = {8900, 1700, 1000, 2400, 2400, 2000};
        std::memcpy(w, t, sizeof w);
        if (noRemarks) w[0] += 2100;
    }
    // The column stays in the array with width 0, so column indexes do not move; DrawGrid and
    // DrawRemarks skip it by testing the width.
    if (noRemarks) w[5] = 0;
    int start = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        columns_[i] = {start, w[i]};
        start += w[i];
    }
    width_ = start;
}

// Allocates the tables of the bound method and keeps those that already exist, so binding again
// for the same method reuses them. Tables of another method stay allocated until FreeBuffers.
void CUchiwakeMeisaiForm::AllocTables()
{
    // Value-initialised: every kind starts at 0.
    if (method_ == kMethodBugake) {
        if (!bugake_) bugake_ = std::make_unique<SekisanKekkaRec[]>(kSekisanKekkaRows);
        if (!kyoukyuu_) kyoukyuu_ = std::make_unique<HiroiKyoukyuuRec[]>(kKyoukyuuTableRows);
    } else if (method_ == kMethodTantai) {
        if (!tantai_) tantai_ = std::make_unique<TantaiKekkaRec[]>(kTantaiKekkaRows);
        if (!figures_) figures_ = std::make_unique<std::uint8_t[]>(kTantaiKekkaRows * kSymbolFigureBytes);
    } else if (method_ == kMethodFukugou) {
        if (!fukugou_) fukugou_ = std::make_unique<SekisanKekkaRec[]>(kFukugouKekkaRows);
    }
}

// Prepares a print run. The header and item source are kept as plain pointers and used again while
// pages print, so both must outlive the run.
void CUchiwakeMeisaiForm::Bind(const InsatsuShijiRec& request, int method, int side, const KoujiJouhouRec* header,
                               const IKoumokuSource* koumoku, int company)
{
    method_ = method;
    side_ = side;
    header_ = header;
    koumoku_ = koumoku;
    company_ = company;
    const int paper = request.paper;
    const int orientation = request.orientation;
    SetColumns(paper, orientation, request.noRemarks != 0);
    // The base moves title and table together. B5 landscape gives a title offset of 650 and a
    // table top of 1550; the other layouts give 850 and 1750.
    const int base = paper == kPaperB5 && orientation == 0 ? 800 : 1000;
    lines_ = GetUchiwakeLinesPerPage(request.paper, request.orientation);
    titleOffset_ = base - 150;
    tableTop_ = base + 750;
    // Needs lines_ from the step above. The extra line is the column heading row, so 24 body lines
    // make a table 25 row heights tall.
    tableBottom_ = (lines_ + 1) * kH + base + 750;
    // Must follow the assignment of method_, which decides what gets allocated.
    AllocTables();
    // Forgets the held item, so the first page of the new run reads its rows even if the last run
    // ended on the same key, perhaps with another side or method.
    loadedKey_ = 0;
    portraitShift_ = orientation == 1 ? (paper == kPaperA4 ? 400 : paper == kPaperB5 ? 250 : 0) : 0;
}

// Bind must run again before the next page, because loading fills the tables but does not allocate
// them.
void CUchiwakeMeisaiForm::FreeBuffers()
{
    bugake_.reset();
    kyoukyuu_.reset();
    tantai_.reset();
    figures_.reset();
    fukugou_.reset();
    loadedKey_ = 0;
}

// ---- loading ----

void CUchiwakeMeisaiForm::LoadItemRows(const InsatsuPageRec& page)
{
    // Successive pages of one item share a single load. Key 0 means nothing is held, so a page
    // entry with key 0 right after Bind loads nothing.
    if (page.koumokuKey == loadedKey_) return;
    // Set before the loaders run, because they take the item key from this member.
    loadedKey_ = page.koumokuKey;
    if (method_ == kMethodBugake) {
        LoadBugakeRows();
        LoadKyoukyuuTable();
    } else if (method_ == kMethodTantai) {
        LoadTantaiRows();
        // Must come after the rows, since the figures are worked out from the row table just
        // filled.
        LoadSymbolFigures();
    } else if (method_ == kMethodFukugou) {
        LoadFukugouRows();
    }
}

void CUchiwakeMeisaiForm::LoadBugakeRows() { LoadBugakeKekkaRows(header_, side_, loadedKey_, bugake_.get()); }

void CUchiwakeMeisaiForm::LoadKyoukyuuTable() { LoadKyoukyuuRows(header_, side_, loadedKey_, kyoukyuu_.get()); }

void CUchiwakeMeisaiForm::LoadTantaiRows() { LoadTantaiKekkaRows(header_, side_, loadedKey_, tantai_.get()); }

void CUchiwakeMeisaiForm::LoadSymbolFigures()
{
    // The leading :: is needed because the member of the same name hides the free function.
    if (tantai_ && figures_) ::LoadSymbolFigures(tantai_.get(), figures_.get(), symbols_.get());
}

void CUchiwakeMeisaiForm::LoadFukugouRows() { LoadFukugouKekkaRows(header_, side_, loadedKey_, fukugou_.get()); }

// Scans up to the first entry with key 0, which ends the list; that is why a key of 0 is refused
// at once. The first match wins. The result points into the table, so the next load may overwrite
// it and FreeBuffers releases it.
const HiroiKyoukyuuRec* CUchiwakeMeisaiForm::FindKyoukyuu(std::int64_t key) const
{
    if (!kyoukyuu_ || key == 0) return nullptr;
    for (int i = 0; i < kKyoukyuuTableRows && kyoukyuu_[i].rowKey != 0; ++i)
        if (kyoukyuu_[i].rowKey == key) return &kyoukyuu_[i];
    return nullptr;
}

// ---- page ----

void CUchiwakeMeisaiForm::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const InsatsuPageRec& page,
                                    const PageOptions& opt)
{
    const int hideAmounts = opt.noAmounts;
    const int noRemarks = opt.noRemarks;
    const int printSymbols = opt.symbols;
    const int copyMark = opt.copyMark;
    const int statementFooter = opt.statementFooter;
    const int dx = opt.dx;
    const int dy = opt.dy;
    const int textSize = opt.textSize;
    const int hideNumber = opt.noNumber;
    // A paper without geometry (not B5 or A4) has no table to draw.
    if (lines_ <= 0 || width_ <= 0) return;
    const MeisaiOrigin o = PlaceMeisaiTable(dc, width_, 2540, 500);
    PageGeometry g;
    g.top = o.top + dy;
    // The portrait shift moves the table sideways only; the caller's dx and dy are added on top of
    // the computed origin.
    g.left = o.left + dx + portraitShift_;
    const int p = textSize == 1 ? 120 : 105;
    dc.Save();
    // Converts tenths of a point to 0.01 mm: 120 gives 423 and 105 gives 370, with the fraction
    // dropped.
    CMeisaiCells cells(dc, p * 2540 / 720);
    cells.SelectBody();
    DrawHeader(cells, g, copyMark, hideNumber);
    // Rows go before the grid, so the rules are drawn over any text that reaches them.
    DrawRows(cells, g, page, hideAmounts, noRemarks, printSymbols);
    DrawGrid(cells, g);
    DrawFooter(cells, g, page, statementFooter);
    dc.Restore();
}

void CUchiwakeMeisaiForm::DrawHeader(CMeisaiCells& cells, const PageGeometry& g, int copyMark, int hideNumber)
{
    cells.StatementHeading(g.left, width_, g.top + titleOffset_, g.top + tableTop_ - 70, Cp("[内訳明細書]"),
                           copyMark, hideNumber, header_);
}

void CUchiwakeMeisaiForm::DrawGrid(CMeisaiCells& cells, const PageGeometry& g)
{
    IFormDevice& dc = cells.Device();
    const int top = g.top + tableTop_;
    const int bottom = g.top + tableBottom_;
    const int right = g.left + width_;
    dc.SelectPen(FormPenStyle::Solid, 25);
    dc.FrameRect({g.left, -top, right, -bottom});
    dc.Line(g.left, -(top + kH), right, -(top + kH));
    dc.SelectPen(FormPenStyle::Solid, 0);
    // Draws the rules between body lines only. The one under the headings is drawn above with the
    // thicker pen and the last one is the frame's bottom edge, so 24 lines need 23 thin rules.
    for (int i = 1; i < lines_; ++i) dc.Line(g.left, -(top + kH * (i + 1)), right, -(top + kH * (i + 1)));
    for (int c = 0; c < 6; ++c)
        if (Wd(c) > 0) dc.Line(X(g, c), -top, X(g, c), -bottom);
    static const char* const kHeadings[6] = {"名称／規格", "数量", "単位", "単価", "金額", "備考"};
    for (int c = 0; c < 6; ++c) {
        if (Wd(c) <= 0) continue;
        const std::string& h = Cp(kHeadings[c]);
        cells.Heading(X(g, c), Wd(c), top + (kH - cells.TextHeight(h)) / 2 + 25, h);
    }
}

void CUchiwakeMeisaiForm::DrawFooter(CMeisaiCells& cells, const PageGeometry& g, const InsatsuPageRec& page,
                                     int statementFooter)
{
    const int band = g.top + tableBottom_;
    const std::string company = MeisaiCompanyPrintName(company_);
    // The height of a digit serves for the whole footer, so the company name and the page number
    // start at the same top.
    const int h = cells.TextHeight("0");
    const int top = band + (kH - h) / 2;
    if (!company.empty()) cells.Text(g.left + (width_ - cells.TextWidth(company)) / 2, top, company);
    char buf[40];
    if (statementFooter == 0) {
        std::snprintf(buf, sizeof buf, "%s%d", Cp("工No.").c_str(), page.pageNo);
        cells.Text(g.left + width_ - 2000, top, buf);
    } else {
        // The item name ends at this point and the number starts at it, so they read as one text,
        // such as name:No.2, whatever the length of the name. The number counts pages within the
        // item, while the other footer style prints the overall page number.
        const int at = g.left + width_ - 1800;
        cells.Text(at, top, F(page.koumokuName), kTextRight);
        std::snprintf(buf, sizeof buf, ":No.%d", page.pageInItem);
        cells.Text(at, top, buf);
    }
}

// Draws nothing if there is no source, the lookup does not return 1, or the entry found is not an
// item. DrawRows gives up the line in all these cases.
void CUchiwakeMeisaiForm::DrawItemHeading(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                          const InsatsuPageRec& page)
{
    if (!koumoku_) return;
    KoujiKouseiRec rec;
    if (koumoku_->GetKoumoku(page.koumokuNo, &rec) != 1 || rec.kind != kKoujiKouseiKoumoku) return;
    const std::string text = std::string(F(rec.number)) + " " + std::string(F(rec.name));
    DrawNameCell(cells, g, lineTop, text, {}, 0);
}

void CUchiwakeMeisaiForm::DrawRows(CMeisaiCells& cells, const PageGeometry& g, const InsatsuPageRec& page,
                                   int hideAmounts, int noRemarks, int printSymbols)
{
    int line = 0;
    // The first page of an item loses one line to the heading. With 24 lines it shows rows 0 to
    // 22, so the page plan has to start the next page at row 23; later pages hold 24 rows.
    if (page.firstRow == 0) {
        DrawItemHeading(cells, g, g.top + tableTop_ + kH, page);
        line = 1;
    }
    LoadItemRows(page);
    const int capacity = method_ == kMethodBugake ? kSekisanKekkaRows
                         : method_ == kMethodTantai ? kTantaiKekkaRows
                         : method_ == kMethodFukugou ? kFukugouKekkaRows
                                                     : 0;
    for (int row = page.firstRow; line < lines_; ++line, ++row) {
        // A row outside the table leaves its line blank. The loop still ends, because the line
        // counter advances on continue too.
        if (row < 0 || row >= capacity) continue;
        const int lineTop = g.top + tableTop_ + kH * (line + 1);
        if (method_ == kMethodBugake && bugake_) {
            DrawBugakeRow(cells, g, lineTop, bugake_[row], hideAmounts != 0, noRemarks != 0);
        } else if (method_ == kMethodTantai && tantai_) {
            DrawTantaiRow(cells, g, lineTop, row, hideAmounts != 0, noRemarks != 0, printSymbols != 0);
        } else if (method_ == kMethodFukugou && fukugou_) {
            DrawFukugouRow(cells, g, lineTop, fukugou_[row], hideAmounts != 0, noRemarks != 0);
        }
    }
}

// ---- cells ----

void CUchiwakeMeisaiForm::DrawNameCell(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                       std::string_view name, std::string_view spec, int indent)
{
    const int x = X(g, 0);
    const int width = Wd(0);
    const FormRect clip = CMeisaiCells::Clip(x + 30, x + width - 30, lineTop, lineTop + kH);
    // The specification gets half of what remains after the margins. With a width of 11500 and an
    // indent of 300 it gets 5535 and starts at 5935; the name runs from 400 to at most 5835, which
    // leaves a gap of 100. Without a specification the name may use nearly the whole column.
    const int s = spec.empty() ? 0 : (width - indent - 130) / 2;
    // Uses the specification's height when the name is empty, so the line is centred on text that
    // is really printed.
    const int top = lineTop + (kH - cells.TextHeight(name.empty() ? spec : name)) / 2 + 25;
    if (!spec.empty()) cells.FittedText(x + width - 30 - s, top, spec, s, kTextLeft, &clip);
    cells.FittedText(x + indent + 100, top, name, width - s - indent - 230, kTextLeft, &clip);
}

void CUchiwakeMeisaiForm::DrawQuantity(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                       std::int64_t quantity)
{
    const std::string t = MeisaiPlainText(quantity);
    cells.Text(X(g, 1) + Wd(1) - 70, lineTop + (kH - cells.TextHeight(t)) / 2, t, kTextRight);
}

void CUchiwakeMeisaiForm::DrawUnit(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::string_view unit)
{
    if (unit.empty()) return;
    const int w = cells.TextWidth(unit);
    const int top = lineTop + (kH - cells.TextHeight(unit)) / 2;
    // In a column 1000 wide, a unit up to 900 wide is right-aligned 100 from the edge, one of 950
    // is centred, and one of 1200 starts at the left edge and runs over to the right.
    if (Wd(2) >= w + 100) {
        cells.Text(X(g, 2) + Wd(2) - 100, top, unit, kTextRight);
    } else {
        cells.Text(w > Wd(2) ? X(g, 2) : X(g, 2) + (Wd(2) - w) / 2, top, unit);
    }
}

void CUchiwakeMeisaiForm::DrawUnitPrice(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::int64_t price,
                                        std::int64_t quantity)
{
    // At a quantity of exactly kYen, which DrawBugakeRow also prints as the quantity of a 式 line,
    // the unit price cell stays blank.
    if (quantity == kYen) return;
    const std::string t = MeisaiAmountText(price);
    cells.FittedText(X(g, 3) + Wd(3) - 70, lineTop + (kH - cells.TextHeight(t)) / 2, t, Wd(3) - 100, kTextRight);
}

void CUchiwakeMeisaiForm::DrawAmount(CMeisaiCells& cells, const PageGeometry& g, int lineTop, std::int64_t amount,
                                     int mark)
{
    cells.Amount(X(g, 4) + Wd(4) - 70, lineTop + (kH - cells.TextHeight("0")) / 2, amount, mark);
}

void CUchiwakeMeisaiForm::DrawRemarks(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                      std::string_view remarks)
{
    // Remarks can be dropped in two ways: the request given to Bind removes the column, while the
    // page option only stops the callers from printing text and leaves the empty column ruled.
    if (remarks.empty() || Wd(5) <= 0) return;
    const int x = X(g, 5);
    const FormRect clip = CMeisaiCells::Clip(x + 30, x + Wd(5) - 30, lineTop, lineTop + kH);
    cells.FittedText(x + 100, lineTop + (kH - cells.TextHeight(remarks)) / 2 + 25, remarks, Wd(5) - 130, kTextLeft,
                     &clip);
}

void CUchiwakeMeisaiForm::DrawTotalLabel(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                         std::string_view caption)
{
    cells.TotalCaption(X(g, 0), Wd(0), lineTop + (kH - cells.TextHeight(caption)) / 2, lineTop, lineTop + kH, caption,
                       1);
}

// ---- rows by method ----

void CUchiwakeMeisaiForm::DrawBugakeRow(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                        const SekisanKekkaRec& row, bool hideAmounts, bool noRemarks)
{
    const int kind = row.kind;
    if (kind == 0) return;
    const std::int64_t qty = row.suuryou;
    const std::int64_t price = row.uriTanka;
    const std::int64_t amount = row.uriKingaku;
    if (kind == kKekkaGoukei) {
        DrawTotalLabel(cells, g, lineTop, F(row.name));
    } else {
        DrawNameCell(cells, g, lineTop, F(row.name), F(row.kikaku), 300);
    }
    if (!noRemarks) DrawRemarks(cells, g, lineTop, F(row.bikou));

    switch (kind) {
    case kKekkaZairyou: {
        // Only materials marked kKyoukyuuShikyuu are looked up. If the table has no entry for the
        // row's key, it prints like an ordinary material.
        const HiroiKyoukyuuRec* supply =
            row.kyoukyuu == kKyoukyuuShikyuu ? FindKyoukyuu(RecInt64(row, kKekkaHiroiKey)) : nullptr;
        if (!supply) {
            DrawQuantity(cells, g, lineTop, qty);
            DrawUnit(cells, g, lineTop, F(row.tani));
            if (!hideAmounts) {
                DrawUnitPrice(cells, g, lineTop, price, qty);
                DrawAmount(cells, g, lineTop, amount, row.kyoukyuu == kKyoukyuuService ? kMarkService : kMarkNone);
            }
            break;
        }
        // Supplied goods print what their option word asks.
        const unsigned options = supply->shikyuuOptions;
        // Three fields are packed in the word: bits 0-2 choose quantity and unit, bits 4-5 the
        // unit price, bits 8-10 the amount. For 0x312 they are 2, 1 and 3, so the row prints its
        // own quantity and unit, its unit price, and quantity times price in brackets. A quantity
        // choice of 0 leaves both cells blank.
        const unsigned q = options & 7u;
        if (q == 1) {
            DrawQuantity(cells, g, lineTop, kYen);
            DrawUnit(cells, g, lineTop, Cp("式"));
        } else if (q != 0) {
            DrawQuantity(cells, g, lineTop, qty);
            DrawUnit(cells, g, lineTop, F(row.tani));
        }
        // Leaving here also drops the replacement text of amount choice 2, since it stands in the
        // amount column.
        if (hideAmounts) break;
        if (((options >> 4) & 3u) == 1) DrawUnitPrice(cells, g, lineTop, price, qty);
        const unsigned a = (options >> 8) & 7u;
        const int amountTop = lineTop + (kH - cells.TextHeight("0")) / 2;
        if (a == 1) {
            DrawAmount(cells, g, lineTop, 0, kMarkNone);
        } else if (a == 3) {
            cells.Text(X(g, 4) + Wd(4) - 70, amountTop, "(" + MeisaiAmountText(MeisaiExtendedAmount(qty, price)) + ")",
                       kTextRight);
        } else if (a == 2) {
            const std::string_view text = F(supply->shikyuuText);
            if (!text.empty()) cells.FittedText(X(g, 4) + Wd(4) / 2, amountTop, text, Wd(4), kTextCenter);
        }
        break;
    }
    case kKekkaKurikaeshi:
        DrawQuantity(cells, g, lineTop, qty);
        DrawUnit(cells, g, lineTop, F(row.tani));
        if (!hideAmounts) {
            DrawUnitPrice(cells, g, lineTop, price, qty);
            DrawAmount(cells, g, lineTop, amount, kMarkNone);
        }
        break;
    case kKekkaKeihi:
    case kKekkaRoumu:
    case kKekkaZaiKeihi:
    case kKekkaFuzoku:
        DrawQuantity(cells, g, lineTop, qty);
        DrawUnit(cells, g, lineTop, F(row.tani));
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkNone);
        break;
    case kKekkaChuushaku:
        // A note prints figures only when its free flag is 1. Zero quantity and zero price stay
        // blank, but the amount is printed even when it is 0.
        if (RecInt32(row, kKekkaFreeFlag) != 1) break;
        if (qty != 0) DrawQuantity(cells, g, lineTop, qty);
        DrawUnit(cells, g, lineTop, F(row.tani));
        if (!hideAmounts) {
            if (price != 0) DrawUnitPrice(cells, g, lineTop, price, qty);
            DrawAmount(cells, g, lineTop, amount, kMarkNone);
        }
        break;
    case kKekkaGoukei:
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkTotal);
        break;
    case kKekkaNebiki:
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkDiscount);
        break;
    default:
        break;
    }
}

// Takes the index and not the row, because the symbol figures lie in a parallel byte table at the
// same index.
void CUchiwakeMeisaiForm::DrawTantaiRow(CMeisaiCells& cells, const PageGeometry& g, int lineTop, int index,
                                        bool hideAmounts, bool noRemarks, bool printSymbols)
{
    const TantaiKekkaRec& row = tantai_[index];
    const int kind = row.kind;
    if (kind == 0) return;
    const std::int64_t qty = row.suuryou;
    const std::int64_t price = row.uriTanka;
    const std::int64_t amount = row.uriKingaku;
    if (kind == kTantaiGoukei) {
        DrawTotalLabel(cells, g, lineTop, F(row.name));
    } else {
        int indent = 300;
        if (kind == kTantaiZairyou && printSymbols && figures_) {
            cells.Symbol(figures_.get() + static_cast<std::size_t>(index) * kSymbolFigureBytes, X(g, 0) + 100,
                         lineTop + (kH - 384) / 2 + 25, 384);
            // The symbol covers 100 to 484 from the column edge. DrawNameCell adds 100 to the
            // indent, so the name starts at 534, 50 clear of the symbol; rows without one start at
            // 400.
            indent = 434;
        }
        DrawNameCell(cells, g, lineTop, F(row.name), F(row.kikaku), indent);
    }
    if (!noRemarks) DrawRemarks(cells, g, lineTop, F(row.bikou));
    switch (kind) {
    case kTantaiChuushaku: break;
    case kTantaiGoukei:
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkTotal);
        break;
    case kTantaiNebiki:
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkDiscount);
        break;
    default: {
        DrawQuantity(cells, g, lineTop, qty);
        DrawUnit(cells, g, lineTop, F(row.tani));
        if (hideAmounts) break;
        // Other kinds that reach this branch print quantity, unit and amount but no unit price.
        const bool priced = kind == kTantaiZairyou || kind == kTantaiKurikaeshi;
        if (priced) DrawUnitPrice(cells, g, lineTop, price, qty);
        const bool service = kind == kTantaiZairyou && RecByte(row, kTantaiKyoukyuu) == kKyoukyuuService;
        DrawAmount(cells, g, lineTop, amount, service ? kMarkService : kMarkNone);
        break;
    }
    }
}

// Uses the same record type as DrawBugakeRow but its own kind numbers, so the kKekka constants
// must not be used here.
void CUchiwakeMeisaiForm::DrawFukugouRow(CMeisaiCells& cells, const PageGeometry& g, int lineTop,
                                         const SekisanKekkaRec& row, bool hideAmounts, bool noRemarks)
{
    // Composite kinds: 1 material, 2 note, 3 total, 4 discount, 5 the item's total line, others
    // expenses; the supply kind is the byte at +179.
    const int kind = row.kind;
    if (kind == 0) return;
    const std::int64_t qty = row.suuryou;
    const std::int64_t price = row.uriTanka;
    const std::int64_t amount = row.uriKingaku;
    if (kind == 3) {
        DrawTotalLabel(cells, g, lineTop, F(row.name));
    } else {
        DrawNameCell(cells, g, lineTop, F(row.name), F(row.kikaku), 300);
    }
    if (!noRemarks) DrawRemarks(cells, g, lineTop, F(row.bikou));
    switch (kind) {
    case 2: break;
    case 3:
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkTotal);
        break;
    case 4:
        if (!hideAmounts) DrawAmount(cells, g, lineTop, amount, kMarkDiscount);
        break;
    default: {
        DrawQuantity(cells, g, lineTop, qty);
        DrawUnit(cells, g, lineTop, F(row.tani));
        if (hideAmounts) break;
        // Kind 5 shows a unit price as materials do, but the service mark below is kept for kind
        // 1.
        if (kind == 1 || kind == 5) DrawUnitPrice(cells, g, lineTop, price, qty);
        const bool service = kind == 1 && RecByte(row, 179) == kKyoukyuuService;
        DrawAmount(cells, g, lineTop, amount, service ? kMarkService : kMarkNone);
        break;
    }
    }
}
