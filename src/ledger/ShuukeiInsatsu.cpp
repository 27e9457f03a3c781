/*
 * Lays out the aggregation list on paper and draws one page per OnPrint call. SetList and
 * StartPrint must run before the job, because the page count and the layout come from the rows,
 * paper and copies they store. On a page, Place fixes the block's corner, which the title, frame,
 * rows and footer then measure from. nextRow_, page_, copy_ and finished_ carry the progress from
 * page to page: PrintRows advances the row and reports the end of a copy, OnPrint starts the next
 * copy, and OnPrepareDC stops the job when all copies are done.
 */
#include "ledger/ShuukeiInsatsu.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/CurrencyText.h"
#include "common/InsatsuFont.h"
#include "common/SjisChars.h"
#include "platform/Cp932.h"

namespace {

// Text that cannot be converted becomes an empty string, so it is left out of the print rather
// than failing the job.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Index 0 is the running number, and index i from 1 on shows cell[i - 1] of a row. The empty
// captions at 9, 15 and 16 belong to columns whose width is 0 on both papers.
const char* const kCaptions[kShuukeiPrintColumns] = {
    "No.", "件名・工事名", "得意先名", "分類", "見積番号", "請求番号", "見積金額", "請求金額", "実行金額", "",
    "見積作成日", "見積印刷日", "請求作成日", "請求印刷日", "入金", "", ""};

// The column captions in CP932, converted once.
const std::string& Caption(int column)
{
    static const auto captions = [] {
        std::array<std::string, kShuukeiPrintColumns> out;
        for (int i = 0; i < kShuukeiPrintColumns; ++i) out[static_cast<std::size_t>(i)] = Sjis(kCaptions[i]);
        return out;
    }();
    return captions[static_cast<std::size_t>(column)];
}

// Widths are in 0.1 mm and must stay parallel to kCaptions. The A4 widths add up to 2763 and the
// B4 widths to 3360, which must fit the landscape page; 0 leaves a column out, as A4 does with the
// four dates and 入金.
constexpr int kWidthsA4[kShuukeiPrintColumns] = {93, 640, 640, 150, 230, 230, 260, 260, 260, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kWidthsB4[kShuukeiPrintColumns] = {90, 620, 620, 150, 205, 205, 270, 240, 240, 0,
                                                 160, 160, 160, 160, 80, 0, 0};

constexpr const char* kMincho = "ＭＳ 明朝";
constexpr int kBodyHeight = 35;

// The characters of CP932 text, one string each.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte at the very end of the text has no partner and is taken as a single byte, so
        // substr and the index stay within the text.
        const std::size_t n = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// An inch is 254 units of 0.1 mm: 7016 pixels at 600 dpi give 2970. The product is formed in 64
// bits so large pixel counts do not overflow, and a dpi of 0 or less gives 0 instead of a division
// by zero.
int ToUnits(int pixels, int dpi) { return dpi > 0 ? static_cast<int>(static_cast<long long>(pixels) * 254 / dpi) : 0; }

}  // namespace

void CShuukeiInsatsu::SetList(const std::vector<ShuukeiRow>* rows, int year, std::int64_t mitsumoriTotal,
                              std::int64_t seikyuuTotal, std::string companyName)
{
    // Just the pointer is kept, so the caller's vector must stay alive and unchanged until the job
    // ends. A null pointer prints as an empty list.
    rows_ = rows;
    year_ = year;
    mitsumoriTotal_ = mitsumoriTotal;
    seikyuuTotal_ = seikyuuTotal;
    company_ = std::move(companyName);
}

void CShuukeiInsatsu::StartPrint(int paperCode, int copies)
{
    // A paper code other than B4 falls back to A4.
    paper_ = paperCode == kShuukeiPaperB4 ? kShuukeiPaperB4 : kShuukeiPaperA4;
    copies_ = std::max(1, copies);
    BuildColumnTable();
}

void CShuukeiInsatsu::BuildColumnTable()
{
    const bool b4 = paper_ == kShuukeiPaperB4;
    const int* widths = b4 ? kWidthsB4 : kWidthsA4;
    int offset = 0;
    for (int i = 0; i < kShuukeiPrintColumns; ++i) {
        // A column of width 0 takes the current offset without moving it, so the printed columns
        // join without gaps.
        columns_[static_cast<std::size_t>(i)] = {offset, static_cast<std::uint16_t>(widths[i])};
        offset += widths[i];
    }
    tableWidth_ = offset;
    rowHeight_ = b4 ? 85 : 80;
    const int paperHeight = b4 ? 2570 : 2100;
    // 420 units of the paper height are kept for title, captions, footer and margins. A4 gives
    // (2100 - 420) / 80 = 21 rows, B4 gives (2570 - 420) / 85 = 25 with the remainder dropped.
    rowsPerPage_ = (paperHeight - 420) / rowHeight_;
}

std::string CShuukeiInsatsu::GetPrintTitle() const
{
    return Sjis(paper_ == kShuukeiPaperB4 ? "工事集計表 Ｂ４横" : "工事集計表 Ａ４横");
}

std::string CShuukeiInsatsu::YearTitle(int year)
{
    char text[64];
    // The era year is the year less 2018 or less 1988: 2019 gives 令和元年度, 2024 gives 令和6年度 and 1989
    // gives 平成1年度. Years before 1989 are shown without an era.
    if (year >= 2019) {
        const int n = year - 2018;
        const std::string era = n == 1 ? std::string("元") : std::to_string(n);
        std::snprintf(text, sizeof text, "令和%s年度(%4d年)", era.c_str(), year);
    } else if (year >= 1989) {
        std::snprintf(text, sizeof text, "平成%d年度(%4d年)", year - 1988, year);
    } else {
        std::snprintf(text, sizeof text, "%d年度(%4d年)", year, year);
    }
    return Sjis(text);
}

int CShuukeiInsatsu::PagesPerCopy() const
{
    const int count = rows_ ? static_cast<int>(rows_->size()) : 0;
    // Rounds up: on A4, 21 rows make one page and 22 rows make (22 + 20) / 21 = 2. An empty list
    // still gets one page with title and ruled table.
    return std::max(1, (count + rowsPerPage_ - 1) / rowsPerPage_);
}

unsigned CShuukeiInsatsu::GetPageCount() const { return static_cast<unsigned>(PagesPerCopy() * copies_); }

FormFont CShuukeiInsatsu::BodyFont() const
{
    CInsatsuFont font;
    font.CreateFormFont(0, kBodyHeight, 0, 0, 0, 0);
    return font.ToFormFont();
}

FormFont CShuukeiInsatsu::FrameFont() const
{
    FormFont f = BodyFont();
    // On B4 captions and cells are given a fixed character width of 15, while A4 keeps the width
    // at 0.
    f.width = paper_ == kShuukeiPaperB4 ? 15 : 0;
    return f;
}

bool CShuukeiInsatsu::OnPreparePrinting(CPrintInfo& info)
{
    info.paperCode = paper_;
    info.orientation = 0;  // 横
    info.directPrinting = true;
    info.maxPage = GetPageCount();
    return true;
}

void CShuukeiInsatsu::OnBeginPrinting(IFormDevice& device, CPrintInfo&)
{
    // Both page_ and nextRow_ count from 1, while copy_ is the number of copies already finished.
    copy_ = 0;
    page_ = 1;
    nextRow_ = 1;
    finished_ = false;
    device.SetMappingMode(MappingMode::LoMetric);
}

void CShuukeiInsatsu::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    // copy_ reaches copies_ once the last page of the last copy is drawn, so the job ends here
    // even if the page limit were higher.
    if (copy_ >= copies_) info.continuePrinting = false;
}

