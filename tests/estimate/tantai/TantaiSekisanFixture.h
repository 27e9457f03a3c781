// The rows a unit result sheet reads, made by the tests: a pick-up table behind the link the
// sheet writes back through, and the standard item several tests price by hand.
#pragma once

#include <cstring>
#include <vector>

#include "estimate/BugakeSekisanFixture.h"
#include "estimate/KoujiKousei.h"
#include "estimate/tantai/TantaiSekisanTable.h"
#include "platform/LittleEndian.h"

class FakeTantaiSource : public ITantaiHiroiSource {
public:
    FakeTantaiSource() : rows(kTantaiHiroiRows) {}
    const TantaiHiroiRec* GetRows() const override { return rows.data(); }
    void SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity) override
    {
        for (TantaiHiroiRec& h : rows)
            if (h.rowKey == rowKey) h.suuryou = quantity;
    }
    void UpdateNamesFromResult(const TantaiKekkaRec& r) override
    {
        const std::int64_t key = GetInt64(r.part + (kTantaiHiroiKey - 162));
        for (TantaiHiroiRec& h : rows)
            if (h.rowKey == key) {
                std::memcpy(h.name, r.name, sizeof h.name);
                std::memcpy(h.kikaku, r.kikaku, sizeof h.kikaku);
                std::memcpy(h.tani, r.tani, sizeof h.tani);
            }
    }
    TantaiHiroiRec& Unit(int slot, std::int64_t key, const char* name, std::int64_t qty, std::int64_t uri,
                         std::int64_t gen, int supply = 0)
    {
        TantaiHiroiRec& h = rows[static_cast<std::size_t>(slot)];
        h = TantaiHiroiRec{};
        h.rowKey = key;
        CopySjisField(h.name, Sjis(name));
        CopySjisField(h.tani, Sjis("台"));
        h.tantaiKey = 77;
        h.suuryou = qty;
        h.uriTanka = uri;
        h.genka = gen;
        h.kyoukyuu = static_cast<std::uint8_t>(supply);
        // A ring with a cross: the figure of a downlight.
        static constexpr std::uint16_t kRing[16] = {0x07E0, 0x1818, 0x2004, 0x4182, 0x4182, 0x8181, 0x8181, 0xFFFF,
                                                    0xFFFF, 0x8181, 0x8181, 0x4182, 0x4182, 0x2004, 0x1818, 0x07E0};
        for (int y = 0; y < 16; ++y) {
            h.figure[y * 2] = static_cast<std::uint8_t>(kRing[y] >> 8);
            h.figure[y * 2 + 1] = static_cast<std::uint8_t>(kRing[y] & 0xFF);
        }
        return h;
    }
    std::vector<TantaiHiroiRec> rows;
};

// Three units (own supply, supplied, service), a 雑材消耗費 of 3 % on the materials, a fixed
// 運搬費 of 5,000 yen, a 現場経費 of 5 % and two 諸経費 rows of which only the lower one counts.
// Priced: units 10,000 / 8,700, 雑材 300 / 261, 運搬費 5,000, 現場経費 765 / 698, 諸経費
// 1,607 / 1,466; the item 17,672 / 16,125.
inline void MakeStandardTantaiItem(FakeTantaiSource& hiroi, FakeKeihiSource& keihi)
{
    hiroi.Unit(0, 11, "照明器具", 10 * kY, 1000 * kY, 800 * kY);
    hiroi.Unit(1, 12, "支給器具", 2 * kY, 500 * kY, 300 * kY, 1);
    hiroi.Unit(2, 13, "サービス器具", 1 * kY, 1000 * kY, 700 * kY, 2);
    keihi.Expense(0, 501, "雑材消耗費", kKeihiZatsuzai, kTaishouZairyou, 3 * kY);
    keihi.Expense(1, 502, "運搬費", kKeihiKingaku, 0, 0, 5000 * kY);
    keihi.Expense(2, 503, "諸経費旧", kKeihiShokeihi, kTaishouUpToRow, 20 * kY);
    keihi.Expense(3, 504, "現場経費", kKeihiGenba, kTaishouUpToRow, 5 * kY);
    keihi.Expense(4, 505, "諸経費", kKeihiShokeihi, kTaishouUpToRow, 10 * kY);
}
