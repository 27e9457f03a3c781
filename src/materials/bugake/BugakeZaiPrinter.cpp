/*
 * Prints the material rows of middle categories as a ruled table on landscape A4 or B4 sheets.
 * Prepare must run first: it fixes the column layout and collects the categories, and without any
 * of them OnPreparePrinting refuses the job. OnBeginPrinting then has Paginate read the rows and
 * cut them into pages, and OnPrint draws one sheet at a time from those buffers. Lengths are in
 * 0.1 mm; positions are kept positive downward and negated when drawn, because y grows upward in
 * the LoMetric mapping.
 */
#include "materials/bugake/BugakeZaiPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/CurrencyText.h"
#include "common/InsatsuFont.h"
#include "materials/bugake/CategoryRows.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "printing/IchiranCells.h"
#include "printing/InsatsuShoshiki.h"

namespace {

struct Heading {
    const char* top;
    const char* bottom;  // null: one line
};
// The order is that of the column numbers in DrawRow and of the two width tables. A4 uses the
// first six entries, B4 all 22.
constexpr Heading kHeadings[CBugakeZaiPrinter::kMaxColumns] = {
    {"品名／規格", nullptr}, {"単位", nullptr},     {"標準単価", "標準原価"}, {"単価Ａ", "原価Ａ"},
    {"単価Ｂ", "原価Ｂ"},    {"単価Ｃ", "原価Ｃ"}, {"標準歩掛", nullptr},     {"隠蔽歩掛", nullptr},
    {"露出歩掛", nullptr},   {"ﾋﾟｯﾄ歩掛", nullptr}, {"ﾀﾞｸﾄ歩掛", nullptr},     {"埋設歩掛", nullptr},
    {"補助歩掛", nullptr},   {"補給率", nullptr},   {"付属品率", nullptr},     {"支持材率", nullptr},
    {"ｺﾈｸｼｮﾝ率", nullptr},   {"加工材率", nullptr}, {"継手率", nullptr},       {"接合材率", nullptr},
    {"雑材率", nullptr},     {"区分", nullptr},
};
// In 0.1 mm. The columns add up to 2740 on A4 and 3370 on B4, which Prepare sums into width_.
constexpr int kA4Widths[] = {1250, 170, 330, 330, 330, 330};
constexpr int kB4Widths[] = {520, 130, 200, 200, 200, 200, 120, 120, 120, 120, 120,
                             120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120};
constexpr int kFontHeight = 37;
constexpr int kHeaderBand = 120;
constexpr int kLineGap = 4;  // between stacked texts, 0.4 mm

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

FormFont Mincho(int height, int width)
{
    CInsatsuFont f;
    f.CreateFormFont(0, height, width, 0, 0, 0);
    return f.ToFormFont();
}

// A line with a name but no key counts as filled, so rows handed over by the caller print even
// before they have a key.
bool IsEmptyRow(const ZairyouShousaiRec& r) { return r.key == 0 && r.name[0] == '\0'; }

}  // namespace

// Shows a value in ten-thousandths with three decimals, cutting off the last digit without
// rounding: 12345 becomes 1234 and prints as 1.234. The sign is written apart, since -5000 has a
// whole part of 0 and would lose it; it is taken after the division, so -5 prints as 0.000.
std::string CBugakeZaiPrinter::FactorText(std::int64_t value)
{
    const std::int64_t v = value / 10;
    const std::int64_t a = v < 0 ? -v : v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%03lld", v < 0 ? "-" : "", static_cast<long long>(a / 1000),
                  static_cast<long long>(a % 1000));
    return buf;
}

std::string CBugakeZaiPrinter::PriceText(std::int64_t value) { return FormatAmountText(value); }

// 0 gives Ａ材 and 7 gives Ｈ材; any other value gives an empty text, for which DrawRow leaves the
// cell blank.
std::string CBugakeZaiPrinter::ClassText(int kubun)
{
    static const char* const kClasses[] = {"Ａ材", "Ｂ材", "Ｃ材", "Ｄ材", "Ｅ材", "Ｆ材", "Ｇ材", "Ｈ材"};
    return kubun >= 0 && kubun <= 7 ? Sjis(kClasses[kubun]) : std::string();
}

