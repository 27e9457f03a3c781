// Layout values set once at start-up and read by every grid and self-drawn control.
#pragma once

// The row height given to every grid row (16.0 on the old systems).
extern double DefaultGridRowHeight;
// Added to the vertical position of captions that the system's own controls draw (0 or 1).
extern int LayoutTextOffset;
// Added to the row and header heights of the self-drawn lists (0 or -2).
extern int LayoutHeightAdjust;

// The kind of operating system, as the layout rules number it. This system runs on Linux, which
// is kind 0 (the current systems); 1 to 4 are the old ones that get the tighter layout.
int GetWindowsKind();

// Sets the three layout globals for `kind`; returns `kind`.
int ApplyOsLayoutAdjustments(int kind);
