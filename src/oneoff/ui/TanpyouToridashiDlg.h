// Dialog 353 "単票の取り出し": the customer's other one-off documents; each click on one asks the
// input sheet to take it in as a row, and the dialog stays open for more until "閉じる".
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "oneoff/TanpyouJouhou.h"

class CSpreadSheet;

// Where the dialog was closed and where its grid stood, kept by the input sheet.
struct TanpyouToridashiMemory {
    bool valid = false;
    QPoint position;
    int activeCol = 1, activeRow = 1, topRow = 1;
};

class CTanpyouToridashiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 100;

    // `customerName` in CP932; `headers` and `memory` stay the caller's.
    CTanpyouToridashiDlg(QWidget* parent, const std::string& customerName, const std::vector<TanpyouJouhouRec>& headers,
                         int side, QPoint defaultPos, TanpyouToridashiMemory* memory);
    int DoModal();

    // 20095: a document was picked.
    std::function<void(const TanpyouJouhouRec&)> picked;

    CSpreadSheet* Grid() const { return grid_; }

protected:
    void done(int result) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnClick(int col, int row);

    const std::vector<TanpyouJouhouRec>& headers_;
    QString customer_;
    QPoint defaultPos_;
    TanpyouToridashiMemory* memory_ = nullptr;
    CSpreadSheet* grid_ = nullptr;
    QWidget* nameBox_ = nullptr;
    bool placed_ = false;
};
