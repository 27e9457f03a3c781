// Shift-JIS (code page 932) text: the encoding of every record and file of the system.
// Conversion happens only at the edges (screen, database); records keep their bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// True for the lead byte of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline bool IsSjisLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// CP932 bytes to UTF-8. Bytes that do not decode become U+FFFD and decoding goes on.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932. Returns nothing when a character has no CP932 code (or the UTF-8 is
// malformed); `badOffset`, when given, receives the byte offset of the first bad character.
std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::size_t* badOffset = nullptr);
// The same into `out`, whose storage is reused (a walk over many rows converts without
// allocating); false, with `out` unspecified, where the other returns nothing.
bool Utf8ToCp932(std::string_view utf8, std::string& out, std::size_t* badOffset = nullptr);

// The longest prefix of `text` that fits in `maxBytes` without splitting a double-byte
// character.
std::size_t SjisFitLength(std::string_view text, std::size_t maxBytes);
// The text up to its first control byte (below 0x20, or 0x7F): values read from settings files
// end there, so a CR or ESC is never kept (nor taken as the second byte of a character).
std::string_view UpToControlByte(std::string_view text);

// The length of the UTF-8 sequence that starts with byte c (1 for a stray continuation byte).
inline std::size_t Utf8SeqLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// The number of bytes a UTF-8 text takes in CP932 (1 for ASCII and half-width katakana, else 2;
// a character without a CP932 code counts 2 as well). Counted without converting, so a grid can
// ask on every keystroke.
std::size_t Cp932Length(std::string_view utf8);
// The longest prefix of a UTF-8 text (in UTF-8 bytes) that fits in `maxBytes` CP932 bytes,
// never cutting a character.
std::size_t Utf8FitCp932(std::string_view utf8, std::size_t maxBytes);

// Copies CP932 text into a fixed field of `fieldSize` bytes: at most fieldSize-1 bytes, cut
// at a character boundary, always NUL-terminated; the rest of the field is zero-filled.
void CopySjisField(char* field, std::size_t fieldSize, std::string_view cp932);

template <std::size_t N>
inline void CopySjisField(char (&field)[N], std::string_view cp932)
{
    CopySjisField(field, N, cp932);
}

// Reads a fixed text field: the bytes up to the first NUL, never past the field's end (an
// unterminated field from outside the program is still bounded).
inline std::string SjisFieldText(const char* field, std::size_t fieldSize)
{
    std::size_t n = 0;
    while (n < fieldSize && field[n] != '\0') ++n;
    return std::string(field, n);
}

template <std::size_t N>
inline std::string SjisFieldText(const char (&field)[N])
{
    return SjisFieldText(field, N);
}

// Forces a NUL into the last byte of a field read from outside, and cuts a trailing lead byte
// left without its trail byte.
void TerminateSjisField(char* field, std::size_t fieldSize);

template <std::size_t N>
inline void TerminateSjisField(char (&field)[N])
{
    TerminateSjisField(field, N);
}

// Finds `needle` in `hay` only at character boundaries (a single-byte letter never matches the
// trail byte of a double-byte character). Returns the byte offset or npos.
std::size_t SjisFind(std::string_view hay, std::string_view needle);
