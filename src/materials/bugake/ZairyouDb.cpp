#include "materials/bugake/ZairyouDb.h"

#include <cstring>
#include <limits>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"

namespace {

// One last key for every material object and all five files, apart from other databases.
std::int64_t g_lastKey = 0;

using namespace dao_field;

enum MajorField { kMajorId, kMajorKubun, kMajorName, kMajorRow, kMajorCount };
enum MiddleField { kMiddleId, kMiddleParent, kMiddleName, kMiddleProfit, kMiddlePurchase, kMiddleRow, kMiddleCount };
// The price, cost, labour and rate fields are runs: the first of each run is named.
enum DetailField {
    kDetailId, kDetailParent, kDetailName, kDetailSpec, kDetailUnit,
    kDetailPrices = 5, kDetailCosts = 9, kDetailLabour = 13, kDetailRates = 20,
    kDetailKubun = 28, kDetailRow = 29, kDetailListPrice = 30, kDetailCount
};

struct IndexChoice {
    int table;
    int index;
    const char* name;
};
constexpr IndexChoice kIndexes[] = {
    {0, 0, "大分類キー"}, {0, 2, "材料区分キー"}, {1, 0, "中分類キー"},
    {1, 1, "親大分類キー"}, {2, 0, "材料キー"}, {2, 1, "親中分類キー"},
};
constexpr const char* kPrimary[] = {"大分類キー", "中分類キー", "材料キー"};

DaoTable MajorTable()
{
    const DaoField fields[] = {Currency("大分類ＩＤ"), Integer("材料区分"), Text("大分類名称", 31), Integer("行番号")};
    return DeclareTable<kMajorCount>(CZairyouDb::kMajorTable, fields,
                                     {Index("大分類キー", "大分類ＩＤ", dao_index::kPrimaryKey),
                                      Index("材料区分キー", "材料区分")});
}

DaoTable MiddleTable()
{
    const DaoField fields[] = {Currency("中分類ＩＤ"), Currency("親大分類ＩＤ"), Text("中分類名称", 31),
                               Currency("利益率(%)"), Currency("仕入率(%)"), Integer("行番号")};
    return DeclareTable<kMiddleCount>(
        CZairyouDb::kMiddleTable, fields,
        {Index("中分類キー", "中分類ＩＤ", dao_index::kPrimaryKey),
         Index("親大分類キー", "親大分類ＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)});
}

DaoTable DetailTable()
{
    const DaoField fields[] = {
        Currency("材料ＩＤ"), Currency("親中分類ＩＤ"), Text("材料品名", 33, true), Text("規格仕様", 37, true),
        Text("単位", 9, true),
        Currency("標準単価"), Currency("単価(A)"), Currency("単価(B)"), Currency("単価(C)"),
        Currency("標準原価"), Currency("原価(A)"), Currency("原価(B)"), Currency("原価(C)"),
        Currency("標準歩掛"), Currency("隠蔽歩掛"), Currency("露出歩掛"), Currency("ﾋﾟｯﾄ歩掛"),
        Currency("ﾀﾞｸﾄ歩掛"), Currency("埋設歩掛"), Currency("補助歩掛"),
        Currency("補給率"), Currency("付属品率"), Currency("支持材率"), Currency("ｺﾈｸｼｮﾝ率"),
        Currency("加工材率"), Currency("継手率"), Currency("接合材率"), Currency("雑材率"),
        Byte("区分"), Integer("行番号"), Currency("定価")};
    return DeclareTable<kDetailCount>(
        CZairyouDb::kDetailTable, fields,
        {Index("材料キー", "材料ＩＤ", dao_index::kPrimaryKey),
         Index("親中分類キー", "親中分類ＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)});
}

}  // namespace

bool OldNekaTableExists()
{
    std::error_code ec;
    return std::filesystem::exists(Folders::Master() / CZairyouDb::kFileNames[3], ec);
}

CZairyouDb::CZairyouDb() = default;

CZairyouDb::~CZairyouDb()
{
    Close();
}

bool CZairyouDb::Create(const std::filesystem::path& path)
{
    DaoDatabase db;
    try {
        db.Create(path);
        for (const DaoTable& t : {MajorTable(), MiddleTable(), DetailTable()}) db.CreateTable(t);

        const long cascade = dao_relation::kDeleteCascade;
        db.CreateRelation({"大分類対中分類", kMajorTable, "大分類ＩＤ", kMiddleTable, "親大分類ＩＤ", cascade});
        db.CreateRelation({"中分類対材料詳細", kMiddleTable, "中分類ＩＤ", kDetailTable, "親中分類ＩＤ", cascade});
        db.Close();
        return true;
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(WithEngineMissing("材料マスターを作成できません。\n", e));
        return false;
    }
}

// Files made before the list price existed gain it as the last field of 材料詳細. The field is
// looked for on the shared open (another object may hold the file), and added only when missing.
void CZairyouDb::AddListPriceField()
{
    Guarded(nullptr, "歩掛材料の定価フィールドが追加できません", [&] {
        DaoTableDef def = db_.OpenTableDef(kDetailTable);
        if (def.FieldCount() <= kOldDetailFieldCount)
            def.AppendField(DetailTable().fields[static_cast<std::size_t>(kDetailListPrice)]);
    });
}

int CZairyouDb::Open(int tableKind, int kubun)
{
    return OpenFile(tableKind, kubun, false);
}

int CZairyouDb::OpenForReading(int tableKind)
{
    return OpenFile(tableKind, 0, true);
}

int CZairyouDb::OpenToLoad(int tableKind, int kubun)
{
    Close();
    if (tableKind < 0 || tableKind >= kTableKinds) return Open(tableKind, kubun);
    const std::filesystem::path path = Folders::Master() / kFileNames[tableKind];
    // One pass over the rows, then closed: not mapped (the map costs more to set up and tear
    // down than the pass gains).
    db_.MapFile(false);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Quietly: whatever stops this open (a lock, damage) is met again by Open below, which
        // says so once.
        try {
            db_.Open(path, DaoOpenMode::Shared, true);
            if (db_.OpenTableDef(kDetailTable).FieldCount() > kOldDetailFieldCount) {
                major_.Open(db_, kMajorTable);
                middle_.Open(db_, kMiddleTable);
                detail_.Open(db_, kDetailTable);
                tableKind_ = tableKind;
                kubun_ = kubun;
                open_ = 1;
                return open_;
            }
        } catch (const DaoException&) {
        }
        db_.Close();  // closes the recordsets too
    }
    // A missing file is made and an older one gains 定価, as Open always does.
    return Open(tableKind, kubun);
}

int CZairyouDb::OpenFile(int tableKind, int kubun, bool readOnly)
{
    Close();
    tableKind_ = tableKind;
    kubun_ = kubun;
    if (tableKind < 0 || tableKind >= kTableKinds) return 0;
    std::filesystem::path path = Folders::Master() / kFileNames[tableKind];
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (readOnly) return 0;
        Create(path);
    }
    const Failure failure = masterFirst_ ? Failure::AroundEngine("材料マスターをオープンできません。\n", "")
                                         : Failure::AroundEngine("", "\n材料マスターをオープンできません。");
    open_ = Guarded(nullptr, failure, [&] {
        db_.Open(path, DaoOpenMode::Shared, readOnly);
        if (!readOnly) AddListPriceField();
        major_.Open(db_, kMajorTable);
        middle_.Open(db_, kMiddleTable);
        detail_.Open(db_, kDetailTable);
        return 1;
    });
    if (!open_) db_.Close();  // closes the recordsets too
    return open_;
}

void CZairyouDb::Close()
{
    if (!open_) return;
    db_.Close();  // closes the recordsets too
    open_ = 0;
}

DaoRecordset* CZairyouDb::Table(int table)
{
    if (!open_) return nullptr;
    switch (table) {
    case 0: return &major_;
    case 1: return &middle_;
    case 2: return &detail_;
    default: return nullptr;
    }
}

int CZairyouDb::Seek(int table, int index, std::int64_t key, int op)
{
    for (const IndexChoice& c : kIndexes) {
        if (c.table != table || c.index != index) continue;
        // The division index compares the key's low 32 bits.
        std::int64_t value = (table == 0 && index == 2) ? static_cast<std::int32_t>(key) : key;
        return SeekIndex(Table(table), c.name, value, op);
    }
    return 0;
}

int CZairyouDb::MoveNext(int table)
{
    DaoRecordset* rs = Table(table);
    if (AtEOF(rs)) return 1;
    return MoveNextRow(rs) ? 0 : 1;
}

int CZairyouDb::IsEOF(int table)
{
    return AtEOF(Table(table));
}

bool CZairyouDb::SeekPrimary(int table, std::int64_t key)
{
    return SeekEqual(*Table(table), kPrimary[table], key);
}

// A new row's key from the clock, raised past any row that holds it already (a key a copy or an
// import stored, or a clock set back), so that adding a row never overwrites another one.
//
// Inside a transaction no other connection adds rows, so the seek also learns the first key held
// above the new one: the next new keys of a burst (an import's rows) that fall below it are free
// without a seek each. Rows this object adds with a key of the caller's choice forget it.
std::int64_t CZairyouDb::NewKey(int table)
{
    std::int64_t key = MakeTimeKey(g_lastKey);
    FreeKeys& free = free_[table];
    const std::uint64_t tx = db_.TransactionSerial();
    if (tx != 0 && free.tx == tx && key > free.issued && key < free.held) {
        free.issued = key;
        return key;
    }
    free.tx = 0;
    DaoRecordset& rs = *Table(table);
    rs.SetCurrentIndex(kPrimary[table]);
    for (;;) {
        if (!rs.Seek(">=", key)) {  // none held at or above the key
            free = {tx, key, std::numeric_limits<std::int64_t>::max()};
            return key;
        }
        const std::int64_t held = rs.GetField(0).AsInt64();  // every key field is the first
        if (held != key) {
            free = {tx, key, held};
            return key;
        }
        key = MakeTimeKey(g_lastKey);
    }
}

// The row of `key` made current for editing, or a new row added; a key of 0 gets a new one. A
// new key is one NewKey found in no row, so its row is added without seeking the key again.
std::int64_t CZairyouDb::EditOrAddRow(int table, std::int64_t key, int keyOrdinal)
{
    DaoRecordset& rs = *Table(table);
    if (key != 0) {
        if (EditOrAdd(rs, kPrimary[table], key, keyOrdinal)) free_[table].tx = 0;
        return key;
    }
    key = NewKey(table);
    rs.AddNew();
    rs.SetField(keyOrdinal, key);
    return key;
}

// A delete that finds no row says so as a failed one does.
int CZairyouDb::Delete(int table, std::int64_t key, const char* message)
{
    if (key == 0 || !open_) return 0;
    DaoRecordset& rs = *Table(table);
    return Guarded(rs, message, [&] {
        if (!SeekPrimary(table, key)) {
            ShowMessage(message);
            return 0;
        }
        rs.Delete();
        return 1;
    });
}

// Reads: a key of 0 reads the current row; an engine error reads nothing, unreported (a
// damaged file excepted).

int CZairyouDb::ReadMajor(ZairyouDaibunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(major_, Failure::Silent(), [&] {
        if (key != 0 && !SeekPrimary(0, key)) return 0;
        ZairyouDaibunruiRec r{};
        r.key = major_.GetField(kMajorId).AsInt64();
        r.kubun = static_cast<std::int16_t>(major_.GetField(kMajorKubun).AsInt64());
        GetText(major_, kMajorName, r.name);
        r.row = static_cast<std::int16_t>(major_.GetField(kMajorRow).AsInt64());
        out = r;
        return 1;
    });
}

int CZairyouDb::WriteMajor(ZairyouDaibunruiRec& rec)
{
    if (!open_) return 0;
    return Guarded(major_, Failure::EngineText(), [&] {
        rec.key = EditOrAddRow(0, rec.key, kMajorId);
        major_.SetField(kMajorKubun, rec.kubun);
        major_.SetField(kMajorName, TextOf(rec.name));
        major_.SetField(kMajorRow, rec.row);
        major_.Update();
        return 1;
    });
}

int CZairyouDb::DeleteMajor(std::int64_t key)
{
    return Delete(0, key, "大分類を削除できませんでした。");
}

int CZairyouDb::ReadMiddle(ZairyouChuubunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(middle_, Failure::Silent(), [&] {
        if (key != 0 && !SeekPrimary(1, key)) return 0;
        ZairyouChuubunruiRec r{};
        r.key = middle_.GetField(kMiddleId).AsInt64();
        r.parentKey = middle_.GetField(kMiddleParent).AsInt64();
        GetText(middle_, kMiddleName, r.name);
        r.profitRate = middle_.GetField(kMiddleProfit).AsInt64();
        r.purchaseRate = middle_.GetField(kMiddlePurchase).AsInt64();
        r.row = static_cast<std::int16_t>(middle_.GetField(kMiddleRow).AsInt64());
        out = r;
        return 1;
    });
}

int CZairyouDb::WriteMiddle(ZairyouChuubunruiRec& rec)
{
    if (!open_) return 0;
    return Guarded(middle_, Failure::EngineText(), [&] {
        rec.key = EditOrAddRow(1, rec.key, kMiddleId);
        middle_.SetField(kMiddleParent, rec.parentKey);
        middle_.SetField(kMiddleName, TextOf(rec.name));
        middle_.SetField(kMiddleProfit, rec.profitRate);
        middle_.SetField(kMiddlePurchase, rec.purchaseRate);
        middle_.SetField(kMiddleRow, rec.row);
        middle_.Update();
        return 1;
    });
}

int CZairyouDb::DeleteMiddle(std::int64_t key)
{
    return Delete(1, key, "中分類を削除できませんでした。");
}

int CZairyouDb::ReadDetail(ZairyouShousaiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(detail_, Failure::Silent(), [&] {
        if (key != 0 && !SeekPrimary(2, key)) return 0;
        ZairyouShousaiRec r{};
        // The numbers in their runs (a walk reads 500 rows of 28); the record is packed, so
        // they pass through an aligned array.
        std::int64_t ids[2];
        std::int64_t values[kDetailRow + 1 - kDetailPrices];
        detail_.ReadInts(kDetailId, 2, ids);
        GetText(detail_, kDetailName, r.name);
        GetText(detail_, kDetailSpec, r.spec);
        GetText(detail_, kDetailUnit, r.unit);
        detail_.ReadInts(kDetailPrices, kDetailRow + 1 - kDetailPrices, values);
        r.key = ids[0];
        r.parentKey = ids[1];
        const std::int64_t* v = values;
        for (int i = 0; i < 4; ++i) r.prices[i] = *v++;
        for (int i = 0; i < 4; ++i) r.costs[i] = *v++;
        for (int i = 0; i < 7; ++i) r.labour[i] = *v++;
        for (int i = 0; i < 8; ++i) r.rates[i] = *v++;
        r.kubun = static_cast<std::uint8_t>(*v++);
        r.row = static_cast<std::int16_t>(*v);
        // A file whose list price could not be added, or a row stored before it was, has none: 0.
        if (detail_.FieldCount() > kDetailListPrice) {
            std::int64_t listPrice = 0;
            detail_.ReadInts(kDetailListPrice, 1, &listPrice);
            r.listPrice = listPrice;
        }
        out = r;
        return 1;
    });
}

int CZairyouDb::ReadDetailNames(std::int64_t& outKey, std::string& name, std::string& spec, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(detail_, Failure::Silent(), [&] {
        if (key != 0 && !SeekPrimary(2, key)) return 0;
        outKey = detail_.GetField(kDetailId).AsInt64();
        // Cut to the record's fields as ReadDetail cuts them, so a scan finds what a read shows.
        detail_.ReadText(kDetailName, name, sizeof ZairyouShousaiRec::name - 1);
        detail_.ReadText(kDetailSpec, spec, sizeof ZairyouShousaiRec::spec - 1);
        return 1;
    });
}

void CZairyouDb::ReadNamesOnly()
{
    if (open_) detail_.SetReadFields({kDetailId, kDetailName, kDetailSpec});
}

int CZairyouDb::ReadDetailListing(ZairyouShousaiRec& out)
{
    if (!open_) return 0;
    return Guarded(detail_, Failure::Silent(), [&] {
        ZairyouShousaiRec r{};
        std::int64_t ids[2];
        std::int64_t row = 0;
        detail_.ReadInts(kDetailId, 2, ids);
        detail_.ReadInts(kDetailRow, 1, &row);
        GetText(detail_, kDetailName, r.name);
        GetText(detail_, kDetailSpec, r.spec);
        r.key = ids[0];
        r.parentKey = ids[1];
        r.row = static_cast<std::int16_t>(row);
        out = r;
        return 1;
    });
}

void CZairyouDb::ReadListingOnly()
{
    if (open_) detail_.SetReadFields({kDetailId, kDetailParent, kDetailName, kDetailSpec, kDetailRow});
}

int CZairyouDb::WriteDetail(ZairyouShousaiRec& rec)
{
    if (!open_) return 0;
    return Guarded(detail_, Failure::EngineText(), [&] {
        rec.key = EditOrAddRow(2, rec.key, kDetailId);
        detail_.SetField(kDetailParent, rec.parentKey);
        detail_.SetField(kDetailName, TextOf(rec.name));
        detail_.SetField(kDetailSpec, TextOf(rec.spec));
        detail_.SetField(kDetailUnit, TextOf(rec.unit));
        for (int i = 0; i < 4; ++i) detail_.SetField(kDetailPrices + i, rec.prices[i]);
        for (int i = 0; i < 4; ++i) detail_.SetField(kDetailCosts + i, rec.costs[i]);
        for (int i = 0; i < 7; ++i) detail_.SetField(kDetailLabour + i, rec.labour[i]);
        for (int i = 0; i < 8; ++i) detail_.SetField(kDetailRates + i, rec.rates[i]);
        detail_.SetField(kDetailKubun, rec.kubun);
        detail_.SetField(kDetailRow, rec.row);
        if (detail_.FieldCount() > kDetailListPrice) detail_.SetField(kDetailListPrice, rec.listPrice);
        detail_.Update();
        return 1;
    });
}

int CZairyouDb::DeleteDetail(std::int64_t key)
{
    return Delete(2, key, "材料詳細を削除できませんでした。");
}
