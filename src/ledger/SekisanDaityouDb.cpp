/*
 * Keeps the estimate ledger's database: cabinets, the drawers in them, and the ledger rows that
 * name a drawer. Open makes the file for a writer when there is none and opens one recordset per
 * table; the other methods work on those and give a failure value while the ledger is closed. Each
 * recordset has one current row, shared by all callers of the object: Seek, MoveNext and the Find
 * methods move it, and reads without a key take whatever row it stands on. Database work mostly
 * runs inside Guarded or a daityou_row helper, which is handed the message for a failure.
 */
#include "ledger/SekisanDaityouDb.h"

#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kCabinetTable = "積算キャビネット";
constexpr const char* kHikidashiTable = "積算引出";
constexpr const char* kDaityouTable = "積算台帳";
// The index names serve twice, in the table declarations below and in the seeks, so both stay in
// step. A ledger already on disk carries the names it was made with.
constexpr const char* kCabinetKey = "キャビネットコードキー";
constexpr const char* kHikidashiKey = "引出キー";
constexpr const char* kParentCabinetKey = "親キャビネットキー";
constexpr const char* kSekisanKey = "積算キー";
constexpr const char* kParentHikidashiKey = "親引出キー";
constexpr const char* kTokuisakiKey = "得意先キー";
constexpr const char* kNendoKey = "年度キー";
constexpr const char* kMitsumoriNoKey = "見積番号キー";
constexpr const char* kSeikyuuNoKey = "請求番号キー";

namespace cabinet {
// The enum values are the field ordinals used with the recordset, so they must follow the order of
// the array in Table(); kCount gives the number of fields declared.
enum Field { kKey, kName, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("キャビネットコード"), Text("キャビネット名称", 25)};
    return DeclareTable<kCount>(kCabinetTable, fields,
                                {Index(kCabinetKey, "キャビネットコード", dao_index::kPrimaryKey)});
}
}  // namespace cabinet

