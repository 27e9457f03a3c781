/*
 * Holds a job's composition as a table of fixed size in which a record's position is its row
 * number, blank rows included. Load fills the table from .KKS, commands shift or replace rows in
 * it, and Save writes the used rows back as a new file. Deleting, restoring, moving and copying
 * end with Renumber, whose number texts in turn tell FindBlockEnd how far a heading's block
 * reaches. One job item can be open as a copy of its row; its setters check the key, change the
 * copy and write it over the row. Deleted or erased rows are kept for a single Restore.
 */
#include "estimate/KoujiKousei.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "common/KoujiFile.h"
#include "common/ItemLoopFiles.h"
#include "common/MessageService.h"
#include "common/SoukatuGyou.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"

// Shared by all compositions of the process, so the keys of different jobs come from one rising
// sequence.
std::uint32_t KoujiKousei::lastKey_ = 0;

namespace {

// "上記合計の繰返し" and "可" in CP932.
constexpr char kDefaultKurikaeshiName[] = "\x8f\xe3\x8b\x4c\x8d\x87\x8c\x76\x82\xcc\x8c\x4a\x95\xd4\x82\xb5";
constexpr char kZairyouMark[] = "\x89\xc2";

std::string Text(const char* field, std::size_t size)
{
    return SjisFieldText(field, size);
}

}  // namespace

KurikaeshiBlock DefaultKurikaeshi()
{
    KurikaeshiBlock block;
    CopySjisField(block.name, kDefaultKurikaeshiName);
    return block;
}

KoujiKouseiRec NewKouseiRow(int kind, std::int32_t key, std::string_view name)
{
    KoujiKouseiRec rec;
    rec.key = key;
    rec.kind = kind;
    CopySjisField(rec.name, name);
    const std::uint8_t on = kind == kKoujiKouseiKoumoku ? 1 : 0;
    if (on) CopySjisField(rec.mark, kZairyouMark);
    std::fill(std::begin(rec.fuzoku), std::end(rec.fuzoku), on);
    rec.kurikaeshi = DefaultKurikaeshi();
    rec.soukatuSuuryou = 1;
    return rec;
}

std::string KouseiNumberText(int a, int b, int c)
{
    std::string text;
    for (int part : {a, b, c}) {
        if (part <= 0) continue;
        if (!text.empty()) text += '-';
        // The test for 0 comes before the modulo, so a part of 100 prints as 0 instead of
        // vanishing: 3, 100, 2 gives "3-0-2" and keeps its two hyphens, from which the level is
        // read.
        text += std::to_string(part % 100);
    }
    return text;
}

int KouseiLevel(const char* number, std::size_t size)
{
    return CountHyphens(SjisFieldText(number, size));
}

