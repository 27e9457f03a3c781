/*
 * Drives the unit-material maintenance view with mouse clicks, key presses and menu commands, and
 * checks the outcome both in the panes' rows and through a separate read of the database. Tests
 * seed work fields and groups first, then open the view, which starts in pane 1 (work fields) and
 * leads on to pane 2 (groups of a field) and pane 3 (symbols of a group). New entries reach the
 * database at once, while changes, moves and removals of groups sit in the pane's rows until the
 * pane is left. Answers to message boxes and dialogs have to be registered before the command that
 * raises them, because the command does not return until they are closed. The print and backup
 * runners are static members of the view class, so a test's replacement lasts until the fixture
 * resets it.
 */
#include "support/PackedValue.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/unit/TantaiRows.h"
#include "materials/unit/TantaiZaiPrinter.h"
#include "printing/InsatsuShoshiki.h"
#include "materials/unit/ui/KoujiBunyaPane.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiGroupDlg.h"
#include "materials/unit/ui/TantaiGroupPane.h"
#include "materials/unit/ui/TantaiSymbolDlg.h"
#include "materials/unit/ui/TantaiZaiHoshuView.h"
#include "platform/Cp932.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

// The literals are UTF-8 while the records hold CP932 text. The conversion is unwrapped with no
// fallback, so the text must be convertible.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

void Grab(QWidget* w, const char* name)
{
    // The picture lands beside the test executable, and a second grab with the same name
    // overwrites the first. Only the saving is checked; the picture is not compared with a
    // reference.
    const QString path = QCoreApplication::applicationDirPath() + "/grab_unit_" + name + ".png";
    EXPECT_TRUE(w->grab().save(path));
}

