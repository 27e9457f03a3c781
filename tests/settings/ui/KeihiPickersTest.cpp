/*
 * Checks the list window that shows saved expense items and the dialogs that choose an attribute,
 * a rate base and material classes. List tests save a master where they need rows of their own,
 * create the window on it, and then read its entries, its scroll ranges and the clicks it reports.
 * Dialog tests queue handlers in the order in which the dialogs will open and then call DoModal,
 * which runs those handlers. The result is read from the dialog object's fields after DoModal has
 * returned.
 */
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/KubunSlctCtrl.h"
#include "platform/Cp932.h"
#include "settings/ui/KeihiDialogs.h"
#include "settings/ui/KeihiListWnd.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "KeihiUiFixture.h"

namespace {

class KeihiPickersTest : public KeihiUiTest {
protected:
    // A list window of `kind` in the main window, shown.
    std::unique_ptr<CKeihiListWnd> List(int kind, int context, QSize size = QSize(300, 200))
    {
        auto w = std::make_unique<CKeihiListWnd>();
        // Context 0 lists the rates and context 1 the fixed amounts; the window id differs along
        // with it.
        EXPECT_TRUE(w->Create(kind, context, QRect(QPoint(10, 10), size), mainWindow.get(), 6021 + context));
        w->Show(1);
        // The caller owns the window even though it was created on the main window, so it must be
        // destroyed first; a local in the test body is.
        return w;
    }
    // Names are stored as CP932 fields and converted, so that they compare with ordinary literals.
    // An empty record gives an empty string.
    static QStringList Names(const CKeihiListWnd& w)
    {
        QStringList names;
        for (int i = 0; i < w.EntryCount(); ++i)
            names << QString::fromStdString(Cp932ToUtf8(SjisFieldText(w.Entries()[static_cast<std::size_t>(i)].name)));
        return names;
    }
    // The middle of a row counted from the top of the list area. After scrolling, the same row
    // number therefore points at a different entry.
    static QPoint RowPoint(const CKeihiListWnd& w, int visibleRow)
    {
        return QPoint(20, w.ListRect().top() + visibleRow * w.RowHeight() + w.RowHeight() / 2);
    }
    // Text and code are joined into one string per entry, so a single comparison covers wording,
    // code and order.
    static QStringList Items(QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text() + "=" + list->item(i)->data(Qt::UserRole).toString();
        return items;
    }
};

TEST_F(KeihiPickersTest, DefaultSummaryMasterInBothContexts)
{
    auto rates = List(3, 0);
    EXPECT_EQ(Names(*rates), (QStringList{"共通仮設費", "現場経費", "一般管理費等"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CKeihiListWnd::ValueText(rates->Entries()[static_cast<std::size_t>(i)]), "0.0");
    auto fixed = List(3, 1);
    // The three default items all carry rates, which leaves nothing for the list of amounts.
    EXPECT_EQ(fixed->EntryCount(), 0);
    Grab(*rates, "keihi-list-summary");
}

TEST_F(KeihiPickersTest, SavedListShowsEmptyRowsBetweenItemsAndValuesAsTheirKind)
{
    KeihiList rows{};
    // Values are held in ten-thousandths, so 125000 is a rate of 12.5 and 80000 one of 8.0.
    rows[0] = Item(11, "A", kKeihiRitsu, 0, 125000, 1);
    rows[4] = Item(12, "B", kKeihiGenba, 0, 80000, 3);
    rows[1] = Item(13, "C", kKeihiKingaku, 12345670000);  // 1,234,567 yen
    rows[2] = Item(14, "D", kKeihiKingaku, -1200000000);  // -120,000 yen
    rows[3] = Item(15, "E", kKeihiKingaku, 9999);         // under one yen
    ASSERT_TRUE(SaveKeihiList(1, rows));

    auto rates = List(1, 0);
    // Just the three amounts are left out: 40 - 3 = 37.
    ASSERT_EQ(rates->EntryCount(), 37);  // the empty records count as rows of the rate list
    EXPECT_EQ(Val(rates->Entries()[0].id), 11u);
    EXPECT_EQ(Val(rates->Entries()[1].id), 12u);  // rows 2-4 were amounts: taken by the other list
    // Here rows 2 to 4 are empty instead of holding amounts, so the gap between A and B stays in
    // the list.
    KeihiList spaced{};
    spaced[0] = Item(11, "A", kKeihiRitsu, 0, 125000, 1);
    spaced[4] = Item(12, "B", kKeihiGenba, 0, 80000, 3);
    ASSERT_TRUE(SaveKeihiList(2, spaced));
    auto second = List(2, 0);
    EXPECT_EQ(Names(*second).mid(0, 5), (QStringList{"A", "", "", "", "B"}));
    EXPECT_EQ(CKeihiListWnd::ValueText(second->Entries()[0]), "12.5");
    EXPECT_EQ(CKeihiListWnd::ValueText(second->Entries()[4]), "8.0");
    // An empty record shows no value at all, unlike an item whose rate is 0.0.
    EXPECT_EQ(CKeihiListWnd::ValueText(second->Entries()[1]), "");

    auto fixed = List(1, 1);
    // The amount list leaves out empty records as well as rates, so the three items stand
    // together.
    EXPECT_EQ(Names(*fixed), (QStringList{"C", "D", "E"}));
    EXPECT_EQ(CKeihiListWnd::ValueText(fixed->Entries()[0]), "1,234,567");
    EXPECT_EQ(CKeihiListWnd::ValueText(fixed->Entries()[1]), "-120,000");
    // 9999 is 0.9999 yen; the fraction is cut off and not rounded up to 1.
    EXPECT_EQ(CKeihiListWnd::ValueText(fixed->Entries()[2]), "0");
    Grab(*second, "keihi-list-spaced");
    Grab(*fixed, "keihi-list-amounts");
}

TEST_F(KeihiPickersTest, ScrollRangesFollowTheEntriesAndTheLongestName)
{
    KeihiList rows{};
    // A name of 30 half-width characters, the longest in the list, sets the horizontal range.
    rows[0] = Item(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", kKeihiRitsu);
    ASSERT_TRUE(SaveKeihiList(6, rows));
    auto w = List(6, 0, QSize(150, 150));
    const int visible = w->VisibleRows();
    ASSERT_GT(visible, 0);
    // One item and 39 empty records, since the list of rates counts both.
    EXPECT_EQ(w->EntryCount(), 40);
    EXPECT_EQ(w->VerticalBar()->maximum(), 40 - visible);
    EXPECT_TRUE(w->VerticalBar()->isEnabled());
    // The width is counted in half-width columns, two to each whole full-width character that
    // fits. With a list 124 wide and a character 12 wide, (124 - 4) / 12 = 10 characters make 20
    // columns, and the bar would run to 30 - 20 = 10.
    const int fits = 2 * ((w->ListRect().width() - 4) / QFontMetrics(w->font()).horizontalAdvance("類"));
    ASSERT_LT(fits, 30);
    EXPECT_EQ(w->HorizontalBar()->maximum(), 30 - fits);
    EXPECT_TRUE(w->HorizontalBar()->isEnabled());
    EXPECT_EQ(w->NameColumnWidth(), 128);
    w->HorizontalBar()->setValue(2);
    // Two half-width columns are as wide as one full-width character.
    EXPECT_EQ(w->HorizontalOffset(), QFontMetrics(w->font()).horizontalAdvance("類"));

    auto few = List(3, 0);
    // All three entries fit, so neither bar has anywhere to go.
    EXPECT_EQ(few->VerticalBar()->maximum(), 0);
    EXPECT_FALSE(few->VerticalBar()->isEnabled());
    EXPECT_FALSE(few->HorizontalBar()->isEnabled());
    EXPECT_EQ(few->HeaderRect().height(), 25);
    EXPECT_EQ(few->RowHeight(), 23);

    // A list too narrow for the name column splits its width.
    CKeihiListWnd narrow;
    ASSERT_TRUE(narrow.Create(3, 0, QRect(0, 0, 120, 100), mainWindow.get(), 1));
    // Half of the 120 pixels, where a wider list has a name column of 128.
    EXPECT_EQ(narrow.NameColumnWidth(), 60);
}

TEST_F(KeihiPickersTest, ClicksOnItemsAreHandedOnAndEmptyRowsDoNothing)
{
    KeihiList rows{};
    // Items stand at rows 1, 5 and 10 with ids 100, 104 and 109; the rows between them are empty.
    for (int r : {0, 4, 9}) rows[static_cast<std::size_t>(r)] = Item(100 + r, "X", kKeihiRitsu, 0, 10000 * r, 3);
    ASSERT_TRUE(SaveKeihiList(2, rows));
    // 25 is the header and 23 the height of a row; the extra 10 leave a strip of the fourth row to
    // click on.
    auto w = List(2, 0, QSize(300, 25 + 3 * 23 + 10 + 17));  // three rows and a part of the fourth
    QSignalSpy clicks(w.get(), &CKeihiListWnd::keihiClicked);
    std::vector<std::uint32_t> ids;
    // The spy serves for counting; the handler copies the id out while the record passed by
    // reference is at hand.
    QObject::connect(w.get(), &CKeihiListWnd::keihiClicked, [&](const KeihiRec& r) { ids.push_back(Val(r.id)); });

    QTest::mouseClick(w.get(), Qt::LeftButton, {}, RowPoint(*w, 1));  // an empty row
    EXPECT_EQ(clicks.size(), 0);
    // -1 stands for no selection, so a click on an empty row does not select it either.
    EXPECT_EQ(w->SelectedRow(), -1);
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, RowPoint(*w, 0));
    ASSERT_EQ(ids, (std::vector<std::uint32_t>{100}));
    EXPECT_EQ(w->SelectedRow(), 0);
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(20, w->HeaderRect().center().y()));  // the header
    EXPECT_EQ(ids.size(), 1u);

    // The fifth entry, scrolled to the last visible row, which is cut off: the list moves on one.
    w->VerticalBar()->setValue(1);
    ASSERT_EQ(w->FirstVisibleRow(), 1);
    // Counting from 0, entries 1 to 3 are fully visible and entry 4 is cut off. The click reports
    // id 104, and scrolling to entry 2 brings entry 4 fully into view.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(20, w->ListRect().bottom() - 2));
    ASSERT_EQ(ids, (std::vector<std::uint32_t>{100, 104}));
    EXPECT_EQ(w->FirstVisibleRow(), 2);
}

TEST_F(KeihiPickersTest, AttributeDialogOffersTheClassItemOnlyInsideLabourAndUnitItems)
{
    for (int context : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE(context);
        // A new script for each context keeps an unused answer from reaching the next round.
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            auto* list = Child<QListWidget>(&d, 1101);
            const bool withClasses = context == 1 || context == 2;
            EXPECT_EQ(Items(list).join(","), withClasses ? "金額指定=1,経費率指定=2,区分別雑材消耗費=5" : "金額指定=1,経費率指定=2");
            // Nothing is selected at first, and the button stays disabled until a row is.
            EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());
            list->setCurrentRow(list->count() - 1);
            EXPECT_TRUE(Child<QPushButton>(&d, 1)->isEnabled());
            Press(d, 1);
        });
        CKeihiZokuseiDlg dlg;
        dlg.context = context;
        ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
        // The last entry was chosen: code 5 where the class item is offered, otherwise 2.
        EXPECT_EQ(dlg.zokusei, context == 1 || context == 2 ? 5 : 2);
    }
}

