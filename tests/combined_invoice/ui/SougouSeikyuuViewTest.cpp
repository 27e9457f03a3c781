// The combined invoice work area as a user meets it: a generated invoice of two jobs opened as the
// ledger opens it, the panes switched by their buttons, the invoice lines and the summary edited
// through the grid and the line commands (questions and dialogs answered by script), the rounding
// command, and the closing that writes everything back.
#include "support/PackedValue.h"
#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QCoreApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouInsatsu.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "combined_invoice/ui/SeikyuuKoujiPane.h"
#include "combined_invoice/ui/SougouIds.h"
#include "combined_invoice/ui/SougouKouseiPane.h"
#include "combined_invoice/ui/SougouNaviWnd.h"
#include "combined_invoice/ui/SougouSeikyuuView.h"
#include "combined_invoice/ui/SougouSoukatsuPane.h"
#include "common/KoujiFile.h"
#include "common/SoukatuGyou.h"
#include "common/ui/CsvShuturyokuDlg.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/print/ui/InsatsuWnd.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/LayoutCatalogue.h"
#include "printing/LayoutEditItem.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "settings/JishaJouhou.h"
#include "settings/ZeiSettei.h"
#include "support/FormPdf.h"
#include "support/InputMethodStandIn.h"
#include "ids/PrintingIds.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "settings/ui/HasuuShoriDlg.h"
#include "support/KoujiFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

using namespace SougouIds;

namespace {

constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }
constexpr const char* kInvoice = "SOUGOUSEIKYUU";
constexpr std::int64_t kInvoiceKey = 900;
constexpr int kCustomer = 7;

// An item line of an estimate's summary: `count` times a per-unit sale and cost.
SoukatuGyouRec Item(int row, const char* name, std::int64_t sale, std::int64_t cost, int count)
{
    SoukatuGyouRec l;
    l.rowNumber = static_cast<std::int16_t>(row);
    l.kind = kSoukatuKoumoku;
    fixture::Set(l.name, name);
    SetRowInt64(l, kSoukatuPerUnit, sale);
    SetRowInt64(l, kSoukatuPerUnit + 8, cost);
    SetRowInt16(l, kSoukatuCount, static_cast<std::int16_t>(count));
    RecalcItemRowAmountsHeld(l);
    return l;
}

SoukatuGyouRec Line(int row, int kind, const char* name, int param = 0)
{
    SoukatuGyouRec l;
    l.rowNumber = static_cast<std::int16_t>(row);
    l.kind = kind;
    fixture::Set(l.name, name);
    SetRowInt32(l, kSoukatuParam, param);
    return l;
}

class SougouSeikyuuViewTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Two estimates of the customer: an item, a 10 % rate expense on it and the 合計.
        for (int i = 1; i <= 2; ++i) {
            SoukatuGyouRec expense = Line(2, kSoukatuKeihi, "諸経費");
            SetRowInt32(expense, kSoukatuKeihiZokusei, kZokuseiRitsuShitei);
            SetRowInt64(expense, kSoukatuKeihiRate, 100000);
            Estimate(i, {Item(1, i == 1 ? "電灯設備" : "動力設備", Y(12340), Y(10000), 1), expense,
                         Line(3, kSoukatuGoukei, "合           計", kSeikyuuGoukei)});
        }
        header = fixture::Header(kInvoice, 0, "総合請求テスト", "", "", "S-1", 2);
        header.koujiCode = kInvoiceKey;
        header.tokuisakiCode = kCustomer;
        ASSERT_TRUE(fixture::WriteHeader(header));
        Ledger(kInvoiceKey, kInvoice);
        SougouKousei kousei;
        kousei.SetInvoice(kInvoice, 0);
        for (const KoujiJouhouRec& e : estimates) ASSERT_NE(kousei.TakeIn(e, 0), 0);
        ASSERT_TRUE(kousei.Save());
        SougouSoukatsu soukatsu;
        soukatsu.SetInvoice(kInvoice);
        soukatsu.Rebuild(kousei);
        ASSERT_TRUE(soukatsu.Save());
        keys[0] = kousei.Row(1).lineKey;
        keys[1] = kousei.Row(2).lineKey;
        // The pass of each job as the estimate left it.
        for (std::int32_t key : keys) {
            SeikyuuKoujiLines lines;
            ASSERT_TRUE(lines.Load(kInvoice, key));
            lines.Recalculate();
            ASSERT_TRUE(lines.Save(kInvoice, key));
        }
    }

    // A folder where the invoice's lines file belongs: the shown job's lines cannot be saved
    // until PutBackLinesFile.
    void BlockLinesFile()
    {
        ASSERT_TRUE(std::filesystem::exists(LinesFile()));
        std::filesystem::rename(LinesFile(), dataFolder() / "SEI.kept");
        std::filesystem::create_directories(LinesFile() / "x");
    }
    void PutBackLinesFile()
    {
        std::filesystem::remove_all(LinesFile());
        std::filesystem::rename(dataFolder() / "SEI.kept", LinesFile());
    }
    static std::filesystem::path LinesFile() { return KoujiFolder(kKoujiFolderSeikyuu) / "SOUGOUSEIKYUU.SEI"; }

    void Ledger(std::int64_t key, const char* file)
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec row;
        row.key = key;
        CopySjisField(row.fileName, file);
        row.tokuisakiCode = kCustomer;
        CopySjisField(row.kenmei1, "x");
        ASSERT_TRUE(db.WriteDaityou(row));
        db.Close();
    }

    void Estimate(int i, const std::vector<SoukatuGyouRec>& summary)
    {
        const std::string file = "EST000000000" + std::to_string(i);
        KoujiJouhouRec h = fixture::Header(file, 0, i == 1 ? "電灯設備工事" : "動力設備工事", "", "M", "");
        h.koujiCode = 100 + i;
        h.tokuisakiCode = kCustomer;
        h.mitsumoriSakusei = {2024, 4, static_cast<std::uint8_t>(i)};
        h.mitsumoriGoukei1 = Y(13574);
        h.jikkouGoukei1 = Y(11000);
        ASSERT_TRUE(fixture::WriteHeader(h));
        Ledger(h.koujiCode, file.c_str());
        CKoujiFile ssk;
        ASSERT_TRUE(ssk.Open(KoujiFileKind::SSK, kKoujiRewrite, file, kKoujiFolderMitsumori));
        for (const SoukatuGyouRec& r : summary) ASSERT_TRUE(ssk.WriteRaw165(&r));
        ASSERT_TRUE(ssk.Close());
        estimates.push_back(h);
    }

    ClosingView<CSougouSeikyuuView> Open(std::int64_t key = kInvoiceKey)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaSougouSeikyuu;
        doc.ledgerKey = key;
        doc.handOver = {2, 0, 1};
        auto view = MakeClosingView<CSougouSeikyuuView>(doc);
        // As the application does: the work area's close runs (it saves, and asks over a failed
        // save) before another work area opens.
        CSougouSeikyuuView* raw = view.get();
        QObject::connect(view.get(), &WorkAreaView::workAreaRequested,
                         [this, raw](int kind, std::optional<std::int64_t>, WorkAreaHandOver) {
                             if (raw->PrepareClose()) requested.push_back(kind);
                         });
        QObject::connect(view.get(), &WorkAreaView::closeRequested, [this] { ++closes; });
        view->resize(1240, 760);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->OnInitialUpdate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->Mode() != 0 || !messages.Messages().empty(); }, 5000));
        return view;
    }

    static void Click(CPaneButton* b)
    {
        ASSERT_NE(b, nullptr);
        QSignalSpy sent(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        if (sent.isEmpty()) {
            EXPECT_TRUE(sent.wait(10000));
        }
    }
    static void DoubleClickCell(CSpreadSheet* g, int col, int row)
    {
        QWidget* vp = g->View()->viewport();
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(col, row).center()));
    }
    static void DoubleClickRowHeader(CSpreadSheet* g, int row)
    {
        QWidget* vp = g->View()->verticalHeader()->viewport();
        const QRect cell = g->CellScreenRect(1, row);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(QPoint(cell.left() - 10, cell.center().y())));
    }
    static void Activate(CSpreadSheet* g, int col, int row)
    {
        g->SetCurrentCol(col);
        g->SetCurrentRow(row);
        g->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Types into a cell as a user does: the edit opens, the text is committed, Enter ends it.
    static void Type(CSpreadSheet* g, int col, int row, const QString& text)
    {
        Activate(g, col, row);
        g->SetEditMode(true);
        ASSERT_TRUE(g->GetEditMode());
        QWidget* editor = g->EditorWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(editor, &e);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static void SelectRows(CSpreadSheet* g, int a, int b)
    {
        g->SetCurrentCol(-1);
        g->SetCurrentRow(a);
        g->SetBlockEndCol(-1);
        g->SetBlockEndRow(b);
        g->SetBlockMode(true);
        g->RunAction(CSpreadSheet::ActionSelectBlock);
        g->SetBlockMode(false);
    }
    void Grab(QWidget& w, const char* name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
    }
    // The job `i` (0 or 1) shown in the invoice-lines pane.
    void OpenJob(CSougouSeikyuuView& v, int i)
    {
        v.SetViewMode(3, v.Kousei()->FindJobByKey(keys[i]));
        ASSERT_EQ(v.Mode(), 3);
    }
    SekisanDaityouRec LedgerRow()
    {
        CSekisanDaityouDb db;
        SekisanDaityouRec row;
        EXPECT_TRUE(db.Open(0));
        EXPECT_EQ(db.ReadDaityou(row, kInvoiceKey), 1);
        db.Close();
        return row;
    }

    // The invoice folder's files as generated, so that each case of a table starts from them.
    static std::map<std::filesystem::path, std::string> SeikyuuFolderFiles()
    {
        std::map<std::filesystem::path, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(KoujiFolder(kKoujiFolderSeikyuu)))
            if (e.is_regular_file()) files[e.path()] = ReadWholeFile(e.path()).value_or("");
        return files;
    }
    static void PutBack(const std::map<std::filesystem::path, std::string>& files)
    {
        for (const auto& [path, bytes] : files) ASSERT_TRUE(WriteFileAtomic(path, bytes));
    }
    // 削除 of every job in 工事構成 (はい), then 復活.
    void DeleteEveryJobAndRestore(CSougouSeikyuuView& v)
    {
        Click(v.Soukatsu()->Button(kToKousei));
        CSougouKouseiPane* k = v.Kousei();
        SelectRows(k->Grid(), 1, 2);
        messages.QueueAnswer(IDYES);
        Click(k->Button(kDelete));
        ASSERT_EQ(Val(k->Model().Row(1).kind), kSougouEmpty);
        Click(k->Button(kRestore));
        ASSERT_EQ(Val(k->Model().Row(2).lineKey), keys[1]);
    }

    KoujiJouhouRec header;
    std::vector<KoujiJouhouRec> estimates;
    std::int32_t keys[2] = {};
    ScriptedDialogs dialogs;
    std::vector<int> requested;
    int closes = 0;
};

