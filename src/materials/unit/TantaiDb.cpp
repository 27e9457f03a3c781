/*
 * Stores the unit material master in one DAO database: work fields, the groups under them, and the
 * symbols, details and composition rows under the groups. Open builds the file when a writer finds
 * none, then opens one recordset per table; seeks, reads, writes and deletes share these
 * recordsets and their current rows until Close. A detail bears the key of its symbol and a
 * composition row the key of its group, so the owner's key finds both. Copies of groups and
 * symbols rely on this and write the pair as one unit.
 */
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

// These names are part of the file format, and Open also appends them to its failure message.
constexpr const char* kBunyaTable = "工事分野";
constexpr const char* kGroupTable = "単体グループ";
constexpr const char* kKouseiTable = "単体構成";
constexpr const char* kSymbolTable = "単体シンボル";
constexpr const char* kDetailTable = "単体詳細";

// Index names, which DAO needs unique just within a table: kParentGroupKey serves both the symbols
// and the details.
constexpr const char* kBunyaKey = "工事分野キー";
constexpr const char* kGroupKey = "単体グループキー";
constexpr const char* kGroupParentKey = "親工事分野キー";
constexpr const char* kSymbolKey = "単体シンボルキー";
constexpr const char* kParentGroupKey = "親グループキー";
constexpr const char* kDetailKey = "単体コードキー";
constexpr const char* kKouseiKey = "単体構成キー";

std::int64_t g_lastKey = 0;  // one for the whole run

namespace bunya {
// The values are used as field numbers in GetField and SetField, so their order must match the
// array in Table(): kRow is 2 and 行番号 stands third. kCount stays last, as it gives DeclareTable
// the number of fields. The other tables below follow the same rule.
enum Field { kKey, kName, kRow, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("工事分野ＩＤ"), Text("工事分野名称", 31), Integer("行番号")};
    return DeclareTable<kCount>(kBunyaTable, fields, {Index(kBunyaKey, "工事分野ＩＤ", dao_index::kPrimaryKey)});
}
}  // namespace bunya

