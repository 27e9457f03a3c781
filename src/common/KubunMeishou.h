// Names of the material classes ("Ａ材" … "Ｈ材") and of the supply kinds, and the class bits of
// class sets: bit 8 + n (0x100 … 0x8000) stands for class n; the other bits belong to the
// caller and are kept as they are.
#pragma once

#include <cstdint>
#include <string>

class CKubunMeishou {
public:
    ~CKubunMeishou() = default;
    // Class 0-7 gives "Ａ材" … "Ｈ材" (UTF-8); above 7 false, `name` untouched.
    bool GetZairyouKubunName(uint8_t kubun, std::string& name) const;
    // 0 "自給品", 1 "支給品", 2 "サービス品"; any other false, `name` untouched.
    bool GetKyoukyuuKubunName(uint8_t kind, std::string& name) const;
};

inline constexpr int kZairyouKubunCount = 8;

inline constexpr uint32_t ZairyouKubunBit(int kubun) { return 0x100u << kubun; }
inline constexpr bool HasZairyouKubun(uint32_t bits, int kubun) { return (bits & ZairyouKubunBit(kubun)) != 0; }
inline constexpr uint32_t ToggleZairyouKubun(uint32_t bits, int kubun) { return bits ^ ZairyouKubunBit(kubun); }
