#include "oneoff/TanpyouDaityouDb.h"

#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kFolderTable = "単票フォルダー";
constexpr const char* kSlipTable = "単票台帳";
constexpr const char* kFolderKey = "フォルダーコードキー";
constexpr const char* kSlipKey = "単票キー";
constexpr const char* kParentFolderKey = "親フォルダーキー";
constexpr const char* kTokuisakiKey = "得意先キー";
constexpr const char* kNendoKey = "年度キー";
constexpr int kNyuukinOrdinal = 15;

}  // namespace

void PutSlipFields(DaoRecordset& rs, const TanpyouDaityouRec& rec, int k, bool withEmptyKenmei)
{
    if (withEmptyKenmei || rec.kenmei[0] != '\0') rs.SetField(k + 1, TextOf(rec.kenmei));
    rs.SetField(k + 2, TextOf(rec.fileName));
    rs.SetField(k + 3, DaoValue(rec.folderKey));
    rs.SetField(k + 4, DaoValue(rec.tokuisakiCode));
    rs.SetField(k + 5, TextOf(rec.mitsumoriNo));
    rs.SetField(k + 6, TextOf(rec.seikyuuNo));
    rs.SetField(k + 7, DaoValue(static_cast<std::int16_t>(rec.nendo)));
    rs.SetField(k + 8, DaoValue(rec.mitsumoriKingaku));
    rs.SetField(k + 9, DaoValue(rec.seikyuuKingaku));
    rs.SetField(k + 10, DaoValue(rec.jikkouKingaku));
    rs.SetField(k + 11, DateText(rec.mitsumoriSakusei));
    rs.SetField(k + 12, DateText(rec.mitsumoriInsatsu));
    rs.SetField(k + 13, DateText(rec.seikyuuSakusei));
    rs.SetField(k + 14, DateText(rec.seikyuuInsatsu));
}

void GetSlipFields(DaoRecordset& rs, TanpyouDaityouRec& r, int k)
{
    r.key = rs.GetField(k).AsInt64();
    GetText(rs, k + 1, r.kenmei);
    GetText(rs, k + 2, r.fileName);
    r.folderKey = rs.GetField(k + 3).AsInt64();
    r.tokuisakiCode = static_cast<std::int32_t>(rs.GetField(k + 4).AsInt64());
    GetText(rs, k + 5, r.mitsumoriNo);
    GetText(rs, k + 6, r.seikyuuNo);
    r.nendo = static_cast<std::int16_t>(rs.GetField(k + 7).AsInt64());
    r.mitsumoriKingaku = rs.GetField(k + 8).AsInt64();
    r.seikyuuKingaku = rs.GetField(k + 9).AsInt64();
    r.jikkouKingaku = rs.GetField(k + 10).AsInt64();
    r.mitsumoriSakusei = GetDate(rs, k + 11);
    r.mitsumoriInsatsu = GetDate(rs, k + 12);
    r.seikyuuSakusei = GetDate(rs, k + 13);
    r.seikyuuInsatsu = GetDate(rs, k + 14);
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

bool CTanpyouDaityouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        db.CreateTable(DaoTable{kFolderTable,
                                {Currency("フォルダーコード"), Text("フォルダー名称", 21)},
                                {Index(kFolderKey, "フォルダーコード", dao_index::kPrimaryKey)}});
        db.CreateTable(DaoTable{
            kSlipTable,
            {Currency("単票コード"), Text("件名", 37), Text("ファイル名", 17), Currency("親フォルダー"),
             Long("得意先コード"), Text("見積番号", 13, true), Text("請求番号", 13, true), Integer("年度"),
             Currency("見積金額"), Currency("請求金額"), Currency("実行金額"), Text("見積作成日", 11, true),
             Text("見積印刷日", 11, true), Text("請求作成日", 11, true), Text("請求印刷日", 11, true),
             Byte("入金")},
            {Index(kSlipKey, "単票コード", dao_index::kDescending | dao_index::kPrimaryKey),
             Index(kParentFolderKey, "親フォルダー", dao_index::kRequired | dao_index::kIgnoreNulls),
             Index(kTokuisakiKey, "得意先コード", dao_index::kRequired | dao_index::kIgnoreNulls),
             Index(kNendoKey, "年度", dao_index::kDescending | dao_index::kRequired | dao_index::kIgnoreNulls),
             Index("見積番号キー", "見積番号", dao_index::kIgnoreNulls),
             Index("請求番号キー", "請求番号", dao_index::kIgnoreNulls)}});
        // Not enforced: a ledger goes without its documents, and a document may name a ledger
        // that is gone.
        db.CreateRelation({"フォルダ対単票台帳", kFolderTable, "フォルダーコード", kSlipTable, "親フォルダー",
                           dao_relation::kDontEnforce});
        db.Close();
        created_ = true;
        return true;
    } catch (const DaoException& e) {
        db.AbandonCreate();
        created_ = open_ = false;
        ShowMessage(CreateFailureText("単票管理データベースを作成できません。\n", e, ""));
        return false;
    }
}

int CTanpyouDaityouDb::Open(int writable)
{
    if (open_) return 1;
    const std::filesystem::path path = Folders::Tanpatu() / kFileName;
    if (!std::filesystem::exists(path) && !Create(path.string())) return 0;
    try {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, writable != 1);
        folder_ = std::make_unique<DaoRecordset>(*db_, kFolderTable);
        daityou_ = std::make_unique<DaoRecordset>(*db_, kSlipTable);
        open_ = true;
        return 1;
    } catch (const DaoException&) {
        open_ = true;
        Close();
        ShowMessage("単票管理データベースをオープンできません。");
        return 0;
    }
}