// Copies what the job needs and returns false when there is nothing to print. With source 2 one
// category prints, items[0], with the rows handed over in detailRows; otherwise the 1-based row
// range chooses among `items`, skipping blank ones and stopping at kMaxItems.
bool CBugakeZaiPrinter::Prepare(const BugakeZaiPrintRequest& request, const ZairyouDaibunruiRec& major,
                                const ZairyouChuubunruiRec* items, int itemCount,
                                const ZairyouShousaiRec* detailRows, int tableKind, int division)
{
    request_ = request;
    request_.paper = request.paper == kPaperA4 ? kPaperA4 : kPaperB4;
    request_.copies = std::clamp(request.copies, 1, 9999);
    if (request_.firstRow > request_.lastRow) std::swap(request_.firstRow, request_.lastRow);
    major_ = major;
    kind_ = tableKind;
    division_ = division;

    const bool a4 = request_.paper == kPaperA4;
    columnCount_ = a4 ? 6 : kMaxColumns;
    int offset = 0;
    for (int c = 0; c < columnCount_; ++c) {
        const int w = a4 ? kA4Widths[c] : kB4Widths[c];
        columns_[c] = {offset, w};
        offset += w;
    }
    width_ = offset;
    rowHeight_ = a4 ? 90 : 100;
    rowsPerPage_ = a4 ? 17 : 20;

    items_.clear();
    detail_.clear();
    rows_.clear();
    pages_.clear();
    if (!items || itemCount <= 0) return false;
    if (request_.source == 2) {
        items_.push_back(items[0]);
        // Reads kDetailRows records, so detailRows must point to at least that many.
        if (detailRows) detail_.assign(detailRows, detailRows + kDetailRows);
    } else {
        const int first = std::max(request_.firstRow, 1);
        const int last = std::min(request_.lastRow, itemCount);
        for (int n = first; n <= last && static_cast<int>(items_.size()) < kMaxItems; ++n)
            if (items[n - 1].key != 0) items_.push_back(items[n - 1]);
    }
    return !items_.empty();
}

// With source 2 the row range selects among the handed-over rows, not among categories, and the
// database is not read. Otherwise the category's details are read from the table. Blank rows are
// left out either way, so the printed rows have no gaps.
std::vector<ZairyouShousaiRec> CBugakeZaiPrinter::ReadItemRows(const ZairyouChuubunruiRec& item) const
{
    std::vector<ZairyouShousaiRec> out;
    if (request_.source == 2) {
        const int first = std::max(request_.firstRow, 1);
        const int last = std::min(request_.lastRow, static_cast<int>(detail_.size()));
        for (int n = first; n <= last; ++n)
            if (!IsEmptyRow(detail_[static_cast<std::size_t>(n - 1)])) out.push_back(detail_[static_cast<std::size_t>(n - 1)]);
        return out;
    }
    // A middle category whose materials cannot be read prints an empty table.
    CZairyouDb db;
    if (!db.Open(kind_, division_)) return out;
    // Setting the records at their row number puts them in row order, whatever order they were
    // read in; a row outside 1..kDetailRows is dropped.
    std::vector<ZairyouShousaiRec> placed(kDetailRows);
    for (const ZairyouShousaiRec& r : ReadDetailsOf(db, item.key))
        if (r.row >= 1 && r.row <= kDetailRows) placed[static_cast<std::size_t>(r.row - 1)] = r;
    for (const ZairyouShousaiRec& r : placed)
        if (r.key != 0) out.push_back(r);
    return out;
}

// Starts a new page for each category and keeps rows_ parallel to items_; a page names its slice
// by first line and count. On B4, with 20 rows a page, 45 rows give (0, 20), (20, 20) and (40, 5).
// The do loop gives a category without rows one page of 0 lines.
void CBugakeZaiPrinter::Paginate()
{
    rows_.clear();
    pages_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        rows_.push_back(ReadItemRows(items_[i]));
        const int n = static_cast<int>(rows_.back().size());
        int line = 0;
        do {
            pages_.push_back({static_cast<int>(i), line, std::min(rowsPerPage_, n - line)});
            line += rowsPerPage_;
        } while (line < n);
    }
}

// Sheets count on through the copies: with 3 pages, sheet 4 is page 1 again. Returns 0 for sheet 0
// or while there are no pages.
int CBugakeZaiPrinter::PageNumberOf(unsigned sheet) const
{
    if (sheet == 0 || pages_.empty()) return 0;
    return static_cast<int>((sheet - 1) % pages_.size()) + 1;
}

