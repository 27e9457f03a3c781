// The labour-rated material master's category levels: the major categories of a division and
// the middle categories of a major category, in the table of one of five kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "materials/CategoryRows.h"
#include "materials/bugake/ZairyouDb.h"

class CZairyouSymbolDb;

// Copies what lies under an entry of another table kind, with its line symbols (the symbol table
// opened once for a whole take-out).
template <class Level>
class ZairyouTakeOut {
public:
    ZairyouTakeOut();
    ~ZairyouTakeOut();
    ZairyouTakeOut(const ZairyouTakeOut&) = delete;
    ZairyouTakeOut& operator=(const ZairyouTakeOut&) = delete;
    // Copies the children of `from` in table `sourceKind` under `to` in `db`. Without the
    // source table there is nothing to copy (true).
    bool Copy(int sourceKind, std::int64_t from, CZairyouDb& db, std::int64_t to);

private:
    std::unique_ptr<CZairyouSymbolDb> symbols_;
    bool haveSymbols_ = false;
};

// What both levels share: the five tables, what is stored, restored and copied between them.
struct ZairyouLevelBase {
    using Db = CZairyouDb;
    static constexpr int kTableKinds = CZairyouDb::kTableKinds;
    static int Open(Db& db, int kind, int division) { return db.Open(kind, division); }
    static DaoDatabase& Connection(Db& db) { return db.Database(); }
};

struct MajorLevel : ZairyouLevelBase {
    using Rec = ZairyouDaibunruiRec;
    static constexpr int kRows = 500;
    // The copy command wants an empty row anywhere below the copied one.
    static constexpr int kCopyFirstFreeOffset = 1;
    static constexpr const char* kEmptyNameText = "大分類名称は空白にできません。";
    static constexpr bool kOwnedByDivision = true;
    using TakeOut = ZairyouTakeOut<MajorLevel>;

    static bool SeekOwner(Db& db, std::int64_t division);
    static bool AtEnd(Db& db) { return db.IsEOF(0) != 0; }
    static int Next(Db& db) { return db.MoveNext(0); }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadMajor(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.kubun; }
    static void Adopt(Rec& r, Db& db, std::int64_t) { r.kubun = static_cast<std::int16_t>(db.GetKubun()); }
    static void ClearNew(Rec&) {}
    static void Reparent(Rec&, std::int64_t) {}
    static int Write(Db& db, Rec& r) { return db.WriteMajor(r); }
    static int Delete(Db& db, std::int64_t key) { return db.DeleteMajor(key); }
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
    static bool CopyChildren(Db& src, std::int64_t from, Db& dst, std::int64_t to, CZairyouSymbolDb* symbols);
    // The standard table's erased rows go with the next save.
    static bool CanRestore(int kind) { return kind != 0; }
    static bool CopyAreaSource(int kind) { return kind == 0 || kind == 2; }
    static bool CopyAreaTarget(int kind) { return kind == 1 || kind == 4; }
};

struct MiddleLevel : ZairyouLevelBase {
    using Rec = ZairyouChuubunruiRec;
    static constexpr int kRows = 200;
    // The copy command wants an empty row two or more below the copied one.
    static constexpr int kCopyFirstFreeOffset = 2;
    static constexpr const char* kEmptyNameText = "中分類名称は空白にできません。";
    static constexpr bool kOwnedByDivision = false;
    using TakeOut = ZairyouTakeOut<MiddleLevel>;

    static bool SeekOwner(Db& db, std::int64_t major);
    static bool AtEnd(Db& db) { return db.IsEOF(1) != 0; }
    static int Next(Db& db) { return db.MoveNext(1); }
    static int ReadCurrent(Db& db, Rec& r) { return db.ReadMiddle(r, 0); }
    static std::int64_t Owner(const Rec& r) { return r.parentKey; }
    static void Adopt(Rec& r, Db&, std::int64_t major) { r.parentKey = major; }
    // A new middle category starts without rates.
    static void ClearNew(Rec& r)
    {
        r.profitRate = 0;
        r.purchaseRate = 0;
    }
    static void Reparent(Rec& r, std::int64_t major) { r.parentKey = major; }
    static int Write(Db& db, Rec& r) { return db.WriteMiddle(r); }
    static int Delete(Db& db, std::int64_t key) { return db.DeleteMiddle(key); }
    static bool CopyChildren(Db& db, std::int64_t from, std::int64_t to);
    static bool CopyChildren(Db& src, std::int64_t from, Db& dst, std::int64_t to, CZairyouSymbolDb* symbols);
    static bool CanRestore(int) { return true; }
    static bool CopyAreaSource(int kind) { return kind == 0; }
    static bool CopyAreaTarget(int kind) { return kind == 1 || kind == 4; }
};

using MajorRows = CategoryRows<MajorLevel>;
using MiddleRows = CategoryRows<MiddleLevel>;

// The children of a category read into memory (at most 200 middle categories or 500
// materials), and their copy under a new parent; exposed for the benchmark and tests.
std::vector<ZairyouChuubunruiRec> ReadMiddlesOf(CZairyouDb& db, std::int64_t majorKey);
std::vector<ZairyouShousaiRec> ReadDetailsOf(CZairyouDb& db, std::int64_t middleKey);
// Copies the materials of `from` in `src` under `toMiddle` in `dst`; line symbols are copied
// when `symbols` is given. False when a write failed.
bool CopyDetails(CZairyouDb& src, std::int64_t from, CZairyouDb& dst, std::int64_t toMiddle,
                 CZairyouSymbolDb* symbols);
// Copies the middle categories of major `from` with their materials under major `toMajor`.
bool CopyMiddles(CZairyouDb& src, std::int64_t from, CZairyouDb& dst, std::int64_t toMajor,
                 CZairyouSymbolDb* symbols);
