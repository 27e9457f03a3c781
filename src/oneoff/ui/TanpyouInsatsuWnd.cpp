/*
 * Puts the one-off rules behind the shared print window: it supplies the option and button tables,
 * adjusts the layout, and turns the base's print, preview, end and job-name events into one
 * notification record for the owner. The constructor hands the base its model and keeps a typed
 * pointer to that same object. Showing gives the model its document before the base window
 * appears, and hiding takes it away after the base has hidden. Commands not decided here go on to
 * the base.
 */
#include "oneoff/ui/TanpyouInsatsuWnd.h"

#include <QComboBox>
#include <algorithm>

#include "ids/PrintingIds.h"
#include "platform/ui/Help.h"
#include "printing/InsatsuMenu.h"
#include "printing/ui/InsatsuHaniDlg.h"
#include "printing/ui/InsatsuMenuSpec.h"

namespace {

constexpr int kHelpGuide = 72603;
constexpr int kHelpPrinting = 72604;

}  // namespace

CTanpyouInsatsuWnd::CTanpyouInsatsuWnd(QWidget* parent) : CInsatsuWnd(std::make_unique<CTanpyouInsatsuWndModel>())
{
    // The cast relies on Model() returning the object passed to the base in the initialiser list;
    // a different model type there would make this pointer invalid.
    tmodel_ = static_cast<CTanpyouInsatsuWndModel*>(&Model());
    SetOwner(this);
    Create(parent, parent ? parent->rect() : QRect(), kTanpyouInsatsuWndId, nullptr);
    SetTitleText(QStringLiteral("印刷"));
    hide();
}

std::vector<InsatsuOptionDef> CTanpyouInsatsuWnd::OptionDefs() const
{
    return {
        {kIdA4, "Ａ４", true, 2},
        {kIdB5, "Ｂ５", true, 3},
        {kIdKaku2, "角２封筒", true, 6},
        {kIdKaku3, "角３封筒", true, 7},
        {kIdChou3, "長３封筒", true, 8},
        {kIdNoZaichuu, "在中を印刷しない", false, 10},
        {kIdNoAmounts, "金額を印字しない", false, 11},
        {kIdCompanyOnBack, "自社情報を裏に印刷", false, 12},
        {kIdNoDate, "日付欄を印刷しない", false, 14},
        {kIdNoRemarks, "備考欄を印刷しない", false, 15},
        {kIdNoNumber, "No.を印字しない", false, 16},
        {kIdSymbols, "シンボルを印字する", false, 17},
        {kIdFileCopy, "控えを印刷する", false, 18},
        {kIdNoUnderline, "備考１～６の下線無し", false, 19},
    };
}

std::vector<InsatsuButtonDef> CTanpyouInsatsuWnd::ButtonDefs() const
{
    return {
        {kIdShuuryou, "印刷終了", "元の画面に戻る", 0},
        {kIdKaishi, "印刷開始", "選択した書式を印刷する", 1},
        {kIdPreview, "ﾌﾟﾚﾋﾞｭｰ", "選択した書式の印刷内容を画面で確認", 2},
        {kIdGenten, "原点補正", "印刷位置（原点）を調節する", 3},
    };
}

void CTanpyouInsatsuWnd::AdjustLayout(InsatsuLayout& layout) const
{
    // Four buttons: 原点補正 takes the fourth slot at a button's width, the own company follows.
    PxRect& genten = layout.buttons[3];
    // Must be taken before the width is overwritten. If the slot were 120 wide and a button 90,
    // the spare 30 is how far the company label and combo move left.
    const int spare = genten.w - layout.buttons[4].w;
    genten.w = layout.buttons[4].w;
    layout.jishaLabel.x -= spare;
    layout.jishaCombo.x -= spare;
}

PxRect CTanpyouInsatsuWnd::WindowRect(int desktopWidth, const PxRect& area, int parentW, int parentH) const
{
    // A small desktop gets the whole area less a pixel: 800 by 600 gives 799 by 599. Above 800 the
    // base is told of at least 1024 pixels, so a 900-pixel desktop is laid out as one of 1024.
    if (desktopWidth <= 800) return {area.x, area.y, area.w - 1, area.h - 1};
    // The natural size, as the document print window has it on a wide desktop.
    return CInsatsuWnd::WindowRect(std::max(desktopWidth, 1024), area, parentW, parentH);
}

