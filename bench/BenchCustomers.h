// The customer master of the ledger benchmarks: `count` customers named "得意先 0" … with the
// classes 1-3 in turn, written in one group. Returns their codes in the order written.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/DaoFieldIo.h"
#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"

inline std::vector<std::int32_t> WriteBenchCustomers(int count)
{
    std::vector<std::int32_t> codes;
    CTokuisakiDb customers;
    if (customers.Open(1) != 1) std::abort();
    dao_field::WriteGroup(customers.Database(), [&] {
        for (int i = 0; i < count; ++i) {
            TokuisakiRec c{};
            CopySjisField(c.name, Utf8ToCp932("得意先 " + std::to_string(i)).value());
            c.bunrui = 1 + i % 3;
            if (customers.Write(&c) != 1) std::abort();
            const std::int32_t code = c.code;  // a packed member, by value
            codes.push_back(code);
        }
        return true;
    });
    return codes;
}
