/*
 * Keeps customers and their classes in two tables of one DAO database file. Opening creates and
 * seeds the file when it is missing, then opens the connection and one recordset per table. Seeks,
 * steps and reads share the current record of those recordsets, so a read has to follow a
 * successful seek, and another seek on the same table moves a walk that is under way. The calls
 * that load, save or add classes open and close the database themselves; the other reads and
 * writes need it open already and return 0 when it is not.
 */
#include "customers/TokuisakiDb.h"

#include <cstring>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"

namespace {

using namespace dao_field;

// 得意先テーブル.
enum CustomerField {
    // These values are field positions, so their order must match the field list in
    // CustomerTable(). The last one is not a field but the count given to DeclareTable.
    kDeleteSign, kCode, kName, kDepartment, kReading, kAddress1, kAddress2, kPostalCode, kPhone,
    kFax, kClosingDay, kPaymentDay, kBunrui, kPriceRank, kCustomerCount
};
// The reading index is declared as required. Write keeps to that by storing a single space for an
// empty reading, and ReadCurrent turns the space back into an empty text.
DaoTable CustomerTable()
{
    const DaoField fields[] = {Byte("削除サイン"),
                               {"得意先コード", DaoType::Long, 4, true},
                               Text("得意先名称", 61),
                               Text("部署", 37, true),
                               Text("呼び方", 37, true),
                               Text("住所１", 37, true),
                               Text("住所２", 37, true),
                               Text("郵便番号", 11, true),
                               Text("電話", 21, true),
                               Text("FAX", 21, true),
                               Integer("締め日"),
                               Integer("支払日"),
                               Long("分類"),
                               Integer("単価ランク")};
    return DeclareTable<kCustomerCount>(
        CTokuisakiDb::kCustomerTable, fields,
        {Index(CTokuisakiDb::kCodeIndex, "得意先コード", dao_index::kPrimaryKey),
         Index(CTokuisakiDb::kReadingIndex, "呼び方", dao_index::kRequired | dao_index::kIgnoreNulls),
         Index(CTokuisakiDb::kBunruiIndex, "分類", dao_index::kNone)});
}

// 得意先分類.
enum BunruiField { kBunruiCode, kBunruiName, kBunruiRow, kBunruiCount };
// The field order must match BunruiField here too. No code here sets the class code: new records
// are added without one, and WriteBunrui reads back the code the database gave.
DaoTable BunruiTable()
{
    const DaoField fields[] = {{"分類コード", DaoType::Long, 4, true}, Text("分類名称", 13), Integer("行番号")};
    return DeclareTable<kBunruiCount>(CTokuisakiDb::kBunruiTable, fields,
                                      {Index(CTokuisakiDb::kBunruiIndex, "分類コード", dao_index::kPrimaryKey)});
}

// Readers test the delete sign only for nonzero. This is the largest value the byte field can
// hold.
constexpr int kDeleted = 255;

std::filesystem::path DbPath()
{
    return Folders::Master() / CTokuisakiDb::kFileName;
}

}  // namespace

CTokuisakiDb::CTokuisakiDb() = default;

CTokuisakiDb::~CTokuisakiDb()
{
    Close();
}

bool CTokuisakiDb::Create()
{
    DaoDatabase db;
    try {
        db.Create(DbPath());
        db.CreateTable(CustomerTable());
        db.CreateTable(BunruiTable());
        // The relation names both tables, so it can only be made after them.
        db.CreateRelation({kRelation, kBunruiTable, "分類コード", kCustomerTable, "分類", dao_relation::kLeftJoin});
        db.Close();
        return true;
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(WithEngineMissing("得意先マスターを作成できません。\n", e));
        return false;
    }
}

