// Labour-rate data written by the tests: 工賃表.mas records laid out byte by byte, and master
// rows stored through the master's own class.
#pragma once

#include <cstdint>
#include <string>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/KouchinDb.h"
#include "support/TestEnv.h"

namespace kouchin_test {

inline std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

// Little-endian bytes of a value, as hex.
inline std::string Le(std::uint64_t v, int bytes)
{
    std::string hex;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < bytes; ++i, v >>= 8) {
        hex += digits[(v >> 4) & 0xF];
        hex += digits[v & 0xF];
        hex += ' ';
    }
    return hex;
}

// A fixed text field of `width` bytes as hex: the CP932 text, then zeros.
inline std::string Field(const std::string& sjis, std::size_t width)
{
    std::string bytes = sjis;
    bytes.resize(width, '\0');
    return BytesToHex(bytes);
}

// One 65-byte record of 工賃表.mas: class at 0, the rates 標準, A, B, C and 実行 at 4, 12, 20, 28
// and 36, the totals name at 44 (21 bytes). Rates in whole yen.
inline std::string MasRecord(int kind, int standard, int a, int b, int c, int actual, const char* totalUtf8)
{
    const std::uint64_t yen = 10000;
    return HexToBytes(Le(static_cast<std::uint32_t>(kind), 4) + Le(standard * yen, 8) + Le(a * yen, 8) +
                      Le(b * yen, 8) + Le(c * yen, 8) + Le(actual * yen, 8) + Field(Sjis(totalUtf8), 21));
}

inline void WriteMas(const std::string& bytes)
{
    ASSERT_TRUE(WriteFileAtomic(Folders::Master() / "工賃表.mas", bytes.data(), bytes.size()));
}

// A master row; rates in whole yen: 標準 = base, A = base − 1000, B = base − 2000,
// C = base − 3000, 実行 = base − 5000.
inline KouchinRec Row(std::int64_t key, const char* nameUtf8, int row, std::int64_t base = 20000,
                      const char* totalUtf8 = nullptr)
{
    KouchinRec r{};
    r.key = key;
    CopySjisField(r.name, Sjis(nameUtf8));
    r.standard = base * 10000;
    r.rateA = (base - 1000) * 10000;
    r.rateB = (base - 2000) * 10000;
    r.rateC = (base - 3000) * 10000;
    r.actual = (base - 5000) * 10000;
    const std::string total = totalUtf8 ? Sjis(totalUtf8) : Sjis("労務費(") + Sjis(nameUtf8) + ")";
    CopySjisField(r.totalName, total);
    r.row = static_cast<std::int16_t>(row);
    return r;
}

inline void Store(std::initializer_list<KouchinRec> rows)
{
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    for (KouchinRec r : rows) ASSERT_EQ(db.Write(r), 1);
}

inline std::string NameOf(const KouchinRec& r)
{
    return Cp932ToUtf8(SjisFieldText(r.name));
}

}  // namespace kouchin_test