// Fixture for the view tests. Its helpers open a database object of their own for each write, so
// what they store is in the data folder before the view reads it.
class TantaiZaiTest : public DataFolderTest {
protected:
    void TearDown() override
    {
        // The runners outlive the test that set them, and some are lambdas holding references to
        // that test's locals. Without this reset a later test could call into variables that no
        // longer exist.
        CTantaiZaiHoshuView::SetListPrintRunner(nullptr);
        CTantaiZaiHoshuView::SetPrintRunner(nullptr);
        CTantaiZaiHoshuView::SetHokanRunner(nullptr);
        DataFolderTest::TearDown();
    }
    // Returns the key that the write left in the record; the tests use it to find the work field
    // again. EXPECT is used because gtest's ASSERT macros need a function returning void, so a
    // failed open is reported but does not stop the helper.
    static std::int64_t AddBunya(const char* name, int row)
    {
        CTantaiDb db;
        EXPECT_EQ(db.Open(1), 1);
        KoujiBunyaRec r;
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteKoujiBunya(r), 1);
        return r.key;
    }
    // Stores a group at a zero-based slot, which the pane later shows as Rows().Entry(slot + 1).
    // The figure is 48 × 60 pixels, six bytes a row, with the leftmost pixel in the highest bit:
    // pixel (4, 4) is byte 4 * 6 + 0 = 24, mask 0x80 >> 4 = 0x08.
    static std::int64_t AddGroup(std::int64_t bunya, const char* name, int slot)
    {
        CTantaiDb db;
        EXPECT_EQ(db.Open(1), 1);
        TantaiGroupRec g;
        g.bunyaKey = bunya;
        CopySjisField(g.name, Sjis(name));
        // A box with a cross: something to see in the grabs.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 48; ++x)
                if (x == 4 || x == 43 || y == 4 || y == 55 || x == y - 6 || x == 53 - y)
                    g.figure[y * 6 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        g.slot = static_cast<std::int16_t>(slot);
        EXPECT_EQ(db.WriteGroup(g), 1);
        return g.key;
    }
    static void Activate(CSpreadSheet* grid, int col, int row)
    {
        grid->SetCurrentCol(col);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Replaces a cell's text through the real editor and commits it with Return, so the sheet's
    // own end-of-edit handling runs. False means that no line editor opened; callers assert on it,
    // as the checks that follow would otherwise look at an untouched cell.
    static bool Type(CSpreadSheet* grid, int row, const QString& text)
    {
        Activate(grid, 1, row);
        grid->View()->setFocus();
        grid->SetEditMode(true);
        // Fetched only after edit mode is switched on. The cast gives null when there is no editor
        // or it is of another kind, and both cases end in the false below.
        auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
        if (!grid->GetEditMode() || !edit) return false;
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    // A pane button pressed as a user presses it (the command follows the release, on a timer).
    static void Click(CPaneButton* b)
    {
        ASSERT_NE(b, nullptr);
        // The spy has to exist before the click, or a signal sent during it would be lost. If none
        // has arrived yet, wait() runs the event loop for up to two seconds so that the button's
        // timer can fire.
        QSignalSpy issued(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_TRUE(issued.count() == 1 || issued.wait(2000)) << b->objectName().toStdString();
    }
    // Opens the view on pane 1. The size is set before the first update because the number of
    // palette columns depends on the view's width.
    ClosingView<CTantaiZaiHoshuView> OpenView(int width = 1000, int height = 700)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTantaiZaiHoshu;
        auto view = MakeClosingView<CTantaiZaiHoshuView>(doc);
        view->resize(width, height);
        view->show();
        view->OnInitialUpdate();
        EXPECT_EQ(view->ShownPane(), 1);
        return view;
    }
};

// --- dialogs 162 and 163 --------------------------------------------------------------------

TEST_F(TantaiZaiTest, SymbolDialogSwitchesTargetsAndDrawsIntoTheEditedDisplay)
{
    // The dialog draws straight into this record's buffers, as the pointer comparisons below show.
    // The record is declared first so that it is destroyed after the dialog.
    TantaiSymbolRec rec;
    CTantaiSymbolDlg dlg(rec);
    dlg.show();
    auto* editor = Child<CSymbolEdit>(&dlg, 1212);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("単体シンボル - 新規"));
    EXPECT_EQ(editor->Figure(), Val(rec.figure));
    // Measured while the 48-pixel figure is being edited, as the yardstick for the two smaller
    // figures.
    const int cell = editor->CellRect(0, 0).width();

    struct Target {
        int radio, display, width;
        unsigned char* figure;
    };
    // The 48-pixel figure comes last because the dialog opens on it; in this order every click in
    // the loop is a real change of target. The radio numbers minus 1110 give the figure's index:
    // 1, 2, then 0.
    const Target targets[] = {{1111, 1214, 16, rec.lineFigure}, {1112, 1215, 32, rec.printFigure},
                              {1110, 1213, 48, rec.figure}};
    for (const Target& t : targets) {
        QTest::mouseClick(Child<QRadioButton>(&dlg, t.radio), Qt::LeftButton);
        EXPECT_EQ(dlg.EditedFigure(), t.radio - 1110);
        EXPECT_EQ(editor->Figure(), Val(t.figure));
        EXPECT_EQ(editor->FigureWidth(), Val(t.width));
        // The same cells for every figure, the smaller ones centred.
        EXPECT_EQ(editor->CellRect(0, 0).width(), cell);
        // The figure's left edge plus half its cells must fall on the middle of the editor, give
        // or take one cell for rounding. A 16-pixel figure, for example, starts eight cells left
        // of the middle.
        EXPECT_NEAR(editor->CellRect(0, 0).left() + cell * t.width / 2, editor->width() / 2, cell);
        // A press sets the buffer's bit and draws the pixel into the edited display only.
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->CellRect(1, 0).center());
        // Cell (1, 0) is the second pixel from the left, so its bit is 0x80 >> 1 = 0x40. Comparing
        // the whole byte also shows that the other seven pixels were left alone.
        EXPECT_EQ(Val(t.figure[0]), 0x40);
        auto* display = Child<CSymbolDisplay>(&dlg, t.display);
        const QImage shot = display->grab().toImage();
        // The display shows the figure at one screen pixel per bit, starting at Origin(). The
        // drawn pixel is black and its left neighbour must still be white.
        EXPECT_EQ(shot.pixel(display->Origin() + QPoint(1, 0)), qRgb(0, 0, 0)) << t.display;
        EXPECT_EQ(shot.pixel(display->Origin()), qRgb(255, 255, 255)) << t.display;
    }
    // A click on a display chooses its figure too.
    QTest::mouseClick(Child<CSymbolDisplay>(&dlg, 1215), Qt::LeftButton);
    // The loop ended on figure 0, so index 2 can only come from the click on the display.
    EXPECT_EQ(dlg.EditedFigure(), 2);
    EXPECT_TRUE(Child<QRadioButton>(&dlg, 1112)->isChecked());
    Grab(&dlg, "dialog163_print");
    QTest::mouseClick(Child<CSymbolDisplay>(&dlg, 1214), Qt::LeftButton);
    Grab(&dlg, "dialog163_line");
    QTest::mouseClick(Child<CSymbolDisplay>(&dlg, 1213), Qt::LeftButton);
    Grab(&dlg, "dialog163_choice");

    // A blank name is refused and the dialog stays; a name goes into the record.
    ScriptedDialogs dialogs;
    // Runs while DoModal() is waiting. The first press must be refused with the message and leave
    // the dialog open; two spaces count as blank, not just an empty text. The second press closes
    // it.
    dialogs.Answer([](QDialog& d) {
        SetText(d, 1043, QStringLiteral("  "));
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        SetText(d, 1043, QStringLiteral("埋込コンセント"));
        Press(d, 1);
    });
    TantaiSymbolRec named;
    CTantaiSymbolDlg second(named);
    EXPECT_EQ(second.DoModal(), QDialog::Accepted);
    // Exactly one message: the refusal, and nothing for the accepted name.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "シンボル名が空白です！");
    EXPECT_EQ(Val(messages.Messages()[0].caption), "単体シンボル入力");
    EXPECT_EQ(SjisFieldText(named.name), Sjis("埋込コンセント"));
}

