#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/KoujiFile.h"
#include "ledger/CabinetModel.h"
#include "ledger/KoujiSousa.h"
#include "ledger/KoujiUnit.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/dao/DaoDatabase.h"
#include "support/DaoInternals.h"
#include "support/KillLoop.h"
#include "support/LedgerAgreement.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

class KoujiSousaTest : public DataFolderTest {
protected:
    static std::int64_t Drawer()
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        CabinetRec c;
        CopySjisField(c.name, "C");
        EXPECT_TRUE(db.WriteCabinet(c));
        HikidashiRec d;
        d.cabinetKey = c.key;
        d.type = kHikidashiHanyou;
        CopySjisField(d.name, "D");
        EXPECT_TRUE(db.WriteHikidashi(d));
        return d.key;
    }
    // A job made as the list makes it, on the side of `kind`.
    static SekisanDaityouRec MakeJob(int kind, std::int64_t drawer, CKanriBangouFile& numbers)
    {
        HikidashiRec d;
        d.key = drawer;
        d.type = kHikidashiHanyou;
        NewJobStart start = PrepareNewJobHeader(numbers, kind, 2026, d);
        CopySjisField(start.header.koujiMei1, Utf8ToCp932("庁舎改修").value());
        start.header.keisanHoushiki = 1;
        FinishNewJobHeader(start.header);
        SekisanDaityouRec row = MakeNewJobRow(start.header, drawer);
        EXPECT_EQ(CreateJob(row, start.header), 1);
        EXPECT_EQ(Val(start.header.koujiCode), row.key);
        return row;
    }
    static std::optional<SekisanDaityouRec> Row(std::int64_t key)
    {
        CSekisanDaityouDb db;
        SekisanDaityouRec r;
        if (!db.Open(0) || !db.ReadDaityou(r, key) || r.key != key) return std::nullopt;
        return r;
    }
};



// New jobs per list kind: the number of the kind, the creation date of the side, the header file
// in the side's folder; a combined-invoice job keeps its dates in the row's combined fields.
TEST_F(KoujiSousaTest, NewJobsTakeTheirKindsNumberAndDate)
{
    const std::int64_t drawer = Drawer();
    CKanriBangouFile numbers;
    numbers.SetLastNumber("S-0041", 1);
    numbers.SetLastNumber("M-0007", 0);

    const SekisanDaityouRec invoice = MakeJob(1, drawer, numbers);
    EXPECT_EQ(SjisFieldText(invoice.seikyuuNo), "S-0042");
    EXPECT_TRUE(SjisFieldText(invoice.mitsumoriNo).empty());
    EXPECT_TRUE(Val(invoice.seikyuuSakusei) == TodayPackedDate());
    EXPECT_EQ(Val(invoice.mitsumoriSakusei.year), 0);
    KoujiJouhouRec h{};
    EXPECT_TRUE(CKoujiFile::ReadHeader(&h, SjisFieldText(invoice.fileName), kKoujiFolderSeikyuu));
    EXPECT_EQ(Val(h.koujiCode), invoice.key);
    EXPECT_EQ(Val(h.side), 1);

    const SekisanDaityouRec sougou = MakeJob(2, drawer, numbers);
    EXPECT_TRUE(Val(sougou.sougouSakusei) == TodayPackedDate());
    EXPECT_EQ(Val(sougou.seikyuuSakusei.year), 0);

    const SekisanDaityouRec quote = MakeJob(0, drawer, numbers);
    EXPECT_EQ(SjisFieldText(quote.mitsumoriNo), "M-0008");
    EXPECT_EQ(Val(quote.keishiki), 1);
}

// A header that cannot be written leaves no ledger row behind.
TEST_F(KoujiSousaTest, NewJobWithoutItsHeaderLeavesNoRow)
{
    const std::int64_t drawer = Drawer();
    std::filesystem::remove_all(Folders::Data() / "見積");
    std::ofstream(Folders::Data() / "見積") << "not a folder";
    KoujiJouhouRec h;
    MakeJobHeaderDefaults(h);
    FinishNewJobHeader(h);
    SekisanDaityouRec row = MakeNewJobRow(h, drawer);
    EXPECT_EQ(CreateJob(row, h), 0);
    ASSERT_NE(Val(row.key), 0);
    EXPECT_FALSE(Row(row.key));
}

