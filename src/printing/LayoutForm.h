// The face of a form whose items the user places: the cover sheet, the cover page, the envelope
// and the postcard. The layout editor and the label window drive every such form through it, so
// each hook has one signature; a form that has no use for an argument ignores it.
#pragma once

#include <vector>

#include "platform/FormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutItem.h"
#include "printing/PrintJob.h"

class ILayoutForm {
public:
    virtual ~ILayoutForm() = default;

    // Writes the working layout of the request's form and paper; false when the form keeps no
    // layout for them or the file was not written.
    virtual bool SaveLayout(const InsatsuShijiRec& request) const = 0;
    // The editor's revert: the stored layout read again over the working items.
    virtual void ReloadLayout(const InsatsuShijiRec& request) = 0;
    // Takes the placements the editor made back into the working items; a form may write what it
    // kept back into `items`. False when nothing was taken.
    virtual bool ApplyEditedItems(LayoutEditItem* items, int count) = 0;
    // Preview only (`info` null counts as printing): every item's box in dark red. `shift` is the
    // origin correction of the form and paper, 0.01 mm.
    virtual void DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const = 0;
    // The editor's insert menu: every kind with its name and whether a slot holds it.
    virtual std::vector<LayoutItemListEntry> GetItemList() const = 0;
    // Puts the built-in item of `kind` back into a free slot; false when it is already placed.
    virtual bool InsertDefaultItem(int kind) = 0;
    // Empties the slot of `kind`; false when no slot holds it.
    virtual bool RemoveItem(int kind) = 0;
};

// The outline of each placed item of a stored layout, from `origin` (y downward, drawn at -y).
void FrameLayoutItems(IFormDevice& device, const LayoutItemRec* items, int count, FormPoint origin);
