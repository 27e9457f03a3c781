#include "oneoff/TanpyouUnit.h"

#include <cstring>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnitSuffix = ".unit";
constexpr std::string_view kRestoreSuffix = ".restore";

// The payload: the kind, the key, whether the row was there, the row as it was. A unit that
// keeps no row (key 0, or a row not there yet) may carry the document's name in the row's 件名
// and its number in the row's 見積番号 for the message. A restore's record of an earlier version
// has no kind.
struct UnitPayload {
    std::uint8_t kind = 0;
    std::int64_t key = 0;
    std::uint8_t hadRow = 0;
    TanpyouDaityouRec row{};
};

std::string Pack(const UnitPayload& p)
{
    std::string out(1, static_cast<char>(p.kind));
    out.append(reinterpret_cast<const char*>(&p.key), sizeof p.key);
    out.push_back(static_cast<char>(p.hadRow));
    out.append(reinterpret_cast<const char*>(&p.row), sizeof p.row);
    return out;
}

bool Unpack(std::string_view in, UnitPayload& p)
{
    constexpr std::size_t kBody = sizeof p.key + 1 + sizeof p.row;
    if (in.size() == kBody) {
        p.kind = static_cast<std::uint8_t>(TanpyouUnitKind::Restore);
    } else if (in.size() == 1 + kBody) {
        p.kind = static_cast<std::uint8_t>(in[0]);
        in.remove_prefix(1);
    } else {
        return false;
    }
    std::memcpy(&p.key, in.data(), sizeof p.key);
    p.hadRow = static_cast<std::uint8_t>(in[sizeof p.key]);
    std::memcpy(&p.row, in.data() + sizeof p.key + 1, sizeof p.row);
    TerminateSjisField(p.row.kenmei);
    TerminateSjisField(p.row.fileName);
    TerminateSjisField(p.row.mitsumoriNo);
    TerminateSjisField(p.row.seikyuuNo);
    return true;
}

bool ReadRow(CTanpyouDaityouDb& db, std::int64_t key, TanpyouDaityouRec& row)
{
    TanpyouDaityouRec found{};
    if (db.ReadSlip(&found, key) != 1 || found.key != key) return false;
    row = found;
    return true;
}

// The row back as the payload keeps it.
bool PutRowBack(const UnitPayload& p, CTanpyouDaityouDb* given)
{
    if (p.key == 0) return true;
    CTanpyouDaityouDb own;
    CTanpyouDaityouDb* db = given;
    if (!db) {
        if (own.Open(1) != 1) return false;
        db = &own;
    }
    TanpyouDaityouRec now{};
    const bool there = ReadRow(*db, p.key, now);
    if (!p.hadRow) return !there || db->DeleteSlip(p.key) == 1;
    TanpyouDaityouRec row = p.row;
    if (there && std::memcmp(&now, &row, sizeof row) == 0) return true;
    return db->WriteSlip(&row) == 1;
}

const char* KindText(std::uint8_t kind)
{
    switch (static_cast<TanpyouUnitKind>(kind)) {
    case TanpyouUnitKind::Posting: return "請求への転記";
    case TanpyouUnitKind::Restore: return "復元";
    case TanpyouUnitKind::New: return "新規作成";
    case TanpyouUnitKind::Copy: return "複写";
    default: return "保存";
    }
}

bool IsRecordName(const std::string& name, std::string_view suffix)
{
    return name.size() > 1 + suffix.size() && name[0] == '.' &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What the rollback of one record came to, and the line that says so.
struct Recovered {
    bool putBack = false;
    std::string line;
};

// Rolls back the unit of one record, row first. A unit that could not be put back keeps its
// record and what it kept for another try; its line says so.
Recovered RecoverRecord(const fs::path& record, std::string_view suffix)
{
    UnitPayload p;
    const auto payload = FileUnit::ReadPayload(record);
    const bool known = payload && Unpack(*payload, p);
    const std::string name = record.filename().string();
    const std::string fileName = name.substr(1, name.size() - 1 - suffix.size());
    const std::uint8_t kind = known                     ? p.kind
                              : suffix == kRestoreSuffix ? static_cast<std::uint8_t>(TanpyouUnitKind::Restore)
                                                         : static_cast<std::uint8_t>(TanpyouUnitKind::Save);
    // A restore names the document by its file name, as the restore's list does; a save or a
    // posting by its 件名 when the record kept one.
    std::string document = fileName;
    if (known && kind != static_cast<std::uint8_t>(TanpyouUnitKind::Restore) && p.row.kenmei[0] != '\0')
        document = Cp932ToUtf8(SjisFieldText(p.row.kenmei));
    std::string label = "単票「" + document + "」";
    // A document that was being made is named with the number it was to have too.
    if (known && !p.hadRow && p.row.mitsumoriNo[0] != '\0')
        label += "（No." + Cp932ToUtf8(SjisFieldText(p.row.mitsumoriNo)) + "）";
    const std::string text = KindText(kind);
    // The row stays as it is while the files cannot be found: it would not match them.
    const bool readable = FileUnit::ReadsRecord(record);
    const bool found = readable && FileUnit::FindsFiles(record);
    if (!found || (known && !PutRowBack(p, nullptr)) || !FileUnit::RollBackRecord(record)) {
        std::string line = label + "の" + text + "は完了していませんが、" + text + "前の状態に戻せませんでした。";
        if (!readable) line += text + "の記録を読めません。";
        else if (!found) line += text + "前のファイルが見つかりません。";
        return {false, line};
    }
    return {true, label + "の" + text + "は完了していなかったため、" + text + "前の状態に戻しました。"};
}

}  // namespace

