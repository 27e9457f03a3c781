// Dialog 378 "図面ファイル参照": walks the drives and folders and picks an existing drawing
// file (.TCF). The folder last shown is remembered for the next opening within the run.
#pragma once

#include <QDialog>
#include <QString>

#include "common/ui/DriveFolderList.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CZumenSanshouDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 378;
    static constexpr int kFileName = 1316;
    static constexpr int kFolder = 1319;
    static constexpr int kFileList = 1317;
    static constexpr int kFolderList = 1318;
    static constexpr int kTypeCombo = 1137;
    static constexpr int kDriveCombo = 1138;

    explicit CZumenSanshouDlg(QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // After OK: the folder and the chosen file's name.
    QString Folder() const { return RememberedFolder(); }
    QString FileName() const { return fileName_; }

    void ShowFolder(const QString& path);
    void OnFolderDblClk(int line);
    void OnDriveSelEndOk(int index);
    void accept() override;

    // The folder kept between openings (empty until the first one); tests reset it.
    static QString RememberedFolder();
    static void SetRememberedFolder(const QString& folder);

private:
    QLineEdit* name_;
    QLabel* folderText_;
    QListWidget* files_;
    QListWidget* list_;
    QComboBox* type_;
    QComboBox* drives_;
    QPushButton* ok_;
    CDriveFolderList folders_;
    QString fileName_;
};
