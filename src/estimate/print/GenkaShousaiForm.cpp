/*
 * Prints one page of a cost comparison table, two half-lines to a row, in 0.1 mm units with y
 * counted downwards. Bind stores the job and readies the row buffers; PrintPage then places the
 * table and draws the title block, the rows of a detail page, the grid and the footer. Result rows
 * and take-off rows are loaded together for one item and kept until the item key changes, so
 * consecutive pages of an item share one load. A material row finds its take-off row by key and
 * prints both on the same line.
 */
#include "estimate/print/GenkaShousaiForm.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/MeisaiCompany.h"

namespace {

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// The array length is deduced and passed on as the field's size, so a plain char pointer will not
// compile here.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

struct ColumnDef {
    int width;
    const char* upper;
    const char* lower;
};
// Entries stand in the order of the column enum below, so moving one means renumbering the enum.
// The widths add up to 3910; a null lower caption leaves the lower half of the heading empty.
const ColumnDef kColumnDefs[CGenkaShousaiForm::kColumns] = {
    {1060, "名　称", "規　格"},     {200, "積算数量", nullptr},    {200, "標準数量", "標準歩掛"},
    {200, "隠蔽数量", "隠蔽歩掛"}, {200, "露出数量", "露出歩掛"}, {200, "ﾋﾟｯﾄ数量", "ﾋﾟｯﾄ歩掛"},
    {200, "ﾀﾞｸﾄ数量", "ﾀﾞｸﾄ歩掛"}, {200, "埋設数量", "埋設歩掛"}, {200, "供給", "補給率"},
    {140, "単位", nullptr},         {230, "単価", "原価"},         {280, "見積予算", "実行予算"},
    {200, "技能工数", "普通工数"}, {200, "利益額", nullptr},      {200, "利益率", nullptr},
};

// C_HYOUJUN starts a run of six columns, 2 to 7, which DrawHiroiDetails reaches by adding an
// index; C_SUPPLY is set to 8 to step over them.
enum { C_NAME, C_QTY, C_HYOUJUN, C_SUPPLY = 8, C_UNIT, C_PRICE, C_AMOUNT, C_HOURS, C_PROFIT, C_RATE };
enum { kUpper, kLower, kCentre };

}  // namespace

// Each column starts where the one before it ends: C_QTY at 1060, C_UNIT at 1060 + 8 * 200 = 2660.
// Nothing bound is needed, so columns and table width are valid before Bind.
CGenkaShousaiForm::CGenkaShousaiForm()
{
    int start = 0;
    for (int c = 0; c < kColumns; ++c) {
        columns_[static_cast<std::size_t>(c)] = {start, kColumnDefs[c].width};
        start += kColumnDefs[c].width;
    }
    width_ = start;
}

CGenkaShousaiForm::~CGenkaShousaiForm() = default;

// Must run before PrintPage. The header and item source are kept as pointers, so they have to
// outlive the printing.
void CGenkaShousaiForm::Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header,
                             const IKoumokuSource* koumoku, int /*method*/, int side, int company)
{
    header_ = header;
    koumoku_ = koumoku;
    side_ = side;
    company_ = company;
    rows_ = GetRowsPerPage(request.paper);
    // Buffers of an earlier Bind are reused; only the first Bind, or one after FreeBuffers,
    // allocates.
    if (!bugake_) bugake_ = std::make_unique<SekisanKekkaRec[]>(kSekisanKekkaRows);
    if (!hiroi_) hiroi_ = std::make_unique<BugakeHiroiRec[]>(kBugakeHiroiRows);
    // Key 0 means nothing is loaded. The header or side may have changed, so even the same item
    // key must be read again.
    loadedKey_ = 0;
}

void CGenkaShousaiForm::FreeBuffers()
{
    bugake_.reset();
    hiroi_.reset();
    loadedKey_ = 0;
}