TEST_F(SougouSeikyuuViewTest, OpensOnTheCompositionAndSwitchesPanesByTheirButtons)
{
    auto v = Open();
    ASSERT_EQ(v->Mode(), 1);
    EXPECT_TRUE(v->windowTitle().endsWith(QStringLiteral(" ［請求作業中］")));
    EXPECT_EQ(v->Kousei()->Grid()->GetCellValue(2, 2), QStringLiteral("動力設備工事"));
    Grab(*v, "SougouSeikyuuView_mode1");

    Click(v->Kousei()->Button(kToSoukatsu));
    ASSERT_EQ(v->Mode(), 2);
    CSpreadSheet* s = v->Soukatsu()->Grid();
    EXPECT_EQ(s->GetCellValue(1, 1), QStringLiteral("1 電灯設備工事"));
    EXPECT_EQ(s->GetCellValue(4, 1), QStringLiteral("13574"));  // 12,345 and 10 % of it
    EXPECT_EQ(s->GetCellValue(1, 3).trimmed(), QStringLiteral("合           計"));
    EXPECT_EQ(s->GetCellValue(4, 3), QStringLiteral("27148"));
    EXPECT_FALSE(v->IsCommandEnabled(kCmdToSummary));

    // The row header of a job row opens its lines (20036).
    DoubleClickRowHeader(s, 2);
    ASSERT_EQ(v->Mode(), 3);
    CSeikyuuKoujiPane* p = v->Seikyuu();
    EXPECT_EQ(p->GetShownKey(), keys[1]);
    EXPECT_TRUE(p->windowTitle().startsWith(QStringLiteral("請求工事 - [2 動力設備工事")));
    EXPECT_EQ(p->Grid()->GetCellValue(1, 1), QStringLiteral("動力設備"));
    EXPECT_EQ(p->Grid()->GetCellValue(2, 1), QStringLiteral("1"));
    EXPECT_EQ(p->Grid()->GetCellValue(3, 1), QStringLiteral("式"));
    EXPECT_EQ(p->Grid()->GetCellValue(4, 2), QStringLiteral("1234"));
    EXPECT_EQ(p->TotalText(0), QStringLiteral("13,574"));
    EXPECT_EQ(Val(v->Navi()->ItemKey()), keys[1]);

    // 32773 takes the shown job to the summary; 請求工事に移る comes back to it.
    ASSERT_TRUE(v->IsCommandEnabled(kCmdToSummary));
    v->OnCommand(kCmdToSummary);
    ASSERT_EQ(v->Mode(), 2);
    EXPECT_EQ(v->Navi()->ItemKey(), 0);
    Click(v->Soukatsu()->Button(kToSeikyuu));
    ASSERT_EQ(v->Mode(), 3);
    EXPECT_EQ(p->GetShownKey(), keys[1]);
    Click(p->Button(kToKousei));
    EXPECT_EQ(v->Mode(), 1);

    // 32882 goes back to the ledger.
    v->OnCommand(kCmdEnd);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], kWorkAreaSekisanKanri);
}

TEST_F(SougouSeikyuuViewTest, LinesAreEditedByColumnAndKind)
{
    auto v = Open();
    OpenJob(*v, 0);
    CSeikyuuKoujiPane* p = v->Seikyuu();
    CSpreadSheet* g = p->Grid();

    // A count recomputes the item, the expense, the job's boxes, its composition row and the summary.
    Type(g, 2, 1, QStringLiteral("3"));
    EXPECT_EQ(g->GetCellValue(4, 1), QStringLiteral("37020"));
    EXPECT_EQ(g->GetCellValue(4, 2), QStringLiteral("3702"));
    EXPECT_EQ(p->TotalText(0), QStringLiteral("40,722"));
    SougouKouseiRec job;
    ASSERT_EQ(v->Kousei()->GetRow(1, &job), 1);
    EXPECT_EQ(Val(job.sale), Y(40722));
    EXPECT_EQ(Val(v->Soukatsu()->Model().Row(3).sale), Y(40722 + 13574));
    EXPECT_EQ(Val(v->Job().Header().mitsumoriGoukei1), Y(40722 + 13574));
    // A sale typed into the item stays until its count changes again.
    Type(g, 4, 1, QStringLiteral("50000"));
    EXPECT_EQ(g->GetCellValue(4, 1), QStringLiteral("50000"));
    EXPECT_EQ(g->GetCellValue(4, 2), QStringLiteral("5000"));

    // A name typed into an empty line makes a note line in the note colour.
    Type(g, 1, 5, QStringLiteral("別途工事"));
    EXPECT_EQ(Val(p->Model().Line(5).kind), kSoukatuChuushaku);
    EXPECT_EQ(g->GetCellValue(1, 5), QStringLiteral("別途工事"));

    // Which cells open for editing, by column and kind.
    const struct {
        int col, row;
        bool editable;
    } cases[] = {
        {1, 3, true},  {9, 1, true},  {9, 6, false}, {2, 1, true},  {2, 2, false}, {3, 1, false},
        {4, 1, true},  {4, 2, false}, {4, 3, false}, {5, 1, true},  {5, 5, false}, {6, 1, false},
    };
    for (const auto& c : cases) {
        Activate(g, c.col, c.row);
        g->SetEditMode(true);
        EXPECT_EQ(g->GetEditMode(), c.editable) << c.col << "," << c.row;
        if (g->GetEditMode()) QTest::keyClick(g->EditorWidget(), Qt::Key_Escape);
    }
    EXPECT_TRUE(p->Changed());
    // Leaving the pane writes the lines.
    v->SetViewMode(1);
    SeikyuuKoujiLines saved;
    ASSERT_TRUE(saved.Load(kInvoice, keys[0]));
    EXPECT_EQ(Val(saved.Line(5).kind), kSoukatuChuushaku);
    EXPECT_EQ(Val(saved.Line(1).amount[0]), Y(50000));
}

