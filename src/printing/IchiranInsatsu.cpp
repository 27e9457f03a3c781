/*
 * Turns the list dialog's radio choices into mask bits and into the request for its owner.
 */
#include "printing/IchiranInsatsu.h"

#include "printing/InsatsuShoshiki.h"

int IchiranRangeBit(int which)
{
    if (which == 0) return 1;
    if (which == 1) return 2;
    return 0;
}

int IchiranPaperBit(int choice)
{
    switch (choice) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    default: return 8;
    }
}

IchiranInsatsuRequest MakeIchiranInsatsuRequest(int rangeChoice, int copies, int paperChoice)
{
    IchiranInsatsuRequest r;
    r.range = rangeChoice != 0 ? 1 : 0;
    r.copies = copies;
    if (paperChoice >= 0 && paperChoice <= 3) {
        r.paper = (paperChoice == kIchiranB4Yoko || paperChoice == kIchiranB4Tate) ? kPaperB4 : kPaperA4;
        // Relies on the enum listing both landscape choices before the portrait ones: 1 gives A4
        // landscape, 2 gives B4 portrait.
        r.orientation = paperChoice >= kIchiranB4Tate ? kOrientPortrait : kOrientLandscape;
    }
    return r;
}
