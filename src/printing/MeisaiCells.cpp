/*
 * Turns money-scale values into CP932 cell texts and draws them, with headings and captions, on a
 * form device. The text functions share no state but a per-thread cache of converted fixed texts,
 * and sums and differences that overflow stop at the 64-bit limits. CMeisaiCells holds three fonts
 * and remembers which it selected last, so a drawing call selects a font only on a change.
 * Measuring leaves the body font selected, and after a font is selected on the device directly
 * SelectBody must run before the next cell. Distances below the page top come in positive and
 * reach the device as negative y.
 */
#include "printing/MeisaiCells.h"

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "common/CurrencyText.h"
#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "common/Money.h"
#include "common/SjisChars.h"
#include "platform/Cp932.h"

const std::string& MeisaiCp(const char* utf8)
{
    // The few fixed texts of the cells, converted once (map nodes stay where they are).
    static thread_local std::map<std::string, std::string> cache;
    auto it = cache.find(utf8);
    // A text that cannot be converted is cached as an empty string, so it draws nothing and is not
    // tried again. The reference returned points into the calling thread's own map and ends with
    // that thread.
    if (it == cache.end()) it = cache.emplace(utf8, Utf8ToCp932(utf8).value_or(std::string())).first;
    return it->second;
}

namespace {
const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }
}  // namespace

std::string MeisaiPlainText(std::int64_t value) { return CurrencyText(value); }

std::string MeisaiAmountText(std::int64_t value)
{
    std::string s = GroupedCurrencyText(value);
    if (s.size() > 31) s.resize(31);
    return s;
}

std::string MeisaiMarkText(int mark)
{
    switch (mark) {
    case kMarkTotal: return std::string(1, kYenSignByte);
    case kMarkDiscount: return Cp("△");
    case kMarkService: return "*";
    case kMarkServiceWide: return Cp("＊");
    default: return {};
    }
}

std::string MeisaiHoursText(std::int64_t value)
{
    std::string s = CurrencyText(value);
    const std::size_t dot = s.find('.');
    // Padding only adds digits: "2.5" has one decimal and gains two zeros, while a value with four
    // decimals keeps all four.
    if (dot == std::string::npos) return s + ".000";
    while (s.size() - dot - 1 < 3) s.push_back('0');
    return s;
}

std::string MeisaiHoursThreeDecimals(std::int64_t value)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest 64-bit value defined, which a signed
    // negation would overflow.
    const std::uint64_t v = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buf[40];
    // The last of the four decimals is cut, not rounded: 25009 gives "2.500". The sign needs a
    // magnitude of at least 10, so -9 prints "0.000" and -10 prints "-0.001".
    std::snprintf(buf, sizeof buf, "%s%llu.%03u", negative && v >= 10 ? "-" : "",
                  static_cast<unsigned long long>(v / 10000), static_cast<unsigned>(v % 10000 / 10));
    return buf;
}

std::int64_t MeisaiSum(std::int64_t a, std::int64_t b)
{
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum overflows only when both terms have the same sign, so the sign of b alone tells which
    // limit was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::string MeisaiRateTwoDecimals(std::int64_t value)
{
    std::string s = CurrencyText(value);
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos) return s + ".00";
    while (s.size() - dot - 1 < 2) s.push_back('0');
    return s;
}