// With Japanese input on, a key pressed on a cell the lines refuse (an item's 単位) leaves the
// grid as it was: counts typed afterwards key by key, BackSpace included, go in whole, and the
// item's amount and the job's total follow them.
TEST_F(SougouSeikyuuViewTest, CountsTypedAfterACompositionOnARefusedCellGoInWhole)
{
    auto v = Open();
    OpenJob(*v, 0);
    CSeikyuuKoujiPane* p = v->Seikyuu();
    CSpreadSheet* g = p->Grid();
    const struct {
        const char* keys;
        const char* count;
        const char* amount;
    } cases[] = {{"2\b3\r", "3", "37020"}, {"89\r", "89", "1098260"}, {"45\b6\r", "46", "567640"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ComposeOnRefusedCellThenType(g, QPoint(3, 1), QPoint(2, 1), c.keys);
        EXPECT_EQ(g->GetCellValue(2, 1), QString::fromLatin1(c.count));
        EXPECT_EQ(g->GetCellValue(4, 1), QString::fromLatin1(c.amount));
    }
    EXPECT_EQ(p->TotalText(0), QStringLiteral("624,404"));  // 567,640 and its 10 % expense
}

TEST_F(SougouSeikyuuViewTest, LineCommandsAskFirstAndRestoreRightAway)
{
    auto v = Open();
    OpenJob(*v, 0);
    CSeikyuuKoujiPane* p = v->Seikyuu();
    CSpreadSheet* g = p->Grid();

    SelectRows(g, 1, 2);
    messages.QueueAnswer(IDNO);
    Click(p->Button(kDelete));
    EXPECT_EQ(Val(messages.Messages().back().text), "選択した 1 行目から 2 行目までを削除しますか？");
    EXPECT_EQ(g->GetCellValue(1, 1), QStringLiteral("電灯設備"));
    SelectRows(g, 1, 2);
    messages.QueueAnswer(IDYES);
    Click(p->Button(kDelete));
    EXPECT_EQ(g->GetCellValue(1, 1).trimmed(), QStringLiteral("合           計"));
    EXPECT_EQ(p->TotalText(0), QStringLiteral("0"));
    Click(p->Button(kRestore));
    EXPECT_EQ(g->GetCellValue(1, 1), QStringLiteral("電灯設備"));
    EXPECT_EQ(g->GetCellValue(1, 3).trimmed(), QStringLiteral("合           計"));
    EXPECT_EQ(p->TotalText(0), QStringLiteral("13,574"));

    SelectRows(g, 2, 2);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(kMenuErase);
    EXPECT_EQ(Val(messages.Messages().back().text), "選択した 2 行目を消去しますか？");
    EXPECT_EQ(Val(messages.Messages().back().caption), "消去の確認");
    EXPECT_EQ(g->GetCellValue(1, 2), QString());
    // Any edit between the two makes 復活 unavailable.
    Type(g, 9, 1, QStringLiteral("備考"));
    bool enabled = true;
    p->CommandState(kRestore, enabled);
    EXPECT_FALSE(enabled);

    // Empty lines are deleted without a question.
    const std::size_t asked = messages.Messages().size();
    SelectRows(g, 10, 12);
    Click(p->Button(kDelete));
    EXPECT_EQ(messages.Messages().size(), asked);

    // 小計 on an empty line; 値引 on line 1 (no discount there) opens nothing.
    Activate(g, 1, 2);
    Click(p->Button(kShoukei));
    EXPECT_EQ(g->GetCellValue(1, 2).trimmed(), QStringLiteral("小           計"));
    EXPECT_EQ(g->GetCellValue(4, 2), QStringLiteral("12340"));
    Activate(g, 1, 1);
    Click(p->Button(kNebiki));
    EXPECT_EQ(dialogs.Titles().size(), 0);

    // A discount of 1,000 yen on line 4: named by the one base offered, cost 0.
    dialogs.Answer([](QDialog& d) {
        auto* dlg = static_cast<CNebikiDlg*>(&d);
        EXPECT_EQ(dlg->NameEdit()->text(), QStringLiteral("値引き"));
        dlg->KindRadio(2)->click();
        dlg->MethodRadio(0)->click();
        dlg->AmountGrid()->SetCellValue(1, 1, QStringLiteral("1000"));
        dlg->OnOK();
    });
    Activate(g, 1, 4);
    Click(p->Button(kNebiki));
    EXPECT_EQ(Val(p->Model().Line(4).kind), kSoukatuNebiki);
    EXPECT_TRUE(QTest::qWaitFor([&] { return g->GetCellValue(4, 4) == QStringLiteral("1000"); }, 2000));

    // The tax dialog: 要 puts the tax line above the 合計 and marks the job 税あり.
    dialogs.Answer([](QDialog& d) {
        Child<QRadioButton>(&d, 1075)->click();
        Press(d, 1);
    });
    Click(p->Button(kZei));
    EXPECT_EQ(Val(p->Model().Line(3).kind), kSoukatuRitsu);
    EXPECT_EQ(Val(p->Model().Line(4).kind), kSoukatuGoukei);
    EXPECT_EQ(Val(p->Model().Line(5).kind), kSoukatuNebiki);
    SougouKouseiRec job;
    ASSERT_EQ(v->Kousei()->GetRow(1, &job), 1);
    EXPECT_EQ(Val(job.zeiMode), 1);
    Grab(*v, "SougouSeikyuuView_mode3");
}

TEST_F(SougouSeikyuuViewTest, SummaryTaxAndItsDiscounts)
{
    ASSERT_TRUE(ZeiSettei().Save(DefaultZeiSettei()));  // an office that stored 5 % keeps it
    auto v = Open();
    v->OnCommand(kCmdToSummary);
    ASSERT_EQ(v->Mode(), 2);
    CSougouSoukatsuPane* s = v->Soukatsu();
    dialogs.Answer([](QDialog& d) {
        Child<QRadioButton>(&d, 1075)->click();
        Press(d, 1);
    });
    Click(s->Button(kZei));
    // job, job, 計, tax 5 %, 合計.
    EXPECT_EQ(Val(s->Model().Row(3).kind), kSoukatsuTotal);
    EXPECT_EQ(Val(s->Model().Row(4).kind), kSoukatsuTax);
    EXPECT_EQ(Val(s->Model().Row(4).sale), Y(1357));
    EXPECT_EQ(Val(s->Model().Row(5).sale), Y(27148 + 1357));
    EXPECT_EQ(v->Job().Header().zeiMode, 1);

    // A 端数値引き of the grand total at the empty row below the 合計.
    dialogs.Answer([](QDialog& d) {
        auto* dlg = static_cast<CNebikiDlg*>(&d);
        dlg->KindRadio(2)->click();
        dlg->MethodRadio(2)->click();
        dlg->UnitGrid()->SetCellValue(1, 1, QStringLiteral("1000"));
        dlg->OnOK();
    });
    Activate(s->Grid(), 1, 6);
    s->HandleCommand(kMenuNebiki);
    EXPECT_EQ(Val(s->Model().Row(6).kind), kSoukatsuDiscount);
    EXPECT_EQ(Val(s->Model().Row(6).sale), Y(505));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->Grid()->GetCellValue(4, 6) == QStringLiteral("505"); }, 2000));
    Grab(*v, "SougouSeikyuuView_mode2");

    // Closing writes the summary, and the tax mode into the header.
    v->OnCommand(kCmdEnd);
    SougouSoukatsu saved;
    saved.SetInvoice(kInvoice);
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(Val(saved.Row(6).kind), kSoukatsuDiscount);
    KoujiJouhouRec h;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&h, kInvoice, kKoujiFolderSeikyuu));
    EXPECT_EQ(Val(h.zeiMode), 1);
    EXPECT_EQ(Val(h.mitsumoriGoukei1), Y(27148 + 1357 - 505));
}

