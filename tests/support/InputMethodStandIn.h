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

// It sends its events to the focus object, and when the focus object changes in the middle of a
// composition it drops the composition under way, as the desktop's input method does: nothing
// more of it reaches the program.
class InputMethodStandIn {
public:
    InputMethodStandIn()
    {
        c_ = QObject::connect(qApp, &QGuiApplication::focusObjectChanged, [this] {
            if (composing_) dropped_ = true;
        });
    }
    ~InputMethodStandIn() { QObject::disconnect(c_); }
    void Preedit(const QString& text) { Send(text, {}); }
    void Commit(const QString& text) { Send({}, text); }
    void GiveUp() { Send({}, {}); }

private:
    void Send(const QString& preedit, const QString& commit)
    {
        composing_ = true;
        if (!dropped_) {
            QInputMethodEvent e(preedit, {});
            e.setCommitString(commit);
            QApplication::sendEvent(QGuiApplication::focusObject(), &e);
            QCoreApplication::processEvents();
        }
        if (preedit.isEmpty()) composing_ = dropped_ = false;
    }

    QMetaObject::Connection c_;
    bool composing_ = false;
    bool dropped_ = false;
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
