// The 50 expense rows the result-sheet benchmarks price: fixed amounts, rates on the rows above
// and on material classes, material-side expenses and 諸経費, in turn.
#pragma once

#include <cstring>
#include <vector>

#include "estimate/keihi/KeihiHiroiRec.h"
#include "estimate/sheet/SheetLinks.h"
#include "platform/Cp932.h"
#include "settings/KeihiFile.h"

class BenchKeihiRows : public IKeihiHiroiSource {
public:
    BenchKeihiRows() : rows(kKeihiHiroiRows)
    {
        const int attributes[] = {kKeihiRitsu, kKeihiKingaku, kKeihiZatsuzai, kKeihiKubunZatsuzai, kKeihiShokeihi};
        for (int i = 0; i < kKeihiHiroiRows; ++i) {
            KeihiHiroiRec& k = rows[static_cast<std::size_t>(i)];
            std::memset(static_cast<void*>(&k), 0, sizeof k);
            k.origin = kKeihiOriginTyped;
            k.rowKey = static_cast<std::uint32_t>(500 + i);
            CopySjisField(k.master.name, "keihi");
            SetKeihiAttribute(k.master, attributes[i % 5]);
            SetKeihiBase(k.master, static_cast<std::uint16_t>(i % 2 ? 0x0308 : 3));
            k.master.rate = 20000;
            k.master.amount = 1000 * 10000;
        }
    }
    const KeihiHiroiRec* GetKeihiRows() const override { return rows.data(); }
    std::vector<KeihiHiroiRec> rows;
};
