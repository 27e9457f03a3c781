#include "materials/unit/TantaiDb.h"

#include <filesystem>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kBunyaTable = "工事分野";
constexpr const char* kGroupTable = "単体グループ";
constexpr const char* kKouseiTable = "単体構成";
constexpr const char* kSymbolTable = "単体シンボル";
constexpr const char* kDetailTable = "単体詳細";

constexpr const char* kBunyaKey = "工事分野キー";
constexpr const char* kGroupKey = "単体グループキー";
constexpr const char* kGroupParentKey = "親工事分野キー";
constexpr const char* kSymbolKey = "単体シンボルキー";
constexpr const char* kParentGroupKey = "親グループキー";
constexpr const char* kDetailKey = "単体コードキー";
constexpr const char* kKouseiKey = "単体構成キー";

std::int64_t g_lastKey = 0;  // one for the whole run

}  // namespace

CTantaiDb::CTantaiDb() = default;

CTantaiDb::~CTantaiDb()
{
    Close();
}

std::int64_t CTantaiDb::NewKey()
{
    return MakeTimeKey(g_lastKey);
}

void CTantaiDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        db.CreateTable(DaoTable{kBunyaTable,
                                {Currency("工事分野ＩＤ"), Text("工事分野名称", 31), Integer("行番号")},
                                {Index(kBunyaKey, "工事分野ＩＤ", dao_index::kPrimaryKey)}});
        db.CreateTable(DaoTable{kGroupTable,
                                {Currency("グループＩＤ"), Currency("親分野ＩＤ"), Text("グループ名称", 31),
                                 Binary("グループ図形", 360), Integer("枠番号")},
                                {Index(kGroupKey, "グループＩＤ", dao_index::kPrimaryKey),
                                 Index(kGroupParentKey, "親分野ＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateTable(DaoTable{kSymbolTable,
                                {Currency("シンボルＩＤ"), Currency("親グループＩＤ"), Text("シンボル名称", 33),
                                 Binary("シンボル図形", 360), Binary("行表示図形", 32),
                                 Binary("行印刷図形", 128), Integer("枠番号")},
                                {Index(kSymbolKey, "シンボルＩＤ", dao_index::kPrimaryKey),
                                 Index(kParentGroupKey, "親グループＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateTable(DaoTable{kDetailTable,
                                {Currency("単体詳細ＩＤ"), Currency("親グループＩＤ"), Text("単体名称", 33, true),
                                 Text("規格", 37, true), Text("単位", 9, true), Currency("標準売価"),
                                 Currency("売価（A）"), Currency("売価（B）"), Currency("売価（C）"),
                                 Currency("原価"), Currency("歩掛材料ＩＤ"), Byte("材料区分"),
                                 Binary("埋込構成", 1200), Binary("露出構成", 1200)},
                                {Index(kDetailKey, "単体詳細ＩＤ", dao_index::kPrimaryKey),
                                 Index(kParentGroupKey, "親グループＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateTable(DaoTable{kKouseiTable,
                                {Currency("単体構成ＩＤ"), Binary("単体構成データ", 184)},
                                {Index(kKouseiKey, "単体構成ＩＤ", dao_index::kPrimaryKey)}});
        const long cascade = dao_relation::kDeleteCascade;
        db.CreateRelation({"工事分野対単体グループ", kBunyaTable, "工事分野ＩＤ", kGroupTable, "親分野ＩＤ", cascade});
        db.CreateRelation({"グループ対単体構成", kGroupTable, "グループＩＤ", kKouseiTable, "単体構成ＩＤ",
                           cascade | dao_relation::kUnique});
        db.CreateRelation({"単体グループ対シンボル", kGroupTable, "グループＩＤ", kSymbolTable, "親グループＩＤ", cascade});
        db.CreateRelation({"単体グループ対単体詳細", kGroupTable, "グループＩＤ", kDetailTable, "親グループＩＤ", cascade});
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(CreateFailureText("単体マスターを作成できません。\n", e, e.Description(), true));
    }
}

int CTantaiDb::Open(int /*mode: reading or writing, opened alike*/)
{
    if (open_) return 1;
    const std::filesystem::path path = Folders::Master() / kFileName;
    if (!std::filesystem::exists(path)) Create(path.string());
    std::string table;
    try {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        struct Step {
            const char* name;
            std::unique_ptr<DaoRecordset>* set;
        } steps[] = {{kBunyaTable, &bunya_}, {kGroupTable, &group_}, {kKouseiTable, &kousei_},
                     {kSymbolTable, &symbol_}, {kDetailTable, &detail_}};
        for (const Step& s : steps) {
            table = s.name;
            *s.set = std::make_unique<DaoRecordset>(*db_, s.name);
        }
        open_ = true;
        return 1;
    } catch (const DaoException& e) {
        open_ = true;  // let Close release what was opened
        Close();
        ShowMessage("単体材料マスターをオープンできません。\n" + table + e.Description());
        return 0;
    }
}

void CTantaiDb::Close()
{
    if (!open_) return;
    for (auto* set : {&bunya_, &group_, &kousei_, &symbol_, &detail_}) set->reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

DaoRecordset* CTantaiDb::TableSet(int table) const
{
    switch (table) {
    case kKoujiBunya: return bunya_.get();
    case kGroup: return group_.get();
    case kSymbol: return symbol_.get();
    case kDetail: return detail_.get();
    default: return nullptr;
    }
}

int CTantaiDb::Seek(int table, int index, std::int64_t key, int op)
{
    static const char* const kIndexes[4][2] = {{kBunyaKey, nullptr},
                                                {kGroupKey, kGroupParentKey},
                                                {kSymbolKey, kParentGroupKey},
                                                {kDetailKey, kParentGroupKey}};
    if (!open_ || table < 0 || table > 3 || index < 0 || index > 1) return 0;
    const char* name = kIndexes[table][index];
    return name == nullptr ? 0 : SeekIndex(TableSet(table), name, DaoValue(key), op);
}

void CTantaiDb::MoveNext(int table)
{
    if (open_ && table >= 0 && table <= 2) MoveNextUnlessEOF(TableSet(table));
}

int CTantaiDb::IsEOF(int table)
{
    return open_ && table >= 0 && table <= 2 ? AtEOF(TableSet(table)) : 1;
}

// ---- reads: a key of 0 reads the current row.

int CTantaiDb::ReadKoujiBunya(KoujiBunyaRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*bunya_, kBunyaKey, DaoValue(key))) return 0;
        KoujiBunyaRec r;
        r.key = bunya_->GetField(0).AsInt64();
        GetText(*bunya_, 1, r.name);
        r.row = static_cast<std::int16_t>(bunya_->GetField(2).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTantaiDb::ReadGroup(TantaiGroupRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*group_, kGroupKey, DaoValue(key))) return 0;
        TantaiGroupRec r;
        r.key = group_->GetField(0).AsInt64();
        r.bunyaKey = group_->GetField(1).AsInt64();
        GetText(*group_, 2, r.name);
        GetBinary(*group_, 3, r.figure);
        r.slot = static_cast<std::int16_t>(group_->GetField(4).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTantaiDb::ReadSymbol(TantaiSymbolRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*symbol_, kSymbolKey, DaoValue(key))) return 0;
        TantaiSymbolRec r;
        r.key = symbol_->GetField(0).AsInt64();
        r.groupKey = symbol_->GetField(1).AsInt64();
        GetText(*symbol_, 2, r.name);
        GetBinary(*symbol_, 3, r.figure);
        GetBinary(*symbol_, 4, r.lineFigure);
        GetBinary(*symbol_, 5, r.printFigure);
        r.frame = static_cast<std::int16_t>(symbol_->GetField(6).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTantaiDb::ReadDetail(TantaiShousaiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    try {
        if (key != 0 && !SeekEqual(*detail_, kDetailKey, DaoValue(key))) return 0;
        TantaiShousaiRec r;
        DaoRecordset& rs = *detail_;
        r.key = rs.GetField(0).AsInt64();
        r.groupKey = rs.GetField(1).AsInt64();
        GetText(rs, 2, r.name);
        GetText(rs, 3, r.spec);
        GetText(rs, 4, r.unit);
        r.standardPrice = rs.GetField(5).AsInt64();
        r.priceA = rs.GetField(6).AsInt64();
        r.priceB = rs.GetField(7).AsInt64();
        r.priceC = rs.GetField(8).AsInt64();
        r.cost = rs.GetField(9).AsInt64();
        r.materialKey = rs.GetField(10).AsInt64();
        r.materialClass = static_cast<std::uint8_t>(rs.GetField(11).AsInt64());
        GetBinary(rs, 12, r.umekomi, sizeof r.umekomi);
        GetBinary(rs, 13, r.roshutsu, sizeof r.roshutsu);
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CTantaiDb::ReadKousei(TantaiKouseiRec& out, std::int64_t groupKey)
{
    if (!open_) return 0;
    try {
        if (!SeekEqual(*kousei_, kKouseiKey, DaoValue(groupKey))) return 0;
        TantaiKouseiRec r;
        GetBinary(*kousei_, 1, &r, sizeof r);
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

// ---- writes

int CTantaiDb::WriteKoujiBunya(KoujiBunyaRec& rec)
{
    if (!open_) return 0;
    const bool adding = rec.key == 0;
    try {
        if (adding) {
            bunya_->AddNew();
            rec.key = NewKey();
            bunya_->SetField(0, DaoValue(rec.key));
        } else {
            SeekEqual(*bunya_, kBunyaKey, DaoValue(rec.key));
            bunya_->Edit();  // no row of that key: the edit fails
        }
        bunya_->SetField(1, TextOf(rec.name));
        bunya_->SetField(2, DaoValue(rec.row));
        bunya_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(bunya_.get());
        ShowMessage(WithEngineText(adding ? "工事分野を新規登録できませんでした。" : "工事分野を更新できませんでした。", e));
        return 0;
    }
}

int CTantaiDb::WriteGroup(TantaiGroupRec& rec)
{
    if (!open_) return 0;
    const bool adding = rec.key == 0;
    try {
        if (adding) {
            group_->AddNew();
            rec.key = NewKey();
            group_->SetField(0, DaoValue(rec.key));
        } else {
            SeekEqual(*group_, kGroupKey, DaoValue(rec.key));
            group_->Edit();
        }
        group_->SetField(1, DaoValue(rec.bunyaKey));
        group_->SetField(2, TextOf(rec.name));
        group_->SetField(3, DaoValue::Binary(rec.figure, sizeof rec.figure));
        group_->SetField(4, DaoValue(rec.slot));
        group_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(group_.get());
        ShowMessage(WithEngineText(adding ? "単体グループを追加登録できません。" : "単体グループを更新できませんでした。", e));
        return 0;
    }
}

int CTantaiDb::WriteSymbol(TantaiSymbolRec& rec)
{
    if (!open_) return 0;
    const bool adding = rec.key == 0;
    try {
        if (adding) {
            symbol_->AddNew();
            rec.key = NewKey();
            symbol_->SetField(0, DaoValue(rec.key));
        } else {
            SeekEqual(*symbol_, kSymbolKey, DaoValue(rec.key));
            symbol_->Edit();
        }
        symbol_->SetField(1, DaoValue(rec.groupKey));
        symbol_->SetField(2, TextOf(rec.name));
        symbol_->SetField(3, DaoValue::Binary(rec.figure, sizeof rec.figure));
        symbol_->SetField(4, DaoValue::Binary(rec.lineFigure, sizeof rec.lineFigure));
        symbol_->SetField(5, DaoValue::Binary(rec.printFigure, sizeof rec.printFigure));
        symbol_->SetField(6, DaoValue(rec.frame));
        symbol_->Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(symbol_.get());
        ShowMessage(WithEngineText(adding ? "単体シンボルを追加登録できません。" : "単体シンボルを更新できませんでした。", e));
        return 0;
    }
}

int CTantaiDb::WriteDetail(TantaiShousaiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    try {
        EditOrAdd(rs, kDetailKey, DaoValue(rec.key));
        rs.SetField(1, DaoValue(rec.groupKey));
        rs.SetField(2, TextOf(rec.name));
        rs.SetField(3, TextOf(rec.spec));
        rs.SetField(4, TextOf(rec.unit));
        rs.SetField(5, DaoValue(rec.standardPrice));
        rs.SetField(6, DaoValue(rec.priceA));
        rs.SetField(7, DaoValue(rec.priceB));
        rs.SetField(8, DaoValue(rec.priceC));
        rs.SetField(9, DaoValue(rec.cost));
        rs.SetField(10, DaoValue(rec.materialKey));
        rs.SetField(11, DaoValue(rec.materialClass));
        rs.SetField(12, DaoValue::Binary(rec.umekomi, sizeof rec.umekomi));
        rs.SetField(13, DaoValue::Binary(rec.roshutsu, sizeof rec.roshutsu));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("単体材料を追加または更新できません。", e));
        return 0;
    }
}

int CTantaiDb::WriteKousei(TantaiKouseiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *kousei_;
    try {
        EditOrAdd(rs, kKouseiKey, DaoValue(rec.key));
        rs.SetField(1, DaoValue::Binary(&rec, sizeof rec));
        rs.Update();
        return 1;
    } catch (const DaoException& e) {
        CancelEdit(&rs);
        ShowMessage(WithEngineText("単体構成レコードを追加、または更新できませんでした。", e));
        return 0;
    }
}

// ---- deletes

int CTantaiDb::DeleteKoujiBunya(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    try {
        SeekEqual(*bunya_, kBunyaKey, DaoValue(key));
        bunya_->Delete();  // its groups and everything under them go through the relations
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("工事分野を削除できませんでした。", e));
        return 0;
    }
}

int CTantaiDb::DeleteSymbol(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    try {
        SeekEqual(*symbol_, kSymbolKey, DaoValue(key));
        symbol_->Delete();  // its detail stays until the group goes
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("単体シンボルを削除できませんでした。", e));
        return 0;
    }
}

int CTantaiDb::DeleteGroup(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    try {
        DaoTransaction tx(*db_);
        if (SeekEqual(*kousei_, kKouseiKey, DaoValue(key))) kousei_->Delete();
        SeekEqual(*group_, kGroupKey, DaoValue(key));
        group_->Delete();
        tx.Commit();
        return 1;
    } catch (const DaoException& e) {
        ShowMessage(WithEngineText("単体グループを削除できませんでした。", e));
        return 0;
    }
}

// ---- copies and moves

int CTantaiDb::CopyKoujiBunya(KoujiBunyaRec& rec)
{
    rec.key = 0;
    return WriteKoujiBunya(rec);
}

// A copy and its composition row go in together: a copy without its row would pass for a
// group that never had one.
int CTantaiDb::CopyGroup(TantaiGroupRec& rec)
{
    if (!open_) return 0;
    const std::int64_t oldKey = rec.key;
    rec.key = 0;
    const bool written = dao_field::WriteGroup(*db_, [&] {
        if (!WriteGroup(rec)) return false;
        TantaiKouseiRec kousei;
        if (oldKey == 0 || !ReadKousei(kousei, oldKey)) return true;
        kousei.key = rec.key;
        return WriteKousei(kousei) != 0;
    });
    if (!written) rec.key = 0;  // rolled back: no copy exists
    return written ? 1 : 0;
}

// The symbol and its detail go in together, as for a group.
int CTantaiDb::CopySymbol(TantaiSymbolRec& rec)
{
    if (!open_) return 0;
    const std::int64_t oldKey = rec.key;
    rec.key = 0;
    const bool written = dao_field::WriteGroup(*db_, [&] {
        if (!WriteSymbol(rec)) return false;
        TantaiShousaiRec detail;
        if (oldKey == 0 || !ReadDetail(detail, oldKey)) return true;
        detail.key = rec.key;
        detail.groupKey = rec.groupKey;  // the caller may have moved the copy to another group
        return WriteDetail(detail) != 0;
    });
    if (!written) rec.key = 0;
    return written ? 1 : 0;
}

int CTantaiDb::MoveDetail(std::int64_t detailKey, std::int64_t groupKey)
{
    if (!open_) return 0;
    try {
        if (!SeekEqual(*detail_, kDetailKey, DaoValue(detailKey))) return 0;
        detail_->Edit();
        detail_->SetField(1, DaoValue(groupKey));
        detail_->Update();
        return 1;
    } catch (const DaoException&) {
        CancelEdit(detail_.get());
        return 0;
    }
}
