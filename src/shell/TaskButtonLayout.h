// Geometry of the seven task buttons of the main menu, computed from the view's client area.
#pragma once

#include <array>

struct LayoutRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const LayoutRect&) const = default;
};

// Slot order of the buttons (creation order): 901, 902, 905, 903, 904, 906, 907.
inline constexpr std::array<int, 7> kTaskButtonSlotIds = {901, 902, 905, 903, 904, 906, 907};

struct TaskButtonLayout {
    int buttonWidth = 0;    // bw
    int buttonHeight = 0;   // bh
    int columnPitch = 0;    // p
    int captionOffset = 0;  // caption's distance from the button's top
    int fontHeight = 0;     // caption font's height, (bw - 15) / 5
    bool semibold = false;  // caption weight on small screens
    std::array<LayoutRect, 7> rects;  // by slot (kTaskButtonSlotIds)
};

// Integer layout over the client rectangle (left, top, right, bottom).
TaskButtonLayout ComputeTaskButtonLayout(const LayoutRect& client);

// The slot (0..6) of a task button id, or -1.
int TaskButtonSlot(int id);
