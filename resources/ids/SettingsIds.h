// Ids of the environment settings: the view's task buttons (each opens one settings pane), its
// backup commands and the company pane's logo buttons.
#pragma once

namespace SettingsIds {

// ---- task buttons of the environment settings view -----------------------------------------
inline constexpr int kBtnKoujiKoumoku = 921;    // job item upkeep
inline constexpr int kBtnJishaJouhou = 922;     // own company
inline constexpr int kBtnShokiSettei = 923;     // initial settings
inline constexpr int kBtnBikouChuushaku = 924;  // remarks and notes
inline constexpr int kBtnKeihiKoumoku = 925;    // expense items
inline constexpr int kBtnTani = 926;            // units
inline constexpr int kBtnKouchin = 927;         // labour rates
inline constexpr int kBtnCadZairyou = 928;      // CAD materials

// ---- commands -------------------------------------------------------------------------------
inline constexpr int kCmdHokan = 32702;    // "データの保管"
inline constexpr int kCmdFukugen = 32703;  // "データの復元"

// ---- the company pane's logo buttons --------------------------------------------------------
inline constexpr int kBtnLogoCreate = 2100;
inline constexpr int kBtnLogoFile = 2101;

}  // namespace SettingsIds
