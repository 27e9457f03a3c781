// Dates and amounts as the list cards and the one-off document headers write them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Keys.h"

// "%4d/%2d/%2d" when year, month and day are all non-zero, else the blank form "    /  /  ";
// 10 characters and a NUL.
void FormatPackedDatePadded(const PackedDate& date, char out[11]);

// An amount for a card: the byte 0x5C (the stored yen sign), then GroupedCurrencyText. 1 on
// success; 0 with an empty text when it does not fit in `size` bytes with its NUL.
int FormatYen(std::int64_t value, char* out, std::size_t size);
