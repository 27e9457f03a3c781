/*
 * Keeps a one-table list of backed-up document rows in a folder, creating the database the first
 * time that folder is opened. Open sets up the database and a single recordset; Seek, MoveNext,
 * WriteSlip and DeleteSlip all work on that recordset, so its current row decides what ReadSlip
 * returns. With the list closed, these calls return 0 and IsEOF returns 1.
 */
#include "oneoff/TanpyouHokanListDb.h"

#include <unistd.h>

#include "common/DaoFieldIo.h"
#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kTable = "単票保管";
constexpr const char* kSlipKey = "単票キー";
constexpr const char* kTokuisakiKey = "得意先キー";
constexpr const char* kNendoKey = "年度キー";
// 予約, then a document row's shared fields (slip_field) counted from 単票コード.
enum Field { kReserved, kKey, kCount = kKey + slip_field::kShared };

// Rows are written by position, so the columns here must stay in the order of Field: 予約 at 0,
// 単票コード at 1, then the shared fields.
DaoTable Table()
{
    const DaoField fields[] = {
        Byte("予約"), Currency("単票コード"), Text("件名", 37), Text("ファイル名", 17),
        Currency("親フォルダー"), Long("得意先コード"), Text("見積番号", 13, true),
        Text("請求番号", 13, true), Integer("工事年度"), Currency("見積金額"), Currency("請求金額"),
        Currency("実行金額"), Text("見積作成日", 11, true), Text("見積印刷日", 11, true),
        Text("請求作成日", 11, true), Text("請求印刷日", 11, true)};
    return DeclareTable<kCount>(
        kTable, fields,
        {Index(kSlipKey, "単票コード", dao_index::kDescending | dao_index::kPrimaryKey),
         Index(kTokuisakiKey, "得意先コード", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kNendoKey, "工事年度", dao_index::kDescending | dao_index::kRequired | dao_index::kIgnoreNulls)});
}

}  // namespace

CTanpyouHokanListDb::CTanpyouHokanListDb() = default;

CTanpyouHokanListDb::~CTanpyouHokanListDb()
{
    Close();
}

bool CTanpyouHokanListDb::Create(const std::filesystem::path& path)
{
    // A database object of its own, closed again before Open opens the new file through db_.
    DaoDatabase db;
    try {
        db.LeaveNothingBeside(true);  // on a stick: nothing beside the list
        db.Create(path, kDaoLangGeneral);
        db.CreateTable(Table());
        db.Close();
        return true;
    } catch (const DaoException& e) {
        db.AbandonCreate();
        openFailure_ = e.Description();
        ShowMessage(path.string() + " を作成できません\n" + e.Description());
        return false;
    }
}

int CTanpyouHokanListDb::Open(const std::filesystem::path& folder)
{
    // A second Open keeps the list already open, even when another folder is given.
    if (open_) return 1;
    openFailure_.clear();
    const std::filesystem::path path = folder / kFileName;
    // A list there that cannot be written (a write-protected stick) is read as it is.
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone still counts as there
    // and Create is not run over it.
    const bool there = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    const bool readOnly = there && ::access(path.c_str(), W_OK) != 0;
    if (!there && !Create(path)) return 0;
    // A failed open is the caller's to report, with the cause kept here.
    const bool opened = Guarded(nullptr, Failure::Silent(), [&] {
        try {
            db_ = std::make_unique<DaoDatabase>();
            db_->LeaveNothingBeside(true);
            db_->Open(path, DaoOpenMode::Shared, readOnly);
            // Set before the recordset exists; if that throws, the Close below takes it back.
            // After Open returns, open_ therefore implies a non-null slips_, which the other
            // methods rely on.
            open_ = true;
            slips_ = std::make_unique<DaoRecordset>(*db_, kTable);
        } catch (const DaoException& e) {
            // The words are kept before the rethrow hands the failure to Guarded, which shows
            // nothing here.
            openFailure_ = e.Description();
            throw;
        }
        return true;
    });
    if (opened) return 1;
    Close();
    return 0;
}

void CTanpyouHokanListDb::Close()
{
    // The recordset goes before the database it was opened on. Each step also copes with a
    // half-finished Open or a second Close, where the pointers are null.
    slips_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

int CTanpyouHokanListDb::Seek(int type, std::int64_t value, int op)
{
    if (!open_ || type < 0 || type > 2) return 0;
    static const char* const kIndexes[] = {kSlipKey, kTokuisakiKey, kNendoKey};
    // The key must have the type of the indexed column: Currency 64 bits, Long 32, Integer 16.
    // Callers pass a value that fits; 70000 as a year would be sought as 4464.
    const DaoValue key = type == 0 ? DaoValue(value)
                         : type == 1 ? DaoValue(static_cast<std::int32_t>(value))
                                     : DaoValue(static_cast<std::int16_t>(value));
    return SeekIndex(slips_.get(), kIndexes[type], key, op);
}

int CTanpyouHokanListDb::DeleteSlip(std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *slips_;
    return Guarded(rs, Failure::WithEngine("積算台帳テーブルの登録/更新ができません！"), [&] {
        if (!Seek(0, key, 2)) return 1;
        rs.Delete();
        return 1;
    });
}

int CTanpyouHokanListDb::WriteSlip(const TanpyouDaityouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *slips_;
    return Guarded(rs, Failure::WithEngine("積算台帳テーブルの登録/更新ができません！"), [&] {
        // The key is stored as it comes (a zero key is not replaced).
        EditOrAdd(rs, kSlipKey, DaoValue(rec.key), kKey);
        rs.SetField(kReserved, DaoValue(0));
        PutSlipFields(rs, rec, kKey, true);
        rs.Update();
        return 1;
    });
}

int CTanpyouHokanListDb::ReadSlip(TanpyouDaityouRec& out)
{
    if (!open_) return 0;
    return Guarded(*slips_, Failure::Silent(), [&] {
        // Filled as a copy, so a field that fails to read leaves `out` untouched.
        TanpyouDaityouRec r = out;  // 入金 stays the caller's
        GetSlipFields(*slips_, r, kKey);
        out = r;
        return 1;
    });
}

int CTanpyouHokanListDb::MoveNext()
{
    return open_ ? MoveNextRow(slips_.get()) : 0;
}

int CTanpyouHokanListDb::IsEOF()
{
    // A closed list counts as at its end, so a loop over the rows stops at once.
    return open_ ? AtEOF(slips_.get()) : 1;
}
