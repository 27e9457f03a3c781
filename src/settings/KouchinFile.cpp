/*
 * Reads fixed-size rate records one after another from a master file; ReadRoumuKouchin runs
 * through the whole file this way and keeps the last record of each of two labour classes.
 */
#include "settings/KouchinFile.h"

#include "common/Folders.h"
#include "platform/Cp932.h"

std::filesystem::path CKouchinFile::BuildPath()
{
    return Folders::Master() / kFileName;
}

bool CKouchinFile::Open(int mode)
{
    // Runs before the mode is checked, so an unknown mode also closes the file that was open.
    Close();
    BinaryFile::Access access;
    switch (mode) {
    case 0: access = BinaryFile::Access::Read; break;
    case 1: access = BinaryFile::Access::ReadWrite; break;
    case 2: access = BinaryFile::Access::Rewrite; break;
    default: return false;
    }
    open_ = file_.Open(BuildPath(), access);
    mode_ = open_ ? mode : 0;
    return open_;
}

int CKouchinFile::ReadRecord(RoumuKouchinRec& out)
{
    if (!open_) return 0;
    RoumuKouchinRec r;
    // A cut-off last record counts as the end, and out keeps its former content.
    if (file_.Read(&r, sizeof r) != sizeof r) return 0;
    TerminateSjisField(r.totalName);  // the file may come from a restored backup
    out = r;
    return 1;
}

void CKouchinFile::Close()
{
    if (!open_) return;
    file_.Close();
    open_ = false;
}

RoumuKouchinPair ReadRoumuKouchin()
{
    RoumuKouchinPair pair;
    CKouchinFile file;
    if (!file.Open(0)) return pair;
    RoumuKouchinRec r;
    while (file.ReadRecord(r)) {
        if (r.kind == CKouchinFile::kGinousha) {
            pair.ginousha = r;
            pair.hasGinousha = true;
        } else if (r.kind == CKouchinFile::kFutsuuSagyouin) {
            pair.futsuu = r;
            pair.hasFutsuu = true;
        }
    }
    return pair;
}
