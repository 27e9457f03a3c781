// The one-off manager (work area 4, manager mode): the ledgers as folder pictures on the left, the
// documents of the chosen ledger, fiscal year and side as cards on the right, the ten buttons above
// them and menu 125, and every ledger and document operation behind them.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "common/KanriBangouFile.h"
#include "oneoff/TanpyouKanri.h"
#include "oneoff/ui/TanpyouChildren.h"

class CPaneButton;
class CShubetuCombo;
class CUpDownCtrl;
class QLineEdit;
class QScrollBar;

class CTanpyouKanriPane : public QWidget, public ITanpyouKanriPane {
    Q_OBJECT
public:
    static constexpr int kLedgerSlots = 100;
    static constexpr int kSlipSlots = 500;

    explicit CTanpyouKanriPane(QWidget* parent);
    // Writes the fiscal year and the number store.
    ~CTanpyouKanriPane() override;

    // ITanpyouChild / ITanpyouKanriPane
    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    std::vector<MenuEntry> Menu() const override;
    void SetNotifier(TanpyouNotifier notifier) override { notifier_ = std::move(notifier); }
    void Show(bool show) override;
    void UpdateCurrentSlip(const TanpyouDaityouRec& row) override;
    QRect AreaIn(const QRect& view) const override { return PaneRect(view.size()); }

    // The pane's place in a parent of that size.
    static QRect PaneRect(const QSize& parent);

    // Lists and state.
    void LoadLedgers();
    void LoadSlips();
    void ResetLists();
    void ReloadSlips();
    // 32984-32987, 31107, 31108: the backup and restore wizard on one-off data.
    void RunHokanWizard(int id);
    void UpdateButtons();
    int HitTestLedger(const QPoint& p) const;
    int HitTestSlip(const QPoint& p) const;
    bool IsLedgerVisible(int index) const;
    bool IsSlipVisible(int index) const;
    void SelectLedger(int index);
    void SetNendo(int year);
    void SetSide(int side);

    // Operations (dialogs at `at`, global pixels; a null point is the dialog's own place).
    void NewLedger(const QPoint& at);
    void ChangeLedger(int index, const QPoint& at);
    void DeleteLedger(int index);
    int NewSlip(TanpyouDaityouRec* out, const QPoint& at);
    void ChangeSlip(int index, const QPoint& at);
    void CopySlip(int index);
    void DeleteSlip(int index);
    void OnTenki();
    void OpenSlip();
    // 工事検索: dialog 265, then the document found opened on its side.
    void OnSearch();
    // The document `key` from any ledger and year, opened on `side`; the pane's lists stay, and
    // its card (when listed) becomes the current one, selected when `side` is the pane's.
    void OpenFoundSlip(std::int64_t key, int side);
    void PutInTransferArea(int index);
    void TakeFromTransferArea();
    void CancelTransfer();
    void EditMemo(int index);

    const TanpyouKanriLayout& Layout() const { return layout_; }
    int LedgerCount() const { return ledgerCount_; }
    const std::vector<TanpyouFolderRec>& Ledgers() const { return ledgers_; }
    const std::vector<TanpyouKanriEntry>& Slips() const { return slips_; }
    int SlipCount() const;
    const TanpyouFolderRec& CurrentLedger() const { return current_; }
    int SelectedLedger() const { return selLedger_; }
    int SelectedSlip() const { return selSlip_; }
    int Side() const { return side_; }
    int Nendo() const { return nendo_; }
    const std::vector<TanpyouKanriEntry>& TransferArea() const { return transfer_; }
    CKanriBangouFile& Bangou() { return bangou_; }
    bool SaveNumbers() override { return bangou_.Save(); }
    CPaneButton* Button(int id) const;
    QScrollBar* LedgerBar() const { return ledgerBar_; }
    QScrollBar* SlipBar() const { return slipBar_; }
    CShubetuCombo* SideCombo() const { return sideCombo_; }
    CUpDownCtrl* Spin() const { return spin_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // Records the number a document took and writes it at once, while the user is there to be
    // told of a failure (a restore or the close may come before the pane goes).
    void RecordNumber(std::string_view number, int kind);
    void CalcLayout();
    void PlaceButtons();
    void SetScrollRanges();
    void DrawLedgerCell(QPainter& p, int cell);
    void DrawSlipCard(QPainter& p, int cell);
    QRect LedgerCellRect(int cell) const;
    QRect SlipCellRect(int cell) const;
    bool SlipHasKey(int index) const;
    bool LedgerChosen() const { return current_.key != 0; }
    void PutSlipAt(int index, const TanpyouDaityouRec& row);
    bool ReadHeader(const TanpyouKanriEntry& e, int side, TanpyouJouhouRec* header) const;
    QString CustomerName(std::int32_t code) const;
    void OnCommandButton(int id);

    TanpyouNotifier notifier_;
    TanpyouKanriLayout layout_;
    std::vector<TanpyouFolderRec> ledgers_;
    int ledgerCount_ = 0;
    std::vector<TanpyouKanriEntry> slips_;
    TanpyouFolderRec current_;
    TanpyouDaityouRec foundRow_{};
    TanpyouKanriEntry currentEntry_;
    int currentIndex_ = -1;
    int selLedger_ = -1;
    int selSlip_ = -1;
    int side_ = 0;
    int nendo_ = 0;
    std::vector<TanpyouKanriEntry> transfer_;
    std::int64_t transferSource_ = 0;
    CKanriBangouFile bangou_;

    QLineEdit* yearBuddy_ = nullptr;
    CUpDownCtrl* spin_ = nullptr;
    CShubetuCombo* sideCombo_ = nullptr;
    QScrollBar* ledgerBar_ = nullptr;
    QScrollBar* slipBar_ = nullptr;
    std::vector<CPaneButton*> buttons_;
};
