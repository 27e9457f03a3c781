/*
 * Holds the pick-up rows of one item and moves them between memory and the job's TZH file. Editing
 * methods check the row, change it and report through Changed, which marks the table for saving
 * and can call the rebuild callback. A changed quantity also recalculates the quantities of the
 * row's component entries before anyone is told. Edits that come from the result sheet only mark
 * the table and skip the callback.
 */
#include "estimate/tantai/TantaiHiroiTable.h"

#include <algorithm>
#include <cstring>

#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"

// Shared by all tables of this class, so the keys of new rows come from one sequence whichever
// table asks.
std::int64_t CTantaiHiroiTable::lastKey_ = 0;

namespace {

// Texts read from another company's files end inside their fields.
void BoundTexts(TantaiHiroiRec& r)
{
    TerminateSjisField(r.name);
    TerminateSjisField(r.kikaku);
    TerminateSjisField(r.tani);
}

}  // namespace

// With bunkatsu 3, a quantity of 10 and 2 per unit, 10 / 3 is cut to 3 groups and the result is 6.
// A bunkatsu of 0 or less means no grouping, and the quantity counts with its fraction.
std::int64_t TantaiSanteiSuuryou(std::int64_t perUnit, std::int16_t bunkatsu, std::int64_t suuryou)
{
    std::int64_t n = suuryou;
    // Whole groups only: divide, cut to whole units, each step toward zero.
    if (bunkatsu > 0) n = n / bunkatsu / kYen * kYen;
    return MulDiv(perUnit, n, kYen);
}

void RecomputeSantei(TantaiHiroiRec& row)
{
    const std::int64_t q = row.suuryou;
    for (TantaiHiroiKouseiRec* block : {row.umekomi, row.roshutsu})
        for (int i = 0; i < kTantaiHiroiKousei; ++i) {
            TantaiHiroiKouseiRec& e = block[i];
            // A material key of 0 marks an unused entry, which is left as it is.
            if (e.materialKey == 0) continue;
            e.santei = TantaiSanteiSuuryou(e.perUnit, e.bunkatsu, q);
        }
}

void CTantaiHiroiTable::SetJob(std::string fileName, int folderKind)
{
    fileName_ = std::move(fileName);
    folderKind_ = folderKind;
}

// The table is marked for saving in either case; the callback is optional and runs only when the
// change matters to what is built from the rows.
void CTantaiHiroiTable::Changed(bool rebuild)
{
    modified_ = true;
    if (rebuild && rebuild_) rebuild_();
}

std::int64_t CTantaiHiroiTable::NewRowKey()
{
    return MakeSheetRowKey(lastKey_);
}

// ---------------------------------------------------------------------------------------------
// Files

void CTantaiHiroiTable::Load(std::int32_t itemKey)
{
    LoadItemRows(KoujiFileKind::TZH, &CKoujiFile::ReadTantaiZairyouRec, fileName_, folderKind_, itemKey, BoundTexts);
    // Remembered because Save writes the rows back under this key.
    itemKey_ = itemKey;
    modified_ = false;
}

bool CTantaiHiroiTable::Save()
{
    // Nothing to write counts as success: no change since the last load or save, or no item loaded
    // yet.
    if (!modified_ || itemKey_ == 0) return true;
    if (!SaveItemRows(KoujiFileKind::TZH, &CKoujiFile::WriteTantaiZairyouRec, fileName_, folderKind_, itemKey_)) {
        ShowSheetSaveError(KoujiFileKind::TZH, fileName_, folderKind_);
        // The modified mark stays set after a failure, so a later Save tries again.
        return false;
    }
    modified_ = false;
    return true;
}

