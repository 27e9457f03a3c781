// Dialog 234 "CSV出力": the folder a document is written into as CSV. The caller sets the names
// shown and the position, runs it, and on OK writes its file into Folder() itself.
#pragma once

#include <QDialog>
#include <QPoint>
#include <string>
#include <vector>

#include "common/ui/DriveFolderList.h"

class QComboBox;
class QLabel;
class QListWidget;

class CCsvShuturyokuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 234;
    static constexpr int kJobName = 1529;
    static constexpr int kFileName = 1530;
    static constexpr int kDriveCombo = 1353;
    static constexpr int kFolderList = 1548;
    static constexpr int kFolderPath = 1549;
    static constexpr int kMaxPath = 260;

    explicit CCsvShuturyokuDlg(QWidget* parent = nullptr);

    // Before DoModal: the job name, the base file name (".CSV" is appended on screen) and the
    // top-left corner in global pixels (null keeps the default place).
    void SetJobName(const QString& name) { jobName_ = name; }
    void SetFileName(const QString& name) { fileName_ = name; }
    void SetPosition(const QPoint& pos) { pos_ = pos; }
    int DoModal();
    // After OK: the chosen folder.
    QString Folder() const { return folder_; }

    // What a double-click on list line `n` does: shows that line's folder.
    void OnFolderDblClk(int n);
    // The drive combo's confirmed choice: the root of another drive is shown.
    void OnDriveSelEndOk(int index);
    // Shows `path` (an absolute folder) in the path line and the list, below the folder of the
    // drive that holds it.
    void ShowFolder(const QString& path);
    QString ShownPath() const;
    void accept() override;

    // The drives of the drive table with their type, the first hard disk selected.
    void FillDriveList();
    char CurrentDrive() const { return folders_.ShownDrive(); }

private:

    QLabel* jobLabel_;
    QLabel* fileLabel_;
    QLabel* path_;
    QComboBox* drives_;
    QListWidget* list_;
    CDriveFolderList folders_;
    QString jobName_;
    QString fileName_;
    QString folder_;
    QPoint pos_;
};