// Each context has its own bases in a fixed order, and contexts 0 and 7 are left with the running
// total alone. No list begins with base 8, so choosing the first row never opens the dialog for
// classes.
TEST_F(KeihiPickersTest, RateBaseDialogListsEachContextsBases)
{
    const std::pair<int, const char*> cases[] = {
        {1, "材料費合計=1,材料費＋労務費=2,労務費合計=9,区分別材料合計=8,当該行までの合計=3"},
        {2, "単体材料費合計=7,区分別材料合計=8,当該行までの合計=3"},
        {3, "直接工事費=4,当該行までの合計=3"},
        {4, "材料費合計=1,材料費＋労務費=2,労務費合計=9,当該行までの合計=3"},
        {5, "単体材料費合計=7,当該行までの合計=3"},
        {6, "複合材料費合計=10,当該行までの合計=3"},
        {0, "当該行までの合計=3"},
        {7, "当該行までの合計=3"},
    };
    for (const auto& c : cases) {
        const int context = c.first;
        const char* const items = c.second;
        SCOPED_TRACE(context);
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            auto* list = Child<QListWidget>(&d, 1102);
            EXPECT_EQ(Items(list).join(","), items);
            Press(d, 1);  // disabled without a choice: nothing happens
            EXPECT_TRUE(d.isVisible());
            list->setCurrentRow(0);
            Press(d, 1);
        });
        CKeihiTaishouDlg dlg;
        dlg.context = context;
        // A base set beforehand does not select its entry, which is why the first press in the
        // handler above does nothing.
        dlg.base = 3;
        ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
        // Takes the code of the first entry out of the expected text: "材料費合計=1,材料費＋労務費=2" gives
        // "1,材料費＋労務費" after the first equals sign and then 1.
        EXPECT_EQ(dlg.base, QString(items).section('=', 1, 1).section(',', 0, 0).toInt());
    }
}