namespace group {
enum Field { kKey, kBunya, kName, kFigure, kSlot, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("グループＩＤ"), Currency("親分野ＩＤ"), Text("グループ名称", 31),
                               Binary("グループ図形", 360), Integer("枠番号")};
    // The parent index is not unique, since many groups may share a work field. Seek uses it as
    // index 1 to find the groups of one field.
    return DeclareTable<kCount>(
        kGroupTable, fields,
        {Index(kGroupKey, "グループＩＤ", dao_index::kPrimaryKey),
         Index(kGroupParentKey, "親分野ＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace group

namespace symbol {
enum Field { kKey, kGroup, kName, kFigure, kLineFigure, kPrintFigure, kFrame, kCount };
DaoTable Table()
{
    // The binary sizes must hold what WriteSymbol stores, which is sizeof each figure array in the
    // record; an array that grows needs a wider field here.
    const DaoField fields[] = {Currency("シンボルＩＤ"), Currency("親グループＩＤ"), Text("シンボル名称", 33),
                               Binary("シンボル図形", 360), Binary("行表示図形", 32),
                               Binary("行印刷図形", 128), Integer("枠番号")};
    return DeclareTable<kCount>(
        kSymbolTable, fields,
        {Index(kSymbolKey, "シンボルＩＤ", dao_index::kPrimaryKey),
         Index(kParentGroupKey, "親グループＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace symbol

namespace detail {
enum Field {
    kKey, kGroup, kName, kSpec, kUnit, kStandardPrice, kPriceA, kPriceB, kPriceC, kCost, kMaterialKey,
    kMaterialClass, kUmekomi, kRoshutsu, kCount
};
DaoTable Table()
{
    const DaoField fields[] = {Currency("単体詳細ＩＤ"), Currency("親グループＩＤ"), Text("単体名称", 33, true),
                               Text("規格", 37, true), Text("単位", 9, true), Currency("標準売価"),
                               Currency("売価（A）"), Currency("売価（B）"), Currency("売価（C）"),
                               Currency("原価"), Currency("歩掛材料ＩＤ"), Byte("材料区分"),
                               Binary("埋込構成", 1200), Binary("露出構成", 1200)};
    return DeclareTable<kCount>(
        kDetailTable, fields,
        {Index(kDetailKey, "単体詳細ＩＤ", dao_index::kPrimaryKey),
         Index(kParentGroupKey, "親グループＩＤ", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace detail

namespace kousei {
enum Field { kKey, kData, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Currency("単体構成ＩＤ"), Binary("単体構成データ", 184)};
    // The primary key holds the group's own key, so a group has at most one composition row and no
    // separate parent index is needed.
    return DeclareTable<kCount>(kKouseiTable, fields, {Index(kKouseiKey, "単体構成ＩＤ", dao_index::kPrimaryKey)});
}
}  // namespace kousei

// Reads Currency, Integer and Byte fields alike as 64 bits; callers with a narrower member, such
// as a slot or the material class, cast the result themselves.
std::int64_t Int(DaoRecordset& rs, int field)
{
    return rs.GetField(field).AsInt64();
}

// Adds a row under a fresh key (stored in `key`), or edits the row of `key` (no such row: the
// edit fails).
void AddOrEdit(DaoRecordset& rs, const char* index, int keyField, std::int64_t& key)
{
    // A key of 0 marks a record that is not stored yet.
    if (key == 0) {
        rs.AddNew();
        // The new key goes straight into the caller's record, before Update has run. That is why
        // CopyGroup and CopySymbol set it back to 0 when the copy fails.
        key = CTantaiDb::NewKey();
        rs.SetField(keyField, DaoValue(key));
    } else {
        // Edit works on the current row, so the seek has to come first.
        SeekEqual(rs, index, DaoValue(key));
        rs.Edit();
    }
}

}  // namespace

CTantaiDb::CTantaiDb() = default;

CTantaiDb::~CTantaiDb()
{
    Close();
}

std::int64_t CTantaiDb::NewKey()
{
    // All tables that get keys here draw on the one g_lastKey, whichever CTantaiDb object asks.
    return MakeTimeKey(g_lastKey);
}

void CTantaiDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        // Tables come before relations, because a relation names fields of two existing tables.
        for (const DaoTable& t : {bunya::Table(), group::Table(), symbol::Table(), detail::Table(), kousei::Table()})
            db.CreateTable(t);
        // With cascading deletes, removing a work field removes its groups, and each group takes
        // its composition row, symbols and details with it. The relations also make the engine
        // refuse a child whose parent is not stored, so parents must be written first.
        const long cascade = dao_relation::kDeleteCascade;
        db.CreateRelation({"工事分野対単体グループ", kBunyaTable, "工事分野ＩＤ", kGroupTable, "親分野ＩＤ", cascade});
        // Unique because both sides are primary keys: one group, one composition row.
        db.CreateRelation({"グループ対単体構成", kGroupTable, "グループＩＤ", kKouseiTable, "単体構成ＩＤ",
                           cascade | dao_relation::kUnique});
        db.CreateRelation({"単体グループ対シンボル", kGroupTable, "グループＩＤ", kSymbolTable, "親グループＩＤ", cascade});
        // Details hang on the group and not on the symbol, although they share the symbol's key.
        db.CreateRelation({"単体グループ対単体詳細", kGroupTable, "グループＩＤ", kDetailTable, "親グループＩＤ", cascade});
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        // Create returns nothing: a DAO failure is shown here, and Open then goes on to its own
        // attempt at the file.
        ShowMessage(CreateFailureText("単体マスターを作成できません。\n", e, e.Description(), true));
    }
}

int CTantaiDb::Open(int mode)
{
    // A second Open is accepted whatever its mode, and keeps the recordsets and their current
    // rows.
    if (open_) return 1;
    const std::filesystem::path path = Folders::Master() / kFileName;
    // Kept in a member so that a failed Open can be told apart: it stays true when a reader is
    // turned away for lack of a file, and is false when the file was there but could not be
    // opened.
    missing_ = !std::filesystem::exists(path);
    // Only a writer (mode 1) makes the file: a reader of a master that does not exist yet (the
    // forms reading symbols) finds nothing. Both modes open the file alike.
    if (missing_ && mode != 1) return 0;
    if (missing_) Create(path.string());
    missing_ = false;
    const std::string failure = "単体材料マスターをオープンできません。\n";
    bool opened = Guarded(nullptr, Failure::AroundEngine(failure, ""), [&] {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        return true;
    });
    struct Step {
        const char* name;
        std::unique_ptr<DaoRecordset>* set;
    } steps[] = {{kBunyaTable, &bunya_}, {kGroupTable, &group_}, {kKouseiTable, &kousei_},
                 {kSymbolTable, &symbol_}, {kDetailTable, &detail_}};
    for (const Step& s : steps) {
        // Once the database or a table has failed, the remaining tables are skipped, so a single
        // message names the first failure.
        if (!opened) break;
        // The message names the table that could not be opened.
        opened = Guarded(nullptr, Failure::AroundEngine(failure + s.name, ""), [&] {
            *s.set = std::make_unique<DaoRecordset>(*db_, s.name);
            return true;
        });
    }
    open_ = true;  // on failure, so that Close releases what was opened
    if (opened) return 1;
    Close();
    return 0;
}

void CTantaiDb::Close()
{
    if (!open_) return;
    // The recordsets were opened on *db_, so they are released before the database is closed.
    for (auto* set : {&bunya_, &group_, &kousei_, &symbol_, &detail_}) set->reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

// Composition rows have no case here: they are reached by group key through ReadKousei and
// WriteKousei, not by Seek or MoveNext.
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
    // Rows follow the table numbers 0 to 3, so they must stay in step with the cases of TableSet.
    // Column 0 is the primary key and column 1 the parent key; a work field has no parent, so
    // asking for its index 1 returns 0. For example, the symbol table with index 1 and a group's
    // key looks for a symbol of that group.
    static const char* const kIndexes[4][2] = {{kBunyaKey, nullptr},
                                                {kGroupKey, kGroupParentKey},
                                                {kSymbolKey, kParentGroupKey},
                                                {kDetailKey, kParentGroupKey}};
    if (!open_ || table < 0 || table > 3 || index < 0 || index > 1) return 0;
    const char* name = kIndexes[table][index];
    // The index chosen here also orders the MoveNext calls that follow. Walking by parent key
    // therefore runs on into the next parent's rows, and the caller has to compare the parent key
    // of each row it reads.
    return name == nullptr ? 0 : SeekIndex(TableSet(table), name, DaoValue(key), op);
}

void CTantaiDb::MoveNext(int table)
{
    // Tables 0 to 2 can be walked; details, table 3, are read by key.
    if (open_ && table >= 0 && table <= 2) MoveNextUnlessEOF(TableSet(table));
}

int CTantaiDb::IsEOF(int table)
{
    // A closed database or a table that cannot be walked counts as at its end, so a loop on IsEOF
    // stops.
    return open_ && table >= 0 && table <= 2 ? AtEOF(TableSet(table)) : 1;
}

// ---- reads: a key of 0 reads the current row; an engine error reads nothing, unreported
// (a damaged file excepted).

int CTantaiDb::ReadKoujiBunya(KoujiBunyaRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *bunya_;
    return Guarded(rs, Failure::Silent(), [&] {
        // A keyed read moves the shared recordset and changes its index. During a walk begun with
        // Seek, read with key 0, or the place in that table is lost. The other keyed reads behave
        // the same way.
        if (key != 0 && !SeekEqual(rs, kBunyaKey, DaoValue(key))) return 0;
        KoujiBunyaRec r;
        r.key = Int(rs, bunya::kKey);
        GetText(rs, bunya::kName, r.name);
        r.row = static_cast<std::int16_t>(Int(rs, bunya::kRow));
        // Filled in a local record and handed over last, so a missing row or an error halfway
        // leaves the caller's record as it was. The other reads do likewise.
        out = r;
        return 1;
    });
}

int CTantaiDb::ReadGroup(TantaiGroupRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *group_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs, kGroupKey, DaoValue(key))) return 0;
        TantaiGroupRec r;
        r.key = Int(rs, group::kKey);
        r.bunyaKey = Int(rs, group::kBunya);
        GetText(rs, group::kName, r.name);
        GetBinary(rs, group::kFigure, r.figure);
        r.slot = static_cast<std::int16_t>(Int(rs, group::kSlot));
        out = r;
        return 1;
    });
}

int CTantaiDb::ReadSymbol(TantaiSymbolRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *symbol_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs, kSymbolKey, DaoValue(key))) return 0;
        TantaiSymbolRec r;
        r.key = Int(rs, symbol::kKey);
        r.groupKey = Int(rs, symbol::kGroup);
        GetText(rs, symbol::kName, r.name);
        GetBinary(rs, symbol::kFigure, r.figure);
        GetBinary(rs, symbol::kLineFigure, r.lineFigure);
        GetBinary(rs, symbol::kPrintFigure, r.printFigure);
        r.frame = static_cast<std::int16_t>(Int(rs, symbol::kFrame));
        out = r;
        return 1;
    });
}

int CTantaiDb::ReadDetail(TantaiShousaiRec& out, std::int64_t key)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs, kDetailKey, DaoValue(key))) return 0;
        TantaiShousaiRec r;
        r.key = Int(rs, detail::kKey);
        r.groupKey = Int(rs, detail::kGroup);
        GetText(rs, detail::kName, r.name);
        GetText(rs, detail::kSpec, r.spec);
        GetText(rs, detail::kUnit, r.unit);
        r.standardPrice = Int(rs, detail::kStandardPrice);
        r.priceA = Int(rs, detail::kPriceA);
        r.priceB = Int(rs, detail::kPriceB);
        r.priceC = Int(rs, detail::kPriceC);
        r.cost = Int(rs, detail::kCost);
        r.materialKey = Int(rs, detail::kMaterialKey);
        r.materialClass = static_cast<std::uint8_t>(Int(rs, detail::kMaterialClass));
        // The two compositions are stored as raw bytes, so the layout of these members is part of
        // the file format.
        GetBinary(rs, detail::kUmekomi, r.umekomi, sizeof r.umekomi);
        GetBinary(rs, detail::kRoshutsu, r.roshutsu, sizeof r.roshutsu);
        out = r;
        return 1;
    });
}

