// The print window offscreen with a test owner: widgets follow the format's rules, clicks in the
// grid, the request reaching the owner, the cover items edited in place and through the
// description pickers, and grabs at two desktop widths.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "common/OptionSettei.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/InplaceMultiEdit.h"
#include "common/ui/PaneButton.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "common/KagamiNaiyouFile.h"
#include "printing/ui/InsatsuPrinter.h"
#include "estimate/print/ui/InsatsuWnd.h"
#include "estimate/print/ui/KagamiPickerDlg.h"
#include "settings/JishaJouhou.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Drives a CInsatsuWnd with synthetic mouse, key and input-method events, then reads the result
// from three places: the window's model and widgets, the job header it edits through a pointer,
// and the log kept by the test owner. The fixture fixes the date, year mode, company names, job,
// customer and printer, and Make opens a window on them with no format selected. Modal dialogs are
// answered by scripts that must be queued before the event that opens the dialog. The clock,
// printer, options and desktop width live outside the fixture, so TearDown puts them back for the
// next test.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Stands in for the window's owner. Each callback adds its number to the log as text, and the two
// request callbacks also copy the record, so a test can read it after the call has returned.
// OnPrepare answers 1 to whatever code it gets and logs that too, so checks look at the end of the
// log.
class Owner : public IInsatsuWndParent {
public:
    std::vector<std::string> log;
    InsatsuShijiRec last{};
    void OnPrintRequest(InsatsuShijiRec* r) override { log.push_back("20033"); last = *r; }
    void OnPreviewRequest(InsatsuShijiRec* r) override { log.push_back("20080"); last = *r; }
    void OnPrintEnd() override { log.push_back("20034"); }
    void OnJobNameEdited(std::int32_t low, std::int32_t) override { log.push_back("20087 " + std::to_string(low)); }
    int OnPrepare(int code) override
    {
        log.push_back(std::to_string(code));
        return 1;
    }
};

// Delivers text as an input method's commit, so Japanese text needs no keyboard mapping. sendEvent
// handles the event before it returns, so an event on the stack is enough and the caller can check
// the widget at once.
void Commit(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

QString Grab(QWidget& w, const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    w.grab().save(folder + "/" + name);
    return folder + "/" + name;
}

class InsatsuWndUiTest : public DataFolderTest {
protected:
    // The base class goes first because the printer's output path below asks for dataFolder().
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ResetShoshikiTables();
        // With mode 1 the frozen date shows as 令和元. The second test switches the mode to 0 through
        // the radio button.
        GlobalOptionSettei().SetNengouMode(1);
        // 3:00 UTC is noon in Japan, so the date is 1 May 2019, the first day of 令和, on either
        // clock.
        Clock::Freeze(Clock::FromUtc(2019, 5, 1, 3));
        CopySjisField(TheJishaJouhou().Rec(0).jishaMei, Sj("三和電設株式会社"));
        CopySjisField(TheJishaJouhou().Rec(1).jishaMei, Sj("三和設備工業"));
        header.koujiCode = 77;
        CopySjisField(header.fileName, "K0077");
        CopySjisField(header.koujiMei1, Sj("市民会館照明改修工事"));
        CopySjisField(header.koujiMei2, Sj("第二期"));
        customer.code = 0;
        CopySjisField(customer.name, Sj("市立文化振興財団"));
        parentWidget.resize(1270, 900);
        // Qt reports a child as visible only when its ancestors are shown, so the isVisible checks
        // need the parent on screen before the window is made.
        parentWidget.show();
        TestPrinterSpec spec;
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        CInsatsuWnd::SetDesktopWidthForTest(0);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        Clock::Unfreeze();
        GlobalOptionSettei().SetNengouMode(0);
        ResetShoshikiTables();
        DataFolderTest::TearDown();
    }
    // Sets the desktop width before Create, so that the layout is built for it, and gives the
    // window its owner before anything can be reported. Show is followed by ClearSelection, so
    // every caller starts with no format chosen. The returned pointer lives in the test body and
    // dies before the fixture's parentWidget.
    std::unique_ptr<CInsatsuWnd> Make(int desktop)
    {
        CInsatsuWnd::SetDesktopWidthForTest(desktop);
        auto w = std::make_unique<CInsatsuWnd>();
        w->SetOwner(&owner);
        // EXPECT is used because the ASSERT macros return without a value and would not compile in
        // a function that returns one.
        EXPECT_TRUE(w->Create(&parentWidget, QRect(0, 0, parentWidget.width(), parentWidget.height()), 2301, &header));
        w->Show(1, 1, &customer);
        w->ClearSelection();
        return w;
    }
    // The index counts from 0, so index 0 is the cell whose request carries form 1, and 19 is the
    // last of the 20 cells.
    void ClickFormat(CInsatsuWnd& w, int index)
    {
        QTest::mouseClick(&w, Qt::LeftButton, {}, w.FormatCellRect(index).center());
    }

    QWidget parentWidget;
    // The window keeps working on this record after Create: a finished job name edit is written
    // straight into koujiMei1 and koujiMei2.
    KoujiJouhouRec header{};
    TokuisakiRec customer{};
    Owner owner;
};

}  // namespace

