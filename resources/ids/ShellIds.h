// Ids of the application shell: commands, templates, dialogs, controls and strings. The numbers
// are the system's own and are shared by menus, accelerators, tests and the help guide.
#pragma once

namespace ShellIds {

// ---- document templates (also the menu, icon and name string of each work area) -------------
inline constexpr int kTemplateMainFrame = 120;  // main frame: menu, accelerators, icon, title
inline constexpr int kTemplateMainMenu = 121;
inline constexpr int kTemplateSekisanKanri = 122;
inline constexpr int kTemplateSekisanNyuuryoku = 123;
inline constexpr int kTemplateSougouSeikyuu = 124;
inline constexpr int kTemplateTanpyouKanri = 125;
inline constexpr int kTemplateBugakeZaiHoshu = 126;
inline constexpr int kTemplateTantaiZaiHoshu = 127;
inline constexpr int kTemplateTokuisakiKanri = 128;
inline constexpr int kTemplateKankyouSettei = 129;
inline constexpr int kTemplateFukugouZaiHoshu = 260;

// ---- commands --------------------------------------------------------------------------------
inline constexpr int kCmdCloseWorkArea = 900;   // "…の終了" of every work-area menu
inline constexpr int kCmdTaskSekisanKanri = 901;
inline constexpr int kCmdTaskTanpatu = 902;
inline constexpr int kCmdTaskBugakeZai = 903;
inline constexpr int kCmdTaskTantaiZai = 904;
inline constexpr int kCmdTaskFukugouZai = 905;
inline constexpr int kCmdTaskTokuisaki = 906;
inline constexpr int kCmdTaskKankyou = 907;
inline constexpr int kCmdBreak = 32000;           // "ブレーク"
inline constexpr int kCmdCompanyName = 32001;     // "会社名の設定"
inline constexpr int kCmdButtonColors = 32002;    // "処理ボタンの色"
inline constexpr int kCmdBackground = 32003;      // "背景の設定"
inline constexpr int kCmdSetPassword = 32634;     // "パスワードの設定"
inline constexpr int kCmdUsersGuide = 32900;      // "ミトセユーザーズガイド"
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;        // swallowed everywhere (Ctrl+S does nothing)
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdAppAbout = 57664;        // "バージョン"
inline constexpr int kCmdAppExit = 57665;         // "ミトセの終了"
inline constexpr int kCmdHelpIndex = 57670;       // "…の操作方法"
inline constexpr int kCmdNextPane = 57680;
inline constexpr int kCmdPrevPane = 57681;

// ---- notifications and timers ---------------------------------------------------------------
inline constexpr int kNotifyTaskButtonPressed = 20000;
inline constexpr int kTimerTaskButtonRelease = 10001;  // 150 ms after the release
inline constexpr int kTimerStartupCheck = 10002;       // 3 ms after the main menu shows
inline constexpr int kTaskButtonReleaseDelayMs = 150;
inline constexpr int kStartupCheckDelayMs = 3;

// ---- help contexts ---------------------------------------------------------------------------
inline constexpr int kHelpUsersGuide = 72537;
inline constexpr int kHelpMainMenu = 72538;

// ---- dialogs and their controls ------------------------------------------------------------
inline constexpr int kDlgVersion = 100;
inline constexpr int kCtlVersionText = 111;
inline constexpr int kDlgHaikei = 151;
inline constexpr int kCtlHaikeiPath = 1005;
inline constexpr int kCtlHaikeiBrowse = 1006;
inline constexpr int kCtlHaikeiGroup = 1010;
inline constexpr int kCtlHaikeiStretch = 1011;
inline constexpr int kCtlHaikeiCentre = 1012;
inline constexpr int kCtlHaikeiTile = 1013;
inline constexpr int kDlgKaishaMei = 152;
inline constexpr int kCtlKaishaMei = 1004;
inline constexpr int kDlgPasswordSettei = 153;
inline constexpr int kCtlOldPassword = 1372;
inline constexpr int kCtlNewPassword = 1373;
inline constexpr int kDlgPasswordNyuuryoku = 154;
inline constexpr int kCtlPasswordPrompt = 1371;
inline constexpr int kCtlPassword = 1370;
inline constexpr int kDlgShoriButtonIro = 155;
inline constexpr int kCtlColorSampleFirst = 1051;  // + row 0..6
inline constexpr int kCtlFaceColorFirst = 1058;    // + row
inline constexpr int kCtlTextColorFirst = 1065;    // + row
inline constexpr int kDlgKyuukei = 156;

// Dialog results, numbered as the platform's, for objectNames of OK and Cancel.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// ---- strings -----------------------------------------------------------------------------
inline constexpr int kStrCaptionSekisanKanri = 101;
inline constexpr int kStrCaptionTanpatu = 102;
inline constexpr int kStrCaptionBugakeZai = 103;
inline constexpr int kStrCaptionTantaiZai = 104;
inline constexpr int kStrCaptionTokuisaki = 105;
inline constexpr int kStrCaptionKankyou = 106;
inline constexpr int kStrCaptionFukugouZai = 108;
inline constexpr int kStrAppTitle = 57344;  // "ミトセ", the caption of the framework's boxes

}  // namespace ShellIds
