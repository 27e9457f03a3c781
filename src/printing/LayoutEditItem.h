// An item under edit in the layout editor: the canvas fills it, the trackers move it, and the
// forms take the placement back from it. Fields 13 to 28 are the canvas's own work fields.
#pragma once

#include <cstdint>

struct LayoutEditItem {
    std::int32_t layoutId = 0;
    std::int32_t kind = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t height = 0;  // the item's font height
    std::int32_t length = 0;
    std::int32_t style = 0;   // font style
    std::int32_t width = 0;   // font width
    std::int32_t drawnRect[4] = {};     // address items: last drawn rectangle
    std::int32_t screenRect[4] = {};
    std::int32_t dragStartRect[4] = {};
    std::int32_t lastStepRect[4] = {};
    std::int32_t dragDrawnRect[4] = {};
    std::int32_t index = 0;  // slot in the form's item table
};
static_assert(sizeof(LayoutEditItem) == 29 * 4);

// One entry of a form's item list for the editor's insert menu.
struct LayoutItemListEntry {
    std::int32_t kind = 0;
    const char* name = nullptr;  // CP932
    bool absent = false;         // no slot holds the kind
};