TEST_F(InsatsuWndUiTest, WidgetsFollowTheSelectedFormat)
{
    auto w = Make(1280);
    // With no format selected there is nothing to print or preview, but the window can still be
    // closed.
    EXPECT_FALSE(w->Button(kIdKaishi)->isEnabled());
    EXPECT_FALSE(w->Button(kIdPreview)->isEnabled());
    EXPECT_TRUE(w->Button(kIdShuuryou)->isEnabled());
    EXPECT_EQ(w->Title(), QStringLiteral("印刷 - 見積 [市民会館照明改修工事] - 単体計算"));

    ClickFormat(*w, 17);  // envelope 30
    EXPECT_EQ(w->Model().Selected(), 17);
    EXPECT_FALSE(w->OptionButton(kIdA4)->isVisible());
    EXPECT_TRUE(w->OptionButton(kIdKaku2)->isVisible());
    EXPECT_TRUE(w->OptionButton(kIdKaku2)->isChecked());
    EXPECT_TRUE(w->OptionButton(kIdNoZaichuu)->isVisible());
    EXPECT_FALSE(w->Button(kIdGenten)->isEnabled());
    // This tick is used twice below: the box must keep it while hidden, and the later print
    // request must carry noZaichuu 1.
    QTest::mouseClick(w->OptionButton(kIdNoZaichuu), Qt::LeftButton);
    EXPECT_TRUE(w->OptionButton(kIdNoZaichuu)->isChecked());

    ClickFormat(*w, 0);  // cover sheet: the 在中 box keeps its state while hidden
    EXPECT_FALSE(w->OptionButton(kIdNoZaichuu)->isVisible());
    EXPECT_TRUE(w->OptionButton(kIdA4)->isChecked());
    EXPECT_TRUE(w->OptionButton(kIdNoUnderline)->isEnabled());
    EXPECT_TRUE(w->Button(kIdKaishi)->isEnabled());
    // The selected cell and a place below the 20th do nothing.
    owner.log.clear();
    ClickFormat(*w, 0);
    EXPECT_EQ(w->Model().Selected(), 0);
    const QRect last = w->FormatCellRect(19);
    // Takes a point 20 pixels under the last cell, in the same column, so the click lands in the
    // window but in no cell.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(w->Model().Selected(), 0);

    QTest::mouseClick(w->OptionButton(kIdB5), Qt::LeftButton);
    w->OnCommand(kIdKaishi);
    ASSERT_EQ(owner.log.back(), "20033");
    // Index 0 gives form 1. The 在中 flag travels with the request even though its box is hidden for
    // this format.
    EXPECT_EQ(Val(owner.last.form), 1);
    EXPECT_EQ(Val(owner.last.paper), kPaperB5);
    EXPECT_EQ(Val(owner.last.noZaichuu), 1);
    w->OnCommand(kIdShuuryou);
    EXPECT_EQ(owner.log.back(), "20034");

    // 工務店形式 toggles and checks its menu item.
    const int before = KoumutenKeishiki();
    w->OnCommand(31119);
    // The starting value is read first, so the test holds for each of them: 0 goes to 1 and back
    // to 0, 1 goes to 0 and back to 1, and another value such as 2 would go to 1 and then 0.
    EXPECT_EQ(w->CommandCheckState(31119), before != 1 ? 1 : 0);
    w->OnCommand(31119);
    EXPECT_EQ(KoumutenKeishiki(), before == 1 ? 1 : 0);

    // No A3 on the printer: the message, printing stays off.
    TestPrinterSpec noA3;
    noA3.papers = {QPageSize::A4};
    // The printer is swapped under a window that is already open, so the paper check has to run
    // when a format is selected, not just at creation.
    CInsatsuPrinter::App().SetTestPrinter(noA3);
    ClickFormat(*w, 9);
    // Stops the test here on an empty list, since back() on an empty container is undefined.
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().caption, "用紙エラー");
    EXPECT_FALSE(w->Button(kIdKaishi)->isEnabled());

    // The two entries are the company names that SetUp put in records 0 and 1.
    EXPECT_EQ(w->JishaCombo()->count(), 2);
    w->JishaCombo()->setCurrentIndex(1);
    EXPECT_EQ(w->GetJishaIndex(), 1);
}

