// The material detail pane as the material work area hosts it: the pane itself with the face
// the view asks of its third level.
#pragma once

#include "materials/bugake/ui/BugakeZaiShousaiPane.h"
#include "materials/bugake/ui/ShousaiPaneHost.h"

// Joins the pane and the host interface in one object, so the view can hold an IShousaiPaneHost
// pointer while Qt sees an ordinary widget. The pane base comes first because moc requires the
// QObject-derived class to lead the list of bases.
class CShousaiPaneHostPane : public CBugakeZaiShousaiPane, public IShousaiPaneHost {
public:
    CShousaiPaneHostPane();

    QWidget* Widget() override { return this; }
    bool Create(int id, QWidget* parent, const QRect& area) override;
    void SetMaterialTable(unsigned kind, int division) override;
    void ShowPane(bool show, const ZairyouChuubunruiRec* middle) override;
    bool SaveRows() override;
    void SetActive(bool active) override;
    void ApplyEnterMove() override;
    bool OnCommand(int id) override { return CBugakeZaiShousaiPane::OnCommand(id); }
    bool IsCommandEnabled(int id) const override { return CBugakeZaiShousaiPane::IsCommandEnabled(id); }
    std::vector<MenuEntry> MenuSpec() const override { return CBugakeZaiShousaiPane::MenuSpec(); }

    // The pointer leads into the pane's own row storage; the caller does not own it and must not
    // free it.
    const ZairyouShousaiRec* GetRows() const override { return CBugakeZaiShousaiPane::GetRows().data(); }
    // Returns a reference into the pane's row holder, so it is valid no longer than the pane
    // itself.
    const ZairyouChuubunruiRec& CurrentMiddle() const override { return Rows().Middle(); }
    int GetSelectedFirstRow() const override { return CBugakeZaiShousaiPane::GetSelectedFirstRow(); }
    int GetSelectedLastRow() const override { return CBugakeZaiShousaiPane::GetSelectedLastRow(); }
    bool HasRowSelection() const override;
};
