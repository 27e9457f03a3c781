/*
 * Drives the Qt controls with made-up mouse, key and input-method events and checks the signals
 * they emit and the state they are left in. A spy is connected before the event is sent, since the
 * signal may come during the call; the pane button's command comes later and needs the event loop
 * to run. Where a click opens the calculator, the answer is queued beforehand and plays the dialog
 * while the click is still being handled.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/ui/DentakuDlg.h"
#include "common/ui/EnterEdit.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/InplaceMultiEdit.h"
#include "common/ui/KubunSlctCtrl.h"
#include "common/ui/MaeukekinCtrl.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SheetCursor.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/YearSpin.h"
#include "support/ScriptedDialogs.h"

namespace {

// Answers the next dialog, which must be the calculator, with `drive`.
void WhenCalculatorOpens(ScriptedDialogs& dialogs, std::function<void(CDentakuDlg&)> drive)
{
    // drive is copied into the lambda because the dialog opens after this function has returned. A
    // failed ASSERT_NE leaves the lambda, so drive is not called with a null dialog.
    dialogs.Answer([drive](QDialog& d) {
        auto* dlg = qobject_cast<CDentakuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        drive(*dlg);
    });
}

class PaneButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pane.resize(300, 200);
        pane.show();
        ASSERT_TRUE(button.Create(QStringLiteral("O K"), false, QRect(10, 10, 80, 24), &pane, 2000, 926));
    }

    // pane is declared first and so destroyed last. A Qt parent that goes first deletes its
    // children, and button is a member that was not made with new.
    QWidget pane;
    CPaneButton button;
};

TEST_F(PaneButtonTest, CommandArrivesAfterThePlainReleaseWithTheButtonUp)
{
    QSignalSpy commands(&button, &CPaneButton::commandIssued);
    bool upWhenCommanded = false;
    // The state is read inside the handler, because after the signal the test could no longer tell
    // whether the release or the command came first.
    QObject::connect(&button, &CPaneButton::commandIssued, [&] { upWhenCommanded = !button.IsPressed(); });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(button.IsPressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(commands.size(), 0);  // not yet: it comes from a 10 ms timer
    ASSERT_TRUE(commands.wait(1000));
    EXPECT_EQ(commands[0][0].toInt(), 2000);
    EXPECT_TRUE(upWhenCommanded);
}

TEST_F(PaneButtonTest, NoCommandWhenDraggedOutOrReleasedWithShiftOrCtrl)
{
    QSignalSpy commands(&button, &CPaneButton::commandIssued);
    // Out and back in: the press ended on the way out and is not taken up again.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // The move is built by hand with the left button among the held buttons, as in a drag; x = 200
    // is outside the 80 pixel button.
    QMouseEvent out(QEvent::MouseMove, QPointF(200, 10), button.mapToGlobal(QPointF(200, 10)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &out);
    EXPECT_FALSE(button.IsPressed());
    QMouseEvent back(QEvent::MouseMove, QPointF(20, 10), button.mapToGlobal(QPointF(20, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &back);
    EXPECT_FALSE(button.IsPressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));

    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier}) {
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseRelease(&button, Qt::LeftButton, m, QPoint(20, 10));
        EXPECT_FALSE(button.IsPressed());  // the press ends; nothing is left armed
    }
    // A press with Ctrl held does not press at all.
    QTest::mousePress(&button, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 10));
    EXPECT_FALSE(button.IsPressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // The command comes from a 10 ms timer, so a count taken at once would be 0 even if one were
    // on its way; 40 ms lets it arrive.
    QTest::qWait(40);
    EXPECT_EQ(commands.size(), 0);
}

TEST_F(PaneButtonTest, TooltipsEnableAndCaption)
{
    EXPECT_EQ(button.toolTip(), "単位を登録します。");
    button.SetCaption(QStringLiteral("保存"), 0);  // id 0 keeps the tooltip
    EXPECT_EQ(button.toolTip(), "単位を登録します。");
    EXPECT_EQ(button.Caption(), "保存");
    CPaneButton plain;
    EXPECT_EQ(plain.Enable(false), 0);  // never created: nothing happens
    EXPECT_TRUE(plain.isEnabled());
    ASSERT_TRUE(plain.Create(QStringLiteral("ｷｬﾝｾﾙ"), true, QRect(100, 10, 80, 24), &pane, 2001, 0));
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_EQ(plain.Enable(false), 1);
    EXPECT_FALSE(plain.isEnabled());
    plain.repaint();  // the disabled caption paints
}

TEST(EditControlsTest, InplaceEditEndsWithItsNotificationAndEscCancels)
{
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    // One object serves both rounds: Create has to work again after an edit has ended.
    CInplaceEdit edit;
    struct Case {
        Qt::Key key;
        bool cancelled;
    } cases[] = {{Qt::Key_Return, false}, {Qt::Key_Escape, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(edit.Create(QRect(5, 5, 100, 20), &owner, 77));
        ASSERT_TRUE(edit.SetPointFont(90, QStringLiteral("ＭＳ ゴシック")));
        EXPECT_DOUBLE_EQ(edit.font().pointSizeF(), 9.0);
        QString textAtEnd;
        QSignalSpy ended(&edit, &CInplaceEdit::editEnded);
        auto conn = QObject::connect(&edit, &CInplaceEdit::editEnded, [&] { textAtEnd = edit.text(); });
        edit.setText(QStringLiteral("新名称"));
        QTest::keyClick(&edit, c.key);
        // The lambda refers to this round's textAtEnd; left connected, it would write to a dead
        // string in the next round.
        QObject::disconnect(conn);
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended[0], (QList<QVariant>{77, c.cancelled}));
        // The typed text is there after Esc too, so the owner has to go by the cancelled flag to
        // discard it.
        EXPECT_EQ(textAtEnd, "新名称");  // still readable when the owner hears of it
        EXPECT_FALSE(edit.isVisible());
    }
}

TEST(EditControlsTest, MultiLineInplaceEditKeepsItsByteAndLineLimits)
{
    QWidget owner;
    owner.resize(300, 100);
    owner.show();
    // Kana reach a widget through an input method, as a committed string and not as key presses,
    // so the limit is tested on the whole string at once.
    const auto commit = [](QWidget* w, const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(w, &e);
    };
    // 10 bytes and 2 lines; a line break counts as the two bytes CR LF.
    struct Case {
        const char* start;
        const char* typed;  // committed at the end; "\n" stands for Ctrl+Enter
        const char* result;
    } cases[] = {
        {"", "あいうえお", "あいうえお"},               // exactly 10
        {"あいうえお", "か", "あいうえお"},             // 12: refused
        {"あいうえお", "\n", "あいうえお"},             // 10 + 2: refused
        {"あいうえ", "\n", "あいうえ\r\n"},             // 8 + 2 fits
        {"あ\r\nい", "\n", "あ\r\nい"},                // a third line: refused
        {"あいうえおかき", "ABC", "あいうえおかき"},     // given over the limit: no growth …
    };
    for (const Case& c : cases) {
        CInplaceMultiEdit edit;
        ASSERT_TRUE(edit.Create(QRect(5, 5, 200, 40), &owner, 2344));
        edit.SetText(QString::fromUtf8(c.start));
        // The limits are set after the text, which lets a start text exceed them: seven kana are
        // 14 bytes. With あ, a break and い there are 6 bytes, and one more break would make 8, so
        // that case is refused by the line limit alone.
        edit.SetLimits(10, 2);
        const QString typed = QString::fromUtf8(c.typed);
        if (typed == "\n")
            QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
        else
            commit(&edit, typed);
        EXPECT_EQ(edit.Text(), QString::fromUtf8(c.result)) << c.start << " + " << c.typed;
    }
    // … but shortening it is kept; Enter ends the edit with the lines joined by CR LF.
    CInplaceMultiEdit edit;
    ASSERT_TRUE(edit.Create(QRect(5, 5, 200, 40), &owner, 2344));
    edit.SetText(QStringLiteral("あいうえおかき"));
    edit.SetLimits(10, 2);
    // From 14 bytes to 12 is still over 10, but a shorter text is accepted; otherwise an overlong
    // text could not be corrected step by step.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), QStringLiteral("あいうえおか"));
    QSignalSpy ended(&edit, &CInplaceMultiEdit::editEnded);
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0], (QList<QVariant>{2344, false}));
    EXPECT_FALSE(edit.isVisible());
}

TEST(EditControlsTest, EnterEditReportsEnterAndKeepsOtherKeys)
{
    CEnterEdit edit;
    QSignalSpy enters(&edit, &CEnterEdit::enterPressed);
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Enter);
    EXPECT_EQ(enters.size(), 1);
    EXPECT_EQ(edit.text(), "ab");
}

TEST(SheetCursorTest, SwitchesTheGridPointerOnlyOnAChange)
{
    CSpreadSheet grid;
    grid.SetMaxRows(3);
    grid.SetMaxCols(2);
    // The view's viewport receives the mouse, so the pointer is read there and not on the grid.
    QWidget* viewport = grid.View()->viewport();
    CSheetCursor cursor;
    cursor.SetSheetCursor(0, grid);  // normal already: nothing
    EXPECT_EQ(cursor.State(), 0);
    cursor.SetSheetCursor(1, grid);
    EXPECT_EQ(cursor.State(), 1);
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    cursor.SetSheetCursor(1, grid);
    EXPECT_EQ(cursor.State(), 1);
    cursor.SetSheetCursor(0, grid);
    EXPECT_EQ(cursor.State(), 0);
    EXPECT_NE(viewport->cursor().shape(), Qt::BitmapCursor);

    // A window that draws its own rows chooses its pointer while the move waits.
    QWidget pane;
    // A widget without a cursor of its own shows its parent's, so window gets pane as its parent.
    // State 1 removes the window's cursor; state 0 then sets an arrow and does not bring the cross
    // back.
    QWidget window(&pane);
    window.setCursor(Qt::CrossCursor);
    CSheetCursor windowCursor;
    windowCursor.SetWindowCursor(1, window);
    EXPECT_FALSE(window.testAttribute(Qt::WA_SetCursor));
    windowCursor.SetWindowCursor(0, window);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(windowCursor.State(), 0);
}

TEST(KubunSlctCtrlTest, ShowsAndTogglesTheClassUnderAClick)
{
    KubunSlctCtrl strip;
    strip.resize(322, 40);
    // The classes sit in the upper byte: 0x0100 is the first column, 0x0400 the third and 0x8000
    // the eighth. A click flips one of these bits and must leave the low bits alone.
    strip.classBits = 0x0500 | 0x1;  // Ａ材, Ｃ材 and a bit of the owner
    strip.show();
    strip.repaint();
    // Eight equal columns start at x = 2. A width of 322 gives 317 / 8 = 39 each, so the third
    // column's middle is 2 + 78 + 19 = 99 and the last column ends at 314.
    const int w = (strip.width() - 3 - 2) / 8;
    const int xC = 2 + 2 * w + w / 2;
    EXPECT_EQ(strip.ColumnAt(xC), 2);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(xC, 30));
    EXPECT_EQ(strip.classBits, 0x0100u | 0x1u);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(2 + 7 * w + 1, 5));
    EXPECT_EQ(strip.classBits, 0x8100u | 0x1u);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.width() - 1, 20));  // past Ｈ: nothing
    EXPECT_EQ(strip.classBits, 0x8100u | 0x1u);
}

TEST(MaeukekinCtrlTest, AmountsAreShownGrouped)
{
    struct Case {
        int64_t yen;
        const char* text;
    } cases[] = {{1234567, "1,234,567"}, {-1234567, "-1,234,567"}, {123, "123"}, {0, "0"}, {-123, "-123"}};
    for (const auto& c : cases) {
        std::string t;
        // Amounts are in ten-thousandths of a yen, hence the factor. The minus sign does not count
        // as a digit: -123 must not come out as -,123.
        CMaeukekinCtrl::FormatAmount(t, c.yen * 10000);
        EXPECT_EQ(t, c.text);
    }
}

TEST(MaeukekinCtrlTest, AClickTakesTheCalculatorResultInWholeYen)
{
    struct Case {
        const char* keys;  // calculator commands after "Ｃ"
        bool set;
        const char* shown;
    } cases[] = {
        {"1234.56", true, "1,234"},
        {"0.5s", true, "0"},  // -0.5 toward zero
        {"99", false, "500"}, // cancelled: unchanged
    };
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        CMaeukekinCtrl box;
        box.resize(150, 22);
        box.SetAmount(500 * 10000);
        box.show();
        // The answer must be queued before the click, because the click returns after the dialog
        // has closed. Capturing c by reference holds for the same reason: the script runs within
        // this round.
        WhenCalculatorOpens(dialogs, [&c](CDentakuDlg& d) {
            d.OnCommand(kDentakuClear);
            for (const char* k = c.keys; *k; ++k) {
                if (*k == '.') d.OnCommand(kDentakuPoint);
                else if (*k == 's') d.OnCommand(kDentakuSign);
                else d.OnCommand(kDentaku0 + (*k - '0'));
            }
            // 2 is the dialog's cancel command; the 99 typed before it must be dropped.
            d.OnCommand(c.set ? kDentakuSet : 2);
        });
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(box.Text(), c.shown) << c.keys;
    }
}

}  // namespace

// The year spin's upper arrow counts up and its lower arrow down, within its years.
TEST(YearSpinTest, TheUpperArrowCountsUp)
{
    QWidget host;
    // host is the parent and deletes the spin, which is why it is made with new and not deleted
    // here.
    auto* spin = new CYearSpin(&host, 1900, 2030);
    spin->setGeometry(0, 0, 16, 40);
    spin->SetYear(2029);
    host.show();
    QSignalSpy moved(spin, &CYearSpin::yearChanged);
    const auto click = [spin](bool upper) {
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(8, upper ? 3 : spin->height() - 3));
    };
    click(true);
    EXPECT_EQ(spin->Year(), 2030);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 2030);
    click(true);  // the last year holds
    EXPECT_EQ(spin->Year(), 2030);
    click(false);
    click(false);
    EXPECT_EQ(spin->Year(), 2028);
    spin->SetYear(1900);
    click(false);
    EXPECT_EQ(spin->Year(), 1900);
}
