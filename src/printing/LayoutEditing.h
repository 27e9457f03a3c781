// The layout editor's editing arithmetic, free of any window: the items of a layout as the canvas
// sees them, picking and band selection in canvas pixels, the single and multiple drags turned
// into 0.01 mm, alignment, equal sizes and equal spacing, the editing commands' enable states, the
// trackers' handle geometry and the millimetre text of the detail dialog.
//
// Layout items (鏡, 表紙) are placed by x, y, length and font height from the page origin; address
// items (封筒, はがき, ﾀｯｸｼｰﾙ) by the rectangle they were last drawn in (fields drawnRect, 0.01 mm
// from the printable area, y downward).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FormDevice.h"
#include "printing/LayoutCatalogue.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutGeometry.h"

// One entry of a form's item table; kind 0 is an empty slot.
struct LayoutTableEntry {
    int kind = 0;
    int x = 0, y = 0, length = 0, style = 0, fontHeight = 0, fontWidth = 0;
    int rect[4] = {};  // address items: the drawn rectangle
};

// 封筒, はがき and ﾀｯｸｼｰﾙ layouts hold address items.
bool IsAddressLayout(LayoutId id);

// How the canvas maps 0.01 mm to its pixels: the conversion, the origin of layout-item
// coordinates and the printable area's corner on the canvas.
struct LayoutScreenMap {
    LayoutConversion conv;
    FormPoint origin;
    int offsetX = 0, offsetY = 0;
};

// An entry's rectangle in pixels from the printable area's corner (left and top rounded to
// nearest, right and bottom up).
LayoutScreenRect EntryScreenRect(const LayoutTableEntry& e, bool address, const LayoutScreenMap& map);

// The first item (table order) whose rectangle holds the canvas point, edges included; the slot
// takes it as the single selection. False on an empty place.
bool PickLayoutItem(const std::vector<LayoutTableEntry>& table, LayoutId id, const LayoutScreenMap& map, int px,
                    int py, LayoutEditItem& slot);
// Every item wholly inside the band (canvas pixels, any corner order, edges included), in table
// order.
std::vector<LayoutEditItem> SelectLayoutItemsInRect(const std::vector<LayoutTableEntry>& table, LayoutId id,
                                                    const LayoutScreenMap& map, LayoutScreenRect band);

// A finished single drag: `was` the tracker's rectangle before it, `now` after (canvas pixels).
// Moves keep the size in 0.01 mm exactly; an address item's computed edges are held at 32767.
// False when no edge changed.
bool ApplySingleTrackTo(LayoutEditItem& slot, bool address, const LayoutScreenRect& was, const LayoutScreenRect& now,
                        const LayoutScreenMap& map);
// A finished multiple drag: every item moves by the first item's distance from its drag start.
void ApplyMultiMoveTo(LayoutEditItem* items, int count, const LayoutConversion& conv);

// The editing commands of the canvas.
enum LayoutEditCommand {
    kCmdLayoutDetail = 32720,
    kCmdLayoutDelete = 32722,
    kCmdLayoutInsert = 32723,
    kCmdAlignLeft = 32731,
    kCmdAlignRight = 32732,
    kCmdAlignTop = 32733,
    kCmdAlignBottom = 32734,
    kCmdSizeLengthMin = 32735,
    kCmdSizeLengthMax = 32736,
    kCmdSizeHeightMin = 32737,
    kCmdSizeHeightMax = 32738,
    kCmdSizeBothMin = 32739,
    kCmdSizeBothMax = 32740,
    kCmdSpaceVertical = 32741,
    kCmdSpaceHorizontal = 32742,
    kCmdHyoushiFrameOn = 32743,
    kCmdHyoushiFrameOff = 32744,
    kCmdKagamiFrameOn = 32747,
    kCmdKagamiFrameOff = 32748,
    kCmdSealTitles = 32750,
    kCmdSealOption = 32751,
};

