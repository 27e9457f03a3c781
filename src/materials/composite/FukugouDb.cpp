/*
 * Keeps composite materials in a DAO database whose three tables form a chain: major category,
 * middle category, composite. An open object holds one recordset per table, and its current row is
 * shared state: Seek and MoveNext position it, and a read with key 0 then takes its values from
 * there. Reads and writes given a key look the row up on the primary index first, so they move
 * that same position. Records pass between the packed structs and the columns field by field,
 * except the composition rows, which travel as one binary block. Opening comes first; on a closed
 * object the row operations do nothing and report 0, or end of file.
 */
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

// Assembles the value byte by byte, lowest first, so neither the host's byte order nor the tail's
// unaligned position matters. Bytes 10 27 00 00 give 0x2710, or 10000; FF FF read as a 16-bit
// value gives -1 through the final cast.
template <typename T>
T GetLe(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return static_cast<T>(v);
}

// Widening a negative value sign-extends it, but only sizeof(T) low bytes are stored: -1 as a
// 32-bit value writes four FF bytes and leaves the neighbouring fields alone.
template <typename T>
void PutLe(unsigned char* p, T value)
{
    const auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// Offsets count from the start of the row, not of the tail, so 126 is the first tail byte. Eight
// bytes fit from 126 up to 150; 151 would run past the 158-byte row and yields 0, which looks the
// same as a stored 0.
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
// An offset before the tail, or one like 151 whose eight bytes would overrun the row, is dropped
// without a sign to the caller.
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

// One value for the whole process, handed to MakeTimeKey for each new key, so separate CFukugouDb
// objects draw on the same state.
std::int64_t g_lastKey = 0;

namespace major {
// These are column positions and must stay in the order of the fields array in Table(); kCount
// doubles as the column count given to DeclareTable. A column added to one has to be added to the
// other.
enum Field { kKey, kDivision, kName, kRow, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("複合大分類ID"), Integer("複合材料区分"), Text("複合大分類名称", 31),
                               Integer("行番号")};
    return DeclareTable<kCount>(kMajorTable, fields,
                                {Index(kMajorKey, "複合大分類ID", dao_index::kPrimaryKey),
                                 Index(kDivisionKey, "複合材料区分", dao_index::kNone)});
}
}  // namespace major

