// The layout editor's bindings of the estimate's user-placed forms: the cover sheet (with the
// summary's heading under the one-piece variants), the cover page and the envelope.
#pragma once

#include <memory>

#include "printing/LayoutBinding.h"

class CKagamiForm;

// What differs between the owners of a cover sheet: the document the form is bound to, and the
// table a one-piece form shows below the cover (without rows: its headings show where they go).
class IKagamiLayoutTable {
public:
    virtual ~IKagamiLayoutTable() = default;
    virtual void BindForm(CKagamiForm& form, const InsatsuShijiRec& request, const LayoutSampleData& sample) = 0;
    // Lays the table out from `y` (0.01 mm) down for a one-piece form.
    virtual void LayOut(const InsatsuShijiRec& request, int y) = 0;
    virtual void Draw(IFormDevice& device, CPrintInfo& info) = 0;
};
// The cover-sheet binding over an owner's table.
std::unique_ptr<ILayoutBinding> MakeKagamiLayoutBinding(std::unique_ptr<IKagamiLayoutTable> table);

// The binding of kind 鏡, 表紙 or 封筒; null for other kinds.
std::unique_ptr<ILayoutBinding> MakeSekisanLayoutBinding(int kind);
