/*
 * Keeps the constant table of editable layouts and derives the editor's catalogue from it. A
 * layout id leads to its row, which supplies the form, paper and orientation of a print request.
 * For the menu, the rows of one kind are laid out in two columns as picture and label rectangles,
 * and the hit test turns a mouse position into an index in that same list.
 */
#include "printing/LayoutCatalogue.h"

#include <algorithm>
#include <iterator>

namespace {

// The covers are numbered in catalogue order, 鏡１ to 鏡８.
constexpr LayoutIdEntry kTable[] = {
    {32641, "鏡１（分離型、Ａ４横）", 404, 1, kPaperA4, 0, "Ａ４横"},
    {32642, "鏡２（分離型、Ｂ５横）", 404, 1, kPaperB5, 0, "Ｂ５横"},
    {32643, "鏡３（一体型、Ａ４横）", 405, 2, kPaperA4, 0, "Ａ４横"},
    {32644, "鏡４（一体型、Ｂ５横）", 405, 2, kPaperB5, 0, "Ｂ５横"},
    {32645, "鏡５（分離型、Ａ４縦）", 419, 3, kPaperA4, 1, "Ａ４縦"},
    {32646, "鏡６（分離型、Ｂ５縦）", 419, 3, kPaperB5, 1, "Ｂ５縦"},
    {32647, "鏡７（一体型、Ａ４縦）", 406, 4, kPaperA4, 1, "Ａ４縦"},
    {32648, "鏡８（一体型、Ｂ５縦）", 406, 4, kPaperB5, 1, "Ｂ５縦"},
    {32651, "表紙１（Ａ４横）", 410, 7, kPaperA4, 0, "Ａ４横"},
    {32652, "表紙２（Ｂ５横）", 410, 7, kPaperB5, 0, "Ｂ５横"},
    {32653, "表紙３（Ａ４縦）", 411, 8, kPaperA4, 1, "Ａ４縦"},
    {32654, "表紙４（Ｂ５縦）", 411, 8, kPaperB5, 1, "Ｂ５縦"},
    {32661, "封筒１(角２ 横置き横書き)", 413, 30, kPaperKaku2, 0, "角２ 横置"},
    {32662, "封筒２(角３ 横置き横書き)", 413, 30, kPaperKaku3, 0, "角３ 横置"},
    {32663, "封筒３(角２ 縦置き縦書き)", 412, 31, kPaperKaku2, 1, "角２ 縦置"},
    {32664, "封筒４(角３ 縦置き縦書き)", 412, 31, kPaperKaku3, 1, "角３ 縦置"},
    {32665, "封筒５(長３ 縦置き縦書き)", 412, 31, kPaperChou3, 1, "長３ 縦置"},
    {32666, "封筒６(角２ 縦置き横書き)", 414, 32, kPaperKaku2, 1, "角２ 縦置"},
    {32667, "封筒７(角３ 縦置き横書き)", 414, 32, kPaperKaku3, 1, "角３ 縦置"},
    {32668, "封筒８(長３ 横置き横書き)", 413, 30, kPaperChou3, 0, "長３ 横置"},
    {32670, "はがき 縦", 416, 34, kPaperHagaki, 1, "はがき 縦"},
    {32672, "ﾀｯｸｼｰﾙ(A4 縦６×横２)", 417, 29, kPaperTackSeal, 1, "ﾀｯｸｼｰﾙ"},
    {32673, "ﾀｯｸｼｰﾙ(A4 縦７×横２)", 418, 29, kPaperTackSeal, 1, "ﾀｯｸｼｰﾙ"},
};

// Height of one menu row: a picture of 64 plus a gap of 7 above it.
constexpr int kEntryPitch = 71;

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed.
const LayoutIdEntry* FindLayoutId(LayoutId id)
{
    for (const LayoutIdEntry& e : kTable)
        if (e.id == id) return &e;
    return nullptr;
}

const char* GetLayoutPaperName(LayoutId id)
{
    const LayoutIdEntry* e = FindLayoutId(id);
    return e ? e->paperName : "";
}

// Goes by number range and not by the table, so ids between the ranges, such as 32650, give -1. A
// row added outside these ranges would be found by id but appear in no catalogue.
int LayoutKindOf(LayoutId id)
{
    if (id >= 32641 && id <= 32648) return kLayoutKagami;
    if (id >= 32651 && id <= 32654) return kLayoutHyoushi;
    if (id >= 32661 && id <= 32668) return kLayoutFuutou;
    if (id == kLayoutHagakiId) return kLayoutHagaki;
    if (id == kLayoutTakku6Id || id == kLayoutTakku7Id) return kLayoutTakku;
    return -1;
}

bool LayoutIdToRequest(LayoutId id, InsatsuShijiRec& request)
{
    // Cleared before the lookup, so an unknown id leaves no values from an earlier request behind.
    // The name and paper text also stay empty for the caller to fill.
    request = InsatsuShijiRec{};
    const LayoutIdEntry* e = FindLayoutId(id);
    if (!e) return false;
    request.form = e->form;
    request.paper = static_cast<std::int16_t>(e->paper);
    request.orientation = static_cast<std::int16_t>(e->orientation);
    return true;
}

std::vector<const LayoutIdEntry*> LayoutCatalogue(int kind)
{
    std::vector<const LayoutIdEntry*> out;
    for (const LayoutIdEntry& e : kTable)
        if (LayoutKindOf(e.id) == kind) out.push_back(&e);
    return out;
}

const char* LayoutKindName(int kind)
{
    static constexpr const char* kNames[] = {"鏡", "表紙", "封筒", "はがき", "タックシール"};
    // The names stand in LayoutKind order. The bounds test lets the -1 of LayoutKindOf be passed
    // straight in.
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "";
}

int LayoutMenuWidth(int kind)
{
    switch (kind) {
    case kLayoutHyoushi: return 446;
    case kLayoutFuutou: return 574;
    default: return 510;
    }
}

// Rounds up to whole rows of two: 3 entries need 2 rows, or 142.
int LayoutMenuExtraHeight(int count) { return (count + 1) / 2 * kEntryPitch; }

std::vector<LayoutMenuEntry> LayoutMenuEntries(int kind, int clientWidth)
{
    std::vector<LayoutMenuEntry> out;
    const int half = clientWidth / 2;
    int i = 0;
    for (const LayoutIdEntry* e : LayoutCatalogue(kind)) {
        // Entries run left to right, then down. With a client 510 wide, entry 3 falls in column 1,
        // row 1: its picture spans 262 to 326 across and 78 to 142 down, its label 333 to 503 and
        // 97 to 123.
        const int col = i % 2, row = i / 2;
        LayoutMenuEntry m;
        m.label = e->label;
        m.picture = e->picture;
        m.layoutId = e->id;
        m.pictureRect = {col * half + 7, row * kEntryPitch + 7, col * half + 71, row * kEntryPitch + 71};
        m.labelRect = {col * half + 78, row * kEntryPitch + 26, (col + 1) * half - 7, row * kEntryPitch + 52};
        out.push_back(m);
        ++i;
    }
    return out;
}

int LayoutMenuHitTest(const std::vector<LayoutMenuEntry>& entries, int x, int y)
{
    // The result indexes the list passed in, and its layoutId gives the layout. A point in the gap
    // between picture and label hits nothing.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].labelRect.ContainsInside(x, y) || entries[i].pictureRect.ContainsInside(x, y))
            return static_cast<int>(i);
    return -1;
}
