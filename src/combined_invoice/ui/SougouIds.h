// Ids of the combined invoice's windows, commands and notifications.
#pragma once

namespace SougouIds {

// Child windows.
inline constexpr int kNavi = 6015;
inline constexpr int kKouseiPane = 6016;
inline constexpr int kKouseiGrid = 6017;

// Constituent jobs pane: buttons and menu 124.
inline constexpr int kOpenJob = 6018;
inline constexpr int kMenuOpenJob = 32885;
inline constexpr int kToSoukatsu = 6019;
inline constexpr int kInsert = 500;
inline constexpr int kMove = 501;
inline constexpr int kDelete = 503;
inline constexpr int kMenuErase = 32102;
inline constexpr int kRestore = 513;
inline constexpr int kMenuRestore = 32104;
inline constexpr int kToridashi = 6020;
inline constexpr int kRepaint = 32701;
inline constexpr int kHelpGuide = 31128;
inline constexpr int kHelpSougou = 57670;
// The view's and the application's entries of menu 124.
inline constexpr int kCmdEnd = 32882;
inline constexpr int kCmdToSummary = 32773;
inline constexpr int kCmdPrint = 32886;
inline constexpr int kCmdCsv = 31113;
inline constexpr int kCmdBreak = 32000;

// Dialog 337 and its controls.
inline constexpr int kDlgToridashi = 337;
inline constexpr int kToridashiCustomer = 6023;
inline constexpr int kToridashiGrid = 1528;

// Notifications: dialog 337 to the pane, the pane to the view.
inline constexpr int kNotifyTakeEstimate = 20101;
inline constexpr int kNotifyRowsChanged = 20102;
inline constexpr int kNotifySetMode = 20103;
inline constexpr int kNotifyJobTotals = 20108;

// The invoice-lines pane (6024) and the combined summary pane (6031).
inline constexpr int kSeikyuuPane = 6024;
inline constexpr int kSeikyuuGrid = 6025;
inline constexpr int kSoukatsuPane = 6031;
inline constexpr int kSoukatsuGrid = 6032;
inline constexpr int kToKousei = 6305;
inline constexpr int kToSeikyuu = 6302;
inline constexpr int kShoukei = 509;
inline constexpr int kMenuShoukei = 32764;
inline constexpr int kChuukei = 519;
inline constexpr int kNebiki = 510;
inline constexpr int kMenuNebiki = 32715;
inline constexpr int kZei = 511;
inline constexpr int kMenuZei = 32786;
inline constexpr int kChuushaku = 32121;
inline constexpr int kRetake = 517;

// The view's own commands.
inline constexpr int kCmdDentaku = 32611;
inline constexpr int kCmdTaniSelect = 32612;
inline constexpr int kCmdBikouSelect = 32613;
inline constexpr int kCmdMoveFirst = 32620;
inline constexpr int kCmdMoveLast = 32628;
inline constexpr int kCmdHasuu = 32782;
inline constexpr int kCmdEndPrint = 32828;
inline constexpr int kCmdLayout = 32784;
inline constexpr int kCmdLayoutEnd = 32785;
inline constexpr int kCmdSmallText = 32988;
inline constexpr int kCmdLargeText = 32989;
inline constexpr int kCmdPrinterSetup = 57606;
inline constexpr int kCmdSave = 57603;

// Child windows of the view.
inline constexpr int kInsatsuWnd = 2301;
inline constexpr int kPreviewWnd = 2302;

}  // namespace SougouIds