namespace hikidashi {
enum Field { kKey, kCabinet, kName, kType, kTokuisaki, kPosition, kCount };
DaoTable Table()
{
    // Same order as the enum above: a field put in between shifts the ordinal of each one after
    // it.
    const DaoField fields[] = {Currency("引出コード"), Currency("親キャビネット"), Text("引出名称", 25),
                               Integer("引出タイプ"), Long("得意先コード"), Integer("引出位置")};
    return DeclareTable<kCount>(
        kHikidashiTable, fields,
        {Index(kHikidashiKey, "引出コード", dao_index::kPrimaryKey),
         Index(kParentCabinetKey, "親キャビネット", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace hikidashi

// The ledger: the shared row fields (daityou_field), then two of its own.
namespace daityou {
// The ledger's own fields start where the shared ones end, so kNyuukin is the first ordinal that
// PutDaityouFields and GetDaityouFields do not touch.
enum Field { kNyuukin = daityou_field::kShared, kReserved, kCount };
DaoTable Table()
{
    const DaoField fields[] = {
        Currency("工事コード"), Text("工事件名１", 37), Text("工事件名２", 37, true), Text("ファイル名", 17),
        Currency("親引出コード"), Long("得意先コード"), Text("見積番号", 13, true),
        Text("請求番号", 13, true), Integer("工事年度"), Currency("提出金額"), Currency("請求金額"),
        Currency("実行金額"), Integer("積算形式"), Text("見積作成日", 11, true),
        Text("見積印刷日", 11, true), Text("請求作成日", 11, true), Text("請求印刷日", 11, true),
        Text("総合請求作成日", 11, true), Text("総合請求印刷日", 11, true), Byte("入金"),
        Binary("Reserved", 16)};
    // The key and year indexes are descending, so a walk along them meets the highest key or the
    // latest year first.
    return DeclareTable<kCount>(
        kDaityouTable, fields,
        {Index(kSekisanKey, "工事コード", dao_index::kDescending | dao_index::kPrimaryKey),
         Index(kParentHikidashiKey, "親引出コード", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kTokuisakiKey, "得意先コード", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kNendoKey, "工事年度", dao_index::kDescending | dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kMitsumoriNoKey, "見積番号", dao_index::kIgnoreNulls),
         Index(kSeikyuuNoKey, "請求番号", dao_index::kIgnoreNulls)});
}

// The ledger's own fields of a row: 入金 and Reserved.
void PutOwnFields(DaoRecordset& rs, const SekisanDaityouRec& rec)
{
    rs.SetField(kNyuukin, DaoValue(rec.nyuukin));
    // The whole array is stored, zero bytes included, as it is binary and not text.
    rs.SetField(kReserved, DaoValue::Binary(rec.reserved, sizeof rec.reserved));
}
}  // namespace daityou

std::int64_t Int(DaoRecordset& rs, int field)
{
    // Integer, Long, Currency and Byte fields are all read as 64 bits here; the caller narrows the
    // result to its member.
    return rs.GetField(field).AsInt64();
}

std::int64_t g_lastCabinetKey = 0;  // cabinets take guarded time keys

}  // namespace

void PutDaityouFields(DaoRecordset& rs, const SekisanDaityouRec& rec, int keyOrdinal)
{
    using F = daityou_field::Field;
    // keyOrdinal is where the key stands in the caller's table, and the shared fields follow it at
    // fixed distances: 工事件名１ is ordinal 1 when the key is 0, and 3 when the key is 2. The key
    // itself is not put here; that is left to the code that adds or finds the row.
    const auto put = [&](F field, const DaoValue& value) { rs.SetField(keyOrdinal + field, value); };
    put(F::kKenmei1, TextOf(rec.kenmei1));
    put(F::kKenmei2, TextOf(rec.kenmei2));
    put(F::kFileName, TextOf(rec.fileName));
    put(F::kHikidashi, DaoValue(rec.hikidashiKey));
    put(F::kTokuisaki, DaoValue(rec.tokuisakiCode));
    put(F::kMitsumoriNo, TextOf(rec.mitsumoriNo));
    put(F::kSeikyuuNo, TextOf(rec.seikyuuNo));
    // The casts choose the DaoValue type that fits the field: 16 bits for an Integer, against 64
    // for the amounts.
    put(F::kNendo, DaoValue(static_cast<std::int16_t>(rec.nendo)));
    put(F::kTeishutsu, DaoValue(rec.teishutsuKingaku));
    put(F::kSeikyuu, DaoValue(rec.seikyuuKingaku));
    put(F::kJikkou, DaoValue(rec.jikkouKingaku));
    put(F::kKeishiki, DaoValue(static_cast<std::int16_t>(rec.keishiki)));
    put(F::kMitsumoriSakusei, DateText(rec.mitsumoriSakusei));
    put(F::kMitsumoriInsatsu, DateText(rec.mitsumoriInsatsu));
    put(F::kSeikyuuSakusei, DateText(rec.seikyuuSakusei));
    put(F::kSeikyuuInsatsu, DateText(rec.seikyuuInsatsu));
    put(F::kSougouSakusei, DateText(rec.sougouSakusei));
    put(F::kSougouInsatsu, DateText(rec.sougouInsatsu));
}

// Reads one shared field into its member and leaves the rest of r alone, which lets
// ReadDaityouFields fetch just a few. A number that matches no case changes nothing.
void GetDaityouField(DaoRecordset& rs, SekisanDaityouRec& r, int keyOrdinal, int field)
{
    using F = daityou_field::Field;
    const int at = keyOrdinal + field;
    switch (static_cast<F>(field)) {
    case F::kKey: r.key = Int(rs, at); break;
    case F::kKenmei1: GetText(rs, at, r.kenmei1); break;
    case F::kKenmei2: GetText(rs, at, r.kenmei2); break;
    case F::kFileName: GetText(rs, at, r.fileName); break;
    case F::kHikidashi: r.hikidashiKey = Int(rs, at); break;
    case F::kTokuisaki: r.tokuisakiCode = static_cast<std::int32_t>(Int(rs, at)); break;
    case F::kMitsumoriNo: GetText(rs, at, r.mitsumoriNo); break;
    case F::kSeikyuuNo: GetText(rs, at, r.seikyuuNo); break;
    case F::kNendo: r.nendo = static_cast<std::int16_t>(Int(rs, at)); break;
    case F::kTeishutsu: r.teishutsuKingaku = Int(rs, at); break;
    case F::kSeikyuu: r.seikyuuKingaku = Int(rs, at); break;
    case F::kJikkou: r.jikkouKingaku = Int(rs, at); break;
    case F::kKeishiki: r.keishiki = static_cast<std::int16_t>(Int(rs, at)); break;
    case F::kMitsumoriSakusei: r.mitsumoriSakusei = GetDate(rs, at); break;
    case F::kMitsumoriInsatsu: r.mitsumoriInsatsu = GetDate(rs, at); break;
    case F::kSeikyuuSakusei: r.seikyuuSakusei = GetDate(rs, at); break;
    case F::kSeikyuuInsatsu: r.seikyuuInsatsu = GetDate(rs, at); break;
    case F::kSougouSakusei: r.sougouSakusei = GetDate(rs, at); break;
    case F::kSougouInsatsu: r.sougouInsatsu = GetDate(rs, at); break;
    // kShared is the count of the shared fields and not a field, so there is nothing to read.
    case F::kShared: break;
    }
}

void GetDaityouFields(DaoRecordset& rs, SekisanDaityouRec& r, int keyOrdinal)
{
    // Starts at 0, so the key is read as well, unlike in PutDaityouFields, which leaves it out.
    for (int field = 0; field < daityou_field::kShared; ++field) GetDaityouField(rs, r, keyOrdinal, field);
}

CSekisanDaityouDb::CSekisanDaityouDb() = default;

CSekisanDaityouDb::~CSekisanDaityouDb()
{
    Close();
}

bool CSekisanDaityouDb::Create(const std::string& path)
{
    // Deleting a cabinet takes its drawers with it, as that relation cascades. The one from drawer
    // to ledger row is declared but not enforced, so a row may name a drawer that is gone.
    created_ = CDaityouFile::Create(
        path, {cabinet::Table(), hikidashi::Table(), daityou::Table()},
        {{"キャビネット対引出", kCabinetTable, "キャビネットコード", kHikidashiTable, "親キャビネット",
          dao_relation::kDeleteCascade},
         {"引出対積算台帳", kHikidashiTable, "引出コード", kDaityouTable, "親引出コード", dao_relation::kDontEnforce}},
        "積算管理データベースを作成できません。\n", true);
    return created_;
}

int CSekisanDaityouDb::Open(int writable)
{
    // An open ledger stays in the mode it was first opened with: going from reading to writing
    // takes a Close before the next Open.
    if (open_) return 1;
    const std::filesystem::path path = Folders::Data() / kFileName;
    // Stays true when Open gives up below, so a ledger that was not there can be told from one
    // that would not open.
    missing_ = !std::filesystem::exists(path);
    // Only a writer makes the file: a read of a folder that has no ledger yet finds nothing.
    if (missing_ && writable != 1) return 0;
    if (missing_ && !Create(path.string())) return 0;
    missing_ = false;
    // With the engine's cause (a full disk, a refused permission), as the other ledgers say it.
    open_ = file_.Open(path, writable, {kCabinetTable, kHikidashiTable, kDaityouTable},
                       Failure::WithEngine("積算管理データベースをオープンできません。"));
    return open_ ? 1 : 0;
}

void CSekisanDaityouDb::Close()
{
    file_.Close();
    open_ = false;
}

int CSekisanDaityouDb::Seek(int table, int index, std::int64_t key, int op)
{
    const char* name = nullptr;
    DaoValue value(key);
    // A table and index pair that matches none of these leaves name null, and the seek returns 0
    // without touching the recordset.
    if (table == kCabinet && index == 0) name = kCabinetKey;
    if (table == kHikidashi) name = index == 0 ? kHikidashiKey : index == 1 ? kParentCabinetKey : nullptr;
    if (table == kDaityou) {
        // The order is the meaning of `index` for the ledger: 0 key, 1 drawer, 2 customer, 3 year.
        // The quotation and invoice number indexes are text and cannot be reached through this
        // integer key.
        static const char* const kinds[] = {kSekisanKey, kParentHikidashiKey, kTokuisakiKey, kNendoKey};
        if (index >= 0 && index <= 3) name = kinds[index];
        // The customer and year indexes take the low 32 bits as a Long.
        if (index >= 2) value = DaoValue(static_cast<std::int32_t>(key));
    }
    return open_ && name != nullptr ? SeekIndex(file_.Set(table), name, value, op) : 0;
}

int CSekisanDaityouDb::MoveNext(int table)
{
    return open_ ? MoveNextRow(file_.Set(table)) : 0;
}

int CSekisanDaityouDb::IsEOF(int table)
{
    // A closed ledger counts as at its end, so a loop that runs until IsEOF stops at once.
    return open_ ? AtEOF(file_.Set(table)) : 1;
}

// ---- cabinets

int CSekisanDaityouDb::WriteCabinet(CabinetRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kCabinet);
    return Guarded(rs, Failure::EngineText(), [&] {
        // Key 0 means a new cabinet. The key made for it is put into rec, so the caller can go on
        // using the record.
        if (rec.key == 0) rec.key = MakeTimeKey(g_lastCabinetKey);
        EditOrAdd(rs, kCabinetKey, DaoValue(rec.key), cabinet::kKey);
        rs.SetField(cabinet::kName, TextOf(rec.name));
        rs.Update();
        return 1;
    });
}

int CSekisanDaityouDb::ReadCabinet(CabinetRec& out)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kCabinet);
    return Guarded(rs, Failure::Silent(), [&] {
        // Filled apart and copied at the end, so a field that cannot be read leaves the caller's
        // record as it was.
        CabinetRec r;
        r.key = Int(rs, cabinet::kKey);
        GetText(rs, cabinet::kName, r.name);
        out = r;
        return 1;
    });
}

int CSekisanDaityouDb::FindCabinet(std::int64_t key, CabinetRec& out)
{
    // A found cabinet becomes the current row, which ReadCabinet then reads; when none is found,
    // out is not touched.
    return Seek(kCabinet, 0, key, 2) ? ReadCabinet(out) : 0;
}

// ---- drawers

int CSekisanDaityouDb::WriteHikidashi(HikidashiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kHikidashi);
    return Guarded(rs, Failure::EngineText(), [&] {
        if (rec.key == 0) {
            // A new drawer never lands on another's key, even within one millisecond.
            const std::int64_t key = FreshPlainKey(rs, kHikidashiKey);
            // The key is drawn before AddNew because it is looked for through this same recordset,
            // and DAO drops a row being added when the current record moves before Update.
            rs.AddNew();
            rec.key = key;
            rs.SetField(hikidashi::kKey, DaoValue(key));
        } else {
            SeekEqual(rs, kHikidashiKey, DaoValue(rec.key));
            rs.Edit();  // a key that names no drawer: the edit fails
        }
        // From here on a new and an existing drawer go the same way: Update stores whichever of
        // AddNew or Edit was begun above.
        rs.SetField(hikidashi::kCabinet, DaoValue(rec.cabinetKey));
        rs.SetField(hikidashi::kName, TextOf(rec.name));
        rs.SetField(hikidashi::kType, DaoValue(static_cast<std::int16_t>(rec.type)));
        rs.SetField(hikidashi::kTokuisaki, DaoValue(rec.tokuisakiCode));
        rs.SetField(hikidashi::kPosition, DaoValue(static_cast<std::int16_t>(rec.position)));
        rs.Update();
        return 1;
    });
}