// Opens the dialog on a record that already has a key and a name, which makes it a change (変更) and
// not a new group. The pixel is drawn before the refused press, so the test also shows that a
// refusal does not lose the drawing.
TEST_F(TantaiZaiTest, GroupDialogRefusesABlankNameAndDrawsIntoTheRecord)
{
    TantaiGroupRec rec;
    rec.key = 5;
    CopySjisField(rec.name, Sjis("照明"));
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("単体グループ - 変更"));
        auto* editor = Child<CSymbolEdit>(&d, 1212);
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->CellRect(0, 1).center());
        SetText(d, 1008, QString());
        Press(d, 1);
        SetText(d, 1008, QStringLiteral("照明器具"));
        Grab(&d, "dialog162");
        Press(d, 1);
    });
    CTantaiGroupDlg dlg(rec);
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "グループ名が空白です！");
    EXPECT_EQ(Val(messages.Messages()[0].caption), "単体グループ入力");
    // Cell (0, 1) is the first pixel of the second row: byte 1 * 6 + 0 = 6, mask 0x80. The drawing
    // goes into the caller's record.
    EXPECT_EQ(Val(rec.figure[6]), 0x80);
    EXPECT_EQ(SjisFieldText(rec.name), Sjis("照明器具"));
}

TEST(SymbolEditLayout, TheLayoutSizeSetsTheCellsAndDefaultsToFortyEightBySixty)
{
    // Room for the largest figure, 60 rows of 6 bytes; the smaller ones use the start of the same
    // buffer.
    unsigned char fig[360] = {};
    CSymbolEdit edit;
    // The cells get 192 × 240 of these pixels, four less each way. The default layout of 48 × 60
    // therefore gives cells of 4 × 4.
    edit.resize(196, 244);
    EXPECT_EQ(edit.LayoutColumns(), 48);
    EXPECT_EQ(edit.LayoutRows(), 60);
    for (int size : {16, 32, 48}) {
        edit.SetFigure(fig, size, size == 48 ? 60 : size);
        // The layout and not the figure sets the cell size, so all three figures must give 4 × 4.
        EXPECT_EQ(edit.CellRect(0, 0).size(), QSize(192 / 48, 240 / 60)) << size;
    }
    edit.SetLayoutSize(32, 32);
    edit.SetFigure(fig, 32, 32);
    // 192 / 32 is 6, but 240 / 32 is cut down to 7, so cells need not be square.
    EXPECT_EQ(edit.CellRect(0, 0).size(), QSize(192 / 32, 240 / 32));
    // A 16 × 16 figure in the 32 × 32 layout: the same cells, centred.
    edit.SetFigure(fig, 16, 16);
    EXPECT_EQ(edit.CellRect(0, 0).width(), 192 / 32);
    // Sixteen cells of 6 pixels are 96 wide, so the middle lies 48 to the right of the left edge.
    // It must be near 98, half of the 196-pixel editor, within one cell.
    EXPECT_NEAR(edit.CellRect(0, 0).left() + 16 * 6 / 2, 98, 6);
}

// --- the work area --------------------------------------------------------------------------

