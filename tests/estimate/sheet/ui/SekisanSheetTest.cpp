// The labour-rated result sheet on screen: the grid by kind and display mode, the editing rules
// and write-backs, the row commands with their questions, the warning strip, and dialogs 230
// and 196.
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/OptionSettei.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/BugakeSekisanFixture.h"
#include "estimate/sheet/ui/SekisanSheet.h"
#include "estimate/bugake/ui/FuzokuhinUmuDlg.h"
#include "estimate/bugake/ui/HiroidashiSuuryouDlg.h"
#include "estimate/face/EstimateIds.h"
#include "settings/ui/BikouDialogs.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

namespace {

class BugakeSekisanSheetTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        MakeJob();
        CopySjisField(header.ginou.shokushu, "GINO");
        header.ginou.mitsumoriKouchin = 20000 * kY;
        header.ginou.jikkouKouchin = 15000 * kY;
        header.hasuuSettei = NoRoundingSet();
        koumoku = NewKouseiRow(kKoujiKouseiKoumoku, 77, Sjis("幹線工事"));
        BugakeHiroiRec& a = hiroi.Material(0, 101, "電線A", 10 * kY, 1000, 800, 7);
        a.ritsu[1] = 500;
        a.bugake[0] = 1000;
        BugakeHiroiRec& b = hiroi.Material(1, 102, "電線B", 5 * kY, 200, 150, 7);
        b.ritsu[1] = 1000;
        b.bugake[0] = 2000;
        keihi.Expense(0, 501, "諸経費", kKeihiShokeihi, kTaishouUpToRow, 100000);
        keihi.Expense(1, 502, "雑材消耗費", kKeihiZatsuzai, kTaishouZairyou, 30000);
        keihi.Expense(2, 503, "運搬費", kKeihiKingaku, 0, 0, 3000 * kY);
        InitGoukeiSettei(goukei);

        sheet = std::make_unique<CSekisanSheet>(BugakeMethod());
        sheet->Table().SetStandardTrade(nullptr);
        sheet->CreateSheet(nullptr, QRect(0, 0, 1240, 520), 6007, header);
        sheet->onTotals = [this](std::int32_t key, std::int64_t uri, std::int64_t gen, std::int64_t hours) {
            reports.push_back({key, uri, gen, hours});
        };
        sheet->onNotify = [this](const SekisanNotify& n) { notes.push_back(n.code); };
        sheet->SetSourceSheets(&hiroi, &keihi);
        sheet->SetViewSettings(&goukei);
        sheet->SetKoujiKoumoku(&koumoku);
        sheet->Load(77, 1);
        sheet->ShowSheet(true);
        QCoreApplication::processEvents();
        sheet->Rebuild();
        // 電線A, 電線B, 同上付属品, 雑材消耗費, 材料計, -, GINO, 運搬費, 諸経費, 経費計, 合計
    }
    // The cell as the grid shows it.
    QString Cell(int col, int row) const
    {
        return QString::fromStdString(sheet->Grid()->Cells().DisplayText(col, row));
    }
    void Activate(int col, int row)
    {
        sheet->Grid()->SetCurrentCol(col);
        sheet->Grid()->SetCurrentRow(row);
        sheet->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    }
    void SelectRows(int a, int b)
    {
        CSpreadSheet* g = sheet->Grid();
        g->SetCurrentCol(-1);
        g->SetCurrentRow(a);
        g->SetBlockEndCol(-1);
        g->SetBlockEndRow(b);
        g->SetBlockMode(true);
        g->RunAction(CSpreadSheet::ActionSelectBlock);
        g->SetBlockMode(false);
    }
    // Types text into a cell as the user would; false when the sheet refused the edit.
    bool Type(int col, int row, const QString& text)
    {
        CSpreadSheet* g = sheet->Grid();
        Activate(col, row);
        g->SetEditMode(true);
        if (!g->GetEditMode()) return false;
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(g->EditorWidget(), &e);
        QTest::keyClick(g->EditorWidget(), Qt::Key_Return);
        sheet->FlushRefresh();
        return true;
    }
    const SekisanKekkaRec& Row(int row) const { return sheet->Table().Row(row); }
    // A click on a row of the grid, as the mouse gives it.
    void ClickRow(int row)
    {
        QWidget* vp = sheet->Grid()->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(sheet->Grid()->CellScreenRect(1, row).center()));
    }

    FakeHiroiSource hiroi;
    FakeKeihiSource keihi;
    KoujiKouseiRec koumoku{};
    GoukeiSetteiRec goukei{};
    std::unique_ptr<CSekisanSheet> sheet;
    std::vector<SekisanReport> reports;
    std::vector<int> notes;
};

