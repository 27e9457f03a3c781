// The estimate input as a user drives it through the real panes: a job opened from the ledger,
// an item opened from the composition, a material picked and its quantity typed on the take-off
// sheet, a typed expense row, the result sheet rebuilt each time, the item's totals in the
// composition row and in the summary; then saved, opened again, the same figures.
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <memory>

#include "common/KoujiFile.h"
#include "common/ui/CsvShuturyokuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/sheet/HiroiTable.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/sheet/ui/SekisanSheet.h"
#include "estimate/keihi/ui/KeihiSheets.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/tantai/TantaiFixture.h"
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "estimate/tantai/ui/TantaiSekisanSheet.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/tantai/ui/TantaiShousaiDlg.h"
#include "common/Folders.h"
#include "estimate/print/MeisaiRows.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/ui/RealSekisanView.h"
#include "estimate/ui/TankaHikakuDlg.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "ledger/KoujiUnit.h"
#include "settings/KeihiFile.h"
#include "settings/ZeiSettei.h"
#include "settings/ui/HasuuShoriDlg.h"
#include "settings/ui/KeihiListWnd.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/ClosingView.h"

using namespace EstimateIds;
using namespace KoumokuCmd;

namespace {

constexpr std::int64_t Y = 10000;
constexpr const char* kJob = "JOB0000000001";

class KoumokuSheetsPathTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        Clock::Freeze(Clock::FromUtc(2026, 12, 14, 5, 6, 7, 890));
        CHiroiTable::ResetLastKeyForTest();
        CKeihiHiroiTable::ResetLastKeys();
    }
    void TearDown() override
    {
        Clock::Unfreeze();
        EstimateTest::TearDown();
    }
    struct Material {
        const char* name;
        std::int64_t price, cost;  // yen
    };
    // One major and one middle category holding `materials` in their order, without labour, so
    // that an item's total is quantity × price plus its expenses.
    static void SeedMaterials(std::initializer_list<Material> materials)
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, Sjis("電線"));
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        ZairyouChuubunruiRec middle{};
        middle.parentKey = major.key;
        CopySjisField(middle.name, Sjis("ＩＶ電線"));
        middle.row = 1;
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        int row = 0;
        for (const Material& material : materials) {
            ZairyouShousaiRec m{};
            m.parentKey = middle.key;
            CopySjisField(m.name, Sjis(material.name));
            CopySjisField(m.spec, "1.6mm");
            CopySjisField(m.unit, "m");
            m.prices[0] = material.price * Y;
            m.costs[0] = material.cost * Y;
            m.row = ++row;
            ASSERT_EQ(db.WriteDetail(m), 1);
        }
    }
    // A material of 60 yen (cost 9 yen).
    static void SeedMaterial() { SeedMaterials({{"ＩＶ", 60, 9}}); }
    ClosingView<CSekisanNyuuryokuView> OpenView(std::int64_t key) { return OpenRealSekisanView(key, messages, &ended); }
    static CKoujiKoumokuPane* OpenItem(CSekisanNyuuryokuView& view, std::int32_t key)
    {
        SekisanNotify n = MakeNotify(kKouseiPane, kNotifyOpenItem);
        n.key = key;
        view.OnNotify(n);
        EXPECT_EQ(view.Mode(), 2);
        return dynamic_cast<CKoujiKoumokuPane*>(view.Koumoku());
    }
    static const KoujiKouseiRec& KouseiRow(CSekisanNyuuryokuView& view, int index)
    {
        return dynamic_cast<CKoujiKouseiPane*>(view.Kousei())->Model().Row(index);
    }
    // The summary's row of an item: its first amount (見積 of the labour-rated pair).
    static std::int64_t SummaryAmount(CSekisanNyuuryokuView& view, std::int32_t key)
    {
        const auto& m = dynamic_cast<CKoujiSoukatuPane*>(view.Soukatu())->Sheet()->Model();
        for (int r = 1; r <= kSoukatuRows; ++r) {
            const SoukatuGyouRec& row = m.Row(r);
            if (row.kind == kSoukatuKoumoku && RowInt32(row, kSoukatuItemKey) == key) return Val(row.amount[0]);
        }
        return -1;
    }
    static void ClickList(CZairyouBrowseList* list, int index)
    {
        const QRect r = list->ListRect();
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(r.left() + 20, r.top() + index * list->RowHeight() + 5));
    }
    // SeedMaterial's material clicked into the take-off sheet's first free row from its lists.
    static void PickSeededMaterial(CHiroidashiSheet& hiroi)
    {
        ClickList(hiroi.List(CHiroidashiSheet::kDaiListId), 0);
        ClickList(hiroi.List(CHiroidashiSheet::kChuuListId), 0);
        ClickList(hiroi.List(CHiroidashiSheet::kZaiListId), 0);
    }
    // Item 101 opened from the summary (which takes the item's row first), its take-off sheet
    // shown (which saves the job first) and SeedMaterial's material picked into it.
    static CKoujiKoumokuPane* OpenItemWithPickedMaterial(CSekisanNyuuryokuView& view)
    {
        view.OnNotify(MakeNotify(kKouseiPane, kNotifySetMode, 3));
        view.Soukatu()->HandleCommand(CSoukatuSekisanSheet::kSekisan);
        CKoujiKoumokuPane* pane = OpenItem(view, 101);
        if (pane == nullptr) return nullptr;
        pane->HandleCommand(kZairyou);
        PickSeededMaterial(*pane->BugakeHiroi());
        return pane;
    }
    static void Activate(CSpreadSheet& g, int col, int row)
    {
        g.SetCurrentCol(col);
        g.SetCurrentRow(row);
        g.RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Types into a cell as the input method would, and ends the edit with Enter.
    static bool TypeInto(CSpreadSheet& g, int col, int row, const QString& text)
    {
        Activate(g, col, row);
        g.SetEditMode(true);
        if (!g.GetEditMode()) return false;
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(g.EditorWidget(), &e);
        QTest::keyClick(g.EditorWidget(), Qt::Key_Return);
        return true;
    }
    static void DoubleClick(CSpreadSheet& g, int col, int row)
    {
        QWidget* vp = g.View()->viewport();
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g.CellScreenRect(col, row).center()));
    }
    static void Grab(QWidget& w, const char* name)
    {
        QCoreApplication::processEvents();
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
    // The ends of the estimate input that went through the work area's close (its save, or the
    // user's はい over a failed one): the work area would be gone.
    int ended = 0;
};

