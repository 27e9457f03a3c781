// Linked into every benchmark: the allocator set as the program sets it at the start of its main,
// before any benchmark's fixture, so both sides of a benchmark run with the program's heap.
#include <cstdlib>

#include "platform/HeapSettings.h"

namespace {
[[maybe_unused]] const bool kHeapSet = [] {
    if (!SetProgramHeapThresholds()) std::abort();
    return true;
}();
}  // namespace
