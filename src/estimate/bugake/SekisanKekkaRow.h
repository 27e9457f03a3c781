// Small helpers on result rows (SekisanKekkaRec) shared by the labour-rated and composite
// result sheets.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/SekisanKekkaRec.h"
#include "platform/LittleEndian.h"

// All 194 bytes zero: an empty row of kind 0. Every row a result sheet makes starts from it.
inline void ClearSekisanRow(SekisanKekkaRec& row) { std::memset(static_cast<void*>(&row), 0, sizeof row); }

inline std::int32_t KekkaInt32(const SekisanKekkaRec& row, std::size_t offset)
{
    return GetInt32(reinterpret_cast<const unsigned char*>(&row) + offset);
}
inline std::int64_t KekkaInt64(const SekisanKekkaRec& row, std::size_t offset)
{
    return GetInt64(reinterpret_cast<const unsigned char*>(&row) + offset);
}
inline void SetKekkaInt32(SekisanKekkaRec& row, std::size_t offset, std::int32_t v)
{
    PutInt32(reinterpret_cast<unsigned char*>(&row) + offset, v);
}
inline void SetKekkaInt64(SekisanKekkaRec& row, std::size_t offset, std::int64_t v)
{
    PutInt64(reinterpret_cast<unsigned char*>(&row) + offset, v);
}