TEST_F(BugakeSekisanSheetTest, GridShowsEachKindAndModeAHidesCosts)
{
    EXPECT_EQ(Cell(1, 1), QStringLiteral("電線A"));
    EXPECT_EQ(Cell(3, 1), QStringLiteral("10.00"));
    EXPECT_EQ(Cell(5, 1), QStringLiteral("1,000.0"));
    EXPECT_EQ(Cell(6, 1), QStringLiteral("10,000"));
    EXPECT_EQ(Cell(10, 1), QStringLiteral("2,000"));
    EXPECT_EQ(Cell(11, 1), QStringLiteral("20.0"));
    EXPECT_EQ(Cell(12, 1), QStringLiteral("1.000"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("同上付属品"));
    EXPECT_EQ(Cell(5, 3), QString());  // no unit price on an accessory row
    EXPECT_EQ(Cell(12, 7), QStringLiteral("2.000"));  // skilled hours in column 12
    EXPECT_EQ(Cell(1, 11), QStringLiteral("合　　　計"));
    EXPECT_EQ(Cell(6, 11), QStringLiteral("60,443"));
    EXPECT_EQ(Cell(3, 11), QString());
    EXPECT_EQ(sheet->Grid()->Cells().Format(1, 8).fore, 0x000080u);  // an expense row: RGB(0,0,128)
    const QString path = QCoreApplication::applicationDirPath() + "/grab_BugakeSekisanSheet.png";
    EXPECT_TRUE(sheet->grab().save(path));

    sheet->SetDisplayMode('A');
    sheet->FillGrid(false);
    for (int col : {8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(Cell(col, 1), QString()) << col;
        EXPECT_FALSE(sheet->CanEdit(col, 1)) << col;
    }
    EXPECT_EQ(Cell(10, 11), QString());
    EXPECT_EQ(Cell(6, 1), QStringLiteral("10,000"));
    EXPECT_FALSE(Type(8, 1, "1"));
}

TEST_F(BugakeSekisanSheetTest, EditingRulesByKindAndColumn)
{
    // Rows: 1 material, 3 accessory, 7 labour, 8 fixed-amount expense, 9 rate expense, 11 total, 20 empty.
    struct Case { int row; std::vector<int> editable; };
    const Case cases[] = {
        {1, {1, 2, 3, 5, 7, 8}},
        {3, {1, 2, 7}},
        {7, {1, 2, 7}},
        {8, {1, 2, 6, 7, 9}},
        {9, {1, 2, 7}},
        {11, {1, 2, 7}},
        {20, {1, 2}},
    };
    for (const Case& c : cases)
        for (int col = 1; col <= 13; ++col) {
            const bool want = std::find(c.editable.begin(), c.editable.end(), col) != c.editable.end();
            EXPECT_EQ(sheet->CanEdit(col, c.row), want) << "row " << c.row << " col " << col;
        }
    EXPECT_FALSE(Type(6, 1, "5"));  // refused: the grid stays out of edit mode
    EXPECT_TRUE(notes.empty());
}

TEST_F(BugakeSekisanSheetTest, TypingIntoAnEmptyRowMakesAFreeRowAndEditsReachTheTotals)
{
    // A name makes the empty row a note row; a quantity then makes it a free row.
    const std::int64_t before = reports.back().uri;
    ASSERT_FALSE(Type(3, 20, "2"));
    ASSERT_TRUE(Type(1, 20, QStringLiteral("雑工事")));
    EXPECT_EQ(Val(Row(20).kind), kKekkaChuushaku);
    EXPECT_EQ(Val(KekkaInt32(Row(20), kKekkaFreeFlag)), 0);
    ASSERT_TRUE(Type(3, 20, "2"));
    EXPECT_EQ(Val(Row(20).kind), kKekkaChuushaku);
    EXPECT_EQ(Val(KekkaInt32(Row(20), kKekkaFreeFlag)), 1);
    ASSERT_TRUE(Type(5, 20, "150"));
    EXPECT_EQ(Val(Row(20).uriKingaku), 300 * kY);
    EXPECT_EQ(reports.back().uri, before + 300 * kY);
    EXPECT_EQ(Cell(6, 20), QStringLiteral("300"));
    // 20012 at the start and end of each edit.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), 20012), 6);

    // A material's sale price: the row and its accessory recomputed (5 % of 20,000).
    ASSERT_TRUE(Type(5, 1, "2000"));
    EXPECT_EQ(Val(Row(1).uriKingaku), 20000 * kY);
    EXPECT_EQ(Val(Row(3).uriKingaku), 1100 * kY);
    // Text that does not parse keeps the value.
    ASSERT_TRUE(Type(3, 1, "abc"));
    EXPECT_EQ(Val(Row(1).suuryou), 10 * kY);
}

TEST_F(BugakeSekisanSheetTest, NameEditsGoBackToTheTakeOffRowAndExpenseEditsShowTheStrip)
{
    ASSERT_TRUE(Type(1, 2, QStringLiteral("電線B改")));
    EXPECT_EQ(hiroi.nameSyncs, 1);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(hiroi.rows[1].hinmei)), "電線B改");
    EXPECT_FALSE(sheet->NoticeShown());
    ASSERT_TRUE(Type(6, 8, "3500"));  // the fixed-amount expense
    EXPECT_EQ(Val(Row(8).uriKingaku), 3500 * kY);
    EXPECT_TRUE(sheet->NoticeShown());
    const QString path = QCoreApplication::applicationDirPath() + "/grab_BugakeSekisanSheetNotice.png";
    EXPECT_TRUE(sheet->grab().save(path));
    sheet->Load(77, 1);
    EXPECT_FALSE(sheet->NoticeShown());
}

