/*
 * Drives the customer picker dialog through its real widgets: customers go into the master
 * database first, then the dialog is shown, clicked and read back. A click on a filled list row
 * sets the chosen code and enables OK; closing with OK fills the result record, while changing the
 * class reloads the list and drops the choice. Other tests cover a customer deleted while the
 * picker is open, scrolling, a list supplied by an owner callback, a master that cannot be opened,
 * and placement near a window edge. Data must be in place before show(), because the list is
 * checked straight after it.
 */
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "common/ui/DialogPlacement.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "common/Folders.h"
#include "customers/ui/CustomerUiFixture.h"

namespace {

// Press, release, double-click and release, as the desktop sends a double-click.
void DoubleClick(QWidget* w, const QPoint& p)
{
    const QPointF local(p), global(w->mapToGlobal(p));
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        // The held buttons describe the state after the event, so a release reports none while
        // still naming the left button as its cause.
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, local, global, Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the stack event is still alive and the dialog may
        // already be closed when this helper returns.
        QApplication::sendEvent(w, &e);
    }
}

class TokuisakiSentakuDlgTest : public CustomerUiTest {
protected:
    // Names run from C1000 to C(1000 + n - 1) and share one reading. A failed ASSERT leaves just
    // this helper, not the calling test.
    void AddCustomers(int n)
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        for (int i = 0; i < n; ++i) Add(db, "C" + std::to_string(1000 + i), "ｱ");
    }
    // Here k counts rows on screen from the top, not list entries; after scrolling, row k shows
    // entry TopEntry() + k.
    static QPoint RowCentre(CTokuisakiListCtrl* list, int k) { return list->RowRect(k).center(); }
    // Stops at Taken(), the filled entries; Size() can be larger, as the 100 blank slots in the
    // test without a master show.
    static std::vector<int> Listed(CTokuisakiListCtrl* list)
    {
        std::vector<int> codes;
        for (int i = 0; i < list->List().Taken(); ++i) codes.push_back(list->List().Entries()[i].code);
        return codes;
    }
    // Buttons are found by object name: "1" is OK and "2" is Cancel.
    static QPushButton* Ok(QDialog& d) { return d.findChild<QPushButton*>("1"); }
};

TEST_F(TokuisakiSentakuDlgTest, ClassComboFiltersReloadsAndClearsTheChoice)
{
    int ai, a, kan, gone;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        ai = Add(db, Sjis("アイ商事"), "ｱｲ");
        a = Add(db, Sjis("ア商店"), "ｱ");
        kan = Add(db, Sjis("市役所"), "ｼ", 2);
        // The reading ｱｱ falls between ｱ and ｱｲ, so if deleted customers were listed, this one
        // would appear as the second row.
        gone = Add(db, Sjis("廃業"), "ｱｱ");
        ASSERT_EQ(db.MarkDeleted(gone), 1);
    }
    RegisterTokuisakiListCtrlClass();
    CTokuisakiSentakuDlg dlg;
    dlg.show();
    QComboBox* combo = dlg.BunruiCombo();
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "(全部）");
    EXPECT_EQ(combo->itemText(1), "民間");
    EXPECT_EQ(combo->itemText(2), "官公庁");
    EXPECT_EQ(combo->itemText(3), "個人");
    EXPECT_EQ(combo->currentIndex(), 0);
    CTokuisakiListCtrl* list = dlg.List();
    EXPECT_EQ(list->objectName(), "1201");
    // The order follows the readings ｱ, ｱｲ, ｼ, not the order of adding, which was ai, a, kan.
    EXPECT_EQ(Listed(list), (std::vector<int>{a, ai, kan}));
    EXPECT_FALSE(Ok(dlg)->isEnabled());

    QTest::mouseClick(list, Qt::LeftButton, {}, RowCentre(list, 1));
    EXPECT_EQ(dlg.ChosenCode(), ai);
    EXPECT_TRUE(Ok(dlg)->isEnabled());
    Grab(dlg, "216_picker");

    // The combo index doubles as the class number, so index 2 keeps just kan, which was added with
    // class 2.
    combo->setCurrentIndex(2);
    EXPECT_EQ(dlg.BunruiFilter(), 2);
    EXPECT_EQ(Listed(list), (std::vector<int>{kan}));
    EXPECT_EQ(dlg.ChosenCode(), 0);
    EXPECT_EQ(list->Selected(), -1);
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    combo->setCurrentIndex(3);
    EXPECT_TRUE(Listed(list).empty());
    // Going back from an empty class must bring the customers back, so the list is read again
    // rather than narrowed further.
    combo->setCurrentIndex(0);
    EXPECT_EQ(Listed(list), (std::vector<int>{a, ai, kan}));
}

