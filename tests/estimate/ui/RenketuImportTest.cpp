// The link import as the wizard starts it: 20116 to the estimate input with another company's
// estimate in WORK. Its live items' sheet rows and options land in the open job's files under
// their own keys, or under new ones where the open job holds the key already, and its composition
// rows follow the job's own; a bad path or a missing file takes nothing.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/HasuuChouseiRec.h"
#include "common/TantaiHiroiRec.h"
#include "common/TantaiKekkaRec.h"
#include "common/KoujiFileReader.h"
#include "common/SekisanKekkaRec.h"
#include "common/SoukatuGyou.h"
#include "common/ui/RenketuWizard.h"
#include "estimate/EstimateFixture.h"
#include "estimate/RenketuKeys.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "materials/composite/FukugouHiroiRec.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/ui/RealSekisanView.h"
#include "ledger/KoujiUnit.h"
#include "platform/FileUnit.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/SheetTyping.h"
#include "support/ClosingView.h"
#include "support/KillLoop.h"
#include "support/TestEnv.h"
#include "common/Folders.h"

using namespace EstimateIds;

namespace {

constexpr const char* kJob = "JOB0000000001";
constexpr const char* kSource = "SRC0000000001";

class RenketuImportTest : public EstimateTest {
protected:
    ClosingView<CSekisanNyuuryokuView> OpenView(std::int64_t key) { return OpenRealSekisanView(key, messages); }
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

    // The source's unit and composite sheets beside its labour-rated ones: items 701 (rows 1 and
    // 5, row 5 with a name filling its field), 703 (row 2, and one numbered past the sheet) and
    // the deleted 702, each with its adjustment record.
    static void WriteMethodSheets(int method)
    {
        constexpr int kWork = 4;
        for (std::int32_t key : {701, 702, 703}) {
            const std::string k = std::to_string(key);
            std::vector<int> numbers = key == 701 ? std::vector<int>{1, 5} : std::vector<int>{2, 999};
            HasuuChouseiRec adjust;
            adjust.keihiKey = key * 100;
            if (method == 1) {
                std::vector<TantaiHiroiRec> rows;
                for (int n : numbers) {
                    TantaiHiroiRec r;
                    r.rowKey = key * 10 + n;
                    r.rowNumber = n;
                    r.free = 1;
                    fixture::Set(r.name, "単 " + k + "-" + std::to_string(n));
                    rows.push_back(r);
                }
                std::memset(rows[1].kikaku, 'K', sizeof rows[1].kikaku);  // no NUL in its field
                ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::TZH, kSource, kWork, key, rows));
                ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::TSK, kSource, kWork, key,
                                               std::vector<TantaiKekkaRec>{fixture::Tantai(numbers[0], 1, "単結 " + k)}));
                ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::TEX, kSource, kWork, key, std::vector<HasuuChouseiRec>{adjust}));
            } else {
                std::vector<FukugouHiroiRec> rows;
                for (int n : numbers) {
                    FukugouHiroiRec r{};
                    r.rowKey = key * 10 + n;
                    r.rowNumber = n;
                    r.direct = 1;
                    fixture::Set(r.hinmei, "複 " + k + "-" + std::to_string(n));
                    rows.push_back(r);
                }
                std::memset(rows[1].kikaku, 'K', sizeof rows[1].kikaku);
                ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::FZH, kSource, kWork, key, rows));
                ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::FSK, kSource, kWork, key,
                                               std::vector<SekisanKekkaRec>{fixture::Kekka(numbers[0], kKekkaChuushaku, "複結 " + k)}));
                ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::FEX, kSource, kWork, key, std::vector<HasuuChouseiRec>{adjust}));
            }
        }
        const int deleted[] = {702};
        CKoujiFile::MarkItemsDeleted(deleted, 1, kSource, kWork);
    }
    // The open job's pick-up rows of an item (row number → name and 規格), and its result's row 1
    // name and adjustment key.
    struct MethodRows {
        std::map<int, std::string> names;
        std::map<int, std::string> specs;
        std::string result;
        std::int32_t adjust = 0;
        bool operator==(const MethodRows&) const = default;
    };
    static MethodRows ItemMethodRows(int method, std::int32_t key, int resultRow)
    {
        const std::filesystem::path job = KoujiFolder(0) / kJob;
        MethodRows out;
        CKoujiFileReader pick, result, adjust;
        if (method == 1) {
            std::vector<TantaiHiroiRec> rows(kTantaiHiroiRows);
            if (pick.Open(KoujiFileKind::TZH, job)) pick.LoadTantaiZairyouRows(key, rows.data());
            for (int n = 1; n <= kTantaiHiroiRows; ++n)
                if (rows[n - 1].rowKey != 0) {
                    out.names[n] = Text(rows[n - 1].name, sizeof rows[n - 1].name);
                    out.specs[n] = SjisFieldText(rows[n - 1].kikaku, sizeof rows[n - 1].kikaku);
                }
            std::vector<TantaiKekkaRec> kekka(kTantaiKekkaRows);
            if (result.Open(KoujiFileKind::TSK, job)) result.LoadTantaiSekisanRows(key, kekka.data());
            out.result = Text(kekka[resultRow - 1].name, sizeof kekka[resultRow - 1].name);
            HasuuChouseiRec rec;
            if (adjust.Open(KoujiFileKind::TEX, job)) adjust.ReadRec32(key, &rec);
            out.adjust = rec.keihiKey;
        } else {
            std::vector<FukugouHiroiRec> rows(kFukugouHiroiRows);
            if (pick.Open(KoujiFileKind::FZH, job)) pick.LoadFukugouZairyouRows(key, rows.data());
            for (int n = 1; n <= kFukugouHiroiRows; ++n)
                if (rows[n - 1].rowKey != 0) {
                    out.names[n] = Text(rows[n - 1].hinmei, sizeof rows[n - 1].hinmei);
                    out.specs[n] = SjisFieldText(rows[n - 1].kikaku, sizeof rows[n - 1].kikaku);
                }
            std::vector<SekisanKekkaRec> kekka(kFukugouSekisanRows);
            if (result.Open(KoujiFileKind::FSK, job)) result.LoadFukugouSekisanRows(key, kekka.data());
            out.result = Text(kekka[resultRow - 1].name, sizeof kekka[resultRow - 1].name);
            HasuuChouseiRec rec;
            if (adjust.Open(KoujiFileKind::FEX, job)) adjust.ReadRec32(key, &rec);
            out.adjust = rec.keihiKey;
        }
        return out;
    }
};

