#include "materials/bugake/ZairyouDb.h"

#include <cstring>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"

namespace {

// One last key for every material object and all five files, apart from other databases.
std::int64_t g_lastKey = 0;

enum MajorField { kMajorId, kMajorKubun, kMajorName, kMajorRow };
enum MiddleField { kMiddleId, kMiddleParent, kMiddleName, kMiddleProfit, kMiddlePurchase, kMiddleRow };
enum DetailField {
    kDetailId, kDetailParent, kDetailName, kDetailSpec, kDetailUnit,
    kDetailPrices = 5, kDetailCosts = 9, kDetailLabour = 13, kDetailRates = 20,
    kDetailKubun = 28, kDetailRow = 29, kDetailListPrice = 30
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

const char* const kDetailNames[] = {
    "材料ＩＤ", "親中分類ＩＤ", "材料品名", "規格仕様", "単位",
    "標準単価", "単価(A)", "単価(B)", "単価(C)",
    "標準原価", "原価(A)", "原価(B)", "原価(C)",
    "標準歩掛", "隠蔽歩掛", "露出歩掛", "ﾋﾟｯﾄ歩掛", "ﾀﾞｸﾄ歩掛", "埋設歩掛", "補助歩掛",
    "補給率", "付属品率", "支持材率", "ｺﾈｸｼｮﾝ率", "加工材率", "継手率", "接合材率", "雑材率",
};

DaoField ListPriceField()
{
    return {"定価", DaoType::Currency, 8};
}

using dao_field::TextOf;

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
        DaoTable major;
        major.name = kMajorTable;
        major.fields = {{"大分類ＩＤ", DaoType::Currency, 8},
                        {"材料区分", DaoType::Integer, 2},
                        {"大分類名称", DaoType::Text, 31},
                        {"行番号", DaoType::Integer, 2}};
        major.indexes = {dao_field::Index("大分類キー", "大分類ＩＤ", dao_index::kPrimaryKey),
                         {"材料区分キー", {{"材料区分"}}}};
        db.CreateTable(major);

