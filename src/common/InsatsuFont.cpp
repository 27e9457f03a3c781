/*
 * Builds a font description from a face kind and sizes, then copies it into the form device's own
 * type for selection. CreateFormFont has to run before ToFormFont, which otherwise passes on an
 * empty face and zero sizes.
 */
#include "common/InsatsuFont.h"

bool CInsatsuFont::CreateFormFont(int faceKind, int h, int w, int vert, int esc, int orient)
{
    const bool gothic = faceKind == 1;
    // Only exactly 1 means vertical; other values give the upright face.
    vertical = vert == 1;
    face = std::string(vertical ? "@" : "") + (gothic ? "ＭＳ ゴシック" : "ＭＳ 明朝");
    weight = gothic ? 300 : 400;
    height = h;
    width = w;
    escapement = esc;
    orientation = orient;
    italic = underline = strikeOut = false;
    created_ = true;
    return true;
}

FormFont CInsatsuFont::ToFormFont() const
{
    FormFont f;
    f.face = face;
    f.height = height;
    f.width = width;
    f.weight = weight;
    f.escapement = escapement;
    f.orientation = orientation;
    return f;
}

void SelectItemFont(IFormDevice& device, int style, int height, int width)
{
    CInsatsuFont font;
    if (font.CreateFormFont(style, height, width, 0, 0, 0)) device.SelectFont(font.ToFormFont());
}