TEST_F(RenketuImportTest, LiveItemsRowsOptionsAndCompositionComeOverAfterTheJobsOwn)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    // The open job: a heading, item 12 of its own.
    KoujiKouseiRec heading = fixture::Koumoku(11, "1", "受変電", 1);
    heading.kind = kKoujiKouseiDai;
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {heading, fixture::Koumoku(12, "1-2", "動力設備", 2)}));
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

    // The composition: the source's rows after the last row, in the source's row order, with the
    // source's number texts (no renumbering).
    const struct {
        int row;
        std::int32_t key;
        const char* number;
        const char* name;
    } rows[] = {{1, 11, "1", "受変電"},    {2, 12, "1-2", "動力設備"},      {3, 700, "1", "電気設備"},
                {4, 701, "1-1", "幹線設備（改）"}, {5, 703, "2", "照明設備"}};
    KoujiKousei& m = Model(*view);
    for (const auto& r : rows) {
        EXPECT_EQ(Val(m.Row(r.row).key), r.key) << r.row;
        EXPECT_EQ(Text(m.Row(r.row).number, 9), r.number) << r.row;
        EXPECT_EQ(Text(m.Row(r.row).name, 37), r.name) << r.row;
    }
    EXPECT_TRUE(m.IsEmpty(6));
    EXPECT_TRUE(m.Changed());

    // The same estimate again is added again under new keys: the rows it brought the first time
    // belong to the job now and are not written over.
    EXPECT_EQ(Merge(*view, SourcePath()), 1);
    for (int row = 6; row <= 8; ++row) {
        EXPECT_EQ(Text(m.Row(row).name, 37), Text(m.Row(row - 3).name, 37)) << row;
        for (int other = 1; other < row; ++other) EXPECT_NE(Val(m.Row(row).key), Val(m.Row(other).key)) << row;
    }
    EXPECT_EQ(ItemRows(Val(m.Row(7).key)), (std::vector<std::string>{"拾 701", "経 701", "結 701"}));
    EXPECT_EQ(ItemRows(701), (std::vector<std::string>{"拾 701", "経 701", "結 701"}));
    EXPECT_TRUE(m.IsEmpty(9));

    // Saved when the work area closes, the merged rows come back.
    view.reset();
    KoujiKousei again;
    again.SetJob(kJob, 0);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_EQ(Val(again.Row(5).key), 703);
    EXPECT_FALSE(again.IsEmpty(8));
}