void CShuukeiInsatsu::Place(IFormDevice& device)
{
    const FormDeviceCaps c = device.GetCaps();
    const int physW = ToUnits(c.physicalWidth, c.pixelsPerInchX);
    const int physH = ToUnits(c.physicalHeight, c.pixelsPerInchY);
    const int printW = ToUnits(c.printableWidth, c.pixelsPerInchX);
    const int printH = ToUnits(c.printableHeight, c.pixelsPerInchY);
    const int offX = ToUnits(c.physicalOffsetX, c.pixelsPerInchX);
    const int offY = ToUnits(c.physicalOffsetY, c.pixelsPerInchY);
    // The block is centred on the physical sheet and then shifted by the printer's unprintable
    // margin, since drawing starts at the printable origin. A4 gives (2970 - 2763) / 2 = 103 less
    // the margin. The right edge is pulled in first and 0 is applied last, so a table wider than
    // the printable area keeps its left side.
    left_ = (physW - tableWidth_) / 2 - offX;
    if (left_ + tableWidth_ > printW) left_ = printW - tableWidth_;
    left_ = std::max(0, left_);
    // The block is kept inside the printable area, so title, table and footer stay on the page
    // whatever margins the printer has.
    const int height = rowsPerPage_ * rowHeight_ + 240;
    // The height of 240 beyond the rows covers the 165 units above the first row and the footer
    // below the last. For A4 that is 1680 + 240 = 1920, which leaves 90 above and below on a 2100
    // sheet.
    top_ = (physH - height) / 2 - offY;
    if (top_ + height > printH) top_ = printH - height;
    top_ = std::max(0, top_);
}

void CShuukeiInsatsu::Text(IFormDevice& device, int x, int down, const std::string& text, const FormRect* clip)
{
    // Layout code counts downwards, but in LoMetric y grows upwards, hence the sign change.
    device.TextOut(x, -down, text, clip);
}

