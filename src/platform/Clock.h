// The one clock of the program. Every read of the time goes through here so that tests can
// freeze it.
#pragma once

#include <cstdint>

struct ClockTime {
    int year = 0;
    int month = 0;        // 1-12
    int day = 0;          // 1-31
    int hour = 0;         // 0-23
    int minute = 0;
    int second = 0;
    int millisecond = 0;  // 0-999
    int dayOfWeek = 0;    // 0 Sunday - 6 Saturday
};

namespace Clock {

// Milliseconds since 1970-01-01 UTC.
std::int64_t NowMillis();
ClockTime NowUtc();
// Local time, by the TZ of the process.
ClockTime NowLocal();

ClockTime ToUtc(std::int64_t unixMillis);
ClockTime ToLocal(std::int64_t unixMillis);
// Milliseconds since the epoch for a UTC calendar time.
std::int64_t FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int millisecond = 0);

// Tests: stop the clock at a moment, move it, and let it run again.
void Freeze(std::int64_t unixMillis);
void Advance(std::int64_t millis);
void Unfreeze();

}  // namespace Clock