KouseiClock KouseiClockNow()
{
    const ClockTime t = Clock::NowUtc();
    return KouseiClock{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
}

std::uint32_t KouseiKeyFromClock(const KouseiClock& c)
{
    // Unsigned from the first step, because the products pass 32 bits and a signed overflow would
    // be undefined.
    auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    std::uint32_t k = u(c.year) * 12u + u(c.month);
    k = k * 31u + u(c.day);
    k = k * 24u + u(c.hour);
    k = k * 60u + u(c.minute);
    k = k * 60u + u(c.second);
    // Each step of the key is 10 ms. Only the low 32 bits survive, so the value rises with the
    // clock but starts again from small numbers after 2^32 steps, about 497 days; NewKoumokuKey
    // therefore can't rely on the clock alone.
    k = k * 100u + u(c.milliseconds) / 10u + 48674816u;
    return k;
}

KoujiKoumokuOptionRec ReadKoumokuOption(std::string_view fileName, int folderKind, std::int32_t key)
{
    KoujiKoumokuOptionRec rec;
    ItemFileLoan loan;
    // A job without the file gets the default options, the same answer as for an item without a
    // record.
    if (!loan.Open(KoujiFileKind::KEX, kKoujiRead, fileName, folderKind)) return rec;
    CKoujiFile& file = loan.File();
    file.SelectItem(key);
    if (!file.ReadRec64(&rec)) rec = KoujiKoumokuOptionRec{};
    loan.Close();
    return rec;
}

bool WriteKoumokuOption(std::string_view fileName, int folderKind, std::int32_t key,
                        const KoujiKoumokuOptionRec& rec)
{
    ItemFileLoan loan;
    if (!loan.Open(KoujiFileKind::KEX, kKoujiUpdate, fileName, folderKind)) return false;
    CKoujiFile& file = loan.File();
    file.SelectItem(key);
    bool ok = file.WriteRec64(&rec);
    // The commit stands left of the &&, so it runs even after a failed write; in the return below,
    // Close likewise runs whatever ok holds.
    ok = file.CommitItem() == KoujiCommitResult::Ok && ok;
    return loan.Close() && ok;
}

// The capacity is also the most rows a copy takes over for that kind. The last kind has a single
// record and no message, so a failed buffer there is passed over silently.
const std::array<KoumokuCopyKind, 10> kKoumokuCopyKinds = {{
    {static_cast<int>(KoujiFileKind::BZH), 1000, "複写のための歩掛材料テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::BKH), 50, "複写のための歩掛経費テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::BSK), 1100, "複写のための歩掛積算テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::TZH), 200, "複写のための単体材料テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::TKH), 50, "複写のための単体経費テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::TSK), 300, "複写のための単体積算テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::FZH), 500, "複写のための複合材料テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::FukugouTKH), 50, "複写のための複合経費テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::FSK), 550, "複写のための複合結果テーブルが確保できません"},
    {static_cast<int>(KoujiFileKind::FEX), 1, nullptr},
}};

// Each kind is copied on its own: read all rows of the old key into memory, then write them under
// the new key. A kind that can't be buffered or opened is skipped and the remaining ones still go
// ahead.
void CopyKoumokuData(std::string_view fileName, int folderKind, std::int32_t oldKey, std::int32_t newKey)
{
    for (const KoumokuCopyKind& k : kKoumokuCopyKinds) {
        const auto kind = static_cast<KoujiFileKind>(k.kind);
        const int size = KoujiRecordSize(kind);
        std::vector<unsigned char> buffer;
        try {
            buffer.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(k.capacity));
        } catch (const std::bad_alloc&) {
            if (k.noBufferMessage) ShowMessage(k.noBufferMessage);
            continue;
        }
        int rows = 0;
        {
            CKoujiFile in;
            if (!in.Open(kind, kKoujiRead, fileName, folderKind)) continue;
            in.SelectItem(oldKey);
            while (rows < k.capacity &&
                   in.ReadRecord(buffer.data() + static_cast<std::size_t>(rows) * size, size))
                ++rows;
            // Reading ends before the same kind of the same job is opened for update below; the
            // buffer carries the rows across.
            in.Close();
        }
        if (rows == 0) continue;
        CKoujiFile out;
        if (!out.Open(kind, kKoujiUpdate, fileName, folderKind)) continue;
        out.SelectItem(newKey);
        for (int i = 0; i < rows; ++i)
            if (!out.WriteRecord(buffer.data() + static_cast<std::size_t>(i) * size, size)) break;
        out.CommitItem();
        out.Close();
    }
}

// rows_ gets its full size here and keeps it: the commands shift records inside it and blank what
// they free, so row numbers within range can be used as indexes without further checks.
KoujiKousei::KoujiKousei() : rows_(kKoujiKouseiRows)
{
    undo_.reserve(kKoujiKouseiRows);  // once, so that deleting and restoring need no allocation
}

void KoujiKousei::SetJob(std::string fileName, int folderKind)
{
    fileName_ = std::move(fileName);
    folderKind_ = folderKind;
}

void KoujiKousei::SetRow(int row, const KoujiKouseiRec& rec)
{
    // A row out of range is ignored. The record's own rowNumber is not adjusted here and goes
    // stale when rows shift; the position in rows_ is what counts, and Save and RecordUndo fill
    // the field in afresh.
    if (!InRange(row)) return;
    rows_[static_cast<std::size_t>(row - 1)] = rec;
}