TEST_F(KoumokuSheetsPathTest, TakeOffAndExpenseRowsReachTheCompositionAndTheSummaryAndSurviveASave)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    SeedMaterial();
    {
        auto view = OpenView(job);
        ASSERT_EQ(view->Mode(), 1);
        // The summary gets its item row from its own 積算 (a new job has none yet).
        view->OnNotify([] {
            SekisanNotify n = MakeNotify(kKouseiPane, kNotifySetMode, 3);
            return n;
        }());
        ASSERT_EQ(view->Mode(), 3);
        view->Soukatu()->HandleCommand(CSoukatuSekisanSheet::kSekisan);
        EXPECT_EQ(SummaryAmount(*view, 101), 0);
        CKoujiKoumokuPane* pane = OpenItem(*view, 101);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->BugakeKekka(), nullptr);
        ASSERT_NE(pane->BugakeHiroi(), nullptr);
        ASSERT_NE(pane->KeihiSheet(KoumokuState::kBugakeKeihi), nullptr);
        EXPECT_EQ(pane->StandIn(KoumokuState::kBugakeSekisan), nullptr);
        EXPECT_EQ(pane->State(), KoumokuState::kBugakeSekisan);
        EXPECT_TRUE(pane->BugakeKekka()->isVisible());

        // The take-off sheet: a material from the lists, then its quantity typed.
        pane->HandleCommand(kZairyou);
        ASSERT_EQ(pane->State(), KoumokuState::kBugakeHiroi);
        CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
        ASSERT_TRUE(hiroi.isVisible());
        PickSeededMaterial(hiroi);
        ASSERT_EQ(Val(hiroi.Table().Row(1).kind), kHiroiZairyou);
        ASSERT_TRUE(TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), 1, QStringLiteral("100")));
        EXPECT_TRUE(pane->Button(kSort)->isEnabled());  // the edit has ended: the buttons are back
        Grab(*pane, "KoumokuPane_hiroidashi");

        // The result sheet was rebuilt from it: 100 m at 60 yen; the total went to the
        // composition row, the pane's box and the summary.
        const CSekisanTable& kekka = pane->BugakeKekka()->Table();
        EXPECT_EQ(kekka.Report().uri, 6000 * Y);
        EXPECT_EQ(kekka.Report().gen, 900 * Y);
        EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), 6000 * Y);
        EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeJikkou), 900 * Y);
        EXPECT_EQ(pane->TotalText(0), QStringLiteral("6,000"));
        EXPECT_EQ(SummaryAmount(*view, 101), 6000 * Y);

        // The expense sheet: a typed row with a fixed amount.
        pane->HandleCommand(kKeihi);
        ASSERT_EQ(pane->State(), KoumokuState::kBugakeKeihi);
        CKeihiHiroiSheet& keihi = *pane->KeihiSheet(KoumokuState::kBugakeKeihi);
        ASSERT_TRUE(keihi.isVisible());
        EXPECT_TRUE(keihi.List(0)->isVisible() && keihi.List(1)->isVisible()) << "the expense lists to pick from";
        EXPECT_TRUE(keihi.List(0)->updatesEnabled());
        ASSERT_TRUE(TypeInto(*keihi.Grid(), 1, 1, QStringLiteral("運搬費")));
        {
            ScriptedDialogs dialogs;
            dialogs.Answer([](QDialog& d) {
                auto* list = d.findChild<QListWidget*>();
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->data(Qt::UserRole).toInt() == kKeihiKingaku) list->setCurrentRow(i);
                Press(d, 1);
            });
            DoubleClick(*keihi.Grid(), 2, 1);
        }
        ASSERT_TRUE(TypeInto(*keihi.Grid(), 3, 1, QStringLiteral("1500")));
        Grab(*pane, "KoumokuPane_keihi");
        EXPECT_EQ(kekka.Report().uri, 7500 * Y);
        EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), 7500 * Y);
        EXPECT_EQ(SummaryAmount(*view, 101), 7500 * Y);

        // Back on the result sheet: the material, 材料計, the expense, 合計 in its grid.
        pane->HandleCommand(kKeihi);
        ASSERT_EQ(pane->State(), KoumokuState::kBugakeSekisan);
        pane->BugakeKekka()->FlushRefresh();
        EXPECT_EQ(pane->BugakeKekka()->Grid()->GetCellValue(1, 1), QStringLiteral("ＩＶ"));
        EXPECT_EQ(pane->TotalText(0), QStringLiteral("7,500"));
        Grab(*pane, "KoumokuPane_kekka");

        // Back to the composition: the job is saved.
        pane->HandleCommand(kModoru);
        EXPECT_EQ(view->Mode(), 1);
    }

    // Opened again: the composition row, the summary and the item's sheets as they were left.
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    // Every screen of the estimate input offers the work area's own commands: ending, printing,
    // CSV and the break (the composition, where a job opens, once offered only its edits).
    const auto hasCommand = [](const std::vector<MenuEntry>& menu, int id) {
        const std::function<bool(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& m) {
            for (const MenuEntry& e : m)
                if (e.id == id || walk(e.items)) return true;
            return false;
        };
        return walk(menu);
    };
    const auto expectWorkAreaCommands = [&](const char* screen) {
        SCOPED_TRACE(screen);
        const std::vector<MenuEntry> menu = view->MenuSpec();
        for (int id : {EstimateIds::kCmdEndWork, EstimateIds::kCmdPrint, EstimateIds::kCmdCsv, EstimateIds::kCmdHasuu, 32000}) {
            EXPECT_TRUE(hasCommand(menu, id)) << id;
            EXPECT_TRUE(view->IsCommandEnabled(id)) << id;
        }
    };
    expectWorkAreaCommands("composition");
    EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), 7500 * Y);
    EXPECT_EQ(SummaryAmount(*view, 101), 7500 * Y);
    CKoujiKoumokuPane* pane = OpenItem(*view, 101);
    ASSERT_NE(pane, nullptr);
    expectWorkAreaCommands("item");
    EXPECT_EQ(Val(pane->BugakeHiroi()->Table().Row(1).kind), kHiroiZairyou);
    KeihiHiroiRec expense{};
    ASSERT_TRUE(pane->KeihiSheet(KoumokuState::kBugakeKeihi)->Table().GetRow(1, expense));
    EXPECT_EQ(Val(expense.master.amount), 1500 * Y);
    EXPECT_EQ(Val(pane->BugakeKekka()->Table().Row(1).uriKingaku), 6000 * Y);
    EXPECT_EQ(pane->BugakeKekka()->Grid()->GetCellValue(1, 1), QStringLiteral("ＩＶ"));
    EXPECT_EQ(pane->TotalText(0), QStringLiteral("7,500"));
    // 積算 rebuilds from the sheets and comes to the same figure.
    pane->HandleCommand(kSekisan);
    EXPECT_EQ(pane->BugakeKekka()->Table().Report().uri, 7500 * Y);
    EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), 7500 * Y);
    // The unit-price comparison (278) finds the take-off row of the item.
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            auto& dlg = static_cast<CTankaHikakuDlg&>(d);
            dlg.Fill();
            EXPECT_EQ(dlg.Entries().size(), 1u);
            d.reject();
        });
        pane->HandleCommand(kTankaHikaku);
    }
    // The view's recomputation of an item from its files gives the same totals back.
    pane->SaveItem();
    KoumokuTotals totals;
    std::optional<KoumokuTotals> unitTotals;
    ASSERT_TRUE(pane->RecomputeRounding(101, totals, unitTotals));
    EXPECT_FALSE(unitTotals);  // a labour-rated item has no unit pair
    EXPECT_EQ(totals.v[0], 7500 * Y);
    EXPECT_EQ(totals.v[1], 2400 * Y);  // the fixed expense costs what it is charged
}

}  // namespace

