#include <gtest/gtest.h>

#include <fstream>

#include "common/FolderList.h"
#include "support/TestEnv.h"

namespace {

TEST(FolderList, PathFoldersThenSubFoldersOneLevelDeeper)
{
    TempDir root;
    const auto b = root.path() / "A" / "B";
    std::filesystem::create_directories(b / "c2");
    std::filesystem::create_directories(b / "c1");
    std::filesystem::create_directories(b / ".hidden");
    std::ofstream(b / "file.txt") << "x";

    const auto lines = BuildFolderListLines(b.string());
    // "/", then each part of the path with two blanks per level, then B's folders.
    std::vector<std::string> expected{"/"};
    int level = 0;
    for (const auto& part : b.relative_path()) expected.push_back(std::string(2 * ++level, ' ') + part.string());
    expected.push_back(std::string(2 * (level + 1), ' ') + "c1");
    expected.push_back(std::string(2 * (level + 1), ' ') + "c2");
    EXPECT_EQ(lines, expected);

    // A sub-folder's line gives the path below it; a path line gives that ancestor.
    EXPECT_EQ(FolderOfLine(lines, static_cast<int>(lines.size()) - 1), (b / "c2").string());
    EXPECT_EQ(FolderOfLine(lines, level - 1), (root.path() / "A").string());
    EXPECT_EQ(FolderOfLine(lines, 0), "/");
    EXPECT_EQ(FolderOfLine(lines, 99), "/");
    EXPECT_EQ(GetIndentDepth("      x"), 3);
    EXPECT_EQ(GetIndentDepth("x"), 0);

    EXPECT_EQ(BuildFolderListLines("relative/path"), std::vector<std::string>{"/"});
}

}  // namespace
