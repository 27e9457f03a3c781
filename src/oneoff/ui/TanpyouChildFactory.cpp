#include "oneoff/TanpyouPrinter.h"
#include "oneoff/ui/TanpyouChildren.h"
#include "oneoff/ui/TanpyouKanriPane.h"
#include "oneoff/ui/TanpyouShuukeiWnd.h"
#include "oneoff/ui/TanpyouStandIns.h"

TanpyouChildFactory TanpyouDefaultFactory()
{
    TanpyouChildFactory f = TanpyouStandInFactory();
    f.kanri = [](QWidget* parent) { return new CTanpyouKanriPane(parent); };
    f.shuukei = [](QWidget* parent) { return new CTanpyouShuukeiWnd(parent); };
    f.printer = []() -> ITanpyouPrinterFace* { return new CTanpyouPrinter; };
    return f;
}
