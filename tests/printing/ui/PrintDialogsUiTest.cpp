// Dialogs 203 (print range), 329 (statement options with the item check list) and 361 (list
// printing) offscreen, driven as a user would, with a grab of each in build/screenshots.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>

#include "common/ui/DialogPlacement.h"
#include "ids/PrintingIds.h"
#include "platform/Cp932.h"
#include "printing/ui/IchiranInsatsuDlg.h"
#include "printing/ui/InsatsuHaniDlg.h"
#include "printing/ui/InsatsuPrinter.h"
#include "estimate/print/ui/KoujiKoumokuCheckList.h"
#include "estimate/print/ui/UchiwakeOptionDlg.h"
#include "printing/ui/UpDownCtrl.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

using namespace PrintingIds;

namespace {

// Renders the widget through QWidget::grab, which needs no visible screen, and writes it to a
// screenshots folder beside the test program. mkpath also succeeds when the folder is already
// there. The image format follows from the suffix of the name, and a second grab under the same
// name replaces the first.
QString Grab(QWidget& w, const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    w.grab().save(path);
    return path;
}

// The request a print window builds: all pages, first page 1.
InsatsuShijiRec BuiltRequest()
{
    InsatsuShijiRec r;
    // The text fields of the record take CP932 bytes, so the UTF-8 literals are converted before
    // they are copied in.
    CopySjisField(r.name, Utf8ToCp932("見積書").value());
    CopySjisField(r.paperText, Utf8ToCp932("Ａ４ 縦").value());
    r.form = 1;
    r.thumbnail = 404;
    r.firstPage = 1;
    // 65535 as last page means that no end is set: the "all pages" case below expects it to come
    // back unchanged from the dialog.
    r.lastPage = 65535;
    r.copies = 1;
    return r;
}

using PrintDialogsUiTest = DataFolderTest;

}  // namespace

// ---- dialog 203 ----------------------------------------------------------------------------