        DaoTable middle;
        middle.name = kMiddleTable;
        middle.fields = {{"中分類ＩＤ", DaoType::Currency, 8},
                         {"親大分類ＩＤ", DaoType::Currency, 8},
                         {"中分類名称", DaoType::Text, 31},
                         {"利益率(%)", DaoType::Currency, 8},
                         {"仕入率(%)", DaoType::Currency, 8},
                         {"行番号", DaoType::Integer, 2}};
        middle.indexes = {dao_field::Index("中分類キー", "中分類ＩＤ", dao_index::kPrimaryKey),
                          dao_field::Index("親大分類キー", "親大分類ＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)};
        db.CreateTable(middle);

        DaoTable detail;
        detail.name = kDetailTable;
        for (std::size_t i = 0; i < std::size(kDetailNames); ++i) {
            DaoField f{kDetailNames[i], DaoType::Currency, 8};
            if (i >= kDetailName && i <= kDetailUnit) {
                f.type = DaoType::Text;
                f.size = i == kDetailName ? 33 : i == kDetailSpec ? 37 : 9;
                f.allowZeroLength = true;
            }
            detail.fields.push_back(f);
        }
        detail.fields.push_back({"区分", DaoType::Byte, 1});
        detail.fields.push_back({"行番号", DaoType::Integer, 2});
        detail.fields.push_back(ListPriceField());
        detail.indexes = {dao_field::Index("材料キー", "材料ＩＤ", dao_index::kPrimaryKey),
                          dao_field::Index("親中分類キー", "親中分類ＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)};
        db.CreateTable(detail);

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
    try {
        DaoTableDef def = db_.OpenTableDef(kDetailTable);
        if (def.FieldCount() <= kOldDetailFieldCount) def.AppendField(ListPriceField());
    } catch (const DaoException&) {
        ShowMessage("歩掛材料の定価フィールドが追加できません");
    }
}

int CZairyouDb::Open(int tableKind, int kubun)
{
    Close();
    tableKind_ = tableKind;
    kubun_ = kubun;
    if (tableKind < 0 || tableKind >= kTableKinds) return 0;
    std::filesystem::path path = Folders::Master() / kFileNames[tableKind];
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) Create(path);
    try {
        db_.Open(path, DaoOpenMode::Shared, false);
        AddListPriceField();
        major_.Open(db_, kMajorTable);
        middle_.Open(db_, kMiddleTable);
        detail_.Open(db_, kDetailTable);
        open_ = 1;
        return 1;
    } catch (const DaoException& e) {
        db_.Close();  // closes the recordsets too
        open_ = 0;
        ShowMessage(e.Description() + "\n材料マスターをオープンできません。");
        return 0;
    }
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
        return dao_field::SeekIndex(Table(table), c.name, value, op);
    }
    return 0;
}

int CZairyouDb::MoveNext(int table)
{
    DaoRecordset* rs = Table(table);
    if (dao_field::AtEOF(rs)) return 1;
    return dao_field::MoveNextRow(rs) ? 0 : 1;
}

int CZairyouDb::IsEOF(int table)
{
    return dao_field::AtEOF(Table(table));
}

bool CZairyouDb::SeekPrimary(int table, std::int64_t key)
{
    return dao_field::SeekEqual(*Table(table), kPrimary[table], key);
}

// A new row's key from the clock, raised past any row that holds it already (a key a copy or an
// import stored, or a clock set back), so that adding a row never overwrites another one.
std::int64_t CZairyouDb::NewKey(int table)
{
    std::int64_t key = MakeTimeKey(g_lastKey);
    while (SeekPrimary(table, key)) key = MakeTimeKey(g_lastKey);
    return key;
}

int CZairyouDb::Delete(int table, std::int64_t key, const char* message)
{
    if (key == 0 || !open_) return 0;
    try {
        if (SeekPrimary(table, key)) {
            Table(table)->Delete();
            return 1;
        }
    } catch (const DaoException&) {
    }
    ShowMessage(message);
    return 0;
}

int CZairyouDb::ReadMajor(ZairyouDaibunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekPrimary(0, key)) return 0;
        ZairyouDaibunruiRec r{};
        r.key = major_.GetField(kMajorId).AsInt64();
        r.kubun = static_cast<std::int16_t>(major_.GetField(kMajorKubun).AsInt64());
        CopySjisField(r.name, major_.GetField(kMajorName).AsText());
        r.row = static_cast<std::int16_t>(major_.GetField(kMajorRow).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CZairyouDb::WriteMajor(ZairyouDaibunruiRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) rec.key = NewKey(0);
        dao_field::EditOrAdd(major_, kPrimary[0], rec.key, kMajorId);
        major_.SetField(kMajorKubun, rec.kubun);
        major_.SetField(kMajorName, TextOf(rec.name));
        major_.SetField(kMajorRow, rec.row);
        major_.Update();
        return 1;
    } catch (const DaoException& e) {
        major_.CancelUpdate();
        ShowMessage(e.Description());
        return 0;
    }
}

int CZairyouDb::DeleteMajor(std::int64_t key)
{
    return Delete(0, key, "大分類を削除できませんでした。");
}

int CZairyouDb::ReadMiddle(ZairyouChuubunruiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekPrimary(1, key)) return 0;
        ZairyouChuubunruiRec r{};
        r.key = middle_.GetField(kMiddleId).AsInt64();
        r.parentKey = middle_.GetField(kMiddleParent).AsInt64();
        CopySjisField(r.name, middle_.GetField(kMiddleName).AsText());
        r.profitRate = middle_.GetField(kMiddleProfit).AsInt64();
        r.purchaseRate = middle_.GetField(kMiddlePurchase).AsInt64();
        r.row = static_cast<std::int16_t>(middle_.GetField(kMiddleRow).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CZairyouDb::WriteMiddle(ZairyouChuubunruiRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) rec.key = NewKey(1);
        dao_field::EditOrAdd(middle_, kPrimary[1], rec.key, kMiddleId);
        middle_.SetField(kMiddleParent, rec.parentKey);
        middle_.SetField(kMiddleName, TextOf(rec.name));
        middle_.SetField(kMiddleProfit, rec.profitRate);
        middle_.SetField(kMiddlePurchase, rec.purchaseRate);
        middle_.SetField(kMiddleRow, rec.row);
        middle_.Update();
        return 1;
    } catch (const DaoException& e) {
        middle_.CancelUpdate();
        ShowMessage(e.Description());
        return 0;
    }
}

int CZairyouDb::DeleteMiddle(std::int64_t key)
{
    return Delete(1, key, "中分類を削除できませんでした。");
}

int CZairyouDb::ReadDetail(ZairyouShousaiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekPrimary(2, key)) return 0;
        ZairyouShousaiRec r{};
        r.key = detail_.GetField(kDetailId).AsInt64();
        r.parentKey = detail_.GetField(kDetailParent).AsInt64();
        CopySjisField(r.name, detail_.GetField(kDetailName).AsText());
        CopySjisField(r.spec, detail_.GetField(kDetailSpec).AsText());
        CopySjisField(r.unit, detail_.GetField(kDetailUnit).AsText());
        for (int i = 0; i < 4; ++i) r.prices[i] = detail_.GetField(kDetailPrices + i).AsInt64();
        for (int i = 0; i < 4; ++i) r.costs[i] = detail_.GetField(kDetailCosts + i).AsInt64();
        for (int i = 0; i < 7; ++i) r.labour[i] = detail_.GetField(kDetailLabour + i).AsInt64();
        for (int i = 0; i < 8; ++i) r.rates[i] = detail_.GetField(kDetailRates + i).AsInt64();
        r.kubun = static_cast<std::uint8_t>(detail_.GetField(kDetailKubun).AsInt64());
        r.row = static_cast<std::int16_t>(detail_.GetField(kDetailRow).AsInt64());
        // A file whose list price could not be added, or a row stored before it was, has none: 0.
        if (detail_.FieldCount() > kDetailListPrice) r.listPrice = detail_.GetField(kDetailListPrice).AsInt64();
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CZairyouDb::WriteDetail(ZairyouShousaiRec& rec)
{
    if (!open_) return 0;
    try {
        if (rec.key == 0) rec.key = NewKey(2);
        dao_field::EditOrAdd(detail_, kPrimary[2], rec.key, kDetailId);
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
    } catch (const DaoException& e) {
        detail_.CancelUpdate();
        ShowMessage(e.Description());
        return 0;
    }
}

int CZairyouDb::DeleteDetail(std::int64_t key)
{
    return Delete(2, key, "材料詳細を削除できませんでした。");
}
