/*
 * Converts between a form's item table, edit items and canvas pixels, and applies the editor's
 * commands to the edit items. Picking and band selection project the occupied entries through the
 * LayoutScreenMap and copy hits into LayoutEditItem, keeping the table index. The single drag
 * compares pixel rectangles from before and after and writes 0.01 mm values back; alignment,
 * sizing and spacing work on those values and leave screenRect as it was. Address items carry
 * their geometry in drawnRect, other items in x, y, length and height, which is why an address
 * flag runs through the code. No function keeps state between calls.
 */
#include "printing/LayoutEditing.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// A computed edge of an address item stays within what its record keeps.
constexpr int kAddressEdgeLimit = 32767;

// Caps the upper side only; negative edges pass unchanged.
int Held(int v) { return std::min(v, kAddressEdgeLimit); }

// All four edges count as inside, unlike TrackerHitTest, which leaves out the right and bottom
// ones.
bool Contains(const LayoutScreenRect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Adds back the offset that picking and band selection subtract, so screenRect ends up in canvas
// pixels.
void PutScreenRect(LayoutEditItem& e, const LayoutScreenRect& r, const LayoutScreenMap& map)
{
    e.screenRect[0] = r.left + map.offsetX;
    e.screenRect[1] = r.top + map.offsetY;
    e.screenRect[2] = r.right + map.offsetX;
    e.screenRect[3] = r.bottom + map.offsetY;
}

// Font height and width become the item's height and width, and index ties it to its table slot.
// screenRect is left for PutScreenRect to fill.
LayoutEditItem EditItemOf(const LayoutTableEntry& t, int index, LayoutId id)
{
    LayoutEditItem e;
    e.layoutId = id;
    e.kind = t.kind;
    e.x = t.x;
    e.y = t.y;
    e.height = t.fontHeight;
    e.length = t.length;
    e.style = t.style;
    e.width = t.fontWidth;
    std::copy(std::begin(t.rect), std::end(t.rect), std::begin(e.drawnRect));
    e.index = index;
    return e;
}

// A distance in pixels to 0.01 mm, rounded alike both ways.
int DistanceX(const LayoutConversion& c, int d) { return d == 0 ? 0 : d < 0 ? -c.ScreenToMmX(-d) : c.ScreenToMmX(d); }
// The conversion adds half a unit and truncates toward zero, which rounds negative values
// differently. Converting the magnitude and restoring the sign makes -7 pixels the exact opposite
// of 7.
int DistanceY(const LayoutConversion& c, int d) { return d == 0 ? 0 : d < 0 ? -c.ScreenToMmY(-d) : c.ScreenToMmY(d); }

// The edges an alignment or spacing moves: the key edge, and the opposite one of an address item.
struct Axis {
    // Points into the edit item itself, so a write through it changes the item; an Axis must not
    // outlive that item.
    std::int32_t* key;
    std::int32_t* opposite;  // null for layout items
    std::int32_t size;
};
Axis AxisOf(LayoutEditItem& e, bool address, bool vertical)
{
    if (address) {
        if (vertical) return {&e.drawnRect[1], &e.drawnRect[3], e.drawnRect[3] - e.drawnRect[1]};
        return {&e.drawnRect[0], &e.drawnRect[2], e.drawnRect[2] - e.drawnRect[0]};
    }
    if (vertical) return {&e.y, nullptr, e.height};
    return {&e.x, nullptr, e.length};
}
// Moves the key edge to `v`; an address item's opposite edge follows. True when it moved.
bool MoveKey(const Axis& a, std::int32_t v)
{
    if (*a.key == v) return false;
    // The distance needs the old key value, so the opposite edge moves before the key is
    // overwritten.
    if (a.opposite) *a.opposite += v - *a.key;
    *a.key = v;
    return true;
}

}  // namespace

bool IsAddressLayout(LayoutId id)
{
    const int kind = LayoutKindOf(id);
    return kind == kLayoutFuutou || kind == kLayoutHagaki || kind == kLayoutTakku;
}

