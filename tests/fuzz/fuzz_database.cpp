// The database classes opening a damaged or hostile file: the first byte picks the class, the
// rest is its file. Oracle: every walk ends within the file (a row takes at least a byte of it),
// whatever the damage. Run with a per-input timeout: a walk that never ends shows as a timeout.
#include "FuzzSupport.h"
#include "common/Folders.h"
#include "common/SekisanDaityouRec.h"
#include "customers/TokuisakiDb.h"
#include "ledger/HokanListDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/composite/FukugouDb.h"
#include "materials/unit/TantaiDb.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "settings/KouchinDb.h"

namespace {

void Customers(std::size_t bound)
{
    CTokuisakiDb db;
    if (!db.Open(1)) return;
    TokuisakiBunruiRec classes[kTokuisakiBunruiSlots];
    db.LoadBunruiTable(classes);
    std::size_t steps = 0;
    if (db.Seek(1, DaoValue::Text(""), 4)) {
        while (!db.IsEOF(0)) {
            TokuisakiRec r;
            db.ReadCurrent(&r);
            db.MoveNext(0);
            FUZZ_CHECK(++steps <= bound);
        }
    }
    char name[61];
    db.GetName(name, 1);
    db.Close();
}

void LabourRates(std::size_t bound)
{
    CKouchinDb db;
    if (!db.Open(0)) return;
    KouchinRec r;
    std::size_t steps = 0;
    if (db.Seek(0, 4)) {
        while (db.Read(r, 0)) {
            db.MoveNext();
            FUZZ_CHECK(++steps <= bound);
        }
    }
    db.Close();
}

void ArchiveList(std::size_t bound)
{
    CHokanListDb list;
    if (!list.Open(Folders::Work())) return;
    SekisanDaityouRec r{};
    std::size_t steps = 0;
    for (bool ok = list.Seek(0, INT64_MAX, 4); ok; ok = list.MoveNext() && !list.IsEOF()) {
        list.ReadKouji(r);
        FUZZ_CHECK(++steps <= bound);
    }
    list.Close();
}

void Ledger(std::size_t bound)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return;
    std::size_t steps = 0;
    for (int table : {CSekisanDaityouDb::kCabinet, CSekisanDaityouDb::kHikidashi, CSekisanDaityouDb::kDaityou}) {
        for (bool ok = db.Seek(table, 0, INT64_MAX, 4); ok; ok = db.MoveNext(table) && !db.IsEOF(table)) {
            if (table == CSekisanDaityouDb::kCabinet) {
                CabinetRec r{};
                db.ReadCabinet(r);
            } else if (table == CSekisanDaityouDb::kHikidashi) {
                HikidashiRec r{};
                db.ReadHikidashi(r);
            } else {
                SekisanDaityouRec r{};
                db.ReadDaityou(r, 0);
            }
            FUZZ_CHECK(++steps <= bound);
        }
    }
    db.Close();
}

// The first table of a class that walks by Seek(table, 0, 0, ">=") / IsEOF / MoveNext.
template <class Db, class OpenFn>
void FirstTable(std::size_t bound, OpenFn open)
{
    Db db;
    if (!open(db)) return;
    std::size_t steps = 0;
    if (db.Seek(0, 0, 0, 4)) {
        while (!db.IsEOF(0)) {
            db.MoveNext(0);
            FUZZ_CHECK(++steps <= bound);
        }
    }
    db.Close();
}

void Materials(std::size_t bound)
{
    FirstTable<CZairyouDb>(bound, [](CZairyouDb& db) { return db.Open(1, 0); });
}
void UnitMaterials(std::size_t bound)
{
    FirstTable<CTantaiDb>(bound, [](CTantaiDb& db) { return db.Open(1); });
}
void Composites(std::size_t bound)
{
    FirstTable<CFukugouDb>(bound, [](CFukugouDb& db) { return db.Open(1); });
}
void OneOffLedger(std::size_t bound)
{
    FirstTable<CTanpyouDaityouDb>(bound, [](CTanpyouDaityouDb& db) { return db.Open(1); });
}

void OneOffArchiveList(std::size_t bound)
{
    CTanpyouHokanListDb list;
    if (!list.Open(Folders::Work())) return;
    std::size_t steps = 0;
    for (bool ok = list.Seek(0, INT64_MAX, 4); ok && !list.IsEOF(); ok = list.MoveNext()) {
        FUZZ_CHECK(++steps <= bound);
    }
    list.Close();
}

struct Database {
    std::filesystem::path (*path)();
    void (*walk)(std::size_t bound);
};
const Database kDatabases[] = {
    {[] { return Folders::Master() / CTokuisakiDb::kFileName; }, Customers},
    {[] { return Folders::Master() / CKouchinDb::kFileName; }, LabourRates},
    {[] { return Folders::Work() / CHokanListDb::kFileName; }, ArchiveList},
    {[] { return Folders::Data() / CSekisanDaityouDb::kFileName; }, Ledger},
    {[] { return Folders::Master() / CZairyouDb::kFileNames[1]; }, Materials},
    {[] { return Folders::Master() / CTantaiDb::kFileName; }, UnitMaterials},
    {[] { return Folders::Master() / CFukugouDb::kFileName; }, Composites},
    {[] { return Folders::Tanpatu() / CTanpyouDaityouDb::kFileName; }, OneOffLedger},
    {[] { return Folders::Work() / CTanpyouHokanListDb::kFileName; }, OneOffArchiveList},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    auto [which, rest] = fuzz::Select(data, size, std::size(kDatabases));
    const Database& d = kDatabases[which];
    const auto path = d.path();
    fuzz::WriteBytes(path, rest);
    d.walk(rest.size());
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm", "-lock"})
        std::filesystem::remove(path.string() + suffix, ec);
    return 0;
}
