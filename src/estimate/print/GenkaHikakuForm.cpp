/*
 * Draws the pages of the quotation and cost comparison table: the job summary's rows, or one job
 * item's result rows with heading and total. Bind must come first, since it stores the borrowed
 * records, sets the row count from the paper and allocates the result buffer of the calculation
 * method. PrintPage then works out the columns for the page type, places the table on the sheet
 * and draws title, rows, grid and footer through small cell helpers that share this geometry. An
 * item's rows are read once and kept under its key, so its following pages reuse them along with
 * the hour totals.
 */
#include "estimate/print/GenkaHikakuForm.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/MeisaiCompany.h"

namespace {

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// Taking the array by reference passes on the field's full size; a plain char pointer does not
// compile here.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

// Type 9: 名称 数量 単位 単価 見積予算 実行予算 工数 利益額 利益率 備考.
enum { S_NAME, S_QTY, S_UNIT, S_PRICE, S_SALE, S_COST, S_HOURS, S_PROFIT, S_RATE, S_REMARKS };
// Type 10: 名称／規格 数量 単位 単価 見積予算 原価 実行予算 技能工数 普通工数 利益額 利益率.
enum { K_NAME, K_QTY, K_UNIT, K_PRICE, K_SALE, K_GENKA, K_COST, K_GINOU, K_FUTSUU, K_PROFIT, K_RATE };

// DrawGrid indexes these texts by column number, so their order must match the S_ constants and
// the widths in SetLayout.
const char* const kSoukatuHeadings[10] = {"名称", "数量", "単位", "単価", "見積予算",
                                          "実行予算", "工数", "利益額", "利益率", "備考"};
// Same order as the K_ constants and the item page widths in SetLayout.
const char* const kKoumokuHeadings[11] = {"名称／規格", "数量", "単位", "単価", "見積予算", "原価",
                                          "実行予算", "技能工数", "普通工数", "利益額", "利益率"};

// Gives whole quantities one decimal so that they look like the fractional ones: "12" becomes
// "12.0", while "12.5" stays as it is.
std::string UnitQuantity(std::int64_t v)
{
    std::string s = MeisaiPlainText(v);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

}  // namespace

CGenkaHikakuForm::CGenkaHikakuForm() = default;
CGenkaHikakuForm::~CGenkaHikakuForm() = default;

// The 0 for any other paper is what makes PrintPage leave without drawing.
int CGenkaHikakuForm::GetRowsPerPage(int paper)
{
    return paper == kPaperB4 ? 33 : paper == kPaperA4 ? 27 : 0;
}

// Header and item source are only borrowed and must outlive the printing. A buffer is allocated
// the first time its method is bound and kept for later binds, so binding again with another
// method adds a buffer and leaves the earlier one in place.
void CGenkaHikakuForm::Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header,
                            const IKoumokuSource* koumoku, int method, int side, int company)
{
    header_ = header;
    koumoku_ = koumoku;
    method_ = method;
    side_ = side;
    company_ = company;
    paper_ = request.paper;
    rows_ = GetRowsPerPage(paper_);
    if (method_ == kMethodBugake) {
        if (!bugake_) bugake_ = std::make_unique<SekisanKekkaRec[]>(kSekisanKekkaRows);
    } else if (method_ == kMethodFukugou) {
        if (!fukugou_) fukugou_ = std::make_unique<SekisanKekkaRec[]>(kFukugouKekkaRows);
    } else {
        if (!tantai_) tantai_ = std::make_unique<TantaiKekkaRec[]>(kTantaiKekkaRows);
        if (!figures_) figures_ = std::make_unique<std::uint8_t[]>(kTantaiKekkaRows * kSymbolFigureBytes);
    }
    // The cached rows also depend on header, side and method, but only the item key is compared,
    // so each Bind has to forget the key or rows of the former job could be printed.
    loadedKey_ = 0;
}

// The bound pointers and the row count stay, but item rows need a new Bind, which allocates the
// buffers again.
void CGenkaHikakuForm::FreeBuffers()
{
    bugake_.reset();
    tantai_.reset();
    figures_.reset();
    fukugou_.reset();
    loadedKey_ = 0;
}