// The hand-over of a job into a copy of itself (every key equal): 連結取込 adds the exported items
// after the job's own under new keys; the job's own item keeps its rows and its name, and the
// summary lists both.
TEST_F(RenketuImportTest, AnImportIntoACopyOfItsSourceAddsAndWritesOverNothing)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    KoujiKouseiRec heading = fixture::Koumoku(700, "1", "電気設備", 1);
    heading.kind = kKoujiKouseiDai;
    KoujiKouseiRec own701 = fixture::Koumoku(701, "1-1", "幹線設備", 2);
    own701.bugakeMitsumori = 77'000LL * 10'000;
    KoujiKouseiRec own703 = fixture::Koumoku(703, "2", "照明設備", 3);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {heading, own701, own703}));
    ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::BZH, kJob, 0, 701,
                                   std::vector<BugakeHiroiRec>{fixture::Hiroi(1, 7010, "自 701")}, 353));
    fixture::WriteRenketuSource(kSource);
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    auto* pane = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(pane, nullptr);
    int merged = -1;
    struct KeepRunner {
        RenketuWizardRunner old;
        ~KeepRunner() { SetRenketuWizardRunner(std::move(old)); }
    } keep{SetRenketuWizardRunner([&](QWidget*, const RenketuWizardRequest& request) {
        if (request.torikomi) merged = request.merge(SourcePath());
        return static_cast<int>(QDialog::Accepted);
    })};
    ClickPaneButton(pane->Button(CKoujiKouseiPane::kRenketuIn));
    ASSERT_EQ(merged, 1);

    KoujiKousei& m = Model(*view);
    // The job's own rows as they were.
    EXPECT_EQ(Val(m.Row(2).key), 701);
    EXPECT_EQ(Text(m.Row(2).name, 37), "幹線設備");
    EXPECT_EQ(Val(m.Row(2).bugakeMitsumori), 77'000LL * 10'000);
    EXPECT_EQ(ItemRows(701)[0], "自 701");
    EXPECT_EQ(ItemRows(703)[0], "");
    // The source's three after them, none under a key of the job's.
    const char* names[] = {"電気設備", "幹線設備（改）", "照明設備"};
    std::set<std::int32_t> keys{700, 701, 703};
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(Text(m.Row(row).name, 37), names[row - 4]) << row;
        EXPECT_TRUE(keys.insert(Val(m.Row(row).key)).second) << row;
    }
    EXPECT_TRUE(m.IsEmpty(7));
    EXPECT_EQ(ItemRows(Val(m.Row(5).key)), (std::vector<std::string>{"拾 701", "経 701", "結 701"}));
    EXPECT_EQ(ItemRows(Val(m.Row(6).key)), (std::vector<std::string>{"拾 703", "経 703", "結 703"}));
    EXPECT_EQ(Val(ReadKoumokuOption(kJob, 0, Val(m.Row(5).key)).displayMode), 'A');
    EXPECT_EQ(Val(ReadKoumokuOption(kJob, 0, 701).displayMode), 0);
    // The summary lists the job's items and the merged ones.
    std::vector<std::int32_t> listed;
    const SoukatuGyouRec* summary = view->Soukatu()->SoukatuRows();
    ASSERT_NE(summary, nullptr);
    for (int r = 0; r < kSoukatuRows; ++r)
        if (summary[r].kind == kSoukatuKoumoku) listed.push_back(RowInt32(summary[r], kSoukatuItemKey));
    EXPECT_EQ(listed, (std::vector<std::int32_t>{701, 703, Val(m.Row(5).key), Val(m.Row(6).key)}));
    // The copy the merge read is gone.
    EXPECT_FALSE(std::filesystem::exists(RenketuStagingFolder()));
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

    // A source without a composition: neither its sheets' rows nor its composition come over
    // (rows no composition row names would stay in the sheets unseen).
    std::filesystem::remove(MakeKoujiFilePath(KoujiFileKind::KKS, kSource, 4));
    EXPECT_EQ(Merge(*view, SourcePath()), 0);
    EXPECT_EQ(ItemRows(701)[0], "");
    EXPECT_TRUE(m.IsEmpty(2));
    EXPECT_FALSE(m.Changed());
}

