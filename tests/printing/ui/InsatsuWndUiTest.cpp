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
#include <QTest>

#include "common/OptionSettei.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/KagamiNaiyouFile.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/InsatsuWnd.h"
#include "printing/ui/KagamiPickerDlg.h"
#include "settings/JishaJouhou.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Drives the print window with clicks, keys and command ids, and checks the outcome in its
// widgets, its model, the job header, the stored files and the calls its owner receives. The
// fixture freezes the clock and fills the global options, company records and job header, so that
// titles, years and file names are known. Make then builds a window for a given desktop width with
// no format selected. The window edits the fixture's header directly and writes its cover record
// when destroyed, so it has to go before the fixture is torn down; as a local of each test, it
// does.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Stands in for the window's owner: each call leaves its message number in the log, so a test can
// check what was sent and in which order. The request is copied, so it can still be read after the
// call has returned.
class Owner : public IInsatsuWndParent {
public:
    std::vector<std::string> log;
    InsatsuShijiRec last{};
    void OnPrintRequest(InsatsuShijiRec* r) override { log.push_back("20033"); last = *r; }
    void OnPreviewRequest(InsatsuShijiRec* r) override { log.push_back("20080"); last = *r; }
    void OnPrintEnd() override { log.push_back("20034"); }
    void OnJobNameEdited(std::int32_t low, std::int32_t) override { log.push_back("20087 " + std::to_string(low)); }
    // The prepare code is logged like the other calls and the answer is 1 each time.
    int OnPrepare(int code) override
    {
        log.push_back(std::to_string(code));
        return 1;
    }
};

// Delivers the whole text as one committed input-method event, the way composed Japanese arrives,
// without key presses. The event is handled before the call returns, so the result can be checked
// on the next line.
void Commit(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Saves a picture of the widget beside the test program and returns its path.
QString Grab(QWidget& w, const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    w.grab().save(folder + "/" + name);
    return folder + "/" + name;
}

class InsatsuWndUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ResetShoshikiTables();
        // Mode 1 gives years in the Japanese era; the cover test switches to 0, the western year.
        GlobalOptionSettei().SetNengouMode(1);
        // 03:00 UTC is noon in Japan on 1 May 2019, the first day of Reiwa. The year is therefore
        // 令和元 in one style and 2019 in the other.
        Clock::Freeze(Clock::FromUtc(2019, 5, 1, 3));
        CopySjisField(TheJishaJouhou().Rec(0).jishaMei, Sj("三和電設株式会社"));
        CopySjisField(TheJishaJouhou().Rec(1).jishaMei, Sj("三和設備工業"));
        // The code comes back in the owner's log as "20087 77", and the file name below is the key
        // under which the cover record is stored.
        header.koujiCode = 77;
        CopySjisField(header.fileName, "K0077");
        CopySjisField(header.koujiMei1, Sj("市民会館照明改修工事"));
        CopySjisField(header.koujiMei2, Sj("第二期"));
        customer.code = 0;
        CopySjisField(customer.name, Sj("市立文化振興財団"));
        parentWidget.resize(1270, 900);
        parentWidget.show();
        TestPrinterSpec spec;
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        // The desktop width, printer, clock, era mode and format tables are shared by the whole
        // program, so each is put back for the tests that follow.
        CInsatsuWnd::SetDesktopWidthForTest(0);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        Clock::Unfreeze();
        GlobalOptionSettei().SetNengouMode(0);
        ResetShoshikiTables();
        DataFolderTest::TearDown();
    }
    // The desktop width is set before the window exists because the layout depends on it. The
    // selection is cleared after Show, so each test begins with no format chosen.
    std::unique_ptr<CInsatsuWnd> Make(int desktop)
    {
        CInsatsuWnd::SetDesktopWidthForTest(desktop);
        auto w = std::make_unique<CInsatsuWnd>();
        w->SetOwner(&owner);
        // An EXPECT is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(w->Create(&parentWidget, QRect(0, 0, parentWidget.width(), parentWidget.height()), 2301, &header));
        w->Show(1, 1, &customer);
        w->ClearSelection();
        return w;
    }
    void ClickFormat(CInsatsuWnd& w, int index)
    {
        QTest::mouseClick(&w, Qt::LeftButton, {}, w.FormatCellRect(index).center());
    }

    QWidget parentWidget;
    // The window is given the addresses of these records and writes an edited job name straight
    // into the header.
    KoujiJouhouRec header{};
    TokuisakiRec customer{};
    Owner owner;
};

}  // namespace

