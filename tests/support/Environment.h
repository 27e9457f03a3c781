// The environment of a test: variables set for a while, and what CI asks of every test.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// Sets an environment variable (nullptr: removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// True under CI (CI=true), where every test must run.
inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// A test that cannot run on this machine skips itself on a developer's machine and fails in CI,
// where a skipped test would be one that never runs.
#define HB_SKIP_OUTSIDE_CI(why)                                 \
    do {                                                        \
        if (InCi()) FAIL() << (why) << " (CI runs every test)"; \
        GTEST_SKIP() << (why);                                  \
    } while (0)