// 32731-32734 on the selection; true when any value changed.
bool AlignLayoutItems(LayoutEditItem* items, int count, bool address, int command);
// 32735-32740.
bool EqualSizeLayoutItems(LayoutEditItem* items, int count, bool address, int command);
// 32741 (vertical) and 32742; nothing when the gap would be 0 or less.
bool EqualSpaceLayoutItems(LayoutEditItem* items, int count, bool address, int command);

// What the command states depend on.
struct LayoutEditState {
    bool bound = false;
    LayoutId layoutId = 0;
    int zoom = 0;
    bool changed = false;
    bool single = false;
    int multiCount = 0;
    bool outlines = true;
    bool hyoushiFrame = false;
    bool kagamiFrame = false;
    int underlineWidth = 0;
};
// Enable state and check mark (-1 none, 0 off, 1 on) of a canvas command; false for an id the
// canvas does not answer.
bool LayoutCommandState(int id, const LayoutEditState& s, bool& enabled, int& check);

// The trackers' handle geometry (canvas pixels). Hit codes: 0-3 corners (top-left, top-right,
// bottom-right, bottom-left), 4-7 sides (top, right, bottom, left), 8 inside, -1 nothing.
enum LayoutTrackerStyle { kTrackSolid = 1, kTrackDotted = 2, kTrackHatchedBorder = 4, kTrackHandlesInside = 8,
                          kTrackHandlesOutside = 16, kTrackHatchInside = 32 };
inline constexpr int kTrackerDefaultHandle = 4;

LayoutScreenRect NormalizedRect(LayoutScreenRect r);
// Corners always; the top and bottom strips from 2 pixels of width, the side ones from 2 of height.
int TrackerHandleMask(const LayoutScreenRect& r);
// The rectangle with its handles and border around it.
LayoutScreenRect TrackerTrueRect(const LayoutScreenRect& r, int style, int handleSize);
// Handle `h` (0-7): corner squares, and with outside handles the side strips between them.
LayoutScreenRect TrackerHandleRect(const LayoutScreenRect& r, int style, int handleSize, int h);
int TrackerHitTest(const LayoutScreenRect& r, int style, int handleSize, int px, int py);
// The rectangle while handle `h` is dragged from `start` by (dx, dy): a resize keeps the minimum
// size and, without inversion, cannot turn over; a move (8) keeps the size.
LayoutScreenRect TrackerDragRect(const LayoutScreenRect& start, int h, int dx, int dy, int minW, int minH,
                                 bool allowInvert);

// The detail dialog's millimetre text of a value in 0.01 mm ("%.3d" with a point before the last
// two digits: 5 → "0.05", -5 → "-0.05").
std::string FormatLayoutMm(int value);
// Back to 0.01 mm: a leading "-" keeps its sign, digits to "." are millimetres, up to two digits
// after it the hundredths (a missing second one counts 0, more are not read); nothing for any
// other character.
std::optional<int> ParseLayoutMm(const std::string& text);
// Only digits, "-" and "." (the number fields undo anything else).
bool IsLayoutMmText(const std::string& text);

// One candidate of dialog 207: bit 0 of the flags set when the kind is not placed and may be
// inserted, bit 4 set by the dialog when it was chosen.
struct InsertItemEntry {
    std::int32_t kind = 0;
    std::string name;  // UTF-8
    std::int16_t flags = 0;
};
inline constexpr std::int16_t kInsertFree = 1;
inline constexpr std::int16_t kInsertChosen = 16;

// Dialog 207's grid: one column up to 15 candidates, else as many columns as 15 need.
void LayoutInsertGrid(int count, int& columns, int& rows);

// Where a dialog opened beside a point stands: to the left or above it when it would pass the
// right or bottom edge of `bounds`.
void PlaceBesidePoint(int& x, int& y, int width, int height, const LayoutScreenRect& bounds);
