// The document print window and the preview as children of the estimate input: the shared
// windows of the print forms, speaking the view's notifications.
#pragma once

#include "estimate/face/ui/SekisanPanes.h"
#include "estimate/print/InsatsuWndModel.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "estimate/print/ui/InsatsuWnd.h"

// The private bases are the window's own callback side: the constructor registers this object as
// the owner, and OnKoumokuRequest hands it out as the row source. The view sees only IInsatsuWnd.
class CSekisanInsatsuWnd : public CInsatsuWnd, public IInsatsuWnd, private IInsatsuWndParent, private IKoujiKouseiSource {
public:
    CSekisanInsatsuWnd(QWidget* parent, const SekisanShared& shared);

    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override { return OnCommand(id); }
    bool CommandState(int id, bool& enabled) const override;
    // A negative result means no answer here, and the view falls back to its own check state.
    int CheckState(int id) const override { return CommandCheckState(id); }
    void SetActive(bool active) override { CInsatsuWnd::SetActive(active ? 1 : 0); }
    std::vector<MenuEntry> Menu() const override;

    using CInsatsuWnd::Show;
    // Declaring this overload alone would hide the base class's Show, hence the using declaration
    // above it.
    void Show(bool show, int displayMode) override;
    void SetJishaIndex(int index) override { CInsatsuWnd::SetJishaIndex(index); }
    int GetJishaIndex() const override { return CInsatsuWnd::GetJishaIndex(); }
    // Set after construction; until then Notify returns 0 and the event is lost.
    void SetNotifier(SekisanNotifier notifier) override { notifier_ = std::move(notifier); }
    // The source is borrowed, not owned. With null, OnKoumokuRequest returns 0 and GetKoumoku
    // returns false.
    void SetKoumokuSource(const IKoumokuSource* source) override { source_ = source; }
    void ClearSelection() override { CInsatsuWnd::ClearSelection(); }
    // Points at the model's own record, not a copy; the view passes the same record to the range
    // dialog and the print state.
    InsatsuShijiRec* Request() override { return &Model().Request(); }
    int LookupKeyValue(std::int32_t key) const override { return CInsatsuWnd::LookupKeyValue(key); }
    // The cast is needed to call Model() from a const method; the result points into the live
    // model.
    const KagamiRec* Cover() const override { return &const_cast<CSekisanInsatsuWnd*>(this)->Model().Kagami(); }
    // Nonzero makes the view hide the navigator during printing and keep it hidden when the layout
    // editor closes.
    int FullSize() const override { return SmallScreen(); }
    bool SaveCover() override { return CInsatsuWnd::SaveCover(); }

private:
    void OnPrintRequest(InsatsuShijiRec* request) override;
    void OnPreviewRequest(InsatsuShijiRec* request) override;
    void OnPrintEnd() override;
    void OnJobNameEdited(std::int32_t low, std::int32_t high) override;
    int OnPrepare(int code) override;
    int OnKoumokuRequest(const IKoujiKouseiSource** source) override;
    bool GetKoumoku(int row, KoumokuCheckEntry* out) const override;
    std::int64_t Notify(int code, std::int64_t key = 0);

    // The struct is copied, but its pointers still lead to the view's live job, options and
    // customer.
    SekisanShared shared_;
    SekisanNotifier notifier_;
    const IKoumokuSource* source_ = nullptr;
};

// Registers itself with the base as print owner at creation, when the view's real owner is not
// known yet, and forwards each printing callback to owner_. The real owner can therefore be set,
// replaced or removed without recreating the window.
class CSekisanPreviewWnd : public CInsatsuPreviewWnd, public IPreviewWnd, private IPrintOwner {
public:
    explicit CSekisanPreviewWnd(QWidget* parent);
    // Ends a running preview while this object, its own print owner, is still whole.
    ~CSekisanPreviewWnd() override;

    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override { return OnCommand(id); }
    void SetActive(bool active) override { CInsatsuPreviewWnd::SetActive(active); }
    std::vector<MenuEntry> Menu() const override { return MenuSpec(); }

    using CInsatsuPreviewWnd::Show;
    void Show(bool show) override;
    void SetNotifier(SekisanNotifier notifier) override { notifier_ = std::move(notifier); }
    // The owner is borrowed. The view resets it to null in its destructor, because its print state
    // is destroyed before this child widget; the forwarders then do nothing.
    void SetPrintOwner(IPrintOwner* owner) override { owner_ = owner; }
    // Keeps the request by pointer but the name by copy, so the record has to stay alive while it
    // may be shown. Nothing is redrawn until the next Show(true).
    void SetRequest(InsatsuShijiRec* request, const std::string& jobName) override
    {
        request_ = request;
        jobName_ = jobName;
    }
    bool IsForm(int form, int paper) const override { return CInsatsuPreviewWnd::IsForm(form, paper); }
    bool ShowsLayout(int form, int paper) const override { return CInsatsuPreviewWnd::ShowsLayout(form, paper); }
    void Redraw() override { CInsatsuPreviewWnd::Redraw(); }

private:
    // The preview draws through the owner the view gives it later.
    bool OnPreparePrinting(CPrintInfo& info) override { return owner_ && owner_->OnPreparePrinting(info); }
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override
    {
        if (owner_) owner_->OnBeginPrinting(device, info);
    }
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override
    {
        if (owner_) owner_->OnPrepareDC(device, info);
    }
    void OnPrint(IFormDevice& device, CPrintInfo& info) override
    {
        if (owner_) owner_->OnPrint(device, info);
    }
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override
    {
        if (owner_) owner_->OnEndPrinting(device, info);
    }
    // Without an owner there are 0 pages, in line with OnPreparePrinting, which then returns
    // false.
    unsigned GetPageCount() const override { return owner_ ? owner_->GetPageCount() : 0; }
    void OnPrintJobDone() override
    {
        if (owner_) owner_->OnPrintJobDone();
    }

    SekisanNotifier notifier_;
    IPrintOwner* owner_ = nullptr;
    InsatsuShijiRec* request_ = nullptr;
    std::string jobName_;
};

IInsatsuWnd* MakeSekisanInsatsuWnd(QWidget* view, const SekisanShared& shared);
// Takes the same parameters as the maker above, though the preview does not use shared: its
// request, owner and notifier arrive through the setters.
IPreviewWnd* MakeSekisanPreviewWnd(QWidget* view, const SekisanShared& shared);
