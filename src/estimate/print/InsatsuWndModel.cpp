/*
 * Holds the state behind the print window: the pixel layout of its cover items, option controls
 * and format grid, the selected format, and the cover record being edited. Show loads the format
 * table for the current document kind, and SelectFormat then sets up the controls that ToggleCheck
 * and OnPaperChoice change. PrintOrPreview turns that control state into a fresh request, stores
 * it and hands it to the parent. The cover half edits the cover record together with the job
 * header and customer it was given, so some edits reach those records directly. Text in the
 * records is CP932 in fixed-size fields, while literals here are UTF-8 and pass through Sjis
 * first.
 */
#include "estimate/print/InsatsuWndModel.h"

#include <algorithm>
#include <cstring>

#include "common/Era.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "customers/TokuisakiDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "common/KagamiNaiyouFile.h"
#include "common/KagamiRireki.h"
#include "estimate/print/ShoshikiNaiyouFile.h"

namespace {

// Text that cannot be converted gives an empty string, so callers need no failure path.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Reads only the digits at the start, so "5月" gives 5, while empty text or text starting with an
// era name gives 0.
int LeadingNumber(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // The bound keeps the product inside an int: the largest value let through is 99999999,
        // giving 999999999. Further digits are skipped, so "1234567890" yields 123456789.
        if (value < 100000000) value = value * 10 + (c - '0');
    }
    return value;
}

bool IsCoverPage(int form) { return form == 7 || form == 8 || form == 19 || form == 20; }
bool IsLabelOrEnvelope(int form) { return form >= 29 && form <= 33; }
bool IsStatement(int form) { return form == 5 || form == 6 || form == 17 || form == 18; }
bool IsEnvelopeEntry(const InsatsuShoshikiRec& e)
{
    // An envelope format is recognised by the papers it allows, not by its form number.
    return (e.allowedPapers & (kPaperKaku2 | kPaperKaku3 | kPaperChou3)) != 0;
}

// Index of a control in the state table: radios, boxes, then buttons 2303-2307.
int CtrlIndex(int id)
{
    // The result indexes ctrls_, so the order here is the array's order: check boxes start after
    // the paper radios and buttons after both. An unknown id gives -1.
    for (int i = 0; i < kPaperRadioCount; ++i)
        if (kPaperRadioIds[i] == id) return i;
    for (int i = 0; i < kCheckBoxCount; ++i)
        if (kCheckBoxIds[i] == id) return kPaperRadioCount + i;
    // The buttons have no id list; their slots come from the distance to the first id, which needs
    // the ids to stay consecutive.
    if (id >= kIdShuuryou && id <= kIdGenten) return kPaperRadioCount + kCheckBoxCount + (id - kIdShuuryou);
    return -1;
}

// Whether a check box may be used for a form.
bool CheckEnabled(int id, int form, int calcFlag)
{
    // Cover pages, labels and envelopes take none of the common options; the cases below narrow
    // this further for single boxes.
    const bool common = !IsCoverPage(form) && !IsLabelOrEnvelope(form);
    switch (id) {
    case kIdNoAmounts:
    case kIdNoNumber:
    case kIdFileCopy:
        return common;
    case kIdNoRemarks:
        return common && form != 35;
    case kIdSymbols:
        // Symbols need calculation flag 1, and forms 19 to 22 never offer them.
        return common && !(form >= 19 && form <= 22) && calcFlag == 1;
    case kIdNoUnderline:
        return (form >= 1 && form <= 4) || (form >= 9 && form <= 16) || (form >= 25 && form <= 28);
    default:
        return false;
    }
}

// The request's field of a check box, read and written by value (the record is packed: a pointer
// to one of its members may be misaligned).
std::int32_t BoxField(const InsatsuShijiRec& r, int id)
{
    // BoxField and SetBoxField must list the same boxes: one writes the request from the controls
    // and the other sets the controls from a request. An unknown id reads as 0 and is ignored on
    // writing.
    switch (id) {
    case kIdNoAmounts: return r.noAmounts;
    case kIdNoNumber: return r.noNumber;
    case kIdFileCopy: return r.fileCopy;
    case kIdNoRemarks: return r.noRemarks;
    case kIdSymbols: return r.symbols;
    case kIdNoZaichuu: return r.noZaichuu;
    case kIdCompanyOnBack: return r.companyOnBack;
    case kIdNoUnderline: return r.noDescriptionUnderline;
    case kIdNoDate: return r.noDate;
    default: return 0;
    }
}

void SetBoxField(InsatsuShijiRec& r, int id, std::int32_t value)
{
    switch (id) {
    case kIdNoAmounts: r.noAmounts = value; break;
    case kIdNoNumber: r.noNumber = value; break;
    case kIdFileCopy: r.fileCopy = value; break;
    case kIdNoRemarks: r.noRemarks = value; break;
    case kIdSymbols: r.symbols = value; break;
    case kIdNoZaichuu: r.noZaichuu = value; break;
    case kIdCompanyOnBack: r.companyOnBack = value; break;
    case kIdNoUnderline: r.noDescriptionUnderline = value; break;
    case kIdNoDate: r.noDate = value; break;
    default: break;
    }
}

