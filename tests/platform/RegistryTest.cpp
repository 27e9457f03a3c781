/*
 * Checks the file-backed key and value store by writing through its static calls, then looking at
 * what later reads return and at the mode bits of the file itself. The location comes from
 * FilePath(), which the first test ties to XDG_CONFIG_HOME. The damaged and unwritable cases go
 * beneath the store's own calls and place bytes at that path with WriteFileAtomic, so they
 * exercise the parser and the error returns directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"

class RegistryTest : public DataFolderTest {};

TEST_F(RegistryTest, RoundTripInAFileForTheUserAlone)
{
    const std::string command = "\"/opt/cad sys/main\" \"%1\"";
    EXPECT_FALSE(Registry::GetValue(Registry::kPasswordKey, Registry::kPasswordValue));
    ASSERT_TRUE(Registry::SetValue(Registry::kPasswordKey, Registry::kPasswordValue, "$argon2id$v=19$x"));
    ASSERT_TRUE(Registry::SetValue("HKEY_CLASSES_ROOT\\morvafile\\shell\\open\\command", "", command));
    // Any text survives: tabs, line feeds, percent signs, Japanese.
    const std::string odd = "a\tb\nc%41d\r見積\\";
    // The literal %41 shows whether percent signs are escaped on writing: the reader decodes %25
    // to a percent sign, so an unescaped %41 would come back as the letter A. Tabs and line feeds
    // matter as well, because they separate the fields and lines of the file.
    ASSERT_TRUE(Registry::SetValue("HKEY_CURRENT_USER\\Test", "名前", odd));

    const auto path = Registry::FilePath();
    EXPECT_EQ(path, std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "hobarumitse" / "registry");
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(Registry::GetValue(Registry::kPasswordKey, Registry::kPasswordValue), "$argon2id$v=19$x");
    EXPECT_EQ(Registry::GetValue("HKEY_CLASSES_ROOT\\morvafile\\shell\\open\\command", ""), command);
    EXPECT_EQ(Registry::GetValue("HKEY_CURRENT_USER\\Test", "名前"), odd);
    // Keys and names ignore ASCII case and stray separators.
    EXPECT_EQ(Registry::GetValue("hkey_classes_root\\HOBARUMITSE\\password\\", "password"), "$argon2id$v=19$x");
    // No value was set on this key itself, only on open\command below it, so a key must count as
    // existing when it has descendants.
    EXPECT_TRUE(Registry::KeyExists("HKEY_CLASSES_ROOT\\morvafile\\shell"));
    // A bare prefix of morvafile is not a key; names have to match by whole path component.
    EXPECT_FALSE(Registry::KeyExists("HKEY_CLASSES_ROOT\\morva"));

    // Overwrite, delete a value, delete a key with its subkeys.
    ASSERT_TRUE(Registry::SetValue(Registry::kPasswordKey, Registry::kPasswordValue, ""));
    // An empty optional never equals a string, so this also proves that the value is still
    // present, unlike after the DeleteValue below.
    EXPECT_EQ(Registry::GetValue(Registry::kPasswordKey, Registry::kPasswordValue), "");
    ASSERT_TRUE(Registry::DeleteValue(Registry::kPasswordKey, Registry::kPasswordValue));
    EXPECT_FALSE(Registry::GetValue(Registry::kPasswordKey, Registry::kPasswordValue));
    EXPECT_TRUE(Registry::KeyExists(Registry::kPasswordKey));
    ASSERT_TRUE(Registry::DeleteKey("HKEY_CLASSES_ROOT\\morvafile"));
    EXPECT_FALSE(Registry::KeyExists("HKEY_CLASSES_ROOT\\morvafile\\shell\\open\\command"));
    EXPECT_TRUE(Registry::KeyExists(Registry::kPasswordKey));
    ASSERT_TRUE(Registry::CreateKey("HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\edit\\command"));
    EXPECT_TRUE(Registry::KeyExists("HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\edit\\command"));
    EXPECT_FALSE(Registry::GetValue("HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\edit\\command", ""));
}

TEST_F(RegistryTest, WidePermissionsOfAnOldFileAreTakenAway)
{
    ASSERT_TRUE(Registry::SetValue("K", "v", "1"));
    chmod(Registry::FilePath().c_str(), 0644);
    // A write that kept the existing file's mode would leave 0644 in place here.
    ASSERT_TRUE(Registry::SetValue("K", "v", "2"));
    struct stat st{};
    ASSERT_EQ(stat(Registry::FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, DamagedFilesReadAsEmptyOrLoseOnlyTheBadLines)
{
    const auto path = Registry::FilePath();
    std::filesystem::create_directories(path.parent_path());
    // The explicit length of 14 is needed because the first byte is NUL, where a string_view built
    // from the bare literal would end.
    for (std::string_view junk : {std::string_view("\x00\xff garbage\n\tV\n", 14), std::string_view(""),
                                  std::string_view("V\tK\tv\t1\n")}) {  // no header line
        ASSERT_TRUE(WriteFileAtomic(path, junk));
        EXPECT_FALSE(Registry::GetValue("K", "v"));
        EXPECT_FALSE(Registry::KeyExists("K"));
    }
    // A value line has four tab-separated fields: V, key, name and value. Here %G1 is not
    // hexadecimal, the next line has five fields, cut%4 ends inside an escape, and the last line
    // has only three fields. Only kept%25 decodes, to "kept%".
    ASSERT_TRUE(WriteFileAtomic(path, std::string_view("hobarumitse-registry 1\n"
                                                       "V\tK\tbad\t%G1\n"
                                                       "V\tK\ttoo\tmany\tfields\n"
                                                       "V\tK\tcut%4\n"
                                                       "V\tK\tv\tkept%25\n"
                                                       "V\tK\tlast")));
    EXPECT_EQ(Registry::GetValue("K", "v"), "kept%");
    EXPECT_FALSE(Registry::GetValue("K", "bad"));
    EXPECT_FALSE(Registry::GetValue("K", "last"));
    // Writing over a damaged store keeps what could be read.
    ASSERT_TRUE(Registry::SetValue("K", "w", "new"));
    EXPECT_EQ(Registry::GetValue("K", "v"), "kept%");
    EXPECT_EQ(Registry::GetValue("K", "w"), "new");
}

TEST_F(RegistryTest, UnwritableStoreReportsFailure)
{
    // The configuration folder is a plain file: nothing can be stored, nothing crashes.
    const auto dir = Registry::FilePath().parent_path();
    // With a plain file in the folder's place, no path below it can be opened, whatever the user's
    // privileges; permission bits would not stop root.
    ASSERT_TRUE(WriteFileAtomic(dir, std::string_view("not a folder")));
    EXPECT_FALSE(Registry::SetValue("K", "v", "1"));
    EXPECT_FALSE(Registry::GetValue("K", "v"));
}