void CTokuisakiDb::InitBunrui()
{
    // A failure is left to the next open, which reports the file; the class list then starts
    // empty.
    Guarded(nullptr, Failure::Silent(), [&] {
        // This connection is local to the block, so it is gone before Open asks for the file
        // exclusively.
        DaoDatabase db;
        db.Open(DbPath(), DaoOpenMode::Shared, false);
        DaoRecordset rs(db, kBunruiTable);
        DaoTransaction tx(db);
        const char* const names[] = {"民間", "官公庁", "個人"};
        for (int i = 0; i < 3; ++i) {
            rs.AddNew();
            rs.SetField(kBunruiName, DaoValue::Text(Utf8ToCp932(names[i]).value_or("")));
            // Row numbers start at 1 because LoadBunruiTable skips 0: the three names land in
            // slots 1 to 3 of the class list.
            rs.SetField(kBunruiRow, i + 1);
            rs.Update();
        }
        tx.Commit();
    });
}

int CTokuisakiDb::Open(int writable)
{
    // An object that is already open is closed first, so calling Open again can change between
    // read-only and writable.
    Close();
    std::error_code ec;
    // The starting classes go only into a file that Create has just made. The open below is tried
    // in either case and decides the result.
    if (!std::filesystem::exists(DbPath(), ec) && Create()) InitBunrui();
    open_ = Guarded(nullptr, Failure::WithEngine("得意先データベースがオープンできません。"), [&] {
        db_.Open(DbPath(), DaoOpenMode::Exclusive, writable == 0);
        customers_.Open(db_, kCustomerTable);
        bunrui_.Open(db_, kBunruiTable);
        return 1;
    });
    // Close() would return at once here because open_ is 0. The connection is closed directly,
    // since it may have opened before one of the recordsets failed.
    if (!open_) db_.Close();  // closes the recordsets too
    return open_;
}

void CTokuisakiDb::Close()
{
    if (!open_) return;
    db_.Close();  // closes the recordsets too
    open_ = 0;
}

int CTokuisakiDb::Seek(int index, const DaoValue& key, int comparison)
{
    // The position in this array is the index number callers pass, so the order must stay as it
    // is. A number outside 0..2 gives 0, just like a key that is not found.
    static const char* const kIndexes[] = {kCodeIndex, kReadingIndex, kBunruiIndex};
    if (!open_ || index < 0 || index > 2) return 0;
    return SeekIndex(&customers_, kIndexes[index], key, comparison);
}

int CTokuisakiDb::SeekBunrui(const DaoValue& key, int comparison)
{
    if (!open_) return 0;
    return SeekIndex(&bunrui_, kBunruiIndex, key, comparison);
}

void CTokuisakiDb::MoveNext(int table)
{
    if (!open_ || table < 0 || table > 1) return;
    MoveNextUnlessEOF(table == 0 ? &customers_ : &bunrui_);
}

int CTokuisakiDb::IsEOF(int table)
{
    // A closed database or an unknown table counts as the end, so a loop that runs until IsEOF
    // stops instead of spinning.
    if (!open_ || table < 0 || table > 1) return 1;
    return AtEOF(table == 0 ? &customers_ : &bunrui_);
}

// A result of 0 does not mean the end of the table: a record with a delete sign also gives 0, with
// `out` left zeroed. A walk must therefore step on after a 0, as LoadList does.
int CTokuisakiDb::ReadCurrent(TokuisakiRec* out)
{
    std::memset(out, 0, sizeof *out);
    if (!open_) return 0;
    DaoRecordset& rs = customers_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (rs.GetField(kDeleteSign).AsInt64() != 0) return 0;
        out->code = static_cast<std::int32_t>(rs.GetField(kCode).AsInt64());
        CopySjisField(out->name, rs.GetField(kName).AsText());
        CopySjisField(out->department, rs.GetField(kDepartment).AsText());
        std::string reading = rs.GetField(kReading).AsText();
        CopySjisField(out->reading, reading == " " ? std::string() : reading);
        CopySjisField(out->address1, rs.GetField(kAddress1).AsText());
        CopySjisField(out->address2, rs.GetField(kAddress2).AsText());
        CopySjisField(out->postalCode, rs.GetField(kPostalCode).AsText());
        CopySjisField(out->phone, rs.GetField(kPhone).AsText());
        CopySjisField(out->fax, rs.GetField(kFax).AsText());
        out->closingDay = static_cast<std::int16_t>(rs.GetField(kClosingDay).AsInt64());
        out->paymentDay = static_cast<std::int16_t>(rs.GetField(kPaymentDay).AsInt64());
        out->bunrui = static_cast<std::int32_t>(rs.GetField(kBunrui).AsInt64());
        out->priceRank = static_cast<std::int16_t>(rs.GetField(kPriceRank).AsInt64());
        return 1;
    });
}

