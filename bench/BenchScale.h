// The size of a benchmark's data: the full size when timed by hand, a small one in the run with
// the tests (HB_BENCH_SMOKE set by ctest), which only proves that the fixture and both sides
// still work.
#pragma once

#include <cstdlib>

inline int BenchScale(int full, int smoke) { return std::getenv("HB_BENCH_SMOKE") ? smoke : full; }
