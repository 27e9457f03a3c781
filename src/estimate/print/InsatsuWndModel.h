// The rules of the document print window, kept apart from its widgets: which radios, boxes and
// buttons a format allows, the request built for printing, the window title, the job-item table,
// the cover items (print date with its era conversion, addressee, honorific and label cycles, job
// name, descriptions) and the pixel layout of both panel groups, the grid and the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/TokuisakiRec.h"
#include "printing/InsatsuShoshiki.h"
#include "common/KagamiRec.h"
#include "estimate/print/KoumokuCheckEntry.h"

// The owner's job composition as the window reads it: row 1 … 1000 into an entry (its mark is
// ignored); false or a zero key for an empty row.
class IKoujiKouseiSource {
public:
    virtual ~IKoujiKouseiSource() = default;
    virtual bool GetKoumoku(int row, KoumokuCheckEntry* out) const = 0;
};

// What the print window asks and tells the view that owns it.
class IInsatsuWndParent {
public:
    virtual ~IInsatsuWndParent() = default;
    virtual void OnPrintRequest(InsatsuShijiRec* /*request*/) {}    // 20033
    virtual void OnPreviewRequest(InsatsuShijiRec* /*request*/) {}  // 20080
    virtual void OnPrintEnd() {}                                     // 20034
    virtual void OnJobNameEdited(std::int32_t /*low*/, std::int32_t /*high*/) {}  // 20087
    // 20097 (材料集計表), 20098 (材料一覧表), 20099 (区分別原価): non-zero when prepared.
    virtual int OnPrepare(int /*code*/) { return 0; }
    // 20112: 1 with `source` set to the job composition.
    virtual int OnKoumokuRequest(const IKoujiKouseiSource** /*source*/) { return 0; }
};

// Control ids of the window.
enum InsatsuCtrl {
    kIdShuuryou = 2303,
    kIdKaishi = 2304,
    kIdPreview = 2305,
    kIdUchiwake = 2306,
    kIdGenten = 2307,
    kIdGengou = 2308,
    kIdSeireki = 2309,
    kIdA3 = 2310,
    kIdA4 = 2311,
    kIdB4 = 2312,
    kIdB5 = 2313,
    kIdNoAmounts = 2316,
    kIdNoNumber = 2317,
    kIdFileCopy = 2319,
    kIdScroll = 2320,
    kIdKaku2 = 2321,
    kIdKaku3 = 2322,
    kIdChou3 = 2323,
    kIdNoDate = 2324,
    kIdNoRemarks = 2325,
    kIdSymbols = 2326,
    kIdNoZaichuu = 2327,
    kIdCompanyOnBack = 2328,
    kIdJisha = 2334,
    kIdDateToggle = 2335,
    kIdEditYear = 2340,
    kIdEditMonth = 2341,
    kIdEditDay = 2342,
    kIdEditAddressee = 2343,
    kIdEditJobName = 2344,
    kIdNoUnderline = 2351,
};

// The seven paper and envelope radios and their papers, in id order.
inline constexpr int kPaperRadioCount = 7;
inline constexpr int kPaperRadioIds[kPaperRadioCount] = {kIdA3, kIdA4, kIdB4, kIdB5, kIdKaku2, kIdKaku3, kIdChou3};
inline constexpr int kPaperRadioPapers[kPaperRadioCount] = {kPaperA3, kPaperA4, kPaperB4, kPaperB5,
                                                            kPaperKaku2, kPaperKaku3, kPaperChou3};
// The option check boxes (the date column's only in the one-off window).
inline constexpr int kCheckBoxCount = 9;
inline constexpr int kCheckBoxIds[kCheckBoxCount] = {kIdNoAmounts, kIdNoNumber,      kIdFileCopy,
                                                     kIdNoRemarks, kIdSymbols,       kIdNoZaichuu,
                                                     kIdCompanyOnBack, kIdNoUnderline, kIdNoDate};

struct InsatsuCtrlState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

struct PxRect {
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool ContainsInside(int px, int py) const { return px > x && px < x + w - 1 && py > y && py < y + h - 1; }
    bool operator==(const PxRect&) const = default;
};

// What an in-place edit of a cover cell starts with.
struct KagamiEditSpec {
    int id = 0;               // 0: the cell is not edited
    int limitBytes = 0;       // CP932 bytes
    std::string text;         // CP932; the job name's lines joined by "\r\n"
    bool multiLine = false;
    bool rightAligned = false;
    bool imeOpen = false;
};

