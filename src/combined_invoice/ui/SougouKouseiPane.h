// The pane 総合請求の構成 of the combined invoice: its constituent jobs in a grid of 100 rows
// (the record's other fields in hidden columns), the row commands above it, the take-in through
// dialog 337 and the opening of a job's invoice lines. The rows and their commands live in the
// model (SougouKousei); the pane draws them and asks the user.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/ui/MitsumoriToridashiDlg.h"
#include "common/KoujiJouhou.h"
#include "common/ui/MenuSpec.h"

class CPaneButton;
class CRowCommands;
class CSpreadSheet;

class CSougouKouseiPane : public QWidget {
    Q_OBJECT
public:
    // `header` the combined invoice's job header (owned by the view); the billing customer's code
    // and name (CP932). Loads the estimate list and the rows; the caption is drawn active.
    CSougouKouseiPane(QWidget* parent, const KoujiJouhouRec* header, std::int32_t customerCode,
                      std::string customerName);
    ~CSougouKouseiPane() override;

    void Show(bool show);
    bool SaveRows() { return model_.Save(); }
    int GetRow(int row, SougouKouseiRec* out) const { return model_.GetRow(row, out); }
    const SougouKouseiRec* FindJobByKey(std::int32_t key);
    void UpdateJobTotals(const GoukeiKingakuRec& total, std::int64_t kousuu);
    void SetJobTaxMode(std::int32_t key, int mode);
    void SetJobAmounts(std::int32_t key, int row, std::int64_t sale, std::int64_t cost);
    void SetActive(bool active);
    void ApplyCursorMovement();

    bool HandleCommand(int id);
    bool CommandState(int id, bool& enabled) const;
    std::vector<MenuEntry> Menu() const;

    SougouKousei& Model() { return model_; }
    const std::vector<KoujiJouhouRec>& EstimateList() const { return estimates_; }
    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int id) const;
    QRect PaneRect() const { return paneRect_; }
    bool MoveMode() const;
    const ToridashiListMemory& DialogState() const { return dialogState_; }

    // Dialog 337 with a target row (0 from 既存見積の取出).
    void OpenToridashi(int target);
    // 20101 from the dialog.
    void TakeEstimate(const KoujiJouhouRec& estimate, int target);

signals:
    void rowsChanged();                                   // 20102
    void modeRequested(int mode, const SougouKouseiRec* job);  // 20103
    void jobTotalsChanged(const SougouKouseiRec& job);    // 20108

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Table;

    void SetUpGrid();
    void Layout();
    void ShowRow(int row);
    void ShowRows();
    void Changed();
    void EndMove();
    int ActiveRowInView() const;
    bool SelectedRows(int& first, int& last) const;

    void OpenJob(int row);
    void StartMove();
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void OnEditMode(int col, int row, int mode, bool changed);

    SougouKousei model_;
    const KoujiJouhouRec* header_ = nullptr;
    std::int32_t customerCode_ = 0;
    std::string customerName_;
    std::vector<KoujiJouhouRec> estimates_;
    ToridashiListMemory dialogState_;
    CSpreadSheet* grid_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    // The rows as the row commands see them.
    std::unique_ptr<Table> table_;
    std::unique_ptr<CRowCommands> rowCommands_;
    bool active_ = true;
    QRect paneRect_;
};
