// The job item pane (6006): one job item of the composition on one of the calculation sheets of
// the job's method, the item-level commands, the two total boxes and the item's options (.KEX).
// The sheets are reached through IKoumokuSheet (estimate/face/ui). Each method registers its three
// sheets (result, take-off, expenses) with the function that makes and wires them in one table
// (kMethodSheets): the labour-rated ones on the shared design and its adapter (SekisanMethod),
// the unit and composite result and pick-up sheets of their own, the expense sheets one design
// for every method. Without a job a stand-in that records what the pane asks of it takes each
// sheet's place; tests of the pane's own rules may ask for stand-ins in every place.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "estimate/KoujiKousei.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/sheet/JobSettings.h"
#include "estimate/face/ui/KoumokuSheet.h"
#include "estimate/face/ui/SekisanPanes.h"

class CPaneButton;
class QTimer;
class CHiroidashiSheet;
class CSekisanSheet;
class CTantaiSekisanSheet;
class CTantaiHiroidashiSheet;
class CKeihiHiroiSheet;
class CFukugouSekisanSheet;
class CFukugouHiroidashiSheet;
struct KoujiDirEntry;

// A stand-in sheet: shows its name and records the calls.
class CStandInKoumokuSheet : public QWidget, public IKoumokuSheet {
public:
    CStandInKoumokuSheet(const QString& name, int id, QWidget* parent);
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    bool Save() override
    {
        calls.push_back("Save");
        return true;
    }
    void MarkUnsaved() override { calls.push_back("MarkUnsaved"); }
    void SetDisplayMode(int mode) override;
    void SetRounding(int which, int value, bool changed) override;
    bool CheckOpen() override;
    bool HandleCommand(int id) override;
    int GridBottom() const override { return 120; }
    void SetItem(std::int32_t key) override;
    void LoadAndTotal(std::int32_t key) override { Record("LoadAndTotal", key); }
    void Rebuild() override { Record("Rebuild"); }
    void RebuildRows() override;
    void Recalc() override { Record("Recalc"); }
    void ApplyKurikaeshi() override { Record("ApplyKurikaeshi"); }
    void ApplyRoumuSettings() override { Record("ApplyRoumuSettings"); }
    void SetGoukeiRows() override { Record("SetGoukeiRows"); }
    void MergeTantaiRows() override { Record("MergeTantaiRows"); }
    void ApplyKouchin() override { Record("ApplyKouchin"); }
    void RefreshPricesAndTotal() override { Record("RefreshPricesAndTotal"); }
    void ImportFromFileSet() override { Record("ImportFromFileSet"); }
    void ShrinkBy(int pixels) override { Record("ShrinkBy", pixels); }
    void RestoreSize() override { Record("RestoreSize"); }
    void ApplyEnterAction() override { Record("ApplyEnterAction"); }

    std::vector<std::string> calls;
    bool opens = true;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Record(const std::string& operation, int value = 0);

    QString name_;
};

class CKoujiKoumokuPane : public QWidget, public IKoumokuPane {
    Q_OBJECT
public:
    using NotifySink = std::function<std::int64_t(const SekisanNotify&)>;
    enum class Sheets { Real, StandIns };
    // `openRecord` gives the composition's open-item record for a key (null when it has none).
    // Without a job there is nothing to open the real sheets on: stand-ins are made instead.
    CKoujiKoumokuPane(QWidget* parent, const SekisanShared& shared, NotifySink sink,
                      std::function<KoujiKouseiRec*(std::int32_t)> openRecord, Sheets sheets = Sheets::Real);

    ~CKoujiKoumokuPane() override;

    // IKoumokuPane
    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    int CheckState(int id) const override;
    void SetActive(bool active) override;
    std::vector<MenuEntry> Menu() const override;
    void Show(std::int32_t item) override;
    void LoadItem(std::int32_t key) override;
    bool SaveItem() override;
    void MarkUnsaved() override;
    void ClearItem() override;
    std::int32_t OpenItemKey() const override { return open_ ? open_->key : 0; }
    void SetFamily(int family) override { family_ = family; }
    void OnFamilyChanged(int family) override;
    unsigned char DisplayByte() const override { return option_.displayMode; }
    void GetRoumuBlock(unsigned char block[kRoumuBlockSize]) const override;
    void ApplyRoumuSettings(const unsigned char block[kRoumuBlockSize]) override;
    bool RecomputeRounding(std::int32_t key, KoumokuTotals& totals, std::optional<KoumokuTotals>& unitTotals) override;
    void RefreshGoukeiRows(std::int32_t key) override;
    bool RecomputeFukugou(std::int32_t key, const KouchinRec* table, int rows, KoumokuTotals& totals) override;
    void RestoreHeight() override;
    void ApplyCursorMovement() override;
    int ImportFromFileSet(const RenketuSource& source) override;

