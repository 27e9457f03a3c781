// The combined invoice's save as one unit: killed at any moment, the next start leaves its lines,
// summary, composition, header and ledger row all of one save and says what it put back; the
// readers of its files read no further than the rows they have.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSave.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "estimate/EstimateFixture.h"
#include "estimate/SekisanJob.h"
#include "ledger/KoujiUnit.h"
#include "platform/BinaryFile.h"
#include "support/KillLoop.h"
#include "support/PackedValue.h"

namespace {

constexpr const char* kName = "JOB0000000001";
constexpr std::int32_t kLineKey = 7;
constexpr int kLines = 300;  // enough lines that a kill often falls inside the item's write

std::string Tag(std::int64_t gen) { return "G" + std::to_string(gen); }
std::int64_t Untag(const char* text) { return text[0] == 'G' ? std::atoll(text + 1) : -1; }

class SougouSaveTest : public EstimateTest {
protected:
    // One save of the combined invoice, every part carrying `gen`: the job's lines, the summary's
    // rows, the composition's row, the header's totals and the ledger row's billed amount.
    static bool SaveGeneration(std::int64_t key, std::int64_t gen)
    {
        SekisanJob job;
        job.SetKey(key);
        job.SetSide(kKoujiSideSougouSeikyuu);
        if (!job.ReadJobHeader()) return false;
        const std::int64_t totals[4] = {gen, gen, gen, gen};
        job.SetJobTotals(totals);
        job.RecordPrintedQuotation(gen, gen, PackedDate{2026, 5, 1});
        return SaveSougouSeikyuu(
            job,
            [&] {
                SeikyuuKoujiLines lines;
                for (int n = 1; n <= kLines; ++n) {
                    lines.Line(n).kind = 1;
                    CopySjisField(lines.Line(n).name, Tag(gen));
                }
                SougouSoukatsu summary;
                summary.SetInvoice(kName);
                for (int r = 1; r <= kSoukatsuRows; ++r) {
                    summary.Rows().Row(r).kind = 1;
                    CopySjisField(summary.Rows().Row(r).name, Tag(gen));
                }
                summary.MarkChanged();
                SougouKousei kousei;
                kousei.SetInvoice(kName, 0);
                SougouKouseiRec row;
                row.kind = kSougouKouji;
                row.lineKey = kLineKey;
                CopySjisField(row.name1, Tag(gen));
                kousei.SetRow(1, row);
                kousei.MarkChanged();
                bool ok = lines.Save(kName, kLineKey);
                ok = summary.Save() && ok;
                return kousei.Save() && ok;
            },
            {});
    }

    // The generation each part carries; -1 for a part missing or cut.
    static std::set<std::int64_t> Generations(std::int64_t key)
    {
        std::set<std::int64_t> gens;
        SeikyuuKoujiLines lines;
        lines.Load(kName, kLineKey);
        if (lines.LastLine() != kLines) gens.insert(-1);
        for (int n = 1; n <= lines.LastLine(); ++n) gens.insert(Untag(lines.Line(n).name));
        SougouSoukatsu summary;
        summary.SetInvoice(kName);
        summary.Load();
        for (int r = 1; r <= kSoukatsuRows; ++r) gens.insert(Untag(summary.Row(r).name));
        SougouKousei kousei;
        kousei.SetInvoice(kName, 0);
        kousei.Load();
        gens.insert(Untag(kousei.Row(1).name1));
        KoujiJouhouRec h{};
        gens.insert(CKoujiFile::ReadHeader(&h, kName, kKoujiFolderSeikyuu) ? static_cast<std::int64_t>(h.mitsumoriGoukei1)
                                                                           : -1);
        gens.insert(Val(LedgerRow(key).seikyuuKingaku));
        return gens;
    }
};

}  // namespace

TEST_F(SougouSaveTest, ASaveKilledAnywhereLeavesTheInvoiceOfOneSaveAndTheStartSaysSo)
{
    const std::int64_t key = MakeJob(kKoujiSideSougouSeikyuu, 0, kName);
    BinaryFile::SetCacheBlockLimit(1);
    ASSERT_TRUE(SaveGeneration(key, 0));
    ASSERT_EQ(Generations(key), std::set<std::int64_t>{0});
    const std::regex said("「(旧件名|本社ビル電気設備工事)」の保存は完了していなかったため、保存前の状態に戻しました。");
    int mixed = 0, putBack = 0;
    const int took = MicrosOf([&] { SaveGeneration(key, 0); });
    KillAtRandom(KillCount(), 3 * took + 2000, [&](int gen) { SaveGeneration(key, gen); },
                 [&](int) {
                     const auto lines = RecoverKoujiUnits();
                     for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, said)) << line;
                     putBack += !lines.empty();
                     const auto gens = Generations(key);
                     if (gens.size() != 1 || *gens.begin() < 0) {
                         ++mixed;
                         ADD_FAILURE() << "generations: " << ::testing::PrintToString(gens);
                     }
                     // Nothing of the save stays beside the files, a new content cut short too.
                     for (const auto& e : std::filesystem::directory_iterator(Folders::Seikyuu()))
                         EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
                 });
    BinaryFile::SetCacheBlockLimit(0);
    EXPECT_EQ(mixed, 0);
    // Where the kills fell depends on the machine's load: recorded, not asserted.
    RecordProperty("saves_put_back", putBack);
}

// Each reader stops at as many records as its table has rows, however long the file: a record
// past them is not read (the summary's 121st, a job's 1041st line).
TEST_F(SougouSaveTest, ReadersReadNoFurtherThanTheirRows)
{
    MakeJob(kKoujiSideSougouSeikyuu, 0, kName);
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::SES, kKoujiRewrite, kName, kKoujiFolderSeikyuu));
        SougouSoukatsuRec rec;
        for (int i = 0; i < kSoukatsuRows; ++i) ASSERT_TRUE(f.WriteRaw147(&rec));  // empty rows
        rec.kind = 1;
        rec.rowNumber = 5;
        CopySjisField(rec.name, std::string("past the rows"));
        ASSERT_TRUE(f.WriteRaw147(&rec));
        ASSERT_TRUE(f.Close());
    }
    SougouSoukatsu summary;
    summary.SetInvoice(kName);
    ASSERT_TRUE(summary.Load());
    EXPECT_EQ(Val(summary.Row(5).kind), 0);
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::SEI, kKoujiUpdate, kName, kKoujiFolderSeikyuu));
        f.SelectItem(kLineKey);
        SoukatuGyouRec line;
        for (int i = 0; i < kSeikyuuLines; ++i) ASSERT_TRUE(f.WriteSeikyuuKoujiRec(&line));
        line.kind = 1;
        line.rowNumber = 3;
        ASSERT_TRUE(f.WriteSeikyuuKoujiRec(&line));
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(f.Close());
    }
    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load(kName, kLineKey));
    EXPECT_EQ(lines.LastLine(), 0);
}
