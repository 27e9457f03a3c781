#include "estimate/KoumokuPaneState.h"

#include <cstdlib>

#include "common/NumberText.h"

using namespace KoumokuCmd;

namespace {

bool IsResult(int state)
{
    return state == 1 || state == 4 || state == 7;
}

}  // namespace

int KoumokuInitialState(int method, int family)
{
    if (method == 1 && family == 1) return 4;
    if (method == 2 && family == 2) return 7;
    return 1;
}

int KoumokuToggle(int state, int command, bool hiroiOpens, bool keihiOpens)
{
    // Rows: states 1 … 9; columns: 6401, 6402.
    static const int table[10][2] = {{0, 0}, {2, 3}, {1, 3}, {2, 1}, {5, 6}, {4, 6}, {5, 4}, {8, 9}, {7, 9}, {8, 7}};
    if (state < 1 || state > 9 || (command != kZairyou && command != kKeihi)) return state;
    const int next = table[state][command == kZairyou ? 0 : 1];
    if (next == 8 && !hiroiOpens && state != 8) return state;
    if (next == 9 && !keihiOpens && state != 9) return state;
    return next;
}

int KoumokuFamilyState(int method, int state, int family)
{
    if (method == 1 && family == 1 && state >= 1 && state <= 3) return state + 3;
    if (method == 1 && family == 0 && state >= 4 && state <= 6) return state - 3;
    if (method == 2 && family == 2 && state >= 1 && state <= 3) return state + 6;
    if (method == 2 && family == 0 && state >= 7 && state <= 9) return state - 6;
    return state;
}

bool KoumokuButtonCreated(int command, int method, bool cadFound, bool fits)
{
    switch (command) {
    case kTankaChousei: return method != 2;
    case kCad: return cadFound;
    case kMatome:
    case kTankaHikaku: return fits;
    default: return true;
    }
}

bool KoumokuButtonShown(int command, int state)
{
    switch (command) {
    case kSekisan:
    case kShoukei:
    case kChuukei:
    case kNebiki:
    case kKurikaeshi: return IsResult(state);
    case kFuzoku: return state == 1;
    case kCopy:
    case kSort: return !IsResult(state);
    case kTankaChousei:
    case kCad: return state == 2 || state == 5 || state == 8;
    case kZairyouTouroku: return state == 2 || state == 8;
    case kMatome:
    case kTankaHikaku: return state == 2;
    default: return true;
    }
}

bool KoumokuButtonEnabled(int command, int state, int method, bool cadFound, bool editing)
{
    switch (command) {
    case kZairyou:
    case kKeihi:
    case kShukushou:
    case kModoru:
    case kSoukatu:
    case kTankaHikaku: return true;
    case kCopy: return !editing && state != 3 && state != 6;
    case kCad: return !editing && cadFound && !(state == 2 && method != 0);
    default: return !editing;
    }
}

int KoumokuTooltip(int command, int state)
{
    if (command == kSort) return (state == 3 || state == 6) ? 6423 : 6424;
    if (command == kZairyou) return (state == 2 || state == 5 || state == 8) ? 6420 : 6401;
    if (command == kShoukei) return 6422;
    return command;
}

std::string KoumokuZairyouCaption(int state)
{
    return (state == 2 || state == 5 || state == 8) ? "材料入力終了" : "材料入力開始";
}

std::string KoumokuKeihiCaption(int state)
{
    return (state == 3 || state == 6 || state == 9) ? "経費入力終了" : "経費入力開始";
}

std::string KoumokuCaption(const std::string& number, const std::string& name, int state, int side)
{
    std::string text = "工事項目 [" + number + " " + name + "] - ";
    if (state >= 1 && state <= 3) text += "歩掛計算";
    else if (state >= 4 && state <= 6) text += "単体計算";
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
    const long long yen = amount / 10000;
    const std::string grouped = GroupThousands(std::to_string(std::llabs(yen)));
    return yen < 0 ? "-" + grouped : grouped;
}