namespace {
// A stored composition row is kept when it has a key and a row number of the table; its texts
// are cut at their field widths.
bool TakeStoredRow(KoujiKouseiRec& rec)
{
    if (rec.key == 0 || rec.rowNumber < 1 || rec.rowNumber > kKoujiKouseiRows) return false;
    TerminateSjisField(rec.number);
    TerminateSjisField(rec.name);
    TerminateSjisField(rec.mark);
    TerminateSjisField(rec.kurikaeshi.name);
    TerminateSjisField(rec.kurikaeshi.unit);
    return true;
}
}  // namespace

int KoujiKousei::Load()
{
    // Cleared before the open, so a job without a file, or one that can't be opened, does not show
    // the rows of the job before it.
    std::fill(rows_.begin(), rows_.end(), KoujiKouseiRec{});
    changed_ = false;
    unreadable_ = false;
    CKoujiFile file;
    const auto unreadable = [&] {
        unreadable_ = true;
        ShowMessage(kKouseiUnreadable);
        return 0;
    };
    if (!file.Open(KoujiFileKind::KKS, kKoujiRead, fileName_, folderKind_)) {
        // A job without a composition yet has no file; anything else in its place is no empty one.
        const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::KKS, fileName_, folderKind_);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as something in the
        // file's place. A status that can't be determined is not not_found either and also blocks
        // saving.
        if (!path.empty() && std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
            return unreadable();
        return 0;
    }
    for (int i = 0; i < kKoujiKouseiRows; ++i) {
        KoujiKouseiRec rec;
        const int got = file.ReadKouseiRec(&rec);
        // Tested before the length, because a failed read also comes back short. Taken for the end
        // of the file, it would let a later Save replace the file with only the rows read so far.
        if (file.Failed()) {
            file.Close();
            return unreadable();
        }
        if (got < static_cast<int>(sizeof rec)) break;  // a short read is the end of the file
        if (!TakeStoredRow(rec)) continue;
        // The record's row number decides its place, not its position in the file; of two records
        // for one row the later stays.
        SetRow(rec.rowNumber, rec);
    }
    file.Close();
    return 1;
}

bool ReadKouseiSlots(const std::function<int(KoujiKouseiRec&)>& next, std::vector<KoujiKouseiRec>& byRow)
{
    byRow.assign(kKoujiKouseiRows, KoujiKouseiRec{});
    for (int i = 0; i < kKoujiKouseiRows; ++i) {
        KoujiKouseiRec rec;
        const int got = next(rec);
        if (got < 0) {
            // Blank slots have key 0, which MergeRows skips, so nothing gathered before the
            // failure can reach a composition.
            byRow.assign(kKoujiKouseiRows, KoujiKouseiRec{});
            return false;
        }
        if (got == 0) break;
        // Another company's file: its rows are taken and bounded as a load of the job's own.
        if (!TakeStoredRow(rec)) continue;
        byRow[static_cast<std::size_t>(rec.rowNumber - 1)] = rec;
    }
    return true;
}

int KoujiKousei::MergeRows(const std::vector<KoujiKouseiRec>& byRow)
{
    int last = kKoujiKouseiRows;
    while (last > 0 && IsEmpty(last)) --last;
    int written = 0;
    for (const KoujiKouseiRec& rec : byRow) {
        // Once the last row is in use the merge stops, even for records that would only replace a
        // row.
        if (last >= kKoujiKouseiRows) break;
        if (rec.key == 0) continue;
        // The search covers rows appended by this merge too. With keys 10, 20, 30 in rows 1 to 3,
        // an incoming 20 replaces row 2, while 40 finds no match, makes last 4 and goes there.
        // Blank rows in between hold key 0 and never match.
        int row = 1;
        while (row <= last && Row(row).key != rec.key) ++row;
        if (row > last) row = ++last;
        SetRow(row, rec);
        // The open item kept while the composition is shown is the row as it now stands.
        if (row == openRow_) open_ = rec;
        ++written;
    }
    if (written > 0) changed_ = true;
    return written;
}

