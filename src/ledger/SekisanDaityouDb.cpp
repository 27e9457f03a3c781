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
constexpr const char* kCabinetKey = "キャビネットコードキー";
constexpr const char* kHikidashiKey = "引出キー";
constexpr const char* kParentCabinetKey = "親キャビネットキー";
constexpr const char* kSekisanKey = "積算キー";
constexpr const char* kParentHikidashiKey = "親引出キー";
constexpr const char* kTokuisakiKey = "得意先キー";
constexpr const char* kNendoKey = "年度キー";
constexpr const char* kMitsumoriNoKey = "見積番号キー";
constexpr const char* kSeikyuuNoKey = "請求番号キー";

constexpr int kNyuukinOrdinal = 19;
constexpr int kReservedOrdinal = 20;

std::int64_t g_lastCabinetKey = 0;  // cabinets take guarded time keys

}  // namespace

void PutDaityouFields(DaoRecordset& rs, const SekisanDaityouRec& rec, int k)
{
    rs.SetField(k + 1, TextOf(rec.kenmei1));
    rs.SetField(k + 2, TextOf(rec.kenmei2));
    rs.SetField(k + 3, TextOf(rec.fileName));
    rs.SetField(k + 4, DaoValue(rec.hikidashiKey));
    rs.SetField(k + 5, DaoValue(rec.tokuisakiCode));
    rs.SetField(k + 6, TextOf(rec.mitsumoriNo));
    rs.SetField(k + 7, TextOf(rec.seikyuuNo));
    rs.SetField(k + 8, DaoValue(static_cast<std::int16_t>(rec.nendo)));
    rs.SetField(k + 9, DaoValue(rec.teishutsuKingaku));
    rs.SetField(k + 10, DaoValue(rec.seikyuuKingaku));
    rs.SetField(k + 11, DaoValue(rec.jikkouKingaku));
    rs.SetField(k + 12, DaoValue(static_cast<std::int16_t>(rec.keishiki)));
    rs.SetField(k + 13, DateText(rec.mitsumoriSakusei));
    rs.SetField(k + 14, DateText(rec.mitsumoriInsatsu));
    rs.SetField(k + 15, DateText(rec.seikyuuSakusei));
    rs.SetField(k + 16, DateText(rec.seikyuuInsatsu));
    rs.SetField(k + 17, DateText(rec.sougouSakusei));
    rs.SetField(k + 18, DateText(rec.sougouInsatsu));
}

void GetDaityouFields(DaoRecordset& rs, SekisanDaityouRec& r, int k)
{
    r.key = rs.GetField(k).AsInt64();
    GetText(rs, k + 1, r.kenmei1);
    GetText(rs, k + 2, r.kenmei2);
    GetText(rs, k + 3, r.fileName);
    r.hikidashiKey = rs.GetField(k + 4).AsInt64();
    r.tokuisakiCode = static_cast<std::int32_t>(rs.GetField(k + 5).AsInt64());
    GetText(rs, k + 6, r.mitsumoriNo);
    GetText(rs, k + 7, r.seikyuuNo);
    r.nendo = static_cast<std::int16_t>(rs.GetField(k + 8).AsInt64());
    r.teishutsuKingaku = rs.GetField(k + 9).AsInt64();
    r.seikyuuKingaku = rs.GetField(k + 10).AsInt64();
    r.jikkouKingaku = rs.GetField(k + 11).AsInt64();
    r.keishiki = static_cast<std::int16_t>(rs.GetField(k + 12).AsInt64());
    r.mitsumoriSakusei = GetDate(rs, k + 13);
    r.mitsumoriInsatsu = GetDate(rs, k + 14);
    r.seikyuuSakusei = GetDate(rs, k + 15);
    r.seikyuuInsatsu = GetDate(rs, k + 16);
    r.sougouSakusei = GetDate(rs, k + 17);
    r.sougouInsatsu = GetDate(rs, k + 18);
}

CSekisanDaityouDb::CSekisanDaityouDb() = default;

CSekisanDaityouDb::~CSekisanDaityouDb()
{
    Close();
}

