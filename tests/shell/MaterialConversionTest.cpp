#include <gtest/gtest.h>

#include <fstream>

#include "common/Folders.h"
#include "platform/FileIo.h"
#include "shell/MaterialConversion.h"
#include "support/TestEnv.h"

namespace {

class MaterialConversionTest : public DataFolderTest {};

// The converter stand-in is built beside the test programs.
std::filesystem::path BuiltConverter()
{
    return BuildFolder() / "ShizaiHenkoki";
}

TEST_F(MaterialConversionTest, RunsTheConverterOfTheProgramFolderOnly)
{
    // A program planted in the current folder never runs.
    const auto cwd = std::filesystem::current_path();
    TempDir planted;
    const auto marker = planted.path() / "ran";
    {
        std::ofstream s(planted.path() / "ShizaiHenkoki");
        s << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    std::filesystem::permissions(planted.path() / "ShizaiHenkoki", std::filesystem::perms::owner_all);
    std::filesystem::current_path(planted.path());
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::CouldNotStart);
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(marker));
    // Nor one in the data folder, which holds what users and hand-overs put there.
    std::filesystem::copy_file(planted.path() / "ShizaiHenkoki", dataFolder() / "ShizaiHenkoki");
    std::filesystem::copy_file(planted.path() / "ShizaiHenkoki", Folders::Master() / "ShizaiHenkoki");
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::CouldNotStart);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(MaterialConverterPath(), programFolder() / "ShizaiHenkoki");

    ASSERT_TRUE(std::filesystem::exists(BuiltConverter()));
    std::filesystem::copy_file(BuiltConverter(), MaterialConverterPath());
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::Ran);
    EXPECT_TRUE(std::filesystem::exists(StandardMaterialTablePath()));  // waited for: it is there

    ASSERT_TRUE(WriteFileAtomic(StandardMaterialTablePath(), "db"));
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::TableExists);
}

}  // namespace
