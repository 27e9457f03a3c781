/*
 * Reads and rewrites the small text files that hold earlier cover titles and bodies, one file per
 * kind, document side and line. Path names the file for the other methods, and its empty result
 * for a bad line number stops them before any file is touched. Text passes through as stored
 * bytes, without conversion.
 */
#include "common/KagamiRireki.h"

#include <string_view>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// Up to `max` lines of a text file, each without its line end and cut at its first control byte
// (a stray CR or NUL is never taken into a text).
std::vector<std::string> FirstLines(const std::string& text, int max)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size() && static_cast<int>(out.size()) < max) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        // Cutting at the first control byte also removes the CR of a CR LF ending.
        out.emplace_back(UpToControlByte(std::string_view(text).substr(pos, end - pos)));
        // Without a final LF, end is the text size, so pos passes it and the loop stops.
        pos = end + 1;
    }
    return out;
}

}  // namespace

std::filesystem::path CKagamiRireki::Path(KagamiRirekiKind kind, int invoiceSide, int line)
{
    if (line < 1 || line > 6) return {};
    std::string name = kind == KagamiRirekiKind::Koumoku ? "鏡項目_" : "鏡本文_";
    name += invoiceSide ? 'S' : 'M';
    name += static_cast<char>('0' + line);
    name += kind == KagamiRirekiKind::Koumoku ? ".TTL" : ".HBN";
    return Folders::Master() / Utf8Path(name);
}

std::vector<std::string> CKagamiRireki::Read(KagamiRirekiKind kind, int invoiceSide, int line)
{
    const auto path = Path(kind, invoiceSide, line);
    if (path.empty()) return {};
    const auto text = ReadWholeFile(path);
    if (!text) return {};
    std::vector<std::string> entries;
    for (auto& l : FirstLines(*text, kKagamiRirekiLines))
        if (!l.empty()) entries.push_back(std::move(l));
    return entries;
}

std::string CKagamiRireki::Bytes(const std::string& typed, const std::vector<std::string>& entries)
{
    std::string out;
    if (!typed.empty()) out += typed + "\r\n";
    // Entries go out as given: a repeat of the typed text is kept and the list is not cut to the
    // limit that Read applies.
    for (const auto& e : entries) out += e + "\r\n";
    return out;
}

bool CKagamiRireki::Write(KagamiRirekiKind kind, int invoiceSide, int line, const std::string& typed,
                          const std::vector<std::string>& entries)
{
    const auto path = Path(kind, invoiceSide, line);
    return !path.empty() && WriteFileAtomic(path, Bytes(typed, entries));
}

bool CKagamiRireki::ReadLastTitle(int invoiceSide, int line, std::string* text)
{
    const auto path = Path(KagamiRirekiKind::Koumoku, invoiceSide, line);
    if (path.empty()) return false;
    const auto file = ReadWholeFile(path);
    if (!file) return false;
    const auto lines = FirstLines(*file, 1);
    if (lines.empty() || lines[0].empty()) return false;
    *text = lines[0];
    return true;
}