void CShuukeiInsatsu::OnPrint(IFormDevice& device, CPrintInfo&)
{
    device.Save();
    device.SetMappingMode(MappingMode::LoMetric);
    device.SetTextAlign(kTextLeft | kTextTop);
    Place(device);
    PrintTitle(device);
    PrintFrame(device);
    PrintRows(device);
    PrintFooter(device);
    device.Restore();

    ++page_;
    // When a copy ends, the row and page counters restart, so the next copy is again numbered from
    // P-1. With 22 rows on A4 and two copies, pages 1 and 2 are the first copy and pages 3 and 4
    // the second.
    if (finished_ && copy_ < copies_) {
        ++copy_;
        page_ = 1;
        nextRow_ = 1;
        finished_ = false;
    }
}

void CShuukeiInsatsu::PrintTitle(IFormDevice& device)
{
    FormFont title;
    title.face = kMincho;
    title.height = 38;
    title.width = 38;
    device.SelectFont(title);
    const std::string caption = Sjis("[工事集計表]");
    // Extents depend on the selected font, so the font has to be selected before measuring.
    const int w = device.GetTextExtent(caption).cx;
    Text(device, left_ + (tableWidth_ - w) / 2, top_, caption);

    device.SelectFont(BodyFont());
    const int count = rows_ ? static_cast<int>(rows_->size()) : 0;
    char buffer[96];
    // The count is the number of rows in the list, so for a list cut at its limit it is lower than
    // the number of matches.
    std::snprintf(buffer, sizeof buffer, "件数:%4d件", count);
    const std::string texts[4] = {
        YearTitle(year_), Sjis(buffer),
        Sjis(("見積金額合計:" + GroupedCurrencyText(mitsumoriTotal_) + "円").c_str()),
        Sjis(("請求金額合計:" + GroupedCurrencyText(seikyuuTotal_) + "円").c_str())};
    const int gaps[4] = {0, 51, 50, 50};
    int x = left_ + 10;
    for (int i = 0; i < 4; ++i) {
        const FormSize size = device.GetTextExtent(texts[i]);
        // The texts follow one another: the gap before a text is added to the end of the one
        // before, so a longer total pushes the later texts right.
        x += gaps[i];
        Text(device, x, top_ + 55 + (60 - size.cy) / 2, texts[i]);
        x += size.cx;
    }
}

void CShuukeiInsatsu::PrintFrame(IFormDevice& device)
{
    const int bandTop = top_ + 110;
    const int bodyTop = top_ + 165;
    const int bottom = bodyTop + rowsPerPage_ * rowHeight_;
    const int right = left_ + tableWidth_;
    device.SelectPen(FormPenStyle::Solid, 3);
    device.FrameRect({left_, -bandTop, right, -bottom});
    device.Line(left_, -bodyTop, right, -bodyTop);
    device.SelectPen(FormPenStyle::Solid, 0);
    // The lines cover the full page even when fewer rows follow. The outermost lines come from the
    // frame, so k starts at 1 and stops one short.
    for (int k = 1; k < rowsPerPage_; ++k) device.Line(left_, -(bodyTop + k * rowHeight_), right, -(bodyTop + k * rowHeight_));

    device.SelectFont(FrameFont());
    for (int i = 0; i < kShuukeiPrintColumns; ++i) {
        const ShuukeiPrintColumn& col = columns_[static_cast<std::size_t>(i)];
        if (col.width == 0) continue;
        const int colLeft = left_ + col.offset;
        if (i > 0) device.Line(colLeft, -bandTop, colLeft, -bottom);
        const std::string& caption = Caption(i);
        const FormSize size = device.GetTextExtent(caption);
        const int y = bandTop + (55 - size.cy) / 2 + 2;
        const int n = CountNonBlankChars(caption);
        if (i > 0 && n > 1 && size.cx * 10 < col.width * 4) {
            // A short caption is spread over the middle 40 % of its column.
            const int span = col.width * 4 / 10;
            const int spanLeft = colLeft + (col.width - span) / 2;
            // The step places the last character so that it ends at the span's right edge. A 140
            // wide caption of 4 characters in a 640 column has a span of 256 and a step of (256 -
            // 35) / 3 = 73, so the last one ends at 219 + 35 = 254.
            const int step = (span - size.cx / n) / (n - 1);
            int k = 0;
            for (const std::string& ch : Characters(caption)) {
                // Blanks take no position, matching n, which leaves them out too.
                if (ch == " ") continue;
                Text(device, spanLeft + k * step, y, ch);
                ++k;
            }
        } else {
            Text(device, colLeft + (col.width - size.cx) / 2, y, caption);
        }
    }
}

