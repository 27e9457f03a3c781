// Dialog 396 "復元先の引き出しの選択": a restored job's own drawer is gone; the user picks the
// drawer that receives it, or stops the restore.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "common/ui/ModalDialogs.h"

class CSekisanDaityouDb;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CFukugenHikidashiDlg : public QDialog {
    Q_OBJECT
public:
    CFukugenHikidashiDlg();
    // QDialog::Accepted with `hikidashiCode` set, or Rejected: the user stops the restore.
    int DoModal() { return RunModal(*this); }

    QString jobName;                    // the archived job's 工事件名１
    CSekisanDaityouDb* db = nullptr;    // the caller's open ledger
    std::int64_t hikidashiCode = 0;     // the chosen drawer after OK

    QListWidget* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_;
    QPushButton* ok_;
    std::vector<std::int64_t> keys_;  // the listed drawers' codes; a line's data is its index
    bool initialised_ = false;
};
