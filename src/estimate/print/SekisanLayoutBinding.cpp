/*
 * Lets the layout editor show and edit three user-placed forms, each adapted to the ILayoutBinding
 * interface. A factory picks the adapter by kind and returns it unbound, so Bind has to come
 * before drawing or reading items. Bind copies the sample data into the object that owns the form
 * and hands the form pointers into that copy, not to the caller's argument. The cover sheet
 * delegates its document and the table below it to an IKagamiLayoutTable, and lays that table out
 * again from the form's lowest item whenever Recompute runs.
 */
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

// A null item array gives an empty table, so callers need no check of their own before listing a
// form's items.
std::vector<LayoutTableEntry> TableOf(const LayoutItemRec* items, int count)
{
    std::vector<LayoutTableEntry> table;
    for (int i = 0; items && i < count; ++i) table.push_back(TableEntryOf(items[i]));
    return table;
}

// Variants 1 and 3 are the one-piece cover sheets.
bool IsOnePiece(int variant) { return variant == 1 || variant == 3; }

// The estimate's summary below its one-piece cover sheets.
class CSoukatuLayoutTable : public IKagamiLayoutTable {
public:
    // The sample is copied first because the form receives addresses inside sample_. LayOut reads
    // the job from the same copy, so this has to run before it.
    void BindForm(CKagamiForm& form, const InsatsuShijiRec& request, const LayoutSampleData& sample) override
    {
        sample_ = sample;
        form.Bind(request, 0, &sample_.job, nullptr, &sample_.customer, &sample_.cover, 0);
    }
    // BeginLayout comes first: RowsLeft and AlignRowY work from the bottom line it computes for
    // the request's paper. The page record is reset each time, so nothing of an earlier layout
    // stays behind when the form or the paper changes.
    void LayOut(const InsatsuShijiRec& request, int y) override
    {
        summary_.BeginLayout(request, 0, &sample_.job, 0);
        page_ = InsatsuPageRec{};
        page_.pageType = request.form == 2 || request.form == 10 ? kPageKagamiSoukatu : kPageKagamiSoukatu2;
        page_.rowsOnPage = summary_.RowsLeft(y);
        page_.tableTop = summary_.AlignRowY(y);
        page_.pageNo = 1;
    }
    void Draw(IFormDevice& device, CPrintInfo& info) override
    {
        summary_.PrintPage(device, &info, nullptr, page_, PageOptions{});
    }

private:
    LayoutSampleData sample_{};
    CSoukatuMeisaiPrinter summary_;
    InsatsuPageRec page_{};
};

class CKagamiLayoutBinding : public ILayoutBinding {
public:
    // Takes ownership of the table. It must not be null, as Bind calls it without a check.
    explicit CKagamiLayoutBinding(std::unique_ptr<IKagamiLayoutTable> table) : table_(std::move(table)) {}
    // The request is kept because Recompute takes no arguments and needs it again. The form is
    // bound before Recompute, which asks it for its bottom edge.
    bool Bind(const InsatsuShijiRec& request, LayoutId, const LayoutSampleData& sample) override
    {
        request_ = request;
        table_->BindForm(form_, request_, sample);
        Recompute();
        return true;
    }
    ILayoutForm& Form() override { return form_; }
    FormPoint PageOrigin(const IFormDevice& device) const override { return CHyoushiForm::GetPrintOrigin(device, 0, 0); }
    void Recompute() override
    {
        // The variant is worked out again on each pass and kept for DrawPage. The table starts 150
        // below the form's bottom edge: with GetBottom() at 9000 it is laid out from 9150, so a
        // moved lowest item shifts the table at the next Recompute.
        onePiece_ = IsOnePiece(KagamiVariant(request_.form));
        if (onePiece_) table_->LayOut(request_, form_.GetBottom() + kBelowKagami);
    }
    void DrawPage(IFormDevice& device, CPrintInfo& info) override
    {
        form_.PrintPage(device, info, PageOptions{});
        // No rows: the table's title, frame and headings show where the rows would go.
        if (onePiece_) table_->Draw(device, info);
    }
    std::vector<LayoutTableEntry> ItemTable() override { return TableOf(form_.Items(), kKagamiItemCount); }
    const char* ItemName(int kind) const override { return CKagamiForm::GetItemName(kind); }
    int Frame() const override { return form_.HasFrame() ? 1 : 0; }
    void SetFrame(bool on) override { form_.SetFrame(on); }
    // The tick is the form's own state, while the titles are read through static functions of
    // CKagamiForm and so are shared by all cover sheets.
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
    CKagamiForm form_;
    std::unique_ptr<IKagamiLayoutTable> table_;
    bool onePiece_ = false;
};

class CHyoushiLayoutBinding : public ILayoutBinding {
public:
    // Gives false when the form ends up without items, which tells the caller there is nothing to
    // edit. The company data is record 0.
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

// Its item table comes from the form's item states rather than from layout records. It overrides
// neither the frame nor the page origin, so the interface's defaults apply to both.
class CFuutouLayoutBinding : public ILayoutBinding {
public:
    bool Bind(const InsatsuShijiRec& request, LayoutId, const LayoutSampleData& sample) override
    {
        sample_ = sample;
        form_.Bind(request, sample_.job.side, &sample_.customer, &sample_.cover, &TheJishaJouhou().Rec(0));
        return form_.IsBound();
    }
    ILayoutForm& Form() override { return form_; }
    // Just the kPageFuutouOmote page is drawn, whatever the request says.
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

std::unique_ptr<ILayoutBinding> MakeKagamiLayoutBinding(std::unique_ptr<IKagamiLayoutTable> table)
{
    return std::make_unique<CKagamiLayoutBinding>(std::move(table));
}

// The cover sheet made here gets the estimate's summary as its table; another owner passes its own
// table to MakeKagamiLayoutBinding. An unknown kind gives null, which the caller has to test.
std::unique_ptr<ILayoutBinding> MakeSekisanLayoutBinding(int kind)
{
    switch (kind) {
    case kLayoutKagami: return MakeKagamiLayoutBinding(std::make_unique<CSoukatuLayoutTable>());
    case kLayoutHyoushi: return std::make_unique<CHyoushiLayoutBinding>();
    case kLayoutFuutou: return std::make_unique<CFuutouLayoutBinding>();
    default: return nullptr;
    }
}
