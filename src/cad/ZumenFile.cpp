/*
 * Reads and rewrites the title block of CAD drawings kept as RIFF files, and builds blank ones.
 * The file extension picks the path: a .CWF has its texts at fixed offsets in the "head" chunk, a
 * .TCF has length-prefixed texts that must be walked in order. MakeBlankZumen, WalkTcfHead and
 * WriteInfo all depend on one and the same .TCF field sequence, so a change to one needs the same
 * change in the others. Reading also decodes an embedded bitmap into 32-bit pixels for the
 * preview. No state is kept between calls; each one loads the whole drawing again.
 */
#include "cad/ZumenFile.h"

#include <cstring>
#include <filesystem>

#include "platform/BmpHeader.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"
#include "platform/Riff.h"

// Each 縦 row carries the code of its 横 row plus 0x8000: A3 is 0x0013 and 0x8013. Every name needs
// one space, which BlankZumenFileName removes, and must be convertible to CP932, because ReadInfo
// uses the conversion result unchecked.
const ZumenPaper kZumenPapers[kZumenPaperCount] = {
    {"A0 横", 0x0010}, {"A1 横", 0x0011}, {"A2 横", 0x0012}, {"A3 横", 0x0013}, {"A4 横", 0x0014},
    {"A5 横", 0x0015}, {"A6 横", 0x0016}, {"A0 縦", 0x8010}, {"A1 縦", 0x8011}, {"A2 縦", 0x8012},
    {"A3 縦", 0x8013}, {"A4 縦", 0x8014}, {"A5 縦", 0x8015}, {"A6 縦", 0x8016}, {"B0 横", 0x0020},
    {"B1 横", 0x0021}, {"B2 横", 0x0022}, {"B3 横", 0x0023}, {"B4 横", 0x0024}, {"B5 横", 0x0025},
    {"B6 横", 0x0026}, {"B0 縦", 0x8020}, {"B1 縦", 0x8021}, {"B2 縦", 0x8022}, {"B3 縦", 0x8023},
    {"B4 縦", 0x8024}, {"B5 縦", 0x8025}, {"B6 縦", 0x8026},
};

