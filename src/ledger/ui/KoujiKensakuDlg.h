// Dialog 219 "工事検索": finds jobs anywhere in the ledger by year, customer and job name and
// hands the chosen job's key, calculation method and side back to the caller.
#pragma once

#include <cstdint>

#include "common/SekisanDaityouRec.h"
#include "common/ui/KensakuDlgFrame.h"
#include "common/ui/ModalDialogs.h"

class CKoujiKensakuDlg : public CKensakuDlgFrame {
    Q_OBJECT
public:
    explicit CKoujiKensakuDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    // The result, set only by a double-click on a hit.
    std::int64_t jobKey = 0;
    int keishiki = 0;
    int side = 0;

    void OnSearch();
    void OnSansho();
    void OnDblClick(int col, int row);
    static int GetDocumentKind(const SekisanDaityouRec& row);

    CSpreadSheet* Sheet() const { return sheet_; }
    void SetKeyCell(int row, std::int64_t key);
    std::int64_t GetKeyCell(int row) const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CreateSheet();
    bool ReadJob(std::int64_t key, SekisanDaityouRec& row);
    int AskSide();

    QLineEdit* customer_;
    QPushButton* help_;
    bool initialised_ = false;
};
