/*
 * Counts characters by stepping over each double-byte pair as one unit.
 */
#include "common/SjisChars.h"

#include "platform/Cp932.h"

int CountNonBlankChars(std::string_view text)
{
    int n = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
        // A lead byte cut off by the end or a NUL counts as a single-byte character.
        const bool pair = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                          text[i + 1] != '\0';
        if (pair || text[i] != ' ') ++n;
        i += pair ? 2 : 1;
    }
    return n;
}
