// The three dialogs of the update wizard: the start dialog (132) with the first notes, the
// install-folder dialog (130) and the confirmation (133). Each shows the picture of its step
// in frame 1007 and holds copies of what the view hands it.
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "updater/InstallFolderModel.h"
#include "updater/UpdateInfo.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class CStartDlg : public QDialog {
    Q_OBJECT
public:
    // `masterFlag`, `notes`: CP932 as the script holds them.
    CStartDlg(const std::string& masterFlag, const std::string& notes, std::filesystem::path picture,
              QWidget* parent = nullptr);
    int DoModal();
};

class CInstallFolderDlg : public QDialog {
    Q_OBJECT
public:
    // `folder`: the folder text so far (UTF-8); `notes` CP932.
    CInstallFolderDlg(const std::array<std::string, kUninstallKeyCount>& uninstallKeys, const std::string& folder,
                      const std::string& notes, std::filesystem::path picture, QWidget* parent = nullptr);
    int DoModal();
    // The path box's text when the user went on (UTF-8).
    const std::string& Folder() const { return folder_; }

protected:
    void accept() override;

private:
    void OnSelChangeDrive();
    void OnSelChangeFolder();
    void FillFolderList();

    std::string folder_;
    CFolderWalk walk_;
    QListWidget* drives_ = nullptr;
    QListWidget* folders_ = nullptr;
    QLineEdit* path_ = nullptr;
};

class CConfirmDlg : public QDialog {
    Q_OBJECT
public:
    CConfirmDlg(const std::string& folder, std::filesystem::path picture, QWidget* parent = nullptr);
    int DoModal();
};

// The result of "戻る" in the folder step (the others end Accepted or Rejected).
inline constexpr int kResultBack = 1008;
