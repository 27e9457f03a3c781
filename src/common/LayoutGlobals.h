// Layout values that every grid and self-drawn control reads. The shell sets them once at
// start-up (older desktops ask for lower rows and shifted text); the defaults suit this one.
#pragma once

// Height of every grid row, in grid row units.
extern double DefaultGridRowHeight;
// Pixels added to the vertical position of self-drawn captions (0 or 1).
extern int LayoutTextOffset;
// Pixels taken off the measured text height when centring captions (0 or -2).
extern int LayoutHeightAdjust;