namespace {

// The job's file contents by name (the job's own files only, not what a save keeps beside them).
std::map<std::string, std::string> JobFiles(const std::string& job = kJob)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(Folders::Mitsumori())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(job + ".", 0) == 0) files[name] = ReadWholeFile(e.path()).value_or("?");
    }
    return files;
}

// The names of the files that differ between two such sets.
std::vector<std::string> Changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) names.push_back(name);
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) names.push_back(name);
    return names;
}

}  // namespace

// A rounding change recomputes every item from its files and saves the items together: a save
// that fails on its way keeps nothing of the recompute (files, steps, the composition's figures)
// and says so; one that succeeds leaves the figures and files that recomputing each item on its
// own gives.
TEST_F(KoumokuSheetsPathTest, ARoundingChangeSavesTheRecomputedItemsTogetherOrNotAtAll)
{
    const std::int64_t key = MakeJob();
    fixture::SampleJob sample = fixture::WriteSampleJob(kJob, kMethodBugake, 3, 6);
    sample.header.koujiCode = key;
    ASSERT_TRUE(CKoujiFile::SaveHeader(&sample.header, kJob, 0));
    auto view = OpenView(key);
    ASSERT_EQ(view->Mode(), 1);
    const auto before = JobFiles();
    const auto composition = [&] {
        std::vector<std::int64_t> v;
        for (int i = 1; i <= 3; ++i) v.push_back(Val(KouseiRow(*view, i).bugakeMitsumori));
        return v;
    };
    const std::vector<std::int64_t> figuresBefore = composition();
    const std::uint8_t modeBefore = Val(view->Job().Header().hasuuSettei[0].mode);
    ScriptedDialogs dialogs;
    const auto roundUp = [](QDialog& d) {
        static_cast<CHasuuShoriDlg&>(d).Button(0, 2)->click();
        Press(d, 1);
    };
    for (int nth : {1, 2, 3}) {
        SCOPED_TRACE(nth);
        messages.Clear();
        dialogs.Answer(roundUp);
        InjectFileFault(FileOp::Write, nth, ENOSPC);
        view->OnCommand(kCmdHasuu);
        ClearFileFaults();
        ASSERT_EQ(messages.Messages().size(), 1u);
        // The message of the file that failed: the labour settings (written first) or the results.
        EXPECT_NE(messages.Messages()[0].text.find("ファイルに書き込めません。"), std::string::npos) << messages.Messages()[0].text;
        EXPECT_EQ(Changed(JobFiles(), before), std::vector<std::string>{});
        EXPECT_EQ(composition(), figuresBefore);
        EXPECT_EQ(Val(view->Job().Header().hasuuSettei[0].mode), modeBefore);
    }

    messages.Clear();
    dialogs.Answer(roundUp);
    view->OnCommand(kCmdHasuu);
    EXPECT_TRUE(messages.Messages().empty());
    const auto saved = JobFiles();
    const std::vector<std::string> changed = Changed(saved, before);
    EXPECT_NE(std::find(changed.begin(), changed.end(), "JOB0000000001.BSK"), changed.end());
    const std::vector<std::int64_t> figures = composition();
    EXPECT_NE(figures, figuresBefore);
    auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
    ASSERT_NE(pane, nullptr);
    for (int i = 1; i <= 3; ++i) {
        KoumokuTotals totals;
        std::optional<KoumokuTotals> unitTotals;
        ASSERT_TRUE(pane->RecomputeRounding(100 + i, totals, unitTotals));
        EXPECT_EQ(totals.v[0], figures[static_cast<std::size_t>(i - 1)]) << i;
    }
    EXPECT_EQ(Changed(JobFiles(), saved), std::vector<std::string>{});
    // The new steps are the job's once it is saved.
    const std::uint8_t mode = Val(view->Job().Header().hasuuSettei[0].mode);
    EXPECT_NE(mode, modeBefore);
    view->OnCommand(kCmdEndWork);
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, kJob, 0));
    EXPECT_EQ(Val(back.hasuuSettei[0].mode), mode);
}