namespace {

// Drawings larger than this are not read: the chooser only needs their headers, and nothing the
// CAD draws comes near it.
constexpr std::size_t kDrawingLimit = std::size_t{256} << 20;

struct KindRow {
    const char* ext;
    int kind;
};
// Extensions may share a kind, as .JWC and .JWK do. The dot is part of the key, and GetDrawingKind
// turns away anything longer than four characters before it looks here.
constexpr KindRow kKinds[] = {
    {".CWF", 1}, {".FDA", 2}, {".CAD", 3}, {".DXF", 4}, {".JWC", 5}, {".JWK", 5}, {".EDS", 6},  {".DWG", 7},
    {".TIF", 8}, {".CW2", 11}, {".TCF", 12}, {".SFC", 13}, {".P21", 13}, {".ZD3", 14},
};

// Folds only a to z, independent of the locale; all other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Where the parts of a .TCF header lie: the walk of its sequence.
struct TcfHead {
    // Indexes run across the groups: 0 to 6, then 7 to 13, then 14. Text 3 is the title, 11 the
    // author and 13 the remarks.
    std::size_t texts[15] = {};     // offsets of the length fields: 7 texts, 7 texts, 1 text
    std::size_t dateTimes = 0;      // 14 16-bit values
    std::size_t scale = 0;          // the double
    std::size_t paper = 0;          // the 16-bit paper code
    std::size_t end = 0;            // after the closing 4 bytes
};

// Steps through the header once, noting offsets as it goes. The fields after the first text have
// no fixed place, so one bad length makes the whole header unusable and gives nullopt.
std::optional<TcfHead> WalkTcfHead(std::string_view head)
{
    TcfHead h;
    std::size_t at = 0;
    auto skip = [&](std::size_t n) {
        // `at` never passes the end, so the subtraction cannot wrap; comparing what is left also
        // avoids an overflow in at + n.
        if (head.size() - at < n) return false;
        at += n;
        return true;
    };
    auto text = [&](std::size_t& where) {
        where = at;
        if (head.size() - at < 4) return false;
        const std::int32_t n = GetInt32(head.data() + at);
        // A negative length must be turned away before the cast to size_t, where it would become a
        // huge count.
        if (n < 0 || n > kTcfTextLimit) return false;
        at += 4;
        return skip(static_cast<std::size_t>(n));
    };
    if (!skip(4 + 2)) return std::nullopt;
    for (int i = 0; i < 7; ++i)
        if (!text(h.texts[i])) return std::nullopt;
    h.dateTimes = at;
    if (!skip(14 * 2)) return std::nullopt;
    for (int i = 7; i < 14; ++i)
        if (!text(h.texts[i])) return std::nullopt;
    if (!skip(16 + 16)) return std::nullopt;
    h.scale = at;
    if (!skip(8)) return std::nullopt;
    h.paper = at;
    if (!skip(2)) return std::nullopt;
    if (!text(h.texts[14])) return std::nullopt;
    if (!skip(4)) return std::nullopt;
    h.end = at;
    return h;
}

// The text at a length field, NUL-bounded.
std::string_view TcfText(std::string_view head, std::size_t where)
{
    // `where` must come from a successful WalkTcfHead over the same bytes; the length is not
    // checked again here.
    const auto n = static_cast<std::size_t>(GetInt32(head.data() + where));
    std::string_view t = head.substr(where + 4, n);
    return t.substr(0, t.find('\0'));
}

// The stored length counts the closing NUL: "abc" is written as 4 followed by four bytes, and an
// empty text as 1 followed by a single NUL.
void AppendTcfText(std::string& out, std::string_view text)
{
    char n[4];
    PutInt32(n, static_cast<std::int32_t>(text.size() + 1));
    out.append(n, 4);
    out.append(text);
    out += '\0';
}

// A text that fills the field has no NUL and is returned at full width. The caller must have made
// sure that `width` bytes are there.
std::string_view FieldText(const char* p, std::size_t width)
{
    std::string_view t(p, width);
    return t.substr(0, t.find('\0'));
}

// At most `maxBytes` of CP932 text, cut at a character boundary.
std::string_view Fit(std::string_view text, std::size_t maxBytes)
{
    text = text.substr(0, text.find('\0'));
    return text.substr(0, SjisFitLength(text, maxBytes));
}

// Table entries are stored blue, green, red; the result is opaque 0xAARRGGBB. Bytes 00 00 FF give
// 0xFFFF0000. The same routine serves 24-bit pixels, taken as a one-entry table of 3 bytes.
std::uint32_t Color(std::string_view table, std::size_t entry, std::size_t entrySize)
{
    const std::size_t at = entry * entrySize;
    const auto b = static_cast<unsigned char>(table[at]);
    const auto g = static_cast<unsigned char>(table[at + 1]);
    const auto r = static_cast<unsigned char>(table[at + 2]);
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

}  // namespace

std::optional<std::string> ZumenPaperName(std::uint16_t code)
{
    for (const ZumenPaper& p : kZumenPapers)
        if (p.code == code) return std::string(p.name);
    return std::nullopt;
}

// Accepts a bitmap with or without its 14-byte file header and returns the pixels top row first.
// Only uncompressed 1, 4, 8 and 24-bit images are decoded; others give nullopt.
std::optional<ZumenPreview> DecodeZumenPreview(std::string_view chunk)
{
    // Without its file header the chunk starts with the info header: give it one, pointing at
    // the pixels right after the colour table, so one header check serves both forms.
    std::string withHeader;
    std::string_view file = chunk;
    if (chunk.size() < 2 || chunk[0] != 'B' || chunk[1] != 'M') {
        if (chunk.size() < 40) return std::nullopt;
        const std::uint32_t infoSize = static_cast<std::uint32_t>(GetInt32(chunk.data()));
        if (infoSize < 40 || infoSize > chunk.size()) return std::nullopt;
        const int bits = GetInt16(chunk.data() + 14);
        const std::uint32_t used = static_cast<std::uint32_t>(GetInt32(chunk.data() + 32));
        // A colour count of zero means the full table for the depth. With 8 bits and a 40-byte
        // info header that is 256 entries, so the pixels start at 14 + 40 + 1024 = 1078; at 24
        // bits there is no table and they start at 54.
        const std::uint64_t entries = bits <= 8 ? (used ? used : (1u << (bits > 0 ? bits : 1))) : 0;
        // Summed in 64 bits so that a huge colour count cannot wrap round to a small offset before
        // the range check.
        const std::uint64_t offset = 14 + std::uint64_t{infoSize} + entries * 4;
        if (offset > 0xFFFFFFFFu) return std::nullopt;
        withHeader.assign(14, '\0');
        withHeader[0] = 'B';
        withHeader[1] = 'M';
        PutInt32(withHeader.data() + 2, static_cast<std::int32_t>(14 + chunk.size()));
        PutInt32(withHeader.data() + 10, static_cast<std::int32_t>(offset));
        withHeader.append(chunk);
        // The view now points into withHeader, which is declared outside this block so that it
        // lives as long as the decoding.
        file = withHeader;
    }
    const std::optional<BmpInfo> info = ParseBmpHeader(file);
    if (!info || info->compression != 0) return std::nullopt;
    const int bits = info->bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
    const std::uint32_t infoSize = static_cast<std::uint32_t>(GetInt32(file.data() + 14));
    // The old 12-byte info header goes with 3-byte colour entries, the later ones with 4-byte
    // entries.
    const std::size_t entrySize = infoSize == 12 ? 3 : 4;
    const std::string_view table = file.substr(14 + infoSize, std::size_t{info->paletteEntries} * entrySize);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes and take 16.
    const std::size_t stride = ((static_cast<std::size_t>(info->width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
    ZumenPreview p;
    p.width = info->width;
    p.height = info->height;
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
        // Bitmaps are normally stored bottom row first, so output row 0 comes from the last file
        // row unless the header says top-down.
        const int fileRow = info->topDown ? y : p.height - 1 - y;
        const char* row = file.data() + info->pixelOffset + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t c;
            if (bits == 24) {
                c = Color(std::string_view(row + 3 * x, 3), 0, 3);
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
                const auto byte = static_cast<unsigned char>(row[bit / 8]);
                // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is in byte 1 and
                // is shifted down by 8 - 1 - 2 = 5; at 4 bits, x = 1 is the low half of byte 0.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short colour table draws black rather than reading past it.
                c = index < info->paletteEntries ? Color(table, index, entrySize) : 0xFF000000u;
            }
            p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)] = c;
        }
    }
    return p;
}

