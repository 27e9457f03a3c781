// The cover page (表紙) printed before a quotation (forms 7, 8) or an invoice (19, 20): 13 layout
// items in MASTER/表紙{横|縦}{B5|A4}.HLO, with no marker, no seal box and no amounts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KagamiForm.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutForm.h"
#include "printing/LayoutItem.h"
#include "printing/PrintJob.h"

inline constexpr int kHyoushiItemCount = 13;

// The .HLO path of the form's orientation on B5 or A4; false for any other paper (it has no
// defined page, so no layout file either).
bool MakeHyoushiLayoutPath(std::filesystem::path& out, FormId form, int paper);

class CHyoushiForm : public ILayoutForm {
public:
    CHyoushiForm();
    ~CHyoushiForm() override;

    // `company` is the record chosen for the document (first or second company); its own logo
    // is used.
    void Bind(const InsatsuShijiRec& request, const TokuisakiRec* customer, const KagamiRec* cover,
              const JishaJouhouRec* company);
    void FreeItems() { items_.reset(); }
    bool HasItems() const { return items_ != nullptr; }

    void BuildDefaultItems(FormId form, int paper, LayoutItemRec* items);
    // Nothing without the item array; else defaults, no-frame flag 0, then the .HLO over them.
    void LoadLayout(FormId form, int paper, LayoutItemRec* items, std::int32_t* noFrame);
    static bool WriteLayout(FormId form, int paper, const LayoutItemRec* items, std::int32_t noFrame);
    bool SaveLayout(const InsatsuShijiRec& request) const override;
    void ReloadLayout(const InsatsuShijiRec& request) override;

    // Draws the page from the origin (6.5 mm, 5 mm from the paper's edges, not held at 0) moved
    // by the options' origin correction; nothing when never bound.
    void PrintPage(IFormDevice& device, const CPrintInfo& info, const PageOptions& opt) const;
    // The layout editor's origin: the cover sheet's, held at 0.
    static FormPoint GetPrintOrigin(const IFormDevice& device, int dx, int dy);
    // The layout editor's preview: every item's box in dark red, from the page's origin.
    void DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const override;

    static const char* GetItemName(int kind);
    LayoutItemRec* GetItems() { return items_.get(); }
    bool ApplyEditedItems(LayoutEditItem* items, int count) override;
    bool RemoveItem(int kind) override;
    std::vector<LayoutItemListEntry> GetItemList() const override;
    bool InsertDefaultItem(int kind) override;
    void SetFrame(bool on) { noFrame_ = on ? 0 : 1; }
    bool HasFrame() const { return noFrame_ == 0; }
    const KagamiFrame& FrameRect() const { return frameRect_; }
    static const LayoutItemRec* DefaultItems();

private:
    const CJishaLogo& Logo() const;
    static FormPoint PageOrigin(const IFormDevice& device, int dx, int dy);

    FormId form_ = 0;
    std::unique_ptr<LayoutItemRec[]> items_;
    const KagamiRec* cover_ = nullptr;
    const JishaJouhouRec* company_ = nullptr;
    const TokuisakiRec* customer_ = nullptr;
    std::int16_t paper_ = 0;
    KagamiFrame frameRect_;
    std::int32_t noFrame_ = 0;
};
