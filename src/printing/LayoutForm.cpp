/*
 * Walks the item records between the device's Save and Restore, skipping slots of kind 0, and
 * frames each box from its position, length and fontHeight.
 */
#include "printing/LayoutForm.h"

void FrameLayoutItems(IFormDevice& device, const LayoutItemRec* items, int count, FormPoint origin)
{
    device.Save();
    device.SelectColorPen(FormPenStyle::Solid, 0, 0xC00000);
    for (int slot = 0; slot < count; ++slot) {
        const LayoutItemRec it = items[slot];
        if (it.kind == 0) continue;
        const int x = origin.x + it.x, y = origin.y + it.y;
        device.FrameRect({x, -y, x + it.length, -(y + it.fontHeight)});
    }
    device.Restore();
}
