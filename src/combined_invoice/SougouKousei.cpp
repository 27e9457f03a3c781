/*
 * Holds the hundred rows of a combined invoice in memory and reads and writes them as fixed-size
 * records. LoadEstimateList offers candidate estimates; TakeIn picks a row, makes a line key and
 * copies the estimate's lines into the invoice item of that key, which ties row and item together.
 * SetInvoice has to come before loading, saving and take-ins, which use its file name or method.
 * Erasing and deleting fill the restore buffer before they touch the rows, while inserting and
 * moving empty it. Commands that change rows renumber them and set the changed flag that Save
 * tests. The open job is a separate copy of its row.
 */
#include "combined_invoice/SougouKousei.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>

#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"

namespace {

constexpr int kSeekEq = 2;
constexpr int kCustomerIndex = 2;
constexpr int kEstimateListSize = 100;

// Covers every character array of the record, because Load fills records straight from file bytes
// and SetRow accepts them from any caller.
void TerminateTexts(SougouKouseiRec& r)
{
    TerminateSjisField(r.number);
    TerminateSjisField(r.name1);
    TerminateSjisField(r.name2);
    TerminateSjisField(r.mitsumoriNo);
    TerminateSjisField(r.fileName);
    TerminateSjisField(r.bikou);
}

// The keys of the job rows among the entries; false when the table cannot be had.
bool GatherKeys(const std::vector<SougouKouseiRec>& recs, std::vector<int>& keys)
{
    try {
        keys.clear();
        keys.reserve(recs.size());
        // Headings and empty rows own no item, so they give no key. Keys are compared with 0
        // rather than tested for sign, since the cast in MakeLineKey can make them negative.
        for (const SougouKouseiRec& r : recs)
            // By value: push_back takes a reference, and the packed member may sit misaligned.
            if (const std::int32_t key = r.lineKey; r.kind == kSougouKouji && key != 0) keys.push_back(key);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Equal dates give false both ways, the strict ordering a standard sort requires.
bool DateBefore(const PackedDate& a, const PackedDate& b)
{
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

}  // namespace

// Mixed-radix count, one step per unit. For 2000-02-03 04:05:06.7 the steps give 13 months, 405
// days, 9724 hours, 583445 minutes, 35006706 seconds and finally 350067067.
std::uint32_t LineKeyFromClock(const ClockTime& t)
{
    // The sums are done unsigned, where running past 32 bits wraps by definition; signed overflow
    // would be undefined.
    auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    std::uint32_t k = (u(t.year) - 1999u) * 12u + u(t.month) - 1u;
    k = k * 31u + u(t.day) - 1u;
    k = k * 24u + u(t.hour);
    k = k * 60u + u(t.minute);
    k = k * 60u + u(t.second);
    return k * 10u + u(t.millisecond) / 100u;
}

std::int32_t MakeLineKey(const std::function<bool(std::int32_t)>& inUse)
{
    // The lock and the last key are shared by all compositions in the process, so two threads
    // cannot draw the same key.
    static std::mutex mutex;
    static std::uint32_t last = 0;
    std::lock_guard lock(mutex);
    std::uint32_t k = LineKeyFromClock(Clock::NowUtc());
    // A second call within the same tenth, or after the clock was set back, goes on from the last
    // key instead of repeating one.
    if (k <= last) k = last + 1;
    while (k == 0 || (inUse && inUse(static_cast<std::int32_t>(k)))) ++k;
    last = k;
    return static_cast<std::int32_t>(k);
}

std::vector<KoujiJouhouRec> LoadEstimateList(std::int32_t customerCode, int method)
{
    std::vector<KoujiJouhouRec> list;
    CSekisanDaityouDb db;
    if (!db.Open(0)) return list;
    // Works as a ring of 100 slots: once full, `next` is both the slot to overwrite and the oldest
    // entry. After 130 accepted estimates it stands at 30, so reading starts there.
    std::vector<KoujiJouhouRec> ring;
    std::size_t next = 0;
    if (db.Seek(CSekisanDaityouDb::kDaityou, kCustomerIndex, customerCode, kSeekEq)) {
        while (!db.IsEOF(CSekisanDaityouDb::kDaityou)) {
            SekisanDaityouRec row;
            // Ends the scan at the first row of another customer, which relies on the index
            // keeping a customer's rows together.
            if (!db.ReadDaityou(row, 0) || row.tokuisakiCode != customerCode) break;
            const std::string name = SjisFieldText(row.fileName);
            KoujiJouhouRec h;
            // Names may come from a restored archive or another company's hand-over: only a
            // valid job name reaches the file store, and a header naming another is unreadable.
            if (row.mitsumoriSakusei.year != 0 && row.keishiki == method && IsValidJobFileName(name) &&
                CKoujiFile::ReadHeader(&h, name, kKoujiFolderMitsumori)) {
                TerminateTexts(h);
                if (IsValidJobFileName(SjisFieldText(h.fileName))) {
                    // The last 100 read are kept, in reading order.
                    if (ring.size() < kEstimateListSize) ring.push_back(h);
                    else ring[next] = h;
                    next = (next + 1) % kEstimateListSize;
                }
            }
            if (!db.MoveNext(CSekisanDaityouDb::kDaityou)) break;
        }
    }
    db.Close();
    // A ring that never filled starts at slot 0; `next` stands just behind its last entry at that
    // point.
    if (ring.size() < kEstimateListSize) next = 0;
    list.reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) list.push_back(ring[(next + i) % ring.size()]);
    // The stable sort leaves estimates of the same date in the order they were read.
    std::stable_sort(list.begin(), list.end(), [](const KoujiJouhouRec& a, const KoujiJouhouRec& b) {
        return DateBefore(a.mitsumoriSakusei, b.mitsumoriSakusei);
    });
    return list;
}

SougouKousei::SougouKousei() : rows_(kSougouKouseiRows) {}

void SougouKousei::SetInvoice(std::string fileName, int method)
{
    fileName_ = std::move(fileName);
    method_ = method;
}

// State is reset before the file is opened, so a file that cannot be opened leaves an empty
// composition, not the previous invoice's rows. If two records carry the same row number, the
// later one wins.
int SougouKousei::Load()
{
    for (SougouKouseiRec& r : rows_) r = SougouKouseiRec{};
    openRow_ = 0;
    restore_.clear();
    changed_ = false;
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SKO, kKoujiRead, fileName_, kKoujiFolderSeikyuu)) return 0;
    int result = 1;
    for (int i = 0; i < kSougouKouseiRows; ++i) {
        SougouKouseiRec rec;
        if (file.ReadSougouSeikyuuRec(&rec) != static_cast<int>(sizeof rec)) {
            if (file.Failed()) result = 0;
            break;
        }
        if (!InRange(rec.rowNumber) || rec.lineKey == 0) continue;
        // Taken out first because resetting an empty record below also wipes its row number.
        const int row = rec.rowNumber;
        // An empty row is all empty, whatever its record held: nothing of it is shown or saved.
        if (rec.kind == kSougouEmpty) rec = SougouKouseiRec{};
        TerminateTexts(rec);
        rows_[static_cast<std::size_t>(row - 1)] = rec;
    }
    file.Close();
    return result;
}

