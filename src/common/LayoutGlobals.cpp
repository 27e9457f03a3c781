#include "common/LayoutGlobals.h"

double DefaultGridRowHeight = 18.0;
int LayoutTextOffset = 0;
int LayoutHeightAdjust = 0;
