/*
 * Carries out the customer list's commands between a grid it does not own and the customer
 * database. Every command that needs the database opens its own short-lived connection and closes
 * it before the next one, because each open is exclusive. The counters and the list of deleted
 * customers live in this object and are adjusted by adding, deleting and restoring, without a
 * recount. A load starts the counters again but keeps the deleted list, and a new search condition
 * shows only after the next load.
 */
#include "customers/TokuisakiIchiran.h"

#include <algorithm>
#include <cstring>

#include "common/RowQuestion.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoValue.h"

CTokuisakiIchiran::CTokuisakiIchiran()
{
    std::memset(bunrui_, 0, sizeof bunrui_);
    std::memset(searchReading_, 0, sizeof searchReading_);
    searchBunrui_ = TokuisakiBunruiRec{};
    deleted_.reserve(10);
}

void CTokuisakiIchiran::LoadBunrui()
{
    CTokuisakiDb db;
    db.LoadBunruiTable(bunrui_);
}

void CTokuisakiIchiran::SetSearch(const std::string& cp932Reading, const TokuisakiBunruiRec& bunrui)
{
    CopySjisField(searchReading_, cp932Reading);
    searchBunrui_ = bunrui;
    TerminateSjisField(searchBunrui_.name);
    // Code 0 stands for all classes, so a name that came with it is dropped.
    if (searchBunrui_.code == 0) std::memset(searchBunrui_.name, 0, sizeof searchBunrui_.name);
}

std::string CTokuisakiIchiran::SearchReading() const
{
    return SjisFieldText(searchReading_);
}

bool CTokuisakiIchiran::Matches(const TokuisakiRec& rec) const
{
    // Compared in memory, byte for byte from the start: nothing typed reaches the database.
    const std::size_t n = std::strlen(searchReading_);
    // An empty condition lets every reading pass. Otherwise the prefix "AB" accepts "ABC", while
    // the shorter reading "A" fails at its terminator.
    if (n > 0 && std::strncmp(rec.reading, searchReading_, n) != 0) return false;
    return searchBunrui_.code == 0 || rec.bunrui == searchBunrui_.code;
}

bool CTokuisakiIchiran::LoadList(ITokuisakiRows& rows)
{
    rows.ClearRows();
    total_ = shown_ = 0;
    const int capacity = std::min(rows.RowCount(), kRows);
    CTokuisakiDb db;
    if (!db.Open(0)) return false;
    // The walk starts at the first reading that is not below the empty text.
    if (db.Seek(1, DaoValue::Text(""), 4)) {
        TokuisakiRec rec;
        while (!db.IsEOF(0)) {
            // Deleted customers do not read.
            if (db.ReadCurrent(&rec)) {
                ++total_;
                // Counting goes on when the rows are full: with 12000 live customers, no condition
                // and 10000 rows, the total is 12000 and the shown count 10000.
                if (shown_ < capacity && Matches(rec)) rows.SetRow(++shown_, rec);
            }
            db.MoveNext(0);
        }
    }
    db.Close();
    rows.SortByReading();
    return true;
}

int CTokuisakiIchiran::FirstFreeRow(const ITokuisakiRows& rows)
{
    TokuisakiRec rec;
    const int n = std::min(rows.RowCount(), kRows);
    for (int row = 1; row <= n; ++row)
        if (!rows.ReadRow(row, &rec)) return row;
    return 0;
}

// A record with code 0 comes back with the code it was given, which is why `rec` is not const.
bool CTokuisakiIchiran::Store(TokuisakiRec& rec)
{
    CTokuisakiDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.Write(&rec) == 1;
    db.Close();
    return ok;
}

int CTokuisakiIchiran::AddNew(ITokuisakiRows& rows, TokuisakiRec& rec)
{
    rec.code = 0;
    // The free row is looked for before the write, so a full grid stores nothing.
    if (FirstFreeRow(rows) == 0 || !Store(rec)) return 0;
    // Asked again: the row is the first free one at the time of the write.
    const int row = FirstFreeRow(rows);
    if (row > 0) rows.SetRow(row, rec);
    // The counters follow the list at once, not at the next start.
    ++total_;
    if (row > 0) ++shown_;
    return row;
}

