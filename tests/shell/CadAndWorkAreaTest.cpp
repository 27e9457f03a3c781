/*
 * Checks finding a CAD folder, building work-area documents from a kind number, and starting the
 * material converter. The CAD and converter tests first lay out real files in a temporary program
 * folder, then call the code and look at what it found or left on disk. The work-area test needs
 * no files: it passes kind numbers and int parameters straight in and reads the filled document
 * back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "shell/MaterialConversion.h"
#include "shell/WorkAreaKinds.h"
#include "support/TestEnv.h"

namespace {

class CadKankyouTest : public ProgramFolderTest {
protected:
    // The program is a one-byte file without execute permission, so finding a CAD rests on a file
    // of the right name being there.
    std::filesystem::path MakeCad(const char* name, const char* program = "main.exe")
    {
        const auto folder = programFolder() / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / program) << "x";
        return folder;
    }
    CCadKankyou cad;
};

TEST_F(CadKankyouTest, FolderFromTheSettingsFile)
{
    // The settings file holds the path in code page 932, while CadFolder gives it back as UTF-8.
    const auto folder = MakeCad("CADフォルダ", "MAIN.EXE");
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), *Utf8ToCp932(folder.string())));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());
}

TEST_F(CadKankyouTest, RegistryOpenCommandWhenTheFileNamesNoCad)
{
    const auto empty = programFolder() / "empty";
    std::filesystem::create_directories(empty);
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), empty.string()));
    const auto folder = MakeCad("cad2", "main");
    // The folder comes from the first quoted part of the command; the quoted %1 after it must not
    // be taken for part of the path.
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", "\"" + (folder / "main").string() + "\" \"%1\""));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());
}

TEST_F(CadKankyouTest, NoCadLeavesTheFlagClear)
{
    cad.Load();
    EXPECT_FALSE(cad.Found());
    const auto folder = programFolder() / "nocad";
    std::filesystem::create_directories(folder / "main.exe");  // a folder, not a program
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), folder.string()));
    // There is no quoted program to take a folder from, so the one read from the file remains
    // although Found is false.
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", "unquoted path"));
    cad.Load();
    EXPECT_FALSE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());  // kept as read
}

TEST(WorkAreaDocs, OpeningRulesByKind)
{
    WorkAreaDoc doc;
    const int value = 1;
    EXPECT_TRUE(MakeWorkAreaDoc(1, &value, doc));
    EXPECT_EQ(doc.value, 1);
    // The same document is filled again: a null parameter sets value back to 0 instead of leaving
    // the earlier 1.
    EXPECT_TRUE(MakeWorkAreaDoc(1, nullptr, doc));
    EXPECT_EQ(doc.value, 0);
    // The low half comes first: key[0] gives 89ABCDEF and key[1] gives 01234567 above it.
    const int key[2] = {static_cast<int>(0x89ABCDEF), 0x01234567};
    EXPECT_TRUE(MakeWorkAreaDoc(3, key, doc));
    EXPECT_EQ(doc.LedgerKey(), 0x0123456789ABCDEFll);
    // Kind 2 is refused without a parameter, where kind 1 took null as 0.
    EXPECT_FALSE(MakeWorkAreaDoc(2, nullptr, doc));
    EXPECT_FALSE(MakeWorkAreaDoc(0, nullptr, doc));
    EXPECT_FALSE(MakeWorkAreaDoc(10, nullptr, doc));
    EXPECT_TRUE(MakeWorkAreaDoc(6, key, doc));  // the other kinds ignore the parameter
    EXPECT_EQ(doc.LedgerKey(), 0);

    // Each row is button, kind, template. Button 905 breaks the sequence (kind 5, template 260),
    // so neither number follows from the button by a fixed offset.
    const int buttons[][3] = {{901, 1, 122}, {902, 4, 125}, {903, 6, 126}, {904, 7, 127},
                              {905, 5, 260}, {906, 8, 128}, {907, 9, 129}};
    for (const auto& b : buttons) {
        EXPECT_EQ(WorkAreaKindOfTaskButton(b[0]), b[1]);
        EXPECT_EQ(WorkAreaTemplateId(b[1]), b[2]);
    }
}

class MaterialConversionTest : public ProgramFolderTest {};

// The converter stand-in is built beside the test programs.
std::filesystem::path BuiltConverter()
{
    // The link names the running test program, so the result does not depend on the current
    // folder, which the test below changes.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ShizaiHenkoki";
}

TEST_F(MaterialConversionTest, RunsTheConverterOfTheProgramFolderOnly)
{
    // A program planted in the current folder never runs.
    const auto cwd = std::filesystem::current_path();
    TempDir planted;
    const auto marker = planted.path() / "ran";
    {
        // The inner scope closes the script first: Linux does not execute a file still open for
        // writing, and the missing marker would then prove nothing.
        std::ofstream s(planted.path() / "ShizaiHenkoki");
        s << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    std::filesystem::permissions(planted.path() / "ShizaiHenkoki", std::filesystem::perms::owner_all);
    std::filesystem::current_path(planted.path());
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::CouldNotStart);
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(marker));

    ASSERT_TRUE(std::filesystem::exists(BuiltConverter()));
    std::filesystem::copy_file(BuiltConverter(), MaterialConverterPath());
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::Ran);
    EXPECT_TRUE(std::filesystem::exists(StandardMaterialTablePath()));  // waited for: it is there

    // Two bytes that are no database are enough: the presence of the table decides, not its
    // content.
    ASSERT_TRUE(WriteFileAtomic(StandardMaterialTablePath(), "db"));
    EXPECT_EQ(RunMaterialConversion(), ConversionResult::TableExists);
}

}  // namespace