// A 10 % 工事費 discount under the first job keeps its place and its figure when the composition
// is edited (here an empty row inserted above the jobs), and so does the invoice's total.
TEST_F(SougouSeikyuuViewTest, ACompositionEditKeepsTheSummarysDiscountUnderItsJob)
{
    auto v = Open();
    v->OnCommand(kCmdToSummary);
    ASSERT_EQ(v->Mode(), 2);
    CSougouSoukatsuPane* s = v->Soukatsu();
    dialogs.Answer([](QDialog& d) {
        auto* dlg = static_cast<CNebikiDlg*>(&d);
        EXPECT_EQ(dlg->NameEdit()->text(), QStringLiteral("工事費値引き"));
        dlg->MethodRadio(1)->click();
        dlg->RateGrid()->SetCellValue(1, 1, QStringLiteral("10"));
        dlg->OnOK();
    });
    Activate(s->Grid(), 1, 2);
    Click(s->Button(kNebiki));
    ASSERT_EQ(Val(s->Model().Row(2).kind), kSoukatsuDiscount);
    EXPECT_EQ(Val(s->Model().Row(2).sale), Y(1357));
    EXPECT_EQ(Val(s->Model().Row(4).sale), Y(27148 - 1357));

    Click(s->Button(kToKousei));
    ASSERT_EQ(v->Mode(), 1);
    CSougouKouseiPane* k = v->Kousei();
    Activate(k->Grid(), 2, 1);
    Click(k->Button(kInsert));
    ASSERT_EQ(Val(k->Model().Row(1).kind), kSougouEmpty);

    EXPECT_EQ(Val(s->Model().Row(1).paramA), keys[0]);
    EXPECT_EQ(Val(s->Model().Row(2).kind), kSoukatsuDiscount);
    EXPECT_EQ(Val(s->Model().Row(2).sale), Y(1357));
    EXPECT_EQ(Val(s->Model().Row(4).sale), Y(27148 - 1357));
    EXPECT_EQ(Val(v->Job().Header().mitsumoriGoukei1), Y(27148 - 1357));
}

// A discount on the whole below both jobs, then every job deleted in 工事構成 and brought back by
// 復活: the discount stands after the last job again and covers both, so the invoice's total is
// what it was; the user hears nothing but the delete question.
TEST_F(SougouSeikyuuViewTest, ADiscountOnTheWholeStaysAfterTheJobsWhenEveryJobIsDeletedAndRestored)
{
    const struct {
        const char* what;
        std::function<void(CNebikiDlg&)> fill;
        std::int64_t total;  // 0: 27,148 less the discount, as it stood before
    } cases[] = {
        {"10 % on the whole",
         [](CNebikiDlg& d) {
             d.KindRadio(2)->click();
             d.MethodRadio(1)->click();
             d.RateGrid()->SetCellValue(1, 1, QStringLiteral("10"));
         },
         0},
        {"端数値引き to 1,000",
         [](CNebikiDlg& d) {
             d.KindRadio(2)->click();
             d.MethodRadio(2)->click();
             d.UnitGrid()->SetCellValue(1, 1, QStringLiteral("1000"));
         },
         Y(27000)},
    };
    // Each case starts from the invoice as generated.
    const auto generated = SeikyuuFolderFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(generated);
        messages.Clear();
        auto v = Open();
        v->OnCommand(kCmdToSummary);
        CSougouSoukatsuPane* s = v->Soukatsu();
        dialogs.Answer([&c](QDialog& d) {
            auto* dlg = static_cast<CNebikiDlg*>(&d);
            c.fill(*dlg);
            dlg->OnOK();
        });
        Activate(s->Grid(), 1, 3);  // on the 合計 below the jobs
        Click(s->Button(kNebiki));
        ASSERT_EQ(Val(s->Model().Row(3).kind), kSoukatsuDiscount);
        ASSERT_EQ(Val(s->Model().Row(3).paramA), kSoukatsuBaseZentai);
        const std::int64_t total = s->Model().Row(4).sale;
        ASSERT_LT(total, Y(27148));
        if (c.total) {
            EXPECT_EQ(Val(total), c.total);
        }

        ASSERT_NO_FATAL_FAILURE(DeleteEveryJobAndRestore(*v));

        EXPECT_EQ(Val(s->Model().Row(1).kind), kSoukatsuJob);
        EXPECT_EQ(Val(s->Model().Row(2).kind), kSoukatsuJob);
        EXPECT_EQ(Val(s->Model().Row(3).kind), kSoukatsuDiscount);
        EXPECT_EQ(Val(s->Model().Row(3).paramA), kSoukatsuBaseZentai);
        EXPECT_EQ(Val(s->Model().Row(4).sale), Val(total));
        EXPECT_EQ(Val(v->Job().Header().mitsumoriGoukei1), Val(total));
        EXPECT_EQ(messages.Messages().size(), 1u);  // the delete question
        v->OnCommand(kCmdEnd);
    }
}

// The tax of the whole invoice (要 10 %, alone or with a 端数値引き of the taxed total; 内税込)
// through 削除 of every job in 工事構成, はい and 復活: the tax mode, its rows and the total are
// as before, on screen, in the header and, after 総合請求の終了, in the stored files.
TEST_F(SougouSeikyuuViewTest, AnEmptiedCompositionKeepsTheTaxAndItsRows)
{
    ZeiSetteiRec ten = DefaultZeiSettei();
    ten.rate = 100000;
    ASSERT_TRUE(ZeiSettei().Save(ten));
    const struct {
        const char* what;
        int radio;  // of the tax dialog
        bool hasuu;  // a 端数値引き to 1,000 on the 合計, after the tax
        int mode;
        std::int64_t total;
    } cases[] = {
        {"要 10 %", 1075, false, 1, Y(27148 + 2714)},
        {"要 10 % and a 端数値引き after it", 1075, true, 1, Y(29000)},
        {"内税込", 1583, false, 2, Y(27148)},
    };
    const auto generated = SeikyuuFolderFiles();
    auto rows = [](const SougouSoukatsu& m) {
        std::vector<std::tuple<int, std::int32_t, std::int64_t, std::string>> r;
        for (int i = 1; i <= kSoukatsuRows; ++i)
            if (m.Row(i).kind != kSoukatsuEmpty)
                r.emplace_back(Val(m.Row(i).kind), Val(m.Row(i).paramA), Val(m.Row(i).sale),
                               SjisFieldText(m.Row(i).name));
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(generated);
        messages.Clear();
        auto v = Open();
        v->OnCommand(kCmdToSummary);
        CSougouSoukatsuPane* s = v->Soukatsu();
        dialogs.Answer([&c](QDialog& d) {
            Child<QRadioButton>(&d, c.radio)->click();
            Press(d, 1);
        });
        Click(s->Button(kZei));
        if (c.hasuu) {
            dialogs.Answer([](QDialog& d) {
                auto* dlg = static_cast<CNebikiDlg*>(&d);
                dlg->KindRadio(2)->click();
                dlg->MethodRadio(2)->click();
                dlg->UnitGrid()->SetCellValue(1, 1, QStringLiteral("1000"));
                dlg->OnOK();
            });
            Activate(s->Grid(), 1, 5);  // on the 合計 below the tax
            Click(s->Button(kNebiki));
            ASSERT_EQ(Val(s->Model().Row(5).kind), kSoukatsuDiscount);
        }
        ASSERT_EQ(Val(v->Job().Header().zeiMode), c.mode);
        ASSERT_EQ(Val(v->Job().Header().mitsumoriGoukei1), c.total);
        const auto before = rows(s->Model());

        ASSERT_NO_FATAL_FAILURE(DeleteEveryJobAndRestore(*v));

        EXPECT_EQ(rows(s->Model()), before);
        EXPECT_EQ(Val(v->Job().Header().zeiMode), c.mode);
        EXPECT_EQ(Val(v->Job().Header().mitsumoriGoukei1), c.total);
        EXPECT_EQ(messages.Messages().size(), 1u);  // the delete question
        v->OnCommand(kCmdEnd);

        SougouSoukatsu saved;
        saved.SetInvoice(kInvoice);
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(rows(saved), before);
        KoujiJouhouRec h;
        ASSERT_TRUE(CKoujiFile::ReadHeader(&h, kInvoice, kKoujiFolderSeikyuu));
        EXPECT_EQ(Val(h.zeiMode), c.mode);
        EXPECT_EQ(Val(h.mitsumoriGoukei1), c.total);
    }
}