const ZairyouChuubunruiRec* CBugakeZaiPrinter::ItemOf(unsigned sheet) const
{
    if (sheet == 0 || sheet > static_cast<unsigned>(TotalPages())) return nullptr;
    return &items_[static_cast<std::size_t>(pages_[static_cast<std::size_t>(PageNumberOf(sheet) - 1)].item)];
}

std::vector<ZairyouShousaiRec> CBugakeZaiPrinter::RowsOf(unsigned sheet) const
{
    if (sheet == 0 || sheet > static_cast<unsigned>(TotalPages())) return {};
    const Page& p = pages_[static_cast<std::size_t>(PageNumberOf(sheet) - 1)];
    const auto& rows = rows_[static_cast<std::size_t>(p.item)];
    const auto begin = rows.begin() + p.firstLine;
    return {begin, begin + std::max(0, p.lines)};
}

// Centres the block on the physical sheet. Drawing positions start at the corner of the printable
// area, so the physical offset is subtracted. A block that would pass the right or bottom edge of
// that area is moved back to it.
BugakeZaiPageGeometry CBugakeZaiPrinter::Geometry(const IFormDevice& device) const
{
    const FormDeviceCaps caps = device.GetCaps();
    BugakeZaiPageGeometry g;
    g.width = width_;
    g.rowHeight = rowHeight_;
    g.rowsPerPage = rowsPerPage_;
    const int physW = device.PixelsToUnitsX(caps.physicalWidth);
    const int physH = device.PixelsToUnitsY(caps.physicalHeight);
    const int printW = device.PixelsToUnitsX(caps.printableWidth);
    const int printH = device.PixelsToUnitsY(caps.printableHeight);
    g.left = (physW - width_) / 2 - device.PixelsToUnitsX(caps.physicalOffsetX);
    if (g.left + width_ > printW) g.left = printW - width_;
    // The header band, one heading row, the table rows and 60 more below them: 18 * 90 + 180 =
    // 1800 on A4, 21 * 100 + 180 = 2280 on B4.
    const int block = (rowsPerPage_ + 1) * rowHeight_ + kHeaderBand + 60;
    g.top = (physH - block) / 2 - device.PixelsToUnitsY(caps.physicalOffsetY);
    if (g.top + block > printH) g.top = printH - block;
    g.tableTop = g.top + kHeaderBand;
    return g;
}

void CBugakeZaiPrinter::DrawHeader(IFormDevice& device, const BugakeZaiPageGeometry& g,
                                   const ZairyouChuubunruiRec* item) const
{
    device.SelectFont(Mincho(38, 38));
    device.SetTextAlign(kTextCenter | kTextTop);
    device.TextOut(g.left + g.width / 2, -g.top, Sjis("[歩掛材料一覧表]"));

    device.SelectFont(Mincho(kFontHeight, 0));
    const int fullWidth = device.GetTextExtent(Sjis("　")).cx;
    // The table line: its text ends 6 mm below the top.
    device.SetTextAlign(kTextLeft | kTextBottom);
    int x = g.left + 10;
    const std::string tableLabel = Sjis("材料表：");
    device.TextOut(x, -(g.top + 60), tableLabel);
    x += device.GetTextExtent(tableLabel).cx;
    device.TextOut(x, -(g.top + 60), request_.tableName);
    device.TextOut(x + 5 * fullWidth, -(g.top + 60), Sjis("区分：") + request_.kubunName);

    // The category line: its text begins 7 mm below the top.
    device.SetTextAlign(kTextLeft | kTextTop);
    x = g.left + 10;
    const std::string majorText = Sjis("大分類：") + SjisFieldText(major_.name);
    device.TextOut(x, -(g.top + 70), majorText);
    x += device.GetTextExtent(majorText).cx + fullWidth;
    device.TextOut(x, -(g.top + 70), Sjis("中分類：") + (item ? SjisFieldText(item->name) : std::string()));
    const ClockTime today = Clock::NowLocal();
    char date[16];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", today.year, today.month, today.day);
    device.SetTextAlign(kTextRight | kTextTop);
    device.TextOut(g.left + g.width - 30, -(g.top + 70), date);
}