void CTanpyouDaityouDb::Close()
{
    if (!open_) return;
    folder_.reset();
    daityou_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

int CTanpyouDaityouDb::Seek(int table, int index, std::int64_t value, int op)
{
    if (!open_) return 0;
    DaoRecordset* rs = nullptr;
    const char* name = nullptr;
    DaoValue key(value);
    if (table == kFolder && index == 0) {
        rs = folder_.get();
        name = kFolderKey;
    } else if (table == kDaityou && index >= 0 && index <= 3) {
        static const char* const kIndexes[] = {kSlipKey, kParentFolderKey, kTokuisakiKey, kNendoKey};
        rs = daityou_.get();
        name = kIndexes[index];
        if (index >= 2) key = DaoValue(static_cast<std::int32_t>(value));
    }
    return rs != nullptr ? SeekIndex(rs, name, key, op) : 0;
}

int CTanpyouDaityouDb::MoveNext(int table)
{
    if (!open_ || (table != kFolder && table != kDaityou)) return 0;
    return MoveNextRow(table == kFolder ? folder_.get() : daityou_.get());
}

int CTanpyouDaityouDb::IsEOF(int table)
{
    if (!open_ || (table != kFolder && table != kDaityou)) return 1;
    return AtEOF(table == kFolder ? folder_.get() : daityou_.get());
}

// ---- ledgers (folders)

int CTanpyouDaityouDb::ReadFolder(TanpyouFolderRec* out)
{
    if (!open_ || out == nullptr) return 0;
    try {
        TanpyouFolderRec r;
        r.key = folder_->GetField(0).AsInt64();
        GetText(*folder_, 1, r.name);
        *out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTanpyouDaityouDb::WriteFolder(TanpyouFolderRec* rec)
{
    if (!open_ || rec == nullptr) return 0;
    try {
        // A fresh key is raised until it is free, so a new ledger never takes over another.
        if (rec->key == 0) rec->key = FreshPlainKey(*folder_, kFolderKey);
        EditOrAdd(*folder_, kFolderKey, DaoValue(rec->key));
        folder_->SetField(1, TextOf(rec->name));
        folder_->Update();
        return 1;
    } catch (const DaoException&) {
        CancelEdit(folder_.get());
        ShowMessage("単票台帳を登録／更新できませんでした。");
        return 0;
    }
}

int CTanpyouDaityouDb::DeleteFolder(const std::int64_t* key)
{
    if (!open_ || key == nullptr) return 0;
    try {
        SeekEqual(*folder_, kFolderKey, DaoValue(*key));
        folder_->Delete();  // its documents stay
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("データベースから単票台帳を削除できませんでした。", e));
        return 0;
    }
}

// ---- documents

int CTanpyouDaityouDb::ReadSlip(TanpyouDaityouRec* out, std::int64_t key)
{
    if (!open_ || out == nullptr) return 0;
    DaoRecordset& rs = *daityou_;
    try {
        if (key != 0 && !SeekEqual(rs, kSlipKey, DaoValue(key))) return 0;
        TanpyouDaityouRec r;
        GetSlipFields(rs, r, 0);
        r.nyuukin = static_cast<std::uint8_t>(rs.GetField(kNyuukinOrdinal).AsInt64());
        *out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTanpyouDaityouDb::WriteSlip(TanpyouDaityouRec* rec)
{
    if (!open_ || rec == nullptr) return 0;
    DaoRecordset& rs = *daityou_;
    try {
        if (rec->key == 0) rec->key = FreshPlainKey(rs, kSlipKey);
        EditOrAdd(rs, kSlipKey, DaoValue(rec->key));
        PutSlipFields(rs, *rec, 0, false);  // an empty title keeps the stored one
        rs.SetField(kNyuukinOrdinal, DaoValue(rec->nyuukin));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("積算台帳テーブルの登録/更新ができません！", e));
        return 0;
    }
}

int CTanpyouDaityouDb::UpdateCurrentSlip(TanpyouDaityouRec* rec)
{
    if (!open_ || rec == nullptr) return 0;
    DaoRecordset& rs = *daityou_;
    try {
        rs.Edit();
        PutSlipFields(rs, *rec, 0, true);
        rs.SetField(kNyuukinOrdinal, DaoValue(rec->nyuukin));
        rs.Update();
        if (rec->key == 0) {
            rs.MoveLastModified();
            rec->key = rs.GetField(0).AsInt64();
        }
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("積算台帳テーブルの更新ができません！", e));
        return 0;
    }
}

int CTanpyouDaityouDb::DeleteSlip(std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (!SeekEqual(*daityou_, kSlipKey, DaoValue(key))) return 0;
        daityou_->Delete();
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("単票台帳レコードの削除ができません！", e));
        return 0;
    }
}

int CTanpyouDaityouDb::DeleteCurrentSlip()
{
    if (!open_) return 0;
    try {
        daityou_->Delete();
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTanpyouDaityouDb::SetNyuukin(std::uint8_t flag)
{
    if (!open_) return 0;
    try {
        daityou_->Edit();
        daityou_->SetField(kNyuukinOrdinal, DaoValue(flag));
        daityou_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(daityou_.get());
        ShowMessage(WithEngineText("入金の更新ができません！", e));
        return 0;
    }
}
