// Dialog 214 "端数調整行の指定": picks the expense row of a job item's result sheet that absorbs
// rounding differences. Clicking a row marks it (●); clicking the marked row clears the mark.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "settings/HasuuChouseiList.h"

class CSpreadSheet;

class CHasuuChouseiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHasuuChouseiDlg(QWidget* parent = nullptr);
    ~CHasuuChouseiDlg() override;

    // Set by the caller: the calling sheet and its rows, the current key, the position.
    HasuuChouseiSheet sheet = HasuuChouseiSheet::Buwake;
    std::vector<HasuuChouseiSourceRow> rows;
    std::int64_t key = 0;  // read back after OK: the marked row's key, 0 when none
    int x = 0, y = 0;      // screen position; applied when either is non-zero

    CSpreadSheet* Grid() const { return grid_; }
    const HasuuChouseiList& List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void OnClicked(int col, int row);
    void ShowMarks();

    CSpreadSheet* grid_ = nullptr;
    QRect gridRect_;
    HasuuChouseiList list_;
    bool initialised_ = false;
};