// A labour-step change rewrites the labour row of every item, each through the files the whole
// recompute keeps open for all items: every item ends as recomputing it on its own leaves it,
// the composition takes each item's new total, and the end of the work saves them with the steps.
TEST_F(KoumokuSheetsPathTest, ALabourStepChangeLeavesEachItemAsItsOwnRecomputeDoes)
{
    const std::int64_t key = MakeJob();
    constexpr int kItems = 4;
    fixture::SampleJob sample = fixture::WriteSampleJob(kJob, kMethodBugake, kItems, 12);
    sample.header.koujiCode = key;
    sample.header.ginou.mitsumoriKouchin = fixture::M(23456);
    sample.header.futsuu.mitsumoriKouchin = fixture::M(15432);
    ASSERT_TRUE(CKoujiFile::SaveHeader(&sample.header, kJob, 0));
    auto view = OpenView(key);
    ASSERT_EQ(view->Mode(), 1);
    auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
    ASSERT_NE(pane, nullptr);
    ScriptedDialogs dialogs;
    const auto labourStep = [](int column) {
        return [column](QDialog& d) {
            static_cast<CHasuuShoriDlg&>(d).Button(1, column)->click();
            Press(d, 1);
        };
    };
    // The first change brings the fixture's rows to what the job's settings give.
    dialogs.Answer(labourStep(3));
    view->OnCommand(kCmdHasuu);
    const auto before = JobFiles();
    dialogs.Answer(labourStep(1));  // 1,000 yen: no labour amount of these rates is a multiple
    view->OnCommand(kCmdHasuu);
    EXPECT_TRUE(messages.Messages().empty());
    const auto saved = JobFiles();
    const std::vector<std::string> changed = Changed(saved, before);
    EXPECT_NE(std::find(changed.begin(), changed.end(), "JOB0000000001.BSK"), changed.end());
    std::vector<std::int64_t> figures;
    for (int i = 1; i <= kItems; ++i) {
        SCOPED_TRACE(i);
        KoumokuTotals totals;
        std::optional<KoumokuTotals> unitTotals;
        ASSERT_TRUE(pane->RecomputeRounding(100 + i, totals, unitTotals));
        EXPECT_EQ(Val(KouseiRow(*view, i).bugakeMitsumori), totals.v[0]);
        int labourRows = 0;
        const CSekisanTable& table = std::as_const(*pane->BugakeKekka()).Table();
        for (int n = 1; n <= kSekisanKekkaRows; ++n) {
            const SekisanKekkaRec& r = table.Row(n);
            if (r.kind != kKekkaRoumu || Val(r.uriKingaku) == 0) continue;
            ++labourRows;
            EXPECT_EQ(Val(r.uriKingaku) % (1000 * Y), 0);
        }
        EXPECT_GT(labourRows, 0);
        figures.push_back(totals.v[0]);
    }
    EXPECT_EQ(Changed(JobFiles(), saved), std::vector<std::string>{});
    view->OnCommand(kCmdEndWork);
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, kJob, 0));
    EXPECT_EQ(Val(back.hasuuSettei[1].mode), 2);
    CKoujiFile kks;
    ASSERT_TRUE(kks.Open(KoujiFileKind::KKS, kKoujiRead, kJob, 0));
    std::map<std::int32_t, std::int64_t> stored;
    for (KoujiKouseiRec r; kks.ReadKouseiRec(&r) > 0;)
        if (r.key != 0) stored[Val(r.key)] = Val(r.bugakeMitsumori);
    for (int i = 1; i <= kItems; ++i) EXPECT_EQ(stored[100 + i], figures[static_cast<std::size_t>(i - 1)]) << i;
}

// A save whose unit cannot close is put back whole and says so, the job's save and the item's
// own save alike; what it had written is still unsaved, so the next save writes it.
TEST_F(KoumokuSheetsPathTest, ASaveThatWasPutBackLeavesItsEditsToTheNextSave)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    SeedMaterial();
    {
        auto view = OpenView(job);
        ASSERT_EQ(view->Mode(), 1);
        CKoujiKoumokuPane* pane = OpenItemWithPickedMaterial(*view);
        ASSERT_NE(pane, nullptr);
        CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
        // The unit's close marks its clearing-up first: a folder in the mark's place stops it.
        const auto mark = FileUnit::LeftoverMark(KoujiUnitRecord(kJob));
        struct Case {
            const char* save;
            const char* quantity;
            std::vector<std::string> written;  // besides the composition and the options
        } cases[] = {{"job", "100", {"JOB0000000001.BSK", "JOB0000000001.BZH", "JOB0000000001.HRX", "JOB0000000001.SSK"}},
                     {"item", "200", {"JOB0000000001.BSK", "JOB0000000001.BZH"}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.save);
            messages.Clear();
            const auto save = [&] {
                if (std::string(c.save) == "job") view->SaveAll();
                else pane->SaveItem();
            };
            ASSERT_TRUE(TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), 1, QString::fromLatin1(c.quantity)));
            const auto before = JobFiles();
            ASSERT_TRUE(std::filesystem::create_directory(mark));
            save();
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text.rfind("積算結果ファイルに書き込めません。\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
            EXPECT_EQ(Changed(JobFiles(), before), std::vector<std::string>{});
            std::filesystem::remove(mark);
            save();
            EXPECT_EQ(messages.Messages().size(), 1u);
            const std::vector<std::string> changed = Changed(JobFiles(), before);
            for (const std::string& name : c.written)
                EXPECT_NE(std::find(changed.begin(), changed.end(), name), changed.end()) << name;
        }
        EXPECT_EQ(pane->BugakeKekka()->Table().Report().uri, 12000 * Y);
    }
    // Opened again: the last figures, item, composition and summary.
    messages.Clear();
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), 12000 * Y);
    EXPECT_EQ(SummaryAmount(*view, 101), 12000 * Y);
    CKoujiKoumokuPane* pane = OpenItem(*view, 101);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Val(pane->BugakeKekka()->Table().Row(1).uriKingaku), 12000 * Y);
    EXPECT_EQ(Val(pane->BugakeHiroi()->Table().Row(1).suuryou[1]), 200 * Y);
}

// A save with nothing to write makes no save unit: an unchanged item's 材料/経費 toggles and its
// 戻る, the job's save and the close after 積算入力の終了 write no unit record and sync nothing for
// one.
TEST_F(KoumokuSheetsPathTest, ASaveWithNothingToWriteMakesNoUnit)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    SeedMaterial();
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    CKoujiKoumokuPane* pane = OpenItemWithPickedMaterial(*view);
    ASSERT_NE(pane, nullptr);
    const auto toggles = [&] {
        for (int id : {KoumokuCmd::kKeihi, KoumokuCmd::kZairyou, KoumokuCmd::kKeihi, KoumokuCmd::kZairyou})
            ClickPaneButton(pane->findChild<CPaneButton*>(QString::number(id)));
    };
    toggles();  // what the picked material changed, and the expenses' first file, are written
    view->SaveAll();
    std::vector<FileEventRecord> log;
    RecordFileEvents(&log);
    toggles();
    ClickPaneButton(pane->findChild<CPaneButton*>(QString::number(KoumokuCmd::kModoru)));
    EXPECT_EQ(view->Mode(), 1);
    view->SaveAll();
    view->OnCommand(kCmdEndWork);
    view.reset();
    RecordFileEvents(nullptr);
    // (What the sheets write of their own as they are left, their settings and the expenses'
    // file, is not a save unit's.)
    const std::string record = KoujiUnitRecord(kJob).string();
    int unitEvents = 0;
    for (const FileEventRecord& e : log) unitEvents += e.path == record || e.path == Folders::Data().string();
    EXPECT_EQ(unitEvents, 0);
    EXPECT_FALSE(std::filesystem::exists(KoujiUnitRecord(kJob)));
    EXPECT_TRUE(messages.Messages().empty());
}

