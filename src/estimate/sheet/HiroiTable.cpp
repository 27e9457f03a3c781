/*
 * Holds the take-off rows of one job item and carries them between the item files, the material
 * tables, the pick lists and the result sheet. SetJob names the job, Load brings in one item, and
 * Save writes it back if something changed. A row key of 0 means an empty row, and the key is also
 * what ties a row to its supplement and to its line in the result sheet. Edits made here go
 * through Changed, which can trigger a rebuild of the result sheet, while values coming from that
 * sheet only set the modified flag.
 */
#include "estimate/sheet/HiroiTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

#include "common/ItemLoopFiles.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/KoujiJouhou.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "estimate/bugake/HiroiColumns.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiDb.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"

// Shared by all tables, so MakeSheetRowKey works from the same state whichever table asks for a
// key.
std::int64_t CHiroiTable::lastKey_ = 0;

namespace {

constexpr const char kTourokuCaption[] = "材料登録";
// "式" in CP932: a row in this unit merges its prices, not its quantities.
constexpr const char kShikiUnit[] = "\x8e\xae";

// Texts read from another company's files end inside their fields.
void BoundTexts(BugakeHiroiRec& r)
{
    TerminateSjisField(r.hinmei);
    TerminateSjisField(r.kikaku);
    TerminateSjisField(r.tani);
}

}  // namespace

// Kept by address, so the method has to outlive the table. It supplies the file ids and the
// functions that read, write, load and register rows.
CHiroiTable::CHiroiTable(const SekisanMethod& method) : method_(&method) {}

void CHiroiTable::SetJob(std::string fileName, int folderKind, const KoujiJouhouRec* header)
{
    fileName_ = std::move(fileName);
    folderKind_ = folderKind;
    // Kept as a pointer and read when prices are chosen, so it must stay valid until the next
    // SetJob. Null is allowed and selects the first price and cost.
    header_ = header;
}

void CHiroiTable::RebuildResultSheet()
{
    if (rebuild_) rebuild_();
}

void CHiroiTable::Changed(bool rebuild)
{
    // Set before the callback runs, so a callback that looks at the table already finds it
    // modified.
    modified_ = true;
    if (rebuild) RebuildResultSheet();
}

std::int64_t CHiroiTable::NewRowKey()
{
    return MakeSheetRowKey(lastKey_);
}


// ---------------------------------------------------------------------------------------------
// Files

void CHiroiTable::Load(std::int32_t itemKey)
{
    // Clearing the key is enough to empty a row: the other fields are stale from here on, and Load
    // later replaces the record whole.
    for (BugakeHiroiRec& r : rows_) r.rowKey = 0;
    if (itemKey != 0) {
        ItemFileLoan loan;
        if (loan.Open(method_->hiroiFile, kKoujiRead, fileName_, folderKind_)) {
            CKoujiFile& file = loan.File();
            file.SelectItem(itemKey);
            BugakeHiroiRec rec;
            for (int n = 0; n < kBugakeHiroiRows; ++n) {
                rec = BugakeHiroiRec{};  // CAD mark and supplement start empty
                if (!method_->readHiroi(file, rec)) break;
                // A record goes to the row it names, not to the next free one, so gaps survive:
                // records for rows 1 and 4 leave 2 and 3 empty. A number out of range skips that
                // record and reading goes on.
                if (!InRange(rec.rowNumber)) continue;
                BoundTexts(rec);
                MutableRow(rec.rowNumber) = rec;
            }
            loan.Close();
        }
    }
    itemKey_ = itemKey;
    // The rows now match what was read, so a Save without edits writes nothing.
    modified_ = false;
    if (itemKey == 0) return;

    ItemFileLoan exLoan;
    // Without the supplement file the rows stay loaded, with the supplement fields at zero.
    if (!exLoan.Open(method_->hiroiExFile, kKoujiRead, fileName_, folderKind_)) return;
    CKoujiFile& ex = exLoan.File();
    ex.SelectItem(itemKey);
    for (int n = 0; n < kBugakeHiroiRows; ++n) {
        BugakeHiroiExRec rec;
        if (!ex.ReadHiroidashiRec(&rec)) break;
        if (!InRange(rec.rowNumber)) continue;
        BugakeHiroiRec& row = MutableRow(rec.rowNumber);
        // Number and key must both agree. The two files are committed separately and can differ in
        // age: if row 5 now has key 700, a supplement for row 5 with key 650 belongs to an earlier
        // row and is passed over.
        if (row.rowKey == 0 || row.rowKey != rec.rowKey) continue;
        row.teika = rec.teika;
        row.shikyuuOptions = rec.shikyuuOptions;
        std::memcpy(row.shikyuuText, rec.shikyuuText, sizeof row.shikyuuText);
        TerminateSjisField(row.shikyuuText);
    }
    exLoan.Close();
}

