// For tests that read the local date: the process in Japan's time (by rule, without zone files)
// and the clock stopped at one moment, both given back when the object goes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Clock.h"

class JapanClock {
public:
    explicit JapanClock(std::int64_t unixMillis)
    {
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
        setenv("TZ", "JST-9", 1);
        tzset();
        Clock::Freeze(unixMillis);
    }
    ~JapanClock()
    {
        Clock::Unfreeze();
        if (oldTz_) setenv("TZ", oldTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    JapanClock(const JapanClock&) = delete;
    JapanClock& operator=(const JapanClock&) = delete;

private:
    std::optional<std::string> oldTz_;
};
