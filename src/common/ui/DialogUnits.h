// Dialog templates measure in units of their font: a horizontal unit is a quarter of the font's
// average character width, a vertical one an eighth of its height.
#pragma once

struct DialogUnits {
    int baseX = 6;   // average character width in pixels
    int baseY = 13;  // character height in pixels
    constexpr int X(int du) const { return du * baseX / 4; }
    constexpr int Y(int du) const { return du * baseY / 8; }
};

// The dialogs' usual 9-point face.
inline constexpr DialogUnits kDialogUnits{6, 13};
// The 11-point "ＭＳ Ｐゴシック" of the larger templates.
inline constexpr DialogUnits kDialogUnits11{7, 16};

class QDialog;
class QRect;

// The "OK" (id 1, default, accepts) and "ｷｬﾝｾﾙ" (id 2, rejects) push buttons of a dialog
// template, at pixel rectangles.
void AddOkCancelButtons(QDialog* dialog, const QRect& ok, const QRect& cancel);
