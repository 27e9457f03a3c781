/*
 * Drives the CSekisanKanriView work area by command and checks the mode it lands in, the dialogs
 * it opens and the work area it asks for. Dialogs run inside the command that opens them, so their
 * answers are queued with ScriptedDialogs first and the results are read after the command
 * returns. Records come from the fixture's helpers and have to be stored before the view or the
 * search dialog reads them. The combo test uses neither records nor fixture, just a parent widget.
 */
#include <QApplication>
#include <QPrintDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "common/ui/SpreadSheet.h"
#include "ids/LedgerIds.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/KoujiKensakuDlg.h"
#include "ledger/ui/LedgerUiFixture.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriView.h"
#include "ledger/ui/ShubetuCombo.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/ScriptedDialogs.h"

using namespace LedgerIds;

namespace {

class SekisanKanriViewTest : public LedgerUiTest {
protected:
    // The parameter travels in doc.value and picks the starting mode: 0 opens in mode 1, the
    // cabinet, and 1 in mode 2, the list. OnInitialUpdate is called by hand after show(), and the
    // view is not ready to be checked before it.
    std::unique_ptr<CSekisanKanriView> Open(int param = 0)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaSekisanKanri;
        doc.value = param;
        auto view = std::make_unique<CSekisanKanriView>(doc);
        view->resize(1000, 700);
        view->show();
        view->OnInitialUpdate();
        return view;
    }
};

TEST_F(SekisanKanriViewTest, ModesAndTheCommandsTheyEnable)
{
    const std::int64_t cab = AddCabinet("本社");
    AddDrawer(cab, 0, "一般");
    auto view = Open();
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_TRUE(view->Cabinet()->isVisible());
    for (int id : {kCmdNendoHokan, kCmdNendoFukugen, kCmdShuukei, kCmdShuukeiOwari}) EXPECT_TRUE(view->IsCommandEnabled(id));

    // Opening a drawer shows its list; the backup commands go grey.
    view->Cabinet()->OpenDrawer(1);
    // QTRY_COMPARE keeps the event loop running until the mode matches, so a switch that arrives
    // through a queued event passes too. The plain checks below depend on this wait.
    QTRY_COMPARE(view->Mode(), 2);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(view->List()->Drawer().name)), "一般");
    EXPECT_FALSE(view->Cabinet()->isVisible());
    EXPECT_FALSE(view->IsCommandEnabled(kCmdNendoHokan));
    EXPECT_FALSE(view->IsCommandEnabled(kCmdNendoFukugen));

    view->OnCommand(kCmdShuukeiOwari);  // outside mode 3: nothing
    EXPECT_EQ(view->Mode(), 2);
    view->OnCommand(kCmdShuukei);
    EXPECT_EQ(view->Mode(), 3);
    EXPECT_FALSE(view->IsCommandEnabled(kCmdNendoHokan));
    view->OnCommand(kCmdShuukei);  // in mode 3: nothing
    EXPECT_EQ(view->Mode(), 3);
    // Had the repeated command been taken, 3 would have been noted as the previous mode and the
    // end command below could not get back to 2.
    EXPECT_EQ(view->PreviousMode(), 2);
    view->OnCommand(kCmdShuukeiOwari);
    EXPECT_EQ(view->Mode(), 2);
    view->OnCommand(kCmdCabinetModoru);
    EXPECT_EQ(view->Mode(), 1);

    // The backup wizard, category 6, only in mode 1.
    ScriptedDialogs dialogs;
    dialogs.Answer(QDialog::Rejected);
    view->OnCommand(kCmdNendoHokan);
    // ASSERT, because Titles()[0] on the next line would index an empty list.
    ASSERT_EQ(dialogs.Titles().size(), 1);
    EXPECT_EQ(dialogs.Titles()[0], "年度別積算データの保管");
    EXPECT_TRUE(view->OnCommand(kCmdFileSave));
}

