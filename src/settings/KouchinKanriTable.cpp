/*
 * Holds the labour-rate table in memory as numbered slots, key 0 meaning empty, between Load and
 * SaveTable. Load takes the master's rows or fills in default trades; the row commands then shift
 * slots and set the changed flag. Delete and Erase move records to a list from which Restore
 * brings them back, and SaveTable writes both slots and list. One record is also tracked as the
 * standard: Adopt or an edit of its row replaces it, and HandOverStandard passes it on.
 */
#include "settings/KouchinKanriTable.h"

#include <algorithm>
#include <functional>

#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "settings/HyoujunShokushu.h"
#include "settings/KouchinFile.h"

namespace {

std::string Sjis(const char* utf8)
{
    // Text that cannot be converted becomes an empty string.
    return Utf8ToCp932(utf8).value_or(std::string());
}

}  // namespace

const std::vector<const char*>& CKouchinKanriTable::DefaultTrades()
{
    static const std::vector<const char*> trades = {
        "造園工", "とび工", "石　工", "ブロック工", "電　工", "鉄筋工", "鉄骨工", "塗装工",
        "型枠工", "大　工", "左　官", "配管工", "はつり工", "防水工", "板金工", "タイル工",
        "サッシ工", "屋根葺き工", "内装工", "ガラス工", "建具工", "ダクト工", "保温工", "設備機械工",
    };
    return trades;
}

// The fixed part takes 8 bytes in CP932 (three double-byte characters and two brackets), so a name
// of at most 10 bytes gives 18 and fits the 20 available. Only longer names are cut.
std::string CKouchinKanriTable::RoumuhiName(const std::string& nameSjis)
{
    const std::string text = Sjis("労務費(") + nameSjis + ")";
    return text.substr(0, SjisFitLength(text, sizeof(KouchinRec::totalName) - 1));
}

void CKouchinKanriTable::SetStandard(const KouchinRec& rec)
{
    standard_ = rec;
    standardChanged_ = false;
}

CKouchinKanriTable::LoadResult CKouchinKanriTable::Load()
{
    slots_ = {};
    deleted_.clear();
    changed_ = false;
    CKouchinDb db;
    if (db.Open(0)) {
        const int read = ListKouchinMaster(db, slots_);
        db.Close();
        if (read > 0) return LoadResult::Listed;
        FillDefaults();
        // Marks the defaults as unsaved, so the next SaveTable writes them into the empty master.
        changed_ = true;
        return LoadResult::FilledEmpty;
    }
    // Shown, but not written on OK: the master may hold its own rows under these keys once it
    // opens again.
    FillDefaults();
    return LoadResult::FilledOpenFailed;
}

void CKouchinKanriTable::FillDefaults()
{
    slots_ = {};
    KouchinRec& ginou = At(1);
    ginou.key = CKouchinDb::kGinousha;
    CopySjisField(ginou.name, Sjis("技能者"));
    CopySjisField(ginou.totalName, Sjis("労務費（技能）"));
    KouchinRec& futsuu = At(2);
    futsuu.key = CKouchinDb::kFutsuuSagyouin;
    CopySjisField(futsuu.name, Sjis("普通作業員"));
    CopySjisField(futsuu.totalName, Sjis("労務費（普通）"));

    const RoumuKouchinPair mas = ReadRoumuKouchin();
    auto take = [](KouchinRec& to, const RoumuKouchinRec& from) {
        to.standard = from.standard;
        to.rateA = from.rateA;
        to.rateB = from.rateB;
        to.rateC = from.rateC;
        to.actual = from.actual;
        CopySjisField(to.totalName, SjisFieldText(from.totalName));
    };
    // Replaces the zero rates and the total name set above; a class the file lacks keeps them.
    if (mas.hasGinousha) take(ginou, mas.ginousha);
    if (mas.hasFutsuu) take(futsuu, mas.futsuu);

    int row = 3;
    for (const char* trade : DefaultTrades()) {
        if (row > kRows) break;
        KouchinRec& r = At(row);
        // The 24 trades take their row number as key, 3 to 26, following the two fixed keys 1 and
        // 2.
        r.key = row;
        const std::string name = Sjis(trade);
        CopySjisField(r.name, name);
        // Uses the name as it fits the field, not the full text, so both names agree.
        CopySjisField(r.totalName, RoumuhiName(SjisFieldText(r.name)));
        ++row;
    }
    for (int n = 1; n <= kRows; ++n)
        if (At(n).key != 0) At(n).row = static_cast<std::int16_t>(n);
}

