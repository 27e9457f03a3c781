// The font of print forms and drawings: a face chosen by kind (gothic or mincho, upright or
// vertical), a height and width in the form's logical units, and an escapement. The form
// device turns it into the painter's font.
#pragma once

#include <string>

#include "platform/FormDevice.h"

class CInsatsuFont {
public:
    ~CInsatsuFont() = default;

    // Kind 1 is the gothic face (weight 300), any other the mincho face (weight 400); vertical 1
    // takes the vertical-writing face ("@" before the name).
    bool CreateFormFont(int faceKind, int height, int width, int vertical, int escapement, int orientation);
    bool IsCreated() const { return created_; }
    // The font as the form device takes it.
    FormFont ToFormFont() const;

    std::string face;  // UTF-8
    int height = 0;
    int width = 0;
    int weight = 0;
    int escapement = 0;   // tenths of a degree
    int orientation = 0;  // tenths of a degree
    bool vertical = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

private:
    bool created_ = false;
};

// Selects an item's font (style, height, width as in the layout files) on the device; a font that
// cannot be made leaves the current one.
void SelectItemFont(IFormDevice& device, int style, int height, int width);
