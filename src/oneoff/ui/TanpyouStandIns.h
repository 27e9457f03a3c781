// Stand-ins for the windows of the one-off work area whose own windows come later: each shows its
// name, puts up the menu of its mode with the commands that already work, and records the calls the
// view makes, so that the modes and the routing can be seen (and checked) before the real windows.
#pragma once

#include <string>

#include "common/KagamiRec.h"
#include "customers/TokuisakiDb.h"
#include "estimate/ui/SekisanStandIns.h"
#include "oneoff/TanpyouJouhou.h"
#include "oneoff/ui/TanpyouChildren.h"

// Like the classes below, it joins two bases: StandInWidget supplies the widget and the call log,
// the interface supplies the calls the view makes. Widget() returns the object itself, so both
// sides refer to one window with one lifetime.
class StandInTanpyouKanriPane : public StandInWidget, public ITanpyouKanriPane {
public:
    explicit StandInTanpyouKanriPane(QWidget* parent);
    QWidget* Widget() override { return this; }
    std::vector<MenuEntry> Menu() const override;
    void Show(bool show) override;
    void UpdateCurrentSlip(const TanpyouDaityouRec& row) override;
};

class StandInTanpyouShuukeiWnd : public StandInWidget, public ITanpyouShuukeiWnd {
public:
    explicit StandInTanpyouShuukeiWnd(QWidget* parent);
    QWidget* Widget() override { return this; }
    std::vector<MenuEntry> Menu() const override;
    void Show(bool show) override;
    // There is no grid to set up, so the call is only logged.
    void ApplyEnterMove() override { Record("ApplyEnterMove"); }
    int GetRowsPerPage(int paper) const override;
    int GetCount() const override { return count; }
    // Draws nothing and leaves no entry in the log.
    void PrintPage(IFormDevice&, const CPrintInfo*, const TanpyouPageRec&, const PageOptions&) override {}

    // Set from outside to simulate a list length; with 29 rows on A4, a count of 30 needs a second
    // page.
    int count = 0;
};

// Keeps none of the values it is given; they can be seen in the log alone.
class StandInTanpyouGoukeiBar : public StandInWidget, public ITanpyouGoukeiBar {
public:
    explicit StandInTanpyouGoukeiBar(QWidget* parent);
    QWidget* Widget() override { return this; }
    void SetHeader(const TanpyouJouhouRec* header) override;
    void SetTotals(std::int64_t sale, std::int64_t cost) override;
    void SetTitle(const TanpyouJouhouRec* header) override;
};

class StandInTanpyouNyuuryokuWnd : public StandInWidget, public ITanpyouNyuuryokuWnd {
public:
    explicit StandInTanpyouNyuuryokuWnd(QWidget* parent);
    QWidget* Widget() override { return this; }
    std::vector<MenuEntry> Menu() const override;
    void SetSide(int side) override;
    void ShowDocument(bool show, const TanpyouDaityouRec* row) override;
    // Hands out the member itself, so changes by the caller stay in this window until ShowDocument
    // reads another header over them.
    TanpyouJouhouRec* Header() override { return &header; }
    const TokuisakiRec* Customer() const override { return &customer; }
    int JishaIndex() const override { return jisha; }
    void SetJishaIndex(int index) override;
    // Answers with a plain field that no method here updates; it stays 0 until it is set from
    // outside.
    int GetLastUsedRow() const override { return lastRow; }
    void MarkHeaderChanged() override { Record("MarkHeaderChanged"); }
    void SetPrintResult(std::int64_t sale, std::int64_t cost, PackedDate date) override;
    void ApplyEnterMove() override { Record("ApplyEnterMove"); }
    // Must be set before ShowDocument, which otherwise reads the header without telling the view.
    void SetNotifier(TanpyouNotifier notifier) override { notifier_ = std::move(notifier); }

    TanpyouJouhouRec header{};
    // Starts zeroed and is not filled by ShowDocument, so opening a document does not change the
    // customer.
    TokuisakiRec customer{};
    int jisha = 0;
    int lastRow = 0;
    int side = 0;

private:
    TanpyouNotifier notifier_;
};

class StandInTanpyouInsatsuWnd : public StandInWidget, public ITanpyouInsatsuWnd {
public:
    explicit StandInTanpyouInsatsuWnd(QWidget* parent);
    QWidget* Widget() override { return this; }
    std::vector<MenuEntry> Menu() const override;
    void Show(bool show, TanpyouJouhouRec* header, TokuisakiRec* customer, int jishaIndex) override;
    bool RunPrintRangeDialog(InsatsuShijiRec* request) override;
    bool RestoreJobName() override;
    int GetJishaIndex() const override { return jisha; }
    // The pointer refers to the member below and is valid as long as this window exists.
    const KagamiRec* Cover() const override { return &cover; }
    void SetMainMenu() override { Record("SetMainMenu"); }

    KagamiRec cover{};
    int jisha = 0;
    bool rangeAnswer = true;     // what the range dialog answers (tests)
    bool useRangeDialog = true;  // false: the answer above, no dialog
    // What RestoreJobName answers.
    bool jobNameChanged = false;
};
