#include "platform/Cp932.h"
#include "platform/Cp932Repair.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One converter per direction, opened on first use. The system has one UI thread; tests that
// run in parallel are separate processes.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() const { return cd_; }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

const Converter& Decoder()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

const Converter& Encoder()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

std::size_t Cp932CharBytes(std::string_view utf8, std::size_t at, std::size_t len)
{
    const auto b0 = static_cast<unsigned char>(utf8[at]);
    if (b0 < 0x80) return 1;
    if (len == 2) {
        // The yen sign is the single byte 0x5C.
        const uint32_t cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu);
        if (cp == 0xA5) return 1;
    }
    if (len == 3) {
        // Half-width katakana U+FF61..U+FF9F are single bytes in CP932, and so is the overline
        // (0x7E).
        const uint32_t cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(utf8[at + 2]) & 0x3Fu);
        if ((cp >= 0xFF61 && cp <= 0xFF9F) || cp == 0x203E) return 1;
    }
    if (len == 4) {
        // The tag characters U+E0000..U+E007F (invisible language marks) are dropped by the
        // encoder: they take no byte.
        const uint32_t cp = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu) << 12) |
                            ((static_cast<unsigned char>(utf8[at + 2]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(utf8[at + 3]) & 0x3Fu);
        if (cp >= 0xE0000 && cp <= 0xE007F) return 0;
    }
    return 2;
}

// Bytes below 0x80 are the same characters in CP932 and UTF-8 (0x5C and 0x7E included), so a
// text made of them only needs no converter: numbers, dates and codes, most of a list's cells.
bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932)
{
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    const Converter& conv = Decoder();
    if (!conv.ok()) return std::string(cp932);
    conv.reset();
    out.resize(cp932.size() * 3 + 16);
    char* in = const_cast<char*>(cp932.data());
    std::size_t inLeft = cp932.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        std::size_t r = iconv(conv.get(), &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: replace the offending character and go on. A lead byte followed by a
        // byte that cannot be its trail is one bad byte; the next byte is tried on its own.
        if (outLeft < 3) {
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() + 64);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        std::memcpy(outPtr, kReplacement, 3);
        outPtr += 3;
        outLeft -= 3;
        unsigned char c = static_cast<unsigned char>(*in);
        std::size_t skip = 1;
        if (IsSjisLeadByte(c) && inLeft >= 2) {
            unsigned char t = static_cast<unsigned char>(in[1]);
            // A well-formed pair that has no mapping (an unassigned code) is skipped whole.
            if (t >= 0x40 && t <= 0xFC && t != 0x7F) skip = 2;
        }
        in += skip;
        inLeft -= skip;
        conv.reset();
    }
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::size_t* badOffset)
{
    std::string out;
    if (!Utf8ToCp932(utf8, out, badOffset)) return std::nullopt;
    return out;
}

bool Utf8ToCp932(std::string_view utf8, std::string& out, std::size_t* badOffset)
{
    if (IsAscii(utf8)) {
        out.assign(utf8);
        return true;
    }
    out.clear();
    const Converter& conv = Encoder();
    if (!conv.ok()) return false;
    conv.reset();
    out.resize(utf8.size() + 16);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        std::size_t r = iconv(conv.get(), &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        if (badOffset) *badOffset = static_cast<std::size_t>(in - utf8.data());
        return false;
    }
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return true;
}

std::size_t SjisFitLength(std::string_view text, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t w = IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + w > maxBytes || i + w > text.size()) break;
        i += w;
    }
    return i;
}

std::string_view UpToControlByte(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 && text[end] != 0x7F) ++end;
    return text.substr(0, end);
}

void CopySjisField(char* field, std::size_t fieldSize, std::string_view cp932)
{
    if (fieldSize == 0) return;
    std::size_t nul = cp932.find('\0');
    if (nul != std::string_view::npos) cp932 = cp932.substr(0, nul);
    std::size_t n = SjisFitLength(cp932, fieldSize - 1);
    if (n > 0) std::memcpy(field, cp932.data(), n);  // an empty view may carry no pointer
    std::memset(field + n, 0, fieldSize - n);
}

void TerminateSjisField(char* field, std::size_t fieldSize)
{
    if (fieldSize == 0) return;
    field[fieldSize - 1] = '\0';
    // The last byte is a NUL now: a lead byte just before the text's end has lost its trail.
    const std::size_t len = std::strlen(field);
    const std::size_t fit = SjisFitLength(std::string_view(field, len), len);
    if (fit < len) field[fit] = '\0';
}

std::size_t SjisFind(std::string_view hay, std::string_view needle)
{
    if (needle.empty()) return 0;
    std::size_t i = 0;
    while (i + needle.size() <= hay.size()) {
        if (hay.compare(i, needle.size(), needle) == 0) return i;
        i += IsSjisLeadByte(static_cast<unsigned char>(hay[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::size_t Cp932Length(std::string_view utf8)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(Utf8SeqLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        bytes += Cp932CharBytes(utf8, i, n);
        i += n;
    }
    return bytes;
}

std::size_t Utf8FitCp932(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t bytes = 0, i = 0;
    while (i < utf8.size()) {
        const std::size_t n = std::min(Utf8SeqLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::size_t b = Cp932CharBytes(utf8, i, n);
        if (bytes + b > maxBytes) break;
        bytes += b;
        i += n;
    }
    return i;
}

std::string ReplaceInvalidCp932(std::string_view cp932)
{
    static constexpr std::string_view kBad = "\xEF\xBF\xBD";  // U+FFFD
    if (Cp932ToUtf8(cp932).find(kBad) == std::string::npos) return std::string(cp932);
    // Character by character: one that decodes keeps its bytes, a bad byte becomes '?'.
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        const std::size_t len = IsSjisLeadByte(c) && i + 1 < cp932.size() ? 2 : 1;
        const std::string_view ch = cp932.substr(i, len);
        if (Cp932ToUtf8(ch).find(kBad) == std::string::npos) {
            out.append(ch);
            i += len;
        } else {
            out.push_back('?');
            ++i;  // the byte after a bad lead byte is tried on its own
        }
    }
    return out;
}
