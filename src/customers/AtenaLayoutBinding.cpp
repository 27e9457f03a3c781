#include "customers/AtenaLayoutBinding.h"

#include <cstring>
#include <string>

#include "customers/HagakiInsatsu.h"
#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"
#include "settings/JishaJouhou.h"

namespace {

template <std::size_t N>
void Put(char (&field)[N], const char* utf8)
{
    CopySjisField(field, Utf8ToCp932(utf8).value_or(std::string()));
}

class CHagakiLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec&, LayoutId, const LayoutSampleData&) override
    {
        MakeSampleTokuisaki(customer_);
        form_.SetCompany(&TheJishaJouhou().Rec(0));
        form_.BindForEditor(customer_);
        return true;
    }
    ILayoutForm& Form() override { return form_; }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override { form_.PrintPage(device, &info); }

private:
    CHagakiInsatsu form_;
    TokuisakiRec customer_{};
};

}  // namespace

void MakeSampleTokuisaki(TokuisakiRec& c)
{
    std::memset(&c, 0, sizeof c);
    c.code = 1;
    Put(c.name, "得意先名称得意先名称得意先名称得意先");
    Put(c.department, "部署名部署名部署名部署名部署名");
    Put(c.address1, "住所１住所１住所１住所１住所１住所１");
    Put(c.address2, "住所２住所２住所２住所２住所２住所２");
    Put(c.postalCode, "135-0061");
    Put(c.phone, "012-345-6789");
    Put(c.fax, "012-345-6789");
}

std::unique_ptr<ILayoutBinding> MakeAtenaLayoutBinding(int kind)
{
    if (kind == kLayoutHagaki) return std::make_unique<CHagakiLayoutBinding>();
    return nullptr;
}
