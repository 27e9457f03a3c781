/*
 * Maps class and supply numbers to fixed display names through tables indexed by the number.
 */
#include "common/KubunMeishou.h"

bool CKubunMeishou::GetZairyouKubunName(uint8_t kubun, std::string& name) const
{
    static const char* const kNames[] = {"Ａ材", "Ｂ材", "Ｃ材", "Ｄ材", "Ｅ材", "Ｆ材", "Ｇ材", "Ｈ材"};
    // Must match the table's length, or the index would run past it.
    if (kubun >= kZairyouKubunCount) return false;
    name = kNames[kubun];
    return true;
}

bool CKubunMeishou::GetKyoukyuuKubunName(uint8_t kind, std::string& name) const
{
    static const char* const kNames[] = {"自給品", "支給品", "サービス品"};
    if (kind > 2) return false;
    name = kNames[kind];
    return true;
}