int CTantaiDb::ReadKousei(TantaiKouseiRec& out, std::int64_t groupKey)
{
    if (!open_) return 0;
    DaoRecordset& rs = *kousei_;
    return Guarded(rs, Failure::Silent(), [&] {
        // Unlike in the other reads, 0 does not mean the current row here: the seek is made with
        // whatever key is given.
        if (!SeekEqual(rs, kKouseiKey, DaoValue(groupKey))) return 0;
        TantaiKouseiRec r;
        // The whole record is one block of bytes, its key included, so changing TantaiKouseiRec
        // changes what existing files mean.
        GetBinary(rs, kousei::kData, &r, sizeof r);
        out = r;
        return 1;
    });
}

// ---- writes

int CTantaiDb::WriteKoujiBunya(KoujiBunyaRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *bunya_;
    // Taken before AddOrEdit runs, which gives a new record its key; afterwards an addition could
    // not be told from an update.
    const bool adding = rec.key == 0;
    return Guarded(rs, Failure::WithEngine(adding ? "工事分野を新規登録できませんでした。" : "工事分野を更新できませんでした。"),
                   [&] {
                       AddOrEdit(rs, kBunyaKey, bunya::kKey, rec.key);
                       rs.SetField(bunya::kName, TextOf(rec.name));
                       rs.SetField(bunya::kRow, DaoValue(rec.row));
                       rs.Update();
                       return 1;
                   });
}