std::int64_t MeisaiProfit(std::int64_t sale, std::int64_t cost)
{
    std::int64_t out = 0;
    if (__builtin_sub_overflow(sale, cost, &out))
        return sale > cost ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

std::string MeisaiProfitRateText(std::int64_t sale, std::int64_t cost)
{
    std::int64_t tenths = 0;
    if (sale != 0) {
        // The rate in hundredths of a percent: a sale of 3 at a cost of 2 gives 3333, which
        // becomes 333 tenths and prints "33.3%".
        const std::int64_t r = MulDiv(MeisaiProfit(sale, cost), 10000, sale);
        // Half a tenth away from zero: a loss of exactly 25 % prints -25.0, not -24.9.
        tenths = r >= 0 ? (r + 5) / 10 : (r - 5) / 10;
    }
    // A tenth of a percent is 1000 on the money scale, so 250 tenths become 250000, printed as
    // "25" and completed to "25.0" below.
    std::string s = CurrencyText(MulDiv(tenths, 1000, 1));
    if (s.find('.') == std::string::npos) s += ".0";
    return s + "%";
}

std::int64_t MeisaiExtendedAmount(std::int64_t quantity, std::int64_t unitPrice)
{
    // Both factors carry the money scale, so their product carries it twice; dividing by kYen
    // takes one out before the rounding.
    return RoundCurrency(MulDiv(quantity, unitPrice, kYen), 1);
}

MeisaiFit ChooseMeisaiFit(int width, int room)
{
    // For a room of 80, a width of 100 counts as 75 and takes the medium font, while 120 counts as
    // 90 and takes the narrow one. The narrow font is the last resort, so even its text can be
    // wider than the room.
    if (width <= room) return MeisaiFit::Body;
    // 64-bit so that a long text never wraps.
    return static_cast<std::int64_t>(width) * 3 / 4 > room ? MeisaiFit::Narrow : MeisaiFit::Medium;
}

MeisaiOrigin PlaceMeisaiTable(const IFormDevice& device, int tableWidth, int unitsPerInch, int topLimit)
{
    const FormDeviceCaps c = device.GetCaps();
    // A device that reports no resolution gives 0 here instead of a division by zero.
    const auto ux = [&](int px) { return c.pixelsPerInchX > 0 ? static_cast<int>(static_cast<std::int64_t>(px) * unitsPerInch / c.pixelsPerInchX) : 0; };
    const auto uy = [&](int px) { return c.pixelsPerInchY > 0 ? static_cast<int>(static_cast<std::int64_t>(px) * unitsPerInch / c.pixelsPerInchY) : 0; };
    MeisaiOrigin o;
    // Device x starts at the printable area, not the paper edge, hence the subtracted offset:
    // paper 21000, table 18000 and offset 500 give 1500 - 500 = 1000.
    o.left = (ux(c.physicalWidth) - tableWidth) / 2 - ux(c.physicalOffsetX);
    // A table wider than the printable width gets a negative left, so its right edge stays
    // printable and its left side is what falls outside.
    if (o.left + tableWidth > ux(c.printableWidth)) o.left = ux(c.printableWidth) - tableWidth;
    const int offY = uy(c.physicalOffsetY);
    o.top = offY < topLimit ? topLimit - offY : 0;
    return o;
}

std::string_view MeisaiField(const char* field, std::size_t size)
{
    // The view points into the record and must not outlive it; a field filled to its last byte
    // without a NUL is taken whole.
    return std::string_view(field, strnlen(field, size));
}

CMeisaiCells::CMeisaiCells(IFormDevice& device, int fontHeight) : dev_(device), height_(fontHeight)
{
    CInsatsuFont f;
    f.CreateFormFont(0, fontHeight, 0, 0, 0, 0);
    body_ = f.ToFormFont();
    f.CreateFormFont(0, fontHeight, fontHeight / 4, 0, 0, 0);
    narrow_ = f.ToFormFont();
    // 75/200 of the height is three quarters of a half-height character, the same ratio
    // ChooseMeisaiFit tests with.
    f.CreateFormFont(0, fontHeight, fontHeight * 75 / 200, 0, 0, 0);
    medium_ = f.ToFormFont();
}

void CMeisaiCells::Select(MeisaiFit fit)
{
    current_ = fit;
    selected_ = true;
    dev_.SelectFont(fit == MeisaiFit::Body ? body_ : fit == MeisaiFit::Narrow ? narrow_ : medium_);
}

void CMeisaiCells::SelectBody()
{
    bodyHeight_ = -1;  // the device may have changed under us
    Select(MeisaiFit::Body);
}

int CMeisaiCells::TextWidth(std::string_view cp932)
{
    // Condensed text may have been drawn last, and measuring in that font would give too small a
    // width.
    if (!selected_ || current_ != MeisaiFit::Body) Select(MeisaiFit::Body);
    return dev_.GetTextExtent(cp932).cx;
}

int CMeisaiCells::TextHeight(std::string_view /*cp932*/)
{
    // A line's height is the font's, whatever the text: measured once, not once a cell.
    if (!selected_ || current_ != MeisaiFit::Body) Select(MeisaiFit::Body);
    if (bodyHeight_ < 0) {
        // A device that reports no height for the sample falls back to the nominal font height,
        // which also keeps the cache from staying negative and being measured again.
        const int cy = dev_.GetTextExtent("0").cy;
        bodyHeight_ = cy > 0 ? cy : height_;
    }
    return bodyHeight_;
}

void CMeisaiCells::Text(int x, int top, std::string_view cp932, unsigned align, const FormRect* clip)
{
    if (cp932.empty()) return;
    if (!selected_ || current_ != MeisaiFit::Body) Select(MeisaiFit::Body);
    dev_.SetTextAlign(align | kTextTop);
    dev_.TextOut(x, -top, cp932, clip);
}

MeisaiFit CMeisaiCells::FittedText(int x, int top, std::string_view cp932, int room, unsigned align,
                                   const FormRect* clip)
{
    if (cp932.empty()) return MeisaiFit::Body;
    // TextWidth has just selected the body font, so the next line changes fonts only for a
    // condensed fit, which then stays selected until a body-font call.
    const MeisaiFit fit = ChooseMeisaiFit(TextWidth(cp932), room);
    if (!selected_ || fit != current_) Select(fit);
    dev_.SetTextAlign(align | kTextTop);
    dev_.TextOut(x, -top, cp932, clip);
    return fit;
}

void CMeisaiCells::SpreadText(int x, int top, std::string_view cp932, int pitch, const FormRect* clip)
{
    if (cp932.empty()) return;
    // A character's advance sits on its first byte; blanks and trail bytes advance nothing.
    std::vector<int> advances(cp932.size(), 0);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        // A lead byte at the very end counts as a single byte, so the scan never steps past the
        // text.
        const std::size_t n = IsSjisLeadByte(c) && i + 1 < cp932.size() ? 2 : 1;
        // With a pitch of 50, "A B" gets advances 50, 0, 50: the blank adds nothing and B lands at
        // x + 50.
        if (!(n == 1 && c == ' ')) advances[i] = pitch;
        i += n;
    }
    // A leading blank would still be drawn where the first character belongs: start at the
    // first non-blank byte.
    std::size_t first = 0;
    while (first < cp932.size() && cp932[first] == ' ') ++first;
    if (first == cp932.size()) return;
    if (!selected_ || current_ != MeisaiFit::Body) Select(MeisaiFit::Body);
    dev_.SetTextAlign(kTextLeft | kTextTop);
    // The advances are shifted by the same number of bytes as the text, so each still belongs to
    // its own character.
    dev_.TextOut(x, -top, cp932.substr(first), clip, advances.data() + first);
}

