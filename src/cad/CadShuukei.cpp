/*
 * Turns the CAD's CP932 comma-separated lists into fixed-width records and gives them the material
 * keys of their mapping rows. ReadCadShuukei drives the work: it reads a file whole,
 * ReadCadShuukeiText splits it into lines, ReadCadShuukeiLine chains the field readers by handing
 * the position one returns to the next, and MatchCadItems then fills in the keys. The lookups at
 * the end need items that have been matched, since they go by materialKey, tableKind and
 * tantaiKey. No state is kept between calls; a database is opened and closed inside the function
 * that uses it.
 */
#include "cad/CadShuukei.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "cad/CadZairyouTaiouDb.h"
#include "common/CurrencyText.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// A list of this size is far beyond any drawing's; a larger file is passed over as damaged.
constexpr std::size_t kCadListLimit = std::size_t{64} << 20;

// The one field reader behind the three public ones. A lead byte followed by a byte that cannot
// trail it (a control byte, a comma) is dropped like one at the line's end: it ends the field.
std::size_t ReadField(std::string_view line, std::size_t pos, char* dest, std::size_t maxBytes, bool keepQuotes,
                      bool dropBlanks)
{
    // n stays at or below maxBytes, so the closing NUL lands at dest[maxBytes] at the latest and
    // dest needs maxBytes + 1 bytes.
    std::size_t n = 0;
    bool full = false;  // a character did not fit: nothing after it is kept
    // Scanning goes on after the field is full, because the caller needs the position behind the
    // comma: a 15-byte code in a 12-byte field loses 3 bytes and the name still starts at its own
    // first byte.
    while (pos < line.size()) {
        const auto c = static_cast<unsigned char>(line[pos]);
        if (c == '\r' || c == '\0') break;  // the line ends here: later fields come out empty
        if (c == ',') {
            ++pos;
            break;
        }
        if (IsSjisLeadByte(c)) {
            // The lead byte alone is skipped, so a comma behind it is still seen as the field's
            // end and the columns stay in step.
            if (pos + 1 >= line.size() || static_cast<unsigned char>(line[pos + 1]) < 0x40) {
                full = true;
                ++pos;
                continue;
            }
            // Both bytes go in or neither. With 11 of 12 bytes used, a double-byte character is
            // left out, and so is a single byte after it, which would otherwise close up over the
            // gap.
            if (!full && n + 2 <= maxBytes) {
                dest[n++] = static_cast<char>(c);
                dest[n++] = line[pos + 1];
            } else {
                full = true;
            }
            pos += 2;
            continue;
        }
        if ((c == '"' && !keepQuotes) || (c == ' ' && dropBlanks)) {
            ++pos;
            continue;
        }
        if (!full && n + 1 <= maxBytes) dest[n++] = static_cast<char>(c);
        else full = true;
        ++pos;
    }
    dest[n] = '\0';
    return pos;
}

bool EqualsNoCase(char a, char b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

// "SYUUKEI*.CSV" without regard to ASCII case.
bool IsMechanicalListName(const std::string& name)
{
    static constexpr std::string_view kHead = "SYUUKEI";
    static constexpr std::string_view kTail = ".CSV";
    // Keeps head and tail from overlapping and the index t from wrapping below zero; the shortest
    // name that passes is "SYUUKEI.CSV" with 11 characters.
    if (name.size() < kHead.size() + kTail.size()) return false;
    for (std::size_t i = 0; i < kHead.size(); ++i)
        if (!EqualsNoCase(name[i], kHead[i])) return false;
    const std::size_t t = name.size() - kTail.size();
    for (std::size_t i = 0; i < kTail.size(); ++i)
        if (!EqualsNoCase(name[t + i], kTail[i])) return false;
    return true;
}

}  // namespace

std::size_t ReadCsvField(std::string_view line, std::size_t pos, char* dest, std::size_t maxBytes)
{
    return ReadField(line, pos, dest, maxBytes, false, false);
}

