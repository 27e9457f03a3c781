/*
 * Opens and closes Japanese input per widget through Qt's input-method hints, and shuts it out of
 * number fields altogether. An event filter on the application recognises number fields at their
 * Polish event, turns off their input-method attribute and marks them with a property; later
 * queries are answered from that mark. IsImeOpen and SetImeOpen read the same attribute, so a
 * marked field counts as closed and cannot be opened.
 */
#include "platform/ui/Ime.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>
#include <utility>

namespace {
std::function<void()>& CommitOverride()
{
    // Created at the first call and returned by reference, so the setter and CommitComposition
    // share one function object.
    static std::function<void()> commit;
    return commit;
}

// Either bit counts as closed. Closing sets only ImhPreferLatin, while opening must clear both, or
// IsImeOpen would still say closed.
constexpr Qt::InputMethodHints kClosedHints = Qt::ImhPreferLatin | Qt::ImhLatinOnly;

bool DigitsOnly(const QValidator* v)
{
    if (qobject_cast<const QIntValidator*>(v)) return true;
    if (const auto* re = qobject_cast<const QRegularExpressionValidator*>(v)) {
        // Patterns are compared as text: [0-9]{1,3} takes only digits too, but is not recognised
        // here.
        const QString p = re->regularExpression().pattern();
        return p == QLatin1String("[0-9]*") || p == QLatin1String("[0-9]+") || p == QLatin1String("\\d*") ||
               p == QLatin1String("\\d+");
    }
    return false;
}

bool NumberField(const QWidget* w)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->inputMethodHints().testAnyFlags(Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly);
    // The parent is asked as well because a spin box's inner line edit need not carry the digit
    // hints itself.
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return DigitsOnly(edit->validator()) ||
               edit->inputMethodHints().testAnyFlags(Qt::ImhDigitsOnly | Qt::ImhDialableCharactersOnly |
                                                     Qt::ImhLatinOnly) ||
               (edit->parentWidget() && NumberField(edit->parentWidget()));
    return false;
}

// Marks each number field as it is polished before it is first shown, and answers for it that
// it takes no input method: line edits and spin boxes answer that themselves, whatever the
// widget's attribute says.
class NumberFieldWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish && NumberField(w)) {
            w->setAttribute(Qt::WA_InputMethodEnabled, false);
            w->setProperty(kNumberField, true);
        } else if (event->type() == QEvent::InputMethodQuery && w->property(kNumberField).toBool()) {
            auto* query = static_cast<QInputMethodQueryEvent*>(event);
            if (!(query->queries() & Qt::ImEnabled)) return false;
            // The widget fills in the other answers first, then ImEnabled is overwritten.
            // Returning true stops normal delivery, which would let the widget put its own answer
            // back.
            watched->event(event);
            query->setValue(Qt::ImEnabled, false);
            return true;
        }
        return false;
    }

private:
    static constexpr const char* kNumberField = "hbNumberField";
};
}  // namespace

void KeepInputMethodOutOfNumberFields(QCoreApplication& app)
{
    const QString name = QStringLiteral("NumberFieldWatch");
    // The object name marks the filter as installed, so a second call adds nothing. The
    // application owns the filter.
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* watch = new NumberFieldWatch(&app);
    watch->setObjectName(name);
    app.installEventFilter(watch);
}

bool IsImeOpen(const QWidget* widget)
{
    // A widget that takes no input method (a number field) has Japanese input closed for good.
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled) && !(widget->inputMethodHints() & kClosedHints);
}

int SetImeOpen(QWidget* widget, int open)
{
    if (!widget || !widget->testAttribute(Qt::WA_InputMethodEnabled)) return 0;
    const bool wanted = open == 1;
    // Asking to close a widget that is already closed returns 0, and asking to open an open one
    // returns 1; the hints stay untouched.
    if (IsImeOpen(widget) == wanted) return wanted ? 1 : 0;
    Qt::InputMethodHints hints = widget->inputMethodHints();
    if (wanted) hints &= ~kClosedHints;
    else hints |= Qt::ImhPreferLatin;
    widget->setInputMethodHints(hints);
    // The input method reads hints when the focus changes; tell it now for the focused widget.
    if (widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
    return 1;
}

void CommitComposition()
{
    if (CommitOverride()) CommitOverride()();
    else QGuiApplication::inputMethod()->commit();
}

void SetCompositionCommit(std::function<void()> commit) { CommitOverride() = std::move(commit); }
