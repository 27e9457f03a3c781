/*
 * Prints the customer list as a ruled table with a title, headings and a footer. SetPrintJob fixes
 * paper, copies and row range and SetSources supplies the data, both ahead of printing.
 * OnBeginPrinting then has Paginate read the rows into lines_, and each OnPrint draws one sheet
 * from that stored list. Copies are extra sheets of the same job, so sheet numbers run over all
 * copies and are folded back to a page of one copy. Positions are held growing downward and
 * negated when drawn, because y grows upward in LoMetric.
 */
#include "customers/TokuisakiIchiranPrint.h"

#include <algorithm>
#include <cstdio>

#include "common/InsatsuFont.h"
#include "common/SjisChars.h"
#include "customers/TokuisakiIchiran.h"
#include "platform/Cp932.h"
#include "printing/InsatsuShoshiki.h"

namespace {

constexpr int kA4Widths[CTokuisakiIchiranPrint::kColumns] = {520, 240, 190, 720, 180, 180, 180, 110, 110, 190, 110};
constexpr int kB4Widths[CTokuisakiIchiranPrint::kColumns] = {624, 288, 228, 864, 216, 216, 216, 132, 132, 228, 132};
constexpr const char* kHeadings[CTokuisakiIchiranPrint::kColumns] = {
    "得意先名称", "担当部署", "ﾌﾘｶﾞﾅ", "住所", "郵便番号", "電話番号", "ＦＡＸ番号", "請求締日", "支払日", "分類", "ランク"};
constexpr int kReadingColumn = 2;
constexpr int kClosingDayColumn = 7;
constexpr int kPaymentDayColumn = 8;
constexpr int kRankColumn = 10;
constexpr int kFontHeight = 37;

std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value_or(std::string());
}

FormFont MinchoFont(int height, int width)
{
    CInsatsuFont f;
    f.CreateFormFont(0, height, width, 0, 0, 0);
    return f.ToFormFont();
}

std::string DayText(std::int32_t day)
{
    if (day == 0) return {};
    return std::to_string(day) + Sjis("日");
}

}  // namespace

int CTokuisakiIchiranPrint::SetPrintJob(int paper, int copies, int rangeFlag, int selFirst, int selLast)
{
    rangeFlag_ = rangeFlag;
    paper_ = paper == kPaperB4 ? kPaperB4 : kPaperA4;
    copies_ = std::clamp(copies, 1, 9999);
    if (rangeFlag == 1) {
        // A range given backwards is put in order before it is limited: 20 and 5 become 5 to 20, 0
        // and 15000 become 1 to 10000.
        first_ = std::clamp(std::min(selFirst, selLast), 1, kLastRow);
        last_ = std::clamp(std::max(selFirst, selLast), 1, kLastRow);
    } else {
        first_ = 1;
        last_ = kLastRow;
    }
    const int* widths = paper_ == kPaperB4 ? kB4Widths : kA4Widths;
    int offset = 0;
    for (int i = 0; i < kColumns; ++i) {
        columns_[i] = {offset, widths[i]};
        offset += widths[i];
    }
    totalWidth_ = offset;
    headingHeight_ = 63;
    rowHeight_ = paper_ == kPaperB4 ? 61 : 58;
    linesPerPage_ = paper_ == kPaperB4 ? 34 : 28;
    // The stored rows belong to the previous range, so they go; until Paginate runs again the job
    // counts as one empty page per copy.
    lines_.clear();
    return 1;
}

// The class table is kept as a pointer and read while lines are drawn, so it must outlive the
// printing. New rows show only after the next Paginate.
void CTokuisakiIchiranPrint::SetSources(RowSource rows, const TokuisakiBunruiRec* bunrui, std::string companyName)
{
    rows_ = std::move(rows);
    bunrui_ = bunrui;
    company_ = std::move(companyName);
}

void CTokuisakiIchiranPrint::Paginate()
{
    lines_.clear();
    if (!rows_) return;
    for (int row = first_; row <= last_; ++row) {
        TokuisakiRec rec{};
        if (rows_(row, &rec) == 1) lines_.push_back(rec);
    }
}

// Rounds up: on A4, 28 customers give (28 + 27) / 28 = 1 page and 29 give 2. The minimum of 1 also
// keeps the remainder in PageNumberOf from dividing by zero.
int CTokuisakiIchiranPrint::PagesPerCopy() const
{
    const int n = static_cast<int>(lines_.size());
    return std::max(1, (n + linesPerPage_ - 1) / linesPerPage_);
}

// With 2 pages per copy, sheet 3 gives 2 % 2 + 1 = 1, the first page of the second copy. Sheet 0
// is caught first because the unsigned subtraction would wrap round.
int CTokuisakiIchiranPrint::PageNumberOf(unsigned page) const
{
    return page == 0 ? 0 : static_cast<int>((page - 1) % static_cast<unsigned>(PagesPerCopy())) + 1;
}

