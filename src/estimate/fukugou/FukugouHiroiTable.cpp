/*
 * Holds one job item's composite pick-up rows in memory and moves them to and from the .FZH file.
 * SetJob names the file and Load the item. An edit writes through MutableRow and then calls
 * Changed, which marks the table for Save and can run the rebuild callback. The rate update and
 * the write-back from the result sheet set the mark alone and leave the rebuild out. Rows are
 * numbered from 1, so 0 as a returned row means none.
 */
#include "estimate/fukugou/FukugouHiroiTable.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "estimate/fukugou/FukugouKekka.h"
#include "materials/composite/FukugouTankaCalculator.h"
#include "materials/composite/FukugouTouroku.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "settings/KouchinDb.h"

// Static, so every table object hands the same last key to MakeSheetRowKey and no sheet starts a
// sequence of its own.
std::int64_t CFukugouHiroiTable::lastKey_ = 0;

// The master's registration reads and rewrites the row by these offsets.
static_assert(sizeof(FukugouHiroiRec) == fukugou_hiroi::kRowSize);
static_assert(offsetof(FukugouHiroiRec, fukugouKey) == fukugou_hiroi::kCompositeKey);
static_assert(offsetof(FukugouHiroiRec, masterPosition) == fukugou_hiroi::kPosition);
static_assert(offsetof(FukugouHiroiRec, direct) == fukugou_hiroi::kNotRegistered);
static_assert(offsetof(FukugouHiroiRec, kousei) == fukugou_hiroi::kRows);

namespace {

// Texts read from another company's files end inside their fields.
void BoundTexts(FukugouHiroiRec& r)
{
    TerminateSjisField(r.hinmei);
    TerminateSjisField(r.kikaku);
    TerminateSjisField(r.tani);
    for (FukugouKouseiRec& e : r.kousei) {
        TerminateSjisField(e.name);
        TerminateSjisField(e.spec);
        TerminateSjisField(e.unit);
        TerminateSjisField(e.remark);
    }
}

}  // namespace

// Turns the three indexes into one position counted from 1. Indexes 1, 2 and 5 give 5 + 600 +
// 60000 + 1 = 60606. The factors leave 300 composites to a middle index and 200 middle indexes to
// a major one; a composite index of 300 would already equal the first composite of the next middle
// index.
std::int32_t FukugouBrowsePosition(int majorIndex, int middleIndex, int compositeIndex)
{
    return compositeIndex + middleIndex * 300 + majorIndex * 60000 + 1;
}

void RecomputeFukugouPrices(FukugouHiroiRec& row)
{
    // The record is packed: the calculator works on an aligned copy.
    FukugouKouseiRec rows[kFukugouKouseiRows];
    std::memcpy(static_cast<void*>(rows), row.kousei, sizeof rows);
    std::int64_t price = 0, cost = 0;
    CFukugouTankaCalculator calc;
    calc.Compute(rows, &price, &cost);
    // Compute receives the rows as a writable array, so they go back into the record together with
    // the two prices; otherwise the composition could disagree with its totals.
    std::memcpy(static_cast<void*>(row.kousei), rows, sizeof rows);
    row.tanka = price;
    row.genka = cost;
}

void CFukugouHiroiTable::SetJob(std::string fileName, int folderKind)
{
    fileName_ = std::move(fileName);
    folderKind_ = folderKind;
}

void CFukugouHiroiTable::Changed(bool rebuild)
{
    // The mark is set before the callback runs, so code called from the rebuild already sees the
    // table as modified.
    modified_ = true;
    if (rebuild && rebuild_) rebuild_();
}

std::int64_t CFukugouHiroiTable::NewRowKey()
{
    return MakeSheetRowKey(lastKey_);
}

// ---------------------------------------------------------------------------------------------
// Files

void CFukugouHiroiTable::Load(std::int32_t itemKey)
{
    // The file name and folder kind come from SetJob, which therefore has to run before Load.
    LoadItemRows(KoujiFileKind::FZH, &CKoujiFile::ReadFukugouZairyouRec, fileName_, folderKind_, itemKey, BoundTexts);
    itemKey_ = itemKey;
    modified_ = false;
}

bool CFukugouHiroiTable::Save()
{
    // Nothing to write counts as success. After a failed write the flag stays set, so the next
    // call tries again.
    if (!modified_ || itemKey_ == 0) return true;
    if (!SaveItemRows(KoujiFileKind::FZH, &CKoujiFile::WriteFukugouZairyouRec, fileName_, folderKind_, itemKey_)) {
        ShowSheetSaveError(KoujiFileKind::FZH, fileName_, folderKind_);
        return false;
    }
    modified_ = false;
    return true;
}