bool SougouKousei::Save()
{
    if (!changed_) return true;
    CKoujiFile file;
    bool ok = file.Open(KoujiFileKind::SKO, kKoujiRewrite, fileName_, kKoujiFolderSeikyuu);
    // Empty rows are left out, so a record's position says nothing about its row: rows 1 and 3
    // become two records numbered 1 and 3. GetRow stamps that number, as the stored one may be
    // stale after a shift.
    for (int row = 1; row <= kSougouKouseiRows && ok; ++row) {
        SougouKouseiRec rec;
        GetRow(row, &rec);
        if (rec.kind == kSougouEmpty || rec.lineKey == 0) continue;
        ok = file.WriteSougouSeikyuuRec(&rec);
    }
    // A rewritten flat file replaces the old one only when the whole of it was stored.
    if (file.IsOpen()) ok = file.Close() && ok;
    if (!ok) {
        ShowMessage(kKouseiNotSaved, kProductCaption, MsgIcon::Warning);
        return false;
    }
    changed_ = false;
    return true;
}

// Leaves the changed flag alone, so the caller sets it. A row outside the range is ignored
// silently.
void SougouKousei::SetRow(int row, const SougouKouseiRec& rec)
{
    if (!InRange(row)) return;
    SougouKouseiRec r = rec;
    TerminateTexts(r);
    rows_[static_cast<std::size_t>(row - 1)] = r;
}

