// A result sheet as the job item pane hosts it: what every method's result sheet answers the pane
// the same way, from the frame it is drawn on.
#pragma once

#include <QPoint>

#include "estimate/face/ui/KoumokuSheet.h"
#include "estimate/sheet/ui/KekkaSheetFrame.h"

class CKekkaKoumokuSheet : public CKekkaSheetFrame, public IKoumokuSheet {
public:
    QWidget* Widget() override { return this; }
    bool CheckOpen() override { return true; }
    bool HandleCommand(int id) override { return DispatchCommand(id); }
    int GridBottom() const override { return FrameGridBottom(); }
    void RestoreSize() override { FrameRestoreSize(); }
    void ApplyEnterAction() override { FrameApplyEnterAction(); }
    bool CommandEnabled(int id, bool& enabled) const override
    {
        enabled = IsCommandEnabled(id);
        return true;
    }
    void SetDialogAnchors(const QPoint& settings, const QPoint& edit, const QPoint& button) override
    {
        settingsAnchor = settings;
        editAnchor = edit;
        buttonAnchor = button;
    }

protected:
    using CKekkaSheetFrame::CKekkaSheetFrame;
};
