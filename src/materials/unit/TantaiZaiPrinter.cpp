/*
 * Takes copies of the groups and symbols it is given, cuts them into pages and draws each sheet on
 * a form device. Setup must come first: it fixes the column offsets, the row height and the groups
 * to list. Paginate then reads the items of all groups and builds the page table, from which the
 * sheet count follows. PrintPage turns a sheet number into a page entry, so sheets may be drawn in
 * any order and more than once. Layout is worked out with y growing downwards and negated at each
 * drawing call, because y grows upwards in the LoMetric mapping mode.
 */
#include "materials/unit/TantaiZaiPrinter.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "printing/IchiranCells.h"
#include "printing/InsatsuShoshiki.h"

namespace {

constexpr int kFontHeight = 37;
constexpr int kFooterBand = 60;
constexpr const char* kCaptions[CTantaiZaiPrinter::kColumns] = {"記号",     "名称",   "規格",   "単位",  "原価",
                                                                 "標準単価", "単価Ａ", "単価Ｂ", "単価Ｃ"};
// The widths must add up to kTableWidth, which the frame, title and footer use: 120 + 580 + 580 +
// 154 + 5 * 262 = 2744.
constexpr int kWidths[CTantaiZaiPrinter::kColumns] = {120, 580, 580, 154, 262, 262, 262, 262, 262};
// Same order as kCaptions and kWidths. The five amount columns must stay adjacent, since PrintItem
// reaches them as kColCost + k.
enum Column { kColSymbol = 0, kColName, kColSpec, kColUnit, kColCost, kColStandard, kColA, kColB, kColC };

// A text that cannot be converted becomes an empty string, so the print goes on without it.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

template <std::size_t N, std::size_t M>
void CopyText(char (&to)[N], const char (&from)[M])
{
    CopySjisField(to, SjisFieldText(from));
}

// item.key must be set already, so FillFromSymbol goes first. With no database or no detail the
// name stays empty, which is how PrintItem knows to draw the figures alone.
void FillFromDetail(TantaiPrintItem& item, CTantaiDb* db)
{
    TantaiShousaiRec d;
    if (!db || !db->ReadDetail(d, item.key)) return;  // the figures alone
    CopyText(item.name, d.name);
    CopyText(item.spec, d.spec);
    CopyText(item.unit, d.unit);
    item.standardPrice = d.standardPrice;
    item.priceA = d.priceA;
    item.priceB = d.priceB;
    item.priceC = d.priceC;
    item.cost = d.cost;
}

// The copy lengths are those of the item's arrays, so the symbol's arrays must be at least as
// long.
void FillFromSymbol(TantaiPrintItem& item, const TantaiSymbolRec& s)
{
    item.key = s.key;
    std::memcpy(item.figure, s.figure, sizeof item.figure);
    std::memcpy(item.printFigure, s.printFigure, sizeof item.printFigure);
}

}  // namespace

int CTantaiZaiPrinter::Setup(const ListPrintRequest& request, const KoujiBunyaRec* bunya, const TantaiGroupRec* groups,
                             const TantaiSymbolRec* symbols)
{
    request_ = request;
    // A count of 0 or less prints one copy. TotalPages multiplies by this value, so it must not be
    // 0.
    request_.copies = std::clamp(request.copies, 1, 9999);
    hasBunya_ = bunya != nullptr;
    bunya_ = bunya ? *bunya : KoujiBunyaRec{};
    symbols_.clear();
    // Reads all 200 slots, so the caller's array must be that long. The copy lets the caller
    // change its slots afterwards.
    if (symbols) symbols_.assign(symbols, symbols + kSymbolSlots);
    pages_.clear();
    groupItems_.clear();
    if (request_.paper != kPaperA4 && request_.paper != kPaperB4) return 0;
    BuildLayout();
    return CopyGroups(groups) ? 1 : 0;
}