bool CHiroiTable::Save()
{
    // Nothing to store counts as success, and so does a table with no item loaded.
    if (!modified_ || itemKey_ == 0) return true;
    bool rowsOk = false;
    {
        ItemFileLoan loan;
        if (loan.Open(method_->hiroiFile, kKoujiUpdate, fileName_, folderKind_)) {
            CKoujiFile& file = loan.File();
            file.SelectItem(itemKey_);
            bool ok = true;
            for (int r = 1; r <= kBugakeHiroiRows && ok; ++r) {
                if (Row(r).rowKey == 0) continue;
                // Sorting and merging move whole records along with their old numbers, so the
                // number is set from the position just before writing.
                MutableRow(r).rowNumber = r;
                ok = method_->writeHiroi(file, Row(r));
            }
            // A failed write ends the loop and skips the commit.
            ok = ok && file.CommitItem() == KoujiCommitResult::Ok;
            // Close stands first so that it is called even when a write or the commit failed; its
            // own failure counts too.
            rowsOk = loan.Close() && ok;
        }
    }
    if (!rowsOk) ShowSheetSaveError(method_->hiroiFile, fileName_, folderKind_);

    // The supplements are written also when the rows could not be: they stand or fall alone.
    bool exOk = false;
    {
        ItemFileLoan loan;
        if (loan.Open(method_->hiroiExFile, kKoujiUpdate, fileName_, folderKind_)) {
            CKoujiFile& file = loan.File();
            file.SelectItem(itemKey_);
            bool ok = true;
            for (int r = 1; r <= kBugakeHiroiRows && ok; ++r) {
                const BugakeHiroiRec& row = Row(r);
                if (row.rowKey == 0) continue;
                BugakeHiroiExRec ex;
                ex.rowKey = row.rowKey;
                // The same number and key as in the rows file, which Load needs to join the two
                // again.
                ex.rowNumber = r;
                ex.teika = row.teika;
                ex.shikyuuOptions = row.shikyuuOptions;
                std::memcpy(ex.shikyuuText, row.shikyuuText, sizeof ex.shikyuuText);
                ok = file.WriteHiroidashiRec(&ex);
            }
            ok = ok && file.CommitItem() == KoujiCommitResult::Ok;
            exOk = loan.Close() && ok;
        }
    }
    if (!exOk) ShowSheetSaveError(method_->hiroiExFile, fileName_, folderKind_);

    // Edits stay marked until they are stored, so the next save tries again.
    if (rowsOk && exOk) modified_ = false;
    // False when either file failed, even if the other one was stored.
    return rowsOk && exOk;
}

// ---------------------------------------------------------------------------------------------
// Rows from the material tables and typed rows

void CHiroiTable::SetRowFromMaterial(int row, const ZairyouShousaiRec& m, const ZairyouChuubunruiRec& middle,
                                          int tableKind, std::int32_t masterPosition)
{
    // Writes over whatever the row held, and neither marks the table as modified nor rebuilds the
    // result; PickMaterial does that after the call.
    if (!InRange(row)) return;
    BugakeHiroiRec r{};
    r.kind = kHiroiZairyou;
    r.rowKey = NewRowKey();
    r.sourceKey = m.key;
    r.sourceTable = tableKind;
    r.chuubunruiKey = m.parentKey;
    CopySjisField(r.hinmei, SjisFieldText(m.name));
    CopySjisField(r.kikaku, SjisFieldText(m.spec));
    CopySjisField(r.tani, SjisFieldText(m.unit));
    const int priceRank = header_ ? header_->tankaRank : 0;
    const int costRank = header_ ? header_->genkaRank : 0;
    // Ranks 1 to 3 choose the entry of that index and anything else falls back to entry 0: rank 2
    // takes prices[2], while rank 5 or a missing header takes prices[0]. The cost rank works alike
    // and is independent of the price rank.
    r.uriTanka = m.prices[(priceRank >= 1 && priceRank <= 3) ? priceRank : 0];
    r.genka = m.costs[(costRank >= 1 && costRank <= 3) ? costRank : 0];
    r.teika = m.listPrice;
    for (int i = 0; i < 7; ++i) r.bugake[i] = m.labour[i];
    for (int i = 0; i < 8; ++i) r.ritsu[i] = m.rates[i];
    r.zairyouKubun = m.kubun;
    r.kyoukyuu = kKyoukyuuJikyuu;
    // The two rates belong to the middle category and are copied, so a later change to the
    // category does not reach this row.
    r.riekiRitsu = middle.profitRate;
    r.shiireRitsu = middle.purchaseRate;
    r.masterPosition = masterPosition;
    r.rowNumber = row;
    MutableRow(row) = r;
}

int CHiroiTable::PickMaterial(const ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle,
                                   int tableKind, std::int32_t masterPosition, const std::string& fullCaption)
{
    const int row = FirstEmptyRow();
    // 0 means no row is free; rows are counted from 1.
    if (row == 0) {
        ShowMessage("データが満杯です！", fullCaption);
        return 0;
    }
    SetRowFromMaterial(row, material, middle, tableKind, masterPosition);
    Changed(true);
    return row;
}