bool CSekisanDaityouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        db.CreateTable(DaoTable{kCabinetTable,
                                {Currency("キャビネットコード"), Text("キャビネット名称", 25)},
                                {Index(kCabinetKey, "キャビネットコード", dao_index::kPrimaryKey)}});
        db.CreateTable(DaoTable{kHikidashiTable,
                                {Currency("引出コード"), Currency("親キャビネット"), Text("引出名称", 25),
                                 Integer("引出タイプ"), Long("得意先コード"), Integer("引出位置")},
                                {Index(kHikidashiKey, "引出コード", dao_index::kPrimaryKey),
                                 Index(kParentCabinetKey, "親キャビネット", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateTable(DaoTable{
            kDaityouTable,
            {Currency("工事コード"), Text("工事件名１", 37), Text("工事件名２", 37, true), Text("ファイル名", 17),
             Currency("親引出コード"), Long("得意先コード"), Text("見積番号", 13, true),
             Text("請求番号", 13, true), Integer("工事年度"), Currency("提出金額"), Currency("請求金額"),
             Currency("実行金額"), Integer("積算形式"), Text("見積作成日", 11, true),
             Text("見積印刷日", 11, true), Text("請求作成日", 11, true), Text("請求印刷日", 11, true),
             Text("総合請求作成日", 11, true), Text("総合請求印刷日", 11, true), Byte("入金"),
             Binary("Reserved", 16)},
            {Index(kSekisanKey, "工事コード", dao_index::kDescending | dao_index::kPrimaryKey),
             Index(kParentHikidashiKey, "親引出コード", dao_index::kRequired | dao_index::kIgnoreNulls),
             Index(kTokuisakiKey, "得意先コード", dao_index::kRequired | dao_index::kIgnoreNulls),
             Index(kNendoKey, "工事年度", dao_index::kDescending | dao_index::kRequired | dao_index::kIgnoreNulls),
             Index(kMitsumoriNoKey, "見積番号", dao_index::kIgnoreNulls),
             Index(kSeikyuuNoKey, "請求番号", dao_index::kIgnoreNulls)}});
        db.CreateRelation({"キャビネット対引出", kCabinetTable, "キャビネットコード", kHikidashiTable,
                           "親キャビネット", dao_relation::kDeleteCascade});
        db.CreateRelation({"引出対積算台帳", kHikidashiTable, "引出コード", kDaityouTable, "親引出コード",
                           dao_relation::kDontEnforce});
        db.Close();
        created_ = true;
        return true;
    } catch (const DaoException& e) {
        db.AbandonCreate();
        open_ = created_ = false;
        ShowMessage(CreateFailureText("積算管理データベースを作成できません。\n", e, e.Description()));
        return false;
    }
}

int CSekisanDaityouDb::Open(int writable)
{
    if (open_) return 1;
    const std::filesystem::path path = Folders::Data() / kFileName;
    if (!std::filesystem::exists(path) && !Create(path.string())) return 0;
    try {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, writable != 1);
        cabinet_ = std::make_unique<DaoRecordset>(*db_, kCabinetTable);
        hikidashi_ = std::make_unique<DaoRecordset>(*db_, kHikidashiTable);
        daityou_ = std::make_unique<DaoRecordset>(*db_, kDaityouTable);
        open_ = true;
        return 1;
    } catch (const DaoException&) {
        open_ = true;
        Close();
        ShowMessage("積算管理データベースをオープンできません。");
        return 0;
    }
}

void CSekisanDaityouDb::Close()
{
    if (!open_) return;
    cabinet_.reset();
    hikidashi_.reset();
    daityou_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

DaoRecordset* CSekisanDaityouDb::TableSet(int table) const
{
    switch (table) {
    case kCabinet: return cabinet_.get();
    case kHikidashi: return hikidashi_.get();
    case kDaityou: return daityou_.get();
    default: return nullptr;
    }
}

int CSekisanDaityouDb::Seek(int table, int index, std::int64_t key, int op)
{
    const char* name = nullptr;
    DaoValue value(key);
    if (table == kCabinet && index == 0) name = kCabinetKey;
    if (table == kHikidashi) name = index == 0 ? kHikidashiKey : index == 1 ? kParentCabinetKey : nullptr;
    if (table == kDaityou) {
        static const char* const kinds[] = {kSekisanKey, kParentHikidashiKey, kTokuisakiKey, kNendoKey};
        if (index >= 0 && index <= 3) name = kinds[index];
        // The customer and year indexes take the low 32 bits as a Long.
        if (index >= 2) value = DaoValue(static_cast<std::int32_t>(key));
    }
    return open_ && name != nullptr ? SeekIndex(TableSet(table), name, value, op) : 0;
}

int CSekisanDaityouDb::MoveNext(int table)
{
    return open_ ? MoveNextRow(TableSet(table)) : 0;
}

int CSekisanDaityouDb::IsEOF(int table)
{
    return open_ ? AtEOF(TableSet(table)) : 1;
}

// ---- cabinets

int CSekisanDaityouDb::WriteCabinet(CabinetRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) rec.key = MakeTimeKey(g_lastCabinetKey);
        EditOrAdd(*cabinet_, kCabinetKey, DaoValue(rec.key));
        cabinet_->SetField(1, TextOf(rec.name));
        cabinet_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(cabinet_.get());
        ShowMessage(e.Description());
        return 0;
    }
}