std::string CTokuisakiIchiran::DeleteQuestion(const ITokuisakiRows& rows, int first, int last)
{
    TokuisakiRec rec;
    bool any = false;
    for (int row = first; row <= last && !any; ++row) any = rows.ReadRow(row, &rec);
    if (!any) return {};
    return SelectedRowsQuestion(first, last, "削除");
}

void CTokuisakiIchiran::DeleteRows(ITokuisakiRows& rows, int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, rows.RowCount());
    if (first > last) return;
    TokuisakiRec rec;
    for (int row = first; row <= last; ++row) {
        if (!rows.ReadRow(row, &rec)) continue;
        CTokuisakiDb db;
        if (!db.Open(1)) continue;
        const bool gone = db.MarkDeleted(rec.code) == 1;
        db.Close();
        // Only a customer the database really marked can be restored later.
        if (!gone) continue;
        --total_;
        --shown_;
        TokuisakiSakujoRec entry{};
        entry.code = rec.code;
        std::memcpy(entry.name, rec.name, sizeof entry.name);
        TerminateSjisField(entry.name);
        // Rows leave the grid only after the loop, so this is still the row the user saw: deleting
        // rows 3..5 records 3, 4 and 5.
        entry.row = row;
        deleted_.push_back(entry);
    }
    rows.DeleteRows(first, last);
}

void CTokuisakiIchiran::Restore(ITokuisakiRows& rows, const std::vector<bool>& marked)
{
    const auto isMarked = [&](std::size_t i) { return i < marked.size() && marked[i]; };
    // Entries come back in the order they were deleted. Customers taken together from rows 3..5
    // return at 3, then 4, then 5, and each insertion pushes down only the rows from its own
    // position on.
    for (std::size_t i = 0; i < deleted_.size(); ++i) {
        if (!isMarked(i)) continue;
        const TokuisakiSakujoRec& entry = deleted_[i];
        TokuisakiRec rec{};
        bool ok = false;
        {
            CTokuisakiDb db;
            if (db.Open(1)) {
                // The record is read again from the database because an entry keeps only code,
                // name and row.
                ok = db.Undelete(entry.code) == 1 && db.ReadByCode(entry.code, &rec) == 1 && rec.code == entry.code;
                db.Close();
            }
        }
        if (ok) ++total_;
        // A restored customer whose row lies outside the grid counts in the total but is not
        // shown.
        if (!ok || entry.row < 1 || entry.row > rows.RowCount()) continue;
        ++shown_;
        TokuisakiRec taken;
        if (rows.ReadRow(entry.row, &taken)) rows.InsertBlankRow(entry.row);
        rows.SetRow(entry.row, rec);
    }
    // Erasing from the back keeps the lower positions unchanged, so they still match `marked`.
    for (std::size_t i = deleted_.size(); i-- > 0;)
        if (isMarked(i)) deleted_.erase(deleted_.begin() + static_cast<std::ptrdiff_t>(i));
}

void CTokuisakiIchiran::KeepUnshownDays(TokuisakiRec& rec, int editedColumn)
{
    // A new customer has no stored days, and two nonzero days need no help, so neither case opens
    // the database.
    if (rec.code == 0 || (rec.closingDay != 0 && rec.paymentDay != 0)) return;
    TokuisakiRec stored{};
    {
        CTokuisakiDb db;
        if (!db.Open(0)) return;
        const bool found = db.ReadByCode(rec.code, &stored) == 1;
        db.Close();
        if (!found) return;
    }
    // If the stored closing day is 99, the grid gives 0. Editing another column puts 99 back,
    // while a 0 left by an edit of this column is kept as the user's own change.
    if (rec.closingDay == 0 && editedColumn != kClosingDayColumn) rec.closingDay = stored.closingDay;
    if (rec.paymentDay == 0 && editedColumn != kPaymentDayColumn) rec.paymentDay = stored.paymentDay;
}

