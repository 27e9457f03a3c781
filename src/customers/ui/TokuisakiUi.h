// What the customer dialogs share: their placement rules and one message.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// A typed character that Shift-JIS cannot hold, so the master could not store it.
inline constexpr const char* kUnusableCharacterMessage = "この文字は使用できません。";

// The record dialog's rule: at `requested`, pulled left or up to stay `margin` pixels inside the
// main window's client area less 2 pixels at top and bottom.
void PlaceInsideMainWindow(QWidget* dialog, const QPoint& requested, int margin);
// At `requested`, pulled left or up to stay inside the screen (`extraBottom` more at the bottom).
void PlaceInsideDesktop(QWidget* dialog, const QPoint& requested, int extraBottom);
// Below the anchor cell (screen pixels), or above it when it would pass the screen's bottom;
// pulled left at the screen's right edge. An anchor at left 0 or top 0 keeps the default place.
void PlaceAtAnchor(QWidget* dialog, const QRect& anchor);
