// The unit material list printout "単体材料表": the request the work area hands over and the
// printer the view's print loop forwards to. The printout itself is not built yet: Setup
// refuses every request, so nothing is printed.
#pragma once

#include <cstdint>

#include "materials/unit/TantaiDb.h"
#include "printing/PrintJob.h"

// What to list: kind 1 the groups of the work field, 2 the symbols of one group.
struct ListPrintRequest {
    int kind = 0;
    int range = 0;               // 0 all, 1 the selection
    std::int16_t paper = 0;      // paper code: 2 B4, 4 A4
    std::int16_t orientation = 0;  // always 0 横
    int copies = 1;
    int groupSlot = 0;           // kind 1 with range 1: the selected slot; kind 2: the group's slot
};

class CTantaiZaiPrinter : public IPrintOwner {
public:
    static constexpr int kGroupSlots = 100;
    static constexpr int kSymbolSlots = 200;

    // Takes the request, the work field whose name heads the list, the 100 group slots and the
    // 200 symbol slots; nonzero when there is something to print.
    int Setup(const ListPrintRequest& request, const KoujiBunyaRec& bunya, const TantaiGroupRec* groups,
              const TantaiSymbolRec* symbols);

    bool OnPreparePrinting(CPrintInfo&) override { return false; }
    void OnBeginPrinting(IFormDevice&, CPrintInfo&) override {}
    void OnPrepareDC(IFormDevice&, CPrintInfo&) override {}
    void OnPrint(IFormDevice&, CPrintInfo&) override {}
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override {}
};
