#include "estimate/print/SekisanLayoutBinding.h"

#include "estimate/print/FuutouForm.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "estimate/print/SoukatuMeisaiPrinter.h"
#include "printing/InsatsuPageRec.h"
#include "printing/LayoutTableRecords.h"
#include "settings/JishaJouhou.h"

namespace {

// The gap between the cover sheet's lowest item and the summary below it, 0.01 mm.
constexpr int kBelowKagami = 150;

std::vector<LayoutTableEntry> TableOf(const LayoutItemRec* items, int count)
{
    std::vector<LayoutTableEntry> table;
    for (int i = 0; items && i < count; ++i) table.push_back(TableEntryOf(items[i]));
    return table;
}

bool IsOnePiece(FormId form) { return form == 2 || form == 4 || form == 10 || form == 12; }

class CKagamiLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec& request, LayoutId, const LayoutSampleData& sample) override
    {
        request_ = request;
        sample_ = sample;
        form_.Bind(request_, 0, &sample_.job, nullptr, &sample_.customer, &sample_.cover, 0);
        Recompute();
        return true;
    }
    ILayoutForm& Form() override { return form_; }
    FormPoint PageOrigin(const IFormDevice& device) const override { return CHyoushiForm::GetPrintOrigin(device, 0, 0); }
    void Recompute() override
    {
        page_ = InsatsuPageRec{};
        page_.pageType = kPageKagami;
        if (!IsOnePiece(request_.form)) return;
        summary_.BeginLayout(request_, 0, &sample_.job, 0);
        page_.pageType = request_.form == 2 || request_.form == 10 ? kPageKagamiSoukatu : kPageKagamiSoukatu2;
        const int b = form_.GetBottom() + kBelowKagami;
        page_.rowsOnPage = summary_.RowsLeft(b);
        page_.tableTop = summary_.AlignRowY(b);
        page_.pageNo = 1;
    }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override
    {
        const PageOptions opt;
        form_.PrintPage(device, info, opt);
        // No rows: the summary's title, frame and headings show where the rows would go.
        if (page_.pageType != kPageKagami) summary_.PrintPage(device, &info, nullptr, page_, opt);
    }
    int SummaryRows() const { return page_.rowsOnPage; }
    std::vector<LayoutTableEntry> ItemTable() override { return TableOf(form_.Items(), kKagamiItemCount); }
    const char* ItemName(int kind) const override { return CKagamiForm::GetItemName(kind); }
    int Frame() const override { return form_.HasFrame() ? 1 : 0; }
    void SetFrame(bool on) override { form_.SetFrame(on); }
    bool SealTitles(LayoutSealTitles& out) const override
    {
        out.print = form_.PrintSealTitles();
        for (int i = 0; i < kSealCellCount; ++i) out.titles[i] = CKagamiForm::SealTitle(i);
        return true;
    }
    void SetSealTitles(const LayoutSealTitles& t) override
    {
        form_.SetPrintSealTitles(t.print);
        // Unticked, the stored titles stay as they were.
        if (!t.print) return;
        for (int i = 0; i < kSealCellCount; ++i) CKagamiForm::SetSealTitle(i, t.titles[i]);
    }

private:
    InsatsuShijiRec request_{};
    LayoutSampleData sample_{};
    CKagamiForm form_;
    CSoukatuMeisaiPrinter summary_;
    InsatsuPageRec page_{};
};

class CHyoushiLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec& request, LayoutId, const LayoutSampleData& sample) override
    {
        sample_ = sample;
        form_.Bind(request, &sample_.customer, &sample_.cover, &TheJishaJouhou().Rec(0));
        return form_.HasItems();
    }
    ILayoutForm& Form() override { return form_; }
    FormPoint PageOrigin(const IFormDevice& device) const override { return CHyoushiForm::GetPrintOrigin(device, 0, 0); }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override { form_.PrintPage(device, info, PageOptions{}); }
    std::vector<LayoutTableEntry> ItemTable() override { return TableOf(form_.GetItems(), kHyoushiItemCount); }
    const char* ItemName(int kind) const override { return CHyoushiForm::GetItemName(kind); }
    int Frame() const override { return form_.HasFrame() ? 1 : 0; }
    void SetFrame(bool on) override { form_.SetFrame(on); }

private:
    LayoutSampleData sample_{};
    CHyoushiForm form_;
};

class CFuutouLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec& request, LayoutId, const LayoutSampleData& sample) override
    {
        sample_ = sample;
        form_.Bind(request, sample_.job.side, &sample_.customer, &sample_.cover, &TheJishaJouhou().Rec(0));
        return form_.IsBound();
    }
    ILayoutForm& Form() override { return form_; }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override { form_.PrintPage(device, &info, kPageFuutouOmote); }
    std::vector<LayoutTableEntry> ItemTable() override
    {
        std::vector<LayoutTableEntry> table;
        const FuutouItemState* st = form_.GetItemStates();
        for (int i = 0; i < kFuutouItemCount; ++i) table.push_back(DrawnTableEntryOf(st[i]));
        return table;
    }
    const char* ItemName(int kind) const override { return CFuutouForm::GetItemName(kind); }

private:
    LayoutSampleData sample_{};
    CFuutouForm form_;
};

}  // namespace

std::unique_ptr<ILayoutBinding> MakeSekisanLayoutBinding(int kind)
{
    switch (kind) {
    case kLayoutKagami: return std::make_unique<CKagamiLayoutBinding>();
    case kLayoutHyoushi: return std::make_unique<CHyoushiLayoutBinding>();
    case kLayoutFuutou: return std::make_unique<CFuutouLayoutBinding>();
    default: return nullptr;
    }
}