// Uses the paper and row count left by Bind. Widths are in 0.1 mm for B4 and 0.01 mm for A4. Any
// other paper leaves the width at 0 and no columns, which PrintPage tests before it touches a
// column.
void CGenkaHikakuForm::SetLayout(int pageType, bool noRemarks)
{
    columns_.clear();
    width_ = titleOffset_ = tableTop_ = tableBottom_ = topLimit_ = 0;
    const bool b4 = paper_ == kPaperB4;
    if (!b4 && paper_ != kPaperA4) return;
    std::vector<int> w;
    if (pageType == kPageHikakuSoukatu) {
        w = b4 ? std::vector<int>{1210, 220, 90, 250, 350, 350, 190, 240, 200, 280}
               : std::vector<int>{9600, 1800, 900, 2300, 2800, 2800, 1500, 2500, 1500, 2500};
        // The remarks column keeps its place with width 0, so the S_ indexes stay valid and the
        // cell and grid code skips it. The name column takes over its room: on A4 it grows from
        // 9600 to 12300 and the table from 28200 to 28400.
        if (noRemarks) {
            w[S_NAME] = b4 ? 1530 : 12300;
            w[S_REMARKS] = 0;
        }
    } else {
        w = b4 ? std::vector<int>{1210, 200, 120, 240, 290, 240, 290, 190, 190, 240, 170}
               : std::vector<int>{10200, 1500, 900, 2000, 2400, 2000, 2400, 1600, 1600, 2200, 1400};
    }
    // Each column starts where the one before ends: on the B4 summary the name starts at 0, the
    // quantity at 1210 and the unit at 1430. The final sum is the table width.
    int start = 0;
    for (int v : w) {
        columns_.push_back({start, v});
        start += v;
    }
    width_ = start;
    // The unit follows the paper here, while PrintPage takes its own from the device's mapping
    // mode. The two must agree: 0.1 mm with B4, 0.01 mm with A4.
    const int u = b4 ? 254 : 2540;
    titleOffset_ = b4 ? 100 : 400;
    tableTop_ = b4 ? 160 : 1000;
    // One heading line plus the rows, a quarter inch each. A4 gives 28 * 2540 / 4 + 1000 = 18780,
    // B4 gives 34 * 254 / 4 + 160 = 2319. The same formula as in LineTop, so the frame closes
    // exactly under the last row.
    tableBottom_ = (rows_ + 1) * u / 4 + tableTop_;
    topLimit_ = b4 ? 50 : 500;
}

// Reads the result rows of the page's item unless they are the ones already held. Key 0 stands for
// nothing loaded, so a page with that key reads nothing right after Bind.
void CGenkaHikakuForm::LoadItemRows(const InsatsuPageRec& page)
{
    if (page.koumokuKey == loadedKey_) return;
    loadedKey_ = page.koumokuKey;
    if (method_ == kMethodBugake) {
        LoadBugakeKekkaRows(header_, side_, loadedKey_, bugake_.get());
        // Summed over the whole item and not just the rows of one page, because DrawItemTotal
        // prints them on the last page. Only material rows count; the hours printed on labour and
        // free note rows are not added.
        ginouTotal_ = futsuuTotal_ = 0;
        for (int i = 0; bugake_ && i < kSekisanKekkaRows; ++i) {
            if (bugake_[i].kind != kKekkaZairyou) continue;
            ginouTotal_ += RecInt64(bugake_[i], kKekkaGinouKousuu);
            futsuuTotal_ += RecInt64(bugake_[i], kKekkaFutsuuKousuu);
        }
    } else if (method_ == kMethodFukugou) {
        // Composite jobs have no unit result files: their own result rows print instead.
        LoadFukugouKekkaRows(header_, side_, loadedKey_, fukugou_.get());
    } else {
        LoadTantaiKekkaRows(header_, side_, loadedKey_, tantai_.get());
        if (tantai_ && figures_) LoadSymbolFigures(tantai_.get(), figures_.get(), symbols_.get());
    }
}

// ---- page ----

