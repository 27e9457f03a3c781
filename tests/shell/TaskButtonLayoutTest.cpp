/*
 * Checks the rectangles and sizes that ComputeTaskButtonLayout derives from a client rectangle,
 * and the slot numbers that index its result. Each LayoutCase runs through one parameterized test,
 * which reads every rectangle through TaskButtonSlot, so a wrong slot mapping fails there as well
 * as in the separate slot test.
 */
#include <gtest/gtest.h>

#include "shell/TaskButtonLayout.h"

namespace {

struct LayoutCase {
    LayoutRect client;
    int bw, bh, p, offset, fontHeight;
    bool semibold;
    // Positional initializers fill these in screen order, column by column: 901 above 902, 905
    // above 904, then 903, 906 and 907 at full height. Slot order differs, with 903 before 904.
    LayoutRect b901, b902, b905, b904, b903, b906, b907;
};

class TaskButtonLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TaskButtonLayoutTest, FollowsTheIntegerArithmetic)
{
    const LayoutCase& c = GetParam();
    const TaskButtonLayout l = ComputeTaskButtonLayout(c.client);
    EXPECT_EQ(l.buttonWidth, c.bw);
    EXPECT_EQ(l.buttonHeight, c.bh);
    EXPECT_EQ(l.columnPitch, c.p);
    EXPECT_EQ(l.captionOffset, c.offset);
    EXPECT_EQ(l.fontHeight, c.fontHeight);
    EXPECT_EQ(l.semibold, c.semibold);
    EXPECT_EQ(l.rects[TaskButtonSlot(901)], c.b901);
    EXPECT_EQ(l.rects[TaskButtonSlot(902)], c.b902);
    EXPECT_EQ(l.rects[TaskButtonSlot(905)], c.b905);
    EXPECT_EQ(l.rects[TaskButtonSlot(904)], c.b904);
    EXPECT_EQ(l.rects[TaskButtonSlot(903)], c.b903);
    EXPECT_EQ(l.rects[TaskButtonSlot(906)], c.b906);
    EXPECT_EQ(l.rects[TaskButtonSlot(907)], c.b907);
}

// Rectangles are left, top, right, bottom. Five columns are centred: 4 * 180 + 150 = 870, and
// (1000 - 870) / 2 = 65. In the last case (801 - 696) / 2 truncates to 52, plus the client's left
// 10 gives 62.
INSTANTIATE_TEST_SUITE_P(
    ClientSizes, TaskButtonLayoutTest,
    ::testing::Values(
        // 1000 x 700: bw 150, bh 182, p 180, offset 22, x0 65; 901 y 350-441, 902 441-532,
        // 907 x 785-935.
        LayoutCase{{0, 0, 1000, 700}, 150, 182, 180, 22, 27, false,
                   {65, 350, 215, 441}, {65, 441, 215, 532}, {245, 350, 395, 441},
                   {245, 441, 395, 532}, {425, 350, 575, 532}, {605, 350, 755, 532},
                   {785, 350, 935, 532}},
        // Exactly 800 wide: 4 pixels wider and semibold; odd height splits the halves unevenly.
        LayoutCase{{0, 0, 800, 575}, 124, 149, 148, 18, 21, true,
                   {42, 287, 166, 361}, {42, 362, 166, 436}, {190, 287, 314, 361},
                   {190, 362, 314, 436}, {338, 287, 462, 436}, {486, 287, 610, 436},
                   {634, 287, 758, 436}},
        // 801 wide is not small any more; a client area away from the origin.
        LayoutCase{{10, 20, 811, 620}, 120, 156, 144, 19, 21, false,
                   {62, 320, 182, 398}, {62, 398, 182, 476}, {206, 320, 326, 398},
                   {206, 398, 326, 476}, {350, 320, 470, 476}, {494, 320, 614, 476},
                   {638, 320, 758, 476}}));

TEST(TaskButtonSlots, CreationOrder)
{
    EXPECT_EQ(TaskButtonSlot(901), 0);
    EXPECT_EQ(TaskButtonSlot(902), 1);
    EXPECT_EQ(TaskButtonSlot(905), 2);
    EXPECT_EQ(TaskButtonSlot(903), 3);
    EXPECT_EQ(TaskButtonSlot(904), 4);
    EXPECT_EQ(TaskButtonSlot(906), 5);
    EXPECT_EQ(TaskButtonSlot(907), 6);
    // An id without a button yields -1, which must not be used to index rects.
    EXPECT_EQ(TaskButtonSlot(900), -1);
}

}  // namespace
