/*
 * Opens three small settings dialogs and checks where they appear, which buttons they enable and
 * what they store. The modal ones are driven by a script queued in dialogs before DoModal, because
 * DoModal returns only after that script has pressed OK (1) or cancel (2). Positions seen in the
 * script are copied to locals and compared after the call. The supply dialog's option word packs
 * quantity in bits 0-2, unit price in bits 4-5 and amount in bits 8-10, and OK on a 支給品 row also
 * writes the record to a defaults file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "common/ui/DialogPlacement.h"
#include "platform/FileIo.h"
#include "settings/ui/KoujihiKeiDlg.h"
#include "settings/ui/ShinchokuDlg.h"
#include "settings/ui/ZairyouKyoukyuuDlg.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Screenshots go beside the test program, whatever the working directory is. The /proc link ties
// this to Linux.
std::filesystem::path BuiltFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Adds a visible main window to the data folder fixture, so that dialog positions have known
// bounds to be checked against.
class SmallSettingsDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        main_ = std::make_unique<QWidget>();
        main_->setGeometry(100, 50, 800, 600);  // client area x 100-899, y 50-649
        main_->show();
        SetDialogBoundsWindow(main_.get());
    }
    // The bounds window is unregistered before it is destroyed, since SetDialogBoundsWindow was
    // given a plain pointer that would otherwise dangle. The base goes last, in reverse of SetUp.
    void TearDown() override
    {
        SetDialogBoundsWindow(nullptr);
        main_.reset();
        DataFolderTest::TearDown();
    }
    static bool Checked(QDialog& d, int id) { return Child<QRadioButton>(&d, id)->isChecked(); }
    static bool Enabled(QDialog& d, int id) { return Child<QWidget>(&d, id)->isEnabled(); }

    std::unique_ptr<QWidget> main_;
    ScriptedDialogs dialogs;
};

TEST_F(SmallSettingsDlgTest, DirectCostTotalDialogStaysInsideTheMainWindowAtTheRight)
{
    // A dialog 300 pixels wide asked for at x 880 would reach 1180, so it moves to 900 - 1 - 300 =
    // 599 and ends at 899. The third request lies outside the window in both directions, yet its y
    // of 900 must come back unchanged.
    struct Case {
        QPoint requested;
        int expectedX;  // -1: computed from the dialog's width
    } cases[] = {{QPoint(200, 80), 200}, {QPoint(880, 80), -1}, {QPoint(1500, 900), -1}};
    for (const Case& c : cases) {
        CKoujihiKeiDlg dlg;
        dlg.checked = 1;
        dlg.position = c.requested;
        QPoint shown;
        int width = 0;
        // Runs inside DoModal below, while the dialog is on screen. A checked of 1 must show as
        // 1589, and pressing 1588 before OK must bring back 0. Position and frame width are read
        // before OK closes the dialog.
        dialogs.Answer([&](QDialog& d) {
            EXPECT_FALSE(Checked(d, 1588));
            EXPECT_TRUE(Checked(d, 1589));
            if (c.expectedX == 200) d.grab().save(QString::fromStdString((BuiltFolder() / "grab_276_koujihi_kei.png").string()));
            shown = d.pos();
            width = d.frameGeometry().width();
            Press(d, 1588);
            Press(d, 1);
        });
        ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
        EXPECT_EQ(dlg.checked, 0);
        EXPECT_EQ(shown.x(), c.expectedX >= 0 ? c.expectedX : 900 - 1 - width);
        EXPECT_EQ(shown.y(), c.requested.y());  // not adjusted vertically
        EXPECT_LE(shown.x() + width, 899);
    }
}

TEST_F(SmallSettingsDlgTest, SupplyDialogOpensBesideTheCell)
{
    // Narrower than the fixture's window: with the right edge at 699, the anchor at x 400 has no
    // room for the dialog on its right.
    main_->setGeometry(100, 50, 600, 600);  // client area x 100-699, y 50-649
    const QSize cell(60, 20);
    struct Case {
        const char* what;
        QPoint anchor;
        // Works from the dialog's frame size, which is known only once it is shown. With a frame
        // of 400 by 300, the anchor at x 650 gives 650 - 60 - 400 = 190. The one at x 400 would
        // give -60, so it falls back to x 0 and y 100 + 20. The one at y 630 is pulled up to 650 -
        // 2 - 300 = 348.
        std::function<QPoint(QSize)> expected;
    } cases[] = {
        {"fits at the anchor", QPoint(150, 100), [](QSize) { return QPoint(150, 100); }},
        {"near the right edge: left of the cell", QPoint(650, 100), [&](QSize s) { return QPoint(650 - 60 - s.width(), 100); }},
        {"left of the cell does not fit: x 0, one cell lower", QPoint(400, 100), [](QSize) { return QPoint(0, 120); }},
        {"near the bottom: pulled up", QPoint(150, 630), [](QSize s) { return QPoint(150, 650 - 2 - s.height()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZairyouKyoukyuuDlg dlg;
        dlg.anchor = c.anchor;
        dlg.cell = cell;
        QPoint shown;
        QSize size;
        dialogs.Answer([&](QDialog& d) {
            shown = d.pos();
            size = d.frameGeometry().size();
            Press(d, 2);
        });
        dlg.DoModal();
        EXPECT_EQ(shown, c.expected(size));
    }
    // The cases hold for a dialog wider than 340 and at most 550 pixels wide.
    CZairyouKyoukyuuDlg probe;
    // The third case needs 400 - 60 - width to be negative.
    EXPECT_GT(probe.width(), 340);
    // The first case needs 150 + width to stay within the window, which ends at 700.
    EXPECT_LE(probe.width(), 550);
}

// Both rows carry 0x0312: quantity 2 (1616), price 1 (1619), amount 3 (1621). The 支給品 row shows
// these. The other row takes the file's 0x0101 when 1615 is pressed: quantity 1 (1617), price 0
// (1620), amount 1 (1622). The file is read once per dialog, so a second press of 1615 must not
// overwrite what the user has picked.
TEST_F(SmallSettingsDlgTest, SuppliedRowShowsItsOwnOptionsAndOtherRowsTheFilesOnce)
{
    // The file: quantity as one set, unit price not printed, amount zero yen, word "FILE".
    ASSERT_TRUE(WriteFileAtomic(dataFolder() / "MASTER" / "支給品規定値.OPT",
                                HexToBytes("0101 46494c45 0000000000000000 00")));
    {
        CZairyouKyoukyuuDlg dlg;
        dlg.kind = kShikyuuhin;
        dlg.rec.option = 0x0312;  // print all three
        dialogs.Answer([&](QDialog& d) {
            EXPECT_TRUE(Checked(d, 1615));
            EXPECT_TRUE(Checked(d, 1616));
            EXPECT_TRUE(Checked(d, 1619));
            EXPECT_TRUE(Checked(d, 1621));
            EXPECT_TRUE(Enabled(d, 1630));
            EXPECT_FALSE(Enabled(d, 1625));  // only with 任意字句
            Press(d, 2);
        });
        EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    }
    CZairyouKyoukyuuDlg dlg;
    dlg.kind = kJikyuuhin;
    dlg.rec.option = 0x0312;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_TRUE(Checked(d, 1613));
        // The options stay disabled for this kind even though the record holds option bits.
        for (int id : {1630, 1626, 1627, 1628, 1616, 1619, 1621, 1624, 1629, 1625}) EXPECT_FALSE(Enabled(d, id)) << id;
        Press(d, 1615);  // 支給品: the file's options
        EXPECT_TRUE(Checked(d, 1617));
        EXPECT_TRUE(Checked(d, 1620));
        EXPECT_TRUE(Checked(d, 1622));
        EXPECT_EQ(Child<QLineEdit>(&d, 1625)->text(), "FILE");
        EXPECT_TRUE(Enabled(d, 1616));
        Press(d, 1618);  // the user changes quantity, then passes through サービス品
        // 1623 is the amount choice that takes a free word, so it enables the word field 1625.
        Press(d, 1623);
        EXPECT_TRUE(Enabled(d, 1625));
        Press(d, 1614);
        EXPECT_FALSE(Enabled(d, 1616));
        Press(d, 1615);
        EXPECT_TRUE(Checked(d, 1618));  // kept, not read again
        EXPECT_TRUE(Checked(d, 1623));
        Press(d, 1621);  // amount printed: the word is disabled again
        EXPECT_FALSE(Enabled(d, 1625));
        Press(d, 2);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    // The buttons last stood at quantity 0, price 0 and amount 3, which would be 0x0300. Presses
    // therefore do not reach the record until OK.
    EXPECT_EQ(Val(dlg.rec.option), 0x0101);  // the dialog's record holds the file's; the caller copies only on OK
    EXPECT_EQ(dlg.kind, kJikyuuhin);
}

TEST_F(SmallSettingsDlgTest, OkStoresTheBitsAndAThreeCharacterWordAndWritesTheSameFifteenBytes)
{
    CZairyouKyoukyuuDlg dlg;
    dlg.kind = kShikyuuhin;
    dlg.rec.option = 0xF8C8;  // foreign bits 3, 6, 7, 11-15 set; quantity 0, price 0, amount 0
    dialogs.Answer([&](QDialog& d) {
        EXPECT_TRUE(Checked(d, 1618));
        EXPECT_TRUE(Checked(d, 1620));
        EXPECT_TRUE(Checked(d, 1624));
        Press(d, 1616);
        Press(d, 1619);
        Press(d, 1623);
        SetText(d, 1625, QStringLiteral("支給品"));
        d.grab().save(QString::fromStdString((BuiltFolder() / "grab_533_zairyou_kyoukyuu.png").string()));
        Press(d, 1);
    });
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.kind, kShikyuuhin);
    EXPECT_EQ((dlg.rec.option >> 8) & 7, 2);
    // 0xF8C8 plus quantity 2 (0x0002), price 1 (0x0010) and amount 2 (0x0200) is 0xFADA, so the
    // bits outside the three fields survive.
    EXPECT_EQ(Val(dlg.rec.option), 0xFADA);
    // The option comes first, low byte leading, then the word in CP932 at two bytes a character,
    // then zeros up to 15 bytes.
    const std::string expected = HexToBytes("dafa 8e78 8b8b 9569 000000000000 00");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dlg.rec), sizeof dlg.rec), expected);
    EXPECT_EQ(ReadWholeFile(dataFolder() / "MASTER" / "支給品規定値.OPT").value_or(""), expected);

    // A kind other than 支給品 writes nothing; with no kind checked OK does nothing.
    std::filesystem::remove(dataFolder() / "MASTER" / "支給品規定値.OPT");
    CZairyouKyoukyuuDlg service;
    // 7 matches no kind button, so the first OK must leave the dialog open. Pressing 1614 then
    // gives it a kind to accept.
    service.kind = 7;
    dialogs.Answer([&](QDialog& d) {
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        Press(d, 1614);
        Press(d, 1);
    });
    ASSERT_EQ(service.DoModal(), QDialog::Accepted);
    EXPECT_EQ(service.kind, kServiceHin);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "MASTER" / "支給品規定値.OPT"));
}

TEST_F(SmallSettingsDlgTest, FailedWriteOfTheDefaultsKeepsTheDialogOpenAndTheRowUnchanged)
{
    // A folder standing at the file's path makes the write fail whatever the user's permissions
    // are.
    std::filesystem::create_directory(dataFolder() / "MASTER" / "支給品規定値.OPT");  // cannot be written
    CZairyouKyoukyuuDlg dlg;
    dlg.kind = kShikyuuhin;
    dlg.rec.option = 0x0312;
    dialogs.Answer([&](QDialog& d) {
        Press(d, 1618);
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.Messages().size(), 1u);
        Press(d, 2);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    // Quantity 0 from 1618 would have made this 0x0310, so a failed write must leave the record as
    // it was.
    EXPECT_EQ(Val(dlg.rec.option), 0x0312);
}

TEST_F(SmallSettingsDlgTest, ProgressBoxShowsItsTextCentred)
{
    // ShowText returns with the box still up, so it is examined directly and no script is queued.
    CShinchokuDlg dlg;
    ASSERT_TRUE(dlg.ShowText(QStringLiteral("歩掛材料を集計中...")));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    const QRect desk = QApplication::primaryScreen()->geometry();
    // Halving drops the last bit, so neighbours such as 400 and 401 compare equal when an odd
    // width rounds the centre.
    EXPECT_EQ(dlg.geometry().center().x() / 2, desk.center().x() / 2);
    const QImage shot = dlg.grab().toImage();
    shot.save(QString::fromStdString((BuiltFolder() / "grab_228_shinchoku.png").string()));
    // The dark text pixels lie around the middle: as far from the left as from the right.
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    // Finds the bounding box of the dark pixels. Two pixels along each edge are skipped so that a
    // dark border does not count as text.
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x)
            if (qGray(shot.pixel(x, y)) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // right is still -1 if no dark pixel was found, and the margins below would then mean nothing.
    ASSERT_GE(right, 0);
    // Compares the left margin with the right one: in a box 200 wide with text from 40 to 160 they
    // are 40 and 39. The tolerance allows for uneven glyph shapes.
    EXPECT_NEAR(left, shot.width() - 1 - right, 3);
    EXPECT_NEAR(top, shot.height() - 1 - bottom, 4);
}

}  // namespace
