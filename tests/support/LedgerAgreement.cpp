/*
 * Reads the estimate ledger back through its database class and checks it against the job folders
 * in both directions. The first pass goes from each row to its drawer and header files and gathers
 * the job names; the second goes from each file found to those names.
 */
#include "support/LedgerAgreement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/Folders.h"
#include "ledger/CabinetModel.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

SekisanDaityouRec LedgerRowOf(std::int64_t key)
{
    CSekisanDaityouDb db;
    EXPECT_TRUE(db.Open(0));
    SekisanDaityouRec r;
    EXPECT_TRUE(db.ReadDaityou(r, key));
    return r;
}

std::vector<SekisanDaityouRec> AllLedgerRows()
{
    std::vector<SekisanDaityouRec> rows;
    CSekisanDaityouDb db;
    if (!db.Open(0)) return rows;
    SekisanDaityouRec r;
    // Seek or MoveNext places the cursor before each read, which is why the key passed is 0. A
    // failed move or read ends the walk as the last row does, returning the rows got so far.
    for (bool ok = db.Seek(CSekisanDaityouDb::kDaityou, 3, 9999, 3) && db.ReadDaityou(r, 0); ok;
         ok = db.MoveNext(CSekisanDaityouDb::kDaityou) && !db.IsEOF(CSekisanDaityouDb::kDaityou) && db.ReadDaityou(r, 0))
        rows.push_back(r);
    return rows;
}

void ExpectLedgerAndFilesAgree()
{
    std::set<std::string> names;
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(0));
    for (const SekisanDaityouRec& r : AllLedgerRows()) {
        const std::string name = SjisFieldText(r.fileName);
        names.insert(name);
        HikidashiRec d;
        EXPECT_TRUE(db.FindHikidashi(r.hikidashiKey, d)) << name << " has no drawer";
        if (IsValidLedgerDate(r.mitsumoriSakusei)) {
            EXPECT_TRUE(std::filesystem::exists(Folders::Mitsumori() / (name + ".KJH"))) << name;
        }
        // Either date alone calls for the header here; a row with neither needs none.
        if (IsValidLedgerDate(r.seikyuuSakusei) || IsValidLedgerDate(r.sougouSakusei)) {
            EXPECT_TRUE(std::filesystem::exists(Folders::Seikyuu() / (name + ".KJH"))) << name;
        }
    }
    // Nor a unit's record, or its temporary, beside the ledger.
    for (const auto& e : std::filesystem::directory_iterator(Folders::Data()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path().filename().string() << " left behind";
    for (const std::filesystem::path& folder : {Folders::Mitsumori(), Folders::Seikyuu()}) {
        if (!std::filesystem::exists(folder)) continue;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string file = e.path().filename().string();
            EXPECT_NE(file[0], '.') << file << " left behind";
            // The name is cut at its first dot, so "K1.BSK" looks up "K1"; without a dot it is
            // looked up whole.
            EXPECT_TRUE(names.count(file.substr(0, file.find('.')))) << file << " has no ledger row";
        }
    }
}
