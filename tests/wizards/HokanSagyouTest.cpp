#include <fstream>
#include <set>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/Folders.h"
#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/FileFaults.h"
#include "platform/SystemError.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "support/KillLoop.h"
#include "support/TestEnv.h"
#include "wizards/HokanSagyou.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) { return ReadWholeFile(path, 1 << 24).value_or("<missing>"); }

// A small database in the journal form the program uses, with one table of texts.
void MakeDb(const fs::path& path, const std::vector<std::string>& rows)
{
    fs::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t(v TEXT); DELETE FROM t;", nullptr,
                 nullptr, nullptr);
    for (const auto& row : rows) {
        const std::string sql = "INSERT INTO t VALUES('" + row + "')";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

std::vector<std::string> DbRows(const fs::path& path)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT v FROM t ORDER BY rowid", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The data folder but for the work folder, where a restore stages its databases.
std::map<std::string, std::string> DataSnapshot(const fs::path& home)
{
    auto snapshot = FolderSnapshot(home);
    std::erase_if(snapshot, [](const auto& entry) { return entry.first.rfind("WORK", 0) == 0; });
    return snapshot;
}

class HokanTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        backup_ = std::make_unique<TempDir>();
    }
    fs::path backup() const { return backup_->path(); }

    std::unique_ptr<TempDir> backup_;
};

}  // namespace

TEST(DriveTableTest, HomeConfiguredLettersAndMountedMedia)
{
    TempDir media;
    fs::create_directories(media.path() / "stick");
    fs::create_directories(media.path() / "card");
    const auto drives = DriveTable::Build("/home/u",
                                          {{'d', "network:/srv/share"},
                                           {'E', "cdrom:/mnt/cd"},
                                           {'F', "floppy:/x"},
                                           {'G', "fixed:relative"},
                                           {'A', "removable:/mnt/a"}},
                                          {media.path(), "/no/such/root"});
    std::string letters;
    for (const auto& d : drives) letters += d.letter;
    // Media take the free letters from D: on, in name order: F and G were refused.
    EXPECT_EQ(letters, "ACDEFG");
    EXPECT_EQ(DriveTable::Find(drives, 'c')->root, fs::path("/home/u"));
    EXPECT_EQ(DriveTable::Find(drives, 'F')->root, media.path() / "card");
    EXPECT_EQ(DriveTable::Find(drives, 'G')->root, media.path() / "stick");
    EXPECT_EQ(DriveTable::Find(drives, 'D')->type, DriveType::Network);

    EXPECT_EQ(DriveTable::Resolve(drives, "D:\\ミトセ保管\\得意先"), fs::path("/srv/share/ミトセ保管/得意先"));
    for (const char* bad : {"D:\\..\\etc", "D:\\a\\\\b", "D:\\a\\.", "Q:\\x", "D:/x", "D:", "D:\\a/../../b"})
        EXPECT_FALSE(DriveTable::Resolve(drives, bad)) << bad;
}

TEST(HokanDriveListTest, EntriesByCategoryAndType)
{
    const std::vector<Drive> drives = {{'A', "/a", DriveType::Removable},
                                       {'C', "/c", DriveType::Fixed},
                                       {'D', "/d", DriveType::CdRom},
                                       {'E', "/e", DriveType::Removable},
                                       {'F', "/f", DriveType::Network}};
    auto texts = [&drives](int category) {
        std::string all;
        for (const auto& e : HokanSagyou::DriveEntries(drives, category)) all += e.text + "|";
        return all;
    };
    EXPECT_EQ(texts(1), "C:\\ (ハードディスク)|E:\\ (MO 又は取出可能ディスク)|F:\\ (ネットワークドライブ)|");
    EXPECT_EQ(texts(9), "A:\\ (フロッピーディスク)|C:\\ (ハードディスク)|E:\\ (MO 又は取出可能ディスク)|"
                        "F:\\ (ネットワークドライブ)|");
    EXPECT_EQ(HokanSagyou::InsertPrompt(drives[0], HokanSagyou::kHokan),
              "初期化済みのフロッピーディスクを A: ドライブに挿入して、「次へ」をクリックしてください。");
    EXPECT_EQ(HokanSagyou::InsertPrompt(drives[3], HokanSagyou::kFukugen),
              "ファイルが保管されているＭＯディスクをE: ドライブに挿入して、"
              "しばらくＭＯディスクが認識されるまで待ってから、「次へ」をクリックしてください。");
    EXPECT_EQ(HokanSagyou::InsertPrompt(drives[1], HokanSagyou::kHokan), "");
}

