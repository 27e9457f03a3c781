/*
 * Keeps the mapping from CAD items to the program's materials in one DAO database of three tables:
 * groups, subgroups, and mapping rows that belong to a subgroup. Open has to come first: it
 * creates the file or adds the composite fields to an older one, then opens one recordset per
 * table. While closed, the methods report failure or end of file. Seek and MoveNextIfNotEOF place
 * a table's current record, and the reads without a key take their fields from there. Writes and
 * deletes use the same recordsets, so one made during a walk can move the walk's position.
 */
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

// Index names are stored in the database file. The table declarations and the seeks share these
// constants, because a seek finds its index by name.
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

namespace taiou {
// The values are field positions, used by GetField and SetField, so they have to follow the order
// of the array in Table(). New fields can go only at the end: existing files hold 12 or 15 fields,
// and AppendField adds behind the last one.
enum Field {
    kCode, kName, kSpec, kSubGroup, kCadKey, kBugakeKey, kBugakeChuuKey, kBugakeTable, kBugakeOrder,
    kTantaiKey, kTantaiGroupKey, kTantaiOrder,
    kFukugouKey, kFukugouChuuKey, kFukugouOrder,  // appended to files of the older layout
    kCount
};
// The older layout ends before the composite fields.
constexpr int kOldFieldCount = kFukugouKey;

DaoTable Table()
{
    const DaoField fields[] = {
        Text("CAD材料コード", kCodeSize), Text("ＣＡＤ材料名称", 33, true), Text("ＣＡＤ材料規格", 37, true),
        Long("CAD材料グループ"), Currency("CAD材料ＩＤ"), Currency("歩掛材料ＩＤ"),
        Currency("歩掛材料中分類ＩＤ"), Integer("歩掛材料表ＩＤ"), Long("歩掛材料並び順"),
        Currency("単体材料ＩＤ"), Currency("単体グループＩＤ"), Long("単体材料並び順"),
        Currency("複合材料ＩＤ"), Currency("複合材料中分類ＩＤ"), Long("複合材料並び順")};
    // The CAD code index is not unique: several rows may share a code and differ in name or 規格,
    // which is why MatchCadItems walks on from the row it finds. The mapping ID alone names one
    // row.
    return DeclareTable<kCount>(
        kTaiouTable, fields,
        {Index(kCadZairyouIdIndex, "CAD材料ＩＤ", dao_index::kPrimary | dao_index::kUnique | dao_index::kRequired),
         Index(kCadCodeIndex, "CAD材料コード", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(kCadGroupIndex, "CAD材料グループ", dao_index::kNone),
         Index(kBugakeIdIndex, "歩掛材料ＩＤ", dao_index::kNone),
         Index(kTantaiIdIndex, "単体材料ＩＤ", dao_index::kNone)});
}
}  // namespace taiou

namespace group {
enum Field { kCode, kName, kRow, kCount };

DaoTable Table()
{
    // 行番号 is a 16-bit field holding the slot number, counted from 1, that SaveGroups passes to
    // WriteGroup.
    const DaoField fields[] = {Long("CADグループコード"), Text("CADグループ名称", 55, true), Integer("行番号")};
    return DeclareTable<kCount>(kGroupTable, fields,
                                {Index(kGroupCodeIndex, "CADグループコード", dao_index::kPrimaryKey)});
}
}  // namespace group

namespace subgroup {
enum Field { kCode, kName, kParent, kRow, kCount };

DaoTable Table()
{
    // 親グループコード holds the code of the group a subgroup belongs to; its index serves the seek with
    // kParentGroupKey.
    const DaoField fields[] = {Long("サブグループコード"), Text("サブグループ名称", 55, true),
                               Long("親グループコード"), Integer("行番号")};
    return DeclareTable<kCount>(kSubGroupTable, fields,
                                {Index(kSubGrpCodeIndex, "サブグループコード", dao_index::kPrimaryKey),
                                 Index(kParentGroupIndex, "親グループコード", dao_index::kNone)});
}
}  // namespace subgroup

// Reads a number of whatever stored width as 64 bits; callers cast it back to the width of the
// record's member.
std::int64_t Int(DaoRecordset& rs, int field)
{
    return rs.GetField(field).AsInt64();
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
        Guarded(nullptr, "ＣＡＤ材料対応表のフィールドが作成できません", [&] { db.CreateTable(taiou::Table()); });
        Guarded(nullptr, "ＣＡＤ材料グループのフィールドが作成できません", [&] { db.CreateTable(group::Table()); });
        Guarded(nullptr, "ＣＡＤ材料サブグループのフィールドが作成できません",
                [&] { db.CreateTable(subgroup::Table()); });
        // The relations come after the tables they name. Together they form a chain: deleting a
        // group deletes its subgroups, and deleting those deletes their mapping rows.
        db.CreateRelation({"グループ対サブグループ", kGroupTable, "CADグループコード", kSubGroupTable,
                           "親グループコード", dao_relation::kDeleteCascade});
        // CAD材料グループ of a mapping row therefore holds a subgroup's code, not a group's.
        db.CreateRelation({"サブグループ対対応表", kSubGroupTable, "サブグループコード", kTaiouTable,
                           "CAD材料グループ", dao_relation::kDeleteCascade});
        db.Close();
    } catch (const DaoException& e) {
        // Create returns nothing, so after a failure here Open still tries the path and reports
        // through its own result.
        db.AbandonCreate();
        ShowMessage(CreateFailureText("CAD材料対応表を作成できません。\n", e, e.Description()));
    }
}

