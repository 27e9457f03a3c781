// Dialogs 371 and 372 offscreen with scripted input: the history each one lists, what typing and
// choosing return, and when the history file is rewritten.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/Ime.h"
#include "estimate/print/ui/KagamiHonbunDlg.h"
#include "estimate/print/ui/KagamiKoumokuDlg.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Runs the title picker and the body picker against history files written by the test. Each case
// puts a CP932 file in place, queues a script and calls DoModal, which blocks until the script has
// pressed a button; the result text and the file's bytes are compared afterwards. Typed text
// accepted with OK goes to the top of the history, while choosing from the list or cancelling
// leaves the file as it was. The script has to be queued before DoModal, since nothing after that
// call runs while the dialog is open.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Writes the bytes as given, so callers supply CP932 text and the CRLF after each entry
// themselves. The ASSERT works here because the function returns void, but it leaves only this
// function, not the test.
void Put(const std::filesystem::path& p, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(p, bytes)); }

// Every pair of side and line has a history file of its own, with titles and bodies kept apart.
// Side 1 is the invoice side.
std::filesystem::path Titles(int side, int line) { return CKagamiRireki::Path(KagamiRirekiKind::Koumoku, side, line); }
std::filesystem::path Bodies(int side, int line) { return CKagamiRireki::Path(KagamiRirekiKind::Honbun, side, line); }

// Types as the input method does (a commit), after clearing the edit.
void Type(QLineEdit* edit, const QString& text)
{
    // Focus comes first, as it would for a user, and the old text is removed so the commit does
    // not add to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(edit, &e);
}

// The click goes to the viewport, because item rectangles are in its coordinates and it is what
// receives the mouse. The row must exist and be scrolled into view.
void Choose(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

QString Grab(QWidget& w, const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    w.grab().save(folder + "/" + name);
    return folder + "/" + name;
}

using KagamiPickerUiTest = DataFolderTest;

}  // namespace

TEST_F(KagamiPickerUiTest, TypingANewTitlePutsItFirstInTheHistory)
{
    Put(Titles(0, 2), Sj("工事場所") + "\r\n" + Sj("支払条件") + "\r\n");
    CKagamiKoumokuDlg dlg;
    dlg.SetLine(2);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* edit = dlg.Edit();
        // The input method is already on when the dialog opens, so Japanese can be typed without
        // switching.
        EXPECT_TRUE(IsImeOpen(edit));
        ASSERT_EQ(dlg.List()->count(), 2);
        EXPECT_EQ(dlg.List()->item(1)->text(), QStringLiteral("支払条件"));
        Type(edit, QStringLiteral("有効期限"));
        EXPECT_TRUE(dlg.Edited());
        Grab(d, "kagami-title-picker.png");
        Press(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.ResultText(), Sj("有効期限"));
    // Compares the whole file: the new title is first, and the older two follow in their old
    // order.
    EXPECT_EQ(ReadWholeFile(Titles(0, 2)),
              Sj("有効期限") + "\r\n" + Sj("工事場所") + "\r\n" + Sj("支払条件") + "\r\n");
    // A title typed on side 0 must not create a history for the same line on side 1.
    EXPECT_FALSE(std::filesystem::exists(Titles(1, 2)));

    // A new history on the invoice side; a second typed title goes before the first.
    for (const char* text : {"納期", "場所"}) {
        CKagamiKoumokuDlg again;
        again.SetSide(1);
        again.SetLine(6);
        // Capturing `text` and `again` by reference is fine, because DoModal uses up the script
        // within the same pass of the loop.
        dialogs.Answer([&](QDialog& d) {
            Type(again.Edit(), QString::fromUtf8(text));
            Press(d, IDOK);
        });
        ASSERT_EQ(again.DoModal(), QDialog::Accepted);
    }
    EXPECT_EQ(ReadWholeFile(Titles(1, 6)), Sj("場所") + "\r\n" + Sj("納期") + "\r\n");
}