void CBugakeZaiPrinter::DrawFrame(IFormDevice& device, const BugakeZaiPageGeometry& g) const
{
    const int y0 = g.tableTop;
    const int y1 = y0 + (g.rowsPerPage + 1) * g.rowHeight;
    const int right = g.left + g.width;
    device.SelectPen(FormPenStyle::Solid, 3);
    device.FrameRect({g.left, -y0, right, -y1});
    device.Line(g.left, -(y0 + g.rowHeight), right, -(y0 + g.rowHeight));
    device.SelectPen(FormPenStyle::Solid, 0);
    // k = 1 is the thick rule under the headings and k = rowsPerPage + 1 the bottom of the frame,
    // so the thin rules lie between. Rows without material are ruled too.
    for (int k = 2; k <= g.rowsPerPage; ++k) device.Line(g.left, -(y0 + k * g.rowHeight), right, -(y0 + k * g.rowHeight));
    for (int c = 1; c < columnCount_; ++c)
        device.Line(g.left + columns_[c].offset, -y0, g.left + columns_[c].offset, -y1);
}

void CBugakeZaiPrinter::DrawHeadings(IFormDevice& device, const BugakeZaiPageGeometry& g) const
{
    device.SetTextAlign(kTextCenter | kTextTop);
    for (int c = 0; c < columnCount_; ++c) {
        const int centre = g.left + columns_[c].offset + columns_[c].width / 2;
        const std::string top = Sjis(kHeadings[c].top);
        const std::string bottom = kHeadings[c].bottom ? Sjis(kHeadings[c].bottom) : std::string();
        // Selected anew for each heading, because the one before may have left the condensed font
        // in place and the widths are measured next.
        device.SelectFont(Mincho(kFontHeight, 0));
        const int wider = std::max(device.GetTextExtent(top).cx, device.GetTextExtent(bottom).cx);
        // Condensed where the heading would not fit inside its column less 2 mm.
        if (wider > columns_[c].width - 20) device.SelectFont(Mincho(kFontHeight, 12));
        if (bottom.empty()) {
            device.TextOut(centre, -(g.tableTop + (g.rowHeight - kFontHeight) / 2), top);
            continue;
        }
        const int y = g.tableTop + (g.rowHeight - 2 * kFontHeight - kLineGap) / 2;
        device.TextOut(centre, -y, top);
        device.TextOut(centre, -(y + kFontHeight + kLineGap), bottom);
    }
}

void CBugakeZaiPrinter::DrawRow(IFormDevice& device, const BugakeZaiPageGeometry& g, int line,
                                const ZairyouShousaiRec& rec) const
{
    const bool b4 = request_.paper == kPaperB4;
    const FormFont rowFont = Mincho(kFontHeight, b4 ? 13 : 0);
    // `line` counts from 0 on the page; the added 1 steps over the heading row.
    const int top = g.tableTop + (line + 1) * g.rowHeight;
    const int oneLineY = top + (g.rowHeight - kFontHeight) / 2;
    const int twoLineY = top + (g.rowHeight - 2 * kFontHeight - kLineGap) / 2;
    auto cellLeft = [&](int c) { return g.left + columns_[c].offset; };
    auto cellRight = [&](int c) { return g.left + columns_[c].offset + columns_[c].width; };

    // 品名 over 規格, narrowed together when either is too wide.
    {
        const std::string name = SjisFieldText(rec.name);
        const std::string spec = SjisFieldText(rec.spec);
        const int w = columns_[0].width;
        device.SelectFont(rowFont);
        const int wider = std::max(device.GetTextExtent(name).cx, device.GetTextExtent(spec).cx);
        // The new character width is half the font height scaled by room over text width: on A4 a
        // text 1500 wide has 1213 of room, so 1213 * 37 / 3000 gives 14. The lower limit of 1
        // matters because a width of 0 would ask for the natural width.
        if (wider > w - 37 && wider > 0)
            device.SelectFont(Mincho(kFontHeight, std::max(1, (w - 37) * kFontHeight / (2 * wider))));
        const FormRect clip{cellLeft(0), -top, cellRight(0), -(top + g.rowHeight)};
        device.SetTextAlign(kTextLeft | kTextTop);
        if (spec.empty()) {
            device.TextOut(cellLeft(0) + 5, -oneLineY, name, &clip);
        } else {
            device.TextOut(cellLeft(0) + 5, -twoLineY, name, &clip);
            device.TextOut(cellLeft(0) + 32, -(twoLineY + kFontHeight + kLineGap), spec, &clip);
        }
    }
    device.SelectFont(rowFont);
    DrawRightText(device, SjisFieldText(rec.unit), cellLeft(1), top, cellRight(1), top + g.rowHeight);

    // Whole amounts stand left by ".0" so that they line up with one-decimal ones.
    const int pointShift = device.GetTextExtent(".0").cx;
    for (int k = 0; k < 4; ++k) {
        const int c = 2 + k;
        auto draw = [&](const std::string& t, int lineTop) {
            const int right = cellRight(c) - (t.find('.') == std::string::npos ? pointShift : 0);
            DrawRightText(device, t, cellLeft(c), lineTop, right, lineTop + kFontHeight);
        };
        // Price k and cost k share column 2 + k, the price above the cost, as in the two-line
        // headings.
        draw(PriceText(rec.prices[k]), twoLineY);
        draw(PriceText(rec.costs[k]), twoLineY + kFontHeight + kLineGap);
    }
    device.SetTextAlign(kTextRight | kTextTop);
    // A4 has no further columns, and Prepare sets none past the sixth for it. On B4 columns 6 to
    // 12 hold the labour factors, 13 to 20 the rates and 21 the class.
    if (!b4) return;
    for (int k = 0; k < 7; ++k) device.TextOut(cellRight(6 + k) - 5, -oneLineY, FactorText(rec.labour[k]));
    for (int k = 0; k < 8; ++k) device.TextOut(cellRight(13 + k) - 5, -oneLineY, FactorText(rec.rates[k]));
    const std::string cls = ClassText(rec.kubun);
    if (!cls.empty()) {
        device.SetTextAlign(kTextCenter | kTextTop);
        device.TextOut(cellLeft(21) + columns_[21].width / 2, -oneLineY, cls);
    }
}

