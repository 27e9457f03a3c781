/*
 * Lists an open master into the row slots and picks one of a row's rates by price rank.
 */
#include "settings/KouchinList.h"

int ListKouchinMaster(CKouchinDb& db, KouchinSlots& slots)
{
    int read = 0;
    if (!db.Seek(0, 4)) return 0;
    KouchinRec r;
    while (db.Read(r, 0)) {
        // Counted before the check, so a master of unplaceable rows does not look empty.
        ++read;
        if (r.key != 0 && r.row >= 1 && r.row <= kKouchinSlots) slots[static_cast<std::size_t>(r.row - 1)] = r;
        db.MoveNext();
    }
    return read;
}

std::int64_t KouchinRateOfRank(const KouchinRec& rec, int rank)
{
    switch (rank) {
    case 1: return rec.rateA;
    case 2: return rec.rateB;
    case 3: return rec.rateC;
    default: return rec.standard;
    }
}
