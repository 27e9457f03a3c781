/*
 * Keeps and draws a sheet of address labels in two columns, six or seven rows high, and serves the
 * editor that rearranges the items on a label. The row count picks which item set, defaults and
 * geometry are in use. Geometry lives twice: a program-wide record per sheet kind, and the
 * object's working copy, which is refreshed when the kind is set. Drawing a label leaves the item
 * rectangles behind in the items, and the editor calls measure moves against those, so a drawing
 * has to come before an edit. Positions run downwards from the paper top in 0.01 mm and change
 * sign just before they reach the device.
 */
#include "customers/TakkuShiiru.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "common/Folders.h"
#include "common/InsatsuFont.h"
#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/LayoutCatalogue.h"
#include "printing/LayoutLimits.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// A coordinate as the device takes it (by value: the items are packed).
int Held(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -32767, 32767)); }

// The items' file holds both sets: 5 of the 6-row sheet, then 5 of the 7-row sheet.
constexpr int kFileItems = 2 * kTakkuItemCount;

}  // namespace

// Any count other than 7 gets the 6-row sheet. Its columns are centred on A4: 1860 + 2 × 8640
// leaves 1860 of the 21000 width on the right.
TakkuShiiruSpecRec DefaultTakkuSpec(int rows)
{
    return rows == 7 ? TakkuShiiruSpecRec{8380, 3620, 2000, 2030, 380} : TakkuShiiruSpecRec{8640, 4230, 2120, 1860, 0};
}