std::vector<TokuisakiRec> CTokuisakiIchiranPrint::LinesOfPage(unsigned page) const
{
    if (page == 0 || page > static_cast<unsigned>(TotalPages())) return {};
    const std::size_t start = static_cast<std::size_t>(PageNumberOf(page) - 1) * static_cast<std::size_t>(linesPerPage_);
    const std::size_t end = std::min(lines_.size(), start + static_cast<std::size_t>(linesPerPage_));
    if (start >= end) return {};
    return {lines_.begin() + static_cast<std::ptrdiff_t>(start), lines_.begin() + static_cast<std::ptrdiff_t>(end)};
}

TokuisakiPageGeometry CTokuisakiIchiranPrint::Geometry(const IFormDevice& device) const
{
    const FormDeviceCaps caps = device.GetCaps();
    TokuisakiPageGeometry g;
    g.totalWidth = totalWidth_;
    g.headingHeight = headingHeight_;
    g.rowHeight = rowHeight_;
    g.linesPerPage = linesPerPage_;
    const int physW = device.PixelsToUnitsX(caps.physicalWidth);
    const int physH = device.PixelsToUnitsY(caps.physicalHeight);
    const int printW = device.PixelsToUnitsX(caps.printableWidth);
    const int printH = device.PixelsToUnitsY(caps.printableHeight);
    // Centred on the whole sheet, then moved by the unprintable margin, since drawing starts at
    // the printable area's corner. A sheet 2970 wide with a margin of 50 gives (2970 - 2730) / 2 -
    // 50 = 70. A table that would pass the right limit is pushed back to end on it.
    g.left = (physW - totalWidth_) / 2 - device.PixelsToUnitsX(caps.physicalOffsetX);
    if (g.left + totalWidth_ > printW) g.left = printW - totalWidth_;
    // The extra row holds the headings, and the last 60 units leave room for the footer: on A4 29
    // * 58 + 63 + 60 = 1805.
    const int h = (linesPerPage_ + 1) * rowHeight_ + headingHeight_ + 60;
    g.top = (physH - h) / 2 - device.PixelsToUnitsY(caps.physicalOffsetY);
    if (g.top + h > printH) g.top = printH - h;
    return g;
}

std::string CTokuisakiIchiranPrint::RankText(std::int32_t rank)
{
    switch (rank) {
    case 0: return Sjis("標準");
    case 1: return Sjis("Ａﾗﾝｸ");
    case 2: return Sjis("Ｂﾗﾝｸ");
    case 3: return Sjis("Ｃﾗﾝｸ");
    default: return "   ";
    }
}

void CTokuisakiIchiranPrint::DrawHeadings(IFormDevice& device, const TokuisakiPageGeometry& g) const
{
    const int y0 = g.top + g.headingHeight;
    for (int c = 0; c < kColumns; ++c) {
        const std::string text = Sjis(kHeadings[c]);
        const int colLeft = g.left + columns_[c].offset;
        const int width = columns_[c].width;
        device.SelectFont(MinchoFont(kFontHeight, 0));
        FormSize ext = device.GetTextExtent(text);
        const int n = CountNonBlankChars(text);
        device.SetTextAlign(kTextLeft | kTextTop);
        // Needs at least two characters, as the step below divides by n - 1.
        if (ext.cx * 10 < width * 4 && n > 1) {
            // Spread over 40 % of the column, one character at a time.
            const double span = 0.4 * width;
            // The average character width is taken off so that the last character ends where the
            // span ends. In a 720 column the span is 288; two characters measuring 74 together get
            // a step of 288 - 37 = 251 and run from 216 to 216 + 251 + 37 = 504.
            const double step = (span - static_cast<double>(ext.cx) / n) / (n - 1);
            const double start = colLeft + (width - span) / 2;
            const int y = y0 + (g.rowHeight - ext.cy) / 2 + 2;
            int k = 0;
            for (std::size_t i = 0; i < text.size(); ++k) {
                // A two-byte character must be drawn whole; a lead byte with nothing after it
                // counts as a single byte, so substr stays inside the text.
                const std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
                device.TextOut(static_cast<int>(start + k * step), -y, std::string_view(text).substr(i, len));
                i += len;
            }
            continue;
        }
        if (ext.cx > width - 20) {
            device.SelectFont(MinchoFont(kFontHeight, 12));
            ext = device.GetTextExtent(text);
        }
        const int y = y0 + (g.rowHeight - ext.cy) / 2 + 2;
        device.SetTextAlign(kTextCenter | kTextTop);
        device.TextOut(colLeft + width / 2, -y, text);
    }
}