// An import killed at any step of its files, then the start's recovery: the job holds the
// imported items in its sheets and its composition, or in neither.
TEST_F(RenketuImportTest, AnImportCutAtEveryStepLeavesNoSheetRowsTheCompositionLacks)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
    fixture::WriteRenketuSource(kSource);
    TempDir keep;
    const std::filesystem::path data = Folders::Data(), before = keep.path() / "data";
    std::filesystem::copy(data, before, std::filesystem::copy_options::recursive);
    const auto import = [&] {
        auto view = OpenView(job);
        Merge(*view, SourcePath());
    };
    const auto restart = [&] {
        std::filesystem::remove_all(data);
        std::filesystem::copy(before, data, std::filesystem::copy_options::recursive);
    };
    const int steps = StepsOf(import);
    ASSERT_GT(steps, 3);
    std::set<bool> seen;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step) + " of " + std::to_string(steps));
        restart();
        // The closing view's own steps differ a little from run to run: a run that ends first is whole.
        const bool killed = KillAtStep(step, import);
        RecoverKoujiUnits();
        KoujiKousei composition;
        composition.SetJob(kJob, 0);
        ASSERT_EQ(composition.Load(), 1);
        std::set<std::int32_t> keys;
        for (int row = 1; row <= kKoujiKouseiRows; ++row) keys.insert(Val(composition.Row(row).key));
        const bool imported = keys.count(701) == 1;
        for (std::int32_t key : {701, 703}) {
            EXPECT_EQ(keys.count(key) == 1, imported) << key;
            EXPECT_EQ(ItemRows(key)[0], imported ? "拾 " + std::to_string(key) : "") << key;
        }
        seen.insert(imported);
        if (!killed) break;
    }
    EXPECT_EQ(seen, (std::set<bool>{false, true}));
}

// 連結取込 and 連結出力 save the job first. When that save cannot reach the files it says so once
// and neither wizard runs: the import would merge another estimate into, and the export hand
// over, files that do not hold what is on screen. Once the files can be written the import
// merges as before.
TEST_F(RenketuImportTest, ASaveThatCannotReachTheFilesStopsBothHandOvers)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
    fixture::WriteRenketuSource(kSource);
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    auto* pane = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(pane, nullptr);
    // The wizards stand for the user's pages: the import's asks the view to merge the source.
    std::vector<bool> runs;
    int merged = -1;
    struct KeepRunner {
        RenketuWizardRunner old;
        ~KeepRunner() { SetRenketuWizardRunner(std::move(old)); }
    } keep{SetRenketuWizardRunner([&](QWidget*, const RenketuWizardRequest& request) {
        runs.push_back(request.torikomi);
        if (request.torikomi) merged = request.merge(SourcePath());
        return static_cast<int>(QDialog::Accepted);
    })};
    // The unit's close marks its clearing-up first: a folder in the mark's place stops it.
    const auto mark = FileUnit::LeftoverMark(KoujiUnitRecord(kJob));
    ASSERT_TRUE(std::filesystem::create_directory(mark));
    for (int button : {CKoujiKouseiPane::kRenketuIn, CKoujiKouseiPane::kRenketuOut}) {
        SCOPED_TRACE(button);
        messages.Clear();
        ClickPaneButton(pane->Button(button));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text.rfind("積算結果ファイルに書き込めません。\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
        EXPECT_TRUE(runs.empty());
    }
    EXPECT_EQ(ItemRows(701)[0], "");
    EXPECT_TRUE(Model(*view).IsEmpty(2));

    std::filesystem::remove(mark);
    messages.Clear();
    ClickPaneButton(pane->Button(CKoujiKouseiPane::kRenketuIn));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(runs, std::vector<bool>{true});
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(ItemRows(701)[0], "拾 701");
    EXPECT_FALSE(Model(*view).IsEmpty(2));
}