// Draws one sheet between Save and Restore, so that fonts, pens and alignment chosen on the way do
// not carry over to the next. A sheet outside the job draws nothing.
void CBugakeZaiPrinter::PrintPage(IFormDevice& device, unsigned sheet) const
{
    if (sheet == 0 || sheet > static_cast<unsigned>(TotalPages())) return;
    const BugakeZaiPageGeometry g = Geometry(device);
    device.Save();
    DrawHeader(device, g, ItemOf(sheet));
    DrawFrame(device, g);
    DrawHeadings(device, g);
    const std::vector<ZairyouShousaiRec> rows = RowsOf(sheet);
    for (std::size_t i = 0; i < rows.size(); ++i) DrawRow(device, g, static_cast<int>(i), rows[i]);

    device.SelectFont(Mincho(kFontHeight, 0));
    const int y = g.tableTop + (g.rowsPerPage + 1) * g.rowHeight + (g.rowHeight - kFontHeight) / 2;
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(g.left + g.width - 210, -y, "P-" + std::to_string(PageNumberOf(sheet)));
    if (!company_.empty() && company_[0] != '\0') {
        device.SetTextAlign(kTextCenter | kTextTop);
        device.TextOut(g.left + g.width / 2, -y, company_);
    }
    device.Restore();
}

bool CBugakeZaiPrinter::OnPreparePrinting(CPrintInfo& info)
{
    if (items_.empty()) return false;
    info.directPrinting = true;
    info.paperCode = request_.paper;
    info.orientation = kOrientLandscape;
    return true;
}

// Paginate must run before TotalPages is asked, as the count rests on its pages. The rows are read
// here once for the job, so all copies show the same ones.
void CBugakeZaiPrinter::OnBeginPrinting(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    Paginate();
    info.maxPage = static_cast<unsigned>(TotalPages());
}

void CBugakeZaiPrinter::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    // Needed before drawing, since Geometry converts pixels into these units and the drawing code
    // negates y for them.
    device.SetMappingMode(MappingMode::LoMetric);
    // The copies end a real print; a preview shows every pass.
    if (info.currentPage > static_cast<unsigned>(TotalPages())) info.continuePrinting = false;
}

void CBugakeZaiPrinter::OnPrint(IFormDevice& device, CPrintInfo& info) { PrintPage(device, info.currentPage); }

// items_ stays, so another job can paginate and read the database again. detail_ is refilled by
// Prepare alone, so with source 2 Prepare has to run before each job.
void CBugakeZaiPrinter::OnEndPrinting(IFormDevice&, CPrintInfo&)
{
    // The buffers go with the job.
    rows_.clear();
    pages_.clear();
    detail_.clear();
}
