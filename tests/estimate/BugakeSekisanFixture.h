// Small take-off and expense tables made by the tests, behind the links the result sheet reads.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "estimate/EstimateFixture.h"
#include "estimate/sheet/SekisanTable.h"
#include "settings/KouchinDb.h"

// Amounts and quantities are fixed-point with four decimals: 1,000 yen is stored as 1000 * kY =
// 10,000,000.
inline constexpr std::int64_t kY = 10000;

// Stands in for the take-off sheet with a table of full size, since the reader gets a bare pointer
// to the first row. The vector must not be resized while that pointer or one from Find is in use.
class FakeHiroiSource : public IHiroiSource {
public:
    FakeHiroiSource() : rows(kBugakeHiroiRows) {}
    const BugakeHiroiRec* GetRows() const override { return rows.data(); }
    void SyncNameFromResult(const SekisanKekkaRec& row) override
    {
        if (BugakeHiroiRec* h = Find(KekkaInt64(row, kKekkaHiroiKey))) {
            std::memcpy(h->hinmei, row.name, sizeof h->hinmei);
            std::memcpy(h->kikaku, row.kikaku, sizeof h->kikaku);
            std::memcpy(h->tani, row.tani, sizeof h->tani);
        }
        // Counted even when no row has the key, so a test sees the call itself and not its effect.
        ++nameSyncs;
    }
    void SyncPricesFromResult(const SekisanKekkaRec& row) override
    {
        if (BugakeHiroiRec* h = Find(KekkaInt64(row, kKekkaHiroiKey))) {
            h->uriTanka = row.uriTanka;
            h->genka = row.genTanka;
        }
        ++priceSyncs;
    }
    void SetQuantitiesByKey(std::int64_t rowKey, const std::int64_t (&q)[6]) override
    {
        // q is a reference to an array, so sizeof q is the full six values, 48 bytes; as a pointer
        // parameter it would be 8.
        if (BugakeHiroiRec* h = Find(rowKey)) std::memcpy(h->suuryou, q, sizeof q);
    }
    // Unused rows have key 0, so without the check a zero key would match the first blank row.
    // With duplicate keys the first row wins.
    BugakeHiroiRec* Find(std::int64_t key)
    {
        for (BugakeHiroiRec& h : rows)
            if (h.rowKey == key && key != 0) return &h;
        return nullptr;
    }
    // A material in slot `slot` (0-based): 標準 quantity, prices in yen, middle category.
    BugakeHiroiRec& Material(int slot, std::int64_t key, const char* name, std::int64_t qty, std::int64_t uriYen,
                             std::int64_t genYen, std::int64_t mid)
    {
        BugakeHiroiRec& h = rows[static_cast<std::size_t>(slot)];
        // Clears what an earlier call left in the slot; the other five quantities, the rates and
        // the labour values stay 0 until the test sets them through the returned reference.
        h = BugakeHiroiRec{};
        h.kind = kHiroiZairyou;
        h.rowKey = key;
        CopySjisField(h.hinmei, Sjis(name));
        CopySjisField(h.tani, Sjis("m"));
        h.suuryou[0] = qty;
        h.uriTanka = uriYen * kY;
        h.genka = genYen * kY;
        h.chuubunruiKey = mid;
        return h;
    }
    std::vector<BugakeHiroiRec> rows;
    int nameSyncs = 0, priceSyncs = 0;
};