int CSekisanDaityouDb::ReadCabinet(CabinetRec& out)
{
    if (!open_) return 0;
    try {
        CabinetRec r;
        r.key = cabinet_->GetField(0).AsInt64();
        GetText(*cabinet_, 1, r.name);
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CSekisanDaityouDb::FindCabinet(std::int64_t key, CabinetRec& out)
{
    return Seek(kCabinet, 0, key, 2) ? ReadCabinet(out) : 0;
}

// ---- drawers

int CSekisanDaityouDb::WriteHikidashi(HikidashiRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) {
            // A new drawer never lands on another's key, even within one millisecond.
            const std::int64_t key = FreshPlainKey(*hikidashi_, kHikidashiKey);
            hikidashi_->AddNew();
            rec.key = key;
            hikidashi_->SetField(0, DaoValue(key));
        } else {
            SeekEqual(*hikidashi_, kHikidashiKey, DaoValue(rec.key));
            hikidashi_->Edit();  // a key that names no drawer: the edit fails
        }
        hikidashi_->SetField(1, DaoValue(rec.cabinetKey));
        hikidashi_->SetField(2, TextOf(rec.name));
        hikidashi_->SetField(3, DaoValue(static_cast<std::int16_t>(rec.type)));
        hikidashi_->SetField(4, DaoValue(rec.tokuisakiCode));
        hikidashi_->SetField(5, DaoValue(static_cast<std::int16_t>(rec.position)));
        hikidashi_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(hikidashi_.get());
        ShowMessage(e.Description());
        return 0;
    }
}

int CSekisanDaityouDb::ReadHikidashi(HikidashiRec& out)
{
    if (!open_) return 0;
    try {
        DaoRecordset& rs = *hikidashi_;
        HikidashiRec r;
        r.key = rs.GetField(0).AsInt64();
        r.cabinetKey = rs.GetField(1).AsInt64();
        GetText(rs, 2, r.name);
        r.type = static_cast<std::int16_t>(rs.GetField(3).AsInt64());
        r.tokuisakiCode = static_cast<std::int32_t>(rs.GetField(4).AsInt64());
        r.position = static_cast<std::int16_t>(rs.GetField(5).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CSekisanDaityouDb::FindHikidashi(std::int64_t key, HikidashiRec& out)
{
    return Seek(kHikidashi, 0, key, 2) ? ReadHikidashi(out) : 0;
}

int CSekisanDaityouDb::DeleteHikidashi(std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (!SeekEqual(*hikidashi_, kHikidashiKey, DaoValue(key))) return 0;
        hikidashi_->Delete();  // its ledger rows stay: the relation is not enforced
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("引き出しの削除ができません！", e));
        return 0;
    }
}

// ---- ledger rows

int CSekisanDaityouDb::WriteDaityou(SekisanDaityouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *daityou_;
    try {
        // A fresh key is raised until no job holds it, so a new row never overwrites another.
        if (rec.key == 0) rec.key = FreshPlainKey(rs, kSekisanKey);
        EditOrAdd(rs, kSekisanKey, DaoValue(rec.key));
        PutDaityouFields(rs, rec, 0);
        rs.SetField(kNyuukinOrdinal, DaoValue(rec.nyuukin));
        rs.SetField(kReservedOrdinal, DaoValue::Binary(rec.reserved, sizeof rec.reserved));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("積算台帳テーブルの登録/更新ができません！", e));
        return 0;
    }
}

int CSekisanDaityouDb::UpdateDaityou(SekisanDaityouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *daityou_;
    try {
        rs.Edit();
        PutDaityouFields(rs, rec, 0);
        rs.SetField(kNyuukinOrdinal, DaoValue(rec.nyuukin));
        rs.SetField(kReservedOrdinal, DaoValue::Binary(rec.reserved, sizeof rec.reserved));
        rs.Update();
        if (rec.key == 0) {
            rs.MoveLastModified();
            rec.key = rs.GetField(0).AsInt64();
        }
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("積算台帳テーブルの更新ができません！", e));
        return 0;
    }
}

int CSekisanDaityouDb::ReadDaityou(SekisanDaityouRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *daityou_;
    try {
        if (key != 0 && !SeekEqual(rs, kSekisanKey, DaoValue(key))) return 0;
        SekisanDaityouRec r;
        GetDaityouFields(rs, r, 0);
        r.nyuukin = static_cast<std::uint8_t>(rs.GetField(kNyuukinOrdinal).AsInt64());
        GetBinary(rs, kReservedOrdinal, r.reserved);
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CSekisanDaityouDb::DeleteDaityou(std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0) SeekEqual(*daityou_, kSekisanKey, DaoValue(key));
        daityou_->Delete();  // no current row: the engine refuses
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("積算台帳レコードの削除ができません！", e));
        return 0;
    }
}

int CSekisanDaityouDb::SetNyuukin(std::uint8_t mark)
{
    if (!open_) return 0;
    try {
        daityou_->Edit();
        daityou_->SetField(kNyuukinOrdinal, DaoValue(mark));
        daityou_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(daityou_.get());
        ShowMessage(WithEngineText("入金の更新ができません！", e));
        return 0;
    }
}
