// Small dialogs open at a requested screen position (the mouse or the edited cell) and pull
// themselves left or up just enough to stay inside the main window's client area.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>


// The main window whose client area bounds the dialogs; set once by the main frame.
void SetDialogBoundsWindow(QWidget* mainWindow);
QWidget* DialogBoundsWindow();

// Moves `dialog` so that its top-left corner is at `requested` (global pixels), pulled left or
// up to stay inside the bounds window. A null requested position keeps the dialog where it is.
void PlaceDialogAt(QWidget* dialog, const QPoint& requested);

// Sizes `dialog` to `widthPercent` of the bounds window's client width (never narrower than it
// is) and `heightPercent` of its height, centred on it; nothing without a bounds window.
void FitToBoundsWindow(QWidget* dialog, int widthPercent, int heightPercent);
// One pixel below the left end of entry `entry` (0 the first) of the menu bar of `widget`'s main
// window, in global pixels: where dialogs opened from that menu stand. `fallback` when there is no
// such entry (a pane shown without the main window in tests).
QPoint BelowMenuBarEntry(const QWidget* widget, int entry, const QPoint& fallback);
// The same without a fallback: nothing when there is no such entry.
std::optional<QPoint> FindBelowMenuBarEntry(const QWidget* widget, int entry);

// The pane button whose command is being carried out, for the time of its handling (set by the
// button); null when the command came from the menu bar or a key.
class CommandButtonScope {
public:
    explicit CommandButtonScope(const QWidget* button);
    ~CommandButtonScope();
    CommandButtonScope(const CommandButtonScope&) = delete;
    CommandButtonScope& operator=(const CommandButtonScope&) = delete;

private:
    QPointer<QWidget> previous_;
};
const QWidget* CurrentCommandButton();

// Where a dialog opened by a command stands: at the lower-left corner of the pane button that
// sent the command, else one pixel below entry `menuEntry` of the menu bar (the entry whose menu
// holds the command). A null point (the dialog's default place) when neither exists.
QPoint CommandDialogPos(const QWidget* widget, int menuEntry);