void CGenkaHikakuForm::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const SoukatuGyouRec* soukatu,
                                 const InsatsuPageRec& page, const PageOptions& opt)
{
    const int hideAmounts = opt.noAmounts;
    const int noRemarks = opt.noRemarks;
    const int printSymbols = opt.symbols;
    const int copyMark = opt.copyMark;
    int dx = opt.dx;
    int dy = opt.dy;
    const int textSize = opt.textSize;
    const int hideNumber = opt.noNumber;
    Geo g;
    // Geo starts with the values for 0.01 mm. In 0.1 mm mode the inch, the inset and the caller's
    // shift are all scaled down: a shift of 250 (2.5 mm) becomes 25, and a remainder below 0.1 mm
    // is dropped.
    if (dc.GetMappingMode() == MappingMode::LoMetric) {
        g.u = 254;
        g.inset = 5;
        dx /= 10;
        dy /= 10;
    }
    // Any page type other than the summary is drawn as an item page, and the option to drop the
    // remarks applies to the summary alone.
    const int type = page.pageType == kPageHikakuSoukatu ? kPageHikakuSoukatu : kPageHikakuKoumoku;
    SetLayout(type, type == kPageHikakuSoukatu && noRemarks != 0);
    // A paper without geometry prints nothing.
    if (rows_ <= 0 || width_ <= 0) return;
    // Needs the width and top limit just set by SetLayout.
    const MeisaiOrigin o = PlaceMeisaiTable(dc, width_, g.u, topLimit_);
    g.left = o.left + dx;
    g.top = o.top + dy;
    // Tenths of a point: 120 is 12 pt and 105 is 10.5 pt. With 720 of them to the inch, 10.5 pt in
    // 0.01 mm units gives 2540 * 105 / 720 = 370.
    const int p = textSize == 1 ? 120 : 105;
    // Paired with the Restore at the end, as the drawing in between changes fonts, pens and text
    // alignment. The early return above comes before it, so the pair stays balanced.
    dc.Save();
    CMeisaiCells cells(dc, g.u * p / 720);
    cells.SelectBody();
    DrawHeader(cells, g, copyMark, hideNumber);
    if (type == kPageHikakuSoukatu) {
        for (int line = 0; soukatu && line < rows_; ++line) {
            const int row = page.firstRow + line;
            if (row < 0 || row >= kSoukatuRows) continue;
            DrawSoukatsuRow(cells, g, line, soukatu[row], hideAmounts != 0, noRemarks != 0);
        }
    } else {
        int line = 0;
        if (page.firstRow == 0) {
            DrawItemHeading(cells, g, 0, page);
            line = 1;
        }
        LoadItemRows(page);
        // On the item's last page the last line belongs to the item total.
        const int end = page.lastPage ? rows_ - 1 : rows_;
        // Line and row advance together even when a row is skipped, so a row number outside the
        // buffer leaves a blank line and does not move the others up.
        for (int row = page.firstRow; line < end; ++line, ++row) {
            if (row < 0) continue;
            if (method_ == kMethodBugake) {
                if (bugake_ && row < kSekisanKekkaRows) DrawBugakeRow(cells, g, line, bugake_[row], hideAmounts != 0);
            } else if (method_ == kMethodFukugou) {
                if (!fukugou_ || row >= kFukugouKekkaRows) continue;
                const SekisanKekkaRec& r = fukugou_[row];
                // Composite kinds in the unit rows' terms: 1 material, 2 note, 3 total,
                // 4 discount, 5 item total, others expenses.
                static const int kAsUnit[6] = {0, kTantaiZairyou, kTantaiChuushaku, kTantaiGoukei, kTantaiNebiki,
                                               kTantaiKurikaeshi};
                const int k = r.kind;
                ResultRow v;
                // A kind outside 0 to 5 is treated as an expense; kind 0 stays 0, which
                // DrawTantaiRow prints as a blank line.
                v.kind = k >= 0 && k <= 5 ? kAsUnit[k] : kTantaiKeihi;
                v.name = F(r.name);
                v.spec = F(r.kikaku);
                v.unit = F(r.tani);
                v.remarks = F(r.bikou);
                v.qty = r.suuryou;
                v.uriTanka = r.uriTanka;
                v.genTanka = r.genTanka;
                v.uriKingaku = r.uriKingaku;
                v.genKingaku = r.genKingaku;
                v.service = k == 1 && RecByte(r, 179) == kKyoukyuuService;
                // Composite rows have no symbol figures loaded, so symbols are off whatever the
                // option says.
                DrawTantaiRow(cells, g, line, v, hideAmounts != 0, false);
            } else {
                if (!tantai_ || row >= kTantaiKekkaRows) continue;
                const TantaiKekkaRec& r = tantai_[row];
                ResultRow v;
                v.kind = r.kind;
                v.name = F(r.name);
                v.spec = F(r.kikaku);
                v.unit = F(r.tani);
                v.remarks = F(r.bikou);
                v.qty = r.suuryou;
                v.uriTanka = r.uriTanka;
                v.genTanka = r.genTanka;
                v.uriKingaku = r.uriKingaku;
                v.genKingaku = r.genKingaku;
                v.service = v.kind == kTantaiZairyou && RecByte(r, kTantaiKyoukyuu) == kKyoukyuuService;
                // The figures lie one after another in row order, so the row number finds both the
                // record and its figure.
                v.figure = figures_ ? figures_.get() + static_cast<std::size_t>(row) * kSymbolFigureBytes : nullptr;
                DrawTantaiRow(cells, g, line, v, hideAmounts != 0, printSymbols != 0);
            }
        }
        // Sits on the page's last line even when the rows end earlier, and relies on LoadItemRows
        // having summed the hours.
        if (page.lastPage) DrawItemTotal(cells, g, rows_ - 1, page, hideAmounts != 0);
    }
    DrawGrid(cells, g, type);
    DrawFooter(cells, g, page);
    dc.Restore();
}

