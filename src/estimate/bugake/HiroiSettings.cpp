/*
 * Keeps the take-off sheet's settings between sessions in small files under the home folder, with
 * a read and write pair for each. The three binary files are read through ReadAtLeast, which turns
 * an unreadable or short file into nullopt, so each reader needs one check before it falls back to
 * its default. The width file is CP932 text and its reading is left to LoadColumnWidths. Nothing
 * is cached here: a read goes to the disk again, and a write passes through Write, which supplies
 * the error text.
 */
#include "estimate/bugake/HiroiSettings.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"

namespace HiroiSettings {

namespace {

// The cast to char8_t makes the path constructor take the bytes as UTF-8. A plain char pointer
// would be read in the native narrow encoding, which on Windows can garble these Japanese names.
std::filesystem::path InHome(const char* utf8Name)
{
    return Folders::Home() / std::filesystem::path(reinterpret_cast<const char8_t*>(utf8Name));
}

bool Write(const std::filesystem::path& path, std::string_view data)
{
    return SaveSettingsFile(path, data, path.string() + " の書き込みでエラーしました。");
}

// A file longer than size still passes; the callers look only at the leading bytes they asked for.
std::optional<std::string> ReadAtLeast(const std::filesystem::path& path, std::size_t size)
{
    std::optional<std::string> data = ReadWholeFile(path, 4096);
    if (!data || data->size() < size) return std::nullopt;
    return data;
}

}  // namespace

std::filesystem::path TableSelectionPath() { return InHome("材料表選択.inf"); }
std::filesystem::path WidthPath() { return InHome("材料欄幅.inf"); }
std::filesystem::path ColourPath() { return InHome("材料欄色.inf"); }
std::filesystem::path ColumnOrderPath() { return InHome("材料拾い欄ＩＤ.inf"); }

void ReadTableSelection(int& tableKind, int& kubun)
{
    // Zeroed first, so each early return below leaves the default pair.
    tableKind = kubun = 0;
    std::optional<std::string> data = ReadAtLeast(TableSelectionPath(), 8);
    if (!data) return;
    const int kind = GetInt32(data->data());
    const int k = GetInt32(data->data() + 4);
    // One value out of range discards both: kind 2 with division 7 gives 0 and 0, not 2 and 0.
    if (kind < 0 || kind > 4 || k < 0 || k > 6) return;
    tableKind = kind;
    // Tables 0 and 3 have no divisions.
    kubun = (kind == 0 || kind == 3) ? 0 : k;
}

bool WriteTableSelection(int tableKind, int kubun)
{
    char data[8];
    PutInt32(data, tableKind);
    PutInt32(data + 4, kubun);
    return Write(TableSelectionPath(), std::string_view(data, sizeof data));
}

ColorRef ReadColour()
{
    std::optional<std::string> data = ReadAtLeast(ColourPath(), 4);
    if (!data) return kHiroiDefaultColour;
    const auto c = static_cast<ColorRef>(GetInt32(data->data()));
    // A colour value keeps its top byte 0; anything else is not a colour.
    return (c & 0xFF000000u) ? kHiroiDefaultColour : c;
}

bool WriteColour(ColorRef colour)
{
    char data[4];
    PutInt32(data, static_cast<std::int32_t>(colour));
    return Write(ColourPath(), std::string_view(data, sizeof data));
}

HiroiColumnTable DefaultColumnOrder()
{
    HiroiColumnTable t{};
    for (int i = 0; i < kHiroiColumnKinds; ++i) {
        t[static_cast<std::size_t>(i)].kind = i + 1;
        t[static_cast<std::size_t>(i)].coloured = i < 8 ? 1 : 0;
    }
    return t;
}

HiroiColumnTable ReadColumnOrder()
{
    constexpr std::size_t size = sizeof(HiroiColumnEntry) * kHiroiColumnKinds;
    std::optional<std::string> data = ReadAtLeast(ColumnOrderPath(), size);
    if (!data) return DefaultColumnOrder();
    HiroiColumnTable t{};
    bool seen[kHiroiColumnKinds + 1] = {};
    for (int i = 0; i < kHiroiColumnKinds; ++i) {
        const char* p = data->data() + static_cast<std::size_t>(i) * sizeof(HiroiColumnEntry);
        const int kind = GetInt32(p);
        // With 29 entries, all in range and none repeated, each kind must occur once, so a missing
        // kind needs no check of its own. A single bad entry drops the whole stored order.
        if (kind < 1 || kind > kHiroiColumnKinds || seen[kind]) return DefaultColumnOrder();
        seen[kind] = true;
        t[static_cast<std::size_t>(i)].kind = kind;
        t[static_cast<std::size_t>(i)].coloured = static_cast<std::uint8_t>(p[4]);
    }
    return t;
}

bool WriteColumnOrder(const HiroiColumnTable& table)
{
    std::string data(sizeof(HiroiColumnEntry) * kHiroiColumnKinds, '\0');
    // The packed 5-byte entry is also the file's layout, so the table goes out as one block of 145
    // bytes. The kinds are copied in the machine's byte order, which matches GetInt32 in the
    // reader on a little-endian machine.
    std::memcpy(data.data(), table.data(), data.size());
    return Write(ColumnOrderPath(), data);
}

std::vector<ColumnWidthRec> ReadWidths()
{
    return LoadColumnWidths(WidthPath());
}

bool WriteWidths(const std::vector<ColumnWidthRec>& table)
{
    // "'材料拾い出しシートの欄幅", "欄数=%d", then "\"%s\", %f" per column, CP932.
    std::string out = Utf8ToCp932("'材料拾い出しシートの欄幅").value_or("") + "\r\n";
    out += Utf8ToCp932("欄数=").value_or("") + std::to_string(table.size()) + "\r\n";
    for (const ColumnWidthRec& e : table) {
        // Even the largest double needs only 309 digits before the point, so 400 characters hold
        // it with sign, point and 6 decimals.
        char number[400];
        // to_chars ignores the locale, so the separator is a point everywhere: 80.5 becomes
        // 80.500000.
        auto res = std::to_chars(number, number + sizeof number, e.width, std::chars_format::fixed, 6);
        out += "\"" + SjisFieldText(e.caption) + "\", ";
        out.append(number, res.ec == std::errc() ? res.ptr : number);
        out += "\r\n";
    }
    return Write(WidthPath(), out);
}

}  // namespace HiroiSettings
