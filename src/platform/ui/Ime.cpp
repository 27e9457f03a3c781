#include "platform/ui/Ime.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace {
constexpr Qt::InputMethodHints kClosedHints = Qt::ImhPreferLatin | Qt::ImhLatinOnly;
}

bool IsImeOpen(const QWidget* widget)
{
    return widget && !(widget->inputMethodHints() & kClosedHints);
}

int SetImeOpen(QWidget* widget, int open)
{
    if (!widget || !widget->testAttribute(Qt::WA_InputMethodEnabled)) return 0;
    const bool wanted = open == 1;
    if (IsImeOpen(widget) == wanted) return wanted ? 1 : 0;
    Qt::InputMethodHints hints = widget->inputMethodHints();
    if (wanted) hints &= ~kClosedHints;
    else hints |= Qt::ImhPreferLatin;
    widget->setInputMethodHints(hints);
    // The input method reads hints when the focus changes; tell it now for the focused widget.
    if (widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
    return 1;
}
