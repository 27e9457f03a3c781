#include "cad/CadZairyouTaiouDb.h"

#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kTaiouTable = "CAD材料対応テーブル";
constexpr const char* kGroupTable = "CAD材料グループ";
constexpr const char* kSubGroupTable = "CAD材料サブグループ";

constexpr const char* kGroupCodeIndex = "GROUPCODE_KEY";
constexpr const char* kSubGrpCodeIndex = "SUBGRPCODE_KEY";
constexpr const char* kParentGroupIndex = "PARENTGROUP_KEY";
constexpr const char* kCadZairyouIdIndex = "CADZAIRYOUID_KEY";
constexpr const char* kCadCodeIndex = "CADCODE_KEY";
constexpr const char* kCadGroupIndex = "CADGROUP_KEY";
constexpr const char* kBugakeIdIndex = "BUGAKEID_KEY";
constexpr const char* kTantaiIdIndex = "TANTAIID_KEY";

// CAD材料コード is a fixed-length field: kept blank-padded to its 13 characters.
constexpr int kCodeSize = 13;
constexpr int kOldFieldCount = 12;
constexpr int kCadKeyOrdinal = 4;

DaoField CodeField()
{
    return Text("CAD材料コード", kCodeSize);
}

// The three composite fields that later files carry after the first twelve.
DaoField FukugouFields(int i)
{
    switch (i) {
    case 0: return Currency("複合材料ＩＤ");
    case 1: return Currency("複合材料中分類ＩＤ");
    default: return Long("複合材料並び順");
    }
}

}  // namespace

CCadZairyouTaiouDb::CCadZairyouTaiouDb() = default;

CCadZairyouTaiouDb::~CCadZairyouTaiouDb()
{
    Close();
}

void CCadZairyouTaiouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        // A table that cannot be made is reported and the rest is made all the same.
        try {
            db.CreateTable(DaoTable{
                kTaiouTable,
                {CodeField(), Text("ＣＡＤ材料名称", 33, true), Text("ＣＡＤ材料規格", 37, true),
                 Long("CAD材料グループ"), Currency("CAD材料ＩＤ"), Currency("歩掛材料ＩＤ"),
                 Currency("歩掛材料中分類ＩＤ"), Integer("歩掛材料表ＩＤ"), Long("歩掛材料並び順"),
                 Currency("単体材料ＩＤ"), Currency("単体グループＩＤ"), Long("単体材料並び順"),
                 FukugouFields(0), FukugouFields(1), FukugouFields(2)},
                {Index(kCadZairyouIdIndex, "CAD材料ＩＤ", dao_index::kPrimary | dao_index::kUnique | dao_index::kRequired),
                 Index(kCadCodeIndex, "CAD材料コード", dao_index::kRequired | dao_index::kIgnoreNulls),
                 Index(kCadGroupIndex, "CAD材料グループ", dao_index::kNone),
                 Index(kBugakeIdIndex, "歩掛材料ＩＤ", dao_index::kNone),
                 Index(kTantaiIdIndex, "単体材料ＩＤ", dao_index::kNone)}});
        } catch (const DaoException&) {
            ShowMessage("ＣＡＤ材料対応表のフィールドが作成できません");
        }
        try {
            db.CreateTable(DaoTable{kGroupTable,
                                    {Long("CADグループコード"), Text("CADグループ名称", 55, true), Integer("行番号")},
                                    {Index(kGroupCodeIndex, "CADグループコード", dao_index::kPrimaryKey)}});
        } catch (const DaoException&) {
            ShowMessage("ＣＡＤ材料グループのフィールドが作成できません");
        }
        try {
            db.CreateTable(DaoTable{kSubGroupTable,
                                    {Long("サブグループコード"), Text("サブグループ名称", 55, true),
                                     Long("親グループコード"), Integer("行番号")},
                                    {Index(kSubGrpCodeIndex, "サブグループコード", dao_index::kPrimaryKey),
                                     Index(kParentGroupIndex, "親グループコード", dao_index::kNone)}});
        } catch (const DaoException&) {
            ShowMessage("ＣＡＤ材料サブグループのフィールドが作成できません");
        }
        db.CreateRelation({"グループ対サブグループ", kGroupTable, "CADグループコード", kSubGroupTable,
                           "親グループコード", dao_relation::kDeleteCascade});
        db.CreateRelation({"サブグループ対対応表", kSubGroupTable, "サブグループコード", kTaiouTable,
                           "CAD材料グループ", dao_relation::kDeleteCascade});
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(CreateFailureText("CAD材料対応表を作成できません。\n", e, e.Description()));
    }
}

