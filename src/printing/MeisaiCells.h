// The cell rules every statement page shares: the body font with its two condensed variants,
// the name cell, quantity, unit, unit-price and amount texts with their marks, spread captions
// and headings, and the inverted symbol figure. Each form gives its own widths and insets; the
// helper only knows how a cell is filled. Positions are distances below the page top (positive),
// drawn at -d on the device.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/FormDevice.h"
#include "platform/LittleEndian.h"

// Marks before an amount.
enum MeisaiMark {
    kMarkNone = 0,
    kMarkTotal = 1,     // "\" (shown as the yen sign)
    kMarkDiscount = 2,  // "△"
    kMarkService = 3,   // "*"  (statement)
    kMarkServiceWide = 4,  // "＊" (cost comparisons)
};

// Texts (CP932).
// The plain decimal text of a value on the money scale: no grouping, no trailing zero decimals.
std::string MeisaiPlainText(std::int64_t value);
// The same with a comma before every group of three whole digits (1,234,567; -1,234.5).
std::string MeisaiAmountText(std::int64_t value);
// The mark's bytes, empty for none.
std::string MeisaiMarkText(int mark);
// Hours and labour factors: at least three decimals (2.5 h gives "2.500").
std::string MeisaiHoursText(std::int64_t value);
// Hours on the aggregation forms: exactly three decimals, the fourth dropped ("0.000" for 0 and
// for what rounds down to it, without a sign).
std::string MeisaiHoursThreeDecimals(std::int64_t value);
// a + b held inside the 64-bit range (totals of many rows).
std::int64_t MeisaiSum(std::int64_t a, std::int64_t b);
// Supply rates: exactly two decimals when the value has fewer ("5" gives "5.00", "2.5" "2.50").
std::string MeisaiRateTwoDecimals(std::int64_t value);
// The profit rate of a sale and cost pair, "25.4%"; "0.0%" for a sale of 0. Ten-thousandths
// truncated, then tenths rounded half away from zero.
std::string MeisaiProfitRateText(std::int64_t sale, std::int64_t cost);
// sale - cost, held inside the 64-bit range.
std::int64_t MeisaiProfit(std::int64_t sale, std::int64_t cost);
// quantity x unit price to whole yen (on the money scale), through the 128-bit helper.
std::int64_t MeisaiExtendedAmount(std::int64_t quantity, std::int64_t unitPrice);

// Chosen condensed variant for a text of `width` in a room.
enum class MeisaiFit { Body, Medium, Narrow };
// Body when it fits; the narrow font when three quarters of the width still exceed the room;
// else the medium one.
MeisaiFit ChooseMeisaiFit(int width, int room);

// Where a statement table sits on the page: centred on the paper (less the printer's offset),
// pulled inside the printable width; the top margin is `topLimit` less the printer's offset while
// that is smaller, else 0. `unitsPerInch` is 2540 (0.01 mm) or 254 (0.1 mm).
struct MeisaiOrigin {
    int left = 0;
    int top = 0;
};
MeisaiOrigin PlaceMeisaiTable(const IFormDevice& device, int tableWidth, int unitsPerInch, int topLimit);

// A fixed text of the forms in CP932, converted once.
const std::string& MeisaiCp(const char* utf8);

// Kind-dependent fields of a record by their offset from its start.
template <typename Rec>
std::int64_t RecInt64(const Rec& rec, std::size_t offset)
{
    return GetInt64(reinterpret_cast<const unsigned char*>(&rec) + offset);
}
template <typename Rec>
std::int32_t RecInt32(const Rec& rec, std::size_t offset)
{
    return GetInt32(reinterpret_cast<const unsigned char*>(&rec) + offset);
}
template <typename Rec>
std::int16_t RecInt16(const Rec& rec, std::size_t offset)
{
    return GetInt16(reinterpret_cast<const unsigned char*>(&rec) + offset);
}
template <typename Rec>
std::uint8_t RecByte(const Rec& rec, std::size_t offset)
{
    return reinterpret_cast<const unsigned char*>(&rec)[offset];
}