int CSekisanDaityouDb::ReadHikidashi(HikidashiRec& out)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kHikidashi);
    return Guarded(rs, Failure::Silent(), [&] {
        // As with cabinets, out is replaced only after each field was read.
        HikidashiRec r;
        r.key = Int(rs, hikidashi::kKey);
        r.cabinetKey = Int(rs, hikidashi::kCabinet);
        GetText(rs, hikidashi::kName, r.name);
        r.type = static_cast<std::int16_t>(Int(rs, hikidashi::kType));
        r.tokuisakiCode = static_cast<std::int32_t>(Int(rs, hikidashi::kTokuisaki));
        r.position = static_cast<std::int16_t>(Int(rs, hikidashi::kPosition));
        out = r;
        return 1;
    });
}

int CSekisanDaityouDb::FindHikidashi(std::int64_t key, HikidashiRec& out)
{
    return Seek(kHikidashi, 0, key, 2) ? ReadHikidashi(out) : 0;
}

int CSekisanDaityouDb::DeleteHikidashi(std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kHikidashi);
    return Guarded(rs, Failure::WithEngine("引き出しの削除ができません！"), [&] {
        // The result must be tested before Delete, which takes no key and acts on the current row.
        // A drawer that is not there gives 0 without an engine error.
        if (!SeekEqual(rs, kHikidashiKey, DaoValue(key))) return 0;
        rs.Delete();  // its ledger rows stay: the relation is not enforced
        return 1;
    });
}

