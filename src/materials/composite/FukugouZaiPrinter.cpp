/*
 * Lays out and draws the composite list in two passes. Setup copies the caller's data, fixes the
 * column table and picks the middle categories; Paginate then measures each composite and stores
 * only keys and offsets in pages_. PrintPage looks a sheet up in that plan, reads its composites
 * again and draws them. Positions are kept as distances downward and negated when handed to the
 * device, whose LoMetric y axis points up. The print callbacks run these steps in order, and
 * pages_ is valid only from OnBeginPrinting to OnEndPrinting.
 */
#include "materials/composite/FukugouZaiPrinter.h"

#include <algorithm>

#include "common/CurrencyText.h"
#include "common/NumberText.h"
#include "platform/Cp932.h"
#include "printing/IchiranCells.h"
#include "printing/InsatsuShoshiki.h"

namespace {

constexpr int kFontHeight = 37;
constexpr int kFooterBand = 60;
// Indexed like columns_: 0 to 4 caption the composite line, 5 to 13 the composition rows below it.
constexpr const char* kCaptions[CFukugouZaiPrinter::kColumns] = {
    "品　　名", "規　　格", "単位", "複合単価", "複合原価", "名　称",   "概要・規格",
    "単位",     "数量",     "単価", "見積金額", "原価",     "実行金額", "備　　考"};
// Entries 5-13 (the composition lines); entries 0-2 of the composite line, 3 and 4 share the rest.
constexpr int kA4Rows[9] = {362, 362, 95, 115, 179, 179, 179, 179, 198};
// The nine widths add up to the table width: 1848 for A4 and 2197 for B4.
constexpr int kB4Rows[9] = {430, 430, 113, 137, 213, 213, 213, 213, 235};
constexpr int kA4Head[3] = {501, 501, 95};
constexpr int kB4Head[3] = {651, 651, 150};
enum Entry { kName = 5, kSpec, kUnit, kQuantity, kPrice, kQuote, kCost, kActual, kRemark };

// Text that cannot be converted becomes an empty string, so a label is left out rather than
// garbled.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

}  // namespace

// The request is normalised first, because the column table and the choice of middle categories
// read it: copies are held to 1 to 9999 and a reversed row range is swapped. When composites is
// given it must point to kItems records, as that many are copied; a null major just leaves its
// name out of the header.
int CFukugouZaiPrinter::Setup(const FukugouListPrintRequest& request, int, const FukugouDaibunruiRec* major,
                              const FukugouChuubunruiRec* middles, const FukugouShousaiHeadRec* composites)
{
    request_ = request;
    request_.copies = std::clamp(request.copies, 1, 9999);
    if (request_.firstRow > request_.lastRow) std::swap(request_.firstRow, request_.lastRow);
    hasMajor_ = major != nullptr;
    major_ = major ? *major : FukugouDaibunruiRec{};
    composites_.clear();
    if (composites) composites_.assign(composites, composites + kItems);
    pages_.clear();
    BuildColumnTable();
    return CopyMiddles(middles) ? 1 : 0;
}

void CFukugouZaiPrinter::BuildColumnTable()
{
    // Only B4 portrait gets the wide table and the taller area; every other combination, B4
    // landscape included, uses the A4 measures.
    const bool b4 = request_.paper == kPaperB4 && request_.orientation == kOrientPortrait;
    const int* rows = b4 ? kB4Rows : kA4Rows;
    const int* head = b4 ? kB4Head : kA4Head;
    width_ = 0;
    for (int i = 0; i < 9; ++i) {
        columns_[kName + i] = {width_, rows[i]};
        width_ += rows[i];
    }
    int offset = 0;
    for (int i = 0; i < 3; ++i) {
        columns_[i] = {offset, head[i]};
        offset += head[i];
    }
    // Price and cost share what the three fixed head columns leave, and the cost column takes the
    // odd unit so both halves of the block end at the same right edge. On A4 1848 - 1097 = 751
    // gives 375 and 376.
    const int price = (width_ - offset) / 2;
    columns_[3] = {offset, price};
    columns_[4] = {offset + price, width_ - offset - price};
    area_ = b4 ? 3150 : 2450;
}

