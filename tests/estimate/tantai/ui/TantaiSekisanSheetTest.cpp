// The unit result sheet's window: what each row kind shows, the editing rules, typed edits that
// reach the pick-up rows and the totals, the warning strip, the row commands with their
// questions, the discount, note, remark and adjustment-row dialogs, and a grab to look at.
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/OptionSettei.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/tantai/TantaiSekisanFixture.h"
#include "estimate/tantai/ui/TantaiSekisanSheet.h"
#include "estimate/face/EstimateIds.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/HasuuChouseiDlg.h"
#include "support/PackedValue.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"

namespace {

struct Report {
    std::int32_t key;
    std::int64_t uri, gen;
};

class TantaiSekisanSheetTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        MakeJob(0, 1);
        header.hasuuSettei = NoRoundingSet();
        koumoku = NewKouseiRow(kKoujiKouseiKoumoku, 77, Sjis("照明工事"));
        MakeStandardTantaiItem(hiroi, keihi);
        InitGoukeiSettei(goukei);
        sheet = std::make_unique<CTantaiSekisanSheet>();
        ASSERT_TRUE(sheet->CreateSheet(nullptr, QRect(0, 0, 960, 520), CTantaiSekisanSheet::kSheetId, header));
        sheet->onTotals = [this](std::int32_t key, std::int64_t uri, std::int64_t gen) {
            reports.push_back({key, uri, gen});
        };
        sheet->onNotify = [this](const SekisanNotify& n) { notes.push_back(n.code); };
        sheet->SetSourceSheets(&hiroi, &keihi);
        sheet->SetViewSettings(&goukei);
        sheet->SetKoujiKoumoku(&koumoku);
        sheet->SetRounding(0, 0, false);
        sheet->SetRounding(1, 0, false);
        sheet->Load(77, 1);
        sheet->show();
        sheet->ShowSheet(true);
        QCoreApplication::processEvents();
        sheet->Rebuild();
        // 1-3 units, 4 雑材消耗費, 5 材料計, 6 -, 7 運搬費, 8 現場経費, 9 諸経費, 10 経費計, 11 合計
    }
    QString Cell(int col, int row) const { return QString::fromStdString(sheet->Grid()->Cells().DisplayText(col, row)); }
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
    // Types text into a cell as the user would: F2 opens the editor, Return ends it. False when
    // the sheet refused the edit.
    bool Type(int col, int row, const QString& text)
    {
        CSpreadSheet* g = sheet->Grid();
        Activate(col, row);
        QTest::keyClick(g->View(), Qt::Key_F2);
        if (!g->GetEditMode()) return false;
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(g->EditorWidget(), &e);
        QTest::keyClick(g->EditorWidget(), Qt::Key_Return);
        sheet->FlushRefresh();
        return true;
    }
    const TantaiKekkaRec& Row(int row) const { return sheet->Table().Row(row); }
    // A click on a row of the grid, as the mouse gives it.
    void ClickRow(int row)
    {
        QWidget* vp = sheet->Grid()->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(sheet->Grid()->CellScreenRect(2, row).center()));
    }

    FakeTantaiSource hiroi;
    FakeKeihiSource keihi;
    KoujiKouseiRec koumoku{};
    GoukeiSetteiRec goukei{};
    std::unique_ptr<CTantaiSekisanSheet> sheet;
    std::vector<Report> reports;
    std::vector<int> notes;
    RecordingMessageService messages;
};

