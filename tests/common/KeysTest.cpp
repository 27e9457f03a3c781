#include <gtest/gtest.h>

#include "common/Keys.h"
#include "platform/Clock.h"
#include "support/TestEnv.h"

class KeysTest : public ProgramFolderTest {};

TEST_F(KeysTest, WorkedExamplesAtAFrozenClock)
{
    Clock::Freeze(Clock::FromUtc(2001, 4, 1, 9, 5, 7, 123));
    std::int64_t last = 0;
    EXPECT_EQ(MakeTimeKey(last), 723495071230);
    std::int64_t rowLast = 0;
    EXPECT_EQ(MakeRowTimeKey(rowLast), 72349507123);
    EXPECT_EQ(MakePlainTimeKey(), 47120707123);
    // Same millisecond: the guard raises by one each time.
    EXPECT_EQ(MakeTimeKey(last), 723495071231);
    EXPECT_EQ(MakeTimeKey(last), 723495071232);
    EXPECT_EQ(MakePlainTimeKey(), 47120707123);
    Clock::Freeze(Clock::FromUtc(2000, 1, 1));
    EXPECT_EQ(MakePlainTimeKey(), 2851200000);
}
