// The layout editor's bindings of the customer master's address forms (the postcard; the label
// sheet joins them), and the sample customer every layout is shown with.
#pragma once

#include <memory>

#include "printing/LayoutBinding.h"

struct TokuisakiRec;

// The sample addressee: code 1, every text a filler of its field's kind.
void MakeSampleTokuisaki(TokuisakiRec& customer);

// The binding of the postcard (kind はがき); null for other kinds.
std::unique_ptr<ILayoutBinding> MakeAtenaLayoutBinding(int kind);
