// The navigator's geometry, computed from measured text widths so that it can be checked
// without a window: the seven boxes, the 切換 and 工賃設定 buttons, and the window's size.
#pragma once

struct NaviRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    bool operator==(const NaviRect&) const = default;
};

// Widths of the texts the layout is measured with, in the navigator's font.
struct NaviTextWidths {
    int koujimei = 0;   // "工事名"
    int goukei = 0;     // "工事合計"
    int total = 0;      // "+000,000,000,000,000"
    int keisan = 0;     // "単体計算"
    int ginou = 0;      // "技能"
    int rate = 0;       // "+0,000,000"
};

struct NaviLayout {
    NaviRect jobName, jobTotal, itemName, itemTotal, keisan, ginou, futsuu;
    NaviRect kirikae;  // empty for labour-rated jobs
    NaviRect kouchin;
    bool hasKirikae = false;
};

// The font is 12 points on a parent wider than 1000 pixels, else 11; the line height follows.
int NaviFontPoints(int parentWidth);
int NaviLineHeight(int parentWidth);
// The window's height for a frame of `frameHeight` pixels on each edge.
int NaviWindowHeight(int parentWidth, int frameHeight);

// `w` and `h` the navigator's client size, `a` the line height, `method` 0/1/2.
NaviLayout ComputeNaviLayout(const NaviTextWidths& t, int w, int h, int a, int method);