class FakeKeihiSource : public IKeihiHiroiSource {
public:
    FakeKeihiSource() : rows(kKeihiHiroiRows) {}
    const KeihiHiroiRec* GetKeihiRows() const override { return rows.data(); }
    KeihiHiroiRec& Expense(int slot, std::uint32_t key, const char* name, int attribute, std::uint16_t base,
                           std::int64_t rate, std::int64_t amount = 0)
    {
        KeihiHiroiRec& k = rows[static_cast<std::size_t>(slot)];
        // The cast to void* tells the compiler that clearing the record bytewise is intended.
        std::memset(static_cast<void*>(&k), 0, sizeof k);
        k.origin = kKeihiOriginTyped;
        k.rowKey = key;
        k.master.id = kKeihiTypedMasterId;
        CopySjisField(k.master.name, Sjis(name));
        SetKeihiAttribute(k.master, attribute);
        SetKeihiBase(k.master, base);
        k.master.rate = rate;
        k.master.amount = amount;
        // Slots count from 0 but the stored row number from 1, so slot 0 becomes row 1.
        k.master.row = static_cast<std::int16_t>(slot + 1);
        return k;
    }
    std::vector<KeihiHiroiRec> rows;
};

class BugakeSekisanTest : public EstimateTest {
protected:
    // MakeJob comes first because it replaces the whole header; wages set before it would be lost.
    // The header, sources, settings and item are handed over before Load, whose key 77 is the key
    // given to koumoku.
    void SetUp() override
    {
        EstimateTest::SetUp();
        MakeJob();
        CopySjisField(header.ginou.shokushu, "GINO");
        header.ginou.mitsumoriKouchin = 20000 * kY;
        header.ginou.jikkouKouchin = 15000 * kY;
        CopySjisField(header.futsuu.shokushu, "FUTU");
        header.futsuu.mitsumoriKouchin = 12000 * kY;
        header.futsuu.jikkouKouchin = 10000 * kY;
        header.tokuisakiRank = 2;
        header.hasuuSettei = NoRoundingSet();
        koumoku = NewKouseiRow(kKoujiKouseiKoumoku, 77, Sjis("幹線工事"));
        table.SetStandardTrade(nullptr);
        table.SetHeader(header);
        table.SetSourceSheets(&hiroi, &keihi);
        GoukeiSetteiRec g{};
        InitGoukeiSettei(g);
        table.SetViewSettings(&g);
        table.SetKoujiKoumoku(&koumoku);
        table.Load(77);
    }
    // The rows' kinds from row 1 up to the last used row.
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (int i = 1; i <= table.LastUsedRow(); ++i) kinds.push_back(static_cast<int>(table.Row(i).kind));
        return kinds;
    }
    // Converts back to UTF-8 so that tests can compare with their own string literals.
    std::string Name(int row) const { return Cp932ToUtf8(SjisFieldText(table.Row(row).name)); }
    std::int64_t Uri(int row) const { return table.Row(row).uriKingaku; }
    std::int64_t Gen(int row) const { return table.Row(row).genKingaku; }

    // The edge-case item: two materials of one middle category with accessory rates, a 雑材消耗費
    // of 3 % on the material total, a 諸経費 of 10 % on the total so far, skilled hours only.
    void MakeStandardItem()
    {
        // 10 m at 1,000 yen make 10,000 in sales and 8,000 in cost; 電線B adds 5 x 200 = 1,000 and 5
        // x 150 = 750.
        BugakeHiroiRec& a = hiroi.Material(0, 101, "電線A", 10 * kY, 1000, 800, 7);
        a.ritsu[1] = 500;    // 付属品率 5 %
        a.bugake[0] = 1000;  // 標準歩掛 0.1
        BugakeHiroiRec& b = hiroi.Material(1, 102, "電線B", 5 * kY, 200, 150, 7);
        b.ritsu[1] = 1000;
        b.bugake[0] = 2000;
        // Expense rates are scaled differently from the material rates: here 10000 is one percent,
        // so 100000 is 10 %, while in ritsu 100 is one percent.
        keihi.Expense(0, 501, "諸経費", kKeihiShokeihi, kTaishouUpToRow, 100000);
        keihi.Expense(1, 502, "雑材消耗費", kKeihiZatsuzai, kTaishouZairyou, 30000);
    }

    FakeHiroiSource hiroi;
    FakeKeihiSource keihi;
    KoujiKouseiRec koumoku{};
    // Declared last and so destroyed first, before the sources and the item whose addresses it was
    // given.
    CSekisanTable table{BugakeMethod()};
};
