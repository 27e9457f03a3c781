/*
 * Copies what lies beneath a work field, a group or a symbol to a new parent. ReadGroupsOf and
 * ReadSymbolsOf first collect the rows of one parent in memory, so the copies being written cannot
 * join the walk. The copy functions then put the new parent key into each record and hand it to
 * the database, going on after a failed row and reporting it in the result. The CopyChildren
 * functions connect this to CategoryRows, which is instantiated here for the three levels.
 */
#include "materials/unit/TantaiRows.h"

#include <new>

#include "common/MessageService.h"
#include "materials/CategoryRowsImpl.h"

namespace {

// One place for each slot 0..99, and for symbols 0..199; these also bound the read loops.
constexpr std::size_t kGroupCapacity = 100;
constexpr std::size_t kSymbolCapacity = 200;

}  // namespace

std::vector<TantaiGroupRec> ReadGroupsOf(CTantaiDb& db, std::int64_t bunyaKey)
{
    std::vector<TantaiGroupRec> out;
    // Taking the full memory up front means the loop never has to grow the list.
    out.reserve(kGroupCapacity);
    if (!db.Seek(CTantaiDb::kGroup, 1, bunyaKey, 2)) return out;
    while (out.size() < kGroupCapacity && !db.IsEOF(CTantaiDb::kGroup)) {
        TantaiGroupRec g;
        // Key 0 reads the row the table stands on. The first row of another work field ends the
        // walk.
        if (!db.ReadGroup(g, 0) || g.bunyaKey != bunyaKey) break;
        out.push_back(g);
        db.MoveNext(CTantaiDb::kGroup);
    }
    return out;
}

std::vector<TantaiSymbolRec> ReadSymbolsOf(CTantaiDb& db, std::int64_t groupKey)
{
    std::vector<TantaiSymbolRec> out;
    out.reserve(kSymbolCapacity);
    if (!db.Seek(CTantaiDb::kSymbol, 1, groupKey, 2)) return out;
    while (out.size() < kSymbolCapacity && !db.IsEOF(CTantaiDb::kSymbol)) {
        TantaiSymbolRec s;
        // A row that cannot be read is passed over.
        if (db.ReadSymbol(s, 0)) {
            if (s.groupKey != groupKey) break;
            out.push_back(s);
        }
        // Moves on after an unreadable row too, otherwise the loop would stay on it.
        db.MoveNext(CTantaiDb::kSymbol);
    }
    return out;
}

bool CopyGroupSymbols(CTantaiDb& db, std::int64_t from, std::int64_t to)
{
    std::vector<TantaiSymbolRec> symbols;
    try {
        symbols = ReadSymbolsOf(db, from);
    } catch (const std::bad_alloc&) {
        ShowMessage(kCopyMemoryText);
        return false;
    }
    bool ok = true;
    for (TantaiSymbolRec& s : symbols) {
        s.groupKey = to;
        if (!db.CopySymbol(s)) ok = false;
    }
    return ok;
}

bool CopyKoujiBunyaGroups(CTantaiDb& db, std::int64_t from, std::int64_t to)
{
    std::vector<TantaiGroupRec> groups;
    try {
        groups = ReadGroupsOf(db, from);
    } catch (const std::bad_alloc&) {
        ShowMessage(kCopyMemoryText);
        return false;
    }
    bool ok = true;
    for (TantaiGroupRec& g : groups) {
        // Saved before CopyGroup, because afterwards g.key is used as the key of the copy.
        const std::int64_t source = g.key;
        g.bunyaKey = to;
        if (!db.CopyGroup(g)) {
            ok = false;
            // Without a new group there is no parent for the symbols, so they are left out.
            continue;
        }
        if (!CopyGroupSymbols(db, source, g.key)) ok = false;
    }
    return ok;
}

bool KoujiBunyaLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    return CopyKoujiBunyaGroups(db, from, to);
}

bool TantaiGroupLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    // The new group row is written by now; its composition names follow it.
    TantaiKouseiRec kousei;
    if (db.ReadKousei(kousei, from)) {
        kousei.key = to;
        // A failed write stops here, before any symbol is copied; a group without composition
        // names goes straight to its symbols.
        if (!db.WriteKousei(kousei)) return false;
    }
    return CopyGroupSymbols(db, from, to);
}

bool TantaiSymbolLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    TantaiSymbolRec copy;
    TantaiShousaiRec detail;
    if (!db.ReadDetail(detail, from)) return true;  // a symbol without a detail
    // The new symbol must already be stored, since its row supplies the group key for the detail.
    if (!db.ReadSymbol(copy, to)) return false;
    detail.key = to;
    detail.groupKey = copy.groupKey;
    return db.WriteDetail(detail) != 0;
}

template class CategoryRows<KoujiBunyaLevel>;
template class CategoryRows<TantaiGroupLevel>;
template class CategoryRows<TantaiSymbolLevel>;
