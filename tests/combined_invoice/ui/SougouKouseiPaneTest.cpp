// The composition pane and dialog 337 as a user meets them (buttons and cells clicked through the
// event loop, questions answered by script), and the navigator.
#include "support/PackedValue.h"
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouNaviLayout.h"
#include "combined_invoice/ui/MitsumoriToridashiDlg.h"
#include "combined_invoice/ui/SougouIds.h"
#include "combined_invoice/ui/SougouKouseiPane.h"
#include "combined_invoice/ui/SougouNaviWnd.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "support/KoujiFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

using namespace SougouIds;

namespace {

// Amounts are kept in ten-thousandths of a yen: Y(300) is 3,000,000. Y(1234567) is 12,345,670,000,
// which no longer fits 32 bits, hence the 64-bit type.
constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }
constexpr const char* kInvoice = "SOUGOUSEIKYUU";
constexpr int kCustomer = 7;

// SetUp writes one invoice header in memory and three estimates on disk, Open builds the pane over
// them, and the click helpers drive it. The pane's signals land in changes, modes and openedKey,
// so a test can check what was reported as well as what the cells show.
class SougouKouseiPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        header = fixture::Header(kInvoice, 0, "総合請求テスト", "", "", "S-1", 2);
        header.tokuisakiCode = kCustomer;
        header.mitsumoriGoukei1 = Y(1234567);
        // Two records with a gap between their row numbers: the expected line count of a taken job
        // is 4 (the highest row number), not 2, while kousuu adds up to 15000 + 5000 = 20000.
        std::vector<SoukatuGyouRec> summary(2);
        summary[0].kind = kSoukatuKoumoku;
        summary[0].rowNumber = 1;
        summary[0].kousuu = 15000;
        summary[1].kind = kSoukatuKoumoku;
        summary[1].rowNumber = 4;
        summary[1].kousuu = 5000;
        Estimate("EST0000000001", 101, {2024, 4, 1}, "電灯設備工事", summary);
        Estimate("EST0000000002", 102, {2024, 5, 1}, "動力設備工事", summary);
        Estimate("EST0000000003", 103, {2024, 6, 1}, "弱電設備工事", summary);
    }

    // Puts one estimate on disk in its three places: the job header, the ledger row and the SSK
    // summary records. All three must carry the same file name. A failed ASSERT leaves only this
    // helper, but googletest then skips the test body because SetUp had a fatal failure.
    void Estimate(const char* file, std::int64_t code, PackedDate made, const char* name,
                  const std::vector<SoukatuGyouRec>& summary)
    {
        // The file name must have 13 characters, since its last one, file[12], makes the number:
        // EST0000000002 gives "M-2".
        KoujiJouhouRec h = fixture::Header(file, 0, name, "", (std::string("M-") + file[12]).c_str(), "");
        h.koujiCode = code;
        h.tokuisakiCode = kCustomer;
        h.mitsumoriSakusei = made;
        h.mitsumoriGoukei1 = Y(code * 1000);
        // Only job 102 gets the other tax mode, so the tax column can be seen to differ: 内税込 for
        // it, 税あり for job 101.
        h.zeiMode = code == 102 ? 2 : 1;
        ASSERT_TRUE(fixture::WriteHeader(h));
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec row;
        row.key = code;
        CopySjisField(row.fileName, file);
        row.tokuisakiCode = kCustomer;
        row.mitsumoriSakusei = made;
        // The ledger name is deliberately not the header's name; the cells later show the
        // header's, which proves where the pane takes it from.
        CopySjisField(row.kenmei1, "x");
        ASSERT_TRUE(db.WriteDaityou(row));
        db.Close();
        CKoujiFile ssk;
        ASSERT_TRUE(ssk.Open(KoujiFileKind::SSK, kKoujiRewrite, file, kKoujiFolderMitsumori));
        for (const SoukatuGyouRec& r : summary) ASSERT_TRUE(ssk.WriteRaw165(&r));
        ASSERT_TRUE(ssk.Close());
    }

    // The pane has no parent, so the returned pointer owns it. It works on the fixture's header by
    // pointer and its signals write to fixture members; both outlive it because the pane is a
    // local of the test body.
    std::unique_ptr<CSougouKouseiPane> Open()
    {
        auto pane = std::make_unique<CSougouKouseiPane>(nullptr, &header, kCustomer,
                                                        Utf8ToCp932("株式会社テスト電気").value());
        QObject::connect(pane.get(), &CSougouKouseiPane::rowsChanged, [this] { ++changes; });
        QObject::connect(pane.get(), &CSougouKouseiPane::modeRequested, [this](int mode, const SougouKouseiRec* job) {
            modes.push_back(mode);
            // A mode request may come without a job; the key is then 0.
            openedKey = job ? job->lineKey : 0;
        });
        pane->resize(900, 600);
        pane->Show(true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return pane;
    }

    static void Click(CPaneButton* b)
    {
        ASSERT_NE(b, nullptr);
        // The button sends its command 10 ms after the release: wait for it, however busy the
        // machine (the pane's own handler runs before the spy's).
        QSignalSpy sent(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        // The wait counts only signals that arrive while it runs. If the command already went out
        // during the click, waiting would use up the ten seconds and fail.
        if (sent.isEmpty()) {
            EXPECT_TRUE(sent.wait(10000));
        }
    }
    // The grid reports the cell in screen coordinates, while the event goes to the viewport, so
    // the centre is mapped back. The cell has to be on screen, and the arguments are column first,
    // then row.
    static void ClickCell(CSpreadSheet* g, int col, int row)
    {
        QWidget* vp = g->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(col, row).center()));
    }
    static void DoubleClickCell(CSpreadSheet* g, int col, int row)
    {
        QWidget* vp = g->View()->viewport();
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(col, row).center()));
    }
    // Selects whole rows a to b: -1 as the column stands for all columns. Both corners must be set
    // before the select action runs, and block mode is on only around that action.
    static void SelectRows(CSougouKouseiPane& p, int a, int b)
    {
        p.Grid()->SetCurrentCol(-1);
        p.Grid()->SetCurrentRow(a);
        p.Grid()->SetBlockEndCol(-1);
        p.Grid()->SetBlockEndRow(b);
        p.Grid()->SetBlockMode(true);
        p.Grid()->RunAction(CSpreadSheet::ActionSelectBlock);
        p.Grid()->SetBlockMode(false);
    }
    // Takes the estimates of the dialog's rows in, through dialog 337 opened by the button.
    void TakeIn(CSougouKouseiPane& p, std::vector<int> rows)
    {
        // The answer is queued before the click because the dialog runs inside it: Click returns
        // only after the dialog has closed and the rows are in.
        dialogs.Answer([rows](QDialog& d) {
            auto* g = Child<CSpreadSheet>(&d, kToridashiGrid);
            ASSERT_NE(g, nullptr);
            for (int r : rows) ClickCell(g, 1, r);
            Press(d, 2);
        });
        Click(p.Button(kToridashi));
    }
    static QString Cell(CSougouKouseiPane& p, int col, int row) { return p.Grid()->GetCellValue(col, row); }
    // Looks the job's key up in the directory of the invoice's SEI file and tells whether its
    // entry carries the deleted mark. A missing file or key also gives false, so false means "not
    // marked", not "present".
    bool Marked(std::int32_t key)
    {
        CKoujiFileReader reader;
        std::vector<KoujiDirEntry> entries(1000);
        if (reader.Open(KoujiFileKind::SEI, KoujiFolder(kKoujiFolderSeikyuu) / kInvoice)) reader.LoadDirectory(entries.data());
        for (const KoujiDirEntry& e : entries)
            if (e.key == key) return e.deleted == kKoujiDeletedMark;
        return false;
    }
    void Grab(QWidget& w, const char* name)
    {
        // Lets pending paints and layout happen first, so the picture shows the current state.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
    }

    KoujiJouhouRec header;
    ScriptedDialogs dialogs;
    int changes = 0;
    std::vector<int> modes;
    std::int32_t openedKey = 0;
};

