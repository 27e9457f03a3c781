// Switching Japanese input on or off for one widget. The desktop's input method reads the
// widget's input-method hints: "closed" asks it to prefer Latin input, "open" lifts that.
// The user can still switch by hand, as with any input method.
#pragma once

#include <functional>

class QCoreApplication;
class QWidget;

// open = 1 opens Japanese input, any other value closes it. A widget already in the wanted
// state is left as it is. Returns 1 when the state was changed, else the current open state
// (1 open, 0 closed); 0 for no widget or a widget that takes no input-method input.
int SetImeOpen(QWidget* widget, int open);
// True unless Japanese input is closed for the widget (or the widget takes no input method).
bool IsImeOpen(const QWidget* widget);

// Number-only fields keep the input method out from then on: spin boxes (Qt marks them as taking
// digits), line edits whose validator takes digits alone and line edits marked as taking digits
// or digits and dialling signs (a postal code, a phone number) or Latin letters only (a management
// number). Their keys go in as typed whatever the input method's state; its preedit would only be
// refused or stored full-width.
void KeepInputMethodOutOfNumberFields(QCoreApplication& app);

// Asks the input method to end the composition under way where it was typed: it sends the text it
// shows as a commit to the focus object, as when the focus leaves a field.
void CommitComposition();
// Puts another answer to that request in the desktop input method's place (a test's stand-in);
// an empty one puts the desktop's back.
void SetCompositionCommit(std::function<void()> commit);