void CShuukeiInsatsu::PrintRows(IFormDevice& device)
{
    const int count = rows_ ? static_cast<int>(rows_->size()) : 0;
    const FormFont body = BodyFont();
    const FormFont frame = FrameFont();
    FormFont narrow = body, narrower = body;
    narrow.width = kBodyHeight * 75 / 200;  // 13
    narrower.width = kBodyHeight / 4;       // 8

    for (int j = 1; j <= rowsPerPage_; ++j) {
        // An empty list, or the end of the rows in mid-page, leaves the remaining lines ruled but
        // blank.
        if (nextRow_ > count) {
            finished_ = true;
            break;
        }
        const ShuukeiRow& row = (*rows_)[static_cast<std::size_t>(nextRow_ - 1)];
        const int cellTop = top_ + 165 + (j - 1) * rowHeight_;
        const int cellBottom = cellTop + rowHeight_;
        for (int i = 0; i < kShuukeiPrintColumns; ++i) {
            const ShuukeiPrintColumn& col = columns_[static_cast<std::size_t>(i)];
            if (col.width == 0) continue;
            const int colLeft = left_ + col.offset;
            // Top and bottom are negated like the text, so the top is the larger value.
            const FormRect clip{colLeft, -cellTop, colLeft + col.width, -cellBottom};
            const int inner = col.width - 1;
            // Selected anew for every cell, because the name columns leave a different font
            // behind.
            device.SelectFont(frame);
            if (i == 0) {
                char no[16];
                // The number is the row's place in the whole list, not on the page, so it runs on
                // across pages.
                std::snprintf(no, sizeof no, "%4d", nextRow_);
                const FormSize s = device.GetTextExtent(no);
                Text(device, colLeft + (col.width - s.cx) / 2, (cellTop + cellBottom - s.cy) / 2, no, &clip);
                continue;
            }
            if (i == 1 || i == 2) {
                // Name columns: a text wider than the cell takes a condensed face.
                const bool two = i == 1 && !row.kenmei2.empty();
                const std::string* lines[2] = {two ? &row.kenmei1 : &row.cell[i - 1], &row.kenmei2};
                const int count = two ? 2 : 1;
                const int limit = i == 1 ? inner - 5 : inner;
                int lineHeight = 0;
                const FormFont* fonts[2] = {&frame, &frame};
                for (int k = 0; k < count; ++k) {
                    device.SelectFont(body);
                    const FormSize s = device.GetTextExtent(*lines[k]);
                    lineHeight = s.cy;
                    // Widths are measured in the body font and the narrower face is chosen from
                    // them. On B4 inner is 619: a text of 800 would shrink to 600 and takes
                    // `narrow`, one of 900 would need 675 and takes `narrower`. What still does
                    // not fit is cut by the clip.
                    if (s.cx > limit) fonts[k] = s.cx * 3 / 4 < inner ? &narrow : &narrower;
                }
                const int total = count * lineHeight + (count - 1) * 2;
                int y = (cellTop + cellBottom - total) / 2;
                for (int k = 0; k < count; ++k) {
                    device.SelectFont(*fonts[k]);
                    Text(device, colLeft + 3, y, *lines[k], &clip);
                    y += lineHeight + 2;
                }
                continue;
            }
            const std::string& text = row.cell[i - 1];
            if (text.empty()) continue;
            const FormSize s = device.GetTextExtent(text);
            const int y = (cellTop + cellBottom - s.cy) / 2;
            int x = 0;
            // Amounts are set against the right edge. An overlong text in other columns starts at
            // the left so its beginning stays readable, except that the two number columns stay
            // centred and lose both ends.
            if (i >= 6 && i <= 8)
                x = colLeft + col.width - 5 - s.cx;
            else if (s.cx > col.width && i != 4 && i != 5)
                x = colLeft + 3;
            else
                x = colLeft + (col.width - s.cx) / 2;
            Text(device, x, y, text, &clip);
        }
        ++nextRow_;
    }
    // When the last row fills the page's last line, the loop ends without noticing the end.
    // Without this check, 21 rows on A4 would be followed by an empty page.
    if (nextRow_ > count) finished_ = true;
}

void CShuukeiInsatsu::PrintFooter(IFormDevice& device)
{
    device.SelectFont(BodyFont());
    char text[32];
    std::snprintf(text, sizeof text, "P-%d", page_);
    const FormSize s = device.GetTextExtent(text);
    // Centred in the 55 units below the table, which Place has counted into the block's height.
    const int y = top_ + 165 + rowsPerPage_ * rowHeight_ + (55 - s.cy) / 2;
    Text(device, left_ + tableWidth_ - 210, y, text);
    if (!company_.empty()) {
        const int w = device.GetTextExtent(company_).cx;
        Text(device, left_ + (tableWidth_ - w) / 2, y, company_);
    }
}
