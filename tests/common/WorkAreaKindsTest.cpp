/*
 * Checks which optional values MakeWorkAreaDoc accepts for several kinds of work area, and the way
 * from a task button to a kind and its template.
 */
#include <gtest/gtest.h>

#include "common/WorkAreaKinds.h"

TEST(WorkAreaDocs, OpeningRulesByKind)
{
    WorkAreaDoc doc;
    EXPECT_TRUE(MakeWorkAreaDoc(1, 1, doc));
    EXPECT_EQ(doc.value, 1);
    // Without a value the document gets 0, not the 1 left by the call before.
    EXPECT_TRUE(MakeWorkAreaDoc(1, std::nullopt, doc));
    EXPECT_EQ(doc.value, 0);
    // The whole key arrives, sign bit and high word included.
    for (const std::int64_t key : {0x0123456789ABCDEFll, -2ll, 0ll}) {
        EXPECT_TRUE(MakeWorkAreaDoc(3, key, doc));
        EXPECT_EQ(doc.ledgerKey, key);
    }
    EXPECT_FALSE(MakeWorkAreaDoc(2, std::nullopt, doc));
    EXPECT_FALSE(MakeWorkAreaDoc(0, std::nullopt, doc));
    EXPECT_FALSE(MakeWorkAreaDoc(10, std::nullopt, doc));
    EXPECT_TRUE(MakeWorkAreaDoc(6, 0x0123456789ABCDEFll, doc));  // the other kinds ignore it
    EXPECT_EQ(doc.ledgerKey, 0);
    EXPECT_EQ(doc.value, 0);

    // Each entry is button, kind, template: 902 leads to kind 4, which leads to 125.
    const int buttons[][3] = {{901, 1, 122}, {902, 4, 125}, {903, 6, 126}, {904, 7, 127},
                              {905, 5, 260}, {906, 8, 128}, {907, 9, 129}};
    for (const auto& b : buttons) {
        EXPECT_EQ(WorkAreaKindOfTaskButton(b[0]), b[1]);
        EXPECT_EQ(WorkAreaTemplateId(b[1]), b[2]);
    }
}
