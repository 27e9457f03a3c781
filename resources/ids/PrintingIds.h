// Ids of the print subsystem: commands, windows, dialogs, controls, notifications, pictures
// and help contexts.
#pragma once

namespace PrintingIds {

// ---- menu 222 (print window and preview) ------------------------------------------------------
inline constexpr int kMenuInsatsu = 222;
inline constexpr int kMenuTanpyouInsatsu = 350;  // the one-off print window and its preview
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

// ---- dialog 203 "印刷" (print range and copies) --------------------------------------------------
inline constexpr int kDlgInsatsuHani = 203;
inline constexpr int kRadAllPages = 1222;    // "全部を印刷"
inline constexpr int kRadPageRange = 1221;   // "ページ指定"
inline constexpr int kEdtFirstPage = 1218;
inline constexpr int kEdtLastPage = 1219;
inline constexpr int kEdtCopies = 2344;      // "部数" (also dialog 361)
inline constexpr int kSpinCopies = 1220;     // up-down of the copies (also dialog 361)

// ---- dialog 329 "内訳明細オプション" and its check list ----------------------------------------------
inline constexpr int kDlgUchiwakeOption = 329;
inline constexpr int kRadSummaryPrint = 1240;    // 工事総括の内訳 "印刷する"
inline constexpr int kRadSummaryNoPrint = 1242;  // "印刷しない"
inline constexpr int kRadAllItems = 1241;        // "全部の工事項目を印刷する"
inline constexpr int kRadMarkedItems = 1243;     // "印刷する工事項目を指定"
inline constexpr int kWndItemCheckList = 1244;

// ---- dialog 361 "一覧印刷" ------------------------------------------------------------------------
inline constexpr int kDlgIchiranInsatsu = 361;
inline constexpr int kBtnListPrint = 1268;       // "印刷実行"
inline constexpr int kBtnListPrinterSetup = 1267;  // "プリンタの設定"
inline constexpr int kRadListAll = 1262;         // "全項目を印刷"
inline constexpr int kRadListSelection = 1263;   // "選択部分を印刷"
inline constexpr int kRadListB4Yoko = 1265;      // "B４横"
inline constexpr int kRadListA4Yoko = 1266;      // "Ａ４横"
inline constexpr int kRadListB4Tate = 1603;      // "Ｂ４縦"
inline constexpr int kRadListA4Tate = 1602;      // "Ａ４縦"
inline constexpr int kPicLandscape = 408;
inline constexpr int kPicPortrait = 409;
// The list print request the dialog sends its owner (kept where two pieces must agree).
inline constexpr int kNotifyListPrint = 20100;

// ---- dialogs 371 and 372: cover description title and body pickers -----------------------------
inline constexpr int kDlgKagamiKoumoku = 371;
inline constexpr int kDlgKagamiHonbun = 372;
inline constexpr int kCmbKagamiKoumoku = 1216;
inline constexpr int kCmbKagamiHonbun = 1217;

// ---- format thumbnails (64 x 64) ---------------------------------------------------------------
inline constexpr int kThumbYokoSideBySide = 404;  // landscape, title block and table side by side
inline constexpr int kThumbYokoOne = 405;         // landscape, one piece
inline constexpr int kThumbTateOne = 406;         // portrait, one piece
inline constexpr int kThumbYokoMeisai = 408;      // landscape statement
inline constexpr int kThumbTateMeisai = 409;      // portrait statement
inline constexpr int kThumbHyoushiYoko = 410;     // cover pages
inline constexpr int kThumbHyoushiTate = 411;
inline constexpr int kThumbFuutouTate = 412;      // envelope, vertical writing
inline constexpr int kThumbFuutouYoko = 413;      // landscape envelope, horizontal writing
inline constexpr int kThumbFuutouYokoTate = 414;  // portrait envelope, horizontal writing
inline constexpr int kThumbHagaki = 416;          // postcard
inline constexpr int kThumbLabel = 417;           // label sheet
inline constexpr int kThumbA3List = 418;          // A3 material list
inline constexpr int kThumbTateBlocks = 419;      // portrait, separate blocks
inline constexpr int kThumbnailIds[] = {kThumbYokoSideBySide, kThumbYokoOne, kThumbTateOne, kThumbYokoMeisai,
                                        kThumbTateMeisai, kThumbHyoushiYoko, kThumbHyoushiTate, kThumbFuutouTate,
                                        kThumbFuutouYoko, kThumbFuutouYokoTate, kThumbHagaki, kThumbLabel,
                                        kThumbA3List, kThumbTateBlocks};

// ---- help contexts -----------------------------------------------------------------------------
inline constexpr int kHelpPreviewGuide = 72587;
inline constexpr int kHelpPreviewGuide2 = 72605;
inline constexpr int kHelpPreview = 72589;

}  // namespace PrintingIds