// ---- ledger rows

int CSekisanDaityouDb::WriteDaityou(SekisanDaityouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    // The helper is given the key index and key ordinal to deal with the key, while the lambda
    // fills in the other fields. Shared and own fields go in together, so one update stores the
    // whole row.
    return daityou_row::Write(rs, Failure::WithEngine("積算台帳テーブルの登録/更新ができません！"), kSekisanKey,
                              daityou_field::kKey, rec, [&] {
                                  PutDaityouFields(rs, rec, daityou_field::kKey);
                                  daityou::PutOwnFields(rs, rec);
                              });
}

int CSekisanDaityouDb::UpdateDaityou(SekisanDaityouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    // No index is handed over here, unlike in WriteDaityou: this is for the row the recordset
    // already stands on, so the caller must have moved to it first.
    return daityou_row::UpdateCurrent(rs, Failure::WithEngine("積算台帳テーブルの更新ができません！"),
                                      daityou_field::kKey, rec, [&] {
                                          PutDaityouFields(rs, rec, daityou_field::kKey);
                                          daityou::PutOwnFields(rs, rec);
                                      });
}

int CSekisanDaityouDb::ReadDaityou(SekisanDaityouRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::Silent(), [&] {
        // Key 0 reads the current row, for walks with Seek and MoveNext. Any other key is looked
        // up first, and one that is not found returns 0 with out unchanged.
        if (key != 0 && !SeekEqual(rs, kSekisanKey, DaoValue(key))) return 0;
        SekisanDaityouRec r;
        GetDaityouFields(rs, r, daityou_field::kKey);
        r.nyuukin = static_cast<std::uint8_t>(Int(rs, daityou::kNyuukin));
        GetBinary(rs, daityou::kReserved, r.reserved);
        out = r;
        return 1;
    });
}

