/*
 * Prints addressees on postcards, with digits across and the other texts down in columns, and
 * serves the layout editor with the same items. LoadLayout fills items_ from the defaults and then
 * the file. PrintPage works out the printable-area offset and passes one row to DrawAddress, which
 * draws each item and stores its rectangle. Outlines and ApplyEditedItems rely on those rectangles
 * and on that offset, so a page has to be drawn before either is used.
 */
#include "customers/HagakiInsatsu.h"

#include <algorithm>
#include <cstring>

#include "common/Folders.h"
#include "common/InsatsuFont.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/LayoutLimits.h"
#include "settings/JishaJouhou.h"

namespace {


// Gives an empty text when the conversion fails.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// An outline's coordinate as the preview device takes it (by value: the items are packed).
int ClampCoord(int v) { return v < 32767 ? v : 32767; }

// The column's width: twice a given font width, else the font height.
int ColumnWidth(const AtenaItemRec& it) { return it.fontWidth != 0 ? 2 * it.fontWidth : it.fontHeight; }

}  // namespace

// Only defaults_ is filled here; items_ gets its values in LoadLayout.
CHagakiInsatsu::CHagakiInsatsu() { SetDefaultItems(defaults_); }

void CHagakiInsatsu::SetDefaultItems(AtenaItemRec* items)
{
    struct D {
        std::int32_t kind, x, y, length, height, style, width;
    };
    // Slots do not follow the kinds: kinds 9, 8, 7 and 6 sit in slots 5 to 8. Code that looks for
    // an item must therefore compare kinds, not use kind - 1 as the slot.
    static constexpr D d[kHagakiItemCount] = {
        {1, 4500, 1500, 4600, 423, 1, 338}, {2, 8112, 3000, 9000, 388, 0, 0}, {3, 7524, 3388, 9000, 388, 0, 0},
        {4, 4754, 3500, 10000, 493, 0, 0},  {5, 3961, 5500, 8000, 458, 0, 0}, {9, 1200, 5300, 8000, 423, 0, 0},
        {8, 1923, 4800, 8000, 352, 0, 0},   {7, 2275, 4500, 8500, 352, 0, 0}, {6, 650, 13000, 2900, 388, 1, 310},
    };
    for (int i = 0; i < kHagakiItemCount; ++i) {
        // The drawn rectangle is left as it is.
        AtenaItemRec& it = items[i];
        it.kind = d[i].kind;
        it.x = d[i].x;
        it.y = d[i].y;
        it.length = d[i].length;
        it.fontHeight = d[i].height;
        it.fontStyle = d[i].style;
        it.fontWidth = d[i].width;
    }
}

std::filesystem::path CHagakiInsatsu::LayoutPath() { return Folders::Master() / Utf8Path("ﾊｶﾞｷﾚｲｱｳﾄ.HLO"); }

void CHagakiInsatsu::LoadLayout()
{
    SetDefaultItems(items_);
    SetDefaultItems(defaults_);
    // The result is not needed: slots that a missing, short or unfitting file does not supply keep
    // the defaults set above.
    ReadAtenaLayout(LayoutPath(), items_, kHagakiItemCount);
    layoutLoaded_ = true;
}

bool CHagakiInsatsu::SaveLayout(const InsatsuShijiRec& /*request*/) const { return WriteAtenaLayout(LayoutPath(), items_, kHagakiItemCount); }

void CHagakiInsatsu::ClearList()
{
    list_.Clear();
    // IsFilled refuses -1, so a preview after this draws no address.
    selected_ = -1;
}

void CHagakiInsatsu::OnPreparePrinting(CPrintInfo& info) const
{
    info.orientation = kOrientPortrait;
    info.paperCode = kPaperHagaki;
    info.directPrinting = true;
}

