#include "oneoff/TanpyouJouhou.h"

#include <cstring>
#include <string>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"

void TerminateTanpyouJouhou(TanpyouJouhouRec& rec)
{
    TerminateSjisField(rec.fileName);
    TerminateSjisField(rec.mitsumoriNo);
    TerminateSjisField(rec.seikyuuNo);
    TerminateSjisField(rec.kenmei);
}

bool ReadTanpyouJouhou(TanpyouJouhouRec& out, std::string_view fileName, int side)
{
    if (!IsValidJobFileName(fileName)) return false;
    const std::filesystem::path path =
        (side == 0 ? Folders::TanpatuMitsumori() : Folders::TanpatuSeikyuu()) / (std::string(fileName) + ".TJH");
    const auto bytes = ReadWholeFile(path, 4096);
    if (!bytes || bytes->size() < sizeof(TanpyouJouhouRec)) return false;
    TanpyouJouhouRec rec;
    std::memcpy(&rec, bytes->data(), sizeof rec);
    if (std::memcmp(rec.version, "T008", 4) != 0) return false;
    TerminateTanpyouJouhou(rec);
    out = rec;
    return true;
}
