#include <gtest/gtest.h>

#include "common/WorkAreaKinds.h"

TEST(WorkAreaDocs, OpeningRulesByKind)
{
    WorkAreaDoc doc;
    const int value = 1;
    EXPECT_TRUE(MakeWorkAreaDoc(1, &value, doc));
    EXPECT_EQ(doc.value, 1);
    EXPECT_TRUE(MakeWorkAreaDoc(1, nullptr, doc));
    EXPECT_EQ(doc.value, 0);
    const int key[2] = {static_cast<int>(0x89ABCDEF), 0x01234567};
    EXPECT_TRUE(MakeWorkAreaDoc(3, key, doc));
    EXPECT_EQ(doc.LedgerKey(), 0x0123456789ABCDEFll);
    EXPECT_FALSE(MakeWorkAreaDoc(2, nullptr, doc));
    EXPECT_FALSE(MakeWorkAreaDoc(0, nullptr, doc));
    EXPECT_FALSE(MakeWorkAreaDoc(10, nullptr, doc));
    EXPECT_TRUE(MakeWorkAreaDoc(6, key, doc));  // the other kinds ignore the parameter
    EXPECT_EQ(doc.LedgerKey(), 0);

    const int buttons[][3] = {{901, 1, 122}, {902, 4, 125}, {903, 6, 126}, {904, 7, 127},
                              {905, 5, 260}, {906, 8, 128}, {907, 9, 129}};
    for (const auto& b : buttons) {
        EXPECT_EQ(WorkAreaKindOfTaskButton(b[0]), b[1]);
        EXPECT_EQ(WorkAreaTemplateId(b[1]), b[2]);
    }
}