// A save of the take-off file cut short, its journal left as zeros (what a power loss can leave):
// the item opens with the user told the file could not be read, and what is then typed on the
// empty sheet is not saved over the rows; the job opened again shows them.
TEST_F(KoumokuSheetsPathTest, AZeroedTakeOffJournalIsSaidAndTheEmptySheetIsNotSavedOverTheRows)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    SeedMaterial();
    const auto bzh = MakeKoujiFilePath(KoujiFileKind::BZH, kJob, kKoujiFolderMitsumori);
    {
        auto view = OpenView(job);
        CKoujiKoumokuPane* pane = OpenItemWithPickedMaterial(*view);
        ASSERT_NE(pane, nullptr);
        PickSeededMaterial(*pane->BugakeHiroi());  // a second row
        ASSERT_EQ(Val(pane->BugakeHiroi()->Table().Row(2).kind), kHiroiZairyou);
        pane->HandleCommand(kModoru);
    }
    const std::string rows = ReadWholeFile(bzh).value();
    ASSERT_TRUE(WriteFileAtomic(BinaryFile::JournalPath(bzh), std::string(4096, '\0')));
    messages.Clear();
    {
        auto view = OpenView(job);
        CKoujiKoumokuPane* pane = OpenItem(*view, 101);
        ASSERT_NE(pane, nullptr);
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_NE(messages.Messages()[0].text.find(bzh.string() + "\nを読み込めませんでした。"), std::string::npos)
            << messages.Messages()[0].text;
        pane->HandleCommand(kZairyou);
        CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
        EXPECT_EQ(Val(hiroi.Table().Row(2).kind), 0);
        PickSeededMaterial(hiroi);
        ASSERT_TRUE(TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), 1, QStringLiteral("7")));
        pane->HandleCommand(kModoru);
        view->SaveAll();
    }
    EXPECT_EQ(ReadWholeFile(bzh).value(), rows);
    messages.Clear();
    auto view = OpenView(job);
    CKoujiKoumokuPane* pane = OpenItem(*view, 101);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(messages.Messages().size(), 0u);
    EXPECT_EQ(Val(pane->BugakeHiroi()->Table().Row(2).kind), kHiroiZairyou);
}

// The end of the work saves the job and the window's close saves it once more. That second save
// leaves every file that already holds what it would write as it is (the same file, its time
// untouched); a file that a change since the first save concerns is written.
TEST_F(KoumokuSheetsPathTest, TheSaveAtTheCloseWritesOnlyWhatChangedSinceTheLastSave)
{
    const std::int64_t key = MakeJob();
    fixture::SampleJob sample = fixture::WriteSampleJob(kJob, kMethodBugake, 3, 6);
    sample.header.koujiCode = key;
    ASSERT_TRUE(CKoujiFile::SaveHeader(&sample.header, kJob, 0));
    using Stamp = std::tuple<ino_t, std::int64_t, std::int64_t>;
    const auto stamps = [] {
        std::map<std::string, Stamp> files;
        for (const auto& [name, bytes] : JobFiles()) {
            struct stat st{};
            if (::lstat((Folders::Mitsumori() / name).c_str(), &st) == 0)
                files[name] = Stamp{st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        }
        return files;
    };
    const auto fileOf = [](const char* extension) { return std::string(kJob).append(extension); };
    const std::string kjh = fileOf(".KJH");
    for (bool changeAfterSave : {false, true}) {
        SCOPED_TRACE(changeAfterSave ? "header changed after the save" : "nothing changed after the save");
        auto view = OpenView(key);
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            auto& dlg = static_cast<CHasuuShoriDlg&>(d);
            dlg.Button(0, dlg.Button(0, 2)->isChecked() ? 1 : 2)->click();
            Press(d, 1);
        });
        view->OnCommand(kCmdHasuu);
        view->OnCommand(kCmdEndWork);
        const auto saved = stamps();
        const auto bytes = JobFiles();
        ASSERT_TRUE(saved.count(fileOf(".OPT")) && saved.count(fileOf(".KKS")));
        if (changeAfterSave) view->OnNotify(MakeNotify(kSoukatuPane, kNotifyZeiMode, 2));
        view.reset();
        const auto after = stamps();
        const auto afterBytes = JobFiles();
        // (The print window's close writes its cover record, the first time anew.)
        for (const auto& [name, stamp] : saved) {
            const bool written = changeAfterSave && name == kjh;
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_EQ(after.at(name) != stamp, written) << name;
            EXPECT_EQ(afterBytes.at(name) != bytes.at(name), written) << name;
        }
    }
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, kJob, 0));
    EXPECT_EQ(Val(back.zeiMode), 2);
    EXPECT_TRUE(messages.Messages().empty());
}