// Positions are counted downward from the sheet's top, while the device's y axis points up; hence
// the minus sign wherever this class calls the device directly.
void CGenkaHikakuForm::DrawHeader(CMeisaiCells& cells, const Geo& g, int copyMark, int hideNumber)
{
    IFormDevice& dc = cells.Device();
    const int H = cells.FontHeight();
    const bool lo = g.u == 254;
    CInsatsuFont wide;
    wide.CreateFormFont(0, H, H, 0, 0, 0);
    dc.SelectFont(wide.ToFormFont());
    const std::string& title = Cp("[見積･原価比較表]");
    // The width has to be measured with the wide font selected. The copy mark is left out of the
    // centring, so the title stays in the same place on original and copy.
    const int tw = dc.GetTextExtent(title).cx;
    const int tx = g.left + (width_ - tw) / 2;
    dc.SetTextAlign(kTextLeft | kTextTop);
    dc.TextOut(tx, -(g.top + titleOffset_), title);
    if (copyMark) dc.TextOut(tx + tw + (lo ? 10 : 100), -(g.top + titleOffset_), Cp("（控）"));
    // Back to the body font before the job name and number are measured and drawn; the wide font
    // is also local to this method.
    cells.SelectBody();
    if (!header_) return;
    // Job name and number share this lower edge, 5 mm below the title's top and 1 mm above the
    // table: on A4 400 + 500 = 900 against a table top of 1000.
    const int bottom = g.top + titleOffset_ + (lo ? 50 : 500);
    const std::string_view name1 = F(header_->koujiMei1);
    cells.Text(g.left + (lo ? 20 : 200), bottom - cells.TextHeight(name1), name1);
    if (!hideNumber) {
        const std::string number =
            "No." + std::string(header_->side != 0 ? F(header_->seikyuuNo) : F(header_->mitsumoriNo));
        cells.Text(g.left + width_ - (lo ? 50 : 500), bottom - cells.TextHeight(number), number, kTextRight);
    }
}

void CGenkaHikakuForm::DrawGrid(CMeisaiCells& cells, const Geo& g, int pageType)
{
    IFormDevice& dc = cells.Device();
    const int top = g.top + tableTop_;
    const int bottom = g.top + tableBottom_;
    const int right = g.left + width_;
    const int headingBottom = LineTop(g, 0);
    dc.SelectPen(FormPenStyle::Solid, g.u == 254 ? 3 : 25);
    dc.FrameRect({g.left, -top, right, -bottom});
    dc.Line(g.left, -headingBottom, right, -headingBottom);
    dc.SelectPen(FormPenStyle::Solid, 0);
    for (int i = 1; i < rows_; ++i) dc.Line(g.left, -LineTop(g, i), right, -LineTop(g, i));
    const int n = static_cast<int>(columns_.size());
    for (int c = 0; c < n; ++c)
        if (Wd(c) > 0) dc.Line(X(g, c), -top, X(g, c), -bottom);
    // Column numbers index the heading texts directly, so the columns must have been set for this
    // same page type: the summary has 10, the item page 11.
    for (int c = 0; c < n; ++c) {
        if (Wd(c) <= 0) continue;
        const std::string& h = Cp(pageType == kPageHikakuSoukatu ? kSoukatuHeadings[c] : kKoumokuHeadings[c]);
        cells.Heading(X(g, c), Wd(c), top + (headingBottom - top - cells.TextHeight(h)) / 2, h);
    }
}

