/*
 * Fills a table of callbacks through which the settings work area makes and drives the CAD windows
 * without knowing their classes; no window exists until a callback is called.
 */
#include "cad/ui/CadSetteiPanes.h"

#include "cad/CadKankyou.h"
#include "cad/ui/CadKankyouPane.h"
#include "cad/ui/CadZairyouTaiouWnd.h"

CadSetteiPanes MakeCadSetteiPanes()
{
    CadSetteiPanes panes;
    panes.found = [] { return TheCadKankyou().Found(); };
    panes.kankyouPaneSize = CCadKankyouPane::GetPaneSize();
    panes.makeKankyouPane = [](QWidget* parent, const QRect& area, int controlId) -> ICadKankyouPane* {
        auto* pane = new CCadKankyouPane(parent);
        pane->Create(area, parent, controlId);
        return pane;
    };
    panes.openZairyou = [](QWidget* view, int id, std::function<void()> closed, SetteiPaneOps& ops) -> QWidget* {
        auto* p = new CCadZairyouTaiouWnd();
        QObject::connect(p, &CCadZairyouTaiouWnd::closed, view, std::move(closed));
        // These callbacks hold the bare window pointer and are set before Open is tried. They are
        // valid only while the window lives; after a null result they must not be called.
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               [p](int c) { return p->IsCommandEnabled(c); }, [p] { p->ApplyCellMoveOption(); }, nullptr};
        if (p->Open(view, id)) return p;
        delete p;
        return nullptr;
    };
    return panes;
}
