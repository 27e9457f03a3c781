// A small composite master for the composite sheets' tests: division 1 (電気設備) with one major
// and one middle category holding two composites, each made of a labour-rated material (A of
// TantaiFixture's tables) and a labour entry priced from a trade of the labour-rate master.
#pragma once

#include <gtest/gtest.h>

#include "common/Money.h"
#include "estimate/tantai/TantaiFixture.h"
#include "materials/composite/FukugouDb.h"
#include "settings/KouchinDb.h"

struct FukugouSeed {
    TantaiSeed tables;
    std::int64_t major = 0, middle = 0;
    std::int64_t pipe = 0, wire = 0;  // the two composites
    std::int64_t trade = 0;           // the labour-rate master's row (row number 3)
};

// PIPE: 0.5 of A at 200 (cost 150) and 0.1 h of the trade at 20,000 (15,000): 2,100 and 1,575.
// WIRE: 2 of A and 0.2 h: 2,400 and 1,800.
inline FukugouSeed SeedFukugouMaster()
{
    FukugouSeed s;
    SeedTables(s.tables);
    {
        CKouchinDb k;
        EXPECT_EQ(k.Open(0), 1);
        KouchinRec t{};
        CopySjisField(t.name, SeedSjis("配管工"));
        t.standard = 20000 * kYen;
        t.actual = 15000 * kYen;
        t.row = 3;
        EXPECT_EQ(k.Write(t), 1);
        s.trade = t.key;
        KouchinRec hidden{};  // row numbers outside 1 … 100 are neither shown nor written
        CopySjisField(hidden.name, "X");
        hidden.row = 150;
        EXPECT_EQ(k.Write(hidden), 1);
        k.Close();
    }
    CFukugouDb db;
    EXPECT_EQ(db.Open(1), 1);
    FukugouDaibunruiRec ma;
    ma.division = 1;
    ma.row = 1;
    CopySjisField(ma.name, SeedSjis("配管工事"));
    EXPECT_EQ(db.WriteMajor(ma), 1);
    s.major = ma.key;
    FukugouChuubunruiRec mi;
    mi.parentKey = ma.key;
    mi.row = 1;
    CopySjisField(mi.name, SeedSjis("電線管"));
    EXPECT_EQ(db.WriteMiddle(mi), 1);
    s.middle = mi.key;
    auto make = [&](const char* name, std::int64_t perUnit, std::int64_t hours, std::int16_t row) {
        FukugouShousaiRec c;
        c.parentKey = s.middle;
        CopySjisField(c.name, SeedSjis(name));
        CopySjisField(c.spec, SeedSjis("規格") + name);
        CopySjisField(c.unit, "m");
        FukugouKouseiRec& m = c.rows[0];
        m.type = kKouseiShuyouZairyou;
        CopySjisField(m.name, "A");
        CopySjisField(m.unit, "m");
        m.quantity = perUnit;
        m.SetMaterialKey(s.tables.a);
        m.SetMaterialTableKind(0);
        m.SetMaterialPrice(200 * kYen);
        m.SetMaterialCost(150 * kYen);
        FukugouKouseiRec& l = c.rows[1];
        l.type = kKouseiRoumu;
        CopySjisField(l.name, SeedSjis("配管工"));
        CopySjisField(l.unit, SeedSjis("人"));
        l.quantity = hours;
        l.SetKouchinKey(s.trade);
        l.SetQuoteLabourRate(20000 * kYen);
        l.SetActualLabourRate(15000 * kYen);
        c.price = MulDiv(200 * kYen, perUnit, kYen) + MulDiv(20000 * kYen, hours, kYen);
        c.cost = MulDiv(150 * kYen, perUnit, kYen) + MulDiv(15000 * kYen, hours, kYen);
        c.row = row;
        EXPECT_EQ(db.WriteDetail(c), 1);
        return c.key;
    };
    s.pipe = make("PIPE", 5000, 1000, 1);
    s.wire = make("WIRE", 20000, 2000, 2);
    db.Close();
    return s;
}
