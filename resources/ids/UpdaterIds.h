// Ids of the updater's commands, dialogs and controls.
#pragma once

namespace UpdaterIds {

// Wizard steps and the title, posted to the view and the frame.
inline constexpr int kCmdStartStep = 101;
inline constexpr int kCmdFolderStep = 102;
inline constexpr int kCmdConfirmStep = 103;
inline constexpr int kCmdTitleFromInfo = 104;

inline constexpr int kDlgInstallFolder = 130;
inline constexpr int kDlgStart = 132;
inline constexpr int kDlgConfirm = 133;

inline constexpr int kCtlOk = 1;
inline constexpr int kCtlCancel = 2;
inline constexpr int kCtlDriveList = 1002;
inline constexpr int kCtlFolderList = 1003;
inline constexpr int kCtlRestoreCheck = 1004;
inline constexpr int kCtlPathBox = 1005;
inline constexpr int kCtlNotes = 1006;     // notes (132, 130); the chosen folder (133)
inline constexpr int kCtlPicture = 1007;
inline constexpr int kCtlBack = 1008;

}  // namespace UpdaterIds