TEST_F(PrintDialogsUiTest, PrintRangeDialogWritesTheRangeAndCopies)
{
    // The strings are what gets typed and the three ints are what the request must hold
    // afterwards. With range false the page strings are not used and the pages stay 1 to 65535.
    struct Case {
        const char* what;
        bool range;
        QString first, last, copies;
        int firstPage, lastPage, copiesOut;
    } cases[] = {
        {"all pages", false, {}, {}, QStringLiteral("3"), 1, 65535, 3},
        {"no last page", true, QStringLiteral("3"), QString(), QStringLiteral("1"), 3, 3, 1},
        {"last below first", true, QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("1"), 5, 5, 1},
        {"a range", true, QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("2"), 2, 9, 2},
        {"full-width pages", true, QStringLiteral("２"), QStringLiteral("１２"), QStringLiteral("1"), 2, 12, 1},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh request, because the dialog writes its result into the one it
        // was given.
        InsatsuShijiRec request = BuiltRequest();
        ScriptedDialogs dialogs;
        // The script has to be queued before RunInsatsuHaniDlg, which does not return until the
        // dialog has ended. The lambda then acts on the open dialog and must finish it itself,
        // here with OK.
        dialogs.Answer([&](QDialog& d) {
            if (c.range) {
                Child<QRadioButton>(&d, kRadPageRange)->click();
                // Read before the case types its own value, so the 1 is what the dialog shows once
                // the range is chosen.
                EXPECT_EQ(Child<QLineEdit>(&d, kEdtFirstPage)->text(), QStringLiteral("1"));
                SetText(d, kEdtFirstPage, c.first);
                // A last page that is empty or lies below the first becomes the first page: "3"
                // with nothing gives 3 to 3, and "5" with "2" gives 5 to 5.
                SetText(d, kEdtLastPage, c.last);
            }
            SetText(d, kEdtCopies, c.copies);
            Press(d, IDOK);
        });
        ASSERT_TRUE(RunInsatsuHaniDlg(&request)) << c.what;
        EXPECT_EQ(Val(request.pageRange), c.range ? 1 : 0) << c.what;
        EXPECT_EQ(Val(request.firstPage), c.firstPage) << c.what;
        EXPECT_EQ(Val(request.lastPage), c.lastPage) << c.what;
        EXPECT_EQ(Val(request.copies), c.copiesOut) << c.what;
    }
    // Even the missing and the reversed last page are settled silently, so no case may have raised
    // a message.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PrintDialogsUiTest, PrintRangeDialogStartsFromTheRequestAndRefusesAMissingFirstPage)
{
    InsatsuShijiRec request = BuiltRequest();
    request.pageRange = 1;
    // 4 differs from the 1 that BuiltRequest sets, so finding "4" in the edit proves that it was
    // read from this request.
    request.firstPage = 4;
    const InsatsuShijiRec before = request;
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* first = Child<QLineEdit>(&d, kEdtFirstPage);
        auto* last = Child<QLineEdit>(&d, kEdtLastPage);
        EXPECT_TRUE(Child<QRadioButton>(&d, kRadPageRange)->isChecked());
        EXPECT_TRUE(first->isEnabled());
        EXPECT_EQ(first->text(), QStringLiteral("4"));
        EXPECT_EQ(Child<QLineEdit>(&d, kEdtCopies)->text(), QStringLiteral("1"));
        Grab(d, "print-range.png");

        // An empty first page would print nothing: refused, the dialog stays.
        first->clear();
        Press(d, IDOK);
        EXPECT_TRUE(d.isVisible());
        // The count is asserted before the element is read: an ASSERT that fails leaves the
        // lambda, so an empty list is not indexed.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "印刷を開始するページを入力してください。");

        // A page typed that is no whole number is said, not read as the first page (or none).
        const struct {
            QLineEdit* edit;
            const char* typed;
        } notWhole[] = {{last, "1.5"}, {last, "x"}, {first, "1.5"}};
        for (const auto& c : notWhole) {
            messages.Clear();
            // Both edits are reset on each round, first to a valid 2 and last to empty, so that
            // the edit under test is the one thing wrong. When that edit is the first page, the
            // clear below takes the 2 away again.
            first->setText(QStringLiteral("2"));
            last->clear();
            c.edit->clear();
            c.edit->setFocus();
            // The text goes in as key events, as from a keyboard. QLineEdit::setText would pass by
            // a validator, and so would not show whether the edit lets "1.5" or "x" be typed.
            QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
            Press(d, IDOK);
            EXPECT_TRUE(d.isVisible()) << c.typed;
            ASSERT_EQ(messages.Messages().size(), 1u) << c.typed;
            EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
            // After a refusal the focus must be on the edit at fault, so that the user can retype
            // at once.
            EXPECT_EQ(d.focusWidget(), c.edit) << c.typed;
        }
        messages.Clear();

        // Back to all pages: both edits off and empty.
        Child<QRadioButton>(&d, kRadAllPages)->click();
        EXPECT_FALSE(first->isEnabled());
        EXPECT_FALSE(last->isEnabled());
        EXPECT_TRUE(first->text().isEmpty());
        Press(d, IDCANCEL);
    });
    EXPECT_FALSE(RunInsatsuHaniDlg(&request));
    // The whole record is compared byte by byte, so a write by the cancelled dialog to a field
    // this test does not name would show as well.
    EXPECT_EQ(std::memcmp(&request, &before, sizeof request), 0);  // cancel: as built
}

// Dialog 203 names where the print goes: the printer, with its queue's state when that is
// paused or refuses jobs, or a PDF file.
TEST_F(PrintDialogsUiTest, PrintRangeDialogNamesThePrinter)
{
    TestPrinterSpec spec;
    spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
    const struct {
        const char* what;
        // No queue at all stands for printing to a file. Of the three flags, the second set to
        // false gives the "refuses jobs" text and the third set to true gives the "paused" text.
        std::optional<PrintQueueState> queue;
        QString shown;
    } cases[] = {
        {"a PDF file", std::nullopt, QStringLiteral("出力先: PDFファイル")},
        {"a queue", PrintQueueState{true, true, false}, QStringLiteral("出力先: Test printer")},
        {"a paused queue", PrintQueueState{true, true, true},
         QStringLiteral("出力先: Test printer（一時停止中: 印刷は保留されます）")},
        {"a refusing queue", PrintQueueState{true, false, false},
         QStringLiteral("出力先: Test printer（印刷を受け付けていません）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spec.queue = c.queue;
        // App() is one object shared by the whole program. The printer must be set before the
        // dialog opens, since the label is expected to describe it.
        CInsatsuPrinter::App().SetTestPrinter(spec);
        InsatsuShijiRec request = BuiltRequest();
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            auto* label = d.findChild<QLabel*>(QStringLiteral("PrinterName"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), c.shown);
            // The label's geometry is relative to its parent, so its bottom edge is measured
            // against the dialog's height: the longer texts with a queue state must still fit
            // inside.
            EXPECT_LE(label->geometry().bottom(), d.height());
            if (c.queue && c.queue->paused) Grab(d, "print-range-paused-queue.png");
            Press(d, IDOK);
        });
        EXPECT_TRUE(RunInsatsuHaniDlg(&request));
    }
    // Takes the test printer out again, so that tests running later in the same process do not
    // inherit it.
    CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
}