int KoujiKousei::Save()
{
    // Tested first, so saving an untouched composition succeeds even when its file was unreadable;
    // only changes that can't be stored report 0.
    if (!changed_) return 1;
    if (unreadable_) return 0;
    CKoujiFile file;
    // Rewrite mode writes a new file that replaces the old one on Close: a failure keeps the old.
    if (!file.Open(KoujiFileKind::KKS, kKoujiRewrite, fileName_, folderKind_)) return 0;
    bool ok = true;
    for (int r = 1; r <= kKoujiKouseiRows && ok; ++r) {
        KoujiKouseiRec rec = Row(r);
        if (rec.kind == kKoujiKouseiEmpty || rec.key == 0) continue;
        // Blank rows are not written, and this number is what preserves the gaps: rows 1 and 5
        // give two records, and Load puts them back with 2 to 4 blank.
        rec.rowNumber = static_cast<std::int16_t>(r);
        ok = file.WriteKouseiRec(&rec);
    }
    if (!ok) {
        file.Close();  // the store keeps the old file when the write failed
        return 0;
    }
    return file.Close() ? 1 : 0;
}

int KoujiKousei::GetKoumoku(int row, KoujiKouseiRec* rec) const
{
    if (!rec || !InRange(row)) return 0;
    if (IsEmpty(row)) {
        rec->kind = kKoujiKouseiEmpty;
        return 0;
    }
    *rec = Row(row);
    return 1;
}

int KoujiKousei::FindKoumoku(std::int32_t key, int* row) const
{
    for (int r = 1; r <= kKoujiKouseiRows; ++r) {
        // Headings match as well, unlike in SelectKoumoku, so the quantity and name setters that
        // search here work on headings too. When nothing matches, *row keeps its value.
        if (!IsEmpty(r) && Row(r).key == key) {
            if (row) *row = r;
            return 1;
        }
    }
    return 0;
}

KoujiKouseiRec* KoujiKousei::SelectKoumoku(std::int32_t key)
{
    for (int r = 1; r <= kKoujiKouseiRows; ++r)
        if (Row(r).kind == kKoujiKouseiKoumoku && Row(r).key == key) return OpenRow(r);
    return nullptr;
}

KoujiKouseiRec* KoujiKousei::OpenRow(int row)
{
    if (!InRange(row) || Row(row).kind != kKoujiKouseiKoumoku) return nullptr;
    // The caller gets a pointer to this copy, not to the row: edits through it reach the table
    // only when the copy is written back, and opening another row replaces what it points to. A
    // refused call above leaves the earlier open item in place.
    open_ = Row(row);
    openRow_ = row;
    return &open_;
}

void KoujiKousei::Renumber()
{
    // a, b and c are the parts of the number, and d is how many headings the current rows lie
    // under. Large heading, small heading, two job items, small heading, job item become 1, 1-1,
    // 1-1-1, 1-1-2, 1-2, 1-2-1.
    int a = 0, b = 0, c = 0, d = 0;
    int prev = kKoujiKouseiEmpty;
    for (auto& rec : rows_) {
        // Blank rows leave prev alone, so a gap does not affect the numbering, and prev is empty
        // only for the first used row.
        if (rec.kind == kKoujiKouseiEmpty) continue;
        std::string number;
        if (rec.kind == kKoujiKouseiDai) {
            ++a;
            b = c = d = 0;
            number = KouseiNumberText(a, 0, 0);
        } else if (rec.kind == kKoujiKouseiShou) {
            if (prev == kKoujiKouseiEmpty) {
                ++a;
            } else if (prev == kKoujiKouseiDai) {
                d = 1;
                b = 1;
            } else {
                // The job items just passed lay one level deeper than their heading, so that level
                // is left first. After a large heading with direct items (1, 1-1), d drops from 1
                // to 0 and this small heading becomes 2, at the top level; after items under a
                // small heading it drops from 2 to 1 and b counts on.
                if (prev == kKoujiKouseiKoumoku && d > 0) --d;
                if (d != 0) {
                    ++b;
                } else {
                    ++a;
                    b = 0;
                }
            }
            c = 0;
            number = KouseiNumberText(a, b, 0);
        } else {
            if (prev == kKoujiKouseiEmpty) {
                ++a;
            } else {
                // Only the first job item after a heading goes a level deeper; those that follow
                // stay there and count on in the same part.
                if (prev == kKoujiKouseiDai || prev == kKoujiKouseiShou) ++d;
                if (d == 0) ++a;
                else if (d == 1) ++b;
                else ++c;
            }
            number = KouseiNumberText(a, b, c);
        }
        CopySjisField(rec.number, number);
        prev = rec.kind;
    }
}