void CTantaiZaiPrinter::BuildLayout()
{
    int offset = 0;
    for (int c = 0; c < kColumns; ++c) {
        // Each column starts where the one before it ends: 0, 120, 700, 1280, 1434 and so on.
        columns_[c] = {offset, kWidths[c]};
        offset += kWidths[c];
    }
    const bool a4 = request_.paper == kPaperA4;
    // With the caption row the table is 28 * 60 = 1680 high on A4 and 33 * 63 = 2079 on B4. Height
    // and count must change together, or the block outgrows the sheet.
    rowHeight_ = a4 ? 60 : 63;
    rowsPerPage_ = a4 ? 27 : 32;
}

// Keeps the used groups in slot order. A selected slot that is empty or out of range, or a key
// found in no slot, leaves the list empty, and Setup then answers 0.
bool CTantaiZaiPrinter::CopyGroups(const TantaiGroupRec* groups)
{
    groups_.clear();
    if (!groups) return false;
    const int slot = request_.groupSlot;
    if (request_.kind == 1 && request_.range == 0) {
        for (int s = 0; s < kGroupSlots; ++s)
            if (groups[s].key != 0) groups_.push_back(groups[s]);
    } else if (request_.kind == 1 && slot >= 0 && slot < kGroupSlots && groups[slot].key != 0) {
        groups_.push_back(groups[slot]);
    } else if (request_.kind == 2 && request_.groupKey != 0) {
        // By its key: slots inserted, deleted or moved before it in this visit changed its slot.
        for (int s = 0; s < kGroupSlots; ++s) {
            if (groups[s].key != request_.groupKey) continue;
            groups_.push_back(groups[s]);
            break;
        }
    }
    return !groups_.empty();
}

std::vector<TantaiPrintItem> CTantaiZaiPrinter::LoadGroupItems(int index) const
{
    // A database that cannot be opened (it says so) leaves the table empty, or the figures alone.
    CTantaiDb db;
    const bool open = db.Open(0) != 0;
    return LoadGroupItems(index, db, open);
}

// The result has 200 items whatever happens; those with key 0 are unused. Kind 2 packs the used
// ones at the front, kind 1 puts each at its frame number and so may leave gaps between them.
std::vector<TantaiPrintItem> CTantaiZaiPrinter::LoadGroupItems(int index, CTantaiDb& db, bool open) const
{
    std::vector<TantaiPrintItem> items(kSymbolSlots);
    if (index < 0 || index >= static_cast<int>(groups_.size())) return items;
    const std::int64_t groupKey = groups_[static_cast<std::size_t>(index)].key;
    if (request_.kind == 2) {
        std::size_t n = 0;
        for (const TantaiSymbolRec& s : symbols_) {
            if (s.key == 0) continue;
            FillFromSymbol(items[n], s);
            FillFromDetail(items[n], open ? &db : nullptr);
            ++n;
        }
        return items;
    }
    if (!open || !db.Seek(CTantaiDb::kSymbol, 1, groupKey, 2)) return items;
    TantaiSymbolRec s;
    // The walk ends at the first record of another group, so it counts on a group's symbols lying
    // together in the order Seek selects.
    while (!db.IsEOF(CTantaiDb::kSymbol) && db.ReadSymbol(s, 0) && s.groupKey == groupKey) {
        // A frame outside 0-199 has no place in the table and is skipped. If two symbols share a
        // frame, the later one replaces the earlier.
        if (s.frame >= 0 && s.frame < kSymbolSlots) {
            TantaiPrintItem& item = items[static_cast<std::size_t>(s.frame)];
            item = TantaiPrintItem{};
            FillFromSymbol(item, s);
        }
        db.MoveNext(CTantaiDb::kSymbol);
    }
    // Details are read after the walk, so only the symbols that kept their frame cost a look-up.
    for (TantaiPrintItem& item : items)
        if (item.key != 0) FillFromDetail(item, &db);
    return items;
}