TEST_F(PrintDialogsUiTest, CopiesArrowsStopAtTheirEndsAndCopiesMustBeAnInteger)
{
    InsatsuShijiRec request = BuiltRequest();
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* copies = Child<QLineEdit>(&d, kEdtCopies);
        auto* spin = Child<CUpDownCtrl>(&d, kSpinCopies);
        spin->DownButton()->click();  // already at 1
        EXPECT_EQ(copies->text(), QStringLiteral("1"));
        // From 998 the first click up reaches 999 and the second changes nothing, which shows that
        // the arrows stop at 999.
        copies->setText(QStringLiteral("998"));
        spin->UpButton()->click();
        spin->UpButton()->click();
        EXPECT_EQ(copies->text(), QStringLiteral("999"));
        copies->setFocus();
        // The Down key in the edit steps the value as the arrow button does, here from 999 to 998.
        QTest::keyClick(copies, Qt::Key_Down);
        EXPECT_EQ(copies->text(), QStringLiteral("998"));

        // What is no whole number (empty, "1.5", letters) is refused with its word as the dialog
        // ends, not cut to other digits as typed; full-width digits are their value.
        for (const char* typed : {"", "1.5", "a-"}) {
            messages.Clear();
            copies->clear();
            // For the empty case no key is sent, so the edit stays as cleared. The check below
            // makes sure that the other texts arrive exactly as typed, with nothing filtered out.
            QTest::keyClicks(copies, QString::fromLatin1(typed));
            EXPECT_EQ(copies->text(), QString::fromLatin1(typed));
            Press(d, IDOK);
            EXPECT_TRUE(d.isVisible()) << typed;
            ASSERT_EQ(messages.Messages().size(), 1u) << typed;
            EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
        }
        copies->setText(QStringLiteral("１５００"));  // the edit goes past the arrows' 999
        Press(d, IDOK);
    });
    // One script covers four presses of OK: the three refused ones leave the dialog open, and the
    // last ends it with 1500 copies.
    ASSERT_TRUE(RunInsatsuHaniDlg(&request));
    EXPECT_EQ(Val(request.copies), 1500);
}

// ---- dialog 329 ----------------------------------------------------------------------------

namespace {

// Items 1..n: every third line is of the other kind.
std::vector<KoumokuCheckEntry> Items(int n)
{
    std::vector<KoumokuCheckEntry> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        KoumokuCheckEntry& e = entries[static_cast<std::size_t>(i)];
        // For i = 2 the entry gets key 102, number "3", the subtotal name and kind 2; for i = 3 it
        // gets key 103, number "4", a job name and kind 1.
        e.key = 100 + i;
        CopySjisField(e.number, std::to_string(i + 1));
        CopySjisField(e.name, Utf8ToCp932(i % 3 == 2 ? "（小計）" : "幹線設備工事 " + std::to_string(i + 1)).value());
        e.kind = i % 3 == 2 ? 2 : 1;
    }
    return entries;
}

// The row counts from the top of the visible part, not from the start of the entries: once the
// list has scrolled, row 0 is the entry at ScrollPos(). The click goes to the viewport because a
// scroll area takes its mouse events there, 40 pixels in from the row's left edge and at half its
// height.
void ClickRow(CKoujiKoumokuCheckList* list, int row)
{
    const QRect r = list->RowRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
}

}  // namespace