int SougouKousei::GetRow(int row, SougouKouseiRec* out) const
{
    if (!InRange(row) || !out) return 0;
    *out = Row(row);
    out->rowNumber = static_cast<std::int16_t>(row);
    return 1;
}

// Builds numbers of up to three parts in one pass: n, m and k count the parts, `level` is the
// depth, and `state` the last numbered kind (0 none, 1 heading, 2 sub-heading, 3 job). Heading,
// job, job, sub-heading, job, heading gives 1, 1-1, 1-2, 1-3, 1-3-1, 2. Without a heading, plain
// jobs count 1, 2, 3.
void SougouKousei::Renumber()
{
    int n = 0, m = 0, k = 0, level = 0, state = 0;
    for (SougouKouseiRec& r : rows_) {
        switch (r.kind) {
        case kSougouMidashi:
            ++n;
            m = k = level = 0;
            state = 1;
            break;
        // Directly under a heading it opens the second part at 1. After a job it takes the next
        // second part, and after another sub-heading it counts on at the current depth.
        case kSougouKomidashi:
            k = 0;
            if (state == 0) ++n;
            else if (state == 1) level = m = 1;
            else if (state == 3) level = 1, ++m;
            else if (level == 0) ++n;
            else ++m;
            state = 2;
            break;
        case kSougouKouji:
            if (state == 0) ++n;
            else {
                // The first job after a heading or sub-heading goes one level deeper; jobs that
                // follow a job stay on its level.
                if (state != 3) ++level;
                if (level == 0) ++n;
                else if (level == 1) ++m;
                else ++k;
            }
            state = 3;
            break;
        // Here `continue` goes to the next row, so an empty row neither breaks the count nor gets
        // a number.
        default: continue;
        }
        char text[16];
        // Each part is cut to two digits so that the longest text, 99-99-99, fits the nine-byte
        // field with its terminator. A count of 100 therefore shows as 0.
        int used = std::snprintf(text, sizeof text, "%d", n % 100);
        if (r.kind != kSougouMidashi && m > 0) used += std::snprintf(text + used, sizeof text - used, "-%d", m % 100);
        if (r.kind == kSougouKouji && k > 0) std::snprintf(text + used, sizeof text - used, "-%d", k % 100);
        CopySjisField(r.number, text);
    }
}

// Not a pure lookup: the first job with the key also becomes the open job. If none matches, the
// job opened before stays open.
const SougouKouseiRec* SougouKousei::FindJobByKey(std::int32_t key)
{
    for (int row = 1; row <= kSougouKouseiRows; ++row)
        if (IsJob(row) && Row(row).lineKey == key) return OpenJob(row);
    return nullptr;
}

// The pointer leads to the single copy in open_, so opening another job changes what an earlier
// pointer shows. A row that is no job leaves the current open job as it is.
const SougouKouseiRec* SougouKousei::OpenJob(int row)
{
    if (!IsJob(row)) return nullptr;
    GetRow(row, &open_);
    openRow_ = row;
    return &open_;
}

bool SougouKousei::UpdateJobTotals(const GoukeiKingakuRec& total, std::int64_t kousuu)
{
    if (!openRow_) return false;
    // The amounts lie in pairs of sale and cost: method 0 reads entries 0 and 1, any other method
    // 2 and 3.
    const int pair = method_ != 0 ? 2 : 0;
    open_.sale = total.amount[pair];
    open_.cost = total.amount[pair + 1];
    open_.kousuu = kousuu;
    SetRow(openRow_, open_);
    changed_ = true;
    return true;
}