// プリンタの設定 sets up the application's printer, the one the aggregation printout prints on.
TEST_F(SekisanKanriViewTest, PrinterSetupWorksOnTheApplicationsPrinter)
{
    auto view = Open();
    ScriptedDialogs dialogs;
    QPrinter* shown = nullptr;
    dialogs.Answer([&](QDialog& d) {
        // The cast gives null for another dialog class, which leaves shown null for the ASSERT
        // below. The pointer is kept past the dialog's life because it is compared, not
        // dereferenced; equal addresses prove it is the same printer and not a copy.
        if (auto* p = qobject_cast<QPrintDialog*>(&d)) shown = p->printer();
        d.reject();
    });
    EXPECT_TRUE(view->OnCommand(kCmdPrinterSetup));
    EXPECT_EQ(dialogs.Titles(), QStringList{QStringLiteral("プリンタの設定")});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, CInsatsuPrinter::App().Printer());
}

TEST_F(SekisanKanriViewTest, ReturningFromAJobShowsTheList)
{
    auto view = Open(1);
    // No drawer was opened or even added here, so the mode follows from the parameter alone.
    EXPECT_EQ(view->Mode(), 2);
    EXPECT_EQ(view->MenuSpec()[0].text, "積算管理の終了");
}

TEST(ShubetuComboTest, ModesOfferTheirKinds)
{
    struct Case {
        int mode;
        QStringList items;
    } cases[] = {{0, {"見積", "請求", "総合請求"}}, {1, {"見積", "請求"}}, {2, {}}};
    for (const Case& c : cases) {
        QWidget parent;
        auto* combo = new CShubetuCombo;
        ASSERT_TRUE(combo->Create(c.mode, QRect(0, 0, 100, 20), &parent, 1700));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, c.items) << c.mode;
        EXPECT_EQ(combo->GetSelectedKind(), -1);
        combo->SelectKind(1);
        EXPECT_EQ(combo->GetSelectedKind(), c.mode <= 1 ? 1 : -1);
        combo->SelectKind(2);
        // Selecting a kind the mode lacks leaves the selection as it was. Mode 1 has no kind 2 and
        // keeps the 1 chosen above; mode 2 has no items and stays at -1.
        EXPECT_EQ(combo->GetSelectedKind(), c.mode == 0 ? 2 : c.mode == 1 ? 1 : -1);
    }
}

class KoujiKensakuDlgTest : public LedgerUiTest {};