void CMeisaiCells::Heading(int colX, int colWidth, int top, std::string_view cp932)
{
    if (colWidth <= 0 || cp932.empty()) return;
    const int w = TextWidth(cp932);
    const int m = colWidth * 40 / 100;
    const int n = CountNonBlankChars(cp932);
    // At least two characters are needed, as the pitch divides by n - 1. For a column of 1000 and
    // two characters 200 wide together, m is 400 and the pitch (400 - 100) / 1 = 300: they start
    // at 300 and 600 and end at 700.
    if (w < m && n >= 2) {
        SpreadText(colX + (colWidth - m) / 2, top, cp932, (m - w / n) / (n - 1));
        return;
    }
    Text(colX + (colWidth - w) / 2, top, cp932);
}

void CMeisaiCells::TotalCaption(int colX, int colWidth, int top, int lineTop, int lineBottom,
                                std::string_view cp932, int minSpread)
{
    if (cp932.empty()) return;
    const int n = CountNonBlankChars(cp932);
    const FormRect clip = Clip(colX, colX + colWidth, lineTop, lineBottom);
    if (n >= 6 || n < minSpread || n == 0) {
        Text(colX + (colWidth - TextWidth(cp932)) / 2, top, cp932, kTextLeft, &clip);
        return;
    }
    const int w6 = TextWidth(Cp("直接工事費計"));
    // The last character ends where the six-character caption would: with w6 = 600 and three
    // characters the pitch is 3000 / 12 = 250, giving starts at 0, 250 and 500. A single character
    // takes pitch 0, which avoids dividing by zero.
    const int pitch = n > 1 ? w6 * 5 / (6 * n - 6) : 0;
    SpreadText(colX + (colWidth - w6) / 2, top, cp932, pitch, &clip);
}