bool SougouKousei::SetJobTaxMode(std::int32_t key, int mode)
{
    // The key check refuses a caller that still refers to a job opened earlier.
    if (!openRow_ || open_.lineKey != key) return false;
    // Both the copy and the row are set; otherwise the next UpdateJobTotals, which writes the
    // whole copy back, would bring the old mode back.
    open_.zeiMode = mode;
    rows_[static_cast<std::size_t>(openRow_ - 1)].zeiMode = mode;
    changed_ = true;
    return true;
}

// Row and open copy are matched by key separately, so an open copy of the same job follows the new
// amounts. The result tells only whether the row was changed.
bool SougouKousei::SetJobAmounts(std::int32_t key, int row, std::int64_t sale, std::int64_t cost)
{
    bool done = false;
    if (IsJob(row) && Row(row).lineKey == key) {
        SougouKouseiRec& r = rows_[static_cast<std::size_t>(row - 1)];
        r.sale = sale;
        r.cost = cost;
        changed_ = done = true;
    }
    if (openRow_ && open_.lineKey == key) {
        open_.sale = sale;
        open_.cost = cost;
    }
    return done;
}

// The search runs downward and does not wrap: with target 5 occupied, rows 6 to 100 are tried, but
// not 1 to 4.
int SougouKousei::TargetRowFor(int target) const
{
    if (target < 0 || target > kSougouKouseiRows) return 0;
    if (target >= 1 && IsEmpty(target)) return target;
    for (int row = std::max(1, target); row <= kSougouKouseiRows; ++row)
        if (IsEmpty(row)) return row;
    return 0;
}

bool SougouKousei::HoldsEstimate(std::int64_t koujiCode) const
{
    for (const SougouKouseiRec& r : rows_)
        if (r.kind == kSougouKouji && r.koujiCode == koujiCode) return true;
    return false;
}

bool SougouKousei::KeyInUse(std::int32_t key) const
{
    for (const SougouKouseiRec& r : rows_)
        if (r.kind != kSougouEmpty && r.lineKey == key) return true;
    // Keys in the restore buffer count as taken, or a restored row could come back with the key of
    // a job taken in meanwhile.
    for (const RestoreEntry& e : restore_)
        if (e.rec.kind != kSougouEmpty && e.rec.lineKey == key) return true;
    return false;
}

// Replaces whatever the row held; choosing an empty row is up to the caller.
void SougouKousei::TakeEstimate(const KoujiJouhouRec& h, int row)
{
    if (!InRange(row)) return;
    SougouKouseiRec rec;
    rec.kind = kSougouKouji;
    rec.lineKey = MakeLineKey([this](std::int32_t k) { return KeyInUse(k); });
    CopySjisField(rec.name1, SjisFieldText(h.koujiMei1));
    CopySjisField(rec.name2, SjisFieldText(h.koujiMei2));
    CopySjisField(rec.mitsumoriNo, SjisFieldText(h.mitsumoriNo));
    rec.sakusei = h.mitsumoriSakusei;
    rec.koujiCode = h.koujiCode;
    CopySjisField(rec.fileName, SjisFieldText(h.fileName));
    CopySjisField(rec.bikou, SjisFieldText(h.bikou));
    rec.zeiMode = h.zeiMode;
    rec.sale = method_ != 0 ? h.mitsumoriGoukei2 : h.mitsumoriGoukei1;
    rec.cost = method_ != 0 ? h.jikkouGoukei2 : h.jikkouGoukei1;
    // Needs the line key and file name set above, and has to run before SetRow so that the stored
    // row gets the line count and labour.
    CopyEstimateLines(rec);
    SetRow(row, rec);
    Renumber();
    changed_ = true;
}

