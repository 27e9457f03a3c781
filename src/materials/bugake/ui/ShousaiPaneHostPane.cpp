/*
 * Adapts the material detail pane to the interface the work area talks to, mostly by converting
 * argument types and forwarding to the pane's own methods of the same name. Calls carry the class
 * name because both bases declare these names; an unqualified call would find the override here
 * and recurse.
 */
#include "materials/bugake/ui/ShousaiPaneHostPane.h"

#include "common/ui/GridInput.h"
#include "common/ui/SpreadSheet.h"

CShousaiPaneHostPane::CShousaiPaneHostPane()
{
    // The pane's own level request (20010) reaches the view through the host's callback; the
    // rows it holds stay (no middle category of its own to hand back).
    connect(this, &CBugakeZaiShousaiPane::levelRequested, this, [this](int level, int) {
        // The pane's signal and the host's callback share one name, so the qualification picks the
        // callback.
        if (IShousaiPaneHost::levelRequested) IShousaiPaneHost::levelRequested(level, nullptr);
    });
}

bool CShousaiPaneHostPane::Create(int id, QWidget* parent, const QRect& area)
{
    return CBugakeZaiShousaiPane::Create(area, parent, id) != 0;
}

void CShousaiPaneHostPane::SetMaterialTable(unsigned kind, int division)
{
    CBugakeZaiShousaiPane::SetMaterialTable(static_cast<int>(kind), division);
}

void CShousaiPaneHostPane::ShowPane(bool show, const ZairyouChuubunruiRec* middle)
{
    CBugakeZaiShousaiPane::ShowPane(show ? 1 : 0, middle);
    // The menu is requested after the pane has been shown, and not when it is hidden.
    if (show && menuRequested) menuRequested();
}

bool CShousaiPaneHostPane::SaveRows()
{
    return CBugakeZaiShousaiPane::SaveRows();
}

void CShousaiPaneHostPane::SetActive(bool active) { CBugakeZaiShousaiPane::SetActive(active ? 1 : 0); }

void CShousaiPaneHostPane::ApplyEnterMove()
{
    if (Grid()) ApplyEnterActionToGrid(*Grid());
}

bool CShousaiPaneHostPane::HasRowSelection() const
{
    const CSpreadSheet* g = Grid();
    // A selected block counts as whole rows when its column is -1; a block of single cells gives
    // false.
    return g && g->IsBlockSelected() && g->GetSelBlockCol() == -1;
}