// An item whose own save was put back stays open with its edits: leaving it for the summary or
// the composition stops there, and so does a rounding or total-line names change (its recompute
// reloads the item from the files; the job keeps the names its items have); printing and the CSV
// output, which read the job's files, stop too, and so does ending the estimate input (the work
// area stays with the edits). Each says so once. Once the files can be written, leaving saves
// the edits and the same names are taken; names whose own recompute cannot be saved leave the
// item's next rebuild with the job's names. (The link export runs from the composition only: its
// stop is tested with the link import.)
TEST_F(KoumokuSheetsPathTest, AnItemThatCouldNotBeSavedStaysOpenWithItsEdits)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(
        kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1), fixture::Koumoku(102, "2", "動力設備", 2)}));
    SeedMaterial();
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    CKoujiKoumokuPane* pane = OpenItemWithPickedMaterial(*view);
    ASSERT_NE(pane, nullptr);
    CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
    ASSERT_TRUE(TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), 1, QStringLiteral("100")));
    const auto before = JobFiles();
    const std::uint8_t rounding = Val(view->Job().Header().hasuuSettei[0].mode);
    const GoukeiSetteiRec names = view->Options().goukei;
    // The unit's close marks its clearing-up first: a folder in the mark's place stops it.
    const auto mark = FileUnit::LeftoverMark(KoujiUnitRecord(kJob));
    ASSERT_TRUE(std::filesystem::create_directory(mark));
    ScriptedDialogs dialogs;
    const auto renameTotal = [&] {
        dialogs.Answer([](QDialog& d) {
            SetText(d, kCtlZairyouName, QStringLiteral("材料合計"));
            Press(d, 1);
        });
        view->OnCommand(kCmdGoukeiMeishou);
    };
    // The result rows named as the material total.
    const auto totalRowsNamed = [&](const char* name) {
        int rows = 0;
        const CSekisanTable& table = std::as_const(*pane->BugakeKekka()).Table();
        for (int n = 1; n <= kSekisanKekkaRows; ++n)
            if (table.Row(n).kind == kKekkaGoukei && SjisFieldText(table.Row(n).name) == Sjis(name)) ++rows;
        return rows;
    };
    const std::filesystem::path csvFolder = dataFolder() / "csv";
    std::filesystem::create_directories(csvFolder);
    const std::pair<const char*, std::function<void()>> tries[] = {
        {"summary", [&] { ClickPaneButton(pane->Button(kSoukatu)); }},
        {"composition", [&] { ClickPaneButton(pane->Button(kModoru)); }},
        {"rounding",
         [&] {
             dialogs.Answer([](QDialog& d) {
                 static_cast<CHasuuShoriDlg&>(d).Button(0, 2)->click();
                 Press(d, 1);
             });
             view->OnCommand(kCmdHasuu);
         }},
        {"total-line names", renameTotal},
        {"print", [&] { view->OnCommand(kCmdPrint); }},
        {"CSV",
         [&] {
             dialogs.Answer([&](QDialog& d) {
                 auto& dlg = static_cast<CCsvShuturyokuDlg&>(d);
                 dlg.ShowFolder(QString::fromStdString(csvFolder.string()));
                 Press(dlg, 1);
             });
             view->OnCommand(kCmdCsv);
         }},
        {"end", [&] { view->OnCommand(kCmdEndWork); }},
    };
    // The end's close asks over the failed save: いいえ stays.
    messages.SetFallbackAnswer(IDNO);
    for (const auto& [name, leave] : tries) {
        SCOPED_TRACE(name);
        const bool asks = std::string(name) == "end";
        messages.Clear();
        leave();
        QTest::qWait(100);  // a recompute reloads the open item a moment later
        ASSERT_EQ(messages.Messages().size(), asks ? 2u : 1u);
        EXPECT_EQ(messages.Messages()[0].text.rfind("積算結果ファイルに書き込めません。\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
        if (asks) {
            EXPECT_EQ(messages.Messages()[1].text.rfind("保存できなかったデータがあります。\n", 0), 0u);
            EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
        }
        EXPECT_EQ(view->Mode(), 2);
        EXPECT_FALSE(std::filesystem::exists(csvFolder / "JOB0000000001.CSV"));
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(pane->OpenItemKey(), 101);
        EXPECT_EQ(Val(hiroi.Table().Row(1).kind), kHiroiZairyou);
        EXPECT_EQ(Val(hiroi.Table().Row(1).suuryou[1]), 100 * Y);
        EXPECT_EQ(Changed(JobFiles(), before), std::vector<std::string>{});
    }
    EXPECT_EQ(Val(view->Job().Header().hasuuSettei[0].mode), rounding);
    EXPECT_TRUE(SameGoukeiSettei(view->Options().goukei, names));
    EXPECT_EQ(totalRowsNamed("材料合計"), 0);

    std::filesystem::remove(mark);
    messages.Clear();
    ClickPaneButton(pane->Button(kSoukatu));
    ASSERT_EQ(view->Mode(), 3);
    EXPECT_TRUE(messages.Messages().empty());
    const std::vector<std::string> changed = Changed(JobFiles(), before);
    for (const char* name : {"JOB0000000001.BSK", "JOB0000000001.BZH"})
        EXPECT_NE(std::find(changed.begin(), changed.end(), name), changed.end()) << name;
    // Opened again from the composition, the item is read from its files.
    view->OnNotify(MakeNotify(kSoukatuPane, kNotifySetMode, 1));
    ASSERT_EQ(OpenItem(*view, 101), pane);
    EXPECT_NE(Val(hiroi.Table().Row(1).rowKey), 0);
    EXPECT_EQ(Val(hiroi.Table().Row(1).suuryou[1]), 100 * Y);
    // From the summary to another item and back: each is loaded over the other.
    for (const std::int32_t key : {102, 101}) {
        SCOPED_TRACE(key);
        ClickPaneButton(pane->Button(kSoukatu));
        ASSERT_EQ(view->Mode(), 3);
        ASSERT_EQ(OpenItem(*view, key), pane);
        EXPECT_EQ(hiroi.Table().ItemKey(), key);
        EXPECT_EQ(Val(hiroi.Table().Row(1).rowKey) != 0, key == 101);
    }
    EXPECT_EQ(Val(hiroi.Table().Row(1).suuryou[1]), 100 * Y);
    renameTotal();
    QTest::qWait(100);
    EXPECT_EQ(SjisFieldText(view->Options().goukei.zairyouName), Sjis("材料合計"));
    EXPECT_EQ(totalRowsNamed("材料合計"), 1);
    // The item saved, the names' recompute itself is what cannot be saved: the reloaded item and
    // its next rebuild keep the names the job has.
    ASSERT_TRUE(std::filesystem::create_directory(mark));
    messages.Clear();
    dialogs.Answer([](QDialog& d) {
        SetText(d, kCtlZairyouName, QStringLiteral("材料計２"));
        Press(d, 1);
    });
    view->OnCommand(kCmdGoukeiMeishou);
    QTest::qWait(100);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(SjisFieldText(view->Options().goukei.zairyouName), Sjis("材料合計"));
    std::filesystem::remove(mark);
    ASSERT_TRUE(TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), 1, QStringLiteral("200")));
    EXPECT_EQ(totalRowsNamed("材料合計"), 1);
    EXPECT_EQ(totalRowsNamed("材料計２"), 0);
    messages.Clear();
    view->OnCommand(kCmdEndWork);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages.Messages().empty());
}

// The job's tax settings are read when the job opens: the summary's tax dialog shows and changes
// that copy, and saving the job makes a changed rate the default rate of new documents.
TEST_F(KoumokuSheetsPathTest, ARateChangedOnTheSummaryBecomesTheDefaultWhenTheJobIsSaved)
{
    ZeiSetteiRec installed = DefaultZeiSettei();
    installed.rate = 80000;
    ASSERT_TRUE(ZeiSettei().Save(installed));
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    {
        auto view = OpenView(job);
        ASSERT_EQ(view->Mode(), 1);
        view->OnNotify(MakeNotify(kKouseiPane, kNotifySetMode, 3));
        ASSERT_EQ(view->Mode(), 3);
        view->Soukatu()->HandleCommand(CSoukatuSekisanSheet::kSekisan);
        QString shown;
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            shown = Child<QLineEdit>(&d, 1074)->text();
            Child<QRadioButton>(&d, 1075)->click();  // 要
            SetText(d, 1074, QStringLiteral("10"));
            Press(d, 1);
        });
        view->Soukatu()->HandleCommand(CSoukatuSekisanSheet::kZei);
        EXPECT_EQ(shown.toDouble(), 8.0) << shown.toStdString();
        ZeiSetteiRec unsaved = DefaultZeiSettei();
        ZeiSettei().Load(unsaved);
        EXPECT_EQ(Val(unsaved.rate), 80000) << "not before the job is saved";
    }
    ZeiSetteiRec saved = DefaultZeiSettei();
    ZeiSettei().Load(saved);
    EXPECT_EQ(Val(saved.rate), 100000);
}

