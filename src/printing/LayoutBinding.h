// What the layout editor's canvas needs of a form family, beyond the form's own layout face: it
// binds the form to the fixed sample data, draws the page as the form prints it, and gives the
// origin of item coordinates. The print engine knows no document, so the owning subsystems
// supply these bindings (the estimate the cover sheet, cover page and envelope; the customer
// master the postcard and the label sheet).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/KagamiRec.h"
#include "common/KoujiJouhou.h"
#include "common/TokuisakiRec.h"
#include "platform/FormDevice.h"
#include "printing/LayoutCatalogue.h"
#include "printing/LayoutEditing.h"
#include "printing/LayoutForm.h"
#include "printing/PrintJob.h"

struct ClockTime;

// The seal-box titles of a cover sheet: whether they print, and the five titles (CP932).
struct LayoutSealTitles {
    bool print = false;
    std::string titles[5];
};

// The values every layout is shown with: a quotation of a sample job with its cover record,
// addressed to a sample customer.
struct LayoutSampleData {
    KoujiJouhouRec job{};
    KagamiRec cover{};
    TokuisakiRec customer{};
};
// Fills the sample job header, cover record and customer; the cover's date is `today` in its era
// (the Western year before the eras).
void MakeLayoutSampleData(LayoutSampleData& sample, const ClockTime& today);

class ILayoutBinding {
public:
    virtual ~ILayoutBinding() = default;
    // Binds the form to the sample data for the request's form and paper (`id` tells the label
    // sheets apart); false when the form cannot show the layout.
    virtual bool Bind(const InsatsuShijiRec& request, LayoutId id, const LayoutSampleData& sample) = 0;
    virtual ILayoutForm& Form() = 0;
    // Draws the page in the units the canvas set: the form, and what the layout shows with it
    // (the summary's heading below a one-piece cover sheet, the label sheet's outline).
    virtual void DrawPage(IFormDevice& device, CPrintInfo& info) = 0;
    // The origin of the items' coordinates, 0.01 mm from the printable area (cover sheet and cover
    // page); the address forms place from the printable area itself.
    virtual FormPoint PageOrigin(const IFormDevice& device) const
    {
        (void)device;
        return {};
    }
    // After items were taken back, reverted, inserted or removed: what depends on the layout
    // (the cover sheet's summary rows) is computed again.
    virtual void Recompute() {}

    // The editor's view of the form's item table, in slot order (layout items of the cover sheet
    // and cover page, address items with their drawn rectangles of the others).
    virtual std::vector<LayoutTableEntry> ItemTable() { return {}; }
    // The item name of a kind (CP932); null for none.
    virtual const char* ItemName(int kind) const
    {
        (void)kind;
        return nullptr;
    }
    // The detail dialog's values taken back for one item; true when the form took them.
    virtual bool ApplyDetail(LayoutEditItem& slot) { return Form().ApplyEditedItems(&slot, 1); }
    // The page frame of the cover sheet and cover page: -1 where the layout has none to choose.
    virtual int Frame() const { return -1; }
    virtual void SetFrame(bool on) { (void)on; }
    // The cover sheet's seal titles; false for the other forms.
    virtual bool SealTitles(LayoutSealTitles& out) const
    {
        (void)out;
        return false;
    }
    virtual void SetSealTitles(const LayoutSealTitles& titles) { (void)titles; }
};

// The binding of a layout family (LayoutKind); null for a family the owner does not edit.
using LayoutBindingFactory = std::function<std::unique_ptr<ILayoutBinding>(int kind)>;