TEST_F(TantaiZaiTest, WorkFieldsTypedOpenedAndTheViewSwitchesPanes)
{
    const std::int64_t stored = AddBunya("電灯", 1);
    AddGroup(stored, "照明", 0);
    auto view = OpenView();
    CKoujiBunyaPane* pane = view->KoujiBunyaPane();
    EXPECT_TRUE(pane->isVisible());
    CSpreadSheet* grid = pane->Grid();
    EXPECT_EQ(grid->objectName(), "3110");
    EXPECT_EQ(grid->GetCellValue(1, 1), QStringLiteral("電灯"));
    EXPECT_EQ(pane->Button(3120)->toolTip(), QStringLiteral("オープンする工事分野をクリックして、このボタンをクリック"));

    // A new name is stored at once; a blank one clears its cell and stores nothing.
    ASSERT_TRUE(Type(grid, 3, QStringLiteral("動力")));
    // Row 2 is still empty here: a name may be typed below a gap. The key turns non-zero once the
    // work field is stored.
    ASSERT_NE(Val(pane->Rows().Entry(3).key), 0);
    {
        // A database object separate from the pane's proves that the name was written while the
        // pane is still open. The tests open with 0 where they only read and with 1 where they
        // write.
        CTantaiDb db;
        db.Open(0);
        KoujiBunyaRec r;
        EXPECT_EQ(db.ReadKoujiBunya(r, pane->Rows().Entry(3).key), 1);
    }
    ASSERT_TRUE(Type(grid, 4, QStringLiteral("  ")));
    EXPECT_EQ(grid->GetCellValue(1, 4), QString());
    EXPECT_FALSE(pane->Rows().Holds(4));

    // Backup and restore only in pane 1; the opening command only on a stored row.
    EXPECT_TRUE(view->IsCommandEnabled(32973));
    // Row 4 is the row just cleared, so it has nothing to open; row 1 holds the stored work field.
    Activate(grid, 1, 4);
    EXPECT_FALSE(view->IsCommandEnabled(32712));
    Activate(grid, 1, 1);
    EXPECT_TRUE(view->IsCommandEnabled(32712));
    Grab(view.get(), "workarea_koujibunya");

    // Opens the row activated last, which is row 1; the group pane must then report that work
    // field's key.
    Click(pane->Button(3120));
    ASSERT_EQ(view->ShownPane(), 2);
    CTantaiGroupPane* groups = view->GroupPane();
    EXPECT_TRUE(groups->isVisible());
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(Val(groups->KoujiBunya().key), stored);
    EXPECT_NE(Val(groups->Rows().Entry(1).key), 0);
    EXPECT_FALSE(view->IsCommandEnabled(32973));
    EXPECT_FALSE(view->IsCommandEnabled(32975));
    EXPECT_TRUE(view->IsCommandEnabled(31104));
    // No group chosen: nothing to open.
    EXPECT_FALSE(view->IsCommandEnabled(32713));
    // A request for the pane shown changes nothing.
    view->ShowGroups(nullptr);
    EXPECT_EQ(view->ShownPane(), 2);
    Click(groups->Button(3122));
    EXPECT_EQ(view->ShownPane(), 1);
    EXPECT_TRUE(pane->isVisible());
}

// The runner stands in for the wizard, so the test sees which arguments the view passes and
// whether it reads the work fields again after a restore.
TEST_F(TantaiZaiTest, BackupAndRestoreRunTheWizardOnTheUnitMaster)
{
    AddBunya("電灯", 1);
    auto view = OpenView();
    std::vector<std::pair<QString, int>> runs;
    CTantaiZaiHoshuView::SetHokanRunner([&](QWidget*, const QString& caption, int mode, int category) {
        // Mode and category are packed into one number: the backup gives 1 * 10 + 2 = 12 and the
        // restore 2 * 10 + 2 = 22.
        runs.emplace_back(caption, mode * 10 + category);
        // The restore brings another set of work fields.
        if (mode == 2) {
            CTantaiDb db;
            db.Open(1);
            KoujiBunyaRec r;
            CopySjisField(r.name, "B");
            r.row = 2;
            db.WriteKoujiBunya(r);
        }
        return true;
    });
    view->OnCommand(32973);
    view->OnCommand(32975);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(QStringLiteral("単体材料の保管"), 12));
    EXPECT_EQ(runs[1], std::make_pair(QStringLiteral("単体材料の復元"), 22));
    // This name was written behind the view's back by the runner, so it can only appear if the
    // sheet was loaded again after the restore.
    EXPECT_EQ(view->KoujiBunyaPane()->Grid()->GetCellValue(1, 2), QStringLiteral("B"));

    // The list print offers A4 landscape only and prints nothing from the work fields.
    int dialogs = 0;
    CTantaiZaiHoshuView::SetListPrintRunner([&](QWidget*, const CTantaiZaiHoshuView::ListPrintPresets&) {
        ++dialogs;
        // A filled request stands for an accepted dialog, so the kind of 0 checked below is not
        // the result of a cancel.
        return std::optional<IchiranInsatsuRequest>(IchiranInsatsuRequest{0, 1, 4, 0});
    });
    view->OnCommand(31104);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Val(view->LastRequest().kind), 0);
}

