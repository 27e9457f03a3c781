// Japanese text as a user types it: committed by the input method into the focused widget (key
// events carry only ASCII in the test library).
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>

inline void CommitText(QWidget* widget, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(widget, &e);
}