// Writes the fields in the order WalkTcfHead expects, with every text empty, which makes a head of
// 155 bytes. The chunks go out as head, fgrp, elem because WriteInfo refuses a drawing where these
// do not follow one another.
std::string MakeBlankZumen(std::uint16_t paperCode, double scale)
{
    std::string head;
    char b[8];
    PutInt32(b, 1);
    head.append(b, 4);
    PutInt16(b, 0);
    head.append(b, 2);
    for (int i = 0; i < 7; ++i) AppendTcfText(head, "");
    head.append(14 * 2, '\0');  // the two date-times: set when a new drawing is made from it
    for (int i = 0; i < 7; ++i) AppendTcfText(head, "");
    head.append(16 + 16, '\0');
    std::memcpy(b, &scale, 8);
    head.append(b, 8);
    // The cast keeps the bit pattern, so codes from 0x8000 up survive; ReadInfo casts back to
    // unsigned before the lookup.
    PutInt16(b, static_cast<std::int16_t>(paperCode));
    head.append(b, 2);
    AppendTcfText(head, "");
    head.append(4, '\0');
    std::string body;
    AppendRiffChunk(body, "head", head);
    AppendRiffChunk(body, "fgrp", "");
    AppendRiffChunk(body, "elem", "");
    return MakeRiffFile("CWX ", body);
}

// "A3 横" becomes "A3横.TCF". A name without a space would make erase throw.
std::string BlankZumenFileName(const ZumenPaper& paper)
{
    std::string name = paper.name;
    name.erase(name.find(' '), 1);
    return name + ".TCF";
}

