// Kill tests: a child process runs an operation over and over and is killed at a random moment,
// many times; after each kill the test puts things in order as the next start would and checks
// that what the operation touches is whole. HB_KILL_COUNT sets the kills per path (CI runs few).
#pragma once

#include <functional>

// The kills per path: HB_KILL_COUNT when set, else `ciDefault`.
int KillCount(int ciDefault = 30);

// How long `work` takes here, in microseconds (to spread the kills over an operation).
int MicrosOf(const std::function<void()>& work);

// `count` times: forks a child that calls `work(generation)` for generation 1, 2, … until it is
// killed (SIGKILL) after a random delay of up to `maxDelayMicros`, then calls `afterKill(round)`
// in this process. The child never returns into the test.
void KillAtRandom(int count, int maxDelayMicros, const std::function<void(int generation)>& work,
                  const std::function<void(int round)>& afterKill);

// Kill tests at every step: the steps are the file layer's events (a file or folder synced, a
// rename, a removal), in the order a run makes them. StepsOf counts those of `work` here;
// KillAtStep forks a child that runs `work` and is killed (SIGKILL) just after its `step`th event
// (a step beyond the last lets it end), and returns whether the kill came.
int StepsOf(const std::function<void()>& work);
bool KillAtStep(int step, const std::function<void()>& work);
