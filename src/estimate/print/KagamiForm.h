// The cover sheet (鏡) of quotations, invoices, combined invoices and delivery notes: its 28-slot
// layout, the layout files in MASTER (.KLO with their .XOF markers), the seal-box options, and the
// binding to one document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "common/Keys.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutForm.h"
#include "printing/LayoutItem.h"
#include "printing/PrintJob.h"
#include <vector>

struct KagamiRec;
struct KoujiJouhouRec;
struct TokuisakiRec;
struct JishaJouhouRec;
struct TanpyouJouhouRec;
class CJishaLogo;

inline constexpr int kKagamiItemCount = 28;
inline constexpr int kSealCellCount = 5;
inline constexpr int kSealTitleBytes = 10;

// The .KLO path of the form's variant on B5 or A4; false (and `out` untouched) for any other
// form or paper.
bool MakeKagamiLayoutPath(std::filesystem::path& out, FormId form, int paper);
// The marker beside it: the same path ending in .XOF.
bool MakeKagamiMarkerPath(std::filesystem::path& out, FormId form, int paper);
void MakeHankoOptionPath(std::filesystem::path& out);

// The four layouts: 0 landscape separate, 1 landscape one-piece, 2 portrait separate, 3 portrait
// one-piece; -1 for a form that is no cover sheet.
int KagamiVariant(FormId form);

struct KagamiFrame {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CKagamiForm : public ILayoutForm {
public:
    CKagamiForm();
    ~CKagamiForm() override;

    // Binds one document: a job (`jobHeader`) or else a one-off document (`oneOff`); either may
    // be null. A job's amounts are its method pair (+186/+194) when `methodPair` is non-zero,
    // else its labour-rated pair; with neither header the amounts stay as last bound. Company
    // index 1 is the second company, anything else the first. Loads the layout and the seal
    // options.
    void Bind(const InsatsuShijiRec& request, int methodPair, const KoujiJouhouRec* jobHeader,
              const TanpyouJouhouRec* oneOff, const TokuisakiRec* customer, const KagamiRec* cover,
              int company);

    // Draws one page. The owner has set 0.01 mm units. Of the options it reads the blank amounts,
    // the left-out job number, the copy mark ("（控）") and the origin correction.
    void PrintPage(IFormDevice& device, const CPrintInfo& info, const PageOptions& opt) const;
    // The layout editor's preview: every item's box in dark red, from the page's origin.
    void DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const override;
    // The origin of layout coordinates: 6.5 mm from the paper's left and 5 mm from its top,
    // held at 0 where the printable area starts further in, plus the correction.
    static FormPoint GetPrintOrigin(const IFormDevice& device, int dx, int dy);

    // The variant's defaults for B5 or A4 from the bound company's texts and logo; nothing is
    // written for another paper.
    void BuildDefaultItems(FormId form, int paper, LayoutItemRec* items) const;
    // Defaults, frame rectangle and legacy shift, then the .KLO over them. `frame` null: the
    // frame flag is not read.
    void LoadLayout(FormId form, int paper, LayoutItemRec* items, std::int32_t* frame);
    // Writes the .KLO whole, then its marker. False when there is no path or the file was not
    // written (no marker then).
    static bool WriteLayout(FormId form, int paper, const LayoutItemRec* items, std::int32_t frame);
    static bool HasSavedMarker(FormId form, int paper);
    static void WriteSavedMarker(FormId form, int paper);
    void LoadSealOptions();
    bool SaveSealOptions() const;

    // The item name of kind 1 to 28 (CP932); null for any other kind.
    static const char* GetItemName(int kind);
    // Carries tax when the bound job's, or else the one-off document's, tax mode is 1 or 2.
    bool IsTaxIncluded() const;
    // The document's tax name (CP932) for the tax sentence; the owner passes the open
    // document's own, and until then it is the default name "消費税".
    void SetZeiName(std::string cp932) { zeiName_ = std::move(cp932); }
    // The lowest edge (y + font height) of the printed items; 0 when none is printed.
    int GetBottom() const;
    // Writes the working layout and the seal options, only for the bound form and paper.
    bool SaveLayout(const InsatsuShijiRec& request) const override;
    // The editor's revert: the request's layout and the seal options read again.
    void ReloadLayout(const InsatsuShijiRec& request) override;