bool operator==(const TakkuShiiruSpecRec& a, const TakkuShiiruSpecRec& b)
{
    // A bytewise compare is enough because the record is five packed 32-bit integers with no
    // padding between them.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both sets start as the built-in items, so the object is usable before any file has been read.
CTakkuShiiru::CTakkuShiiru()
{
    SetDefaultItems(6, defaults6_);
    SetDefaultItems(7, defaults7_);
    SetDefaultItems(6, items6_);
    SetDefaultItems(7, items7_);
    spec_ = SharedSpec(6);
}

void CTakkuShiiru::SetDefaultItems(int rows, AtenaItemRec* items)
{
    struct D {
        std::int32_t kind, x, y6, y7, length6, length7, height6, height7;
    };
    // Positions are relative to the label's own corner. The two sheet kinds share x and differ in
    // the rest: kind 4 sits at y 1906 on the 6-row label and at 1606 on the lower 7-row one.
    static constexpr D d[kTakkuItemCount] = {
        {1, 500, 500, 500, 1414, 1414, 282, 282},     {2, 500, 832, 832, 5710, 6034, 317, 335},
        {3, 500, 1199, 1217, 5710, 6034, 317, 335},   {4, 200, 1906, 1606, 8000, 8000, 388, 388},
        {5, 2000, 2344, 2044, 5000, 5000, 317, 335},
    };
    const bool seven = rows == 7;
    for (int i = 0; i < kTakkuItemCount; ++i) {
        AtenaItemRec& it = items[i];
        it.kind = d[i].kind;
        it.x = d[i].x;
        it.y = seven ? d[i].y7 : d[i].y6;
        it.length = seven ? d[i].length7 : d[i].length6;
        it.fontHeight = seven ? d[i].height7 : d[i].height6;
        it.fontStyle = 0;
        it.fontWidth = 0;
    }
}

std::filesystem::path CTakkuShiiru::LayoutPath() { return Folders::Master() / Utf8Path("ｼｰﾙﾚｲｱｳﾄ.TLO"); }
std::filesystem::path CTakkuShiiru::SpecPath() { return Folders::Master() / Utf8Path("ｼｰﾙｽﾍﾟｯｸ.TSP"); }

void CTakkuShiiru::LoadLayout()
{
    SetDefaultItems(6, items6_);
    SetDefaultItems(7, items7_);
    SetDefaultItems(6, defaults6_);
    SetDefaultItems(7, defaults7_);
    // The file is read into a copy seeded with the defaults, so a failed read returns with the
    // members still holding the defaults.
    AtenaItemRec both[kFileItems];
    std::copy(items6_, items6_ + kTakkuItemCount, both);
    std::copy(items7_, items7_ + kTakkuItemCount, both + kTakkuItemCount);
    if (!ReadAtenaLayout(LayoutPath(), both, kFileItems)) return;
    std::copy(both, both + kTakkuItemCount, items6_);
    std::copy(both + kTakkuItemCount, both + kFileItems, items7_);
}

bool CTakkuShiiru::SaveLayout(const InsatsuShijiRec& /*request*/) const
{
    // Both sets are written whichever is in use, the 6-row one first; LoadLayout splits the file
    // in that same order.
    AtenaItemRec both[kFileItems];
    std::copy(items6_, items6_ + kTakkuItemCount, both);
    std::copy(items7_, items7_ + kTakkuItemCount, both + kTakkuItemCount);
    return WriteAtenaLayout(LayoutPath(), both, kFileItems);
}

TakkuShiiruSpecRec& CTakkuShiiru::SharedSpec(int rows)
{
    // Function statics, so all objects share one record per kind. The reference is writable, and a
    // change through it doesn't reach a working copy until SetRows or ApplySpec sets that.
    static TakkuShiiruSpecRec six = DefaultTakkuSpec(6);
    static TakkuShiiruSpecRec seven = DefaultTakkuSpec(7);
    return rows == 7 ? seven : six;
}

void CTakkuShiiru::LoadSpec()
{
    // Resetting first means a missing, short or foreign file leaves the defaults. Working copies
    // aren't touched here, so SetRows must follow for an object to see the loaded values.
    SharedSpec(6) = DefaultTakkuSpec(6);
    SharedSpec(7) = DefaultTakkuSpec(7);
    const auto bytes = ReadWholeFile(SpecPath(), kLayoutFileLimit);
    if (!bytes || bytes->size() < 4) return;
    std::int32_t size = 0;
    std::memcpy(&size, bytes->data(), 4);
    // The leading integer is the size of one record, 20; another value means a different record
    // format and the file is ignored.
    if (size != static_cast<std::int32_t>(sizeof(TakkuShiiruSpecRec))) return;
    for (int k = 0; k < 2; ++k) {
        const std::size_t at = 4 + sizeof(TakkuShiiruSpecRec) * static_cast<std::size_t>(k);
        // A file that ends early still gives what it holds: with 24 bytes the 6-row record is
        // taken, while the second would need bytes 24 to 43 and keeps its default.
        if (at + sizeof(TakkuShiiruSpecRec) > bytes->size()) break;
        TakkuShiiruSpecRec s;
        std::memcpy(&s, bytes->data() + at, sizeof s);
        // Kept inside what the drawing's sums can carry, whatever the file says.
        s.width = LayoutPlace(s.width);
        s.height = LayoutPlace(s.height);
        s.top = LayoutPlace(s.top);
        s.left = LayoutPlace(s.left);
        s.gap = LayoutPlace(s.gap);
        SharedSpec(k == 0 ? 6 : 7) = s;
    }
}

bool CTakkuShiiru::SaveSpec()
{
    // Writes 44 bytes: the record size, then the 6-row and the 7-row record, as LoadSpec expects
    // them.
    std::string out(4, '\0');
    const std::int32_t size = sizeof(TakkuShiiruSpecRec);
    std::memcpy(out.data(), &size, 4);
    out.append(reinterpret_cast<const char*>(&SharedSpec(6)), sizeof(TakkuShiiruSpecRec));
    out.append(reinterpret_cast<const char*>(&SharedSpec(7)), sizeof(TakkuShiiruSpecRec));
    return WriteFileAtomic(SpecPath(), out);
}

void CTakkuShiiru::SetRows(int rows)
{
    rows_ = rows == 7 ? 7 : 6;
    spec_ = SharedSpec(rows_);
    // Going from 14 cells to 12 drops a selection of 12 or 13. The contents of those cells stay in
    // the list and return with the 7-row sheet.
    if (selected_ >= CellCount()) selected_ = -1;
}

CTakkuShiiru::SpecResult CTakkuShiiru::ApplySpec(const TakkuShiiruSpecRec& spec)
{
    if (spec == spec_) return SpecResult::Unchanged;
    // SaveSpec writes the shared records, so the new one has to be in place before the call and is
    // put back if writing fails. The working copy changes only after success.
    TakkuShiiruSpecRec& shared = SharedSpec(rows_);
    const TakkuShiiruSpecRec before = shared;
    shared = spec;
    if (!SaveSpec()) {
        shared = before;
        return SpecResult::NotSaved;
    }
    spec_ = spec;
    return SpecResult::Saved;
}

bool CTakkuShiiru::FillCell(int cell, const TokuisakiRec& customer)
{
    // The limit is the full 14 cells, not the current sheet, so cells 12 and 13 can be filled
    // while six rows are set.
    if (cell < 0 || cell >= kTakkuCellCount) return false;
    return list_.Fill(cell, customer, keishou_);
}

bool CTakkuShiiru::EmptyCell(int cell)
{
    if (cell < 0 || cell >= kTakkuCellCount) return false;
    return list_.Empty(cell);
}

bool CTakkuShiiru::CanPrint() const
{
    // Looks at the current sheet's cells alone: an addressee in cell 13 doesn't make a 6-row sheet
    // printable.
    for (int cell = 0; cell < CellCount(); ++cell)
        if (list_.IsFilled(cell)) return true;
    return false;
}

void CTakkuShiiru::OnPreparePrinting(CPrintInfo& info) const
{
    info.paperCode = kPaperTackSeal;
    info.orientation = kOrientPortrait;
    info.directPrinting = true;
    info.minPage = 1;
    info.maxPage = 1;
}

FormPoint CTakkuShiiru::LabelOrigin(const IFormDevice& device, int row, int column) const
{
    const FormDeviceCaps caps = device.GetCaps();
    const FormPoint off = device.GetPrintingOffset();
    // The offset arrives in device pixels and becomes 0.01 mm at 2540 to the inch: 100 pixels at
    // 600 dpi give 423, so column 1 of the default 6-row sheet starts at 1860 - 423 + 8640 =
    // 10077. A resolution of zero counts as no offset, which avoids dividing by it.
    const std::int64_t px = caps.pixelsPerInchX > 0 ? static_cast<std::int64_t>(off.x) * 2540 / caps.pixelsPerInchX : 0;
    const std::int64_t py = caps.pixelsPerInchY > 0 ? static_cast<std::int64_t>(off.y) * 2540 / caps.pixelsPerInchY : 0;
    const std::int64_t x = spec_.left - px + static_cast<std::int64_t>(column) * (spec_.width + spec_.gap);
    const std::int64_t y = spec_.top - py + static_cast<std::int64_t>(row) * spec_.height;
    return {LayoutPlace(x), LayoutPlace(y)};
}

void CTakkuShiiru::PrintPage(IFormDevice& device, CPrintInfo* info)
{
    device.SetMappingMode(MappingMode::HiMetric);
    SelectItemFont(device, 0, 370, 0);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < 2; ++c) {
            // Cells run left to right, then down: row 2, column 1 is cell 5.
            const int cell = r * 2 + c;
            if (list_.IsFilled(cell)) DrawLabel(device, LabelOrigin(device, r, c), list_.Row(cell));
        }
    // One sheet per run.
    if (info) info->continuePrinting = false;
}