int CTantaiDb::WriteGroup(TantaiGroupRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *group_;
    const bool adding = rec.key == 0;
    return Guarded(rs,
                   Failure::WithEngine(adding ? "単体グループを追加登録できません。" : "単体グループを更新できませんでした。"),
                   [&] {
                       AddOrEdit(rs, kGroupKey, group::kKey, rec.key);
                       // The relation requires this work field to be stored already.
                       rs.SetField(group::kBunya, DaoValue(rec.bunyaKey));
                       rs.SetField(group::kName, TextOf(rec.name));
                       rs.SetField(group::kFigure, DaoValue::Binary(rec.figure, sizeof rec.figure));
                       rs.SetField(group::kSlot, DaoValue(rec.slot));
                       rs.Update();
                       return 1;
                   });
}

int CTantaiDb::WriteSymbol(TantaiSymbolRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *symbol_;
    const bool adding = rec.key == 0;
    return Guarded(rs,
                   Failure::WithEngine(adding ? "単体シンボルを追加登録できません。" : "単体シンボルを更新できませんでした。"),
                   [&] {
                       AddOrEdit(rs, kSymbolKey, symbol::kKey, rec.key);
                       rs.SetField(symbol::kGroup, DaoValue(rec.groupKey));
                       rs.SetField(symbol::kName, TextOf(rec.name));
                       rs.SetField(symbol::kFigure, DaoValue::Binary(rec.figure, sizeof rec.figure));
                       rs.SetField(symbol::kLineFigure, DaoValue::Binary(rec.lineFigure, sizeof rec.lineFigure));
                       rs.SetField(symbol::kPrintFigure, DaoValue::Binary(rec.printFigure, sizeof rec.printFigure));
                       rs.SetField(symbol::kFrame, DaoValue(rec.frame));
                       rs.Update();
                       return 1;
                   });
}

