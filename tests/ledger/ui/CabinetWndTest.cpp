/*
 * Drives the cabinet window as a user would, with clicks on slots and on the name plate, key
 * presses and commands, then checks the window's model and what reached the ledger. A cabinet has
 * numbered slots that hold drawers, and the tests create, rename, move, open and delete them.
 * Modal dialogs are answered by functions handed to ScriptedDialogs before the action that opens
 * them. Model() holds the window's state in memory, and LoadDrawers reads the drawers again from
 * the ledger.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTest>

#include "common/ui/InplaceEdit.h"
#include "customers/TokuisakiDb.h"
#include "ids/LedgerIds.h"
#include "ledger/CabinetModel.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/HikidashiDlg.h"
#include "ledger/ui/HikidashiSakujoDlg.h"
#include "ledger/ui/LedgerUiFixture.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

using namespace LedgerIds;

namespace {

class CabinetWndTest : public LedgerUiTest {
protected:
    // The window gets its size first, then its cabinet, and is activated last. A test that wants a
    // cabinet on show must add it to the ledger before calling this.
    std::unique_ptr<CCabinetWnd> Open(int w = 1000, int h = 700)
    {
        auto wnd = std::make_unique<CCabinetWnd>();
        wnd->Create(QRect(0, 0, w, h));
        wnd->LoadInitialCabinet();
        wnd->Activate(1);
        return wnd;
    }
    static QPoint Centre(const CabinetRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

TEST_F(CabinetWndTest, EmptyLedgerTypingOnThePlateCreatesTheFirstCabinet)
{
    auto wnd = Open();
    EXPECT_FALSE(wnd->Model().HasCabinet());
    // These commands need a cabinet to act on. The id is streamed so a failure tells which command
    // was still enabled.
    for (int id : {kCmdShinkiHikidashi, kCmdCabinetMeiHenkou, kCmdHenkou, kCmdSakujo, kCmdIdou, kCmdUtsushikaeIreru})
        EXPECT_FALSE(wnd->IsCommandEnabled(id)) << id;

    // A double-click on a slot with no cabinet says so.
    QTest::mouseDClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().SlotRect(4)));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "キャビネットが選択されていません。");

    // An empty name creates nothing.
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().plate));
    ASSERT_TRUE(wnd->NameEdit());
    QTest::keyClick(wnd->NameEdit(), Qt::Key_Return);
    EXPECT_FALSE(wnd->Model().HasCabinet());
    EXPECT_TRUE(CabinetModel::ListCabinets().empty());

    // Return ended the first edit along with its empty name, so the plate has to be clicked again.
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().plate));
    ASSERT_TRUE(wnd->NameEdit());
    wnd->NameEdit()->setText(QStringLiteral("本社キャビネット"));
    QTest::keyClick(wnd->NameEdit(), Qt::Key_Return);
    ASSERT_TRUE(wnd->Model().HasCabinet());
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(wnd->Model().Cabinet().name)), "本社キャビネット");
    EXPECT_EQ(CabinetModel::ListCabinets().size(), 1u);
    EXPECT_TRUE(wnd->IsCommandEnabled(kCmdShinkiHikidashi));

    // Closing writes CABINET.INF; a new window shows the same cabinet and slot.
    const std::int64_t key = wnd->Model().Cabinet().key;
    // This changes the slot in memory only; destroying the window with reset() is what saves it.
    wnd->Model().selectedSlot = 5;
    wnd.reset();
    auto again = Open();
    EXPECT_EQ(again->Model().Cabinet().key, key);
    EXPECT_EQ(again->Model().selectedSlot, 5);
}

TEST_F(CabinetWndTest, NewChangeMoveAndDeleteADrawerThroughTheDialogs)
{
    const std::int64_t cab = AddCabinet("本社");
    auto wnd = Open();
    ScriptedDialogs dialogs;

    // A double-click on an empty slot opens the new-drawer dialog for it.
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "引き出し - 新規");
        // 1113 is the default choice. 1114 makes a general drawer, stored as type 2, which needs
        // no customer, so a name is enough for OK.
        EXPECT_TRUE(Child<QRadioButton>(&d, 1113)->isChecked());
        Child<QRadioButton>(&d, 1114)->click();
        SetText(d, 1042, QStringLiteral("一般"));
        Press(d, 1);
    });
    QTest::mouseDClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().SlotRect(8)));
    ASSERT_TRUE(wnd->Model().SlotHasDrawer(8));
    EXPECT_EQ(Val(wnd->Model().Slot(8).type), 2);
    EXPECT_EQ(Val(wnd->Model().Slot(8).cabinetKey), cab);

    // Select slot 8, move it to slot 1.
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().SlotRect(8)));
    EXPECT_EQ(wnd->Model().selectedSlot, 8);
    // The command only arms the move of the selected drawer. The next click on a slot gives the
    // destination and ends the mode.
    wnd->OnCommand(kCmdIdou);
    EXPECT_TRUE(wnd->Model().MoveMode());
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().SlotRect(1)));
    EXPECT_FALSE(wnd->Model().MoveMode());
    EXPECT_TRUE(wnd->Model().SlotHasDrawer(1));
    EXPECT_FALSE(wnd->Model().SlotHasDrawer(8));

    // Change its name.
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, Centre(wnd->Geometry().SlotRect(1)));
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "引き出し - 変更");
        EXPECT_EQ(Child<QLineEdit>(&d, 1042)->text(), "一般");
        EXPECT_FALSE(Child<QLineEdit>(&d, 1090)->isVisible());
        SetText(d, 1042, QStringLiteral("一般２"));
        Press(d, 1);
    });
    wnd->OnCommand(kCmdHenkou);
    // Reads the drawers again, so the check sees the name stored in the ledger and not just the
    // model's copy.
    wnd->Model().LoadDrawers();
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(wnd->Model().Slot(1).name)), "一般２");

    // Delete: the count, then 削除実行.
    AddJob(wnd->Model().Slot(1).key, "工事", 2024, {2024, 5, 1}, {});
    AddJob(wnd->Model().Slot(1).key, "空", 2024, {}, {});
    dialogs.Answer([](QDialog& d) {
        auto* ok = Child<QPushButton>(&d, 1);
        EXPECT_FALSE(ok->isEnabled());
        // OK starts disabled, and this keeps the event loop running until it is enabled. The count
        // is read only after that.
        QTRY_VERIFY(ok->isEnabled());
        EXPECT_EQ(Child<QLabel>(&d, 1091)->text(), "1");
        EXPECT_FALSE(Child<QLabel>(&d, 1092)->isVisible());  // a general drawer: no customer line
        Press(d, 1);
    });
    wnd->OnCommand(kCmdSakujo);
    EXPECT_FALSE(wnd->Model().SlotHasDrawer(1));
    // The check before this saw the model in memory; the one after it sees the ledger.
    wnd->Model().LoadDrawers();
    EXPECT_FALSE(wnd->Model().SlotHasDrawer(1));
}

TEST_F(CabinetWndTest, DrawerDialogChecksAndTheCustomerNameCut)
{
    CHikidashiDlg dlg;
    dlg.record.type = 1;
    dlg.record.position = 3;
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        // The name is checked before the customer, so the two presses of OK bring two different
        // messages, and the dialog stays open after both.
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        SetText(d, 1042, QStringLiteral("名前"));
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        // A new customer whose name has 23 single-byte letters and then a full-width one.
        dialogs.Answer([](QDialog& c) {
            // 23 bytes plus two for the last letter make 25 in code page 932. The drawer's name
            // stops at 23 rather than end in half a character, while the customer field shows the
            // name whole.
            SetText(c, 1116, QString(23, 'a') + QStringLiteral("あ"));
            Press(c, 1);
        });
        // The answer for the inner dialog had to be registered first, because this press returns
        // only once that dialog has closed.
        Press(d, 1081);
        EXPECT_EQ(Child<QLineEdit>(&d, 1042)->text(), QString(23, 'a'));
        EXPECT_EQ(Child<QLineEdit>(&d, 1090)->text(), QString(23, 'a') + QStringLiteral("あ"));
        Press(d, 2);  // cancelled: the customer is not stored
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "引き出し名称が空白です");
    EXPECT_EQ(messages.Messages()[1].text, "得意先が指定されていません");
    EXPECT_EQ(Val(dlg.record.tokuisakiCode), 0);
    EXPECT_EQ(dlg.record.name[0], '\0');  // the caller's record is untouched
    CTokuisakiDb db;
    ASSERT_TRUE(db.Open(0));
    TokuisakiRec r{};
    EXPECT_EQ(db.ReadByCode(1, &r), 0);  // codes count from 1: none was given out

    // The same with OK: the customer is written and the drawer takes its code.
    CHikidashiDlg again;
    again.record.type = 1;
    // Lets go of the test's own hold on the customer database before the dialog writes to it.
    db.Close();
    dialogs.Answer([&](QDialog& d) {
        dialogs.Answer([](QDialog& c) {
            SetText(c, 1116, QStringLiteral("新しいお客"));
            Press(c, 1);
        });
        Press(d, 1081);
        Press(d, 1);
    });
    ASSERT_EQ(again.DoModal(), QDialog::Accepted);
    EXPECT_NE(Val(again.record.tokuisakiCode), 0);
    EXPECT_EQ(Val(again.record.type), 1);
    // No drawer name was typed here; it came from the new customer.
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(again.record.name)), "新しいお客");
}

TEST_F(CabinetWndTest, GrabOfACabinet)
{
    const std::int64_t cab = AddCabinet("本社キャビネット");
    const int customer = AddCustomer("山田電気工業");
    AddDrawer(cab, 0, "山田電気", customer);
    AddDrawer(cab, 4, "一般工事");
    AddDrawer(cab, 29, "最後の引き出し");
    QWidget view;
    view.resize(1000, 700);
    view.setStyleSheet("background: #406080");
    // As a child of view this window is deleted by view, whereas the windows from Open() belong to
    // a unique_ptr.
    CCabinetWnd* wnd = new CCabinetWnd(&view);
    wnd->Create(view.rect());
    wnd->LoadInitialCabinet();
    // Slots count from 1 and stored positions from 0: slot 5 is the drawer at position 4, and slot
    // 30 below is the one at position 29.
    wnd->Model().selectedSlot = 5;
    wnd->Activate(1);
    Grab(view, "cabinet");
    std::string opened;
    QObject::connect(wnd, &CCabinetWnd::drawerOpened, [&](const HikidashiRec& d) { opened = SjisFieldText(d.name); });
    wnd->OpenDrawer(30);
    Grab(view, "cabinet_open");
    EXPECT_TRUE(opened.empty());  // only after the drawer was seen pulled out
    // The signal comes later, while the event loop runs, so the value is polled for instead of
    // being compared once.
    QTRY_COMPARE(Cp932ToUtf8(opened), std::string("最後の引き出し"));
}

}  // namespace
