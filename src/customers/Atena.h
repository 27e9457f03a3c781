// What the postcard and address-label printing share: the 44-byte item of their layout files, the
// addressee row, the honorific cycle and the list of up to 100 addressees, and the reading and
// writing of a layout file (int32 item size, then the items).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TokuisakiRec;

#pragma pack(push, 1)
// One layout item, 0.01 mm, y downward; kind 0 is an empty slot and x < 0 is not printed. The
// rectangle is the one the item took at its last drawing (printable-area coordinates).
struct AtenaItemRec {
    std::int32_t kind;
    std::int32_t x;
    std::int32_t y;
    std::int32_t length;      // along the writing direction
    std::int32_t fontStyle;   // 1 gothic, otherwise mincho
    std::int32_t fontHeight;
    std::int32_t fontWidth;   // 0: the face's own
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
static_assert(sizeof(AtenaItemRec) == 44);

// One addressee row; customer code 0 marks an empty row. Texts are CP932 and end in a NUL.
struct AtenaRec {
    std::int32_t code;
    char name[61];
    char department[37];
    char address1[37];
    char address2[37];
    char postalCode[11];
    char honorific[5];
};
static_assert(sizeof(AtenaRec) == 192);
#pragma pack(pop)

inline constexpr int kAtenaRowCount = 100;

// The honorific of an index (0 "御中", 1 "様", 2 "殿"), CP932; the next one of the cycle.
const std::string& KeishouText(int index);
inline int NextKeishou(int index) { return index >= 0 && index < 2 ? index + 1 : 0; }

// The address list: 100 rows, all empty after Clear.
class AtenaList {
public:
    AtenaList() : rows_(kAtenaRowCount) { Clear(); }
    void Clear();
    // Zeroes the row and fills it from the customer with the honorific; false for a row outside 0 … 99.
    bool Fill(int row, const TokuisakiRec& customer, int keishou);
    // Empties the row in place (the others stay); false for a row outside the list.
    bool Empty(int row);
    // Rows after `row` move up one place and the last row becomes empty; false for a row outside the list.
    bool Delete(int row);
    bool AnyFilled() const;
    bool IsFilled(int row) const { return row >= 0 && row < kAtenaRowCount && rows_[static_cast<std::size_t>(row)].code != 0; }
    const AtenaRec& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

private:
    std::vector<AtenaRec> rows_;
};

// Reads a layout file into `items`: only when its first int32 is 44, and each item only when it
// is read whole (the others keep what they hold). Stored numbers are brought into a range that
// keeps the drawing's sums inside 32 bits. False when nothing was taken.
bool ReadAtenaLayout(const std::filesystem::path& path, AtenaItemRec* items, int count);
// Writes int32 44 and the items (creating or replacing the file); false when it cannot be written.
bool WriteAtenaLayout(const std::filesystem::path& path, const AtenaItemRec* items, int count);
// An empty slot as the editor leaves it.
AtenaItemRec EmptyAtenaItem();