// A new job whose summary was never opened: the navigator's 工事合計 follows the item's figures
// as they are entered.
TEST_F(KoumokuSheetsPathTest, TheJobTotalFollowsANewJobsItemsBeforeTheSummaryIsOpened)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    SeedMaterial();
    auto view = OpenView(job);
    ASSERT_EQ(view->Mode(), 1);
    CKoujiKoumokuPane* pane = OpenItem(*view, 101);
    ASSERT_NE(pane, nullptr);
    pane->HandleCommand(kZairyou);
    CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
    PickSeededMaterial(hiroi);
    ASSERT_TRUE(TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), 1, QStringLiteral("100")));
    EXPECT_EQ(Val(view->Navi()->JobTotal()), 6000 * Y);
    Grab(*view, "navigator_job_total");
}

TEST_F(KoumokuSheetsPathTest, AUnitItemPicksFromThePalettesAndItsRowsReachTheLabourRatedTakeOff)
{
    const std::int64_t job = MakeJob(0, 1, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "電灯設備", 1)}));
    const TantaiSeed seed = SeedTantaiMaster();
    auto view = OpenView(job);
    CKoujiKoumokuPane* pane = OpenItem(*view, 101);
    ASSERT_NE(pane, nullptr);
    pane->OnFamilyChanged(1);  // the unit family of the navigator
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiSekisan);
    pane->HandleCommand(kZairyou);
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiHiroi);
    auto* sheet = dynamic_cast<CTantaiHiroidashiSheet*>(pane->SheetOf(KoumokuState::kTantaiHiroi));
    ASSERT_NE(sheet, nullptr);  // the real pick-up sheet, no stand-in
    ASSERT_TRUE(sheet->isVisible());
    CKoujiBunyaSlctWnd* panel = sheet->Selector();
    ASSERT_TRUE(panel->isVisible());
    CFigurePalette* groups = panel->Groups();
    QTest::mouseClick(groups, Qt::LeftButton, {},
                      QPoint(groups->Geometry().FigureLeft(0) + 20, groups->Geometry().FigureTop(0, 0) + 20));
    ASSERT_EQ(panel->Mode(), 1);
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* ok = d.findChild<CPaneButton*>(QString::number(CTantaiShousaiDlg::kOkId));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        // The button sends its command just after the release.
        for (int i = 0; i < 300 && d.isVisible(); ++i) QTest::qWait(10);
    });
    CFigurePalette* symbols = panel->Symbols();
    QTest::mouseClick(symbols, Qt::LeftButton, {},
                      QPoint(symbols->Geometry().FigureLeft(3) + 20, symbols->Geometry().FigureTop(3, 0) + 20));
    ASSERT_TRUE(sheet->Table().IsUsed(1));
    Grab(*pane, "KoumokuPane_TantaiHiroidashi");
    // The pick reached the labour-rated take-off as its component materials.
    const CHiroiTable& take = pane->BugakeHiroi()->Table();
    ASSERT_EQ(Val(take.Row(1).kind), kHiroiTantaiBuhin);
    EXPECT_EQ(Val(take.Row(1).sourceKey), seed.a);
    EXPECT_EQ(Val(take.Row(1).suuryou[1]), Y);
    // Saved with the item and read back.
    pane->SaveItem();
    CTantaiHiroiTable back;
    back.SetJob(kJob, 0);
    back.Load(101);
    EXPECT_EQ(Val(back.Row(1).tantaiKey), seed.symbol);

    // Back on the result sheet: the real one with the picked unit priced. Its totals are the
    // composition row's unit pair; the labour-rated result of the merged rows is its first pair.
    pane->HandleCommand(kZairyou);
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiSekisan);
    EXPECT_EQ(pane->StandIn(KoumokuState::kTantaiSekisan), nullptr);
    auto* result = dynamic_cast<CTantaiSekisanSheet*>(pane->SheetOf(KoumokuState::kTantaiSekisan));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    const TantaiKekkaRec& unit = result->Table().Row(1);
    ASSERT_EQ(Val(unit.kind), kTantaiZairyou);
    const TantaiHiroiRec& picked = sheet->Table().Row(1);
    EXPECT_EQ(Val(unit.uriKingaku), KeisanAmount(Val(picked.suuryou), Val(picked.uriTanka)));
    EXPECT_GT(result->Table().GrandUri(), 0);
    EXPECT_EQ(Val(KouseiRow(*view, 1).resultMitsumori), result->Table().GrandUri());
    EXPECT_EQ(Val(KouseiRow(*view, 1).resultJikkou), result->Table().GrandGen());
    EXPECT_GT(Val(KouseiRow(*view, 1).bugakeMitsumori), 0);
    EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), pane->BugakeKekka()->Table().Report().uri);
    Grab(*pane, "KoumokuPane_TantaiSekisan");
    // Saved with the item: the last row written reaches the composition.
    pane->SaveItem();
    EXPECT_EQ(Val(KouseiRow(*view, 1).resultLastRow), result->Table().LastUsedRow());
    // The recomputation after a new rounding gives the unit pair back with the labour-rated one.
    const std::int64_t uri = result->Table().GrandUri(), gen = result->Table().GrandGen();
    KoumokuTotals totals;
    std::optional<KoumokuTotals> unitTotals;
    ASSERT_TRUE(pane->RecomputeRounding(101, totals, unitTotals));
    EXPECT_EQ(totals.v[0], Val(KouseiRow(*view, 1).bugakeMitsumori));
    ASSERT_TRUE(unitTotals);
    EXPECT_EQ(unitTotals->v[0], uri);
    EXPECT_EQ(unitTotals->v[1], gen);
}