// Follows two groups through one visit and a change of work field, checking at each stage what is
// already in the database and what is still only in the rows. The steps build on each other: the
// selection left by one is what the next acts on.
TEST_F(TantaiZaiTest, GroupsAreMadeChangedMovedAndTransferred)
{
    const std::int64_t a = AddBunya("電灯", 1);
    const std::int64_t b = AddBunya("動力", 2);
    const std::int64_t lighting = AddGroup(a, "照明", 0);
    auto view = OpenView();
    KoujiBunyaRec field;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(field, a);
    }
    view->ShowGroups(&field);
    CTantaiGroupPane* pane = view->GroupPane();
    QWidget* palette = pane->Palette();
    const SlotGrid& grid = pane->Grid();
    // A point well inside a slot's cell. CellTop() takes the first visible row, so the point stays
    // right after scrolling, but the slot must be in view to be clicked.
    auto slotCenter = [&](int slot) {
        return QPoint(grid.CellLeft(slot) + 100, grid.CellTop(slot, pane->FirstRow()) + 40);
    };

    // A double-click on an empty slot makes a group there, written at once.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("単体グループ - 新規"));
        auto* editor = Child<CSymbolEdit>(&d, 1212);
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->CellRect(10, 10).center());
        SetText(d, 1008, QStringLiteral("コンセント"));
        Press(d, 1);
    });
    QTest::mouseDClick(palette, Qt::LeftButton, {}, slotCenter(2));
    // Slots count from 0 and rows from 1, so slot 2 is Entry(3).
    ASSERT_NE(Val(pane->Rows().Entry(3).key), 0);
    const std::int64_t outlet = pane->Rows().Entry(3).key;
    {
        CTantaiDb db;
        db.Open(0);
        TantaiGroupRec g;
        ASSERT_EQ(db.ReadGroup(g, outlet), 1);
        EXPECT_EQ(Val(g.slot), 2);
        EXPECT_EQ(Val(g.bunyaKey), a);
    }
    // The new group is left selected, which is why Enter below opens that one.
    EXPECT_EQ(pane->GetSelectedSlot(), 2);

    // Enter on a group changes it; the change waits for the save.
    dialogs.Answer([](QDialog& d) {
        SetText(d, 1008, QStringLiteral("コンセント類"));
        Press(d, 1);
    });
    QTest::keyClick(palette, Qt::Key_Return);
    EXPECT_EQ(SjisFieldText(pane->Rows().Entry(3).name), Sjis("コンセント類"));

    // Move 照明 from slot 0 onto slot 5 (empty): it leaves a gap.
    QTest::mouseClick(palette, Qt::LeftButton, {}, slotCenter(0));
    // The button only starts the move of the selected group; the next click on the palette names
    // the target and ends it.
    Click(pane->Button(604));
    EXPECT_TRUE(pane->IsMoving());
    QTest::mouseClick(palette, Qt::LeftButton, {}, slotCenter(5));
    EXPECT_FALSE(pane->IsMoving());
    EXPECT_EQ(Val(pane->Rows().Entry(6).key), lighting);
    EXPECT_FALSE(pane->Rows().Holds(1));

    // Store 照明 in the transfer area; taking out into its own work field is off.
    pane->OnCommand(32630);
    EXPECT_FALSE(pane->IsCommandEnabled(32631));
    EXPECT_TRUE(pane->IsCommandEnabled(32632));
    Grab(view.get(), "workarea_groups");
    // Leaving the pane is what writes the new name and the new slot; both are read back from the
    // database below.
    Click(pane->Button(3122));  // saves
    {
        CTantaiDb db;
        db.Open(0);
        TantaiGroupRec g;
        db.ReadGroup(g, outlet);
        EXPECT_EQ(SjisFieldText(g.name), Sjis("コンセント類"));
        db.ReadGroup(g, lighting);
        EXPECT_EQ(Val(g.slot), 5);
    }
    // In the other work field the area is taken out into its first empty slot.
    KoujiBunyaRec other;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(other, b);
    }
    view->ShowGroups(&other);
    ASSERT_TRUE(pane->IsCommandEnabled(32631));
    pane->OnCommand(32631);
    // It keeps its key: the group itself has changed work field, and no copy was made.
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), lighting);
    // Leaving the pane saves again; only then are the new work field and slot 0 expected in the
    // database.
    view->ShowKoujiBunya();
    CTantaiDb db;
    db.Open(0);
    TantaiGroupRec g;
    ASSERT_EQ(db.ReadGroup(g, lighting), 1);
    EXPECT_EQ(Val(g.bunyaKey), b);
    EXPECT_EQ(Val(g.slot), 0);
}

