// Ids of the estimate input work area: its children, commands, notifications and timers.
#pragma once

namespace EstimateIds {

// Children of the view.
inline constexpr int kNavi = 6001;
// A child puts its id into SekisanNotify::id, which tells the view who sent a code.
inline constexpr int kKouseiPane = 6002;
inline constexpr int kSoukatuPane = 6003;
inline constexpr int kKoumokuPane = 6006;
// The print and preview windows report through the SekisanNotifier they are given.
inline constexpr int kInsatsuWnd = 2301;
inline constexpr int kPreviewWnd = 2302;
inline constexpr int kLayoutWnd = 2350;

// Navigator buttons.
inline constexpr int kNaviKouchin = 6102;
inline constexpr int kNaviKirikae = 6103;

// Commands of the view.
inline constexpr int kCmdEndWork = 32705;
inline constexpr int kCmdPrint = 32827;
inline constexpr int kCmdEndPrint = 32828;
inline constexpr int kCmdPrinterSetup = 57606;
inline constexpr int kCmdLayout = 32784;
inline constexpr int kCmdLayoutEnd = 32785;
inline constexpr int kCmdHasuu = 32782;
inline constexpr int kCmdDentaku = 32611;
inline constexpr int kCmdTaniSelect = 32612;
inline constexpr int kCmdBikouSelect = 32613;
inline constexpr int kCmdMoveFirst = 32620;
inline constexpr int kCmdMoveLast = 32628;
inline constexpr int kCmdSmallText = 32988;
inline constexpr int kCmdLargeText = 32989;
// Leads to OnCsvOutput, which asks for the folder and writes the estimate's file.
inline constexpr int kCmdCsv = 31113;
inline constexpr int kCmdRenketuOut = 31114;
inline constexpr int kCmdRenketuIn = 31115;
inline constexpr int kCmdHelp = 31120;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdGoukeiMeishou = 32763;

// Notification codes.
inline constexpr int kNotifyEditState = 20012;  // a sheet's edit started (0) or ended (1)
inline constexpr int kNotifyKirikae = 20013;
inline constexpr int kNotifyUnitSheet = 20014;
// SekisanNotify::roumu points to the sender's block of kRoumuBlockSize bytes. A receiver that
// needs it after the call has to copy it.
inline constexpr int kNotifyRoumu = 20016;
inline constexpr int kNotifyFukugouKouchin = 20018;
// Carries a SekisanMode number, for example 2 for Koumoku, so the enum's values must not be
// renumbered on their own.
inline constexpr int kNotifySetMode = 20031;
inline constexpr int kNotifyKouseiChanged = 20032;
inline constexpr int kNotifyPrint = 20033;
inline constexpr int kNotifyPrintEnd = 20034;
inline constexpr int kNotifyOpenItem = 20036;
inline constexpr int kNotifyJobTotals = 20050;
inline constexpr int kNotifyZeiMode = 20052;
// SekisanNotify::kurikaeshi points to the item's repetition, which the sender owns.
inline constexpr int kNotifyKurikaeshi = 20068;
// SekisanNotify::fuzoku points to seven switches of one byte each, also owned by the sender.
inline constexpr int kNotifyFuzoku = 20069;
inline constexpr int kNotifyBugakeLastRow = 20071;
inline constexpr int kNotifyTantaiLastRow = 20072;
inline constexpr int kNotifyFukugouLastRow = 20073;
inline constexpr int kNotifyPreview = 20080;
inline constexpr int kNotifyPreviewEnd = 20081;
// SekisanNotify::layout names the form and paper; its dx and dy belong to kNotifyGentenHosei.
inline constexpr int kNotifyLayoutSaved = 20086;
inline constexpr int kNotifyJobDataChanged = 20087;
// Uses all four layout values: the form and paper of the preview shown, and dx and dy as its
// origin correction.
inline constexpr int kNotifyGentenHosei = 20096;
inline constexpr int kNotifyShuukei = 20097;
inline constexpr int kNotifyIchiran = 20098;
inline constexpr int kNotifyKubunGenka = 20099;
inline constexpr int kNotifyPageCount = 20118;
// The group is not in numeric order: 20088 and 20089 stand after 20118. Look through the whole
// group before giving out a new number, because two equal codes could not be told apart.
inline constexpr int kNotifyKousuuChousei = 20088;
// SekisanNotify::goukei points to the sender's total-row names.
inline constexpr int kNotifyGoukeiSettei = 20089;
inline constexpr int kNotifyKouseiRequest = 20112;
inline constexpr int kNotifyRenketuIn = 20114;
inline constexpr int kNotifyRenketuOut = 20115;
inline constexpr int kNotifyMerge = 20116;
inline constexpr int kNotifySaveAll = 20125;

// Timers.
inline constexpr int kTimerOpenJob = 10010;
inline constexpr int kTimerReopenItem = 10011;
inline constexpr int kTimerRoumu = 10026;
inline constexpr int kTimerFukugouKouchin = 10038;

// The frame's command that closes the work area.
inline constexpr int kCmdCloseWorkArea = 900;

// Dialog 30730 and its controls.
inline constexpr int kDlgGoukeiMeishou = 30730;
// The control ids follow the dialog's own number without a gap, up to 30736.
inline constexpr int kCtlZairyouName = 30731;
inline constexpr int kCtlKeihiName = 30732;
inline constexpr int kCtlZairyouAri = 30733;
inline constexpr int kCtlZairyouNashi = 30734;
inline constexpr int kCtlKeihiAri = 30735;
inline constexpr int kCtlKeihiNashi = 30736;

}  // namespace EstimateIds