TEST_F(PrintDialogsUiTest, StatementOptionsTakenOnlyOnOkWhileMarksChangeInPlace)
{
    std::vector<KoumokuCheckEntry> items = Items(6);
    // Summary 0 opens with "print the summary" checked and 1 stands for "do not print". chosenOnly
    // 0 means all items and 1 the marked ones, which is also what shows the list.
    int summary = 0;
    int chosenOnly = 0;
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* list = Child<CKoujiKoumokuCheckList>(&d, kWndItemCheckList);
        ASSERT_TRUE(list);
        EXPECT_TRUE(Child<QRadioButton>(&d, kRadSummaryPrint)->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(&d, kRadAllItems)->isChecked());
        EXPECT_FALSE(list->isVisible());
        Child<QRadioButton>(&d, kRadSummaryNoPrint)->click();
        Child<QRadioButton>(&d, kRadMarkedItems)->click();
        EXPECT_TRUE(list->isVisible());
        ClickRow(list, 0);  // a job item: marked
        ClickRow(list, 2);  // another kind of line: never
        Press(d, IDCANCEL);
    });
    // The dialog works directly on the array behind items, so the vector must not be resized while
    // it is open and the count must match Items(6). The two ints, in contrast, are written on OK
    // alone.
    EXPECT_FALSE(RunUchiwakeOptionDlg(nullptr, QPoint(), &summary, &chosenOnly, items.data(), 6));
    EXPECT_EQ(summary, 0);
    EXPECT_EQ(chosenOnly, 0);
    EXPECT_EQ(items[0].mark, 1);  // kept after the cancel
    EXPECT_EQ(items[2].mark, 0);

    dialogs.Answer([&](QDialog& d) {
        Child<QRadioButton>(&d, kRadSummaryNoPrint)->click();
        Child<QRadioButton>(&d, kRadMarkedItems)->click();
        auto* list = Child<CKoujiKoumokuCheckList>(&d, kWndItemCheckList);
        // A click toggles. Item 0 still carries the mark from the cancelled run, so this click
        // brings it from 1 back to 0.
        ClickRow(list, 0);  // unmarked again
        ClickRow(list, 1);
        ClickRow(list, 3);
        Press(d, IDOK);
    });
    EXPECT_TRUE(RunUchiwakeOptionDlg(nullptr, QPoint(), &summary, &chosenOnly, items.data(), 6));
    EXPECT_EQ(summary, 1);
    EXPECT_EQ(chosenOnly, 1);
    EXPECT_EQ(items[0].mark, 0);
    EXPECT_EQ(items[1].mark, 1);
    EXPECT_EQ(items[3].mark, 1);
}

TEST_F(PrintDialogsUiTest, ALongItemListScrollsToItsLastEntry)
{
    std::vector<KoumokuCheckEntry> items = Items(40);
    items[0].mark = 1;
    items[4].mark = 1;
    int summary = 0;
    int chosenOnly = 1;  // opens with the list shown
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* list = Child<CKoujiKoumokuCheckList>(&d, kWndItemCheckList);
        ASSERT_TRUE(list->isVisible());
        const KoumokuCheckListGeometry g = list->Geometry();
        // The scroll arithmetic below needs a list that shows several rows but not all 40, so
        // these two are asserted rather than expected.
        ASSERT_GT(g.visibleRows, 3);
        ASSERT_LT(g.visibleRows, 40);
        EXPECT_GE(g.rowHeight, 20);
        EXPECT_LE(g.rowHeight, 46);
        Grab(d, "statement-options.png");

        QScrollBar* bar = list->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        // The scroll position is the index of the top entry. With 10 visible rows, say, the end is
        // at 30 and shows entries 30 to 39, so a click on row 9 marks entry 39; a page up then
        // goes back by 10 to 20.
        EXPECT_EQ(list->ScrollPos(), 40 - g.visibleRows);
        // The last entry is the last whole row: a click there marks it.
        ClickRow(list, g.visibleRows - 1);
        // Read while the dialog is still open: the mark reaches the caller's array at the click
        // and does not wait for OK.
        EXPECT_EQ(items[39].mark, 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(list->ScrollPos(), 40 - 2 * g.visibleRows);
        Grab(d, "statement-options-scrolled.png");
        Press(d, IDOK);
    });
    EXPECT_TRUE(RunUchiwakeOptionDlg(nullptr, QPoint(), &summary, &chosenOnly, items.data(), 40));
}

// ---- dialog 361 ----------------------------------------------------------------------------

namespace {

// A master's list view: receives the list print request.
class TestOwner : public QWidget {
public:
    std::vector<IchiranInsatsuRequest> requests;
    void Connect(CIchiranInsatsuDlg& dlg)
    {
        // Passing this as the context ends the connection when the owner is destroyed. Sender and
        // receiver live in the same thread, so the request is stored before the emitting call
        // returns.
        QObject::connect(&dlg, &CIchiranInsatsuDlg::printRequested, this,
                         [this](const IchiranInsatsuRequest& r) { requests.push_back(r); });
    }
};

// The ids come back in the fixed order of the loop, ranges first and then papers. Comparing two
// QLists depends on order, so the expected lists must be written in that same order.
QList<int> EnabledRadios(QDialog& d)
{
    QList<int> ids;
    for (int id : {kRadListAll, kRadListSelection, kRadListB4Yoko, kRadListA4Yoko, kRadListB4Tate, kRadListA4Tate})
        if (Child<QRadioButton>(&d, id)->isEnabled()) ids << id;
    return ids;
}

}  // namespace