// Takes one palette through copy, delete and restore. The copy goes in directly after its original
// and pushes 器具 from row 2 to row 3; the delete brings 器具 back to row 2, and the restore pushes it
// on once more.
TEST_F(TantaiZaiTest, GroupCopyDeleteAndRestoreThroughTheButtons)
{
    const std::int64_t a = AddBunya("電灯", 1);
    AddGroup(a, "照明", 0);
    AddGroup(a, "器具", 1);
    auto view = OpenView();
    KoujiBunyaRec field;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(field, a);
    }
    view->ShowGroups(&field);
    CTantaiGroupPane* pane = view->GroupPane();
    const SlotGrid& grid = pane->Grid();
    QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, QPoint(grid.CellLeft(0) + 50, 40));
    messages.QueueAnswer(IDYES);
    Click(pane->Button(603));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].caption), "複写の確認");
    EXPECT_EQ(Val(messages.Messages()[0].text), Cp932ToUtf8(Sjis("照明")) + "\nを複写しますか？");
    ASSERT_TRUE(pane->Rows().Holds(2));
    EXPECT_EQ(SjisFieldText(pane->Rows().Entry(2).name), Sjis("照明"));
    EXPECT_EQ(SjisFieldText(pane->Rows().Entry(3).name), Sjis("器具"));

    // Delete asks with the group's name; the groups after it move up.
    messages.Clear();
    messages.QueueAnswer(IDYES);
    Click(pane->Button(605));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].caption), "単体ｸﾞﾙｰﾌﾟの削除");
    EXPECT_EQ(SjisFieldText(pane->Rows().Entry(2).name), Sjis("器具"));
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        // The signal is sent directly, as if the first listed group had been clicked; row 0 holds
        // the headings.
        emit dlg->Grid()->clicked(1, 1);
        Press(d, 1);
    });
    Click(pane->Button(513));
    EXPECT_EQ(SjisFieldText(pane->Rows().Entry(1).name), Sjis("照明"));
    EXPECT_EQ(SjisFieldText(pane->Rows().Entry(2).name), Sjis("照明"));
}

