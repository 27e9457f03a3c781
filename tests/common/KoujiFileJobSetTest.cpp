// Copying and deleting a job's whole file set.
#include <cstring>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiTestFiles.h"
#include "platform/Cp932.h"

namespace {

class KoujiFileJobSetTest : public DataFolderTest {
protected:
    // A 210-byte ledger row: key at 0, file name at 8, the four dates at 169.
    static std::string LedgerRow(std::int64_t key, const std::string& name)
    {
        std::string row(210, '\x11');
        std::memcpy(row.data(), &key, 8);
        row.replace(8, 17, std::string(17, '\0'));
        row.replace(8, name.size(), name);
        row.replace(169, 16, HexToBytes("ea070401 ea070402 ea070503 ea070504"));
        return row;
    }
    static const SekisanDaityouRec* AsRow(const std::string& row)
    {
        return reinterpret_cast<const SekisanDaityouRec*>(row.data());
    }

    // A job "OLD" in the folder with a header, two other files and things that only look alike.
    void MakeOldJob(const std::filesystem::path& folder)
    {
        KoujiJouhouRec rec;
        rec.koujiCode = 5;
        CopySjisField(rec.fileName, "OLD");
        CopySjisField(rec.koujiMei1, "名前");
        rec.mitsumoriSakusei = {2020, 1, 1};
        WriteBytes(folder / "OLD.KJH", std::string(reinterpret_cast<const char*>(&rec), sizeof rec));
        WriteBytes(folder / "OLD.BZH", "bzh");
        WriteBytes(folder / "OLD.SKM", "skm");
        WriteBytes(folder / "OLDER.BZH", "other job");
        WriteBytes(folder / "OLD", "no extension");
        WriteBytes(folder / "xOLD.BZH", "other job");
        std::filesystem::create_directory(folder / "OLD.DIR");
    }
};

TEST_F(KoujiFileJobSetTest, CopyTakesExactlyTheSetAndPatchesTheHeader)
{
    std::filesystem::path folder = Folders::Seikyuu();
    MakeOldJob(folder);
    std::string row = LedgerRow(0x1122334455667788, "NEWJOB");
    std::string numbers = "M-0002";  // 見積番号, no 請求番号
    numbers.resize(26, '\0');
    row.replace(37, 26, numbers);
    CKoujiFile::CopyJobFiles("OLD", AsRow(row), 2);
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_EQ(ReadBytes(folder / "NEWJOB.BZH"), "bzh");
    EXPECT_EQ(ReadBytes(folder / "NEWJOB.SKM"), "skm");
    EXPECT_FALSE(std::filesystem::exists(folder / "NEWJOBER.BZH"));
    EXPECT_FALSE(std::filesystem::exists(folder / "NEWJOB.DIR"));
    EXPECT_FALSE(std::filesystem::exists(Folders::Mitsumori() / "NEWJOB.KJH"));

    std::string old = ReadBytes(folder / "OLD.KJH");
    std::string copy = ReadBytes(folder / "NEWJOB.KJH");
    ASSERT_EQ(copy.size(), 380u);
    EXPECT_EQ(BytesToHex(copy.substr(0, 25)),
              "88 77 66 55 44 33 22 11 4e 45 57 4a 4f 42 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(BytesToHex(copy.substr(288, 16)), "ea 07 04 01 ea 07 04 02 ea 07 05 03 ea 07 05 04");
    // The document numbers are the row's: a copy takes no number it would share.
    EXPECT_EQ(copy.substr(29, 26), numbers);
    // Everything else is the old header's.
    EXPECT_EQ(copy.substr(25, 4), old.substr(25, 4));
    EXPECT_EQ(copy.substr(55, 233), old.substr(55, 233));
    EXPECT_EQ(copy.substr(304), old.substr(304));
}

// Links are neither written through (an existing copy is replaced) nor read through (a link
// among the job's files is not copied).
TEST_F(KoujiFileJobSetTest, CopyNeitherWritesNorReadsThroughLinks)
{
    std::filesystem::path folder = Folders::Mitsumori();
    MakeOldJob(folder);
    TempDir outside;
    WriteBytes(outside.path() / "victim", "keep");
    std::filesystem::create_symlink(outside.path() / "victim", folder / "NEW2.BZH");
    std::filesystem::create_symlink(outside.path() / "victim", folder / "OLD.LNK");
    std::string row = LedgerRow(1, "NEW2");
    CKoujiFile::CopyJobFiles("OLD", AsRow(row), 0);
    EXPECT_EQ(ReadBytes(outside.path() / "victim"), "keep");
    EXPECT_EQ(ReadBytes(folder / "NEW2.BZH"), "bzh");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "NEW2.BZH"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "NEW2.LNK")));
}

