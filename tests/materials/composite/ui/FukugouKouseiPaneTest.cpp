/*
 * These tests exercise the composition editor of a composite material, in its pane, in the whole
 * maintenance view and in the registration dialog. They click and type as a user would, then
 * compare the editor's composite, the grid cells and the record read back from the database. Picks
 * from the tabs and typed cells change the composite in memory and recompute its price; leaving
 * the pane or registering writes it. Modal dialogs and message boxes are answered by scripts that
 * must be queued before the click that opens them. Work that runs after the event returns is
 * awaited with qWaitFor.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/ui/FukugouKouseiEditor.h"
#include "materials/composite/ui/FukugouPickerDlg.h"
#include "materials/composite/ui/FukugouSetteiList.h"
#include "materials/composite/ui/FukugouTourokuDlg.h"
#include "materials/composite/ui/FukugouZaiChuubunruiPane.h"
#include "materials/composite/ui/FukugouZaiDaibunruiPane.h"
#include "materials/composite/ui/FukugouZaiHoshuView.h"
#include "materials/composite/ui/FukugouZaiKouseiPane.h"
#include "materials/composite/ui/FukugouZaiShousaiPane.h"
#include "materials/composite/ui/KouchinList.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "settings/KouchinDb.h"
#include "support/DaoInternals.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

// Money, quantities and rates are integers with four decimal places, so 1 is stored as 10000 and
// 0.01 as 100.
constexpr std::int64_t Y = 10000;
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A click on entry `index` (0-based, from the top) of a self-drawn or browser list.
template <class List>
void ClickEntry(List* list, int index)
{
    // The click lands 4 pixels into the entry, counted from the top of the list without regard to
    // scrolling. The entry must therefore be in view, and the list's tab must have been chosen
    // first.
    const QRect l = list->ListRect();
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(l.left() + 20, l.top() + index * list->RowHeight() + 4));
}

void ClickTab(CFukugouKouseiEditor* e, int tab)
{
    QTest::mouseClick(e, Qt::LeftButton, {}, e->TabRect(tab).center());
}

template <class T>
T* Find(QWidget* w, int id)
{
    // Controls carry their number as object name. A missing one gives null, which the click
    // helpers do not check.
    return w->findChild<T*>(QString::number(id));
}

void Grab(QWidget* w, const char* name)
{
    const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
    EXPECT_TRUE(w->grab().save(path));
}

double Number(const QString& s) { return QString(s).remove(',').toDouble(); }

class FukugouKouseiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Both options are global and outlive a test, so each test starts with them off. With the
        // calculator on, a quantity cell opens a dialog instead of taking typed text.
        if (GlobalOptionSettei().IsDentakuInput()) GlobalOptionSettei().ToggleDentakuInput();
        if (GlobalOptionSettei().IsTaniSelect()) GlobalOptionSettei().ToggleTaniSelect();
    }
    // A standard material table with one major, one middle (profit 25 %) and two materials, the
    // second without a 標準単価.
    void AddMaterials()
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 1), 1);
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, Sjis("電線"));
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        ZairyouChuubunruiRec middle{};
        CopySjisField(middle.name, Sjis("ケーブル"));
        middle.parentKey = major.key;
        middle.profitRate = 25 * Y;
        middle.row = 1;
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        const struct {
            const char* name;
            // Prices and costs are in yen. The second material has price 0, which stands for a
            // missing 標準単価.
            std::int64_t price, cost;
        } kMaterials[] = {{"ＶＶＦ", 1000 * Y, 800 * Y}, {"ＣＶ", 0, 400 * Y}};
        for (int i = 0; i < 2; ++i) {
            ZairyouShousaiRec d{};
            CopySjisField(d.name, Sjis(kMaterials[i].name));
            CopySjisField(d.unit, "m");
            d.parentKey = middle.key;
            d.prices[0] = kMaterials[i].price;
            d.costs[0] = kMaterials[i].cost;
            d.row = static_cast<std::int16_t>(i + 1);
            ASSERT_EQ(db.WriteDetail(d), 1);
            // The keys exist after the write and are kept to check which material a click has
            // taken.
            materials_[i] = d.key;
        }
    }
    void AddTrade()
    {
        CKouchinDb db;
        ASSERT_EQ(db.Open(), 1);
        KouchinRec t{};
        CopySjisField(t.name, Sjis("電工"));
        // At 0.01 人 this trade adds 200 yen to the price and 180 yen to the cost.
        t.standard = 20000 * Y;
        t.actual = 18000 * Y;
        t.row = 1;
        ASSERT_EQ(db.Write(t), 1);
    }
    // Returns the key given by the write. The checks here are EXPECT because ASSERT returns
    // without a value and works just in void functions; the other helpers with a result do the
    // same.
    std::int64_t AddComposite(std::int64_t middle, const char* name, int row, int mainRows = 0)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(1), 1);
        FukugouShousaiRec c;
        c.parentKey = middle;
        CopySjisField(c.name, Sjis(name));
        c.row = static_cast<std::int16_t>(row);
        for (int i = 0; i < mainRows; ++i) {
            c.rows[i].type = kKouseiShuyouZairyou;
            // The rows are named A, B, C and so on, with quantity 1 and prices of 1, 2, 3 yen. A
            // letter then identifies a row after moves and deletions, and the sum tells which rows
            // were counted: A, D and E give 10 yen.
            CopySjisField(c.rows[i].name, std::string(1, static_cast<char>('A' + i)));
            c.rows[i].quantity = Y;
            c.rows[i].SetMaterialPrice((i + 1) * Y);
        }
        EXPECT_EQ(db.WriteDetail(c), 1);
        return c.key;
    }
    std::pair<std::int64_t, std::int64_t> AddCategories()
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(1), 1);
        FukugouDaibunruiRec major;
        major.division = 1;
        CopySjisField(major.name, Sjis("電灯"));
        major.row = 1;
        EXPECT_EQ(db.WriteMajor(major), 1);
        FukugouChuubunruiRec middle;
        middle.parentKey = major.key;
        CopySjisField(middle.name, Sjis("照明"));
        middle.row = 1;
        EXPECT_EQ(db.WriteMiddle(middle), 1);
        return {major.key, middle.key};
    }
    // Opens the database anew, so the result is what was stored and not the editor's copy in
    // memory.
    static FukugouShousaiRec Read(std::int64_t key)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouShousaiRec c;
        EXPECT_EQ(db.ReadDetail(c, key), 1);
        return c;
    }
    // A pane of its own over a view-sized parent.
    std::unique_ptr<QWidget> host_;
    CFukugouZaiKouseiPane* OpenPane()
    {
        // The host is kept in the fixture so that the widget the pane was created in lives until
        // the test ends. A second call replaces it.
        host_ = std::make_unique<QWidget>();
        host_->resize(1100, 900);
        host_->show();
        auto* pane = new CFukugouZaiKouseiPane;
        pane->Create(CFukugouZaiKouseiPane::kId, host_.get(), host_->rect());
        return pane;
    }
    // Looks through every recorded message for the exact text, so it also finds one that was
    // followed by others.
    bool Said(const char* text) const
    {
        for (const auto& m : messages.Messages())
            if (m.text == text) return true;
        return false;
    }
    std::int64_t materials_[2] = {};
};

}  // namespace

TEST_F(FukugouKouseiTest, ACompositeTypedInPane3IsComposedFromEveryTabAndItsPriceComesBack)
{
    AddMaterials();
    AddTrade();
    AddCategories();
    WorkAreaDoc doc;
    doc.kind = kWorkAreaFukugouZaiHoshu;
    auto view = MakeClosingView<CFukugouZaiHoshuView>(doc);
    view->resize(1100, 900);
    view->show();
    view->OnInitialUpdate();
    // The first pane appears after the event loop has run, so the test must wait before it touches
    // a grid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->CurrentPane() == 1; }, 2000));
    // A row has to be active before the command that goes one level down, since its key selects
    // what the next pane loads.
    ActivateCell(view->MajorPane()->Grid(), 1, 1);
    view->OnCommand(31002);
    ActivateCell(view->MiddlePane()->Grid(), 1, 1);
    view->OnCommand(31003);
    CFukugouZaiShousaiPane* detail = view->DetailPane();
    // Typing a name into an empty row creates the composite. The row is then activated again so
    // that the command for its composition becomes available.
    ASSERT_TRUE(TypeIntoCell(detail->Grid(), 1, 1, QStringLiteral("器具取付")));
    ActivateCell(detail->Grid(), 1, 1);
    ASSERT_TRUE(view->IsCommandEnabled(31004));
    ClickPaneButton(detail->Button(3014));
    ASSERT_EQ(view->CurrentPane(), 4);
    auto* pane = view->findChild<CFukugouZaiKouseiPane*>("3205");
    ASSERT_NE(pane, nullptr);
    CFukugouKouseiEditor* e = pane->Editor();
    const std::int64_t key = pane->CurrentKey();
    ASSERT_NE(key, 0);
    EXPECT_EQ(e->HeaderGrid()->GetCellValue(1, 1), QStringLiteral("器具取付"));
    // The spy is attached after the composite has been loaded, so the counts below cover just the
    // picks and edits.
    QSignalSpy changed(pane, &CFukugouZaiKouseiPane::compositeChanged);

    // 主要材料: major, middle, then the material.
    ClickEntry(Find<CZairyouBrowseList>(e, 1103), 0);
    // The first two clicks narrow the lists. Taking a material happens at the third, so the change
    // count is 1 after all three.
    ClickEntry(Find<CZairyouBrowseList>(e, 1104), 0);
    ClickEntry(Find<CZairyouBrowseList>(e, 1105), 0);
    ASSERT_EQ(Val(e->Composite().rows[0].type), kKouseiShuyouZairyou);
    EXPECT_EQ(e->Composite().rows[0].MaterialKey(), materials_[0]);
    EXPECT_EQ(changed.count(), 1);
    Grab(pane, "fukugou_kousei_tab0");
    // 付属雑材: 雑材料 (材料合計×率 0.01).
    ClickTab(e, 1);
    ClickEntry(Find<CFuzokuZatsuzaiList>(e, 3312), 4);
    Grab(pane, "fukugou_kousei_tab1");
    // 労務職種: the trade at 0.01 人.
    ClickTab(e, 2);
    ClickEntry(Find<CKouchinList>(e, 3311), 0);
    Grab(pane, "fukugou_kousei_tab2");
    // その他: はつり補修 (労務費×0.08).
    ClickTab(e, 3);
    ClickEntry(Find<CFukugouSonotaList>(e, 3315), 0);
    Grab(pane, "fukugou_kousei_tab3");
    // 合計: 計, rounded to the yen.
    ClickTab(e, 4);
    ClickEntry(Find<CFukugouGoukeiList>(e, 3316), 0);
    Grab(pane, "fukugou_kousei_tab4");
    EXPECT_EQ(changed.count(), 5);
    const FukugouShousaiRec& c = e->Composite();
    // Picks fill the rows in the order they were made, not sorted by type: material 1, accessory
    // 3, labour 2, other 4, total 5. The 0 shows that the sixth row is still empty.
    const int types[] = {1, 3, 2, 4, 5, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Val(c.rows[i].type), types[i]) << i;
    // Cells are addressed by column and then row, both from 1, so this is the quantity of the
    // third row, which is rows[2] in the composite.
    EXPECT_EQ(e->Grid()->GetCellValue(4, 3), QStringLiteral("0.01"));
    EXPECT_EQ(e->Grid()->GetCellValue(3, 3), QStringLiteral("人"));
    // Quote: 1000 + 10 (1 % of the materials) + 200 (labour) + 16 (8 % of it) = 1226;
    // actual: 800 + 8 + 180 + 14.4 = 1002.4, rounded to 1002 by the total.
    EXPECT_EQ(Val(c.price), 1226 * Y);
    EXPECT_EQ(Val(c.cost), 1002 * Y);
    EXPECT_EQ(Number(e->HeaderGrid()->GetCellValue(4, 1)), 1226.0);

    // A quantity typed recomputes at once.
    ASSERT_TRUE(TypeIntoCell(e->Grid(), 4, 1, QStringLiteral("2")));
    EXPECT_EQ(changed.count(), 6);
    // The material doubles to 2000 and the 1 % accessory follows to 20. Labour and the 8 % based
    // on it do not depend on the material and stay at 200 and 16.
    EXPECT_EQ(Val(e->Composite().price), (2000 + 20 + 200 + 16) * Y);

    // Back in pane 3 the row shows the new price, and the composite was written.
    ClickPaneButton(pane->Button(3310));
    ASSERT_EQ(view->CurrentPane(), 3);
    // The list row has to be refreshed on the way back, because pane 3 was filled before the
    // composition had a price.
    EXPECT_EQ(Number(detail->Grid()->GetCellValue(4, 1)), 2236.0);
    const FukugouShousaiRec stored = Read(key);
    EXPECT_EQ(Val(stored.price), 2236 * Y);
    EXPECT_EQ(Val(stored.rows[4].type), kKouseiGoukei);
}

TEST_F(FukugouKouseiTest, EditRulesByTypeAndColumnAndTheHeader)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    const std::int64_t key = AddComposite(middle, "c", 1);
    CFukugouZaiKouseiPane* pane = OpenPane();
    FukugouShousaiHeadRec head;
    // Just the key is set: the pane reads the composite itself from the database.
    head.key = key;
    pane->Show(true, &head);
    CFukugouKouseiEditor* e = pane->Editor();
    // The total is put straight into the editor's composite, past its own picking code, so
    // ShowRows must be called afterwards to bring the grid in line.
    FukugouKouseiRec& total = e->Composite().rows[1];
    total.type = kKouseiGoukei;
    CopySjisField(total.name, "T");
    total.SetMethodCode(kHouhouTougaiGoukei);
    total.SetRoundingCode(kShishaGonyuuEn);
    e->ShowRows();
    QSignalSpy changed(pane, &CFukugouZaiKouseiPane::compositeChanged);

    // An empty row takes only its name, and becomes a free material.
    EXPECT_FALSE(TypeIntoCell(e->Grid(), 2, 1, "s"));
    ASSERT_TRUE(TypeIntoCell(e->Grid(), 1, 1, QStringLiteral("ケーブル")));
    EXPECT_EQ(Val(e->Composite().rows[0].type), kKouseiShuyouZairyou);
    EXPECT_EQ(changed.count(), 1);
    // Row 1 is now a material and row 2 the total. The material refuses columns 6 and 8. The total
    // accepts its name in column 1 and its remark in column 9, and refuses the other columns
    // tried.
    const struct {
        int row, col;
        bool takes;
    } cases[] = {{1, 2, true}, {1, 3, true}, {1, 4, true}, {1, 5, true}, {1, 6, false}, {1, 7, true},
                 {1, 8, false}, {1, 9, true}, {2, 1, true}, {2, 2, false}, {2, 4, false}, {2, 5, false},
                 {2, 9, true}};
    for (const auto& c : cases) {
        ActivateCell(e->Grid(), c.col, c.row);
        e->Grid()->View()->setFocus();
        // Edit mode is requested for each cell, and the grid keeps it off where the cell may not
        // be edited, so reading it back gives the answer.
        e->Grid()->SetEditMode(true);
        EXPECT_EQ(e->Grid()->GetEditMode(), c.takes) << c.row << "," << c.col;
        if (e->Grid()->GetEditMode()) {
            // Inserting is blocked while a cell is being edited. Edit mode is ended again before
            // the next case, and the button must then come back.
            EXPECT_EQ(pane->Button(500)->isEnabled(), false);
            e->Grid()->SetEditMode(false);
        }
    }
    EXPECT_TRUE(pane->Button(500)->isEnabled());
    ASSERT_TRUE(TypeIntoCell(e->Grid(), 5, 1, QStringLiteral("120")));
    ASSERT_TRUE(TypeIntoCell(e->Grid(), 4, 1, QStringLiteral("3")));
    EXPECT_EQ(e->Composite().rows[0].MaterialPrice(), 120 * Y);
    EXPECT_EQ(Val(e->Composite().rows[0].quantity), 3 * Y);
    // The price follows from 3 × 120 = 360 yen.
    EXPECT_EQ(Val(e->Composite().price), 360 * Y);
    // Not a number: nothing changes.
    ASSERT_TRUE(TypeIntoCell(e->Grid(), 4, 1, QStringLiteral("abc")));
    EXPECT_EQ(Val(e->Composite().rows[0].quantity), 3 * Y);
    // The cell accepted the typing but not the value, so it has to show the kept quantity again
    // instead of "abc".
    EXPECT_EQ(e->Grid()->GetCellValue(4, 1), QStringLiteral("3"));
    // A remark of 30 characters keeps 20 bytes.
    ASSERT_TRUE(TypeIntoCell(e->Grid(), 9, 1, QString(30, 'r')));
    EXPECT_EQ(SjisFieldText(e->Composite().rows[0].remark), std::string(20, 'r'));

    // Header: columns 1 to 3 only; a change is reported without a recomputation.
    const int before = static_cast<int>(changed.count());
    ASSERT_TRUE(TypeIntoCell(e->HeaderGrid(), 1, 1, QStringLiteral("新しい名前")));
    EXPECT_EQ(SjisFieldText(e->Composite().name), Sjis("新しい名前"));
    EXPECT_EQ(changed.count(), before + 1);
    // Column 4 of the header is the computed price, so it takes no input.
    EXPECT_FALSE(TypeIntoCell(e->HeaderGrid(), 4, 1, "1"));
}

TEST_F(FukugouKouseiTest, RowCommandsAskWithTheirCaptionsAndRecompute)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    const std::int64_t key = AddComposite(middle, "c", 1, 5);
    CFukugouZaiKouseiPane* pane = OpenPane();
    FukugouShousaiHeadRec head;
    head.key = key;
    pane->Show(true, &head);
    CFukugouKouseiEditor* e = pane->Editor();
    // Draws the composition as one character per row: a dot for an empty row, otherwise the first
    // letter of the name. The expected strings are 15 characters long, one for each row.
    auto layout = [e] {
        std::string s;
        for (int i = 0; i < kFukugouKouseiRows; ++i) {
            const FukugouKouseiRec& r = e->Composite().rows[i];
            s += r.type == 0 ? '.' : r.name[0];
        }
        return s;
    };
    // Delete rows 2 and 3 (asked); erase row 1 (asked, kept on No).
    SelectGridRows(e->Grid(), 2, 3);
    // The answer is queued first because the question is asked and answered within the click.
    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(503));
    EXPECT_EQ(messages.Messages().back().text, "選択した 2 行目から 3 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "複合材料の要素の削除");
    EXPECT_EQ(layout(), "ADE............");
    // With B and C gone the rows close up and the price is 1 + 4 + 5 = 10 yen. No total row is
    // needed for this sum.
    EXPECT_EQ(Val(e->Composite().price), (1 + 4 + 5) * Y);
    SelectGridRows(e->Grid(), 1, 1);
    ASSERT_TRUE(pane->IsCommandEnabled(32102));
    messages.QueueAnswer(IDNO);
    pane->OnCommand(32102);
    EXPECT_EQ(messages.Messages().back().caption, "複合材料の要素の消去");
    EXPECT_EQ(layout(), "ADE............");
    // Empty rows are deleted without a question.
    SelectGridRows(e->Grid(), 10, 11);
    // Comparing the number of messages shows that no question was asked; the last message alone
    // would still be the earlier one.
    const std::size_t asked = messages.Messages().size();
    ClickPaneButton(pane->Button(503));
    EXPECT_EQ(messages.Messages().size(), asked);
    // Insert above row 2, then move row 4 onto row 1.
    ActivateCell(e->Grid(), 1, 2);
    ClickPaneButton(pane->Button(500));
    // The new empty row takes position 2, and D and E each move down by one.
    EXPECT_EQ(layout(), "A.DE...........");
    ActivateCell(e->Grid(), 1, 4);
    // Moving takes two steps: the button picks up the active row, and the next click in the grid
    // chooses where it goes.
    ClickPaneButton(pane->Button(501));
    EXPECT_TRUE(pane->Editor()->IsMoving());
    // Model indexes count from 0, so this is grid row 1. E is taken out of A.DE and put before A,
    // which gives EA.D.
    QTest::mouseClick(e->Grid()->View()->viewport(), Qt::LeftButton, {},
                      e->Grid()->View()->visualRect(e->Grid()->View()->model()->index(0, 1)).center());
    EXPECT_EQ(layout(), "EA.D...........");
    EXPECT_FALSE(pane->Editor()->IsMoving());
}

TEST_F(FukugouKouseiTest, WrittenOncePerLoadAndNeverWhenUnread)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    const std::int64_t key = AddComposite(middle, "c", 1, 1);
    CFukugouZaiKouseiPane* pane = OpenPane();
    FukugouShousaiHeadRec head;
    head.key = key;
    pane->Show(true, &head);
    // This first leave uses up the one write that belongs to the load.
    pane->Show(false, nullptr);
    // Changed behind the pane's back: a second leave after the same load does not write again.
    {
        FukugouShousaiRec other = Read(key);
        CopySjisField(other.name, "elsewhere");
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteDetail(other), 1);
    }
    // Showing with no head brings the pane back without a new load, so the editor still holds the
    // old name. Had the leave below written it, "elsewhere" would be lost.
    pane->Show(true, nullptr);
    pane->Show(false, nullptr);
    EXPECT_EQ(SjisFieldText(Read(key).name), "elsewhere");
    // A new load is written again when left.
    pane->Show(true, &head);
    ASSERT_TRUE(TypeIntoCell(pane->Editor()->Grid(), 4, 1, QStringLiteral("7")));
    pane->Show(false, nullptr);
    EXPECT_EQ(Val(Read(key).rows[0].quantity), 7 * Y);

    // A composite that cannot be read shows empty, is editable and is never written.
    head.key = 424242;
    pane->Show(true, &head);
    // Key 0 marks that nothing was loaded, and leaving then has no record to write to.
    EXPECT_EQ(pane->CurrentKey(), 0);
    ASSERT_TRUE(TypeIntoCell(pane->Editor()->Grid(), 1, 1, "x"));
    pane->Show(false, nullptr);
    CFukugouDb db;
    ASSERT_EQ(db.Open(0), 1);
    FukugouShousaiRec none;
    // The unread key must still have no record; a leave that wrote the typed row could have
    // created one.
    EXPECT_EQ(db.ReadDetail(none, 424242), 0);
}

// A composition whose write failed (the database said so) is not taken as written: leaving the
// pane writes it.
TEST_F(FukugouKouseiTest, ACompositionWhoseWriteFailedIsWrittenWhenThePaneIsLeft)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    const std::int64_t key = AddComposite(middle, "c", 1, 1);
    CFukugouZaiKouseiPane* pane = OpenPane();
    FukugouShousaiHeadRec head;
    head.key = key;
    pane->Show(true, &head);
    ASSERT_TRUE(TypeIntoCell(pane->Editor()->Grid(), 4, 1, QStringLiteral("7")));
    // The connection is exclusive and local to the lambda, so it ends with each call and leaves
    // the file free for the pane.
    auto exec = [](const char* sql) {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CFukugouDb::kFileName, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, sql);
    };
    // The trigger aborts an UPDATE of the composite table, so the database opens and reads
    // normally and just the write fails.
    exec("CREATE TRIGGER refuse_change BEFORE UPDATE ON \"複合詳細\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    messages.Clear();
    // The save the view makes before it shows another pane.
    EXPECT_FALSE(pane->Save());
    EXPECT_FALSE(messages.Messages().empty());
    // The stored quantity is still 1: the failed save changed nothing on disk, and the typed 7
    // exists just in the editor.
    EXPECT_EQ(Val(Read(key).rows[0].quantity), Y);

    // The trigger has to go before the pane is left, since that leave is the second attempt at the
    // same write.
    exec("DROP TRIGGER refuse_change");
    pane->Show(false, nullptr);
    EXPECT_EQ(Val(Read(key).rows[0].quantity), 7 * Y);
}

TEST_F(FukugouKouseiTest, PickersTableChoiceFullCompositeAndDesignatedRow)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    // Three materials fill rows 1 to 3, so the accessory goes to row 4 and there are rows for it
    // to refer to.
    const std::int64_t key = AddComposite(middle, "c", 1, 3);
    CFukugouZaiKouseiPane* pane = OpenPane();
    FukugouShousaiHeadRec head;
    head.key = key;
    pane->Show(true, &head);
    CFukugouKouseiEditor* e = pane->Editor();
    auto* kind = Find<QComboBox>(e, 2164);
    auto* kubun = Find<QComboBox>(e, 2165);
    ASSERT_TRUE(kind && kubun);
    EXPECT_EQ(kind->count(), 4);  // no old table
    EXPECT_FALSE(kubun->isEnabled());
    kind->setCurrentIndex(kind->findData(2));
    // Qt raises activated on a user's choice and not for setCurrentIndex, so it is emitted by hand
    // to let the editor react.
    emit kind->activated(kind->currentIndex());
    EXPECT_EQ(e->TableChoice().kind, 2);
    // Choosing this kind of table also enables the second box and starts it at 1.
    EXPECT_EQ(e->TableChoice().kubun, 1);
    EXPECT_TRUE(kubun->isEnabled());
    EXPECT_EQ(kubun->currentData().toInt(), 1);

    // An accessory with 指定行単価×率 taken into row 4 designates row 1 and says how to change it.
    ClickTab(e, 1);
    ClickEntry(Find<CFuzokuZatsuzaiList>(e, 3312), 0);
    EXPECT_EQ(e->Composite().rows[3].DesignatedRow(), 1);
    // The message is not shown within the click, so it is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Said("「指定行単価×率」の項目を取り込みました。\n指定する行番号を変えるには、この項目の\n備考欄をクリック。"); }, 2000));
    // Its remark cell opens dialog 255; row 2 becomes the designated row.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* dlg = static_cast<CFukugouPickerDlg*>(&d);
        auto* list = dlg->List();
        ASSERT_GE(list->count(), 3);
        // List positions count from 0, so 1 is the second row of the composition.
        list->setCurrentRow(1);
        Press(d, 1);
    });
    QTableView* v = e->Grid()->View();
    // Row index 3 and column index 8 are grid row 4 and column 9, the remark of the accessory.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(3, 8)).center());
    EXPECT_EQ(dialogs.Pending(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return e->Composite().rows[3].DesignatedRow() == 2; }, 2000));
    EXPECT_EQ(SjisFieldText(e->Composite().rows[3].remark), Sjis("2行目の単価×率"));

    // The material search: a picked material whose 標準単価 is missing gets it from its cost and
    // the middle category's 利益率 (400 yen at 25 %).
    ZairyouPick pick{};
    // The price is left at 0 so that it must be derived from the cost and the profit rate.
    CopySjisField(pick.material.name, "S");
    pick.material.key = 99;
    pick.material.costs[0] = 400 * Y;
    pick.middle.profitRate = 25 * Y;
    pick.tableKind = 1;
    // Stands in for the user: it raises the signal of a picked material and closes the search. The
    // lambda refers to pick and is queued twice, once with a free row and once with none.
    auto searchPicks = [&pick](QDialog& d) {
        EXPECT_EQ(d.objectName(), "530");
        emit static_cast<CZairyouKensakuDlg&>(d).zairyouPicked(pick);
        d.reject();
    };
    dialogs.Answer(searchPicks);
    ClickTab(e, 0);
    ClickPaneButton(Find<CPaneButton>(e, 6410));
    ASSERT_EQ(Val(e->Composite().rows[4].type), kKouseiShuyouZairyou);
    // The rate is added to the cost: 400 × 1.25 = 500 yen. As a share of the price it would be
    // about 533.
    EXPECT_EQ(e->Composite().rows[4].MaterialPrice(), 500 * Y);
    EXPECT_EQ(e->Composite().rows[4].MaterialTableKind(), 1);
    // 登録・変更 opens each settings dialog.
    QStringList opened;
    // One answer is queued for each of the three dialogs, and the names are collected in the order
    // they open.
    for (int i = 0; i < 3; ++i)
        dialogs.Answer([&opened](QDialog& d) {
            opened << d.objectName();
            d.reject();
        });
    ClickTab(e, 1);
    ClickPaneButton(Find<CPaneButton>(e, 3313));
    ClickTab(e, 3);
    ClickPaneButton(Find<CPaneButton>(e, 3314));
    ClickTab(e, 4);
    ClickPaneButton(Find<CPaneButton>(e, 3317));
    EXPECT_EQ(opened, (QStringList{"253", "256", "258"}));

    // Full: the message, nothing changed; from the search, nothing said.
    for (int i = 4; i < kFukugouKouseiRows; ++i) {
        // Rows 5 to 15 are overwritten, including the material just picked, so that no empty row
        // is left to take an item.
        e->Composite().rows[i].type = kKouseiSonota;
        CopySjisField(e->Composite().rows[i].name, "o");
    }
    messages.Clear();
    ClickTab(e, 4);
    ClickEntry(Find<CFukugouGoukeiList>(e, 3316), 0);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "データが満杯です！");
    EXPECT_EQ(messages.Messages().back().caption, "複合材料の構成");
    messages.Clear();
    dialogs.Answer(searchPicks);
    ClickTab(e, 0);
    ClickPaneButton(Find<CPaneButton>(e, 6410));
    EXPECT_TRUE(messages.Messages().empty());
    // The last row keeps its type, so the pick from the search was dropped and did not replace
    // anything.
    EXPECT_EQ(Val(e->Composite().rows[14].type), kKouseiSonota);
}

TEST_F(FukugouKouseiTest, RegistrationDialogNewCancelledAndFailed)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    for (int n = 1; n <= 4; ++n) AddComposite(middle, "old", n);
    // The row is a raw buffer that the dialog reads and rewrites in place. It carries a name at
    // byte 8 and a 1 at byte 135, which registering sets to 0.
    std::vector<unsigned char> row(2510, 0);
    std::memcpy(row.data() + 8, "new", 3);
    PutInt32(row.data() + 135, 1);
    // A byte copy, so that a change anywhere in the buffer shows up in the comparison.
    const std::vector<unsigned char> original = row;

    // Cancelled after edits: neither the row nor the master changes.
    {
        CFukugouTourokuDlg dlg;
        dlg.hiroiRow = row.data();
        dlg.middleKey = middle;
        dlg.nextRow = 5;
        dlg.requestedWidth = 1000;
        dlg.requestedHeight = 760;
        dlg.show();
        // The dialog loads its editor after it has been shown, and typing before that would come
        // too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsLoaded(); }, 2000));
        ASSERT_TRUE(TypeIntoCell(dlg.Editor()->Grid(), 1, 1, "x"));
        // Enter in the grid never closes it.
        QTest::keyClick(dlg.Editor()->Grid()->View(), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        // The Return key may have put the cell into edit mode, which is ended before the button is
        // clicked.
        if (dlg.Editor()->Grid()->GetEditMode()) dlg.Editor()->Grid()->SetEditMode(false);
        Grab(&dlg, "fukugou_touroku");
        ClickPaneButton(Find<CPaneButton>(&dlg, 2));
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(row, original);

    // Registered: a new composite with row number 5 and the row rewritten.
    CFukugouTourokuDlg dlg;
    dlg.hiroiRow = row.data();
    dlg.middleKey = middle;
    // Four composites already exist in this middle category, at rows 1 to 4.
    dlg.nextRow = 5;
    dlg.majorIndex = 1;
    dlg.middleIndex = 2;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsLoaded(); }, 2000));
    ASSERT_TRUE(TypeIntoCell(dlg.Editor()->Grid(), 1, 1, "part"));
    // Price 10 and quantity 2 give the 20 yen expected both in the master and in the row.
    ASSERT_TRUE(TypeIntoCell(dlg.Editor()->Grid(), 5, 1, "10"));
    ASSERT_TRUE(TypeIntoCell(dlg.Editor()->Grid(), 4, 1, "2"));
    ClickPaneButton(Find<CPaneButton>(&dlg, CFukugouTourokuDlg::kRegisterButton));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The key of the new composite is written back into the row at byte 87, which ties the row to
    // the stored record.
    const std::int64_t key = GetInt64(row.data() + 87);
    ASSERT_NE(key, 0);
    const FukugouShousaiRec stored = Read(key);
    EXPECT_EQ(Val(stored.row), 5);
    EXPECT_EQ(Val(stored.price), 20 * Y);
    EXPECT_EQ(GetInt64(row.data() + 111), 20 * Y);
    // With row 5, middle index 2 and major index 1 the number is 5 + 600 + 60000 + 1 = 60606.
    EXPECT_EQ(GetInt32(row.data() + 127), 5 + 2 * 300 + 60000 + 1);
    EXPECT_EQ(GetInt32(row.data() + 135), 0);
}

TEST(FukugouTourokuPlacement, ShortenedToEndAboveTheTaskbar)
{
    // A window at top 100 with height 700 ends at 800, past the taskbar at 760, and is cut to 660.
    // An overlap of 9 pixels (height 669) is left alone, one of 10 (height 670) is cut. Nothing
    // changes when the taskbar position is 0 or the window starts at top 0.
    const struct {
        int top, height, taskbar, want;
    } cases[] = {{100, 700, 760, 660}, {100, 669, 760, 669}, {100, 670, 760, 660}, {100, 700, 0, 700},
                 {0, 900, 760, 900}};
    for (const auto& c : cases) EXPECT_EQ(FukugouTourokuHeightAboveTaskbar(c.top, c.height, c.taskbar), c.want);
}

TEST_F(FukugouKouseiTest, CalculatorOnAQuantityRecomputesAfterItCloses)
{
    const auto [major, middle] = AddCategories();
    (void)major;
    const std::int64_t key = AddComposite(middle, "c", 1, 1);
    CFukugouZaiKouseiPane* pane = OpenPane();
    FukugouShousaiHeadRec head;
    head.key = key;
    pane->Show(true, &head);
    CFukugouKouseiEditor* e = pane->Editor();
    // The option is global, so it is switched back at the end of the test.
    GlobalOptionSettei().ToggleDentakuInput();
    ScriptedDialogs dialogs;
    QString result;
    // Presses ＋1 and then 設定 by finding the keys through their captions. The quantity starts at 1,
    // so the result is 2. It is read here because the dialog is gone once the answer returns.
    dialogs.Answer([&result](QDialog& d) {
        auto& calc = static_cast<CDentakuDlg&>(d);
        for (const char* caption : {"＋1", "設定"})
            for (const CDentakuDlg::Key& k : calc.Keys())
                if (k.caption == QString::fromUtf8(caption)) QTest::mouseClick(&d, Qt::LeftButton, {}, k.rect.center());
        result = calc.ResultText();
    });
    QTableView* v = e->Grid()->View();
    // Column index 3 is grid column 4, the quantity.
    const QPoint cell = v->visualRect(v->model()->index(0, 3)).center();
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 2000));
    EXPECT_EQ(result, "2");
    // The recomputation follows after the calculator has closed, so it is awaited: 2 × 1 yen gives
    // 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Val(e->Composite().price) == 2 * Y; }, 2000));
    EXPECT_EQ(Val(e->Composite().rows[0].quantity), 2 * Y);
    // The double click must not leave the cell in edit mode behind the calculator.
    EXPECT_FALSE(e->Grid()->GetEditMode());
    GlobalOptionSettei().ToggleDentakuInput();
}

TEST_F(FukugouKouseiTest, RegistrationThatCannotWriteKeepsTheDialogAndItsEdits)
{
    // The composite master cannot be opened: a folder stands where its file belongs.
    std::filesystem::create_directories(Folders::Master() / CFukugouDb::kFileName);
    std::vector<unsigned char> row(2510, 0);
    std::memcpy(row.data() + 8, "new", 3);
    PutInt32(row.data() + 135, 1);
    const std::vector<unsigned char> original = row;
    CFukugouTourokuDlg dlg;
    dlg.hiroiRow = row.data();
    dlg.nextRow = 1;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsLoaded(); }, 2000));
    ASSERT_TRUE(TypeIntoCell(dlg.Editor()->Grid(), 1, 1, "part"));
    // Messages from loading are dropped, so what is found below comes from the attempt to
    // register.
    messages.Clear();
    ClickPaneButton(Find<CPaneButton>(&dlg, CFukugouTourokuDlg::kRegisterButton));
    EXPECT_FALSE(messages.Messages().empty());  // the database's message
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Editor()->Grid()->GetCellValue(1, 1), "part");
    // The row is rewritten after a successful write and not before, so a failure leaves its bytes
    // as they were and the user can try again.
    EXPECT_EQ(row, original);
}