// The row commands on the palette: only a stored group is asked about (erase never asks), each
// command first ends a waiting move, and the restore dialog lists the removed groups newest first.
TEST_F(TantaiZaiTest, GroupRowCommandsAskAboutStoredGroupsOnly)
{
    const std::int64_t a = AddBunya("電灯", 1);
    AddGroup(a, "照明", 0);
    AddGroup(a, "器具", 1);
    // Slot 2 stays empty on purpose. The gap tells a delete, which moves 配線 up to slot 2, from an
    // erase, which leaves it in slot 3.
    AddGroup(a, "配線", 3);
    auto view = OpenView();
    KoujiBunyaRec field;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(field, a);
    }
    view->ShowGroups(&field);
    CTantaiGroupPane* pane = view->GroupPane();
    const SlotGrid& grid = pane->Grid();
    auto select = [&](int slot) {
        QTest::mouseClick(pane->Palette(), Qt::LeftButton, {},
                          QPoint(grid.CellLeft(slot) + 100, grid.CellTop(slot, pane->FirstRow()) + 40));
        // A failed ASSERT leaves only this lambda, not the test, but it is still reported.
        ASSERT_EQ(pane->GetSelectedSlot(), slot);
    };
    auto names = [&] {
        std::vector<std::string> n;
        for (int row = 1; row <= 5; ++row) n.push_back(Cp932ToUtf8(SjisFieldText(pane->Rows().Entry(row).name)));
        return n;
    };
    const char* kAsk = "単体ｸﾞﾙｰﾌﾟの削除";
    // Each `after` starts from the stored order 照明, 器具, empty, 配線. Deleting slot 1 moves
    // everything behind it up, the gap included, giving 照明, empty, 配線; inserting at slot 1 moves
    // everything down, so 配線 ends in slot 4. Question and caption are not looked at when the
    // answer is 0.
    const struct {
        const char* name;
        int slot;
        bool moving;    // a move waits when the command comes
        int command;    // a button, else a menu command through the view
        int answer;     // to the one question, 0 for none
        const char* question;
        const char* caption;
        std::vector<std::string> after;  // slots 0-4
    } cases[] = {
        {"delete declined", 1, true, 605, IDNO, "器具\nを削除しますか？", kAsk, {"照明", "器具", "", "配線", ""}},
        {"delete", 1, false, 32103, IDYES, "器具\nを削除しますか？", kAsk, {"照明", "", "配線", "", ""}},
        {"delete empty", 2, false, 605, 0, "", "", {"照明", "器具", "配線", "", ""}},
        {"erase", 1, false, 32102, 0, "", "", {"照明", "", "", "配線", ""}},
        {"erase empty", 2, false, 32102, 0, "", "", {"照明", "器具", "", "配線", ""}},
        {"insert", 1, false, 601, 0, "", "", {"照明", "", "器具", "", "配線"}},
        {"insert on a move", 0, true, 32100, 0, "", "", {"", "照明", "器具", "", "配線"}},
        {"copy declined", 0, false, 603, IDNO, "照明\nを複写しますか？", "複写の確認", {"照明", "器具", "", "配線", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane->Load();  // the rows as stored: nothing above writes at once
        select(c.slot);
        if (c.moving) {
            Click(pane->Button(604));
            ASSERT_TRUE(pane->IsMoving());
        }
        messages.Clear();
        // Queued only when a question is due. For the other cases the message list must stay
        // empty, so an unexpected question fails the test.
        if (c.answer) messages.QueueAnswer(c.answer);
        // The two number ranges cover both routes to the pane: its own buttons and the view's menu
        // commands. Delete and insert appear in the table once by each.
        if (c.command < 1000) Click(pane->Button(c.command));
        else view->OnCommand(c.command);
        EXPECT_FALSE(pane->IsMoving());
        if (c.answer) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(Val(messages.Messages()[0].text), std::string(c.question));
            EXPECT_EQ(Val(messages.Messages()[0].caption), std::string(c.caption));
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(names(), c.after);
    }

    // 照明 deleted, then 器具 erased: the dialog (from the menu) lists 器具 first; 照明 goes back.
    pane->Load();
    select(0);
    messages.QueueAnswer(IDYES);
    Click(pane->Button(605));
    // The delete moved 器具 up into slot 0, so selecting slot 0 again picks a different group. No
    // answer is queued for the erase, because it does not ask.
    select(0);
    view->OnCommand(32102);
    ASSERT_EQ(names(), (std::vector<std::string>{"", "", "配線", "", ""}));
    QStringList listed;
    ScriptedDialogs dialogs;
    dialogs.Answer([&listed](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        for (int row = 0; row <= 2; ++row) listed << dlg->Grid()->GetCellValue(2, row);
        // Row 2 of the list is the older removal, 照明. It returns to the selected slot 0, which is
        // empty, so 配線 is not pushed on.
        emit dlg->Grid()->clicked(1, 2);
        Press(d, 1);
    });
    view->OnCommand(32104);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("単体グループ"), QStringLiteral("器具"), QStringLiteral("照明")}));
    EXPECT_EQ(names(), (std::vector<std::string>{"照明", "", "配線", "", ""}));
}