void CGenkaHikakuForm::DrawFooter(CMeisaiCells& cells, const Geo& g, const InsatsuPageRec& page)
{
    // Company name and page number are centred vertically in a band of one row's height just below
    // the frame.
    const int band = g.top + tableBottom_;
    const int top = band + (g.u / 4 - cells.TextHeight("0")) / 2;
    const std::string company = MeisaiCompanyPrintName(company_);
    if (!company.empty()) cells.Text(g.left + (width_ - cells.TextWidth(company)) / 2, top, company);
    char buf[24];
    std::snprintf(buf, sizeof buf, "P %d", page.pageNo);
    // Starts 20 mm inside the right edge and runs to the right, so "P 9" and "P 10" begin at the
    // same place.
    cells.Text(g.left + width_ - (g.u == 254 ? 200 : 2000), top, buf);
}

// ---- cells ----

void CGenkaHikakuForm::CellText(CMeisaiCells& cells, const Geo& g, int line, int col, std::string_view text)
{
    if (text.empty() || Wd(col) <= 0) return;
    // The pitch is taken per line because a quarter inch on B4 is 63.5 units: line tops fall at
    // 63, 127, 190 and so on below the table top, and rows are 64 or 63 high in turn.
    const int lt = LineTop(g, line);
    const FormRect clip = CMeisaiCells::Clip(X(g, col), X(g, col) + Wd(col), lt, lt + Pitch(g, line));
    cells.FittedText(X(g, col) + g.inset, lt + (Pitch(g, line) - cells.TextHeight(text)) / 2, text,
                     Wd(col) - 2 * g.inset, kTextLeft, &clip);
}

// Right-aligned against the inset. Unlike CellText it passes neither a clip nor a width limit, so
// a column must be wide enough for its largest figure.
void CGenkaHikakuForm::CellNumber(CMeisaiCells& cells, const Geo& g, int line, int col, const std::string& text)
{
    if (text.empty() || Wd(col) <= 0) return;
    const int lt = LineTop(g, line);
    cells.Text(X(g, col) + Wd(col) - g.inset, lt + (Pitch(g, line) - cells.TextHeight(text)) / 2, text, kTextRight);
}

void CGenkaHikakuForm::CellAmount(CMeisaiCells& cells, const Geo& g, int line, int col, std::int64_t value, int mark)
{
    CellNumber(cells, g, line, col, MeisaiMarkText(mark) + MeisaiAmountText(value));
}

void CGenkaHikakuForm::CellUnit(CMeisaiCells& cells, const Geo& g, int line, int col, std::string_view unit)
{
    if (unit.empty()) return;
    const int w = cells.TextWidth(unit);
    const int lt = LineTop(g, line);
    const int top = lt + (Pitch(g, line) - cells.TextHeight(unit)) / 2;
    // A unit that fits between both insets is right-aligned. A longer one starts at the cell's
    // very edge and is clipped, so its end is lost and not its beginning. On the A4 summary the
    // column is 900 wide, so the limit is 800.
    if (w + 2 * g.inset <= Wd(col)) {
        cells.Text(X(g, col) + Wd(col) - g.inset, top, unit, kTextRight);
    } else {
        const FormRect clip = CMeisaiCells::Clip(X(g, col), X(g, col) + Wd(col), lt, lt + Pitch(g, line));
        cells.Text(X(g, col), top, unit, kTextLeft, &clip);
    }
}

// Fills two columns: the rate goes into the one after the profit, so S_RATE and K_RATE must
// directly follow S_PROFIT and K_PROFIT.
void CGenkaHikakuForm::CellProfit(CMeisaiCells& cells, const Geo& g, int line, int col, std::int64_t sale,
                                  std::int64_t cost)
{
    CellAmount(cells, g, line, col, MeisaiProfit(sale, cost), kMarkNone);
    CellNumber(cells, g, line, col + 1, FormatRate(sale, cost));
}

