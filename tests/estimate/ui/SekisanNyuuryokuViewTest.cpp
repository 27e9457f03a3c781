/*
 * Exercises the estimate entry view and its navigator against job files and ledger rows that each
 * test makes for itself. The view is opened as a work area would be, its child panes write down
 * the calls they get as text, and the tests count those texts after sending notifications or menu
 * commands. Saves are judged from outside the view, by reading the job's files and ledger row
 * again, and messages collect in a list the fixture keeps. Opening and several follow-up steps run
 * on timers, so a test has to let the event loop turn before it looks at their result.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

#include "common/Folders.h"
#include "common/ui/PaneButton.h"
#include "estimate/EstimateFixture.h"
#include "estimate/GoukeiMeishouFile.h"
#include "common/OptionSettei.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/GoukeiMeishouDlg.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/ui/SekisanStandIns.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/dao/DaoDatabase.h"
#include "support/DaoInternals.h"
#include "settings/BikouFile.h"
#include "settings/KoujihiKeiFile.h"
#include "settings/MeishouLists.h"
#include "settings/ui/HasuuShoriDlg.h"
#include "settings/ui/KouchinSetteiDlg.h"
#include "common/CurrencyText.h"
#include "common/ui/SpreadSheet.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "common/ui/CsvShuturyokuDlg.h"
#include "support/ClosingView.h"

using namespace EstimateIds;

namespace {

// Helpers shared by the view tests. OpenView is MakeView followed by Start; a test that needs the
// state before the timer, or a spy in place before the opening, uses the two halves separately.
class SekisanViewTest : public EstimateTest {
protected:
    // Work area 2 on the job as the ledger opens it.
    static ClosingView<CSekisanNyuuryokuView> MakeView(std::int64_t key, int side = 0)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaSekisanNyuuryoku;
        doc.ledgerKey = key;
        // The first value is the side of the job and the second the method the navigator is first
        // made for. The method is 0 here whatever the job has, so a job of another method goes
        // through the replacement of the navigator while it opens.
        doc.handOver = {side, 0, 1};
        auto view = MakeClosingView<CSekisanNyuuryokuView>(doc, nullptr, StandInChildFactory(), nullptr);
        RunCloseStepOnRequest(view.get());
        view->resize(1200, 600);
        return view;
    }
    // Shown: timer 10010 opens the job (or says why not).
    void Start(CSekisanNyuuryokuView& v)
    {
        v.OnInitialUpdate();
        // Two things end the wait: a mode other than 0 when the job opened, or a message when it
        // did not. Waiting for the mode alone would make each failing open run the full five
        // seconds and then count as an error.
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.Mode() != 0 || !messages.Messages().empty(); }, 5000));
    }
    ClosingView<CSekisanNyuuryokuView> OpenView(std::int64_t key, int side = 0)
    {
        auto view = MakeView(key, side);
        Start(*view);
        return view;
    }
    // The casts succeed because MakeView hands the view StandInChildFactory. The tests use the
    // results without a null check, so a view built with other children needs other accessors.
    static StandInKouseiPane* Kousei(CSekisanNyuuryokuView& v) { return dynamic_cast<StandInKouseiPane*>(v.Kousei()); }
    static StandInSoukatuPane* Soukatu(CSekisanNyuuryokuView& v) { return dynamic_cast<StandInSoukatuPane*>(v.Soukatu()); }
    static StandInKoumokuPane* Koumoku(CSekisanNyuuryokuView& v) { return dynamic_cast<StandInKoumokuPane*>(v.Koumoku()); }
    // Three rows: two job items and a heading between them.
    static void AddRows(CSekisanNyuuryokuView& v)
    {
        // The rows go straight into the pane, so no call is recorded for them. Row number and item
        // key are different things in the recorded texts: item 103 stands in row 3, so its
        // recomputation reads "RecomputeRounding 103" while the storing of its totals reads
        // "StoreBugakeTotals 3 0".
        auto& rows = Kousei(v)->rows;
        rows[1] = {101, 1, Sjis("幹線設備"), 50000000, 40000000};
        rows[2] = {102, 2, Sjis("見出し"), 0, 0};
        rows[3] = {103, 1, Sjis("動力設備"), 0, 0};
    }
    static void Grab(QWidget& w, const char* name)
    {
        // The picture lands beside the test program for a person to look at. The check covers the
        // saving, not what the picture shows.
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
};

TEST_F(SekisanViewTest, OpensTheJobInTheComposition)
{
    for (int side : {0, 1}) {
        std::int64_t key = MakeJob(side, 1, side == 0 ? "JOBA" : "JOBB");
        auto view = OpenView(key, side);
        EXPECT_TRUE(view->windowTitle().endsWith(side ? QStringLiteral(" ［請求作業中］") : QStringLiteral(" ［見積作業中］")));
        EXPECT_EQ(view->Mode(), 1);
        EXPECT_EQ(view->Navi()->JobName(), Sjis("本社ビル電気設備工事"));
        EXPECT_TRUE(view->Navi()->isEnabled());
        // The whole list is compared, not a count, so one extra call to the composition during the
        // opening fails the test as well.
        EXPECT_EQ(Kousei(*view)->calls, std::vector<std::string>{"Show 0"});
        EXPECT_EQ(Soukatu(*view)->Count("Load"), 1);
        EXPECT_EQ(view->ShikyuuName(), Sjis("支給品"));
        EXPECT_TRUE(messages.Messages().empty());
        if (side == 1) Grab(*view, "sekisan_view");
    }
}

// The navigator is made at the first update for the method the opener handed over and is kept
// when the job has that method; a job of another method gets its own.
TEST_F(SekisanViewTest, TheNavigatorFollowsTheHandedOverMethodThenTheJobs)
{
    // In three pairs the methods agree and the first navigator has to survive; in the last two
    // they differ and it has to be replaced.
    struct Case {
        int handed, job;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handed << " " << c.job);
        WorkAreaDoc doc;
        doc.kind = kWorkAreaSekisanNyuuryoku;
        doc.ledgerKey = MakeJob(0, c.job);
        doc.handOver = {0, c.handed, 1};
        auto view = MakeClosingView<CSekisanNyuuryokuView>(doc, nullptr, StandInChildFactory(), nullptr);
        view->resize(1200, 600);
        view->OnInitialUpdate();
        // A QPointer turns null when its object is destroyed, so it can tell later whether this
        // navigator was kept. It has to be taken before the event loop runs, which is why
        // OnInitialUpdate is called here directly instead of through Start.
        const QPointer<CKoujiNaviWnd> first = view->Navi();
        EXPECT_EQ(first->Method(), c.handed);
        EXPECT_FALSE(first->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Mode() != 0; }, 5000));
        EXPECT_EQ(view->Navi()->Method(), c.job);
        EXPECT_TRUE(view->Navi()->isEnabled());
        // Exactly one navigator may be left among the children. Without this, a replaced one that
        // stayed in the window beneath the new one would go unnoticed.
        EXPECT_EQ(view->findChildren<CKoujiNaviWnd*>().size(), 1);
        EXPECT_EQ(first.isNull(), c.handed != c.job);
    }
}

TEST_F(SekisanViewTest, AJobThatCannotBeReadClosesAndWritesNothing)
{
    // A missing ledger row gives one message. A bad tag gives two, and the general opening failure
    // is the last in both cases, so the text check below looks at the back of the list.
    struct Case {
        const char* what;
        bool deleteRow;
        bool wrongTag;
        std::size_t messageCount;
    } cases[] = {{"deleted ledger row", true, false, 1}, {"wrong tag", false, true, 2}};
    for (const Case& c : cases) {
        messages.Clear();
        std::int64_t key = MakeJob();
        if (c.deleteRow) DeleteLedgerRow(key);
        if (c.wrongTag) {
            const auto path = Folders::Mitsumori() / "JOB0000000001.KJH";
            std::string bytes = *ReadWholeFile(path);
            // Four bytes are exchanged for four, so the file keeps its length and it is the
            // content that makes the reading fail.
            bytes.replace(376, 4, "X012");
            ASSERT_TRUE(WriteFileAtomic(path, bytes));
        }
        // The job's files and the ledger row (the database file's own bookkeeping may move).
        const auto before = FolderSnapshot(Folders::Mitsumori());
        const auto masters = FolderSnapshot(Folders::Master());
        SekisanDaityouRec row{};
        // With the ledger row deleted there is nothing to read, so the comparison of the row is
        // left out for that case and the folders alone are compared.
        if (!c.deleteRow) row = LedgerRow(key);
        {
            auto view = MakeView(key);
            // The spy has to be connected before Start, because the request to close is sent while
            // the opening fails.
            QSignalSpy closes(view.get(), &WorkAreaView::closeRequested);
            Start(*view);
            EXPECT_EQ(view->Mode(), 0) << c.what;
            EXPECT_EQ(view->windowTitle(), QString()) << c.what;
            ASSERT_EQ(messages.Messages().size(), c.messageCount) << c.what;
            EXPECT_EQ(messages.Messages().back().text, kSekisanOpenFailure);
            EXPECT_EQ(messages.Messages().back().caption, "ミトセ");
            EXPECT_EQ(closes.count(), 1) << c.what;  // back to the main menu
        }
        // The view has been destroyed by now, so the comparison also covers anything it might
        // write on its way out, not just the failed opening.
        EXPECT_TRUE(FolderSnapshot(Folders::Mitsumori()) == before) << c.what;
        EXPECT_TRUE(FolderSnapshot(Folders::Master()) == masters) << c.what;
        if (!c.deleteRow) {
            const SekisanDaityouRec after = LedgerRow(key);
            EXPECT_EQ(std::memcmp(&after, &row, sizeof row), 0) << c.what;
        }
    }
}

TEST_F(SekisanViewTest, ModesSwitchOnceAndTheItemIsSavedWhenLeft)
{
    auto view = OpenView(MakeJob());
    AddRows(*view);
    StandInKoumokuPane* item = Koumoku(*view);
    // The job already opened in this mode, so the pane's count stays at the one call made by the
    // opening.
    view->SetMode(SekisanMode::Kousei);
    EXPECT_EQ(Kousei(*view)->Count("Show 0"), 1);

    SekisanNotify open = MakeNotify(kSoukatuPane, kNotifyOpenItem);
    open.key = 101;
    view->OnNotify(open);
    EXPECT_EQ(view->Mode(), 2);
    EXPECT_EQ(item->Count("Show 101"), 1);
    EXPECT_EQ(view->Navi()->ItemKey(), 101);
    EXPECT_EQ(view->Navi()->LabourDisplay(), 1);
    // Asking for the mode already shown, this time without a key, must do nothing. Were it treated
    // as a switch, the open item would be saved and then replaced by item 0, which the next two
    // checks would catch.
    view->SetMode(SekisanMode::Koumoku);
    EXPECT_EQ(item->Count("SaveItem"), 0);
    EXPECT_EQ(item->Count("Show 0"), 0);

    open.key = 102;  // a heading is not opened
    view->OnNotify(open);
    EXPECT_EQ(item->Count("Show 102"), 0);

    SekisanNotify toSummary = MakeNotify(kKoumokuPane, kNotifySetMode);
    toSummary.value = 3;
    view->OnNotify(toSummary);
    EXPECT_EQ(view->Mode(), 3);
    // Leaving the item saves it once. The navigator then drops its key to 0, so nothing later can
    // be applied to an item that is no longer on screen.
    EXPECT_EQ(item->Count("SaveItem"), 1);
    EXPECT_EQ(view->Navi()->ItemKey(), 0);
    EXPECT_FALSE(item->isVisible());
}

TEST_F(SekisanViewTest, HandOverCommandsFollowTheModeAndTheLayoutEndStaysDisabled)
{
    // The hand-over out of the job and into it from the composition only, greyed in an item
    // and in the summary (the wizards' own runs are tested with the wizards); the layout
    // editor's end has nothing to end here.
    auto view = OpenView(MakeJob());
    // Mode 1 is the composition, 2 an item and 3 the summary. The first pass asks for the mode the
    // view is already in, so the commands are also checked in the state straight after opening.
    for (int mode : {1, 2, 3}) {
        SekisanNotify to = MakeNotify(kKouseiPane, kNotifySetMode);
        to.value = mode;
        view->OnNotify(to);
        ASSERT_EQ(view->Mode(), mode);
        EXPECT_EQ(view->IsCommandEnabled(kCmdRenketuOut), mode == 1) << mode;
        EXPECT_EQ(view->IsCommandEnabled(kCmdRenketuIn), mode == 1) << mode;
        EXPECT_FALSE(view->IsCommandEnabled(kCmdLayoutEnd)) << mode;
        EXPECT_TRUE(view->IsCommandEnabled(kCmdHasuu));
    }
    EXPECT_EQ(Kousei(*view)->Count("Save"), 0);
}

TEST_F(SekisanViewTest, TextSizeAndInputAidEntriesCarryTheirCheckMarks)
{
    auto view = OpenView(MakeJob());
    // These options are global and outlive the view. The text size is therefore kept and put back
    // at the end, while the input aid returns to its value by being switched twice: from 0 it goes
    // to 1 and back to 0.
    COptionSettei& opt = GlobalOptionSettei();
    const int size = opt.GetFormTextSize();
    view->OnCommand(kCmdLargeText);
    EXPECT_EQ(view->CommandCheckState(kCmdLargeText), 1);
    EXPECT_EQ(view->CommandCheckState(kCmdSmallText), 0);
    view->OnCommand(kCmdSmallText);
    EXPECT_EQ(view->CommandCheckState(kCmdLargeText), 0);
    EXPECT_EQ(view->CommandCheckState(kCmdSmallText), 1);
    const int aid = opt.IsDentakuInput();
    view->OnCommand(kCmdDentaku);
    EXPECT_EQ(view->CommandCheckState(kCmdDentaku), aid == 1 ? 0 : 1);
    view->OnCommand(kCmdDentaku);
    EXPECT_EQ(view->CommandCheckState(kCmdDentaku), aid);
    EXPECT_EQ(view->CommandCheckState(kCmdHasuu), -1);  // no mark on a plain command
    opt.SetFormTextSize(size);
}

TEST_F(SekisanViewTest, CompositeRecomputationOnlyForCompositeJobsShowingAnItem)
{
    // The columns are the job's method, the mode shown and the number of items recomputed. Just
    // the last case meets both conditions, method 2 and mode 2. It gives 2 because items 101 and
    // 103 are recomputed and the heading 102 between them is passed over.
    struct Case {
        int method, mode;
        int recomputed;
    } cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 1, 0}, {2, 3, 0}, {2, 2, 2}};
    for (const Case& c : cases) {
        auto view = OpenView(MakeJob(0, c.method));
        AddRows(*view);
        if (c.mode == 2) {
            ASSERT_TRUE(Kousei(*view)->SelectKoumoku(101));
            view->SetMode(SekisanMode::Koumoku, 101);
        } else {
            view->SetMode(static_cast<SekisanMode>(c.mode));
        }
        view->OnNotify(MakeNotify(kNavi, kNotifyFukugouKouchin));
        StandInKoumokuPane* item = Koumoku(*view);
        const int n = item->Count("RecomputeFukugou 101") + item->Count("RecomputeFukugou 103");
        EXPECT_EQ(n, c.recomputed) << c.method << " " << c.mode;
        // Each recomputed item must also have its totals stored in its composition row, row 1 for
        // item 101 and row 3 for item 103. When nothing is recomputed, n is 0 and nothing may be
        // stored either.
        EXPECT_EQ(Kousei(*view)->Count("StoreFukugouTotals 1 0") + Kousei(*view)->Count("StoreFukugouTotals 3 0"), n);
        if (n) {
            EXPECT_EQ(Soukatu(*view)->Count("Recompute"), 1);
            EXPECT_EQ(item->fukugouTableRows, 0);  // an empty labour-rate master
            EXPECT_TRUE(QTest::qWaitFor([&] { return item->Count("LoadItem 101") == 1; }, 5000));  // timer 10011 reopens the item
        }
    }
}

TEST_F(SekisanViewTest, NewJobTotalsMarkTheHeaderAndReachTheNavigator)
{
    auto view = OpenView(MakeJob());
    EXPECT_FALSE(view->Job().HeaderChanged());
    SekisanNotify totals = MakeNotify(kSoukatuPane, kNotifyJobTotals);
    // The position in the array decides the header field. As checked below, index 0 goes to
    // mitsumoriGoukei1, index 2 to mitsumoriGoukei2 and index 3 to jikkouGoukei2; four different
    // amounts make a swap visible.
    totals.amounts[0] = 990000;
    totals.amounts[1] = 880000;
    totals.amounts[2] = 770000;
    totals.amounts[3] = 660000;
    view->OnNotify(totals);
    EXPECT_TRUE(view->Job().HeaderChanged());
    EXPECT_EQ(Val(view->Job().Header().mitsumoriGoukei1), 990000);
    EXPECT_EQ(Val(view->Job().Header().jikkouGoukei2), 660000);
    // Ending the work saves the changed header. It is then read back from the job's file into a
    // separate record, so the last check does not depend on what the view holds in memory.
    view->OnCommand(kCmdEndWork);
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, "JOB0000000001", 0));
    EXPECT_EQ(Val(back.mitsumoriGoukei2), 770000);
}

TEST_F(SekisanViewTest, RoundingDialogRecomputesOnlyWhenAStepChanged)
{
    auto view = OpenView(MakeJob());
    AddRows(*view);
    ScriptedDialogs dialogs;
    // The first answer presses OK without touching a setting. The command must compare the
    // settings from before and after the dialog and not take OK alone as a change, or each visit
    // would recompute the whole job and mark its header.
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    view->OnCommand(kCmdHasuu);
    EXPECT_EQ(Koumoku(*view)->Count("RecomputeRounding 101"), 0);
    EXPECT_EQ(Soukatu(*view)->Count("Recompute"), 0);
    EXPECT_FALSE(view->Job().HeaderChanged());

    dialogs.Answer([](QDialog& d) {
        // Another button of the first group is clicked before OK, which changes hasuuSettei[0] in
        // the header. Both items are then recomputed, the heading 102 is not, and the summary
        // follows once for the whole job rather than once for each item.
        static_cast<CHasuuShoriDlg&>(d).Button(0, 2)->click();
        Press(d, 1);
    });
    view->OnCommand(kCmdHasuu);
    EXPECT_EQ(Koumoku(*view)->Count("RecomputeRounding 101"), 1);
    EXPECT_EQ(Koumoku(*view)->Count("RecomputeRounding 102"), 0);
    EXPECT_EQ(Koumoku(*view)->Count("RecomputeRounding 103"), 1);
    EXPECT_EQ(Kousei(*view)->Count("StoreBugakeTotals 3 0"), 1);
    EXPECT_EQ(Soukatu(*view)->Count("Recompute"), 1);
    EXPECT_TRUE(view->Job().HeaderChanged());
    EXPECT_NE(Val(view->Job().Header().hasuuSettei[0].mode), 0);
}

TEST_F(SekisanViewTest, AnUnchangedJobWritesOptionsAndCustomerBlockOnly)
{
    std::int64_t key = MakeJob(0, 0, "JOB0000000001", 3);
    const auto header = *ReadWholeFile(Folders::Mitsumori() / "JOB0000000001.KJH");
    // Header file and ledger row are kept as they are before the view exists. They are compared
    // after it is gone, so both saves, the one at the end command and the one at destruction, have
    // to leave them byte for byte the same.
    const SekisanDaityouRec row = LedgerRow(key);
    {
        auto view = OpenView(key);
        QSignalSpy ledger(view.get(), &WorkAreaView::workAreaRequested);
        view->OnCommand(kCmdEndWork);
        ASSERT_EQ(ledger.count(), 1);
        EXPECT_EQ(ledger[0][0].toInt(), kWorkAreaSekisanKanri);
    }  // and once more when the view goes
    EXPECT_EQ(*ReadWholeFile(Folders::Mitsumori() / "JOB0000000001.KJH"), header);
    const SekisanDaityouRec after = LedgerRow(key);
    EXPECT_EQ(std::memcmp(&after, &row, sizeof row), 0);
    auto opt = ReadWholeFile(Folders::Mitsumori() / "JOB0000000001.OPT");
    ASSERT_TRUE(opt);
    EXPECT_EQ(opt->size(), 176u);
    GoukeiSetteiRec customer;
    InitGoukeiSettei(customer);
    // The 9 is a marker. The read has to overwrite it with the stored 0, which proves that the
    // customer's block was really found and not that the initial values were still standing.
    customer.zairyouNashi = 9;
    EXPECT_TRUE(DefaultSekisanOptionSources().ReadCustomerGoukei(3, customer));
    EXPECT_EQ(customer.zairyouNashi, 0);
    EXPECT_TRUE(messages.Messages().empty());
}

// What 環境設定 stored reaches a new job: the supplied-material remark of the remarks master and
// the last choice of 直接工事費計の有無; a job's own options still win over the latter.
TEST_F(SekisanViewTest, TheSettingsRemarkAndDirectCostDefaultReachTheJob)
{
    CMeishouLists remarks = MakeBikouLists();
    remarks.SetModified(true);
    CBikouFile bikou;
    ASSERT_TRUE(SaveBikou(remarks, Sjis("お客様支給"), bikou));
    CKoujihiKeiFile switchFile;
    // Both settings are stored before the job is made and opened, since the view takes them over
    // while it opens.
    ASSERT_EQ(switchFile.Write(0), 1);
    const std::int64_t key = MakeJob();
    {
        auto view = OpenView(key);
        EXPECT_EQ(view->ShikyuuName(), Sjis("お客様支給"));
        EXPECT_EQ(view->Options().chokusetsuKoujihi, 0);
        EXPECT_EQ(Soukatu(*view)->Count("SetChokusetsuKoujihi 0"), 1);
        // Nothing is called to save this: the view leaves the scope and writes the options as it
        // goes. The second opening then has two sources that disagree, 0 from the settings and 1
        // from the job, and the job's must win.
        view->Options().chokusetsuKoujihi = 1;  // the job's own choice, saved with it
    }
    auto view = OpenView(key);
    EXPECT_EQ(view->Options().chokusetsuKoujihi, 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SekisanViewTest, EndingAfterAPrintedQuotationWritesTheLedgerAmounts)
{
    for (int side : {0, 1}) {
        std::int64_t key = MakeJob(side);
        {
            auto view = OpenView(key, side);
            view->Job().RecordPrintedQuotation(1230000, 450000, PackedDate{2026, 12, 1});
            view->OnCommand(kCmdEndWork);
        }
        SekisanDaityouRec row = LedgerRow(key);
        EXPECT_EQ(Val(row.jikkouKingaku), 450000);
        // The printed total goes to a different field for each side: teishutsuKingaku for side 0,
        // seikyuuKingaku for side 1. The other of the two has to stay 0, while 450000 goes to
        // jikkouKingaku on both sides. The print date follows the same choice.
        EXPECT_EQ(Val(side == 0 ? row.teishutsuKingaku : row.seikyuuKingaku), 1230000);
        EXPECT_EQ(Val(side == 0 ? row.seikyuuKingaku : row.teishutsuKingaku), 0);
        EXPECT_TRUE((side == 0 ? row.mitsumoriInsatsu : row.seikyuuInsatsu) == (PackedDate{2026, 12, 1}));
    }
}

TEST_F(SekisanViewTest, AFailedHeaderSaveKeepsTheFlagAndShowsOneMessage)
{
    std::int64_t key = MakeJob();
    auto view = OpenView(key);
    // The changed mode marks the header, so the save has something to write. The ledger row is
    // deleted after the opening, when the view already holds the job, and this makes the save fail
    // and not the opening.
    view->OnNotify(MakeNotify(kSoukatuPane, kNotifyZeiMode, 2));
    DeleteLedgerRow(key);
    view->SaveAll();
    EXPECT_TRUE(view->Job().HeaderChanged());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kSekisanHeaderNotSaved);
}

// The view keeps its ledger connection open between the open and the saves, holding no read:
// another connection's full checkpoint goes through while the job is open, and the header's
// save reads the row as another connection last wrote it.
TEST_F(SekisanViewTest, TheKeptLedgerConnectionHoldsNoReadBetweenSaves)
{
    // A writer kept open keeps the log: the view's read then stands on the log's frames.
    CSekisanDaityouDb writer;
    ASSERT_EQ(writer.Open(1), 1);
    std::int64_t key = MakeJob();
    auto view = OpenView(key);
    ASSERT_EQ(view->Mode(), 1);

    sqlite3* other = nullptr;
    const std::string path = (Folders::Data() / CSekisanDaityouDb::kFileName).string();
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A connection reads the file's header, and takes the log, at its first statement.
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    // A truncating checkpoint needs the log free of readers. This connection has no busy handler,
    // so a read still held by the view would give SQLITE_BUSY at once instead of a wait. Equal
    // counts afterwards mean that no frame was left behind.
    int logFrames = -1, done = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done), SQLITE_OK);
    EXPECT_EQ(done, logFrames);
    sqlite3_close(other);

    // The row goes under another file name: the changed header is saved to that file.
    SekisanDaityouRec row = LedgerRow(key);
    CopySjisField(row.fileName, "JOB0000000002");
    ASSERT_EQ(writer.WriteDaityou(row), 1);
    // The second file gets the header before the mode changes, so both files start out with the
    // same mode. After the save a 2 in the second file and another value in the first show that
    // the name came from the ledger row as it now stands, not from the one read at the opening.
    ASSERT_TRUE(CKoujiFile::SaveHeader(&view->Job().Header(), "JOB0000000002", 0));
    view->OnNotify(MakeNotify(kSoukatuPane, kNotifyZeiMode, 2));
    view->SaveAll();
    EXPECT_FALSE(view->Job().HeaderChanged());
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, "JOB0000000002", 0));
    EXPECT_EQ(back.zeiMode, 2);
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, "JOB0000000001", 0));
    EXPECT_NE(back.zeiMode, 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SekisanViewTest, ASaveWhoseUnitCannotCloseIsPutBackAndSaysSo)
{
    std::int64_t key = MakeJob();
    const auto header = *ReadWholeFile(Folders::Mitsumori() / "JOB0000000001.KJH");
    auto view = OpenView(key);
    view->OnNotify(MakeNotify(kSoukatuPane, kNotifyZeiMode, 2));
    // The unit's close marks its clearing-up first: a folder in the mark's place stops it.
    const auto mark = FileUnit::LeftoverMark(KoujiUnitRecord("JOB0000000001"));
    std::filesystem::create_directory(mark);
    view->SaveAll();
    EXPECT_EQ(*ReadWholeFile(Folders::Mitsumori() / "JOB0000000001.KJH"), header);
    EXPECT_TRUE(view->Job().HeaderChanged());
    ASSERT_EQ(messages.Messages().size(), 1u);
    // A search backwards from position 0 can match at the start alone, so this tests the beginning
    // of the text and leaves the cause after it open.
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算結果ファイルに書き込めません。\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
    // Once the unit can close, the next save writes what the failed one could not.
    std::filesystem::remove(mark);
    view->SaveAll();
    EXPECT_NE(*ReadWholeFile(Folders::Mitsumori() / "JOB0000000001.KJH"), header);
    EXPECT_FALSE(view->Job().HeaderChanged());
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// A save that writes the ledger row (the amounts of a printed quotation, the names the print
// window changed) keeps the row in its unit: put back, the row is as before the save with the
// header; the next save writes both.
TEST_F(SekisanViewTest, ASavePutBackLeavesTheLedgerRowAsItWas)
{
    // A case pairs a change with the test that recognises it in the ledger row. The lambdas
    // capture nothing, which is what lets them convert to plain function pointers, so each gets
    // what it needs as an argument. Each case has its own file name and leaves the other's job
    // alone.
    struct Case {
        const char* what;
        const char* fileName;
        void (*change)(CSekisanNyuuryokuView&);
        bool (*written)(const SekisanDaityouRec&);
    } cases[] = {
        {"printed quotation", "JOB0000000002",
         [](CSekisanNyuuryokuView& v) { v.Job().RecordPrintedQuotation(1230000, 450000, PackedDate{2026, 12, 1}); },
         [](const SekisanDaityouRec& r) { return Val(r.teishutsuKingaku) == 1230000; }},
        {"job names", "JOB0000000003",
         [](CSekisanNyuuryokuView& v) {
             CopySjisField(v.Job().Header().koujiMei1, Sjis("新しい件名"));
             SekisanNotify n = MakeNotify(kInsatsuWnd, kNotifyJobDataChanged);
             n.key = v.Job().Key();
             v.OnNotify(n);
         },
         [](const SekisanDaityouRec& r) { return SjisFieldText(r.kenmei1) == Sjis("新しい件名"); }},
    };
    for (const Case& c : cases) {
        messages.Clear();
        const std::int64_t key = MakeJob(0, 0, c.fileName);
        const auto kjh = Folders::Mitsumori() / (std::string(c.fileName) + ".KJH");
        const auto header = *ReadWholeFile(kjh);
        const SekisanDaityouRec row = LedgerRow(key);
        auto view = OpenView(key);
        c.change(*view);
        const auto mark = FileUnit::LeftoverMark(KoujiUnitRecord(c.fileName));
        // The folder blocks the end of the unit, after header and ledger row have had their turn.
        // Both must therefore be taken back together; a row written outside the unit would keep
        // the new values and fail the comparison below.
        std::filesystem::create_directory(mark);
        view->SaveAll();
        EXPECT_EQ(*ReadWholeFile(kjh), header) << c.what;
        const SekisanDaityouRec back = LedgerRow(key);
        EXPECT_EQ(std::memcmp(&back, &row, sizeof row), 0) << c.what;
        EXPECT_EQ(messages.Messages().size(), 1u) << c.what;
        std::filesystem::remove(mark);
        view->SaveAll();
        EXPECT_NE(*ReadWholeFile(kjh), header) << c.what;
        EXPECT_TRUE(c.written(LedgerRow(key))) << c.what;
        // Still one message: the failed save reported itself and the successful one after it says
        // nothing.
        EXPECT_EQ(messages.Messages().size(), 1u) << c.what;
    }
}

// The ledger refuses the row's update after a printed quotation: the save is put back whole (the
// job's header as before, the row as before), the view stays with its flags, and once the ledger
// takes the row the next 積算入力の終了 writes both.
TEST_F(SekisanViewTest, ARefusedLedgerRowPutsTheSaveBackAndTheViewStays)
{
    const std::int64_t key = MakeJob();
    const auto kjh = Folders::Mitsumori() / "JOB0000000001.KJH";
    const auto header = *ReadWholeFile(kjh);
    const SekisanDaityouRec row = LedgerRow(key);
    // Switches the refusal on and off from a connection of its own. While the trigger exists, an
    // update of the ledger table is aborted inside the database, so the view meets a real failure
    // of the statement although file and row are in order.
    const auto refuse = [](bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Data() / CSekisanDaityouDb::kFileName, DaoOpenMode::Shared, false);
        DaoDatabaseInternals::Exec(raw, on ? std::string("CREATE TRIGGER refuse BEFORE UPDATE ON \"積算台帳\" "
                                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                           : std::string("DROP TRIGGER refuse"));
    };
    auto view = OpenView(key);
    QSignalSpy left(view.get(), &WorkAreaView::workAreaRequested);
    view->Job().RecordPrintedQuotation(1230000, 450000, PackedDate{2026, 12, 1});
    refuse(true);
    // The end asks for the work area's close, which says why and asks; いいえ stays.
    messages.SetFallbackAnswer(IDNO);
    view->OnCommand(kCmdEndWork);
    EXPECT_FALSE(view->ClosedWithoutSaving());
    EXPECT_EQ(*ReadWholeFile(kjh), header);
    const SekisanDaityouRec back = LedgerRow(key);
    EXPECT_EQ(std::memcmp(&back, &row, sizeof row), 0);
    // Both marks have to outlive the refused save. They are what makes the second end command
    // write the amounts again; cleared too early, the printed quotation would be lost without a
    // word.
    EXPECT_TRUE(view->Job().MitsumoriAmountsChanged());
    EXPECT_TRUE(view->Job().HeaderChanged());
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算台帳テーブルの登録/更新ができません！", 0), 0u);
    EXPECT_EQ(messages.Messages()[1].text.rfind("保存できなかったデータがあります。\n", 0), 0u);
    EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);

    refuse(false);
    view->OnCommand(kCmdEndWork);
    // The request to change the work area is sent by each end command, the refused one included,
    // so the count is 2. The request alone does not tell that a save went through.
    EXPECT_EQ(left.count(), 2);
    EXPECT_NE(*ReadWholeFile(kjh), header);
    const SekisanDaityouRec written = LedgerRow(key);
    EXPECT_EQ(Val(written.teishutsuKingaku), 1230000);
    EXPECT_TRUE(written.mitsumoriInsatsu == (PackedDate{2026, 12, 1}));
    EXPECT_EQ(messages.Messages().size(), 2u);
}

TEST_F(SekisanViewTest, TotalLineNamesTakeOverAndRecomputeOnlyWhenChanged)
{
    auto view = OpenView(MakeJob());
    AddRows(*view);
    ASSERT_TRUE(Kousei(*view)->SelectKoumoku(101));
    view->SetMode(SekisanMode::Koumoku, 101);
    ScriptedDialogs dialogs;

    // OK with a switch changed and no name edited: the names file is not touched.
    dialogs.Answer([](QDialog& d) {
        Child<QRadioButton>(&d, kCtlKeihiNashi)->click();
        Press(d, 1);
    });
    view->OnCommand(kCmdGoukeiMeishou);
    // The switch belongs to the job's own options, while the names file is written when a name was
    // edited. A file appearing here would mean that a changed switch is taken for a changed name.
    EXPECT_FALSE(std::filesystem::exists(CGoukeiMeishouFile::BuildPath()));
    EXPECT_EQ(view->Options().goukei.keihiNashi, 1);
    EXPECT_EQ(Koumoku(*view)->Count("RefreshGoukeiRows 101"), 1);
    EXPECT_EQ(Koumoku(*view)->Count("RefreshGoukeiRows 103"), 1);
    // The open item is saved once as part of the takeover. Its rows and those of item 103 are then
    // refreshed, whether or not the item is on screen.
    EXPECT_EQ(Koumoku(*view)->Count("SaveItem"), 1);

    // A name of 21 bytes is cut before the character across byte 20; the defaults follow.
    dialogs.Answer([](QDialog& d) {
        SetText(d, kCtlZairyouName, QStringLiteral("材料費の合計行"));
        Press(d, 1);
    });
    view->OnCommand(kCmdGoukeiMeishou);
    EXPECT_EQ(SjisFieldText(view->Options().goukei.zairyouName), Sjis("材料費の合計行"));
    // The file holds one name to a line, each ended by CR and LF. The second line is the default,
    // written although just the first name was edited.
    EXPECT_EQ(*ReadWholeFile(CGoukeiMeishouFile::BuildPath()),
              Sjis("材料費の合計行") + "\r\n" + Sjis("経  費  計") + "\r\n");

    // The same block again recomputes nothing.
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    view->OnCommand(kCmdGoukeiMeishou);
    // One refresh came from the switch and one from the edited name. The third OK returned an
    // equal block and adds none.
    EXPECT_EQ(Koumoku(*view)->Count("RefreshGoukeiRows 101"), 2);
}

TEST(GoukeiMeishouDlgTest, StaysInsideTheRightEdge)
{
    // The arguments are the wished left edge, the width and the right limit. 100 + 200 and 799 +
    // 200 = 999 stay below 1000 and are kept; 900 + 200 = 1100 does not, so the left edge becomes
    // 1000 - 200 - 1 = 799.
    EXPECT_EQ(CGoukeiMeishouDlg::PlacedLeft(100, 200, 1000), 100);
    EXPECT_EQ(CGoukeiMeishouDlg::PlacedLeft(799, 200, 1000), 799);
    EXPECT_EQ(CGoukeiMeishouDlg::PlacedLeft(900, 200, 1000), 799);
}

class KoujiNaviTest : public EstimateTest {};

// A job opens on its own method's figures; 切換 (unit and composite jobs only) turns to the
// labour-rated ones and back.
TEST_F(KoujiNaviTest, KirikaeOnlyForUnitAndCompositeJobs)
{
    QWidget parent;
    struct Case {
        int method;
        bool button;
        int first;
    } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 2}};
    for (const Case& c : cases) {
        CKoujiNaviWnd navi(&parent, 1200, c.method);
        EXPECT_EQ(navi.KirikaeButton() != nullptr, c.button);
        EXPECT_EQ(navi.DisplayMode(), c.first);
        QSignalSpy spy(&navi, &CKoujiNaviWnd::kirikae);
        // Method 1 goes from display 1 to 0 and back to 1, sending the signal twice. With method 0
        // there is nothing to turn to, so the call leaves the display at 0 and stays silent even
        // when made without the button.
        navi.OnKirikae();
        EXPECT_EQ(navi.DisplayMode(), 0);
        navi.OnKirikae();
        EXPECT_EQ(navi.DisplayMode(), c.first);
        EXPECT_EQ(spy.count(), c.button ? 2 : 0);
    }
}

TEST_F(KoujiNaviTest, LabourDialogWithoutChangeSendsNothing)
{
    QWidget parent;
    parent.resize(1200, 600);
    CKoujiNaviWnd navi(&parent, 1200, 0);
    unsigned char block[kRoumuBlockSize] = {};
    navi.SetItem({101, 1, Sjis("幹線設備"), 50000000, 0});
    navi.SetItemLabour(block);
    EXPECT_TRUE(navi.KouchinButton()->isVisibleTo(&parent));
    QSignalSpy sent(&navi, &CKoujiNaviWnd::roumuChanged);

    // This dialog reports OK but leaves the block alone. The navigator has to compare the bytes,
    // since the answer by itself does not mean a change.
    navi.kouchinDialog = [](unsigned char*, QPoint) { return true; };
    navi.OnKouchinSettei();
    // The signal is sent later, from the event loop. Without this wait a count of 0 would be found
    // even if a signal were still on its way.
    QTest::qWait(30);
    EXPECT_EQ(sent.count(), 0);

    navi.kouchinDialog = [](unsigned char* b, QPoint) {
        const std::int64_t rate = 180000000;
        // The rate is copied as bytes because offset 58 is no multiple of 8 and the block is a
        // plain byte array.
        std::memcpy(b + 58, &rate, sizeof rate);
        return true;
    };
    navi.OnKouchinSettei();
    EXPECT_EQ(sent.count(), 0);  // only after the dialog has gone
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.count() == 1; }, 5000));

    // An item taken over with its costs withheld: the button is off.
    navi.SetItemFlag('A');
    // The button is judged again after this call, so the new flag is followed by handing the
    // navigator its own block back. The bytes do not change; the flag alone turns the button off.
    navi.SetItemLabour(navi.RoumuBlock());
    EXPECT_FALSE(navi.KouchinButton()->isEnabled());
}

TEST_F(KoujiNaviTest, CompositeLabourButtonIsOffWithoutItsDialog)
{
    QWidget parent;
    parent.resize(1200, 600);
    CKoujiNaviWnd navi(&parent, 1200, 2);
    ASSERT_EQ(navi.DisplayMode(), 2);
    unsigned char block[kRoumuBlockSize] = {};
    navi.SetItem({101, 1, Sjis("幹線設備"), 0, 0});
    navi.SetItemLabour(block);
    // Dialog 275 is the navigator's own.
    EXPECT_TRUE(navi.KouchinButton()->isVisibleTo(&parent));
    EXPECT_TRUE(navi.KouchinButton()->isEnabled());
    // Taking the dialog away makes this display unable to offer the button. The next SetItemLabour
    // brings the button into line, as it does after the change of display further down.
    navi.fukugouKouchinDialog = nullptr;
    navi.SetItemLabour(block);
    EXPECT_FALSE(navi.KouchinButton()->isEnabled());
    navi.OnKirikae();  // back to the labour-rated display: the labour dialog is always there
    navi.SetItemLabour(block);
    EXPECT_TRUE(navi.KouchinButton()->isEnabled());
}

// The button runs the labour settings dialog on the item's block: a quoted rate typed there comes
// back in the block the view is sent; Cancel sends nothing.
TEST_F(KoujiNaviTest, LabourButtonRunsTheLabourDialogOnTheItemsBlock)
{
    QWidget parent;
    parent.resize(1200, 600);
    parent.show();
    CKoujiNaviWnd navi(&parent, 1200, 0);
    KouchinSetteiRec block{};
    block.ginouQuoted = 150000000;
    navi.SetItem({101, 1, Sjis("幹線設備"), 0, 0});
    navi.SetItemLabour(reinterpret_cast<const unsigned char*>(&block));
    QSignalSpy sent(&navi, &CKoujiNaviWnd::roumuChanged);
    ScriptedDialogs dialogs;

    std::int64_t shown = -1;
    dialogs.Answer([&](QDialog& d) {
        auto* dlg = qobject_cast<CKouchinSetteiDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        // Amounts are held in ten-thousandths, so the stored 150000000 is shown as 15000 and
        // parses back to the same number. Both -1 values mark a cell that was not reached or could
        // not be read.
        shown = ParseCurrencyText(dlg->RowsGrid()->GetCellValue(1, 1).toStdString()).value_or(-1);
        d.reject();
    });
    navi.OnKouchinSettei();
    EXPECT_EQ(shown, 150000000);
    QTest::qWait(30);
    EXPECT_EQ(sent.count(), 0);

    dialogs.Answer([&](QDialog& d) {
        CSpreadSheet* g = qobject_cast<CKouchinSetteiDlg*>(&d)->RowsGrid();
        g->SetCurrentCol(1);
        g->SetCurrentRow(1);
        g->SetEditMode(true);
        ASSERT_TRUE(g->GetEditMode());
        QTest::keyClicks(g->EditorWidget(), QStringLiteral("18000"));
        // Return ends the editing and puts the typed 18000 into the cell before OK is pressed. It
        // comes back in the block as 18000 x 10000 = 180000000.
        QTest::keyClick(g->EditorWidget(), Qt::Key_Return);
        Press(d, 1);
    });
    navi.OnKouchinSettei();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.count() == 1; }, 5000));
    KouchinSetteiRec after{};
    std::memcpy(&after, navi.RoumuBlock(), sizeof after);
    EXPECT_EQ(Val(after.ginouQuoted), 180000000);
}

TEST_F(KoujiNaviTest, Grab)
{
    QWidget parent;
    parent.resize(1200, 100);
    KoujiJouhouRec header{};
    CopySjisField(header.koujiMei1, Sjis("本社ビル電気設備工事"));
    header.mitsumoriGoukei1 = 12345670000;
    CKoujiNaviWnd navi(&parent, 1200, 1);
    navi.SetJobHeader(&header);
    navi.SetItem({101, 1, Sjis("幹線設備"), 50000000, 0});
    unsigned char block[kRoumuBlockSize] = {};
    const std::int64_t ginou = 180000000, futsuu = 150000000;
    std::memcpy(block + 58, &ginou, 8);
    std::memcpy(block + 21, &futsuu, 8);
    navi.SetItemLabour(block);
    // 12345670000 ten-thousandths are 1234567, shown with separators and without decimals.
    EXPECT_EQ(CKoujiNaviWnd::TotalText(12345670000), "1,234,567");
    const QString path = QCoreApplication::applicationDirPath() + "/grab_navi.png";
    EXPECT_TRUE(navi.grab().save(path));
}

}  // namespace

TEST_F(SekisanViewTest, CsvOutputWritesTheJobIntoTheChosenFolderOnlyOnOk)
{
    auto view = OpenView(MakeJob(0, 1, "JOBCSV0000001"));
    const std::filesystem::path out = dataFolder() / "csv";
    std::filesystem::create_directories(out);
    {
        // The scope takes the first script away before the second one is set up, so the refusing
        // answer cannot meet the second run.
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        // True means the command was dealt with, not that a file was written: cancelling returns
        // it as well. The missing file is what shows the cancel.
        EXPECT_TRUE(view->OnCommand(kCmdCsv));
    }
    EXPECT_FALSE(std::filesystem::exists(out / "JOBCSV0000001.CSV"));
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CCsvShuturyokuDlg&>(d);
        dlg.ShowFolder(QString::fromStdString(out.string()));
        Press(dlg, 1);
    });
    // The folder was put into the dialog by the script, and the file takes its name from the job.
    // Its content is searched for the job name in Shift_JIS bytes, since the file is not written
    // in UTF-8.
    EXPECT_TRUE(view->OnCommand(kCmdCsv));
    const auto bytes = ReadWholeFile(out / "JOBCSV0000001.CSV");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(bytes->find(Sjis("本社ビル電気設備工事")), std::string::npos);
    EXPECT_TRUE(messages.Messages().empty());
}