void CGenkaShousaiForm::LoadItemRows(const InsatsuPageRec& page)
{
    if (page.koumokuKey == loadedKey_) return;
    loadedKey_ = page.koumokuKey;
    LoadBugakeKekkaRows(header_, side_, loadedKey_, bugake_.get());
    LoadHiroiRows(header_, side_, loadedKey_, hiroi_.get());
}

// The pointer leads into the take-off buffer: loading another item overwrites the row and
// FreeBuffers releases it.
const BugakeHiroiRec* CGenkaShousaiForm::FindHiroiRow(std::int64_t key) const
{
    if (!hiroi_ || key == 0) return nullptr;
    for (int i = 0; i < kBugakeHiroiRows; ++i)
        if (hiroi_[i].rowKey == key) return &hiroi_[i];
    return nullptr;
}

void CGenkaShousaiForm::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const SoukatuGyouRec* /*soukatu*/,
                                  const InsatsuPageRec& page, const PageOptions& opt)
{
    const int hideAmounts = opt.noAmounts;
    const int copyMark = opt.copyMark;
    const int statementFooter = opt.statementFooter;
    const int dx = opt.dx;
    const int dy = opt.dy;
    const int textSize = opt.textSize;
    const int hideNumber = opt.noNumber;
    const MeisaiOrigin o = PlaceMeisaiTable(dc, width_, 254, 50);
    Geo g;
    // The offsets are ten times finer than the table's units; the division drops any remainder, so
    // 57 moves the table by 5.
    g.left = o.left + dx / 10;
    g.top = o.top + dy / 10;
    // Tenths of a point: 120 gives a font height of 254 * 120 / 720 = 42 units, 105 gives 37.
    const int p = textSize == 1 ? 120 : 105;
    dc.Save();
    CMeisaiCells cells(dc, 254 * p / 720);
    cells.SelectBody();
    DrawHeader(cells, g, copyMark, hideNumber);
    if (page.pageType == kPageShousai) {
        int line = 0;
        if (page.firstRow == 0) {
            DrawItemHeading(cells, g, 0, page);
            line = 1;
        }
        LoadItemRows(page);
        // Lines and rows advance together. A row index outside the buffer leaves its line blank
        // instead of ending the page early.
        for (int row = page.firstRow; line < rows_; ++line, ++row)
            if (bugake_ && row >= 0 && row < kSekisanKekkaRows)
                DrawBugakeRow(cells, g, line, bugake_[row], hideAmounts != 0);
    }
    DrawGrid(cells, g);
    DrawFooter(cells, g, page, statementFooter);
    dc.Restore();
}

void CGenkaShousaiForm::DrawHeader(CMeisaiCells& cells, const Geo& g, int copyMark, int hideNumber)
{
    // Direct device calls take y negated, while the cells helper is given y as a positive distance
    // downwards.
    IFormDevice& dc = cells.Device();
    const int H = cells.FontHeight();
    CInsatsuFont wide;
    // Width equal to height makes the title's characters wider than the body's; the title is
    // measured after this font is selected, so the centring uses its real width.
    wide.CreateFormFont(0, H, H, 0, 0, 0);
    dc.SelectFont(wide.ToFormFont());
    const std::string& title = Cp("[見積･原価比較表]");
    const int tw = dc.GetTextExtent(title).cx;
    const int tx = g.left + (width_ - tw) / 2;
    dc.SetTextAlign(kTextLeft | kTextTop);
    dc.TextOut(tx, -(g.top + 90), title);
    if (copyMark) dc.TextOut(tx + tw + 10, -(g.top + 90), Cp("（控）"));
    // Back to the body font before the early return as well: the wide font is destroyed when this
    // method ends and must not still be selected then.
    cells.SelectBody();
    if (!header_) return;
    const int lowBottom = g.top + TableTop() - 10;
    const std::string_view name1 = F(header_->koujiMei1);
    const std::string_view name2 = F(header_->koujiMei2);
    // The names are stacked upwards from just above the table, so a lone first name drops to the
    // lower place instead of leaving a gap.
    if (!name2.empty()) {
        const int h2 = cells.TextHeight(name2);
        cells.Text(g.left + 20, lowBottom - h2, name2);
        cells.Text(g.left + 20, lowBottom - h2 - 10 - cells.TextHeight(name1), name1);
    } else {
        cells.Text(g.left + 20, lowBottom - cells.TextHeight(name1), name1);
    }
    if (!hideNumber) {
        // The header's own side picks the number here, not the side given to Bind, which only
        // steers the row loading.
        const std::string number =
            "No." + std::string(header_->side != 0 ? F(header_->seikyuuNo) : F(header_->mitsumoriNo));
        cells.Text(g.left + width_ - 50, lowBottom - cells.TextHeight(number), number, kTextRight);
    }
}