// Gives the row just past the block, or 0 for a row that can't start one. Levels are read from the
// number texts, so these have to be current. With a heading in row 3, items in 4 and 5, row 6
// blank and a heading of the same level in 7, the result is 7; with nothing below row 5 it is 6.
int KoujiKousei::FindBlockEnd(int row) const
{
    if (row < 1 || row > kKoujiKouseiRows - 1) return 0;
    const int level = KouseiLevel(Row(row).number, sizeof Row(row).number);
    int lastDeeper = 0;
    for (int r = row + 1; r <= kKoujiKouseiRows; ++r) {
        if (IsEmpty(r)) continue;
        if (KouseiLevel(Row(r).number, sizeof Row(r).number) <= level) return r;
        lastDeeper = r;
    }
    // When the last deeper row is row 1000 the result is 1001, outside the table, which callers
    // must check before using it as a target.
    return lastDeeper ? lastDeeper + 1 : row + 1;
}

bool KoujiKousei::KeyTaken(std::int32_t key) const
{
    return std::any_of(rows_.begin(), rows_.end(),
                       [key](const KoujiKouseiRec& r) { return r.kind != kKoujiKouseiEmpty && r.key == key; });
}

std::int32_t KoujiKousei::NewKoumokuKey(const KouseiClock& clock)
{
    std::uint32_t k = KouseiKeyFromClock(clock);
    // Keys made within the same 10 ms, as when Copy runs through a block, or after the clock went
    // back count on from the last one. With last key 500 and 498 from the clock, k becomes 501, or
    // 502 if a row already holds 501. The loop below also passes over 0, which stands for no key
    // when files are loaded and saved.
    if (k <= lastKey_) k = lastKey_ + 1;
    // Never a key a row already holds (a loaded file may hold keys from a clock set ahead).
    while (k == 0 || KeyTaken(static_cast<std::int32_t>(k))) ++k;
    lastKey_ = k;
    return static_cast<std::int32_t>(k);
}

bool KoujiKousei::TypeNewKoumoku(int row, std::string_view name)
{
    if (!InRange(row) || !IsEmpty(row)) return false;
    SetRow(row, NewKouseiRow(kKoujiKouseiKoumoku, NewKoumokuKey(), name));
    changed_ = true;
    // If this row was among those erased, a later Restore would write the old record over the new
    // item.
    undo_.clear();
    return true;
}

void KoujiKousei::InsertBlankRows(int row, int count)
{
    const auto first = rows_.begin() + (row - 1);
    // Moved from the end because source and target overlap. The last count rows are overwritten,
    // so callers see to it that they are blank: InsertBlank and Copy test IsFull, and Move has
    // just freed as many with RemoveRows.
    std::move_backward(first, rows_.end() - count, rows_.end());
    std::fill(first, first + count, KoujiKouseiRec{});
}

void KoujiKousei::RemoveRows(int a, int count)
{
    const auto first = rows_.begin() + (a - 1);
    std::move(first + count, rows_.end(), first);
    std::fill(rows_.end() - count, rows_.end(), KoujiKouseiRec{});
}

bool KoujiKousei::InsertBlank(int row)
{
    if (!InRange(row) || IsFull()) return false;
    InsertBlankRows(row, 1);
    changed_ = true;
    // The undo records name rows by number, and those numbers no longer fit once the rows below
    // have shifted.
    undo_.clear();
    return true;
}