bool CCadZairyouTaiouDb::AddFukugouFields(const std::string& path)
{
    // Looked at on a shared open first: the exclusive open is needed only for an old file, so
    // a file held open elsewhere still opens when it is up to date.
    try {
        DaoDatabase probe;
        probe.Open(path, DaoOpenMode::Shared, true);
        const bool old = probe.TableExists(kTaiouTable) &&
                         probe.OpenTableDef(kTaiouTable).FieldCount() == kOldFieldCount;
        probe.Close();
        if (!old) return true;
    } catch (const DaoException&) {
        return true;  // the open proper reports it
    }
    DaoDatabase db;
    try {
        db.Open(path, DaoOpenMode::Exclusive, false);
    } catch (const DaoException& e) {
        ShowMessage(e.Description());
        return false;
    }
    try {
        DaoTableDef def = db.OpenTableDef(kTaiouTable);
        if (def.FieldCount() == kOldFieldCount)
            for (int i = 0; i < 3; ++i) def.AppendField(FukugouFields(i));
    } catch (const DaoException&) {
        ShowMessage("ＣＡＤ材料に連動する複合材料のフィールドが追加できません");
    }
    db.Close();
    return true;
}

int CCadZairyouTaiouDb::Open(int /*unused*/)
{
    if (open_) return 1;
    const std::filesystem::path path = Folders::Master() / kFileName;
    if (!std::filesystem::exists(path))
        Create(path.string());
    else if (!AddFukugouFields(path.string()))
        return 0;
    try {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        group_ = std::make_unique<DaoRecordset>(*db_, kGroupTable);
        subGroup_ = std::make_unique<DaoRecordset>(*db_, kSubGroupTable);
        taiou_ = std::make_unique<DaoRecordset>(*db_, kTaiouTable);
        open_ = true;
        return 1;
    } catch (const DaoException&) {
        open_ = true;
        Close();
        ShowMessage("ＣＡＤ材料対応表を作成できません。");
        return 0;
    }
}

