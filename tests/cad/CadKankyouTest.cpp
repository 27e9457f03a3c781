#include <gtest/gtest.h>

#include <fstream>

#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"

namespace {

class CadKankyouTest : public DataFolderTest {
protected:
    std::filesystem::path MakeCad(const char* name, const char* program = "main.exe")
    {
        const auto folder = dataFolder() / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / program) << "x";
        return folder;
    }
    CCadKankyou cad;
};

TEST_F(CadKankyouTest, FolderFromTheSettingsFile)
{
    const auto folder = MakeCad("CADフォルダ", "MAIN.EXE");
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), *Utf8ToCp932(folder.string())));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());
}

TEST_F(CadKankyouTest, RegistryOpenCommandWhenTheFileNamesNoCad)
{
    const auto empty = dataFolder() / "empty";
    std::filesystem::create_directories(empty);
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), empty.string()));
    const auto folder = MakeCad("cad2", "main");
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", "\"" + (folder / "main").string() + "\" \"%1\""));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());
}

TEST_F(CadKankyouTest, NoCadLeavesTheFlagClear)
{
    cad.Load();
    EXPECT_FALSE(cad.Found());
    const auto folder = dataFolder() / "nocad";
    std::filesystem::create_directories(folder / "main.exe");  // a folder, not a program
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), folder.string()));
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", "unquoted path"));
    cad.Load();
    EXPECT_FALSE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());  // kept as read
}

}  // namespace