// A file that cannot be copied is reported, and the copied header still gets the new row's key
// and name, so no copy is left claiming to be the old job.
TEST_F(KoujiFileJobSetTest, CopiedHeaderIsAdaptedWhenAnotherFileFails)
{
    std::filesystem::path folder = Folders::Mitsumori();
    MakeOldJob(folder);
    std::filesystem::create_directory(folder / "NEW7.BZH");
    WriteBytes(folder / "NEW7.BZH" / "in the way", "x");
    std::string row = LedgerRow(0x77, "NEW7");
    CKoujiFile::CopyJobFiles("OLD", AsRow(row), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "工事情報のコピーに失敗しました!");
    std::string copy = ReadBytes(folder / "NEW7.KJH");
    ASSERT_EQ(copy.size(), 380u);
    EXPECT_EQ(BytesToHex(copy.substr(0, 13)), "77 00 00 00 00 00 00 00 4e 45 57 37 00");
}

TEST_F(KoujiFileJobSetTest, CopyFailuresShowTheMessage)
{
    MakeOldJob(Folders::Mitsumori());
    struct Case {
        const char* oldName;
        std::string newName;
    } cases[] = {
        {"OLD", "../NEW"},                // a name from a damaged row
        {"OLD", ""},
        {"../OLD", "NEW3"},
        {"NOJOB", "NEW4"},                // nothing to copy: the copy has no header
    };
    for (const Case& c : cases) {
        messages.Clear();
        std::string row = LedgerRow(1, c.newName);
        CKoujiFile::CopyJobFiles(c.oldName, AsRow(row), 0);
        ASSERT_EQ(messages.Messages().size(), 1u) << c.oldName << " → " << c.newName;
        EXPECT_EQ(messages.Messages()[0].text, "工事情報のコピーに失敗しました!");
    }
    EXPECT_FALSE(std::filesystem::exists(Folders::Data() / "NEW.KJH"));
    // A header shorter than the record is not patched.
    WriteBytes(Folders::Mitsumori() / "SHORT.KJH", std::string(100, 'h'));
    messages.Clear();
    std::string row = LedgerRow(1, "NEW5");
    CKoujiFile::CopyJobFiles("SHORT", AsRow(row), 0);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(ReadBytes(Folders::Mitsumori() / "NEW5.KJH"), std::string(100, 'h'));
}

TEST_F(KoujiFileJobSetTest, DeleteRemovesExactlyTheSet)
{
    std::filesystem::path folder = Folders::Mitsumori();
    MakeOldJob(folder);
    MakeOldJob(Folders::Seikyuu());
    TempDir outside;
    WriteBytes(outside.path() / "target", "keep");
    std::filesystem::create_symlink(outside.path() / "target", folder / "OLD.LNK");

    for (const char* bad : {"*", "OL?", "../DATA", ""}) CKoujiFile::DeleteJobFiles(bad, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "OLD.KJH"));

    CKoujiFile::DeleteJobFiles("OLD", 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "OLD.KJH"));
    EXPECT_FALSE(std::filesystem::exists(folder / "OLD.BZH"));
    EXPECT_FALSE(std::filesystem::exists(folder / "OLD.SKM"));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "OLD.LNK"));
    EXPECT_EQ(ReadBytes(outside.path() / "target"), "keep");
    EXPECT_TRUE(std::filesystem::exists(folder / "OLDER.BZH"));
    EXPECT_TRUE(std::filesystem::exists(folder / "OLD"));
    EXPECT_TRUE(std::filesystem::exists(folder / "xOLD.BZH"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "OLD.DIR"));
    EXPECT_TRUE(std::filesystem::exists(Folders::Seikyuu() / "OLD.KJH"));  // the other side stays
}


// A folder listed once answers for each job what a listing of the folder for that job finds:
// the same entries, types and sizes; a forgotten job is listed afresh.
TEST_F(KoujiFileJobSetTest, AFolderListedOnceAnswersAsAListingPerJob)
{
    std::filesystem::path folder = Folders::Mitsumori();
    MakeOldJob(folder);
    WriteBytes(folder / "OLD.X.Y", "two dots");
    WriteBytes(folder / "OLD.", "bare dot");
    WriteBytes(folder / ".OLD.BZH.gold", "a unit's kept copy");
    WriteBytes(folder / "OLDER.SKM", "older");
    std::filesystem::create_symlink(folder / "OLD.BZH", folder / "OLD.LNK");
    KoujiFolderListing listing(folder);
    const auto same = [](const std::vector<KoujiFileEntry>& a, const std::vector<KoujiFileEntry>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].name != b[i].name || a[i].regular != b[i].regular || a[i].size != b[i].size) return false;
        return true;
    };
    for (const char* name : {"OLD", "OLDER", "xOLD", "NONE", "OL?", "../DATA", ""})
        EXPECT_TRUE(same(listing.Entries(name), ListKoujiFiles(folder, name))) << name;
    EXPECT_EQ(listing.Entries("OLD").size(), 6u);  // .BZH .DIR .KJH .LNK .SKM .X.Y

    // Written after the listing: seen for a forgotten job only.
    WriteBytes(folder / "OLD.NEW", "new");
    WriteBytes(folder / "OLDER.NEW", "new");
    std::filesystem::remove(folder / "OLD.SKM");
    listing.Forget("OLD");
    EXPECT_TRUE(same(listing.Entries("OLD"), ListKoujiFiles(folder, "OLD")));
    EXPECT_EQ(listing.Entries("OLDER").size(), 2u);  // .BZH .SKM, not .NEW
}

}  // namespace