fs::path TanpyouUnitRecord(TanpyouUnitKind kind, std::string_view fileName)
{
    const std::string_view suffix = kind == TanpyouUnitKind::Restore ? kRestoreSuffix : kUnitSuffix;
    return Folders::Tanpatu() / ("." + std::string(fileName) + std::string(suffix));
}

CTanpyouUnit::~CTanpyouUnit()
{
    if (IsOpen()) RollBack();
}

bool CTanpyouUnit::Begin(TanpyouUnitKind kind, std::string_view fileName, std::int64_t key,
                         const std::vector<int>& sides, CTanpyouDaityouDb* db, std::string_view name,
                         std::string_view number)
{
    if (!IsValidJobFileName(fileName) || IsOpen()) return false;
    // What a killed unit of the document left (the start has put back all of them; this is for a
    // record that appeared since) goes back first, row and files.
    for (TanpyouUnitKind k : {TanpyouUnitKind::Save, TanpyouUnitKind::Restore}) {
        const fs::path record = TanpyouUnitRecord(k, fileName);
        std::error_code exists;
        if (fs::exists(fs::symlink_status(record, exists)) &&
            !RecoverRecord(record, k == TanpyouUnitKind::Restore ? kRestoreSuffix : kUnitSuffix).putBack)
            return false;
    }
    UnitPayload p;
    p.kind = static_cast<std::uint8_t>(kind);
    p.key = key;
    if (key != 0) {
        CTanpyouDaityouDb own;
        CTanpyouDaityouDb* use = db;
        if (!use) {
            if (own.Open(0) != 1) return false;
            use = &own;
        }
        p.hadRow = ReadRow(*use, key, p.row) ? 1 : 0;
    }
    if (!p.hadRow) {
        CopySjisField(p.row.kenmei, name);
        CopySjisField(p.row.mitsumoriNo, number);
    }
    std::vector<FileUnit::Member> members;
    for (int side : sides)
        members.push_back({side == 0 ? Folders::TanpatuMitsumori() : Folders::TanpatuSeikyuu(), std::string(fileName) + "."});
    std::error_code ec;
    fs::create_directories(Folders::Tanpatu(), ec);
    return group_.Begin(TanpyouUnitRecord(kind, fileName), std::move(members), Pack(p));
}

bool CTanpyouUnit::RollBack(CTanpyouDaityouDb* db)
{
    if (!group_.IsOpen()) return true;
    UnitPayload p;
    const auto payload = FileUnit::ReadPayload(group_.Record());
    const bool known = payload && Unpack(*payload, p);
    // The row first, while the record still says what it was; then the files, which end the unit.
    const bool ok = !known || PutRowBack(p, db);
    return group_.RollBack() && ok;
}

std::vector<std::string> RecoverTanpyouUnits()
{
    std::vector<std::string> lines;
    const std::string markSuffix = FileUnit::LeftoverMark("").string();
    struct Found {
        fs::path record;
        std::string_view suffix;
    };
    std::vector<Found> records;
    std::vector<fs::path> marks;
    bool recordBegun = false;  // a record's write cut short: its unit never started
    std::error_code ec;
    for (fs::directory_iterator it(Folders::Tanpatu(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool matched = false;
        for (std::string_view suffix : {kUnitSuffix, kRestoreSuffix}) {
            if (IsRecordName(name, suffix)) {
                records.push_back({it->path(), suffix});
                matched = true;
            } else if (IsRecordName(name, std::string(suffix) + markSuffix)) {
                marks.push_back(it->path());
                matched = true;
            } else if (name[0] == '.' && name.find(std::string(suffix) + ".tmp") != std::string::npos) {
                recordBegun = true;
                matched = true;
            }
            if (matched) break;
        }
    }
    // A unit killed while writing its record leaves the record's temporary alone; only the next
    // unit saves into this folder (and clears it then), so it goes here.
    if (recordBegun) RemoveStaleTemporaries(Folders::Tanpatu());
    bool all = true;
    for (const Found& f : records) {
        Recovered r = RecoverRecord(f.record, f.suffix);
        all = all && r.putBack;  // else kept, with what it kept, for another try
        lines.push_back(std::move(r.line));
    }
    // What the units kept goes, unless one still waits to be put back (its old contents). The
    // documents' folders hold thousands of files: they are gone through only when a unit was cut
    // short or killed while clearing up; the marks last, so that a kill in between clears again
    // at the next start.
    if (all && (!records.empty() || !marks.empty())) {
        for (const fs::path& side : {Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()}) {
            FileUnit::RemoveLeftovers(side);
            // A file's new content killed between its naming and its renaming, too.
            RemoveStaleTemporaries(side);
        }
        for (const fs::path& mark : marks) ::unlink(mark.c_str());
    }
    return lines;
}