TEST_F(SougouSeikyuuViewTest, RoundingRecomputesEveryJobOnlyWhenAStepChanged)
{
    auto v = Open();
    OpenJob(*v, 0);
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    v->OnCommand(kCmdHasuu);
    EXPECT_FALSE(v->Job().HeaderChanged());

    // Rate expenses to 100 yen: 1,234 becomes 1,200 in both jobs and in the summary.
    dialogs.Answer([](QDialog& d) {
        static_cast<CHasuuShoriDlg&>(d).Button(2, 2)->click();
        Press(d, 1);
    });
    v->OnCommand(kCmdHasuu);
    EXPECT_TRUE(v->Job().HeaderChanged());
    for (int row = 1; row <= 2; ++row) {
        SougouKouseiRec job;
        ASSERT_EQ(v->Kousei()->GetRow(row, &job), 1);
        EXPECT_EQ(Val(job.sale), Y(13540)) << row;
    }
    EXPECT_EQ(Val(v->Soukatsu()->Model().Row(3).sale), Y(27080));
    SeikyuuKoujiLines other;
    ASSERT_TRUE(other.Load(kInvoice, keys[1]));
    EXPECT_EQ(Val(other.Line(2).amount[0]), Y(1200));
    // The shown job comes back with its new lines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->Seikyuu()->Grid()->GetCellValue(4, 2) == QStringLiteral("1200"); },
                                2000));
}

// The lines pane names the job whose lines it holds. A rounding change made from the summary runs
// every job through the pane's table; 請求工事に移る then brings the shown job back with its own
// lines, and a 小計 there goes into that job's lines, not into the last job recomputed.
TEST_F(SougouSeikyuuViewTest, AfterARoundingChangeTheShownJobComesBackWithItsOwnLines)
{
    auto v = Open();
    OpenJob(*v, 0);
    v->OnCommand(kCmdToSummary);
    ASSERT_EQ(v->Mode(), 2);
    dialogs.Answer([](QDialog& d) {
        static_cast<CHasuuShoriDlg&>(d).Button(2, 2)->click();
        Press(d, 1);
    });
    v->OnCommand(kCmdHasuu);
    Click(v->Soukatsu()->Button(kToSeikyuu));
    ASSERT_EQ(v->Mode(), 3);
    CSeikyuuKoujiPane* p = v->Seikyuu();
    CSpreadSheet* g = p->Grid();
    EXPECT_EQ(p->GetShownKey(), keys[0]);
    EXPECT_TRUE(p->windowTitle().startsWith(QStringLiteral("請求工事 - [1 電灯設備工事")));
    EXPECT_EQ(g->GetCellValue(1, 1), QStringLiteral("電灯設備"));
    EXPECT_EQ(g->GetCellValue(4, 2), QStringLiteral("1200"));

    SeikyuuKoujiLines other;
    ASSERT_TRUE(other.Load(kInvoice, keys[1]));
    // Each line's kind and sale: what a 小計 put into the wrong job would change.
    const auto lines = [](const SeikyuuKoujiLines& l) {
        std::string all;
        for (int n = 1; n <= 6; ++n)
            all += std::to_string(Val(l.Line(n).kind)) + ":" + std::to_string(Val(l.Line(n).amount[0]) / Y(1)) + " ";
        return all;
    };
    const std::string otherBefore = lines(other);
    Activate(g, 1, 4);
    Click(p->Button(kShoukei));
    EXPECT_EQ(g->GetCellValue(1, 4).trimmed(), QStringLiteral("小           計"));
    v->OnCommand(kCmdToSummary);  // hiding the pane saves its lines
    ASSERT_EQ(v->Mode(), 2);
    SeikyuuKoujiLines shown;
    ASSERT_TRUE(shown.Load(kInvoice, keys[0]));
    EXPECT_EQ(Val(shown.Line(4).kind), kSoukatuGoukei);
    ASSERT_TRUE(other.Load(kInvoice, keys[1]));
    EXPECT_EQ(lines(other), otherBefore);
    for (int row = 1; row <= 2; ++row) {
        SougouKouseiRec job;
        ASSERT_EQ(v->Kousei()->GetRow(row, &job), 1);
        EXPECT_EQ(Val(job.sale), Y(13540)) << row;
    }
}

// A rounding change reloads the shown job's lines from their file: when they cannot be saved
// first, the steps stay as they were and the typed lines stay on screen, after one message.
TEST_F(SougouSeikyuuViewTest, RoundingKeepsTheStepsWhenTheShownLinesCannotBeSaved)
{
    auto v = Open();
    OpenJob(*v, 0);
    Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("3"));
    BlockLinesFile();
    const std::uint8_t before = Val(v->Job().Header().hasuuSettei[2].mode);
    const auto rateTo100 = [](QDialog& d) {
        static_cast<CHasuuShoriDlg&>(d).Button(2, 2)->click();
        Press(d, 1);
    };
    dialogs.Answer(rateTo100);
    messages.Clear();
    v->OnCommand(kCmdHasuu);
    QTest::qWait(100);  // a reload would come a moment later
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text).rfind(kSeikyuuNotSaved, 0), 0u) << Val(messages.Messages()[0].text);
    EXPECT_EQ(Val(v->Job().Header().hasuuSettei[2].mode), before);
    EXPECT_TRUE(v->Seikyuu()->Changed());
    EXPECT_EQ(v->Seikyuu()->Grid()->GetCellValue(2, 1), QStringLiteral("3"));

    PutBackLinesFile();
    dialogs.Answer(rateTo100);
    messages.Clear();
    v->OnCommand(kCmdHasuu);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_NE(Val(v->Job().Header().hasuuSettei[2].mode), before);
    EXPECT_FALSE(v->Seikyuu()->Changed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->Seikyuu()->Grid()->GetCellValue(2, 1) == QStringLiteral("3"); }, 2000));
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(SougouSeikyuuViewTest, ClosingWritesTheLedgerOnlyAfterACompletePrint)
{
    {
        auto v = Open();
        OpenJob(*v, 0);
        Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("2"));
        v->OnCommand(kCmdEnd);
        ASSERT_EQ(requested.size(), 1u);
    }
    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load(kInvoice, keys[0]));
    EXPECT_EQ(Val(lines.Line(1).amount[0]), Y(24680));
    EXPECT_EQ(Val(LedgerRow().seikyuuKingaku), 0);

    {
        auto v = Open();
        v->Job().RecordPrintedQuotation(Y(27148), Y(22000), PackedDate{2026, 12, 15});
        v->OnCommand(kCmdEnd);
    }
    const SekisanDaityouRec row = LedgerRow();
    EXPECT_EQ(Val(row.seikyuuKingaku), Y(27148));
    EXPECT_EQ(Val(row.sougouInsatsu.year), 2026);
    EXPECT_EQ(Val(row.jikkouKingaku), 0);

    // Another work area opened over it: the lines are saved all the same.
    {
        auto v = Open();
        OpenJob(*v, 1);
        Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("4"));
    }
    ASSERT_TRUE(lines.Load(kInvoice, keys[1]));
    EXPECT_EQ(Val(lines.Line(1).amount[0]), Y(49360));
}

TEST_F(SougouSeikyuuViewTest, AFailedSaveAsksBeforeClosing)
{
    auto v = Open();
    v->OnCommand(kCmdToSummary);
    Type(v->Soukatsu()->Grid(), 1, 8, QStringLiteral("備考行"));
    // A folder where the .SES belongs: the summary cannot be written.
    const std::filesystem::path ses = KoujiFolder(kKoujiFolderSeikyuu) / "SOUGOUSEIKYUU.SES";
    std::filesystem::remove(ses);
    std::filesystem::create_directories(ses / "x");
    messages.QueueAnswer(IDOK);
    messages.QueueAnswer(IDNO);
    v->OnCommand(kCmdEnd);
    ASSERT_GE(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages().back().text), kSougouEndUnsaved);
    EXPECT_TRUE(requested.empty());
    EXPECT_TRUE(v->Soukatsu()->Changed());
    EXPECT_EQ(v->Soukatsu()->Grid()->GetCellValue(1, 8), QStringLiteral("備考行"));
}