// Name and specification share the cell in equal halves with two insets between them. On an A4
// item page with indent 300 the room is 10200 - 300 - 100 = 9800 and each half 4850: the name runs
// from 350 to 5200, the specification from 5300 to 10150. Without a specification the name gets
// all 9800.
void CGenkaHikakuForm::NameCell(CMeisaiCells& cells, const Geo& g, int line, std::string_view name,
                                std::string_view spec, int indent)
{
    const int x = X(g, 0);
    const int width = Wd(0);
    const int lt = LineTop(g, line);
    const FormRect clip = CMeisaiCells::Clip(x, x + width, lt, lt + Pitch(g, line));
    const int room = width - indent - 2 * g.inset;
    const int s = spec.empty() ? 0 : (room - 2 * g.inset) / 2;
    // Measured on a digit and not on the texts, so name and specification stand at the same
    // height.
    const int top = lt + (Pitch(g, line) - cells.TextHeight("0")) / 2;
    if (!spec.empty()) cells.FittedText(x + width - g.inset - s, top, spec, s, kTextLeft, &clip);
    cells.FittedText(x + indent + g.inset, top, name, room - s - (spec.empty() ? 0 : 2 * g.inset), kTextLeft, &clip);
}

void CGenkaHikakuForm::Caption(CMeisaiCells& cells, const Geo& g, int line, std::string_view caption)
{
    const int lt = LineTop(g, line);
    cells.TotalCaption(X(g, 0), Wd(0), lt + (Pitch(g, line) - cells.TextHeight(caption)) / 2, lt, lt + Pitch(g, line),
                       caption, 2);
}

// ---- rows ----

void CGenkaHikakuForm::DrawItemHeading(CMeisaiCells& cells, const Geo& g, int line, const InsatsuPageRec& page)
{
    if (!koumoku_) return;
    KoujiKouseiRec rec;
    if (koumoku_->GetKoumoku(page.koumokuNo, &rec) != 1 || rec.kind != kKoujiKouseiKoumoku) return;
    CellText(cells, g, line, 0, std::string(F(rec.number)) + " " + std::string(F(rec.name)));
}

void CGenkaHikakuForm::DrawSoukatsuRow(CMeisaiCells& cells, const Geo& g, int line, const SoukatuGyouRec& row,
                                       bool hideAmounts, bool noRemarks)
{
    // An empty row prints nothing, the page's last line included.
    const int kind = row.kind;
    if (kind == kSoukatuEmpty) return;
    if (kind == kSoukatuGoukei) Caption(cells, g, line, F(row.name));
    else CellText(cells, g, line, S_NAME, F(row.name));

    // An item shows its count, an expense a fixed 1 and a repeat row its own count. A count of 0
    // is not printed, yet the unit still is, because it depends on the kind alone.
    std::int64_t count = 0;
    if (kind == kSoukatuKoumoku) count = RecInt16(row, kSoukatuCount);
    else if (kind == kSoukatuKeihi) count = 1;
    else if (kind == kSoukatuKurikaeshi) count = RecInt32(row, kSoukatuRepeatCount);
    if (count != 0) CellNumber(cells, g, line, S_QTY, std::to_string(count));
    if (kind == kSoukatuKoumoku || kind == kSoukatuKeihi) CellUnit(cells, g, line, S_UNIT, MeisaiCp("式"));
    else if (kind == kSoukatuKurikaeshi)
        CellUnit(cells, g, line, S_UNIT,
                 MeisaiField(reinterpret_cast<const char*>(&row) + kSoukatuRepeatUnit, 9));

    const bool money = kind == kSoukatuKoumoku || kind == kSoukatuKeihi || kind == kSoukatuGoukei ||
                       kind == kSoukatuNebiki || kind == kSoukatuRitsu || kind == kSoukatuKurikaeshi;
    // The method pair for jobs not calculated labour-rated.
    const int pair = method_ != kMethodBugake ? 2 : 0;
    // The amounts are consecutive 8-byte values, quoted budget before execution budget. The
    // labour-rated method reads bytes 0 and 8 from the start of the amounts, the other methods
    // bytes 16 and 24.
    const std::int64_t sale = RecInt64(row, offsetof(SoukatuGyouRec, amount) + 8 * static_cast<std::size_t>(pair));
    const std::int64_t cost = RecInt64(row, offsetof(SoukatuGyouRec, amount) + 8 * static_cast<std::size_t>(pair + 1));
    if (money && !hideAmounts) {
        const int mark = kind == kSoukatuGoukei ? kMarkTotal : kind == kSoukatuNebiki ? kMarkDiscount : kMarkNone;
        CellAmount(cells, g, line, S_SALE, sale, mark);
        CellAmount(cells, g, line, S_COST, cost, mark);
    }
    // Hours are not amounts and print even when amounts are hidden.
    if (RowShowsKousuu(row)) CellNumber(cells, g, line, S_HOURS, MeisaiHoursText(row.kousuu));
    const int totalType = RecInt32(row, kSoukatuGoukeiType);
    // Discount and rate rows show amounts but no profit, and a total row shows it only for total
    // types 0 to 2.
    if (!hideAmounts && (kind == kSoukatuKoumoku || kind == kSoukatuKeihi || kind == kSoukatuKurikaeshi ||
                         (kind == kSoukatuGoukei && totalType >= 0 && totalType <= 2)))
        CellProfit(cells, g, line, S_PROFIT, sale, cost);
    if (!noRemarks) CellText(cells, g, line, S_REMARKS, F(row.bikou));
}