void CGenkaShousaiForm::DrawGrid(CMeisaiCells& cells, const Geo& g)
{
    IFormDevice& dc = cells.Device();
    const int top = g.top + TableTop();
    const int bottom = g.top + TableBottom();
    const int right = g.left + width_;
    dc.SelectPen(FormPenStyle::Solid, 3);
    dc.FrameRect({g.left, -top, right, -bottom});
    dc.Line(g.left, -(top + kPitch), right, -(top + kPitch));
    dc.SelectPen(FormPenStyle::Solid, 0);
    for (int i = 1; i < rows_; ++i) dc.Line(g.left, -LineTop(g, i), right, -LineTop(g, i));
    for (int c = 0; c < kColumns; ++c) dc.Line(X(g, c), -top, X(g, c), -bottom);
    const int middle = top + kPitch / 2;
    for (int c = 0; c < kColumns; ++c) {
        const std::string& upper = Cp(kColumnDefs[c].upper);
        // Captions are placed around the middle of the heading row; one without a lower partner
        // still sits in the upper half.
        cells.Text(X(g, c) + Wd(c) / 2, middle - 2 - cells.TextHeight(upper), upper, kTextCenter);
        if (kColumnDefs[c].lower) cells.Text(X(g, c) + Wd(c) / 2, middle + 2, Cp(kColumnDefs[c].lower), kTextCenter);
    }
}

void CGenkaShousaiForm::DrawFooter(CMeisaiCells& cells, const Geo& g, const InsatsuPageRec& page,
                                   int statementFooter)
{
    const int band = g.top + TableBottom();
    // Centres the text vertically in a band 45 high directly below the table.
    const int top = band + (45 - cells.TextHeight("0")) / 2;
    const std::string company = MeisaiCompanyPrintName(company_);
    if (!company.empty()) cells.Text(g.left + (width_ - cells.TextWidth(company)) / 2, top, company);
    char buf[40];
    const int right = g.left + width_;
    if (statementFooter == 0) {
        std::snprintf(buf, sizeof buf, "%s%d", Cp("工No.").c_str(), page.pageNo);
        cells.Text(right - 200, top, buf);
    } else {
        // The item name ends at the same x where the page number within the item begins, so the
        // two read as one text whatever the name's length.
        cells.Text(right - 180, top, F(page.koumokuName), kTextRight);
        std::snprintf(buf, sizeof buf, ":No.%d", page.pageInItem);
        cells.Text(right - 180, top, buf);
    }
}

int CGenkaShousaiForm::TextTop(CMeisaiCells& cells, const Geo& g, int line, int half)
{
    const int lt = LineTop(g, line);
    const int h = cells.TextHeight("0");
    const int middle = lt + kPitch / 2;
    return half == kUpper ? middle - 2 - h : half == kLower ? middle + 2 : lt + (kPitch - h) / 2;
}

void CGenkaShousaiForm::Number(CMeisaiCells& cells, const Geo& g, int line, int half, int col,
                               const std::string& text)
{
    cells.Text(X(g, col) + Wd(col) - 5, TextTop(cells, g, line, half), text, kTextRight);
}

void CGenkaShousaiForm::Centred(CMeisaiCells& cells, const Geo& g, int line, int half, int col,
                                std::string_view text)
{
    cells.Text(X(g, col) + Wd(col) / 2, TextTop(cells, g, line, half), text, kTextCenter);
}

