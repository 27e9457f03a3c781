// A small unit master for the pick-up sheet's tests: one work field (行番号 1) with one group
// (slot 0) holding one symbol (枠番号 3) whose unit has prices for every rank and both
// compositions, and the labour-rated materials they use, spread over tables 0 and 1.
#pragma once

#include <gtest/gtest.h>

#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiDb.h"
#include "platform/Cp932.h"

struct TantaiSeed {
    std::int64_t bunya = 0, group = 0, symbol = 0;
    // Labour-rated materials: A, B, D in table 0; C, E in table 1; the unit stands for A.
    std::int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

inline std::string SeedSjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

inline std::int64_t SeedMaterial(CZairyouDb& db, std::int64_t middle, const char* name, int base, int kubun)
{
    ZairyouShousaiRec m{};
    m.parentKey = middle;
    CopySjisField(m.name, SeedSjis(name));
    CopySjisField(m.spec, SeedSjis("規格") + name[0]);
    CopySjisField(m.unit, "m");
    for (int i = 0; i < 4; ++i) {
        m.prices[i] = static_cast<std::int64_t>(base + i) * 10000;
        m.costs[i] = static_cast<std::int64_t>(base + i) * 1000;
    }
    m.labour[1] = 1230;  // 0.123
    m.labour[2] = 4560;
    m.kubun = static_cast<std::uint8_t>(kubun);
    m.row = 1;
    EXPECT_EQ(db.WriteDetail(m), 1);
    return m.key;
}

inline void SeedTables(TantaiSeed& s)
{
    for (int table = 0; table < 2; ++table) {
        CZairyouDb db;
        ASSERT_EQ(db.Open(table, 1), 1);
        ZairyouDaibunruiRec major{};
        major.kubun = 1;
        CopySjisField(major.name, "M");
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        ZairyouChuubunruiRec middle{};
        middle.parentKey = major.key;
        CopySjisField(middle.name, "N");
        middle.row = 1;
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        if (table == 0) {
            s.a = SeedMaterial(db, middle.key, "A", 100, 5);
            s.b = SeedMaterial(db, middle.key, "B", 200, 0);
            s.d = SeedMaterial(db, middle.key, "D", 400, 0);
        } else {
            s.c = SeedMaterial(db, middle.key, "C", 300, 0);
            s.e = SeedMaterial(db, middle.key, "E", 500, 0);
        }
        db.Close();
    }
}

inline void Zai(TantaiKouseiZaiRec& r, std::int64_t material, std::int64_t quantity, std::int16_t bunkatsu)
{
    r.materialKey = material;
    r.quantity = quantity;
    r.bunkatsu = bunkatsu;
}

// Writes the whole seed; the figures are patterns the tests can recognise.
inline TantaiSeed SeedTantaiMaster()
{
    TantaiSeed s;
    SeedTables(s);
    CTantaiDb db;
    EXPECT_EQ(db.Open(1), 1);
    KoujiBunyaRec f;
    CopySjisField(f.name, SeedSjis("電灯設備"));
    f.row = 1;
    EXPECT_EQ(db.WriteKoujiBunya(f), 1);
    s.bunya = f.key;
    TantaiGroupRec g;
    g.bunyaKey = f.key;
    CopySjisField(g.name, SeedSjis("照明"));
    for (std::size_t i = 0; i < sizeof g.figure; ++i) g.figure[i] = (i / 6) % 2 ? 0x81 : 0xFF;
    g.slot = 0;
    EXPECT_EQ(db.WriteGroup(g), 1);
    s.group = g.key;
    TantaiKouseiRec k;
    k.key = g.key;
    const char* names[] = {"器具", "配線", "ボックス"};
    for (int i = 0; i < 3; ++i) CopySjisField(k.categoryNames[i], SeedSjis(names[i]));
    EXPECT_EQ(db.WriteKousei(k), 1);
    TantaiSymbolRec sym;
    sym.groupKey = g.key;
    CopySjisField(sym.name, SeedSjis("ダウンライト"));
    for (std::size_t i = 0; i < sizeof sym.figure; ++i) sym.figure[i] = (i % 6 == 0) ? 0xF0 : 0x00;
    for (std::size_t i = 0; i < sizeof sym.lineFigure; ++i) sym.lineFigure[i] = static_cast<unsigned char>(0x11 * (i % 16));
    sym.frame = 3;
    EXPECT_EQ(db.WriteSymbol(sym), 1);
    s.symbol = sym.key;
    TantaiShousaiRec d;
    d.key = sym.key;
    d.groupKey = g.key;
    CopySjisField(d.name, SeedSjis("ダウンライト"));
    CopySjisField(d.spec, SeedSjis("LED 100形"));
    CopySjisField(d.unit, SeedSjis("台"));
    d.standardPrice = 10000 * 10000;
    d.priceA = 9000 * 10000;
    d.priceB = 8000 * 10000;
    d.priceC = 7000 * 10000;
    d.cost = 5000 * 10000;
    d.materialKey = s.a;
    d.materialClass = 1;  // replaced by A's 区分 (5)
    Zai(d.umekomi[0], s.a, 10000, 0);       // 器具: A × 1, then B
    Zai(d.umekomi[1], s.b, 10000, 0);
    Zai(d.umekomi[5], s.c, 25000, 2);       // 配線: C × 2.5 per 2 units
    Zai(d.umekomi[11], s.d, 10000, 0);      // ボックス: first row empty, D second
    Zai(d.roshutsu[0], s.e, 20000, 0);      // 露出 器具: E × 2
    Zai(d.roshutsu[1], 987654321, 10000, 0);  // a material in neither table
    EXPECT_EQ(db.WriteDetail(d), 1);
    db.Close();
    return s;
}