bool CCadZairyouTaiouDb::AddFukugouFields(const std::string& path)
{
    // Looked at on a shared open first: the exclusive open is needed only for an old file, so
    // a file held open elsewhere still opens when it is up to date. A file that cannot be read
    // is left to the open proper, which reports it.
    enum class Layout { Unreadable, Current, Old };
    const Layout layout = Guarded(nullptr, Failure::Silent(), [&] {
        DaoDatabase probe;
        probe.Open(path, DaoOpenMode::Shared, true);
        // Exactly 12 fields mark the older layout. A file without the table, or with another
        // count, passes as current and is left alone.
        const bool old = probe.TableExists(kTaiouTable) &&
                         probe.OpenTableDef(kTaiouTable).FieldCount() == taiou::kOldFieldCount;
        // Closed before the exclusive open below, which this shared open of the same file would
        // block.
        probe.Close();
        return old ? Layout::Old : Layout::Current;
    });
    if (layout != Layout::Old) return true;
    DaoDatabase db;
    // Failing to get the file exclusively is what makes this method return false and Open give up.
    // A failure to append the fields is reported, but the method still returns true.
    if (!Guarded(nullptr, Failure::EngineText(), [&] {
            db.Open(path, DaoOpenMode::Exclusive, false);
            return true;
        }))
        return false;
    Guarded(nullptr, "ＣＡＤ材料に連動する複合材料のフィールドが追加できません", [&] {
        DaoTableDef def = db.OpenTableDef(kTaiouTable);
        // Counted again under the exclusive open, since another user may have added the fields
        // after the look above; appending them twice would fail.
        if (def.FieldCount() != taiou::kOldFieldCount) return;
        const DaoTable declared = taiou::Table();
        // Appends positions 12, 13 and 14 in enum order, so that an upgraded file has the same
        // field positions as a new one.
        for (int f = taiou::kFukugouKey; f < taiou::kCount; ++f)
            def.AppendField(declared.fields[static_cast<std::size_t>(f)]);
    });
    db.Close();
    return true;
}

int CCadZairyouTaiouDb::Open(int /*unused*/)
{
    // A second Open is harmless: it returns 1 and leaves the recordsets and their positions as
    // they are.
    if (open_) return 1;
    const std::filesystem::path path = Folders::Master() / kFileName;
    if (!std::filesystem::exists(path))
        Create(path.string());
    else if (!AddFukugouFields(path.string()))
        return 0;
    // The database object is made before the recordsets, which are built on it. The flag is set
    // only when all four steps succeed, so the other methods can rely on every pointer once open_
    // is true.
    open_ = Guarded(nullptr, "ＣＡＤ材料対応表を作成できません。", [&] {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        group_ = std::make_unique<DaoRecordset>(*db_, kGroupTable);
        subGroup_ = std::make_unique<DaoRecordset>(*db_, kSubGroupTable);
        taiou_ = std::make_unique<DaoRecordset>(*db_, kTaiouTable);
        return true;
    });
    if (open_) return 1;
    open_ = true;  // so that Close drops what the failed open made
    Close();
    return 0;
}