TEST_F(KagamiPickerUiTest, ChoosingFromTheListLeavesTheHistoryAlone)
{
    // A long entry (13 bytes) and the byte 0x5C as a trail byte ("表").
    Put(Bodies(0, 1), "ABC" + Sj("工事場所現金") + "\r\n" + Sj("別表参照") + "\r\n");
    Put(Titles(0, 1), Sj("ABCDEF工事場所現金") + "\r\n");
    // Taken after both files are written and compared once at the end, so it covers all three
    // dialogs below.
    const auto before = FolderSnapshot(Folders::Master());

    CKagamiHonbunDlg body;
    body.SetLine(1);
    // The present text is handed in before opening and appears in the edit.
    body.SetResultText(Sj("前の本文"));
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(body.Edit()->text(), QStringLiteral("前の本文"));
        Type(body.Edit(), QStringLiteral("入力途中"));
        Choose(body.List(), 1);  // choosing after typing clears the edited flag
        EXPECT_FALSE(body.Edited());
        EXPECT_EQ(body.Edit()->text(), QStringLiteral("別表参照"));
        Grab(d, "kagami-body-picker.png");
        Press(d, IDOK);
    });
    ASSERT_EQ(body.DoModal(), QDialog::Accepted);
    EXPECT_EQ(body.ResultText(), Sj("別表参照"));

    // A title longer than its 12 bytes is taken up to the last whole character.
    CKagamiKoumokuDlg title;
    dialogs.Answer([&](QDialog& d) {
        Choose(title.List(), 0);
        EXPECT_EQ(title.Edit()->text(), QStringLiteral("ABCDEF工事場"));
        Press(d, IDOK);
    });
    ASSERT_EQ(title.DoModal(), QDialog::Accepted);
    EXPECT_EQ(title.ResultText(), Sj("ABCDEF工事場"));

    // Cancel after typing changes nothing either.
    CKagamiKoumokuDlg cancelled;
    dialogs.Answer([&](QDialog& d) {
        Type(cancelled.Edit(), QStringLiteral("取り消す"));
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), QDialog::Rejected);
    EXPECT_EQ(FolderSnapshot(Folders::Master()), before);
}

TEST_F(KagamiPickerUiTest, LimitsHistoryLengthAndRefusedText)
{
    std::string file;
    for (int i = 1; i <= 25; ++i) file += "L" + std::to_string(i) + "\r\n";
    Put(Titles(0, 4), file);
    CKagamiKoumokuDlg dlg;
    dlg.SetLine(4);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        // The file has 25 entries and the list shows the first 20. The file itself is not
        // shortened, as the comparison after the cancel shows.
        ASSERT_EQ(dlg.List()->count(), 20);
        EXPECT_EQ(dlg.List()->item(19)->text(), QStringLiteral("L20"));
        // 14 bytes do not fit a title: the 12 that do stay, and the user is told.
        Type(dlg.Edit(), QStringLiteral("工事場所現金AB"));
        EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("工事場所現金"));
        // The message is looked for only after pending events have run, so one posted by the edit
        // is found too.
        QApplication::processEvents();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, SjisCutMessage(12));
        // Emptied so that the next count covers only what follows. The text of exactly 12 bytes
        // fits, and the single message found later is the refusal at OK.
        messages.Clear();
        Type(dlg.Edit(), QStringLiteral("工事場所現金"));
        EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("工事場所現金"));
        // A character without a CP932 code is refused at OK.
        Type(dlg.Edit(), QStringLiteral("𠮷"));
        Press(d, IDOK);
        // A refused OK leaves the dialog open, so the script has to cancel it for DoModal to
        // return.
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "この文字は使用できません。");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    EXPECT_EQ(ReadWholeFile(Titles(0, 4)), file);

    // The newest title, used without the dialog.
    std::string text = "x";
    Put(Titles(1, 3), "\r\n" + Sj("工事場所") + "\r\n");
    CKagamiKoumokuDlg reader;
    // The first entry is empty, and that alone decides: the result is false although 工事場所 follows
    // on the next line. Side and line are still taken over from the call.
    EXPECT_FALSE(reader.ReadLastTitle(1, 3, &text));
    EXPECT_EQ(reader.Side(), 1);
    EXPECT_EQ(reader.Line(), 3);
    EXPECT_TRUE(reader.ReadLastTitle(0, 4, &text));
    EXPECT_EQ(text, "L1");
}

TEST_F(KagamiPickerUiTest, PickerNearTheBottomRightIsPulledInside)
{
    QWidget main;
    main.setGeometry(50, 50, 700, 500);
    main.show();
    // This setting is global and `main` is a local, so it is reset to null at the end of the test.
    SetDialogBoundsWindow(&main);
    const QPoint origin = main.mapToGlobal(QPoint(0, 0));
    CKagamiHonbunDlg dlg;
    // Starts the dialog 10 pixels from the right and bottom edges, so it cannot fit without being
    // moved.
    dlg.SetPosition(origin.x() + 690, origin.y() + 490);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        const QRect frame = d.frameGeometry();
        // The window is 700 wide, so its last column is 699. The bottom limit is 497, two rows
        // above the last row, 499.
        EXPECT_EQ(frame.right(), origin.x() + 699);
        EXPECT_EQ(frame.bottom(), origin.y() + 497);
        Press(d, IDCANCEL);
    });
    dlg.DoModal();
    SetDialogBoundsWindow(nullptr);
}
