// A stand-in for the desktop's input method, and keys sent as a keyboard sends them, for widget
// tests that type with Japanese input on.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/ui/SpreadSheet.h"
#include "platform/ui/Ime.h"

// It sends its events to the focus object, and when the focus object changes in the middle of a
// composition it drops the composition under way, as the desktop's input method does: nothing
// more of it reaches the program. Asked by the program to commit, it commits the text it shows,
// there and then, to the focus object, as the desktop's input method does.
class InputMethodStandIn {
public:
    InputMethodStandIn()
    {
        c_ = QObject::connect(qApp, &QGuiApplication::focusObjectChanged, [this] {
            if (composing_) dropped_ = true;
        });
        SetCompositionCommit([this] {
            ++commitRequests_;
            if (composing_ && !dropped_ && !keep_) Send({}, QString(shown_), false);
        });
    }
    ~InputMethodStandIn()
    {
        SetCompositionCommit({});
        QObject::disconnect(c_);
    }
    // Asked to commit, it keeps the composition instead (an input method that does not answer).
    void KeepOnCommitRequest() { keep_ = true; }
    void Preedit(const QString& text) { Send(text, {}); }
    void Commit(const QString& text) { Send({}, text); }
    void GiveUp() { Send({}, {}); }
    // How many times the program asked for the composition to be committed.
    int CommitRequests() const { return commitRequests_; }

private:
    // Answering the program, the stand-in runs no events: the program waits for its answer.
    void Send(const QString& preedit, const QString& commit, bool runEvents = true)
    {
        composing_ = true;
        shown_ = preedit;
        if (!dropped_) {
            QInputMethodEvent e(preedit, {});
            e.setCommitString(commit);
            QApplication::sendEvent(QGuiApplication::focusObject(), &e);
            if (runEvents) QCoreApplication::processEvents();
        }
        if (preedit.isEmpty()) composing_ = dropped_ = false;
    }

    QMetaObject::Connection c_;
    bool composing_ = false;
    bool dropped_ = false;
    QString shown_;
    int commitRequests_ = 0;
    bool keep_ = false;
};

// Keys typed one by one, each to whatever has the focus when it is pressed: '\b' is BackSpace,
// '\r' Return, '\x1b' Escape, anything else the key of that character.
inline void TypeKeysToFocus(const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            ADD_FAILURE() << "no widget has the focus for the key " << int(*k);
            return;
        }
        switch (*k) {
        case '\b': QTest::keyClick(target, Qt::Key_Backspace); break;
        case '\r': QTest::keyClick(target, Qt::Key_Return); break;
        case '\x1b': QTest::keyClick(target, Qt::Key_Escape); break;
        default: QTest::keyClick(target, *k); break;
        }
        QCoreApplication::processEvents();
    }
}

// With Japanese input on, a key pressed on `refused`, a cell of `grid` that takes no typing: the
// input method starts a composition there (a preedit) and commits nothing, as it does when the
// cell shows nothing of it. Then `keys` are typed into the cell `number` of the same grid. The
// grid's window is made active first, so that the keys go where the focus is.
inline void ComposeOnRefusedCellThenType(CSpreadSheet* grid, QPoint refused, QPoint number, const char* keys)
{
    QWidget* window = grid->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    grid->SetCurrentCol(refused.x());
    grid->SetCurrentRow(refused.y());
    grid->RunAction(CSpreadSheet::ActionActivateCell);
    grid->View()->setFocus();
    {
        InputMethodStandIn im;
        im.Preedit(QStringLiteral("a"));
    }
    ASSERT_FALSE(grid->GetEditMode()) << "the cell " << refused.x() << "," << refused.y() << " took the typing";
    grid->SetCurrentCol(number.x());
    grid->SetCurrentRow(number.y());
    grid->RunAction(CSpreadSheet::ActionActivateCell);
    TypeKeysToFocus(keys);
    EXPECT_FALSE(grid->GetEditMode()) << keys;
}

// A mouse click on a cell of `grid` through the event loop, on the view that shows it (the frozen
// columns' overlay or the main view), the cell scrolled into view first.
inline void ClickGridCell(CSpreadSheet* grid, QPoint cell)
{
    QTableView* view = grid->View();
    const QModelIndex i = view->model()->index(cell.y() - 1, cell.x() - 1);
    view->scrollTo(i);
    QCoreApplication::processEvents();
    for (QTableView* v : view->findChildren<QTableView*>())
        if (v->isVisible() && !v->isColumnHidden(i.column())) view = v;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    QCoreApplication::processEvents();
}

// With Japanese input on, `reading` composed on the cell `typed` of `grid` (selected, not being
// edited), then, the composition under way, a mouse click on the cell `clicked`. The stand-in
// answers the grid's commit request as the desktop's input method does, or (`answers` false)
// keeps the composition and commits it once the click is over, as a slow input method would.
// The grid's window is made active first, so that the keys go where the focus is.
inline void ComposeThenClick(CSpreadSheet* grid, QPoint typed, const QString& reading, QPoint clicked,
                             bool answers = true)
{
    QWidget* window = grid->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    grid->SetCurrentCol(typed.x());
    grid->SetCurrentRow(typed.y());
    grid->RunAction(CSpreadSheet::ActionActivateCell);
    grid->View()->setFocus();
    InputMethodStandIn im;
    if (!answers) im.KeepOnCommitRequest();
    im.Preedit(reading.left(1));
    ASSERT_TRUE(grid->GetEditMode()) << "the cell " << typed.x() << "," << typed.y() << " took no typing";
    im.Preedit(reading);
    ClickGridCell(grid, clicked);
    EXPECT_GE(im.CommitRequests(), 1);
    if (!answers) im.Commit(reading);
    EXPECT_FALSE(grid->GetEditMode()) << "an edit is open on " << grid->GetActiveCol() << "," << grid->GetActiveRow();
    EXPECT_EQ(QPoint(grid->GetActiveCol(), grid->GetActiveRow()), clicked);
}