std::size_t ReadCsvQuantity(std::string_view line, std::size_t pos, CadShuukeiRec& item, std::string* refused)
{
    // Cleared before anything else, so that text left from an earlier line is not taken for a
    // refusal of this one.
    if (refused) refused->clear();
    // At most 29 characters, a double-byte character counting one: read as bytes, then cut.
    char raw[kCadQuantityChars * 2 + 1];
    // The 58 bytes hold 29 double-byte characters, but also up to 58 single-byte ones, hence the
    // second cut by characters below.
    const std::size_t end = ReadField(line, pos, raw, sizeof raw - 1, true, false);
    char text[sizeof raw];
    std::size_t n = 0, chars = 0;
    for (std::size_t i = 0; raw[i] != '\0' && chars < kCadQuantityChars; ++chars) {
        const std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(raw[i])) ? 2 : 1;
        std::memcpy(text + n, raw + i, len);
        n += len;
        i += len;
    }
    text[n] = '\0';
    // Set before the early return: an empty field and a refused one both leave 0, and `refused` is
    // what tells them apart.
    item.quantity = 0;
    const std::string utf8 = Cp932ToUtf8(text);
    if (utf8.find_first_not_of(" \t") == std::string::npos) return end;  // an empty field is 0
    bool taken = false;
    if (const std::optional<std::int64_t> v = ParseCurrencyText(utf8)) {
        // The size rounded up to 0.1 as the CAD's figures have always been taken over, a negative
        // one by its size too: -3 stays -3.0.
        const __int128 size = *v < 0 ? -static_cast<__int128>(*v) : static_cast<__int128>(*v);
        // One unit is 1/10,000, so 0.1 is 1000: 2.01 is 20,100, plus 900 is 21,000, which stays
        // 2.1. A remainder below 0.01 falls away: 20,050 gives 20,000. The 128-bit type lets the
        // smallest 64-bit value be negated and 900 be added without overflow.
        const __int128 q = (size + 900) / 1000 * 1000;
        // The limit is tested after rounding: 999,999,999.91 rounds to 1,000,000,000.0 and is
        // refused, while 999,999,999.9 is taken.
        if (q <= kCadQuantityLimit) {
            item.quantity = static_cast<std::int64_t>(*v < 0 ? -q : q);
            taken = true;
        }
    }
    // Blank text has returned above, so what is stored here is not empty and callers can test for
    // a refusal with empty().
    if (!taken && refused) *refused = text;
    return end;
}

std::string CadRefusedLinesText(const CadShuukeiCounts& counts)
{
    if (counts.refused.empty()) return {};
    // A list long enough to show what went wrong, short enough for a box.
    constexpr std::size_t kShown = 20;
    std::string text = "次の行は数量を読み取れないか範囲外のため、取り込みませんでした。";
    for (std::size_t i = 0; i < counts.refused.size() && i < kShown; ++i) text += "\n" + counts.refused[i];
    // With 23 refused lines the text names 20 and ends with a count of 3 more.
    if (counts.refused.size() > kShown)
        text += "\nほか " + std::to_string(counts.refused.size() - kShown) + " 行";
    return text;
}

std::size_t ParseCadCsvUnit(std::string_view line, std::size_t pos, CadShuukeiRec& item)
{
    // Leaves item.unit unwritten, so the item has to come in zeroed, as ReadCadShuukeiLine hands
    // it over.
    if (pos < line.size() && line[pos] == '\r') return pos;
    return ReadField(line, pos, item.unit, kCadUnitBytes, false, true);
}

void TrimTrailingBlanksSjis(char* text)
{
    // Walks forward by whole characters and remembers where the last non-blank one ended; a text
    // of blanks alone leaves keep at 0 and becomes empty.
    std::size_t keep = 0;
    std::size_t i = 0;
    while (text[i] != '\0') {
        // A lead byte directly before the NUL counts as one byte, or the walk would step over the
        // end of the text.
        const bool dbcs = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0';
        const std::size_t len = dbcs ? 2 : 1;
        if (dbcs || text[i] != ' ') keep = i + len;
        i += len;
    }
    text[keep] = '\0';
}

CadShuukeiRec ReadCadShuukeiLine(std::string_view line, std::string* refused)
{
    CadShuukeiRec item;
    // Gives the NUL padding of the texts and the value 0, "not mapped", in the keys.
    std::memset(&item, 0, sizeof item);
    // A line that ends early needs no special case: a reader that starts at the end stores an
    // empty field and returns the same position, so "C1,X" gives an empty 規格, quantity 0 and an
    // empty unit.
    std::size_t p = ReadCsvField(line, 0, item.code, kCadCodeBytes);
    p = ReadCsvField(line, p, item.name, kCadNameBytes);
    p = ReadCsvField(line, p, item.spec, kCadSpecBytes);
    p = ReadCsvQuantity(line, p, item, refused);
    ParseCadCsvUnit(line, p, item);
    return item;
}