TEST_F(TokuisakiSentakuDlgTest, ClicksOnBlankRowsAndGridLinesSendNothingAndASecondClickSendsAgain)
{
    // Two customers fill rows 0 and 1, which leaves row 2 blank for the first miss.
    AddCustomers(2);
    CTokuisakiSentakuDlg dlg;
    dlg.show();
    CTokuisakiListCtrl* list = dlg.List();
    QSignalSpy clicks(list, &CTokuisakiListCtrl::customerClicked);
    const QRect row0 = list->RowRect(0);
    // QRect's right() and bottom() are the last pixels inside the rectangle, so adding 1 lands on
    // the grid line. The bottom pixel itself also counts as a miss.
    const QPoint misses[] = {
        RowCentre(list, 2),                              // a blank row
        QPoint(row0.center().x(), row0.bottom() + 1),    // the line under row 0
        QPoint(row0.center().x(), row0.bottom()),        // the pixel above that line
        QPoint(row0.right() + 1, row0.center().y()),     // the line right of the text
        QPoint(row0.center().x(), list->height() - 1),   // below the last row
        QPoint(row0.center().x(), row0.top() - 1),       // the top line
    };
    for (const QPoint& p : misses) QTest::mouseClick(list, Qt::LeftButton, {}, p);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list->Selected(), -1);
    EXPECT_FALSE(Ok(dlg)->isEnabled());

    QTest::mouseClick(list, Qt::LeftButton, {}, RowCentre(list, 1));
    QTest::mouseClick(list, Qt::LeftButton, {}, RowCentre(list, 1));
    ASSERT_EQ(clicks.count(), 2);
    // clicks[1][0] is the first argument of the second signal: the customer's code, not its row.
    EXPECT_EQ(clicks[1][0].toInt(), list->List().Entries()[1].code);
}

TEST_F(TokuisakiSentakuDlgTest, DoubleClickOnTheSelectedRowClosesWithThatCustomer)
{
    AddCustomers(3);
    CTokuisakiSentakuDlg dlg;
    dlg.show();
    CTokuisakiListCtrl* list = dlg.List();
    // A double-click on a blank row does nothing; on a customer its first press selects it.
    DoubleClick(list, RowCentre(list, 5));
    EXPECT_TRUE(dlg.isVisible());
    DoubleClick(list, RowCentre(list, 2));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // Closing just hides the dialog, so its list can still be read. Entry 2 is the third customer
    // added, 1000 + 2.
    EXPECT_EQ(dlg.Result().code, list->List().Entries()[2].code);
    EXPECT_EQ(SjisFieldText(dlg.Result().name), "C1002");
}

TEST_F(TokuisakiSentakuDlgTest, ACustomerDeletedMeanwhileKeepsThePickerOpen)
{
    AddCustomers(2);
    CTokuisakiSentakuDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.List(), Qt::LeftButton, {}, RowCentre(dlg.List(), 0));
    {
        // The customer is deleted behind the dialog's back, after being listed and chosen, so
        // accepting has to look it up again.
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.MarkDeleted(dlg.ChosenCode()), 1);
    }
    Ok(dlg)->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Result().code, 0);
    EXPECT_TRUE(messages.Messages().empty());
    // Row 1 still holds the second customer, so the refusal did not reload the list; a reload
    // would have moved that customer up to row 0.
    QTest::mouseClick(dlg.List(), Qt::LeftButton, {}, RowCentre(dlg.List(), 1));
    Ok(dlg)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().code, dlg.List()->List().Entries()[1].code);
}