// The CSV output reads the jobs' lines from their file: when the shown job's lines cannot be
// saved it says so once and writes nothing, the typed count still on screen; once the file can be
// written the same output holds it.
TEST_F(SougouSeikyuuViewTest, TheCsvOutputStopsWhenTheShownLinesCannotBeSaved)
{
    auto v = Open();
    OpenJob(*v, 0);
    Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("3"));
    BlockLinesFile();
    const std::filesystem::path out = dataFolder() / "csv";
    std::filesystem::create_directories(out);
    const auto chooseOut = [&](QDialog& d) {
        static_cast<CCsvShuturyokuDlg&>(d).ShowFolder(QString::fromStdString(out.string()));
        Press(d, 1);
    };
    dialogs.Answer(chooseOut);
    messages.Clear();
    v->OnCommand(kCmdCsv);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text).rfind(kSeikyuuNotSaved, 0), 0u) << Val(messages.Messages()[0].text);
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_TRUE(v->Seikyuu()->Changed());
    EXPECT_EQ(v->Seikyuu()->Grid()->GetCellValue(2, 1), QStringLiteral("3"));

    PutBackLinesFile();
    dialogs.Answer(chooseOut);
    messages.Clear();
    v->OnCommand(kCmdCsv);
    // Named after the invoice, and the user is told where it went.
    const std::filesystem::path file = out / "S-1 総合請求テスト.CSV";
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "CSVファイルを「" + file.string() + "」に保存しました。");
    EXPECT_FALSE(v->Seikyuu()->Changed());
    SeikyuuKoujiLines saved;
    ASSERT_TRUE(saved.Load(kInvoice, keys[0]));
    EXPECT_EQ(Val(saved.Line(1).amount[0]), Y(37020));
    EXPECT_EQ(dialogs.Pending(), 0u);
}

// The invoice's own files (by name) and their contents.
std::map<std::string, std::string> InvoiceFiles()
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(KoujiFolder(kKoujiFolderSeikyuu))) {
        const std::string name = e.path().filename().string();
        if (name.rfind(std::string(kInvoice) + ".", 0) == 0) files[name] = ReadWholeFile(e.path()).value_or("?");
    }
    return files;
}

// Job 1's line 1 with the count 3 in the lines file, and its figure in the composition's file as
// the view showed it (`shown`).
void ExpectCountOfThreeStored(const SougouKouseiRec& shown)
{
    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load(kInvoice, shown.lineKey));
    EXPECT_EQ(Val(lines.Line(1).amount[0]), Y(37020));
    SougouKousei stored;
    stored.SetInvoice(kInvoice, 0);
    ASSERT_EQ(stored.Load(), 1);
    EXPECT_EQ(Val(stored.Row(1).sale), Val(shown.sale));
}

// The shown job's lines that cannot be saved keep their pane: leaving it for the summary or the
// composition, or ending, stops after one message, with the typed count on screen; the
// composition, the summary and the header on disk keep the job's old amounts, which only the
// lines' save may change. Once the file can be written, the lines go out and the composition's
// figure with them.
TEST_F(SougouSeikyuuViewTest, LinesThatCannotBeSavedKeepTheirPaneAndNothingElseStoresTheirTotal)
{
    auto v = Open();
    OpenJob(*v, 0);
    Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("3"));
    SougouKouseiRec shown;
    ASSERT_EQ(v->Kousei()->GetRow(1, &shown), 1);
    ASSERT_NE(Val(shown.sale), Y(13574));  // the count is counted in the composition at once
    BlockLinesFile();
    const auto before = InvoiceFiles();
    messages.SetFallbackAnswer(IDNO);
    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"summary", [&] { Click(v->Seikyuu()->Button(kToSoukatsu)); }},
        {"composition", [&] { Click(v->Seikyuu()->Button(kToKousei)); }},
        {"end", [&] { v->OnCommand(kCmdEnd); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        messages.Clear();
        leave();
        QTest::qWait(50);
        EXPECT_EQ(v->Mode(), 3);
        ASSERT_EQ(messages.Messages().size(), std::string(name) == "end" ? 2u : 1u);
        EXPECT_EQ(Val(messages.Messages()[0].text).rfind(kSeikyuuNotSaved, 0), 0u) << Val(messages.Messages()[0].text);
        EXPECT_TRUE(requested.empty());
        EXPECT_TRUE(v->Seikyuu()->Changed());
        EXPECT_EQ(v->Seikyuu()->Grid()->GetCellValue(2, 1), QStringLiteral("3"));
        EXPECT_EQ(InvoiceFiles(), before);
        // Enter at the question keeps the edits.
        if (std::string(name) == "end") {
            EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
        }
    }
    Grab(*v, "SeikyuuLinesRefused");

    PutBackLinesFile();
    messages.Clear();
    Click(v->Seikyuu()->Button(kToSoukatsu));
    EXPECT_EQ(v->Mode(), 2);
    EXPECT_TRUE(messages.Messages().empty());
    v->OnCommand(kCmdEnd);
    ASSERT_EQ(requested.size(), 1u);
    ExpectCountOfThreeStored(shown);
}

// Another work area opened, command 900 or the program's end over lines that cannot be saved: the
// close says so and asks (いいえ the default); いいえ keeps the invoice open with the typed count,
// and the next close, once the file takes writes, stores it.
TEST_F(SougouSeikyuuViewTest, TheWorkAreasCloseOverLinesThatCannotBeSavedAsksAndNoKeepsThem)
{
    auto v = Open();
    OpenJob(*v, 0);
    Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("3"));
    SougouKouseiRec shown;
    ASSERT_EQ(v->Kousei()->GetRow(1, &shown), 1);
    BlockLinesFile();
    const auto before = InvoiceFiles();
    messages.Clear();
    messages.SetFallbackAnswer(IDNO);
    EXPECT_FALSE(v->PrepareClose());
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages()[0].text).rfind(kSeikyuuNotSaved, 0), 0u);
    EXPECT_EQ(Val(messages.Messages()[1].text), kSougouEndUnsaved);
    EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
    EXPECT_EQ(v->Mode(), 3);
    EXPECT_EQ(v->Seikyuu()->Grid()->GetCellValue(2, 1), QStringLiteral("3"));
    EXPECT_EQ(InvoiceFiles(), before);

    PutBackLinesFile();
    messages.Clear();
    EXPECT_TRUE(v->PrepareClose());
    EXPECT_TRUE(messages.Messages().empty());
    ExpectCountOfThreeStored(shown);
}

// The save of the lines, the summary, the composition and the header is one: each write of it
// refused in turn (a full disk) leaves every file as it was, the closing asks, and the typed
// count stays; once the writes go through the closing writes them all.
TEST_F(SougouSeikyuuViewTest, ASaveWhoseStepFailsLeavesEveryFileAsItWas)
{
    auto v = Open();
    OpenJob(*v, 0);
    Type(v->Seikyuu()->Grid(), 2, 1, QStringLiteral("3"));
    SougouKouseiRec shown;
    ASSERT_EQ(v->Kousei()->GetRow(1, &shown), 1);
    const auto before = InvoiceFiles();
    messages.SetFallbackAnswer(IDNO);
    int refused = 0;
    for (int nth = 1; nth < 200 && requested.empty(); ++nth) {
        messages.Clear();
        InjectFileFault(FileOp::Write, nth, ENOSPC);
        v->OnCommand(kCmdEnd);
        ClearFileFaults();
        if (!requested.empty()) break;  // past the save's last write: it went through
        ++refused;
        SCOPED_TRACE(nth);
        // The failure once, then whether to close all the same.
        ASSERT_EQ(messages.Messages().size(), 2u);
        EXPECT_EQ(Val(messages.Messages()[1].text), kSougouEndUnsaved);
        EXPECT_TRUE(v->Seikyuu()->Changed());
        ASSERT_EQ(InvoiceFiles(), before);
    }
    EXPECT_GT(refused, 2);
    ASSERT_EQ(requested.size(), 1u);
    ExpectCountOfThreeStored(shown);
    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, kInvoice, kKoujiFolderSeikyuu));
    EXPECT_EQ(Val(back.mitsumoriGoukei1), Val(v->Job().Header().mitsumoriGoukei1));
}