int SougouKousei::TakeIn(const KoujiJouhouRec& estimate, int target)
{
    if (HoldsEstimate(estimate.koujiCode)) {
        ShowMessage(kKouseiAlreadyIn);
        return 0;
    }
    const int row = TargetRowFor(target);
    if (!row) return 0;
    TakeEstimate(estimate, row);
    if (row != target) restore_.clear();
    return row;
}

void SougouKousei::CopyEstimateLines(SougouKouseiRec& rec) const
{
    // Zeroed first, so a file that does not open leaves a job with no lines and no labour.
    rec.lineCount = 0;
    rec.kousuu = 0;
    CKoujiFile sei;
    if (!sei.Open(KoujiFileKind::SEI, kKoujiUpdate, fileName_, kKoujiFolderSeikyuu)) return;
    sei.SelectItem(rec.lineKey);
    // The estimate's name comes from the record, which a hand-over may have brought: the store
    // builds no path from a name that fails the job-file-name check, and the item stays empty.
    const std::string estimate = SjisFieldText(rec.fileName);
    CKoujiFile ssk;
    if (IsValidJobFileName(estimate) && ssk.Open(KoujiFileKind::SSK, kKoujiRead, estimate, kKoujiFolderMitsumori)) {
        SoukatuGyouRec line;
        std::int64_t kousuu = 0;
        int last = 0;
        // At most a record per summary row: a larger file is read no further.
        for (int read = 0; read < kSoukatuRows && ssk.ReadRaw165(&line); ++read) {
            const int n = line.rowNumber;
            if (n < 1 || n > kSoukatuRows) continue;
            TerminateSjisField(line.name);
            TerminateSjisField(line.bikou);
            if (!sei.WriteSeikyuuKoujiRec(&line)) break;
            // Item lines add up, while a kSoukatuKurikaeshi line replaces the sum so far: 10 and 5
            // give 15, a following 40 sets 40, and a further 3 makes 43.
            if (line.kind == kSoukatuKoumoku) kousuu += line.kousuu;
            if (line.kind == kSoukatuKurikaeshi) kousuu = line.kousuu;
            last = std::max(last, n);
        }
        ssk.Close();
        rec.lineCount = static_cast<std::int16_t>(last);
        rec.kousuu = kousuu;
    }
    sei.CommitItem();
    sei.Close();
}

bool SougouKousei::InsertBlank(int row)
{
    // Row 100 has to be empty because shifting down pushes its content out.
    if (!InRange(row) || !CanInsert()) return false;
    // The buffered entries remember row numbers that the shift makes wrong.
    restore_.clear();
    ShiftDown(row);
    Renumber();
    changed_ = true;
    return true;
}

// Onto an empty row the record simply changes place. Onto an occupied one the rows between close
// the gap: moving 2 to 5 puts rows 3, 4 and 5 at 2, 3 and 4. The restore buffer is emptied even
// when the move is refused.
bool SougouKousei::MoveRow(int from, int to)
{
    restore_.clear();
    if (!InRange(from) || !InRange(to) || from == to || IsEmpty(from)) return false;
    auto at = [this](int row) -> SougouKouseiRec& { return rows_[static_cast<std::size_t>(row - 1)]; };
    // Copied by value, since the shifting below overwrites the source row first.
    const SougouKouseiRec kept = at(from);
    if (IsEmpty(to)) {
        at(to) = kept;
        at(from) = SougouKouseiRec{};
    } else if (to > from) {
        for (int r = from; r < to; ++r) at(r) = at(r + 1);
        at(to) = kept;
    } else {
        for (int r = from; r > to; --r) at(r) = at(r - 1);
        at(to) = kept;
    }
    if (openRow_ == from) openRow_ = to;
    Renumber();
    changed_ = true;
    return true;
}

// True for any non-empty row, headings and sub-headings included. The range is clipped to the
// table, and an empty range gives false.
bool SougouKousei::AnyJob(int first, int last) const
{
    for (int row = std::max(1, first); row <= std::min(last, kSougouKouseiRows); ++row)
        if (!IsEmpty(row)) return true;
    return false;
}