int CSekisanDaityouDb::ReadDaityouListFields(SekisanDaityouRec& out)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::Silent(), [&] {
        using F = daityou_field::Field;
        // Only the drawer and the year are written, straight into out; its other members keep what
        // the caller had in them.
        out.hikidashiKey = Int(rs, F::kHikidashi);
        out.nendo = static_cast<std::int16_t>(Int(rs, F::kNendo));
        return 1;
    });
}

void CSekisanDaityouDb::LimitDaityouReads(const std::vector<int>& fields)
{
    if (!open_) return;
    std::vector<int> ordinals;
    // Turns the shared field numbers into ordinals of this table. A later read should keep to the
    // fields named here, as ReadDaityouFields does when given the same list.
    for (int field : fields) ordinals.push_back(daityou_field::kKey + field);
    Guarded(Rs(kDaityou), Failure::Silent(), [&] {
        Rs(kDaityou).SetReadFields(std::move(ordinals));
        return 1;
    });
}

void CSekisanDaityouDb::ReadOnePass()
{
    // Does nothing when no database is open.
    if (DaoDatabase* db = file_.Database()) db->MapFile(false);
}

void CSekisanDaityouDb::EndReads()
{
    // Sets that are missing or closed are passed over. The current rows are lost by this, so a
    // read with key 0 afterwards gets the first row and not the one it stood on before.
    for (int table : {kCabinet, kHikidashi, kDaityou})
        if (DaoRecordset* rs = file_.Set(table); rs && rs->IsOpen()) rs->MoveFirst();
}

int CSekisanDaityouDb::ReadDaityouFields(SekisanDaityouRec& out, const std::vector<int>& fields)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::Silent(), [&] {
        SekisanDaityouRec r = out;  // `out` changes only when every field was read
        // Since r began as a copy of out, fields not asked for keep their values: a list with only
        // kNendo changes nendo and nothing else.
        for (int field : fields) GetDaityouField(rs, r, daityou_field::kKey, field);
        out = r;
        return 1;
    });
}

int CSekisanDaityouDb::DeleteDaityou(std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    return Guarded(rs, Failure::WithEngine("積算台帳レコードの削除ができません！"), [&] {
        // Key 0 deletes the current row, so the caller must be standing on the right one.
        if (key != 0) SeekEqual(rs, kSekisanKey, DaoValue(key));
        rs.Delete();  // no current row: the engine refuses
        return 1;
    });
}

std::int64_t CSekisanDaityouDb::NewDaityouKey()
{
    if (!open_) return 0;
    DaoRecordset& rs = Rs(kDaityou);
    std::int64_t key = 0;
    Guarded(rs, Failure::Silent(), [&] {
        key = FreshPlainKey(rs, kSekisanKey);
        return 1;
    });
    // Still 0 when the key could not be drawn, the same value as for a closed ledger, so the
    // caller must test for it before using the key.
    return key;
}

bool CSekisanDaityouDb::WriteGroup(const std::function<bool()>& body)
{
    DaoDatabase* db = file_.Database();
    // body is not run when the ledger is closed. The dao_field:: prefix is needed: inside this
    // class the bare name would find this method itself and not the function that takes a
    // database.
    return open_ && db && dao_field::WriteGroup(*db, body);
}

int CSekisanDaityouDb::SetNyuukin(std::uint8_t mark)
{
    if (!open_) return 0;
    // Takes no key, so the mark is meant for the current row; only this field's ordinal and the
    // mark are handed over, not a whole record.
    return daityou_row::SetNyuukin(Rs(kDaityou), daityou::kNyuukin, mark);
}