std::int32_t CHiroiTable::BrowsePosition(int daiIndex, int chuuIndex, int zaiIndex)
{
    // Packs three zero-based indexes into one number that Sort can compare: major 2, middle 3,
    // material 4 gives 4 + 1500 + 200000 + 1 = 201505. The order holds while a middle category has
    // fewer than 500 materials and a major one fewer than 200 middle categories. The added 1 keeps
    // the first material off 0.
    return zaiIndex + chuuIndex * 500 + daiIndex * 100000 + 1;
}

bool CHiroiTable::MakeTypedRow(int row, std::string_view hinmeiCp932)
{
    // Only an empty row can be typed into; a used one is refused and left unchanged.
    if (!InRange(row) || IsUsed(row)) return false;
    BugakeHiroiRec r{};
    r.kind = kHiroiNyuuryoku;
    CopySjisField(r.hinmei, hinmeiCp932);
    r.rowKey = NewRowKey();
    r.rowNumber = row;
    MutableRow(row) = r;
    Changed(true);
    return true;
}

void CHiroiTable::ReadBackRow(int row, const std::function<std::string(int kind)>& cellText, int editedKind)
{
    if (!IsUsed(row)) return;
    BugakeHiroiRec& r = MutableRow(row);
    // Takes over every column of the sheet's row, not only the edited one, so cellText has to
    // answer for each kind with the text now shown.
    for (int kind = 1; kind <= kHiroiColumnKinds; ++kind) {
        // These two columns are not read back from text; the row keeps the values it has.
        if (kind == HiroiCol::kKyoukyuu || kind == HiroiCol::kKubun) continue;
        ApplyHiroiCellText(r, kind, cellText(kind));
    }
    // A typed price is the new base of later adjustments.
    if (editedKind == HiroiCol::kUriTanka) {
        r.uriBase = 0;
        r.uriPercent = 0;
    } else if (editedKind == HiroiCol::kGenka) {
        r.genkaBase = 0;
        r.genkaPercent = 0;
    }
    Changed(true);
}

// ---------------------------------------------------------------------------------------------
// Row commands

bool CHiroiTable::InsertBlank(int row)
{
    if (!InsertAt(row)) return false;
    ClearUndo();
    // A blank row adds nothing to the result, so the sheet is not rebuilt.
    Changed(false);
    return true;
}

bool CHiroiTable::DeleteRows(int a, int b)
{
    // ClearUndo is not called here, nor in EraseRows and Move, so Restore can still follow them.
    // Insert, copy, sort, the merges and price adjustment do clear it.
    if (!DeleteAt(a, b)) return false;
    Changed(true);
    return true;
}

bool CHiroiTable::EraseRows(int a, int b)
{
    if (!EraseAt(a, b)) return false;
    Changed(true);
    return true;
}

bool CHiroiTable::Restore()
{
    // False when there was nothing to restore; the table is then neither marked nor rebuilt.
    if (!RestoreRows()) return false;
    Changed(true);
    return true;
}

bool CHiroiTable::Copy(int row)
{
    // CanCopy is asked first, so a refused row uses up no key. The copy gets a key of its own
    // because lookups by key expect one row per key.
    if (!CanCopy(row) || !CopyAt(row, NewRowKey())) return false;
    ClearUndo();
    Changed(true);
    return true;
}

bool CHiroiTable::Move(int s, int d)
{
    if (!MoveTo(s, d)) return false;
    Changed(true);
    return true;
}

bool CHiroiTable::Sort()
{
    const int last = LastUsedRow();
    // With fewer than two rows there is nothing to order, and the undo state is kept.
    if (last < 2) return false;
    // The order as one key: empties last, then typed rows, then unit rows (each among themselves
    // in their order), the rest by source table (unsigned: the composite rows' −1 after 0-4), rows
    // without a source key after those with one, then by master position.
    auto key = [](const BugakeHiroiRec& r) {
        const bool empty = r.rowKey == 0;
        const bool typed = !empty && r.kind == kHiroiNyuuryoku;
        const bool unit = !empty && !typed && r.kind == kHiroiTantai;
        const bool plain = !empty && !typed && !unit;
        const bool noSource = plain && r.sourceKey == 0;
        // False sorts before true, so from the top the table reads: plain rows, unit rows, typed
        // rows, empty rows. For plain rows the table number decides next, and −1 cast to unsigned
        // becomes 4294967295, behind each real table. Fields that do not apply are held at 0 so
        // that such rows compare equal.
        return std::make_tuple(empty, typed, unit, plain ? static_cast<std::uint32_t>(r.sourceTable) : 0u, noSource,
                               plain && !noSource ? r.masterPosition : 0);
    };
    // Has to be stable: rows with equal keys, such as all typed ones, keep the order they were in.
    // Rows past the last used one are empty and stay out of it.
    std::stable_sort(rows_.begin(), rows_.begin() + last,
                     [&](const BugakeHiroiRec& a, const BugakeHiroiRec& b) { return key(a) < key(b); });
    ClearUndo();
    Changed(true);
    return true;
}

