// What the summary pane needs of the summary expense sheet (6005): the sheet itself is built with
// the expense sheets; until it is plugged in, a small stand-in below keeps the job's .SKH rows so
// that the summary can be built from them and nothing is lost on saving.
#pragma once

#include <QWidget>
#include <functional>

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