// Deleting from one side keeps the row while another side has a creation date; the side's files
// go with it (the invoice folder's only once neither invoice side has the job).
TEST_F(KoujiSousaTest, DeleteOneSideKeepsTheOthers)
{
    const std::int64_t drawer = Drawer();
    CKanriBangouFile numbers;
    SekisanDaityouRec row = MakeJob(0, drawer, numbers);
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        ASSERT_TRUE(db.ReadDaityou(r, row.key));
        r.seikyuuSakusei = {2026, 12, 1};
        r.sougouSakusei = {2026, 12, 2};
        ASSERT_TRUE(db.UpdateDaityou(r));
    }
    const std::string name = SjisFieldText(row.fileName);
    const auto quote = Folders::Mitsumori() / (name + ".KJH");
    const auto invoice = Folders::Seikyuu() / (name + ".KJH");
    const auto invoiceItems = Folders::Seikyuu() / (name + ".K01");
    const auto otherJob = Folders::Mitsumori() / (name + "X.KJH");
    ASSERT_TRUE(std::filesystem::exists(quote));
    std::filesystem::copy_file(quote, invoice);
    std::ofstream(invoiceItems) << "x";
    std::ofstream(otherJob) << "x";

    EXPECT_EQ(DeleteJobSide(row.key, 1), 1);
    ASSERT_TRUE(Row(row.key));
    EXPECT_EQ(Val(Row(row.key)->seikyuuSakusei.year), 0);
    EXPECT_TRUE(std::filesystem::exists(invoice));  // the combined invoice still has it
    EXPECT_EQ(DeleteJobSide(row.key, 2), 1);
    EXPECT_FALSE(std::filesystem::exists(invoice));
    EXPECT_FALSE(std::filesystem::exists(invoiceItems));
    EXPECT_TRUE(std::filesystem::exists(quote));
    EXPECT_EQ(DeleteJobSide(row.key, 0), 1);
    EXPECT_FALSE(Row(row.key));
    EXPECT_FALSE(std::filesystem::exists(quote));
    EXPECT_TRUE(std::filesystem::exists(otherJob));
    EXPECT_EQ(DeleteJobSide(row.key, 0), 0);  // gone: nothing to do
}

// A copy keeps the numbers and names, has no amounts and only today's date of the list's kind,
// and has its own files.
TEST_F(KoujiSousaTest, CopyStartsAfresh)
{
    const std::int64_t drawer = Drawer();
    CKanriBangouFile numbers;
    numbers.SetLastNumber("M-0001", 0);
    SekisanDaityouRec row = MakeJob(0, drawer, numbers);
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        ASSERT_TRUE(db.ReadDaityou(r, row.key));
        r.teishutsuKingaku = 5;
        r.mitsumoriInsatsu = {2026, 1, 2};
        ASSERT_TRUE(db.UpdateDaityou(r));
    }
    const std::optional<SekisanDaityouRec> copy = CopyJobRow(row.key, 0);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->key, row.key);
    EXPECT_NE(SjisFieldText(copy->fileName), SjisFieldText(row.fileName));
    EXPECT_EQ(SjisFieldText(copy->mitsumoriNo), "M-0002");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(copy->kenmei1)), "庁舎改修");
    EXPECT_EQ(Val(copy->teishutsuKingaku), 0);
    EXPECT_EQ(Val(copy->mitsumoriInsatsu.year), 0);
    EXPECT_TRUE(Val(copy->mitsumoriSakusei) == TodayPackedDate());
    KoujiJouhouRec h{};
    ASSERT_TRUE(CKoujiFile::ReadHeader(&h, SjisFieldText(copy->fileName), kKoujiFolderMitsumori));
    EXPECT_EQ(Val(h.koujiCode), copy->key);
}