const KouchinRec& CKouchinKanriTable::Slot(int row) const
{
    // Stands in for a row outside the table, which thus reads as an empty slot with key 0.
    static const KouchinRec kNone{};
    return row >= 1 && row <= kRows ? slots_[static_cast<std::size_t>(row - 1)] : kNone;
}

bool CKouchinKanriTable::CanEdit(int col, int row) const
{
    if (row < 1 || row > kRows) return false;
    // Column 1 is open in an empty slot too, which lets EditRow turn the slot into a record; the
    // other columns wait for a key.
    return col == 1 || HasKey(row);
}

void CKouchinKanriTable::FollowStandard(const KouchinRec& rec)
{
    // Key 0 means that no standard is being tracked.
    if (standard_.key == 0 || rec.key != standard_.key) return;
    standard_ = rec;
    standardChanged_ = true;
}

bool CKouchinKanriTable::EditRow(int row, const RowInput& input)
{
    if (row < 1 || row > kRows) return false;
    KouchinRec& r = At(row);
    CopySjisField(r.name, input.name);
    r.standard = input.standard;
    r.rateA = input.rateA;
    r.rateB = input.rateB;
    r.rateC = input.rateC;
    r.actual = input.actual;
    CopySjisField(r.totalName, input.totalName);
    if (r.key == 0) {
        r.key = NewKey();
        // For a new record the derived total name replaces the one from the input.
        CopySjisField(r.totalName, RoumuhiName(SjisFieldText(r.name)));
    }
    r.row = static_cast<std::int16_t>(row);
    changed_ = true;
    // Comes last, so that the standard receives the finished record with its key and row.
    FollowStandard(r);
    return true;
}

bool CKouchinKanriTable::CanInsert(int row) const
{
    if (row < 1 || row >= kRows) return false;
    for (int e = kRows; e > row; --e)
        if (!HasKey(e)) return true;
    return false;
}

bool CKouchinKanriTable::Insert(int row)
{
    if (row < 1 || row >= kRows) return false;
    // Searching from the bottom picks the lowest empty slot. With row 5 and slots 9 and 12 empty,
    // slots 5-11 become 6-12 and the gap at 9 survives at 10.
    for (int e = kRows; e > row; --e) {
        if (HasKey(e)) continue;
        // Slots row..e-1 move one down over the empty slot e.
        std::move_backward(slots_.begin() + (row - 1), slots_.begin() + (e - 1), slots_.begin() + e);
        At(row) = KouchinRec{};
        changed_ = true;
        return true;
    }
    return false;
}

bool CKouchinKanriTable::Move(int from, int to)
{
    if (from < 1 || from > kRows || to < 1 || to > kRows || from == to || !HasKey(from)) return false;
    const KouchinRec source = At(from);
    if (!HasKey(to)) {
        At(from) = KouchinRec{};
    } else if (from < to) {
        // From 2 to 5: slots 3-5 become 2-4, and slot 5 is free for the source.
        std::move(slots_.begin() + from, slots_.begin() + to, slots_.begin() + (from - 1));
    } else {
        std::move_backward(slots_.begin() + (to - 1), slots_.begin() + (from - 1), slots_.begin() + from);
    }
    // The row field is not brought up to date by shifts; SaveTable, Delete and Erase set it from
    // the slot number when they need it.
    At(to) = source;
    changed_ = true;
    return true;
}

bool CKouchinKanriTable::CanCopy(int row) const
{
    // The last slot must be empty even when the next one is free and nothing would shift.
    return row >= 1 && row < kRows && HasKey(row) && !HasKey(kRows);
}

bool CKouchinKanriTable::Copy(int row)
{
    if (!CanCopy(row)) return false;
    if (HasKey(row + 1))
        std::move_backward(slots_.begin() + row, slots_.begin() + (kRows - 1), slots_.end());
    KouchinRec copy = At(row);
    // Write finds rows by key, so with the old key the copy and its original would end up in one
    // row.
    copy.key = NewKey();
    At(row + 1) = copy;
    changed_ = true;
    return true;
}

// A trial open, closed again by the destructor. Delete and Erase leave the table untouched when it
// fails.
bool CKouchinKanriTable::MasterOpens()
{
    CKouchinDb db;
    return db.Open(0) != 0;
}

