// Stand-ins for the composition and the summary expense sheet as the job summary reads them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "estimate/soukatu/SoukatuSekisan.h"
#include "platform/Cp932.h"

// The composition as the summary reads it.
struct FakeKousei : ISoukatuKouseiSource {
    // Row 1 is rows[0], so the nth Add is read back with index n.
    std::vector<KoujiKouseiRec> rows;
    // Calls are only recorded, in order and with repeats; rows stays as it was, so a later read
    // still returns the old name or count.
    std::vector<std::pair<std::int32_t, std::string>> names;
    std::vector<std::pair<std::int32_t, int>> counts;
    bool GetKoumoku(int index, KoujiKouseiRec& out) const override
    {
        if (index < 1 || index > static_cast<int>(rows.size())) return false;
        out = rows[static_cast<std::size_t>(index - 1)];
        // A row of kind 0 counts as empty: out is filled, but the result is false. With such a row
        // second of three, index 2 fails and index 3 succeeds.
        return out.kind != 0;
    }
    void SetKoumokuName(std::int32_t key, const std::string& cp932) override { names.emplace_back(key, cp932); }
    void SetSoukatuSuuryou(std::int32_t key, int quantity) override { counts.emplace_back(key, quantity); }

    void Add(int kind, std::int32_t key, const char* number, const char* name, std::int64_t m1, std::int64_t j1,
             std::int64_t m2, std::int64_t j2, std::int64_t kousuu, int count)
    {
        KoujiKouseiRec rec{};
        rec.key = key;
        rec.kind = kind;
        // The number is copied as it is, while the name is converted from UTF-8, so pass the
        // number in plain ASCII.
        CopySjisField(rec.number, number);
        CopySjisField(rec.name, Utf8ToCp932(name).value());
        rec.bugakeMitsumori = m1;
        rec.bugakeJikkou = j1;
        rec.resultMitsumori = m2;
        rec.resultJikkou = j2;
        rec.kousuu = kousuu;
        rec.soukatuSuuryou = static_cast<std::int16_t>(count);
        rows.push_back(rec);
    }
};

struct FakeKeihi : ISoukatuKeihiSource {
    KeihiHiroiRec rows[kKeihiHiroiRows] = {};
    bool GetRow(int n, KeihiHiroiRec& out) const override
    {
        // A zero rowKey marks an unused row, which is how all rows start; out is then left
        // untouched.
        if (n < 1 || n > kKeihiHiroiRows || rows[n - 1].rowKey == 0) return false;
        out = rows[n - 1];
        return true;
    }
    void Set(int n, const char* name, int attribute, std::int64_t amount, std::int64_t rate, int base)
    {
        // n must be from 1 to kKeihiHiroiRows, since it indexes the array directly.
        KeihiHiroiRec& r = rows[n - 1];
        r.origin = 1;
        // Non-zero, so GetRow sees the row from now on; row 3 gets 5003.
        r.rowKey = static_cast<std::uint32_t>(5000 + n);
        CopySjisField(r.master.name, Utf8ToCp932(name).value());
        r.master.attribute = attribute;
        r.master.amount = amount;
        r.master.rate = rate;
        r.master.base = base;
        r.master.row = static_cast<std::int16_t>(n);
    }
};