void CGenkaHikakuForm::DrawBugakeRow(CMeisaiCells& cells, const Geo& g, int line, const SekisanKekkaRec& row,
                                     bool hideAmounts)
{
    const int kind = row.kind;
    if (kind == 0) return;
    // A note row with the free flag set to 1 is filled in like a normal row; other notes carry
    // just name and specification and end below.
    const bool free = kind == kKekkaChuushaku && RecInt32(row, kKekkaFreeFlag) == 1;
    if (kind == kKekkaChuushaku && !free) {
        NameCell(cells, g, line, F(row.name), F(row.kikaku), g.u == 254 ? 30 : 300);
        return;
    }
    if (kind == kKekkaGoukei) Caption(cells, g, line, F(row.name));
    else NameCell(cells, g, line, F(row.name), F(row.kikaku), g.u == 254 ? 30 : 300);

    const std::int64_t qty = row.suuryou;
    if (kind != kKekkaGoukei && kind != kKekkaNebiki) {
        // Free notes leave out a zero quantity, and further down a zero unit price, while the
        // other kinds print what they hold.
        if (!free || qty != 0) CellNumber(cells, g, line, K_QTY, MeisaiPlainText(qty));
        CellUnit(cells, g, line, K_UNIT, F(row.tani));
    }
    if (!hideAmounts) {
        if (kind == kKekkaZairyou || kind == kKekkaKurikaeshi) {
            CellAmount(cells, g, line, K_PRICE, row.uriTanka, kMarkNone);
            CellAmount(cells, g, line, K_GENKA, row.genTanka, kMarkNone);
        } else if (free) {
            if (row.uriTanka != 0) CellAmount(cells, g, line, K_PRICE, row.uriTanka, kMarkNone);
            if (row.genTanka != 0) CellAmount(cells, g, line, K_GENKA, row.genTanka, kMarkNone);
        }
        const int mark = kind == kKekkaGoukei                                            ? kMarkTotal
                         : kind == kKekkaNebiki                                          ? kMarkDiscount
                         : kind == kKekkaZairyou && row.kyoukyuu == kKyoukyuuService ? kMarkServiceWide
                                                                                         : kMarkNone;
        CellAmount(cells, g, line, K_SALE, row.uriKingaku, mark);
        CellAmount(cells, g, line, K_COST, row.genKingaku, mark);
    }
    // Material rows carry both kinds of hours. A labour row has a single figure, which goes to the
    // K_GINOU column for class 0 and to K_FUTSUU for any other class.
    if (kind == kKekkaZairyou) {
        CellNumber(cells, g, line, K_GINOU, MeisaiHoursText(RecInt64(row, kKekkaGinouKousuu)));
        CellNumber(cells, g, line, K_FUTSUU, MeisaiHoursText(RecInt64(row, kKekkaFutsuuKousuu)));
    } else if (kind == kKekkaRoumu) {
        const int col = RecInt32(row, kKekkaRoumuClass) == 0 ? K_GINOU : K_FUTSUU;
        CellNumber(cells, g, line, col, MeisaiHoursText(RecInt64(row, kKekkaRoumuKousuu)));
    } else if (free) {
        CellNumber(cells, g, line, K_GINOU, MeisaiHoursText(RecInt64(row, kKekkaFreeGinou)));
        CellNumber(cells, g, line, K_FUTSUU, MeisaiHoursText(RecInt64(row, kKekkaFreeFutsuu)));
    }
    // Profit columns print also when amounts are hidden.
    if (kind != kKekkaNebiki) CellProfit(cells, g, line, K_PROFIT, row.uriKingaku, row.genKingaku);
}