// Drops the unused items, so an index into a group's list is also its line count from the top:
// frames 0, 5 and 9 become 0, 1 and 2. A failed open does not stop it, as kind 2 still has its
// figures from memory.
void CTantaiZaiPrinter::LoadAllGroups()
{
    groupItems_.assign(groups_.size(), {});
    if (groups_.empty()) return;
    CTantaiDb db;
    const bool open = db.Open(0) != 0;
    for (std::size_t g = 0; g < groups_.size(); ++g)
        for (const TantaiPrintItem& item : LoadGroupItems(static_cast<int>(g), db, open))
            if (item.key != 0) groupItems_[g].push_back(item);
}

const std::vector<TantaiPrintItem>& CTantaiZaiPrinter::GroupItems(int group)
{
    // Differing sizes mean the items are not loaded yet. `group` must be a valid index into
    // groups_, and the reference holds only until the next load.
    if (groupItems_.size() != groups_.size()) LoadAllGroups();
    return groupItems_[static_cast<std::size_t>(group)];
}

void CTantaiZaiPrinter::Paginate()
{
    LoadAllGroups();  // the data as it is when the print begins
    pages_.clear();
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        const int n = static_cast<int>(GroupItems(g).size());
        int first = 0;
        // A group without symbols still prints its header over an empty table.
        do {
            // 60 symbols on A4 give pages of 27, 27 and 6 lines, starting at items 0, 27 and 54.
            // An empty group gives one page of 0 lines.
            pages_.push_back({g, first, std::min(rowsPerPage_, n - first)});
            first += rowsPerPage_;
        } while (first < n);
    }
}

int CTantaiZaiPrinter::PageNumberOf(unsigned sheet) const
{
    if (sheet == 0 || pages_.empty()) return 0;
    // With 3 pages per copy, sheet 3 is page 3 and sheet 4 is page 1 of the second copy.
    return static_cast<int>((sheet - 1) % pages_.size()) + 1;
}

CTantaiZaiPrinter::Geometry CTantaiZaiPrinter::Place(const IFormDevice& device) const
{
    // The extra row is the caption row. On A4 the block is 28 * 60 + 120 + 60 = 1860 high.
    const int block = (rowsPerPage_ + 1) * rowHeight_ + kCaptionBand + kFooterBand;
    const IchiranPlacement p = PlaceIchiranBlock(device, kTableWidth, block);
    return {p.left, p.top, p.top + kCaptionBand};
}

void CTantaiZaiPrinter::DrawGroupFigure(IFormDevice& device, const Geometry& g, const TantaiGroupRec& group) const
{
    // Keeps the 48 by 60 shape: 112 high and 89 wide, which clears the header texts starting at
    // 110.
    const int h = kCaptionBand - 8, w = h * 48 / 60;
    const FormRect r{g.left, -g.top, g.left + w, -(g.top + h)};
    device.DrawFigure(group.figure, 48, 60, r);
    device.SelectPen(FormPenStyle::Solid, 3);
    device.FrameRect(r);
}

void CTantaiZaiPrinter::PrintHeader(IFormDevice& device, const Geometry& g, const TantaiGroupRec& group) const
{
    DrawIchiranTitle(device, Sjis("[単体材料一覧表]"), g.left, kTableWidth, g.top);
    DrawGroupFigure(device, g, group);
    device.SelectFont(IchiranMincho(kFontHeight));
    const std::string groupLine = Sjis("グループ：") + SjisFieldText(group.name);
    const int h = device.GetTextExtent(groupLine).cy;
    // Centres the group line in the last row height above the table. The work field line is placed
    // upwards from it, one text height and 5 units higher.
    const int lineTop = g.top + kCaptionBand - h - (rowHeight_ - h) / 2;
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(g.left + 110, -lineTop, groupLine);
    DrawIchiranDate(device, g.left + kTableWidth - 30, lineTop);
    if (hasBunya_) {
        device.SetTextAlign(kTextLeft | kTextTop);
        device.TextOut(g.left + 110, -(lineTop - h - 5), Sjis("工事分野：") + SjisFieldText(bunya_.name));
    }
}

