// The CAD's drawing files. The system reads a drawing's title, author, remarks, paper and
// preview for the drawing chooser and writes title, author and remarks (and the scale) into a
// new drawing made from a blank template; the drawing itself is carried along untouched. Two
// kinds are RIFF files that this reads: .CWF (form "CWU ") and .TCF (form "ZVC ", written as
// "CWX "); the other kinds are known by their extension only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A drawing's information; texts CP932, NUL-terminated within their widths.
struct ZumenJouhouRec {
    char folder[260];
    char fileName[260];
    char title[257];
    char author[257];
    char remarks[257];
    char paper[257];  // a name of the paper table; empty for an unknown code
};

// The preview picture, decoded: rows from the top, 0xAARRGGBB pixels.
struct ZumenPreview {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct ZumenPaper {
    const char* name;  // UTF-8 as shown ("A2 横")
    std::uint16_t code;  // low byte the size, bit 15 portrait
};
inline constexpr int kZumenPaperCount = 28;
extern const ZumenPaper kZumenPapers[kZumenPaperCount];
// The paper name of a code (UTF-8), or nothing.
std::optional<std::string> ZumenPaperName(std::uint16_t code);

// The .CWF header: its first 3416 bytes of the "head" chunk.
inline constexpr std::size_t kCwfHeaderSize = 3416;
inline constexpr std::size_t kCwfTitle = 290;
inline constexpr std::size_t kCwfAuthor = 1058;
inline constexpr std::size_t kCwfRemarks = 1570;
inline constexpr std::size_t kCwfPaper = 1874;
inline constexpr std::uint16_t kCwfLastWritableVersion = 110;
// A .TCF header text holds at most this many bytes with its NUL.
inline constexpr std::int32_t kTcfTextLimit = 257;

class CZumenFile {
public:
    enum Kind { kOther = 0, kCwf = 1, kTcf = 12 };

    virtual ~CZumenFile();

    // 0 to 14 by the extension after the last dot (letters without case; an extension of more
    // than four characters with its dot, or none, is 0).
    static int GetDrawingKind(std::string_view fileName);

    // Reads the information of folder/fileName (UTF-8). 1 on success, else 0 with the record
    // zeroed. `preview` is reset first and holds the picture when the drawing has one that reads
    // (a .CWF whose preview is damaged reads without one; a .TCF fails).
    int ReadInfo(const std::string& folder, const std::string& fileName, ZumenJouhouRec& info,
                 std::optional<ZumenPreview>& preview);

    // Writes title, author and remarks (CP932, at most 256 bytes each) into the drawing at `path`
    // (UTF-8); the scale goes into a .TCF only. A .CWF above version 110 is refused; a .TCF that
    // is not of form "CWX " is left as it is and counts as done. The file is replaced whole, so
    // a failure leaves the old drawing. 1 on success, else 0.
    int WriteInfo(const std::string& path, std::string_view title, std::string_view author, std::string_view remarks,
                  double scale);
};

// A blank drawing of one paper, as the drawing chooser copies it for a new drawing: a .TCF of the
// form "CWX " whose header carries the paper code and the scale with empty texts, followed by an
// empty figure group and element list. Its file name is the paper's name without its blank
// ("A2横.TCF"), the name the chooser looks for.
std::string MakeBlankZumen(std::uint16_t paperCode, double scale);
std::string BlankZumenFileName(const ZumenPaper& paper);  // UTF-8

// The preview of a "bmp " chunk: a bitmap with or without its 14-byte file header. Nothing
// when its headers do not hold together or its depth is not one the chooser shows.
std::optional<ZumenPreview> DecodeZumenPreview(std::string_view chunk);
