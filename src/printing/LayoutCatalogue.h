// The editable layouts: each layout id fixes the form, paper and orientation the layout editor
// binds, its catalogue label and picture, and the paper name shown beside the picture. Also the
// catalogue's own geometry (dialog widths, entry rectangles, the entry under the mouse).
#pragma once

#include <cstdint>
#include <vector>

#include "printing/InsatsuShoshiki.h"

using LayoutId = std::int32_t;

// The five families of layouts, numbered as the catalogue's kinds.
enum LayoutKind { kLayoutKagami = 0, kLayoutHyoushi = 1, kLayoutFuutou = 2, kLayoutHagaki = 3, kLayoutTakku = 4 };

inline constexpr LayoutId kLayoutHagakiId = 32670;
inline constexpr LayoutId kLayoutTakku6Id = 32672;
inline constexpr LayoutId kLayoutTakku7Id = 32673;

struct LayoutIdEntry {
    LayoutId id;
    const char* label;  // UTF-8; the catalogue's text
    int picture;        // ShoshikiThumbnail id
    FormId form;
    int paper;          // paper code
    int orientation;    // 0 横, 1 縦
    const char* paperName;  // UTF-8
};

// The table row of a layout id; null for an id that names no layout.
const LayoutIdEntry* FindLayoutId(LayoutId id);
// The paper-name column; "" for an unknown id.
const char* GetLayoutPaperName(LayoutId id);
// The family of a layout id by its range; -1 outside the five ranges.
int LayoutKindOf(LayoutId id);
// A cleared request with the form, paper and orientation of the id; false (request cleared) for
// an unknown id.
bool LayoutIdToRequest(LayoutId id, InsatsuShijiRec& request);
// The catalogue of a kind, in its order (はがき has its one entry).
std::vector<const LayoutIdEntry*> LayoutCatalogue(int kind);
// "鏡", "表紙", "封筒", "はがき" or "タックシール" (UTF-8); "" for another kind.
const char* LayoutKindName(int kind);

// The catalogue dialog: its width by kind and the height it adds for its entries.
int LayoutMenuWidth(int kind);
int LayoutMenuExtraHeight(int count);

struct LayoutMenuRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool ContainsInside(int x, int y) const { return x > left && x < right && y > top && y < bottom; }
};
struct LayoutMenuEntry {
    const char* label = nullptr;  // UTF-8
    int picture = 0;
    LayoutId layoutId = 0;
    LayoutMenuRect pictureRect;
    LayoutMenuRect labelRect;
};
// The entries of a kind laid out in two columns over a client `clientWidth` wide.
std::vector<LayoutMenuEntry> LayoutMenuEntries(int kind, int clientWidth);
// The entry whose label or picture holds the point (edges excluded); -1 for none.
int LayoutMenuHitTest(const std::vector<LayoutMenuEntry>& entries, int x, int y);
