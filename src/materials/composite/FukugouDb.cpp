#include "materials/composite/FukugouDb.h"

#include <cstring>
#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

// ---- FukugouKouseiRec: the tail is read and written little-endian at the row's own offsets.

namespace {

constexpr std::size_t kTailStart = offsetof(FukugouKouseiRec, tail);

template <typename T>
T GetLe(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return static_cast<T>(v);
}

template <typename T>
void PutLe(unsigned char* p, T value)
{
    const auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

std::int64_t FukugouKouseiRec::TailInt64(std::size_t off) const
{
    return off >= kTailStart && off + 8 <= sizeof(*this) ? GetLe<std::int64_t>(tail + (off - kTailStart)) : 0;
}
std::int32_t FukugouKouseiRec::TailInt32(std::size_t off) const
{
    return off >= kTailStart && off + 4 <= sizeof(*this) ? GetLe<std::int32_t>(tail + (off - kTailStart)) : 0;
}
std::int16_t FukugouKouseiRec::TailInt16(std::size_t off) const
{
    return off >= kTailStart && off + 2 <= sizeof(*this) ? GetLe<std::int16_t>(tail + (off - kTailStart)) : 0;
}
void FukugouKouseiRec::SetTailInt64(std::size_t off, std::int64_t v)
{
    if (off >= kTailStart && off + 8 <= sizeof(*this)) PutLe(tail + (off - kTailStart), v);
}
void FukugouKouseiRec::SetTailInt32(std::size_t off, std::int32_t v)
{
    if (off >= kTailStart && off + 4 <= sizeof(*this)) PutLe(tail + (off - kTailStart), v);
}
void FukugouKouseiRec::SetTailInt16(std::size_t off, std::int16_t v)
{
    if (off >= kTailStart && off + 2 <= sizeof(*this)) PutLe(tail + (off - kTailStart), v);
}

// ---- CFukugouDb

namespace {

constexpr const char* kMajorTable = "複合大分類";
constexpr const char* kMiddleTable = "複合中分類";
constexpr const char* kDetailTable = "複合詳細";
constexpr const char* kMajorKey = "複合大分類キー";
constexpr const char* kDivisionKey = "複合区分キー";
constexpr const char* kMiddleKey = "複合中分類キー";
constexpr const char* kMiddleParentKey = "親大分類キー";
constexpr const char* kDetailKey = "複合材料コードキー";
constexpr const char* kDetailParentKey = "親中分類キー";

std::int64_t g_lastKey = 0;

}  // namespace

CFukugouDb::CFukugouDb() = default;

CFukugouDb::~CFukugouDb()
{
    Close();
}

std::int64_t CFukugouDb::NewKey()
{
    return MakeTimeKey(g_lastKey);
}

void CFukugouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        db.CreateTable(DaoTable{kMajorTable,
                                {Currency("複合大分類ID"), Integer("複合材料区分"), Text("複合大分類名称", 31),
                                 Integer("行番号")},
                                {Index(kMajorKey, "複合大分類ID", dao_index::kPrimaryKey),
                                 Index(kDivisionKey, "複合材料区分", dao_index::kNone)}});
        db.CreateTable(DaoTable{kMiddleTable,
                                {Currency("複合中分類ID"), Currency("親大分類ID"), Text("複合中分類名称", 31),
                                 Integer("行番号")},
                                {Index(kMiddleKey, "複合中分類ID", dao_index::kPrimaryKey),
                                 Index(kMiddleParentKey, "親大分類ID", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateTable(DaoTable{kDetailTable,
                                {Currency("複合材料ID"), Currency("親中分類ID"), Text("単体名称", 33, true),
                                 Text("規格", 37, true), Text("単位", 9, true), Currency("単価"),
                                 Currency("原価"), Integer("行番号"),
                                 Binary("構成要素", sizeof(FukugouKouseiRec) * kFukugouKouseiRows)},
                                {Index(kDetailKey, "複合材料ID", dao_index::kPrimaryKey),
                                 Index(kDetailParentKey, "親中分類ID", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateRelation({"大分類対中分類", kMajorTable, "複合大分類ID", kMiddleTable, "親大分類ID",
                           dao_relation::kDeleteCascade});
        db.CreateRelation({"中分類対複合詳細", kMiddleTable, "複合中分類ID", kDetailTable, "親中分類ID",
                           dao_relation::kDeleteCascade});
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(CreateFailureText("複合材料マスターを作成できません。\n", e, "", true));
    }
}

int CFukugouDb::Open(int /*mode: reading or writing, opened alike*/)
{
    if (open_) return 1;
    const std::filesystem::path path = Folders::Master() / kFileName;
    if (!std::filesystem::exists(path)) Create(path.string());
    try {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        major_ = std::make_unique<DaoRecordset>(*db_, kMajorTable);
        middle_ = std::make_unique<DaoRecordset>(*db_, kMiddleTable);
        detail_ = std::make_unique<DaoRecordset>(*db_, kDetailTable);
        open_ = true;
        return 1;
    } catch (const DaoException& e) {
        open_ = true;
        Close();
        ShowMessage(WithEngineText("複合材料マスターをオープンできません。", e));
        return 0;
    }
}

void CFukugouDb::Close()
{
    if (!open_) return;
    major_.reset();
    middle_.reset();
    detail_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

DaoRecordset* CFukugouDb::TableSet(int table) const
{
    switch (table) {
    case kDaibunrui: return major_.get();
    case kChuubunrui: return middle_.get();
    case kShousai: return detail_.get();
    default: return nullptr;
    }
}

int CFukugouDb::Seek(int table, int index, std::int64_t key, int op)
{
    const char* name = nullptr;
    DaoValue value(key);
    if (table == kDaibunrui && index == 0) name = kMajorKey;
    if (table == kDaibunrui && index == 2) {
        name = kDivisionKey;
        value = DaoValue(static_cast<std::int16_t>(key));
    }
    if (table == kChuubunrui) name = index == 0 ? kMiddleKey : index == 1 ? kMiddleParentKey : nullptr;
    if (table == kShousai) name = index == 0 ? kDetailKey : index == 1 ? kDetailParentKey : nullptr;
    return open_ && name != nullptr ? SeekIndex(TableSet(table), name, value, op) : 0;
}

void CFukugouDb::MoveNext(int table)
{
    if (open_) MoveNextUnlessEOF(TableSet(table));
}

int CFukugouDb::IsEOF(int table)
{
    return open_ ? AtEOF(TableSet(table)) : 1;
}

int CFukugouDb::ReadMajor(FukugouDaibunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*major_, kMajorKey, DaoValue(key))) return 0;
        FukugouDaibunruiRec r;
        r.key = major_->GetField(0).AsInt64();
        r.division = static_cast<std::int16_t>(major_->GetField(1).AsInt64());
        GetText(*major_, 2, r.name);
        r.row = static_cast<std::int16_t>(major_->GetField(3).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CFukugouDb::ReadMiddle(FukugouChuubunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*middle_, kMiddleKey, DaoValue(key))) return 0;
        FukugouChuubunruiRec r;
        r.key = middle_->GetField(0).AsInt64();
        r.parentKey = middle_->GetField(1).AsInt64();
        GetText(*middle_, 2, r.name);
        r.row = static_cast<std::int16_t>(middle_->GetField(3).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CFukugouDb::ReadDetailHead(FukugouShousaiHeadRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*detail_, kDetailKey, DaoValue(key))) return 0;
        DaoRecordset& rs = *detail_;
        FukugouShousaiHeadRec r;
        r.key = rs.GetField(0).AsInt64();
        r.parentKey = rs.GetField(1).AsInt64();
        GetText(rs, 2, r.name);
        GetText(rs, 3, r.spec);
        GetText(rs, 4, r.unit);
        r.price = rs.GetField(5).AsInt64();
        r.cost = rs.GetField(6).AsInt64();
        r.row = static_cast<std::int16_t>(rs.GetField(7).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CFukugouDb::ReadDetail(FukugouShousaiRec& out, std::int64_t key)
{
    FukugouShousaiHeadRec head;
    if (!ReadDetailHead(head, key)) return 0;
    try {
        FukugouShousaiRec r;
        std::memcpy(static_cast<void*>(&r), &head, offsetof(FukugouShousaiRec, rows));
        r.row = head.row;
        GetBinary(*detail_, 8, r.rows, sizeof r.rows);
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CFukugouDb::WriteMajor(FukugouDaibunruiRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) rec.key = NewKey();
        EditOrAdd(*major_, kMajorKey, DaoValue(rec.key));
        major_->SetField(1, DaoValue(rec.division));
        major_->SetField(2, TextOf(rec.name));
        major_->SetField(3, DaoValue(rec.row));
        major_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(major_.get());
        ShowMessage(e.Description());
        return 0;
    }
}

int CFukugouDb::WriteMiddle(FukugouChuubunruiRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) rec.key = NewKey();
        EditOrAdd(*middle_, kMiddleKey, DaoValue(rec.key));
        middle_->SetField(1, DaoValue(rec.parentKey));
        middle_->SetField(2, TextOf(rec.name));
        middle_->SetField(3, DaoValue(rec.row));
        middle_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(middle_.get());
        ShowMessage(e.Description());
        return 0;
    }
}

int CFukugouDb::WriteDetailCommon(FukugouShousaiHeadRec& head, const FukugouKouseiRec* rows)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    try {
        if (head.key == 0) head.key = NewKey();
        const bool added = EditOrAdd(rs, kDetailKey, DaoValue(head.key));
        if (added && rows == nullptr) {
            const std::string zero(sizeof(FukugouKouseiRec) * kFukugouKouseiRows, '\0');
            rs.SetField(8, DaoValue::Binary(zero));
        }
        rs.SetField(1, DaoValue(head.parentKey));
        rs.SetField(2, TextOf(head.name));
        rs.SetField(3, TextOf(head.spec));
        rs.SetField(4, TextOf(head.unit));
        rs.SetField(5, DaoValue(head.price));
        rs.SetField(6, DaoValue(head.cost));
        rs.SetField(7, DaoValue(head.row));
        if (rows != nullptr)
            rs.SetField(8, DaoValue::Binary(rows, sizeof(FukugouKouseiRec) * kFukugouKouseiRows));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("複合材料を追加または更新できません。", e));
        return 0;
    }
}

int CFukugouDb::WriteDetailHead(FukugouShousaiHeadRec& rec)
{
    return WriteDetailCommon(rec, nullptr);
}

int CFukugouDb::WriteDetail(FukugouShousaiRec& rec)
{
    FukugouShousaiHeadRec head;
    std::memcpy(static_cast<void*>(&head), &rec, offsetof(FukugouShousaiRec, rows));
    head.row = rec.row;
    const int result = WriteDetailCommon(head, rec.rows);
    rec.key = head.key;
    return result;
}

int CFukugouDb::DeleteMajor(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    try {
        if (SeekEqual(*major_, kMajorKey, DaoValue(key))) {
            major_->Delete();  // its middle categories and their composites go with it
            return 1;
        }
    } catch (const DaoException&) {
    }
    ShowMessage("複合大分類を削除できませんでした。");
    return 0;
}

int CFukugouDb::DeleteDetail(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    try {
        if (SeekEqual(*detail_, kDetailKey, DaoValue(key))) {
            detail_->Delete();
            return 1;
        }
    } catch (const DaoException&) {
    }
    ShowMessage("複合材料詳細を削除できませんでした。");
    return 0;
}