TEST(HokanDriveListTest, DefaultFolderAndFiscalYear)
{
    EXPECT_EQ(HokanSagyou::DefaultFolder(1), "C:\\ミトセ保管\\歩掛材料");
    EXPECT_EQ(HokanSagyou::DefaultFolder(11), "C:\\ミトセ保管\\複合材料");
    EXPECT_EQ(HokanSagyou::DefaultFolder(0), "");
    EXPECT_EQ(HokanSagyou::DefaultFolder(12), "");
    Clock::Freeze(Clock::FromUtc(2024, 3, 31, 23, 59, 59));
    EXPECT_EQ(HokanSagyou::DefaultFiscalYear(), 2023);
    Clock::Freeze(Clock::FromUtc(2024, 4, 1));
    EXPECT_EQ(HokanSagyou::DefaultFiscalYear(), 2024);
    Clock::Unfreeze();
}

TEST_F(HokanTest, LeavingTheDrivePagePreparesOrChecksTheFolder)
{
    const std::vector<Drive> drives = {{'A', backup() / "a", DriveType::Removable},
                                       {'D', backup() / "d", DriveType::Fixed}};
    std::string folder;
    fs::path resolved;
    HokanSagyou::DriveChoice choice{HokanSagyou::kHokan, 6, 'D', 2010, HokanSagyou::DefaultFolder(6)};
    ASSERT_TRUE(HokanSagyou::LeaveDrivePage(drives, choice, folder, resolved));
    EXPECT_EQ(folder, "D:\\ミトセ保管\\積算データ\\2010年度");
    const fs::path years = backup() / "d" / "ミトセ保管" / "積算データ";
    EXPECT_TRUE(fs::is_directory(years / "2010年度" / "見積"));
    EXPECT_TRUE(fs::is_directory(years / "2010年度" / "請求"));
    // Back, another year, Next: a sibling year, never one inside the other.
    choice.year = 2009;
    ASSERT_TRUE(HokanSagyou::LeaveDrivePage(drives, choice, folder, resolved));
    EXPECT_EQ(resolved, years / "2009年度");
    EXPECT_TRUE(fs::is_directory(years / "2009年度" / "請求"));
    EXPECT_FALSE(fs::exists(years / "2010年度" / "2009年度"));
    EXPECT_TRUE(messages.Messages().empty());

    struct Case {
        int mode, category;
        char letter;
        const char* message;  // empty: accepted
    };
    fs::create_directories(backup() / "d" / "ミトセ保管" / "工事案件" / "見積");  // no 請求: enough
    const Case cases[] = {
        {HokanSagyou::kFukugen, 9, 'D', ""},
        {HokanSagyou::kFukugen, 8, 'D', "ドライブ D: には積算データを保管したディレクトリが存在しません。"},
        {HokanSagyou::kFukugen, 10, 'D', "ドライブ D: には工事案件を保管したディレクトリが存在しません。"},
        {HokanSagyou::kFukugen, 3, 'D', "ドライブ D: には保管ディレクトリが存在しません。"},
        {HokanSagyou::kHokan, 3, 'D', ""},
        {HokanSagyou::kFukugen, 3, 'D', ""},
    };
    for (const auto& c : cases) {
        messages.Clear();
        const HokanSagyou::DriveChoice ch{c.mode, c.category, c.letter, 2010, HokanSagyou::DefaultFolder(c.category)};
        const bool ok = HokanSagyou::LeaveDrivePage(drives, ch, folder, resolved);
        EXPECT_EQ(ok, std::string(c.message).empty()) << c.category << " " << c.message;
        if (!std::string(c.message).empty()) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.message);
        }
    }

    // A year's or one job's backup where the folder cannot be made, or is there but cannot be
    // written (a medium mounted read-only): the page says so and stays.
    for (int category : {6, 8, 9, 10}) {
        for (int err : {EROFS, ENOSPC}) {  // a full stick is there and writable: it says so
            SCOPED_TRACE(category);
            messages.Clear();
            InjectFileFault(FileOp::Open, 1, err);
            EXPECT_FALSE(HokanSagyou::LeaveDrivePage(
                drives, {HokanSagyou::kHokan, category, 'D', 2010, HokanSagyou::DefaultFolder(category)}, folder, resolved));
            ClearFileFaults();
            ASSERT_EQ(messages.Messages().size(), 1u);
            // With the system's cause.
            EXPECT_EQ(messages.Messages()[0].text, "ドライブ D: に保管ディレクトリを作成できませんでした。\n" + SystemErrorText(err));
        }
    }

    // A drive that cannot hold the folder: the floppy's own error box, and the page stays.
    Write(backup() / "a", "a file where the drive's folder should be");
    messages.Clear();
    EXPECT_FALSE(HokanSagyou::LeaveDrivePage(drives, {HokanSagyou::kHokan, 9, 'A', 0, HokanSagyou::DefaultFolder(9)}, folder, resolved));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "保管エラー");
    messages.Clear();
    EXPECT_FALSE(HokanSagyou::LeaveDrivePage(drives, {HokanSagyou::kHokan, 1, 'A', 0, HokanSagyou::DefaultFolder(1)}, folder, resolved));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("ドライブ A: に保管ディレクトリを作成できませんでした。\n", 0), 0u);
}

