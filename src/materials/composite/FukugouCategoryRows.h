// The composite material master's category levels on the shared category rows: the major
// categories of a composite division (500 rows) and the middle categories of a major category
// (200 rows). One table; no copy area between tables. A deleted middle category is written with
// 行番号 0 and stays in the database until its major category goes: the database offers no
// deletion of a middle category, and stored masters rely on it.
#pragma once

#include <cstdint>
#include <vector>

#include "materials/CategoryRows.h"
#include "materials/composite/FukugouDb.h"

// The composite database with the division the rows are working on (new major categories are
// written with it).
class CFukugouLevelDb : public CFukugouDb {
public:
    int division = 0;
};

struct FukugouLevelBase {
    using Db = CFukugouLevelDb;
    static constexpr int kTableKinds = 1;
    static int Open(Db& db, int /*kind*/, int division)
    {
        db.division = division;
        return db.Open(0);
    }
    static DaoDatabase& Connection(Db& db) { return db.Database(); }
    static bool CanRestore(int) { return true; }
    static bool CopyAreaSource(int) { return false; }
    static bool CopyAreaTarget(int) { return false; }
    // There is no copy area: nothing is ever taken out.
    struct TakeOut {
        bool Copy(int, std::int64_t, Db&, std::int64_t) { return true; }
    };
};

struct FukugouMajorLevel : FukugouLevelBase {
    using Rec = FukugouDaibunruiRec;
    static constexpr int kRows = 500;
    static constexpr int kCopyFirstFreeOffset = 1;
    static constexpr const char* kEmptyNameText = "大分類名称は空白にできません。";
    static constexpr bool kOwnedByDivision = true;

    static bool SeekOwner(Db& db, std::int64_t division);
    static bool AtEnd(Db& db) { return db.IsEOF(CFukugouDb::kDaibunrui) != 0; }
    static int Next(Db& db)
    {
        db.MoveNext(CFukugouDb::kDaibunrui);
        return 0;
    }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadMajor(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.division; }
    static void Adopt(Rec& r, Db& db, std::int64_t) { r.division = static_cast<std::int16_t>(db.division); }
    static void ClearNew(Rec&) {}
    static void Reparent(Rec&, std::int64_t) {}
    static int Write(Db& db, Rec& r) { return db.WriteMajor(r); }
    // Its middle categories and their composites go with it.
    static int Delete(Db& db, std::int64_t key) { return db.DeleteMajor(key); }
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
};

struct FukugouMiddleLevel : FukugouLevelBase {
    using Rec = FukugouChuubunruiRec;
    static constexpr int kRows = 200;
    // The copy wants an empty row two or more below the copied one.
    static constexpr int kCopyFirstFreeOffset = 2;
    static constexpr const char* kEmptyNameText = "中分類名称は空白にできません。";
    static constexpr bool kOwnedByDivision = false;

    static bool SeekOwner(Db& db, std::int64_t major);
    static bool AtEnd(Db& db) { return db.IsEOF(CFukugouDb::kChuubunrui) != 0; }
    static int Next(Db& db)
    {
        db.MoveNext(CFukugouDb::kChuubunrui);
        return 0;
    }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadMiddle(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.parentKey; }
    static void Adopt(Rec& r, Db&, std::int64_t major) { r.parentKey = major; }
    static void ClearNew(Rec&) {}
    static void Reparent(Rec& r, std::int64_t major) { r.parentKey = major; }
    static int Write(Db& db, Rec& r) { return db.WriteMiddle(r); }
    // Left in the database with 行番号 0 (written when it was removed).
    static int Delete(Db&, std::int64_t) { return 1; }
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
};

// The composites of a middle category (their heads: the composition stays in the database).
// Removed composites are not touched until the save, which writes every row and deletes them.
struct FukugouDetailLevel : FukugouLevelBase {
    using Rec = FukugouShousaiHeadRec;
    static constexpr int kRows = 300;
    static constexpr int kCopyFirstFreeOffset = 2;
    static constexpr const char* kEmptyNameText = "品名は空白にできません。";
    static constexpr bool kOwnedByDivision = false;
    static constexpr bool kMarkRemovedAtOnce = false;

    static bool SeekOwner(Db& db, std::int64_t middle);
    static bool AtEnd(Db& db) { return db.IsEOF(CFukugouDb::kShousai) != 0; }
    static int Next(Db& db)
    {
        db.MoveNext(CFukugouDb::kShousai);
        return 0;
    }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadDetailHead(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.parentKey; }
    static void Adopt(Rec& r, Db&, std::int64_t middle) { r.parentKey = middle; }
    // A new composite starts without price and cost (and without composition rows).
    static void ClearNew(Rec& r)
    {
        r.price = 0;
        r.cost = 0;
    }
    static void Reparent(Rec& r, std::int64_t middle) { r.parentKey = middle; }
    // The head only: the composition rows stay as stored.
    static int Write(Db& db, Rec& r) { return db.WriteDetailHead(r); }
    static int Delete(Db& db, std::int64_t key) { return db.DeleteDetail(key); }
    // The copy `to` (written as a head) takes the whole composite `from`: its composition rows,
    // price and cost.
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
};

using FukugouMajorRows = CategoryRows<FukugouMajorLevel>;
using FukugouMiddleRows = CategoryRows<FukugouMiddleLevel>;
using FukugouDetailRows = CategoryRows<FukugouDetailLevel>;

// The children of a category as stored (at most 200 middle categories, 300 composite heads).
std::vector<FukugouChuubunruiRec> ReadFukugouMiddlesOf(CFukugouDb& db, std::int64_t majorKey);
std::vector<FukugouShousaiHeadRec> ReadFukugouHeadsOf(CFukugouDb& db, std::int64_t middleKey);
// Copies the composites of middle category `from` whole (with their composition rows) under
// `toMiddle`; false when a write failed.
bool CopyFukugouComposites(CFukugouDb& db, std::int64_t from, std::int64_t toMiddle);
// Copies the middle categories of major `from` with their composites under `toMajor`.
bool CopyFukugouMiddles(CFukugouDb& db, std::int64_t from, std::int64_t toMajor);
