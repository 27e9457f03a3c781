// The folder list of the folder dialogs (CSV output, folder browser, drawing browser): the
// folder of the drive that holds the shown path on line 0, the path's folders below it, then its
// sub-folders, two blanks of indentation a level. A double-click on a line shows its folder.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/DriveTable.h"

class QListWidget;

class CDriveFolderList {
public:
    explicit CDriveFolderList(QListWidget* list) : list_(list) {}

    void SetDrives(std::vector<Drive> drives) { drives_ = std::move(drives); }
    const std::vector<Drive>& Drives() const { return drives_; }
    // The folder of a drive letter, empty for an unknown one.
    QString RootOf(char letter) const;

    // Fills the list for `path` (an absolute folder) and selects the line of its last folder.
    // A path outside every drive is shown below the file system's root.
    void Show(const QString& path);
    // The folder of line `n`: the root, the lines of smaller indentation above it, its name.
    QString FolderOfLine(int n) const;
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The letter of the drive shown, 0 outside every drive.
    char ShownDrive() const { return drive_; }

private:
    QListWidget* list_;
    std::vector<Drive> drives_;
    std::vector<std::string> lines_;
    char drive_ = 0;
};