bool CHiroiTable::MergeSameMaterial()
{
    auto mergeable = [](const BugakeHiroiRec& r) {
        // Typed rows, units and composites stay out, and so does a material without a source key,
        // since key 0 would make unrelated rows look alike.
        return r.rowKey != 0 && (r.kind == kHiroiZairyou || r.kind == kHiroiTantaiBuhin) && r.sourceKey != 0;
    };
    bool merged = false;
    // The topmost row of a material survives and takes in the later ones: quantities 10, 5 and 3
    // in rows 2, 5 and 9 become 18 in row 2. Its texts stay, and for ordinary units its prices as
    // well.
    for (int i = 1; i < kBugakeHiroiRows; ++i) {
        BugakeHiroiRec& a = MutableRow(i);
        if (!mergeable(a)) continue;
        for (int j = i + 1; j <= kBugakeHiroiRows; ++j) {
            BugakeHiroiRec& b = MutableRow(j);
            if (!mergeable(b) || b.sourceKey != a.sourceKey) continue;
            // The unit of the later row decides. For ordinary units all six quantities are added
            // and the later prices dropped; for 式 it is the other way round, so one 式 at 1000 and
            // one at 500 become one at 1500.
            if (SjisFieldText(b.tani) != kShikiUnit) {
                for (int q = 0; q < 6; ++q) a.suuryou[q] += b.suuryou[q];
            } else {
                a.uriTanka += b.uriTanka;
                a.genka += b.genka;
            }
            // The emptied row fails mergeable from now on, so the outer loop passes over it.
            ClearRow(j);
            merged = true;
        }
    }
    // Done also when nothing was merged.
    ClearUndo();
    if (!merged) return false;
    // Closes the gaps left by the merged rows without changing the order of the rest. Gaps stay
    // where they are if nothing was merged.
    std::stable_partition(rows_.begin(), rows_.end(), [](const BugakeHiroiRec& r) { return r.rowKey != 0; });
    Changed(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The unit merge

namespace {

// The quantity column of a 施工方法: 埋込 concealed, 露出 exposed, anything else standard.
int SekouColumn(int sekou)
{
    return sekou == kSekouUmekomi ? 1 : sekou == kSekouRoshutsu ? 2 : 0;
}

// A material found in one of the labour-rated tables, with its middle category and the position
// its table gives it.
struct FoundMaterial {
    ZairyouShousaiRec material{};
    ZairyouChuubunruiRec middle{};
    std::int32_t position = 0;
};

// The material of `key` in one open table, with its middle category and master position.
bool FindMaterialIn(CZairyouDb& table, std::int64_t key, FoundMaterial& out)
{
    // Key 0 would read whatever row the table stands on: no material has it.
    if (key == 0 || !table.ReadDetail(out.material, key)) return false;
    ZairyouDaibunruiRec major{};
    out.middle = ZairyouChuubunruiRec{};
    const int middleRow = table.ReadMiddle(out.middle, out.material.parentKey) ? out.middle.row : 0;
    const int majorRow = middleRow && table.ReadMajor(major, out.middle.parentKey) ? major.row : 0;
    // The same weights as BrowsePosition, so rows found by key and rows picked while browsing sort
    // together.
    out.position = out.material.row + middleRow * 500 + majorRow * 100000 + 1;
    return true;
}

bool FindMaterial(CZairyouDb* tables, const bool* open, std::int64_t key, FoundMaterial& out)
{
    // The first table that has the key wins; one that did not open is skipped.
    for (int t = 0; t < 2; ++t)
        if (open[t] && FindMaterialIn(tables[t], key, out)) return true;
    return false;
}

// A composite entry's quantity for `count` composites: the product, rounded to 0.1 (half up for
// positive values, toward zero below that, as the take-off has always done it).
std::int64_t FukugouEntryQuantity(std::int64_t perUnit, std::int64_t count)
{
    // Quantities are held in units of 1/10000. For 1.25 each and 3 composites, 12500 × 30000 /
    // 10000 = 37500; adding 500 and cutting to thousands gives 38000, which is 3.8.
    const std::int64_t product = MulDiv(perUnit, count, 10000);
    return (product + 500) / 1000 * 1000;
}

}  // namespace

std::int64_t CHiroiTable::ReplacedRowKey(int kind, std::int64_t source, int& at) const
{
    // Lets a rebuilt row take over the key of the row it replaces, so the result sheet lines that
    // carry this key still find it. `at` returns that row's number, or 0 if the key is new. It
    // searches the present rows, so the merges have to call it before ClearAll.
    at = 0;
    for (int r = 1; r <= kBugakeHiroiRows; ++r)
        if (Row(r).kind == kind && Row(r).sourceKey == source && Row(r).rowKey != 0) {
            at = r;
            return Row(r).rowKey;
        }
    return NewRowKey();
}

void CHiroiTable::KeepUserSettings(BugakeHiroiRec& r, int at) const
{
    // Carries labour, rates, material class and kyoukyuu over from the old row; quantities and
    // prices stay those of the new one. With no old row (0) the new record is left as built.
    if (!at) return;
    const BugakeHiroiRec& old = Row(at);
    std::memcpy(r.bugake, old.bugake, sizeof r.bugake);
    std::memcpy(r.ritsu, old.ritsu, sizeof r.ritsu);
    r.zairyouKubun = old.zairyouKubun;
    r.kyoukyuu = old.kyoukyuu;
}

void CHiroiTable::MergeTantaiRows(const TantaiHiroiRec* unitRows)
{
    // Rebuilds the whole table: first the rows made from the unit picks, then the earlier material
    // and typed rows. Earlier rows of other kinds are not carried over; they serve only to hand on
    // keys and settings. Null leaves the table as it is.
    if (!unitRows) return;
    const int priceRank = header_ ? header_->tankaRank : 0;
    const int costRank = header_ ? header_->genkaRank : 0;
    auto rank = [](int r) { return r >= 1 && r <= 3 ? r : 0; };
    std::vector<BugakeHiroiRec> merged;
    merged.reserve(kBugakeHiroiRows);
    bool missing = false;
    {
        CZairyouDb tables[2];
        const bool open[2] = {tables[0].Open(0, 0) != 0, tables[1].Open(1, 0) != 0};
        CTantaiDb unit;
        const bool unitOpen = unit.Open(0) != 0;
        for (int u = 0; unitOpen && u < kTantaiHiroiRows && merged.size() < kBugakeHiroiRows; ++u) {
            const TantaiHiroiRec& pick = unitRows[u];
            if (pick.rowKey == 0) continue;
            // The work method settles two things: the quantity column here and, below, which block
            // of components is read.
            const int column = SekouColumn(pick.sekou);
            // A pick with free at 0 is broken down into its component materials; any other pick
            // becomes one row with its own texts and prices.
            if (pick.free == 0) {
                const TantaiHiroiKouseiRec* block = SekouKousei(pick, pick.sekou);
                for (int i = 0; i < kTantaiHiroiKousei && merged.size() < kBugakeHiroiRows; ++i) {
                    const std::int64_t material = block[i].materialKey;
                    if (material == 0) continue;
                    const std::int64_t quantity = block[i].santei + block[i].hosei;
                    auto same = std::find_if(merged.begin(), merged.end(), [&](const BugakeHiroiRec& r) {
                        return r.kind == kHiroiTantaiBuhin && r.sourceKey == material;
                    });
                    // One row per material over all picks. 20 of it in a concealed unit and 5 in
                    // an exposed one end up in columns 1 and 2 of the same row.
                    if (same != merged.end()) {
                        same->suuryou[column] += quantity;
                        continue;
                    }
                    FoundMaterial f;
                    if (!FindMaterial(tables, open, material, f)) {
                        // The entry gets no row, but the merge goes on; one message at the end
                        // covers however many were missing.
                        missing = true;
                        continue;
                    }
                    const ZairyouShousaiRec& m = f.material;
                    BugakeHiroiRec r{};
                    r.kind = kHiroiTantaiBuhin;
                    int at = 0;
                    // Only the key comes from the earlier row. Labour, rates and prices are taken
                    // afresh from the material table.
                    r.rowKey = ReplacedRowKey(kHiroiTantaiBuhin, material, at);
                    r.sourceKey = material;
                    r.sourceTable = 0;
                    CopySjisField(r.hinmei, SjisFieldText(m.name));
                    CopySjisField(r.kikaku, SjisFieldText(m.spec));
                    CopySjisField(r.tani, SjisFieldText(m.unit));
                    r.suuryou[column] = quantity;
                    r.uriTanka = m.prices[rank(priceRank)];
                    r.genka = m.costs[rank(costRank)];
                    for (int k = 0; k < 7; ++k) r.bugake[k] = m.labour[k];
                    for (int k = 0; k < 8; ++k) r.ritsu[k] = m.rates[k];
                    r.chuubunruiKey = m.parentKey;
                    r.zairyouKubun = m.kubun;
                    r.riekiRitsu = f.middle.profitRate;
                    r.shiireRitsu = f.middle.purchaseRate;
                    r.masterPosition = f.position;
                    merged.push_back(r);
                }
            } else {
                BugakeHiroiRec r{};
                r.kind = kHiroiTantai;
                int at = 0;
                // The pick's own row key serves as source key, so the next merge recognises the
                // row made from the same pick.
                r.rowKey = ReplacedRowKey(kHiroiTantai, pick.rowKey, at);
                r.sourceKey = pick.rowKey;
                r.sourceTable = -1;
                // Copies by the size of the pick's field, so the row's field must be at least as
                // large; the same goes for the two below.
                std::memcpy(r.hinmei, pick.name, sizeof pick.name);
                std::memcpy(r.kikaku, pick.kikaku, sizeof pick.kikaku);
                std::memcpy(r.tani, pick.tani, sizeof pick.tani);
                r.suuryou[column] = pick.suuryou;
                r.uriTanka = pick.uriTanka;
                r.genka = pick.genka;
                // Settings from the earlier row win over those of the pick, which count only the
                // first time the row is made.
                if (at) {
                    KeepUserSettings(r, at);
                } else {
                    r.zairyouKubun = pick.kubun;
                    r.kyoukyuu = pick.kyoukyuu;
                }
                merged.push_back(r);
            }
        }
    }
    // Material and typed rows follow the unit rows in their old order, as far as there is room,
    // and keep their keys.
    for (int r = 1; r <= kBugakeHiroiRows && merged.size() < kBugakeHiroiRows; ++r)
        if (Row(r).rowKey != 0 && (Row(r).kind == kHiroiZairyou || Row(r).kind == kHiroiNyuuryoku))
            merged.push_back(Row(r));
    // Only now may the old rows go: the key lookup, KeepUserSettings and the loop above all read
    // them. The new rows are packed from row 1 without gaps.
    ClearAll();
    for (std::size_t i = 0; i < merged.size(); ++i) rows_[i] = merged[i];
    ClearUndo();
    Changed(true);
    // Shown last, when the table is already complete.
    if (missing) ShowMessage("単体の拾い出しデータに、歩掛材料マスターに\n存在しない材料コードが見つかりました");
}

void CHiroiTable::MergeFukugouRows(const FukugouHiroiRec* pickRows)
{
    // Rebuilds the whole table from the picks alone. Unlike MergeTantaiRows it carries no earlier
    // row over; these only lend their keys and, to picks taken whole, their settings. Null leaves
    // the table as it is.
    if (!pickRows) return;
    std::vector<BugakeHiroiRec> merged;
    merged.reserve(kBugakeHiroiRows);
    // The material tables are opened as the entries name them, each once for the whole merge.
    CZairyouDb tables[CZairyouDb::kTableKinds];
    int state[CZairyouDb::kTableKinds] = {};  // 0 not tried, 1 open, -1 failed
    auto table = [&](int kind) -> CZairyouDb* {
        // A kind outside the known tables yields null, the same as a table that would not open.
        if (kind < 0 || kind >= CZairyouDb::kTableKinds) return nullptr;
        // A failure is remembered as -1, so a table that cannot be opened is tried once and not
        // again for each entry.
        if (state[kind] == 0) state[kind] = tables[kind].Open(kind, 0) ? 1 : -1;
        return state[kind] == 1 ? &tables[kind] : nullptr;
    };
    // A row typed into a composition (a main-material entry with no material, key 0) is no
    // material: it is looked up nowhere and summed with nothing, and becomes a row of its own.
    // It keeps the key of the earlier row of the same texts, each earlier row taken once.
    std::vector<int> typedRows;
    for (int r = 1; r <= kBugakeHiroiRows; ++r)
        if (Row(r).rowKey != 0 && Row(r).kind == kHiroiFukugouBuhin && Row(r).sourceKey == 0)
            typedRows.push_back(r);
    auto typedRowKey = [&](const BugakeHiroiRec& made) {
        for (int& r : typedRows) {
            // 0 marks an earlier row as taken. With earlier keys 11 and 12 under the same texts,
            // the first new row gets 11, the second 12 and a third a fresh key.
            if (r == 0) continue;
            const BugakeHiroiRec& old = Row(r);
            if (std::memcmp(old.hinmei, made.hinmei, sizeof made.hinmei) == 0 &&
                std::memcmp(old.kikaku, made.kikaku, sizeof made.kikaku) == 0 &&
                std::memcmp(old.tani, made.tani, sizeof made.tani) == 0) {
                const std::int64_t key = old.rowKey;
                r = 0;
                return key;
            }
        }
        return NewRowKey();
    };
    for (int p = 0; p < kFukugouHiroiRows && merged.size() < kBugakeHiroiRows; ++p) {
        const FukugouHiroiRec& pick = pickRows[p];
        if (pick.rowKey == 0) continue;
        // A pick with direct at 0 is broken down into the main materials of its composition; any
        // other becomes a single row.
        if (pick.direct == 0) {
            for (int e = 0; e < kFukugouKouseiRows && merged.size() < kBugakeHiroiRows; ++e) {
                const FukugouKouseiRec& entry = pick.kousei[e];
                if (entry.type != kKouseiShuyouZairyou) continue;
                const std::int64_t material = entry.MaterialKey();
                // Each entry is rounded before it is summed: a material needing 0.14 in each of
                // two picks counts 0.1 + 0.1 = 0.2, not 0.28 rounded to 0.3.
                const std::int64_t quantity = FukugouEntryQuantity(entry.quantity, pick.suuryou);
                if (material == 0) {
                    BugakeHiroiRec r{};
                    r.kind = kHiroiFukugouBuhin;
                    r.sourceTable = -1;
                    CopySjisField(r.hinmei, SjisFieldText(entry.name));
                    CopySjisField(r.kikaku, SjisFieldText(entry.spec));
                    CopySjisField(r.tani, SjisFieldText(entry.unit));
                    // Needs the three texts already in place, as the earlier row is found by them.
                    r.rowKey = typedRowKey(r);
                    // Composites have no work method here, so their quantities all go to column 0,
                    // the standard one.
                    r.suuryou[0] = quantity;
                    r.uriTanka = entry.MaterialPrice();
                    r.genka = entry.MaterialCost();
                    merged.push_back(r);
                    continue;
                }
                auto same = std::find_if(merged.begin(), merged.end(), [&](const BugakeHiroiRec& r) {
                    return r.kind == kHiroiFukugouBuhin && r.sourceKey == material;
                });
                // Only the quantity is added; texts and prices stay those of the first entry that
                // named the material.
                if (same != merged.end()) {
                    same->suuryou[0] += quantity;
                    continue;
                }
                BugakeHiroiRec r{};
                r.kind = kHiroiFukugouBuhin;
                int at = 0;
                // The search is by material, so the key survives even when the material now comes
                // from another composite.
                r.rowKey = ReplacedRowKey(kHiroiFukugouBuhin, material, at);
                r.sourceKey = material;
                r.sourceTable = entry.MaterialTableKind();
                CopySjisField(r.hinmei, SjisFieldText(entry.name));
                CopySjisField(r.kikaku, SjisFieldText(entry.spec));
                CopySjisField(r.tani, SjisFieldText(entry.unit));
                r.suuryou[0] = quantity;
                r.uriTanka = entry.MaterialPrice();
                // Prices come from the composition's entry and not from the material table, which
                // adds only labour, rates, class and position below.
                r.genka = entry.MaterialCost();
                // A material no table has keeps the entry's texts and prices, without labour.
                FoundMaterial f;
                if (CZairyouDb* t = table(entry.MaterialTableKind()); t && FindMaterialIn(*t, material, f)) {
                    const ZairyouShousaiRec& m = f.material;
                    for (int k = 0; k < 7; ++k) r.bugake[k] = m.labour[k];
                    for (int k = 0; k < 8; ++k) r.ritsu[k] = m.rates[k];
                    r.zairyouKubun = m.kubun;
                    r.chuubunruiKey = m.parentKey;
                    r.riekiRitsu = f.middle.profitRate;
                    r.shiireRitsu = f.middle.purchaseRate;
                    r.masterPosition = f.position;
                }
                merged.push_back(r);
            }
        } else {
            BugakeHiroiRec r{};
            r.kind = kHiroiFukugou;
            int at = 0;
            r.rowKey = ReplacedRowKey(kHiroiFukugou, pick.rowKey, at);
            r.sourceKey = pick.rowKey;
            r.sourceTable = -1;
            std::memcpy(r.hinmei, pick.hinmei, sizeof pick.hinmei);
            std::memcpy(r.kikaku, pick.kikaku, sizeof pick.kikaku);
            std::memcpy(r.tani, pick.tani, sizeof pick.tani);
            r.suuryou[0] = pick.suuryou;
            r.uriTanka = pick.tanka;
            r.genka = pick.genka;
            // Does nothing for a pick that had no row before; its labour and rates then stay at
            // zero.
            KeepUserSettings(r, at);
            merged.push_back(r);
        }
    }
    // Waits until all rows are built, because the key lookups and KeepUserSettings read the old
    // ones.
    ClearAll();
    for (std::size_t i = 0; i < merged.size(); ++i) rows_[i] = merged[i];
    ClearUndo();
    Changed(true);
}

// ---------------------------------------------------------------------------------------------
// Price adjustment

void CHiroiTable::StartingPercents(int first, int last, std::int64_t& sale, std::int64_t& cost) const
{
    // Both stay 0 when the range holds no used row.
    sale = cost = 0;
    // Either bound at 0 or below means no selection and takes the whole table: 0 to 5 covers all
    // rows, not the first five. AdjustPrices reads its range the same way.
    if (first <= 0 || last <= 0) {
        first = 1;
        last = kBugakeHiroiRows;
    }
    for (int r = std::max(first, 1); r <= std::min(last, kBugakeHiroiRows); ++r)
        if (IsUsed(r)) {
            // The first used row speaks for the range, even if later rows carry other percentages.
            sale = Row(r).uriPercent;
            cost = Row(r).genkaPercent;
            return;
        }
}

bool CHiroiTable::AdjustPrices(std::int64_t salePercent, std::int64_t costPercent, int first, int last)
{
    if (first <= 0 || last <= 0) {
        first = 1;
        last = kBugakeHiroiRows;
    }
    bool changed = false;
    for (int r = std::max(first, 1); r <= std::min(last, kBugakeHiroiRows); ++r) {
        // Empty rows are passed over, so a range of nothing but empty rows returns false and
        // rebuilds nothing.
        if (!IsUsed(r)) continue;
        sheet_price::AdjustRow(MutableRow(r), salePercent, costPercent);
        changed = true;
    }
    if (changed) Changed(true);
    // Done even when no row was adjusted.
    ClearUndo();
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Registration

HiroiTourokuResult CHiroiTable::RegisterMaterial(int row, int tableKind, int kubun, bool majorSelected,
                                                      std::int64_t middleKey, int freeMasterRow)
{
    ClearUndo();
    if (!majorSelected || middleKey == 0) {
        ShowMessage("材料を登録する大分類と中分類を選択してください。", kTourokuCaption);
        return HiroiTourokuResult::NotSelected;
    }
    // An unused row gives the same result as a missing category, but without the message.
    if (!IsUsed(row)) return HiroiTourokuResult::NotSelected;
    std::int64_t newKey = 0;
    // The method does the writing and reports through newKey which material the row now stands
    // for. Results other than Written go back to the caller with the row unchanged.
    const HiroiTourokuResult result =
        method_->registerRow(Row(row), tableKind, kubun, middleKey, freeMasterRow, newKey);
    if (result != HiroiTourokuResult::Written) return result;
    // A key of 0 leaves the row's source link as it was.
    if (newKey != 0) {
        BugakeHiroiRec& w = MutableRow(row);
        w.sourceKey = newKey;
        w.sourceTable = tableKind;
        w.chuubunruiKey = middleKey;
        // Only the link to the material table changed, not texts, quantities or prices, so the
        // result sheet is not rebuilt.
        modified_ = true;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// From the result sheet

int CHiroiTable::SyncNameFromResult(const SekisanKekkaRec& result)
{
    if (result.kind != kKekkaZairyou) return 0;
    // The take-off key sits inside the raw bytes of `part`, and the constant less 162 is its index
    // there. SyncPricesFromResult and ImportFromFileSet use the same expression, so the three have
    // to change together.
    const int row = FindRowByKey(GetInt64(result.part + (kKekkaHiroiKey - 162)));
    if (row == 0) return 0;
    BugakeHiroiRec& r = MutableRow(row);
    CopySjisField(r.hinmei, SjisFieldText(result.name));
    CopySjisField(r.kikaku, SjisFieldText(result.kikaku));
    CopySjisField(r.tani, SjisFieldText(result.tani));
    // Set directly and not through Changed: the edit came from the result sheet, and a rebuild
    // would redo that sheet in the middle of its own edit. The two functions below do the same.
    modified_ = true;
    return row;
}

int CHiroiTable::SyncPricesFromResult(const SekisanKekkaRec& result)
{
    if (result.kind != kKekkaZairyou) return 0;
    const int row = FindRowByKey(GetInt64(result.part + (kKekkaHiroiKey - 162)));
    // 0 tells the caller that no take-off row belongs to this line; otherwise the row number comes
    // back.
    if (row == 0) return 0;
    BugakeHiroiRec& r = MutableRow(row);
    r.uriTanka = result.uriTanka;
    r.genka = result.genTanka;
    modified_ = true;
    return row;
}

int CHiroiTable::SetQuantitiesByKey(std::int64_t rowKey, const std::int64_t (&quantities)[6])
{
    const int row = FindRowByKey(rowKey);
    if (row == 0) return 0;
    // Replaces all six quantities, so the caller has to pass the unchanged ones too.
    for (int q = 0; q < 6; ++q) MutableRow(row).suuryou[q] = quantities[q];
    modified_ = true;
    return row;
}

// ---------------------------------------------------------------------------------------------
// Import

int CHiroiTable::ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    if (!directory) return 0;
    // Uses this table as the work buffer: each item is loaded over the rows and saved to the job
    // named by SetJob. What the table held before is lost, and afterwards it holds the last item
    // imported.
    CKoujiFileReader rowsFile;
    // A source whose rows file does not open has nothing to import and is not reported as a
    // failure.
    if (!rowsFile.Open(method_->hiroiFile, source)) return 1;
    CKoujiFileReader resultFile;
    // The result file is optional; without it the rows are imported with the prices they have.
    resultFile.Open(method_->kekkaFile, source);
    if (!rowsFile.LoadDirectory(directory)) return 0;

    std::vector<SekisanKekkaRec> results;
    if (resultFile.IsOpen()) results.resize(kBugakeSekisanRows);
    for (int e = 0; e < kKoujiDirEntryCount; ++e) {
        const KoujiDirEntry& entry = directory[e];
        // Free and deleted directory entries are passed over, as are those with a non-zero
        // reserved byte.
        if (entry.key == 0 || entry.deleted != 0 || entry.reserved[0] != 0 || entry.reserved[1] != 0 ||
            entry.reserved[2] != 0)
            continue;
        // The loader empties every row first and leaves the in-memory supplement zero.
        method_->loadHiroiItem(rowsFile, entry.key, rows_.data());
        for (BugakeHiroiRec& r : rows_) BoundTexts(r);
        if (resultFile.IsOpen()) {
            method_->loadKekkaItem(resultFile, entry.key, results.data());
            for (BugakeHiroiRec& r : rows_) {
                // Only a sale price of 0 is filled in from the result line with the same key: 0
                // with 1200 in the result becomes 1200, while a row at 900 keeps its price. The
                // cost is not touched.
                if (r.rowKey == 0 || r.uriTanka != 0) continue;
                for (const SekisanKekkaRec& k : results)
                    if (k.kind == kKekkaZairyou && GetInt64(k.part + (kKekkaHiroiKey - 162)) == r.rowKey) {
                        r.uriTanka = k.uriTanka;
                        break;
                    }
            }
        }
        // Both assignments have to come before Save, which returns at once for an unmodified table
        // and writes under itemKey_.
        modified_ = true;
        itemKey_ = entry.key;
        Save();
    }
    return 1;
}