CZumenFile::~CZumenFile() = default;

int CZumenFile::GetDrawingKind(std::string_view fileName)
{
    // The folder part goes first, so that a dot in a folder name is not taken for the start of the
    // extension.
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return kOther;
    const std::string_view ext = fileName.substr(dot);
    if (ext.size() > 4) return kOther;
    for (const KindRow& k : kKinds)
        if (EqualsNoCase(ext, k.ext)) return k.kind;
    return kOther;
}

int CZumenFile::ReadInfo(const std::string& folder, const std::string& fileName, ZumenJouhouRec& info,
                         std::optional<ZumenPreview>& preview)
{
    // The outputs are cleared first and filled only at the very end, so a return of 0 leaves a
    // zeroed record and no preview, never a half-read one.
    std::memset(&info, 0, sizeof info);
    preview.reset();
    const int kind = GetDrawingKind(fileName);
    if (kind != kCwf && kind != kTcf) return 0;
    const std::optional<std::string> file = ReadWholeFile(Utf8Path(folder) / Utf8Path(fileName), kDrawingLimit);
    if (!file) return 0;
    // A .TCF is read in its form "ZVC "; one that a new drawing left as "CWX " has the same
    // header, so the chooser can show it as well.
    std::optional<RiffForm> form = ReadRiffForm(*file, kind == kCwf ? "CWU " : "ZVC ");
    if (!form && kind == kTcf) form = ReadRiffForm(*file, "CWX ");
    if (!form) return 0;
    const RiffChunk* head = FindRiffChunk(*form, "head");
    if (!head) return 0;
    const std::string_view headData = std::string_view(*file).substr(head->offset, head->size);
    std::optional<ZumenPreview> picture;
    if (const RiffChunk* bmp = FindRiffChunk(*form, "bmp ")) {
        picture = DecodeZumenPreview(std::string_view(*file).substr(bmp->offset, bmp->size));
        // An undecodable picture rejects a .TCF, but a .CWF is still listed without its preview.
        // Having no "bmp " chunk at all is accepted for both.
        if (!picture && kind == kTcf) return 0;
    }
    ZumenJouhouRec r{};
    std::uint16_t paper = 0;
    if (kind == kCwf) {
        if (headData.size() < kCwfHeaderSize) return 0;
        CopySjisField(r.title, Fit(FieldText(headData.data() + kCwfTitle, 256), 256));
        CopySjisField(r.author, Fit(FieldText(headData.data() + kCwfAuthor, 256), 256));
        CopySjisField(r.remarks, Fit(FieldText(headData.data() + kCwfRemarks, 256), 256));
        paper = static_cast<std::uint16_t>(GetInt16(headData.data() + kCwfPaper));
    } else {
        const std::optional<TcfHead> h = WalkTcfHead(headData);
        if (!h) return 0;
        CopySjisField(r.title, TcfText(headData, h->texts[3]));
        CopySjisField(r.author, TcfText(headData, h->texts[7 + 4]));
        CopySjisField(r.remarks, TcfText(headData, h->texts[7 + 6]));
        paper = static_cast<std::uint16_t>(GetInt16(headData.data() + h->paper));
    }
    const std::optional<std::string> folderBytes = Utf8ToCp932(folder);
    const std::optional<std::string> nameBytes = Utf8ToCp932(fileName);
    // A path that has no CP932 form is stored with its original bytes instead of failing the read.
    CopySjisField(r.folder, folderBytes.value_or(folder));
    CopySjisField(r.fileName, nameBytes.value_or(fileName));
    // An unknown paper code is not an error: the field stays empty.
    if (const std::optional<std::string> name = ZumenPaperName(paper)) CopySjisField(r.paper, *Utf8ToCp932(*name));
    info = r;
    preview = std::move(picture);
    return 1;
}