void CTantaiZaiPrinter::PrintFrame(IFormDevice& device, const Geometry& g) const
{
    const int y0 = g.table, y1 = y0 + (rowsPerPage_ + 1) * rowHeight_;
    const int right = g.left + kTableWidth;
    device.SelectPen(FormPenStyle::Solid, 3);
    device.FrameRect({g.left, -y0, right, -y1});
    device.Line(g.left, -(y0 + rowHeight_), right, -(y0 + rowHeight_));
    device.SelectPen(FormPenStyle::Solid, 0);
    for (int k = 2; k <= rowsPerPage_; ++k) device.Line(g.left, -(y0 + k * rowHeight_), right, -(y0 + k * rowHeight_));
    for (int c = 0; c < kColumns; ++c) device.Line(g.left + columns_[c].offset, -y0, g.left + columns_[c].offset, -y1);
    const FormFont body = IchiranMincho(kFontHeight), narrow = IchiranMincho(kFontHeight, 12);
    for (int c = 0; c < kColumns; ++c) {
        // Selected anew for each column, because the height measured below must be that of the
        // body font and DrawSpreadCaption is also handed the narrow one.
        device.SelectFont(body);
        const std::string caption = Sjis(kCaptions[c]);
        const int top = y0 + (rowHeight_ - device.GetTextExtent(caption).cy) / 2 + 2;
        DrawSpreadCaption(device, caption, g.left + columns_[c].offset, columns_[c].width, top, narrow);
    }
}

void CTantaiZaiPrinter::PrintFooter(IFormDevice& device, const Geometry& g, int page) const
{
    device.SelectFont(IchiranMincho(kFontHeight));
    const int h = device.GetTextExtent("P").cy;
    const int top = g.table + (rowsPerPage_ + 1) * rowHeight_ + (rowHeight_ - h) / 2;
    DrawIchiranFooter(device, g.left, kTableWidth, top, page, company_);
}

void CTantaiZaiPrinter::DrawSymbolFigures(IFormDevice& device, int cellLeft, int lineTop,
                                          const TantaiPrintItem& item) const
{
    const int h = rowHeight_ - 8, w = h * 48 / 60;
    device.DrawFigure(item.figure, 48, 60, {cellLeft + 10, -(lineTop + 4), cellLeft + 10 + w, -(lineTop + 4 + h)});
    // Both figures must fit the 120 wide symbol column. On A4 the first takes 10 to 51 and the
    // second 61 to 109; on B4 the second ends at 114.
    const int side = rowHeight_ * 8 / 10;
    const int x = cellLeft + 20 + w, y = lineTop + (rowHeight_ - side) / 2;
    device.DrawFigure(item.printFigure, 32, 32, {x, -y, x + side, -(y + side)});
}

void CTantaiZaiPrinter::DrawFittedText(IFormDevice& device, const std::string& text, int left, int width,
                                       int lineTop) const
{
    device.SelectFont(IchiranMincho(kFontHeight));
    FormSize ext = device.GetTextExtent(text);
    // Too wide: narrowed so that it fits, never cut.
    if (ext.cx > width - 10 && ext.cx > 0) {
        // Takes half the height as the normal character width and scales it by room over text
        // width. For a 760 wide text in a 580 column: 570 * 37 / 1520 = 13, rounded down to stay
        // on the narrow side.
        device.SelectFont(IchiranMincho(kFontHeight, std::max(1, (width - 10) * kFontHeight / (2 * ext.cx))));
        ext = device.GetTextExtent(text);
    }
    const FormRect clip{left, -lineTop, left + width, -(lineTop + rowHeight_)};
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(left + 5, -(lineTop + (rowHeight_ - ext.cy) / 2), text, &clip);
}

