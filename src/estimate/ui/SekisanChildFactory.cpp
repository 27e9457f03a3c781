/*
 * Builds the table of functions through which the estimate view creates its child panes, each
 * taking the parent widget and the shared data.
 */
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanInsatsuWnd.h"
#include "estimate/face/ui/SekisanPanes.h"

SekisanChildFactory EstimateChildFactory()
{
    SekisanChildFactory f = StandInChildFactory();
    f.kousei = [](QWidget* parent, const SekisanShared& shared) { return MakeKoujiKouseiPane(parent, shared); };
    f.koumoku = [](QWidget* parent, const SekisanShared& shared) { return MakeKoujiKoumokuPane(parent, shared); };
    f.soukatu = [](QWidget* parent, const SekisanShared& shared) { return MakeKoujiSoukatuPane(parent, shared); };
    f.insatsu = [](QWidget* parent, const SekisanShared& shared) { return MakeSekisanInsatsuWnd(parent, shared); };
    f.preview = [](QWidget* parent, const SekisanShared& shared) { return MakeSekisanPreviewWnd(parent, shared); };
    return f;
}