TEST_F(TantaiSekisanSheetTest, EachRowKindShowsItsCellsAndModeAHidesCosts)
{
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().uri, 17672 * kY);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("照明器具"));
    EXPECT_EQ(Cell(4, 1), QStringLiteral("10.00"));
    EXPECT_EQ(Cell(6, 1), QStringLiteral("1,000.0"));
    EXPECT_EQ(Cell(7, 1), QStringLiteral("10,000"));
    EXPECT_EQ(Cell(9, 1), QStringLiteral("800.0"));
    EXPECT_EQ(Cell(12, 1), QStringLiteral("20.0"));
    EXPECT_EQ(Cell(13, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(8, 2), QStringLiteral("支給品"));
    // An expense row: quantity and unit, amounts, no prices and no profit.
    EXPECT_EQ(Cell(4, 8), QStringLiteral("1.00"));
    EXPECT_EQ(Cell(5, 8), QStringLiteral("式"));
    EXPECT_EQ(Cell(6, 8), QString());
    EXPECT_EQ(Cell(7, 8), QStringLiteral("765"));
    EXPECT_EQ(Cell(11, 8), QString());
    // A total row: amounts and profit, no quantity.
    EXPECT_EQ(Cell(2, 11), QStringLiteral("合　　　計"));
    EXPECT_EQ(Cell(4, 11), QString());
    EXPECT_EQ(Cell(7, 11), QStringLiteral("17,672"));
    EXPECT_EQ(Cell(11, 11), QStringLiteral("1,547"));

    sheet->SetDisplayMode('A');
    sheet->FillGrid(false);
    EXPECT_EQ(Cell(7, 1), QStringLiteral("10,000"));
    for (int col : {9, 10, 11, 12}) EXPECT_EQ(Cell(col, 1), QString()) << col;
    EXPECT_FALSE(sheet->CanEdit(9, 1));
    EXPECT_FALSE(sheet->CanEdit(10, 7));
    EXPECT_TRUE(sheet->CanEdit(6, 1));
}

TEST_F(TantaiSekisanSheetTest, EditingRulesByKindAndColumn)
{
    struct Case {
        int col, row;
        bool editable;
    } cases[] = {
        {2, 20, true},  {3, 20, true},  {5, 20, true},  {8, 20, false},  // an empty row: texts but remarks
        {8, 8, true},   {4, 1, true},   {6, 1, true},   {9, 1, true},    // unit row prices and quantity
        {7, 1, false},  {4, 8, false},  {7, 7, true},   {10, 7, true},   // amounts of the fixed expense only
        {7, 8, false},  {1, 1, false},  {11, 1, false}, {12, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sheet->CanEdit(c.col, c.row), c.editable) << c.col << "," << c.row;
    // A refused cell does not open; no edit is announced.
    notes.clear();
    EXPECT_FALSE(Type(7, 8, QStringLiteral("1")));
    EXPECT_TRUE(notes.empty());
}

TEST_F(TantaiSekisanSheetTest, TypedEditsReachThePickUpRowAndTheTotals)
{
    // Name: back to the pick-up row; the edit is announced as started and ended.
    notes.clear();
    ASSERT_TRUE(Type(2, 1, QStringLiteral("ダウンライト")));
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(hiroi.rows[0].name)), "ダウンライト");
    EXPECT_EQ(notes, (std::vector<int>{EstimateIds::kNotifyEditState, EstimateIds::kNotifyEditState}));
    // Quantity: back to the pick-up row, then recomputed and reported.
    ASSERT_TRUE(Type(4, 1, QStringLiteral("12")));
    EXPECT_EQ(Val(hiroi.rows[0].suuryou), 12 * kY);
    EXPECT_EQ(Cell(7, 1), QStringLiteral("12,000"));
    EXPECT_EQ(Val(Row(1).uriKingaku), 12000 * kY);
    EXPECT_EQ(reports.back().uri, Val(Row(11).uriKingaku));
    EXPECT_FALSE(sheet->NoticeShown());
    // A fixed expense typed over: kept by the recompute, and the strip warns.
    ASSERT_TRUE(Type(7, 7, QStringLiteral("6000")));
    EXPECT_EQ(Val(Row(7).uriKingaku), 6000 * kY);
    EXPECT_TRUE(sheet->NoticeShown());
    EXPECT_TRUE(sheet->grab().save(QCoreApplication::applicationDirPath() + "/grab_TantaiSekisanSheetEdit.png"));
    // Typing into an empty row makes a comment.
    ASSERT_TRUE(Type(2, 20, QStringLiteral("※別途工事")));
    EXPECT_EQ(Val(Row(20).kind), kTantaiChuushaku);
    EXPECT_EQ(Cell(7, 20), QString());
    sheet->Load(77, 1);
    EXPECT_FALSE(sheet->NoticeShown());
}