// Kind 1 takes the selected 1-based rows, clipped to 1 to 200, and skips those with key 0. Kind 2
// looks at the first record alone, and another kind selects nothing. An empty result makes Setup
// return 0.
bool CFukugouZaiPrinter::CopyMiddles(const FukugouChuubunruiRec* middles)
{
    middles_.clear();
    if (!middles) return false;
    if (request_.kind == 1) {
        const int first = std::max(request_.firstRow, 1), last = std::min(request_.lastRow, kMiddles);
        for (int n = first; n <= last && static_cast<int>(middles_.size()) < kMiddles; ++n)
            if (middles[n - 1].key != 0) middles_.push_back(middles[n - 1]);
    } else if (request_.kind == 2 && middles[0].key != 0) {
        middles_.push_back(middles[0]);
    }
    return !middles_.empty();
}

// Gaps count: with rows 1 and 4 in use the result is 4, since rows print at their own positions.
// The minimum of 1 leaves an empty composite with one blank line.
int CFukugouZaiPrinter::LastUsedRow(const FukugouShousaiRec& composite)
{
    for (int k = kFukugouKouseiRows; k >= 1; --k)
        if (composite.rows[k - 1].type != 0) return k;
    return 1;
}

int CFukugouZaiPrinter::BlockHeight(const FukugouShousaiRec& composite)
{
    // The composite line and the used rows take kRowHeight each, plus two caption rows. Three rows
    // give 56 × 4 + 96 = 320, and the full fifteen give 992, which fits either page area.
    return kRowHeight * (LastUsedRow(composite) + 1) + 2 * kCaptionRow;
}

std::vector<FukugouShousaiHeadRec> CFukugouZaiPrinter::LoadMiddleItems(int index) const
{
    std::vector<FukugouShousaiHeadRec> items;
    if (index < 0 || index >= static_cast<int>(middles_.size())) return items;
    if (request_.kind == 2) {
        // The selected rows of the composite pane.
        const int first = std::max(request_.firstRow, 1), last = std::min(request_.lastRow, kItems);
        for (int n = first; n <= last && n <= static_cast<int>(composites_.size()); ++n)
            if (composites_[static_cast<std::size_t>(n - 1)].key != 0) items.push_back(composites_[static_cast<std::size_t>(n - 1)]);
        return items;
    }
    const std::int64_t middleKey = middles_[static_cast<std::size_t>(index)].key;
    // One slot for each row number puts the composites in row order whatever order the database
    // returns. When two share a number, the one read later replaces the earlier.
    std::vector<FukugouShousaiHeadRec> placed(kItems);
    // A database that cannot be opened says so; the middle category prints its header alone.
    CFukugouDb db;
    if (!db.Open(0) || !db.Seek(CFukugouDb::kShousai, 1, middleKey, 2)) return items;
    int taken = 0;
    FukugouShousaiHeadRec head;
    // The walk ends at the first record of another parent, so it relies on the seek order keeping
    // a middle category's composites together. At most kItems records are read, counting those
    // whose row number is out of range and which are then dropped.
    while (taken < kItems && !db.IsEOF(CFukugouDb::kShousai) && db.ReadDetailHead(head, 0) &&
           head.parentKey == middleKey) {
        ++taken;
        if (head.row >= 1 && head.row <= kItems) placed[static_cast<std::size_t>(head.row - 1)] = head;
        db.MoveNext(CFukugouDb::kShousai);
    }
    for (const FukugouShousaiHeadRec& h : placed)
        if (h.key != 0) items.push_back(h);
    return items;
}

// Each middle category yields at least one page, even with no readable composite, so its header
// still prints. Composites are read in full here because a block's height depends on its used
// rows.
void CFukugouZaiPrinter::Paginate()
{
    pages_.clear();
    for (int m = 0; m < static_cast<int>(middles_.size()); ++m) {
        const std::vector<FukugouShousaiHeadRec> items = LoadMiddleItems(m);
        Page page{m, {}};
        int offset = 0;
        CFukugouDb db;
        const bool open = !items.empty() && db.Open(0);
        for (const FukugouShousaiHeadRec& head : items) {
            FukugouShousaiRec composite;
            // A composite that cannot be read is skipped.
            if (!open || !db.ReadDetail(composite, head.key)) continue;
            const int h = BlockHeight(composite);
            // The gap after a block is not part of the test, so the last block may reach the
            // bottom of the area. With fifteen-row blocks on A4 the offsets are 0 and 1022; a
            // third would end at 2044 + 992 = 3036, beyond 2450, and opens a new page. The check
            // for blocks prevents an empty page before the first one.
            if (offset + h > area_ && !page.blocks.empty()) {
                pages_.push_back(std::move(page));
                page = Page{m, {}};
                offset = 0;
            }
            page.blocks.push_back({head.key, offset});
            offset += h + kGap;
        }
        pages_.push_back(std::move(page));
    }
}