TEST_F(SougouSeikyuuViewTest, AMissingHeaderStopsTheOpening)
{
    Ledger(901, "NOSUCHFILE");
    auto v = Open(901);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(Val(messages.Messages().back().text), kSougouOpenFailure);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(v->Kousei(), nullptr);
}

class SougouInsatsuUiTest : public SougouSeikyuuViewTest {
protected:
    void SetUp() override
    {
        SougouSeikyuuViewTest::SetUp();
        CInsatsuWnd::SetDesktopWidthForTest(1280);
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CInsatsuWnd::SetDesktopWidthForTest(0);
        ResetShoshikiTables();
        SougouSeikyuuViewTest::TearDown();
    }
    // Picks format `index` of the 総合請求書 table with a click.
    static void Pick(CInsatsuWnd* w, int index)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->FormatCellRect(index).center());
        ASSERT_EQ(w->Model().Selected(), index);
    }
    // 印刷開始 with dialog 203 answered OK (or cancelled); the PDF's pages.
    QStringList PrintFormat(CInsatsuWnd* w, bool ok = true)
    {
        std::filesystem::remove(dataFolder() / "out.pdf");
        ScriptedDialogs dialogs;
        if (ok)
            dialogs.Answer([](QDialog& d) { Press(d, 1); });
        else
            dialogs.Answer(QDialog::Rejected);
        Click(w->Button(kIdKaishi));
        if (!std::filesystem::exists(dataFolder() / "out.pdf")) return {};
        return formpdf::PdfPages(spec.outputFile);
    }
    static void Shot(QWidget* w, const QString& name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(folder + "/" + name + ".png"));
    }

    TestPrinterSpec spec;
};

TEST_F(SougouInsatsuUiTest, EveryFormPrintsItsPagesAndOnlyACompleteCoverSheetStamps)
{
    auto v = Open();
    OpenJob(*v, 0);
    // The print window, made when the invoice opens, puts today into the header as the date the
    // cover prints; cleared, only this test's prints can set it.
    v->Job().Header().seikyuuInsatsu = PackedDate{};
    EXPECT_TRUE(v->IsCommandEnabled(kCmdPrint));
    EXPECT_FALSE(v->IsCommandEnabled(kCmdEndPrint));
    v->OnCommand(kCmdPrint);
    ASSERT_EQ(v->Mode(), 4);
    CInsatsuWnd* w = v->Insatsu();
    EXPECT_FALSE(w->isHidden());
    EXPECT_FALSE(v->IsCommandEnabled(kCmdPrint));
    EXPECT_TRUE(v->IsCommandEnabled(kCmdEndPrint));
    Shot(v.get(), "sougou-print-window");

    // Dialog 203 cancelled: nothing printed, nothing stamped.
    Pick(w, 0);
    EXPECT_TRUE(PrintFormat(w, false).isEmpty());
    EXPECT_EQ(Val(v->Job().Header().seikyuuInsatsu.year), 0);

    const struct {
        int index;
        int minPages;
        std::vector<const char*> texts;  // on the first page, then on the last
    } cases[] = {
        // Cover sheet, summary page, one statement page for each of the two jobs; the one-piece
        // forms carry the summary on the cover sheet.
        {0, 4, {"御請求書", "[内訳書]"}},
        {1, 3, {"御請求書", "[内訳書]"}},
        {2, 4, {"御請求書", "動力設備工事"}},
        {3, 3, {"御請求書", "動力設備"}},
        {4, 1, {}},
        {5, 1, {}},
        {6, 1, {}},
        {7, 1, {}},
        {8, 1, {}},
    };
    for (const auto& c : cases) {
        Pick(w, c.index);
        const int form = w->Model().SelectedEntry()->form;
        const QStringList pages = PrintFormat(w);
        EXPECT_EQ(pages.size(), v->Print()->PageCount()) << form;
        EXPECT_GE(pages.size(), c.minPages) << form;
        if (c.texts.size() == 2 && !pages.isEmpty()) {
            EXPECT_TRUE(pages.front().contains(QString::fromUtf8(c.texts[0]))) << form << pages.front().toStdString();
            EXPECT_TRUE(pages.back().contains(QString::fromUtf8(c.texts[1]))) << form << pages.back().toStdString();
        }
        // Only the complete cover-sheet prints stamp today's date.
        const PackedDate d = v->Job().Header().seikyuuInsatsu;
        const bool coverSheet = form >= 13 && form <= 16;
        EXPECT_EQ(Val(d.year), coverSheet ? Val(TodayPackedDate().year) : 0) << form;
        if (coverSheet) {
            EXPECT_EQ(Val(d.day), Val(TodayPackedDate().day)) << form;
        }
        v->Job().Header().seikyuuInsatsu = PackedDate{};
    }
    // The statement shows the job's lines and its first page names the job.
    Pick(w, 0);
    const QStringList pages = PrintFormat(w);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("電灯設備工事")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("12,340")));
    // The separate layout numbers the statements on from its summary page.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("工No.2")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("工No.3")));
    // The pages for the eye: cover sheet, summary and the statements.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   spec.outputFile, folder + "/sougou-form13"});

    // Closing writes the printed total and the date into the ledger row.
    v->OnCommand(kCmdEnd);
    const SekisanDaityouRec row = LedgerRow();
    EXPECT_EQ(Val(row.seikyuuKingaku), v->Print()->Kagami().Total());
    EXPECT_EQ(Val(row.sougouInsatsu.year), Val(TodayPackedDate().year));
}

// A print the printer's queue refuses when it is handed over says so, naming the printer, and
// counts as no print: no stamp, and the ledger row keeps the earlier print's total and date once
// the invoice closes. Taken by the queue, the same print stamps and records.
TEST_F(SougouInsatsuUiTest, APrintTheQueueRefusesStampsAndRecordsNothing)
{
    {
        auto v = Open();
        v->Job().RecordPrintedQuotation(Y(27148), Y(22000), PackedDate{2026, 12, 15});
        v->OnCommand(kCmdEnd);
    }
    spec.queue = PrintQueueState{true, true, false};
    for (const bool takesJob : {false, true}) {
        SCOPED_TRACE(takesJob ? "taken" : "refused");
        spec.takesJob = takesJob;
        CInsatsuPrinter::App().SetTestPrinter(spec);
        messages.Clear();
        auto v = Open();
        OpenJob(*v, 0);
        v->Job().Header().seikyuuInsatsu = PackedDate{};
        v->OnCommand(kCmdPrint);
        CInsatsuWnd* w = v->Insatsu();
        ASSERT_NE(w, nullptr);
        Pick(w, 0);
        messages.Clear();
        EXPECT_FALSE(PrintFormat(w).isEmpty());  // what reached the queue
        const PackedDate stamp = v->Job().Header().seikyuuInsatsu;
        const std::int64_t total = v->Print()->Kagami().Total();
        v->OnCommand(kCmdEnd);
        const SekisanDaityouRec row = LedgerRow();
        if (takesJob) {
            EXPECT_TRUE(messages.Messages().empty());
            EXPECT_EQ(Val(stamp.day), Val(TodayPackedDate().day));
            EXPECT_EQ(Val(row.seikyuuKingaku), total);
            EXPECT_EQ(Val(row.sougouInsatsu.day), Val(TodayPackedDate().day));
        } else {
            EXPECT_EQ(messages.Messages().size(), 1u);
            if (!messages.Messages().empty()) {
                EXPECT_EQ(messages.Messages()[0].text,
                          "プリンタ「Test printer」が印刷を受け付けませんでした。\n"
                          "プリンタの状態を確かめるか、プリンタの設定で別のプリンタを選んでください。");
            }
            EXPECT_EQ(Val(stamp.year), 0);
            EXPECT_EQ(Val(row.seikyuuKingaku), Y(27148));
            EXPECT_EQ(Val(row.sougouInsatsu.year), 2026);
            EXPECT_EQ(Val(row.sougouInsatsu.day), 15);
        }
    }
}