    // Editor hooks: they change the working items and flags only.
    LayoutItemRec* GetItems() { return items_; }
    bool ApplyEditedItems(LayoutEditItem* items, int count) override;
    bool RemoveItem(int kind) override;
    std::vector<LayoutItemListEntry> GetItemList() const override;
    bool InsertDefaultItem(int kind) override;
    void SetFrame(bool on) { frameFlag_ = on ? 1 : 0; }
    bool HasFrame() const { return frameFlag_ != 0; }

    const LayoutItemRec* Items() const { return items_; }
    LayoutItemRec* Items() { return items_; }
    FormId Form() const { return form_; }
    int Paper() const { return paper_; }
    int Orientation() const { return orientation_; }
    std::int32_t FrameFlag() const { return frameFlag_; }
    const KagamiFrame& FrameRect() const { return frameRect_; }
    int LegacyShift() const { return legacyShift_; }
    bool PrintSealTitles() const { return printTitles_ != 0; }
    void SetPrintSealTitles(bool on) { printTitles_ = on ? 1 : 0; }
    int CompanyIndex() const { return company_; }

    // The bound document's sale total and the cost of the same pair (yen x 10,000), and the
    // print date of the header's side (as last bound when no header is bound). Owners stamp
    // and record what the cover sheet printed from these.
    std::int64_t Total() const { return total_; }
    std::int64_t Cost() const { return cost_; }
    PackedDate PrintDate() const { return printDate_; }

    // Program-wide: the five seal titles (CP932, at most 10 bytes each) and the defaults copy of
    // the last load.
    static std::string SealTitle(int cell);
    static void SetSealTitle(int cell, const std::string& cp932);
    static const LayoutItemRec* DefaultItems();

    // For the orientation as a request sets it (tests and the layout editor without a request).
    void SetBoundPaper(int paper, int orientation)
    {
        paper_ = static_cast<std::int16_t>(paper);
        orientation_ = static_cast<std::int16_t>(orientation);
    }

private:
    const JishaJouhouRec& Company() const;
    const CJishaLogo& Logo() const;
    void DrawItem(IFormDevice& device, const LayoutItemRec& it, int X, int Y, bool noAmount, bool noNumber,
                  bool copy) const;
    void DrawDate(IFormDevice& device, int X, int Y) const;
    void DrawTitle(IFormDevice& device, const LayoutItemRec& it, int X, int Y, bool copy) const;
    void DrawCustomer(IFormDevice& device, const LayoutItemRec& it, int X, int Y) const;
    void DrawJobName(IFormDevice& device, int kind, int X, int Y) const;
    void DrawTotal(IFormDevice& device, const LayoutItemRec& it, int X, int Y, bool noAmount) const;
    void DrawDescriptions(IFormDevice& device, FormPoint origin) const;
    void DrawSealBox(IFormDevice& device, const LayoutItemRec& it, int X, int Y) const;

    std::int64_t total_ = 0;
    std::int64_t cost_ = 0;
    PackedDate printDate_;
    LayoutItemRec items_[kKagamiItemCount] = {};
    const KagamiRec* cover_ = nullptr;
    const TokuisakiRec* customer_ = nullptr;
    const KoujiJouhouRec* jobHeader_ = nullptr;
    const TanpyouJouhouRec* oneOff_ = nullptr;
    int company_ = 0;
    std::string zeiName_;
    FormId form_ = 0;
    std::int16_t paper_ = 0;
    std::int16_t orientation_ = 0;
    std::int32_t noDescriptionUnderline_ = 0;
    KagamiFrame frameRect_;
    std::int32_t frameFlag_ = 0;
    std::int32_t printTitles_ = 0;
    int legacyShift_ = 0;
};
