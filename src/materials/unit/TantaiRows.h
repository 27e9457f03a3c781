// The unit material master's slot tables: the work fields (grid rows 1..50, 行番号) and the
// groups of one work field (palette slots 0..99, 枠番号, kept as rows 1..100). Renames, moves,
// deletes and erases wait for the save; a new row and a copy are written at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "materials/CategoryRows.h"
#include "materials/unit/TantaiDb.h"

// What both levels share: one database, nothing copied between tables, no marks at once.
struct TantaiLevelBase {
    using Db = CTantaiDb;
    static constexpr int kTableKinds = 1;
    static constexpr int kCopyFirstFreeOffset = 1;
    // A blank name stores nothing: a new row stays empty, a stored one keeps its name.
    static constexpr std::nullptr_t kEmptyNameText = nullptr;
    static constexpr bool kMarkRemovedAtOnce = false;
    struct TakeOut {
        bool Copy(int, std::int64_t, CTantaiDb&, std::int64_t) { return true; }
    };
    static int Open(Db& db, int, int) { return db.Open(1); }
    static DaoDatabase& Connection(Db& db) { return db.Database(); }
    static bool CanRestore(int) { return true; }
    static bool CopyAreaSource(int) { return false; }
    static bool CopyAreaTarget(int) { return false; }
    template <class Rec>
    static void ClearNew(Rec&) {}
};

struct KoujiBunyaLevel : TantaiLevelBase {
    using Rec = KoujiBunyaRec;
    static constexpr int kRows = 50;
    // Work fields have no owner: every stored one is listed.
    static constexpr bool kOwnedByDivision = true;

    static bool SeekOwner(Db& db, std::int64_t) { return db.Seek(CTantaiDb::kKoujiBunya, 0, 0, 3) != 0; }
    static bool AtEnd(Db& db) { return db.IsEOF(CTantaiDb::kKoujiBunya) != 0; }
    static int Next(Db& db)
    {
        db.MoveNext(CTantaiDb::kKoujiBunya);
        return 0;
    }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadKoujiBunya(r, 0); }
    static std::int64_t Owner(const Rec&) { return 0; }
    static void Adopt(Rec&, Db&, std::int64_t) {}
    static void Reparent(Rec&, std::int64_t) {}
    static int Write(Db& db, Rec& r) { return db.WriteKoujiBunya(r); }
    static int Delete(Db& db, std::int64_t key) { return db.DeleteKoujiBunya(key); }
    // The groups of `from`, each with its composition names, symbols and details.
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
};

struct TantaiGroupLevel : TantaiLevelBase {
    using Rec = TantaiGroupRec;
    static constexpr int kRows = 100;
    static constexpr bool kOwnedByDivision = false;

    static int RowOf(const Rec& r) { return r.slot + 1; }
    static void SetRowOf(Rec& r, int row) { r.slot = static_cast<std::int16_t>(row - 1); }
    static bool SeekOwner(Db& db, std::int64_t bunya) { return db.Seek(CTantaiDb::kGroup, 1, bunya, 2) != 0; }
    static bool AtEnd(Db& db) { return db.IsEOF(CTantaiDb::kGroup) != 0; }
    static int Next(Db& db)
    {
        db.MoveNext(CTantaiDb::kGroup);
        return 0;
    }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadGroup(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.bunyaKey; }
    static void Adopt(Rec& r, Db&, std::int64_t bunya) { r.bunyaKey = bunya; }
    static void Reparent(Rec& r, std::int64_t bunya) { r.bunyaKey = bunya; }
    static int Write(Db& db, Rec& r) { return db.WriteGroup(r); }
    static int Delete(Db& db, std::int64_t key) { return db.DeleteGroup(key); }
    // The composition names and the symbols (with their details) of group `from`.
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
};

struct TantaiSymbolLevel : TantaiLevelBase {
    using Rec = TantaiSymbolRec;
    static constexpr int kRows = 200;
    static constexpr bool kOwnedByDivision = false;

    static int RowOf(const Rec& r) { return r.frame + 1; }
    static void SetRowOf(Rec& r, int row) { r.frame = static_cast<std::int16_t>(row - 1); }
    static bool SeekOwner(Db& db, std::int64_t group) { return db.Seek(CTantaiDb::kSymbol, 1, group, 2) != 0; }
    static bool AtEnd(Db& db) { return db.IsEOF(CTantaiDb::kSymbol) != 0; }
    static int Next(Db& db)
    {
        db.MoveNext(CTantaiDb::kSymbol);
        return 0;
    }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadSymbol(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.groupKey; }
    static void Adopt(Rec& r, Db&, std::int64_t group) { r.groupKey = group; }
    static void Reparent(Rec& r, std::int64_t group) { r.groupKey = group; }
    static int Write(Db& db, Rec& r) { return db.WriteSymbol(r); }
    // The detail stays until its group goes.
    static int Delete(Db& db, std::int64_t key) { return db.DeleteSymbol(key); }
    // The unit detail of symbol `from`, under the new symbol's key and group.
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
};

using KoujiBunyaRows = CategoryRows<KoujiBunyaLevel>;
using TantaiGroupRows = CategoryRows<TantaiGroupLevel>;
using TantaiSymbolRows = CategoryRows<TantaiSymbolLevel>;

inline constexpr const char* kCopyMemoryText = "複写作業のためのメモリが確保できません！";

// The groups of a work field (at most 100) and the symbols of a group (at most 200), in key
// order, read into memory before anything is written beside them.
std::vector<TantaiGroupRec> ReadGroupsOf(CTantaiDb& db, std::int64_t bunyaKey);
std::vector<TantaiSymbolRec> ReadSymbolsOf(CTantaiDb& db, std::int64_t groupKey);
// Copies the symbols of group `from`, with their details, under group `to`; false when a write
// failed (or the memory for the copy could not be had, said with kCopyMemoryText).
bool CopyGroupSymbols(CTantaiDb& db, std::int64_t from, std::int64_t to);
// Copies the groups of work field `from` under work field `to`, each with its composition
// names, symbols and details.
bool CopyKoujiBunyaGroups(CTantaiDb& db, std::int64_t from, std::int64_t to);