// The year text of a date in the current style (CP932).
std::string YearText(int year, int month, int nengou)
{
    // The month goes along because an era can change within a year: 2019 is 平成31 up to April and
    // 令和元 from May.
    if (nengou == 1) return Sjis(EraYearText(year, month));
    return std::to_string(year);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

int InsatsuFontTenths(int desktopWidth)
{
    // The limits are inclusive, so a desktop exactly 800 wide still gets 105.
    if (desktopWidth <= 640) return 90;
    if (desktopWidth <= 800) return 105;
    return 120;
}

namespace {

struct BaseCell {
    int x, y, w, h;
};
// On a wide desktop these cells are plain pixels; on a narrower one they are sixteenths of the
// character width and height. Each y counts only relative to the topmost cell of its row.
constexpr BaseCell kKagamiBase[kKagamiCellCount] = {
    {70, 1, 54, 22},   {152, 1, 23, 22},  {203, 1, 23, 22},   {250, 0, 34, 23},  {295, 1, 58, 22},
    {353, 1, 58, 22},  {70, 30, 298, 22}, {375, 30, 38, 22},  {9, 59, 54, 22},   {70, 59, 298, 40},
    {20, 106, 103, 22}, {130, 106, 298, 22}, {20, 135, 103, 22}, {130, 135, 298, 22}, {20, 164, 103, 22},
    {130, 164, 298, 22}, {20, 193, 103, 22}, {130, 193, 298, 22}, {20, 222, 103, 22}, {130, 222, 298, 22},
    {20, 251, 103, 22}, {130, 251, 298, 22},
};
// Gives the row of each cell above. The numbers must not decrease, because the layout loop opens a
// new row below everything placed so far when the number changes.
constexpr int kKagamiRow[kKagamiCellCount] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};

constexpr BaseCell kOptionBase[kOptionCellCount] = {
    {0, 0, 68, 68},    {145, 0, 168, 22},  {145, 30, 58, 22},  {210, 30, 58, 22},  {273, 30, 58, 22},
    {336, 30, 58, 22}, {145, 30, 84, 22},  {234, 30, 84, 22},  {323, 30, 84, 22},  {145, 60, 38, 22},
    {210, 60, 200, 22}, {210, 60, 160, 22}, {210, 88, 205, 22}, {210, 88, 205, 22}, {210, 118, 170, 22},
    {210, 136, 160, 22}, {210, 164, 192, 22}, {210, 164, 220, 22}, {210, 200, 205, 22}, {210, 228, 205, 22},
};
// An option cell's height on the screen comes from this row number times the row pitch. Cells
// sharing a row and place, such as 11 with 10, are alternatives for the same spot.
constexpr int kOptionRow[kOptionCellCount] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 5, 6, 7, 8};

}  // namespace

