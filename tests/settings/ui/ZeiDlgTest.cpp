/*
 * Checks the tax dialog by setting its public fields, showing it without a modal loop and clicking
 * its buttons, which are found by object name: "1" is OK and "2" is cancel. Results are read back
 * from the same fields, which OK updates and cancel leaves alone. Rates are integers scaled by
 * 10000, so 5 percent is 50000.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "settings/ui/ZeiDlg.h"
#include "support/TestEnv.h"

namespace {

class ZeiDlgTest : public DataFolderTest {};

TEST_F(ZeiDlgTest, RateEntriesAreValidatedWithTheirMessages)
{
    // A null message marks an entry that must be accepted; rate is compared in those cases alone.
    struct Case { const char* text; const char* message; std::int64_t rate; };
    const Case cases[] = {
        {"abc", "税率が不正です", 0},
        {"-1", "税率がマイナスです", 0},
        {"8", nullptr, 80000},
        {"3.5", nullptr, 35000},
    };
    for (const Case& c : cases) {
        // Without this, the message from "abc" would still be counted when "-1" is checked.
        messages.Clear();
        CZeiDlg dlg;
        dlg.mode = 1;
        dlg.rate = 50000;
        dlg.show();
        EXPECT_EQ(dlg.RateEdit()->text(), "5");
        dlg.RateEdit()->setText(QString::fromUtf8(c.text));
        dlg.findChild<QPushButton*>("1")->click();
        if (c.message) {
            ASSERT_EQ(messages.Messages().size(), 1u) << c.text;
            EXPECT_EQ(messages.Messages()[0].text, c.message);
            // A refused entry keeps the dialog open and the old rate in place.
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.rate, 50000);
        } else {
            EXPECT_TRUE(messages.Messages().empty()) << c.text;
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.rate, c.rate);
            EXPECT_EQ(dlg.mode, 1);
        }
    }
}

TEST_F(ZeiDlgTest, ModesMapToTheButtons)
{
    struct Case { int mode; const char* checked; int returned; };
    // Mode 7 has no button of its own: it shows as 1076 and comes back as 0.
    for (Case c : {Case{1, "1075", 1}, Case{2, "1583", 2}, Case{0, "1076", 0}, Case{7, "1076", 0}}) {
        CZeiDlg dlg;
        dlg.mode = c.mode;
        dlg.show();
        EXPECT_TRUE(dlg.findChild<QRadioButton*>(c.checked)->isChecked()) << c.mode;
        dlg.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dlg.mode, c.returned);
    }
    CZeiDlg dlg;
    dlg.mode = 0;
    dlg.show();
    dlg.findChild<QRadioButton*>("1583")->click();
    dlg.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.mode, 0);  // cancel changes nothing
}

TEST_F(ZeiDlgTest, LabelBecomesCaptionAndPositionNeedsBothCoordinates)
{
    CZeiDlg dlg;
    dlg.label = HexToBytes("8fc194ef90c5");  // 消費税
    // Zero counts as no coordinate, so y = 300 alone must not move the dialog.
    dlg.x = 0;
    dlg.y = 300;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("消費税"));
    EXPECT_EQ(dlg.findChild<QLabel*>("1073")->text(), QString::fromUtf8("消費税"));
    CZeiDlg plain;
    plain.show();
    EXPECT_EQ(dlg.pos(), plain.pos());  // x = 0 keeps the default position
    EXPECT_EQ(plain.windowTitle(), QString::fromUtf8("税"));

    CZeiDlg placed;
    placed.x = 500;
    placed.y = 300;
    placed.show();
    EXPECT_EQ(placed.pos(), QPoint(500, 300));
}

}  // namespace