void CCadZairyouTaiouDb::Close()
{
    // Makes a repeated Close do nothing, which the destructor relies on after an explicit Close.
    if (!open_) return;
    // The recordsets go before the database they were built on.
    taiou_.reset();
    group_.reset();
    subGroup_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

// The pointer is borrowed: Close destroys the recordset behind it. Before Open, and for an unknown
// table, it is null.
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
    // Stays null for a pair of table and index that do not belong together; such a call returns 0
    // without moving a record. The CAD code index is among these, as it takes text and has its own
    // overload.
    const char* name = nullptr;
    bool isKey = false;  // a 64-bit key rather than a 32-bit code
    if (table == kGroup && index == kGroupCodeKey) name = kGroupCodeIndex;
    if (table == kSubGroup && index == kSubGrpCodeKey) name = kSubGrpCodeIndex;
    if (table == kSubGroup && index == kParentGroupKey) name = kParentGroupIndex;
    if (table == kTaiou) {
        switch (index) {
        case kCadZairyouIdKey: name = kCadZairyouIdIndex; isKey = true; break;
        // The same index constant means another field here: on subgroups it looks for the parent
        // group's code, on mapping rows for the subgroup's code.
        case kParentGroupKey: name = kCadGroupIndex; break;
        case kBugakeIdKey: name = kBugakeIdIndex; isKey = true; break;
        case kTantaiIdKey: name = kTantaiIdIndex; isKey = true; break;
        default: break;
        }
    }
    if (!open_ || name == nullptr) return 0;
    // The value has to have the type of the indexed field: 64 bits for the ID fields, declared as
    // Currency, and 32 bits for the codes, declared as Long.
    return SeekIndex(TableSet(table), name, isKey ? DaoValue(key) : DaoValue(static_cast<std::int32_t>(key)), op);
}

int CCadZairyouTaiouDb::Seek(int table, int index, const std::string& code, int op)
{
    if (!open_ || table != kTaiou || index != kCadCodeKey) return 0;
    // The field is stored blank-padded, so the value is padded alike: "A12" is sought as "A12" and
    // 10 blanks. WriteTaiou pads with the same width.
    return SeekIndex(taiou_.get(), kCadCodeIndex, PaddedText(code, kCodeSize), op);
}

int CCadZairyouTaiouDb::IsEOF(int table)
{
    // A closed database reads as at its end, so a loop over it stops at once.
    return open_ ? AtEOF(TableSet(table)) : 1;
}

void CCadZairyouTaiouDb::MoveNextIfNotEOF(int table)
{
    if (open_) MoveNextUnlessEOF(TableSet(table));
}

// ---- mapping rows

int CCadZairyouTaiouDb::ReadTaiou(CadZairyouTaiouRec& out, std::int64_t key)
{
    // Cleared first and filled from the local r at the end, so a read that fails halfway leaves
    // zeros rather than half a row.
    out = CadZairyouTaiouRec{};
    if (!open_) return 0;
    DaoRecordset& rs = *taiou_;
    const char* const notFound = "集計した材料がＣＡＤ材料対応表にありません。";
    return Guarded(rs, key != 0 ? Failure(notFound) : Failure::EngineText(), [&] {
        // A key other than 0 moves the table's current record to its row; key 0 reads the current
        // record, as MatchCadItems does while it walks.
        if (key != 0 && !SeekEqual(rs, kCadZairyouIdIndex, DaoValue(key))) {
            ShowMessage(notFound);
            return 0;
        }
        CadZairyouTaiouRec r;
        GetText(rs, taiou::kCode, r.code);  // 12 bytes, blanks of the fixed width included
        GetText(rs, taiou::kName, r.name);
        GetText(rs, taiou::kSpec, r.spec);
        r.subGroupCode = static_cast<std::int32_t>(Int(rs, taiou::kSubGroup));
        r.cadKey = Int(rs, taiou::kCadKey);
        r.bugakeKey = Int(rs, taiou::kBugakeKey);
        r.bugakeChuuKey = Int(rs, taiou::kBugakeChuuKey);
        r.bugakeTable = static_cast<std::int16_t>(Int(rs, taiou::kBugakeTable));
        r.bugakeOrder = static_cast<std::int32_t>(Int(rs, taiou::kBugakeOrder));
        r.tantaiKey = Int(rs, taiou::kTantaiKey);
        r.tantaiGroupKey = Int(rs, taiou::kTantaiGroupKey);
        r.tantaiOrder = static_cast<std::int32_t>(Int(rs, taiou::kTantaiOrder));
        // Rows of an upgraded old file hold nothing here: they read as 0.
        r.fukugouKey = Int(rs, taiou::kFukugouKey);
        r.fukugouChuuKey = Int(rs, taiou::kFukugouChuuKey);
        r.fukugouOrder = static_cast<std::int32_t>(Int(rs, taiou::kFukugouOrder));
        out = r;
        return 1;
    });
}