TEST_F(BugakeSekisanSheetTest, DeleteEraseAndRestoreAskWithTheirTexts)
{
    SelectRows(3, 5);
    messages.QueueAnswer(IDNO);
    sheet->HandleCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 3 行目から 5 までを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_EQ(Cell(1, 3), QStringLiteral("同上付属品"));  // No changes nothing
    EXPECT_FALSE(sheet->NoticeShown());

    SelectRows(3, 5);
    messages.QueueAnswer(IDYES);
    sheet->HandleCommand(503);
    EXPECT_EQ(Cell(1, 3), QString());  // the empty row moved up
    EXPECT_EQ(Cell(1, 4), QStringLiteral("GINO"));
    EXPECT_TRUE(sheet->NoticeShown());
    sheet->HandleCommand(513);
    EXPECT_EQ(Cell(1, 3), QStringLiteral("同上付属品"));
    EXPECT_EQ(Cell(1, 7), QStringLiteral("GINO"));

    SelectRows(3, 4);
    messages.QueueAnswer(IDYES);
    sheet->HandleCommand(32102);
    EXPECT_EQ(messages.Messages().back().text, "選択した 3 行目から 4 行目までを消去しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "消去の確認");
    EXPECT_EQ(Cell(1, 3), QString());
    EXPECT_EQ(Cell(1, 5), QStringLiteral("材  料  計"));
    SelectRows(2, 2);
    messages.QueueAnswer(IDNO);
    sheet->HandleCommand(32103);
    EXPECT_EQ(messages.Messages().back().text, "選択した 2 行目を削除しますか？");
}

TEST_F(BugakeSekisanSheetTest, BlankRowMoveAndTheSelectionAfterADelete)
{
    Activate(1, 2);
    ASSERT_TRUE(sheet->IsCommandEnabled(500));
    sheet->HandleCommand(500);
    EXPECT_EQ(Cell(1, 2), QString());
    EXPECT_EQ(Cell(1, 3), QStringLiteral("電線B"));
    EXPECT_TRUE(sheet->NoticeShown());

    // The move button is offered on an empty row too, but only a used row moves; a click on the
    // row being moved keeps the move pending.
    Activate(1, 30);
    EXPECT_TRUE(sheet->IsCommandEnabled(501));
    sheet->HandleCommand(501);
    ClickRow(3);
    EXPECT_EQ(Cell(1, 3), QStringLiteral("電線B"));
    Activate(1, 1);
    sheet->HandleCommand(501);
    ClickRow(1);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("電線A"));
    ClickRow(4);
    EXPECT_EQ(Cell(1, 4), QStringLiteral("電線A"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("同上付属品"));
    ClickRow(1);  // the move is over
    EXPECT_EQ(Cell(1, 4), QStringLiteral("電線A"));

    // A second press of the move button leaves move mode.
    Activate(1, 4);
    sheet->HandleCommand(501);
    sheet->HandleCommand(501);
    ClickRow(1);
    EXPECT_EQ(Cell(1, 4), QStringLiteral("電線A"));

    // A delete keeps the selection.
    SelectRows(40, 40);
    sheet->HandleCommand(503);
    EXPECT_TRUE(sheet->Grid()->IsBlockSelected());
}

TEST_F(BugakeSekisanSheetTest, MaterialDiscountFromTheDialogAndTheRepetitionRows)
{
    Activate(1, 5);
    ScriptedDialogs dialogs;
    int enabled = -1;
    QString preset;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CNebikiDlg&>(d);
        enabled = dlg.enabledKinds;
        preset = dlg.NameEdit()->text();
        dlg.MethodRadio(0)->click();
        dlg.AmountGrid()->SetCellValue(1, 1, QStringLiteral("948"));
        dlg.OkButton()->click();
    });
    sheet->HandleCommand(32715);
    sheet->FlushRefresh();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(preset, QStringLiteral("材料値引き"));
    EXPECT_EQ(Cell(1, 5), QStringLiteral("計"));
    EXPECT_EQ(Cell(1, 6), QStringLiteral("材料値引き"));
    EXPECT_EQ(Cell(6, 6), QStringLiteral("948"));
    EXPECT_EQ(Cell(1, 7), QStringLiteral("小       計"));
    EXPECT_EQ(Cell(6, 7), QStringLiteral("11,000"));
    EXPECT_EQ(Cell(1, 8), QStringLiteral("材  料  計"));

    koumoku.kurikaeshi.count = 2;
    CopySjisField(koumoku.kurikaeshi.unit, Sjis("階"));
    sheet->ApplyKurikaeshi();
    EXPECT_EQ(Cell(1, 15), QStringLiteral("１階当り合計"));
    EXPECT_EQ(Val(Row(16).kind), kKekkaKurikaeshi);
    EXPECT_EQ(reports.back().uri, 2 * Row(15).uriKingaku);
    koumoku.kurikaeshi.count = 0;
    sheet->ApplyKurikaeshi();
    EXPECT_EQ(Val(Row(15).kind), 0);
    EXPECT_EQ(Val(Row(16).kind), 0);
}

