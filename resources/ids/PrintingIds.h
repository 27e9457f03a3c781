// Ids of the print subsystem: commands, windows, dialogs, controls, notifications, pictures
// and help contexts.
#pragma once

namespace PrintingIds {

// ---- menu 222 (print window and preview) ------------------------------------------------------
inline constexpr int kMenuInsatsu = 222;
inline constexpr int kCmdInsatsuEnd = 32828;        // "印刷の終了"
inline constexpr int kCmdPrinterSetup = 57606;      // "プリンタの設定"
inline constexpr int kCmdLayoutEdit = 32784;        // "レイアウト編集"
inline constexpr int kCmdGentenHosei = 31112;       // "原点補正"
inline constexpr int kCmdLargeText = 32989;         // "大きい文字"
inline constexpr int kCmdSmallText = 32988;         // "小さい文字"
inline constexpr int kCmdKoumutenKeishiki = 31119;  // "工務店形式"
inline constexpr int kCmdUsersGuide = 32903;        // "ミトセユーザーズガイド"
inline constexpr int kCmdUsersGuide2 = 32934;
inline constexpr int kCmdHelpIndex = 57670;         // "印刷の操作"
inline constexpr int kCmdBreak = 32000;             // "ブレーク"

// ---- preview window ----------------------------------------------------------------------------
inline constexpr int kWndPreview = 2301;
inline constexpr int kBtnPreviewEnd = 2182;   // "ﾌﾟﾚﾋﾞｭｰ終了"
inline constexpr int kBtnPrintStart = 2304;   // "印刷開始"
inline constexpr int kBtnNextPage = 2184;     // "次ﾍﾟｰｼﾞ"
inline constexpr int kBtnPrevPage = 2185;     // "前ﾍﾟｰｼﾞ"
inline constexpr int kBtnZoomIn = 2178;       // "拡  大"
inline constexpr int kBtnZoomOut = 2179;      // "縮  小"
inline constexpr int kScrollHorz = 2180;
inline constexpr int kScrollVert = 2181;
inline constexpr int kStrPrintStartTip = 2183;

// Notification codes the preview gives its owner (kept where two pieces must agree).
inline constexpr int kNotifyPrint = 20033;
inline constexpr int kNotifyPreviewClosed = 20081;
inline constexpr int kNotifyGentenHosei = 20096;

// ---- dialog 333 "原点位置の補正" ----------------------------------------------------------------
inline constexpr int kDlgGentenHosei = 333;
inline constexpr int kCtlVertical = 1238;    // 縦補正量
inline constexpr int kCtlHorizontal = 1239;  // 横補正量

// ---- format thumbnails (64 x 64) ---------------------------------------------------------------
inline constexpr int kThumbnailIds[] = {404, 405, 406, 408, 409, 410, 411, 412, 413, 414, 416, 417, 418, 419};

// ---- help contexts -----------------------------------------------------------------------------
inline constexpr int kHelpPreviewGuide = 72587;
inline constexpr int kHelpPreviewGuide2 = 72605;
inline constexpr int kHelpPreview = 72589;

}  // namespace PrintingIds