// Replaces the previous restore buffer, so only the latest erase or delete can be undone. Callers
// clip the range first, because Row does no check, and call this while the rows still hold their
// records.
void SougouKousei::Collect(int first, int last)
{
    restore_.clear();
    std::vector<SougouKouseiRec> recs;
    std::vector<int> keys;
    bool table = true;
    try {
        for (int row = first; row <= last && restore_.size() < kSougouKouseiRows; ++row) {
            // Empty rows are recorded too, as undoing a delete has to reopen a place for each
            // removed row.
            restore_.push_back({Row(row), row});
            recs.push_back(Row(row));
        }
    } catch (const std::bad_alloc&) {
        table = false;
    }
    if (!table || !GatherKeys(recs, keys)) {
        restore_.clear();
        ShowMessage("請求項目を削除するためのテーブルを割り当てできません");
        return;
    }
    if (!keys.empty())
        CKoujiFile::MarkInvoiceItemsDeleted(keys.data(), static_cast<int>(keys.size()), fileName_);
}

bool SougouKousei::EraseRows(int first, int last)
{
    first = std::max(1, first);
    last = std::min(last, kSougouKouseiRows);
    if (first > last) return false;
    Collect(first, last);
    for (int row = first; row <= last; ++row) {
        if (openRow_ == row) openRow_ = 0;
        rows_[static_cast<std::size_t>(row - 1)] = SougouKouseiRec{};
    }
    // The other rows kept their places, so Restore writes the records back without shifting.
    pushDown_ = false;
    Renumber();
    changed_ = true;
    return true;
}

bool SougouKousei::DeleteRows(int first, int last)
{
    first = std::max(1, first);
    last = std::min(last, kSougouKouseiRows);
    if (first > last) return false;
    Collect(first, last);
    if (openRow_ >= first && openRow_ <= last) openRow_ = 0;
    else if (openRow_ > last) openRow_ -= last - first + 1;
    // Goes from the bottom up so that the numbers of the rows still to be removed stay valid.
    for (int row = last; row >= first; --row) ShiftUp(row);
    pushDown_ = true;
    Renumber();
    changed_ = true;
    return true;
}

bool SougouKousei::Restore()
{
    if (restore_.empty()) return false;
    std::vector<SougouKouseiRec> recs;
    for (const RestoreEntry& e : restore_) {
        // Entries lie in ascending row order, so each place is opened where the record stood:
        // after deleting 3 to 5, row 3 is opened first, then 4 and 5.
        if (pushDown_) ShiftDown(e.row);
        if (e.rec.kind != kSougouEmpty) rows_[static_cast<std::size_t>(e.row - 1)] = e.rec;
        recs.push_back(e.rec);
    }
    // Lifts the deleted marks that Collect set. If the key table cannot be allocated, the rows are
    // still put back and only the message tells of it.
    std::vector<int> keys;
    if (!GatherKeys(recs, keys))
        ShowMessage("請求項目を復活するための識別テーブルを割り当てできません");
    else if (!keys.empty())
        CKoujiFile::UnmarkInvoiceItemsDeleted(keys.data(), static_cast<int>(keys.size()), fileName_);
    openRow_ = 0;
    Renumber();
    changed_ = true;
    restore_.clear();
    return true;
}

// For row 100 the loop does nothing and the row is just cleared.
void SougouKousei::ShiftUp(int row)
{
    for (int r = row; r < kSougouKouseiRows; ++r) rows_[static_cast<std::size_t>(r - 1)] = Row(r + 1);
    rows_.back() = SougouKouseiRec{};
}

void SougouKousei::ShiftDown(int row)
{
    // Runs from the bottom up so that each row is copied before it is overwritten.
    for (int r = kSougouKouseiRows; r > row; --r) rows_[static_cast<std::size_t>(r - 1)] = Row(r - 1);
    rows_[static_cast<std::size_t>(row - 1)] = SougouKouseiRec{};
    // An open job at or below the new row moves down with its record; one in row 100 drops off, so
    // none is open afterwards.
    if (openRow_ >= row) openRow_ = openRow_ < kSougouKouseiRows ? openRow_ + 1 : 0;
}
