// Small dialogs open at a requested screen position (the mouse or the edited cell) and pull
// themselves left or up just enough to stay inside the main window's client area.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>


// The main window whose client area bounds the dialogs; set once by the main frame.
void SetDialogBoundsWindow(QWidget* mainWindow);
QWidget* DialogBoundsWindow();

// Moves `dialog` so that its top-left corner is at `requested` (global pixels), pulled left or
// up to stay inside the bounds window. A null requested position keeps the dialog where it is.
void PlaceDialogAt(QWidget* dialog, const QPoint& requested);

// The large composite detail dialogs (the estimate's and the one-off documents'): a header grid
// of one line, a band, and a composition grid of sixteen lines. The sizes that decide where they
// stand: the grid line adjustment (0, or -2 where grid rows are 16 high: a line is 23 + a
// pixels), the caption height and the horizontal scroll bar's height.
struct DetailDialogMetrics {
    int lineAdjust = 0;
    int caption = 0;
    int scrollBar = 0;
};
// This desktop's metrics (line adjustment 0, the style's caption and scroll-bar heights).
DetailDialogMetrics CurrentDetailDialogMetrics();

// The dialog's rectangle in `client` (the main window's client area, global pixels): 98 % of
// the width, or the whole width when that is below 1024 pixels; the header part and sixteen
// composition lines high, or only the whole lines that fit; centred in the area.
QRect CalcDetailPlacement(const QRect& client, const DetailDialogMetrics& m);
// The same for the bounds window (SetDialogBoundsWindow); without one, the screen's available area.
QRect CalcPlacement();
// The height of the composition grid inside a dialog placed by CalcDetailPlacement (all sixteen
// lines, or the whole lines that fit) for the client height `clientHeight`.
int DetailCompositionHeight(int clientHeight, const DetailDialogMetrics& m);

// Moves the dialog's OK ("1") and ｷｬﾝｾﾙ ("2") buttons by one amount so that the span from OK's
// left edge to Cancel's right edge is centred in the client width, both vertically centred in a
// 30-pixel band at the bottom of the client area.
void CenterOkCancelButtons(QWidget* dialog);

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