void CHagakiInsatsu::PrintPage(IFormDevice& device, CPrintInfo* info)
{
    device.SetMappingMode(MappingMode::HiMetric);
    SelectItemFont(device, 0, 370, 0);
    const FormDeviceCaps caps = device.GetCaps();
    const FormPoint off = device.GetPrintingOffset();
    // Turns device pixels into 0.01 mm: an offset of 100 pixels at 600 per inch becomes 100 × 2540
    // / 600 = 423. A resolution of zero gives no offset.
    offset_.x = caps.pixelsPerInchX > 0 ? off.x * 2540 / caps.pixelsPerInchX : 0;
    offset_.y = caps.pixelsPerInchY > 0 ? off.y * 2540 / caps.pixelsPerInchY : 0;
    if (info && info->preview) {
        // The preview shows the selected row and leaves counter_ alone, so looking at a page does
        // not advance the print run.
        if (list_.IsFilled(selected_)) DrawAddress(device, list_.Row(selected_));
        return;
    }
    if (list_.IsFilled(counter_)) DrawAddress(device, list_.Row(counter_));
    // Each printing call uses up one row, filled or not; the call that handles row 99 brings the
    // counter to 100 and ends the run.
    ++counter_;
    if (counter_ >= kAtenaRowCount && info) info->continuePrinting = false;
}

std::string CHagakiInsatsu::OwnText(int kind) const
{
    // Without a company set, record 0 is read afresh at each call.
    const JishaJouhouRec& c = company_ ? *company_ : TheJishaJouhou().Rec(0);
    switch (kind) {
    case 6: {
        const std::string code = JishaFieldText(c, 12);
        // A sample code, so that the sender's boxes show where the digits go.
        return code.empty() ? std::string("1350061") : code;
    }
    case 7: return JishaFieldText(c, 2);
    case 8: return JishaFieldText(c, 3);
    case 9: return JishaFieldText(c, 0);
    default: return {};
    }
}

// Draws every placed item of one addressee. The offset is taken from a copy and only the rectangle
// is written back, so items_ keeps its paper coordinates and repeated drawing does not shift them:
// x 4500 with an offset of 423 is drawn at 4077, and left becomes 4077 while x stays 4500. Skipped
// items keep their earlier rectangle.
void CHagakiInsatsu::DrawAddress(IFormDevice& device, const AtenaRec& row)
{
    device.SetTextAlign(kTextLeft | kTextTop);
    for (AtenaItemRec& item : items_) {
        if (item.kind == 0 || item.x < 0) continue;
        device.Save();
        SelectItemFont(device, item.fontStyle, item.fontHeight, item.fontWidth);
        // The printer cannot reach its unprintable margin: items are placed from the printable area.
        AtenaItemRec it = item;
        it.x -= offset_.x;
        it.y -= offset_.y;
        switch (it.kind) {
        case 1: DrawDigits(device, it, SjisFieldText(row.postalCode)); break;
        case 2: DrawColumn(device, it, SjisFieldText(row.address1)); break;
        case 3: DrawColumn(device, it, SjisFieldText(row.address2)); break;
        case 4: DrawNameColumn(device, it, row); break;
        case 5: DrawColumn(device, it, SjisFieldText(row.department)); break;
        case 6: DrawDigits(device, it, OwnText(6)); break;
        case 7:
        case 8:
        case 9: DrawColumn(device, it, OwnText(it.kind)); break;
        default: break;
        }
        item.left = it.left;
        item.top = it.top;
        item.right = it.right;
        item.bottom = it.bottom;
        device.Restore();
    }
}

void CHagakiInsatsu::DrawDigits(IFormDevice& device, AtenaItemRec& it, const std::string& code) const
{
    // The printed code boxes: a wider gap after the third digit, where the hyphen would be.
    const bool own = it.kind == 6;
    // For kind 1 at 4500 the digits start at 4500, 5190 and 5880, then the wider step puts the
    // fourth at 5880 + 770 = 6650.
    const int afterThird = own ? 500 : 770, step = own ? 400 : 690;
    int pen = it.x, drawn = 0;
    // These bounds stand when the code holds no digit, so the item still has an area in the
    // editor.
    int right = it.x + it.length, bottom = it.y + it.fontHeight;
    for (std::size_t i = 0; i < code.size() && drawn < 7; ++i) {
        const auto c = static_cast<unsigned char>(code[i]);
        // Both bytes of a double-byte character are passed over, so full-width digits are not
        // drawn.
        if (IsSjisLeadByte(c)) {
            ++i;
            continue;
        }
        // A hyphen takes no place: "135-0061" is drawn as seven digits.
        if (c < '0' || c > '9') continue;
        const std::string_view digit(code.data() + i, 1);
        const FormSize ext = device.GetTextExtent(digit);
        // Items measure y downward while the mapping mode counts upward, hence the minus sign here
        // and in the other drawing calls.
        device.TextOut(pen, -it.y, digit);
        right = pen + ext.cx;
        bottom = it.y + ext.cy;
        ++drawn;
        pen += drawn == 3 ? afterThird : step;
    }
    it.left = it.x;
    it.top = it.y;
    it.right = right;
    it.bottom = bottom;
}