bool CTokuisakiIchiran::IsSingleByteText(const char* cp932, std::size_t size)
{
    for (std::size_t i = 0; i < size && cp932[i]; ++i)
        if (IsSjisLeadByte(static_cast<unsigned char>(cp932[i]))) return false;
    return true;
}

bool CTokuisakiIchiran::MayEdit(const ITokuisakiRows& rows, int row, int column)
{
    TokuisakiRec rec;
    return column == 1 || rows.ReadRow(row, &rec);
}

TokuisakiEditResult CTokuisakiIchiran::CommitEdit(ITokuisakiRows& rows, int row, int column)
{
    TokuisakiRec rec;
    // ReadRow fills the record even when it returns false, so the name typed into a row without a
    // customer can be checked below.
    const bool hadCustomer = rows.ReadRow(row, &rec);
    if (rec.name[0] == '\0') return TokuisakiEditResult::NotWritten;
    if (column == kReadingColumn) {
        if (rec.reading[0] == '\0') return TokuisakiEditResult::NotWritten;
        if (!IsSingleByteText(rec.reading, sizeof rec.reading)) return TokuisakiEditResult::BadReading;
    }
    // Code 0 makes the write add a customer instead of changing one.
    if (!hadCustomer) rec.code = 0;
    KeepUnshownDays(rec, column);
    if (!Store(rec)) return TokuisakiEditResult::Failed;
    // Puts the new code into the row. Without it the row would still count as having no customer,
    // and the next edit would add the same one again.
    if (!hadCustomer) rows.SetRow(row, rec);
    return TokuisakiEditResult::Written;
}

bool CTokuisakiIchiran::SetBunrui(ITokuisakiRows& rows, int row, std::int32_t code)
{
    TokuisakiRec rec;
    if (!rows.ReadRow(row, &rec)) return false;
    rec.bunrui = code;
    // Write stores the whole record, not just the class, so days the grid could not show must be
    // fetched first. Column 0 matches neither day column, so both are covered.
    KeepUnshownDays(rec, 0);
    rows.SetRow(row, rec);
    return Store(rec);
}

bool CTokuisakiIchiran::SetPriceRank(ITokuisakiRows& rows, int row, std::int32_t rank)
{
    TokuisakiRec rec;
    if (!rows.ReadRow(row, &rec)) return false;
    rec.priceRank = rank;
    KeepUnshownDays(rec, 0);
    rows.SetRow(row, rec);
    return Store(rec);
}

int CTokuisakiIchiran::GetRecord(const ITokuisakiRows& rows, int row, TokuisakiRec* out)
{
    if (!out) return 0;
    // Cleared before the checks, so a caller that looks only at the code sees no customer after a
    // 0.
    out->code = 0;
    if (row < 1 || row > kRows || row > rows.RowCount()) return 0;
    TokuisakiRec rec;
    if (!rows.ReadRow(row, &rec)) return 0;
    *out = rec;
    return 1;
}

std::string CTokuisakiIchiran::BunruiName(const TokuisakiBunruiRec* table, std::int32_t code)
{
    // Code 0 is kept out of the search because empty slots carry it too and would match.
    if (table && code != 0)
        for (int i = 0; i < kTokuisakiBunruiSlots; ++i)
            if (table[i].code == code) return SjisFieldText(table[i].name);
    return "   ";
}

std::string CTokuisakiIchiran::RankText(std::int32_t rank)
{
    switch (rank) {
    case 0: return Utf8ToCp932("標   準").value();
    case 1: return Utf8ToCp932("Aランク").value();
    case 2: return Utf8ToCp932("Bランク").value();
    case 3: return Utf8ToCp932("Cランク").value();
    default: return Utf8ToCp932("？？？").value();
    }
}
