// The layout editor's table entries made from the forms' own records.
#pragma once

#include "printing/LayoutEditing.h"

// A table entry from a form's record (the seven layout fields) and, for address items, the
// rectangle the item was drawn in.
template <class Rec>
LayoutTableEntry TableEntryOf(const Rec& it)
{
    LayoutTableEntry e;
    e.kind = it.kind;
    e.x = it.x;
    e.y = it.y;
    e.length = it.length;
    e.style = it.fontStyle;
    e.fontHeight = it.fontHeight;
    e.fontWidth = it.fontWidth;
    return e;
}
template <class Rec>
LayoutTableEntry DrawnTableEntryOf(const Rec& it)
{
    LayoutTableEntry e = TableEntryOf(it);
    e.rect[0] = it.left;
    e.rect[1] = it.top;
    e.rect[2] = it.right;
    e.rect[3] = it.bottom;
    return e;
}