int CompareCadCode(const CadZairyouTaiouRec& row, const CadShuukeiRec& item, int n)
{
    // The result says same or not; -1 carries no order. A row code padded to "A12   " equals the
    // item's "A12", decided at index 3, where a blank meets the NUL.
    const int limit = std::min<int>(n, static_cast<int>(sizeof item.code));
    for (int i = 0; i < limit; ++i) {
        const char a = row.code[i];
        const char b = item.code[i];
        if (a != '\0' && b != '\0') {
            if (a != b) return -1;
            continue;
        }
        // One code has ended: the other ends here too, or pads with blanks.
        const char other = a == '\0' ? b : a;
        return (other == '\0' || other == ' ') ? 0 : -1;
    }
    return 0;
}

int IsSameCadItem(const CadZairyouTaiouRec& row, const CadShuukeiRec& item)
{
    const std::string rowName = SjisFieldText(row.name), itemName = SjisFieldText(item.name);
    const std::string rowSpec = SjisFieldText(row.spec), itemSpec = SjisFieldText(item.spec);
    return (rowName == itemName && rowSpec == itemSpec) ? 0 : -1;
}

std::vector<std::filesystem::path> CadListFiles(const std::filesystem::path& electricalList,
                                                const std::filesystem::path& mechanicalFolder,
                                                std::optional<std::filesystem::file_time_type> notBefore)
{
    std::vector<std::filesystem::path> files;
    // Put in without a look at the disk or at `notBefore`; ReadCadShuukei passes over a file it
    // cannot read.
    if (!electricalList.empty()) files.push_back(electricalList);
    if (mechanicalFolder.empty()) return files;
    std::vector<std::filesystem::path> mechanical;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(mechanicalFolder, ec)) {
        if (!IsMechanicalListName(e.path().filename().string()) || !e.is_regular_file(ec)) continue;
        if (notBefore) {
            const auto written = e.last_write_time(ec);
            if (ec || written < *notBefore) continue;
        }
        mechanical.push_back(e.path());
    }
    // Directory order is unspecified; sorting fixes which items are kept when the capacity runs
    // out.
    std::sort(mechanical.begin(), mechanical.end());
    files.insert(files.end(), mechanical.begin(), mechanical.end());
    return files;
}

void ReadCadShuukeiText(std::string_view text, std::size_t capacity, std::vector<CadShuukeiRec>& items,
                        CadShuukeiCounts& counts)
{
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // Done before the checks below, so their `continue` cannot leave the loop on the same
        // line. A last line without a line feed takes the rest of the text.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // A carriage return (or a stray NUL) ends the line's text.
        line = line.substr(0, std::min(line.find('\r'), line.find('\0')));
        if (line.empty()) continue;
        std::string refused;
        CadShuukeiRec item = ReadCadShuukeiLine(line, &refused);
        if (item.code[0] == '\0') continue;
        // Counts refused lines and those beyond the capacity too: from a fresh start, 130 seen, 2
        // refused and 100 kept leave 28 that found no room.
        ++counts.seen;
        // IsSameCadItem compares exact text, so trailing blanks have to go before the matching.
        // The code keeps its blanks, which CompareCadCode allows for.
        TrimTrailingBlanksSjis(item.name);
        TrimTrailingBlanksSjis(item.spec);
        // A quantity the cell would not take is not taken over as 0 or as something else: the
        // line stays out, and 集計表 names it.
        if (!refused.empty()) {
            std::string shown = SjisFieldText(item.code);
            for (const std::string& part : {SjisFieldText(item.name), SjisFieldText(item.spec)})
                if (!part.empty()) shown += " " + part;
            counts.refused.push_back(Cp932ToUtf8(shown) + "（数量「" + Cp932ToUtf8(refused) + "」）");
            continue;
        }
        // Stands after the refusal check, so refused lines are still listed once the items are
        // full.
        if (items.size() >= capacity) continue;
        items.push_back(item);
        ++counts.kept;
    }
}

