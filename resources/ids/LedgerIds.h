// Ids of the estimate ledger work area: commands of its menus, windows and controls.
#pragma once

namespace LedgerIds {

// ---- commands of the cabinet mode and the view -----------------------------------------------
inline constexpr int kCmdHenkou = 32110;             // "変更" (編集↓)
inline constexpr int kCmdSakujo = 32111;             // "削除" (編集↓)
inline constexpr int kCmdIdou = 32105;               // "移動"
inline constexpr int kCmdCabinetMeiHenkou = 32112;   // "キャビネット名の変更"
inline constexpr int kCmdUtsushikaeIreru = 31116;    // put into the transfer area
inline constexpr int kCmdUtsushikaeDasu = 31117;     // take out of the transfer area
inline constexpr int kCmdUtsushikaeCancel = 31118;   // empty the transfer area
inline constexpr int kCmdKoujiKensaku = 32825;       // "工事検索"
inline constexpr int kCmdIchiranIkou = 32113;        // "積算一覧に移行"
inline constexpr int kCmdNyuuryokuIkou = 32114;      // "積算入力に移行"
inline constexpr int kCmdSougouIkou = 32115;         // "総合請求に移行"
inline constexpr int kCmdCabinetModoru = 32116;      // "キャビネットに戻る"
inline constexpr int kCmdShinkiCabinet = 32117;      // "新規キャビネット"
inline constexpr int kCmdShinkiHikidashi = 32118;    // "新規引き出し"
inline constexpr int kCmdShuukei = 32119;            // "集計"
inline constexpr int kCmdShuukeiOwari = 32935;       // "集計の終了"
inline constexpr int kCmdNendoHokan = 32201;         // "積算データの年度別保管"
inline constexpr int kCmdNendoFukugen = 32202;       // "積算データの年度別復元"
inline constexpr int kCmdCabinetHokan = 32203;       // "キャビネットの保管"
inline constexpr int kCmdCabinetFukugen = 32204;     // "キャビネットの復元"
inline constexpr int kCmdDentakuInput = 32611;
inline constexpr int kCmdTaniSelect = 32612;
inline constexpr int kCmdChuushakuSelect = 32613;
inline constexpr int kCmdCellMoveFirst = 32620;      // 32620-32626 and 32628
inline constexpr int kCmdCellMoveLast = 32628;
inline constexpr int kCmdUsersGuide = 32901;         // the ledger's own user's-guide entry
inline constexpr int kCmdSousa = 57670;              // "積算管理の操作"
inline constexpr int kCmdPrinterSetup = 57606;
inline constexpr int kCmdFileSave = 57603;
// popup 0 of menu 133
inline constexpr int kCmdPopupHenkou = 32820;
inline constexpr int kCmdPopupSakujo = 32821;
inline constexpr int kCmdPopupCancel = 32629;

// ---- help contexts -----------------------------------------------------------------------------
inline constexpr int kHelpView = 72569;
inline constexpr int kHelpCabinetGuide = 72570;
inline constexpr int kHelpCabinetSousa = 72571;
inline constexpr int kHelpKoujiKensaku = 72573;

// ---- windows and controls ----------------------------------------------------------------------
inline constexpr int kWndCabinet = 1420;
inline constexpr int kCtlNameEdit = 2171;
inline constexpr int kCtlCabinetList = 2172;

// ---- backup wizard categories ------------------------------------------------------------------
inline constexpr int kCategoryCabinet = 5;
inline constexpr int kCategoryNendo = 6;

}  // namespace LedgerIds
