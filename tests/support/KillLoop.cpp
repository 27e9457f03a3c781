/*
 * Runs work in forked children that die by SIGKILL, so no destructor or exit handler of theirs
 * runs, and leaves the parent to go on from what is on disk. One path kills after a random delay,
 * the other at a counted file event, where StepsOf gives the range of steps to try.
 */
#include "support/KillLoop.h"

#include "platform/FileFaults.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int KillCount(int ciDefault)
{
    const char* env = std::getenv("HB_KILL_COUNT");
    // Text that is no number gives 0, which falls back to the default as a negative count does.
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : ciDefault;
}

int MicrosOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

void KillAtRandom(int count, int maxDelayMicros, const std::function<void(int)>& work,
                  const std::function<void(int)>& afterKill)
{
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delay(0, maxDelayMicros);
    for (int round = 0; round < count; ++round) {
        const int start = 1 + round * 1000;  // each round's generations apart from the last's
        const pid_t child = ::fork();
        if (child == 0) {
            for (int g = start;; ++g) work(g);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(child, SIGKILL);
        // The child must be gone before afterKill looks at its files.
        int status = 0;
        ::waitpid(child, &status, 0);
        afterKill(round);
    }
}

namespace {
int stepsLeft = 0;
int stepsSeen = 0;
}  // namespace

int StepsOf(const std::function<void()>& work)
{
    stepsSeen = 0;
    WatchFileEvents([](FileEvent, const std::string&) { ++stepsSeen; });
    work();
    WatchFileEvents(nullptr);
    return stepsSeen;
}

bool KillAtStep(int step, const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Set after the fork, so the countdown is the child's own. With step 3 the third event
        // brings it to 0; a step of 0 would go to -1 and never kill.
        stepsLeft = step;
        WatchFileEvents([](FileEvent, const std::string&) {
            if (--stepsLeft == 0) ::raise(SIGKILL);
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
