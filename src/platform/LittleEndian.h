// Integer fields inside stored records, read and written in place as the files lay them out
// (little-endian, any alignment).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

inline std::int32_t GetInt32(const void* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void PutInt32(void* p, std::int32_t v) { std::memcpy(p, &v, 4); }

inline std::int16_t GetInt16(const void* p)
{
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void PutInt16(void* p, std::int16_t v) { std::memcpy(p, &v, 2); }

inline std::int64_t GetInt64(const void* p)
{
    std::int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void PutInt64(void* p, std::int64_t v) { std::memcpy(p, &v, 8); }
