/*
 * Copies over only the records whose bytes differ, so the result tells whether an edit really
 * changed anything.
 */
#include "common/HasuuChange.h"

#include <cstring>

bool TakeChangedHasuu(HasuuSetteiSet& into, const HasuuSetteiSet& edited)
{
    bool changed = false;
    for (std::size_t i = 0; i < into.size(); ++i) {
        if (std::memcmp(&edited[i], &into[i], sizeof edited[i]) == 0) continue;
        into[i] = edited[i];
        changed = true;
    }
    return changed;
}
