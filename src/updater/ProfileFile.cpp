/*
 * Finds one key in INI text and reads or replaces its value. Find walks the text once and returns
 * byte offsets instead of copies; ProfileLookup and ProfileWithValue cut the text at those
 * offsets, so whatever lies around the key is carried over byte for byte. Both work on memory
 * alone, and GetProfileText and WriteProfileText wrap them with the file access. Each call reads
 * the file anew, so a read after a successful write sees the new value.
 */
#include "updater/ProfileFile.h"

#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "updater/UpdatePaths.h"

namespace {

struct Line {
    std::size_t begin = 0;    // first byte of the line
    std::size_t end = 0;      // byte after its text (before CR LF)
    std::size_t next = 0;     // first byte of the next line
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Expects pos below content.size(); next then lies past pos, which is what lets the loop in Find
// end. In "[A]\r\nk=1" the line at 0 has end 3 and next 5, and the unterminated last line has both
// at 8.
Line NextLine(std::string_view content, std::size_t pos)
{
    Line l;
    l.begin = pos;
    std::size_t nl = content.find('\n', pos);
    l.next = nl == std::string_view::npos ? content.size() : nl + 1;
    l.end = nl == std::string_view::npos ? content.size() : nl;
    if (l.end > l.begin && content[l.end - 1] == '\r') --l.end;
    return l;
}

// The section name of a "[name]" line, or nothing.
std::optional<std::string_view> SectionName(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.front() != '[') return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(text.substr(1, close - 1));
}

struct Found {
    bool section = false;
    std::size_t sectionEnd = 0;     // after the section's last non-blank line
    bool key = false;
    Line keyLine;
    std::size_t valueBegin = 0;     // first byte after '='
};

// The first of duplicate keys wins. Comment lines get no special treatment: ";k=1" is simply a key
// named ";k", so it does not match "k".
Found Find(std::string_view content, std::string_view section, std::string_view key)
{
    Found f;
    bool inSection = false;
    for (std::size_t pos = 0; pos < content.size();) {
        const Line l = NextLine(content, pos);
        pos = l.next;
        const std::string_view text = content.substr(l.begin, l.end - l.begin);
        if (auto name = SectionName(text)) {
            if (inSection) break;  // the first section of the name is the one used
            inSection = EqualsNoCase(*name, section);
            if (inSection) {
                f.section = true;
                f.sectionEnd = l.next;
            }
            continue;
        }
        if (!inSection) continue;
        // Blank lines do not move the insertion point. In "[A]\nk=1\n\n[B]\n" sectionEnd stays 8,
        // so a new key lands right below k=1 and the gap before [B] remains.
        if (!Trim(text).empty()) f.sectionEnd = l.next;
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        if (!f.key && EqualsNoCase(Trim(text.substr(0, eq)), key)) {
            f.key = true;
            f.keyLine = l;
            // eq counts from the start of the line, valueBegin from the start of the content: a
            // line at 4 with '=' at 1 gives 6.
            f.valueBegin = l.begin + eq + 1;
        }
    }
    return f;
}

std::string_view LineEnd(std::string_view content)
{
    // New lines follow the file's own line ends; CR LF for a new file.
    const std::size_t nl = content.find('\n');
    // The first line end decides for the whole text; the nl == 0 test keeps the look-back from
    // reading before the start.
    if (nl != std::string_view::npos && (nl == 0 || content[nl - 1] != '\r')) return "\n";
    return "\r\n";
}

}  // namespace

std::string ProfileLookup(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view def, std::size_t size)
{
    std::string_view value = def;
    const Found f = Find(content, section, key);
    if (f.key) {
        // A key that is present but empty yields an empty text, not def.
        value = Trim(content.substr(f.valueBegin, f.keyLine.end - f.valueBegin));
        // Trimming came first, so blanks inside the quotes survive. The length test leaves a lone
        // quote as it is, and one pair at most is removed.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    }
    // Without this return, size - 1 would wrap round to a huge limit.
    if (size == 0) return {};
    return std::string(value.substr(0, SjisFitLength(value, size - 1)));
}

std::string ProfileWithValue(std::string_view content, std::string_view section, std::string_view key,
                             std::string_view value)
{
    const Found f = Find(content, section, key);
    const std::string_view eol = LineEnd(content);
    std::string out;
    if (f.key) {
        out.append(content.substr(0, f.valueBegin));
        out.append(value);
        // Resuming at the end of the line's text keeps its own line end. Setting 2 in "Key =
        // 1\r\n" gives "Key =2\r\n": the blanks around the old value go with it.
        out.append(content.substr(f.keyLine.end));
        return out;
    }
    const std::string keyLine = std::string(key) + "=" + std::string(value) + std::string(eol);
    if (f.section) {
        out.append(content.substr(0, f.sectionEnd));
        // A last line without its line end gets one before the new key.
        if (f.sectionEnd > 0 && content[f.sectionEnd - 1] != '\n') out.append(eol);
        out.append(keyLine);
        out.append(content.substr(f.sectionEnd));
        return out;
    }
    out.append(content);
    // Empty content gets no leading line end, so a new file starts directly with its "[section]"
    // line.
    if (!out.empty() && out.back() != '\n') out.append(eol);
    out.append("[").append(section).append("]").append(eol);
    out.append(keyLine);
    return out;
}

std::string GetProfileText(const std::filesystem::path& file, std::string_view section,
                           std::string_view key, std::string_view def, std::size_t size)
{
    const std::optional<std::string> content = ReadWholeFile(file, kSettingsFileLimit);
    return ProfileLookup(content ? std::string_view(*content) : std::string_view(), section, key, def, size);
}

bool WriteProfileText(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      std::string_view value)
{
    ReadResult result = ReadResult::Ok;
    const std::optional<std::string> content = ReadWholeFile(file, kSettingsFileLimit, &result);
    // Only a missing file may count as empty. Going on after another read failure would replace
    // existing settings with a file holding just this key.
    if (!content && result != ReadResult::Missing) return false;
    const std::string updated = ProfileWithValue(content ? std::string_view(*content) : std::string_view(),
                                                 section, key, value);
    return WriteFileAtomic(file, updated);
}