TEST_F(SougouKouseiPaneTest, TakesEstimatesInThroughTheDialogAndOpensAJob)
{
    auto p = Open();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("総合請求の構成"));
    EXPECT_EQ(p->Grid()->GetMaxRows(), 100);
    EXPECT_EQ(p->Grid()->GetMaxCols(), 15);
    EXPECT_EQ(p->Grid()->GetColWidth(6), 0);
    EXPECT_EQ(p->Button(kOpenJob)->toolTip(), QStringLiteral("請求する工事内容の画面に移る"));
    ASSERT_EQ(p->EstimateList().size(), 3u);

    TakeIn(*p, {1, 2});
    // The signal comes once per estimate taken in, not once per visit to the dialog.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Cell(*p, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(Cell(*p, 2, 1), QStringLiteral("電灯設備工事"));
    EXPECT_EQ(Cell(*p, 4, 1), QStringLiteral("2024/04/01"));
    EXPECT_EQ(Cell(*p, 5, 1), QStringLiteral("税あり"));
    EXPECT_EQ(Cell(*p, 5, 2), QStringLiteral("内税込"));
    SougouKouseiRec rec;
    ASSERT_EQ(p->GetRow(1, &rec), 1);
    // Row numbers 1 and 4 give 4 lines, and the sale is the header's total, code 101 times 1000
    // yen.
    EXPECT_EQ(Val(rec.lineCount), 4);
    EXPECT_EQ(Val(rec.kousuu), 20000);
    EXPECT_EQ(Val(rec.sale), Y(101000));
    EXPECT_EQ(Cell(*p, 13, 1), QStringLiteral("101"));  // the hidden job code

    // The same estimate again: refused with its message.
    TakeIn(*p, {2});
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "同じ工事見積が既に入っています。");
    EXPECT_EQ(changes, 2);

    // Double-clicking an empty row takes into that row; the dialog stands where it was left.
    const QPoint left = p->DialogState().position;
    dialogs.Answer([left](QDialog& d) {
        EXPECT_EQ(d.pos(), left);
        ClickCell(Child<CSpreadSheet>(&d, kToridashiGrid), 2, 3);
        Press(d, 2);
    });
    // The double click itself opens the dialog, so the script above has to be in place already.
    DoubleClickCell(p->Grid(), 2, 5);
    EXPECT_EQ(Cell(*p, 2, 5), QStringLiteral("弱電設備工事"));
    // The number column counts jobs, not rows: rows 3 and 4 are empty, so the job in row 5 is
    // number 3.
    EXPECT_EQ(Cell(*p, 1, 5), QStringLiteral("3"));
    EXPECT_EQ(Val(p->DialogState().activeRow), 3);

    // 工事を開く on a job row opens its lines; 請求総括に移行 asks for the summary.
    ClickCell(p->Grid(), 2, 2);
    Click(p->Button(kOpenJob));
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], 3);
    EXPECT_EQ(openedKey, Val(p->Model().Row(2).lineKey));
    ClickCell(p->Grid(), 2, 3);  // an empty row opens nothing
    Click(p->Button(kOpenJob));
    // Click waits for the button's command even when nothing follows from it, so an unchanged
    // count here is a real result and not one read too early.
    EXPECT_EQ(modes.size(), 1u);
    Click(p->Button(kToSoukatsu));
    EXPECT_EQ(modes.back(), 2);
    Grab(*p, "SougouKouseiPane");
}

