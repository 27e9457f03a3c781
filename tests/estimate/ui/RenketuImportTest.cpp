// The link import as the wizard starts it: 20116 to the estimate input with another company's
// estimate in WORK. Its live items' sheet rows and options land in the open job's files under
// their own keys, its composition rows are merged by key; a bad path or a missing file takes
// nothing.
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/KoujiFileReader.h"
#include "common/SekisanKekkaRec.h"
#include "estimate/EstimateFixture.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "estimate/ui/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/ui/RealSekisanView.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"

using namespace EstimateIds;

namespace {

constexpr const char* kJob = "JOB0000000001";
constexpr const char* kSource = "SRC0000000001";

class RenketuImportTest : public EstimateTest {
protected:
    std::unique_ptr<CSekisanNyuuryokuView> OpenView(std::int64_t key) { return OpenRealSekisanView(key, messages); }
    static std::int64_t Merge(CSekisanNyuuryokuView& view, const std::string& path)
    {
        SekisanNotify n = MakeNotify(kKouseiPane, kNotifyMerge);
        n.path = path;
        return view.OnNotify(n);
    }
    static KoujiKousei& Model(CSekisanNyuuryokuView& view)
    {
        return dynamic_cast<CKoujiKouseiPane*>(view.Kousei())->Model();
    }
    static std::string Text(const char* field, std::size_t size) { return Cp932ToUtf8(SjisFieldText(field, size)); }
    // The open job's rows of an item: take-off name of row 1, expense name of row 1, result name
    // of row 1 (empty when the item has none).
    static std::vector<std::string> ItemRows(std::int32_t key)
    {
        const std::filesystem::path job = KoujiFolder(0) / kJob;
        std::vector<std::string> out;
        CKoujiFileReader bzh;
        std::vector<BugakeHiroiRec> hiroi(kBugakeZairyouRows);
        if (bzh.Open(KoujiFileKind::BZH, job)) bzh.LoadBugakeZairyouRows(key, hiroi.data());
        out.push_back(Text(hiroi[0].hinmei, sizeof hiroi[0].hinmei));
        CKoujiFileReader bkh;
        std::vector<KeihiHiroiRec> keihi(kReaderKeihiRows);
        if (bkh.Open(KoujiFileKind::BKH, job)) bkh.LoadKeihiRows(key, keihi.data());
        out.push_back(Text(keihi[0].master.name, sizeof keihi[0].master.name));
        CKoujiFileReader bsk;
        std::vector<SekisanKekkaRec> kekka(kBugakeSekisanRows);
        if (bsk.Open(KoujiFileKind::BSK, job)) bsk.LoadBugakeSekisanRows(key, kekka.data());
        out.push_back(Text(kekka[0].name, sizeof kekka[0].name));
        return out;
    }
    std::string SourcePath() const { return (KoujiFolder(4) / kSource).string(); }
};

TEST_F(RenketuImportTest, LiveItemsRowsOptionsAndCompositionComeOverByKey)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    // The open job: a heading, item 701 (also in the source), item 12 of its own.
    KoujiKouseiRec heading = fixture::Koumoku(11, "1", "受変電", 1);
    heading.kind = kKoujiKouseiDai;
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {heading, fixture::Koumoku(701, "1-1", "幹線設備", 2),
                                               fixture::Koumoku(12, "1-2", "動力設備", 3)}));
    fixture::WriteRenketuSource(kSource);
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);

    EXPECT_EQ(Merge(*view, SourcePath()), 1);
    // Live items' rows under their own keys; the deleted item brings nothing.
    EXPECT_EQ(ItemRows(701), (std::vector<std::string>{"拾 701", "経 701", "結 701"}));
    EXPECT_EQ(ItemRows(703), (std::vector<std::string>{"拾 703", "経 703", "結 703"}));
    EXPECT_EQ(ItemRows(702), (std::vector<std::string>{"", "", ""}));
    for (std::int32_t key : {701, 703}) {
        const KoujiKoumokuOptionRec o = ReadKoumokuOption(kJob, 0, key);
        EXPECT_EQ(Val(o.suuryouRounding), 1) << key;
        EXPECT_EQ(Val(o.tankaRounding), 1) << key;
        EXPECT_EQ(Val(o.displayMode), 'A') << key;
    }
    EXPECT_EQ(Val(ReadKoumokuOption(kJob, 0, 702).displayMode), 0);

    // The composition: 701 over its own row, the heading and 703 after the last row, in the
    // source's row order, with the source's number texts (no renumbering).
    const struct {
        int row;
        std::int32_t key;
        const char* number;
        const char* name;
    } rows[] = {{1, 11, "1", "受変電"},       {2, 701, "1-1", "幹線設備（改）"}, {3, 12, "1-2", "動力設備"},
                {4, 700, "1", "電気設備"},    {5, 703, "2", "照明設備"}};
    KoujiKousei& m = Model(*view);
    for (const auto& r : rows) {
        EXPECT_EQ(Val(m.Row(r.row).key), r.key) << r.row;
        EXPECT_EQ(Text(m.Row(r.row).number, 9), r.number) << r.row;
        EXPECT_EQ(Text(m.Row(r.row).name, 37), r.name) << r.row;
    }
    EXPECT_TRUE(m.IsEmpty(6));
    EXPECT_TRUE(m.Changed());

    // The same estimate again overwrites its rows instead of adding them.
    EXPECT_EQ(Merge(*view, SourcePath()), 1);
    EXPECT_EQ(Val(m.Row(5).key), 703);
    EXPECT_TRUE(m.IsEmpty(6));

    // Saved when the work area closes, the merged rows come back.
    view.reset();
    KoujiKousei again;
    again.SetJob(kJob, 0);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_EQ(Val(again.Row(5).key), 703);
}

TEST_F(RenketuImportTest, ABadPathOrAMissingFileTakesNothing)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
    fixture::WriteRenketuSource(kSource);
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    KoujiKousei& m = Model(*view);

    // Not a job file name, or one that climbs out of its folder: no file of it is opened.
    for (const std::string& path : {std::string(), SourcePath() + "/..", (KoujiFolder(4) / "..").string(),
                                    (KoujiFolder(4) / "src;rm").string()}) {
        EXPECT_EQ(Merge(*view, path), 0) << path;
    }
    // A source without a header.
    EXPECT_EQ(Merge(*view, (KoujiFolder(4) / "NOSUCHJOB0001").string()), 0);
    EXPECT_EQ(ItemRows(701)[0], "");

    // A source without a composition: the sheets' rows come over, the composition does not.
    std::filesystem::remove(MakeKoujiFilePath(KoujiFileKind::KKS, kSource, 4));
    EXPECT_EQ(Merge(*view, SourcePath()), 0);
    EXPECT_EQ(ItemRows(701)[0], "拾 701");
    EXPECT_TRUE(m.IsEmpty(2));
    EXPECT_FALSE(m.Changed());
}

}  // namespace
