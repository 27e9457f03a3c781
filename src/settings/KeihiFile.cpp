/*
 * Reads and writes the expense masters, one file of fixed-size records for each kind, and turns
 * kinds, attributes and bases into display text. CKeihiFile gives access record by record and
 * creates a missing file with default items; ReadKeihiRecords collects records through it, and
 * LoadKeihiList places them by row number. SaveKeihiList does not use an open CKeihiFile: it
 * builds the whole content in memory and replaces the file.
 */
#include "settings/KeihiFile.h"

#include <cstring>
#include <system_error>

#include "common/Folders.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"

namespace {

// Shared by the callers that pass no counter of their own. Starting at 0 lets the first non-zero
// clock value stand as it is.
std::uint32_t g_lastKeihiId = 0;

struct DefaultItem {
    const char* name;
    int attribute;
    int base;
};

}  // namespace

void SetKeihiName(KeihiRec& r, const std::string& cp932)
{
    CopySjisField(r.name, cp932);
}

std::string KeihiZokuseiName(int code)
{
    static const char* const kNames[] = {"金額指定", "経費率指定", "諸経費", "雑材消耗費", "区分別雑材消耗費",
                                         "現場経費", "共通仮設費", "一般管理費等", "総括諸経費"};
    if (code < 1 || code > 9) return {};
    return kNames[code - 1];
}

std::string KeihiTaishouName(int base)
{
    static const char* const kNames[] = {"材料費合計", "材料費＋労務費", "当該行までの合計", "直接工事費",
                                         "直接工事費＋共通仮設費", "直接工事費＋共通仮設費＋現場経費",
                                         "単体材料費合計", "区分別材料合計", "労務費合計", "複合材料費合計"};
    // Only the low byte picks the name. With 0x0508 the code is 8, and bits 0x100 and 0x400 of the
    // high byte add "(A+C)".
    const int code = base & 0xFF;
    if (code < 1 || code > 10) return {};
    std::string name = kNames[code - 1];
    if (code == kTaishouKubun) {
        name += '(';
        bool first = true;
        for (int k = 0; k < 8; ++k) {
            if ((base & (0x100 << k)) == 0) continue;
            if (!first) name += '+';
            name += static_cast<char>('A' + k);
            first = false;
        }
        name += ')';
    }
    return name;
}

std::string KeihiKindCaption(int kind)
{
    switch (kind) {
    case 1: return "項目内歩掛計算経費";
    case 2: return "項目内単体計算経費";
    case 6: return "項目内複合計算経費";
    case 3: return "工事総括経費";
    default: return {};
    }
}

std::string KeihiFileName(int kind)
{
    switch (kind) {
    case 1: return "歩掛経費.mas";
    case 2: return "単体経費.mas";
    case 6: return "複合経費.mas";
    case 3: return "総括経費.mas";
    default: return {};
    }
}

std::uint32_t NewKeihiId()
{
    return NewKeihiId(g_lastKeihiId);
}

std::uint32_t NewKeihiId(std::uint32_t& lastId)
{
    const ClockTime t = Clock::NowUtc();
    // Unsigned 32-bit throughout: the stored ids wrap the same way.
    std::uint32_t id = static_cast<std::uint32_t>(t.year);
    id = id * 12u + static_cast<std::uint32_t>(t.month);
    id = id * 31u + static_cast<std::uint32_t>(t.day);
    id = id * 24u + static_cast<std::uint32_t>(t.hour);
    id = id * 60u + static_cast<std::uint32_t>(t.minute) + 2871424u;
    id = id * 60u + static_cast<std::uint32_t>(t.second);
    // The clock counts in tenths of a second, so ids asked for in quick succession, as in
    // CreateDefaults, can come out equal.
    id = id * 10u + static_cast<std::uint32_t>(t.millisecond / 100);
    // Covers both a repeated clock value and one that is lower because the clock was set back or
    // the 32-bit product wrapped: the id then follows the last one by 1.
    if (id <= lastId) id = lastId + 1;
    lastId = id;
    return id;
}

void ResetLastKeihiId()
{
    g_lastKeihiId = 0;
}

CKeihiFile::~CKeihiFile()
{
    Close();
}

std::filesystem::path CKeihiFile::PathOf(int kind)
{
    const std::string name = KeihiFileName(kind);
    if (name.empty()) return {};
    return Folders::Master() / Utf8Path(name);
}