TEST_F(PrintDialogsUiTest, ListPrintMasksEnableExactlyTheirRadios)
{
    TestOwner owner;
    // Paper values 0 to 3 stand for B4 landscape, A4 landscape, B4 portrait and A4 portrait, given
    // in pairs to EnablePapers. In the third case range 5 and paper -1 enable nothing; in the
    // last, 9 enables A4 portrait while -1 again adds nothing.
    struct Case {
        std::vector<int> ranges;
        std::vector<std::pair<int, int>> papers;
        QList<int> enabled;
    } cases[] = {
        {{0}, {{0, 1}}, {kRadListAll, kRadListB4Yoko, kRadListA4Yoko}},
        {{0, 1}, {{0, 1}, {2, 3}}, {kRadListAll, kRadListSelection, kRadListB4Yoko, kRadListA4Yoko, kRadListB4Tate, kRadListA4Tate}},
        {{1, 5}, {{1, -1}}, {kRadListSelection, kRadListA4Yoko}},
        {{}, {{-1, 9}}, {kRadListA4Tate}},  // any other paper value is Ａ４縦
    };
    for (const Case& c : cases) {
        CIchiranInsatsuDlg dlg(&owner);
        for (int r : c.ranges) dlg.EnableRange(r);
        for (auto [a, b] : c.papers) dlg.EnablePapers(a, b);
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            EXPECT_EQ(EnabledRadios(d), c.enabled);
            // The print button depends on the owner and not on the masks: it is on even in the
            // last case, where no range is enabled.
            EXPECT_TRUE(Child<QPushButton>(&d, kBtnListPrint)->isEnabled());
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    }
    EXPECT_TRUE(owner.requests.empty());

    // Without an owner 印刷実行 is off.
    CIchiranInsatsuDlg orphan(nullptr);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_FALSE(Child<QPushButton>(&d, kBtnListPrint)->isEnabled());
        Press(d, IDCANCEL);
    });
    orphan.DoModal();
}