void CMeisaiCells::Amount(int xRight, int top, std::int64_t value, int mark)
{
    // Mark and digits go out as one right-aligned string, so the mark stands directly before the
    // first digit whatever the amount's length.
    Text(xRight, top, MeisaiMarkText(mark) + MeisaiAmountText(value), kTextRight);
}

void CMeisaiCells::Symbol(const std::uint8_t* bits128, int left, int top, int side)
{
    if (!bits128) return;
    dev_.DrawFigure32(bits128, {left, -top, left + side, -(top + side)});
}

int CMeisaiCells::StatementHeading(int left, int width, int titleTop, int nameBottom, const std::string& title,
                                    int copyMark, int hideNumber, const KoujiJouhouRec* header)
{
    CInsatsuFont wide;
    wide.CreateFormFont(0, height_, height_, 0, 0, 0);
    // This bypasses Select, so current_ no longer matches the device until SelectBody below; no
    // body-font helper may be called in between.
    dev_.SelectFont(wide.ToFormFont());
    const int tw = dev_.GetTextExtent(title).cx;
    const int tx = left + (width - tw) / 2;
    dev_.SetTextAlign(kTextLeft | kTextTop);
    dev_.TextOut(tx, -titleTop, title);
    if (copyMark) dev_.TextOut(tx + tw + 100, -titleTop, Cp("（控）"));
    SelectBody();
    if (!header) return tx;
    const std::string_view name1 = MeisaiField(header->koujiMei1, sizeof header->koujiMei1);
    const std::string_view name2 = MeisaiField(header->koujiMei2, sizeof header->koujiMei2);
    if (!name2.empty()) {
        const int h2 = TextHeight(name2);
        // Text takes a top, so the line height is subtracted to stand the text on nameBottom. With
        // heights of 300 and nameBottom 2000, the second name starts at 1700 and the first at
        // 1370, leaving a gap of 30.
        Text(left + 200, nameBottom - h2, name2);
        Text(left + 200, nameBottom - h2 - 30 - TextHeight(name1), name1);
    } else {
        Text(left + 200, nameBottom - TextHeight(name1), name1);
    }
    if (!hideNumber) {
        // The header's side counts as the invoice side whenever it is not 0.
        const std::string number =
            "No." + std::string(header->side != 0 ? MeisaiField(header->seikyuuNo, sizeof header->seikyuuNo)
                                                  : MeisaiField(header->mitsumoriNo, sizeof header->mitsumoriNo));
        Text(left + width - 500, nameBottom - TextHeight(number), number, kTextRight);
    }
    return tx;
}

void CMeisaiCells::TitleLine(int left, int width, int bottom, int titleLeft, std::string_view name, bool showNumber,
                             std::string_view number)
{
    // A name that would touch or overlap the title is left out whole, not condensed or clipped.
    if (!name.empty() && left + 200 + TextWidth(name) < titleLeft) Text(left + 200, bottom - TextHeight(name), name);
    if (!showNumber) return;
    const std::string text = "No." + std::string(number);
    Text(left + width - 500, bottom - TextHeight(text), text, kTextRight);
}
