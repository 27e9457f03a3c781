// The updater's view: reads the script when it is made, paints the background picture, and
// runs the wizard as queued steps 101 (start), 102 (install folder) and 103 (confirm and update).
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

#include "updater/UpdateInfo.h"

class CUpDateView : public QWidget {
    Q_OBJECT
public:
    explicit CUpDateView(std::filesystem::path programFolder, QWidget* parent = nullptr);

    // Reads "info.txt" of the program folder; true when it was read. A refused script is told
    // to the user and reads as a missing one.
    bool ReadInfo();
    void OnCommand(int id);
    void PostCommand(int id);

    const UpdateInfo& Info() const { return info_; }
    const std::string& InstallFolder() const { return installFolder_; }
    int SystemNumber() const { return systemNumber_; }

signals:
    // The program ends (the frame closes).
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnStartStep();
    void OnFolderStep();
    void OnConfirmStep();
    int RunUpdate();
    std::filesystem::path Picture(const std::string& cp932Name) const;

    std::filesystem::path programFolder_;
    ReadInfoResult script_ = ReadInfoResult::Missing;
    UpdateInfo info_;
    std::string installFolder_;  // UTF-8
    int systemNumber_ = -1;
};