// Uses this table's own rows and item key as the work area: each live entry is read into rows_,
// then saved under its key into the job given to SetJob. Afterwards the table holds the last
// imported item, not the one loaded before.
int CFukugouHiroiTable::ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    if (!directory) return 0;
    CKoujiFileReader file;
    if (!file.Open(KoujiFileKind::FZH, source)) return 1;
    if (!file.LoadDirectory(directory)) return 1;
    for (int e = 0; e < kKoujiDirEntryCount; ++e) {
        const KoujiDirEntry& entry = directory[e];
        if (entry.key == 0 || entry.deleted != 0) continue;
        // The reader empties every row first and places the rows by their numbers (others skipped).
        file.LoadFukugouZairyouRows(entry.key, rows_.data());
        for (FukugouHiroiRec& r : rows_) BoundTexts(r);
        // Save returns at once without this flag and clears it on success, so it has to be set
        // again for each entry.
        modified_ = true;
        itemKey_ = entry.key;
        Save();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Rows

FukugouHiroiRec FukugouRowFromMaster(const FukugouShousaiRec& composite, std::int32_t masterPosition)
{
    FukugouHiroiRec row{};
    row.fukugouKey = composite.key;
    row.chuubunruiKey = composite.parentKey;
    row.direct = 0;
    // The sizes are those of the target fields, so the master's fields must be at least as long.
    std::memcpy(row.hinmei, composite.name, sizeof row.hinmei);
    std::memcpy(row.kikaku, composite.spec, sizeof row.kikaku);
    std::memcpy(row.tani, composite.unit, sizeof row.tani);
    // Quantities are whole numbers in ten-thousandths: 10000 is 1, and 25000 would be 2.5.
    row.suuryou = 10000;
    row.tanka = composite.price;
    row.genka = composite.cost;
    row.masterPosition = masterPosition;
    std::memcpy(static_cast<void*>(row.kousei), composite.rows, sizeof row.kousei);
    return row;
}

int CFukugouHiroiTable::StorePick(const FukugouShousaiRec& composite, std::int32_t masterPosition)
{
    const int r = FirstEmptyRow();
    if (r == 0) return 0;
    FukugouHiroiRec row = FukugouRowFromMaster(composite, masterPosition);
    // The row built from the master has key 0, which marks an empty row, so it needs its own key
    // and number before it is stored.
    row.rowKey = NewRowKey();
    row.rowNumber = r;
    MutableRow(r) = row;
    ClearUndo();
    Changed(true);
    return r;
}

bool CFukugouHiroiTable::MakeDirectRow(int row, std::string_view hinmeiCp932)
{
    ClearUndo();
    if (!InRange(row) || IsUsed(row)) return false;
    FukugouHiroiRec r{};
    r.rowKey = NewRowKey();
    // This flag is what lets SetTanka and SetGenka change the prices, and it makes Sort place the
    // row behind those from the master. Quantity and prices start at 0.
    r.direct = 1;
    r.rowNumber = row;
    CopySjisField(r.hinmei, hinmeiCp932);
    MutableRow(row) = r;
    Changed(true);
    return true;
}

bool CFukugouHiroiTable::ReplaceRow(int row, const FukugouHiroiRec& changed)
{
    ClearUndo();
    // The record is packed, so the byte comparison sees no padding. An identical record changes
    // nothing and starts no rebuild.
    if (!IsUsed(row) || std::memcmp(&Row(row), &changed, sizeof changed) == 0) return false;
    MutableRow(row) = changed;
    Changed(true);
    return true;
}

void CFukugouHiroiTable::SetHinmei(int row, std::string_view cp932)
{
    if (!IsUsed(row)) return;
    CopySjisField(MutableRow(row).hinmei, cp932);
    Changed(true);
}

void CFukugouHiroiTable::SetKikaku(int row, std::string_view cp932)
{
    if (!IsUsed(row)) return;
    CopySjisField(MutableRow(row).kikaku, cp932);
    Changed(true);
}

void CFukugouHiroiTable::SetTani(int row, std::string_view cp932)
{
    if (!IsUsed(row)) return;
    CopySjisField(MutableRow(row).tani, cp932);
    Changed(true);
}

void CFukugouHiroiTable::SetSuuryou(int row, std::int64_t value)
{
    if (!IsUsed(row)) return;
    MutableRow(row).suuryou = value;
    Changed(true);
}

void CFukugouHiroiTable::SetTanka(int row, std::int64_t value)
{
    // The prices of a master row follow from its composition through RecomputeFukugouPrices, so a
    // typed price is ignored there without a message.
    if (!IsUsed(row) || Row(row).direct == 0) return;
    MutableRow(row).tanka = value;
    Changed(true);
}

void CFukugouHiroiTable::SetGenka(int row, std::int64_t value)
{
    if (!IsUsed(row) || Row(row).direct == 0) return;
    MutableRow(row).genka = value;
    Changed(true);
}

// ---------------------------------------------------------------------------------------------
// Row commands

bool CFukugouHiroiTable::InsertBlank(int row)
{
    ClearUndo();
    if (!InsertAt(row)) return false;
    // A blank row adds nothing to the result, so the table is marked modified but the rebuild is
    // not run.
    Changed(false);
    return true;
}

bool CFukugouHiroiTable::DeleteRows(int a, int b)
{
    // ClearUndo is not called here, unlike in the other row commands, because Restore needs the
    // rows this command takes out.
    if (!DeleteAt(a, b)) return false;
    Changed(true);
    return true;
}

bool CFukugouHiroiTable::EraseRows(int a, int b)
{
    if (!EraseAt(a, b)) return false;
    Changed(true);
    return true;
}

bool CFukugouHiroiTable::Restore()
{
    if (!RestoreRows()) return false;
    Changed(true);
    return true;
}

bool CFukugouHiroiTable::Copy(int row)
{
    ClearUndo();
    // The key is drawn only when the row can be copied. The copy needs a key of its own, because
    // SyncRowFromResult finds its row by key.
    if (!CanCopy(row) || !CopyAt(row, NewRowKey())) return false;
    Changed(true);
    return true;
}

bool CFukugouHiroiTable::Move(int s, int d)
{
    ClearUndo();
    if (!MoveTo(s, d)) return false;
    Changed(true);
    return true;
}

bool CFukugouHiroiTable::Sort()
{
    ClearUndo();
    const int last = LastUsedRow();
    if (last < 2) return false;
    // Tuples compare from left to right and false sorts before true, which gives master rows,
    // direct rows, then empties. Positions 60606 and 5, a direct row and an empty one end up as 5,
    // 60606, direct, empty. Direct rows all get 0 as their third part, so the stable sort keeps
    // their order.
    auto key = [](const FukugouHiroiRec& r) {
        const bool empty = r.rowKey == 0;
        const bool direct = !empty && r.direct != 0;
        return std::make_tuple(empty, direct, empty || direct ? 0 : static_cast<std::int32_t>(r.masterPosition));
    };
    std::stable_sort(rows_.begin(), rows_.begin() + last,
                     [&](const FukugouHiroiRec& a, const FukugouHiroiRec& b) { return key(a) < key(b); });
    Changed(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Labour rates and the result sheet

bool CFukugouHiroiTable::ApplyKouchin(const KouchinRec* table, int count)
{
    if (!table) return false;
    bool any = false;
    for (int r = 1; r <= kFukugouHiroiRows; ++r) {
        if (!IsUsed(r)) continue;
        FukugouHiroiRec& row = MutableRow(r);
        bool changed = false;
        for (FukugouKouseiRec& e : row.kousei) {
            if (e.type != kKouseiRoumu) continue;
            const std::int64_t key = e.KouchinKey();
            // Key 0 ends the table early, and the first record with the same key decides.
            for (int t = 0; t < count && table[t].key != 0; ++t) {
                if (table[t].key != key) continue;
                // Equal rates are left alone, so only rows whose rates really differ are priced
                // again and reported.
                if (e.QuoteLabourRate() != table[t].standard || e.ActualLabourRate() != table[t].actual) {
                    e.SetQuoteLabourRate(table[t].standard);
                    e.SetActualLabourRate(table[t].actual);
                    changed = true;
                }
                break;
            }
        }
        if (changed) {
            RecomputeFukugouPrices(row);
            any = true;
        }
    }
    if (any) modified_ = true;
    return any;
}

int CFukugouHiroiTable::SyncRowFromResult(const SekisanKekkaRec& result)
{
    if (result.kind != kFukugouKekkaFukugou) return 0;
    // The result row carries the key of the pick-up row it was made from, so the match still holds
    // after either sheet was sorted or moved.
    const int r = FindRowByKey(KekkaFukugouHiroiKey(result));
    if (r == 0) return 0;
    FukugouHiroiRec& row = MutableRow(r);
    CopySjisField(row.hinmei, SjisFieldText(result.name));
    CopySjisField(row.kikaku, SjisFieldText(result.kikaku));
    CopySjisField(row.tani, SjisFieldText(result.tani));
    row.suuryou = result.suuryou;
    // The change came from the result sheet, so only the flag is set and no rebuild is started
    // from here.
    modified_ = true;
    return r;
}