TEST_F(SougouKouseiPaneTest, DeleteEraseAndRestoreAskFirstAndKeepTheLines)
{
    auto p = Open();
    TakeIn(*p, {1, 2, 3});
    // The keys are noted now because the rows shift below; a key stays with its job.
    const std::int32_t k2 = p->Model().Row(2).lineKey, k3 = p->Model().Row(3).lineKey;

    SelectRows(*p, 2, 3);
    messages.QueueAnswer(IDNO);
    Click(p->Button(kDelete));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "選択した 2 行目から 3 行目までを削除しますか？");
    EXPECT_EQ(Val(messages.Messages()[0].caption), "削除の確認");
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("動力設備工事"));
    EXPECT_FALSE(Marked(k2));

    SelectRows(*p, 2, 2);
    messages.QueueAnswer(IDYES);
    Click(p->Button(kDelete));
    EXPECT_EQ(Val(messages.Messages().back().text), "選択した 2 行目を削除しますか？");
    // The job below moves up and is renumbered.
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("弱電設備工事"));
    EXPECT_EQ(Cell(*p, 1, 2), QStringLiteral("2"));
    // Deleting only marks the entry in the file, which is what lets restore bring the job back
    // with its lines.
    EXPECT_TRUE(Marked(k2));
    Click(p->Button(kRestore));
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("動力設備工事"));
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("弱電設備工事"));
    EXPECT_FALSE(Marked(k2));
    // Preset to true, so the false below must come from the pane: one restore uses up what was
    // deleted.
    bool enabled = true;
    p->CommandState(kRestore, enabled);
    EXPECT_FALSE(enabled);

    SelectRows(*p, 3, 3);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(kMenuErase);
    EXPECT_EQ(Val(messages.Messages().back().text), "選択した 3 行を消去しますか？");
    EXPECT_EQ(Val(messages.Messages().back().caption), "消去の確認");
    EXPECT_EQ(Cell(*p, 2, 3), QString());
    EXPECT_TRUE(Marked(k3));
    p->HandleCommand(kMenuRestore);
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("弱電設備工事"));

    // Empty rows are deleted without a question.
    const std::size_t asked = messages.Messages().size();
    SelectRows(*p, 10, 12);
    Click(p->Button(kDelete));
    EXPECT_EQ(messages.Messages().size(), asked);

    // The lines of a restored job are there to read.
    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load(kInvoice, k2));
    // The last line is 4, as in the estimate's summary, so delete and restore left the lines at
    // their row numbers.
    EXPECT_EQ(lines.LastLine(), 4);
}

