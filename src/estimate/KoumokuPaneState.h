// The rules of the job item pane that need no window: which sheet a job's method and the
// navigator's family show, where the material and expense toggles lead, which buttons each
// sheet shows, the caption and which pair of totals the boxes show.
#pragma once

#include <string>

// Sheets (pane states): 1-3 labour-rated result, take-off, expense; 4-6 unit; 7-9 composite.
// The values are the sheet numbers above, by which the tests and the pane's rules name them.
enum class KoumokuState : int {
    kNone = 0,
    kBugakeSekisan = 1,
    kBugakeHiroi = 2,
    kBugakeKeihi = 3,
    kTantaiSekisan = 4,
    kTantaiHiroi = 5,
    kTantaiKeihi = 6,
    kFukugouSekisan = 7,
    kFukugouHiroi = 8,
    kFukugouKeihi = 9,
};

// Commands of the pane's buttons. An unscoped enum: the ids still meet the raw command ids of the
// dispatch in its switches, while the rules below take only an id named here.
namespace KoumokuCmd {
enum Id : int {
    kZairyou = 6401,
    kKeihi = 6402,
    kShukushou = 6503,
    kModoru = 6301,
    kSoukatu = 6202,
    kInsert = 500,
    kMove = 501,
    kDelete = 503,
    kRestore = 513,
    kSekisan = 6403,
    kShoukei = 509,
    kChuukei = 519,
    kNebiki = 510,
    kKurikaeshi = 6404,
    kFuzoku = 6405,
    kCopy = 502,
    kSort = 242,
    kTankaChousei = 505,
    kCad = 6406,
    kZairyouTouroku = 6407,
    kMatome = 6425,
    kTankaHikaku = 6426,
    // Menu entries of the sheets.
    kMenuChuushaku = 32121,   // "注釈行の挿入"
    kMenuNebiki = 32715,      // "値引行の挿入"
    kMenuShoukei = 32764,     // "小計行の挿入"
    kMenuKousuu = 32787,      // "工数調整"
    kMenuFuzoku = 32788,      // "付属品の有無"
    kMenuRoumuUmu = 32790,    // "労務費の有無"
    kMenuHokyuuUmu = 32791,   // "補給品の無視"
    kMenuHasuuGyou = 32792,   // "端数調整行"
    kMenuMatome = 32957,      // "同一材料のまとめ"
    kMenuSheetColour = 31142, // the take-off sheet's colours
    kMenuColumnOrder = 31144, // the take-off sheet's column order
    kHelpSheet = 31126,       // the shown sheet's own guide page
};
}  // namespace KoumokuCmd

// The sheet an opening shows: the unit or composite result when the family is the job's own.
KoumokuState KoumokuInitialState(int method, int family);
// Where 6401 or 6402 leads from `state`; the composite pick-up and expense sheets are reached
// only when they can open. Returns `state` when the toggle leads nowhere.
KoumokuState KoumokuToggle(KoumokuState state, KoumokuCmd::Id command, bool fukugouHiroiOpens = true,
                           bool fukugouKeihiOpens = true);
// The state after a family change of the navigator; `state` when nothing changes.
KoumokuState KoumokuFamilyState(int method, KoumokuState state, int family);
// Whether a button is created for the job and shown on the state.
bool KoumokuButtonCreated(KoumokuCmd::Id command, int method, bool cadFound, bool fits);
bool KoumokuButtonShown(KoumokuCmd::Id command, KoumokuState state);
// Enabled while no cell is edited (copy is off on the expense sheets; CAD pick-up follows the CAD
// rule: found, and not on the labour-rated take-off of unit and composite jobs).
bool KoumokuButtonEnabled(KoumokuCmd::Id command, KoumokuState state, int method, bool cadFound, bool editing);
// The tooltip of a button on a state (並替 and 材料入力 change theirs).
int KoumokuTooltip(KoumokuCmd::Id command, KoumokuState state);
// The captions of the two toggles on a state.
std::string KoumokuZairyouCaption(KoumokuState state);
std::string KoumokuKeihiCaption(KoumokuState state);
// The pane's caption (UTF-8): "工事項目 [number name] - method [side]".
std::string KoumokuCaption(const std::string& numberUtf8, const std::string& nameUtf8, KoumokuState state, int side);
// Whether the boxes show the unit or composite pair (+73, +81) rather than the labour-rated one.
bool KoumokuShowsResultPair(int method, int family);
// Whole yen with a comma every three digits (the sign not counted) from an amount × 10,000.
std::string KoumokuTotalText(long long amount);
