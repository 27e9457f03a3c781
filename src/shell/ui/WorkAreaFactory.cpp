/*
 * Ties the shell to the concrete work-area views: a fixed table pairs template ids with kinds, and
 * a switch on the document's kind builds the matching view. DocTemplates hands out the table
 * itself, while CreateWorkAreaView makes a new view on each call. Only the environment settings
 * need preparation, as their CAD mapping window gets its picker panel and record reader from here.
 */
#include "shell/ui/WorkAreaFactory.h"

#include "cad/ui/CadZairyouTaiouWnd.h"
#include "combined_invoice/ui/SougouSeikyuuView.h"
#include "estimate/tantai/TantaiShousai.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "materials/composite/ui/FukugouZaiHoshuView.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ledger/ui/SekisanKanriView.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "cad/ui/CadSetteiPanes.h"
#include "settings/ui/KankyouSetteiView.h"
#include "materials/unit/ui/TantaiZaiHoshuView.h"

namespace {
// Index and kind do not always agree: {126, 6} has index 5 and {260, 5} has index 7, so search by
// field.
constexpr DocTemplate kTemplates[] = {
    {121, 0}, {122, 1}, {123, 2}, {124, 3}, {125, 4},
    {126, 6}, {127, 7}, {260, 5}, {128, 8}, {129, 9},
};
// The CAD mapping window of the environment settings picks unit materials with the unit
// pick-up's selector and reader.
CadTantaiServices CadTantaiServicesOfPickUp()
{
    CadTantaiServices s;
    s.makePanel = [](QWidget* parent, const QRect& rect, std::function<void(qint64)> picked) {
        auto* w = new CKoujiBunyaSlctWnd(parent);
        w->Create(rect, parent, CKoujiBunyaSlctWnd::kId);
        // With the panel as context object the connection ends when the panel is destroyed.
        QObject::connect(w, &CKoujiBunyaSlctWnd::symbolClicked, w, [picked](qint64 key) { picked(key); });
        // The show function keeps the raw pointer, so it may be called only while the panel
        // exists.
        return CadTantaiServices::Panel{w, [w](bool show) { w->ShowPanel(show); }};
    };
    s.load = [](std::int64_t key, TantaiShousaiRec& out) { return LoadTantaiRecord(key, out); };
    return s;
}
}  // namespace

const DocTemplate* DocTemplates(int* count)
{
    if (count) *count = static_cast<int>(std::size(kTemplates));
    return kTemplates;
}

WorkAreaView* CreateWorkAreaView(const WorkAreaDoc& doc, QWidget* parent)
{
    switch (doc.kind) {
    case kWorkAreaSekisanKanri: return new CSekisanKanriView(doc, parent);
    case kWorkAreaSekisanNyuuryoku: return new CSekisanNyuuryokuView(doc, parent);
    case kWorkAreaSougouSeikyuu: return new CSougouSeikyuuView(doc, parent);
    case kWorkAreaTanpyouKanri: return new CTanpyouKanriView(doc, parent);
    case kWorkAreaFukugouZaiHoshu: return new CFukugouZaiHoshuView(doc, parent);
    case kWorkAreaBugakeZaiHoshu: return new CBugakeZaiHoshuView(doc, parent);
    case kWorkAreaTantaiZaiHoshu: return new CTantaiZaiHoshuView(doc, parent);
    case kWorkAreaTokuisakiKanri: return new CTokuisakiKanriView(doc, parent);
    case kWorkAreaKankyouSettei:
        // Set before the panes and the view are built, and again for each new settings view.
        CCadZairyouTaiouWnd::SetTantaiServices(CadTantaiServicesOfPickUp());
        return new CKankyouSetteiView(doc, parent, MakeCadSetteiPanes());
    // The main menu's kind 0 also ends here, so callers must expect null.
    default: return nullptr;
    }
}