int CCadZairyouTaiouDb::WriteTaiou(const CadZairyouTaiouRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *taiou_;
    return Guarded(rs, Failure::EngineText(), [&] {
        // cadKey decides between changing a row and adding one. It is handed over here together
        // with its field, so it is missing from the assignments below.
        EditOrAdd(rs, kCadZairyouIdIndex, DaoValue(rec.cadKey), taiou::kCadKey);
        rs.SetField(taiou::kCode, PaddedText(SjisFieldText(rec.code), kCodeSize));
        rs.SetField(taiou::kName, TextOf(rec.name));
        rs.SetField(taiou::kSpec, TextOf(rec.spec));
        rs.SetField(taiou::kSubGroup, DaoValue(rec.subGroupCode));
        rs.SetField(taiou::kBugakeKey, DaoValue(rec.bugakeKey));
        rs.SetField(taiou::kBugakeChuuKey, DaoValue(rec.bugakeChuuKey));
        rs.SetField(taiou::kBugakeTable, DaoValue(static_cast<std::int16_t>(rec.bugakeTable)));
        rs.SetField(taiou::kBugakeOrder, DaoValue(rec.bugakeOrder));
        rs.SetField(taiou::kTantaiKey, DaoValue(rec.tantaiKey));
        rs.SetField(taiou::kTantaiGroupKey, DaoValue(rec.tantaiGroupKey));
        rs.SetField(taiou::kTantaiOrder, DaoValue(rec.tantaiOrder));
        rs.SetField(taiou::kFukugouKey, DaoValue(rec.fukugouKey));
        rs.SetField(taiou::kFukugouChuuKey, DaoValue(rec.fukugouChuuKey));
        rs.SetField(taiou::kFukugouOrder, DaoValue(rec.fukugouOrder));
        // As in DAO generally, the values set above reach the table only with Update; leaving
        // before it stores nothing.
        rs.Update();
        return 1;
    });
}

int CCadZairyouTaiouDb::DeleteTaiou(const CadZairyouTaiouRec& rec)
{
    if (!open_) return 0;
    // Goes by cadKey alone; the other members of rec are not looked at. The result 0 covers both a
    // row not found and a failed delete, and no message is shown for either.
    return Guarded(*taiou_, Failure::Silent(), [&] {
        if (!SeekEqual(*taiou_, kCadZairyouIdIndex, DaoValue(rec.cadKey))) return 0;
        taiou_->Delete();
        return 1;
    });
}

// ---- groups and subgroups

int CCadZairyouTaiouDb::ReadGroup(CadGroupRec& out, int& rowNumber)
{
    out = CadGroupRec{};
    if (!open_) return 0;
    DaoRecordset& rs = *group_;
    // Reads the current record, so a Seek or a move has to come first. On failure `out` is empty,
    // but rowNumber keeps the caller's value.
    return Guarded(rs, Failure::EngineText(), [&] {
        CadGroupRec r;
        r.code = static_cast<std::int32_t>(Int(rs, group::kCode));
        GetText(rs, group::kName, r.name);
        const int row = static_cast<std::int16_t>(Int(rs, group::kRow));
        out = r;
        rowNumber = row;
        return 1;
    });
}