TEST_F(KeihiPickersTest, ClassesOfBaseEightCancelledKeepTheBaseDialogOpen)
{
    ScriptedDialogs dialogs;
    // This handler is still running when the inner dialogs open: its first press uses up the
    // second queued answer and its next press the third.
    dialogs.Answer([&](QDialog& d) {
        auto* list = Child<QListWidget>(&d, 1102);
        list->setCurrentRow(3);  // 区分別材料合計
        Press(d, 1);             // dialog 145, cancelled
        EXPECT_TRUE(d.isVisible());
        Press(d, 1);             // again: C and F added to the current A
    });
    dialogs.Answer(QDialog::Rejected);
    dialogs.Answer([](QDialog& d) {
        auto* sel = Child<KubunSlctCtrl>(&d, 1020);
        EXPECT_EQ(sel->classBits, 0x0100u);  // the caller's classes
        sel->classBits |= 0x2400;
        Press(d, 1);
    });
    CKeihiTaishouDlg dlg;
    dlg.context = 1;
    // The low byte is the base and the bits above it are the classes: base 8 with 0x0100 for A.
    dlg.base = 0x0108;
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    // Adding 0x2400 to 0x0100 gives the classes 0x2500, and with base 8 the result is 0x2508.
    EXPECT_EQ(dlg.base, 0x2508);
    EXPECT_EQ(dialogs.Titles(), (QStringList{"経費率の対象の選択", "経費対象の材料区分", "経費対象の材料区分"}));
    EXPECT_EQ(QString::fromStdString(KeihiTaishouName(dlg.base)), "区分別材料合計(A+C+F)");

    // Another base than 8 starts the classes empty.
    ScriptedDialogs again;
    again.Answer([](QDialog& d) {
        Child<QListWidget>(&d, 1102)->setCurrentRow(3);
        Press(d, 1);
    });
    again.Answer([](QDialog& d) {
        EXPECT_EQ(Child<KubunSlctCtrl>(&d, 1020)->classBits, 0u);
        Press(d, 1);
    });
    CKeihiTaishouDlg other;
    other.context = 1;
    other.base = 0x0101;  // base 1 with a stray class bit
    ASSERT_EQ(other.DoModal(), QDialog::Accepted);
    // Accepting with no class marked is allowed and gives the bare base.
    EXPECT_EQ(other.base, 8);
}

