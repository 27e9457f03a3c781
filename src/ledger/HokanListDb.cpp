/*
 * Keeps the job list that lies in a backup folder: Open finds or creates the file, and the other
 * calls seek, read, write and delete its rows through one shared recordset. They share its current
 * row as well, so Seek or MoveNext decides what ReadKouji reads when it is given key 0. Until Open
 * has succeeded, the row calls answer 0 and IsEOF answers 1, which ends a caller's loop at once.
 */
#include "ledger/HokanListDb.h"

#include <unistd.h>

#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kTable = "保管工事";
constexpr const char* kSekisanKey = "積算キー";
constexpr const char* kTokuisakiKey = "得意先キー";
constexpr const char* kNendoKey = "年度キー";
// （予約）, then the ledger row's shared fields (daityou_field) counted from 工事コード.
enum Field { kReserved, kKey, kCount = kKey + daityou_field::kShared };

DaoTable Table()
{
    // The order is tied to the Field enum: the reserved byte is ordinal 0, the job key 1, and the
    // shared ledger fields run on from there. PutDaityouFields and GetDaityouFields count from
    // kKey, so a field moved or inserted here alone would shift what they touch.
    const DaoField fields[] = {
        Byte("（予約）"), Currency("工事コード"), Text("工事件名１", 37), Text("工事件名２", 37, true),
        Text("ファイル名", 17), Currency("親引出コード"), Long("得意先コード"),
        Text("見積番号", 13, true), Text("請求番号", 13, true), Integer("工事年度"),
        Currency("提出金額"), Currency("請求金額"), Currency("実行金額"), Integer("積算形式"),
        Text("見積作成日", 11, true), Text("見積印刷日", 11, true), Text("請求作成日", 11, true),
        Text("請求印刷日", 11, true), Text("総合請求作成日", 11, true), Text("総合請求印刷日", 11, true)};
    return DeclareTable<kCount>(
        kTable, fields,
        {Index(kSekisanKey, "工事コード", dao_index::kDescending | dao_index::kPrimaryKey),
         Index(kTokuisakiKey, "得意先コード", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kNendoKey, "工事年度", dao_index::kDescending | dao_index::kRequired | dao_index::kIgnoreNulls)});
}

bool ReadWritable(const std::filesystem::path& path)
{
    // Both rights are needed: a file that can be read but not written gives false and is then
    // opened read-only.
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

}  // namespace

CHokanListDb::CHokanListDb() = default;

CHokanListDb::~CHokanListDb()
{
    Close();
}

int CHokanListDb::Open(const std::filesystem::path& folder)
{
    // The folder is not compared with the open list's, so going to another folder takes a Close
    // first.
    if (open_) return 1;
    openFailure_.clear();
    const std::filesystem::path path = folder / kFileName;
    // A list there that cannot be written (a write-protected stick) is read as it is: a restore
    // needs nothing more, and a backup is refused by its first write.
    std::error_code ec;
    // The status is that of a link itself, not of its target, so a dangling link counts as there
    // and no new list is created in its place.
    const bool there = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    const bool readOnly = there && !ReadWritable(path);
    if (!there) {
        DaoDatabase db;
        try {
            db.LeaveNothingBeside(true);  // on a stick: nothing beside the list
            db.Create(path, kDaoLangGeneral);
            db.CreateTable(Table());
            db.Close();
        } catch (const DaoException& e) {
            // A failed create is shown right here as well as kept in openFailure_, unlike a failed
            // open further down.
            db.AbandonCreate();
            openFailure_ = e.Description();
            ShowMessage(path.string() + " を作成できません\n" + e.Description());
            return 0;
        }
    }
    // A failed open is the caller's to report, with the cause kept here.
    const bool opened = Guarded(nullptr, Failure::Silent(), [&] {
        try {
            db_ = std::make_unique<DaoDatabase>();
            db_->LeaveNothingBeside(true);
            db_->Open(path, DaoOpenMode::Shared, readOnly);
            // Set before the recordset exists; if making that throws, the Close after the guard
            // clears it again, so a failed Open leaves the list closed.
            open_ = true;
            kouji_ = std::make_unique<DaoRecordset>(*db_, kTable);
        } catch (const DaoException& e) {
            // The guard outside is silent, so the engine's words are saved before the rethrow
            // hands it the failure.
            openFailure_ = e.Description();
            throw;
        }
        return true;
    });
    if (opened) return 1;
    Close();
    return 0;
}

void CHokanListDb::Close()
{
    if (!open_ && !db_) return;
    kouji_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

int CHokanListDb::Seek(int index, std::int64_t key, int op)
{
    // The position in this array is the `index` argument, so the order must stay as the header
    // numbers it.
    static const char* const kIndexes[] = {kSekisanKey, kTokuisakiKey, kNendoKey};
    if (!open_ || index < 0 || index > 2) return 0;
    // The customer and year indexes take the low 32 bits as a Long.
    const DaoValue value = index == 0 ? DaoValue(key) : DaoValue(static_cast<std::int32_t>(key));
    // With index 1, a key of 4294967301 (2^32 + 5) looks for customer 5; with index 0 the full 64
    // bits are compared.
    return SeekIndex(kouji_.get(), kIndexes[index], value, op);
}

int CHokanListDb::WriteKouji(const SekisanDaityouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *kouji_;
    return Guarded(rs, Failure::WithEngine("保管工事テーブルの登録/更新ができません！"), [&] {
        // The row is looked up by job key, so writing a job that is already listed replaces its
        // row instead of adding a second one.
        EditOrAdd(rs, kSekisanKey, DaoValue(rec.key), kKey);
        rs.SetField(kReserved, DaoValue(0));
        PutDaityouFields(rs, rec, kKey);
        rs.Update();
        return 1;
    });
}

int CHokanListDb::DeleteKouji(std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *kouji_;
    return Guarded(rs, Failure::WithEngine("保管工事テーブルの登録/更新ができません！"), [&] {
        if (!Seek(0, key, 2)) return 1;
        rs.Delete();
        return 1;
    });
}

int CHokanListDb::ReadKouji(SekisanDaityouRec& out, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(*kouji_, Failure::Silent(), [&] {
        if (key != 0 && !Seek(0, key, 2)) return 0;
        SekisanDaityouRec r = out;  // 入金 and Reserved stay the caller's
        GetDaityouFields(*kouji_, r, kKey);
        // Assigned only after every field was read, so a read that throws halfway leaves the
        // caller's record as it was.
        out = r;
        return 1;
    });
}

int CHokanListDb::MoveNext()
{
    return open_ ? MoveNextRow(kouji_.get()) : 0;
}

int CHokanListDb::IsEOF()
{
    return open_ ? AtEOF(kouji_.get()) : 1;
}
