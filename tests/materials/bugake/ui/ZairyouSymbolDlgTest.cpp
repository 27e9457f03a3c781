/*
 * Opens the symbol dialog on a record with one print pixel set, clicks editor cells and compares
 * the record's bytes with the pixels the two displays paint. The dialog works on the caller's
 * record through the pointer given to SetRecord, so changes can be read there while it is still
 * open.
 */
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

#include "materials/bugake/ui/ZairyouSymbolDlg.h"
#include "materials/unit/ui/SymbolControls.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// The colour the display shows at figure pixel (x, y).
QRgb Shown(CSymbolDisplay* d, int x, int y)
{
    return d->grab().toImage().pixel(d->Origin() + QPoint(x, y));
}

TEST(ZairyouSymbolDlg, EditsOnlyTheChosenFigureAndShowsEachPixelAtOnce)
{
    ZairyouSymbolRec rec{};
    rec.key = 42;
    // A 32-pixel row takes 4 bytes, so row 31 fills bytes 124 to 127, and the lowest bit is the
    // rightmost pixel.
    rec.printFigure[127] = 0x01;  // bottom-right pixel of the print figure
    ZairyouSymbolRec before = rec;
    CZairyouSymbolDlg dlg;
    dlg.SetTexts(Utf8ToCp932("ＶＶＦケーブル").value(), "2.0-3C");
    dlg.SetRecord(&rec);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* editor = Child<CSymbolEdit>(&d, CZairyouSymbolDlg::kCtlEditor);
        auto* display = Child<CSymbolDisplay>(&d, CZairyouSymbolDlg::kCtlDisplayFigure);
        auto* print = Child<CSymbolDisplay>(&d, CZairyouSymbolDlg::kCtlPrintFigure);
        ASSERT_TRUE(editor && display && print);
        EXPECT_EQ(editor->FigureWidth(), 16);
        EXPECT_EQ(Shown(print, 31, 31), qRgb(0, 0, 0));

        // The corner is the last pixel inside the cell, so a cell border that is off by one would
        // hit a neighbour.
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->CellRect(3, 2).bottomRight());
        // At two bytes a row, row 2 starts at byte 4; column 3 is 0x80 >> 3 = 0x10.
        EXPECT_EQ(rec.displayFigure[2 * 2], 0x10);  // row 2, column 3
        EXPECT_EQ(Shown(display, 3, 2), qRgb(0, 0, 0));
        EXPECT_EQ(std::memcmp(rec.printFigure, before.printFigure, sizeof rec.printFigure), 0);

        // A click on the print display switches the editor to the 32 × 32 figure.
        QTest::mouseClick(print, Qt::LeftButton);
        EXPECT_EQ(dlg.EditedFigure(), 1);
        EXPECT_TRUE(Child<QRadioButton>(&d, CZairyouSymbolDlg::kCtlPrintRadio)->isChecked());
        EXPECT_EQ(editor->FigureWidth(), 32);
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->CellRect(31, 31).bottomRight());
        // This pixel was set at the start: a click clears a set pixel just as it sets an empty
        // one.
        EXPECT_EQ(rec.printFigure[127], 0x00);
        EXPECT_EQ(Shown(print, 31, 31), qRgb(255, 255, 255));
        EXPECT_EQ(Shown(display, 3, 2), qRgb(0, 0, 0));  // the other figure is untouched
        EXPECT_EQ(rec.displayFigure[4], 0x10);
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_zairyou_symbol.png");

        Press(d, CZairyouSymbolDlg::kCtlDisplayRadio);
        EXPECT_EQ(editor->FigureWidth(), 16);
        Press(d, 1);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(Val(rec.key), 42);
}

}  // namespace