TEST_F(TokuisakiSentakuDlgTest, ScrollRangesForNoCustomersAndFor150)
{
    {
        CTokuisakiSentakuDlg dlg;
        dlg.show();
        const int visible = dlg.List()->VisibleRows();
        ASSERT_GT(visible, 1);
        // Integer division drops the remainder: a height of 410 with 20 rows would give 406 / 20 =
        // 20.
        EXPECT_EQ(dlg.List()->RowHeight(), (dlg.List()->height() - 4) / visible);
        // With no customers the bar still covers 100 blank slots, so its maximum is not 0.
        EXPECT_EQ(dlg.List()->ScrollBar()->maximum(), 100 - visible);
        EXPECT_EQ(dlg.List()->ScrollBar()->objectName(), "1202");
    }
    AddCustomers(150);
    CTokuisakiSentakuDlg dlg;
    dlg.show();
    CTokuisakiListCtrl* list = dlg.List();
    const int visible = list->VisibleRows();
    QScrollBar* bar = list->ScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 150 - visible);
    // One page is the number of visible rows, so from the top it leads to entry `visible`.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(list->TopEntry(), visible);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(list->TopEntry(), 150 - visible);
    // The last customer is in the last full row and can be chosen.
    QSignalSpy clicks(list, &CTokuisakiListCtrl::customerClicked);
    // With the top at 150 - visible, screen row visible - 1 shows entry 149, the last one.
    QTest::mouseClick(list, Qt::LeftButton, {}, RowCentre(list, visible - 1));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), list->List().Entries()[149].code);
    Grab(dlg, "216_picker_scrolled");
}

TEST_F(TokuisakiSentakuDlgTest, AnOwnerSuppliesTheListInItsOrderNarrowedByTheClass)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("マスター側"), "ｱ");  // never listed: the owner answers
    }
    CTokuisakiSentakuDlg dlg;
    // The owner is asked with n = 1, 2, 3 and ends the list by returning 0. The codes 49, 48, 47
    // fall and the first reading is "Z", so sorting by code or by reading would change the order.
    dlg.owner = [](int n, TokuisakiRec* rec) {
        if (n > 3) return 0;
        rec->code = 50 - n;
        rec->bunrui = n == 2 ? 2 : 1;
        CopySjisField(rec->name, "O" + std::to_string(n));
        CopySjisField(rec->reading, n == 1 ? "Z" : "A");
        return 1;
    };
    dlg.show();
    EXPECT_EQ(Listed(dlg.List()), (std::vector<int>{49, 48, 47}));
    dlg.BunruiCombo()->setCurrentIndex(1);  // 民間
    // Record 2 has class 2 and drops out, while 49 and 47 keep their order.
    EXPECT_EQ(Listed(dlg.List()), (std::vector<int>{49, 47}));
}

TEST_F(TokuisakiSentakuDlgTest, AMasterThatDoesNotOpenLeavesAnEmptyListThatCanOnlyBeCancelled)
{
    // A folder under the database's file name makes the open fail, whatever the user's
    // permissions.
    std::filesystem::create_directories(Folders::Master() / CTokuisakiDb::kFileName);
    CTokuisakiSentakuDlg dlg;
    dlg.show();
    EXPECT_FALSE(messages.Messages().empty());
    // rfind with position 0 tests for a prefix, as the text goes on with the cause.
    EXPECT_EQ(messages.Messages().back().text.rfind("得意先データベースがオープンできません。\n", 0), 0u) << messages.Messages().back().text;  // with its cause
    EXPECT_EQ(dlg.List()->List().Size(), 100);
    EXPECT_EQ(dlg.BunruiCombo()->count(), 1);
    QTest::mouseClick(dlg.List(), Qt::LeftButton, {}, RowCentre(dlg.List(), 0));
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    // Called directly because a disabled button ignores clicks; accept() itself must also refuse
    // when nothing is chosen.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    dlg.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(TokuisakiSentakuDlgTest, OpenedNearTheCornerIsPulledInsideTheMainWindow)
{
    QWidget main;
    main.setGeometry(50, 50, 900, 700);
    main.show();
    SetDialogBoundsWindow(&main);
    CTokuisakiSentakuDlg dlg(&main);
    const QPoint origin = main.mapToGlobal(QPoint(0, 0));
    // Starting 20 pixels from the right edge and 10 from the bottom, the dialog would stick out on
    // both sides.
    dlg.requestedLeft = origin.x() + 880;
    dlg.requestedTop = origin.y() + 690;
    dlg.show();
    const QRect frame = dlg.frameGeometry();
    EXPECT_EQ(frame.right(), origin.x() + 900 - 1);
    // The last pixel row is origin + 697: 2 pixels stay free at the bottom, and the final 1 is
    // there because QRect's bottom() is inclusive. The right edge keeps no such gap.
    EXPECT_EQ(frame.bottom(), origin.y() + 700 - 2 - 1);
    // The bounds window outlives the test as shared state, so it is reset before `main` is
    // destroyed and later dialogs do not use a dangling pointer.
    SetDialogBoundsWindow(nullptr);
}

}  // namespace
