#include "customers/AtenaLayoutBinding.h"

#include "customers/HagakiInsatsu.h"
#include "customers/TakkuShiiru.h"
#include "settings/JishaJouhou.h"

namespace {

class CHagakiLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec&, LayoutId, const LayoutSampleData& sample) override
    {
        form_.SetCompany(&TheJishaJouhou().Rec(0));
        form_.BindForEditor(sample.customer);
        return true;
    }
    ILayoutForm& Form() override { return form_; }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override { form_.PrintPage(device, &info); }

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
        form_.PrintPage(device, &info);
        form_.DrawSheetOutline(device, &info);
    }

private:
    CTakkuShiiru form_;
};

}  // namespace

std::unique_ptr<ILayoutBinding> MakeAtenaLayoutBinding(int kind)
{
    if (kind == kLayoutHagaki) return std::make_unique<CHagakiLayoutBinding>();
    if (kind == kLayoutTakku) return std::make_unique<CTakkuLayoutBinding>();
    return nullptr;
}
