/*
 * Checks a dialog that shows each item's rounding mode as one checked radio button in a row of
 * four. The caller fills set before show(); button 1 writes the checked columns back into set as
 * mode and step, and button 2 leaves set alone.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "settings/ui/HasuuShoriDlg.h"

namespace {

TEST(HasuuShoriDlgTest, EditsTheFourSteps)
{
    CHasuuShoriDlg dlg;
    dlg.set = NoRoundingSet();
    dlg.set[0].mode = 3;
    dlg.set[1].mode = 2;  // 労務費 at 1,000
    dlg.set[2].mode = 9;  // out of range: nothing checked
    dlg.show();
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("2131")->isChecked());
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("2136")->isChecked());  // item 1, column 1 "1,000"
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(dlg.Button(2, c)->isChecked());
    EXPECT_TRUE(dlg.Button(3, 3)->isChecked());

    dlg.findChild<QRadioButton*>("2137")->click();  // "100" in the 労務費 row
    dlg.Button(0, 3)->click();                       // none for item 0
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Column 2 gives mode 3 - 2 = 1, and its step of 100 is kept in ten-thousandths: 100 x 10,000
    // = 1,000,000.
    EXPECT_EQ(dlg.set[1].mode, 1);
    EXPECT_EQ(dlg.set[1].step, 1000000);
    EXPECT_EQ(dlg.set[0].mode, 0);
    EXPECT_EQ(dlg.set[0].step, 0);
    EXPECT_EQ(dlg.set[2].mode, 0);  // nothing checked gives no rounding
    EXPECT_EQ(dlg.set[1].item, 1);
}

TEST(HasuuShoriDlgTest, CancelChangesNothing)
{
    CHasuuShoriDlg dlg;
    dlg.set[1].mode = 2;
    dlg.set[1].step = 10000000;
    dlg.show();
    dlg.Button(1, 0)->click();
    dlg.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The click on column 0 would have given mode 3; it stays in the radio buttons unless the
    // dialog is accepted.
    EXPECT_EQ(dlg.set[1].mode, 2);
}

}  // namespace
