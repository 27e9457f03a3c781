#include "customers/TokuisakiDb.h"

#include <cstring>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"

namespace {

// Field ordinals of 得意先テーブル.
enum CustomerField {
    kDeleteSign, kCode, kName, kDepartment, kReading, kAddress1, kAddress2, kPostalCode, kPhone,
    kFax, kClosingDay, kPaymentDay, kBunrui, kPriceRank
};
// Field ordinals of 得意先分類.
enum BunruiField { kBunruiCode, kBunruiName, kBunruiRow };

constexpr int kDeleted = 255;

std::filesystem::path DbPath()
{
    return Folders::Master() / CTokuisakiDb::kFileName;
}

using dao_field::TextOf;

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
        DaoTable c;
        c.name = kCustomerTable;
        c.fields = {{"削除サイン", DaoType::Byte, 1},
                    {"得意先コード", DaoType::Long, 4, true},
                    {"得意先名称", DaoType::Text, 61},
                    {"部署", DaoType::Text, 37, false, true},
                    {"呼び方", DaoType::Text, 37, false, true},
                    {"住所１", DaoType::Text, 37, false, true},
                    {"住所２", DaoType::Text, 37, false, true},
                    {"郵便番号", DaoType::Text, 11, false, true},
                    {"電話", DaoType::Text, 21, false, true},
                    {"FAX", DaoType::Text, 21, false, true},
                    {"締め日", DaoType::Integer, 2},
                    {"支払日", DaoType::Integer, 2},
                    {"分類", DaoType::Long, 4},
                    {"単価ランク", DaoType::Integer, 2}};
        c.indexes = {dao_field::Index(kCodeIndex, "得意先コード", dao_index::kPrimaryKey),
                     dao_field::Index(kReadingIndex, "呼び方", dao_index::kRequired | dao_index::kIgnoreNulls),
                     dao_field::Index(kBunruiIndex, "分類", dao_index::kNone)};
        db.CreateTable(c);
        DaoTable b;
        b.name = kBunruiTable;
        b.fields = {{"分類コード", DaoType::Long, 4, true},
                    {"分類名称", DaoType::Text, 13},
                    {"行番号", DaoType::Integer, 2}};
        b.indexes = {dao_field::Index(kBunruiIndex, "分類コード", dao_index::kPrimaryKey)};
        db.CreateTable(b);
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
    try {
        DaoDatabase db;
        db.Open(DbPath(), DaoOpenMode::Shared, false);
        DaoRecordset rs(db, kBunruiTable);
        DaoTransaction tx(db);
        const char* const names[] = {"民間", "官公庁", "個人"};
        for (int i = 0; i < 3; ++i) {
            rs.AddNew();
            rs.SetField(kBunruiName, DaoValue::Text(Utf8ToCp932(names[i]).value_or("")));
            rs.SetField(kBunruiRow, i + 1);
            rs.Update();
        }
        tx.Commit();
    } catch (const DaoException&) {
        // The next open reports the file; the class list then starts empty.
    }
}

int CTokuisakiDb::Open(int writable)
{
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(DbPath(), ec) && Create()) InitBunrui();
    try {
        db_.Open(DbPath(), DaoOpenMode::Exclusive, writable == 0);
        customers_.Open(db_, kCustomerTable);
        bunrui_.Open(db_, kBunruiTable);
        open_ = 1;
        return 1;
    } catch (const DaoException&) {
        db_.Close();  // closes the recordsets too
        open_ = 0;
        ShowMessage("得意先データベースがオープンできません。");
        return 0;
    }
}

void CTokuisakiDb::Close()
{
    if (!open_) return;
    db_.Close();  // closes the recordsets too
    open_ = 0;
}

int CTokuisakiDb::Seek(int index, const DaoValue& key, int comparison)
{
    static const char* const kIndexes[] = {kCodeIndex, kReadingIndex, kBunruiIndex};
    if (!open_ || index < 0 || index > 2) return 0;
    return dao_field::SeekIndex(&customers_, kIndexes[index], key, comparison);
}

int CTokuisakiDb::SeekBunrui(const DaoValue& key, int comparison)
{
    if (!open_) return 0;
    return dao_field::SeekIndex(&bunrui_, kBunruiIndex, key, comparison);
}

void CTokuisakiDb::MoveNext(int table)
{
    if (!open_ || table < 0 || table > 1) return;
    dao_field::MoveNextUnlessEOF(table == 0 ? &customers_ : &bunrui_);
}

int CTokuisakiDb::IsEOF(int table)
{
    if (!open_ || table < 0 || table > 1) return 1;
    return dao_field::AtEOF(table == 0 ? &customers_ : &bunrui_);
}