void CGenkaShousaiForm::DrawItemHeading(CMeisaiCells& cells, const Geo& g, int line, const InsatsuPageRec& page)
{
    if (!koumoku_) return;
    KoujiKouseiRec rec;
    if (koumoku_->GetKoumoku(page.koumokuNo, &rec) != 1 || rec.kind != kKoujiKouseiKoumoku) return;
    const int lt = LineTop(g, line);
    const FormRect clip = CMeisaiCells::Clip(X(g, 0) + 30, X(g, 0) + Wd(0), lt, lt + kPitch);
    cells.FittedText(X(g, 0) + 35, TextTop(cells, g, line, kCentre),
                     std::string(F(rec.number)) + " " + std::string(F(rec.name)), Wd(0) - 40, kTextLeft, &clip);
}

void CGenkaShousaiForm::DrawBugakeRow(CMeisaiCells& cells, const Geo& g, int line, const SekisanKekkaRec& row,
                                      bool hideAmounts)
{
    const int kind = row.kind;
    if (kind == 0) return;
    const int lt = LineTop(g, line);
    // The flag is read only for kKekkaChuushaku rows. A set flag makes the note a priced row with
    // its own hours.
    const bool free = kind == kKekkaChuushaku && RecInt32(row, kKekkaFreeFlag) == 1;
    if (kind == kKekkaGoukei) {
        cells.TotalCaption(X(g, 0), Wd(0), TextTop(cells, g, line, kCentre), lt, lt + kPitch, F(row.name), 2);
    } else {
        const FormRect clip = CMeisaiCells::Clip(X(g, 0) + 30, X(g, 0) + Wd(0), lt, lt + kPitch);
        // Both texts end at 1055, 5 short of the column edge: 35 + 1020 for the name, 85 + 970 for
        // the indented second line.
        cells.FittedText(X(g, 0) + 35, TextTop(cells, g, line, kUpper), F(row.name), Wd(0) - 40, kTextLeft, &clip);
        cells.FittedText(X(g, 0) + 85, TextTop(cells, g, line, kLower), F(row.kikaku), Wd(0) - 90, kTextLeft, &clip);
    }
    // A plain note has only its two texts; leaving here keeps it out of the amount, hours and
    // profit columns.
    if (kind == kKekkaChuushaku && !free) return;

    const std::int64_t qty = row.suuryou;
    if (kind != kKekkaGoukei && kind != kKekkaNebiki) {
        // Priced notes leave a zero quantity or unit price blank, whereas other kinds that print
        // these pass the zero on for formatting.
        if (!free || qty != 0) Number(cells, g, line, kUpper, C_QTY, MeisaiPlainText(qty));
        const std::string_view unit = F(row.tani);
        if (!unit.empty()) {
            // Right-aligned when it fits, else from the column's start, clipped.
            const int w = cells.TextWidth(unit);
            const FormRect clip = CMeisaiCells::Clip(X(g, C_UNIT), X(g, C_UNIT) + Wd(C_UNIT), lt, lt + kPitch);
            // In the 140 wide column a unit of width 130 still fits, running from 5 to 135; at 131
            // it is clipped instead.
            if (w + 10 <= Wd(C_UNIT)) Number(cells, g, line, kCentre, C_UNIT, std::string(unit));
            else cells.Text(X(g, C_UNIT), TextTop(cells, g, line, kCentre), unit, kTextLeft, &clip);
        }
    }
    // A material row without a matching take-off row still prints its own figures; only the method
    // and supply columns stay blank.
    if (kind == kKekkaZairyou) {
        if (const BugakeHiroiRec* h = FindHiroiRow(RecInt64(row, kKekkaHiroiKey))) DrawHiroiDetails(cells, g, line, *h);
    }
    if (!hideAmounts) {
        if (kind == kKekkaZairyou || kind == kKekkaKurikaeshi || free) {
            if (!free || row.uriTanka != 0) Number(cells, g, line, kUpper, C_PRICE, MeisaiAmountText(row.uriTanka));
            if (!free || row.genTanka != 0) Number(cells, g, line, kLower, C_PRICE, MeisaiAmountText(row.genTanka));
        }
        // One mark serves both the estimate and the cost amount. The service mark applies to
        // material rows alone.
        const int mark = kind == kKekkaGoukei                                            ? kMarkTotal
                         : kind == kKekkaNebiki                                          ? kMarkDiscount
                         : kind == kKekkaZairyou && row.kyoukyuu == kKyoukyuuService ? kMarkServiceWide
                                                                                         : kMarkNone;
        Number(cells, g, line, kUpper, C_AMOUNT, MeisaiMarkText(mark) + MeisaiAmountText(row.uriKingaku));
        Number(cells, g, line, kLower, C_AMOUNT, MeisaiMarkText(mark) + MeisaiAmountText(row.genKingaku));
    }
    if (kind == kKekkaZairyou) {
        Number(cells, g, line, kUpper, C_HOURS, MeisaiHoursText(RecInt64(row, kKekkaGinouKousuu)));
        Number(cells, g, line, kLower, C_HOURS, MeisaiHoursText(RecInt64(row, kKekkaFutsuuKousuu)));
    } else if (free) {
        Number(cells, g, line, kUpper, C_HOURS, MeisaiHoursText(RecInt64(row, kKekkaFreeGinou)));
        Number(cells, g, line, kLower, C_HOURS, MeisaiHoursText(RecInt64(row, kKekkaFreeFutsuu)));
    } else if (kind == kKekkaRoumu) {
        // A labour row carries one hours figure: class 0 goes to the upper half under 技能工数, any
        // other class to the lower half under 普通工数.
        Number(cells, g, line, RecInt32(row, kKekkaRoumuClass) == 0 ? kUpper : kLower, C_HOURS,
               MeisaiHoursText(RecInt64(row, kKekkaRoumuKousuu)));
    }
    // Profit prints also when amounts are hidden; discounts have none.
    if (kind != kKekkaNebiki) {
        Number(cells, g, line, kCentre, C_PROFIT, MeisaiAmountText(MeisaiProfit(row.uriKingaku, row.genKingaku)));
        Number(cells, g, line, kCentre, C_RATE, MeisaiProfitRateText(row.uriKingaku, row.genKingaku));
    }
}