// Has to run before the rows are removed or cleared, since it copies them from the table. Mode 1
// means the rows were taken out and Restore must reopen them; 0 means they were blanked in place.
void KoujiKousei::RecordUndo(int a, int b, int mode)
{
    undo_.clear();
    undoMode_ = mode;
    std::vector<int> keys;
    for (int r = a; r <= b && static_cast<int>(undo_.size()) < kKoujiKouseiRows; ++r) {
        KoujiKouseiRec rec = Row(r);
        rec.rowNumber = static_cast<std::int16_t>(r);
        // Blank rows are recorded too, so that undoing a deletion of rows 3 to 5 opens three rows
        // again even if row 4 was empty.
        undo_.push_back(rec);
        if (rec.kind == kKoujiKouseiKoumoku) keys.push_back(std::int32_t{rec.key});
    }
    if (!keys.empty())
        CKoujiFile::MarkItemsDeleted(keys.data(), static_cast<int>(keys.size()), fileName_, folderKind_);
}

bool KoujiKousei::DeleteRows(int a, int b)
{
    if (!InRange(a) || !InRange(b) || a > b) return false;
    RecordUndo(a, b, 1);
    RemoveRows(a, b - a + 1);
    Renumber();
    changed_ = true;
    return true;
}

bool KoujiKousei::EraseRows(int a, int b)
{
    if (!InRange(a) || !InRange(b) || a > b) return false;
    RecordUndo(a, b, 0);
    std::fill(rows_.begin() + (a - 1), rows_.begin() + b, KoujiKouseiRec{});
    Renumber();
    changed_ = true;
    return true;
}

bool KoujiKousei::Restore()
{
    if (undo_.empty()) return false;
    std::vector<int> keys;
    for (const KoujiKouseiRec& rec : undo_) {
        const int row = rec.rowNumber;
        if (!InRange(row)) continue;
        // The records are in rising row order, so each insertion lands at its old place. After
        // rows 3 to 5 were deleted, old row 6 stands at 3; inserting at 3, 4 and 5 pushes it back
        // to 6.
        if (undoMode_ == 1) InsertBlankRows(row, 1);
        if (rec.kind != kKoujiKouseiEmpty) SetRow(row, rec);
        if (rec.kind == kKoujiKouseiKoumoku) keys.push_back(std::int32_t{rec.key});
    }
    if (!keys.empty())
        CKoujiFile::UnmarkItemsDeleted(keys.data(), static_cast<int>(keys.size()), fileName_, folderKind_);
    // Number texts were recomputed for the shorter or blanked table, so the returned rows and
    // those below them need new ones.
    Renumber();
    changed_ = true;
    undo_.clear();
    return true;
}

int KoujiKousei::MoveRowCount(int s) const
{
    if (s < 1 || s > kKoujiKouseiRows - 1 || IsEmpty(s)) return 0;
    if (Row(s).kind == kKoujiKouseiKoumoku) return 1;
    return FindBlockEnd(s) - s;
}

bool KoujiKousei::Move(int s, int d)
{
    const int n = MoveRowCount(s);
    if (n == 0 || !InRange(d) || d == s) return false;
    undo_.clear();
    if (Row(s).kind == kKoujiKouseiKoumoku) {
        // Onto a blank row the item simply changes places and leaves a blank behind; no other row
        // shifts.
        if (IsEmpty(d)) {
            SetRow(d, Row(s));
            ClearRow(s);
        } else {
            const KoujiKouseiRec rec = Row(s);
            // The rows between close up by one. From 2 to 5, rows 3 to 5 move up to 2 to 4; from 5
            // to 2, rows 2 to 4 move down to 3 to 5. The item then takes row d, and
            // std::move_backward is needed for the downward shift because the ranges overlap.
            if (s < d)
                std::move(rows_.begin() + s, rows_.begin() + d, rows_.begin() + (s - 1));
            else
                std::move_backward(rows_.begin() + (d - 1), rows_.begin() + (s - 1), rows_.begin() + s);
            SetRow(d, rec);
        }
    } else {
        // A target inside the block, or directly after it, would leave the block where it is.
        if (s <= d && d <= s + n) return false;
        const std::vector<KoujiKouseiRec> block(rows_.begin() + (s - 1), rows_.begin() + (s - 1 + n));
        RemoveRows(s, n);
        // Removing the block pulls a target below it up by n. With s = 2, n = 3 and d = 8, d
        // becomes 5 and the block fills rows 5 to 7, right before the row that was at 8 and is
        // there again.
        if (d > s) d -= n;
        InsertBlankRows(d, n);
        std::copy(block.begin(), block.end(), rows_.begin() + (d - 1));
    }
    Renumber();
    changed_ = true;
    return true;
}

