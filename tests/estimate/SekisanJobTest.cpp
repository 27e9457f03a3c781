/*
 * Checks how a job's header is read, changed in memory and written back together with its ledger
 * row. A job gets its key and side first; ReadJobHeader then finds the header through the row,
 * setters change the copy in memory, and SaveJobHeader writes only if something changed. Results
 * are read back from disk through a second job, CKoujiFile or LedgerRow, because the job's own
 * copy would not prove a write. The fixture supplies the data folder and collects the messages
 * shown.
 */
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "estimate/EstimateFixture.h"
#include "estimate/SekisanJob.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"

namespace {

class SekisanJobTest : public EstimateTest {
protected:
    // Only sets the key and side. Nothing is read yet, so a test can still alter the files or the
    // row before it calls ReadJobHeader.
    SekisanJob Open(std::int64_t key, int side = 0)
    {
        SekisanJob job;
        job.SetKey(key);
        job.SetSide(side);
        return job;
    }
    static std::filesystem::path HeaderPath(int side = 0)
    {
        // Each side has its own folder but uses the same file name, so a header can exist on one
        // side and be absent on the other.
        return (side == 0 ? Folders::Mitsumori() : Folders::Seikyuu()) / "JOB0000000001.KJH";
    }
};

TEST_F(SekisanJobTest, ReadsTheHeaderNamedByTheLedgerRow)
{
    // Side 1 and calculation method 2, both away from the defaults, so a job that ignored its side
    // or the stored method would fail here.
    std::int64_t key = MakeJob(1, 2);
    SekisanJob job = Open(key, 1);
    ASSERT_TRUE(job.ReadJobHeader());
    EXPECT_EQ(job.FileName(), "JOB0000000001");
    EXPECT_EQ(Val(job.Header().keisanHoushiki), 2);
    EXPECT_EQ(Val(job.Header().mitsumoriGoukei1), 12345670000);
    EXPECT_FALSE(job.HeaderChanged());
}

TEST_F(SekisanJobTest, AMissingRowOrAForeignHeaderIsNotRead)
{
    std::int64_t key = MakeJob();
    // The header on the other side's folder does not exist.
    EXPECT_FALSE(Open(key, 1).ReadJobHeader());
    // A header of another version: the store's own message.
    std::string bytes = *ReadWholeFile(HeaderPath());
    // Swaps four bytes for four, which keeps the record's length and the position of everything
    // after them.
    bytes.replace(376, 4, "J011");
    ASSERT_TRUE(WriteFileAtomic(HeaderPath(), bytes));
    EXPECT_FALSE(Open(key).ReadJobHeader());
    // Two reads have failed by now but only one message was shown: the absent header of side 1 was
    // passed over silently.
    ASSERT_EQ(messages.Messages().size(), 1u);
    // A deleted row.
    DeleteLedgerRow(key);
    EXPECT_FALSE(Open(key).ReadJobHeader());
    EXPECT_FALSE(Open(0).ReadJobHeader());
}

TEST_F(SekisanJobTest, AnUnchangedJobWritesNeitherHeaderNorLedgerRow)
{
    std::int64_t key = MakeJob();
    SekisanJob job = Open(key);
    ASSERT_TRUE(job.ReadJobHeader());
    const auto before = FolderSnapshot(dataFolder() / "DATA");
    // Having nothing to write counts as success, so callers need not check HeaderChanged first.
    EXPECT_TRUE(job.SaveJobHeader());
    EXPECT_EQ(FolderSnapshot(dataFolder() / "DATA"), before);
}

TEST_F(SekisanJobTest, ChangedTotalsAreWrittenAndTheFlagCleared)
{
    std::int64_t key = MakeJob();
    SekisanJob job = Open(key);
    ASSERT_TRUE(job.ReadJobHeader());
    const std::int64_t totals[4] = {1, 2, 3, 4};
    job.SetJobTotals(totals);
    job.SetZeiMode(2);
    EXPECT_TRUE(job.SaveJobHeader());
    EXPECT_FALSE(job.HeaderChanged());
    // A fresh job has to load from disk, so it sees only what the save really wrote.
    SekisanJob again = Open(key);
    ASSERT_TRUE(again.ReadJobHeader());
    // The last element of the totals array ends up in jikkouGoukei2.
    EXPECT_EQ(Val(again.Header().jikkouGoukei2), 4);
    EXPECT_EQ(Val(again.Header().zeiMode), 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SekisanJobTest, AFailedHeaderSaveKeepsTheFlagAndSaysSo)
{
    std::int64_t key = MakeJob();
    SekisanJob job = Open(key);
    ASSERT_TRUE(job.ReadJobHeader());
    job.SetZeiMode(1);
    // The row goes after the header was read, so the job holds a pending change that the save
    // cannot complete.
    DeleteLedgerRow(key);
    EXPECT_FALSE(job.SaveJobHeader());
    // The flag must survive the failure; if it were cleared, a later save would take the job for
    // unchanged and drop the new tax mode.
    EXPECT_TRUE(job.HeaderChanged());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kSekisanHeaderNotSaved);
    // The header file kept its old tax mode.
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, "JOB0000000001", 0));
    EXPECT_EQ(Val(back.zeiMode), 0);
}

