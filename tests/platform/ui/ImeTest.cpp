#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "platform/ui/Ime.h"

TEST(ImeTest, OpensAndClosesOnlyWhenTheStateDiffers)
{
    QLineEdit edit;
    edit.setInputMethodHints(Qt::ImhDigitsOnly);
    EXPECT_TRUE(IsImeOpen(&edit));
    EXPECT_EQ(SetImeOpen(&edit, 1), 1);  // already open: nothing to change
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly);

    EXPECT_EQ(SetImeOpen(&edit, 0), 1);
    EXPECT_FALSE(IsImeOpen(&edit));
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    EXPECT_EQ(SetImeOpen(&edit, 0), 0);   // already closed: the current state comes back
    EXPECT_EQ(SetImeOpen(&edit, 7), 0);   // any value but 1 closes
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly | Qt::ImhPreferLatin);

    EXPECT_EQ(SetImeOpen(&edit, 1), 1);
    EXPECT_TRUE(IsImeOpen(&edit));
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly);

    // Latin-only set elsewhere counts as closed and opening lifts it.
    edit.setInputMethodHints(Qt::ImhLatinOnly);
    EXPECT_FALSE(IsImeOpen(&edit));
    EXPECT_EQ(SetImeOpen(&edit, 1), 1);
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhNone);
}

TEST(ImeTest, WidgetsWithoutInputAreLeftAlone)
{
    EXPECT_EQ(SetImeOpen(nullptr, 1), 0);
    QLabel label;  // takes no input-method input
    EXPECT_EQ(SetImeOpen(&label, 0), 0);
    EXPECT_EQ(label.inputMethodHints(), Qt::ImhNone);
}