int CTokuisakiDb::ReadByCode(int code, TokuisakiRec* out)
{
    if (!Seek(0, code, 2)) return 0;
    return ReadCurrent(out);
}

// This seeks in the same recordset that Seek and MoveNext use, so calling it in the middle of a
// walk over the customers loses the walk's place.
int CTokuisakiDb::GetName(char out[61], int code)
{
    if (!open_) {
        out[0] = '\0';
        return 0;
    }
    std::memset(out, 0, 61);
    if (!Seek(0, code, 2)) return 0;
    // Only the delete sign and the name: lists ask this for many rows, and the whole record's
    // other texts would each be converted for nothing.
    DaoRecordset& rs = customers_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (rs.GetField(kDeleteSign).AsInt64() != 0) return 0;
        std::string name;
        // Both limits come from the record's name field, so that field must not grow beyond the 61
        // bytes of `out`.
        rs.ReadText(kName, name, sizeof TokuisakiRec::name - 1);
        CopySjisField(out, sizeof TokuisakiRec::name, name);
        return 1;
    });
}

int CTokuisakiDb::Write(TokuisakiRec* rec)
{
    const char* const failure = "得意先マスターへ書き込みできません。";
    if (!open_) {
        ShowMessage(failure);
        return 0;
    }
    DaoRecordset& rs = customers_;
    return Guarded(rs, failure, [&] {
        // Code 0 means a new customer. Any other code must already exist, otherwise nothing is
        // written and the failure is shown.
        const bool adding = rec->code == 0;
        if (!adding) {
            if (!SeekEqual(rs, kCodeIndex, rec->code)) {
                ShowMessage(failure);
                return 0;
            }
            // Edit works on the current record, which the seek above has just set. The delete sign
            // is not touched on this path, so changing a customer neither deletes nor restores it.
            rs.Edit();
        } else {
            rs.AddNew();
            rs.SetField(kDeleteSign, 0);
        }
        rs.SetField(kName, TextOf(rec->name));
        rs.SetField(kDepartment, TextOf(rec->department));
        std::string reading = SjisFieldText(rec->reading);
        // The counterpart of the test in ReadCurrent: an empty reading is stored as one space.
        rs.SetField(kReading, DaoValue::Text(reading.empty() ? std::string(" ") : reading));
        rs.SetField(kAddress1, TextOf(rec->address1));
        rs.SetField(kAddress2, TextOf(rec->address2));
        rs.SetField(kPostalCode, TextOf(rec->postalCode));
        rs.SetField(kPhone, TextOf(rec->phone));
        rs.SetField(kFax, TextOf(rec->fax));
        rs.SetField(kClosingDay, static_cast<std::int16_t>(rec->closingDay));
        rs.SetField(kPaymentDay, static_cast<std::int16_t>(rec->paymentDay));
        // A customer is not stored without a class: code 0 becomes class 1.
        rs.SetField(kBunrui, rec->bunrui == 0 ? 1 : rec->bunrui);
        rs.SetField(kPriceRank, static_cast<std::int16_t>(rec->priceRank));
        rs.Update();
        if (adding) {
            // After AddNew and Update, DAO stays on the record that was current before. Without
            // this move, the code read next would belong to that record and not to the new one.
            rs.MoveLastModified();
            rec->code = static_cast<std::int32_t>(rs.GetField(kCode).AsInt64());
        }
        return 1;
    });
}

// Deleting only changes the sign and leaves the record in the table. The seek by code does not
// look at the sign, so Undelete can find a customer that MarkDeleted has hidden.
int CTokuisakiDb::SetDeleteSign(int code, int sign)
{
    if (!open_) return 0;
    DaoRecordset& rs = customers_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (!SeekEqual(rs, kCodeIndex, code)) return 0;
        rs.Edit();
        rs.SetField(kDeleteSign, sign);
        rs.Update();
        return 1;
    });
}