    // From the sheets.
    void OnBugakeTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, std::int64_t kousuu);
    void OnResultTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou);
    void OnEditState(int state);  // 20012: 0 an edit started, 1 it ended
    void OnTantaiMerge();         // 20123

    KoumokuState State() const { return state_; }
    bool Reduced() const { return reduced_; }
    const KoujiKoumokuOptionRec& Option() const { return option_; }
    CStandInKoumokuSheet* StandIn(KoumokuState state) const;
    IKoumokuSheet* SheetOf(KoumokuState state) const { return Sheet(state); }
    // The real sheets (null where a stand-in or nothing takes the place).
    CSekisanSheet* BugakeKekka() const { return kekka_; }
    CHiroidashiSheet* BugakeHiroi() const { return hiroi_; }
    CKeihiHiroiSheet* KeihiSheet(KoumokuState state) const;
    CPaneButton* Button(int id) const;
    QString Caption() const;
    QString TotalText(int box) const;  // 0 見積合計, 1 実行合計

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    IKoumokuSheet* Sheet(KoumokuState state) const;
    struct SheetSpec;
    struct MethodSheets;
    struct SheetPlace;
    static const MethodSheets kMethodSheets[3];  // by SekisanMethodKind
    void CreateSheets(Sheets sheets);
    // Each method's three sheets (result, take-off, expenses) made and wired.
    void MakeBugakeSheets(const SheetPlace& place, IKoumokuSheet* made[3]);
    void MakeTantaiSheets(const SheetPlace& place, IKoumokuSheet* made[3]);
    void MakeFukugouSheets(const SheetPlace& place, IKoumokuSheet* made[3]);
    CKeihiHiroiSheet* MakeKeihiSheet(CKeihiHiroiSheet* sheet, const SheetSpec& spec, const SheetPlace& place);
    void WireBugakeSheets(CKeihiHiroiSheet* keihi);
    void WireTantaiKekka(CTantaiHiroidashiSheet* hiroi, CKeihiHiroiSheet* keihi);
    void WireFukugouSheets(CFukugouSekisanSheet* result, CFukugouHiroidashiSheet* pick, CKeihiHiroiSheet* keihi);
    void WireJobSettings();
    // The composition's record of an item (the open one's own copy for the open item), null when
    // the composition has none.
    const KoujiKouseiRec* CompositionRecord(std::int32_t key) const;
    // The composition the view's composition pane holds (null: none).
    KoujiKousei* Composition() const;
    // The result tables read an item's repetition, labour-hours adjustment and accessory switches
    // from the record they hold.
    void BindRecord(const KoujiKouseiRec* rec);
    // Around a recompute of one item with the pane's sheets: the item's options and a copy of its
    // own record in; afterwards the open item's options and record back, and the sheets marked as
    // holding another item, so that the open item is loaded again before it is shown.
    void BeginRecompute(std::int32_t key);
    void EndRecompute();
    // The item's result of the job's own method (unit or composite) re-totalled from its files
    // with the job's steps and saved: its totals, the item's second pair; none in a labour-rated
    // job. The one place that tells the methods' recomputes apart.
    std::optional<KoumokuTotals> RecomputeOwnResult(std::int32_t key);
    void SetAnchors(int command);
    void RebuildTantai();
    void RefreshJobLinks();
    void CreateButtons();
    void Layout();
    void SetState(KoumokuState state);
    void Notify(int code, int value = 0, std::int64_t key = 0, const KurikaeshiBlock* kurikaeshi = nullptr);
    void ApplyOption();
    void Toggle(KoumokuCmd::Id command);
    void Kurikaeshi(bool fromMenu);
    void TankaHikaku();  // dialog 278
    QPoint MenuAnchor(int entry) const;
    void SetReduced(bool on);
    void SetRoundingByte(int which, int value);
    bool CadStillFound() const;
    int ImportSheet(KoumokuState state, const RenketuSource& source, KoujiDirEntry* directory);
    void ImportOptions(const RenketuSource& source);

    SekisanShared shared_;
    NotifySink sink_;
    std::function<KoujiKouseiRec*(std::int32_t)> openRecord_;
    int method_ = 0;
    int family_ = 0;
    KoumokuState state_ = KoumokuState::kNone;
    bool shown_ = false;
    bool active_ = true;
    bool editing_ = false;
    bool reduced_ = false;
    bool cadFound_ = false;  // at start-up: the CAD拾出 button exists only then
    int reducedBy_ = 0;
    KoujiKouseiRec* open_ = nullptr;
    std::int32_t loadedKey_ = 0;  // the item the sheets were loaded with
    bool putBack_ = false;        // the open item's last save was put back, its rows unsaved
    KoujiKoumokuOptionRec option_{};
    SekisanJobSettings jobSettings_;
    KoujiKouseiRec recomputed_{};         // the record of the item a recompute works on
    KoujiKoumokuOptionRec keptOption_{};  // the open item's options during a recompute
    KurikaeshiBlock pendingKurikaeshi_{};
    std::vector<std::pair<KoumokuState, IKoumokuSheet*>> sheets_;
    std::vector<std::pair<KoumokuState, CKeihiHiroiSheet*>> keihi_;  // the expense sheets
    CSekisanSheet* kekka_ = nullptr;
    CHiroidashiSheet* hiroi_ = nullptr;
    CTantaiSekisanSheet* tantaiKekka_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    QTimer* kurikaeshiTimer_ = nullptr;
    QRect sheetArea_;
    QRect boxes_[2];
};

IKoumokuPane* MakeKoujiKoumokuPane(QWidget* view, const SekisanShared& shared);