TEST_F(SougouKouseiPaneTest, MoveByButtonAndClickAndInsert)
{
    auto p = Open();
    TakeIn(*p, {1, 2, 3});
    ClickCell(p->Grid(), 2, 1);
    Click(p->Button(kMove));
    EXPECT_TRUE(p->MoveMode());
    ClickCell(p->Grid(), 2, 3);
    EXPECT_FALSE(p->MoveMode());
    // Moving row 1 to row 3 shifts the jobs between up by one: 1, 2, 3 becomes 2, 3, 1.
    EXPECT_EQ(Cell(*p, 2, 1), QStringLiteral("動力設備工事"));
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("電灯設備工事"));
    EXPECT_EQ(Cell(*p, 1, 3), QStringLiteral("3"));

    ClickCell(p->Grid(), 2, 2);
    Click(p->Button(kInsert));
    EXPECT_EQ(Cell(*p, 2, 2), QString());
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("弱電設備工事"));
    // The inserted empty row 2 is not counted, so the job pushed down to row 4 keeps number 3.
    EXPECT_EQ(Cell(*p, 1, 4), QStringLiteral("3"));
    // A cell edit never starts.
    ClickCell(p->Grid(), 2, 1);
    QTest::keyClick(p->Grid()->View(), Qt::Key_F2);
    EXPECT_FALSE(p->Grid()->GetEditMode());
    EXPECT_EQ(Cell(*p, 2, 1), QStringLiteral("動力設備工事"));
}

// A "no" to deleting still drops the block; an erase from the menu leaves a move going on.
TEST_F(SougouKouseiPaneTest, ANoDropsTheBlockAndAnEraseKeepsAMove)
{
    auto p = Open();
    TakeIn(*p, {1, 2, 3});
    SelectRows(*p, 2, 3);
    messages.QueueAnswer(IDNO);
    Click(p->Button(kDelete));
    EXPECT_FALSE(p->Grid()->IsBlockSelected());
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("動力設備工事"));

    ClickCell(p->Grid(), 2, 1);
    Click(p->Button(kMove));
    ASSERT_TRUE(p->MoveMode());
    // Selecting rows from code is not taken as the click on the move's target; only the later
    // ClickCell ends the move.
    SelectRows(*p, 3, 3);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(kMenuErase);
    EXPECT_EQ(Cell(*p, 2, 3), QString());
    EXPECT_TRUE(p->MoveMode());
    ClickCell(p->Grid(), 2, 3);
    EXPECT_FALSE(p->MoveMode());
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("電灯設備工事"));
}

