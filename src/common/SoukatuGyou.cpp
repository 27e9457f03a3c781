#include "common/SoukatuGyou.h"

#include <cstring>

#include "common/Money.h"
#include "platform/Cp932.h"

int CountHyphens(std::string_view text)
{
    int n = 0;
    for (char c : text) {
        if (c == '\0') break;
        if (c == '-') ++n;
    }
    return n;
}

namespace {

// Stored totals wrap at 64 bits as they always have; unsigned arithmetic keeps that defined.
std::int64_t WrapAddAmount(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

void AddRowAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    if (row.kind == kSoukatuKurikaeshi) return;
    for (int k = 0; k < 4; ++k) total.amount[k] = WrapAddAmount(total.amount[k], row.amount[k]);
}

GoukeiKingakuRec& AddAmounts(GoukeiKingakuRec& target, const GoukeiKingakuRec& source)
{
    for (int k = 0; k < 4; ++k) target.amount[k] = WrapAddAmount(target.amount[k], source.amount[k]);
    return target;
}

void TakeRepeatAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuKurikaeshi) return;
    for (int k = 0; k < 4; ++k) total.amount[k] = row.amount[k];
}

void ApplyRepeatRow(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuKurikaeshi) return;
    const std::int64_t count = RowInt32(row, kSoukatuRepeatCount);
    for (int k = 0; k < 4; ++k) total.amount[k] = MulDiv(total.amount[k], count, 1);
}

void ApplyRateRow(const GoukeiKingakuRec& running, SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuRitsu) return;
    const std::int64_t rate = RowInt64(row, kSoukatuRate);
    for (int k = 0; k < 4; ++k) row.amount[k] = MulDiv(running.amount[k], rate, 1000000) / kYen * kYen;
}

SoukatuGyouRec* ClearSoukatuRows(SoukatuGyouRec* rows)
{
    if (!rows) return nullptr;
    for (int i = 0; i < kSoukatuRows; ++i) rows[i].kind = kSoukatuEmpty;
    return rows;
}

void MakeNebikiRow(std::string_view name, std::int32_t type, std::int32_t method, std::int64_t amount,
                   std::int64_t rate, std::int64_t unit, SoukatuGyouRec& out)
{
    out = SoukatuGyouRec{};
    CopySjisField(out.name, name);
    out.kind = kSoukatuNebiki;
    SetRowInt32(out, kSoukatuNebikiType, type);
    SetRowInt32(out, kSoukatuNebikiMethod, method);
    SetRowInt64(out, kSoukatuNebikiAmount, amount);
    SetRowInt64(out, kSoukatuNebikiRate, rate);
    SetRowInt64(out, kSoukatuNebikiUnit, unit);
}