namespace middle {
enum Field { kKey, kParent, kName, kRow, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("複合中分類ID"), Currency("親大分類ID"), Text("複合中分類名称", 31),
                               Integer("行番号")};
    return DeclareTable<kCount>(
        kMiddleTable, fields,
        {Index(kMiddleKey, "複合中分類ID", dao_index::kPrimaryKey),
         Index(kMiddleParentKey, "親大分類ID", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace middle

namespace detail {
// The same pairing of enum order and column order holds here, and ReadNamesOnly also passes these
// positions to the recordset.
enum Field { kKey, kParent, kName, kSpec, kUnit, kPrice, kCost, kRow, kRows, kCount };
// 158 bytes × 15 rows = 2370 bytes, stored as a raw image. Changing the row struct or the row
// count changes the stored format.
constexpr std::size_t kRowsSize = sizeof(FukugouKouseiRec) * kFukugouKouseiRows;
DaoTable Table()
{
    const DaoField fields[] = {Currency("複合材料ID"), Currency("親中分類ID"), Text("単体名称", 33, true),
                               Text("規格", 37, true), Text("単位", 9, true), Currency("単価"),
                               Currency("原価"), Integer("行番号"), Binary("構成要素", static_cast<int>(kRowsSize))};
    return DeclareTable<kCount>(
        kDetailTable, fields,
        {Index(kDetailKey, "複合材料ID", dao_index::kPrimaryKey),
         Index(kDetailParentKey, "親中分類ID", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace detail

// Values come back as 64 bits whatever the column's width; callers narrow the 16-bit columns
// themselves.
std::int64_t Int(DaoRecordset& rs, int field)
{
    return rs.GetField(field).AsInt64();
}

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

// Works on a database object of its own and closes it before returning, so OpenFile can open the
// finished file. A DAO failure is shown to the user and not returned; the caller learns of it only
// from what it does next.
void CFukugouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        for (const DaoTable& t : {major::Table(), middle::Table(), detail::Table()}) db.CreateTable(t);
        // Relations come after the tables they name. The cascades are what let DeleteMajor remove
        // a whole branch by deleting a single row.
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
    return OpenFile(false);
}

int CFukugouDb::OpenForReading()
{
    return OpenFile(true);
}

int CFukugouDb::OpenFile(bool readOnly)
{
    // An open connection is kept as it is, in whichever mode it was first opened. Changing between
    // reading and writing takes a Close in between.
    if (open_) return 1;
    const std::filesystem::path path = Folders::Master() / kFileName;
    // With an error_code, exists does not throw; a check that fails returns false, just like a
    // missing file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (readOnly) return 0;
        Create(path.string());
    }
    // The database object comes first because the recordsets are built on it. A failure partway
    // leaves some of these members set, which is why the unsuccessful path below still goes
    // through Close.
    open_ = Guarded(nullptr, Failure::WithEngine("複合材料マスターをオープンできません。"), [&] {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, readOnly);
        major_ = std::make_unique<DaoRecordset>(*db_, kMajorTable);
        middle_ = std::make_unique<DaoRecordset>(*db_, kMiddleTable);
        detail_ = std::make_unique<DaoRecordset>(*db_, kDetailTable);
        return true;
    });
    if (open_) return 1;
    open_ = true;  // so that Close drops what the failed open made
    Close();
    return 0;
}

// Drops the recordsets before the database they were built on. db_ may still be null after a
// failed open, hence the test. A second call returns at once, so the destructor can call this
// unconditionally.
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

// Index 0 is the table's own key, index 1 the parent key of middle categories and composites, and
// index 2 the division of major categories. For instance, table 1 with index 1 searches middle
// categories by the key of their major category. Any other pairing leaves name null and returns 0
// without moving the recordset.
int CFukugouDb::Seek(int table, int index, std::int64_t key, int op)
{
    const char* name = nullptr;
    DaoValue value(key);
    if (table == kDaibunrui && index == 0) name = kMajorKey;
    if (table == kDaibunrui && index == 2) {
        name = kDivisionKey;
        // The division column is a 16-bit integer, unlike the currency key columns, so the search
        // value is narrowed to match.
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

// A closed database counts as being at the end, so a loop that tests this stops instead of
// spinning.
int CFukugouDb::IsEOF(int table)
{
    return open_ ? AtEOF(TableSet(table)) : 1;
}

// Reads: a key of 0 reads the current row; an engine error reads nothing, unreported (a
// damaged file excepted).

int CFukugouDb::ReadMajor(FukugouDaibunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *major_;
    return Guarded(rs, Failure::Silent(), [&] {
        // A nonzero key moves the table's current row. Looking up another key in the middle of a
        // walk over the same table therefore loses the walk's place.
        if (key != 0 && !SeekEqual(rs, kMajorKey, DaoValue(key))) return 0;
        // Filled as a local copy and assigned last, so an engine error halfway leaves the caller's
        // record untouched.
        FukugouDaibunruiRec r;
        r.key = Int(rs, major::kKey);
        r.division = static_cast<std::int16_t>(Int(rs, major::kDivision));
        GetText(rs, major::kName, r.name);
        r.row = static_cast<std::int16_t>(Int(rs, major::kRow));
        out = r;
        return 1;
    });
}

int CFukugouDb::ReadMiddle(FukugouChuubunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *middle_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs, kMiddleKey, DaoValue(key))) return 0;
        FukugouChuubunruiRec r;
        r.key = Int(rs, middle::kKey);
        r.parentKey = Int(rs, middle::kParent);
        GetText(rs, middle::kName, r.name);
        r.row = static_cast<std::int16_t>(Int(rs, middle::kRow));
        out = r;
        return 1;
    });
}

int CFukugouDb::ReadDetailHead(FukugouShousaiHeadRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs, kDetailKey, DaoValue(key))) return 0;
        FukugouShousaiHeadRec r;
        r.key = Int(rs, detail::kKey);
        r.parentKey = Int(rs, detail::kParent);
        GetText(rs, detail::kName, r.name);
        GetText(rs, detail::kSpec, r.spec);
        GetText(rs, detail::kUnit, r.unit);
        r.price = Int(rs, detail::kPrice);
        r.cost = Int(rs, detail::kCost);
        r.row = static_cast<std::int16_t>(Int(rs, detail::kRow));
        out = r;
        return 1;
    });
}

// The outputs are filled directly, without a local copy, so they are meaningful only when the
// result is 1.
int CFukugouDb::ReadDetailNames(std::int64_t& outKey, std::string& name, std::string& spec, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs, kDetailKey, DaoValue(key))) return 0;
        outKey = Int(rs, detail::kKey);
        // The limit is the field size less its terminator: 32 bytes for the name, 36 for the
        // specification.
        rs.ReadText(detail::kName, name, sizeof FukugouShousaiHeadRec::name - 1);
        rs.ReadText(detail::kSpec, spec, sizeof FukugouShousaiHeadRec::spec - 1);
        return 1;
    });
}

// Has an effect only once the database is open. The setting belongs to the recordset object, which
// Close destroys, so it must be made again after reopening.
void CFukugouDb::ReadNamesOnly()
{
    if (open_) detail_->SetReadFields({detail::kKey, detail::kName, detail::kSpec});
}

