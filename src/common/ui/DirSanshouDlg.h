// Dialog 377 "参照": the folder browser. The combo lists the fixed drives of the drive table;
// the list shows the drive's folder, the folders of the current path below it and its
// sub-folders; a double-click goes to a line's folder; the edit may also be typed.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "common/ui/DriveFolderList.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class CDirSanshouDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDirSanshouDlg(QWidget* parent = nullptr);

    // Before DoModal: the start folder and the requested position (null keeps the default).
    void SetPath(const QString& path) { path_ = path; }
    void SetPosition(const QPoint& pos) { pos_ = pos; }
    int DoModal();
    // After OK: the chosen folder (the edit's text).
    QString Path() const { return path_; }

    // Goes to the folder of list line `n` (what a double-click does).
    void OpenLine(int n);
    // The drive combo's confirmed choice: another drive's folder is shown.
    void OnDriveSelEndOk(int index);
    void accept() override;

private:
    void Fill(const QString& path);

    QComboBox* drives_;
    QListWidget* list_;
    QLineEdit* edit_;
    CDriveFolderList folders_;
    QString path_;
    QPoint pos_;
};
