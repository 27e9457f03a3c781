// The layout editor's bindings of the customer master's address forms: the postcard and the
// label sheet.
#pragma once

#include <memory>

#include "printing/LayoutBinding.h"

// The binding of the postcard (kind はがき); null for other kinds.
std::unique_ptr<ILayoutBinding> MakeAtenaLayoutBinding(int kind);