// Draws text downward from `pen`, one character at a time, and returns the position below the last
// one. `stopped` is set only when a character no longer fits; it is never cleared here, so the
// caller starts it as false.
int CHagakiInsatsu::DrawColumnText(IFormDevice& device, const AtenaItemRec& it, int pen, const std::string& text,
                                   bool& stopped)
{
    const int x = it.x, w = ColumnWidth(it);
    // Summed in 64 bits so that a large place and length cannot overflow.
    const std::int64_t end = static_cast<std::int64_t>(it.y) + it.length;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool wide = IsSjisLeadByte(c);
        if (wide && i + 1 >= text.size()) break;  // a cut character: nothing to draw
        const std::string_view ch(text.data() + i, wide ? 2 : 1);
        const FormSize ext = device.GetTextExtent(ch);
        // The full height must fit, even for a space or dash that moves on by half. With y 3000
        // and length 9000 the end is 12000: a character 388 high still fits at 11612 but not at
        // 11613.
        if (pen + static_cast<std::int64_t>(ext.cy) > end) {
            stopped = true;
            break;
        }
        if (wide) {
            device.TextOut(x + (w - ext.cx) / 2, -pen, ch);
            pen += ext.cy;
            // Steps over the second byte, which the loop would otherwise read as a character of
            // its own.
            ++i;
        } else if (c == ' ') {
            pen += ext.cy / 2;
        } else if (c == '-') {
            // A dash becomes a short upright stroke in the upper half of its place.
            const FormSize bar = device.GetTextExtent("|");
            // With a height of 400 at pen 3000 the stroke is clipped at 3000 + 200 - 20 = 3180 and
            // the next character starts at 3200, which leaves a gap of 20.
            const FormRect clip{x, -pen, x + w, -(pen + ext.cy / 2 - 20)};
            device.TextOut(x + (w - bar.cx) / 2, -pen, "|", &clip);
            pen += ext.cy / 2;
        } else {
            device.TextOut(x + (w - ext.cx) / 2, -pen, ch);
            pen += ext.cy;
        }
    }
    return pen;
}

void CHagakiInsatsu::DrawColumn(IFormDevice& device, AtenaItemRec& it, const std::string& text)
{
    bool stopped = false;
    int bottom = DrawColumnText(device, it, it.y, text, stopped);
    // An empty column is given the room of 18 full-width characters, or the item's length if that
    // is greater, so it can still be seen and grasped in the editor.
    if (text.empty()) bottom = it.y + 36 * device.GetTextExtent(Sj("漢")).cx / 2;
    it.left = it.x;
    it.top = it.y;
    it.right = it.x + ColumnWidth(it);
    it.bottom = std::max(bottom, it.y + it.length);
}

void CHagakiInsatsu::DrawNameColumn(IFormDevice& device, AtenaItemRec& it, const AtenaRec& row)
{
    bool stopped = false;
    // The honorific follows after a gap of a third of the font height, 164 for the default 493,
    // and shares the name's end limit.
    int pen = DrawColumnText(device, it, it.y, SjisFieldText(row.name), stopped);
    // A name cut short takes no honorific after it.
    if (!stopped) pen = DrawColumnText(device, it, pen + it.fontHeight / 3, SjisFieldText(row.honorific), stopped);
    it.left = it.x;
    it.top = it.y;
    it.right = it.x + ColumnWidth(it);
    it.bottom = std::max(pen, it.y + it.length);
}

// Puts the sample into row 0, replacing what was there, and selects it, since the preview draws
// only the selected row.
void CHagakiInsatsu::BindForEditor(const TokuisakiRec& sample)
{
    list_.Fill(0, sample, keishou_);
    selected_ = 0;
    LoadLayout();
}

