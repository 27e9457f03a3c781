// The converter stand-in that the main menu starts when the standard material table is missing.
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/Spawn.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {
// The tool is built beside the test programs.
std::filesystem::path ToolPath()
{
    // Taken from the running program's own location, so the tests can be started from any folder.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ShizaiHenkoki";
}
}  // namespace

class ShizaiHenkokiToolTest : public DataFolderTest {};

TEST_F(ShizaiHenkokiToolTest, BuildsAnEmptyStandardTableThatTheMaterialDatabaseOpens)
{
    // Both the folder and the file name matter: the tool refuses a path that differs in either, as
    // the next test shows.
    const auto table = Folders::Master() / "標準材料表2.mdb";
    auto status = RunAndWait(ToolPath(), {table.string()});
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->Succeeded());
    ASSERT_TRUE(std::filesystem::exists(table));

    CZairyouDb db;
    // No path is passed, so the database has to find the new table in the data folder by itself.
    ASSERT_TRUE(db.Open(0, 0));
    ZairyouDaibunruiRec major{};
    CopySjisField(major.name, "電線");
    EXPECT_TRUE(db.WriteMajor(major));
    // The record started with key 0, so another value shows that the write gave it one.
    EXPECT_NE(Val(major.key), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ShizaiHenkokiToolTest, RefusesAnyOtherPath)
{
    // This folder exists, so the refusal of the third path cannot be put down to a missing folder.
    std::filesystem::create_directories(dataFolder() / "DATA" / "x");
    // In turn: a wrong name in the right folder, the right name in a missing folder, and the right
    // name in a wrong but existing folder.
    for (const auto& arg : {(dataFolder() / "MASTER" / "other.mdb").string(),
                            (dataFolder() / "missing" / "標準材料表2.mdb").string(),
                            (dataFolder() / "DATA" / "x" / "標準材料表2.mdb").string()}) {
        auto status = RunAndWait(ToolPath(), {arg});
        ASSERT_TRUE(status.has_value());
        // Exit code 2 shows that the tool started and refused, unlike a failed start, which gives
        // no status.
        EXPECT_EQ(status->exitCode, 2) << arg;
    }
    // Nothing was built anywhere.
    EXPECT_FALSE(std::filesystem::exists(Folders::Master() / "標準材料表2.mdb"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "DATA" / "MASTER"));
}