TEST_F(SougouInsatsuUiTest, PreviewLayoutEditorAndBack)
{
    auto v = Open();
    v->SetViewMode(2);
    v->Job().Header().seikyuuInsatsu = PackedDate{};  // only a print of this test may set it
    v->OnCommand(kCmdPrint);
    ASSERT_EQ(v->Mode(), 4);
    CInsatsuWnd* w = v->Insatsu();
    Pick(w, 2);
    Click(w->Button(kIdPreview));
    ASSERT_EQ(v->Mode(), 5);
    CInsatsuPreviewWnd* preview = v->Preview();
    EXPECT_FALSE(preview->isHidden());
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(preview->PageCount(), 4u);
    Shot(v.get(), "sougou-preview-cover");
    // The statement pages in the preview.
    for (int i = 0; i < 3; ++i) Click(preview->Button(PrintingIds::kBtnNextPage));
    EXPECT_EQ(preview->CurrentPage(), 4u);
    Shot(v.get(), "sougou-preview-statement");
    EXPECT_EQ(Val(v->Job().Header().seikyuuInsatsu.year), 0);

    // The layout editor over the preview, and back.
    v->OnCommand(kCmdLayout);
    ASSERT_NE(v->Layout(), nullptr);
    EXPECT_TRUE(v->Layout()->isVisible());
    EXPECT_TRUE(preview->isHidden());
    EXPECT_TRUE(v->IsCommandEnabled(kCmdLayoutEnd));
    v->OnCommand(kCmdLayoutEnd);
    EXPECT_FALSE(v->Layout()->isVisible());
    EXPECT_FALSE(preview->isHidden());

    // Closing the preview goes back to the print window, 印刷の終了 to the summary.
    Click(preview->Button(PrintingIds::kBtnPreviewEnd));
    EXPECT_EQ(v->Mode(), 4);
    EXPECT_FALSE(w->isHidden());
    v->OnCommand(kCmdEndPrint);
    EXPECT_EQ(v->Mode(), 2);
    EXPECT_TRUE(v->Navi()->isEnabled());
    EXPECT_EQ(Val(v->Job().Header().seikyuuInsatsu.year), 0);
}

// An envelope printed from its preview: the end of printing frees the form's pages, and the
// preview still shown draws its page again, not a blank one.
TEST_F(SougouInsatsuUiTest, TheEnvelopePreviewShowsItsPageAgainAfterPrintingFromIt)
{
    auto v = Open();
    v->SetViewMode(2);
    v->OnCommand(kCmdPrint);
    CInsatsuWnd* w = v->Insatsu();
    int envelope = -1;
    for (int i = 0; i < 20 && envelope < 0; ++i) {
        Pick(w, i);
        if (w->Model().SelectedEntry() && Val(w->Model().SelectedEntry()->form) == 31) envelope = i;  // 封筒(縦書)
    }
    ASSERT_GE(envelope, 0);
    Click(w->Button(kIdPreview));
    ASSERT_EQ(v->Mode(), 5);
    CInsatsuPreviewWnd* preview = v->Preview();
    const auto inked = [&] {
        const QImage page = preview->grab(preview->PageRectOnScreen()).toImage();
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int before = inked();
    ASSERT_GT(before, 0);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });  // all pages
        Click(preview->Button(PrintingIds::kBtnPrintStart));
    }
    ASSERT_TRUE(std::filesystem::exists(dataFolder() / "out.pdf"));
    ASSERT_EQ(v->Mode(), 5);
    EXPECT_EQ(inked(), before);
}

// 工務店形式 is the print window's: enabled with its mark here too. It switches the style of the
// estimates' cover sheets; the combined invoice's pages stay as they are.
TEST_F(SougouInsatsuUiTest, TheContractorStyleEntryIsThePrintWindowsAndLeavesThePagesAlone)
{
    const std::int16_t before = KoumutenKeishiki();
    KoumutenKeishiki() = 0;
    auto v = Open();
    v->SetViewMode(2);
    v->OnCommand(kCmdPrint);
    ASSERT_EQ(v->Mode(), 4);
    EXPECT_TRUE(v->IsCommandEnabled(PrintingIds::kCmdKoumutenKeishiki));
    EXPECT_EQ(v->CommandCheckState(PrintingIds::kCmdKoumutenKeishiki), 0);
    CInsatsuWnd* w = v->Insatsu();
    Pick(w, 0);
    const QStringList plain = PrintFormat(w);
    EXPECT_TRUE(v->OnCommand(PrintingIds::kCmdKoumutenKeishiki));
    EXPECT_EQ(KoumutenKeishiki(), 1);
    EXPECT_EQ(v->CommandCheckState(PrintingIds::kCmdKoumutenKeishiki), 1);
    EXPECT_EQ(PrintFormat(w), plain);
    v->OnCommand(PrintingIds::kCmdKoumutenKeishiki);
    EXPECT_EQ(v->CommandCheckState(PrintingIds::kCmdKoumutenKeishiki), 0);
    KoumutenKeishiki() = before;
}

// A cover layout saved in the editor over the preview is the one the preview then draws: the
// editor saves it under the quotation's form, whose layout file the combined invoice's shares.
TEST_F(SougouInsatsuUiTest, ACoverLayoutSavedOverThePreviewIsDrawnThere)
{
    auto v = Open();
    v->SetViewMode(2);
    v->OnCommand(kCmdPrint);
    Pick(v->Insatsu(), 0);
    Click(v->Insatsu()->Button(kIdPreview));
    ASSERT_EQ(v->Mode(), 5);
    const CKagamiForm& shown = v->Print()->Kagami();
    auto firstItem = [](const CKagamiForm& k) {
        for (int i = 0; i < kKagamiItemCount; ++i)
            if (k.Items()[i].kind != 0 && k.Items()[i].x >= 0) return i;
        return -1;
    };
    const int item = firstItem(shown);
    ASSERT_GE(item, 0);
    const int x = shown.Items()[item].x;
    LayoutId id = 0;
    for (const LayoutIdEntry* e : LayoutCatalogue(kLayoutKagami))
        if (e->form == LayoutFormOf(shown.Form()) && e->paper == shown.Paper()) id = e->id;
    ASSERT_NE(id, 0) << shown.Form() << " " << shown.Paper();

    v->OnCommand(kCmdLayout);
    CLayoutCanvas& canvas = *v->Layout()->Canvas();
    ASSERT_EQ(canvas.SelectLayout(id), 1);
    auto& edited = dynamic_cast<CKagamiForm&>(canvas.Binding()->Form());
    const LayoutItemRec& r = edited.Items()[item];
    LayoutEditItem e;
    e.layoutId = id;
    e.kind = r.kind;
    e.index = item;
    e.x = r.x + 500;
    e.y = r.y;
    e.length = r.length;
    e.height = r.fontHeight;
    e.style = r.fontStyle;
    e.width = r.fontWidth;
    canvas.ApplyItemRects(&e, 1);
    EXPECT_TRUE(v->OnCommand(32724));  // 変更結果を保存
    v->OnCommand(kCmdLayoutEnd);
    EXPECT_FALSE(v->Preview()->isHidden());
    EXPECT_EQ(Val(v->Print()->Kagami().Items()[item].x), x + 500);
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace

namespace {

// The cover typed in the print window goes with 総合請求の終了 as with every other road out: the
// end command hands over to the work area's close, which saves the cover with the invoice.
TEST_F(SougouInsatsuUiTest, TheCoverTypedInThePrintWindowIsKeptByTheEndCommand)
{
    std::string honorific;
    {
        auto v = Open();
        OpenJob(*v, 0);
        v->OnCommand(kCmdPrint);
        ASSERT_EQ(v->Mode(), 4);
        CInsatsuWnd* w = v->Insatsu();
        // The honorific after the addressee, switched by a click on it.
        const std::string before = SjisFieldText(w->Model().Kagami().honorific);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->KagamiCellRect(7).center());
        honorific = SjisFieldText(w->Model().Kagami().honorific);
        ASSERT_NE(honorific, before);
        messages.Clear();
        v->OnCommand(kCmdEnd);
        EXPECT_EQ(requested.size(), 1u);
        EXPECT_TRUE(messages.Messages().empty()) << messages.Messages().size();
        // The application destroys the work area after its close: nothing more is saved.
        delete v.release();
    }
    auto v = Open();
    OpenJob(*v, 0);
    v->OnCommand(kCmdPrint);
    ASSERT_EQ(v->Mode(), 4);
    EXPECT_EQ(SjisFieldText(v->Insatsu()->Model().Kagami().honorific), honorific);
}

}  // namespace