TEST_F(SekisanJobTest, APrintedQuotationGoesToTheLedgerRowOfItsSide)
{
    // The first amount, 500, goes to teishutsuKingaku on side 0 and to seikyuuKingaku on side 1,
    // leaving the other at 0. The second, 300, goes to jikkouKingaku on both sides.
    struct Case {
        int side;
        std::int64_t teishutsu, seikyuu;
        bool mitsumoriDate;
    } cases[] = {{0, 500, 0, true}, {1, 0, 500, false}};
    for (const Case& c : cases) {
        std::int64_t key = MakeJob(c.side);
        SekisanJob job = Open(key, c.side);
        ASSERT_TRUE(job.ReadJobHeader());
        const PackedDate date{2026, 12, 14};
        job.RecordPrintedQuotation(500, 300, date);
        EXPECT_TRUE(job.SaveJobHeader());
        SekisanDaityouRec row = LedgerRow(key);
        EXPECT_EQ(Val(row.teishutsuKingaku), c.teishutsu) << c.side;
        EXPECT_EQ(Val(row.seikyuuKingaku), c.seikyuu) << c.side;
        EXPECT_EQ(Val(row.jikkouKingaku), 300);
        EXPECT_EQ(row.mitsumoriInsatsu == date, c.mitsumoriDate);
        // With the line before, this shows that exactly one of the row's two print dates is set.
        EXPECT_EQ(row.seikyuuInsatsu == date, !c.mitsumoriDate);
        EXPECT_EQ(SjisFieldText(row.kenmei1), Sjis("旧件名"));  // names not flagged
        KoujiJouhouRec back;
        ASSERT_TRUE(CKoujiFile::ReadHeader(&back, "JOB0000000001", c.side));
        EXPECT_EQ((c.side == 0 ? back.mitsumoriInsatsu : back.seikyuuInsatsu) == date, true);
    }
}

// The print window works with today's date in the header; a job closed without printing keeps its
// print date on file (so that changing its card later does not stamp it printed today), and a
// print recorded afterwards is saved with its date.
TEST_F(SekisanJobTest, TheDateOfAPrintWindowIsSavedOnlyWithAPrint)
{
    const PackedDate earlier{2026, 4, 1}, today{2026, 12, 14};
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side);
        std::int64_t key = MakeJob(side);
        {
            // Puts a known date on file before the job reads it: none on side 0, as for a job not
            // yet printed, and an earlier print on side 1.
            KoujiJouhouRec h;
            ASSERT_TRUE(CKoujiFile::ReadHeader(&h, "JOB0000000001", side));
            (side == 0 ? h.mitsumoriInsatsu : h.seikyuuInsatsu) = side == 0 ? PackedDate{} : earlier;
            ASSERT_TRUE(CKoujiFile::SaveHeader(&h, "JOB0000000001", side));
        }
        const PackedDate onFile = side == 0 ? PackedDate{} : earlier;
        // Reads the file again on each call, so it can be compared before and after every save.
        const auto fileDate = [side] {
            KoujiJouhouRec back;
            EXPECT_TRUE(CKoujiFile::ReadHeader(&back, "JOB0000000001", side));
            return side == 0 ? back.mitsumoriInsatsu : back.seikyuuInsatsu;
        };
        SekisanJob job = Open(key, side);
        ASSERT_TRUE(job.ReadJobHeader());
        (side == 0 ? job.Header().mitsumoriInsatsu : job.Header().seikyuuInsatsu) = today;
        // The totals give the save something to write. An unchanged job writes nothing, and the
        // date on file would then stay the same without proving anything.
        const std::int64_t totals[4] = {1, 2, 3, 4};
        job.SetJobTotals(totals);
        EXPECT_TRUE(job.SaveJobHeader());
        EXPECT_TRUE(fileDate() == onFile);
        EXPECT_EQ(Val(job.Header().jikkouGoukei2), 4);
        // The window still shows its date until a print records one.
        EXPECT_TRUE((side == 0 ? job.Header().mitsumoriInsatsu : job.Header().seikyuuInsatsu) == today);

        job.RecordPrintedQuotation(500, 300, today);
        EXPECT_TRUE(job.SaveJobHeader());
        EXPECT_TRUE(fileDate() == today);
        // A later change unrelated to printing must keep the recorded date, not fall back to the
        // one on file before the print.
        job.SetZeiMode(1);
        EXPECT_TRUE(job.SaveJobHeader());
        EXPECT_TRUE(fileDate() == today);
    }
}

}  // namespace