// An item's save stopped by a refused write (a full disk, no permission) is put back whole: the
// item stays open with every row, the composition, the summary and the header on disk keep the
// item's old total, and the user hears of it once. Every write (or open) of the save is refused
// in turn, for the item's own save (on to the summary) and the job's (the end of the work);
// once the writes go through, the save writes the item and the job, and both come back whole
// when the job is opened again: a new item of one row, and a saved item given a second row.
TEST_F(KoumokuSheetsPathTest, AnItemSaveStoppedByARefusedWriteKeepsItsRowsAndTheJobsOldTotal)
{
    // The list's first and second material.
    SeedMaterials({{"ＣＶ", 70000, 0}, {"ＶＶＦ", 30000, 0}});
    struct Fault {
        const char* name;
        FileOp op;
        int err;
    } const faults[] = {{"full disk", FileOp::Write, ENOSPC}, {"no permission", FileOp::Open, EACCES}};
    int run = 0;
    for (const Fault& fault : faults)
        for (const bool savedBefore : {false, true})
            for (const bool end : {false, true}) {
                SCOPED_TRACE(std::string(fault.name) + (savedBefore ? ", a saved item given a row" : ", a new item") +
                             (end ? ", the end of the work" : ", on to the summary"));
                const std::string file = "JOB00000000" + std::to_string(10 + run++);
                const std::int64_t job = MakeJob(0, 0, file.c_str());
                ASSERT_TRUE(fixture::WriteKousei(file, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
                std::int64_t total = 70000 * Y;
                const auto pick = [](CHiroidashiSheet& hiroi, int material, int row) {
                    ClickList(hiroi.List(CHiroidashiSheet::kDaiListId), 0);
                    ClickList(hiroi.List(CHiroidashiSheet::kChuuListId), 0);
                    ClickList(hiroi.List(CHiroidashiSheet::kZaiListId), material);
                    return TypeInto(*hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kFirstSuuryou), row, QStringLiteral("1"));
                };
                KoujiJouhouRec shownHeader;
                {
                    auto view = OpenView(job);
                    view->OnNotify(MakeNotify(kKouseiPane, kNotifySetMode, 3));
                    view->Soukatu()->HandleCommand(CSoukatuSekisanSheet::kSekisan);
                    CKoujiKoumokuPane* pane = OpenItem(*view, 101);
                    ASSERT_NE(pane, nullptr);
                    pane->HandleCommand(kZairyou);
                    CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
                    ASSERT_TRUE(pick(hiroi, 0, 1));
                    if (savedBefore) {
                        ClickPaneButton(pane->Button(kModoru));
                        ASSERT_EQ(view->Mode(), 1);
                        ASSERT_EQ(OpenItem(*view, 101), pane);
                        pane->HandleCommand(kZairyou);
                        ASSERT_TRUE(pick(hiroi, 1, 2));
                        total = 100000 * Y;
                    }
                    const int rows = savedBefore ? 2 : 1;
                    ASSERT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), total);
                    ASSERT_EQ(SummaryAmount(*view, 101), total);
                    ended = 0;
                    // The end's close asks over a failed save: いいえ stays.
                    messages.SetFallbackAnswer(IDNO);
                    const auto left = [&] { return end ? ended != 0 : view->Mode() != 2; };
                    const auto before = JobFiles(file);
                    int refused = 0;
                    for (int nth = 1; nth < 400 && !left(); ++nth) {
                        messages.Clear();
                        InjectFileFault(fault.op, nth, fault.err);
                        if (end) view->OnCommand(kCmdEndWork);
                        else ClickPaneButton(pane->Button(kSoukatu));
                        ClearFileFaults();
                        if (left()) break;  // past the save's last write: it went through
                        ++refused;
                        SCOPED_TRACE(nth);
                        ASSERT_EQ(messages.Messages().size(), end ? 2u : 1u);
                        ASSERT_EQ(view->Mode(), 2);
                        ASSERT_EQ(pane->OpenItemKey(), 101);
                        for (int r = 1; r <= rows; ++r) {
                            EXPECT_EQ(Val(hiroi.Table().Row(r).kind), kHiroiZairyou) << r;
                            EXPECT_EQ(Val(hiroi.Table().Row(r).suuryou[1]), 1 * Y) << r;
                        }
                        EXPECT_EQ(pane->BugakeKekka()->Table().Report().uri, total);
                        EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), total);
                        ASSERT_EQ(Changed(JobFiles(file), before), std::vector<std::string>{});
                        if (nth == 3 && run == 1) Grab(*view, "ItemSaveRefused");
                    }
                    EXPECT_GT(refused, 2);
                    ASSERT_TRUE(left());
                    messages.Clear();
                    if (!end) view->OnCommand(kCmdEndWork);
                    EXPECT_EQ(ended, 1);
                    EXPECT_TRUE(messages.Messages().empty());
                    shownHeader = view->Job().Header();
                }
                // Opened again: the item's rows and its total in the composition, the summary and
                // the header.
                KoujiJouhouRec back;
                ASSERT_TRUE(CKoujiFile::ReadHeader(&back, file, 0));
                EXPECT_EQ(Val(back.mitsumoriGoukei1), Val(shownHeader.mitsumoriGoukei1));
                EXPECT_NE(Val(back.mitsumoriGoukei1), Val(header.mitsumoriGoukei1));
                auto view = OpenView(job);
                EXPECT_EQ(Val(KouseiRow(*view, 1).bugakeMitsumori), total);
                EXPECT_EQ(SummaryAmount(*view, 101), total);
                CKoujiKoumokuPane* pane = OpenItem(*view, 101);
                ASSERT_NE(pane, nullptr);
                EXPECT_EQ(pane->BugakeKekka()->Table().Report().uri, total);
                for (int r = 1; r <= (savedBefore ? 2 : 1); ++r)
                    EXPECT_EQ(Val(pane->BugakeHiroi()->Table().Row(r).kind), kHiroiZairyou) << r;
            }
}

// The end of the estimate input on the summary: a summary whose rows cannot be written keeps
// the work area and its rows, with the job's files as they were, each write refused in turn;
// once they go through, the end writes them and they come back.
TEST_F(KoumokuSheetsPathTest, TheEndAfterARefusedSummarySaveStaysWithItsRows)
{
    const std::int64_t job = MakeJob(0, 0, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    {
        auto view = OpenView(job);
        view->OnNotify(MakeNotify(kKouseiPane, kNotifySetMode, 3));
        ASSERT_EQ(view->Mode(), 3);
        // A new job's summary lists its items by its own 積算.
        view->Soukatu()->HandleCommand(CSoukatuSekisanSheet::kSekisan);
        ASSERT_EQ(SummaryAmount(*view, 101), 0);
        // The end's close tells why and asks: いいえ stays.
        messages.SetFallbackAnswer(IDNO);
        const auto before = JobFiles();
        int refused = 0;
        for (int nth = 1; nth < 200 && ended == 0; ++nth) {
            messages.Clear();
            InjectFileFault(FileOp::Write, nth, ENOSPC);
            view->OnCommand(kCmdEndWork);
            ClearFileFaults();
            if (ended != 0) break;
            ++refused;
            SCOPED_TRACE(nth);
            ASSERT_EQ(messages.Messages().size(), 2u);
            EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
            EXPECT_EQ(view->Mode(), 3);
            EXPECT_EQ(SummaryAmount(*view, 101), 0);
            ASSERT_EQ(Changed(JobFiles(), before), std::vector<std::string>{});
        }
        EXPECT_GT(refused, 2);
        EXPECT_EQ(ended, 1);
    }
    auto view = OpenView(job);
    EXPECT_EQ(SummaryAmount(*view, 101), 0);
}