int CTantaiDb::WriteDetail(TantaiShousaiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::WithEngine("単体材料を追加または更新できません。"), [&] {
        // No key is made here: rec.key must already be that of the symbol the detail belongs to.
        // The same call therefore serves for the first write and for later changes.
        EditOrAdd(rs, kDetailKey, DaoValue(rec.key), detail::kKey);
        rs.SetField(detail::kGroup, DaoValue(rec.groupKey));
        rs.SetField(detail::kName, TextOf(rec.name));
        rs.SetField(detail::kSpec, TextOf(rec.spec));
        rs.SetField(detail::kUnit, TextOf(rec.unit));
        rs.SetField(detail::kStandardPrice, DaoValue(rec.standardPrice));
        rs.SetField(detail::kPriceA, DaoValue(rec.priceA));
        rs.SetField(detail::kPriceB, DaoValue(rec.priceB));
        rs.SetField(detail::kPriceC, DaoValue(rec.priceC));
        rs.SetField(detail::kCost, DaoValue(rec.cost));
        rs.SetField(detail::kMaterialKey, DaoValue(rec.materialKey));
        rs.SetField(detail::kMaterialClass, DaoValue(rec.materialClass));
        rs.SetField(detail::kUmekomi, DaoValue::Binary(rec.umekomi, sizeof rec.umekomi));
        rs.SetField(detail::kRoshutsu, DaoValue::Binary(rec.roshutsu, sizeof rec.roshutsu));
        rs.Update();
        return 1;
    });
}

int CTantaiDb::WriteKousei(TantaiKouseiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *kousei_;
    return Guarded(rs, Failure::WithEngine("単体構成レコードを追加、または更新できませんでした。"), [&] {
        // rec.key is the group's key, and the group must be stored first because of the relation
        // between them.
        EditOrAdd(rs, kKouseiKey, DaoValue(rec.key), kousei::kKey);
        // The key goes in twice, as the row's key field and inside this block, so it must be right
        // in rec before the call.
        rs.SetField(kousei::kData, DaoValue::Binary(&rec, sizeof rec));
        rs.Update();
        return 1;
    });
}