int CFukugouZaiPrinter::PageNumberOf(unsigned sheet) const
{
    // Sheets count on through the copies while page numbers restart: with three pages per copy,
    // sheet 4 is page 1 again. The test for an empty plan also prevents a division by zero.
    if (sheet == 0 || pages_.empty()) return 0;
    return static_cast<int>((sheet - 1) % pages_.size()) + 1;
}

std::vector<std::int64_t> CFukugouZaiPrinter::KeysOf(unsigned sheet) const
{
    std::vector<std::int64_t> keys;
    if (sheet == 0 || sheet > static_cast<unsigned>(TotalPages())) return keys;
    for (const Block& b : pages_[static_cast<std::size_t>(PageNumberOf(sheet) - 1)].blocks) keys.push_back(b.key);
    return keys;
}

CFukugouZaiPrinter::Cell CFukugouZaiPrinter::ColumnCell(int left, int entry, int top, int height) const
{
    const int l = left + columns_[entry].offset;
    return {l, top, l + columns_[entry].width, top + height};
}

void CFukugouZaiPrinter::DrawCellText(IFormDevice& device, const std::string& cp932, const Cell& cell, int align) const
{
    if (cp932.empty()) return;
    device.SelectFont(IchiranMincho(kFontHeight));
    FormSize ext = device.GetTextExtent(cp932);
    const int width = cell.right - cell.left;
    // Too wide: narrowed so that it fits, never cut.
    if (ext.cx > width - 10 && ext.cx > 0) {
        // The character width shrinks in proportion to the overflow, starting from half the font
        // height. A text 170 wide in a cell of 95 gets 85 × 37 / 340 = 9, about half the usual 18.
        // The extent is measured again because the alignment below depends on it.
        device.SelectFont(IchiranMincho(kFontHeight, std::max(1, (width - 10) * kFontHeight / (2 * ext.cx))));
        ext = device.GetTextExtent(cp932);
    }
    // The clip keeps 5 units free on each side, the same 10 units the width test subtracts.
    const FormRect clip{cell.left + 5, -cell.top, cell.right - 5, -cell.bottom};
    const int x = align == 0 ? cell.left + 5 : align == 1 ? cell.right - ext.cx - 5 : (cell.left + cell.right - ext.cx) / 2;
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(x, -((cell.top + cell.bottom - ext.cy) / 2), cp932, &clip);
}

void CFukugouZaiPrinter::DrawAmountCell(IFormDevice& device, std::int64_t amount, const Cell& cell, int decimals) const
{
    // A price column carries the decimals its screen shows (one on the composite line, two on
    // the composition lines), so that every figure in it lines up; quantities stand as typed.
    std::string text = FormatAmountText(amount);
    // If the amount's text cannot be read back as a number, the plain formatted text is printed
    // instead.
    if (decimals > 0)
        if (const std::optional<TypedNumber> n = ReadTypedNumber(CurrencyText(amount), false, false))
            text = GroupThousands(FixedDecimalsText(*n, static_cast<std::size_t>(decimals)));
    DrawCellText(device, text, cell, 1);
}

void CFukugouZaiPrinter::PrintHeader(IFormDevice& device, int left, int top, const FukugouChuubunruiRec& middle) const
{
    DrawIchiranTitle(device, Sjis("[複合材料一覧表]"), left, width_, top);
    device.SelectFont(IchiranMincho(kFontHeight));
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(left + 10, -(top + 50), Sjis("区分：") + request_.divisionName);
    // Without a major category the label stands alone.
    device.TextOut(left + 380, -(top + 50), Sjis("大分類：") + (hasMajor_ ? SjisFieldText(major_.name) : std::string()));
    device.TextOut(left + 380, -(top + 100), Sjis("中分類：") + SjisFieldText(middle.name));
    DrawIchiranDate(device, left + width_ - 30, top + 100);
}