TEST_F(HokanTest, BackupThenRestoreGivesTheSameFilesBack)
{
    // Settings: plain files of the master and the data folder, one of exactly one block, one
    // empty, and a database; the second logo is missing.
    const std::string block(4096, 'x');
    Write(Folders::Master() / "工事項目.mas", block);
    Write(Folders::Home() / "自社情報.inf", std::string("\x81\x40\0\x01", 4));
    Write(Folders::Home() / "自社ロゴ.bmp", "");
    Write(Folders::Home() / "税設定.inf", "tax");
    MakeDb(Folders::Master() / "CAD材料対応表.mdb", {"one", "two"});

    HokanSagyou::CFileSetCopy hokan(4, backup());
    std::vector<int> progress;
    std::vector<std::string> names;
    hokan.onProgress = [&progress](int p) { progress.push_back(p); };
    hokan.onFile = [&names](const std::string& n) { names.push_back(n); };
    hokan.ComputeTotalSize(HokanSagyou::kHokan);
    ASSERT_EQ(hokan.Backup(), HokanSagyou::CFileSetCopy::Result::Done);
    EXPECT_EQ(hokan.FilesCopied(), 5);
    EXPECT_EQ(names, (std::vector<std::string>{"工事項目.mas", "自社情報.inf", "自社ロゴ.bmp", "税設定.inf",
                                               "CAD材料対応表.mdb"}));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(Read(backup() / "工事項目.mas"), block);
    EXPECT_EQ(Read(backup() / "自社ロゴ.bmp"), "");
    EXPECT_FALSE(fs::exists(backup() / "自社ロゴ２.bmp"));
    // The database copy stands alone (no journal beside it) and holds every row.
    EXPECT_EQ(DbRows(backup() / "CAD材料対応表.mdb"), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(fs::exists(backup() / "CAD材料対応表.mdb-wal"));

    // The data changes, a file appears that the backup does not have; the restore puts back
    // what was kept and leaves the rest.
    Write(Folders::Master() / "工事項目.mas", "changed");
    Write(Folders::Home() / "自社情報.inf", "");
    Write(Folders::Home() / "自社ロゴ２.bmp", "new logo");
    MakeDb(Folders::Master() / "CAD材料対応表.mdb", {"three"});
    HokanSagyou::CFileSetCopy fukugen(4, backup());
    fukugen.ComputeTotalSize(HokanSagyou::kFukugen);
    ASSERT_EQ(fukugen.Restore(), HokanSagyou::CFileSetCopy::Result::Done);
    EXPECT_EQ(Read(Folders::Master() / "工事項目.mas"), block);
    EXPECT_EQ(Read(Folders::Home() / "自社情報.inf"), std::string("\x81\x40\0\x01", 4));
    EXPECT_EQ(Read(Folders::Home() / "自社ロゴ２.bmp"), "new logo");
    EXPECT_EQ(DbRows(Folders::Master() / "CAD材料対応表.mdb"), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(HokanTest, PriceBookFilesGoBackToTheirOwnFolder)
{
    Write(Folders::Home() / "kenbukka" / "建設物価分類.chk", "chk");
    MakeDb(Folders::Master() / "標準材料表2.mdb", {"std"});
    HokanSagyou::CFileSetCopy hokan(1, backup());
    ASSERT_EQ(hokan.Backup(), HokanSagyou::CFileSetCopy::Result::Done);
    EXPECT_EQ(Read(backup() / "建設物価分類.chk"), "chk");

    fs::remove_all(Folders::Home() / "kenbukka");
    HokanSagyou::CFileSetCopy fukugen(1, backup());
    ASSERT_EQ(fukugen.Restore(), HokanSagyou::CFileSetCopy::Result::Done);
    EXPECT_EQ(Read(Folders::Home() / "KENBUKKA" / "建設物価分類.chk"), "chk");
}

TEST_F(HokanTest, NothingToBackUpOrRestore)
{
    HokanSagyou::CFileSetCopy hokan(2, backup());
    std::vector<int> progress;
    hokan.onProgress = [&progress](int p) { progress.push_back(p); };
    EXPECT_EQ(hokan.ComputeTotalSize(HokanSagyou::kHokan), 0u);
    EXPECT_EQ(hokan.Backup(), HokanSagyou::CFileSetCopy::Result::NothingCopied);
    EXPECT_EQ(progress, std::vector<int>{0});
    // A restore from a folder without any of the set copies nothing and says so.
    Write(Folders::Master() / "単体表.mdb", "live");
    HokanSagyou::CFileSetCopy fukugen(2, backup());
    EXPECT_EQ(fukugen.Restore(), HokanSagyou::CFileSetCopy::Result::NothingCopied);
    EXPECT_EQ(Read(Folders::Master() / "単体表.mdb"), "live");
    // Categories whose data are ledger rows have no file set.
    fs::path path;
    EXPECT_TRUE(HokanSagyou::GetSetFile(5, 1, path));
    EXPECT_EQ(path, Folders::Data() / "CABINET.INF");
    // The ledger's year filter and the document numbers go with it.
    EXPECT_TRUE(HokanSagyou::GetSetFile(5, 3, path));
    EXPECT_EQ(path, Folders::Master() / "管理番号.mas");
    EXPECT_FALSE(HokanSagyou::GetSetFile(5, 4, path));
    EXPECT_FALSE(HokanSagyou::GetSetFile(6, 0, path));
}

TEST_F(HokanTest, RestoreThatFailsInItsMiddleChangesNothing)
{
    Write(Folders::Master() / "工事項目.mas", "live items");
    Write(Folders::Home() / "自社情報.inf", "live company");
    MakeDb(Folders::Master() / "CAD材料対応表.mdb", {"live"});
    // The backup's first files are good; a later database is damaged.
    Write(backup() / "工事項目.mas", "kept items");
    Write(backup() / "自社情報.inf", "kept company");
    Write(backup() / "CAD材料対応表.mdb", "SQLite format 3" + std::string(200, '\x07'));
    const auto before = DataSnapshot(dataFolder());

    HokanSagyou::CFileSetCopy fukugen(4, backup());
    fukugen.ComputeTotalSize(HokanSagyou::kFukugen);
    EXPECT_EQ(fukugen.Restore(), HokanSagyou::CFileSetCopy::Result::Failed);
    EXPECT_EQ(fukugen.FailedName(), "CAD材料対応表.mdb");
    EXPECT_EQ(DataSnapshot(dataFolder()), before);
    EXPECT_EQ(DbRows(Folders::Master() / "CAD材料対応表.mdb"), std::vector<std::string>{"live"});
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, HokanSagyou::kCopyErrorMessage);
}

TEST_F(HokanTest, LinksInTheBackupFolderAreNeverFollowed)
{
    TempDir outside;
    Write(outside.path() / "secret", "outside");

    // A restore refuses a copy that is a link, even to a readable file: nothing changes.
    Write(Folders::Master() / "複合その他.mas", "live");
    fs::create_symlink(outside.path() / "secret", backup() / "複合その他.mas");
    const auto before = DataSnapshot(dataFolder());
    EXPECT_EQ(HokanSagyou::CFileSetCopy(11, backup()).Restore(), HokanSagyou::CFileSetCopy::Result::Failed);
    EXPECT_EQ(DataSnapshot(dataFolder()), before);

    // A backup replaces a link planted at its target instead of writing through it.
    EXPECT_EQ(HokanSagyou::CFileSetCopy(11, backup()).Backup(), HokanSagyou::CFileSetCopy::Result::Done);
    EXPECT_FALSE(fs::is_symlink(backup() / "複合その他.mas"));
    EXPECT_EQ(Read(backup() / "複合その他.mas"), "live");
    EXPECT_EQ(Read(outside.path() / "secret"), "outside");

    // A database link planted in the backup is refused too.
    MakeDb(outside.path() / "other.mdb", {"foreign"});
    MakeDb(Folders::Master() / "複合材料表.mdb", {"mine"});
    fs::remove(backup() / "複合その他.mas");
    fs::create_symlink(outside.path() / "other.mdb", backup() / "複合材料表.mdb");
    EXPECT_EQ(HokanSagyou::CFileSetCopy(11, backup()).Restore(), HokanSagyou::CFileSetCopy::Result::Failed);
    EXPECT_EQ(DbRows(Folders::Master() / "複合材料表.mdb"), std::vector<std::string>{"mine"});
}

// A restore that fails while it puts the set in place (a database already replaced, then a file
// that cannot be) puts everything back: the database through the engine, so that a connection
// open during the restore still reads the live rows; nothing of the unit is left behind.
TEST_F(HokanTest, RestoreThatFailsWhilePuttingFilesInPlacePutsBackWhatItReplaced)
{
    MakeDb(Folders::Master() / "複合材料表.mdb", {"live"});
    Write(Folders::Master() / "複合その他.mas", "live other");
    MakeDb(backup() / "複合材料表.mdb", {"kept"});
    Write(backup() / "複合その他.mas", "kept other");
    Write(backup() / "複合合計.mas", "kept total");
    // The live name of one file is taken by a folder: its copy cannot be put there.
    fs::create_directories(Folders::Master() / "複合合計.mas" / "inside");

    sqlite3* open = nullptr;
    ASSERT_EQ(sqlite3_open((Folders::Master() / "複合材料表.mdb").c_str(), &open), SQLITE_OK);
    sqlite3_exec(open, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    HokanSagyou::CFileSetCopy fukugen(11, backup());
    EXPECT_EQ(fukugen.Restore(), HokanSagyou::CFileSetCopy::Result::Failed);
    EXPECT_EQ(fukugen.FailedName(), "複合合計.mas");
    std::string seen;
    sqlite3_exec(
        open, "SELECT v FROM t",
        [](void* out, int, char** v, char**) {
            *static_cast<std::string*>(out) += v[0];
            return 0;
        },
        &seen, nullptr);
    sqlite3_close(open);
    EXPECT_EQ(seen, "live");
    EXPECT_EQ(DbRows(Folders::Master() / "複合材料表.mdb"), std::vector<std::string>{"live"});
    EXPECT_EQ(Read(Folders::Master() / "複合その他.mas"), "live other");
    for (const auto& entry : fs::directory_iterator(Folders::Master()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    EXPECT_FALSE(fs::exists(HokanSagyou::FileSetRestoreRecord(11)));
    EXPECT_TRUE(HokanSagyou::RecoverFileSetRestores().empty());
    ASSERT_EQ(messages.Messages().size(), 1u);
    // With the cause the file layer met (a folder where the file goes).
    EXPECT_EQ(messages.Messages()[0].text.rfind(std::string(HokanSagyou::kCopyErrorMessage) + "\n", 0), 0u);
}

// A copy larger than the program reads of its kind (a 2 GiB logo) is refused before anything is
// put in place, and the message names it and says why.
TEST_F(HokanTest, ACopyLargerThanTheProgramReadsIsRefusedByName)
{
    Write(Folders::Home() / "自社ロゴ.bmp", "live logo");
    Write(Folders::Home() / "税設定.inf", "live tax");
    Write(backup() / "税設定.inf", "kept tax");
    Write(backup() / "自社ロゴ.bmp", "BM");
    fs::resize_file(backup() / "自社ロゴ.bmp", std::uintmax_t{1} << 31);
    HokanSagyou::CFileSetCopy fukugen(4, backup());
    EXPECT_EQ(fukugen.Restore(), HokanSagyou::CFileSetCopy::Result::Failed);
    EXPECT_EQ(fukugen.FailedName(), "自社ロゴ.bmp");
    EXPECT_EQ(Read(Folders::Home() / "自社ロゴ.bmp"), "live logo");
    EXPECT_EQ(Read(Folders::Home() / "税設定.inf"), "live tax");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "ファイルのコピー中、エラーがありました\n「自社ロゴ.bmp」は大きすぎるため、コピーしませんでした"
              "（2,147,483,648 バイト。67,108,864 バイトまで）。");
}

// What a restore killed in its middle left beside the files (a copy of a database's old content
// cut short, with the engine's journal of it) and in the work folder (the databases it staged)
// goes at the next start, with what the unit kept.
TEST_F(HokanTest, AStartClearsTheCopiesAKilledRestoreLeft)
{
    const fs::path live = Folders::Master() / "複合材料表.mdb";
    MakeDb(live, {"live"});
    const fs::path part = FileUnit::CopyPartPath(live);
    for (const std::string& name : {part.string(), part.string() + "-journal",
                                    (Folders::Work() / ".複合材料表.mdb.hokan").string(),
                                    (Folders::Work() / ".複合材料表.mdb.hokan-journal").string()})
        Write(name, "left");
    Write(FileUnit::LeftoverMark(HokanSagyou::FileSetRestoreRecord(11)), "");
    EXPECT_TRUE(HokanSagyou::RecoverFileSetRestores().empty());
    for (const fs::path& folder : {Folders::Master(), Folders::Work(), Folders::Data()})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    EXPECT_EQ(DbRows(live), std::vector<std::string>{"live"});
}

// A restore killed after its record went but before it cleared up: the next start removes what
// it kept and its mark, and has nothing to report.
TEST_F(HokanTest, AStartClearsWhatAFinishedRestoreLeft)
{
    Write(Folders::Master() / "複合その他.mas", "restored");
    const fs::path record = HokanSagyou::FileSetRestoreRecord(11);
    const fs::path mark = FileUnit::LeftoverMark(record);
    const fs::path old = FileUnit::OldContentPath(Folders::Master() / "複合その他.mas");
    Write(mark, "");
    Write(old, "before");
    EXPECT_TRUE(HokanSagyou::RecoverFileSetRestores().empty());
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(Read(Folders::Master() / "複合その他.mas"), "restored");
}

// A restore killed at any moment leaves the set as one backup or the other, never some files of
// each, once the next start has put back what it left; the start says so.
TEST_F(HokanTest, ARestoreKilledAnywhereLeavesOneBackupsSet)
{
    const auto setLive = [](const std::string& tag) {
        MakeDb(Folders::Master() / "複合材料表.mdb", {tag, std::string(4000, 'r')});
        Write(Folders::Master() / "複合その他.mas", tag + std::string(60000, 'o'));
        Write(Folders::Master() / "複合合計.mas", tag + std::string(20000, 't'));
        Write(Folders::Master() / "複合付属雑材.mas", tag + std::string(20000, 'z'));
    };
    std::string lastSeen;
    const auto liveSet = [&lastSeen] {
        std::set<char> tags;
        const auto rows = DbRows(Folders::Master() / "複合材料表.mdb");
        lastSeen = rows.empty() ? "none" : rows.front();
        for (const char* name : {"複合その他.mas", "複合合計.mas", "複合付属雑材.mas"})
            lastSeen += Read(Folders::Master() / name).substr(0, 1);
        tags.insert(lastSeen.begin(), lastSeen.end());
        return tags.size() == 1 ? std::string(1, *tags.begin()) : std::string("mixed");
    };
    TempDir other;
    setLive("A");
    ASSERT_EQ(HokanSagyou::CFileSetCopy(11, backup()).Backup(), HokanSagyou::CFileSetCopy::Result::Done);
    setLive("B");
    ASSERT_EQ(HokanSagyou::CFileSetCopy(11, other.path()).Backup(), HokanSagyou::CFileSetCopy::Result::Done);
    const auto restore = [&](int gen) {
        HokanSagyou::CFileSetCopy(11, gen % 2 ? backup() : other.path()).Restore();
    };
    restore(1);
    ASSERT_EQ(liveSet(), "A");
    const int took = MicrosOf([&] { restore(2); });
    ASSERT_EQ(liveSet(), "B");
    int mixed = 0, putBack = 0;
    KillAtRandom(KillCount(), 5 * took + 5000, [&](int gen) { restore(gen); },
                 [&](int) {
                     const auto lines = HokanSagyou::RecoverFileSetRestores();
                     if (!lines.empty()) {
                         ++putBack;
                         EXPECT_EQ(lines.front(), "「複合材料」の復元は完了していなかったため、復元前の状態に戻しました。");
                     }
                     if (liveSet() == "mixed") {
                         ++mixed;
                         ADD_FAILURE() << "database, other, total, sundries: " << lastSeen;
                     }
                     // Nothing of the restore stays beside the files or in the work folder.
                     for (const fs::path& folder : {Folders::Master(), Folders::Work()})
                         for (const auto& entry : fs::directory_iterator(folder))
                             EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
                 });
    EXPECT_EQ(mixed, 0);
    EXPECT_FALSE(fs::exists(HokanSagyou::FileSetRestoreRecord(11)));
    // Where the kills fell depends on the machine's load: recorded, not asserted.
    RecordProperty("restores_put_back", putBack);
}
