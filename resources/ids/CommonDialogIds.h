// Ids of the small shared dialogs and their controls.
#pragma once

namespace CommonDialogIds {

// Folder picker. The updater has its own kCtlFolderList with another number, 1003, so the
// namespace decides which control is meant.
inline constexpr int kDlgDirSanshou = 377;
inline constexpr int kCtlDriveCombo = 1260;
inline constexpr int kCtlFolderList = 1338;
inline constexpr int kCtlFolderPath = 1320;

// Date entry, with year, month and day as three separate controls.
inline constexpr int kDlgHiduke = 277;
inline constexpr int kCtlYear = 1606;
inline constexpr int kCtlMonth = 1607;
inline constexpr int kCtlDay = 1608;

// 30720 to 30722 is one run across two dialogs: this one, its rate control, then kDlgInsatsuChuu.
inline constexpr int kDlgKousuuChousei = 30720;
inline constexpr int kCtlKousuuRate = 30721;

inline constexpr int kDlgUmu = 213;
inline constexpr int kCtlUmuAri = 1236;
inline constexpr int kCtlUmuNashi = 1237;

inline constexpr int kDlgSakujoKakunin = 375;
inline constexpr int kCtlSakujoBox = 1286;

inline constexpr int kDlgMitsumoriSeikyuuSentaku = 212;
inline constexpr int kCtlOpenMitsumori = 1508;
inline constexpr int kCtlOpenSeikyuu = 1509;

// A two-way choice, with one control for each answer.
inline constexpr int kDlgNyuukin = 229;
inline constexpr int kCtlNyuukinAri = 1520;
inline constexpr int kCtlNyuukinNashi = 1521;

// Shown while printing, with separate controls for document, printer, port and page.
inline constexpr int kDlgInsatsuChuu = 30722;
inline constexpr int kCtlPrintDocument = 1514;
inline constexpr int kCtlPrintPrinter = 1515;
inline constexpr int kCtlPrintPort = 1516;
inline constexpr int kCtlPrintPage = 1517;

}  // namespace CommonDialogIds