void CFukugouZaiPrinter::PrintBlockFrame(IFormDevice& device, int left, int b, int height) const
{
    const int right = left + width_, bottom = b + height;
    device.SelectPen(FormPenStyle::Solid, 3);
    device.FrameRect({left, -b, right, -bottom});
    // Measured from the block's top, the heavy lines lie at 48, 104 and 152: below the first
    // captions, below the composite line and below the second captions.
    for (int y : {b + kCaptionRow, b + kCaptionRow + kRowHeight, b + 2 * kCaptionRow + kRowHeight})
        device.Line(left, -y, right, -y);
    device.SelectPen(FormPenStyle::Solid, 0);
    const int rowsTop = b + 2 * kCaptionRow + kRowHeight;
    // The strict comparison leaves the last row's lower edge to the frame. A block of three rows
    // has its bottom at 320, so thin lines are drawn at 208 and 264 only.
    for (int k = 1; k <= kFukugouKouseiRows && rowsTop + k * kRowHeight < bottom; ++k)
        device.Line(left, -(rowsTop + k * kRowHeight), right, -(rowsTop + k * kRowHeight));
    const int split = b + kCaptionRow + kRowHeight;
    for (int e = 0; e < kColumns; ++e) {
        // The two halves have different columns, so the verticals of entries 0 to 4 stop at the
        // split and the others start there.
        const int x = left + columns_[e].offset;
        if (e < kName) device.Line(x, -b, x, -split);
        else device.Line(x, -split, x, -bottom);
    }
    // Captions centred in their columns.
    device.SelectFont(IchiranMincho(kFontHeight));
    // With centred alignment the x passed to TextOut is the middle of the column, not its left
    // edge.
    device.SetTextAlign(kTextCenter | kTextTop);
    for (int e = 0; e < kColumns; ++e) {
        const std::string caption = Sjis(kCaptions[e]);
        const int band = e < kName ? b : split;
        const int top = band + 2 + (kCaptionRow - device.GetTextExtent(caption).cy) / 2;
        device.TextOut(left + columns_[e].offset + columns_[e].width / 2, -top, caption);
    }
}

void CFukugouZaiPrinter::PrintCompositionRow(IFormDevice& device, int left, int lineTop, const FukugouKouseiRec& row) const
{
    auto cell = [&](int entry) { return ColumnCell(left, entry, lineTop, kRowHeight); };
    const int type = row.type;
    // Total rows, type 5, have their name centred; the others start at the left.
    DrawCellText(device, SjisFieldText(row.name), cell(kName), type == 5 ? 2 : 0);
    DrawCellText(device, SjisFieldText(row.spec), cell(kSpec), 0);
    DrawCellText(device, SjisFieldText(row.unit), cell(kUnit), 1);
    std::int64_t price = 0, cost = 0;
    bool prices = true;
    // The row type decides which figures stand as unit price and unit cost: material prices,
    // labour rates, or for rate and total rows the base amounts they were computed from.
    switch (type) {
    case 1:
        price = row.MaterialPrice();
        cost = row.MaterialCost();
        break;
    case 2:
        price = row.QuoteLabourRate();
        cost = row.ActualLabourRate();
        break;
    case 3:
        price = row.RateBaseQuote();
        cost = row.RateBaseActual();
        break;
    case 5:
        price = row.TotalBaseQuote();
        cost = row.TotalBaseActual();
        break;
    default: prices = false; break;  // その他: no unit price, no unit cost
    }
    // Rate and other-cost rows show their rate in the quantity column; a total row leaves it
    // blank.
    if (type == 1 || type == 2) DrawAmountCell(device, row.quantity, cell(kQuantity), 0);
    else if (type == 3 || type == 4) DrawAmountCell(device, row.Rate(), cell(kQuantity), 0);
    if (prices) {
        DrawAmountCell(device, price, cell(kPrice), 2);
        DrawAmountCell(device, cost, cell(kCost), 2);
    }
    DrawAmountCell(device, row.quoteAmount, cell(kQuote), 2);
    DrawAmountCell(device, row.actualAmount, cell(kActual), 2);
    DrawCellText(device, SjisFieldText(row.remark), cell(kRemark), 0);
}