void CTakkuShiiru::DrawLabel(IFormDevice& device, FormPoint origin, const AtenaRec& row)
{
    for (AtenaItemRec& it : std::span(Set(), kTakkuItemCount)) {
        // Kind 0 marks an emptied slot, and a negative x keeps an item from being drawn. Neither
        // gets a new rectangle.
        if (it.kind == 0 || it.x < 0) continue;
        SelectItemFont(device, it.fontStyle, it.fontHeight, it.fontWidth);
        const int l = Held(static_cast<std::int64_t>(origin.x) + it.x);
        const int t = Held(static_cast<std::int64_t>(origin.y) + it.y);
        const int r = Held(static_cast<std::int64_t>(l) + it.length);
        const int b = Held(static_cast<std::int64_t>(t) + it.fontHeight);
        // Each label overwrites these rectangles, so after a page they belong to the last filled
        // cell. The editor fills cell 0 alone, which makes them the first label's.
        it.left = l;
        it.top = t;
        it.right = r;
        it.bottom = b;
        // In the HiMetric mode y grows upwards, so the downward positions are negated.
        const FormRect clip{l, -t, r, -b};
        device.SetTextAlign(kTextLeft | kTextTop);
        std::string text;
        switch (it.kind) {
        case 1: text = SjisFieldText(row.postalCode); break;
        case 2: text = SjisFieldText(row.address1); break;
        case 3: text = SjisFieldText(row.address2); break;
        case 5: text = SjisFieldText(row.department); break;
        case 4: {
            text = SjisFieldText(row.name) + " " + SjisFieldText(row.honorific);
            const int w = device.GetTextExtent(text).cx;
            // Centred when it fits, else from the left and cut at the box.
            const int x = w < it.length ? Held(static_cast<std::int64_t>(l) + (it.length - w) / 2) : l;
            device.TextOut(x, -t, text, &clip);
            continue;
        }
        default: continue;
        }
        device.TextOut(l, -t, text, &clip);
    }
}