// The transfer area holds jobs of one drawer and moves them into another.
TEST_F(KoujiSousaTest, TransferAreaMovesJobsOfOneDrawer)
{
    const std::int64_t a = Drawer(), b = Drawer(), c = Drawer();
    CKanriBangouFile numbers;
    const SekisanDaityouRec j1 = MakeJob(0, a, numbers), j2 = MakeJob(0, b, numbers);
    TransferArea area;
    IchiranEntry e1, e2;
    e1.key = j1.key;
    e2.key = j2.key;
    area.Put(a, e1);
    area.Put(a, e1);
    EXPECT_EQ(area.entries.size(), 1u);
    area.Put(b, e2);  // another drawer: only the second stays
    ASSERT_EQ(area.entries.size(), 1u);
    EXPECT_EQ(area.entries[0].key, j2.key);
    EXPECT_FALSE(area.CanTakeOut(b));
    EXPECT_TRUE(area.CanTakeOut(c));
    EXPECT_EQ(TakeOutOfTransferArea(area, c).moved, 1);
    EXPECT_TRUE(area.entries.empty());
    EXPECT_EQ(Val(Row(j2.key)->hikidashiKey), c);
    EXPECT_EQ(Val(Row(j1.key)->hikidashiKey), a);
}

// The memo is made once with the two job-name lines and never overwritten.
TEST_F(KoujiSousaTest, MemoFileIsCreatedOnce)
{
    CKanriBangouFile numbers;
    const SekisanDaityouRec j = MakeJob(0, Drawer(), numbers);
    const auto path = PrepareMemoFile(j.key);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename().string(), SjisFieldText(j.fileName) + ".DOC");
    std::ifstream in(*path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, Utf8ToCp932("庁舎改修").value() + "\r\n\r\n");
    std::ofstream(*path, std::ios::binary) << "my notes";
    ASSERT_TRUE(PrepareMemoFile(j.key));
    std::ifstream again(*path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "my notes");
    EXPECT_FALSE(PrepareMemoFile(j.key + 1));
}

// A job of the quotation side with more files than its header, as a copy meets it.
SekisanDaityouRec JobWithFiles(std::int64_t drawer, CKanriBangouFile& numbers)
{
    HikidashiRec d;
    d.key = drawer;
    d.type = kHikidashiHanyou;
    NewJobStart start = PrepareNewJobHeader(numbers, 0, 2026, d);
    CopySjisField(start.header.koujiMei1, Utf8ToCp932("庁舎改修").value());
    FinishNewJobHeader(start.header);
    SekisanDaityouRec row = MakeNewJobRow(start.header, drawer);
    EXPECT_EQ(CreateJob(row, start.header), 1);
    const std::string name = SjisFieldText(row.fileName);
    EXPECT_TRUE(WriteFileAtomic(Folders::Mitsumori() / (name + ".BZH"), std::string(70000, 'b')));
    EXPECT_TRUE(WriteFileAtomic(Folders::Mitsumori() / (name + ".KKS"), std::string(166 * 20, 'k')));
    return row;
}

}  // namespace

// A copy cut short at every step of its files and row, then the next start: the ledger and the
// folders agree (no card without its files, no files without a card), the copy is there whole or
// not at all, and a copy put back is said by its job's name.
TEST_F(KoujiSousaTest, ACopyCutShortAnywhereIsWholeOrAbsentAfterTheStart)
{
    CKanriBangouFile numbers;
    const SekisanDaityouRec source = JobWithFiles(Drawer(), numbers);
    const auto copy = [&] { CopyJobRow(source.key, kIchiranMitsumori); };
    const int steps = StepsOf(copy);
    ASSERT_GT(steps, 6);
    int putBack = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        const std::size_t before = AllLedgerRows().size();
        ASSERT_TRUE(KillAtStep(step, copy));
        const std::vector<std::string> told = RecoverKoujiUnits();
        const std::size_t after = AllLedgerRows().size();
        ExpectLedgerAndFilesAgree();
        if (told.empty()) {
            EXPECT_LE(after, before + 1);
            EXPECT_GE(after, before);
        } else {
            ++putBack;
            EXPECT_EQ(after, before);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], "「庁舎改修」の複写は完了していなかったため、複写前の状態に戻しました。");
        }
    }
    EXPECT_GT(putBack, 0);
}

