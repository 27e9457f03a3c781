// Finding materials by a piece of text, in a labour-rated material table or among the composite
// materials, and the pick that hands a found material to the window that asked. Texts are
// compared in memory, byte for byte (no folding of case or width, no character boundaries), so
// the search text never reaches the database engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "materials/bugake/ZairyouDb.h"
#include "materials/composite/FukugouDb.h"

struct ZairyouKensakuHit {
    std::int64_t key = 0;
    std::string text;  // CP932: 品名, three blanks, 規格
};

// The growing key array of one search: room for 5000 keys at first, 1000 more each time it is
// full. A failed growth ends the search with the keys found so far.
class ZairyouKeyArray {
public:
    static constexpr std::size_t kInitial = 5000;
    static constexpr std::size_t kGrowth = 1000;

    void Reset();
    // False when the array cannot grow.
    bool Add(std::int64_t key);
    std::size_t Size() const { return keys_.size(); }
    std::size_t Room() const { return keys_.capacity(); }
    std::int64_t operator[](std::size_t i) const { return keys_[i]; }

private:
    std::vector<std::int64_t> keys_;
};

// Runs a search over every material (labour-rated of `tableKind`, or the composite master when
// `composite`), calling `found` for each material whose 品名 or 規格 holds `needle`, in table
// order, once per material. `found` returns false to stop (memory exhausted). Returns the number
// found; a table that does not open finds nothing. The master is only read: a missing one is
// searched as an empty one and is not made.
int SearchZairyou(int tableKind, bool composite, std::string_view needle,
                  const std::function<bool(const ZairyouKensakuHit&)>& found);

// The pick of a labour-rated material (block 20070).
struct ZairyouPick {
    ZairyouShousaiRec material;
    ZairyouChuubunruiRec middle;
    std::int32_t tableKind;
    // (major row - 1) × 100000 + (middle row - 1) × 500 + material row
    std::int32_t position;
};

// The pick of a composite material (block 20074).
struct FukugouPick {
    FukugouShousaiRec material;
    // (major row - 1) × 60000 + (middle row - 1) × 300 + composite row
    std::int32_t position;
};

// Reads a picked material with its categories; false (nothing to send) when the table does not
// open or the material can no longer be read.
bool ReadZairyouPick(int tableKind, std::int64_t key, ZairyouPick& out);
bool ReadFukugouPick(std::int64_t key, FukugouPick& out);