// 一覧印刷 from the symbols of a group whose slot changed in this visit (the group before it
// deleted): the list is that group's.
TEST_F(TantaiZaiTest, TheSymbolListPrintsItsGroupAfterTheSlotsBeforeItChanged)
{
    const std::int64_t a = AddBunya("電灯", 1);
    AddGroup(a, "照明", 0);
    const std::int64_t outlets = AddGroup(a, "器具", 1);
    auto view = OpenView();
    KoujiBunyaRec field;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(field, a);
    }
    view->ShowGroups(&field);
    CTantaiGroupPane* pane = view->GroupPane();
    const SlotGrid& grid = pane->Grid();
    QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, QPoint(grid.CellLeft(0) + 50, 40));
    messages.QueueAnswer(IDYES);
    Click(pane->Button(605));
    // 器具 was stored in slot 1 and now stands in slot 0, the state this test needs before the
    // symbols are opened.
    ASSERT_EQ(Val(pane->Rows().Entry(1).key), outlets);
    QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, QPoint(grid.CellLeft(0) + 50, 40));
    Click(pane->Button(3121));
    ASSERT_EQ(view->ShownPane(), 3);

    CTantaiZaiHoshuView::SetListPrintRunner([](QWidget*, const CTantaiZaiHoshuView::ListPrintPresets&) {
        return std::optional<IchiranInsatsuRequest>(IchiranInsatsuRequest{0, 1, kPaperA4, 0});
    });
    std::vector<std::int64_t> printed;
    // Collects the keys of the groups handed to the printer and prints nothing.
    CTantaiZaiHoshuView::SetPrintRunner([&](CTantaiZaiPrinter& printer, const std::string&, QWidget*) {
        for (const TantaiGroupRec& g : printer.Groups()) printed.push_back(Val(g.key));
    });
    view->OnCommand(31104);
    // Exactly one key is expected: looking the group up by an outdated slot would give another
    // group or none.
    EXPECT_EQ(printed, std::vector<std::int64_t>{outlets});
}

// The palette's columns follow the view's width (one at the least); the arrows stop at its edges.
TEST_F(TantaiZaiTest, PaletteColumnsAndArrowKeysForSeveralWidths)
{
    const std::int64_t a = AddBunya("電灯", 1);
    for (int s = 0; s < 6; ++s) AddGroup(a, ("G" + std::to_string(s)).c_str(), s * 7);
    KoujiBunyaRec field;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(field, a);
    }
    struct Case {
        int width, columns;
        const char* grab;
    };
    // A column takes 247 pixels. A width of 200 is less than one column and still gives one; 27 +
    // 3 * 247 + 40 = 808 gives three, and 1300 gives five, which need 1235.
    for (const Case& c : {Case{200, 1, nullptr}, Case{27 + 3 * 247 + 40, 3, "groups_3columns"},
                          Case{1300, 5, "groups_5columns"}}) {
        auto view = OpenView(c.width, 600);
        view->ShowGroups(&field);
        CTantaiGroupPane* pane = view->GroupPane();
        EXPECT_EQ(Val(pane->Grid().columns), Val(c.columns)) << c.width;
        // The pane is fitted to its whole columns plus the scroll bar and a fixed 11 pixels; it
        // does not fill the view.
        EXPECT_EQ(pane->width(), c.columns * 247 + pane->ScrollBar()->width() + 11);
        QWidget* palette = pane->Palette();
        QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_EQ(pane->GetSelectedSlot(), 0);
        QTest::keyClick(palette, Qt::Key_Left);
        QTest::keyClick(palette, Qt::Key_Up);
        EXPECT_EQ(pane->GetSelectedSlot(), 0);
        QTest::keyClick(palette, Qt::Key_Right);
        EXPECT_EQ(pane->GetSelectedSlot(), c.columns > 1 ? 1 : 0);
        // Down through every row scrolls along and stops at the last row.
        for (int i = 0; i < 40; ++i) QTest::keyClick(palette, Qt::Key_Down);
        // The lowest slot in the selected column, out of 100. With three columns and column 1
        // selected this is (98 / 3) * 3 + 1 = 97. Forty presses are more than the 34 or 20 rows of
        // the wider palettes, but in a single column they only reach slot 40.
        const int last = ((100 - 1 - pane->GetSelectedSlot() % c.columns) / c.columns) * c.columns +
                         pane->GetSelectedSlot() % c.columns;
        if (c.columns == 1) {
            EXPECT_EQ(pane->GetSelectedSlot(), 40);
        } else {
            EXPECT_LE(pane->GetSelectedSlot(), last);
        }
        EXPECT_TRUE(pane->SlotInView(pane->GetSelectedSlot()));
        if (c.grab) {
            pane->OnCommand(32701);
            QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(10, 10));
            Grab(pane, c.grab);
        }
        view->ShowKoujiBunya();
    }
    // 100 slots in three columns leave slot 99 alone in the last row. Down from 97 would be slot
    // 100, and so would right from 99 although that row has free columns; both give -1.
    SlotGrid three{100, 247, 91, 3};
    EXPECT_EQ(three.Step(97, 0, 1), -1);
    EXPECT_EQ(three.Step(99, 1, 0), -1);
}

}  // namespace
