// The database classes opening a damaged or hostile file: the first byte picks the class, the
// rest is its file. Oracle: every walk ends within the file (a row takes at least a byte of it),
// whatever the damage. Run with a per-input timeout: a walk that never ends shows as a timeout.
#include "FuzzSupport.h"
#include "cad/CadZairyouTaiouDb.h"
#include "common/Folders.h"
#include "common/SekisanDaityouRec.h"
#include "customers/TokuisakiDb.h"
#include "customers/TokuisakiOptionDb.h"
#include "ledger/HokanListDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "materials/composite/FukugouDb.h"
#include "materials/unit/TantaiDb.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "settings/KouchinDb.h"
#include "wizards/BukkaTaiouDb.h"

namespace {

void Customers(std::size_t bound)
{
    CTokuisakiDb db;
    // A file that Open refuses is a valid outcome: the input ends here without a check.
    if (!db.Open(1)) return;
    TokuisakiBunruiRec classes[kTokuisakiBunruiSlots];
    db.LoadBunruiTable(classes);
    std::size_t steps = 0;
    if (db.Seek(1, DaoValue::Text(""), 4)) {
        while (!db.IsEOF(0)) {
            TokuisakiRec r;
            db.ReadCurrent(&r);
            db.MoveNext(0);
            // The count is raised before it is compared, so with a bound of 100 the 100th row
            // passes and the 101st fails, and an empty file allows no row at all.
            FUZZ_CHECK(++steps <= bound);
        }
    }
    // GetName is given no size, so this array has to be as long as the longest name it writes,
    // with its terminator.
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
        // Read itself tells the end here, in place of IsEOF. MoveNext has to follow each
        // successful read, or the same row would come back until the bound is passed.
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
    // The first row is read on the word of Seek alone; for later rows IsEOF is asked only after
    // MoveNext has succeeded.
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
    // One count runs through all three tables, since their rows share the bytes of one file. A
    // table whose Seek fails adds nothing, and the next one is still walked.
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
    // The caller names Db, while the type of the open function is deduced. Passing the call in
    // lets classes whose Open takes different arguments share this walk. Rows are stepped over
    // without being read into a record.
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
    // This must open the file that the same entry of kDatabases names, here kFileNames[1];
    // otherwise the walk would never meet the input. The wrapper also gives the template the plain
    // signature that Database::walk needs.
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
    // Unlike ArchiveList, this loop asks IsEOF before the first row too, so a Seek that succeeds
    // but stands at the end counts no step.
    for (bool ok = list.Seek(0, INT64_MAX, 4); ok && !list.IsEOF(); ok = list.MoveNext()) {
        FUZZ_CHECK(++steps <= bound);
    }
    list.Close();
}

// The classes read by key have no walk: a bounded run of reads by key, and a seek, must return.
void CustomerOptions(std::size_t)
{
    CTokuisakiOptionDb db;
    if (db.Open(0)) {
        db.Seek(0, 4);
        for (std::int32_t k = 0; k < 4; ++k) db.Seek(k, 2);
        db.Close();
    }
    unsigned char block[kGoukeiSetteiSize] = {};
    // Outside the block above on purpose of coverage: these reads run after Close, and also when
    // Open refused the file.
    for (std::int32_t code : {0, 1, 2, 1000}) db.ReadGoukeiSettei(code, block);
}

void MaterialSymbols(std::size_t)
{
    CZairyouSymbolDb db;
    if (!db.Open()) return;
    ZairyouSymbolRec r{};
    // The braces give each key the type std::int64_t; a list mixing plain int literals with
    // INT64_MAX would have no single element type and would not compile.
    for (std::int64_t key : {std::int64_t{1}, std::int64_t{2}, std::int64_t{0}, INT64_MAX}) db.Read(r, key);
    db.Close();
}

void PriceBookClasses(std::size_t)
{
    CBukkaTaiouDb db;
    if (!db.Open()) return;
    BukkaChuubunruiRec chuu;
    BukkaShoubunruiRec shou;
    // The same record is reused for each code, so a read that finds nothing may leave the previous
    // contents in it. Nothing here looks at them.
    for (const char* code : {"0101", "0102", "", "9999"}) db.ReadChuubunrui(chuu, code);
    for (const char* code : {"0101001", "0101002", "", "9999999"}) db.ReadShoubunrui(shou, code);
    db.Close();
}

void CadMapping(std::size_t bound)
{
    CCadZairyouTaiouDb db;
    if (!db.Open()) return;
    std::size_t steps = 0;
    const std::pair<int, int> walks[] = {{CCadZairyouTaiouDb::kGroup, CCadZairyouTaiouDb::kGroupCodeKey},
                                         {CCadZairyouTaiouDb::kSubGroup, CCadZairyouTaiouDb::kSubGrpCodeKey},
                                         {CCadZairyouTaiouDb::kTaiou, CCadZairyouTaiouDb::kCadZairyouIdKey}};
    for (auto [table, index] : walks) {
        // The two arms share the type std::int64_t, so the group tables also get a 64-bit key,
        // -2147483648. A failed Seek skips only its own table.
        if (!db.Seek(table, index, table == CCadZairyouTaiouDb::kTaiou ? INT64_MIN : INT32_MIN, 4)) continue;
        while (!db.IsEOF(table)) {
            // Declared inside the loop, so each read starts with 0 whatever the previous one may
            // have stored.
            int row = 0;
            if (table == CCadZairyouTaiouDb::kGroup) {
                CadGroupRec r;
                db.ReadGroup(r, row);
            } else if (table == CCadZairyouTaiouDb::kSubGroup) {
                CadSubGroupRec r;
                db.ReadSubGroup(r, row);
            } else {
                CadZairyouTaiouRec r;
                db.ReadTaiou(r, 0);
            }
            db.MoveNextIfNotEOF(table);
            FUZZ_CHECK(++steps <= bound);
        }
    }
    // A lookup through a text index, after the walks by number. Its result is not checked: it only
    // has to return.
    db.Seek(CCadZairyouTaiouDb::kTaiou, CCadZairyouTaiouDb::kCadCodeKey, std::string("A"), 4);
    db.Close();
}

// The two members belong together: path says where the input's bytes are written, and walk opens
// the class that reads them there. Because path is a function, the folders are asked for when an
// input runs, not during static initialisation.
struct Database {
    std::filesystem::path (*path)();
    void (*walk)(std::size_t bound);
};
// The position in this table is what the first byte selects, so inserting or moving an entry
// changes which class a stored input opens. New entries go at the end, though a changed count can
// still shift the selection.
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
    {[] { return Folders::Master() / CTokuisakiOptionDb::kFileName; }, CustomerOptions},
    {[] { return Folders::Master() / CZairyouSymbolDb::kFileName; }, MaterialSymbols},
    {[] { return Folders::Home() / CBukkaTaiouDb::kFolderName / CBukkaTaiouDb::kFileName; }, PriceBookClasses},
    {[] { return Folders::Master() / CCadZairyouTaiouDb::kFileName; }, CadMapping},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Called before d.path(), which asks Folders for its location.
    fuzz::ProgramFolder();
    auto [which, rest] = fuzz::Select(data, size, std::size(kDatabases));
    const Database& d = kDatabases[which];
    const auto path = d.path();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    fuzz::WriteBytes(path, rest);
    // The bound leaves out the selecting byte, as that is not part of the file.
    d.walk(rest.size());
    // The empty suffix removes the database itself, the others the files that may stand beside it.
    // SQLite would take a leftover journal or WAL as belonging to the next input's file, and
    // results would then depend on the order of inputs.
    for (const char* suffix : {"", "-journal", "-wal", "-shm", "-lock"})
        std::filesystem::remove(path.string() + suffix, ec);
    return 0;
}