// A composition that cannot be written stops the commands that save the job first, after the
// composition's one message: the link import and export would take or merge files without the
// rows on screen, printing would print them, and ending would drop them. Once the file can be
// written each goes on and the rows reach it.
TEST_F(RenketuImportTest, ACompositionThatCannotBeWrittenStopsTheCommandsThatSaveFirst)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    auto* pane = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(pane, nullptr);
    std::vector<bool> runs;
    struct KeepRunner {
        RenketuWizardRunner old;
        ~KeepRunner() { SetRenketuWizardRunner(std::move(old)); }
    } keep{SetRenketuWizardRunner([&](QWidget*, const RenketuWizardRequest& request) {
        runs.push_back(request.torikomi);
        return static_cast<int>(QDialog::Accepted);
    })};
    QSignalSpy left(view.get(), &WorkAreaView::workAreaRequested);
    ASSERT_TRUE(TypeIntoCell(pane->Grid(), 2, 2, QStringLiteral("照明設備")));
    const auto typed = [&] { return Text(Model(*view).Row(2).name, sizeof Model(*view).Row(2).name); };
    ASSERT_EQ(typed(), "照明設備");
    // A folder in the composition's place: its write fails, the job's other files are written.
    const std::filesystem::path kks = KoujiFolder(0) / (std::string(kJob) + ".KKS");
    ASSERT_TRUE(std::filesystem::remove(kks));
    ASSERT_TRUE(std::filesystem::create_directory(kks));
    const struct {
        const char* name;
        std::function<void()> run;
        std::function<bool()> wentOn;
    } commands[] = {
        {"link import", [&] { ClickPaneButton(pane->Button(CKoujiKouseiPane::kRenketuIn)); },
         [&] { return runs == std::vector<bool>{true}; }},
        {"link export", [&] { ClickPaneButton(pane->Button(CKoujiKouseiPane::kRenketuOut)); },
         [&] { return runs == std::vector<bool>{false}; }},
        {"print", [&] { view->OnCommand(kCmdPrint); }, [&] { return view->Mode() == 4; }},
        // The end asks for the work area's close; over the failed save the close asks, いいえ stays.
        {"end", [&] { view->OnCommand(kCmdEndWork); }, [&] { return left.size() == 2; }},
    };
    messages.SetFallbackAnswer(IDNO);
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const bool asks = std::string(c.name) == "end";
        messages.Clear();
        c.run();
        ASSERT_EQ(messages.Messages().size(), asks ? 2u : 1u);
        EXPECT_EQ(messages.Messages()[0].text, "工事構成のファイルに書き込めません。\nアクセスが許可されていません。");
        if (asks) {
            EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
        }
        EXPECT_TRUE(runs.empty());
        EXPECT_EQ(view->Mode(), 1);
        EXPECT_FALSE(view->ClosedWithoutSaving());
        EXPECT_EQ(left.size(), asks ? 1 : 0);
        EXPECT_EQ(typed(), "照明設備");
    }

    ASSERT_TRUE(std::filesystem::remove(kks));
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        runs.clear();
        c.run();
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_TRUE(c.wentOn());
        if (view->Mode() == 4) view->OnCommand(kCmdEndPrint);
    }
    KoujiKousei stored;
    stored.SetJob(kJob, 0);
    ASSERT_EQ(stored.Load(), 1);
    EXPECT_EQ(Text(stored.Row(2).name, sizeof stored.Row(2).name), "照明設備");
}

