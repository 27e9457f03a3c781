// Registering a composite of an estimate's composite pick-up row in the composite master: the
// row (2,510 bytes, laid out by the estimate sheets) is read and rewritten here through its
// offsets, so the master does not depend on the sheet's record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "materials/composite/FukugouDb.h"

// Offsets of the fields of a composite pick-up row that the registration reads or writes.
namespace fukugou_hiroi {
inline constexpr std::size_t kRowSize = 2510;
inline constexpr std::size_t kName = 8;            // char[33]
inline constexpr std::size_t kSpec = 41;           // char[37]
inline constexpr std::size_t kUnit = 78;           // char[9]
inline constexpr std::size_t kCompositeKey = 87;   // int64
inline constexpr std::size_t kMiddleKey = 95;      // int64
inline constexpr std::size_t kPrice = 111;         // int64
inline constexpr std::size_t kCost = 119;          // int64
inline constexpr std::size_t kPosition = 127;      // int32
inline constexpr std::size_t kNotRegistered = 135; // int32, 1 = not a composite of the master
inline constexpr std::size_t kRows = 139;          // 15 composition rows
static_assert(kRows + kFukugouKouseiRows * sizeof(FukugouKouseiRec) <= kRowSize);
}  // namespace fukugou_hiroi

class CFukugouTouroku {
public:
    // Where a new composite goes: the middle category and its next row number, and the selected
    // rows (0-based) of the caller's major and middle category lists for the position number.
    struct Target {
        std::int64_t middleKey = 0;
        int nextRow = 0;
        int majorIndex = 0;
        int middleIndex = 0;
    };

    // Loads the composite of a pick-up row: a registered row's composite from the master (its
    // rows, parent, row number, price and cost), then the row's name, spec and unit. A row that
    // says it is registered but whose composite cannot be read counts as not registered.
    void Load(const unsigned char* hiroiRow, FukugouShousaiRec& composite);
    // Whether the loaded row is registered in the master.
    bool Registered() const { return registered_; }

    // Writes the composite (a new one receives its key, parent and row number from the target)
    // and, when that succeeded, rewrites the pick-up row. False when the master did not open or
    // the write failed (the database showed its message); the row is untouched then.
    bool Register(unsigned char* hiroiRow, FukugouShousaiRec& composite, const Target& target);

    // The position number a registration writes.
    static std::int32_t PositionNumber(const Target& target);

private:
    bool registered_ = false;
};