TEST_F(InsatsuWndUiTest, WidgetsFollowTheSelectedFormat)
{
    auto w = Make(1280);
    // With no format selected there is nothing to print or preview; only the end button works.
    EXPECT_FALSE(w->Button(kIdKaishi)->isEnabled());
    EXPECT_FALSE(w->Button(kIdPreview)->isEnabled());
    EXPECT_TRUE(w->Button(kIdShuuryou)->isEnabled());
    EXPECT_EQ(w->Title(), QStringLiteral("印刷 - 見積 [市民会館照明改修工事] - 単体計算"));

    ClickFormat(*w, 17);  // envelope 30
    EXPECT_EQ(w->Model().Selected(), 17);
    // An envelope replaces the sheet sizes with its own and cannot have its origin corrected.
    EXPECT_FALSE(w->OptionButton(kIdA4)->isVisible());
    EXPECT_TRUE(w->OptionButton(kIdKaku2)->isVisible());
    EXPECT_TRUE(w->OptionButton(kIdKaku2)->isChecked());
    EXPECT_TRUE(w->OptionButton(kIdNoZaichuu)->isVisible());
    EXPECT_FALSE(w->Button(kIdGenten)->isEnabled());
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
    // The point is 20 pixels under the 20th cell, inside the window but outside the grid's cells.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(w->Model().Selected(), 0);

    QTest::mouseClick(w->OptionButton(kIdB5), Qt::LeftButton);
    w->OnCommand(kIdKaishi);
    ASSERT_EQ(owner.log.back(), "20033");
    EXPECT_EQ(Val(owner.last.form), 1);
    EXPECT_EQ(Val(owner.last.paper), kPaperB5);
    // The box ticked for the envelope is hidden for form 1, yet its state still goes out with the
    // request.
    EXPECT_EQ(Val(owner.last.noZaichuu), 1);
    w->OnCommand(kIdShuuryou);
    EXPECT_EQ(owner.log.back(), "20034");

    // 工務店形式 toggles and checks its menu item.
    const int before = KoumutenKeishiki();
    w->OnCommand(31119);
    // The option may start with any value, so the check is relative: a start of 1 must become
    // unchecked, anything else checked.
    EXPECT_EQ(w->IsCommandChecked(31119), before != 1);
    w->OnCommand(31119);
    // Two toggles return a start of 1 to 1; any other start counts as off and ends as 0.
    EXPECT_EQ(KoumutenKeishiki(), before == 1 ? 1 : 0);

    // No A3 on the printer: the message, printing stays off.
    TestPrinterSpec noA3;
    // The printer changes while the window is open; its papers count from the next click on a
    // format.
    noA3.papers = {QPageSize::A4};
    CInsatsuPrinter::App().SetTestPrinter(noA3);
    ClickFormat(*w, 9);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().caption, "用紙エラー");
    EXPECT_FALSE(w->Button(kIdKaishi)->isEnabled());

    // One entry for each of the two companies named in SetUp.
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
    // The radio changes the program's option as well as the year shown; SetUp had set it to 1.
    EXPECT_EQ(GlobalOptionSettei().GetNengouMode(), 0);

    // The honorific cycles on clicks.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(7).center());
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().honorific), Sj("御中"));

    // The job name typed through the input method; Enter ends it and tells the owner.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(9).center());
    // The click must have opened the edit, or the lines below would use a null pointer.
    ASSERT_NE(w->Edit(), nullptr);
    EXPECT_EQ(w->Edit()->objectName(), QStringLiteral("2344"));
    // The old name is removed first, so the committed text replaces it and is not added to it.
    w->Edit()->selectAll();
    QTest::keyClick(w->Edit(), Qt::Key_Backspace);
    Commit(w->Edit(), QStringLiteral("体育館改修"));
    QTest::keyClick(w->Edit(), Qt::Key_Return);
    EXPECT_EQ(SjisFieldText(header.koujiMei1), Sj("体育館改修"));
    // Enter both stores the name in the header and reports the job's code, 77.
    EXPECT_EQ(owner.log.back(), "20087 77");

    // An addressee edit left unchanged writes nothing; Esc on the year changes nothing.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(6).center());
    QTest::keyClick(w->Edit(), Qt::Key_Return);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "MASTER" / "得意先.mdb"));
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(0).center());
    // The text is put in without keys, so only Esc decides its fate: neither the cover record nor
    // the header takes 1999.
    w->Edit()->setText(QStringLiteral("1999"));
    QTest::keyClick(w->Edit(), Qt::Key_Escape);
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().year), "2019");
    EXPECT_EQ(Val(header.mitsumoriInsatsu.year), 2019);

    // Title 2 picked through dialog 371: the descriptions file is rewritten.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        // The cast relies on cell 12 opening this picker. The function runs while the dialog is
        // open, inside the click below.
        auto& picker = static_cast<CKagamiPickerDlg&>(d);
        picker.Edit()->setFocus();
        Commit(picker.Edit(), QStringLiteral("支払条件"));
        Press(d, IDOK);
    });
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->KagamiCellRect(12).center());
    // The click returns only after the picker has closed. Title 2 is element 1, as the lines count
    // from 0.
    EXPECT_EQ(SjisFieldText(w->Model().Kagami().lines[1].title), Sj("支払条件"));
    KagamiRec stored{};
    // Read from the file into a fresh record, so this shows what was stored and not just what the
    // window holds.
    ASSERT_EQ(CKagamiNaiyouFile::Read(&stored, 0), 1);
    EXPECT_EQ(SjisFieldText(stored.lines[1].title), Sj("支払条件"));

    // Tooltips on the cells only on narrower desktops.
    EXPECT_TRUE(w->CellToolTip(7).isEmpty());
    Grab(*w, "insatsu-wnd-1280.png");

    // The cover record is written when the window goes.
    w.reset();
    KagamiRec rec{};
    int jisha = -1;
    // The record is found under the file name from the header, K0077.
    ASSERT_TRUE(ReadKagamiFile(&rec, &jisha, "K0077", 0));
    EXPECT_EQ(SjisFieldText(rec.lines[1].title), Sj("支払条件"));
}