// Returns 1 when the drawing was written or needed no writing, 0 on failure. The texts are CP932
// already. The scale goes into a .TCF only; for a .CWF it is ignored.
int CZumenFile::WriteInfo(const std::string& path, std::string_view title, std::string_view author,
                          std::string_view remarks, double scale)
{
    const int kind = GetDrawingKind(path);
    if (kind != kCwf && kind != kTcf) return 0;
    const std::optional<std::string> file = ReadWholeFile(Utf8Path(path), kDrawingLimit);
    if (!file) return 0;
    std::string out;
    if (kind == kCwf) {
        const std::optional<RiffForm> form = ReadRiffForm(*file, "CWU ");
        const RiffChunk* head = form ? FindRiffChunk(*form, "head") : nullptr;
        if (!head || head->size < kCwfHeaderSize) return 0;
        // The .CWF fields have fixed widths, so a copy is patched in place and no chunk size or
        // offset changes.
        out = *file;
        char* h = out.data() + head->offset;
        if (static_cast<std::uint16_t>(GetInt16(h)) > kCwfLastWritableVersion) return 0;
        // 255 bytes leave room for the closing NUL in the 256-byte field.
        CopySjisField(h + kCwfTitle, 256, Fit(title, 255));
        CopySjisField(h + kCwfAuthor, 256, Fit(author, 255));
        CopySjisField(h + kCwfRemarks, 256, Fit(remarks, 255));
    } else {
        const std::optional<RiffForm> form = ReadRiffForm(*file, "CWX ");
        if (!form) return 1;  // not a blank drawing of the CAD's: nothing to write
        std::size_t headIndex = form->chunks.size();
        for (std::size_t i = 0; i < form->chunks.size(); ++i)
            if (form->chunks[i].id == "head") {
                headIndex = i;
                break;
            }
        // Also catches a missing head: headIndex then equals the chunk count, and the first test
        // is true.
        if (headIndex + 2 >= form->chunks.size() || form->chunks[headIndex + 1].id != "fgrp" ||
            form->chunks[headIndex + 2].id != "elem")
            return 0;
        const RiffChunk& headChunk = form->chunks[headIndex];
        const std::string_view old = std::string_view(*file).substr(headChunk.offset, headChunk.size);
        const std::optional<TcfHead> h = WalkTcfHead(old);
        if (!h) return 0;
        // The .TCF texts vary in length, so the head is built anew from the old one. This takes
        // the bytes before the first text; the steps below must then follow the field order
        // exactly.
        std::string head(old.substr(0, h->texts[0]));
        for (int i = 0; i < 7; ++i)
            AppendTcfText(head, i == 3 ? Fit(title, 256) : TcfText(old, h->texts[i]));
        const ClockTime now = Clock::NowLocal();
        const int stamp[7] = {now.year, now.month, now.day, now.dayOfWeek, now.hour, now.minute, now.second};
        // The two date-times get the same moment, 14 values in 28 bytes, replacing whatever was
        // there.
        for (int twice = 0; twice < 2; ++twice)
            for (int v : stamp) {
                char b[2];
                PutInt16(b, static_cast<std::int16_t>(v));
                head.append(b, 2);
            }
        for (int i = 7; i < 14; ++i) {
            const int n = i - 7;
            AppendTcfText(head, n == 4 ? Fit(author, 256) : n == 6 ? Fit(remarks, 256) : TcfText(old, h->texts[i]));
        }
        // The 32 carried bytes after the second group of texts, then the new scale.
        const std::size_t afterTexts = h->scale - 32;
        head.append(old.substr(afterTexts, 32));
        char s[8];
        std::memcpy(s, &scale, 8);
        head.append(s, 8);
        // Everything from the paper code on is carried over unchanged, including any bytes beyond
        // the part WalkTcfHead knows.
        head.append(old.substr(h->paper));
        std::string body;
        // The other chunks are copied in their old order; the file is reassembled because a head
        // of another length moves all that follows it.
        for (std::size_t i = 0; i < form->chunks.size(); ++i) {
            const RiffChunk& c = form->chunks[i];
            AppendRiffChunk(body, c.id, i == headIndex ? std::string_view(head)
                                                       : std::string_view(*file).substr(c.offset, c.size));
        }
        out = MakeRiffFile("CWX ", body);
    }
    // Written aside and renamed over the drawing: a failure leaves the old one whole.
    return WriteFileAtomic(Utf8Path(path), out) ? 1 : 0;
}
