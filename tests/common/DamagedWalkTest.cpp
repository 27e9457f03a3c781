// Every database class's walk over a file with a damaged page ends: the rows before the damage
// come back, the damage is reported once with the layer's message, and the file is not written.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "cad/CadZairyouTaiouDb.h"
#include "common/Folders.h"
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
#include "support/DamagedDb.h"
#include "support/TestEnv.h"
#include "wizards/BukkaTaiouDb.h"

namespace {

// The filling, the reads by key and the check after the damage share this count. They must agree,
// because a walk that found exactly this many rows before the damage has to find fewer after it.
constexpr int kRows = 40;

// Reads in binary, so two results are equal only when the file contents are the same byte for
// byte.
std::string Bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The database files below `folder`.
std::vector<std::filesystem::path> Databases(const std::filesystem::path& folder)
{
    // The search goes into subfolders because the archive classes make their files in the backup
    // folder. Directory order is unspecified, so callers have to compare by membership and not by
    // position.
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.path().extension() == ".mdb") out.push_back(e.path());
    }
    return out;
}

// One database class and the table to be filled and damaged. Each callable opens a local database
// object that is gone when it returns, so no object of the class is alive while the test damages
// the file or compares its bytes.
struct Case {
    const char* name;
    const char* table;
    std::function<void()> create;  // makes the file (open and close)
    std::function<int()> walk;     // walks the table from its first row; the rows it read
    // Fills the table when its keys must have the class's own form (else FillTable does).
    std::function<void()> fill = {};
};

// A class read only by key: the keys 1..kRows read one after another; the rows found.
int CountKeys(const std::function<bool(int)>& read)
{
    // A key that is not found adds nothing but does not stop the loop. All the keys are tried even
    // after the damage is met, so the check for a single report also covers reads that go on past
    // it.
    int n = 0;
    for (int k = 1; k <= kRows; ++k) n += read(k) ? 1 : 0;
    return n;
}

// Gives the key as text padded with zeros, so 7 becomes "0007". The fill of the price book case
// writes its codes in the same format; if the two differed, the reads would find nothing.
std::string PriceBookCode(int k)
{
    char code[5];
    std::snprintf(code, sizeof code, "%04d", k);
    return code;
}

// A walk through a class's Seek / IsEOF / MoveNext: counts the rows until the end.
template <class Db>
int CountRows(Db& db, const std::function<int()>& seekFirst, const std::function<bool()>& eof,
              const std::function<void()>& next)
{
    int n = 0;
    // A first seek that fails counts as an empty table, which the test refuses before the damage
    // but accepts after it.
    if (!seekFirst()) return 0;
    // The end is tested before a row is counted, so the loop finishes only if a move onto the
    // damage makes the end test true.
    while (!eof()) {
        ++n;
        next();
    }
    (void)db;
    return n;
}

}  // namespace

// Adds nothing to its base, which supplies the data folder and the recorded messages.
class DamagedWalkTest : public DataFolderTest {};

