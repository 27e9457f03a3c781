// Stand-ins for the children of the estimate input whose own windows come later: each shows its
// name on the work area and records the calls the view makes, so that the routing can be seen
// (and checked) before the real pane exists.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "estimate/face/ui/SekisanPanes.h"

// Common base of the panes: a widget that paints its name and keeps the call log. It derives from
// QWidget alone, so each pane can add its interface as a second base.
class StandInWidget : public QWidget {
public:
    StandInWidget(const QString& name, QWidget* parent);
    // Oldest call first. Nothing here empties it, so counts run over the widget's whole life
    // unless the holder clears it.
    std::vector<std::string> calls;
    // Takes the string by value and moves it in, so a literal or a freshly built line is not
    // copied again.
    void Record(std::string call) { calls.push_back(std::move(call)); }
    int Count(const std::string& call) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString name_;
};

// Works on rows filled from outside: selection and lookups read them, and SetItemTotals writes
// amounts back into them.
class StandInKouseiPane : public StandInWidget, public IKouseiPane {
public:
    explicit StandInKouseiPane(QWidget* parent);
    // Gives holders of the interface pointer the widget side of the same object without a cast.
    QWidget* Widget() override { return this; }
    void Show(std::int32_t item) override;
    // Always reports success, so this pane never stops a save that halts at the first failure.
    bool Save() override { Record("Save"); return true; }
    bool SelectKoumoku(std::int32_t key) override;
    KoumokuInfo GetKoumoku(int index) const override;
    KoumokuInfo CurrentKoumoku() const override;
    void StoreBugakeTotals(int index, const KoumokuTotals& totals) override;
    void StoreFukugouTotals(int index, const KoumokuTotals& totals) override;
    void SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count) override;
    void Relay(const SekisanNotify& notify) override;
    void ApplyCursorMovement() override { Record("ApplyCursorMovement"); }

    std::map<int, KoumokuInfo> rows;  // by row index 1 … 1000
    // Holds a row's key, not its index in the map; a successful SelectKoumoku sets it.
    std::int32_t current = 0;
};

// Keeps no figures of its own: the totals and flags it is given end up only in the log or are
// dropped.
class StandInSoukatuPane : public StandInWidget, public ISoukatuPane {
public:
    explicit StandInSoukatuPane(QWidget* parent);
    QWidget* Widget() override { return this; }
    void Show(std::int32_t item) override;
    void Load() override { Record("Load"); }
    bool Save() override
    {
        Record("Save");
        return true;
    }
    void MarkUnsaved() override { Record("MarkUnsaved"); }
    void Recompute() override { Record("Recompute"); }
    void ChangeKeisanFlag(int displayMode) override;
    void SetChokusetsuKoujihi(int on) override;
    void SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count) override;
    void Relay(const SekisanNotify& notify) override;
    void ApplyCursorMovement() override { Record("ApplyCursorMovement"); }
};

// Tracks one open item through openKey, which Show and LoadItem set and ClearItem returns to 0.
class StandInKoumokuPane : public StandInWidget, public IKoumokuPane {
public:
    explicit StandInKoumokuPane(QWidget* parent);
    QWidget* Widget() override { return this; }
    void Show(std::int32_t item) override;
    void LoadItem(std::int32_t key) override;
    // Leaves openKey alone, so the item stays open after saving.
    bool SaveItem() override { Record("SaveItem"); return true; }
    void MarkUnsaved() override { Record("MarkUnsaved"); }
    void ClearItem() override;
    std::int32_t OpenItemKey() const override { return openKey; }
    void SetFamily(int displayMode) override;
    void OnFamilyChanged(int displayMode) override;
    // Returns the public field as it stands; SetFamily and OnFamilyChanged only log and do not
    // change it.
    unsigned char DisplayByte() const override { return displayByte; }
    void GetRoumuBlock(unsigned char block[kRoumuBlockSize]) const override;
    void ApplyRoumuSettings(const unsigned char block[kRoumuBlockSize]) override;
    bool RecomputeRounding(std::int32_t key, KoumokuTotals& totals, std::optional<KoumokuTotals>& unitTotals) override;
    void RefreshGoukeiRows(std::int32_t key) override;
    bool RecomputeFukugou(std::int32_t key, const KouchinRec* table, int rows, KoumokuTotals& totals) override;
    void RestoreHeight() override { Record("RestoreHeight"); }
    void ApplyCursorMovement() override { Record("ApplyCursorMovement"); }

    std::int32_t openKey = 0;
    unsigned char displayByte = 0;
    // Starts zero-filled, so GetRoumuBlock gives defined bytes even before the first
    // ApplyRoumuSettings.
    unsigned char roumu[kRoumuBlockSize] = {};
    // Starts at -1 to tell "never called" from a call with an empty table, which leaves 0.
    int fukugouTableRows = -1;  // rows of the last labour-rate table given
};

// Visibility follows the flag given to Show; the display mode is only logged.
class StandInInsatsuWnd : public StandInWidget, public IInsatsuWnd {
public:
    explicit StandInInsatsuWnd(QWidget* parent);
    QWidget* Widget() override { return this; }
    void Show(bool show, int displayMode) override;
    void SetJishaIndex(int index) override;
    int GetJishaIndex() const override { return jisha; }
    // Changed by SetJishaIndex without a range check and read back unchanged, with 0 until then.
    int jisha = 0;
};

// Keeps nothing but its visibility and the log.
class StandInPreviewWnd : public StandInWidget, public IPreviewWnd {
public:
    explicit StandInPreviewWnd(QWidget* parent);
    QWidget* Widget() override { return this; }
    void Show(bool show) override;
};