// A unit and a composite estimate arrive whole in a job of their method, under the same keys and
// at their row numbers; rows past the sheet and texts without their NUL are cleaned; the open
// job's own item keeps its rows; a second import leaves the first one's items as they are.
class RenketuMethodImportTest : public RenketuImportTest, public ::testing::WithParamInterface<int> {};

TEST_P(RenketuMethodImportTest, SheetsComeOverIntoAJobOfTheirMethod)
{
    const int method = GetParam();
    {
        const std::int64_t job = MakeJob(0, method, kJob);
        ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
        fixture::WriteRenketuSource(kSource);
        WriteMethodSheets(method);
        // The open job's own item.
        const char* own = method == 1 ? "自 12" : "自複 12";
        if (method == 1) {
            TantaiHiroiRec r;
            r.rowKey = 1;
            r.rowNumber = 3;
            r.free = 1;
            fixture::Set(r.name, own);
            ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::TZH, kJob, 0, 12, std::vector<TantaiHiroiRec>{r}));
        } else {
            FukugouHiroiRec r{};
            r.rowKey = 1;
            r.rowNumber = 3;
            r.direct = 1;
            fixture::Set(r.hinmei, own);
            ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::FZH, kJob, 0, 12, std::vector<FukugouHiroiRec>{r}));
        }
        auto view = OpenView(job);
        ASSERT_EQ(view->Mode(), 1);

        ASSERT_EQ(Merge(*view, SourcePath()), 1);
        const std::string p = method == 1 ? "単 " : "複 ";
        const std::string r = method == 1 ? "単結 " : "複結 ";
        const MethodRows item701 = ItemMethodRows(method, 701, 1);
        EXPECT_EQ(item701.names, (std::map<int, std::string>{{1, p + "701-1"}, {5, p + "701-5"}}));
        EXPECT_EQ(item701.specs.at(5), std::string(36, 'K'));
        EXPECT_EQ(item701.result, r + "701");
        EXPECT_EQ(item701.adjust, 70100);
        const MethodRows item703 = ItemMethodRows(method, 703, 2);
        EXPECT_EQ(item703.names, (std::map<int, std::string>{{2, p + "703-2"}}));  // row 999 is past the sheet
        EXPECT_EQ(item703.result, r + "703");
        EXPECT_EQ(ItemMethodRows(method, 702, 1), MethodRows{});
        EXPECT_EQ(ItemMethodRows(method, 12, 1).names, (std::map<int, std::string>{{3, own}}));
        EXPECT_EQ(ItemRows(701)[0], "拾 701");  // the labour-rated trio as before
        EXPECT_EQ(Val(ReadKoumokuOption(kJob, 0, 703).displayMode), 'A');

        // Again: the items come in anew under new keys, the first ones stay as they are.
        ASSERT_EQ(Merge(*view, SourcePath()), 1);
        EXPECT_EQ(ItemMethodRows(method, 701, 1), item701);
        EXPECT_EQ(ItemMethodRows(method, 703, 2), item703);
    }
}

INSTANTIATE_TEST_SUITE_P(UnitAndComposite, RenketuMethodImportTest, ::testing::Values(1, 2));

// A labour-rated job takes the labour-rated sheets of a unit or composite source, not its unit or
// composite sheets.
TEST_F(RenketuImportTest, ALabourRatedJobTakesNoUnitOrCompositeSheets)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(12, "1", "動力設備", 1)}));
    fixture::WriteRenketuSource(kSource);
    WriteMethodSheets(1);
    WriteMethodSheets(2);
    auto view = OpenView(job);
    ASSERT_EQ(Merge(*view, SourcePath()), 1);
    EXPECT_EQ(ItemRows(701)[0], "拾 701");
    for (KoujiFileKind kind : {KoujiFileKind::TZH, KoujiFileKind::TSK, KoujiFileKind::TEX, KoujiFileKind::FZH,
                               KoujiFileKind::FSK, KoujiFileKind::FEX})
        EXPECT_FALSE(std::filesystem::exists(MakeKoujiFilePath(kind, kJob, 0))) << static_cast<int>(kind);
}

}  // namespace