// A text field of a record up to its NUL, within its width.
std::string_view MeisaiField(const char* field, std::size_t size);
// A text field copied from a row into a list line of the same width, its last byte made the end.
template <std::size_t N, std::size_t M>
void MeisaiCopyText(char (&to)[N], const char (&from)[M])
{
    static_assert(M >= N, "the source field is narrower than the line's");
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

struct KoujiJouhouRec;

class CMeisaiCells {
public:
    // The body font (mincho of height h) and the condensed fonts (width h/4 and h*75/200) are
    // made here; `Begin` selects the body font.
    CMeisaiCells(IFormDevice& device, int fontHeight);

    IFormDevice& Device() { return dev_; }
    int FontHeight() const { return height_; }
    const FormFont& Body() const { return body_; }
    const FormFont& Narrow() const { return narrow_; }
    const FormFont& Medium() const { return medium_; }

    // Selects the body font (again: after a font was selected on the device directly).
    void SelectBody();
    int TextWidth(std::string_view cp932);  // in the body font
    int TextHeight(std::string_view cp932);  // the body font's line height, whatever the text

    // Text with its top at distance `top`, left-, right- or centre-aligned about x.
    void Text(int x, int top, std::string_view cp932, unsigned align = kTextLeft, const FormRect* clip = nullptr);
    // Text in the body font, or a condensed font when wider than `room`. Returns the font used.
    MeisaiFit FittedText(int x, int top, std::string_view cp932, int room, unsigned align = kTextLeft,
                         const FormRect* clip = nullptr);

    // Clip rectangle from x1 to x2 over the band [top, bottom) (distances).
    static FormRect Clip(int x1, int x2, int top, int bottom) { return {x1, -top, x2, -bottom}; }

    // The characters of `cp932` spread: the first at x, each next one `pitch` further; single-byte
    // blanks take no place. One TextOut with per-byte advances.
    void SpreadText(int x, int top, std::string_view cp932, int pitch, const FormRect* clip = nullptr);

    // A column heading over a column: spread over 40 % of the width when narrower (only with two
    // or more characters), else centred.
    void Heading(int colX, int colWidth, int top, std::string_view cp932);

    // A total caption in the name column: spread over the width of "直接工事費計" when it has
    // fewer than six non-blank characters (from `minSpread` on; one character starts at that
    // width's start), else centred and clipped.
    void TotalCaption(int colX, int colWidth, int top, int lineTop, int lineBottom, std::string_view cp932,
                      int minSpread);

    // The amount with its mark, right-aligned at xRight.
    void Amount(int xRight, int top, std::int64_t value, int mark);

    // A statement's heading: the title (CP932) centred over the table width in the square font at
    // `titleTop` with "（控）" behind it on the file copy; then, when a header is given, the job
    // name lines standing on `nameBottom` from left + 200 and "No." with the invoice number (side
    // not 0) or the quotation number right-aligned at the table's right end less 500. Returns the
    // title's left end.
    int StatementHeading(int left, int width, int titleTop, int nameBottom, const std::string& title, int copyMark,
                          int hideNumber, const KoujiJouhouRec* header);

    // The line under a statement's title: the document's name standing on `bottom` from left + 200,
    // only where it ends before the title's left end, and "No." with `number` right-aligned at the
    // table's right end less 500 (`showNumber` false: none).
    void TitleLine(int left, int width, int bottom, int titleLeft, std::string_view name, bool showNumber,
                   std::string_view number);

    // The 32 x 32 figure inverted into the square (left, top distance, side).
    void Symbol(const std::uint8_t* bits128, int left, int top, int side);

private:
    IFormDevice& dev_;
    int height_;
    FormFont body_;
    FormFont narrow_;
    FormFont medium_;
    bool selected_ = false;  // nothing selected on the device yet
    MeisaiFit current_ = MeisaiFit::Body;
    int bodyHeight_ = -1;  // TextHeight once measured
    void Select(MeisaiFit fit);
};