// Copies the items of another file set into the current job, one after the other through this
// table's own rows. Earlier rows are overwritten, and afterwards the table holds the last item
// copied. The caller supplies the directory array, which must have kKoujiDirEntryCount entries.
// Returns 0 if there is no array or the source cannot be read.
int CTantaiHiroiTable::ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    if (!directory) return 0;
    CKoujiFileReader file;
    if (!file.Open(KoujiFileKind::TZH, source) || !file.LoadDirectory(directory)) return 0;
    for (int e = 0; e < kKoujiDirEntryCount; ++e) {
        const KoujiDirEntry& entry = directory[e];
        // Unused entries have key 0; deleted ones are passed over too.
        if (entry.key == 0 || entry.deleted != 0) continue;
        // The reader empties every row first and places the rows by their numbers (others skipped).
        file.LoadTantaiZairyouRows(entry.key, rows_.data());
        for (TantaiHiroiRec& r : rows_) BoundTexts(r);
        // Save returns early without this mark, and the item would not be written.
        modified_ = true;
        itemKey_ = entry.key;
        Save();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Rows

int CTantaiHiroiTable::StorePick(TantaiHiroiRec row)
{
    // The pick goes to the first empty row; 0 tells the caller that the table is full.
    const int r = FirstEmptyRow();
    if (r == 0) return 0;
    // The pick is a copy, so it can be given its own key and row number here without touching the
    // caller's record.
    row.rowKey = NewRowKey();
    row.rowNumber = r;
    row.free = 0;
    row.kyoukyuu = 0;
    MutableRow(r) = row;
    ClearUndo();
    Changed(true);
    return r;
}

bool CTantaiHiroiTable::ReplaceRow(int row, const TantaiHiroiRec& changed)
{
    ClearUndo();
    // A record equal byte for byte counts as no change, so nothing is marked or rebuilt, though
    // the undo is already dropped.
    if (!IsUsed(row) || std::memcmp(&Row(row), &changed, sizeof changed) == 0) return false;
    MutableRow(row) = changed;
    Changed(true);
    return true;
}

bool CTantaiHiroiTable::MakeFreeRow(int row, std::string_view nameCp932)
{
    ClearUndo();
    // Only an empty row may become a free row; a used one is not overwritten.
    if (!InRange(row) || IsUsed(row)) return false;
    TantaiHiroiRec r;
    r.rowKey = NewRowKey();
    r.rowNumber = row;
    r.free = 1;
    CopySjisField(r.name, nameCp932);
    MutableRow(row) = r;
    Changed(true);
    return true;
}

void CTantaiHiroiTable::SetName(int row, std::string_view cp932)
{
    if (!IsUsed(row)) return;
    CopySjisField(MutableRow(row).name, cp932);
    Changed(true);
}

void CTantaiHiroiTable::SetKikaku(int row, std::string_view cp932)
{
    if (!IsUsed(row)) return;
    CopySjisField(MutableRow(row).kikaku, cp932);
    Changed(true);
}

void CTantaiHiroiTable::SetTani(int row, std::string_view cp932)
{
    if (!IsUsed(row)) return;
    CopySjisField(MutableRow(row).tani, cp932);
    Changed(true);
}

void CTantaiHiroiTable::SetSuuryou(int row, std::int64_t value)
{
    if (!IsUsed(row)) return;
    TantaiHiroiRec& r = MutableRow(row);
    r.suuryou = value;
    // Comes before Changed, so that the rebuild sees component quantities that fit the new
    // quantity.
    RecomputeSantei(r);
    Changed(true);
}

void CTantaiHiroiTable::SetUriTanka(int row, std::int64_t value, bool keepAdjustment)
{
    if (!IsUsed(row)) return;
    TantaiHiroiRec& r = MutableRow(row);
    r.uriTanka = value;
    // A typed price is the new base of later adjustments.
    if (!keepAdjustment) r.uriBase = r.uriPercent = 0;
    Changed(true);
}

void CTantaiHiroiTable::SetGenka(int row, std::int64_t value, bool keepAdjustment)
{
    if (!IsUsed(row)) return;
    TantaiHiroiRec& r = MutableRow(row);
    r.genka = value;
    if (!keepAdjustment) r.genkaBase = r.genkaPercent = 0;
    Changed(true);
}

void CTantaiHiroiTable::SetSekou(int row, int sekou)
{
    if (!IsUsed(row) || Row(row).sekou == sekou) return;
    MutableRow(row).sekou = sekou;
    Changed(true);
}

void CTantaiHiroiTable::SetKubun(int row, int kubun)
{
    // The range test also keeps the value inside the byte it is stored in. Choosing the present
    // value again changes nothing.
    if (!IsUsed(row) || Row(row).kubun == kubun || kubun < 0 || kubun > 7) return;
    MutableRow(row).kubun = static_cast<std::uint8_t>(kubun);
    Changed(true);
}

void CTantaiHiroiTable::SetKyoukyuu(int row, int kind)
{
    if (!IsUsed(row) || Row(row).kyoukyuu == kind || kind < 0 || kind > 2) return;
    MutableRow(row).kyoukyuu = static_cast<std::uint8_t>(kind);
    Changed(true);
}

// ---------------------------------------------------------------------------------------------
// Row commands

bool CTantaiHiroiTable::InsertBlank(int row)
{
    ClearUndo();
    if (!InsertAt(row)) return false;
    // A blank row adds nothing to the results, so the table is marked for saving without a
    // rebuild.
    Changed(false);
    return true;
}

bool CTantaiHiroiTable::DeleteRows(int a, int b)
{
    // The undo is not cleared here, unlike in most other commands, because Restore brings back
    // rows removed this way.
    if (!DeleteAt(a, b)) return false;
    Changed(true);
    return true;
}

bool CTantaiHiroiTable::EraseRows(int a, int b)
{
    if (!EraseAt(a, b)) return false;
    Changed(true);
    return true;
}

bool CTantaiHiroiTable::Restore()
{
    if (!RestoreRows()) return false;
    Changed(true);
    return true;
}

bool CTantaiHiroiTable::Copy(int row)
{
    ClearUndo();
    // The second test runs only if the copy is allowed, so no key is drawn for a refused one.
    if (!CanCopy(row) || !CopyAt(row, NewRowKey())) return false;
    Changed(true);
    return true;
}

bool CTantaiHiroiTable::Move(int s, int d)
{
    ClearUndo();
    if (!MoveTo(s, d)) return false;
    Changed(true);
    return true;
}

bool CTantaiHiroiTable::Sort()
{
    ClearUndo();
    const int last = LastUsedRow();
    if (last < 2) return false;
    // Empties last, free rows after the master's, the master's by sort order; a stable sort
    // keeps equals in their order.
    auto key = [](const TantaiHiroiRec& r) {
        const bool empty = r.rowKey == 0;
        const bool freeRow = !empty && r.free != 0;
        // Tuples compare from left to right: a free row, sort order 30, an empty row and sort
        // order 10 become 10, 30, free, empty.
        return std::make_tuple(empty, freeRow, empty || freeRow ? 0 : static_cast<std::int32_t>(r.sortOrder));
    };
    std::stable_sort(rows_.begin(), rows_.begin() + last,
                     [&](const TantaiHiroiRec& a, const TantaiHiroiRec& b) { return key(a) < key(b); });
    Changed(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Price adjustment

void CTantaiHiroiTable::StartingPercents(int first, int last, std::int64_t& sale, std::int64_t& cost) const
{
    sale = cost = 0;
    // A bound of 0 or less stands for the whole table; AdjustPrices reads its range in the same
    // way.
    if (first <= 0 || last <= 0) {
        first = 1;
        last = kTantaiHiroiRows;
    }
    for (int r = std::max(first, 1); r <= std::min(last, kTantaiHiroiRows); ++r)
        if (IsUsed(r)) {
            // The first used row in the range speaks for all of them; without one both percentages
            // stay 0.
            sale = Row(r).uriPercent;
            cost = Row(r).genkaPercent;
            return;
        }
}

bool CTantaiHiroiTable::AdjustPrices(std::int64_t salePercent, std::int64_t costPercent, int first, int last)
{
    ClearUndo();
    if (first <= 0 || last <= 0) {
        first = 1;
        last = kTantaiHiroiRows;
    }
    bool changed = false;
    for (int r = std::max(first, 1); r <= std::min(last, kTantaiHiroiRows); ++r) {
        if (!IsUsed(r)) continue;
        sheet_price::AdjustRow(MutableRow(r), salePercent, costPercent);
        // Set for each used row, even if its prices come out the same, so false means that the
        // range held no used row.
        changed = true;
    }
    if (changed) Changed(true);
    return changed;
}

// ---------------------------------------------------------------------------------------------
// From the result sheet

int CTantaiHiroiTable::SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity)
{
    const int r = FindRowByKey(rowKey);
    if (r == 0) return 0;
    TantaiHiroiRec& row = MutableRow(r);
    row.suuryou = quantity;
    RecomputeSantei(row);
    // Sets the mark directly instead of calling Changed, so a change from the result sheet does
    // not start a rebuild. The row number is returned, or 0 if the key is no longer found.
    modified_ = true;
    return r;
}

int CTantaiHiroiTable::UpdateNamesFromResult(const TantaiKekkaRec& result)
{
    // Only material results are traced back to a pick-up row by the key they carry; other kinds
    // return 0.
    if (result.kind != kTantaiZairyou) return 0;
    const int r = FindRowByKey(GetInt64(result.part + (kTantaiHiroiKey - 162)));
    if (r == 0) return 0;
    TantaiHiroiRec& row = MutableRow(r);
    CopySjisField(row.name, SjisFieldText(result.name));
    CopySjisField(row.kikaku, SjisFieldText(result.kikaku));
    CopySjisField(row.tani, SjisFieldText(result.tani));
    modified_ = true;
    return r;
}
