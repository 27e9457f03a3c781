/*
 * Keeps labour rates in a fixed table indexed by row number and writes them back on request.
 * SetRate raises the changed flag; Write does nothing without it and clears it only after a
 * complete write, so a failed one can be repeated.
 */
#include "estimate/fukugou/FukugouKouchin.h"

#include <cstring>

#include "platform/Cp932.h"

CFukugouKouchinTable::CFukugouKouchinTable() : entries_(kRows)
{
    std::memset(static_cast<void*>(entries_.data()), 0, entries_.size() * sizeof(KouchinRec));
}

bool CFukugouKouchinTable::Load()
{
    // Key 0 alone marks an entry as empty, so the other fields may keep old values.
    for (KouchinRec& e : entries_) e.key = 0;
    changed_ = false;
    CKouchinDb db;
    if (db.Open(0) != 1) return false;
    if (db.Seek(0, 4) == 1) {
        KouchinRec rec;
        while (db.Read(rec, 0) == 1) {
            const int row = rec.row;
            if (rec.key != 0 && row >= 1 && row <= kRows) {
                TerminateSjisField(rec.name);
                entries_[static_cast<std::size_t>(row - 1)] = rec;
            }
            db.MoveNext();
        }
    }
    db.Close();
    return true;
}

bool CFukugouKouchinTable::SetRate(std::int64_t value, int column, int row)
{
    if (!HasEntry(row)) return false;
    KouchinRec& e = entries_[static_cast<std::size_t>(row - 1)];
    // An equal value fails both tests and ends in the last branch, leaving the flag alone.
    if (column == 2 && e.standard != value) e.standard = value;
    else if (column == 3 && e.actual != value) e.actual = value;
    else return false;
    changed_ = true;
    return true;
}

bool CFukugouKouchinTable::Write()
{
    if (!changed_) return true;
    CKouchinDb db;
    if (db.Open(0) != 1) return false;
    bool ok = true;
    // A failed row does not stop the others from being written.
    for (KouchinRec& e : entries_)
        if (e.key != 0 && db.Write(e) != 1) ok = false;
    db.Close();
    if (ok) changed_ = false;
    return ok;
}
