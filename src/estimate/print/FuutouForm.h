// The envelope of a quotation or invoice: the addressee side (page type 13) with the customer's
// postcode, address, name and department, the "在中" stamp and, unless it goes on the back, the
// sender block; the back (page type 14) with the sender block alone. Three forms (30 landscape
// horizontal, 31 portrait vertical, 32 portrait horizontal) on three envelopes (角２, 角３, 長３).
// The addressee side's layout is kept per form and envelope in MASTER/封筒<form><envelope>.FLO;
// the back always uses the built-in layout, which follows from the envelope and the bound texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "printing/InsatsuShoshiki.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutForm.h"
#include "printing/LayoutItem.h"
#include "printing/PrintJob.h"

struct KagamiRec;
struct TokuisakiRec;
class CJishaLogo;
struct JishaJouhouRec;

inline constexpr int kFuutouItemCount = 17;
// The .FLO file: item size, 17 items, sheet offset.
inline constexpr std::size_t kFuutouLayoutBytes = 4 + kFuutouItemCount * sizeof(LayoutItemRec) + 8;

// One item as it was last drawn (sheet offset included when printing) and the rectangle it took,
// 0.01 mm, y downward. Kind 0: nothing was drawn.
struct FuutouItemState {
    std::int32_t kind = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t length = 0;
    std::int32_t fontStyle = 0;
    std::int32_t fontHeight = 0;
    std::int32_t fontWidth = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

class CFuutouForm : public ILayoutForm {
public:
    CFuutouForm();
    ~CFuutouForm() override;
    CFuutouForm(const CFuutouForm&) = delete;
    CFuutouForm& operator=(const CFuutouForm&) = delete;

    // `invoice` non-zero prints "請求書在中"; the three records are borrowed and must outlive
    // printing (any may be null: its texts are then empty).
    void Bind(const InsatsuShijiRec& request, int invoice, const TokuisakiRec* customer, const KagamiRec* cover,
              const JishaJouhouRec* company);
    // Printing needs a new Bind afterwards.
    void FreeBuffers();
    bool IsBound() const { return front_ != nullptr; }
    // 13 the addressee side, 14 the back; anything else, or an unbound form, draws nothing. The
    // device is in 0.01 mm with y upward; `info` null counts as printing (not preview).
    void PrintPage(IFormDevice& device, const CPrintInfo* info, int pageType);

    // Defaults of the form and envelope, then the .FLO over the front when it is sound.
    void LoadLayout(FormId form, int paper, LayoutItemRec* front, LayoutItemRec* back, FormPoint* offset);
    // The bound form and envelope read again (the request is not needed).
    void ReloadLayout(const InsatsuShijiRec& request) override;
    // Writes the front and the computed offset for the request's paper; false for another form
    // than the bound one or when the file cannot be written.
    bool SaveLayout(const InsatsuShijiRec& request) const override;
    static bool WriteFuutouLayout(FormId form, int paper, const LayoutItemRec* items, FormPoint offset);
    // MASTER/封筒縦横角３.FLO and the like; false for a form that is no envelope.
    static bool MakeFuutouLayoutPath(std::filesystem::path& out, FormId form, int paper);

    // Envelope and carrier sheet less 1 cm each way, width first; portrait 0 swaps them. Any other
    // paper gives -1000 both ways.
    static PaperSize GetFuutouSize(int paper, int portrait);
    static PaperSize GetFuutouSheetSize(int paper, int portrait);
    // Where the envelope lies on its carrier sheet (0.01 mm), added to every item when printing.
    static FormPoint GetSheetOffset(FormId form, int paper);

    // The built-in item sets (slots 0 … 16) of the bound texts and the bound company's logo.
    void SetDefaultYokoItems(FormId form, int paper, LayoutItemRec* items) const;
    void SetDefaultYokoBackItems(FormId form, int paper, LayoutItemRec* items) const;
    void SetDefaultTateItems(int paper, LayoutItemRec* items) const;
    void SetDefaultTateBackItems(int paper, LayoutItemRec* items) const;

    // Layout editor hooks. The outlines are the rectangles of the last drawing, the sheet offset
    // in them: no shift is added.
    bool ApplyEditedItems(LayoutEditItem* items, int count) override;
    void DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const override;
    const FuutouItemState* GetItemStates() const { return states_; }
    static const char* GetItemName(int kind);  // CP932; null for other kinds
    std::vector<LayoutItemListEntry> GetItemList() const override;
    bool InsertDefaultItem(int kind) override;
    bool RemoveItem(int kind) override;

    LayoutItemRec* FrontItems() { return front_.get(); }
    const LayoutItemRec* FrontItems() const { return front_.get(); }
    const LayoutItemRec* BackItems() const { return back_.get(); }
    FormPoint SheetOffset() const { return offset_; }
    FormId Form() const { return form_; }
    int Paper() const { return paper_; }
    // The front defaults of the layout loaded last (process-wide).
    static const LayoutItemRec* DefaultItems();

private:
    // The bound company's own logo (the second company's record has the second logo).
    const CJishaLogo& Logo() const;
    void PrintFront(IFormDevice& device, bool preview);
    void PrintBack(IFormDevice& device, bool preview);
    void DrawName(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st);
    void DrawCustomerText(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st);
    void DrawPostalCode(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st);
    void DrawPostalDigits(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st);
    void DrawZaichu(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st);
    void DrawOwnItem(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st);
    static void DrawVerticalText(IFormDevice& device, const LayoutItemRec& it, const std::string& text,
                                 FuutouItemState& st);
    std::string CompanyText(int kind) const;
    std::string CustomerText(int kind) const;

    std::unique_ptr<LayoutItemRec[]> front_;
    std::unique_ptr<LayoutItemRec[]> back_;
    FormId form_ = 0;
    int invoice_ = 0;
    const KagamiRec* cover_ = nullptr;
    const JishaJouhouRec* company_ = nullptr;
    const TokuisakiRec* customer_ = nullptr;
    std::int16_t paper_ = 0;
    std::int32_t noZaichuu_ = 0;
    std::int32_t companyOnBack_ = 0;
    FormPoint offset_;
    FuutouItemState states_[kFuutouItemCount];
};
