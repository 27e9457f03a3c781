// Saves of the job file store: old-or-new when the saving process is killed, no temporaries
// left behind, and never written or created through a link planted in the job folder.
#include "common/KoujiFile.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <numeric>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiTestFiles.h"
#include "support/PackedValue.h"

namespace {

constexpr const char* kJob = "0A1B2C3D4E5F6";
constexpr int kItems = 120;
constexpr int kTzh = 930;  // .TZH payload

class KoujiFileSaveTest : public DataFolderTest {
protected:
    static std::filesystem::path Path(KoujiFileKind kind) { return MakeKoujiFilePath(kind, kJob, 0); }

    // Every item with `records` records of `fill`.
    static bool Save(char fill, int records)
    {
        std::vector<int> keys(kItems);
        std::iota(keys.begin(), keys.end(), 1);
        const std::string payload = Payload(fill, kTzh);
        CKoujiFile f;
        if (!f.Open(KoujiFileKind::TZH, kKoujiUpdate, kJob, 0)) return false;
        for (int key : keys) {
            f.SelectItem(key);
            for (int i = 0; i < records; ++i) f.WriteTantaiZairyouRec(payload.data());
            if (f.CommitItem() != KoujiCommitResult::Ok) return false;
        }
        return f.Close();
    }

    // Hidden temporaries and journals of saves in the quotation folder.
    static int Temporaries()
    {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(Folders::Mitsumori())) {
            const std::string name = e.path().filename().string();
            n += name.find(".tmp") != std::string::npos || name.find(".jnl") != std::string::npos;
        }
        return n;
    }

    // The file as the store reads it back: opening it plays back what a killed save left.
    static std::string ReadBack()
    {
        BinaryFile f;
        f.Open(Path(KoujiFileKind::TZH), BinaryFile::Access::Read);
        f.Close();
        return ReadBytes(Path(KoujiFileKind::TZH));
    }

    // Runs `body` in a child process and returns its pid once the child is about to start it.
    static pid_t Child(const std::function<bool()>& body)
    {
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            BinaryFile::SetCacheBlockLimit(2);  // blocks move out to disk in the middle of the save
            char c = 'x';
            (void)!::write(ready[1], &c, 1);
            ::_exit(body() ? 0 : 1);
        }
        ::close(ready[1]);
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
        return pid;
    }
};

// The issue seen before: an item read back half old, half new after a kill, because records were
// rewritten in place and cached blocks flushed one by one. Saves of an existing file go in place
// under a journal; kills land in the journal's writes, the file's writes and in the play-back of a
// journal that an earlier kill left.
TEST_F(KoujiFileSaveTest, ASaveKilledAtAnyMomentLeavesTheFileOldOrNew)
{
    ASSERT_TRUE(Save('o', 2));
    const std::string before = ReadBytes(Path(KoujiFileKind::TZH));
    BinaryFile::SetCacheBlockLimit(2);  // as in the children
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save('n', 3));
    const auto took = std::chrono::steady_clock::now() - start;
    BinaryFile::SetCacheBlockLimit(0);
    const std::string after = ReadBytes(Path(KoujiFileKind::TZH));
    ASSERT_NE(before, after);

    std::mt19937 rng(2024);
    // From before the save starts to after it ends (a child also spends time starting up).
    std::uniform_int_distribution<long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 3 + 200);
    const auto kill = [&](const std::function<bool()>& body, long us) {
        pid_t pid = Child(body);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    };
    int old = 0, fresh = 0, leftJournal = 0;
    for (int k = 0; k < 150; ++k) {
        WriteBytes(Path(KoujiFileKind::TZH), before);
        std::filesystem::remove(BinaryFile::JournalPath(Path(KoujiFileKind::TZH)));
        kill([] { return Save('n', 3); }, delay(rng));
        if (std::filesystem::exists(BinaryFile::JournalPath(Path(KoujiFileKind::TZH)))) {
            ++leftJournal;
            // Every other time, the next open is killed too while it plays the journal back.
            if (k % 2) kill([] { return BinaryFile::RecoverJournal(Path(KoujiFileKind::TZH)); }, delay(rng) / 8);
        }
        const std::string now = ReadBack();
        if (now == before) ++old;
        else if (now == after) ++fresh;
        else ADD_FAILURE() << "kill " << k << ": the file is neither the old nor the new one\n"
                           << SameBytes(now, after).message();
    }
    EXPECT_GT(old, 0);  // some kills came in the middle of a save
    EXPECT_GT(leftJournal, 0);
    RecordProperty("old", old);
    RecordProperty("new", fresh);
    RecordProperty("journals", leftJournal);

    // Whatever the kills left aside, the next process to save into the folder removes.
    pid_t pid = Child([] { return Save('n', 3); });
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(Path(KoujiFileKind::TZH)), after);
    EXPECT_EQ(Temporaries(), 0);
}

