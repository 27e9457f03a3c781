/*
 * Holds the shared layout values, which start as kind 0 would set them; kinds 1 to 4 tighten them.
 */
#include "common/LayoutGlobals.h"

double DefaultGridRowHeight = 18.0;
int LayoutTextOffset = 0;
int LayoutHeightAdjust = 0;

int GetWindowsKind() { return 0; }

int ApplyOsLayoutAdjustments(int kind)
{
    const bool old = kind >= 1 && kind <= 4;
    LayoutTextOffset = old ? 1 : 0;
    LayoutHeightAdjust = old ? -2 : 0;
    DefaultGridRowHeight = old ? 16.0 : 18.0;
    return kind;
}