TEST_F(TantaiSekisanSheetTest, DeleteEraseAndRestoreAskWithTheirTexts)
{
    SelectRows(7, 8);
    messages.QueueAnswer(IDNO);
    sheet->HandleCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 7 行目から 8 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_EQ(Cell(2, 7), QStringLiteral("運搬費"));

    SelectRows(7, 8);
    messages.QueueAnswer(IDYES);
    sheet->HandleCommand(503);
    EXPECT_EQ(Cell(2, 7), QStringLiteral("諸経費"));
    EXPECT_TRUE(sheet->NoticeShown());
    // 10 % of the total without 運搬費 and 現場経費: 1,030.
    EXPECT_EQ(reports.back().uri, (10300 + 1030) * kY);
    EXPECT_TRUE(sheet->IsCommandEnabled(513));
    sheet->HandleCommand(513);
    EXPECT_EQ(Cell(2, 7), QStringLiteral("運搬費"));
    EXPECT_EQ(reports.back().uri, 17672 * kY);
    EXPECT_FALSE(sheet->IsCommandEnabled(513));

    SelectRows(1, 1);
    messages.QueueAnswer(IDYES);
    sheet->HandleCommand(32102);
    EXPECT_EQ(messages.Messages().back().text, "選択した 1 行目を消去しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "消去の確認");
    EXPECT_EQ(Val(Row(1).kind), 0);
    EXPECT_EQ(Cell(2, 2), QStringLiteral("支給器具"));
}

TEST_F(TantaiSekisanSheetTest, BlankRowMoveAndTheSelectionAfterADelete)
{
    Activate(2, 2);
    ASSERT_TRUE(sheet->IsCommandEnabled(500));
    sheet->HandleCommand(500);
    EXPECT_EQ(Cell(2, 2), QString());
    EXPECT_EQ(Cell(2, 3), QStringLiteral("支給器具"));
    EXPECT_TRUE(sheet->NoticeShown());

    // Offered on an empty row, but only a used row moves; a click on the row itself keeps the
    // move pending.
    Activate(2, 30);
    EXPECT_TRUE(sheet->IsCommandEnabled(501));
    sheet->HandleCommand(501);
    ClickRow(3);
    EXPECT_EQ(Cell(2, 3), QStringLiteral("支給器具"));
    Activate(2, 1);
    sheet->HandleCommand(501);
    ClickRow(1);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("照明器具"));
    ClickRow(4);
    EXPECT_EQ(Cell(2, 4), QStringLiteral("照明器具"));
    ClickRow(1);  // the move is over
    EXPECT_EQ(Cell(2, 4), QStringLiteral("照明器具"));
    Activate(2, 4);
    sheet->HandleCommand(501);
    sheet->HandleCommand(501);  // a second press leaves move mode
    ClickRow(1);
    EXPECT_EQ(Cell(2, 4), QStringLiteral("照明器具"));

    SelectRows(40, 40);
    sheet->HandleCommand(503);
    EXPECT_TRUE(sheet->Grid()->IsBlockSelected());
}