TEST_F(KoujiKensakuDlgTest, SearchListsHitsAndADoubleClickOpensTheChosenSide)
{
    const std::int64_t cab = AddCabinet("本社");
    const int customer = AddCustomer("山田電気");
    const std::int64_t drawer = AddDrawer(cab, 0, "山田様", customer);
    AddJob(drawer, "工場照明", 2023, {2023, 5, 1}, {}, customer);
    const std::int64_t both = AddJob(drawer, "事務所空調", 2024, {2024, 5, 1}, {2024, 6, 1}, customer, 2);
    // Neither drawer + 5 nor customer + 9 was added, so looking up the names must fail and give
    // the placeholder texts. The search still has to list the job.
    AddJob(drawer + 5, "迷子の工事", 2024, {1990, 5, 1}, {}, customer + 9);

    auto view = std::make_unique<CSekisanKanriView>(WorkAreaDoc{kWorkAreaSekisanKanri, 0, 0, {}});
    view->OnInitialUpdate();
    int openedKind = 0;
    std::int64_t openedKey = 0;
    WorkAreaHandOver handOver;
    // The view asks for another work area by signal, so the request is caught here. Both searches
    // below share these variables.
    QObject::connect(view.get(), &WorkAreaView::workAreaRequested,
                     [&](int kind, std::optional<std::int64_t> key, WorkAreaHandOver h) {
                         openedKind = kind;
                         openedKey = key.value_or(0);
                         handOver = h;
                     });

    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CKoujiKensakuDlg&>(d);
        // Year 0 sets no limit: the jobs of 2023 and 2024 are all among the three hits.
        SetText(d, 1443, QStringLiteral("0"));
        Press(d, 1505);
        // A failed ASSERT inside the lambda leaves the lambda, not the test.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "検索結果");
        EXPECT_EQ(messages.Messages()[0].text, "3件の工事がみつかりました。");
        EXPECT_EQ(Child<QLabel>(&d, 1506)->text(), "検索数: 3件");
        CSpreadSheet& g = *dlg.Sheet();
        // Later years come first. Rows 1 and 2 are both of 2024 and their order is not fixed here,
        // which is why the loop below finds its job by name.
        EXPECT_EQ(g.GetCellValue(2, 1), "2024");
        EXPECT_EQ(g.GetCellValue(2, 3), "2023");
        int lost = 0;
        for (int r = 1; r <= 3; ++r) {
            if (g.GetCellValue(1, r) != "迷子の工事") continue;
            lost = r;
            EXPECT_EQ(g.GetCellValue(3, r), "（不明、登録なし）");
            EXPECT_EQ(g.GetCellValue(4, r), "見積");  // 1990 is no date
            EXPECT_EQ(g.GetCellValue(5, r), "（不明）");
            EXPECT_EQ(g.GetCellValue(6, r), "（不明）");
        }
        // Without this check the loop would pass silently if the job were not listed at all.
        EXPECT_NE(lost, 0);

        // A search with no hit says so and empties the grid.
        SetText(d, 1504, QStringLiteral("ありえない"));
        Press(d, 1505);
        EXPECT_EQ(messages.Messages().back().text, "検索条件に合致する工事は見つかりませんでした。");
        EXPECT_EQ(g.GetCellValue(1, 1), "");

        // Both conditions match on part of a name: 空調 is found within 事務所空調, and 山田 is not a
        // complete stored name either.
        SetText(d, 1504, QStringLiteral("空調"));
        SetText(d, 1445, QStringLiteral("山田"));
        Press(d, 1505);
        ASSERT_EQ(g.GetCellValue(1, 1), "事務所空調");
        EXPECT_EQ(g.GetCellValue(4, 1), "見積/請求");
        EXPECT_EQ(g.GetCellValue(5, 1), "本社");
        EXPECT_EQ(dlg.GetKeyCell(1), both);
        dlg.OnDblClick(2, 1);  // the year column does nothing
        EXPECT_TRUE(d.isVisible());
        dlg.OnDblClick(1, 2);  // an empty row does nothing
        EXPECT_TRUE(d.isVisible());
        // The side chooser opens inside OnDblClick while this callback is still running, so its
        // answer has to be queued here, just before the double-click.
        dialogs.Answer([](QDialog& side) {
            Child<QRadioButton>(&side, 1509)->click();
            Press(side, 1);
        });
        dlg.OnDblClick(1, 1);
    });
    view->OnCommand(kCmdKoujiKensaku);
    EXPECT_EQ(openedKind, kWorkAreaSekisanNyuuryoku);
    EXPECT_EQ(openedKey, both);
    EXPECT_EQ(handOver.side, 1);
    // The 2 given last to AddJob comes back as the row value.
    EXPECT_EQ(handOver.rowValue, 2);
    EXPECT_EQ(handOver.returnFlag, 0);

    // Closing the side chooser without OK opens the quotation side; Enter chooses nothing.
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CKoujiKensakuDlg&>(d);
        SetText(d, 1443, QStringLiteral("2024"));
        SetText(d, 1504, QStringLiteral("事務所"));
        Press(d, 1505);
        dialogs.Answer(QDialog::Rejected);
        // Column 0 opens the job as column 1 did, unlike the year column.
        dlg.OnDblClick(0, 1);
    });
    view->OnCommand(kCmdKoujiKensaku);
    EXPECT_EQ(handOver.side, 0);
    // Cleared because the search before left a kind here, which would hide whether Enter sent a
    // request.
    openedKind = 0;
    dialogs.Answer([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    view->OnCommand(kCmdKoujiKensaku);
    EXPECT_EQ(openedKind, 0);
}

}  // namespace
