/*
 * Keeps the ledgers and their document rows in one DAO database, which is created on the first
 * open. Open prepares one recordset for each table, and the other methods reach them by the Table
 * number and return 0 while the database is closed. Both recordsets hold a position: Seek and
 * MoveNext move it, and ReadFolder, UpdateCurrentSlip, DeleteCurrentSlip and ReadSlip with key 0
 * work on the row it stands at. PutSlipFields and GetSlipFields translate between record and row
 * for any recordset with the shared field layout.
 */
#include "oneoff/TanpyouDaityouDb.h"

#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

// These names are stored in the database itself, so changing one here would no longer match
// existing files. The table declarations and the seeks share the constants to stay in step.
constexpr const char* kFolderTable = "単票フォルダー";
constexpr const char* kSlipTable = "単票台帳";
constexpr const char* kFolderKey = "フォルダーコードキー";
constexpr const char* kSlipKey = "単票キー";
constexpr const char* kParentFolderKey = "親フォルダーキー";
constexpr const char* kTokuisakiKey = "得意先キー";
constexpr const char* kNendoKey = "年度キー";
namespace folder {
// The order must follow the field list below, because rows are read and written by ordinal.
enum Field { kKey, kName, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("フォルダーコード"), Text("フォルダー名称", 21)};
    return DeclareTable<kCount>(kFolderTable, fields, {Index(kFolderKey, "フォルダーコード", dao_index::kPrimaryKey)});
}
}  // namespace folder

// The documents: the shared row fields (slip_field), then 入金.
namespace slip {
// kShared is 15, so 入金 has ordinal 15 and kCount is 16, matching the sixteen fields declared
// below.
enum Field { kNyuukin = slip_field::kShared, kCount };
DaoTable Table()
{
    // The order must equal slip_field::Field with 入金 last; a field inserted in one list alone
    // would shift the ones after it. The text sizes are those of the record's arrays, such as 37
    // for kenmei.
    const DaoField fields[] = {
        Currency("単票コード"), Text("件名", 37), Text("ファイル名", 17), Currency("親フォルダー"),
        Long("得意先コード"), Text("見積番号", 13, true), Text("請求番号", 13, true), Integer("年度"),
        Currency("見積金額"), Currency("請求金額"), Currency("実行金額"), Text("見積作成日", 11, true),
        Text("見積印刷日", 11, true), Text("請求作成日", 11, true), Text("請求印刷日", 11, true),
        Byte("入金")};
    // The 単票コード and 年度 indexes are descending, so walking forward along them gives the larger
    // values first.
    return DeclareTable<kCount>(
        kSlipTable, fields,
        {Index(kSlipKey, "単票コード", dao_index::kDescending | dao_index::kPrimaryKey),
         Index(kParentFolderKey, "親フォルダー", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kTokuisakiKey, "得意先コード", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kNendoKey, "年度", dao_index::kDescending | dao_index::kRequired | dao_index::kIgnoreNulls),
         Index("見積番号キー", "見積番号", dao_index::kIgnoreNulls),
         Index("請求番号キー", "請求番号", dao_index::kIgnoreNulls)});
}
}  // namespace slip

std::int64_t Int(DaoRecordset& rs, int field)
{
    return rs.GetField(field).AsInt64();
}

}  // namespace

// Sets the fields after the key and leaves the key itself to the caller. The ordinal is keyOrdinal
// plus the field's number: kFileName is 2, so it lands on field 2 in the ledger and on field 3
// where the key stands at 1.
void PutSlipFields(DaoRecordset& rs, const TanpyouDaityouRec& rec, int keyOrdinal, bool withEmptyKenmei)
{
    using F = slip_field::Field;
    const auto put = [&](F field, const DaoValue& value) { rs.SetField(keyOrdinal + field, value); };
    // With the flag off, an empty title is skipped and the field is not touched.
    if (withEmptyKenmei || rec.kenmei[0] != '\0') put(F::kKenmei, TextOf(rec.kenmei));
    put(F::kFileName, TextOf(rec.fileName));
    put(F::kFolder, DaoValue(rec.folderKey));
    put(F::kTokuisaki, DaoValue(rec.tokuisakiCode));
    put(F::kMitsumoriNo, TextOf(rec.mitsumoriNo));
    put(F::kSeikyuuNo, TextOf(rec.seikyuuNo));
    // The column is a 16-bit Integer while the record holds 32 bits, so nendo must lie within
    // -32768 to 32767.
    put(F::kNendo, DaoValue(static_cast<std::int16_t>(rec.nendo)));
    put(F::kMitsumori, DaoValue(rec.mitsumoriKingaku));
    put(F::kSeikyuu, DaoValue(rec.seikyuuKingaku));
    put(F::kJikkou, DaoValue(rec.jikkouKingaku));
    put(F::kMitsumoriSakusei, DateText(rec.mitsumoriSakusei));
    put(F::kMitsumoriInsatsu, DateText(rec.mitsumoriInsatsu));
    put(F::kSeikyuuSakusei, DateText(rec.seikyuuSakusei));
    put(F::kSeikyuuInsatsu, DateText(rec.seikyuuInsatsu));
}