TEST_F(InsatsuWndUiTest, CoverItemsEditedInPlaceAndThroughThePickers)
{
    auto w = Make(1280);
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().year), Sj("令和元"));
    // Year style to 西暦 by its radio.
    QTest::mouseClick(w->OptionButton(kIdSeireki), Qt::LeftButton);
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().year), "2019");
    // The radio changes the global option as well as the text in the cell, so the choice reaches
    // beyond this window.
    EXPECT_EQ(GlobalOptionSettei().GetNengouMode(), 0);

    // The honorific cycles on clicks.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(7).center());
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().honorific), Sj("御中"));

    // The job name's two lines in one edit, typed through the input method with Ctrl+Enter
    // between them; Enter ends it, both lines reach the header and the owner hears of it.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(9).center());
    CInplaceMultiEdit* name = w->NameEdit();
    ASSERT_NE(name, nullptr);
    // The job name has its own multi-line editor, so the single-line one stays null while it is
    // open.
    EXPECT_EQ(w->Edit(), nullptr);
    EXPECT_EQ(name->objectName(), QStringLiteral("2344"));
    EXPECT_EQ(name->Text(), QStringLiteral("市民会館照明改修工事\r\n第二期"));
    // The old two lines have to go first, or the committed text would be added to them.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    Commit(name, QStringLiteral("体育館改修"));
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    Commit(name, QStringLiteral("第三期"));
    QTest::keyClick(name, Qt::Key_Return, Qt::ShiftModifier);  // no third line
    EXPECT_EQ(name->Text(), QStringLiteral("体育館改修\r\n第三期"));
    Grab(*w, "insatsu-wnd-name-edit.png");
    QTest::keyClick(name, Qt::Key_Return);
    // Enter has ended the edit, so `name` must not be used from here on; the window is asked again
    // instead.
    EXPECT_EQ(w->NameEdit(), nullptr);
    EXPECT_EQ(SjisFieldText(header.koujiMei1), Sj("体育館改修"));
    EXPECT_EQ(SjisFieldText(header.koujiMei2), Sj("第三期"));
    // 77 is the koujiCode of the header, by which the owner learns which job was renamed.
    EXPECT_EQ(owner.log.back(), "20087 77");

    // An emptied first line: RestoreJobName puts the one before back; Esc changes nothing.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(9).center());
    // The text before the line break is empty, so koujiMei1 becomes empty and koujiMei2 becomes
    // 第四期. RestoreJobName brings back just the first line, which is why 第四期 is still expected
    // after the Esc further down.
    w->NameEdit()->SetText(QStringLiteral("\r\n第四期"));
    QTest::keyClick(w->NameEdit(), Qt::Key_Return);
    EXPECT_EQ(SjisFieldText(header.koujiMei1), "");
    EXPECT_EQ(w->RestoreJobName(), 1);
    EXPECT_EQ(SjisFieldText(header.koujiMei1), Sj("体育館改修"));
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(9).center());
    w->NameEdit()->SetText(QStringLiteral("別件"));
    QTest::keyClick(w->NameEdit(), Qt::Key_Escape);
    EXPECT_EQ(SjisFieldText(header.koujiMei1), Sj("体育館改修"));
    EXPECT_EQ(SjisFieldText(header.koujiMei2), Sj("第四期"));

    // A character outside the code page is refused, not dropped with the rest of the name.
    const std::size_t before = owner.log.size();
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(9).center());
    Commit(w->NameEdit(), QString::fromUtf8("\xF0\x9F\x8F\xA0"));
    QTest::keyClick(w->NameEdit(), Qt::Key_Return);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "この文字は使用できません。");
    EXPECT_EQ(SjisFieldText(header.koujiMei1), Sj("体育館改修"));
    EXPECT_EQ(owner.log.size(), before);

    // An addressee edit left unchanged writes nothing; Esc on the year changes nothing.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(6).center());
    QTest::keyClick(w->Edit(), Qt::Key_Return);
    // Nothing earlier in the test creates this file, so its absence shows that the unchanged edit
    // did not save the customer.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "MASTER" / "得意先.mdb"));
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(0).center());
    w->Edit()->setText(QStringLiteral("1999"));
    QTest::keyClick(w->Edit(), Qt::Key_Escape);
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().year), "2019");
    // The year is held twice, as text in the cover record and as a number in the header; Esc must
    // leave both at 2019.
    EXPECT_EQ(Val(header.mitsumoriInsatsu.year), 2019);

    // Title 2 picked through dialog 371: the descriptions file is rewritten.
    ScriptedDialogs dialogs;
    // Queued before the click, because the click does not return until the modal dialog has
    // closed.
    dialogs.Answer([](QDialog& d) {
        auto& picker = static_cast<CKagamiPickerDlg&>(d);
        picker.Edit()->setFocus();
        Commit(picker.Edit(), QStringLiteral("支払条件"));
        Press(d, IDOK);
    });
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(12).center());
    // Cell 12 stands for the title of the second line, which is index 1 in lines.
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().lines[1].title), Sj("支払条件"));
    KagamiRec stored{};
    // Reads the descriptions back from disk, so the check does not rest on the window's own copy.
    ASSERT_EQ(CKagamiNaiyouFile::Read(&stored, 0), 1);
    EXPECT_EQ(SjisFieldText(stored.lines[1].title), Sj("支払条件"));

    // Tooltips on the cells only on narrower desktops.
    EXPECT_TRUE(w->CellToolTip(7).isEmpty());
    Grab(*w, "insatsu-wnd-1280.png");

    // The cover record is written by the work area's close, before the window goes.
    EXPECT_TRUE(w->SaveCover());
    w.reset();
    KagamiRec rec{};
    int jisha = -1;
    // The cover file is found by the job's fileName, K0077, as set in SetUp.
    ASSERT_TRUE(ReadKagamiFile(&rec, &jisha, "K0077", 0));
    EXPECT_EQ(SjisFieldText(rec.lines[1].title), Sj("支払条件"));
}