// Reading the head positions the recordset; the second step takes the composition rows from that
// same current row without seeking again.
int CFukugouDb::ReadDetail(FukugouShousaiRec& out, std::int64_t key)
{
    FukugouShousaiHeadRec head;
    if (!ReadDetailHead(head, key)) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::Silent(), [&] {
        FukugouShousaiRec r;
        // Both packed structs have the same layout for their first 111 bytes, up to rows. The row
        // number lies at 111 in the head but at 2481 in the full record, so it is copied
        // separately. A field added to one struct must be added to the other in the same place.
        std::memcpy(static_cast<void*>(&r), &head, offsetof(FukugouShousaiRec, rows));
        r.row = head.row;
        GetBinary(rs, detail::kRows, r.rows, sizeof r.rows);
        out = r;
        return 1;
    });
}

int CFukugouDb::WriteMajor(FukugouDaibunruiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *major_;
    return Guarded(rs, Failure::EngineText(), [&] {
        // The new key goes into the caller's record before the write, so it stays there even if
        // the write fails, and a retry uses the same key.
        if (rec.key == 0) rec.key = NewKey();
        EditOrAdd(rs, kMajorKey, DaoValue(rec.key), major::kKey);
        rs.SetField(major::kDivision, DaoValue(rec.division));
        rs.SetField(major::kName, TextOf(rec.name));
        rs.SetField(major::kRow, DaoValue(rec.row));
        // The fields set above sit in the edit buffer; without Update the engine discards them.
        rs.Update();
        return 1;
    });
}

int CFukugouDb::WriteMiddle(FukugouChuubunruiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *middle_;
    return Guarded(rs, Failure::EngineText(), [&] {
        if (rec.key == 0) rec.key = NewKey();
        EditOrAdd(rs, kMiddleKey, DaoValue(rec.key), middle::kKey);
        rs.SetField(middle::kParent, DaoValue(rec.parentKey));
        rs.SetField(middle::kName, TextOf(rec.name));
        rs.SetField(middle::kRow, DaoValue(rec.row));
        rs.Update();
        return 1;
    });
}

// Null rows mean that only the head is written: an existing composite keeps its stored
// composition. The key assigned to a new composite is handed back through head.
int CFukugouDb::WriteDetailCommon(FukugouShousaiHeadRec& head, const FukugouKouseiRec* rows)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::WithEngine("複合材料を追加または更新できません。"), [&] {
        if (head.key == 0) head.key = NewKey();
        const bool added = EditOrAdd(rs, kDetailKey, DaoValue(head.key), detail::kKey);
        // A new composite without rows gets 2370 zero bytes, which read back as fifteen rows of
        // type 0, that is, empty ones.
        if (added && rows == nullptr)
            rs.SetField(detail::kRows, DaoValue::Binary(std::string(detail::kRowsSize, '\0')));
        rs.SetField(detail::kParent, DaoValue(head.parentKey));
        rs.SetField(detail::kName, TextOf(head.name));
        rs.SetField(detail::kSpec, TextOf(head.spec));
        rs.SetField(detail::kUnit, TextOf(head.unit));
        rs.SetField(detail::kPrice, DaoValue(head.price));
        rs.SetField(detail::kCost, DaoValue(head.cost));
        rs.SetField(detail::kRow, DaoValue(head.row));
        if (rows != nullptr) rs.SetField(detail::kRows, DaoValue::Binary(rows, detail::kRowsSize));
        rs.Update();
        return 1;
    });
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
    // The write worked on a copy of the head, so a newly assigned key has to be carried back to
    // the caller's record, whatever the result.
    rec.key = head.key;
    return result;
}

// A delete that finds no row says so as a failed one does.
int CFukugouDb::DeleteMajor(std::int64_t key)
{
    // Key 0 does not mean the current row here as it does for reads; it is refused without a
    // message.
    if (!open_ || key == 0) return 0;
    const char* const failure = "複合大分類を削除できませんでした。";
    DaoRecordset& rs = *major_;
    return Guarded(rs, failure, [&] {
        if (!SeekEqual(rs, kMajorKey, DaoValue(key))) {
            ShowMessage(failure);
            return 0;
        }
        rs.Delete();  // its middle categories and their composites go with it
        return 1;
    });
}

// The composition rows are a column of the composite's own record, so they disappear with it and
// no related table is involved.
int CFukugouDb::DeleteDetail(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    const char* const failure = "複合材料詳細を削除できませんでした。";
    DaoRecordset& rs = *detail_;
    return Guarded(rs, failure, [&] {
        if (!SeekEqual(rs, kDetailKey, DaoValue(key))) {
            ShowMessage(failure);
            return 0;
        }
        rs.Delete();
        return 1;
    });
}