void CTanpyouInsatsuWnd::Show(bool show, TanpyouJouhouRec* header, TokuisakiRec* customer, int jishaIndex)
{
    if (!IsCreated()) return;
    if (show) {
        // The document goes in first, so anything the base reads from the model while showing
        // belongs to this header.
        tmodel_->SetDocument(header);
        CInsatsuWnd::Show(1, 0, customer);
        // Only 0 and 1 select a company; another index leaves the combo as the base's Show set it.
        if ((jishaIndex == 0 || jishaIndex == 1) && JishaCombo()) JishaCombo()->setCurrentIndex(jishaIndex);
        update();
    } else {
        CInsatsuWnd::Show(0, 0, nullptr);
        // The header belongs to the input sheet, which may load another document next.
        tmodel_->SetDocument(nullptr);
    }
}

void CTanpyouInsatsuWnd::Place(const QRect& area)
{
    // The outer maximum keeps the top left corner inside the area when the window is larger than
    // it. An 800-pixel window in a 700-pixel area at 0 would centre at -50, so it goes to 0.
    move(std::max(area.x(), area.x() + (area.width() - width()) / 2), std::max(area.y(), area.y() + (area.height() - height()) / 2));
}

bool CTanpyouInsatsuWnd::RunPrintRangeDialog(InsatsuShijiRec* request)
{
    if (!request || !RunInsatsuHaniDlg(request, this)) return false;
    // Range 0 means all pages and is turned into explicit limits, so the request always leaves
    // here with a first and last page for that choice.
    if (request->pageRange == 0) {
        request->firstPage = 1;
        request->lastPage = kTanpyouAllPagesLast;
    }
    return true;
}

bool CTanpyouInsatsuWnd::CommandState(int id, bool& enabled) const
{
    // The return value says whether the command is known here; when it is false, `enabled` is left
    // untouched.
    if (id == PrintingIds::kCmdGentenHosei || id == PrintingIds::kCmdUsersGuide2 || id == PrintingIds::kCmdHelpIndex) {
        enabled = true;
        return true;
    }
    return false;
}

std::vector<MenuEntry> CTanpyouInsatsuWnd::MenuSpec() const
{
    return IsMainMenuSet() ? InsatsuMenuSpec(InsatsuMenu350()) : std::vector<MenuEntry>{};
}

bool CTanpyouInsatsuWnd::OnCommand(int id)
{
    switch (id) {
    case PrintingIds::kCmdUsersGuide2: OpenHelp(kHelpGuide); return true;
    case PrintingIds::kCmdHelpIndex: OpenHelp(kHelpPrinting); return true;
    // Menu 222's own commands are not on menu 350.
    case PrintingIds::kCmdKoumutenKeishiki:
    // Returning false here, instead of falling to the default, keeps the base from carrying these
    // commands out.
    case PrintingIds::kCmdUsersGuide: return false;
    default: return CInsatsuWnd::OnCommand(id);
    }
}

std::int64_t CTanpyouInsatsuWnd::Notify(int code, InsatsuShijiRec* request, std::int64_t key)
{
    // With no notifier set the event is dropped and 0 returned. The request is passed on as the
    // caller's pointer, not copied.
    if (!notifier_) return 0;
    TanpyouNotify n;
    n.id = kTanpyouInsatsuWndId;
    n.code = code;
    n.request = request;
    n.key = key;
    return notifier_(n);
}

void CTanpyouInsatsuWnd::OnPrintRequest(InsatsuShijiRec* request) { Notify(kTanpyouNotifyPrint, request); }
void CTanpyouInsatsuWnd::OnPreviewRequest(InsatsuShijiRec* request) { Notify(kTanpyouNotifyPreview, request); }
void CTanpyouInsatsuWnd::OnPrintEnd() { Notify(kTanpyouNotifyPrintEnd); }

void CTanpyouInsatsuWnd::OnJobNameEdited(std::int32_t low, std::int32_t high)
{
    // Each half goes through an unsigned 32-bit type first, so a negative low half is not
    // sign-extended over the high one: low -1 and high 1 give 0x1FFFFFFFF.
    const std::uint64_t key = static_cast<std::uint32_t>(low) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32);
    Notify(kTanpyouNotifyJobName, nullptr, static_cast<std::int64_t>(key));
}
