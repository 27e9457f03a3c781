/*
 * Adapts the postcard and label forms to the layout editor's binding interface. Each binding owns
 * its form: Bind gives it the sample customer, DrawPage prints through it, and ItemTable turns its
 * current item states into table entries. MakeAtenaLayoutBinding picks the class by layout kind.
 */
#include "customers/AtenaLayoutBinding.h"

#include "customers/HagakiInsatsu.h"
#include "customers/TakkuShiiru.h"
#include "printing/LayoutTableRecords.h"
#include "settings/JishaJouhou.h"

namespace {

std::vector<LayoutTableEntry> TableOf(const AtenaItemRec* items, int count)
{
    std::vector<LayoutTableEntry> table;
    // A null item array gives an empty table.
    for (int i = 0; items && i < count; ++i) table.push_back(DrawnTableEntryOf(items[i]));
    return table;
}

class CHagakiLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec&, LayoutId, const LayoutSampleData& sample) override
    {
        // The sender's texts come from company record 0; the form is given it before any page is
        // drawn.
        form_.SetCompany(&TheJishaJouhou().Rec(0));
        // This also reloads the layout file, so edits not yet saved are dropped by a new Bind.
        form_.BindForEditor(sample.customer);
        return true;
    }
    ILayoutForm& Form() override { return form_; }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override { form_.PrintPage(device, &info); }
    // The postcard's item rectangles are refreshed by drawing, so a table asked for after DrawPage
    // shows the current places.
    std::vector<LayoutTableEntry> ItemTable() override { return TableOf(form_.GetItemStates(), kHagakiItemCount); }
    const char* ItemName(int kind) const override { return CHagakiInsatsu::GetItemName(kind); }

private:
    CHagakiInsatsu form_;
};

class CTakkuLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec&, LayoutId id, const LayoutSampleData& sample) override
    {
        form_.BindForEditor(sample.customer, id);
        return true;
    }
    ILayoutForm& Form() override { return form_; }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override
    {
        // The outline goes over the finished label page.
        form_.PrintPage(device, &info);
        form_.DrawSheetOutline(device, &info);
    }
    std::vector<LayoutTableEntry> ItemTable() override { return TableOf(form_.GetItemStates(), kTakkuItemCount); }
    const char* ItemName(int kind) const override { return CTakkuShiiru::GetItemName(kind); }
    // The label takes a detail edit by its own values, not by the drawn rectangle.
    bool ApplyDetail(LayoutEditItem& slot) override { return form_.ApplyEditedItem(slot); }

private:
    CTakkuShiiru form_;
};

}  // namespace

std::unique_ptr<ILayoutBinding> MakeAtenaLayoutBinding(int kind)
{
    if (kind == kLayoutHagaki) return std::make_unique<CHagakiLayoutBinding>();
    if (kind == kLayoutTakku) return std::make_unique<CTakkuLayoutBinding>();
    // Callers must be ready for null, the answer for any other kind.
    return nullptr;
}