bool KoujiKousei::Copy(int s)
{
    if (s < 1 || s > kKoujiKouseiRows - 1 || IsEmpty(s)) return false;
    // Copies go in from the end of the block on, so insertions at d never shift the source rows
    // still to be read. A block in rows 3 to 5 with a heading in 6 is copied to 6 to 8, and that
    // heading ends up in 9.
    int d = FindBlockEnd(s);
    const int n = d - s;
    bool copied = false;
    for (int i = s; i < s + n; ++i) {
        if (d > kKoujiKouseiRows) break;
        if (IsEmpty(i)) continue;
        if (!IsEmpty(d)) {
            // Without a free last row an insertion would push a used one out, so the copy stops
            // here and keeps the rows already made.
            if (IsFull()) break;
            InsertBlankRows(d, 1);
        }
        KoujiKouseiRec rec = Row(i);
        const std::int32_t oldKey = rec.key;
        rec.key = NewKoumokuKey();
        rec.soukatuSuuryou = 1;
        SetRow(d, rec);
        // Runs per job item with both keys at hand; headings get a new key but have no item data
        // to carry over.
        if (rec.kind == kKoujiKouseiKoumoku) CopyKoumokuData(fileName_, folderKind_, oldKey, rec.key);
        copied = true;
        ++d;
    }
    Renumber();
    changed_ = true;
    undo_.clear();
    return copied;
}

int KoujiKousei::AddRegistered(std::string_view name, int list)
{
    int row = 0;
    for (int r = 1; r <= kKoujiKouseiRows && !row; ++r)
        if (IsEmpty(r)) row = r;
    if (!row) return 0;
    const int kind = list == 1 ? kKoujiKouseiDai : list == 2 ? kKoujiKouseiShou : kKoujiKouseiKoumoku;
    SetRow(row, NewKouseiRow(kind, NewKoumokuKey(), name));
    // The first empty row may be a gap in the middle, and a row placed there can change the
    // numbers of those below.
    Renumber();
    changed_ = true;
    undo_.clear();
    return row;
}

bool KoujiKousei::WriteOpenBack()
{
    // Replaces the whole row with the copy, not just the field a setter changed. Callers have
    // already checked that an item is open and has the expected key.
    SetRow(openRow_, open_);
    changed_ = true;
    return true;
}

bool KoujiKousei::OnBugakeTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, std::int64_t kousuu)
{
    // Totals that arrive for an item no longer open are refused by the key, so they can't land in
    // the row of the one opened since.
    if (!openRow_ || open_.key != key) return false;
    open_.bugakeMitsumori = mitsumori;
    open_.bugakeJikkou = jikkou;
    open_.kousuu = kousuu;
    return WriteOpenBack();
}

bool KoujiKousei::OnResultTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou)
{
    if (!openRow_ || open_.key != key) return false;
    open_.resultMitsumori = mitsumori;
    open_.resultJikkou = jikkou;
    return WriteOpenBack();
}

