// The layout editor's bindings of the estimate's user-placed forms: the cover sheet (with the
// summary's heading under the one-piece variants), the cover page and the envelope.
#pragma once

#include <memory>

#include "printing/LayoutBinding.h"

// The binding of kind 鏡, 表紙 or 封筒; null for other kinds.
std::unique_ptr<ILayoutBinding> MakeSekisanLayoutBinding(int kind);
