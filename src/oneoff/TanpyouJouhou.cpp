/*
 * Reads a one-off document's header record through CTanpyouFile and, as a separate call,
 * terminates its text fields.
 */
#include "oneoff/TanpyouJouhou.h"

#include <cstring>
#include <string>

#include "oneoff/TanpyouFile.h"
#include "platform/Cp932.h"

void TerminateTanpyouJouhou(TanpyouJouhouRec& rec)
{
    TerminateSjisField(rec.fileName);
    TerminateSjisField(rec.mitsumoriNo);
    TerminateSjisField(rec.seikyuuNo);
    TerminateSjisField(rec.kenmei);
}

bool ReadTanpyouJouhou(TanpyouJouhouRec& out, std::string_view fileName, int side)
{
    // The string copy supplies the terminator a string_view may lack.
    return CTanpyouFile::ReadJouhou(&out, std::string(fileName).c_str(), side, 0) == 1;
}