// Mirrors PutSlipFields and also reads the key. r.nyuukin is not touched, so the caller fills it
// where the table has that field.
void GetSlipFields(DaoRecordset& rs, TanpyouDaityouRec& r, int keyOrdinal)
{
    using F = slip_field::Field;
    const auto at = [&](F field) { return keyOrdinal + field; };
    r.key = Int(rs, at(F::kKey));
    GetText(rs, at(F::kKenmei), r.kenmei);
    GetText(rs, at(F::kFileName), r.fileName);
    r.folderKey = Int(rs, at(F::kFolder));
    r.tokuisakiCode = static_cast<std::int32_t>(Int(rs, at(F::kTokuisaki)));
    GetText(rs, at(F::kMitsumoriNo), r.mitsumoriNo);
    GetText(rs, at(F::kSeikyuuNo), r.seikyuuNo);
    r.nendo = static_cast<std::int16_t>(Int(rs, at(F::kNendo)));
    r.mitsumoriKingaku = Int(rs, at(F::kMitsumori));
    r.seikyuuKingaku = Int(rs, at(F::kSeikyuu));
    r.jikkouKingaku = Int(rs, at(F::kJikkou));
    r.mitsumoriSakusei = GetDate(rs, at(F::kMitsumoriSakusei));
    r.mitsumoriInsatsu = GetDate(rs, at(F::kMitsumoriInsatsu));
    r.seikyuuSakusei = GetDate(rs, at(F::kSeikyuuSakusei));
    r.seikyuuInsatsu = GetDate(rs, at(F::kSeikyuuInsatsu));
}

CTanpyouDaityouDb::CTanpyouDaityouDb() = default;

CTanpyouDaityouDb::~CTanpyouDaityouDb()
{
    Close();
}

std::int64_t CTanpyouDaityouDb::NewKey()
{
    return MakePlainTimeKey();
}

std::int64_t CTanpyouDaityouDb::FreshSlipKey()
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    // The result travels through this captured variable, not through Guarded's return value, so it
    // stays 0 unless the lambda assigns a key.
    std::int64_t key = 0;
    Guarded(rs, Failure::WithEngine("単票管理データベースをオープンできません。"), [&] {
        key = FreshPlainKey(rs, kSlipKey);
        return 1;
    });
    return key;
}

bool CTanpyouDaityouDb::Create(const std::string& path)
{
    // Not enforced: a ledger goes without its documents, and a document may name a ledger that is
    // gone.
    created_ = CDaityouFile::Create(
        path, {folder::Table(), slip::Table()},
        {{"フォルダ対単票台帳", kFolderTable, "フォルダーコード", kSlipTable, "親フォルダー", dao_relation::kDontEnforce}},
        "単票管理データベースを作成できません。\n", false);
    return created_;
}

int CTanpyouDaityouDb::Open(int writable)
{
    // A second Open returns 1 without looking at `writable`; to change the access mode, call Close
    // first.
    if (open_) return 1;
    const std::filesystem::path path = Folders::Tanpatu() / kFileName;
    // A missing file is created even when the caller asks for read access. If that fails, nothing
    // is opened and the result is 0.
    if (!std::filesystem::exists(path) && !Create(path.string())) return 0;
    // The order of the two table names must match the Table enum, since Rs and Seek pick
    // recordsets by that number.
    open_ = file_.Open(path, writable, {kFolderTable, kSlipTable},
                       Failure::WithEngine("単票管理データベースをオープンできません。"));
    return open_ ? 1 : 0;
}

// Call it after Open, as it does nothing while file_ has no database.
void CTanpyouDaityouDb::ReadOnePass()
{
    if (DaoDatabase* db = file_.Database()) db->MapFile(false);
}

void CTanpyouDaityouDb::Close()
{
    file_.Close();
    // created_ is left alone, so WasCreated still answers after the close.
    open_ = false;
}

// Maps a table and index number to an index name and seeks `value` there with `op`. Seek(kDaityou,
// 3, 2024, op) looks for 2024 in 年度キー. A pair outside the mapping leaves rs null and returns 0.
int CTanpyouDaityouDb::Seek(int table, int index, std::int64_t value, int op)
{
    if (!open_) return 0;
    DaoRecordset* rs = nullptr;
    const char* name = nullptr;
    DaoValue key(value);
    if (table == kFolder && index == 0) {
        rs = file_.Set(kFolder);
        name = kFolderKey;
    } else if (table == kDaityou && index >= 0 && index <= 3) {
        // The position in this array is the number callers pass as `index`, so reordering it would
        // change what their seeks search.
        static const char* const kIndexes[] = {kSlipKey, kParentFolderKey, kTokuisakiKey, kNendoKey};
        rs = file_.Set(kDaityou);
        name = kIndexes[index];
        // Indexes 0 and 1 cover Currency fields and take the 64-bit key; 2 and 3 cover Long and
        // Integer fields, so the key is narrowed to 32 bits.
        if (index >= 2) key = DaoValue(static_cast<std::int32_t>(value));
    }
    return rs != nullptr ? SeekIndex(rs, name, key, op) : 0;
}

