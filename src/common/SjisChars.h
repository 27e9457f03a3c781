// Counting the characters of Shift-JIS text, as the print forms spread their column captions.
#pragma once

#include <string_view>

// Characters of the text up to its NUL, a double-byte character counting one and single-byte
// blanks not at all.
int CountNonBlankChars(std::string_view cp932);
