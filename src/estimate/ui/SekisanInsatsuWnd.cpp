/*
 * Adapts the shared print window and preview to the estimate input view. What happens in either
 * window is packed into a SekisanNotify and passed to the notifier the view has set, and the
 * notifier's return value can travel back as the answer. The print window also serves composition
 * rows from a source the view supplies, while the preview shows the request it was last given.
 */
#include "estimate/ui/SekisanInsatsuWnd.h"

#include <cstring>

#include "estimate/SekisanJob.h"
#include "estimate/face/EstimateIds.h"
#include "ids/PrintingIds.h"
#include "printing/InsatsuMenu.h"
#include "estimate/print/KoumokuSource.h"
#include "printing/ui/InsatsuMenuSpec.h"

using namespace EstimateIds;

CSekisanInsatsuWnd::CSekisanInsatsuWnd(QWidget* parent, const SekisanShared& shared) : shared_(shared)
{
    SetOwner(this);
    // The header goes in by address, so the window works on the job's own record; without a job it
    // gets null.
    Create(parent, parent ? parent->rect() : QRect(), kInsatsuWnd, shared_.job ? &shared_.job->Header() : nullptr);
    hide();
}

// False means the id is not answered here and leaves enabled untouched; the view then decides by
// its own rules.
bool CSekisanInsatsuWnd::CommandState(int id, bool& enabled) const
{
    if (id == 31112 || id == 31119 || id == 32903 || id == 57670) {
        enabled = true;
        return true;
    }
    return false;
}

std::vector<MenuEntry> CSekisanInsatsuWnd::Menu() const { return InsatsuMenuSpec(InsatsuMenu222()); }

void CSekisanInsatsuWnd::Show(bool show, int displayMode)
{
    CInsatsuWnd::Show(show ? 1 : 0, displayMode, shared_.customer);
}

std::int64_t CSekisanInsatsuWnd::Notify(int code, std::int64_t key)
{
    if (!notifier_) return 0;
    SekisanNotify n = MakeNotify(kInsatsuWnd, code);
    n.key = key;
    return notifier_(n);
}

// The record is dropped here because the view fetches it through Request() when the notification
// arrives.
void CSekisanInsatsuWnd::OnPrintRequest(InsatsuShijiRec*) { Notify(kNotifyPrint); }
void CSekisanInsatsuWnd::OnPreviewRequest(InsatsuShijiRec*) { Notify(kNotifyPreview); }
void CSekisanInsatsuWnd::OnPrintEnd() { Notify(kNotifyPrintEnd); }

void CSekisanInsatsuWnd::OnJobNameEdited(std::int32_t low, std::int32_t high)
{
    // Low passes through uint32 first, or a negative value would sign-extend over the high half:
    // low -1 and high 2 give 0x00000002FFFFFFFF. The view ignores a key other than the open job's.
    const std::uint64_t key = static_cast<std::uint32_t>(low) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32);
    Notify(kNotifyJobDataChanged, static_cast<std::int64_t>(key));
}

int CSekisanInsatsuWnd::OnPrepare(int code) { return static_cast<int>(Notify(code)); }

int CSekisanInsatsuWnd::OnKoumokuRequest(const IKoujiKouseiSource** source)
{
    if (!source_) return 0;
    *source = this;
    return 1;
}

bool CSekisanInsatsuWnd::GetKoumoku(int row, KoumokuCheckEntry* out) const
{
    KoujiKouseiRec rec;
    // The order matters: rec is uninitialised until the source returns 1, so its key is tested
    // last. On false, out is unchanged.
    if (!source_ || source_->GetKoumoku(row, &rec) != 1 || rec.key == 0) return false;
    *out = KoumokuCheckEntry{};
    out->key = rec.key;
    std::memcpy(out->number, rec.number, sizeof out->number);
    std::memcpy(out->name, rec.name, sizeof out->name);
    // Text that fills the whole field loses its last byte to the terminator.
    out->number[sizeof out->number - 1] = '\0';
    out->name[sizeof out->name - 1] = '\0';
    out->kind = rec.kind == kKoujiKouseiKoumoku ? kKoumokuKindItem : 2;
    return true;
}

CSekisanPreviewWnd::CSekisanPreviewWnd(QWidget* parent)
{
    Create(this, parent, parent ? parent->rect() : QRect(), kPreviewWnd);
    // The print window's menu (印刷の終了, レイアウト編集, 原点補正 …) stays while the preview is shown.
    SetMainMenu(PrintingIds::kMenuInsatsu);
    connect(this, &CInsatsuPreviewWnd::printRequested, this, [this](InsatsuShijiRec*) {
        // The view takes the request from the preview (Request()).
        if (notifier_) notifier_(MakeNotify(kPreviewWnd, kNotifyPrint));
    });
    connect(this, &CInsatsuPreviewWnd::previewClosed, this, [this] {
        if (notifier_) notifier_(MakeNotify(kPreviewWnd, kNotifyPreviewEnd));
    });
    connect(this, &CInsatsuPreviewWnd::gentenHoseiChanged, this, [this](int form, int paper, int dx, int dy) {
        if (!notifier_) return;
        SekisanNotify n = MakeNotify(kPreviewWnd, kNotifyGentenHosei);
        // The order is form, paper, dx, dy; the view applies the offsets only if form and paper
        // match the current request.
        n.layout = {form, paper, dx, dy};
        notifier_(n);
    });
}

CSekisanPreviewWnd::~CSekisanPreviewWnd() { CInsatsuPreviewWnd::Show(0, nullptr); }

// Showing uses the request and name from the last SetRequest, so that call has to come first.
void CSekisanPreviewWnd::Show(bool show)
{
    if (show)
        CInsatsuPreviewWnd::Show(1, request_, jobName_);
    else
        CInsatsuPreviewWnd::Show(0, nullptr);
}

IInsatsuWnd* MakeSekisanInsatsuWnd(QWidget* view, const SekisanShared& shared)
{
    return new CSekisanInsatsuWnd(view, shared);
}

IPreviewWnd* MakeSekisanPreviewWnd(QWidget* view, const SekisanShared&) { return new CSekisanPreviewWnd(view); }