void CTakkuShiiru::BindForEditor(const TokuisakiRec& sample, int layoutId)
{
    // The sample goes into cell 0 as the only label. LoadSpec must run before SetRows, which
    // copies the shared record into the working one. Any id other than the 6-row layout's selects
    // seven rows.
    list_.Clear();
    list_.Fill(0, sample, keishou_);
    LoadLayout();
    LoadSpec();
    SetRows(layoutId == kLayoutTakku6Id ? 6 : 7);
}

bool CTakkuShiiru::ApplyEditedItems(LayoutEditItem* items, int count)
{
    if (!items) return false;
    bool taken = false;
    AtenaItemRec* set = Set();
    for (int i = 0; i < count; ++i) {
        LayoutEditItem& e = items[i];
        if (e.kind == 0 || e.index < 0 || e.index >= kTakkuItemCount) continue;
        AtenaItemRec& it = set[e.index];
        // The index names the slot and the kind must still match it, so an entry for a slot
        // emptied or refilled since is passed over.
        if (it.kind != e.kind) continue;
        const std::int64_t l = e.drawnRect[0], t = e.drawnRect[1], r = e.drawnRect[2], b = e.drawnRect[3];
        // The move is the difference from the last drawn rectangle, so the label's origin cancels
        // out: an item at x 500 drawn at 2360 and dragged to 2460 gets x 600. The stored rectangle
        // stays as it was, so the sheet must be redrawn before the next call or the same move is
        // added twice.
        it.x = LayoutPlace(static_cast<std::int64_t>(it.x) + (l - it.left));
        it.y = LayoutPlace(static_cast<std::int64_t>(it.y) + (t - it.top));
        it.length = LayoutPlace(r - l);
        it.fontHeight = LayoutFont(b - t);
        it.fontStyle = e.style;
        // The limited values go back to the editor, so its fields show what was really stored.
        e.x = it.x;
        e.y = it.y;
        e.length = it.length;
        e.height = it.fontHeight;
        taken = true;
    }
    return taken;
}