LayoutScreenRect EntryScreenRect(const LayoutTableEntry& e, bool address, const LayoutScreenMap& map)
{
    if (address) {
        return {map.conv.MmToScreenX(e.rect[0], false), map.conv.MmToScreenY(e.rect[1], false),
                map.conv.MmToScreenX(e.rect[2], true), map.conv.MmToScreenY(e.rect[3], true)};
    }
    // Position and size are added in 0.01 mm before the conversion, so the far edge is rounded
    // once and not as the sum of two rounded parts.
    const int x = e.x + map.origin.x, y = e.y + map.origin.y;
    return {map.conv.MmToScreenX(x, false), map.conv.MmToScreenY(y, false), map.conv.MmToScreenX(x + e.length, true),
            map.conv.MmToScreenY(y + e.fontHeight, true)};
}

bool PickLayoutItem(const std::vector<LayoutTableEntry>& table, LayoutId id, const LayoutScreenMap& map, int px,
                    int py, LayoutEditItem& slot)
{
    const bool address = IsAddressLayout(id);
    // Entry rectangles are measured from the printable area's corner, so the canvas point is
    // brought there first.
    const int x = px - map.offsetX, y = py - map.offsetY;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const LayoutTableEntry& t = table[static_cast<std::size_t>(i)];
        if (t.kind == 0) continue;
        const LayoutScreenRect r = EntryScreenRect(t, address, map);
        if (!Contains(r, x, y)) continue;
        // The slot is written only on a hit; after a miss it still holds its former item.
        slot = EditItemOf(t, i, id);
        PutScreenRect(slot, r, map);
        return true;
    }
    return false;
}

std::vector<LayoutEditItem> SelectLayoutItemsInRect(const std::vector<LayoutTableEntry>& table, LayoutId id,
                                                    const LayoutScreenMap& map, LayoutScreenRect band)
{
    // The corners are put in order first, because the containment test below needs left <= right
    // and top <= bottom.
    band = NormalizedRect(band);
    band = {band.left - map.offsetX, band.top - map.offsetY, band.right - map.offsetX, band.bottom - map.offsetY};
    const bool address = IsAddressLayout(id);
    std::vector<LayoutEditItem> chosen;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const LayoutTableEntry& t = table[static_cast<std::size_t>(i)];
        if (t.kind == 0) continue;
        const LayoutScreenRect r = EntryScreenRect(t, address, map);
        if (r.left < band.left || r.top < band.top || r.right > band.right || r.bottom > band.bottom) continue;
        LayoutEditItem e = EditItemOf(t, i, id);
        // Address items get position and size from the drawn rectangle: {100, 200, 400, 260} gives
        // x 100, y 200, length 300 and height 60. PickLayoutItem keeps the entry's own values in
        // these fields.
        if (address) {
            e.x = t.rect[0];
            e.y = t.rect[1];
            e.height = t.rect[3] - t.rect[1];
            e.length = t.rect[2] - t.rect[0];
        }
        PutScreenRect(e, r, map);
        chosen.push_back(e);
    }
    return chosen;
}

// Edges are compared in pixels and an unmoved edge is not converted, so it keeps its exact stored
// value and picks up no rounding from a trip through pixels.
bool ApplySingleTrackTo(LayoutEditItem& slot, bool address, const LayoutScreenRect& was, const LayoutScreenRect& now,
                        const LayoutScreenMap& map)
{
    const int a = was.left, b = was.top, c = was.right, d = was.bottom;
    const int l = now.left, t = now.top, r = now.right, bt = now.bottom;
    const int f = map.offsetX, h = map.offsetY;
    const LayoutConversion& cv = map.conv;
    bool changed = false;
    if (address) {
        std::int32_t* R = slot.drawnRect;
        const int oldW = R[2] - R[0], oldH = R[3] - R[1];
        // Right and bottom go first, because a pure move derives the opposite edges from their new
        // values.
        if (r != c) {
            R[2] = Held(cv.ScreenToMmX(r - f));
            changed = true;
        }
        if (l != a) {
            // An equal pixel width means a move, so left follows the new right at the old width:
            // edges 1000 and 1500 with a new right of 1730 give left 1230. The width also survives
            // when the right edge was held at the limit.
            R[0] = r - l == c - a ? R[2] - oldW : Held(cv.ScreenToMmX(l - f));
            changed = true;
        }
        if (bt != d) {
            R[3] = Held(cv.ScreenToMmY(bt - h));
            changed = true;
        }
        if (t != b) {
            R[1] = bt - t == d - b ? R[3] - oldH : Held(cv.ScreenToMmY(t - h));
            changed = true;
        }
        return changed;
    }
    // The old position is kept because the size steps below need to know how far x and y moved.
    const int oldX = slot.x, oldY = slot.y;
    if (l != a) {
        slot.x = cv.ScreenToMmX(l - f) - map.origin.x;
        changed = true;
    }
    if (t != b) {
        slot.y = cv.ScreenToMmY(t - h) - map.origin.y;
        changed = true;
    }
    if (bt - t != d - b) {
        // If the bottom stood still, the top was dragged and the height takes up the change in y:
        // y from 1000 to 900 turns height 500 into 600, so the bottom stays at 1500. Otherwise the
        // new bottom is converted and measured from y, which must already be updated.
        slot.height = bt == d ? slot.height + oldY - slot.y : cv.ScreenToMmY(bt - h) - map.origin.y - slot.y;
        changed = true;
    }
    // A pure move leaves the pixel width equal, so length is not recomputed and cannot drift.
    if (r - l != c - a) {
        slot.length = r == c ? slot.length + oldX - slot.x : cv.ScreenToMmX(r - f) - map.origin.x - slot.x;
        changed = true;
    }
    return changed;
}