// Cell kinds of the cover items panel.
inline constexpr int kKagamiCellCount = 22;
// Option cells: the estimate's window uses the first 19, the one-off window a row more.
inline constexpr int kOptionCellCount = 20;
inline constexpr int kEstimateOptionCells = 19;

// The geometry of the window for a desktop width, the font's full-width character W × H and the
// caption bar height. Coordinates are the window's client pixels.
struct InsatsuLayout {
    int desktopWidth = 0;
    int charW = 16, charH = 16;
    int captionHeight = 0;
    std::array<PxRect, kKagamiCellCount> kagami{};
    std::array<PxRect, kOptionCellCount> options{};
    PxRect kagamiGroup, optionGroup;
    PxRect buttons[5];      // 2303 … 2307
    PxRect jishaCombo, jishaLabel;
    int cellW = 0, cellH = 0;
    int freeLeft = 0;       // the grid's free area starts here
    int gridTop = 0;        // the first row of cells
};

// The window font's point size (tenths) for a desktop width: 9, 10.5 or 12 pt.
int InsatsuFontTenths(int desktopWidth);
// Lays the panels and buttons out; the option group holds the first `optionCells` cells.
InsatsuLayout MakeInsatsuLayout(int desktopWidth, int charW, int charH, int captionHeight,
                                int optionCells = kEstimateOptionCells);
// The window's rectangle in its parent: `area` the given area, `parentClient` the parent's
// client size.
PxRect InsatsuWindowRect(const InsatsuLayout& layout, int desktopWidth, const PxRect& area, int parentW,
                         int parentH);

// The format grid inside a client area of the given size.
struct InsatsuGrid {
    int left = 0, top = 0;
    int columns = 0, rows = 0;
    int cellW = 0, cellH = 0;
    int scrollMax = 0;  // > 0: the scroll bar is shown with range 0 … scrollMax
    bool NeedsScroll() const { return columns * rows < kShoshikiCount; }
    PxRect Cell(int row, int column) const;
    // Cell (row, column) under a point, false on a grid line or outside.
    bool HitTest(int x, int y, int* row, int* column) const;
};
InsatsuGrid MakeInsatsuGrid(const InsatsuLayout& layout, int clientWidth, int clientHeight);

// The window's rules. The document-specific parts (format table, paper, request, cover file, print
// date and job name) are virtual: the one-off print window derives its own over the same panels.
class CInsatsuWndModel {
public:
    CInsatsuWndModel();
    virtual ~CInsatsuWndModel() = default;
    CInsatsuWndModel(const CInsatsuWndModel&) = delete;
    CInsatsuWndModel& operator=(const CInsatsuWndModel&) = delete;

    // --- Attaching -------------------------------------------------------------------------------
    void SetParent(IInsatsuWndParent* parent) { parent_ = parent; }
    void SetJobHeader(KoujiJouhouRec* header) { header_ = header; }
    KoujiJouhouRec* JobHeader() const { return header_; }
    virtual int DocKind() const { return header_ ? header_->side : 0; }
    int InvoiceSide() const { return DocKind() != 0 ? 1 : 0; }
    // The printer's A3 answer; without one there is no printer.
    void SetPaperTest(std::function<bool(int paper)> test) { paperTest_ = std::move(test); }

    // Show 1: the kind's table and paper file, the customer and calculation flag. Show 0: the
    // paper file saved after a change.
    virtual void Show(int show, int calcFlag, TokuisakiRec* customer);
    virtual std::string Title() const;  // CP932
    void ClearSelection();

    // --- Formats ---------------------------------------------------------------------------------
    const InsatsuShoshikiRec* Table() const { return table_; }
    const InsatsuShoshikiRec* SelectedEntry() const;
    int Selected() const { return selected_; }
    int FirstVisible() const { return firstVisible_; }
    void SetFirstVisible(int first) { firstVisible_ = first; }
    // Selects format `index` (−1: none) and applies the enabling rules.
    virtual void SelectFormat(int index);
    // A click on a grid index: nothing for the selected one or 20 and more. True when it selected.
    bool ClickFormat(int index);
    bool SupportsA3(int paper) const;

    const InsatsuCtrlState& Ctrl(int id) const;
    void ToggleCheck(int id);
    virtual void OnPaperChoice(int radioId);
    virtual int PaperInEffect() const;
    bool PapersChanged() const { return paperChoice_ && paperChoice_->PapersChanged(); }