void CFukugouZaiPrinter::PrintBlockContent(IFormDevice& device, int left, int b, const FukugouShousaiRec& composite) const
{
    const int lineTop = b + kCaptionRow;
    auto cell = [&](int entry) { return ColumnCell(left, entry, lineTop, kRowHeight); };
    DrawCellText(device, SjisFieldText(composite.name), cell(0), 0);
    DrawCellText(device, SjisFieldText(composite.spec), cell(1), 0);
    DrawCellText(device, SjisFieldText(composite.unit), cell(2), 1);
    DrawAmountCell(device, composite.price, cell(3), 1);
    DrawAmountCell(device, composite.cost, cell(4), 1);
    const int rowsTop = b + 2 * kCaptionRow + kRowHeight;
    // Each row is drawn at its own position, so an unused row between used ones stays as a blank
    // line. This matches the height LastUsedRow gives the frame.
    for (int k = 1; k <= kFukugouKouseiRows; ++k) {
        const FukugouKouseiRec& row = composite.rows[k - 1];
        if (row.type != 0) PrintCompositionRow(device, left, rowsTop + (k - 1) * kRowHeight, row);
    }
}

void CFukugouZaiPrinter::PrintFooter(IFormDevice& device, int left, int top, int page) const
{
    device.SelectFont(IchiranMincho(kFontHeight));
    const int h = device.GetTextExtent("P").cy;
    DrawIchiranFooter(device, left, width_, top + kHeaderBand + area_ + 20 + (kRowHeight - h) / 2, page, company_);
}

// Draws any sheet from the plan alone and changes no member, so sheets can be drawn repeatedly and
// in any order. Save and Restore enclose the font, pen and alignment changes made on the way.
void CFukugouZaiPrinter::PrintPage(IFormDevice& device, unsigned sheet) const
{
    if (sheet == 0 || sheet > static_cast<unsigned>(TotalPages())) return;
    const Page& page = pages_[static_cast<std::size_t>(PageNumberOf(sheet) - 1)];
    const IchiranPlacement at = PlaceIchiranBlock(device, width_, area_ + kHeaderBand + kFooterBand, 120);
    device.Save();
    PrintHeader(device, at.left, at.top, middles_[static_cast<std::size_t>(page.middle)]);
    if (!page.blocks.empty()) {
        CFukugouDb db;
        if (db.Open(0)) {
            for (const Block& block : page.blocks) {
                FukugouShousaiRec composite;
                // A composite that can no longer be read leaves its space blank; the blocks after
                // it keep their planned offsets.
                if (!db.ReadDetail(composite, block.key)) continue;
                const int b = at.top + kHeaderBand + block.offset;
                PrintBlockFrame(device, at.left, b, BlockHeight(composite));
                PrintBlockContent(device, at.left, b, composite);
            }
        }
    }
    PrintFooter(device, at.left, at.top, PageNumberOf(sheet));
    device.Restore();
}

bool CFukugouZaiPrinter::OnPreparePrinting(CPrintInfo& info)
{
    // Returning false stops the job when Setup found no middle category.
    if (middles_.empty()) return false;
    info.directPrinting = true;
    info.paperCode = request_.paper == kPaperB4 ? kPaperB4 : kPaperA4;
    info.orientation = request_.orientation == kOrientPortrait ? kOrientPortrait : kOrientLandscape;
    return true;
}

void CFukugouZaiPrinter::OnBeginPrinting(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    // The plan must exist before maxPage is set, because TotalPages is the planned page count
    // times the copies.
    Paginate();
    info.maxPage = static_cast<unsigned>(TotalPages());
}

void CFukugouZaiPrinter::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    // Ends a real print run after the last sheet; in preview the flag is left alone.
    if (!info.preview && info.currentPage > static_cast<unsigned>(TotalPages())) info.continuePrinting = false;
}

void CFukugouZaiPrinter::OnPrint(IFormDevice& device, CPrintInfo& info) { PrintPage(device, info.currentPage); }

// Drops the plan but keeps the middle categories, so the next OnBeginPrinting can plan again
// without a new Setup.
void CFukugouZaiPrinter::OnEndPrinting(IFormDevice&, CPrintInfo&) { pages_.clear(); }