void ApplyMultiMoveTo(LayoutEditItem* items, int count, const LayoutConversion& conv)
{
    if (!items || count <= 0) return;
    // The distance is converted once and added to all items, so the gaps between them stay exact;
    // converting item by item could round them apart.
    const int mx = DistanceX(conv, items[0].screenRect[0] - items[0].dragStartRect[0]);
    const int my = DistanceY(conv, items[0].screenRect[1] - items[0].dragStartRect[1]);
    for (int i = 0; i < count; ++i) {
        LayoutEditItem& e = items[i];
        // Both x, y and drawnRect are shifted, so the caller need not say whether these are
        // address items.
        e.x += mx;
        e.drawnRect[0] += mx;
        e.drawnRect[2] += mx;
        e.y += my;
        e.drawnRect[1] += my;
        e.drawnRect[3] += my;
    }
}

bool AlignLayoutItems(LayoutEditItem* items, int count, bool address, int command)
{
    if (!items || count < 2) return false;
    const bool vertical = command == kCmdAlignTop || command == kCmdAlignBottom;
    const bool farEdge = command == kCmdAlignRight || command == kCmdAlignBottom;
    if (!vertical && !farEdge && command != kCmdAlignLeft) return false;
    // The edge each item is measured by: near (left, top) or far (right, bottom).
    auto edge = [&](LayoutEditItem& e) -> std::int64_t {
        const Axis a = AxisOf(e, address, vertical);
        // Widened to 64 bits so that key plus size cannot overflow.
        return farEdge ? static_cast<std::int64_t>(*a.key) + a.size : *a.key;
    };
    std::int64_t target = edge(items[0]);
    for (int i = 1; i < count; ++i) target = farEdge ? std::max(target, edge(items[i])) : std::min(target, edge(items[i]));
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const Axis a = AxisOf(items[i], address, vertical);
        // Items keep their size. With right edges at 300 and 500 the target is 500, and an item
        // 120 long gets key 380.
        const std::int64_t key = farEdge ? target - a.size : target;
        // MoveKey stands before the || so that it still runs once changed is true.
        changed = MoveKey(a, static_cast<std::int32_t>(key)) || changed;
    }
    return changed;
}

