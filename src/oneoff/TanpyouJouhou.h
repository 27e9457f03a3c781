// Reading the header of a one-off document (.TJH in TANPATU/見積 or TANPATU/請求).
#pragma once

#include <string_view>

#include "common/TanpyouJouhouRec.h"

// Every text field ends inside its width (the file may come from another company).
void TerminateTanpyouJouhou(TanpyouJouhouRec& rec);

// Reads the header of document `fileName` on `side` (0 quotation folder, else invoice folder).
// True when 144 bytes with the tag "T008" were read; `out` is then the terminated record, else
// untouched. A name that is no document file name is refused before any path is made; a missing
// file is not created.
bool ReadTanpyouJouhou(TanpyouJouhouRec& out, std::string_view fileName, int side);