bool CHagakiInsatsu::ApplyEditedItems(LayoutEditItem* items, int count)
{
    if (!items) return false;
    bool taken = false;
    for (int i = 0; i < count; ++i) {
        const LayoutEditItem& e = items[i];
        if (e.kind == 0 || e.index < 0 || e.index >= kHagakiItemCount) continue;
        AtenaItemRec& it = items_[e.index];
        // A slot whose kind has changed since the editor took its list is passed over.
        if (it.kind != e.kind) continue;
        const std::int64_t l = e.drawnRect[0], t = e.drawnRect[1], r = e.drawnRect[2], b = e.drawnRect[3];
        // Adds back the offset that DrawAddress took off: a left edge of 4077 with offset 423
        // returns to x 4500.
        it.x = LayoutPlace(l + offset_.x);
        it.y = LayoutPlace(t + offset_.y);
        // The two digit items run across, so their width is the length and their height the font;
        // for columns the two are swapped. The digit items also keep their style.
        if (e.kind == 1 || e.kind == 6) {
            it.length = LayoutPlace(r - l);
            it.fontHeight = LayoutFont(b - t);
        } else {
            it.length = LayoutPlace(b - t);
            it.fontHeight = LayoutFont(r - l);
            it.fontStyle = e.style;
        }
        taken = true;
    }
    return taken;
}

void CHagakiInsatsu::DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint /*shift*/) const
{
    if (!info || !info->preview) return;
    device.Save();
    device.SelectColorPen(FormPenStyle::Solid, 0, 0xC00000);
    for (const AtenaItemRec& it : items_) {
        if (it.kind == 0) continue;
        // Uses the rectangles of the last drawing, limited to 32767 before the sign is turned.
        device.FrameRect({ClampCoord(it.left), -ClampCoord(it.top), ClampCoord(it.right), -ClampCoord(it.bottom)});
    }
    device.Restore();
}

const char* CHagakiInsatsu::GetItemName(int kind)
{
    // Ordered by kind, unlike the slots. The strings are static because the returned pointers go
    // on pointing into them.
    static const std::string names[kHagakiItemCount] = {
        Sj("得意先郵便番号"), Sj("得意先住所１"), Sj("得意先住所２"), Sj("得意先名"),  Sj("部署名"),
        Sj("自社郵便番号"),   Sj("自社住所１"),   Sj("自社住所２"),   Sj("自社名"),
    };
    if (kind < 1 || kind > kHagakiItemCount) return nullptr;
    return names[kind - 1].c_str();
}

std::vector<LayoutItemListEntry> CHagakiInsatsu::GetItemList() const
{
    std::vector<LayoutItemListEntry> list;
    for (int kind = 1; kind <= kHagakiItemCount; ++kind) {
        const bool held =
            std::any_of(std::begin(items_), std::end(items_), [kind](const AtenaItemRec& it) { return it.kind == kind; });
        // The last value is true for a kind that no slot holds, one that can be inserted.
        list.push_back({kind, GetItemName(kind), !held});
    }
    return list;
}

bool CHagakiInsatsu::InsertDefaultItem(int kind)
{
    if (kind == 0) return false;
    bool inserted = false;
    for (int slot = 0; slot < kHagakiItemCount; ++slot) {
        // An item returns only to the slot its default belongs to, and only while that slot is
        // empty: kind 9 goes to slot 5. A kind already placed therefore gives false.
        if (defaults_[slot].kind != kind || items_[slot].kind != 0) continue;
        items_[slot] = defaults_[slot];
        inserted = true;
    }
    return inserted;
}

bool CHagakiInsatsu::RemoveItem(int kind)
{
    // Kind 0 would match a slot that is already empty and report a removal.
    if (kind == 0) return false;
    for (AtenaItemRec& it : items_) {
        if (it.kind != kind) continue;
        const AtenaItemRec empty = EmptyAtenaItem();
        it.kind = empty.kind;
        it.x = empty.x;
        it.y = empty.y;
        // The fields are cleared one by one, so the rectangle of the last drawing stays in the
        // slot.
        it.length = it.fontStyle = it.fontHeight = it.fontWidth = 0;
        return true;
    }
    return false;
}