// Works from top to bottom: button bar, cover group, option group below it, then the grid to the
// right of both. Each part is placed from the rectangles of the one before, so the order of the
// blocks matters.
InsatsuLayout MakeInsatsuLayout(int desktopWidth, int charW, int charH, int captionHeight, int optionCells)
{
    optionCells = std::clamp(optionCells, 1, kOptionCellCount);
    InsatsuLayout l;
    l.desktopWidth = desktopWidth;
    // Character sizes of zero or less are raised to 1, which keeps the cell sizes positive for the
    // divisions in MakeInsatsuGrid.
    l.charW = std::max(1, charW);
    l.charH = std::max(1, charH);
    l.captionHeight = captionHeight;
    const bool wide = desktopWidth >= 1024;
    const int W = l.charW, H = l.charH;

    const int barTop = captionHeight + 2;
    const int bx[5][2] = {{2, 76}, {84, 158}, {158, 232}, {240, 366}, {366, 440}};
    for (int i = 0; i < 5; ++i) l.buttons[i] = {bx[i][0], barTop, bx[i][1] - bx[i][0], 26};
    l.jishaCombo = {440 + 4 * W + 10, barTop + 1, 18 * W, 24};
    l.jishaLabel = {440, barTop, 4 * W + 8, 26};

    // Cover items: rows of cells below the group's title.
    const int spare = wide ? 8 : 7;
    const int groupLeft = 4;
    const int groupTop = barTop + 26 + 6;
    const int ox = groupLeft, oy = groupTop + H / 2 + spare;
    int rowY = oy, row = 0, rowBottom = oy;
    for (int i = 0; i < kKagamiCellCount; ++i) {
        if (kKagamiRow[i] != row) {
            row = kKagamiRow[i];
            // The new row starts below the lowest cell so far. On a wide desktop row 0 ends 23
            // pixels below its start, so row 1 begins at 23 + 8 = 31.
            rowY = rowBottom + (wide ? 8 : 5);
        }
        int minBaseY = 1000;
        for (int j = 0; j < kKagamiCellCount; ++j)
            if (kKagamiRow[j] == row) minBaseY = std::min(minBaseY, kKagamiBase[j].y);
        const BaseCell& b = kKagamiBase[i];
        PxRect r;
        if (wide) {
            r = {ox + b.x + 14, rowY + b.y - minBaseY, b.w, b.h};
        } else {
            // Four pixels of the width and the left margin of 10 are not scaled. With W = 8, the
            // first cell gets 8 * 50 / 16 + 4 = 29 pixels of width and starts at 4 + 35 + 10 = 49.
            r = {ox + W * b.x / 16 + 10, rowY + H * (b.y - minBaseY) / 16, W * (b.w - 4) / 16 + 4, H * b.h / 16};
        }
        l.kagami[i] = r;
        rowBottom = std::max(rowBottom, r.Bottom());
    }
    int right = 0;
    for (const PxRect& r : l.kagami) right = std::max(right, r.Right());
    l.kagamiGroup = {groupLeft, groupTop, right + spare - groupLeft, rowBottom + spare - groupTop};

    // Option group below it.
    const int oTop = l.kagamiGroup.Bottom() + 6;
    const int rowPitch = wide ? 30 : H * 22 / 16 + 4;
    const int optY = oTop + H / 2 + spare;
    int oRight = 0, oBottom = 0;
    // Cell 0, the thumbnail, is left out here because its place depends on the height of all the
    // others.
    for (int i = 1; i < optionCells; ++i) {
        const BaseCell& b = kOptionBase[i];
        PxRect r = wide ? PxRect{b.x, optY + kOptionRow[i] * rowPitch, b.w, b.h}
                        : PxRect{W * b.x / 16, optY + kOptionRow[i] * rowPitch, W * b.w / 16, H * b.h / 16};
        l.options[i] = r;
        oRight = std::max(oRight, r.Right());
        oBottom = std::max(oBottom, r.Bottom());
    }
    // Scaling by the smaller character dimension keeps the thumbnail square and within the space
    // of either one.
    const int thumb = wide ? 68 : 68 * std::min(W, H) / 16;
    // Centres the thumbnail vertically between the first option row and the lowest option.
    l.options[0] = {0, optY + (oBottom - optY - thumb) / 2, thumb, thumb};
    const int optWidth = oRight + 2 * spare;
    // The options were placed from x = 0. One shift moves them all, thumbnail included, into a
    // group centred under the cover group; a group wider than the cover group stays at its left
    // edge.
    const int shift = groupLeft + spare + std::max(0, (l.kagamiGroup.w - optWidth) / 2);
    for (PxRect& r : l.options) r.x += shift;
    l.optionGroup = {groupLeft + std::max(0, (l.kagamiGroup.w - optWidth) / 2), oTop, optWidth,
                     oBottom + spare - oTop};

    l.cellW = 6 * W + 8;
    l.cellH = 2 * H + (wide ? 76 : 73);
    // The grid starts to the right of whichever group reaches further.
    l.freeLeft = std::max(l.kagamiGroup.Right(), l.optionGroup.Right()) + 6;
    l.gridTop = groupTop + H + 10;
    return l;
}

