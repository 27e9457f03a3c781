// Dialog 329 "内訳明細オプション": whether the itemised statements print the job summary, and
// whether they cover every job item or only the marked ones, marked in the check list over the
// print window's item table. The marks change in the table as they are clicked (also when the
// dialog is then cancelled); the two options are for the caller to take after OK.
#pragma once

#include <QDialog>
#include <QPoint>

#include "estimate/print/KoumokuCheckEntry.h"

class QRadioButton;
class CKoujiKoumokuCheckList;

class CUchiwakeOptionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUchiwakeOptionDlg(QWidget* parent = nullptr);

    // Set before DoModal. The dialog moves to (x, y) only when both are non-zero.
    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    void SetSummaryOption(int option) { summaryOption_ = option; }  // 0 印刷する, 1 印刷しない
    void SetItemsOption(int option) { itemsOption_ = option; }      // 0 all items, 1 marked ones
    void SetEntries(KoumokuCheckEntry* entries, int count)
    {
        entries_ = entries;
        count_ = count;
    }

    int DoModal();
    int SummaryOption() const { return summaryOption_; }
    int ItemsOption() const { return itemsOption_; }
    CKoujiKoumokuCheckList* CheckList() const { return list_; }

    void OnInitDialog();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint position_;
    int summaryOption_ = 0;
    int itemsOption_ = 0;
    KoumokuCheckEntry* entries_ = nullptr;
    int count_ = 0;
    QRadioButton* summaryPrint_;
    QRadioButton* summaryNoPrint_;
    QRadioButton* allItems_;
    QRadioButton* markedItems_;
    CKoujiKoumokuCheckList* list_;
};

// Runs dialog 329 at `position` (null: where it opens) over the item table and takes both
// options back only after OK. True after OK.
bool RunUchiwakeOptionDlg(QWidget* parent, const QPoint& position, int* summaryOption, int* itemsOption,
                          KoumokuCheckEntry* entries, int count);
