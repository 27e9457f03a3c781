/*
 * Keeps a tree of keys and their string values in one text file. Nothing is cached: each lookup
 * loads and parses the file, and each change loads it, edits the map in memory and writes the
 * whole of it back. Paths pass through NormalKey and then Lower before they are looked up, so
 * different spellings of a key meet in one entry. The file holds a header line, then a K line per
 * key followed by a V line for each of its values.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/FileIo.h"

namespace {

// Load compares this whole line, line feed included; changing it makes existing stores read as
// empty.
constexpr std::string_view kHeader = "hobarumitse-registry 1\n";

// The maps are ordered by lower-case text, while the spelling to write back is kept beside it.
struct KeyEntry {
    std::string key;                                               // as first written
    std::map<std::string, std::pair<std::string, std::string>> values;  // lower name -> name, value
};
using Store = std::map<std::string, KeyEntry>;  // lower key -> entry

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters pass
// unaltered.
std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// "a/b\\\\c\\" -> "a\\b\\c": one separator, none at either end.
std::string NormalKey(std::string_view key)
{
    std::string out;
    for (char c : key) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// Fields are separated by tabs, records by line feeds: control characters and '%' are written
// as %XX so that any text survives.
std::string Escape(std::string_view s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because as a negative char a UTF-8 byte from 0x80 up would pass the test for
    // control characters. A tab becomes %09.
    for (unsigned char c : s) {
        if (c < 0x20 || c == '%' || c == 0x7F) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// On false, out may hold the part decoded so far, so callers drop it.
bool Unescape(std::string_view s, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        // Both digits must be there: "%41" passes with i = 0, since 2 < 3, while "%4" fails.
        if (i + 2 >= s.size()) return false;
        int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// Empty fields are kept, so a V line for a key's default value, whose name is empty, still has
// four parts. The parts are views into the line and live no longer than its text.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return parts;
}

// Expects a normalised, non-empty key. For "A\B\C" it makes "A" and "A\B" first; an entry that
// exists keeps its first spelling. The reference stays valid while other keys are added, because
// map nodes do not move.
KeyEntry& EnsureKey(Store& store, const std::string& key)
{
    // Parents exist with their children, as in the registry.
    for (std::size_t pos = key.find('\\'); pos != std::string::npos; pos = key.find('\\', pos + 1)) {
        std::string parent = key.substr(0, pos);
        auto& e = store[Lower(parent)];
        if (e.key.empty()) e.key = parent;
    }
    auto& e = store[Lower(key)];
    if (e.key.empty()) e.key = key;
    return e;
}

Store Load()
{
    Store store;
    std::optional<std::string> text = ReadWholeFile(Registry::FilePath());
    if (!text || text->compare(0, kHeader.size(), kHeader) != 0) return store;
    std::string_view rest(*text);
    rest.remove_prefix(kHeader.size());
    while (!rest.empty()) {
        std::size_t nl = rest.find('\n');
        // A last line without a line feed is read too: substr with npos takes all that is left.
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        // A damaged line is passed over; the rest of the store still reads.
        auto parts = SplitTabs(line);
        std::string key, name, value;
        if (parts.size() == 2 && parts[0] == "K") {
            if (!Unescape(parts[1], key)) continue;
            key = NormalKey(key);
            if (!key.empty()) EnsureKey(store, key);
        } else if (parts.size() == 4 && parts[0] == "V") {
            if (!Unescape(parts[1], key) || !Unescape(parts[2], name) || !Unescape(parts[3], value))
                continue;
            key = NormalKey(key);
            if (key.empty()) continue;
            // When a value occurs twice in the file, the later line wins.
            EnsureKey(store, key).values[Lower(name)] = {name, value};
        }
    }
    return store;
}

bool Save(const Store& store)
{
    const std::filesystem::path path = Registry::FilePath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return false;
    // Create the file for the user alone before anything is written, and take away any wider
    // permission an older copy may have; the atomic write keeps the file's mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // With O_NOFOLLOW a symbolic link in the file's place makes the open fail, and with it the
    // save.
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    ::close(fd);

    std::string text(kHeader);
    for (const auto& [lowerKey, entry] : store) {
        // The K line is what keeps a key that has no values.
        text += "K\t" + Escape(entry.key) + "\n";
        for (const auto& [lowerName, nv] : entry.values)
            text += "V\t" + Escape(entry.key) + "\t" + Escape(nv.first) + "\t" + Escape(nv.second) + "\n";
    }
    return WriteFileAtomic(path, text);
}

// The backslash check keeps siblings apart: "a\bc" starts with "a\b" but is not under it.
bool IsUnder(const std::string& lowerKey, const std::string& lowerParent)
{
    return lowerKey == lowerParent ||
           (lowerKey.size() > lowerParent.size() &&
            lowerKey.compare(0, lowerParent.size(), lowerParent) == 0 && lowerKey[lowerParent.size()] == '\\');
}

}  // namespace

namespace Registry {

std::filesystem::path FilePath()
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored, so the store does not depend on the working
    // directory.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "hobarumitse" / "registry";
}

std::optional<std::string> GetValue(std::string_view key, std::string_view name)
{
    Store store = Load();
    auto k = store.find(Lower(NormalKey(key)));
    if (k == store.end()) return std::nullopt;
    auto v = k->second.values.find(Lower(name));
    if (v == k->second.values.end()) return std::nullopt;
    return v->second.second;
}

bool SetValue(std::string_view key, std::string_view name, std::string_view value)
{
    std::string k = NormalKey(key);
    if (k.empty()) return false;
    Store store = Load();
    KeyEntry& e = EnsureKey(store, k);
    auto& slot = e.values[Lower(name)];
    // Setting an existing value under another case changes its text but not the spelling of its
    // name.
    if (slot.first.empty()) slot.first = std::string(name);
    slot.second = std::string(value);
    return Save(store);
}

bool DeleteValue(std::string_view key, std::string_view name)
{
    Store store = Load();
    auto k = store.find(Lower(NormalKey(key)));
    // Nothing removed means nothing to write. A key that loses its last value stays.
    if (k == store.end() || k->second.values.erase(Lower(name)) == 0) return true;
    return Save(store);
}

bool CreateKey(std::string_view key)
{
    std::string k = NormalKey(key);
    if (k.empty()) return false;
    Store store = Load();
    if (store.count(Lower(k))) return true;
    EnsureKey(store, k);
    return Save(store);
}

bool DeleteKey(std::string_view key)
{
    std::string lower = Lower(NormalKey(key));
    if (lower.empty()) return false;
    Store store = Load();
    bool changed = false;
    // The whole map is scanned because a key's children need not follow it directly: "a b" sorts
    // between "a" and "a\c", a space being lower than a backslash.
    for (auto it = store.begin(); it != store.end();) {
        if (IsUnder(it->first, lower)) {
            it = store.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // A key that was not there counts as deleted, without a write.
    return changed ? Save(store) : true;
}

bool KeyExists(std::string_view key)
{
    std::string lower = Lower(NormalKey(key));
    if (lower.empty()) return false;
    return Load().count(lower) != 0;
}

}  // namespace Registry
