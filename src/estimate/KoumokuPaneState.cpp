/*
 * Decides by pure functions what the pane shows, so the caller holds the current state and passes
 * it in with the job's method. An opening picks the first state, then the toggles and family
 * changes each map the state to the next one. Buttons, tooltips and captions are derived from the
 * state through the same small predicates. Much of this rests on the numbering of the states:
 * three groups of three, each in the order result, take-off, expense.
 */
#include "estimate/KoumokuPaneState.h"

#include <cstdlib>

#include "common/NumberText.h"

using namespace KoumokuCmd;
using S = KoumokuState;

namespace {

bool IsResult(S state)
{
    return state == S::kBugakeSekisan || state == S::kTantaiSekisan || state == S::kFukugouSekisan;
}

bool IsTakeOff(S state)
{
    return state == S::kBugakeHiroi || state == S::kTantaiHiroi || state == S::kFukugouHiroi;
}

bool IsExpense(S state)
{
    return state == S::kBugakeKeihi || state == S::kTantaiKeihi || state == S::kFukugouKeihi;
}

// Whether `state` is one of the three sheets that start at `first`.
bool InFamily(S state, S first)
{
    // Needs the three sheets of a family to keep consecutive values; a state inserted between them
    // would break this and SameSheet.
    return state >= first && static_cast<int>(state) <= static_cast<int>(first) + 2;
}

// The same sheet (result, take-off or expense) of the three that start at `to`.
S SameSheet(S state, S from, S to)
{
    // Keeps the offset within the family: take-off 2 moved from 1 to 4 gives 5. The caller checks
    // with InFamily first, since a state outside `from` would land on an unrelated sheet.
    return static_cast<S>(static_cast<int>(state) - static_cast<int>(from) + static_cast<int>(to));
}

}  // namespace

KoumokuState KoumokuInitialState(int method, int family)
{
    // The family has to match the job's method; any other pair, such as method 1 with family 2,
    // opens the labour-rated result.
    if (method == 1 && family == 1) return S::kTantaiSekisan;
    if (method == 2 && family == 2) return S::kFukugouSekisan;
    return S::kBugakeSekisan;
}

KoumokuState KoumokuToggle(KoumokuState state, KoumokuCmd::Id command, bool hiroiOpens, bool keihiOpens)
{
    // Pressing the toggle of the sheet already shown goes back to the result, and the other toggle
    // crosses straight over: from 2, material leads to 1 and expense to 3. The family never
    // changes here.
    if (command != kZairyou && command != kKeihi) return state;
    const bool zairyou = command == kZairyou;
    S next = state;
    switch (state) {
    case S::kNone: break;
    case S::kBugakeSekisan: next = zairyou ? S::kBugakeHiroi : S::kBugakeKeihi; break;
    case S::kBugakeHiroi: next = zairyou ? S::kBugakeSekisan : S::kBugakeKeihi; break;
    case S::kBugakeKeihi: next = zairyou ? S::kBugakeHiroi : S::kBugakeSekisan; break;
    case S::kTantaiSekisan: next = zairyou ? S::kTantaiHiroi : S::kTantaiKeihi; break;
    case S::kTantaiHiroi: next = zairyou ? S::kTantaiSekisan : S::kTantaiKeihi; break;
    case S::kTantaiKeihi: next = zairyou ? S::kTantaiHiroi : S::kTantaiSekisan; break;
    case S::kFukugouSekisan: next = zairyou ? S::kFukugouHiroi : S::kFukugouKeihi; break;
    case S::kFukugouHiroi: next = zairyou ? S::kFukugouSekisan : S::kFukugouKeihi; break;
    case S::kFukugouKeihi: next = zairyou ? S::kFukugouHiroi : S::kFukugouSekisan; break;
    }
    // A composite sheet that cannot open leaves the pane where it was, so from 9 a refused
    // take-off stays on 9 and does not drop to the result.
    if (next == S::kFukugouHiroi && !hiroiOpens && state != S::kFukugouHiroi) return state;
    if (next == S::kFukugouKeihi && !keihiOpens && state != S::kFukugouKeihi) return state;
    return next;
}

