// The labour-rated material master work area's view. Until its own screen is built it shows the plain work area:
// the background, its name and the menu that closes it.
#pragma once

#include "common/ui/PlaceholderView.h"

class CBugakeZaiHoshuView : public PlaceholderView {
public:
    explicit CBugakeZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent = nullptr) : PlaceholderView(doc, parent) {}
};