// For each class the test makes the file, fills one table and walks it whole for a baseline. It
// then damages the file, walks again under a time limit, and compares row count, reports and
// bytes.
TEST_F(DamagedWalkTest, EveryClassWalkEndsOnADamagedPage)
{
    // The two archive classes are given their folder in Open. It lies inside the data folder so
    // that the search for new files reaches it.
    const std::filesystem::path backups = dataFolder() / "backup";
    std::filesystem::create_directories(backups);
    // Each entry must bring a database file that no earlier entry has made, since the file is
    // recognised by being new.
    const std::vector<Case> cases = {
        {"customer classes", CTokuisakiDb::kBunruiTable, [] { CTokuisakiDb db; db.Open(1); },
         [] {
             CTokuisakiDb db;
             TokuisakiBunruiRec table[kTokuisakiBunruiSlots];
             db.LoadBunruiTable(table);
             int n = 0;
             // The table is loaded in one call without a cursor, and a slot counts as a row when
             // its code is not 0. The count is therefore bounded by the number of slots, not by
             // kRows.
             for (const auto& r : table) n += r.code != 0;
             return n;
         }},
        {"labour-rated materials", CZairyouDb::kMajorTable, [] { CZairyouDb db; db.Open(1, 0); },
         [] {
             CZairyouDb db;
             db.Open(1, 0);
             return CountRows(db, [&] { return db.Seek(0, 0, 0, 4); }, [&] { return db.IsEOF(0) != 0; },
                              [&] { db.MoveNext(0); });
         }},
        {"labour rates", CKouchinDb::kTable, [] { CKouchinDb db; db.Open(); },
         [] {
             CKouchinDb db;
             db.Open();
             int n = 0;
             if (!db.Seek(0, 4)) return 0;
             KouchinRec r{};
             // The result of Read ends this loop in place of an end test, so a failed read must
             // return 0 or the walk would go on.
             while (db.Read(r, 0)) {
                 ++n;
                 db.MoveNext();
             }
             return n;
         }},
        {"ledger cabinets", "積算キャビネット", [] { CSekisanDaityouDb db; db.Open(1); },
         [] {
             CSekisanDaityouDb db;
             db.Open(1);
             return CountRows(db, [&] { return db.Seek(0, 0, 0, 4); }, [&] { return db.IsEOF(0) != 0; },
                              [&] { db.MoveNext(0); });
         }},
        {"unit fields", "工事分野", [] { CTantaiDb db; db.Open(1); },
         [] {
             CTantaiDb db;
             db.Open(1);
             return CountRows(db, [&] { return db.Seek(0, 0, 0, 4); }, [&] { return db.IsEOF(0) != 0; },
                              [&] { db.MoveNext(0); });
         }},
        {"composite majors", "複合大分類", [] { CFukugouDb db; db.Open(1); },
         [] {
             CFukugouDb db;
             db.Open(1);
             return CountRows(db, [&] { return db.Seek(0, 0, 0, 4); }, [&] { return db.IsEOF(0) != 0; },
                              [&] { db.MoveNext(0); });
         }},
        {"one-off folders", "単票フォルダー", [] { CTanpyouDaityouDb db; db.Open(1); },
         [] {
             CTanpyouDaityouDb db;
             db.Open(1);
             return CountRows(db, [&] { return db.Seek(0, 0, 0, 4); }, [&] { return db.IsEOF(0) != 0; },
                              [&] { db.MoveNext(0); });
         }},
        {"archived jobs", "保管工事", [&] { CHokanListDb db; db.Open(backups); },
         [&] {
             CHokanListDb db;
             db.Open(backups);
             // The start value is the largest signed 64-bit integer, where the ledger walks pass
             // 0, so no key can lie beyond it.
             return CountRows(db, [&] { return db.Seek(0, 0x7fffffffffffffff, 4); },
                              [&] { return db.IsEOF() != 0; }, [&] { db.MoveNext(); });
         }},
        {"archived slips", "単票保管", [&] { CTanpyouHokanListDb db; db.Open(backups); },
         [&] {
             CTanpyouHokanListDb db;
             db.Open(backups);
             return CountRows(db, [&] { return db.Seek(0, 0x7fffffffffffffff, 4); },
                              [&] { return db.IsEOF() != 0; }, [&] { db.MoveNext(); });
         }},
        {"CAD groups", "CAD材料グループ", [] { CCadZairyouTaiouDb db; db.Open(); },
         [] {
             CCadZairyouTaiouDb db;
             db.Open();
             // One constant goes to the seek, the end test and the move, so that all three work on
             // the same table.
             const int table = CCadZairyouTaiouDb::kGroup;
             return CountRows(db, [&] { return db.Seek(table, CCadZairyouTaiouDb::kGroupCodeKey, 0, 4); },
                              [&] { return db.IsEOF(table) != 0; }, [&] { db.MoveNextIfNotEOF(table); });
         }},
        {"customer options", CTokuisakiOptionDb::kTable, [] { CTokuisakiOptionDb db; db.Open(0); },
         [] {
             CTokuisakiOptionDb db;
             db.Open(0);
             return CountKeys([&](int k) { return db.Seek(k, 2) != 0; });
         }},
        {"material symbols", CZairyouSymbolDb::kTable, [] { CZairyouSymbolDb db; db.Open(); },
         [] {
             CZairyouSymbolDb db;
             db.Open();
             ZairyouSymbolRec r{};
             return CountKeys([&](int k) { return db.Read(r, k) != 0; });
         }},
        {"price book classes", "中分類表", [] { CBukkaTaiouDb db; db.Open(); },
         [] {
             CBukkaTaiouDb db;
             db.Open();
             BukkaChuubunruiRec r;
             return CountKeys([&](int k) { return db.ReadChuubunrui(r, PriceBookCode(k)) != 0; });
         },
         [] {
             CBukkaTaiouDb db;
             db.Open();
             // These keys are four-digit texts, so the rows are written through the class itself.
             for (int k = 1; k <= kRows; ++k) {
                 BukkaChuubunruiRec r;
                 std::snprintf(r.code, sizeof r.code, "%04d", k);
                 // Long names make the rows larger, so fewer fit on a page. The last byte of the
                 // array is left for the terminator.
                 std::memset(r.name, 'W', sizeof r.name - 1);
                 db.WriteChuubunrui(r);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be taken before the file is created, because the new file is found as the one
        // missing from this list.
        const auto before = Databases(dataFolder());
        c.create();
        std::filesystem::path file;
        for (const auto& p : Databases(dataFolder())) {
            if (std::find(before.begin(), before.end(), p) == before.end()) file = p;
        }
        // A failed assertion here ends the whole test, so the later classes are not walked.
        ASSERT_FALSE(file.empty());
        if (c.fill) {
            c.fill();
        } else {
            FillTable(file, c.table, kRows);
        }
        const int whole = c.walk();
        ASSERT_GT(whole, 0);
        // Drops what the filling and the first walk reported, so that the count below belongs to
        // the damaged walk alone.
        messages.Clear();

        DamageSecondLeaf(file, c.table);
        // Taken after the damage, so the later comparison shows what the walk wrote and not the
        // damage itself.
        const std::string damaged = Bytes(file);
        alarm(60);  // a walk that never ends fails here instead of hanging the suite
        const int rows = c.walk();
        // Cancels the pending alarm, which would otherwise end the process during a later case.
        alarm(0);
        // Fewer rows are demanded only when the baseline was complete: 40 before means at most 39
        // after.
        if (whole == kRows) {
            EXPECT_LT(rows, kRows);
        }
        int reports = 0;
        // Each message containing the word adds one, however often the word occurs in it; other
        // messages do not count.
        for (const auto& m : messages.Messages()) reports += m.text.find("破損") != std::string::npos;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(Bytes(file), damaged) << "nothing written";
        messages.Clear();
    }
}
