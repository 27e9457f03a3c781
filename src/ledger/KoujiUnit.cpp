#include "ledger/KoujiUnit.h"

#include <cstring>
#include <optional>
#include <unistd.h>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "ledger/CabinetModel.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"
#include "platform/SystemError.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnitSuffix = ".unit";

// The payload: the kind, the key, whether the row was there, the row as it was. A unit that
// keeps no row (key 0, or a row not there yet) may carry the job's name in the row's 工事件名１
// for the message.
struct UnitPayload {
    std::uint8_t kind = 0;
    std::int64_t key = 0;
    std::uint8_t hadRow = 0;
    SekisanDaityouRec row{};
};

std::string Pack(const UnitPayload& p)
{
    std::string out;
    out.push_back(static_cast<char>(p.kind));
    out.append(reinterpret_cast<const char*>(&p.key), sizeof p.key);
    out.push_back(static_cast<char>(p.hadRow));
    out.append(reinterpret_cast<const char*>(&p.row), sizeof p.row);
    return out;
}

bool Unpack(std::string_view in, UnitPayload& p)
{
    if (in.size() != 1 + sizeof p.key + 1 + sizeof p.row) return false;
    p.kind = static_cast<std::uint8_t>(in[0]);
    std::memcpy(&p.key, in.data() + 1, sizeof p.key);
    p.hadRow = static_cast<std::uint8_t>(in[1 + sizeof p.key]);
    std::memcpy(&p.row, in.data() + 2 + sizeof p.key, sizeof p.row);
    TerminateSjisField(p.row.kenmei1);
    return true;
}

bool ReadRow(CSekisanDaityouDb& db, std::int64_t key, SekisanDaityouRec& row)
{
    SekisanDaityouRec found{};
    if (db.ReadDaityou(found, key) != 1 || found.key != key) return false;
    row = found;
    return true;
}

// The row back as the payload keeps it.
bool PutRowBack(const UnitPayload& p, CSekisanDaityouDb* given)
{
    if (p.key == 0) return true;
    CSekisanDaityouDb own;
    CSekisanDaityouDb* db = given;
    if (!db) {
        if (own.Open(1) != 1) return false;
        db = &own;
    }
    SekisanDaityouRec now{};
    const bool there = ReadRow(*db, p.key, now);
    if (p.hadRow) {
        SekisanDaityouRec row = p.row;
        if (there && std::memcmp(&now, &row, sizeof row) == 0) return true;
        return db->WriteDaityou(row) == 1;
    }
    return !there || db->DeleteDaityou(p.key) == 1;
}

const char* KindText(std::uint8_t kind);

// What the rollback of one record came to, and the line that says so.
struct Recovered {
    bool putBack = false;
    std::string line;
};

// Rolls back the unit of one record, row first. A unit that could not be put back keeps its
// record and what it kept for another try; its line says so.
Recovered RecoverRecord(const fs::path& record)
{
    UnitPayload p;
    auto payload = FileUnit::ReadPayload(record);
    const bool known = payload && Unpack(*payload, p);
    const std::string name = record.filename().string();
    std::string job = known ? Cp932ToUtf8(SjisFieldText(p.row.kenmei1)) : std::string();
    if (job.empty()) job = name.substr(1, name.size() - 1 - std::strlen(kUnitSuffix));
    const char* kind = KindText(known ? p.kind : 1);
    // The row stays as it is while the files cannot be found: it would not match them.
    // A record that cannot be read is kept, with all its unit kept, and said so.
    const bool readable = FileUnit::ReadsRecord(record);
    const bool found = readable && FileUnit::FindsFiles(record);
    if (!found || (known && !PutRowBack(p, nullptr)) || !FileUnit::RollBackRecord(record)) {
        std::string line = "「" + job + "」の" + kind + "は完了していませんが、" + kind + "前の状態に戻せませんでした。";
        if (!readable) line += std::string(kind) + "の記録を読めません。";
        else if (!found) line += std::string(kind) + "前のファイルが見つかりません。";
        return {false, line};
    }
    return {true, "「" + job + "」の" + kind + "は完了していなかったため、" + kind + "前の状態に戻しました。"};
}

const char* KindText(std::uint8_t kind)
{
    switch (static_cast<KoujiUnitKind>(kind)) {
    case KoujiUnitKind::Posting: return "請求への転記";
    case KoujiUnitKind::Restore: return "復元";
    case KoujiUnitKind::Copy: return "複写";
    default: return "保存";
    }
}

}  // namespace

fs::path KoujiUnitRecord(std::string_view fileName)
{
    return Folders::Data() / ("." + std::string(fileName) + kUnitSuffix);
}

CKoujiUnit::~CKoujiUnit()
{
    if (IsOpen()) RollBack();
}

bool CKoujiUnit::Begin(KoujiUnitKind kind, std::string_view fileName, std::int64_t key,
                       const std::vector<int>& folderKinds, CSekisanDaityouDb* db, std::string_view name)
{
    refused_ = false;
    because_.clear();
    if (!IsValidJobFileName(fileName)) return false;
    // Inside a unit of the job already (an item's save within the whole save): that one covers it.
    for (int folderKind : folderKinds)
        if (FileUnit::Covering(KoujiFolder(folderKind) / (std::string(fileName) + ".KJH"))) return false;
    refused_ = !BeginUnit(kind, fileName, key, folderKinds, db, name);
    return !refused_;
}

