// The row geometry and marks of the print window's item check list.
#include <gtest/gtest.h>

#include "estimate/print/KoumokuCheckEntry.h"

TEST(KoumokuCheckEntryTest, CheckListRowsAndMarks)
{
    // Whole rows of about 23 pixels fill the height, less the line under the last row.
    struct Case {
        int height, rowHeight, visible;
    } cases[] = {{231, 23, 10}, {241, 24, 10}, {24, 23, 1}, {10, 9, 1}};
    for (const Case& c : cases) {
        const KoumokuCheckListGeometry g = MakeKoumokuCheckListGeometry(c.height);
        EXPECT_EQ(g.rowHeight, c.rowHeight) << c.height;
        EXPECT_EQ(g.visibleRows, c.visible) << c.height;
    }
    const KoumokuCheckListGeometry g = MakeKoumokuCheckListGeometry(231);
    EXPECT_EQ(KoumokuCheckRowAt(g, 1), 0);
    EXPECT_EQ(KoumokuCheckRowAt(g, 23), -1);   // on a row line
    EXPECT_EQ(KoumokuCheckRowAt(g, 24), 1);
    EXPECT_EQ(KoumokuCheckRowAt(g, 229), 9);
    EXPECT_EQ(KoumokuCheckRowAt(g, 231), -1);  // below the last whole row

    KoumokuCheckEntry entries[3];
    entries[0].kind = 1;
    entries[1].kind = 2;
    EXPECT_TRUE(ToggleKoumokuMark(entries, 3, 0));
    EXPECT_EQ(entries[0].mark, 1);
    EXPECT_TRUE(ToggleKoumokuMark(entries, 3, 0));
    EXPECT_EQ(entries[0].mark, 0);
    EXPECT_FALSE(ToggleKoumokuMark(entries, 3, 1));  // another kind of line
    EXPECT_FALSE(ToggleKoumokuMark(entries, 3, 2));  // an empty entry
    EXPECT_FALSE(ToggleKoumokuMark(entries, 3, 3));  // past the table
    EXPECT_EQ(entries[1].mark, 0);
}
