// The address labels: one A4 sheet of tack-seal labels in two columns, 縦６×横２ (12 labels)
// or 縦７×横２ (14). Five layout items per sheet kind (MASTER/ｼｰﾙﾚｲｱｳﾄ.TLO), the sheet's
// geometry per kind (MASTER/ｼｰﾙｽﾍﾟｯｸ.TSP), the 14 cells with the current honorific, and the
// drawing of the sheet — every filled cell of the current kind on one page. The window on top
// of it only shows and picks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "customers/Atena.h"
#include "platform/FormDevice.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutForm.h"
#include "printing/PrintJob.h"

struct TokuisakiRec;

inline constexpr int kTakkuItemCount = 5;
inline constexpr int kTakkuCellCount = 14;

#pragma pack(push, 1)
// A sheet's geometry, 0.01 mm.
struct TakkuShiiruSpecRec {
    std::int32_t width;   // シール幅
    std::int32_t height;  // シール高
    std::int32_t top;     // 上辺余白: paper top to the first row
    std::int32_t left;    // 左辺余白: paper left to the first column
    std::int32_t gap;     // 中央余白: between the columns
};
#pragma pack(pop)
static_assert(sizeof(TakkuShiiruSpecRec) == 20);

// The defaults of the 6-row and the 7-row sheet (`rows` 6 or 7).
TakkuShiiruSpecRec DefaultTakkuSpec(int rows);
bool operator==(const TakkuShiiruSpecRec& a, const TakkuShiiruSpecRec& b);

class CTakkuShiiru : public ILayoutForm {
public:
    CTakkuShiiru();

    static void SetDefaultItems(int rows, AtenaItemRec* items);
    static std::filesystem::path LayoutPath();  // MASTER/ｼｰﾙﾚｲｱｳﾄ.TLO
    static std::filesystem::path SpecPath();    // MASTER/ｼｰﾙｽﾍﾟｯｸ.TSP

    // Defaults of both kinds, then the file's sets over them where sound.
    void LoadLayout();
    void ReloadLayout(const InsatsuShijiRec& /*request*/) override { LoadLayout(); }
    // Both sets, int32 44 first; false when not written.
    bool SaveLayout(const InsatsuShijiRec& request) const override;

    // The program-wide specs of both kinds, read from the file (defaults where it has none).
    static void LoadSpec();
    static bool SaveSpec();
    static TakkuShiiruSpecRec& SharedSpec(int rows);

    int Rows() const { return rows_; }
    // Switches the sheet kind (6 or 7); the working spec becomes the kind's.
    void SetRows(int rows);
    const TakkuShiiruSpecRec& Spec() const { return spec_; }
    // Dialog 366's OK: a spec that differs becomes the working and the kind's shared spec and is
    // written. Nothing when unchanged; false when the file was not written (the working spec
    // stays as it was).
    enum class SpecResult { Unchanged, Saved, NotSaved };
    SpecResult ApplySpec(const TakkuShiiruSpecRec& spec);

    // The 14 cells (row × 2 + column); only the first Rows() × 2 belong to the sheet.
    void ClearList() { list_.Clear(); selected_ = -1; }
    bool FillCell(int cell, const TokuisakiRec& customer);
    // 削除: the cell empties, the others stay where they are.
    bool EmptyCell(int cell);
    bool IsFilled(int cell) const { return cell >= 0 && cell < kTakkuCellCount && list_.IsFilled(cell); }
    const AtenaRec& Cell(int cell) const { return list_.Row(cell); }
    int CellCount() const { return rows_ * 2; }
    bool CanPrint() const;
    int Selected() const { return selected_; }
    void Select(int cell) { selected_ = cell >= 0 && cell < CellCount() ? cell : -1; }
    int Keishou() const { return keishou_; }
    void CycleKeishou() { keishou_ = NextKeishou(keishou_); }

    // A4 portrait straight to the printer.
    void OnPreparePrinting(CPrintInfo& info) const;
    // Every filled cell of the sheet; the run ends after this one page.
    void PrintPage(IFormDevice& device, CPrintInfo* info);
    // The first label's corner on the printable area, 0.01 mm (the sheet's origin less the
    // printer's offsets); `column`/`row` move by the spec.
    FormPoint LabelOrigin(const IFormDevice& device, int row, int column) const;

    // Layout editor hooks.
    void BindForEditor(const TokuisakiRec& sample, int layoutId);
    const AtenaItemRec* GetItemStates() const { return Set(); }
    AtenaItemRec* Items() { return Set(); }
    bool ApplyEditedItems(LayoutEditItem* items, int count) override;
    bool ApplyEditedItem(LayoutEditItem& item);
    void DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const override;
    void DrawSheetOutline(IFormDevice& device, const CPrintInfo* info);
    // The first label's corner at the last outline drawing.
    FormPoint FirstLabelOrigin() const { return firstLabel_; }
    static const char* GetItemName(int kind);  // CP932; null for other kinds
    std::vector<LayoutItemListEntry> GetItemList() const override;
    bool InsertDefaultItem(int kind) override;
    bool RemoveItem(int kind) override;

private:
    AtenaItemRec* Set() { return rows_ == 7 ? items7_ : items6_; }
    const AtenaItemRec* Set() const { return rows_ == 7 ? items7_ : items6_; }
    const AtenaItemRec* Defaults() const { return rows_ == 7 ? defaults7_ : defaults6_; }
    void DrawLabel(IFormDevice& device, FormPoint origin, const AtenaRec& row);

    AtenaItemRec items6_[kTakkuItemCount] = {};
    AtenaItemRec items7_[kTakkuItemCount] = {};
    AtenaItemRec defaults6_[kTakkuItemCount] = {};
    AtenaItemRec defaults7_[kTakkuItemCount] = {};
    TakkuShiiruSpecRec spec_{};
    AtenaList list_;
    int rows_ = 6;
    int selected_ = -1;
    int keishou_ = 0;
    FormPoint firstLabel_;
};