bool EqualSizeLayoutItems(LayoutEditItem* items, int count, bool address, int command)
{
    if (!items || count < 2 || command < kCmdSizeLengthMin || command > kCmdSizeBothMax) return false;
    auto lengthOf = [&](const LayoutEditItem& e) { return address ? e.drawnRect[2] - e.drawnRect[0] : e.length; };
    auto heightOf = [&](const LayoutEditItem& e) { return address ? e.drawnRect[3] - e.drawnRect[1] : e.height; };
    int minL = INT_MAX, maxL = INT_MIN, minH = INT_MAX, maxH = INT_MIN;
    for (int i = 0; i < count; ++i) {
        minL = std::min(minL, lengthOf(items[i]));
        maxL = std::max(maxL, lengthOf(items[i]));
        minH = std::min(minH, heightOf(items[i]));
        maxH = std::max(maxH, heightOf(items[i]));
    }
    // A smallest size of 0 or less therefore also leaves that dimension alone.
    int newL = 0, newH = 0;  // 0: unchanged
    switch (command) {
    case kCmdSizeLengthMin: newL = minL; break;
    case kCmdSizeLengthMax: newL = maxL; break;
    case kCmdSizeHeightMin: newH = minH; break;
    case kCmdSizeHeightMax: newH = maxH; break;
    case kCmdSizeBothMin: newL = minL, newH = minH; break;
    // The range check at the top leaves just kCmdSizeBothMax for this case.
    default: newL = maxL, newH = maxH; break;
    }
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        LayoutEditItem& e = items[i];
        if (address) {
            // The top-left corner stays; every applied size counts, as the address forms take
            // the whole rectangle back.
            if (newL > 0) {
                e.drawnRect[2] = e.drawnRect[0] + newL;
                changed = true;
            }
            if (newH > 0) {
                e.drawnRect[3] = e.drawnRect[1] + newH;
                changed = true;
            }
            continue;
        }
        if (newL > 0 && e.length != newL) {
            e.length = newL;
            changed = true;
        }
        if (newH > 0 && e.height != newH) {
            e.height = newH;
            changed = true;
        }
    }
    return changed;
}

bool EqualSpaceLayoutItems(LayoutEditItem* items, int count, bool address, int command)
{
    // Two items have a single gap with nothing to even out, so at least three are needed.
    if (!items || count < 3 || (command != kCmdSpaceVertical && command != kCmdSpaceHorizontal)) return false;
    const bool vertical = command == kCmdSpaceVertical;
    std::vector<int> order;
    std::int64_t lo = 0, hi = 0, total = 0;
    for (int i = 0; i < count; ++i) {
        const Axis a = AxisOf(items[i], address, vertical);
        const std::int64_t key = *a.key, end = key + a.size;
        lo = i == 0 ? key : std::min(lo, key);
        // The farthest end is tracked separately, since a long item may reach beyond the one with
        // the greatest key.
        hi = i == 0 ? end : std::max(hi, end);
        total += a.size;
        order.push_back(i);
    }
    // Equal keys keep their selection order.
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) {
        return *AxisOf(items[p], address, vertical).key < *AxisOf(items[q], address, vertical).key;
    });
    // Three items of 100 spanning 0 to 500 leave (500 - 300 - 0) / 2 = 100 and land at 0, 200 and
    // 400. The division drops the remainder, so the last item can end slightly short of hi.
    const std::int64_t gap = (hi - total - lo) / (count - 1);
    // Tested before the first move, so a refusal leaves the items as they were.
    if (gap <= 0) return false;
    bool changed = false;
    std::int64_t p = lo;
    for (int i : order) {
        const Axis a = AxisOf(items[i], address, vertical);
        changed = MoveKey(a, static_cast<std::int32_t>(p)) || changed;
        p += a.size + gap;
    }
    return changed;
}

bool LayoutCommandState(int id, const LayoutEditState& s, bool& enabled, int& check)
{
    // Both outputs are reset first, so a branch sets just what differs. The return value tells
    // that the id is known; a disabled command still returns true.
    check = -1;
    enabled = false;
    const int kind = s.bound ? LayoutKindOf(s.layoutId) : -1;
    switch (id) {
    case 2191:
    case 2192:
    // Ids 2191 to 2193 map to zoom 0 to 2, and the command of the current zoom is disabled.
    case 2193: enabled = s.bound && s.zoom != id - 2191; return true;
    case kCmdLayoutDetail:
    case kCmdLayoutDelete: enabled = s.bound && s.single; return true;
    case kCmdLayoutInsert: enabled = s.bound; return true;
    case 32724:
    case 32725: enabled = s.bound && s.changed; return true;
    case kCmdHyoushiFrameOn:
    case kCmdHyoushiFrameOff:
        enabled = kind == kLayoutHyoushi;
        // Comparing the flag with "is this the On command" marks exactly one of the pair: flag
        // false with the Off id is false == false, so check becomes 1. While disabled, check stays
        // -1.
        if (enabled) check = s.hyoushiFrame == (id == kCmdHyoushiFrameOn) ? 1 : 0;
        return true;
    case 32745:
    case 32746:
        enabled = true;
        check = s.outlines == (id == 32745) ? 1 : 0;
        return true;
    case kCmdKagamiFrameOn:
    case kCmdKagamiFrameOff:
        enabled = kind == kLayoutKagami;
        if (enabled) check = s.kagamiFrame == (id == kCmdKagamiFrameOn) ? 1 : 0;
        return true;
    case kCmdSealTitles: enabled = kind == kLayoutKagami; return true;
    case 31135:
    case 31136:
    case 31137:
        enabled = true;
        check = s.underlineWidth == id - 31135 ? 1 : 0;
        return true;
    default: break;
    }
    // The align and size ids form one unbroken range and need two items, matching the count tests
    // in AlignLayoutItems and EqualSizeLayoutItems.
    if (id >= kCmdAlignLeft && id <= kCmdSizeBothMax) {
        enabled = s.bound && s.multiCount > 1;
        return true;
    }
    if (id == kCmdSpaceVertical || id == kCmdSpaceHorizontal) {
        enabled = s.bound && s.multiCount > 2;
        return true;
    }
    return false;
}

