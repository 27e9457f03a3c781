// The rules of the job item pane that need no window: which sheet a job's method and the
// navigator's family show, where the material and expense toggles lead, which buttons each
// sheet shows, the caption and which pair of totals the boxes show.
#pragma once

#include <string>

// Sheets (pane states): 1-3 labour-rated result, take-off, expense; 4-6 unit; 7-9 composite.
namespace KoumokuState {
inline constexpr int kNone = 0;
inline constexpr int kBugakeSekisan = 1;
inline constexpr int kBugakeHiroi = 2;
inline constexpr int kBugakeKeihi = 3;
inline constexpr int kTantaiSekisan = 4;
inline constexpr int kTantaiHiroi = 5;
inline constexpr int kTantaiKeihi = 6;
inline constexpr int kFukugouSekisan = 7;
inline constexpr int kFukugouHiroi = 8;
inline constexpr int kFukugouKeihi = 9;
}  // namespace KoumokuState

// Commands of the pane's buttons.
namespace KoumokuCmd {
inline constexpr int kZairyou = 6401;
inline constexpr int kKeihi = 6402;
inline constexpr int kShukushou = 6503;
inline constexpr int kModoru = 6301;
inline constexpr int kSoukatu = 6202;
inline constexpr int kInsert = 500;
inline constexpr int kMove = 501;
inline constexpr int kDelete = 503;
inline constexpr int kRestore = 513;
inline constexpr int kSekisan = 6403;
inline constexpr int kShoukei = 509;
inline constexpr int kChuukei = 519;
inline constexpr int kNebiki = 510;
inline constexpr int kKurikaeshi = 6404;
inline constexpr int kFuzoku = 6405;
inline constexpr int kCopy = 502;
inline constexpr int kSort = 242;
inline constexpr int kTankaChousei = 505;
inline constexpr int kCad = 6406;
inline constexpr int kZairyouTouroku = 6407;
inline constexpr int kMatome = 6425;
inline constexpr int kTankaHikaku = 6426;
// Menu entries of the sheets.
inline constexpr int kMenuChuushaku = 32121;   // "注釈行の挿入"
inline constexpr int kMenuNebiki = 32715;      // "値引行の挿入"
inline constexpr int kMenuShoukei = 32764;     // "小計行の挿入"
inline constexpr int kMenuKousuu = 32787;      // "工数調整"
inline constexpr int kMenuFuzoku = 32788;      // "付属品の有無"
inline constexpr int kMenuRoumuUmu = 32790;    // "労務費の有無"
inline constexpr int kMenuHokyuuUmu = 32791;   // "補給品の無視"
inline constexpr int kMenuHasuuGyou = 32792;   // "端数調整行"
inline constexpr int kMenuMatome = 32957;      // "同一材料のまとめ"
inline constexpr int kMenuSheetColour = 31142; // the take-off sheet's colours
inline constexpr int kMenuColumnOrder = 31144; // the take-off sheet's column order
inline constexpr int kHelpSheet = 31126;       // the shown sheet's own guide page
}  // namespace KoumokuCmd

// The sheet an opening shows: the unit or composite result when the family is the job's own.
int KoumokuInitialState(int method, int family);
// Where 6401 or 6402 leads from `state`; the composite pick-up and expense sheets are reached
// only when they can open. Returns `state` when the toggle leads nowhere.
int KoumokuToggle(int state, int command, bool fukugouHiroiOpens = true, bool fukugouKeihiOpens = true);
// The state after a family change of the navigator; `state` when nothing changes.
int KoumokuFamilyState(int method, int state, int family);
// Whether a button is created for the job and shown on the state.
bool KoumokuButtonCreated(int command, int method, bool cadFound, bool fits);
bool KoumokuButtonShown(int command, int state);
// Enabled while no cell is edited (copy is off on the expense sheets; CAD pick-up follows the CAD
// rule: found, and not on the labour-rated take-off of unit and composite jobs).
bool KoumokuButtonEnabled(int command, int state, int method, bool cadFound, bool editing);
// The tooltip of a button on a state (並替 and 材料入力 change theirs).
int KoumokuTooltip(int command, int state);
// The captions of the two toggles on a state.
std::string KoumokuZairyouCaption(int state);
std::string KoumokuKeihiCaption(int state);
// The pane's caption (UTF-8): "工事項目 [number name] - method [side]".
std::string KoumokuCaption(const std::string& numberUtf8, const std::string& nameUtf8, int state, int side);
// Whether the boxes show the unit or composite pair (+73, +81) rather than the labour-rated one.
bool KoumokuShowsResultPair(int method, int family);
// Whole yen with a comma every three digits (the sign not counted) from an amount × 10,000.
std::string KoumokuTotalText(long long amount);
