#include "oneoff/TanpyouPrinter.h"
#include "oneoff/ui/TanpyouChildren.h"
#include "oneoff/ui/TanpyouGoukeiBar.h"
#include "oneoff/ui/TanpyouInsatsuWnd.h"
#include "oneoff/ui/TanpyouKanriPane.h"
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"
#include "oneoff/ui/TanpyouShuukeiWnd.h"
#include "oneoff/ui/TanpyouStandIns.h"

TanpyouChildFactory TanpyouDefaultFactory()
{
    TanpyouChildFactory f = TanpyouStandInFactory();
    f.kanri = [](QWidget* parent) { return new CTanpyouKanriPane(parent); };
    f.shuukei = [](QWidget* parent) { return new CTanpyouShuukeiWnd(parent); };
    f.printer = []() -> ITanpyouPrinterFace* { return new CTanpyouPrinter; };
    // The bar chooses its font and height once from this width, so the parent should have its real
    // width by now.
    f.goukei = [](QWidget* parent) { return new CTanpyouGoukeiBar(parent, parent->width()); };
    f.nyuuryoku = [](QWidget* parent) { return new CTanpyouNyuuryokuWnd(parent); };
    f.insatsu = [](QWidget* parent) { return new CTanpyouInsatsuWnd(parent); };
    return f;
}