int CTanpyouDaityouDb::MoveNext(int table)
{
    if (!open_ || (table != kFolder && table != kDaityou)) return 0;
    return MoveNextRow(file_.Set(table));
}

int CTanpyouDaityouDb::IsEOF(int table)
{
    // A closed database or an unknown table counts as the end, so a loop that runs until IsEOF
    // stops.
    if (!open_ || (table != kFolder && table != kDaityou)) return 1;
    return AtEOF(file_.Set(table));
}

// ---- ledgers (folders)

int CTanpyouDaityouDb::ReadFolder(TanpyouFolderRec* out)
{
    if (!open_ || out == nullptr) return 0;
    DaoRecordset& rs = Rs(kFolder);
    return Guarded(rs, Failure::Silent(), [&] {
        // Filled locally first, so a read that fails partway leaves the caller's record unchanged.
        TanpyouFolderRec r;
        r.key = Int(rs, folder::kKey);
        GetText(rs, folder::kName, r.name);
        *out = r;
        return 1;
    });
}

int CTanpyouDaityouDb::WriteFolder(TanpyouFolderRec* rec)
{
    if (!open_ || rec == nullptr) return 0;
    DaoRecordset& rs = Rs(kFolder);
    return daityou_row::Write(rs, "単票台帳を登録／更新できませんでした。", kFolderKey, folder::kKey, *rec,
                              [&] { rs.SetField(folder::kName, TextOf(rec->name)); });
}

int CTanpyouDaityouDb::DeleteFolder(const std::int64_t* key)
{
    if (!open_ || key == nullptr) return 0;
    DaoRecordset& rs = Rs(kFolder);
    return Guarded(rs, Failure::WithEngine("データベースから単票台帳を削除できませんでした。"), [&] {
        SeekEqual(rs, kFolderKey, DaoValue(*key));
        rs.Delete();  // its documents stay
        return 1;
    });
}

// ---- documents

int CTanpyouDaityouDb::ReadSlip(TanpyouDaityouRec* out, std::int64_t key)
{
    if (!open_ || out == nullptr) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::Silent(), [&] {
        // Key 0 reads the row the recordset stands at. Any other key seeks first and so moves the
        // position; when no row has it, the result is 0 and `out` keeps its content.
        if (key != 0 && !SeekEqual(rs, kSlipKey, DaoValue(key))) return 0;
        TanpyouDaityouRec r;
        GetSlipFields(rs, r, slip_field::kKey);
        r.nyuukin = static_cast<std::uint8_t>(Int(rs, slip::kNyuukin));
        *out = r;
        return 1;
    });
}

int CTanpyouDaityouDb::WriteSlip(TanpyouDaityouRec* rec)
{
    if (!open_ || rec == nullptr) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return daityou_row::Write(rs, Failure::WithEngine("積算台帳テーブルの登録/更新ができません！"), kSlipKey,
                              slip_field::kKey, *rec, [&] {
                                  PutSlipFields(rs, *rec, slip_field::kKey, false);  // an empty title keeps the stored one
                                  rs.SetField(slip::kNyuukin, DaoValue(rec->nyuukin));
                              });
}

// Updates the row at the current position without seeking by rec's key, so the caller must have
// positioned the recordset first.
int CTanpyouDaityouDb::UpdateCurrentSlip(TanpyouDaityouRec* rec)
{
    if (!open_ || rec == nullptr) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return daityou_row::UpdateCurrent(rs, Failure::WithEngine("積算台帳テーブルの更新ができません！"), slip_field::kKey,
                                      *rec, [&] {
                                          // Unlike WriteSlip, this passes true, so an empty title
                                          // overwrites the stored one.
                                          PutSlipFields(rs, *rec, slip_field::kKey, true);
                                          rs.SetField(slip::kNyuukin, DaoValue(rec->nyuukin));
                                      });
}

int CTanpyouDaityouDb::DeleteSlip(std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::WithEngine("単票台帳レコードの削除ができません！"), [&] {
        // A key without a row returns 0 before Delete is reached, so the row at the old position
        // is not removed by mistake.
        if (!SeekEqual(rs, kSlipKey, DaoValue(key))) return 0;
        rs.Delete();
        return 1;
    });
}

// For a caller already standing on the row, such as in a walk with Seek and MoveNext. It uses the
// silent failure mode, so the caller has to check for 0.
int CTanpyouDaityouDb::DeleteCurrentSlip()
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::Silent(), [&] {
        rs.Delete();
        return 1;
    });
}

// Takes no key: position the document recordset before the call. The flag goes to the 入金 field
// alone, without rewriting the whole record as UpdateCurrentSlip does.
int CTanpyouDaityouDb::SetNyuukin(std::uint8_t flag)
{
    if (!open_) return 0;
    return daityou_row::SetNyuukin(Rs(kDaityou), slip::kNyuukin, flag);
}