TEST_F(InsatsuWndUiTest, ShowInstallsMenu222AndTheOriginDialogOpensBelowItsItem)
{
    // Make is not used here, because the window needs a frame with a menu bar above it and the
    // menu has to be looked at both before and after Show.
    CInsatsuWnd::SetDesktopWidthForTest(1280);
    QMainWindow frame;
    frame.setGeometry(0, 0, 1000, 700);
    frame.setCentralWidget(new QWidget);
    auto w = std::make_unique<CInsatsuWnd>();
    w->SetOwner(&owner);
    ASSERT_TRUE(w->Create(frame.centralWidget(), QRect(0, 0, 990, 660), 2301, &header));
    EXPECT_TRUE(w->MenuSpec().empty());
    // The spy must be connected before Show, or the signal would be missed.
    QSignalSpy menu(w.get(), &CInsatsuWnd::menuChanged);
    w->Show(1, 0, &customer);
    EXPECT_EQ(menu.count(), 1);
    const std::vector<MenuEntry> spec = w->MenuSpec();
    // The fixed size also guards the indexes 3 and 6 used below.
    ASSERT_EQ(spec.size(), 8u);
    EXPECT_EQ(spec[3].id, 31112);
    EXPECT_EQ(spec[3].text, QStringLiteral("原点補正"));
    EXPECT_EQ(spec[6].items[1].id, 57670);
    // What the frame does with the owning view's menu.
    for (const MenuEntry& e : spec) frame.menuBar()->addAction(e.text);
    frame.show();
    // Lets the menu bar lay itself out, since the item's geometry is read from it later.
    QApplication::processEvents();

    ScriptedDialogs dialogs;
    QPoint at;
    const auto where = [&at](QDialog& d) {
        at = d.pos();
        d.reject();
    };
    // Two answers are queued for two openings, one from the menu command and one from the button.
    // The refused command in between must use neither, which the empty title list confirms.
    dialogs.Answer(where);
    dialogs.Answer(where);
    // Nothing selected: the message, no dialog.
    w->OnCommand(31112);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().caption, "原点補正エラー");
    EXPECT_TRUE(dialogs.Titles().isEmpty());

    ClickFormat(*w, 0);
    w->OnCommand(31112);
    const QRect item = frame.menuBar()->actionGeometry(frame.menuBar()->actions()[3]);
    // QRect::bottom() is the last row inside the item, so one more pixel gives the first row below
    // it. Action 3 matches spec[3] because the actions were added in the same order.
    EXPECT_EQ(at, frame.menuBar()->mapToGlobal(item.bottomLeft() + QPoint(0, 1)));
    // The button opens it below its own left edge.
    QTest::mouseClick(w->Button(kIdGenten), Qt::LeftButton);
    // Runs the event loop before `at` is read again, so a dialog that opens after the click has
    // been handled still counts.
    QTest::qWait(30);
    const CPaneButton* b = w->Button(kIdGenten);
    EXPECT_EQ(at, w->mapToGlobal(QPoint(b->x(), b->geometry().bottom() + 1)));
    EXPECT_EQ(dialogs.Titles().size(), 2);
}

