// The postcard: nine layout items (kept in MASTER/ﾊｶﾞｷﾚｲｱｳﾄ.HLO), the address list of up to 100
// addressees with the current honorific, and the drawing of one postcard per list row — the
// customer's postal code in the printed boxes, address, department and name in vertical columns,
// and the own company's block with its postal code. The window on top of it only shows and picks.
#pragma once

#include <string>
#include <vector>

#include "platform/FormDevice.h"
#include "customers/Atena.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutForm.h"
#include "printing/PrintJob.h"

struct JishaJouhouRec;
struct TokuisakiRec;

inline constexpr int kHagakiItemCount = 9;
// The paper code postcards need, until the printer setup says otherwise.
inline constexpr int kHagakiPaper = 43;

class CHagakiInsatsu : public ILayoutForm {
public:
    CHagakiInsatsu();

    // The built-in items in slot order.
    static void SetDefaultItems(AtenaItemRec* items);
    static std::filesystem::path LayoutPath();  // MASTER/ﾊｶﾞｷﾚｲｱｳﾄ.HLO
    // Defaults, then the file over them where it is sound.
    void LoadLayout();
    // The postcard keeps one layout whatever the request.
    void ReloadLayout(const InsatsuShijiRec& /*request*/) override { LoadLayout(); }
    bool SaveLayout(const InsatsuShijiRec& request) const override;
    bool IsLayoutLoaded() const { return layoutLoaded_; }

    // The list is emptied at every showing of the window.
    void ClearList();
    AtenaList& List() { return list_; }
    const AtenaList& List() const { return list_; }
    int Selected() const { return selected_; }
    void Select(int row) { selected_ = row >= 0 && row < kAtenaRowCount ? row : -1; }
    int Keishou() const { return keishou_; }
    void SetKeishou(int index) { keishou_ = index >= 0 && index < 3 ? index : 0; }
    void CycleKeishou() { keishou_ = NextKeishou(keishou_); }
    // Fills a row from the customer with the current honorific.
    bool FillRow(int row, const TokuisakiRec& customer) { return list_.Fill(row, customer, keishou_); }
    bool CanPrint() const { return list_.AnyFilled(); }
    int FilledCount() const;

    // The own company's texts; null takes company 1 of the settings.
    void SetCompany(const JishaJouhouRec* company) { company_ = company; }
    int Paper() const { return paper_; }
    void SetPaper(int paper) { paper_ = paper; }

    // Portrait postcard, straight to the printer; the paper stays for the caller to check.
    void OnPreparePrinting(CPrintInfo& info) const;
    void OnBeginPrinting() { counter_ = 0; }
    // Preview: the selected row. Printing: the next filled row from the counter, in list order;
    // the run ends after the last filled row.
    void PrintPage(IFormDevice& device, CPrintInfo* info);
    void DrawAddress(IFormDevice& device, const AtenaRec& row);

    // Layout editor hooks.
    void BindForEditor(const TokuisakiRec& sample);
    const AtenaItemRec* GetItemStates() const { return items_; }
    AtenaItemRec* Items() { return items_; }
    bool ApplyEditedItems(LayoutEditItem* items, int count) override;
    // The rectangles of the last drawing: no shift is added.
    void DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const override;
    static const char* GetItemName(int kind);  // CP932; null for other kinds
    std::vector<LayoutItemListEntry> GetItemList() const override;
    bool InsertDefaultItem(int kind) override;
    bool RemoveItem(int kind) override;
    FormPoint PhysicalOffset() const { return offset_; }

private:
    std::string OwnText(int kind) const;
    void DrawDigits(IFormDevice& device, AtenaItemRec& it, const std::string& code) const;
    // Draws a vertical column from `pen`; returns the final pen, `stopped` when the end was reached.
    static int DrawColumnText(IFormDevice& device, const AtenaItemRec& it, int pen, const std::string& text,
                              bool& stopped);
    static void DrawColumn(IFormDevice& device, AtenaItemRec& it, const std::string& text);
    static void DrawNameColumn(IFormDevice& device, AtenaItemRec& it, const AtenaRec& row);

    AtenaItemRec items_[kHagakiItemCount] = {};
    AtenaItemRec defaults_[kHagakiItemCount] = {};
    AtenaList list_;
    int selected_ = -1;
    int keishou_ = 0;
    bool layoutLoaded_ = false;
    int counter_ = 0;
    bool editorSample_ = false;  // bound for the layout editor: sample texts where empty
    int paper_ = kHagakiPaper;
    FormPoint offset_;
    const JishaJouhouRec* company_ = nullptr;
};