TEST_F(PrintDialogsUiTest, ListPrintSendsItsChoicesAndPictureFollowsThePaper)
{
    TestOwner owner;
    CIchiranInsatsuDlg dlg(&owner);
    owner.Connect(dlg);
    dlg.EnableRange(0);
    dlg.EnableRange(1);
    dlg.EnablePapers(0, 1);
    dlg.EnablePapers(2, 3);
    dlg.SetRangeChoice(0);
    dlg.SetPaperChoice(0);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        // Paper choice 0 is B4 landscape, so the picture starts as the landscape one and must
        // change as soon as a portrait paper is clicked.
        EXPECT_EQ(dlg.PictureId(), kPicLandscape);
        Grab(d, "list-print.png");
        Child<QRadioButton>(&d, kRadListA4Tate)->click();
        EXPECT_EQ(dlg.PictureId(), kPicPortrait);
        Grab(d, "list-print-portrait.png");
        Child<QRadioButton>(&d, kRadListSelection)->click();

        auto* copies = Child<QLineEdit>(&d, kEdtCopies);
        auto* spin = Child<CUpDownCtrl>(&d, kSpinCopies);
        copies->setText(QStringLiteral("999"));
        spin->UpButton()->click();
        EXPECT_EQ(copies->text(), QStringLiteral("999"));

        // Copies the owner cannot use keep the dialog open and send nothing.
        for (const QString& bad : {QStringLiteral("0"), QStringLiteral("10000"), QString()}) {
            copies->setText(bad);
            Press(d, kBtnListPrint);
            EXPECT_TRUE(d.isVisible()) << bad.toStdString();
        }
        // "1.5" typed is no whole number: said, not read as 15.
        copies->clear();
        QTest::keyClicks(copies, QStringLiteral("1.5"));
        EXPECT_EQ(copies->text(), QStringLiteral("1.5"));
        Press(d, kBtnListPrint);
        EXPECT_TRUE(d.isVisible());
        // Each refused press adds one message, in order: 0 for "0", 1 for "10000", 2 for the empty
        // edit and 3 for "1.5". The first two are whole numbers outside 1 to 9999, while the
        // others are no whole numbers and get the other text.
        ASSERT_EQ(messages.Messages().size(), 4u);
        EXPECT_EQ(messages.Messages()[0].text, "部数は 1 から 9999 までの整数を入力してください。");
        EXPECT_EQ(messages.Messages()[2].text, "整数を入力してください。");
        EXPECT_EQ(messages.Messages()[3].text, "整数を入力してください。");
        EXPECT_TRUE(owner.requests.empty());

        copies->setText(QStringLiteral("９９９９"));  // full-width digits are their value
        Press(d, kBtnListPrint);
        EXPECT_FALSE(d.isVisible());
    });
    // The result is Rejected although the list was printed: the choices reach the owner through
    // the printRequested signal, so the return value does not tell whether a request was sent.
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    ASSERT_EQ(owner.requests.size(), 1u);
    const IchiranInsatsuRequest r = owner.requests[0];
    EXPECT_EQ(Val(r.range), 1);
    EXPECT_EQ(Val(r.copies), 9999);
    EXPECT_EQ(Val(r.paper), kPaperA4);
    // Orientation 1 is portrait, from the A4 portrait radio; the landscape choice further down
    // gives 0.
    EXPECT_EQ(Val(r.orientation), 1);
    EXPECT_EQ(dlg.PaperChoice(), kIchiranA4Tate);

    // A master that offers only the landscape papers: the portrait radios cannot be chosen.
    CIchiranInsatsuDlg landscape(&owner);
    // The same owner receives from both dialogs, so the second request is added after the first
    // and is read at index 1.
    owner.Connect(landscape);
    landscape.EnableRange(0);
    landscape.EnablePapers(0, 1);
    landscape.SetRangeChoice(0);
    landscape.SetPaperChoice(1);
    dialogs.Answer([&](QDialog& d) {
        // A mouse click on a disabled radio has no effect, so the picture must stay landscape. The
        // click on B4 landscape after it changes the paper from the A4 it opened with, which the
        // kPaperB4 check confirms.
        QTest::mouseClick(Child<QRadioButton>(&d, kRadListB4Tate), Qt::LeftButton);
        EXPECT_EQ(landscape.PictureId(), kPicLandscape);
        Child<QRadioButton>(&d, kRadListB4Yoko)->click();
        Press(d, kBtnListPrint);
    });
    landscape.DoModal();
    ASSERT_EQ(owner.requests.size(), 2u);
    EXPECT_EQ(Val(owner.requests[1].range), 0);
    // Nothing was typed in this dialog, so the request carries the 1 it opens with and not the
    // 9999 sent by the other one.
    EXPECT_EQ(Val(owner.requests[1].copies), 1);
    EXPECT_EQ(Val(owner.requests[1].paper), kPaperB4);
    EXPECT_EQ(Val(owner.requests[1].orientation), 0);
}

TEST_F(PrintDialogsUiTest, DialogsOpenedNearTheMainWindowsEdgeAreShiftedInside)
{
    QWidget main;
    main.setGeometry(100, 100, 900, 700);
    main.show();
    SetDialogBoundsWindow(&main);
    // Positions are measured from the global position of the client area, so the checks hold
    // wherever the window really ends up.
    const QPoint origin = main.mapToGlobal(QPoint(0, 0));

    TestOwner owner;
    CIchiranInsatsuDlg list(&owner);
    // 880 of 900 leaves 20 pixels to the right, too few for the dialog, so x has to move. At y +
    // 20 it fits, and y must stay as given.
    list.SetPosition(origin.x() + 880, origin.y() + 20);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        // Pulled left until its right edge meets the main window's (the window manager's frame
        // comes on top of that).
        EXPECT_EQ(d.x() + d.width(), origin.x() + 900);
        EXPECT_EQ(d.y(), origin.y() + 20);
        Press(d, IDCANCEL);
    });
    list.DoModal();

    std::vector<KoumokuCheckEntry> items = Items(3);
    int summary = 0;
    int chosenOnly = 0;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.x() + d.width(), origin.x() + 900);
        EXPECT_EQ(d.y() + d.height(), origin.y() + 698);  // 2 pixels above the bottom
        Press(d, IDCANCEL);
    });
    // The point (890, 690) lies close to the bottom right corner, so this dialog must move in both
    // directions: its right edge comes to 900 and its bottom edge to 700 - 2 = 698.
    RunUchiwakeOptionDlg(nullptr, origin + QPoint(890, 690), &summary, &chosenOnly, items.data(), 3);
    // The bounds are taken back before main goes out of scope, so that dialogs opened later are
    // not placed by a window that is gone.
    SetDialogBoundsWindow(nullptr);
}