bool CKoujiUnit::BeginUnit(KoujiUnitKind kind, std::string_view fileName, std::int64_t key,
                           const std::vector<int>& folderKinds, CSekisanDaityouDb* db, std::string_view name)
{
    // What a killed unit of the job left (the start has put back all of them; this is for a
    // record that appeared since) goes back first, row and files.
    std::error_code exists;
    if (fs::exists(KoujiUnitRecord(fileName), exists) && !RecoverRecord(KoujiUnitRecord(fileName)).putBack) {
        because_ = "前回途中で終わった保存を元に戻せませんでした。";
        return false;
    }
    UnitPayload p;
    p.kind = static_cast<std::uint8_t>(kind);
    p.key = key;
    if (key != 0) {
        CSekisanDaityouDb own;
        CSekisanDaityouDb* use = db;
        if (!use) {
            if (own.Open(0) != 1) return false;
            use = &own;
        }
        p.hadRow = ReadRow(*use, key, p.row) ? 1 : 0;
    }
    if (!p.hadRow) CopySjisField(p.row.kenmei1, name);
    std::vector<FileUnit::Member> members;
    for (int folderKind : folderKinds) members.push_back({KoujiFolder(folderKind), std::string(fileName) + "."});
    std::error_code ec;
    fs::create_directories(Folders::Data(), ec);
    // A unit that keeps no row covers the files alone: its record waits for their first change,
    // so that a save with nothing to write costs no sync.
    return group_.Begin(KoujiUnitRecord(fileName), std::move(members), Pack(p), &because_, key == 0);
}

std::string KoujiSaveFailedText(const CKoujiUnit& unit)
{
    std::string text = "積算結果ファイルに書き込めません。";
    if (!unit.RefusedBecause().empty()) text += "\n" + unit.RefusedBecause();
    // Else the cause the file layer met last (a commit whose flush the disk refused).
    else if (const int err = LastSystemError()) text += "\n" + SystemErrorText(err);
    return text;
}

bool CKoujiUnit::RollBack(CSekisanDaityouDb* db)
{
    if (!group_.IsOpen()) return true;
    const fs::path record = group_.Record();
    UnitPayload p;
    auto payload = FileUnit::ReadPayload(record);
    const bool known = payload && Unpack(*payload, p);
    // The row first, while the record still says what it was; then the files, which end the unit.
    bool ok = !known || PutRowBack(p, db);
    return group_.RollBack() && ok;
}

std::vector<std::string> RecoverKoujiUnits()
{
    std::vector<std::string> lines;
    const fs::path data = Folders::Data();
    std::vector<fs::path> records;
    std::vector<fs::path> marks;
    const std::string markSuffix = std::string(kUnitSuffix) + FileUnit::LeftoverMark("").string();
    auto endsWith = [](const std::string& name, const std::string& suffix) {
        return name.size() > 1 + suffix.size() && name[0] == '.' &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    std::vector<fs::path> drawers;  // a drawer's deletion with its jobs
    bool recordBegun = false;
    const std::string leftMark = FileUnit::LeftoverMark("").string();
    std::error_code ec;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (endsWith(name, kUnitSuffix)) records.push_back(it->path());
        else if (endsWith(name, markSuffix)) marks.push_back(it->path());
        else if (IsDrawerUnitRecordName(name)) drawers.push_back(it->path());
        else if (endsWith(name, leftMark) && IsDrawerUnitRecordName(name.substr(0, name.size() - leftMark.size())))
            marks.push_back(it->path());
        else if (name.rfind("..", 0) == 0 &&
                 (name.find(std::string(kUnitSuffix) + ".tmp") != std::string::npos || name.find(".drawer.tmp") != std::string::npos))
            recordBegun = true;
    }
    // A unit killed while its record was being named left the record's temporary alone: its
    // unit never began, and nothing else saves beside the ledger to clear it.
    if (recordBegun) RemoveStaleTemporaries(data);
    bool all = true;
    for (const fs::path& record : records) {
        Recovered r = RecoverRecord(record);
        all = all && r.putBack;
        lines.push_back(std::move(r.line));
    }
    for (const fs::path& record : drawers) {
        RecoveredDrawer r = RecoverDrawerDeletion(record);
        all = all && r.done;
        lines.push_back(std::move(r.line));
        records.push_back(record);
    }
    // What units left goes, unless a unit still waits to be put back (its old contents). The job
    // folders hold thousands of files: they are gone through only when a unit was cut short.
    if (all && (!records.empty() || !marks.empty())) {
        for (int folder : {kKoujiFolderMitsumori, kKoujiFolderSeikyuu}) {
            FileUnit::RemoveLeftovers(KoujiFolder(folder));
            // A file's new content killed between its naming and its renaming, too.
            RemoveStaleTemporaries(KoujiFolder(folder));
        }
        for (const fs::path& mark : marks) ::unlink(mark.c_str());
    }
    return lines;
}

std::string KoujiUnitRecoveryMessage(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}