KoumokuState KoumokuFamilyState(int method, KoumokuState state, int family)
{
    // Only moves between the labour-rated family and the job's own are made, and the kind of sheet
    // is kept: with method 1, family 1 turns 3 into 6 and family 0 turns 6 back into 3. When the
    // state is already in the wanted family no test matches and it is returned as it is.
    if (method == 1 && family == 1 && InFamily(state, S::kBugakeSekisan))
        return SameSheet(state, S::kBugakeSekisan, S::kTantaiSekisan);
    if (method == 1 && family == 0 && InFamily(state, S::kTantaiSekisan))
        return SameSheet(state, S::kTantaiSekisan, S::kBugakeSekisan);
    if (method == 2 && family == 2 && InFamily(state, S::kBugakeSekisan))
        return SameSheet(state, S::kBugakeSekisan, S::kFukugouSekisan);
    if (method == 2 && family == 0 && InFamily(state, S::kFukugouSekisan))
        return SameSheet(state, S::kFukugouSekisan, S::kBugakeSekisan);
    return state;
}

bool KoumokuButtonCreated(KoumokuCmd::Id command, int method, bool cadFound, bool fits)
{
    switch (command) {
    case kTankaChousei: return method != 2;
    case kCad: return cadFound;
    case kMatome:
    case kTankaHikaku: return fits;
    default: return true;
    }
}

bool KoumokuButtonShown(KoumokuCmd::Id command, KoumokuState state)
{
    // Independent of KoumokuButtonCreated: a button can be due on a sheet and still not exist for
    // the job. State 0 is not a result, so copy and sort count as shown there.
    switch (command) {
    case kSekisan:
    case kShoukei:
    case kChuukei:
    case kNebiki:
    case kKurikaeshi: return IsResult(state);
    case kFuzoku: return state == S::kBugakeSekisan;
    case kCopy:
    case kSort: return !IsResult(state);
    case kTankaChousei:
    case kCad: return IsTakeOff(state);
    case kZairyouTouroku: return state == S::kBugakeHiroi || state == S::kFukugouHiroi;
    case kMatome:
    case kTankaHikaku: return state == S::kBugakeHiroi;
    default: return true;
    }
}

bool KoumokuButtonEnabled(KoumokuCmd::Id command, KoumokuState state, int method, bool cadFound, bool editing)
{
    switch (command) {
    case kZairyou:
    case kKeihi:
    case kShukushou:
    case kModoru:
    case kSoukatu:
    case kTankaHikaku: return true;
    case kCopy: return !editing && state != S::kBugakeKeihi && state != S::kTantaiKeihi;
    // With method 1 the button is off on sheet 2 but available on sheet 5, given that CAD was
    // found and no cell is being edited.
    case kCad: return !editing && cadFound && !(state == S::kBugakeHiroi && method != 0);
    default: return !editing;
    }
}

int KoumokuTooltip(KoumokuCmd::Id command, KoumokuState state)
{
    if (command == kSort) return (state == S::kBugakeKeihi || state == S::kTantaiKeihi) ? 6423 : 6424;
    if (command == kZairyou) return IsTakeOff(state) ? 6420 : 6401;
    if (command == kShoukei) return 6422;
    // The other buttons use their command id as the tooltip id.
    return command;
}

std::string KoumokuZairyouCaption(KoumokuState state)
{
    return IsTakeOff(state) ? "材料入力終了" : "材料入力開始";
}

std::string KoumokuKeihiCaption(KoumokuState state)
{
    return IsExpense(state) ? "経費入力終了" : "経費入力開始";
}

std::string KoumokuCaption(const std::string& number, const std::string& name, KoumokuState state, int side)
{
    std::string text = "工事項目 [" + number + " " + name + "] - ";
    if (InFamily(state, S::kBugakeSekisan)) text += "歩掛計算";
    else if (InFamily(state, S::kTantaiSekisan)) text += "単体計算";
    // Both brackets half-width on either side.
    text += side != 0 ? " [請求作業中]" : " [見積作業中]";
    return text;
}

bool KoumokuShowsResultPair(int method, int family)
{
    return (method == 1 && family == 1) || (method == 2 && family == 2);
}

std::string KoumokuTotalText(long long amount)
{
    // Division truncates toward zero, so -12345678 gives -1234 and the text "-1,234", while -9999
    // gives plain "0" without a sign. The sign is taken off before grouping so that only digits
    // are counted.
    const long long yen = amount / 10000;
    const std::string grouped = GroupThousands(std::to_string(std::llabs(yen)));
    return yen < 0 ? "-" + grouped : grouped;
}
