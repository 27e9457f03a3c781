/*
 * Lays out the totals list on a form device, one page per call, and fills the print request for
 * it. PrepareColumns must run first, because PrintPage takes the paper and the table width from
 * it. PrintPage then places the block and sets left_ and top_, from which the summary, header and
 * row methods measure, so these depend on being called from there. Positions are counted downward
 * in steps of the row height H and negated only when drawn, since the device's y points upward.
 */
#include "oneoff/TanpyouShuukeiInsatsu.h"

#include <cstdio>
#include <new>

#include "common/CurrencyText.h"
#include "common/Era.h"
#include "oneoff/TanpyouInsatsu.h"
#include "platform/Cp932.h"
#include "printing/IchiranCells.h"
#include "printing/InsatsuShoshiki.h"

namespace {

constexpr FormId kShuukeiForm = 36;
constexpr int H = kTanpyouShuukeiRowHeight;

const char* const kCaptions[kTanpyouShuukeiPrintColumns] = {
    "No.",      "件名・工事名", "得意先名",   "分類",       "見積番号",   "請求番号",   "見積金額", "請求金額",
    "実行金額", "見積作成日",   "見積印刷日", "請求作成日", "請求印刷日", "入金",       ""};
// The widths add up to 2711, or 271.1 mm. The four date columns have width 0 and so are left out
// on A4; B4 shows them and comes to 3410.
constexpr int kWidthsA4[kTanpyouShuukeiPrintColumns] = {93, 580, 580, 180, 239, 239, 240, 240,
                                                        240, 0, 0, 0, 0, 80, 0};
constexpr int kWidthsB4[kTanpyouShuukeiPrintColumns] = {90, 550, 550, 190, 220, 220, 250, 250,
                                                        250, 190, 190, 190, 190, 80, 0};

std::string Sjis(const std::string& utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Text with its top `down` below the page origin.
void Text(IFormDevice& dc, int x, int down, std::string_view cp932, const FormRect* clip = nullptr)
{
    dc.TextOut(x, -down, cp932, clip);
}

}  // namespace

// The block PrintPage places is four row heights taller, for title, summary, captions and footer:
// 33 * 58 = 1914 on A4, 40 * 58 = 2320 on B4.
int TanpyouShuukeiRowsPerPage(int paper)
{
    switch (paper) {
    case kPaperA4: return 29;
    case kPaperB4: return 36;
    default: return 0;
    }
}

int FillTanpyouShuukeiColumns(int paper, TanpyouShuukeiColumn* columns)
{
    const int* widths = paper == kPaperA4 ? kWidthsA4 : kWidthsB4;
    int offset = 0;
    for (int i = 0; i < kTanpyouShuukeiPrintColumns; ++i) {
        // A column of width 0 shares its offset with the next one: on A4 columns 9 to 13 all start
        // at 2631.
        columns[i] = {offset, widths[i]};
        offset += widths[i];
    }
    return offset;
}

void MakeTanpyouShuukeiRequest(InsatsuShijiRec* r, int paper, int copies)
{
    *r = InsatsuShijiRec{};
    CopySjisField(r->name, Sjis("単票集計表"));
    CopySjisField(r->paperText, Sjis(std::string(paper == kPaperB4 ? "Ｂ４" : "Ａ４") + "横"));
    r->form = kShuukeiForm;
    r->thumbnail = 0;
    r->paper = static_cast<std::int16_t>(paper);
    r->orientation = kOrientLandscape;
    r->pageRange = 0;
    r->firstPage = 1;
    r->lastPage = 9999;
    r->copies = copies;
}

bool CTanpyouShuukeiInsatsu::PrepareColumns(int paper)
{
    if (!columns_) columns_.reset(new (std::nothrow) TanpyouShuukeiColumn[kTanpyouShuukeiPrintColumns]);
    if (!columns_) return false;
    tableWidth_ = FillTanpyouShuukeiColumns(paper, columns_.get());
    paper_ = paper;
    return true;
}

void CTanpyouShuukeiInsatsu::PrintPage(IFormDevice& dc, const TanpyouPageRec& page,
                                       const std::vector<TanpyouShuukeiRow>& rows, const TanpyouShuukeiSummary& summary)
{
    const int perPage = TanpyouShuukeiRowsPerPage(paper_);
    // Without a column table, or with a paper that has no row count, nothing is drawn and left_
    // and top_ keep their old values.
    if (!columns_ || perPage <= 0) return;
    dc.Save();
    const IchiranPlacement at = PlaceIchiranBlock(dc, tableWidth_, (perPage + 4) * H);
    left_ = at.left;
    top_ = at.top;
    DrawIchiranTitle(dc, Sjis("[工事集計表]"), left_, tableWidth_, top_);
    dc.SelectFont(IchiranMincho(kTanpyouShuukeiBodyFontHeight));
    dc.SetTextAlign(kTextLeft | kTextTop);
    PrintSummary(dc, static_cast<int>(rows.size()), summary);
    PrintHeader(dc, perPage);
    const int count = static_cast<int>(rows.size());
    // s is the slot on the page, index the row in the whole list. A negative index still uses up
    // its slot: firstRow -2 would leave the first two slots blank.
    for (int s = 1, index = page.firstRow; index < count && s <= page.rows && s <= perPage; ++s, ++index) {
        if (index < 0) continue;
        PrintRow(dc, s, index, rows[static_cast<std::size_t>(index)]);
    }
    // PrintRow can leave a condensed face selected, and the footer's height is measured in the
    // body font.
    dc.SelectFont(IchiranMincho(kTanpyouShuukeiBodyFontHeight));
    const int footerTop = top_ + (perPage + 3) * H;
    const int th = dc.GetTextExtent("P-").cy;
    DrawIchiranFooter(dc, left_, tableWidth_, footerTop + (H - th) / 2, page.pageNo, summary.company);
    dc.Restore();
}

void CTanpyouShuukeiInsatsu::PrintSummary(IFormDevice& dc, int count, const TanpyouShuukeiSummary& summary)
{
    char buffer[64];
    std::string texts[4];
    std::snprintf(buffer, sizeof buffer, "(%4d年)", summary.year);
    texts[0] = Sjis(FiscalYearTitle(summary.year) + buffer);
    std::snprintf(buffer, sizeof buffer, "件数:%4d件", count);
    texts[1] = Sjis(buffer);
    char amount[32];
    FormatCurrencyText(summary.mitsumoriTotal, amount);
    texts[2] = Sjis(std::string("見積金額合計:") + amount + "円");
    FormatCurrencyText(summary.seikyuuTotal, amount);
    texts[3] = Sjis(std::string("請求金額合計:") + amount + "円");
    // Space before each text, added to the measured width of the one before: if the first text is
    // 400 wide, the second starts at 62 + 400 + 51 = 513 from left_.
    const int gaps[4] = {62, 51, 50, 50};
    int x = left_;
    for (int i = 0; i < 4; ++i) {
        const FormSize size = dc.GetTextExtent(texts[i]);
        x += gaps[i];
        // 60, not the row height: the line sits a little lower than a table row would.
        Text(dc, x, top_ + H + (60 - size.cy) / 2, texts[i]);
        x += size.cx;
    }
}

void CTanpyouShuukeiInsatsu::PrintHeader(IFormDevice& dc, int rows)
{
    const int captionTop = top_ + 2 * H;
    // Title, summary and captions take three row heights above the slots, so 29 rows end at top_ +
    // 32 * 58 = top_ + 1856.
    const int bottom = top_ + (rows + 3) * H;
    const int right = left_ + tableWidth_;
    dc.SelectPen(FormPenStyle::Solid, 3);
    dc.FrameRect({left_, -captionTop, right, -bottom});
    dc.Line(left_, -(captionTop + H), right, -(captionTop + H));
    dc.SelectPen(FormPenStyle::Solid, 0);
    // Rules every slot, also those that get no row on a short page. The last line falls on the
    // frame's bottom edge.
    for (int s = 1; s <= rows; ++s) dc.Line(left_, -(captionTop + (s + 1) * H), right, -(captionTop + (s + 1) * H));
    const FormFont body = IchiranMincho(kTanpyouShuukeiBodyFontHeight);
    for (int i = 0; i < kTanpyouShuukeiPrintColumns; ++i) {
        const TanpyouShuukeiColumn& c = columns_[i];
        if (c.width <= 0) continue;
        const int colLeft = left_ + c.offset;
        dc.Line(colLeft, -captionTop, colLeft, -bottom);
        if (i > 13) continue;
        const std::string caption = Sjis(kCaptions[i]);
        dc.SelectFont(body);
        const int th = dc.GetTextExtent(caption).cy;
        // Captions that are wide enough are centred in the body font itself, never condensed.
        DrawSpreadCaption(dc, caption, colLeft, c.width, captionTop + (H - th) / 2 + 2, body);
    }
    dc.SetTextAlign(kTextLeft | kTextTop);
}

void CTanpyouShuukeiInsatsu::PrintRow(IFormDevice& dc, int slot, int index, const TanpyouShuukeiRow& row)
{
    const FormFont body = IchiranMincho(kTanpyouShuukeiBodyFontHeight);
    // In whole numbers the two face widths come to 35 * 75 / 200 = 13 and 35 / 4 = 8.
    const FormFont narrow13 = IchiranMincho(kTanpyouShuukeiBodyFontHeight, kTanpyouShuukeiBodyFontHeight * 75 / 200);
    const FormFont narrow8 = IchiranMincho(kTanpyouShuukeiBodyFontHeight, kTanpyouShuukeiBodyFontHeight / 4);
    const int bandTop = top_ + (slot + 2) * H;
    dc.SetTextAlign(kTextLeft | kTextTop);
    for (int i = 0; i <= 13; ++i) {
        const TanpyouShuukeiColumn& c = columns_[i];
        if (c.width <= 0) continue;
        const int l = left_ + c.offset;
        const int r = l + c.width;
        char number[16];
        std::string_view text;
        if (i == 0) {
            // Numbered through the whole list, not per page: index 29 prints as 30.
            std::snprintf(number, sizeof number, "%4d", index + 1);
            text = number;
        } else {
            text = row.Cell(i);
        }
        if (text.empty()) continue;
        dc.SelectFont(body);
        FormSize ext = dc.GetTextExtent(text);
        int x = l;
        switch (i) {
        case 0: x = l + (c.width - ext.cx) / 2; break;
        case 1:
        case 2:
            // A name wider than its cell takes a condensed face; the subject already when it
            // leaves less than 5 units.
            if (ext.cx > (i == 1 ? c.width - 5 : c.width)) {
                // Three quarters of the body width stands for the width in narrow13. In a cell of
                // 580 a name of 700 gives 525 and takes narrow13; one of 800 gives 600 and takes
                // narrow8.
                dc.SelectFont(ext.cx * 75 / 100 < c.width ? narrow13 : narrow8);
                // Only the height is measured again, for the vertical centring; x does not use the
                // width here.
                ext.cy = dc.GetTextExtent(text).cy;
            }
            x = l + 3;
            break;
        case 3:
        // Text too wide to centre starts near the left edge instead, so the clip cuts its end and
        // not both sides.
        case 13: x = ext.cx <= c.width ? (l + r - ext.cx - 1) / 2 : l + 3; break;
        case 4:
        case 5: x = ext.cx < c.width ? (l + r - ext.cx) / 2 : l + 5; break;
        case 6:
        case 7:
        case 8: x = r - 5 - ext.cx; break;
        default: x = ext.cx <= c.width ? (l + r - ext.cx) / 2 : l + 3; break;
        }
        // Ends one unit short of the next column's rule, so that long text does not run over it.
        const FormRect clip{l, -bandTop, r - 1, -(bandTop + H)};
        Text(dc, x, bandTop + (H - ext.cy) / 2, text, &clip);
    }
}
