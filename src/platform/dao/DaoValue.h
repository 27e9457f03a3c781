// A field value passed to and from the database layer: nothing (NULL), an integer (Byte,
// Integer, Long and Currency — Currency as its raw 64-bit integer × 10,000), CP932 text, or
// bytes (Long Binary).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class DaoValue {
public:
    enum class Kind : std::uint8_t { Null, Int, Text, Binary };

    DaoValue() = default;
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    DaoValue(T v) : kind_(Kind::Int), int_(static_cast<std::int64_t>(v))
    {
    }

    // Text as CP932 bytes (the records' encoding); the layer stores it as UTF-8.
    static DaoValue Text(std::string_view cp932)
    {
        DaoValue v;
        v.kind_ = Kind::Text;
        v.str_.assign(cp932);
        return v;
    }
    // The same, taking the string's storage.
    template <class S>
        requires std::same_as<S, std::string>
    static DaoValue Text(S&& cp932)
    {
        DaoValue v;
        v.kind_ = Kind::Text;
        v.str_ = std::move(cp932);
        return v;
    }
    // A byte array for a Long Binary field.
    static DaoValue Binary(std::string_view bytes)
    {
        DaoValue v;
        v.kind_ = Kind::Binary;
        v.str_.assign(bytes);
        return v;
    }
    static DaoValue Binary(const void* bytes, std::size_t size)
    {
        return Binary(std::string_view(static_cast<const char*>(bytes), size));
    }

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    // The integer; 0 for NULL. Throws DaoException (type mismatch) for text or bytes.
    std::int64_t AsInt64() const;
    // The CP932 text or the bytes; empty for NULL. Throws (type mismatch) for an integer.
    const std::string& AsText() const;
    const std::string& AsBytes() const { return AsText(); }

    bool operator==(const DaoValue& o) const
    {
        if (kind_ != o.kind_) return false;
        if (kind_ == Kind::Int) return int_ == o.int_;
        return str_ == o.str_;
    }

private:
    Kind kind_ = Kind::Null;
    std::int64_t int_ = 0;
    std::string str_;
};