bool CKouchinKanriTable::Delete(int a, int b)
{
    if (a < 1 || b > kRows || a > b) return false;
    if (!MasterOpens()) return false;
    // Stores the highest row first, because Restore works from the back of the list. After
    // deleting 3-4, restoring both puts 3 in first and then 4, each pushing the rest down, which
    // gives the old order again.
    for (int n = b; n >= a; --n) {
        if (!HasKey(n)) continue;
        KouchinRec gone = At(n);
        gone.row = static_cast<std::int16_t>(n);
        deleted_.push_back(gone);
    }
    // With a = 3 and b = 5, slots from 6 on move up to 3 and the last three are cleared. Empty
    // slots in the block disappear too.
    std::move(slots_.begin() + b, slots_.end(), slots_.begin() + (a - 1));
    std::fill(slots_.end() - (b - a + 1), slots_.end(), KouchinRec{});
    changed_ = true;
    return true;
}

bool CKouchinKanriTable::CanErase(int a, int b) const
{
    if (a < 1 || b > kRows || a > b) return false;
    for (int n = a; n <= b; ++n)
        if (HasKey(n)) return true;
    return false;
}

bool CKouchinKanriTable::Erase(int a, int b)
{
    if (!CanErase(a, b)) return false;
    if (!MasterOpens()) return false;
    for (int n = b; n >= a; --n) {
        if (!HasKey(n)) continue;
        KouchinRec gone = At(n);
        gone.row = static_cast<std::int16_t>(n);
        deleted_.push_back(gone);
        At(n) = KouchinRec{};
    }
    changed_ = true;
    return true;
}

int CKouchinKanriTable::Restore(std::vector<int> indexes)
{
    // The last taken out first; removing from the back keeps the other indexes valid.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    // A repeated index would remove the entry that moved into its place.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    int refused = 0;
    for (int i : indexes) {
        if (i < 0 || i >= static_cast<int>(deleted_.size())) continue;
        const KouchinRec entry = deleted_[static_cast<std::size_t>(i)];
        const int r = entry.row;
        if (r >= 1 && r <= kRows) {
            if (HasKey(r)) {
                if (HasKey(kRows)) {
                    // Pushing down would drop the last row out of the table.
                    ++refused;
                    continue;
                }
                std::move_backward(slots_.begin() + (r - 1), slots_.end() - 1, slots_.end());
            }
            At(r) = entry;
            changed_ = true;
        }
        deleted_.erase(deleted_.begin() + i);
    }
    return refused;
}

bool CKouchinKanriTable::Adopt(int row)
{
    if (row < 1 || row > kRows || !HasKey(row)) return false;
    // The ordinary labourer row cannot become the standard.
    if (Slot(row).key == CKouchinDb::kFutsuuSagyouin) return false;
    standard_ = Slot(row);
    standardChanged_ = true;
    return true;
}

// Only drops the flags, so SaveTable and HandOverStandard have nothing to do; the slots, the
// deleted list and the standard keep their present content.
void CKouchinKanriTable::Discard()
{
    changed_ = false;
    standardChanged_ = false;
}

bool CKouchinKanriTable::SaveTable()
{
    if (!changed_) return true;
    CKouchinDb db;
    if (!db.Open(0)) {
        ShowMessage(kKouchinNotSavedText);
        return false;
    }
    // One transaction; a row the engine refuses is reported by Write and the rest go on. A save
    // that stored no row at all, or whose transaction did not commit, stored nothing: the
    // table stays changed for the next save.
    int tried = 0, written = 0;
    bool committed = false;
    try {
        DaoTransaction tx(db.Database());
        for (int n = 1; n <= kRows; ++n) {
            if (!HasKey(n)) continue;
            // A copy, so the row number and any key set by Write stay out of the table.
            KouchinRec rec = At(n);
            rec.row = static_cast<std::int16_t>(n);
            ++tried;
            if (db.Write(rec)) ++written;
        }
        for (const KouchinRec& gone : deleted_) {
            KouchinRec rec = gone;
            // Deleted records are not removed from the master but kept under their key with row 0.
            rec.row = 0;
            ++tried;
            if (db.Write(rec)) ++written;
        }
        tx.Commit();
        committed = true;
    } catch (const DaoException& e) {
        ShowMessage(e.Description());
    }
    db.Close();
    // If 29 of 30 rows were written, the save counts as done. An empty table with nothing deleted
    // tries no row and also succeeds once committed.
    if (!committed || (tried > 0 && written == 0)) {
        ShowMessage(kKouchinNotSavedText);
        return false;
    }
    changed_ = false;
    // The deleted records are stored by now, so Restore can no longer bring them back.
    deleted_.clear();
    return true;
}

void CKouchinKanriTable::HandOverStandard(CHyoujunShokushu& target)
{
    if (!standardChanged_) return;
    target.Set(standard_);
    // Each change is handed over once; a second call does nothing until Adopt or an edit sets the
    // flag again.
    standardChanged_ = false;
}
