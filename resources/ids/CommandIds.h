// Ids of the commands many panes and sheets share: the row buttons and row menu entries, the
// pane's OK and cancel buttons, the repaint and the help entries. The numbers are the system's
// own (menus, accelerators, tests and the help guide use them).
#pragma once

namespace CommandIds {

// ---- the row buttons of a grid pane ----------------------------------------------------------
inline constexpr int kBtnInsert = 500;       // "挿入"
inline constexpr int kBtnMove = 501;         // "移動"
inline constexpr int kBtnCopy = 502;         // "複写"
inline constexpr int kBtnDelete = 503;       // "削除"
inline constexpr int kBtnPriceAdjust = 505;  // "単価増減"
inline constexpr int kBtnShoukei = 509;      // "小計"
inline constexpr int kBtnNebiki = 510;       // "値引"
inline constexpr int kBtnRestore = 513;      // "復活"
inline constexpr int kBtnChuukei = 519;      // "中計"
inline constexpr int kBtnOk = 2000;          // a settings pane's "ＯＫ"
inline constexpr int kBtnCancel = 2001;      // a settings pane's "キャンセル"

// ---- the row entries of the edit menus --------------------------------------------------------
inline constexpr int kCmdInsertBlank = 32100;  // "空白行の挿入"
inline constexpr int kCmdErase = 32102;        // "行の消去"
inline constexpr int kCmdDelete = 32103;       // "行の削除"
inline constexpr int kCmdRestore = 32104;      // "行の復活"
inline constexpr int kCmdMove = 32105;         // "行の移動"
inline constexpr int kCmdSort = 242;           // "並べ替え"
inline constexpr int kCmdRepaint = 32701;      // "再表示"
inline constexpr int kCmdDentaku = 32611;      // "電卓"
inline constexpr int kCmdTaniSelect = 32612;   // "単位選択"
inline constexpr int kCmdBikouSelect = 32613;  // "備考選択"
inline constexpr int kCmdSmallText = 32988;    // "文字を小さく"
inline constexpr int kCmdLargeText = 32989;    // "文字を大きく"

// ---- help -----------------------------------------------------------------------------------
inline constexpr int kCmdHelpGuide = 31121;  // a settings pane's own guide page
inline constexpr int kCmdHelpIndex = 57670;  // "…の操作方法"

// ---- commands of one window each --------------------------------------------------------------
inline constexpr int kCmdHagakiHelp = 31130;      // the postcard window's own guide page
inline constexpr int kCmdCadTaiouAdd = 1394;      // the CAD mapping window's mapping commands,
inline constexpr int kCmdCadTaiouRemove = 1395;   // not available until the CAD link is built

}  // namespace CommandIds