void CCadZairyouTaiouDb::Close()
{
    if (!open_) return;
    taiou_.reset();
    group_.reset();
    subGroup_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

DaoRecordset* CCadZairyouTaiouDb::TableSet(int table) const
{
    switch (table) {
    case kGroup: return group_.get();
    case kSubGroup: return subGroup_.get();
    case kTaiou: return taiou_.get();
    default: return nullptr;
    }
}

int CCadZairyouTaiouDb::Seek(int table, int index, std::int64_t key, int op)
{
    const char* name = nullptr;
    bool isKey = false;  // a 64-bit key rather than a 32-bit code
    if (table == kGroup && index == kGroupCodeKey) name = kGroupCodeIndex;
    if (table == kSubGroup && index == kSubGrpCodeKey) name = kSubGrpCodeIndex;
    if (table == kSubGroup && index == kParentGroupKey) name = kParentGroupIndex;
    if (table == kTaiou) {
        switch (index) {
        case kCadZairyouIdKey: name = kCadZairyouIdIndex; isKey = true; break;
        case kParentGroupKey: name = kCadGroupIndex; break;
        case kBugakeIdKey: name = kBugakeIdIndex; isKey = true; break;
        case kTantaiIdKey: name = kTantaiIdIndex; isKey = true; break;
        default: break;
        }
    }
    if (!open_ || name == nullptr) return 0;
    return SeekIndex(TableSet(table), name, isKey ? DaoValue(key) : DaoValue(static_cast<std::int32_t>(key)), op);
}

int CCadZairyouTaiouDb::Seek(int table, int index, const std::string& code, int op)
{
    if (!open_ || table != kTaiou || index != kCadCodeKey) return 0;
    return SeekIndex(taiou_.get(), kCadCodeIndex, PaddedText(code, kCodeSize), op);
}

int CCadZairyouTaiouDb::IsEOF(int table)
{
    return open_ ? AtEOF(TableSet(table)) : 1;
}

void CCadZairyouTaiouDb::MoveNextIfNotEOF(int table)
{
    if (open_) MoveNextUnlessEOF(TableSet(table));
}

// ---- mapping rows

int CCadZairyouTaiouDb::ReadTaiou(CadZairyouTaiouRec& out, std::int64_t key)
{
    out = CadZairyouTaiouRec{};
    if (!open_) return 0;
    DaoRecordset& rs = *taiou_;
    try {
        if (key != 0 && !SeekEqual(rs, kCadZairyouIdIndex, DaoValue(key)))
            throw DaoException(dao_error::kNoCurrentRecord, "no current record");
        CadZairyouTaiouRec r;
        GetText(rs, 0, r.code);  // 12 bytes, blanks of the fixed width included
        GetText(rs, 1, r.name);
        GetText(rs, 2, r.spec);
        r.subGroupCode = static_cast<std::int32_t>(rs.GetField(3).AsInt64());
        r.cadKey = rs.GetField(4).AsInt64();
        r.bugakeKey = rs.GetField(5).AsInt64();
        r.bugakeChuuKey = rs.GetField(6).AsInt64();
        r.bugakeTable = static_cast<std::int16_t>(rs.GetField(7).AsInt64());
        r.bugakeOrder = static_cast<std::int32_t>(rs.GetField(8).AsInt64());
        r.tantaiKey = rs.GetField(9).AsInt64();
        r.tantaiGroupKey = rs.GetField(10).AsInt64();
        r.tantaiOrder = static_cast<std::int32_t>(rs.GetField(11).AsInt64());
        // Rows of an upgraded old file hold nothing here: they read as 0.
        r.fukugouKey = rs.GetField(12).AsInt64();
        r.fukugouChuuKey = rs.GetField(13).AsInt64();
        r.fukugouOrder = static_cast<std::int32_t>(rs.GetField(14).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(key != 0 ? std::string("集計した材料がＣＡＤ材料対応表にありません。") : e.Description());
        return 0;
    }
}

int CCadZairyouTaiouDb::WriteTaiou(const CadZairyouTaiouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *taiou_;
    try {
        EditOrAdd(rs, kCadZairyouIdIndex, DaoValue(rec.cadKey), kCadKeyOrdinal);
        rs.SetField(0, PaddedText(SjisFieldText(rec.code), kCodeSize));
        rs.SetField(1, TextOf(rec.name));
        rs.SetField(2, TextOf(rec.spec));
        rs.SetField(3, DaoValue(rec.subGroupCode));
        rs.SetField(5, DaoValue(rec.bugakeKey));
        rs.SetField(6, DaoValue(rec.bugakeChuuKey));
        rs.SetField(7, DaoValue(static_cast<std::int16_t>(rec.bugakeTable)));
        rs.SetField(8, DaoValue(rec.bugakeOrder));
        rs.SetField(9, DaoValue(rec.tantaiKey));
        rs.SetField(10, DaoValue(rec.tantaiGroupKey));
        rs.SetField(11, DaoValue(rec.tantaiOrder));
        rs.SetField(12, DaoValue(rec.fukugouKey));
        rs.SetField(13, DaoValue(rec.fukugouChuuKey));
        rs.SetField(14, DaoValue(rec.fukugouOrder));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(e.Description());
        return 0;
    }
}

int CCadZairyouTaiouDb::DeleteTaiou(const CadZairyouTaiouRec& rec)
{
    if (!open_) return 0;
    try {
        if (!SeekEqual(*taiou_, kCadZairyouIdIndex, DaoValue(rec.cadKey))) return 0;
        taiou_->Delete();
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

// ---- groups and subgroups

int CCadZairyouTaiouDb::ReadGroup(CadGroupRec& out, int& rowNumber)
{
    out = CadGroupRec{};
    if (!open_) return 0;
    try {
        CadGroupRec r;
        r.code = static_cast<std::int32_t>(group_->GetField(0).AsInt64());
        GetText(*group_, 1, r.name);
        const int row = static_cast<std::int16_t>(group_->GetField(2).AsInt64());
        out = r;
        rowNumber = row;
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(e.Description());
        return 0;
    }
}

int CCadZairyouTaiouDb::WriteGroup(const CadGroupRec& rec, int rowNumber)
{
    if (!open_) return 0;
    DaoRecordset& rs = *group_;
    try {
        EditOrAdd(rs, kGroupCodeIndex, DaoValue(rec.code));
        rs.SetField(1, TextOf(rec.name));
        rs.SetField(2, DaoValue(static_cast<std::int16_t>(rowNumber)));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(e.Description());
        return 0;
    }
}

int CCadZairyouTaiouDb::DeleteGroup(std::int32_t code)
{
    if (!open_) return 0;
    try {
        if (!SeekEqual(*group_, kGroupCodeIndex, DaoValue(code))) return 0;
        group_->Delete();  // its subgroups and their rows go through the relations
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CCadZairyouTaiouDb::ReadSubGroup(CadSubGroupRec& out, int& rowNumber)
{
    out = CadSubGroupRec{};
    if (!open_) return 0;
    try {
        CadSubGroupRec r;
        r.code = static_cast<std::int32_t>(subGroup_->GetField(0).AsInt64());
        GetText(*subGroup_, 1, r.name);
        r.parentCode = static_cast<std::int32_t>(subGroup_->GetField(2).AsInt64());
        const int row = static_cast<std::int16_t>(subGroup_->GetField(3).AsInt64());
        out = r;
        rowNumber = row;
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(e.Description());
        return 0;
    }
}

int CCadZairyouTaiouDb::WriteSubGroup(const CadSubGroupRec& rec, int rowNumber)
{
    if (!open_) return 0;
    DaoRecordset& rs = *subGroup_;
    try {
        EditOrAdd(rs, kSubGrpCodeIndex, DaoValue(rec.code));
        rs.SetField(1, TextOf(rec.name));
        rs.SetField(2, DaoValue(rec.parentCode));
        rs.SetField(3, DaoValue(static_cast<std::int16_t>(rowNumber)));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(e.Description());
        return 0;
    }
}

int CCadZairyouTaiouDb::DeleteSubGroup(std::int32_t code)
{
    if (!open_) return 0;
    try {
        if (SeekEqual(*subGroup_, kSubGrpCodeIndex, DaoValue(code))) subGroup_->Delete();
    } catch (const DaoException&) {
    }
    return 0;  // callers take no result from it
}