TEST_F(TantaiSekisanSheetTest, DiscountsSubtotalsAndTheAdjustmentRowFromTheirDialogs)
{
    // A material discount below the units: 計, the discount and 小計, preset and limited.
    Activate(2, 4);
    ScriptedDialogs dialogs;
    int enabled = -1;
    QString preset;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CNebikiDlg&>(d);
        enabled = dlg.enabledKinds;
        preset = dlg.NameEdit()->text();
        dlg.MethodRadio(0)->click();
        dlg.AmountGrid()->SetCellValue(1, 1, QStringLiteral("500"));
        dlg.OkButton()->click();
    });
    sheet->HandleCommand(32715);
    sheet->FlushRefresh();
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(preset, QStringLiteral("材料値引き"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("計"));
    EXPECT_EQ(Cell(7, 4), QStringLiteral("10,000"));
    EXPECT_EQ(Cell(2, 5), QStringLiteral("材料値引き"));
    EXPECT_EQ(Cell(7, 5), QStringLiteral("500"));
    EXPECT_EQ(Cell(2, 6), QStringLiteral("小      計"));
    EXPECT_EQ(Cell(7, 6), QStringLiteral("9,500"));
    // 雑材消耗費 3 % of 9,500 = 285; 現場経費 5 % of 14,785 = 739; 諸経費 10 % of 15,524 = 1,552.
    EXPECT_EQ(reports.back().uri, (9500 + 285 + 5000 + 739 + 1552) * kY);
    // Cancelled: nothing changes.
    dialogs.Answer(QDialog::Rejected);
    const std::size_t reported = reports.size();
    sheet->HandleCommand(32715);
    EXPECT_EQ(reports.size(), reported);

    // 小計 at an empty row, 中計 by the button.
    Activate(2, 15);
    sheet->HandleCommand(509);
    EXPECT_EQ(Cell(2, 15), QStringLiteral("小      計"));
    Activate(2, 16);
    sheet->HandleCommand(519);
    EXPECT_EQ(Cell(2, 16), QStringLiteral("中      計"));

    // Dialog 214 lists the rate expense rows (現場経費, 諸経費); a click on the first moves the
    // adjustment there.
    header.hasuuSettei[0].mode = 2;
    header.hasuuSettei[0].step = 1000 * kY;
    int listed = 0;
    dialogs.Answer([&listed](QDialog& d) {
        auto& dlg = static_cast<CHasuuChouseiDlg&>(d);
        listed = static_cast<int>(dlg.List().rows.size());
        QWidget* vp = dlg.Grid()->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(dlg.Grid()->CellScreenRect(1, 1).center()));
        dlg.accept();
    });
    sheet->HandleCommand(32792);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(sheet->Table().HasuuKey(), 504);
    EXPECT_EQ(reports.back().uri % (1000 * kY), 0);
}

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

TEST_F(TantaiSekisanSheetTest, NotesAndRemarksComeFromThePickers)
{
    Activate(3, 2);
    EXPECT_FALSE(sheet->IsCommandEnabled(32121));
    Activate(2, 2);
    ASSERT_TRUE(sheet->IsCommandEnabled(32121));
    ScriptedDialogs dialogs;
    dialogs.Answer(Pick<CChuushakuDlg>("※既設器具撤去"));
    sheet->HandleCommand(32121);
    sheet->FlushRefresh();
    EXPECT_EQ(Val(Row(2).kind), kTantaiChuushaku);
    EXPECT_EQ(Cell(2, 2), QStringLiteral("※既設器具撤去"));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("支給器具"));

    COptionSettei& options = GlobalOptionSettei();
    if (!options.IsChuushakuBikouSelect()) options.ToggleChuushakuBikouSelect();
    dialogs.Answer(Pick<CBikouSentakuDlg>("天井埋込"));
    QWidget* vp = sheet->Grid()->View()->viewport();
    QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(sheet->Grid()->CellScreenRect(8, 1).center()));
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(Row(1).bikou)), "天井埋込");
    EXPECT_EQ(Cell(8, 1), QStringLiteral("天井埋込"));
    options.ToggleChuushakuBikouSelect();
}

TEST_F(TantaiSekisanSheetTest, GrabWithEveryRowKindAndTheWarningStrip)
{
    koumoku.kurikaeshi.count = 3;
    CopySjisField(koumoku.kurikaeshi.unit, Sjis("式"));
    CopySjisField(koumoku.kurikaeshi.name, Sjis("上記工事の繰り返し"));
    CTantaiSekisanTable& t = sheet->Table();
    t.InsertChuushaku(2, Sjis("※１階部分"));
    NebikiRec n{};
    n.kind = kTantaiNebikiZairyou;
    n.method = 2;
    n.rate = 5 * kY;
    t.InsertNebiki(5, Sjis("材料値引き"), n);
    sheet->Rebuild();
    std::vector<int> kinds;
    for (int i = 1; i <= t.LastUsedRow(); ++i) kinds.push_back(Val(t.Row(i).kind));
    for (int kind = 1; kind <= 7; ++kind) EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    ASSERT_TRUE(Type(7, 11, QStringLiteral("5500")));  // the fixed expense: the strip warns
    EXPECT_TRUE(sheet->NoticeShown());
    EXPECT_TRUE(sheet->grab().save(QCoreApplication::applicationDirPath() + "/grab_TantaiSekisanSheet.png"));
}

}  // namespace