void CTokuisakiIchiranPrint::DrawLine(IFormDevice& device, const TokuisakiPageGeometry& g, int line,
                                      const TokuisakiRec& rec) const
{
    const int bandTop = g.top + g.headingHeight + (line + 1) * g.rowHeight;
    // Same order as kHeadings, the width tables and the column constants, which must change
    // together. The blank between the address parts means that this cell is never empty.
    const std::string texts[kColumns] = {
        SjisFieldText(rec.name),
        SjisFieldText(rec.department),
        SjisFieldText(rec.reading),
        SjisFieldText(rec.address1) + " " + SjisFieldText(rec.address2),
        SjisFieldText(rec.postalCode),
        SjisFieldText(rec.phone),
        SjisFieldText(rec.fax),
        DayText(rec.closingDay),
        DayText(rec.paymentDay),
        CTokuisakiIchiran::BunruiName(bunrui_, rec.bunrui),
        RankText(rec.priceRank),
    };
    for (int c = 0; c < kColumns; ++c) {
        const std::string& text = texts[c];
        if (text.empty()) continue;
        const int colLeft = g.left + columns_[c].offset;
        const int width = columns_[c].width;
        device.SelectFont(MinchoFont(kFontHeight, 0));
        FormSize ext = device.GetTextExtent(text);
        const bool centred = c == kClosingDayColumn || c == kPaymentDayColumn || c == kRankColumn;
        if (centred) {
            const FormRect clip{colLeft + 3, -bandTop, colLeft + width - 3, -(bandTop + g.rowHeight)};
            device.SetTextAlign(kTextCenter | kTextTop);
            device.TextOut(colLeft + width / 2, -(bandTop + (g.rowHeight - ext.cy) / 2), text, &clip);
            continue;
        }
        if (ext.cx > width - 10 && c != kReadingColumn && ext.cx > 0) {
            // Narrowed to fit: the same height, a width that brings the text inside the column.
            const int narrow = std::max(1, (width - 10) * kFontHeight / (2 * ext.cx));
            device.SelectFont(MinchoFont(kFontHeight, narrow));
            ext = device.GetTextExtent(text);
        }
        // The text starts 5 units in and is cut 5 before the next rule, which matches the width -
        // 10 tested above.
        const FormRect clip{colLeft, -bandTop, colLeft + width - 5, -(bandTop + g.rowHeight)};
        device.SetTextAlign(kTextLeft | kTextTop);
        device.TextOut(colLeft + 5, -(bandTop + (g.rowHeight - ext.cy) / 2), text, &clip);
    }
}

void CTokuisakiIchiranPrint::PrintPage(IFormDevice& device, unsigned page) const
{
    const TokuisakiPageGeometry g = Geometry(device);
    device.Save();

    // Title.
    device.SelectFont(MinchoFont(38, 38));
    device.SetTextAlign(kTextCenter | kTextTop);
    device.TextOut(g.left + g.totalWidth / 2, -g.top, Sjis("[得意先一覧表]"));

    // Frame.
    const int y0 = g.top + g.headingHeight;
    const int y1 = y0 + (g.linesPerPage + 1) * g.rowHeight;
    const int right = g.left + g.totalWidth;
    device.SelectPen(FormPenStyle::Solid, 3);
    device.FrameRect({g.left, -y0, right, -y1});
    device.Line(g.left, -(y0 + g.rowHeight), right, -(y0 + g.rowHeight));
    device.SelectPen(FormPenStyle::Solid, 0);
    // Starts at 2 because rule 1, under the headings, is already drawn with the thicker pen; the
    // frame closes the last row. Unused rows are ruled too.
    for (int k = 2; k <= g.linesPerPage; ++k) device.Line(g.left, -(y0 + k * g.rowHeight), right, -(y0 + k * g.rowHeight));
    for (int c = 0; c < kColumns; ++c) device.Line(g.left + columns_[c].offset, -y0, g.left + columns_[c].offset, -y1);

    DrawHeadings(device, g);

    const std::vector<TokuisakiRec> lines = LinesOfPage(page);
    for (std::size_t i = 0; i < lines.size(); ++i) DrawLine(device, g, static_cast<int>(i), lines[i]);

    // Footer, only with a company name.
    if (!company_.empty() && company_[0] != '\0') {
        device.SelectFont(MinchoFont(kFontHeight, 0));
        const std::string number = "P-" + std::to_string(PageNumberOf(page));
        const FormSize ext = device.GetTextExtent(number);
        const int y = y1 + (g.rowHeight - ext.cy) / 2;
        device.SetTextAlign(kTextLeft | kTextTop);
        device.TextOut(right - 210, -y, number);
        device.SetTextAlign(kTextCenter | kTextTop);
        device.TextOut(g.left + g.totalWidth / 2, -y, company_);
    }
    device.Restore();
}

bool CTokuisakiIchiranPrint::OnPreparePrinting(CPrintInfo& info)
{
    info.directPrinting = true;
    info.paperCode = paper_;
    info.orientation = kOrientLandscape;
    return true;
}

void CTokuisakiIchiranPrint::OnBeginPrinting(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    // Must come before the page count, which is taken from lines_: 29 customers on A4 in 3 copies
    // give 6 sheets.
    Paginate();
    info.maxPage = static_cast<unsigned>(TotalPages());
}

void CTokuisakiIchiranPrint::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    // The copies end the job.
    if (info.currentPage > static_cast<unsigned>(TotalPages())) info.continuePrinting = false;
}

void CTokuisakiIchiranPrint::OnPrint(IFormDevice& device, CPrintInfo& info)
{
    PrintPage(device, info.currentPage);
}