bool CKeihiFile::CreateDefaults(int kind)
{
    // The numbers are the attribute code and the base code: 4, 1 means attribute 4 taken on base
    // 1.
    static const DefaultItem kKind1[] = {{"雑材消耗品", 4, 1}, {"現場経費", 6, 3}, {"諸経費", 3, 3}};
    static const DefaultItem kKind2[] = {{"雑材消耗品", 4, 7}, {"現場経費", 6, 3}, {"諸経費", 3, 3}};
    static const DefaultItem kKind6[] = {{"現場経費", 6, 3}, {"諸経費", 3, 3}};
    static const DefaultItem kKind3[] = {{"共通仮設費", 7, 4}, {"現場経費", 6, 5}, {"一般管理費等", 8, 6}};
    const DefaultItem* items = nullptr;
    int count = 0;
    switch (kind) {
    case 1: items = kKind1; count = 3; break;
    case 2: items = kKind2; count = 3; break;
    case 6: items = kKind6; count = 2; break;
    case 3: items = kKind3; count = 3; break;
    default: return false;
    }
    std::string data;
    for (int i = 0; i < count; ++i) {
        // Zeroed first, so the amount and the rate of a default item start at 0.
        KeihiRec r{};
        r.id = NewKeihiId();
        // The literals are UTF-8 but the record holds CP932; a name that cannot be converted is
        // left empty.
        SetKeihiName(r, Utf8ToCp932(items[i].name).value_or(std::string()));
        SetKeihiAttribute(r, items[i].attribute);
        SetKeihiBase(r, static_cast<std::uint16_t>(items[i].base));
        r.row = static_cast<std::int16_t>(i + 1);
        data.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return WriteFileAtomic(PathOf(kind), data);
}

bool CKeihiFile::Open(int kind, bool writable)
{
    Close();
    const std::filesystem::path path = PathOf(kind);
    if (path.empty()) return false;
    std::error_code ec;
    // The link itself is examined, not its target, so a link that points nowhere counts as present
    // and is not replaced by defaults. Errors go to ec instead of being thrown.
    const auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        if (!CreateDefaults(kind)) return false;
    }
    open_ = file_.Open(path, writable ? BinaryFile::Access::RewriteKeep : BinaryFile::Access::Read);
    if (open_) file_.Seek(0);
    kind_ = kind;
    return open_;
}

int CKeihiFile::ReadRecord(KeihiRec& rec)
{
    if (!open_) return 0;
    // Read into a local record, so a partial record at the end of the file leaves the caller's rec
    // untouched.
    KeihiRec r{};
    if (file_.Read(&r, sizeof r) != sizeof r) return 0;
    TerminateSjisField(r.name);
    rec = r;
    return 1;
}

int CKeihiFile::WriteRecord(const KeihiRec& rec)
{
    if (!open_) return 0;
    return file_.Write(&rec, sizeof rec) ? 1 : 0;
}

bool CKeihiFile::Close()
{
    if (!open_) return true;
    // Cleared before closing, so a second call, such as the destructor's, does nothing. The
    // destructor drops the result; a writer must call Close itself to learn of a failure.
    open_ = false;
    return file_.Close();
}

bool ReadKeihiRecords(int kind, std::vector<KeihiRec>& out)
{
    out.clear();
    CKeihiFile file;
    // Even this read-only open creates a missing master with its default items.
    if (!file.Open(kind, false)) return false;
    KeihiRec r{};
    while (out.size() < static_cast<std::size_t>(kKeihiRows) && file.ReadRecord(r)) out.push_back(r);
    file.Close();
    return true;
}

bool LoadKeihiList(int kind, KeihiList& rows)
{
    rows = KeihiList{};
    std::vector<KeihiRec> records;
    if (!ReadKeihiRecords(kind, records)) return false;
    for (const KeihiRec& r : records) {
        // The row becomes an array index, so one outside 1-40 must not pass. When two records name
        // the same row, the later one wins.
        if (r.id == 0 || r.row < 1 || r.row > kKeihiRows) continue;
        rows[static_cast<std::size_t>(r.row - 1)] = r;
    }
    return true;
}

bool SaveKeihiList(int kind, const KeihiList& rows)
{
    const std::filesystem::path path = CKeihiFile::PathOf(kind);
    if (path.empty()) return false;
    // The 40 records over the start of the old content, the rest of it kept: the same bytes as
    // an overwrite in place, but written aside and renamed in, so a failure keeps the old file.
    ReadResult result = ReadResult::Ok;
    std::string data = ReadWholeFile(path, kSettingsFileLimit, &result).value_or(std::string());
    // A missing file counts as empty content, but one that could not be read stops the save, since
    // replacing it would lose whatever lies beyond the list.
    if (result != ReadResult::Ok && result != ReadResult::Missing) return false;
    constexpr std::size_t kListBytes = sizeof(KeihiRec) * kKeihiRows;
    // A shorter file grows with zero bytes to 40 * 61 = 2440; a longer one keeps its tail.
    if (data.size() < kListBytes) data.resize(kListBytes);
    for (int i = 0; i < kKeihiRows; ++i) {
        KeihiRec r = rows[static_cast<std::size_t>(i)];
        // The position decides the row: the item at index 4 is stored with row 5, whatever it held
        // before. A row with id 0 is blanked whole, so leftover names or amounts are not written.
        if (r.id != 0) r.row = static_cast<std::int16_t>(i + 1);
        else r = KeihiRec{};
        std::memcpy(data.data() + static_cast<std::size_t>(i) * sizeof r, &r, sizeof r);
    }
    return WriteFileAtomic(path, data);
}