// Measures and draws in the font already selected, so the caller must select the body font first.
void CTantaiZaiPrinter::DrawAmount(IFormDevice& device, std::int64_t amount, int left, int width, int lineTop) const
{
    const std::string text = FormatAmountText(amount);
    const FormSize ext = device.GetTextExtent(text);
    int right = left + width;
    // Whole amounts stand left by ".0", in line with amounts of one decimal place.
    if (text.find('.') == std::string::npos) right -= device.GetTextExtent(".0").cx;
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(right - ext.cx - 5, -(lineTop + (rowHeight_ - ext.cy) / 2), text);
}

void CTantaiZaiPrinter::PrintItem(IFormDevice& device, const Geometry& g, int line, const TantaiPrintItem& item) const
{
    const int lineTop = g.table + line * rowHeight_;
    auto left = [&](int col) { return g.left + columns_[col].offset; };
    DrawSymbolFigures(device, left(kColSymbol), lineTop, item);
    // A symbol without a detail prints its figures alone.
    if (item.name[0] == '\0') return;
    device.Save();
    DrawFittedText(device, SjisFieldText(item.name), left(kColName), columns_[kColName].width, lineTop);
    DrawFittedText(device, SjisFieldText(item.spec), left(kColSpec), columns_[kColSpec].width, lineTop);
    device.SelectFont(IchiranMincho(kFontHeight));
    DrawRightText(device, SjisFieldText(item.unit), left(kColUnit), lineTop, left(kColUnit) + columns_[kColUnit].width,
                  lineTop + rowHeight_);
    // In column order from kColCost on, which is not the order of the fields in TantaiPrintItem.
    const std::int64_t amounts[5] = {item.cost, item.standardPrice, item.priceA, item.priceB, item.priceC};
    for (int k = 0; k < 5; ++k)
        DrawAmount(device, amounts[k], left(kColCost + k), columns_[kColCost + k].width, lineTop);
    device.Restore();
}

void CTantaiZaiPrinter::PrintPage(IFormDevice& device, unsigned sheet)
{
    // Before Paginate and after the job there are no pages, so the total is 0 and nothing is
    // drawn.
    if (sheet == 0 || sheet > static_cast<unsigned>(TotalPages())) return;
    const Page page = pages_[static_cast<std::size_t>(PageNumberOf(sheet) - 1)];
    const std::vector<TantaiPrintItem>& items = GroupItems(page.group);
    const Geometry g = Place(device);
    device.Save();
    PrintHeader(device, g, groups_[static_cast<std::size_t>(page.group)]);
    for (int i = 0; i < page.lines; ++i)
        PrintItem(device, g, i + 1, items[static_cast<std::size_t>(page.firstItem + i)]);
    // Drawn after the items so that the rules lie over the figures and texts.
    PrintFrame(device, g);
    PrintFooter(device, g, PageNumberOf(sheet));
    device.Restore();
}

bool CTantaiZaiPrinter::OnPreparePrinting(CPrintInfo& info)
{
    if (groups_.empty()) return false;
    info.directPrinting = true;
    info.paperCode = request_.paper;
    info.orientation = kOrientLandscape;
    return true;
}

void CTantaiZaiPrinter::OnBeginPrinting(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    Paginate();
    // Must follow Paginate, which fills the page table. Copies count as further sheets: 3 pages in
    // 2 copies make 6.
    info.maxPage = static_cast<unsigned>(TotalPages());
}

void CTantaiZaiPrinter::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(MappingMode::LoMetric);
    // The copies end a real print; a preview shows every pass.
    if (!info.preview && info.currentPage > static_cast<unsigned>(TotalPages())) info.continuePrinting = false;
}

// currentPage runs over all copies; the page number printed at the foot is derived from it.
void CTantaiZaiPrinter::OnPrint(IFormDevice& device, CPrintInfo& info) { PrintPage(device, info.currentPage); }

void CTantaiZaiPrinter::OnEndPrinting(IFormDevice&, CPrintInfo&)
{
    // Nothing is kept between jobs.
    pages_.clear();
    // groups_ and request_ stay, so another job can begin without a new Setup; Paginate then reads
    // the items afresh.
    groupItems_.clear();
}