    // 印刷開始 (true) or ﾌﾟﾚﾋﾞｭｰ: builds the request, saves the options, notifies. False when
    // nothing was selected.
    virtual bool PrintOrPreview(bool print);
    const InsatsuShijiRec& Request() const { return request_; }
    InsatsuShijiRec& Request() { return request_; }
    void PrintEnd();

    // 原点補正 by the menu: true when a format allows it, else the message.
    bool CanOriginCorrect(bool fromMenu) const;
    bool UchiwakeApplies() const;

    // --- Job items -------------------------------------------------------------------------------
    void BuildKoumokuTable();
    std::vector<KoumokuCheckEntry>& Koumoku() { return koumoku_; }
    int LookupKeyValue(int key) const;
    int& SummaryOption() { return summaryOption_; }
    int& ItemsOption() { return itemsOption_; }

    // --- Own company ------------------------------------------------------------------------------
    int JishaIndex() const { return jishaIndex_; }
    void SetJishaIndex(int index) { jishaIndex_ = index; }

    // --- Cover items ------------------------------------------------------------------------------
    KagamiRec& Kagami() { return kagami_; }
    virtual void LoadKagamiRec();
    virtual bool SaveKagamiRec();
    virtual void SetKagamiDefaults();
    void SetPrintDateToday();
    // 1 元号, 0 西暦. True when the year style changed.
    bool OnNengouChoice(int mode);
    void ConvertYearText(int mode);
    // The date button: true when it now reads "有" (the date is cleared).
    bool OnDateToggle();
    bool DateCleared() const { return dateCleared_; }
    void CycleHonorific();
    void ToggleNameLabel();
    KagamiEditSpec BeginItemEdit(int cell) const;
    // The edit `id` ended with `text` (CP932). Nothing for a cancelled one.
    void OnInplaceEditEnd(int id, const std::string& text, bool cancelled);
    // A description title (12 bytes) or body (36) picked for line k (0 … 5): stored and the
    // descriptions file rewritten.
    void SetDescription(int k, bool body, const std::string& cp932);
    virtual int RestoreJobName();
    // The job name as the cover panel shows it (CP932, lines joined by "\n").
    virtual std::string JobNameText() const;
    TokuisakiRec* Customer() const { return customer_; }
    // The panel's title: "見積書鏡項目", "請求書鏡項目" or "鏡項目" (CP932).
    std::string KagamiTitle() const;
    // The action of a cover cell: 0 edit, 1 nothing, 2 honorific, 3 label, 4 title, 5 body.
    static int CellAction(int cell);

protected:
    InsatsuCtrlState& CtrlRef(int id);
    // The print date of the document's side; null without a document.
    virtual PackedDate* PrintDate();
    virtual KagamiEditSpec JobNameEditSpec() const;
    virtual void OnJobNameEditEnd(const std::string& text);
    // The cover record's defaults: descriptions from the side's file or the title histories,
    // "御中" and "工事名".
    void SetKagamiCoverDefaults();
    // Hides, disables and unchecks the paper radios and options for entry `index` (none: −1), as
    // every format selection starts; true when the entry holds a format.
    bool ResetFormatControls(int index);
    // Copies the checked boxes into the request.
    void CopyChecksToRequest();
    // A fresh request for format `e`: names, form, picture, papers, orientation, the boxes, and for
    // a print the whole range from page 1. SendRequest hands it to the parent (20033 or 20080).
    void StartRequest(const InsatsuShoshikiRec& e, bool print);
    void SendRequest(bool print);
    void SetTable(InsatsuShoshikiRec* table) { table_ = table; }
    void SetSelected(int index) { selected_ = index; }
    void SetCustomer(TokuisakiRec* customer) { customer_ = customer; }
    IInsatsuWndParent* Parent() const { return parent_; }

private:
    IInsatsuWndParent* parent_ = nullptr;
    KoujiJouhouRec* header_ = nullptr;
    TokuisakiRec* customer_ = nullptr;
    int calcFlag_ = 0;
    std::function<bool(int)> paperTest_;
    KagamiRec kagami_{};
    InsatsuShijiRec request_{};
    char savedName_[37] = {};
    int jishaIndex_ = 0;
    InsatsuShoshikiRec* table_ = nullptr;
    int selected_ = -1;
    int firstVisible_ = 0;
    std::unique_ptr<CShoshikiYoushiChoice> paperChoice_;
    std::vector<KoumokuCheckEntry> koumoku_;
    int summaryOption_ = 0;
    int itemsOption_ = 0;
    bool dateCleared_ = false;
    std::array<InsatsuCtrlState, kPaperRadioCount + kCheckBoxCount + 5> ctrls_{};
};