// Up to 640 the window fills its parent and up to 960 the given area. Above that it is sized for
// at least 4 by 5 grid cells plus a margin of 10, and centred in the area.
PxRect InsatsuWindowRect(const InsatsuLayout& l, int desktopWidth, const PxRect& area, int parentW, int parentH)
{
    if (desktopWidth <= 640) return {0, 0, parentW - 2, parentH - 2};
    if (desktopWidth <= 960) return {area.x, area.y, area.w - 2, area.h - 2};
    const int w = std::max(l.freeLeft + 4 * l.cellW + 1, l.jishaCombo.Right()) + 10;
    const int h = std::max(l.optionGroup.Bottom(), l.gridTop + 5 * l.cellH + 1) + 10;
    return {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

PxRect InsatsuGrid::Cell(int row, int column) const
{
    // Leaves out the grid line on the cell's left and top, so neighbouring cells share one line
    // and HitTest accepts just the pixels inside.
    return {left + column * cellW + 1, top + row * cellH + 1, cellW - 1, cellH - 1};
}

bool InsatsuGrid::HitTest(int x, int y, int* row, int* column) const
{
    const int dx = x - left, dy = y - top;
    if (dx <= 0 || dy <= 0 || cellW <= 0 || cellH <= 0) return false;
    // A point on a grid line belongs to no cell. With cells 56 wide, dx = 55 is column 0, dx = 56
    // is a miss and dx = 57 is column 1.
    if (dx % cellW == 0 || dy % cellH == 0) return false;
    const int c = dx / cellW, r = dy / cellH;
    // Row and column count from the visible top left, without the scroll position, and are written
    // only on a hit.
    if (c >= columns || r >= rows) return false;
    *row = r;
    *column = c;
    return true;
}

InsatsuGrid MakeInsatsuGrid(const InsatsuLayout& l, int clientWidth, int clientHeight)
{
    InsatsuGrid g;
    g.cellW = l.cellW;
    g.cellH = l.cellH;
    const int freeW = clientWidth - l.freeLeft - 6;
    const int freeH = clientHeight - l.gridTop - 6;
    // At least one column and one row are kept even when the client area is too small for them.
    g.columns = std::max(1, freeW / g.cellW);
    g.rows = std::max(1, freeH / g.cellH);
    if (g.columns * g.rows > kShoshikiCount) {
        g.columns = std::min(g.columns, kShoshikiCount);
        // Rounds up so that a partly filled last row still counts: 10 formats in 4 columns need
        // (10 + 3) / 4 = 3 rows.
        g.rows = std::min(g.rows, (kShoshikiCount + g.columns - 1) / g.columns);
    }
    const int scrollW = g.NeedsScroll() ? 16 : 0;
    // The scroll bar takes 16 pixels of the free width. If the columns no longer fit beside it,
    // one is given up, but never the last.
    if (g.NeedsScroll() && freeW - scrollW < g.columns * g.cellW + 1 && g.columns > 1) --g.columns;
    // Computed after the column may have been dropped, since fewer columns mean more rows to
    // scroll through.
    if (g.NeedsScroll()) g.scrollMax = std::max(0, (kShoshikiCount + g.columns - 1) / g.columns - g.rows);
    // Centres the columns in the width left over by the scroll bar; the extra 1 is the closing
    // grid line.
    g.left = l.freeLeft + std::max(0, (freeW - scrollW - (g.columns * g.cellW + 1)) / 2);
    g.top = l.gridTop;
    return g;
}

// ---------------------------------------------------------------------------------------------
// Formats

CInsatsuWndModel::CInsatsuWndModel()
{
    // The window starts with the controls of ordinary papers; ResetFormatControls swaps the two
    // sets when an envelope format is selected.
    for (int id : {kIdKaku2, kIdKaku3, kIdChou3, kIdNoZaichuu, kIdCompanyOnBack}) CtrlRef(id).visible = false;
}

InsatsuCtrlState& CInsatsuWndModel::CtrlRef(int id)
{
    const int i = CtrlIndex(id);
    // An unknown id lands on slot 0, the first paper radio, so the id has to be checked before
    // anything is written through this reference. Ctrl below answers with a blank state instead.
    return ctrls_[i < 0 ? 0 : static_cast<std::size_t>(i)];
}

const InsatsuCtrlState& CInsatsuWndModel::Ctrl(int id) const
{
    static const InsatsuCtrlState none{};
    const int i = CtrlIndex(id);
    return i < 0 ? none : ctrls_[static_cast<std::size_t>(i)];
}

// Keeps the customer by pointer, and a later edit of the addressee writes through it, so the
// record must outlive its use here. Hiding the window is the moment when paper choices are saved.
void CInsatsuWndModel::Show(int show, int calcFlag, TokuisakiRec* customer)
{
    calcFlag_ = calcFlag;
    customer_ = customer;
    if (show) {
        table_ = ShoshikiTable(DocKind());
        LoadShoshikiYoushi(DocKind());
        // Created once and kept over later calls, so choices made earlier are not lost when the
        // window is shown again.
        if (!paperChoice_) paperChoice_ = std::make_unique<CShoshikiYoushiChoice>(DocKind());
    } else if (paperChoice_) {
        paperChoice_->SaveIfChanged(header_ != nullptr);
    }
}

std::string CInsatsuWndModel::Title() const
{
    std::string t = Sjis("印刷");
    if (header_) {
        t += Sjis(header_->side == 0 ? " - 見積" : header_->side == 1 ? " - 請求" : " - 総合請求");
        t += " [" + SjisFieldText(header_->koujiMei1) + "]";
    }
    t += Sjis(std::string(" - ") + MethodPairName(calcFlag_, header_));
    return t;
}

void CInsatsuWndModel::ClearSelection()
{
    selected_ = -1;
    firstVisible_ = 0;
    CtrlRef(kIdKaishi).enabled = false;
    CtrlRef(kIdPreview).enabled = false;
}

const InsatsuShoshikiRec* CInsatsuWndModel::SelectedEntry() const
{
    if (!table_ || selected_ < 0 || selected_ >= kShoshikiCount) return nullptr;
    return &table_[selected_];
}

bool CInsatsuWndModel::SupportsA3(int paper) const
{
    if (paper != kPaperA3) return true;
    // A3 counts as unsupported until a test has been supplied and confirms it.
    return paperTest_ && paperTest_(kPaperA3);
}

// Puts all format controls into a neutral state first and then opens what the entry allows. False
// means an index out of range or an empty entry (form 0), with printing and preview left disabled.
bool CInsatsuWndModel::ResetFormatControls(int index)
{
    selected_ = index;
    for (int id : kPaperRadioIds) CtrlRef(id).enabled = CtrlRef(id).checked = false;
    for (int id : {kIdNoAmounts, kIdNoNumber, kIdNoRemarks, kIdFileCopy, kIdSymbols, kIdNoUnderline, kIdNoDate})
        CtrlRef(id).enabled = CtrlRef(id).checked = false;
    for (int id : {kIdKaishi, kIdPreview, kIdUchiwake, kIdGenten}) CtrlRef(id).enabled = false;
    if (!table_ || index < 0 || index >= kShoshikiCount) return false;
    const InsatsuShoshikiRec& e = table_[index];
    const bool envelope = IsEnvelopeEntry(e);
    // The radios from index 4 on are the envelope papers, so exactly one of the two groups is
    // visible.
    for (int i = 0; i < kPaperRadioCount; ++i) CtrlRef(kPaperRadioIds[i]).visible = (i >= 4) == envelope;
    for (int id : {kIdNoAmounts, kIdNoNumber, kIdNoRemarks, kIdFileCopy, kIdSymbols, kIdNoUnderline, kIdNoDate})
        CtrlRef(id).visible = !envelope;
    CtrlRef(kIdNoZaichuu).visible = CtrlRef(kIdCompanyOnBack).visible = envelope;
    if (e.form == 0) return false;
    for (int i = 0; i < kPaperRadioCount; ++i) {
        InsatsuCtrlState& c = CtrlRef(kPaperRadioIds[i]);
        c.enabled = (e.allowedPapers & kPaperRadioPapers[i]) != 0;
        c.checked = e.chosenPaper == kPaperRadioPapers[i];
    }
    CtrlRef(kIdGenten).enabled = !IsEnvelopeForm(e.form);
    return true;
}

void CInsatsuWndModel::SelectFormat(int index)
{
    // Reads the stored options first, because the check marks at the end of this method are taken
    // from request_.
    CShoshikiNaiyouFile::Read(&request_, InvoiceSide());
    if (paperChoice_) paperChoice_->ClearCheck();
    if (ResetFormatControls(index)) {
        const InsatsuShoshikiRec& e = table_[index];
        if (paperChoice_ && e.chosenPaper != 0) paperChoice_->OnPaperChoice(index, e.chosenPaper);
        for (int id : {kIdNoAmounts, kIdNoNumber, kIdNoRemarks, kIdFileCopy, kIdSymbols, kIdNoUnderline})
            CtrlRef(id).enabled = CheckEnabled(id, e.form, calcFlag_);
        // Some forms need data from the parent or a capable printer. Print and preview open only
        // if that succeeds, and without a parent these preparations count as failed.
        bool ready = true;
        if (IsStatement(e.form)) {
            BuildKoumokuTable();
            CtrlRef(kIdUchiwake).enabled = true;
        } else if (e.form == 21) {
            ready = parent_ && parent_->OnPrepare(20097) != 0;
        } else if (e.form == 22 || e.form == 24) {
            // The printer is asked about A3 before the parent prepares form 22, so no data is
            // gathered for a page that cannot be printed. Form 24 needs only the paper.
            ready = SupportsA3(kPaperA3);
            if (!ready)
                ShowMessage("このプリンタでは、Ａ３は使えません。", "用紙エラー", MsgIcon::Error);
            else if (e.form == 22)
                ready = parent_ && parent_->OnPrepare(20098) != 0;
        } else if (e.form == 35) {
            ready = parent_ && parent_->OnPrepare(20099) != 0;
            CtrlRef(kIdUchiwake).enabled = true;
        }
        CtrlRef(kIdKaishi).enabled = CtrlRef(kIdPreview).enabled = ready;
    }
    for (int id : {kIdNoAmounts, kIdNoRemarks, kIdFileCopy, kIdSymbols, kIdNoUnderline, kIdNoNumber})
        CtrlRef(id).checked = BoxField(request_, id) != 0;
}

bool CInsatsuWndModel::ClickFormat(int index)
{
    // Clicking the selected format again changes nothing, so marks and paper set since the
    // selection are kept.
    if (index == selected_ || index < 0 || index >= kShoshikiCount) return false;
    SelectFormat(index);
    return true;
}

void CInsatsuWndModel::ToggleCheck(int id)
{
    InsatsuCtrlState& c = CtrlRef(id);
    // The index range limits this to check boxes; ids of radios, buttons or unknown controls leave
    // the state as it is.
    if (CtrlIndex(id) >= kPaperRadioCount && CtrlIndex(id) < kPaperRadioCount + kCheckBoxCount) c.checked = !c.checked;
}

void CInsatsuWndModel::OnPaperChoice(int radioId)
{
    int paper = 0;
    for (int i = 0; i < kPaperRadioCount; ++i) {
        CtrlRef(kPaperRadioIds[i]).checked = kPaperRadioIds[i] == radioId;
        if (kPaperRadioIds[i] == radioId) paper = kPaperRadioPapers[i];
    }
    // An id that is no paper radio has cleared all the radio marks by now, but the recorded paper
    // choice stays.
    if (paper == 0) return;
    if (!paperChoice_) paperChoice_ = std::make_unique<CShoshikiYoushiChoice>(DocKind());
    paperChoice_->OnPaperChoice(selected_, paper);
}

int CInsatsuWndModel::PaperInEffect() const
{
    // The user's choice takes precedence; the format's own paper serves only while no choice
    // object exists, and without a selection the answer is then 0.
    if (paperChoice_) return paperChoice_->PaperInEffect(selected_);
    const InsatsuShoshikiRec* e = SelectedEntry();
    return e ? e->chosenPaper : 0;
}

// StartRequest empties the request, so the two statement options must be set after it. The
// finished request is stored before the parent receives it, which lets the next SelectFormat read
// these options back.
bool CInsatsuWndModel::PrintOrPreview(bool print)
{
    const InsatsuShoshikiRec* e = SelectedEntry();
    if (!e || e->form == 0) return false;
    StartRequest(*e, print);
    request_.noSummaryStatement = summaryOption_;
    request_.chosenItemsOnly = itemsOption_;
    SetRequestPaperText(request_);
    CShoshikiNaiyouFile::Write(&request_, InvoiceSide());
    SendRequest(print);
    return true;
}

void CInsatsuWndModel::StartRequest(const InsatsuShoshikiRec& e, bool print)
{
    request_ = InsatsuShijiRec{};
    CopySjisField(request_.name, SjisFieldText(e.name1));
    request_.form = e.form;
    request_.thumbnail = e.thumbnail;
    // Both papers are passed on: the one in effect now and the one recorded with the format.
    request_.paper = static_cast<std::int16_t>(PaperInEffect());
    request_.formatPaper = static_cast<std::int16_t>(e.chosenPaper);
    request_.orientation = e.orientation;
    // The boxes are read as they stand: one disabled for the format is unchecked and gives 0.
    CopyChecksToRequest();
    if (print) {
        // Printing starts from page 1 with range 0; a preview keeps the blank record's values.
        request_.pageRange = 0;
        request_.firstPage = 1;
    }
}

void CInsatsuWndModel::SendRequest(bool print)
{
    if (!parent_) return;
    if (print)
        parent_->OnPrintRequest(&request_);
    else
        parent_->OnPreviewRequest(&request_);
}

void CInsatsuWndModel::CopyChecksToRequest()
{
    for (int id : kCheckBoxIds) SetBoxField(request_, id, Ctrl(id).checked ? 1 : 0);
}

void CInsatsuWndModel::PrintEnd()
{
    if (parent_) parent_->OnPrintEnd();
}

bool CInsatsuWndModel::CanOriginCorrect(bool fromMenu) const
{
    const InsatsuShoshikiRec* e = SelectedEntry();
    // The button needs only a selected format, because ResetFormatControls already disables it for
    // envelopes. The menu has no such guard, so its path checks the form here and tells the user
    // why it refuses.
    const bool ok = e && (fromMenu ? e->form != 0 && !IsEnvelopeForm(e->form) : true);
    if (!ok && fromMenu) ShowMessage("先に封筒以外の印刷書式をクリックしてください。", "原点補正エラー");
    return ok;
}

bool CInsatsuWndModel::UchiwakeApplies() const
{
    const InsatsuShoshikiRec* e = SelectedEntry();
    return e && IsStatement(e->form);
}

// Rebuilds the item list for the statement forms. The old list and both statement options are
// dropped even if the parent supplies nothing, so marks from an earlier selection cannot carry
// over.
void CInsatsuWndModel::BuildKoumokuTable()
{
    koumoku_.clear();
    const IKoujiKouseiSource* source = nullptr;
    if (parent_ && parent_->OnKoumokuRequest(&source) == 1 && source) {
        // Rows count from 1. A row that cannot be read or has key 0 is skipped without ending the
        // scan, so gaps are allowed.
        for (int row = 1; row <= kKoumokuCheckEntries; ++row) {
            KoumokuCheckEntry entry;
            if (!source->GetKoumoku(row, &entry) || entry.key == 0) continue;
            TerminateSjisField(entry.number);
            TerminateSjisField(entry.name);
            entry.mark = 0;
            koumoku_.push_back(entry);
        }
    }
    summaryOption_ = 0;
    itemsOption_ = 0;
}

int CInsatsuWndModel::LookupKeyValue(int key) const
{
    for (const KoumokuCheckEntry& e : koumoku_)
        if (e.key == key) return e.mark;
    // An unknown key gives the same 0 as an unmarked item.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Cover items

PackedDate* CInsatsuWndModel::PrintDate()
{
    if (!header_) return nullptr;
    // Points into the job header, so writing through it changes the job itself. Kind 0 has its own
    // date; the other kinds share the invoice date.
    return DocKind() == 0 ? &header_->mitsumoriInsatsu : &header_->seikyuuInsatsu;
}

void CInsatsuWndModel::LoadKagamiRec()
{
    if (!header_ || !ReadKagamiFile(&kagami_, &jishaIndex_, SjisFieldText(header_->fileName), DocKind()))
        SetKagamiDefaults();
    TerminateKagamiRec(kagami_);
    // Whatever date was stored with the cover is replaced by today's, both in the text and in the
    // job header.
    SetPrintDateToday();
}

bool CInsatsuWndModel::SaveKagamiRec()
{
    if (!header_) return false;
    return WriteKagamiFile(kagami_, jishaIndex_, SjisFieldText(header_->fileName), DocKind());
}

void CInsatsuWndModel::SetKagamiDefaults()
{
    SetKagamiCoverDefaults();
    // Also reloads the print options into request_; callers wanting only the cover texts use
    // SetKagamiCoverDefaults.
    CShoshikiNaiyouFile::Read(&request_, InvoiceSide());
}

void CInsatsuWndModel::SetKagamiCoverDefaults()
{
    kagami_ = KagamiRec{};
    // When the defaults reader returns 0, the six line titles come from the last ones in the
    // history instead. Numbers there run from 1 and the array from 0; a title not found stays
    // blank.
    if (CKagamiNaiyouFile::ReadDefaults(&kagami_, InvoiceSide()) == 0) {
        for (int k = 1; k <= 6; ++k) {
            std::string title;
            if (CKagamiRireki::ReadLastTitle(InvoiceSide(), k, &title)) CopySjisField(kagami_.lines[k - 1].title, title);
        }
    }
    // Set after both sources, so every default cover starts with these two texts.
    CopySjisField(kagami_.honorific, Sjis("御中"));
    CopySjisField(kagami_.nameLabel, Sjis("工事名"));
}

void CInsatsuWndModel::SetPrintDateToday()
{
    const ClockTime now = Clock::NowLocal();
    CopySjisField(kagami_.year, YearText(now.year, now.month, GlobalOptionSettei().GetNengouMode()));
    CopySjisField(kagami_.month, std::to_string(now.month));
    CopySjisField(kagami_.day, std::to_string(now.day));
    dateCleared_ = false;
    if (PackedDate* d = PrintDate()) {
        // The header holds the Western year even when the text beside it shows an era year.
        d->year = static_cast<std::uint16_t>(now.year);
        d->month = static_cast<std::uint8_t>(now.month);
        d->day = static_cast<std::uint8_t>(now.day);
    }
}

bool CInsatsuWndModel::OnNengouChoice(int mode)
{
    COptionSettei& options = GlobalOptionSettei();
    // Leaving early on an unchanged style matters: turning an era text into an era text again
    // would go through LeadingNumber, which gives 0 for "令和6".
    if (options.GetNengouMode() == mode) return false;
    options.SetNengouMode(mode);
    ConvertYearText(mode);
    return true;
}

void CInsatsuWndModel::ConvertYearText(int mode)
{
    const std::string year = SjisFieldText(kagami_.year);
    // A cleared date stays cleared when the year style changes.
    if (year.empty()) return;
    const std::string month = SjisFieldText(kagami_.month);
    const std::string day = SjisFieldText(kagami_.day);
    if (mode == 1) {
        CopySjisField(kagami_.year, YearText(LeadingNumber(year), LeadingNumber(month), 1));
    } else {
        CopySjisField(kagami_.year, std::to_string(WesternYearFromYearText(Cp932ToUtf8(year))));
    }
    // Month and day are reduced to their bare number, so "05" becomes "5".
    if (!month.empty()) CopySjisField(kagami_.month, std::to_string(LeadingNumber(month)));
    if (!day.empty()) CopySjisField(kagami_.day, std::to_string(LeadingNumber(day)));
}

// Clears only the cover's texts; the date in the job header stays. Switching back on sets today's
// date, not the text that was there before.
bool CInsatsuWndModel::OnDateToggle()
{
    if (!dateCleared_) {
        kagami_.year[0] = kagami_.month[0] = kagami_.day[0] = '\0';
        // Zeroes the whole fields so that no old characters remain behind the terminator in the
        // record.
        std::memset(kagami_.year, 0, sizeof kagami_.year);
        std::memset(kagami_.month, 0, sizeof kagami_.month);
        std::memset(kagami_.day, 0, sizeof kagami_.day);
        dateCleared_ = true;
    } else {
        SetPrintDateToday();
    }
    return dateCleared_;
}

void CInsatsuWndModel::CycleHonorific()
{
    const std::string h = SjisFieldText(kagami_.honorific);
    // Runs 御中, 様, 殿 and round again; an empty or different text also starts over at 御中.
    const char* next = h == Sjis("御中") ? "様" : h == Sjis("様") ? "殿" : "御中";
    CopySjisField(kagami_.honorific, Sjis(next));
}

void CInsatsuWndModel::ToggleNameLabel()
{
    const bool koujimei = SjisFieldText(kagami_.nameLabel) == Sjis("工事名");
    CopySjisField(kagami_.nameLabel, Sjis(koujimei ? "件名" : "工事名"));
}

int CInsatsuWndModel::CellAction(int cell)
{
    if (cell == 0 || cell == 1 || cell == 2 || cell == 6 || cell == 9) return 0;
    if (cell == 7) return 2;
    if (cell == 8) return 3;
    // From cell 10 on the cells form six pairs: the even left one gives 4 and the odd right one 5,
    // so cell 13 is the right half of the second pair. Cells answered with 0 are the ones
    // BeginItemEdit can open.
    if (cell >= 10 && cell < kKagamiCellCount) return cell % 2 == 0 ? 4 : 5;
    return 1;
}

// A cell without an in-place editor gets the default specification.
KagamiEditSpec CInsatsuWndModel::BeginItemEdit(int cell) const
{
    KagamiEditSpec s;
    switch (cell) {
    case 0: s = {kIdEditYear, 6, SjisFieldText(kagami_.year), true, true, false}; break;
    case 1: s = {kIdEditMonth, 2, SjisFieldText(kagami_.month), true, true, false}; break;
    case 2: s = {kIdEditDay, 2, SjisFieldText(kagami_.day), true, true, false}; break;
    case 6: s = {kIdEditAddressee, 60, customer_ ? SjisFieldText(customer_->name) : std::string(), false, false, true}; break;
    case 9: s = JobNameEditSpec(); break;
    default: break;
    }
    return s;
}

void CInsatsuWndModel::OnInplaceEditEnd(int id, const std::string& text, bool cancelled)
{
    if (cancelled) return;
    switch (id) {
    case kIdEditYear:
        CopySjisField(kagami_.year, text);
        // An era text ("令和元", "平成31") is stored as its Western year, so the date stays valid.
        if (PackedDate* d = PrintDate())
            d->year = static_cast<std::uint16_t>(WesternYearFromYearText(Cp932ToUtf8(SjisFieldText(kagami_.year))));
        break;
    case kIdEditMonth:
        CopySjisField(kagami_.month, text);
        // Text without leading digits, an empty one included, puts 0 into the header's month; the
        // day below behaves alike.
        if (PackedDate* d = PrintDate()) d->month = static_cast<std::uint8_t>(LeadingNumber(SjisFieldText(kagami_.month)));
        break;
    case kIdEditDay:
        CopySjisField(kagami_.day, text);
        if (PackedDate* d = PrintDate()) d->day = static_cast<std::uint8_t>(LeadingNumber(SjisFieldText(kagami_.day)));
        break;
    case kIdEditAddressee: {
        // An unchanged name ends here, which spares the customer master a needless write.
        if (!customer_ || text == SjisFieldText(customer_->name)) break;
        CopySjisField(customer_->name, text);
        if (customer_->code == 0) break;  // a job without a customer gets no new customer row
        CTokuisakiDb db;
        // If the master cannot be opened, the new name still stands in the record in memory.
        if (!db.Open(1)) break;
        db.Write(customer_);  // a failure is reported by the customer master itself
        db.Close();
        break;
    }
    case kIdEditJobName: OnJobNameEditEnd(text); break;
    default: break;
    }
}

KagamiEditSpec CInsatsuWndModel::JobNameEditSpec() const
{
    // The editor shows both name fields as two lines; OnJobNameEditEnd splits them again at the
    // line break. Without a job there are two empty lines.
    return {kIdEditJobName, 72,
            header_ ? SjisFieldText(header_->koujiMei1) + "\r\n" + SjisFieldText(header_->koujiMei2) : std::string("\r\n"),
            true, false, true};
}

std::string CInsatsuWndModel::JobNameText() const
{
    return header_ ? SjisFieldText(header_->koujiMei1) + "\n" + SjisFieldText(header_->koujiMei2) : std::string();
}

void CInsatsuWndModel::OnJobNameEditEnd(const std::string& text)
{
    if (!header_) return;
    // Keeps the last name that was not empty for RestoreJobName. Saving an empty one would destroy
    // the only copy to go back to.
    if (header_->koujiMei1[0] != '\0') std::memcpy(savedName_, header_->koujiMei1, sizeof savedName_);
    std::string_view t(text);
    std::size_t nl = t.find('\n');
    // Without a line break find returns npos, and substr then takes the whole text as the first
    // name. "A\r\nB\r\nC" gives "A" and "B"; anything after the second line is dropped.
    std::string_view first = t.substr(0, nl);
    std::string_view second = nl == std::string_view::npos ? std::string_view() : t.substr(nl + 1);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    const std::size_t nl2 = second.find_first_of("\r\n");
    if (nl2 != std::string_view::npos) second = second.substr(0, nl2);
    std::memset(header_->koujiMei1, 0, sizeof header_->koujiMei1);
    std::memset(header_->koujiMei2, 0, sizeof header_->koujiMei2);
    CopySjisField(header_->koujiMei1, first);
    CopySjisField(header_->koujiMei2, second);
    if (parent_) {
        const auto code = static_cast<std::uint64_t>(header_->koujiCode);
        // The 64-bit job code travels as two halves, low first: 0x100000002 is passed as 2 and 1.
        parent_->OnJobNameEdited(static_cast<std::int32_t>(code & 0xffffffffu), static_cast<std::int32_t>(code >> 32));
    }
}

void CInsatsuWndModel::SetDescription(int k, bool body, const std::string& cp932)
{
    if (k < 0 || k >= 6) return;
    if (body)
        CopySjisField(kagami_.lines[k].body, cp932);
    else
        CopySjisField(kagami_.lines[k].title, cp932);
    // Each accepted change is written at once, without waiting for SaveKagamiRec.
    CKagamiNaiyouFile::Write(kagami_, InvoiceSide());
}

int CInsatsuWndModel::RestoreJobName()
{
    // Restores only into an emptied name, so a name typed since is never overwritten. The second
    // name line is not brought back, and 0 reports that nothing changed.
    if (!header_ || savedName_[0] == '\0' || header_->koujiMei1[0] != '\0') return 0;
    // Copies as many bytes as savedName_ holds, as the saving step does, so the two arrays have to
    // keep the same size.
    std::memcpy(header_->koujiMei1, savedName_, sizeof savedName_);
    TerminateSjisField(header_->koujiMei1);
    return 1;
}

std::string CInsatsuWndModel::KagamiTitle() const
{
    const int kind = DocKind();
    return Sjis(kind == 0 ? "見積書鏡項目" : kind == 1 ? "請求書鏡項目" : "鏡項目");
}