bool CTakkuShiiru::ApplyEditedItem(LayoutEditItem& e)
{
    if (e.kind == 0 || e.index < 0 || e.index >= kTakkuItemCount) return false;
    AtenaItemRec& it = Set()[e.index];
    if (it.kind != e.kind) return false;
    // Taken before the item is overwritten: the drawn rectangle moves by the same step as the
    // typed position, and its right and bottom follow from the new length and height.
    const std::int64_t dx = static_cast<std::int64_t>(e.x) - it.x, dy = static_cast<std::int64_t>(e.y) - it.y;
    it.x = LayoutPlace(e.x);
    it.y = LayoutPlace(e.y);
    it.length = LayoutPlace(e.length);
    it.fontStyle = e.style;
    it.fontHeight = LayoutFont(e.height);
    e.drawnRect[0] = Held(e.drawnRect[0] + dx);
    e.drawnRect[1] = Held(e.drawnRect[1] + dy);
    e.drawnRect[2] = Held(static_cast<std::int64_t>(e.drawnRect[0]) + it.length);
    e.drawnRect[3] = Held(static_cast<std::int64_t>(e.drawnRect[1]) + it.fontHeight);
    return true;
}

void CTakkuShiiru::DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint /*shift*/) const
{
    // Outlines belong to the preview; without print info, or on a real print run, nothing is
    // drawn.
    if (!info || !info->preview) return;
    device.Save();
    device.SelectColorPen(FormPenStyle::Solid, 0, 0xC00000);
    for (const AtenaItemRec& it : std::span(Set(), kTakkuItemCount)) {
        if (it.kind == 0) continue;
        device.FrameRect({Held(it.left), -Held(it.top), Held(it.right), -Held(it.bottom)});
    }
    device.Restore();
}

void CTakkuShiiru::DrawSheetOutline(IFormDevice& device, const CPrintInfo* info)
{
    if (!info || !info->preview) return;
    device.Save();
    device.SelectPen(FormPenStyle::Dot, 0);
    // Frames the whole grid, filled or not, from the working geometry.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < 2; ++c) {
            const FormPoint o = LabelOrigin(device, r, c);
            device.FrameRect({Held(o.x), -Held(o.y), Held(static_cast<std::int64_t>(o.x) + spec_.width),
                              -Held(static_cast<std::int64_t>(o.y) + spec_.height)});
        }
    device.Restore();
    // Reached in preview only, so FirstLabelOrigin keeps its earlier value through a print run.
    firstLabel_ = LabelOrigin(device, 0, 0);
}

const char* CTakkuShiiru::GetItemName(int kind)
{
    // Converted once and kept for the life of the program, so the returned pointers stay valid.
    // The order is by kind, as the lookup uses kind - 1.
    static const std::string names[kTakkuItemCount] = {Sj("得意先郵便番号"), Sj("得意先住所１"), Sj("得意先住所２"),
                                                       Sj("得意先名"), Sj("部署名")};
    if (kind < 1 || kind > kTakkuItemCount) return nullptr;
    return names[kind - 1].c_str();
}

std::vector<LayoutItemListEntry> CTakkuShiiru::GetItemList() const
{
    std::vector<LayoutItemListEntry> list;
    const AtenaItemRec* set = Set();
    for (int kind = 1; kind <= kTakkuItemCount; ++kind) {
        const bool held = std::any_of(set, set + kTakkuItemCount, [kind](const AtenaItemRec& it) { return it.kind == kind; });
        // The last field is true for a kind absent from the current set, which InsertDefaultItem
        // can put back.
        list.push_back({kind, GetItemName(kind), !held});
    }
    return list;
}

bool CTakkuShiiru::InsertDefaultItem(int kind)
{
    if (kind == 0) return false;
    AtenaItemRec* set = Set();
    const AtenaItemRec* defaults = Defaults();
    for (int slot = 0; slot < kTakkuItemCount; ++slot) {
        // An item returns only to the slot it has in the defaults, and only when that slot is
        // empty, so slot numbers keep their meaning for the editor's index.
        if (defaults[slot].kind != kind || set[slot].kind != 0) continue;
        set[slot] = defaults[slot];
        return true;
    }
    return false;
}

bool CTakkuShiiru::RemoveItem(int kind)
{
    if (kind == 0) return false;
    for (AtenaItemRec& it : std::span(Set(), kTakkuItemCount)) {
        if (it.kind != kind) continue;
        // The slot is blanked, not closed up, so the other items keep their index.
        it = EmptyAtenaItem();
        return true;
    }
    return false;
}
