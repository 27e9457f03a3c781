// The layout editor's bindings over the one-off documents' forms: the cover sheet shown with a
// one-off document's header and, under the one-piece variants, the statement table of one-off
// documents; the cover page and the envelope as every document shows them. The layouts are the
// ones the one-off print loads.
#pragma once

#include <memory>

#include "printing/LayoutBinding.h"

// The binding of kind 鏡, 表紙 or 封筒; null for other kinds.
std::unique_ptr<ILayoutBinding> MakeTanpyouLayoutBinding(int kind);