// ---- deletes

int CTantaiDb::DeleteKoujiBunya(std::int64_t key)
{
    // 0 stands for a record not yet stored, so there is nothing to delete.
    if (!open_ || key == 0) return 0;
    return Guarded(*bunya_, Failure::WithEngine("工事分野を削除できませんでした。"), [&] {
        SeekEqual(*bunya_, kBunyaKey, DaoValue(key));
        bunya_->Delete();  // its groups and everything under them go through the relations
        return 1;
    });
}

int CTantaiDb::DeleteSymbol(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    return Guarded(*symbol_, Failure::WithEngine("単体シンボルを削除できませんでした。"), [&] {
        SeekEqual(*symbol_, kSymbolKey, DaoValue(key));
        symbol_->Delete();  // its detail stays until the group goes
        return 1;
    });
}

int CTantaiDb::DeleteGroup(std::int64_t key)
{
    if (!open_ || key == 0) return 0;
    return Guarded(*group_, Failure::WithEngine("単体グループを削除できませんでした。"), [&] {
        // One transaction covers both deletes, so the composition row and its group go together.
        // Symbols and details follow through the cascading relations.
        DaoTransaction tx(*db_);
        // A group need not have a composition row, so finding none is no failure.
        if (SeekEqual(*kousei_, kKouseiKey, DaoValue(key))) kousei_->Delete();
        SeekEqual(*group_, kGroupKey, DaoValue(key));
        group_->Delete();
        tx.Commit();
        return 1;
    });
}

// ---- copies and moves

int CTantaiDb::CopyKoujiBunya(KoujiBunyaRec& rec)
{
    // Key 0 makes the write an addition, and rec comes back with the new key. The groups under the
    // original are not copied.
    rec.key = 0;
    return WriteKoujiBunya(rec);
}

// A copy and its composition row go in together: a copy without its row would pass for a
// group that never had one.
int CTantaiDb::CopyGroup(TantaiGroupRec& rec)
{
    if (!open_) return 0;
    // Kept because WriteGroup replaces rec.key, while the composition row still has to be read
    // under the original's key.
    const std::int64_t oldKey = rec.key;
    rec.key = 0;
    // The qualified name is the helper that runs the lambda as one unit and undoes it when it
    // returns false; the plain WriteGroup inside is the member that stores the record.
    const bool written = dao_field::WriteGroup(*db_, [&] {
        if (!WriteGroup(rec)) return false;
        TantaiKouseiRec kousei;
        // A source without a composition row still makes a complete copy.
        if (oldKey == 0 || !ReadKousei(kousei, oldKey)) return true;
        // If group 500 is copied as 812, the row read under 500 is written under 812, and the
        // original keeps its own.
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
        // For example, symbol 500 of group 20 is passed in with groupKey 30 and stored as 812. Its
        // detail is read under 500 and written with key 812 and group 30, so symbol and detail
        // again share key and group.
        detail.key = rec.key;
        detail.groupKey = rec.groupKey;  // the caller may have moved the copy to another group
        return WriteDetail(detail) != 0;
    });
    if (!written) rec.key = 0;
    return written ? 1 : 0;
}

// Changes the detail's group alone; the symbol moves through WriteSymbol with its new groupKey.
// Both steps are needed, because a detail left under the old group would be deleted with it. A
// missing detail gives 0 without a message.
int CTantaiDb::MoveDetail(std::int64_t detailKey, std::int64_t groupKey)
{
    if (!open_) return 0;
    DaoRecordset& rs = *detail_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (!SeekEqual(rs, kDetailKey, DaoValue(detailKey))) return 0;
        rs.Edit();
        rs.SetField(detail::kGroup, DaoValue(groupKey));
        rs.Update();
        return 1;
    });
}