TEST_F(BugakeSekisanSheetTest, AccessoryDialogRebuildsOnlyOnChange)
{
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) { static_cast<CFuzokuhinUmuDlg&>(d).accept(); });
    const std::size_t reported = reports.size();
    sheet->HandleCommand(6405);
    EXPECT_EQ(reports.size(), reported);  // OK without a change rebuilds nothing
    EXPECT_TRUE(notes.empty());

    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFuzokuhinUmuDlg&>(d);
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, dlg.BoxRect(0).center());
        const QString path = QCoreApplication::applicationDirPath() + "/grab_FuzokuhinUmuDlg.png";
        dlg.grab().save(path);
        dlg.accept();
    });
    sheet->HandleCommand(6405);
    sheet->FlushRefresh();
    EXPECT_EQ(Val(koumoku.fuzoku[0]), 0);
    EXPECT_EQ(notes, std::vector<int>{EstimateIds::kNotifyFuzoku});
    EXPECT_EQ(Cell(1, 3), QStringLiteral("雑材消耗費"));  // no 同上付属品 row any more
    EXPECT_EQ(reports.size(), reported + 1);
}

TEST_F(BugakeSekisanSheetTest, QuantityDialogPlacementRoundingAndWriteBack)
{
    // Placement: right of the cell, or left of it near the right edge; kept above the bottom.
    const QRect bounds(0, 2, 1000, 700);
    const QSize size(150, 200);
    EXPECT_EQ(CHiroidashiSuuryouDlg::PlaceBesideCell(QRect(100, 50, 80, 20), size, bounds), QPoint(181, 50));
    EXPECT_EQ(CHiroidashiSuuryouDlg::PlaceBesideCell(QRect(900, 50, 80, 20), size, bounds), QPoint(749, 50));
    EXPECT_EQ(CHiroidashiSuuryouDlg::PlaceBesideCell(QRect(100, 650, 80, 20), size, bounds), QPoint(181, 502));
    EXPECT_EQ(CHiroidashiSuuryouDlg::PlaceBesideCell(QRect(10, 50, 980, 20), size, bounds), QPoint(0, 50));
    EXPECT_EQ(CHiroidashiSuuryouDlg::ValueText(125000), QStringLiteral("12.50"));
    EXPECT_EQ(CHiroidashiSuuryouDlg::ValueText(30000), QStringLiteral("3.00"));
    EXPECT_EQ(CHiroidashiSuuryouDlg::ValueText(12345), QStringLiteral("1.2345"));

    // Calculator values round to 0.01 half away from zero.
    CHiroidashiSuuryouDlg dlg;
    struct Case { const char* typed; std::int64_t stored; };
    const Case cases[] = {{"1.234", 12300}, {"1.235", 12400}, {"-1.235", -12400}};
    for (const Case& c : cases) {
        EXPECT_TRUE(dlg.TakeCalculatorValue(2, QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_EQ(dlg.quantities[2], c.stored) << c.typed;
    }
    EXPECT_FALSE(dlg.TakeCalculatorValue(2, QStringLiteral("-1.24")));  // no change

    // Double-click on a material's quantity: the six quantities go back to the take-off row and
    // the row's quantity follows (10 + 2.5 露出).
    ScriptedDialogs dialogs;
    std::int64_t shown = -1;
    dialogs.Answer([&](QDialog& d) {
        auto& q = static_cast<CHiroidashiSuuryouDlg&>(d);
        shown = q.quantities[0];
        q.quantities[2] = 25000;
        q.accept();
    });
    emit sheet->Grid()->doubleClicked(3, 1);
    EXPECT_EQ(shown, 10 * kY);
    EXPECT_EQ(Val(hiroi.rows[0].suuryou[2]), 25000);
    EXPECT_EQ(Val(Row(1).suuryou), 125000);
    EXPECT_EQ(Val(Row(1).uriKingaku), 12500 * kY);
    // Cancel changes nothing; a take-off row that is gone opens nothing.
    dialogs.Answer(QDialog::Rejected);
    emit sheet->Grid()->doubleClicked(3, 1);
    EXPECT_EQ(Val(hiroi.rows[0].suuryou[2]), 25000);
    hiroi.rows[1].rowKey = 0;
    emit sheet->Grid()->doubleClicked(3, 2);
    EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace

// Picks `text` in a phrase picker whatever its master holds.
template <class Dlg>
ScriptedDialogs::Script Pick(const char* text)
{
    return [text](QDialog& d) {
        auto& dlg = static_cast<Dlg&>(d);
        dlg.List()->addItem(QString::fromUtf8(text));
        dlg.List()->setCurrentRow(dlg.List()->count() - 1);
        Press(d, 1);
    };
}

TEST_F(BugakeSekisanSheetTest, NoteRowsAndRemarksComeFromThePickers)
{
    // A note only with the active cell in column 1; it pushes the used rows below it down.
    Activate(2, 2);
    EXPECT_FALSE(sheet->IsCommandEnabled(32121));
    Activate(1, 2);
    ASSERT_TRUE(sheet->IsCommandEnabled(32121));
    ScriptedDialogs dialogs;
    dialogs.Answer(Pick<CChuushakuDlg>("※既設配管利用"));
    sheet->HandleCommand(32121);
    sheet->FlushRefresh();
    EXPECT_EQ(Val(Row(2).kind), kKekkaChuushaku);
    EXPECT_EQ(Cell(1, 2), QStringLiteral("※既設配管利用"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("電線B"));
    EXPECT_TRUE(sheet->Table().Changed());
    // Cancelled: nothing moves.
    dialogs.Answer(QDialog::Rejected);
    sheet->HandleCommand(32121);
    EXPECT_EQ(Cell(1, 3), QStringLiteral("電線B"));

    // A remark from dialog 193 on a used row, cut to 20 bytes on a character boundary; none
    // for an empty row or with the option off.
    COptionSettei& options = GlobalOptionSettei();
    if (!options.IsChuushakuBikouSelect()) options.ToggleChuushakuBikouSelect();
    dialogs.Answer(Pick<CBikouSentakuDlg>("A地下埋設部分の掘削含む"));
    emit sheet->Grid()->doubleClicked(7, 1);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(Row(1).bikou)), "A地下埋設部分の掘削");  // 19 bytes: 含 would not fit whole
    EXPECT_EQ(Cell(7, 1), QStringLiteral("A地下埋設部分の掘削"));
    const int empty = sheet->Table().LastUsedRow() + 1;
    emit sheet->Grid()->doubleClicked(7, empty);  // no dialog is queued: none may open
    options.ToggleChuushakuBikouSelect();
    emit sheet->Grid()->doubleClicked(7, 1);
    options.ToggleChuushakuBikouSelect();
}