// A copy whose files fail (a full disk at any of its writes, a source without its header) leaves
// no row and no file of the copy, and says so; the source is untouched.
TEST_F(KoujiSousaTest, ACopyThatFailsLeavesNoRowAndNoFile)
{
    CKanriBangouFile numbers;
    const SekisanDaityouRec source = JobWithFiles(Drawer(), numbers);
    const auto before = FolderSnapshot(Folders::Mitsumori());
    const std::size_t rows = AllLedgerRows().size();
    int failed = 0;
    for (FileOp op : {FileOp::Write, FileOp::Open, FileOp::Sync, FileOp::Link}) {
        int wentThrough = 0;
        for (int nth = 1; nth < 60 && wentThrough < 2; ++nth) {
            SCOPED_TRACE("fault " + std::to_string(static_cast<int>(op)) + " #" + std::to_string(nth));
            messages.Clear();
            InjectFileFault(op, nth, ENOSPC);
            const std::optional<SekisanDaityouRec> copy = CopyJobRow(source.key, kIchiranMitsumori);
            ClearFileFaults();
            if (copy) {  // the fault came past the copy's last step, or where a step may fail
                ++wentThrough;
                ExpectLedgerAndFilesAgree();
                EXPECT_EQ(DeleteJobSide(copy->key, kIchiranMitsumori), 1);
                continue;
            }
            wentThrough = 0;
            ++failed;
            EXPECT_EQ(AllLedgerRows().size(), rows);
            EXPECT_EQ(FolderSnapshot(Folders::Mitsumori()), before);
            EXPECT_FALSE(messages.Messages().empty());
        }
    }
    EXPECT_GT(failed, 2);

    std::filesystem::remove(Folders::Mitsumori() / (SjisFieldText(source.fileName) + ".KJH"));
    const auto headerless = FolderSnapshot(Folders::Mitsumori());
    messages.Clear();
    EXPECT_FALSE(CopyJobRow(source.key, kIchiranMitsumori));
    EXPECT_EQ(FolderSnapshot(Folders::Mitsumori()), headerless);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "工事情報のコピーに失敗しました!");
}

// A move the ledger refuses moves no job and keeps the area, and says so; a job deleted since it
// was put in is named as not moved, and the others move.
TEST_F(KoujiSousaTest, AMoveSaysWhatMovedAndWhatDidNot)
{
    const std::int64_t from = Drawer(), to = Drawer();
    CKanriBangouFile numbers;
    const SekisanDaityouRec j1 = MakeJob(0, from, numbers), j2 = MakeJob(0, from, numbers);
    TransferArea area;
    for (const SekisanDaityouRec& j : {j1, j2}) {
        IchiranEntry e;
        e.key = j.key;
        std::memcpy(e.kenmei, j.kenmei1, sizeof e.kenmei);
        area.Put(from, e);
    }
    const auto refuse = [](bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Data() / CSekisanDaityouDb::kFileName, DaoOpenMode::Shared, false);
        DaoDatabaseInternals::Exec(raw, on ? "CREATE TRIGGER refuse BEFORE UPDATE ON \"積算台帳\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                           : "DROP TRIGGER refuse");
    };
    refuse(true);
    messages.Clear();
    TransferResult r = TakeOutOfTransferArea(area, to);
    refuse(false);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.moved, 0);
    EXPECT_EQ(area.entries.size(), 2u);
    EXPECT_EQ(Val(Row(j1.key)->hikidashiKey), from);
    EXPECT_EQ(Val(Row(j2.key)->hikidashiKey), from);
    ASSERT_FALSE(messages.Messages().empty());  // the ledger's cause, and that all was taken back
    EXPECT_NE(messages.Messages().back().text.find("まとめて行った変更をすべて取り消しました"), std::string::npos);
    EXPECT_EQ(TransferResultText(r), "");

    EXPECT_EQ(DeleteJobSide(j2.key, 0), 1);
    r = TakeOutOfTransferArea(area, to);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.moved, 1);
    EXPECT_TRUE(area.entries.empty());
    EXPECT_EQ(Val(Row(j1.key)->hikidashiKey), to);
    EXPECT_EQ(TransferResultText(r),
              "1件の積算を移し替えました。\n次の積算は台帳に見つからないため、移し替えていません。\n庁舎改修");
}

// A copy killed while its unit's record was being named leaves only the record's temporary: the
// start clears it, and there is nothing to put back.
TEST_F(KoujiSousaTest, ARecordCutShortBeforeItsNameIsClearedAtTheStart)
{
    const std::filesystem::path temporary = Folders::Data() / "..1VACIA19000R1.unit.tmpBaU0mq";
    ASSERT_TRUE(WriteFileAtomic(temporary, std::string(264, 'r')));
    EXPECT_TRUE(RecoverKoujiUnits().empty());
    EXPECT_FALSE(std::filesystem::exists(temporary));
}
