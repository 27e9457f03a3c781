/*
 * Stores labour-rate rows in a DAO database, one record per key, found through the primary-key
 * index. Open creates a missing file and leaves one recordset open, on which Seek, MoveNext, Read
 * and Write all work. The current row is therefore shared between them: a caller positions it with
 * Seek, reads with key 0 and steps on with MoveNext. These calls do nothing while the master is
 * closed.
 */
#include "settings/KouchinDb.h"

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"

namespace {

// Kept outside the objects, so keys made through different CKouchinDb instances follow on from the
// same last key.
std::int64_t g_lastKey = 0;  // this master's own last key

using namespace dao_field;

// Column positions, in the order of the field list in Table(). Read and Write address fields by
// these numbers, so both lists must change together.
enum Field { kId, kName, kStandard, kRateA, kRateB, kRateC, kActual, kTotalName, kRow, kCount };

DaoTable Table()
{
    const DaoField fields[] = {Currency("工賃ＩＤ"), Text("技能職名", 11, true), Currency("標準工賃"),
                               Currency("工賃(A)"), Currency("工賃(B)"), Currency("工賃(C)"),
                               Currency("実行工賃"), Text("集計名称", 21, true), Integer("行番号")};
    return DeclareTable<kCount>(CKouchinDb::kTable, fields,
                                {Index(CKouchinDb::kKeyIndex, "工賃ＩＤ", dao_index::kPrimaryKey)});
}

std::filesystem::path DbPath()
{
    return Folders::Master() / CKouchinDb::kFileName;
}

}  // namespace

CKouchinDb::CKouchinDb() = default;

CKouchinDb::~CKouchinDb()
{
    Close();
}

std::int64_t CKouchinDb::NewKey()
{
    return MakeTimeKey(g_lastKey);
}

void CKouchinDb::Create()
{
    DaoDatabase db;
    try {
        db.Create(DbPath());
        db.CreateTable(Table());
        db.Close();
    } catch (const DaoException& e) {
        // The failure is shown but not returned; Open carries on with its own attempt to open the
        // file.
        db.AbandonCreate();
        ShowMessage(WithEngineMissing("工賃マスターを作成できません。\n", e));
    }
}

int CKouchinDb::Open(int)
{
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(DbPath(), ec)) Create();
    open_ = Guarded(nullptr, Failure::WithEngine("工賃マスターをオープンできません。"), [&] {
        db_.Open(DbPath(), DaoOpenMode::Shared, false);
        rs_.Open(db_, kTable);
        return 1;
    });
    // Close() would return at once here because open_ is 0, so a half-finished open is undone
    // directly.
    if (!open_) db_.Close();  // closes the recordsets too
    return open_;
}

void CKouchinDb::Close()
{
    if (!open_) return;
    db_.Close();  // closes the recordsets too
    open_ = 0;
}

int CKouchinDb::Seek(std::int64_t key, int comparison)
{
    if (!open_) return 0;
    return SeekIndex(&rs_, kKeyIndex, key, comparison);
}

void CKouchinDb::MoveNext()
{
    if (open_) MoveNextUnlessEOF(&rs_);
}

// Reads nothing, unreported, on an engine error (a damaged file excepted).
int CKouchinDb::Read(KouchinRec& out, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(rs_, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs_, kKeyIndex, key)) return 0;
        // Filled completely before it is copied to out, so an engine error halfway through the
        // fields leaves the caller's record untouched.
        KouchinRec r{};
        r.key = rs_.GetField(kId).AsInt64();
        CopySjisField(r.name, rs_.GetField(kName).AsText());
        r.standard = rs_.GetField(kStandard).AsInt64();
        r.rateA = rs_.GetField(kRateA).AsInt64();
        r.rateB = rs_.GetField(kRateB).AsInt64();
        r.rateC = rs_.GetField(kRateC).AsInt64();
        r.actual = rs_.GetField(kActual).AsInt64();
        CopySjisField(r.totalName, rs_.GetField(kTotalName).AsText());
        r.row = static_cast<std::int16_t>(rs_.GetField(kRow).AsInt64());
        out = r;
        return 1;
    });
}

// A new key is written into rec before the row is stored and remains there even when the update
// fails.
int CKouchinDb::Write(KouchinRec& rec)
{
    if (!open_) return 0;
    return Guarded(rs_, Failure::EngineText(), [&] {
        if (rec.key == 0) {
            // Raised past a row that holds the clock's key already (a clock set back), so that
            // a new row never overwrites another one.
            rec.key = NewKey();
            while (SeekEqual(rs_, kKeyIndex, rec.key)) rec.key = NewKey();
        }
        // Changes the row that has this key or adds one, so writing the same record twice leaves
        // one row. The values set below are stored only by Update.
        EditOrAdd(rs_, kKeyIndex, rec.key, kId);
        rs_.SetField(kName, DaoValue::Text(SjisFieldText(rec.name)));
        rs_.SetField(kStandard, rec.standard);
        rs_.SetField(kRateA, rec.rateA);
        rs_.SetField(kRateB, rec.rateB);
        rs_.SetField(kRateC, rec.rateC);
        rs_.SetField(kActual, rec.actual);
        rs_.SetField(kTotalName, DaoValue::Text(SjisFieldText(rec.totalName)));
        rs_.SetField(kRow, rec.row);
        rs_.Update();
        return 1;
    });
}
