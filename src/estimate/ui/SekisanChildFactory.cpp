#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanPanes.h"

SekisanChildFactory EstimateChildFactory()
{
    // The panes built so far replace their stand-ins; the rest stay until their own work lands.
    SekisanChildFactory f = StandInChildFactory();
    f.kousei = [](QWidget* parent, const SekisanShared& shared) { return MakeKoujiKouseiPane(parent, shared); };
    f.koumoku = [](QWidget* parent, const SekisanShared& shared) { return MakeKoujiKoumokuPane(parent, shared); };
    f.soukatu = [](QWidget* parent, const SekisanShared& shared) { return MakeKoujiSoukatuPane(parent, shared); };
    return f;
}