bool KoujiKousei::StoreBugakeTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou,
                                    std::int64_t kousuu, int row)
{
    // Row and key must agree, so a row number that went stale when rows shifted changes nothing.
    // Unlike OnBugakeTotals, this needs no open item.
    if (!InRange(row) || IsEmpty(row) || Row(row).key != key) return false;
    KoujiKouseiRec& rec = rows_[static_cast<std::size_t>(row - 1)];
    rec.bugakeMitsumori = mitsumori;
    rec.bugakeJikkou = jikkou;
    rec.kousuu = kousuu;
    // The open item's copy takes them too: its next write-back would put the old ones back.
    if (openRow_ && open_.key == key) {
        open_.bugakeMitsumori = mitsumori;
        open_.bugakeJikkou = jikkou;
        open_.kousuu = kousuu;
    }
    changed_ = true;
    return true;
}

bool KoujiKousei::StoreFukugouTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, int row)
{
    if (!InRange(row) || IsEmpty(row) || Row(row).key != key) return false;
    KoujiKouseiRec& rec = rows_[static_cast<std::size_t>(row - 1)];
    rec.resultMitsumori = mitsumori;
    rec.resultJikkou = jikkou;
    if (openRow_ && open_.key == key) {
        open_.resultMitsumori = mitsumori;
        open_.resultJikkou = jikkou;
    }
    changed_ = true;
    return true;
}

bool KoujiKousei::SetKurikaeshi(std::int32_t key, const KurikaeshiBlock& block)
{
    if (!openRow_ || open_.key != key) return false;
    open_.kurikaeshi = block;
    TerminateSjisField(open_.kurikaeshi.name);
    TerminateSjisField(open_.kurikaeshi.unit);
    return WriteOpenBack();
}

bool KoujiKousei::SetFuzokuFlags(std::int32_t key, const std::uint8_t flags[7])
{
    if (!openRow_ || open_.key != key) return false;
    // The parameter is really a pointer, so the caller has to supply seven bytes; other nonzero
    // values are stored as 1.
    for (int i = 0; i < 7; ++i) open_.fuzoku[i] = flags[i] ? 1 : 0;
    return WriteOpenBack();
}

bool KoujiKousei::SetKousuuChousei(std::int32_t key, std::int64_t value)
{
    if (!openRow_ || open_.key != key) return false;
    open_.kousuuChousei = value;
    return WriteOpenBack();
}

bool KoujiKousei::SetBugakeLastRow(std::int32_t key, int n)
{
    if (!openRow_ || open_.key != key) return false;
    open_.bugakeLastRow = static_cast<std::int16_t>(n);
    return WriteOpenBack();
}

bool KoujiKousei::SetResultLastRow(std::int32_t key, int n)
{
    if (!openRow_ || open_.key != key) return false;
    open_.resultLastRow = static_cast<std::int16_t>(n);
    return WriteOpenBack();
}

bool KoujiKousei::SetSoukatuSuuryou(std::int32_t key, std::int32_t high, int quantity)
{
    // Comes down to this: high must be 0 and key must not be.
    if ((key == 0 && high == 0) || high != 0) return false;
    // Narrowed before the test, so 40000 turns into -25536 and is refused.
    const auto q = static_cast<std::int16_t>(quantity);
    if (q <= 0) return false;
    int row = 0;
    if (!FindKoumoku(key, &row)) return false;
    rows_[static_cast<std::size_t>(row - 1)].soukatuSuuryou = q;
    changed_ = true;
    return true;
}

bool KoujiKousei::SetKoumokuName(std::int32_t key, std::string_view text)
{
    int row = 0;
    if (!FindKoumoku(key, &row)) return false;
    KoujiKouseiRec& rec = rows_[static_cast<std::size_t>(row - 1)];
    const std::string number = Text(rec.number, sizeof rec.number);
    // The text may still carry the row's number in front: with number "1-2", "1-2 ABC" is stored
    // as "ABC". Only one space is dropped, and a text without the number is taken as it is.
    if (!number.empty() && text.substr(0, number.size()) == number) {
        text.remove_prefix(number.size());
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    // One byte stays free for the terminator, and the cut never splits a two-byte character. If
    // nothing is left, the old name stays.
    text = text.substr(0, SjisFitLength(text, sizeof rec.name - 1));
    if (text.empty()) return false;
    CopySjisField(rec.name, text);
    changed_ = true;
    return true;
}