// A save that fails on its way (here its commit) is undone: the old file stays.
TEST_F(KoujiFileSaveTest, ASaveThatFailsLeavesTheOldFile)
{
    ASSERT_TRUE(Save('o', 2));
    const std::string before = ReadBytes(Path(KoujiFileKind::TZH));
    BinaryFile::SetCacheBlockLimit(2);
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TZH, kKoujiUpdate, kJob, 0));
        const std::string payload = Payload('n', kTzh);
        for (int key = 1; key <= kItems; ++key) {
            f.SelectItem(key);
            f.WriteTantaiZairyouRec(payload.data());
            ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        }
        // The folder goes away under the save: nothing can be stored, and the store says so.
        std::filesystem::path aside = Folders::Mitsumori().string() + "-aside";
        std::filesystem::rename(Folders::Mitsumori(), aside);
        EXPECT_FALSE(f.Close());
        std::filesystem::rename(aside, Folders::Mitsumori());
    }
    BinaryFile::SetCacheBlockLimit(0);
    EXPECT_EQ(ReadBack(), before);
    EXPECT_EQ(Temporaries(), 0);
}

// Planted links in the job folder, dangling or naming a file elsewhere: the store refuses them
// for updates (or replaces the link itself on a whole rewrite) and never writes or creates
// through them.
TEST_F(KoujiFileSaveTest, LinksInTheJobFolderAreNeverWrittenOrCreatedThrough)
{
    const std::filesystem::path victim = dataFolder() / "victim";
    const std::filesystem::path nowhere = dataFolder() / "nowhere";
    const std::string content = "not a job file";
    const int key = 7;
    struct Case {
        const char* name;
        KoujiFileKind kind;
        bool dangling;
        bool opens;  // a whole rewrite replaces the link
        std::function<void(CKoujiFile&)> use;
    } cases[] = {
        {"directory update", KoujiFileKind::TEX, false, false, {}},
        {"directory update, dangling", KoujiFileKind::TEX, true, false, {}},
        {"options kept and rewritten", KoujiFileKind::OPT, false, false, {}},
        {"options kept and rewritten, dangling", KoujiFileKind::OPT, true, false, {}},
        {"flat rewrite", KoujiFileKind::KKS, false, true,
         [](CKoujiFile& f) { f.WriteKouseiRec(Payload('k', 166).data()); }},
        {"flat rewrite, dangling", KoujiFileKind::KKS, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(nowhere);
        WriteBytes(victim, content);
        const std::filesystem::path link = Path(c.kind);
        std::filesystem::remove(link);
        std::filesystem::create_symlink(c.dangling ? nowhere : victim, link);
        {
            CKoujiFile f;
            EXPECT_EQ(f.Open(c.kind, kKoujiRewrite, kJob, 0), Val(c.opens));
            if (c.use) c.use(f);
            f.SelectItem(key);
            f.WriteRec32(Payload('x', 32).data());
            f.CommitItem();
            f.Close();
        }
        // Deleted marks are changed in place of the file too.
        if (c.kind == KoujiFileKind::TEX) CKoujiFile::MarkItemsDeleted(&key, 1, kJob, 0);
        EXPECT_EQ(ReadBytes(victim), content);
        EXPECT_FALSE(std::filesystem::exists(nowhere));
        EXPECT_EQ(std::filesystem::is_symlink(link), !c.opens);
    }

    // The job header: refused with the store's message, the file it names untouched.
    std::filesystem::create_symlink(victim, Path(KoujiFileKind::KJH));
    KoujiJouhouRec header;
    EXPECT_FALSE(CKoujiFile::SaveHeader(&header, kJob, 0));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("工事情報ファイル保存でエラーしました\n", 0), 0u);
    EXPECT_EQ(ReadBytes(victim), content);
}

}  // namespace
