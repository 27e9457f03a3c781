// What the summary pane needs of the summary expense sheet (6005): the real sheet on the pane
// (CSoukatuKeihiPaneSheet), and a small read-only stand-in for tests that put rows in by hand.
#pragma once

#include <QWidget>
#include <functional>

#include "estimate/keihi/ui/KeihiSheets.h"
#include "estimate/soukatu/SoukatuSekisan.h"

class CSpreadSheet;
struct KoujiJouhouRec;

class ISoukatuKeihiSheet : public ISoukatuKeihiSource {
public:
    static constexpr int kId = 6005;
    virtual QWidget* Widget() = 0;
    // Shows or hides it (a cell edit in progress is committed first).
    virtual void ShowSheet(bool show) = 0;
    // The job's flat .SKH: rows 1 … 50 by their row numbers; Save writes only when changed.
    virtual bool Load(const KoujiJouhouRec& header) = 0;
    virtual bool Save(const KoujiJouhouRec& header) = 0;
    // The rows as not yet saved, so that the next Save writes them.
    virtual void MarkUnsaved() = 0;
    virtual bool HandleCommand(int /*id*/) { return false; }
    virtual bool CommandState(int /*id*/, bool& /*enabled*/) const { return false; }
    virtual void ApplyCursorMovement() {}
    // The sheet's reports to the pane: 20012 (0 an edit begins, 1 it ends), 20051 (rows changed).
    std::function<void(int code, int value)> notify;
};

// The stand-in: keeps the rows of .SKH and shows them read-only.
class CSoukatuKeihiStandIn : public QWidget, public ISoukatuKeihiSheet {
    Q_OBJECT
public:
    explicit CSoukatuKeihiStandIn(QWidget* parent);

    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override { setVisible(show); }
    bool Load(const KoujiJouhouRec& header) override;
    bool Save(const KoujiJouhouRec& header) override;
    void MarkUnsaved() override { changed_ = true; }
    bool GetRow(int n, KeihiHiroiRec& out) const override;

    // A row put in by hand (tests, and the list clicks of the real sheet): changed, reported.
    void SetRow(int n, const KeihiHiroiRec& row);
    bool Changed() const { return changed_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowRows();

    KeihiHiroiRec rows_[kKeihiHiroiRows] = {};
    CSpreadSheet* grid_ = nullptr;
    bool changed_ = false;
};

// The summary expense sheet as the pane sees it: the job's .SKH rows, picked from the expense
// lists and typed, each change rebuilding the summary (20051), each cell edit locking the pane's
// buttons (20012). The sheet reads the file named by the header it was created with.
class CSoukatuKeihiPaneSheet : public CSoukatuKeihiSheet, public ISoukatuKeihiSheet {
public:
    // Created hidden at once in `parent` with the job's header (kept for the sheet's life).
    CSoukatuKeihiPaneSheet(QWidget* parent, const KoujiJouhouRec* header);

    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override { CSoukatuKeihiSheet::ShowSheet(show); }
    using CKeihiHiroiSheet::Load;
    using CKeihiHiroiSheet::Save;
    bool Load(const KoujiJouhouRec& header) override;
    bool Save(const KoujiJouhouRec& header) override;
    void MarkUnsaved() override { CSoukatuKeihiSheet::MarkUnsaved(); }
    bool GetRow(int n, KeihiHiroiRec& out) const override { return CSoukatuKeihiSheet::GetRow(n, out); }
    bool HandleCommand(int id) override { return CSoukatuKeihiSheet::HandleCommand(id); }
    bool CommandState(int id, bool& enabled) const override;
    void ApplyCursorMovement() override { ApplyEnterAction(); }
};