// Serves unit rows and, once PrintPage has translated their kinds, composite rows. The two hours
// columns stay blank, since ResultRow carries no hours.
void CGenkaHikakuForm::DrawTantaiRow(CMeisaiCells& cells, const Geo& g, int line, const ResultRow& row,
                                     bool hideAmounts, bool printSymbols)
{
    const int kind = row.kind;
    if (kind == 0) return;
    const bool lo = g.u == 254;
    if (kind == kTantaiGoukei) {
        Caption(cells, g, line, row.name);
    } else {
        int indent = lo ? 30 : 300;
        if (printSymbols && kind == kTantaiZairyou && row.figure) {
            // The symbol is a square of 3.84 mm (3.8 mm on B4), centred in the row. It starts one
            // inset into the cell, so on A4 it ends at 50 + 384 = 434, which is the indent given
            // to the name.
            const int side = lo ? 38 : 384;
            cells.Symbol(row.figure, X(g, 0) + g.inset, LineTop(g, line) + (Pitch(g, line) - side) / 2, side);
            indent = lo ? 43 : 434;
        }
        NameCell(cells, g, line, row.name, row.spec, indent);
    }
    if (kind == kTantaiChuushaku) return;
    if (kind != kTantaiGoukei && kind != kTantaiNebiki) {
        CellNumber(cells, g, line, K_QTY, UnitQuantity(row.qty));
        CellUnit(cells, g, line, K_UNIT, row.unit);
    }
    // Ends the row here, so hidden amounts take the profit columns with them, unlike in
    // DrawBugakeRow.
    if (hideAmounts) return;
    if (kind == kTantaiZairyou || kind == kTantaiKurikaeshi) {
        CellAmount(cells, g, line, K_PRICE, row.uriTanka, kMarkNone);
        CellAmount(cells, g, line, K_GENKA, row.genTanka, kMarkNone);
    }
    const int mark = kind == kTantaiGoukei ? kMarkTotal
                     : kind == kTantaiNebiki ? kMarkDiscount
                     : row.service          ? kMarkServiceWide
                                            : kMarkNone;
    CellAmount(cells, g, line, K_SALE, row.uriKingaku, mark);
    CellAmount(cells, g, line, K_COST, row.genKingaku, mark);
    if (kind == kTantaiZairyou || kind == kTantaiZaiKeihi || kind == kTantaiKeihi || kind == kTantaiGoukei ||
        kind == kTantaiKurikaeshi)
        CellProfit(cells, g, line, K_PROFIT, row.uriKingaku, row.genKingaku);
}

// The amounts come from the item's own record and are not added up from the printed rows; only the
// hours are sums, made by LoadItemRows. With amounts hidden just the caption is printed, without
// the hours.
void CGenkaHikakuForm::DrawItemTotal(CMeisaiCells& cells, const Geo& g, int line, const InsatsuPageRec& page,
                                     bool hideAmounts)
{
    Caption(cells, g, line, MeisaiCp("合計"));
    if (hideAmounts || !koumoku_) return;
    KoujiKouseiRec rec;
    if (koumoku_->GetKoumoku(page.koumokuNo, &rec) != 1) return;
    const bool bugake = method_ == kMethodBugake;
    // The record holds separate totals for the labour-rated method; unit and composite jobs share
    // the other pair.
    const std::int64_t sale = bugake ? rec.bugakeMitsumori : rec.resultMitsumori;
    const std::int64_t cost = bugake ? rec.bugakeJikkou : rec.resultJikkou;
    CellAmount(cells, g, line, K_SALE, sale, kMarkTotal);
    CellAmount(cells, g, line, K_COST, cost, kMarkTotal);
    if (bugake) {
        CellNumber(cells, g, line, K_GINOU, MeisaiHoursText(ginouTotal_));
        CellNumber(cells, g, line, K_FUTSUU, MeisaiHoursText(futsuuTotal_));
    }
    CellProfit(cells, g, line, K_PROFIT, sale, cost);
}

std::string CGenkaHikakuForm::FormatRate(std::int64_t sale, std::int64_t cost)
{
    return MeisaiProfitRateText(sale, cost);
}