int CCadZairyouTaiouDb::WriteGroup(const CadGroupRec& rec, int rowNumber)
{
    if (!open_) return 0;
    DaoRecordset& rs = *group_;
    return Guarded(rs, Failure::EngineText(), [&] {
        // The code names the group: a known code has its name and row number changed, a new one
        // adds a record.
        EditOrAdd(rs, kGroupCodeIndex, DaoValue(rec.code), group::kCode);
        rs.SetField(group::kName, TextOf(rec.name));
        rs.SetField(group::kRow, DaoValue(static_cast<std::int16_t>(rowNumber)));
        rs.Update();
        return 1;
    });
}

int CCadZairyouTaiouDb::DeleteGroup(std::int32_t code)
{
    if (!open_) return 0;
    return Guarded(*group_, Failure::Silent(), [&] {
        if (!SeekEqual(*group_, kGroupCodeIndex, DaoValue(code))) return 0;
        group_->Delete();  // its subgroups and their rows go through the relations
        return 1;
    });
}

bool CCadZairyouTaiouDb::SaveGroups(const CadGroupRec* slots, int count, const std::vector<std::int32_t>& removed)
{
    if (!open_) return false;
    // Qualified because the member WriteGroup would hide the helper of the same name.
    return dao_field::WriteGroup(*db_, [&] {
        // Removals come first. A code that is also among the slots is then deleted and written
        // anew; the other way round it would be lost.
        for (std::int32_t code : removed) DeleteGroup(code);  // a code not found is no failure
        // n counts the empty slots too, so gaps survive: codes 5, 0, 7 are stored with row numbers
        // 1 and 3. The first failed write ends the saving with false.
        for (int n = 1; n <= count; ++n)
            if (slots[n - 1].code != 0 && !WriteGroup(slots[n - 1], n)) return false;
        return true;
    });
}

bool CCadZairyouTaiouDb::SaveSubGroups(const CadSubGroupRec* slots, int count,
                                       const std::vector<std::int32_t>& removed)
{
    if (!open_) return false;
    return dao_field::WriteGroup(*db_, [&] {
        // Same order as in SaveGroups. DeleteSubGroup returns 0 in every case, so there is no
        // result to test here.
        for (std::int32_t code : removed) DeleteSubGroup(code);
        for (int n = 1; n <= count; ++n)
            if (slots[n - 1].code != 0 && !WriteSubGroup(slots[n - 1], n)) return false;
        return true;
    });
}

int CCadZairyouTaiouDb::ReadSubGroup(CadSubGroupRec& out, int& rowNumber)
{
    out = CadSubGroupRec{};
    if (!open_) return 0;
    DaoRecordset& rs = *subGroup_;
    // Works on the current record like ReadGroup, and likewise leaves rowNumber unchanged on
    // failure.
    return Guarded(rs, Failure::EngineText(), [&] {
        CadSubGroupRec r;
        r.code = static_cast<std::int32_t>(Int(rs, subgroup::kCode));
        GetText(rs, subgroup::kName, r.name);
        r.parentCode = static_cast<std::int32_t>(Int(rs, subgroup::kParent));
        const int row = static_cast<std::int16_t>(Int(rs, subgroup::kRow));
        out = r;
        rowNumber = row;
        return 1;
    });
}

int CCadZairyouTaiouDb::WriteSubGroup(const CadSubGroupRec& rec, int rowNumber)
{
    if (!open_) return 0;
    DaoRecordset& rs = *subGroup_;
    return Guarded(rs, Failure::EngineText(), [&] {
        EditOrAdd(rs, kSubGrpCodeIndex, DaoValue(rec.code), subgroup::kCode);
        rs.SetField(subgroup::kName, TextOf(rec.name));
        // The cascade goes by this field: changing it moves the subgroup, with its mapping rows,
        // under another group.
        rs.SetField(subgroup::kParent, DaoValue(rec.parentCode));
        rs.SetField(subgroup::kRow, DaoValue(static_cast<std::int16_t>(rowNumber)));
        rs.Update();
        return 1;
    });
}

int CCadZairyouTaiouDb::DeleteSubGroup(std::int32_t code)
{
    if (!open_) return 0;
    Guarded(*subGroup_, Failure::Silent(), [&] {
        // A code not found is passed over in silence. The subgroup's mapping rows go with it
        // through the relation made in Create.
        if (SeekEqual(*subGroup_, kSubGrpCodeIndex, DaoValue(code))) subGroup_->Delete();
    });
    return 0;  // callers take no result from it
}