// Each axis is put in order by itself, so a rectangle turned over in one direction keeps the other
// as it is.
LayoutScreenRect NormalizedRect(LayoutScreenRect r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

int TrackerHandleMask(const LayoutScreenRect& r)
{
    int mask = 0x0F;
    // Bit n stands for handle n: 0x50 is top and bottom (4 and 6), 0xA0 is right and left (5 and
    // 7). The absolute value lets a turned-over rectangle count too.
    if (std::abs(r.Width()) >= 2) mask |= 0x50;
    if (std::abs(r.Height()) >= 2) mask |= 0xA0;
    return mask;
}

LayoutScreenRect TrackerTrueRect(const LayoutScreenRect& r, int style, int handleSize)
{
    LayoutScreenRect t = NormalizedRect(r);
    int grow = 0;
    // Outside handles of 4 pixels with a solid border grow the rectangle by 3 + 1 = 4 on each
    // side.
    if (style & (kTrackHandlesOutside | kTrackHatchedBorder)) grow += handleSize - 1;
    if (style & (kTrackSolid | kTrackDotted)) grow += 1;
    return {t.left - grow, t.top - grow, t.right + grow, t.bottom + grow};
}

LayoutScreenRect TrackerHandleRect(const LayoutScreenRect& r, int style, int handleSize, int h)
{
    LayoutScreenRect b = NormalizedRect(r);
    int grow = 0;
    if (style & (kTrackSolid | kTrackDotted)) grow += 1;
    // With outside handles this is the growth TrackerTrueRect uses, so they reach its outer edge.
    // A hatched border without them does not shift the handles.
    if (style & kTrackHandlesOutside) grow += handleSize - 1;
    b = {b.left - grow, b.top - grow, b.right + grow, b.bottom + grow};
    const int s = handleSize;
    // Outside side handles are strips filling the space between the corner squares; the remaining
    // cases give squares.
    if ((style & kTrackHandlesOutside) && h >= 4) {
        switch (h) {
        case 4: return {b.left + s, b.top, b.right - s, b.top + s};
        case 5: return {b.right - s, b.top + s, b.right, b.bottom - s};
        case 6: return {b.left + s, b.bottom - s, b.right - s, b.bottom};
        default: return {b.left, b.top + s, b.left + s, b.bottom - s};
        }
    }
    // Centres a side handle: a width of 20 with handle size 4 puts it 8 pixels from the left.
    const int cx = b.left + (b.Width() - s) / 2, cy = b.top + (b.Height() - s) / 2;
    int x = b.left, y = b.top;
    switch (h) {
    case 0: break;
    case 1: x = b.right - s; break;
    case 2: x = b.right - s, y = b.bottom - s; break;
    case 3: y = b.bottom - s; break;
    case 4: x = cx; break;
    case 5: x = b.right - s, y = cy; break;
    case 6: x = cx, y = b.bottom - s; break;
    default: y = cy; break;
    }
    return {x, y, x + s, y + s};
}

int TrackerHitTest(const LayoutScreenRect& r, int style, int handleSize, int px, int py)
{
    const LayoutScreenRect t = TrackerTrueRect(r, style, handleSize);
    if (px < t.left || px >= t.right || py < t.top || py >= t.bottom) return -1;
    if (style & (kTrackHandlesInside | kTrackHandlesOutside)) {
        const int mask = TrackerHandleMask(r);
        // Corners have the lowest numbers, so where handles overlap on a small rectangle the
        // corner wins.
        for (int h = 0; h < 8; ++h) {
            if (!(mask & (1 << h))) continue;
            const LayoutScreenRect hr = TrackerHandleRect(r, style, handleSize, h);
            if (px >= hr.left && px < hr.right && py >= hr.top && py < hr.bottom) return h;
        }
    }
    // Border pixels without a handle also count as inside, as does the whole true rectangle when
    // no handle style is set.
    return 8;
}

LayoutScreenRect TrackerDragRect(const LayoutScreenRect& start, int h, int dx, int dy, int minW, int minH,
                                 bool allowInvert)
{
    LayoutScreenRect r = start;
    if (h == 8) return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // A corner handle sets one horizontal and one vertical flag, a side handle a single one; the
    // other edges stay put.
    const bool left = h == 0 || h == 3 || h == 7, right = h == 1 || h == 2 || h == 5;
    const bool top = h == 0 || h == 1 || h == 4, bottom = h == 2 || h == 3 || h == 6;
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    // The minimum size, measured with its sign unless the rectangle may turn over.
    auto keep = [allowInvert](int& moved, int opposite, int size, int minimum, bool movedIsLow) {
        const int abs = allowInvert ? std::abs(size) : size;
        if (abs >= minimum) return;
        const int sign = allowInvert && size < 0 ? -1 : 1;
        // With left 10, right 50, minimum 5 and no inversion, dragging left by 60 gives width -20,
        // so left returns to 45. With inversion, dragging it by 42 gives width -2, and the
        // negative sign puts left at 55, beyond the right edge.
        moved = movedIsLow ? opposite - sign * minimum : opposite + sign * minimum;
    };
    if (left) keep(r.left, r.right, r.Width(), minW, true);
    if (right) keep(r.right, r.left, r.Width(), minW, false);
    if (top) keep(r.top, r.bottom, r.Height(), minH, true);
    if (bottom) keep(r.bottom, r.top, r.Height(), minH, false);
    return r;
}

std::string FormatLayoutMm(int value)
{
    // The same as printing "%.3d" and putting a point before the last two digits.
    const long long a = std::llabs(static_cast<long long>(value));
    char text[32];
    // The sign is printed apart because -5 / 100 is 0 and would lose it.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", a / 100, a % 100);
    return text;
}

std::optional<int> ParseLayoutMm(const std::string& text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::int64_t whole = 0;
    bool digits = false;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // The cap stops long input from overflowing; times 100 it still exceeds INT_MAX, so such a
        // number ends at the limit below.
        whole = std::min<std::int64_t>(whole * 10 + (text[i] - '0'), 100000000);
        digits = true;
    }
    int hundredths = 0;
    if (i < text.size()) {  // the point
        ++i;
        for (int n = 0; n < 2 && i < text.size(); ++n, ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            // The first digit counts tens: "12.5" gives 1200 + 50 = 1250, and "12.345" gives 1234.
            hundredths += (text[i] - '0') * (n == 0 ? 10 : 1);
            digits = true;
        }
    }
    // A text without a digit says no number at all.
    if (!digits) return std::nullopt;
    const std::int64_t v = std::min<std::int64_t>(whole * 100 + hundredths, INT_MAX);
    return static_cast<int>(negative ? -v : v);
}

bool IsLayoutMmText(const std::string& text)
{
    // Characters are tested, not their order: an empty text and "1-2" pass here, though
    // ParseLayoutMm returns nothing for them.
    return std::all_of(text.begin(), text.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'; });
}

void LayoutInsertGrid(int count, int& columns, int& rows)
{
    if (count <= 0) {
        columns = rows = 0;
        return;
    }
    if (count <= 15) {
        columns = 1;
        rows = count;
        return;
    }
    // Both divisions round up: 31 candidates take 3 columns and 11 rows.
    columns = (count + 14) / 15;
    rows = (count + columns - 1) / columns;
}

void PlaceBesidePoint(int& x, int& y, int width, int height, const LayoutScreenRect& bounds)
{
    // Each axis flips by itself, and a dialog ending exactly on the edge stays. With x 900, width
    // 200 and a right edge of 1000, x becomes 700.
    if (x + width > bounds.right) x -= width;
    if (y + height > bounds.bottom) y -= height;
}