TEST_F(KeihiPickersTest, NearTheRightEdgeTheBaseDialogOpensLeftAndTheAttributeDialogIsPushedIn)
{
    // Dialog frames are measured in screen coordinates, so the client area is converted to them as
    // well.
    const QRect client(mainWindow->mapToGlobal(QPoint(0, 0)), mainWindow->size());
    // Only 20 pixels remain to the right of this point, too few for a dialog to open there.
    const QPoint point(client.right() - 20, client.top() + 100);
    QRect placed143, placed144, placed145, low;
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) { placed143 = d.frameGeometry(); d.reject(); });
    dialogs.Answer([&](QDialog& d) { placed144 = d.frameGeometry(); d.reject(); });
    dialogs.Answer([&](QDialog& d) { placed145 = d.frameGeometry(); d.reject(); });
    dialogs.Answer([&](QDialog& d) { low = d.frameGeometry(); d.reject(); });
    CKeihiZokuseiDlg a;
    a.pos = point;
    a.DoModal();
    CKeihiTaishouDlg b;
    b.pos = point;
    b.DoModal();
    CKeihiZairyouKubunDlg c;
    c.pos = point;
    c.DoModal();
    CKeihiZokuseiDlg d;
    // Near the bottom edge but far from the right one, so that the vertical correction is tested
    // by itself.
    d.pos = QPoint(client.left() + 10, client.bottom() - 5);
    d.DoModal();

    // The attribute dialog is shifted left until its right edge meets that of the client area, and
    // keeps its top at the point.
    EXPECT_EQ(placed143.right(), client.right());
    EXPECT_EQ(placed143.top(), point.y());
    // The base dialog flips to the other side and ends just left of the point, as the dialog for
    // classes does below.
    EXPECT_EQ(placed144.left(), point.x() - placed144.width());
    EXPECT_EQ(placed145.left(), point.x() - placed145.width());
    EXPECT_EQ(low.left(), client.left() + 10);
    // Pushed up until it ends 2 pixels above the client's last row, with its left edge unchanged.
    EXPECT_EQ(low.bottom(), client.bottom() - 2);
}

// Takes pictures and checks nothing; each handler rejects its dialog so that DoModal returns and
// the next one can open.
TEST_F(KeihiPickersTest, DialogGrabs)
{
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        Child<QListWidget>(&d, 1101)->setCurrentRow(1);
        Grab(d, "keihi-143");
        d.reject();
    });
    dialogs.Answer([](QDialog& d) {
        Child<QListWidget>(&d, 1102)->setCurrentRow(0);
        Grab(d, "keihi-144");
        d.reject();
    });
    dialogs.Answer([](QDialog& d) {
        Grab(d, "keihi-145");
        d.reject();
    });
    CKeihiZokuseiDlg a;
    // Context 1 offers the class item here and the longest list of bases in the next dialog.
    a.context = 1;
    a.DoModal();
    CKeihiTaishouDlg b;
    b.context = 1;
    b.DoModal();
    CKeihiZairyouKubunDlg c;
    // Opens with classes A, C and F marked, so that the picture shows both states.
    c.classBits = 0x2500;
    c.DoModal();
}

}  // namespace
