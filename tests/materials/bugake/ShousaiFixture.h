// A labour-rated material table (kind 1) with one major and two middle categories, and
// materials written straight into the database, for the detail pane's model and widget tests.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "support/DaoInternals.h"

namespace shousai_fixture {

inline std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

struct Middles {
    ZairyouChuubunruiRec a{};
    ZairyouChuubunruiRec b{};
};

inline Middles MakeMiddles(int kind = 1)
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, 1), 1);
    ZairyouDaibunruiRec major{};
    major.kubun = 1;
    CopySjisField(major.name, Sjis("電線"));
    major.row = 1;
    EXPECT_EQ(db.WriteMajor(major), 1);
    Middles m;
    for (auto* mid : {&m.a, &m.b}) {
        mid->parentKey = major.key;
        CopySjisField(mid->name, Sjis(mid == &m.a ? "ＣＶケーブル" : "ＩＶ電線"));
        mid->row = mid == &m.a ? 1 : 2;
        EXPECT_EQ(db.WriteMiddle(*mid), 1);
    }
    return m;
}

// A material at `row` with 標準単価 = price yen and the other prices and costs derived from it.
inline ZairyouShousaiRec AddMaterial(std::int64_t middle, int row, const char* name, std::int64_t price = 1000,
                                     int kind = 1, const char* spec = "", const char* unit = "m")
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, 1), 1);
    ZairyouShousaiRec d{};
    d.parentKey = middle;
    CopySjisField(d.name, Sjis(name));
    CopySjisField(d.spec, Sjis(spec));
    CopySjisField(d.unit, Sjis(unit));
    d.listPrice = price * 20000;
    for (int i = 0; i < 4; ++i) {
        d.prices[i] = price * 10000 - i * 100000;
        d.costs[i] = price * 7000 - i * 100000;
    }
    d.labour[0] = 1250;
    d.rates[0] = 50000;
    d.kubun = 2;
    d.row = static_cast<std::int16_t>(row);
    EXPECT_EQ(db.WriteDetail(d), 1);
    return d;
}

// Materials "<prefix><row>" at rows first..last, in one opening.
inline void AddMaterials(std::int64_t middle, int first, int last, const char* prefix, int kind = 1)
{
    CZairyouDb db;
    ASSERT_EQ(db.Open(kind, 1), 1);
    dao_field::WriteGroup(db.Database(), [&] {
        for (int row = first; row <= last; ++row) {
            ZairyouShousaiRec d{};
            d.parentKey = middle;
            CopySjisField(d.name, prefix + std::to_string(row));
            d.prices[0] = 10000L * row;
            d.row = static_cast<std::int16_t>(row);
            if (!db.WriteDetail(d)) return false;
        }
        return true;
    });
}

inline std::vector<ZairyouShousaiRec> Stored(std::int64_t middle, int kind = 1)
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, 1), 1);
    std::vector<ZairyouShousaiRec> out;
    if (!db.Seek(2, 1, middle, 2)) return out;
    while (!db.IsEOF(2)) {
        ZairyouShousaiRec r{};
        if (!db.ReadDetail(r, 0) || r.parentKey != middle) break;
        out.push_back(r);
        if (db.MoveNext(2)) break;
    }
    return out;
}

inline bool StoredDetail(std::int64_t key, ZairyouShousaiRec& out, int kind = 1)
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, 1), 1);
    return db.ReadDetail(out, key) == 1;
}

// Makes the engine refuse every update of the material named `name` (the database keeps UTF-8).
inline void RefuseUpdatesOf(const char* name, int kind = 1)
{
    DaoDatabase raw;
    raw.Open(Folders::Master() / CZairyouDb::kFileNames[kind], DaoOpenMode::Exclusive, false);
    DaoDatabaseInternals::Exec(raw, std::string("CREATE TRIGGER refuse_one BEFORE UPDATE ON \"材料詳細\" "
                                                "WHEN OLD.\"材料品名\" = '") +
                                        name + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

}  // namespace shousai_fixture