TEST_F(InsatsuWndUiTest, NarrowDesktopFillsTheAreaAndScrollsTheGrid)
{
    parentWidget.resize(790, 560);
    auto w = Make(800);
    // The window takes the parent's 790 x 560 less 2 pixels each way.
    EXPECT_EQ(w->geometry(), QRect(0, 0, 788, 558));
    ASSERT_NE(w->ScrollBar(), nullptr);
    EXPECT_EQ(w->ScrollBar()->maximum(), w->Grid().scrollMax);
    EXPECT_EQ(w->CellToolTip(7), QStringLiteral("敬称：クリックして切り替える"));
    EXPECT_TRUE(w->CellToolTip(9).isEmpty());
    ClickFormat(*w, 6);
    EXPECT_TRUE(w->Button(kIdUchiwake)->isEnabled());
    Grab(*w, "insatsu-wnd-800.png");

    // The parent is still 790 x 560 and only the desktop width differs, so the layout follows the
    // desktop and not the parent. Four columns by five rows hold all 20 cells, so no scroll bar is
    // needed.
    auto wide = Make(1280);
    EXPECT_EQ(wide->ScrollBar(), nullptr);
    EXPECT_EQ(wide->Grid().columns, 4);
    EXPECT_EQ(wide->Grid().rows, 5);
}
