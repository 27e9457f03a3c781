/*
 * Supplies the current time as Unix milliseconds and converts between that count and calendar
 * fields. NowUtc and NowLocal take their moment from NowMillis, so the frozen state set by Freeze
 * and Advance reaches them too, while ToUtc, ToLocal and FromUtc work on their arguments alone.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace {
bool g_frozen = false;
// Has meaning only while g_frozen is true; Unfreeze leaves the old value behind.
std::int64_t g_frozenMillis = 0;

ClockTime FromTm(const std::tm& t, int ms)
{
    ClockTime c;
    c.year = t.tm_year + 1900;
    c.month = t.tm_mon + 1;
    c.day = t.tm_mday;
    c.hour = t.tm_hour;
    c.minute = t.tm_min;
    c.second = t.tm_sec;
    c.millisecond = ms;
    c.dayOfWeek = t.tm_wday;
    return c;
}

// Floor division so that moments before the epoch split correctly.
void Split(std::int64_t millis, std::time_t& secs, int& ms)
{
    std::int64_t s = millis / 1000;
    std::int64_t r = millis % 1000;
    // Division truncates toward zero, so -1 ms first gives 0 s and -1 ms; this turns it into -1 s
    // and 999 ms.
    if (r < 0) {
        r += 1000;
        --s;
    }
    secs = static_cast<std::time_t>(s);
    ms = static_cast<int>(r);
}
}  // namespace

namespace Clock {

std::int64_t NowMillis()
{
    if (g_frozen) return g_frozenMillis;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ClockTime ToUtc(std::int64_t unixMillis)
{
    std::time_t secs;
    int ms;
    Split(unixMillis, secs, ms);
    std::tm t{};
    gmtime_r(&secs, &t);
    return FromTm(t, ms);
}

ClockTime ToLocal(std::int64_t unixMillis)
{
    std::time_t secs;
    int ms;
    Split(unixMillis, secs, ms);
    std::tm t{};
    // localtime_r need not read TZ itself, so a changed zone might otherwise go unnoticed.
    tzset();
    localtime_r(&secs, &t);
    return FromTm(t, ms);
}

ClockTime NowUtc() { return ToUtc(NowMillis()); }
ClockTime NowLocal() { return ToLocal(NowMillis()); }

std::int64_t FromUtc(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    using namespace std::chrono;
    auto d = sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                      std::chrono::day(static_cast<unsigned>(day)));
    std::int64_t s = duration_cast<seconds>(d.time_since_epoch()).count();
    // Plain addition, so hour 24 lands on midnight of the next day.
    s += hour * 3600LL + minute * 60LL + second;
    return s * 1000 + millisecond;
}

void Freeze(std::int64_t unixMillis)
{
    g_frozen = true;
    g_frozenMillis = unixMillis;
}

void Advance(std::int64_t millis)
{
    // A running clock is stopped at the present moment first, so the step has a fixed base.
    if (!g_frozen) Freeze(NowMillis());
    g_frozenMillis += millis;
}

void Unfreeze() { g_frozen = false; }

}  // namespace Clock
