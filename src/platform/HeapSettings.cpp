#include "platform/HeapSettings.h"

#include <malloc.h>

bool SetProgramHeapThresholds()
{
    constexpr int kKeptFree = 64 << 20;
    constexpr int kMapped = 32 << 20;  // the library's largest fixed threshold on 64-bit systems
    // Either setting also stops the library from moving the mapping threshold by itself.
    const bool trim = mallopt(M_TRIM_THRESHOLD, kKeptFree) == 1;
    const bool mapped = mallopt(M_MMAP_THRESHOLD, kMapped) == 1;
    return trim && mapped;
}