// Index m picks both the array element and the column: m = 3 reads 24 bytes into each array and
// prints in column 5, the quantity above its labour rate.
void CGenkaShousaiForm::DrawHiroiDetails(CMeisaiCells& cells, const Geo& g, int line, const BugakeHiroiRec& hiroi)
{
    for (int m = 0; m < 6; ++m) {
        // Packed arrays are read through their offsets, never by element.
        const std::int64_t q = RecInt64(hiroi, offsetof(BugakeHiroiRec, suuryou) + 8 * static_cast<std::size_t>(m));
        const std::int64_t b = RecInt64(hiroi, offsetof(BugakeHiroiRec, bugake) + 8 * static_cast<std::size_t>(m));
        Number(cells, g, line, kUpper, C_HYOUJUN + m, MeisaiPlainText(q));
        Number(cells, g, line, kLower, C_HYOUJUN + m, MeisaiHoursText(b));
    }
    const std::int64_t hokyuu = RecInt64(hiroi, offsetof(BugakeHiroiRec, ritsu));
    Number(cells, g, line, kLower, C_SUPPLY, MeisaiRateTwoDecimals(hokyuu));
    const int supply = hiroi.kyoukyuu;
    // Other supply kinds leave the upper half blank; the rate below is printed regardless.
    if (supply == kKyoukyuuShikyuu) Centred(cells, g, line, kUpper, C_SUPPLY, Cp("支給品"));
    else if (supply == kKyoukyuuService) Centred(cells, g, line, kUpper, C_SUPPLY, Cp("ｻｰﾋﾞｽ品"));
}