void MatchCadItems(std::vector<CadShuukeiRec>& items, CadShuukeiKind kind)
{
    // Returning before Open matters: Open creates the mapping file when there is none.
    if (items.empty()) return;
    CCadZairyouTaiouDb db;
    const bool open = db.Open() != 0;
    constexpr int kTaiou = CCadZairyouTaiouDb::kTaiou;
    for (CadShuukeiRec& item : items) {
        // Runs even when the database did not open, so that no key from an earlier matching
        // survives. The keys of the other two kinds are left as they are.
        switch (kind) {
        case CadShuukeiKind::Bugake: item.materialKey = 0; break;
        case CadShuukeiKind::Tantai: item.tantaiKey = 0; break;
        case CadShuukeiKind::Fukugou: item.fukugouKey = 0; break;
        }
        if (!open) continue;
        // The code is only ever a bound value of the seek.
        if (!db.Seek(kTaiou, CCadZairyouTaiouDb::kCadCodeKey, Cp932ToUtf8(SjisFieldText(item.code)), 2)) continue;
        // Rows with the same code follow one another in the index. The walk passes those with
        // another name or 規格 and stops at the first other code or the first full match.
        for (; !db.IsEOF(kTaiou); db.MoveNextIfNotEOF(kTaiou)) {
            CadZairyouTaiouRec row;
            if (!db.ReadTaiou(row, 0)) continue;
            if (CompareCadCode(row, item, static_cast<int>(kCadCodeBytes)) != 0) break;
            if (IsSameCadItem(row, item) != 0) continue;
            switch (kind) {
            case CadShuukeiKind::Bugake:
                item.materialKey = row.bugakeKey;
                // Taken along with the key because ReadCadZairyou needs it to choose the database
                // in which the key is looked up.
                item.tableKind = row.bugakeTable;
                item.tablePosition = row.bugakeOrder;
                break;
            case CadShuukeiKind::Tantai:
                item.tantaiKey = row.tantaiKey;
                item.tantaiGroupKey = row.tantaiGroupKey;
                item.tablePosition = row.tantaiOrder;
                break;
            case CadShuukeiKind::Fukugou:
                item.fukugouKey = row.fukugouKey;
                item.tablePosition = row.fukugouOrder;
                break;
            }
            break;
        }
    }
    if (open) db.Close();
}

CadShuukeiCounts ReadCadShuukei(const std::vector<std::filesystem::path>& files, std::size_t capacity,
                                CadShuukeiKind kind, std::vector<CadShuukeiRec>& items)
{
    items.clear();
    CadShuukeiCounts counts;
    // The capacity holds for the files together: with 100 and an electrical list of 90 items, the
    // mechanical lists can add 10.
    for (const auto& file : files) {
        if (const std::optional<std::string> text = ReadWholeFile(file, kCadListLimit))
            ReadCadShuukeiText(*text, capacity, items, counts);
    }
    if (!items.empty()) MatchCadItems(items, kind);
    return counts;
}

std::vector<CadMaterialName> ReadCadMaterialNames(const std::vector<CadShuukeiRec>& items, int mode)
{
    // Sized first, so the early returns below still give one entry per item, at the item's index.
    std::vector<CadMaterialName> names(items.size());
    if (mode == 0) {
        const std::vector<CadZairyouEntry> entries = ReadCadZairyou(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ZairyouShousaiRec& m = entries[i].material;
            if (m.key != 0) names[i] = {SjisFieldText(m.name), SjisFieldText(m.spec)};
        }
    } else if (mode == 1) {
        bool used = false;
        for (const CadShuukeiRec& item : items) used = used || item.tantaiKey != 0;
        if (!used) return names;
        CTantaiDb db;
        if (!db.Open(0)) return names;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].tantaiKey == 0) continue;
            TantaiShousaiRec rec;
            if (db.ReadDetail(rec, items[i].tantaiKey)) names[i] = {SjisFieldText(rec.name), SjisFieldText(rec.spec)};
        }
        db.Close();
    }
    return names;
}

std::vector<CadZairyouEntry> ReadCadZairyou(const std::vector<CadShuukeiRec>& items)
{
    std::vector<CadZairyouEntry> entries(items.size(), CadZairyouEntry{});
    // One pass per kind keeps a single material database open at a time. A kind that no item uses
    // is not opened, and one that fails to open leaves its items at key 0 while the next kinds are
    // still read.
    for (int kind = 0; kind <= 3; ++kind) {
        bool used = false;
        for (const CadShuukeiRec& item : items) used = used || (item.materialKey != 0 && item.tableKind == kind);
        if (!used) continue;
        CZairyouDb db;
        if (!db.Open(kind, 0)) continue;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::int64_t key = items[i].materialKey;
            if (key == 0 || items[i].tableKind != kind) continue;
            CadZairyouEntry& e = entries[i];
            // The record has to carry the key asked for. Otherwise the entry is reset, so that a
            // partly filled record is not taken for a material.
            if (db.ReadDetail(e.material, key) != 1 || e.material.key != key) {
                e.material = ZairyouShousaiRec{};
                continue;
            }
            // A missing middle category clears that half alone; the material itself stays usable.
            if (db.ReadMiddle(e.middle, e.material.parentKey) != 1) e.middle = ZairyouChuubunruiRec{};
        }
        db.Close();
    }
    return entries;
}
