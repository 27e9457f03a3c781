// Dialog 337 "工事見積の取り出し": the estimates of the billing customer that may be taken into
// the combined invoice. A click on an estimate takes it in at once; the dialog stays open, so
// several can be taken one after another.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"

class CSpreadSheet;

// What the dialog leaves behind for its next opening, kept by the composition pane.
struct ToridashiState {
    bool saved = false;
    QPoint position;
    int activeCol = 1, activeRow = 1, topRow = 1;
};

class CMitsumoriToridashiDlg : public QDialog {
    Q_OBJECT
public:
    CMitsumoriToridashiDlg(QWidget* parent, const std::string& customerName, const std::vector<KoujiJouhouRec>& list,
                           int targetRow, ToridashiState* state);
    int DoModal();

    // 20101: the chosen estimate's header and the target row.
    std::function<void(const KoujiJouhouRec&, int target)> taken;

    CSpreadSheet* Grid() const { return grid_; }

protected:
    void done(int result) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnClick(int col, int row);

    const std::vector<KoujiJouhouRec>& list_;
    int target_ = 0;
    ToridashiState* state_ = nullptr;
    CSpreadSheet* grid_ = nullptr;
};