TEST_F(InsatsuWndUiTest, NarrowDesktopFillsTheAreaAndScrollsTheGrid)
{
    // Resized before Make, which takes the window's size from the parent.
    parentWidget.resize(790, 560);
    auto w = Make(800);
    // The window is 2 pixels smaller than its parent each way: 790 x 560 gives 788 x 558.
    EXPECT_EQ(w->geometry(), QRect(0, 0, 788, 558));
    ASSERT_NE(w->ScrollBar(), nullptr);
    EXPECT_EQ(w->ScrollBar()->maximum(), w->Grid().scrollMax);
    // Cell 7 changes on a click and says so in its tip; cell 9 has no tip even on the narrow
    // desktop.
    EXPECT_EQ(w->CellToolTip(7), QStringLiteral("敬称：クリックして切り替える"));
    EXPECT_TRUE(w->CellToolTip(9).isEmpty());
    ClickFormat(*w, 6);
    EXPECT_TRUE(w->Button(kIdUchiwake)->isEnabled());
    Grab(*w, "insatsu-wnd-800.png");

    // The parent is still 790 wide, so the wider layout comes from the desktop width alone. Its 4
    // columns by 5 rows hold all 20 formats, and no scroll bar is needed.
    auto wide = Make(1280);
    EXPECT_EQ(wide->ScrollBar(), nullptr);
    EXPECT_EQ(wide->Grid().columns, 4);
    EXPECT_EQ(wide->Grid().rows, 5);
}