TEST_F(SougouKouseiPaneTest, DialogGrab)
{
    auto p = Open();
    dialogs.Answer([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("工事見積の取り出し"));
        EXPECT_EQ(Child<QWidget>(&d, kToridashiGrid) != nullptr, true);
        d.resize(640, 420);
        Grab(d, "MitsumoriToridashiDlg");
        Press(d, 2);
    });
    Click(p->Button(kToridashi));
}

TEST(SougouNaviTest, AmountsAndMethod)
{
    // -1,234,567.8 yen loses its fraction toward zero; rounding or flooring would give -1,234,568.
    EXPECT_EQ(SougouNaviAmountText(-12345678000), "-1,234,567");
    EXPECT_EQ(SougouNaviAmountText(Y(999)), "999");
    EXPECT_EQ(std::string(SougouNaviMethodText(2)), "単体計算");
    EXPECT_EQ(std::string(SougouNaviMethodText(0)), "歩掛計算");

    SougouNaviTextWidths t{40, 50, 150, 60};
    const SougouNaviLayout wide = ComputeSougouNaviLayout(t, 800, 60, 25);
    const SougouNaviLayout narrow = ComputeSougouNaviLayout(t, 600, 60, 25);
    EXPECT_EQ(Val(wide.name.left), 46);
    // The width follows the first text width: 6 * 40 + 14 - 4 = 250. At a window width of 600 it
    // is 5 less, 245.
    EXPECT_EQ(wide.name.Width(), 6 * 40 + 14 - 4);
    EXPECT_EQ(narrow.name.Width(), wide.name.Width() - 5);
    EXPECT_EQ(Val(wide.total.left), wide.name.right + 50 + 9 + 2);
    EXPECT_EQ(Val(wide.itemName.left), Val(wide.name.left));
    EXPECT_GT(Val(wide.itemName.top), Val(wide.name.bottom));
    EXPECT_EQ(Val(wide.method.top), Val(wide.total.top));
    EXPECT_EQ(wide.method.Width(), 60 + 10 - 4);
}

TEST(SougouNaviTest, ShowsNamesTotalsAndMethod)
{
    QWidget host;
    host.resize(1100, 200);
    CSougouNaviWnd nav(&host, 1100, 2);
    // Qt does not count a new child of an unshown parent as hidden, so this shows that the window
    // hides itself. That is why nav.show() is called as well as host.show().
    EXPECT_TRUE(nav.isHidden());
    EXPECT_TRUE(nav.MethodPair());
    KoujiJouhouRec h = fixture::Header("INV0000000001", 2, "総合請求の名前", "", "", "");
    h.mitsumoriGoukei1 = Y(1);
    h.mitsumoriGoukei2 = Y(1234567);
    nav.SetHeader(h);
    // With method 2 the second total of the header is used; the first is set to 1 yen so that a
    // mix-up would show.
    EXPECT_EQ(nav.Total(), Y(1234567));
    nav.SetTotal(Y(7654321), 0);
    EXPECT_EQ(nav.Total(), Y(7654321));
    SougouKouseiRec job;
    job.lineKey = 5;
    job.sale = Y(300);
    CopySjisField(job.name1, Utf8ToCp932("電灯設備工事").value());
    nav.SetItem(job);
    EXPECT_EQ(nav.ItemTotal(), Y(300));
    GoukeiKingakuRec t;
    t.amount[0] = Y(1);
    t.amount[2] = Y(2);
    nav.SetItemTotal(t);
    // For the same reason the item total comes from amount[2], not amount[0], and replaces the
    // job's own sale of 300.
    EXPECT_EQ(nav.ItemTotal(), Y(2));
    nav.show();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    EXPECT_TRUE(nav.grab().save(QCoreApplication::applicationDirPath() + "/grab_SougouNaviWnd.png"));
    nav.ClearItem();
    EXPECT_EQ(nav.ItemKey(), 0);

    // The same header under method 0 gives the first total.
    CSougouNaviWnd bugake(&host, 800, 0);
    bugake.SetHeader(h);
    EXPECT_EQ(bugake.Total(), Y(1));
}

}  // namespace
