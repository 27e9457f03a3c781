// The one-off print window "単票印刷" (2301): the document print window's panels over the one-off
// rules (CTanpyouInsatsuWndModel), with menu 350, speaking the one-off view's notifications.
#pragma once

#include "estimate/print/ui/InsatsuWnd.h"
#include "oneoff/TanpyouInsatsuWndModel.h"
#include "oneoff/ui/TanpyouChildren.h"

class CTanpyouInsatsuWnd : public CInsatsuWnd, public ITanpyouInsatsuWnd, private IInsatsuWndParent {
    Q_OBJECT
public:
    explicit CTanpyouInsatsuWnd(QWidget* parent);

    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override { return OnCommand(id); }
    bool CommandState(int id, bool& enabled) const override;
    void SetActive(bool active) override { CInsatsuWnd::SetActive(active ? 1 : 0); }
    std::vector<MenuEntry> Menu() const override { return MenuSpec(); }
    void SetNotifier(TanpyouNotifier notifier) override { notifier_ = std::move(notifier); }
    bool SaveCover() override { return CInsatsuWnd::SaveCover(); }

    using CInsatsuWnd::Show;
    void Show(bool show, TanpyouJouhouRec* header, TokuisakiRec* customer, int jishaIndex) override;
    bool RunPrintRangeDialog(InsatsuShijiRec* request) override;
    bool RestoreJobName() override { return CInsatsuWnd::RestoreJobName() != 0; }
    int GetJishaIndex() const override { return CInsatsuWnd::GetJishaIndex(); }
    const KagamiRec* Cover() const override { return &tmodel_->Kagami(); }
    void SetMainMenu() override { CInsatsuWnd::SetMainMenu(); }
    // Keeps the size it was made with (its grid is laid out for it) and centres it in the area.
    void Place(const QRect& area) override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    CTanpyouInsatsuWndModel& TanpyouModel() { return *tmodel_; }

protected:
    std::vector<InsatsuOptionDef> OptionDefs() const override;
    std::vector<InsatsuButtonDef> ButtonDefs() const override;
    int OptionCells() const override { return kOptionCellCount; }
    void AdjustLayout(InsatsuLayout& layout) const override;
    // Wider than 800 pixels its natural size centred in the area, else the area less a pixel.
    PxRect WindowRect(int desktopWidth, const PxRect& area, int parentW, int parentH) const override;

private:
    void OnPrintRequest(InsatsuShijiRec* request) override;
    void OnPreviewRequest(InsatsuShijiRec* request) override;
    void OnPrintEnd() override;
    void OnJobNameEdited(std::int32_t low, std::int32_t high) override;
    std::int64_t Notify(int code, InsatsuShijiRec* request = nullptr, std::int64_t key = 0);

    CTanpyouInsatsuWndModel* tmodel_ = nullptr;
    TanpyouNotifier notifier_;
};
