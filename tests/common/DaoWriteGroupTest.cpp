// Grouped writes: a group commits as one, and a failure in its middle leaves the file as before.
#include <cstring>
#include <gtest/gtest.h>

#include "common/DaoFieldIo.h"
#include "common/FailureMessages.h"
#include "materials/bugake/ZairyouDb.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

class DaoWriteGroupTest : public DataFolderTest {};

namespace {
ZairyouDaibunruiRec Major(std::int64_t key)
{
    ZairyouDaibunruiRec r{};
    r.key = key;
    std::strcpy(r.name, "M");
    return r;
}
}  // namespace

TEST_F(DaoWriteGroupTest, AGroupCommitsWholeOrNotAtAll)
{
    CZairyouDb db;
    ASSERT_EQ(db.Open(1, 0), 1);
    ZairyouDaibunruiRec kept = Major(1);
    ASSERT_EQ(db.WriteMajor(kept), 1);

    // Two majors, then a middle category whose major does not exist: refused by the relation.
    const bool ok = dao_field::WriteGroup(db.Database(), [&] {
        ZairyouDaibunruiRec a = Major(2), b = Major(3);
        db.WriteMajor(a);
        kept.row = 9;
        db.WriteMajor(kept);
        ZairyouChuubunruiRec orphan{};
        orphan.key = 50;
        orphan.parentKey = 777;
        std::strcpy(orphan.name, "m");
        db.WriteMiddle(orphan);
        db.WriteMajor(b);
        return true;
    });
    EXPECT_FALSE(ok);
    ASSERT_FALSE(messages.Messages().empty());
    // The roll-back says why: the first failure in the group.
    EXPECT_EQ(messages.Messages().back().text,
              WithCause(dao_field::kGroupRolledBackText, "関連するレコードが必要なため、レコードを追加または変更できません。"));
    ZairyouDaibunruiRec r{};
    EXPECT_EQ(db.ReadMajor(r, 2), 0);
    EXPECT_EQ(db.ReadMajor(r, 3), 0);
    ASSERT_EQ(db.ReadMajor(r, 1), 1);
    EXPECT_EQ(Val(r.row), 0) << "the change of a row that existed is undone too";

    // A body that gives up rolls back as well; a clean group commits.
    messages.Clear();
    EXPECT_FALSE(dao_field::WriteGroup(db.Database(), [&] {
        ZairyouDaibunruiRec a = Major(4);
        db.WriteMajor(a);
        return false;
    }));
    EXPECT_EQ(db.ReadMajor(r, 4), 0);
    EXPECT_TRUE(dao_field::WriteGroup(db.Database(), [&] {
        for (int k = 10; k < 20; ++k) {
            ZairyouDaibunruiRec a = Major(k);
            if (!db.WriteMajor(a)) return false;
        }
        return true;
    }));
    EXPECT_EQ(db.ReadMajor(r, 19), 1);
    EXPECT_EQ(db.Database().TransactionDepth(), 0);
}
