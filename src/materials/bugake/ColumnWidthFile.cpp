/*
 * Keeps a grid's column widths in a CP932 text file: a comment line, a line with the column count,
 * then one quoted caption and width per column. Loading cuts the text into lines and parses each
 * into a table entry. The table is searched by caption but updated by position, so its order must
 * match the grid's when widths change. Saving builds the whole text in memory before it touches
 * the file, in the form the loader reads back.
 */
#include "materials/bugake/ColumnWidthFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "common/Folders.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"

#include <unistd.h>

namespace {

std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// "欄数=" in CP932.
const std::string& CountLabel()
{
    // Reading and writing share this label, so a saved count line is recognised when it is loaded.
    static const std::string s = Sj("欄数=");
    return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number at the start of a text as atof reads it in the C locale: blanks, a sign, digits
// with an optional point and exponent. Whatever follows is ignored; no number gives 0.
double LeadingDouble(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (IsBlank(s[i]) || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f'))
        ++i;
    bool negative = false;
    // The sign is taken by hand because from_chars does not accept a leading plus.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double value = 0;
    auto res = std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument) return 0;
    // Out of range: from_chars leaves the value; atof gives an infinity, which the caller drops.
    if (res.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

// One line of a text, without its line break; advances `rest`.
bool NextLine(std::string_view& rest, std::string_view& line)
{
    // A text ending in a line break gives no extra empty line: "a\r\n" yields "a" and then false.
    if (rest.empty()) return false;
    std::size_t nl = rest.find('\n');
    line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// The view is passed by value, so counting leaves the caller's reading position where it was.
std::size_t CountLines(std::string_view rest)
{
    std::size_t n = 0;
    std::string_view line;
    while (NextLine(rest, line)) ++n;
    return n;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // One write may take fewer bytes than offered; the loop goes on with what is left. On
        // failure errno is still set for the caller's message.
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

int FindColumnWidth(double& width, const char* caption, const ColumnWidthRec* table, int count)
{
    if (table == nullptr || count <= 0 || caption == nullptr) return 0;
    for (int i = 0; i < count; ++i) {
        const ColumnWidthRec& e = table[i];
        std::string entry = SjisFieldText(e.caption);
        if (entry.empty()) continue;
        if (entry == caption) {
            // `width` is set on a match alone, so a caller can preset its default and ignore the
            // result.
            width = e.width;
            return 1;
        }
    }
    return 0;
}

int ParseColumnCount(std::string_view line)
{
    if (line.find(CountLabel()) == std::string_view::npos) return 0;
    // The label ends in "=", so the search succeeds here: "欄数=12" leaves "12".
    std::string_view s = line.substr(line.find('=') + 1);
    std::size_t i = 0;
    while (i < s.size() && (IsBlank(s[i]) || s[i] == '\v' || s[i] == '\f')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // Clamping after each digit keeps the next multiplication within long long: "99999999999"
        // gives 2147483647.
        if (value > INT_MAX) value = INT_MAX;  // a damaged count saturates instead of overflowing
    }
    return static_cast<int>(negative ? -value : value);
}

void ParseColumnWidthLine(std::string_view line, ColumnWidthRec& out)
{
    // Clearing first also supplies the caption's closing NUL, since at most 20 of its 21 bytes are
    // copied.
    std::memset(&out, 0, sizeof out);
    if (line.empty() || line.front() != '"') return;
    std::string_view body = line.substr(1);
    // Without a closing quote the rest of the line becomes the caption and the width stays 0. With
    // one, `"ABC", 12.500000` gives the caption ABC and, from the text after the comma, the width
    // 12.5.
    std::size_t close = body.find('"');  // 0x22 is never a trail byte
    std::string_view caption = body.substr(0, close);
    caption = caption.substr(0, SjisFitLength(caption, sizeof out.caption - 1));
    std::memcpy(out.caption, caption.data(), caption.size());
    // The comma is looked for after the caption, so a caption never supplies it.
    std::string_view after = close == std::string_view::npos ? std::string_view() : body.substr(close + 1);
    std::size_t comma = after.find(',');
    if (comma == std::string_view::npos) return;
    double width = LeadingDouble(after.substr(comma + 1));
    // from_chars also reads "inf" and "nan", so these end up here along with numbers out of range.
    // The caption is cleared too, which makes FindColumnWidth pass the entry over.
    if (!std::isfinite(width)) {
        std::memset(&out, 0, sizeof out);
        return;
    }
    out.width = width;
}

std::filesystem::path GetColumnWidthFilePath()
{
    return Folders::Home() / "歩掛詳細欄幅.inf";
}

std::string_view BugakeColumnWidthComment()
{
    static const std::string s = Sj("'歩掛材料詳細シートの欄幅");
    return s;
}

std::vector<ColumnWidthRec> LoadColumnWidths(const std::filesystem::path& path)
{
    std::vector<ColumnWidthRec> table;
    auto text = ReadWholeFile(path);
    if (!text) return table;
    std::string_view rest = *text;
    std::string_view line;
    if (!NextLine(rest, line)) return table;  // the comment line, whatever it holds
    if (!NextLine(rest, line)) return table;
    int count = ParseColumnCount(line);
    if (count <= 0) return table;
    // Entries past the file's last line would stay empty and match nothing: a damaged count
    // never makes a table larger than the file.
    std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(count), CountLines(rest));
    table.resize(size);
    // A line that does not parse still uses up its entry, so the following columns keep their
    // positions. If the file states 30 columns but holds 3 more lines, the table has 3 entries.
    for (std::size_t i = 0; i < size && NextLine(rest, line); ++i) ParseColumnWidthLine(line, table[i]);
    return table;
}

void OnColWidthChange(std::vector<ColumnWidthRec>& table, int c1, int c2,
                      const std::function<double(int column)>& gridWidth)
{
    const int columns = static_cast<int>(table.size());
    // A range reaching past the table is dropped whole, not clipped: with 10 entries, columns 9 to
    // 11 change nothing. An empty table therefore ignores every event.
    if (!(c1 > 0 && c1 <= c2 && c2 <= columns)) return;
    for (int c = c1; c <= c2; ++c) table[static_cast<std::size_t>(c - 1)].width = gridWidth(c);
}

bool SaveColumnWidths(const std::filesystem::path& path, std::string_view commentLine,
                      const std::vector<ColumnWidthRec>& table)
{
    std::string out;
    out.append(commentLine).append("\r\n");
    out.append(CountLabel()).append(std::to_string(table.size())).append("\r\n");
    for (const ColumnWidthRec& e : table) {
        // Room for the largest double in fixed notation: a sign, 309 digits, the point and six
        // decimals make 317 characters. to_chars ignores the locale, so the decimal point matches
        // what LeadingDouble expects.
        char number[400];
        auto res = std::to_chars(number, number + sizeof number, e.width, std::chars_format::fixed, 6);
        out.append("\"").append(SjisFieldText(e.caption)).append("\", ");
        out.append(number, res.ec == std::errc() ? res.ptr : number);
        out.append("\r\n");
    }

    ReplacementFile file;
    std::string error;
    if (!file.Create(path, ReplacementMode(path), &error)) return false;
    // errno has to be read directly after the failed write, before another call can change it.
    if (!WriteAll(file.Fd(), out)) error = SystemErrorText(errno);
    // Commit is skipped once `error` holds a text, so a partly written file is not put in place.
    // Both failures share the message below.
    if (!error.empty() || !file.Commit(true, &error)) {
        ShowFailure(WithCause(MessageFileName(path) + " の書き込みでエラーしました。", error));
        return false;
    }
    return true;
}