int CTokuisakiDb::MarkDeleted(int code)
{
    return SetDeleteSign(code, kDeleted);
}

int CTokuisakiDb::Undelete(int code)
{
    return SetDeleteSign(code, 0);
}

int CTokuisakiDb::ReadCurrentBunrui(TokuisakiBunruiRec* out, int* row)
{
    if (!open_) return 0;
    DaoRecordset& rs = bunrui_;
    return Guarded(rs, Failure::Silent(), [&] {
        // Filled locally first, so `out` and `row` change only once every field has been read.
        TokuisakiBunruiRec r{};
        r.code = static_cast<std::int32_t>(rs.GetField(kBunruiCode).AsInt64());
        CopySjisField(r.name, rs.GetField(kBunruiName).AsText());
        int n = static_cast<std::int16_t>(rs.GetField(kBunruiRow).AsInt64());
        *out = r;
        *row = n;
        return 1;
    });
}

// Failures here show no message; the 0 is the only report, and the caller has to act on it.
int CTokuisakiDb::WriteBunrui(TokuisakiBunruiRec* rec, int row)
{
    if (!open_) return 0;
    DaoRecordset& rs = bunrui_;
    return Guarded(rs, Failure::Silent(), [&] {
        const bool adding = rec->code == 0;
        if (!adding) {
            if (!SeekEqual(rs, kBunruiIndex, rec->code)) return 0;
            rs.Edit();
        } else {
            rs.AddNew();
        }
        rs.SetField(kBunruiName, TextOf(rec->name));
        rs.SetField(kBunruiRow, static_cast<std::int16_t>(row));
        rs.Update();
        if (adding) {
            rs.MoveLastModified();
            // With its new code in `rec`, a second write of the same record changes the class
            // instead of adding another.
            rec->code = static_cast<std::int32_t>(rs.GetField(kBunruiCode).AsInt64());
        }
        return 1;
    });
}

void CTokuisakiDb::LoadBunruiTable(TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
{
    // Cleared before the open, so a failed open leaves twenty empty slots and not old contents.
    std::memset(table, 0, sizeof(TokuisakiBunruiRec) * kTokuisakiBunruiSlots);
    if (!Open(0)) return;
    if (SeekBunrui(0, 3)) {
        while (!IsEOF(1)) {
            TokuisakiBunruiRec rec;
            int row = 0;
            if (!ReadCurrentBunrui(&rec, &row)) break;
            // The stored row number picks the slot, not the order of reading: row 5 goes to
            // table[4]. Row 0, the mark of a class taken off the list, fails the test. If two
            // classes carry the same row, the one read later stays.
            if (row >= 1 && row <= kTokuisakiBunruiSlots) table[row - 1] = rec;
            MoveNext(1);
        }
    }
    Close();
}

bool CTokuisakiDb::SaveBunruiTable(TokuisakiBunruiRec table[kTokuisakiBunruiSlots],
                                   const std::vector<TokuisakiBunruiRec>& removed)
{
    if (!Open(1)) return false;
    // The table is saved whole or not at all (a slot that failed used to be dropped silently),
    // and the classes taken off it only with it.
    const bool saved = dao_field::WriteGroup(db_, [&] {
        for (int slot = 1; slot <= kTokuisakiBunruiSlots; ++slot) {
            // Slots with code 0 are skipped, not added, so a new class needs its code, for example
            // from AddBunrui, before the table is saved. Returning false ends the group as failed.
            if (table[slot - 1].code != 0 && !WriteBunrui(&table[slot - 1], slot)) return false;
        }
        // Copied because WriteBunrui takes a record it may change. Each entry needs a nonzero
        // code, since 0 would add a class.
        for (TokuisakiBunruiRec gone : removed)
            if (!WriteBunrui(&gone, 0)) return false;
        return true;
    });
    Close();
    return saved;
}

// Opening closes whatever this object had open, so a walk in progress ends here. Code 0 in `rec`
// adds a class and receives the new code; any other code changes that class.
int CTokuisakiDb::AddBunrui(TokuisakiBunruiRec* rec, int row)
{
    if (!Open(1)) return 0;
    int result = WriteBunrui(rec, row);
    Close();
    return result;
}