int CTokuisakiDb::ReadCurrent(TokuisakiRec* out)
{
    std::memset(out, 0, sizeof *out);
    if (!open_) return 0;
    try {
        if (customers_.GetField(kDeleteSign).AsInt64() != 0) return 0;
        out->code = static_cast<std::int32_t>(customers_.GetField(kCode).AsInt64());
        CopySjisField(out->name, customers_.GetField(kName).AsText());
        CopySjisField(out->department, customers_.GetField(kDepartment).AsText());
        std::string reading = customers_.GetField(kReading).AsText();
        CopySjisField(out->reading, reading == " " ? std::string() : reading);
        CopySjisField(out->address1, customers_.GetField(kAddress1).AsText());
        CopySjisField(out->address2, customers_.GetField(kAddress2).AsText());
        CopySjisField(out->postalCode, customers_.GetField(kPostalCode).AsText());
        CopySjisField(out->phone, customers_.GetField(kPhone).AsText());
        CopySjisField(out->fax, customers_.GetField(kFax).AsText());
        out->closingDay = static_cast<std::int16_t>(customers_.GetField(kClosingDay).AsInt64());
        out->paymentDay = static_cast<std::int16_t>(customers_.GetField(kPaymentDay).AsInt64());
        out->bunrui = static_cast<std::int32_t>(customers_.GetField(kBunrui).AsInt64());
        out->priceRank = static_cast<std::int16_t>(customers_.GetField(kPriceRank).AsInt64());
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTokuisakiDb::ReadByCode(int code, TokuisakiRec* out)
{
    if (!Seek(0, code, 2)) return 0;
    return ReadCurrent(out);
}

int CTokuisakiDb::GetName(char out[61], int code)
{
    if (!open_) {
        out[0] = '\0';
        return 0;
    }
    std::memset(out, 0, 61);
    TokuisakiRec rec;
    if (ReadByCode(code, &rec) != 1) return 0;
    std::memcpy(out, rec.name, sizeof rec.name);
    return 1;
}

int CTokuisakiDb::Write(TokuisakiRec* rec)
{
    try {
        if (!open_) throw DaoException(dao_error::kGeneric, "closed");
        bool adding = rec->code == 0;
        if (!adding) {
            if (!dao_field::SeekEqual(customers_, kCodeIndex, rec->code)) throw DaoException(dao_error::kNoCurrentRecord, "no row");
            customers_.Edit();
        } else {
            customers_.AddNew();
            customers_.SetField(kDeleteSign, 0);
        }
        customers_.SetField(kName, TextOf(rec->name));
        customers_.SetField(kDepartment, TextOf(rec->department));
        std::string reading = SjisFieldText(rec->reading);
        customers_.SetField(kReading, DaoValue::Text(reading.empty() ? std::string(" ") : reading));
        customers_.SetField(kAddress1, TextOf(rec->address1));
        customers_.SetField(kAddress2, TextOf(rec->address2));
        customers_.SetField(kPostalCode, TextOf(rec->postalCode));
        customers_.SetField(kPhone, TextOf(rec->phone));
        customers_.SetField(kFax, TextOf(rec->fax));
        customers_.SetField(kClosingDay, static_cast<std::int16_t>(rec->closingDay));
        customers_.SetField(kPaymentDay, static_cast<std::int16_t>(rec->paymentDay));
        customers_.SetField(kBunrui, rec->bunrui == 0 ? 1 : rec->bunrui);
        customers_.SetField(kPriceRank, static_cast<std::int16_t>(rec->priceRank));
        customers_.Update();
        if (adding) {
            customers_.MoveLastModified();
            rec->code = static_cast<std::int32_t>(customers_.GetField(kCode).AsInt64());
        }
        return 1;
    } catch (const DaoException&) {
        if (open_) customers_.CancelUpdate();
        ShowMessage("得意先マスターへ書き込みできません。");
        return 0;
    }
}

int CTokuisakiDb::SetDeleteSign(int code, int sign)
{
    if (!open_) return 0;
    try {
        if (!dao_field::SeekEqual(customers_, kCodeIndex, code)) return 0;
        customers_.Edit();
        customers_.SetField(kDeleteSign, sign);
        customers_.Update();
        return 1;
    } catch (const DaoException&) {
        customers_.CancelUpdate();
        return 0;
    }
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
    try {
        TokuisakiBunruiRec r{};
        r.code = static_cast<std::int32_t>(bunrui_.GetField(kBunruiCode).AsInt64());
        CopySjisField(r.name, bunrui_.GetField(kBunruiName).AsText());
        int n = static_cast<std::int16_t>(bunrui_.GetField(kBunruiRow).AsInt64());
        *out = r;
        *row = n;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTokuisakiDb::WriteBunrui(TokuisakiBunruiRec* rec, int row)
{
    if (!open_) return 0;
    try {
        bool adding = rec->code == 0;
        if (!adding) {
            if (!dao_field::SeekEqual(bunrui_, kBunruiIndex, rec->code)) return 0;
            bunrui_.Edit();
        } else {
            bunrui_.AddNew();
        }
        bunrui_.SetField(kBunruiName, TextOf(rec->name));
        bunrui_.SetField(kBunruiRow, static_cast<std::int16_t>(row));
        bunrui_.Update();
        if (adding) {
            bunrui_.MoveLastModified();
            rec->code = static_cast<std::int32_t>(bunrui_.GetField(kBunruiCode).AsInt64());
        }
        return 1;
    } catch (const DaoException&) {
        bunrui_.CancelUpdate();
        return 0;
    }
}

void CTokuisakiDb::LoadBunruiTable(TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
{
    std::memset(table, 0, sizeof(TokuisakiBunruiRec) * kTokuisakiBunruiSlots);
    if (!Open(0)) return;
    if (SeekBunrui(0, 3)) {
        while (!IsEOF(1)) {
            TokuisakiBunruiRec rec;
            int row = 0;
            if (!ReadCurrentBunrui(&rec, &row)) break;
            if (row >= 1 && row <= kTokuisakiBunruiSlots) table[row - 1] = rec;
            MoveNext(1);
        }
    }
    Close();
}

void CTokuisakiDb::SaveBunruiTable(TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
{
    if (!Open(1)) return;
    // The table is saved whole or not at all (a slot that failed used to be dropped silently).
    dao_field::WriteGroup(db_, [&] {
        for (int slot = 1; slot <= kTokuisakiBunruiSlots; ++slot) {
            if (table[slot - 1].code != 0 && !WriteBunrui(&table[slot - 1], slot)) return false;
        }
        return true;
    });
    Close();
}

int CTokuisakiDb::AddBunrui(TokuisakiBunruiRec* rec, int row)
{
    if (!Open(1)) return 0;
    int result = WriteBunrui(rec, row);
    Close();
    return result;
}
