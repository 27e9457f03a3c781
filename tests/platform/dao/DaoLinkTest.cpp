// Links planted in the MASTER folder are never followed by a write open, and no file is created
// through a dangling one.
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "platform/dao/DaoDatabase.h"
#include "support/TestEnv.h"

class DaoLinkTest : public DataFolderTest {};

namespace {
// A file that cannot be opened yields an empty string, so a comparison with known content also
// fails if the file has gone.
std::string Bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST_F(DaoLinkTest, WriteOpensRefuseLinkedDatabasesAndLockFiles)
{
    namespace fs = std::filesystem;
    const fs::path master = Folders::Master();
    const fs::path elsewhere = dataFolder() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path target = elsewhere / "target.mdb";
    {
        // The scope destroys the database object before the file's bytes are taken as the
        // reference for later comparison.
        DaoDatabase made;
        made.Create(target);
    }
    fs::remove(target.string() + "-lock");
    const std::string targetBytes = Bytes(target);
    const fs::path db = master / CTokuisakiDb::kFileName;

    struct LinkCase {
        const char* name;
        fs::path link;
        fs::path to;
    };
    const LinkCase cases[] = {
        {"database linked to a file", db, target},
        {"dangling database link", db, elsewhere / "missing.mdb"},
        {"lock file linked to a file", fs::path(db.string() + "-lock"), elsewhere / "victim"},
        {"dangling lock link", fs::path(db.string() + "-lock"), elsewhere / "missing-lock"},
    };
    std::ofstream(elsewhere / "victim") << "keep";
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a path deletes a link itself, not what it points to, and a missing file is no
        // error. Each case therefore starts without the database or its side files.
        for (const char* suffix : {"", "-lock", "-wal", "-shm"}) fs::remove(db.string() + suffix);
        // In the lock cases the database must exist, or the open could fail for lack of it and
        // prove nothing about the link. Its own lock file then has to go, since create_symlink
        // fails on a name already taken.
        if (c.link != db) {
            CTokuisakiDb maker;  // a real database beside the planted lock link
            maker.Open(1);
            maker.Close();
            fs::remove(db.string() + "-lock");
        }
        fs::create_symlink(c.to, c.link);
        {
            DaoDatabase raw;
            // The final false asks for a write open.
            EXPECT_THROW(raw.Open(db, DaoOpenMode::Shared, false), DaoException);
            EXPECT_THROW(raw.Create(db), DaoException);
            CTokuisakiDb customers;
            // This class reports the refusal by returning 0, where DaoDatabase throws.
            EXPECT_EQ(customers.Open(1), 0);
        }
        // symlink_status looks at the link itself; status would follow it and, for a dangling
        // link, find nothing.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link))) << "the link stays as it was";
        // Creating a file through a dangling link would make it appear at the link's destination,
        // so both missing names are checked after every case.
        EXPECT_FALSE(fs::exists(elsewhere / "missing.mdb"));
        EXPECT_FALSE(fs::exists(elsewhere / "missing-lock"));
        EXPECT_EQ(Bytes(target), targetBytes);
        EXPECT_EQ(Bytes(elsewhere / "victim"), "keep");
        fs::remove(c.link);
    }
}
