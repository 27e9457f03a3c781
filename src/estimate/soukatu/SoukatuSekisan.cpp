/*
 * Keeps a job's summary as a fixed table of rows: loads and saves it, builds it from the
 * composition, the expenses and the job's settings, edits it, and derives the printed and
 * displayed forms. BuildRows() assembles a new table in work_ while rows_ still holds the old one,
 * from which remarks and user rows are carried over. Edits go through OpenRowAt() or RemoveRow(),
 * and those that affect amounts end in TotalRows(), which recomputes the table, reports through
 * the callbacks and marks it unsaved. Edits of the repetition, the advance payment and the items
 * are also written back to their source records, so that the next build repeats them.
 */
#include "estimate/soukatu/SoukatuSekisan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "common/GoukeiKingaku.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"

namespace {

// Highest composition index asked for, and the last summary row in which the two UpdateKoumokuPair
// methods look for an item.
constexpr int kKoumokuMax = 1000;

// A text that cannot be converted gives an empty string.
std::string Sj(const char* utf8)
{
    return Utf8ToCp932(utf8).value_or(std::string());
}

// The type is read only after the kind matched, because the parameter bytes of a row mean
// something different for each kind.
bool IsGoukei(const SoukatuGyouRec& row, int subKind)
{
    return row.kind == kSoukatuGoukei && RowInt32(row, kSoukatuGoukeiType) == subKind;
}

std::string FieldText(const char* p, std::size_t n)
{
    return SjisFieldText(p, n);
}

}  // namespace

// All tables get their full length here and are indexed directly afterwards; none of them grows,
// so every insertion has to find a free row.
SoukatuSekisan::SoukatuSekisan()
    : rows_(kSoukatuRows), work_(kSoukatuRows), undo_(kSoukatuRows), print_(kSoukatuRows), detail_(kSoukatuRows)
{
}

// Returns 1 when the flag was taken and 0 for a value other than 0 or 1, which leaves the old
// flag; ApplyChokusetsu() stops on that 0.
int SoukatuSekisan::SetChokusetsuKoujihiFlag(int flag)
{
    if (flag != 0 && flag != 1) return 0;
    chokusetsu_ = flag;
    return 1;
}

// Changes only the setting, not the tax row on the sheet: the row takes the new rate when
// ApplyZeiMode() or BuildRows() next copies it. An equal rate returns early, so it does not mark
// the summary unsaved.
void SoukatuSekisan::SetZeiRate(std::int64_t rate)
{
    if (rate == Zei().rate) return;
    ZeiRef().rate = rate;
    zeiRateChanged_ = true;
    dirty_ = true;
}

// Without a job header the mode is 0.
int SoukatuSekisan::ZeiMode() const
{
    return header_ ? header_->zeiMode : 0;
}

std::string SoukatuSekisan::GoukeiCaption(int subKind, int zeiMode)
{
    return SoukatuGoukeiCaption(subKind, zeiMode);
}

// ----- files -----

bool SoukatuSekisan::Load()
{
    // Everything is cleared before the file is tried, so a job without a readable file ends with
    // an empty summary and not with the previous job's rows. The grand total stays at its initial
    // value here, since loading does not call TotalRows().
    grand_ = GoukeiKingakuRec{};
    maeukeAmount_ = 0;
    ClearSoukatuRows(rows_.data());
    bool opened = false;
    if (header_) {
        CKoujiFile file;
        const std::string name = FieldText(header_->fileName, sizeof header_->fileName);
        if (file.Open(KoujiFileKind::SSK, kKoujiRead, name, header_->side)) {
            opened = true;
            SoukatuGyouRec rec;
            while (file.ReadRaw165(&rec)) {
                const int number = rec.rowNumber;
                // The record's own number decides its place, which brings back the blank rows that
                // Save() leaves out; a number outside the table is skipped, as it would index past
                // rows_.
                if (number < 1 || number > kSoukatuRows) continue;
                TerminateSjisField(rec.name, sizeof rec.name);
                TerminateSjisField(rec.bikou, sizeof rec.bikou);
                rows_[static_cast<std::size_t>(number - 1)] = rec;
                // Kept apart from the row because ViewOf() needs the advance for the grand total's
                // profit.
                if (rec.kind == kSoukatuMaeuke) maeukeAmount_ = rec.amount[0];
            }
            file.Close();
        }
    }
    dirty_ = false;
    // Rows remembered for undo belong to the table that was just replaced.
    undoCount_ = 0;
    zeiRateChanged_ = false;
    return opened;
}

// True when nothing had to be written or everything was written; false also when there are changes
// but no header to name the file.
bool SoukatuSekisan::Save()
{
    bool ok = true;
    if (dirty_ && header_) {
        CKoujiFile file;
        const std::string name = FieldText(header_->fileName, sizeof header_->fileName);
        bool written = file.Open(KoujiFileKind::SSK, kKoujiRewrite, name, header_->side);
        if (written) {
            for (int r = 1; r <= kSoukatuRows && written; ++r) {
                SoukatuGyouRec& row = MutableRow(r);
                // Blank rows are not stored. With rows 1, 2 and 5 in use the file gets three
                // records numbered 1, 2 and 5, and Load() puts them back with the gap.
                if (row.kind == kSoukatuEmpty) continue;
                row.rowNumber = static_cast<std::int16_t>(r);
                written = file.WriteRaw165(&row);
            }
            // The write error is fetched before the system error is cleared, so that an error
            // found after Close() can only come from closing.
            std::string error = file.LastError();
            ClearLastSystemError();
            // Close() stands first in the condition so that the file is closed even after a failed
            // write.
            written = file.Close() && written;
            // A disk that took the rows may refuse them as the file is closed: that is the cause.
            if (error.empty() && LastSystemError() != 0) error = SystemErrorText(LastSystemError());
            if (!written)
                ShowMessage("工事総括のファイルに書き込めません。" + (error.empty() ? std::string() : "\n" + error),
                            kProductCaption, MsgIcon::Error);
        } else {
            ShowMessage("工事総括のファイルを開けません。", kProductCaption, MsgIcon::Error);
        }
        // After a failure the summary stays marked unsaved, so a later Save() tries again.
        if (written) dirty_ = false;
        ok = written;
    } else if (dirty_) {
        ok = false;
    }
    return ok;
}

// ----- rebuilding -----

void SoukatuSekisan::PutTotalRow(std::vector<SoukatuGyouRec>& table, int& n, int subKind) const
{
    // n is the zero-based index of the next free row and is advanced past the new one; the caller
    // must have checked that it is below kSoukatuRows.
    SoukatuGyouRec& row = table[static_cast<std::size_t>(n)];
    row = SoukatuGyouRec{};
    CopySjisField(row.name, GoukeiCaption(subKind, ZeiMode()));
    row.kind = kSoukatuGoukei;
    SetRowInt32(row, kSoukatuGoukeiType, subKind);
    ++n;
}

// Rebuilds the whole summary in a fixed order of sections, each added only while n, the number of
// rows placed so far, leaves room. The order matters because totals are placed after the rows they
// follow and the user's own rows are fitted in last, against the finished layout.
void SoukatuSekisan::BuildRows()
{
    std::fill(work_.begin(), work_.end(), SoukatuGyouRec{});
    int n = 0;
    // 1. Job items and headings of the composition, remarks carried over from the old rows.
    for (int i = 1; i <= kKoumokuMax && n < kSoukatuRows && kousei_; ++i) {
        KoujiKouseiRec item;
        // Unused composition entries are passed over without ending the loop, so gaps in the
        // composition do not cut off later items.
        if (!kousei_->GetKoumoku(i, item) || item.kind == kKoujiKouseiEmpty) continue;
        SoukatuGyouRec& row = work_[static_cast<std::size_t>(n)];
        row = SoukatuGyouRec{};
        row.kind = item.kind == kKoujiKouseiKoumoku ? kSoukatuKoumoku : kSoukatuMidashi;
        SetRowInt32(row, kSoukatuItemKey, item.key);
        SetRowInt32(row, kSoukatuItemKind, item.kind);
        const std::string number = FieldText(item.number, sizeof item.number);
        // The caption is indented by one blank per hyphen counted in the number, so a number with
        // two hyphens starts two blanks in. BuildPrintRows() and SetCaptionAndRemark() skip these
        // blanks again.
        std::string caption(static_cast<std::size_t>(CountHyphens(number)), ' ');
        caption += number + " " + FieldText(item.name, sizeof item.name);
        CopySjisField(row.name, caption);
        const std::int64_t five[5] = {item.bugakeMitsumori, item.bugakeJikkou, item.resultMitsumori,
                                      item.resultJikkou, item.kousuu};
        // A heading takes the five figures as its finished amounts, while an item keeps them as
        // per-unit figures at offsets 0, 8, 16, 24 and 32 beside its count. The update methods
        // below write to the same offsets.
        if (row.kind == kSoukatuMidashi) {
            for (int k = 0; k < 4; ++k) row.amount[k] = five[k];
            row.kousuu = five[4];
        } else {
            for (int k = 0; k < 5; ++k) SetRowInt64(row, kSoukatuPerUnit + 8 * static_cast<std::size_t>(k), five[k]);
            SetRowInt16(row, kSoukatuCount, item.soukatuSuuryou);
        }
        row.rowNumber = static_cast<std::int16_t>(n + 1);
        // All 1040 old rows are searched, so items far down keep their remarks too.
        for (const SoukatuGyouRec& old : rows_) {
            // Kind and key must both match, so a heading does not inherit the remark of an item
            // with the same key. The first match wins.
            if (old.kind == row.kind && RowInt32(old, kSoukatuItemKey) == item.key) {
                std::memcpy(row.bikou, old.bikou, sizeof row.bikou);
                row.bikou[sizeof row.bikou - 1] = '\0';
                break;
            }
        }
        ++n;
    }
    // 2. Repetition of the items.
    if (n > 0 && n < kSoukatuRows && kurikaeshi_ && kurikaeshi_->on == 1) {
        // The item subtotal goes directly above the repetition row; ApplyKurikaeshi() relies on
        // this neighbourhood when it removes the pair.
        PutTotalRow(work_, n, kGoukeiKoumokuKei);
        if (n < kSoukatuRows) {
            SoukatuGyouRec& row = work_[static_cast<std::size_t>(n++)];
            row = SoukatuGyouRec{};
            CopySjisField(row.name, FieldText(kurikaeshi_->name, sizeof kurikaeshi_->name));
            row.kind = kSoukatuKurikaeshi;
            SetRowInt32(row, kSoukatuRepeatCount, kurikaeshi_->count);
            // The unit is text inside the parameter bytes. Its constant counts from the start of
            // the record, hence the subtraction of kSoukatuParam; ViewOf() reads the same 9 bytes
            // back.
            CopySjisField(reinterpret_cast<char*>(row.param) + (kSoukatuRepeatUnit - kSoukatuParam), 9,
                          FieldText(kurikaeshi_->unit, sizeof kurikaeshi_->unit));
        }
    }
    // 3. Direct construction cost.
    if (chokusetsu_ == 1 && n > 0 && n < kSoukatuRows) PutTotalRow(work_, n, kGoukeiChokusetsu);
    // 4. Expenses; of the attributes 6 … 9 only the last row of each, after the others.
    bool anyKeihi = false;
    // Indexed directly by attribute, so 10 places are needed although only 6 to 9 are used.
    KeihiHiroiRec aside[10];
    bool hasAside[10] = {};
    // Appends one expense row without checking for room; both callers test n first.
    auto putKeihi = [&](const KeihiHiroiRec& k) {
        SoukatuGyouRec& row = work_[static_cast<std::size_t>(n++)];
        row = SoukatuGyouRec{};
        CopySjisField(row.name, FieldText(k.master.name, sizeof k.master.name));
        row.kind = kSoukatuKeihi;
        SetRowInt32(row, kSoukatuKeihiKey, static_cast<std::int32_t>(k.rowKey));
        const std::int32_t attribute = k.master.attribute;
        SetRowInt32(row, kSoukatuKeihiZokusei, attribute);
        SetRowInt32(row, kSoukatuKeihiBase, k.master.base);
        SetRowInt64(row, kSoukatuKeihiRate, k.master.rate);
        // Only attribute 1 brings its amount along, the same in all four columns; the other
        // attributes start at zero and carry base and rate for the totalling.
        if (attribute == 1)
            for (int n = 0; n < 4; ++n) row.amount[n] = k.master.amount;
        anyKeihi = true;
    };
    for (int i = 1; i <= kKeihiHiroiRows && n < kSoukatuRows && keihi_; ++i) {
        KeihiHiroiRec k;
        if (!keihi_->GetRow(i, k)) continue;
        const std::int32_t attribute = k.master.attribute;
        if (attribute >= 6 && attribute <= 9) {
            // A later row of the same attribute overwrites the earlier one. Attributes 6, 2, 7, 6
            // in the pick-up give the 2 first, then the 7, then the second 6.
            aside[attribute] = k;
            hasAside[attribute] = true;
            continue;
        }
        putKeihi(k);
    }
    for (int attribute : {7, 6, 8, 9})
        if (hasAside[attribute] && n < kSoukatuRows) putKeihi(aside[attribute]);
    // 5. … 8. Expense total, tax, advance payment, grand total.
    if (n > 0 && n < kSoukatuRows && anyKeihi) PutTotalRow(work_, n, kGoukeiKeihi);
    // The subtotal above the tax row is placed only when there are expenses. The room is tested
    // again afterwards because that subtotal may have taken the last row.
    if (n > 0 && n < kSoukatuRows && ZeiMode() == kZeiYou) {
        if (anyKeihi) PutTotalRow(work_, n, kGoukeiKei);
        if (n < kSoukatuRows) {
            SoukatuGyouRec& row = work_[static_cast<std::size_t>(n++)];
            row = SoukatuGyouRec{};
            CopySjisField(row.name, FieldText(Zei().name, sizeof Zei().name));
            row.kind = kSoukatuRitsu;
            SetRowInt64(row, kSoukatuRate, Zei().rate);
        }
    }
    if (n > 0 && n < kSoukatuRows && maeuke_ && maeuke_->amount > 0) {
        SoukatuGyouRec& row = work_[static_cast<std::size_t>(n++)];
        row = SoukatuGyouRec{};
        CopySjisField(row.name, FieldText(maeuke_->name, sizeof maeuke_->name));
        row.kind = kSoukatuMaeuke;
        // Columns 0 and 2 are the sale amounts of the two calculations that ViewOf() chooses
        // between; an advance has no cost, so 1 and 3 stay zero.
        row.amount[0] = row.amount[2] = maeuke_->amount;
    }
    if (n > 0 && n < kSoukatuRows) {
        PutTotalRow(work_, n, kGoukeiGoukei);
        // Counts one blank row after the grand total as used, so a user row that stood further
        // down is not pulled up against it.
        if (n < kSoukatuRows) work_[static_cast<std::size_t>(n++)] = SoukatuGyouRec{};
    }
    // 9. The user's comments, discounts and subtotals stay at their own row index.
    for (int i = 0; i < kSoukatuRows && n < kSoukatuRows; ++i) {
        const SoukatuGyouRec& old = rows_[static_cast<std::size_t>(i)];
        // Rows of other kinds are not copied, since the sections above have just produced them
        // afresh.
        if (!(old.kind == kSoukatuChuushaku || old.kind == kSoukatuNebiki || IsGoukei(old, kGoukeiShoukei))) continue;
        if (i < n) {
            // The old index lies inside the built rows, so the rest moves down by one. With n = 6
            // and a comment at index 2, rows 2 to 5 move to 3 to 6 and n becomes 7. Going upwards
            // through the indices keeps rows already put back in place. The shift needs one free
            // row, which the loop condition n < kSoukatuRows guarantees.
            std::copy_backward(work_.begin() + i, work_.begin() + n, work_.begin() + n + 1);
            work_[static_cast<std::size_t>(i)] = old;
            ++n;
        } else {
            work_[static_cast<std::size_t>(i)] = old;
            // Beyond the built rows nothing has to move; the gap in between stays blank and n
            // jumps behind the user's row.
            n = i + 1;
        }
    }
    // 10.
    rows_ = work_;
    SetRowNumbers();
    TotalRows();
    // The remembered rows carry row numbers of the old layout and would be put back in the wrong
    // places.
    undoCount_ = 0;
    dirty_ = true;
}

void SoukatuSekisan::SetRowNumbers()
{
    for (int r = 1; r <= kSoukatuRows; ++r) MutableRow(r).rowNumber = static_cast<std::int16_t>(r);
}

// ----- totalling -----

void SoukatuSekisan::TotalRows()
{
    // Works on rows_ in place, so the amounts in the rows are new after this call and the returned
    // totals describe the same state.
    const SoukatuTotals totals = RecomputeSummary(rows_.data(), header_ ? *header_ : KoujiJouhouRec{});
    grand_ = totals.grand;
    maeukeAmount_ = totals.advance;
    // A summary with no rows yet (a new job before its first 積算) says nothing about the tax:
    // taken as "the tax row was removed", it would turn the job's tax off before the first
    // build could place the row.
    const bool built = Built();
    // The presence of the tax row decides the job's tax mode: a row reports 1, and a missing row
    // reports 0 if the job still counts as taxed. Deleting the row by hand therefore switches the
    // tax off.
    if (totals.zeiRow) {
        if (onZeiMode) onZeiMode(1);
    } else if (ZeiMode() == kZeiYou && built) {
        if (onZeiMode) onZeiMode(0);
    }
    // Comes after the tax callback because the grand total's caption depends on the mode, which
    // the handler may just have changed.
    if (totals.lastGoukeiRow > 0)
        CopySjisField(MutableRow(totals.lastGoukeiRow).name, GoukeiCaption(kGoukeiGoukei, ZeiMode()));
    if (onTotals) onTotals(grand_);
    // Set even if no amount changed; callers that end in TotalRows() need not mark the summary
    // unsaved themselves.
    dirty_ = true;
}

// ----- accessors -----

int SoukatuSekisan::GetLastRowIndex() const
{
    // The result is a zero-based index: a last used row 12 gives 11. Zero means either that only
    // row 1 is used or that none is, which is why Built() also looks at row 1.
    for (int r = kSoukatuRows; r >= 1; --r)
        if (Row(r).kind != kSoukatuEmpty) return r - 1;
    return 0;
}

// Zero-based like GetLastRowIndex(), but over the table BuildPrintRows() fills; 0 is also the
// answer for an empty print table.
int SoukatuSekisan::GetLastPrintRowIndex() const
{
    for (int i = kSoukatuRows - 1; i >= 0; --i)
        if (print_[static_cast<std::size_t>(i)].kind != kSoukatuEmpty) return i;
    return 0;
}

// Stores the first pair of per-unit figures and the fifth one, kousuu, in the first row with this
// key. The totals are run even when no row has the key.
void SoukatuSekisan::UpdateKoumokuPair1(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou,
                                        std::int64_t kousuu)
{
    BuildIfNeverBuilt();
    for (int r = 1; r <= kKoumokuMax; ++r) {
        SoukatuGyouRec& row = MutableRow(r);
        if (row.kind != kSoukatuKoumoku || RowInt32(row, kSoukatuItemKey) != key) continue;
        SetRowInt64(row, kSoukatuPerUnit, mitsumori);
        SetRowInt64(row, kSoukatuPerUnit + 8, jikkou);
        SetRowInt64(row, kSoukatuPerUnit + 32, kousuu);
        break;
    }
    TotalRows();
}

// Stores the second pair at offsets 16 and 24 and leaves the first pair and kousuu as
// UpdateKoumokuPair1() or the build set them.
void SoukatuSekisan::UpdateKoumokuPair2(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou)
{
    BuildIfNeverBuilt();
    for (int r = 1; r <= kKoumokuMax; ++r) {
        SoukatuGyouRec& row = MutableRow(r);
        if (row.kind != kSoukatuKoumoku || RowInt32(row, kSoukatuItemKey) != key) continue;
        SetRowInt64(row, kSoukatuPerUnit + 16, mitsumori);
        SetRowInt64(row, kSoukatuPerUnit + 24, jikkou);
        break;
    }
    TotalRows();
}

bool SoukatuSekisan::Built() const
{
    return GetLastRowIndex() > 0 || Row(1).kind != kSoukatuEmpty;
}

// Without a composition nothing is built, and the calling update then finds no row to write to.
void SoukatuSekisan::BuildIfNeverBuilt()
{
    // A new job's summary has no rows until its first build: its items' totals would reach no
    // row and the job total would stay 0 while the items are entered.
    if (!Built() && kousei_) BuildRows();
}

// Refreshes figures only: it adds and removes no rows and does not trigger a first build, so items
// without a summary row are passed over.
void SoukatuSekisan::UpdateFromKoumoku()
{
    // Each item's figures go to the first item row of its key (of two items with one key, the
    // later's): the items are gathered by key first, and the rows walked once.
    std::unordered_map<std::int32_t, std::array<std::int64_t, 5>> figures;
    for (int i = 1; i <= kKoumokuMax && kousei_; ++i) {
        KoujiKouseiRec item;
        if (!kousei_->GetKoumoku(i, item) || item.kind != kKoujiKouseiKoumoku) continue;
        figures[item.key] = {item.bugakeMitsumori, item.bugakeJikkou, item.resultMitsumori, item.resultJikkou,
                             item.kousuu};
    }
    for (int r = 1; r <= kSoukatuRows && !figures.empty(); ++r) {
        SoukatuGyouRec& row = MutableRow(r);
        if (row.kind != kSoukatuKoumoku) continue;
        const auto it = figures.find(RowInt32(row, kSoukatuItemKey));
        if (it == figures.end()) continue;
        for (int k = 0; k < 5; ++k) SetRowInt64(row, kSoukatuPerUnit + 8 * static_cast<std::size_t>(k), it->second[k]);
        // Taking the key out keeps a second row of the same key unwritten and lets the loop end as
        // soon as all figures are placed.
        figures.erase(it);
    }
    TotalRows();
}

// Derives the grouped statement from rows_ without changing them: items that belong to a heading
// are added into it and moved to detail_, everything else goes to print_. A heading, two of its
// items and a total give two print rows, the heading with count 2 and the total, and two detail
// rows.
void SoukatuSekisan::BuildPrintRows()
{
    std::fill(print_.begin(), print_.end(), SoukatuGyouRec{});
    std::fill(detail_.begin(), detail_.end(), SoukatuGyouRec{});
    detailCount_ = 0;
    int group = -1;
    std::string groupNumber;
    // Folded items leave the print table, so the rows after them close up: the grouped statement
    // is paged on what it prints.
    int n = 0;
    for (int i = 0; i < kSoukatuRows; ++i) {
        const SoukatuGyouRec& row = rows_[static_cast<std::size_t>(i)];
        if (row.kind == kSoukatuEmpty) {
            // A blank row keeps its place in the printout; only folded items close up.
            ++n;
            continue;
        }
        if (row.kind == kSoukatuMidashi) {
            SoukatuGyouRec& out = print_[static_cast<std::size_t>(n)];
            out = row;
            // The heading's own amounts are dropped because its items are added up into it below;
            // otherwise they would count twice.
            for (int k = 0; k < 4; ++k) out.amount[k] = 0;
            out.kousuu = 0;
            SetRowInt16(out, kSoukatuCount, 0);
            // Remembers where the heading landed in print_, which can be higher up than its index
            // in rows_.
            group = n++;
            // The group's number: the caption up to its first blank or double-byte character.
            const std::string caption = FieldText(row.name, sizeof row.name);
            std::size_t e = 0;
            while (e < caption.size() && caption[e] != ' ' && !IsSjisLeadByte(static_cast<unsigned char>(caption[e])))
                ++e;
            // A caption that begins with a blank gives an empty number, and the items after such a
            // heading are then printed singly.
            groupNumber = caption.substr(0, e);
            continue;
        }
        if (row.kind == kSoukatuKoumoku && group >= 0 && !groupNumber.empty()) {
            const std::string caption = FieldText(row.name, sizeof row.name);
            bool hyphen = false;
            for (std::size_t j = 0; j < caption.size(); ++j) {
                // The search ends at the first double-byte character, so a hyphen later in the
                // item's name does not make it a member of the group.
                if (IsSjisLeadByte(static_cast<unsigned char>(caption[j]))) break;
                if (caption[j] == '-') {
                    hyphen = true;
                    break;
                }
            }
            const std::size_t start = caption.find_first_not_of(' ');
            // The indentation is skipped before comparing: under a heading numbered 1, the caption
            // " 1-2 ..." is compared from its second character and begins with "1", so the item is
            // folded.
            if (hyphen && start != std::string::npos && caption.compare(start, groupNumber.size(), groupNumber) == 0) {
                SoukatuGyouRec& g = print_[static_cast<std::size_t>(group)];
                for (int k = 0; k < 4; ++k) g.amount[k] += row.amount[k];
                g.kousuu += row.kousuu;
                // The heading's count field holds the number of items folded into it.
                SetRowInt16(g, kSoukatuCount, static_cast<std::int16_t>(RowInt16(g, kSoukatuCount) + 1));
                // The kind changes only with the first folded item; a heading without any stays an
                // ordinary heading with zero amounts.
                g.kind = kSoukatuFolded;
                detail_[static_cast<std::size_t>(detailCount_++)] = row;
                continue;
            }
        }
        print_[static_cast<std::size_t>(n++)] = row;
    }
}

// Turns a row into what the sheet shows, including which cells stay empty. Nothing is stored, so a
// view is valid only until the next change.
SoukatuRowView SoukatuSekisan::ViewOf(int r) const
{
    SoukatuRowView v;
    const SoukatuGyouRec& row = Row(r);
    // The amounts lie in pairs of sale and cost: k = 0 picks columns 0 and 1, k = 2 picks columns
    // 2 and 3.
    const int k = keisanFlag_ != 0 ? 2 : 0;
    // The type is read only for total rows; others get -1 so that the comparisons with total types
    // below do not hit them.
    const int sub = row.kind == kSoukatuGoukei ? RowInt32(row, kSoukatuGoukeiType) : -1;
    switch (row.kind) {
    case kSoukatuKoumoku:
        v.count = RowInt16(row, kSoukatuCount);
        v.unit = Sj("式");
        break;
    case kSoukatuKeihi:
        v.count = 1;
        v.unit = Sj("式");
        break;
    case kSoukatuKurikaeshi:
        v.count = RowInt32(row, kSoukatuRepeatCount);
        v.unit = FieldText(reinterpret_cast<const char*>(row.param) + (kSoukatuRepeatUnit - kSoukatuParam), 9);
        break;
    default: break;
    }
    switch (row.kind) {
    case kSoukatuKoumoku:
    case kSoukatuKeihi:
    case kSoukatuGoukei:
    case kSoukatuRitsu:
    case kSoukatuKurikaeshi: v.showUri = v.showGen = true; break;
    // Discounts and the advance show a sale amount but no cost.
    case kSoukatuNebiki:
    case kSoukatuMaeuke: v.showUri = true; break;
    default: break;
    }
    v.uri = row.amount[k];
    v.gen = row.amount[k + 1];
    if (row.kind == kSoukatuKoumoku || row.kind == kSoukatuKurikaeshi || sub == kGoukeiChokusetsu ||
        sub == kGoukeiGoukei) {
        std::int64_t uri = v.uri;
        // The advance is added back to the grand total before the profit is taken, as it is a
        // payment and not a loss of revenue. A total of 900 with an advance of 100 and a cost of
        // 800 gives a profit of 200 on 1000.
        if (sub == kGoukeiGoukei) uri += maeukeAmount_;
        v.showProfit = true;
        v.profit = uri - v.gen;
        // For a profit of 200 on 1000, MulDiv gives 2000 and the factor 100 makes it 200000, which
        // is 20 percent times 10000, before rounding. A sale of zero would divide by zero and
        // gives the rate 0.
        v.rate = uri == 0 ? 0 : RoundCurrency(MulDiv(v.profit, 10000, uri) * 100, 2);
    }
    if (RowShowsKousuu(row)) {
        v.showKousuu = true;
        v.kousuu = row.kousuu;
    }
    return v;
}

// ----- editing -----

bool SoukatuSekisan::CanEditCell(int col, int r) const
{
    // Column 1 is open on blank rows too, since SetCaptionAndRemark() turns such a row into a
    // comment. Columns 2 and 4 are limited to the kinds that SetCount() and SetMaeukeAmount()
    // accept.
    if (r < 1 || r > kSoukatuRows) return false;
    const int kind = Row(r).kind;
    switch (col) {
    case 1: return true;
    case 2: return kind == kSoukatuKoumoku || kind == kSoukatuKurikaeshi;
    case 4: return kind == kSoukatuMaeuke;
    case 9: return kind != kSoukatuEmpty;
    default: return false;
    }
}

// Finds the blank row an insertion at r may use up: r itself if it is blank, otherwise the lowest
// one on the sheet, so that blank rows the user left in between survive. Blank rows above r do not
// help; 0 means there is no room.
int SoukatuSekisan::RoomFor(int r) const
{
    if (r < 1 || r > kSoukatuRows) return 0;
    if (Row(r).kind == kSoukatuEmpty) return r;
    for (int e = kSoukatuRows; e > r; --e)
        if (Row(e).kind == kSoukatuEmpty) return e;
    return 0;
}

// Makes row r blank and numbers the rows anew. It neither totals nor marks the summary unsaved;
// that is left to the caller.
bool SoukatuSekisan::OpenRowAt(int r)
{
    const int e = RoomFor(r);
    if (e == 0) return false;
    // With r = 3 and the free row at 10, rows 3 to 9 move to 4 to 10. Copying backwards keeps the
    // overlapping rows from being overwritten before they are moved.
    if (e != r) std::copy_backward(rows_.begin() + (r - 1), rows_.begin() + (e - 1), rows_.begin() + e);
    MutableRow(r) = SoukatuGyouRec{};
    SetRowNumbers();
    return true;
}

// Closes the gap and leaves a blank row at the end. It keeps nothing for Restore(), and the caller
// must run the totals.
void SoukatuSekisan::RemoveRow(int r)
{
    if (r < 1 || r > kSoukatuRows) return;
    std::copy(rows_.begin() + r, rows_.end(), rows_.begin() + (r - 1));
    rows_.back() = SoukatuGyouRec{};
    SetRowNumbers();
}

// On a row that is already blank nothing moves, yet the result is true and the summary counts as
// changed.
bool SoukatuSekisan::InsertBlank(int r)
{
    if (!OpenRowAt(r)) return false;
    dirty_ = true;
    return true;
}

// The new row has no amounts until TotalRows() fills them according to its position.
bool SoukatuSekisan::InsertTotal(int r, int subKind)
{
    if (!OpenRowAt(r)) return false;
    SoukatuGyouRec& row = MutableRow(r);
    CopySjisField(row.name, GoukeiCaption(subKind, ZeiMode()));
    row.kind = kSoukatuGoukei;
    SetRowInt32(row, kSoukatuGoukeiType, subKind);
    TotalRows();
    return true;
}

bool SoukatuSekisan::InsertComment(int r, std::string_view cp932)
{
    if (!OpenRowAt(r)) return false;
    SoukatuGyouRec& row = MutableRow(r);
    CopySjisField(row.name, cp932);
    row.kind = kSoukatuChuushaku;
    // A comment carries no amount, so the totals are not run and the change has to be marked here.
    dirty_ = true;
    return true;
}

// Returns the discount types permitted at row r as bits, judged by what stands above and below it.
// After the items but with expenses still below, only the construction cost discount is possible;
// below the last expense the overall discount is, too.
int SoukatuSekisan::AllowedNebikiTypes(int r) const
{
    int keihi = 0, items = 0, zentai = 0;
    bool chokusetsuAbove = false, keihiOrGoukeiAbove = false;
    for (int i = 1; i < r && i <= kSoukatuRows; ++i) {
        const SoukatuGyouRec& row = Row(i);
        if (row.kind == kSoukatuKeihi) ++keihi;
        if (row.kind == kSoukatuKoumoku || row.kind == kSoukatuMidashi) ++items;
        if (row.kind == kSoukatuNebiki && RowInt32(row, kSoukatuNebikiType) == kNebikiZentai) ++zentai;
        if (IsGoukei(row, kGoukeiChokusetsu)) chokusetsuAbove = true;
        if (IsGoukei(row, kGoukeiKeihi) || IsGoukei(row, kGoukeiGoukei)) keihiOrGoukeiAbove = true;
    }
    int allowed = 0;
    // A construction cost discount needs an item or heading above and must come before any
    // expense, overall discount or direct cost total. The expense discount in turn needs an
    // expense above, so at most one of the two is offered.
    if (items > 0 && keihi == 0 && zentai == 0 && !chokusetsuAbove)
        allowed |= kAllowKoujihi;
    else if (keihi > 0 && zentai == 0 && !keihiOrGoukeiAbove)
        allowed |= kAllowKeihi;
    if (keihi + items > 0) {
        bool blocked = false;
        // Starts at r itself, because an insertion would push that row below the new discount. An
        // overall discount must have no items, expenses, their totals or their discounts after it.
        for (int i = std::max(r, 1); i <= kSoukatuRows && !blocked; ++i) {
            const SoukatuGyouRec& row = Row(i);
            if (row.kind == kSoukatuKoumoku || row.kind == kSoukatuMidashi || row.kind == kSoukatuKeihi ||
                IsGoukei(row, kGoukeiChokusetsu) || IsGoukei(row, kGoukeiKeihi))
                blocked = true;
            if (row.kind == kSoukatuNebiki) {
                const std::int32_t type = RowInt32(row, kSoukatuNebikiType);
                if (type == kNebikiKoujihi || type == kNebikiKeihi) blocked = true;
            }
        }
        if (!blocked) allowed |= kAllowZentai;
    }
    return allowed;
}

bool SoukatuSekisan::InsertNebiki(int r, std::string_view name, std::int32_t type, std::int32_t method,
                                  std::int64_t amount, std::int64_t rate, std::int64_t unit)
{
    if (!OpenRowAt(r)) return false;
    MakeNebikiRow(name, type, method, amount, rate, unit, MutableRow(r));
    // The numbering done by OpenRowAt() precedes the filling of the row, so the number is set
    // again afterwards.
    MutableRow(r).rowNumber = static_cast<std::int16_t>(r);
    TotalRows();
    return true;
}

// The type cannot be changed here, since it decides where the row may stand; a row that is not a
// discount is left alone.
void SoukatuSekisan::UpdateNebiki(int r, std::string_view name, std::int32_t method, std::int64_t amount,
                                  std::int64_t rate, std::int64_t unit)
{
    SoukatuGyouRec& row = MutableRow(r);
    if (row.kind != kSoukatuNebiki) return;
    CopySjisField(row.name, name);
    SetRowInt32(row, kSoukatuNebikiMethod, method);
    SetRowInt64(row, kSoukatuNebikiAmount, amount);
    SetRowInt64(row, kSoukatuNebikiRate, rate);
    SetRowInt64(row, kSoukatuNebikiUnit, unit);
    TotalRows();
}

// Returns a row number counted from 1, or 0 when there is none; a start below 1 is raised to 1.
int SoukatuSekisan::FindKind(int kind, int from) const
{
    for (int r = std::max(from, 1); r <= kSoukatuRows; ++r)
        if (Row(r).kind == kind) return r;
    return 0;
}

int SoukatuSekisan::FindGoukei(int subKind) const
{
    for (int r = 1; r <= kSoukatuRows; ++r)
        if (IsGoukei(Row(r), subKind)) return r;
    return 0;
}

int SoukatuSekisan::LastRowOf(const std::function<bool(const SoukatuGyouRec&)>& pred) const
{
    for (int r = kSoukatuRows; r >= 1; --r)
        if (pred(Row(r))) return r;
    return 0;
}

// Brings the tax row in line with the mode: updates, inserts or removes it. False is returned only
// when a row was needed and the sheet had no room for it.
bool SoukatuSekisan::ApplyZeiMode(int mode)
{
    bool ok = true;
    const int existing = FindKind(kSoukatuRitsu);
    if (mode == kZeiYou) {
        if (existing != 0) {
            SoukatuGyouRec& row = MutableRow(existing);
            CopySjisField(row.name, FieldText(Zei().name, sizeof Zei().name));
            SetRowInt64(row, kSoukatuRate, Zei().rate);
        } else {
            // The place is chosen in steps: above the last overall discount of method 3, else
            // above the advance payment, else above the grand total, else below the last row that
            // is not a comment.
            int p = LastRowOf([](const SoukatuGyouRec& row) {
                return row.kind == kSoukatuNebiki && RowInt32(row, kSoukatuNebikiType) == kNebikiZentai &&
                       RowInt32(row, kSoukatuNebikiMethod) == 3;
            });
            if (p == 0) p = FindKind(kSoukatuMaeuke);
            if (p == 0) p = FindGoukei(kGoukeiGoukei);
            if (p == 0) {
                const int last = LastRowOf([](const SoukatuGyouRec& row) {
                    return row.kind != kSoukatuEmpty && row.kind != kSoukatuChuushaku;
                });
                // A sheet with no such row yields 0: no tax row is inserted, and this does not
                // count as a failure.
                p = last == 0 ? 0 : last + 1;
            }
            if (p != 0) {
                // A blank row directly above is used instead of moving the rest. With the grand
                // total in row 9 and row 8 blank, the tax goes into row 8 and the total stays in
                // 9.
                if (p > 1 && Row(p - 1).kind == kSoukatuEmpty) --p;
                // The row number can be one past the end when the last row is in use, so it is
                // tested before OpenRowAt().
                if (p > kSoukatuRows || !OpenRowAt(p)) {
                    ShowMessage("データがいっぱいで、税を挿入できません");
                    ok = false;
                } else {
                    SoukatuGyouRec& row = MutableRow(p);
                    CopySjisField(row.name, FieldText(Zei().name, sizeof Zei().name));
                    row.kind = kSoukatuRitsu;
                    SetRowInt64(row, kSoukatuRate, Zei().rate);
                }
            }
        }
    } else if (existing != 0) {
        RemoveRow(existing);
    }
    // If the insertion failed, this finds no tax row and reports mode 0 while the job still counts
    // as taxed.
    TotalRows();
    return ok;
}

// Brings the repetition row in line with its record; an existing row is filled again where it
// stands, a new one is placed below the item subtotal.
void SoukatuSekisan::ApplyKurikaeshi()
{
    if (!kurikaeshi_) return;
    const int existing = FindKind(kSoukatuKurikaeshi);
    auto fill = [this](SoukatuGyouRec& row) {
        CopySjisField(row.name, FieldText(kurikaeshi_->name, sizeof kurikaeshi_->name));
        row.kind = kSoukatuKurikaeshi;
        SetRowInt32(row, kSoukatuRepeatCount, kurikaeshi_->count);
        char* unit = reinterpret_cast<char*>(row.param) + (kSoukatuRepeatUnit - kSoukatuParam);
        CopySjisField(unit, 9, FieldText(kurikaeshi_->unit, sizeof kurikaeshi_->unit));
    };
    if (kurikaeshi_->on != 1) {
        if (existing != 0) {
            RemoveRow(existing);
            // The lower row was removed first, so the number of the row above it is still right.
            // Only an item subtotal directly above is taken along.
            if (existing > 1 && IsGoukei(Row(existing - 1), kGoukeiKoumokuKei)) RemoveRow(existing - 1);
        }
    } else if (existing != 0) {
        fill(MutableRow(existing));
    } else {
        int kei = LastRowOf([](const SoukatuGyouRec& row) { return IsGoukei(row, kGoukeiKoumokuKei); });
        if (kei == 0) {
            const int last = LastRowOf([](const SoukatuGyouRec& row) {
                return row.kind == kSoukatuKoumoku || row.kind == kSoukatuMidashi;
            });
            // Without an item subtotal one is opened below the last item or heading, or in row 1
            // when there are none.
            kei = last + 1;
            if (kei <= kSoukatuRows && OpenRowAt(kei)) {
                SoukatuGyouRec& row = MutableRow(kei);
                CopySjisField(row.name, GoukeiCaption(kGoukeiKoumokuKei, ZeiMode()));
                row.kind = kSoukatuGoukei;
                SetRowInt32(row, kSoukatuGoukeiType, kGoukeiKoumokuKei);
            } else {
                kei = 0;
            }
        }
        if (kei != 0 && kei < kSoukatuRows && OpenRowAt(kei + 1)) fill(MutableRow(kei + 1));
    }
    TotalRows();
}

// An amount of zero or less removes the advance; any other amount updates the row or inserts one.
// The job's own record follows in both cases, so BuildRows() gives the same result.
void SoukatuSekisan::ApplyMaeukekin(std::string_view name, std::int64_t amount)
{
    const int existing = FindKind(kSoukatuMaeuke);
    if (amount <= 0) {
        if (existing == 0) return;
        RemoveRow(existing);
        if (maeuke_) maeuke_->amount = 0;
        TotalRows();
        return;
    }
    int r = existing;
    if (r == 0) {
        const int zei = FindKind(kSoukatuRitsu);
        if (zei != 0) {
            // Below the tax row if there is one; otherwise at the grand total's row, which pushes
            // the total down by one.
            r = zei + 1;
        } else if (const int goukei = FindGoukei(kGoukeiGoukei); goukei != 0) {
            r = goukei;
        } else {
            const int last = LastRowOf([](const SoukatuGyouRec& row) {
                return row.kind != kSoukatuEmpty && row.kind != kSoukatuChuushaku;
            });
            r = last + 1;
        }
        // With no room the method ends before the advance record is touched, so sheet and record
        // still agree.
        if (r > kSoukatuRows || !OpenRowAt(r)) return;
    }
    SoukatuGyouRec& row = MutableRow(r);
    CopySjisField(row.name, name);
    row.kind = kSoukatuMaeuke;
    row.amount[0] = row.amount[2] = amount;
    row.amount[1] = row.amount[3] = 0;
    if (maeuke_) {
        CopySjisField(maeuke_->name, name);
        maeuke_->amount = amount;
    }
    TotalRows();
}

// The flag is kept even when no row could be placed, and the next BuildRows() goes by it. The row
// belongs below the last item, heading or repetition, as in the build.
void SoukatuSekisan::ApplyChokusetsu(int flag)
{
    if (SetChokusetsuKoujihiFlag(flag) != 1) return;
    const int existing = FindGoukei(kGoukeiChokusetsu);
    if (flag == 1) {
        if (existing == 0) {
            const int last = LastRowOf([](const SoukatuGyouRec& row) {
                return row.kind == kSoukatuKoumoku || row.kind == kSoukatuMidashi || row.kind == kSoukatuKurikaeshi;
            });
            if (last != 0 && last < kSoukatuRows && OpenRowAt(last + 1)) {
                SoukatuGyouRec& row = MutableRow(last + 1);
                CopySjisField(row.name, GoukeiCaption(kGoukeiChokusetsu, ZeiMode()));
                row.kind = kSoukatuGoukei;
                SetRowInt32(row, kSoukatuGoukeiType, kGoukeiChokusetsu);
            }
        }
    } else if (existing != 0) {
        RemoveRow(existing);
    }
    TotalRows();
}

// Takes over a typed caption and remark, and passes a changed name on to the record the row was
// built from, since the next build would otherwise bring the old name back.
void SoukatuSekisan::SetCaptionAndRemark(int r, std::string_view caption, std::string_view remark)
{
    SoukatuGyouRec& row = MutableRow(r);
    const std::string old = FieldText(row.name, sizeof row.name);
    CopySjisField(row.name, caption);
    CopySjisField(row.bikou, remark);
    // Text typed into a blank row needs a kind, or Save() would skip the row and a rebuild would
    // drop it.
    if (row.kind == kSoukatuEmpty) row.kind = kSoukatuChuushaku;
    // Read back from the field because the copy may have shortened the text; the comparison is
    // thus between two stored forms.
    const std::string now = FieldText(row.name, sizeof row.name);
    if ((row.kind == kSoukatuKoumoku || row.kind == kSoukatuMidashi) && now != old && kousei_) {
        const std::size_t start = now.find_first_not_of(' ');
        // The indentation is removed first, since BuildRows() adds it again from the number. A
        // caption of blanks only does not rename the item.
        if (start != std::string::npos) kousei_->SetKoumokuName(RowInt32(row, kSoukatuItemKey), now.substr(start));
    }
    // The name is cut to 30 bytes by SjisFitLength() to suit the record's field of 31 with its
    // terminator.
    if (row.kind == kSoukatuKurikaeshi && kurikaeshi_)
        CopySjisField(kurikaeshi_->name, 31, now.substr(0, SjisFitLength(now, 30)));
    dirty_ = true;
}

void SoukatuSekisan::SetRemark(int r, std::string_view remark)
{
    CopySjisField(MutableRow(r).bikou, remark);
    dirty_ = true;
}

// The count is written to the row and to its source, from which BuildRows() reads it again. Rows
// other than items and the repetition are ignored without totalling.
void SoukatuSekisan::SetCount(int r, int count)
{
    SoukatuGyouRec& row = MutableRow(r);
    if (row.kind == kSoukatuKurikaeshi) {
        SetRowInt32(row, kSoukatuRepeatCount, count);
        if (kurikaeshi_) kurikaeshi_->count = count;
    } else if (row.kind == kSoukatuKoumoku) {
        // An item's count is held to 1 to 9999, which fits its 16-bit field: 0 becomes 1 and 12000
        // becomes 9999. The repetition count is 32 bits wide and taken as given.
        count = std::clamp(count, 1, 9999);
        SetRowInt16(row, kSoukatuCount, static_cast<std::int16_t>(count));
        if (kousei_) kousei_->SetSoukatuSuuryou(RowInt32(row, kSoukatuItemKey), count);
    } else {
        return;
    }
    TotalRows();
}

// An amount of 0 leaves the row on the sheet, unlike ApplyMaeukekin(); only the next build omits
// it.
void SoukatuSekisan::SetMaeukeAmount(int r, std::int64_t amount)
{
    SoukatuGyouRec& row = MutableRow(r);
    if (row.kind != kSoukatuMaeuke) return;
    row.amount[0] = row.amount[2] = amount;
    if (maeuke_) maeuke_->amount = amount;
    TotalRows();
}

// True as soon as one row from a to b is in use; a range that is empty after limiting it to the
// table gives false.
bool SoukatuSekisan::HasEmptyOrNot(int a, int b) const
{
    for (int r = std::max(a, 1); r <= std::min(b, kSoukatuRows); ++r)
        if (Row(r).kind != kSoukatuEmpty) return true;
    return false;
}

// Removes the rows and moves up what follows, keeping copies for Restore(). Only the latest
// deletion is kept, as each one starts the undo table afresh.
void SoukatuSekisan::DeleteRows(int a, int b)
{
    a = std::max(a, 1);
    b = std::min(b, kSoukatuRows);
    if (a > b) return;
    undoCount_ = 0;
    for (int r = a; r <= b; ++r) {
        SoukatuGyouRec row = Row(r);
        row.rowNumber = static_cast<std::int16_t>(r);
        // The sources are switched off as well, otherwise the next build would bring the deleted
        // row back.
        if (row.kind == kSoukatuMaeuke && maeuke_) maeuke_->amount = 0;
        if (row.kind == kSoukatuKurikaeshi && kurikaeshi_) kurikaeshi_->on = 0;
        undo_[static_cast<std::size_t>(undoCount_++)] = row;
    }
    const int count = b - a + 1;
    // Deleting rows 3 to 5 moves row 6 and those after it to 3 onwards and leaves three blank rows
    // at the end.
    std::copy(rows_.begin() + b, rows_.end(), rows_.begin() + (a - 1));
    std::fill(rows_.end() - count, rows_.end(), SoukatuGyouRec{});
    SetRowNumbers();
    // Mode 1 tells Restore() that the rows below moved up and must be moved down again.
    undoMode_ = 1;
    TotalRows();
}

// Blanks the rows where they stand, so nothing moves; mode 0 makes Restore() write them back
// without opening a gap.
void SoukatuSekisan::ClearRows(int a, int b)
{
    a = std::max(a, 1);
    b = std::min(b, kSoukatuRows);
    if (a > b) return;
    undoCount_ = 0;
    for (int r = a; r <= b; ++r) {
        SoukatuGyouRec& row = MutableRow(r);
        SoukatuGyouRec copy = row;
        copy.rowNumber = static_cast<std::int16_t>(r);
        if (copy.kind == kSoukatuMaeuke && maeuke_) maeuke_->amount = 0;
        if (copy.kind == kSoukatuKurikaeshi && kurikaeshi_) kurikaeshi_->on = 0;
        undo_[static_cast<std::size_t>(undoCount_++)] = copy;
        // Only the kind is reset; the other fields keep their old contents, and the row counts as
        // blank by its kind alone.
        row.kind = kSoukatuEmpty;
    }
    undoMode_ = 0;
    TotalRows();
}

// Puts back the rows of the last deletion or clearing, once; false when there is nothing to put
// back.
bool SoukatuSekisan::Restore()
{
    if (undoCount_ <= 0) return false;
    // The rows were stored in ascending order without gaps, so the first number and the count
    // describe the whole block to be opened.
    const int first = undo_[0].rowNumber;
    if (undoMode_ == 1 && first >= 1) {
        // What moves past the end are the empty rows the delete left at the bottom.
        std::copy_backward(rows_.begin() + (first - 1), rows_.end() - undoCount_, rows_.end());
    }
    for (int i = 0; i < undoCount_; ++i) {
        const SoukatuGyouRec& row = undo_[static_cast<std::size_t>(i)];
        const int r = row.rowNumber;
        if (r < 1 || r > kSoukatuRows) continue;
        MutableRow(r) = row;
        // Reverses what the deletion did to the sources, so that the restored row also survives
        // the next build.
        if (row.kind == kSoukatuMaeuke && maeuke_) {
            CopySjisField(maeuke_->name, FieldText(row.name, sizeof row.name));
            maeuke_->amount = row.amount[0];
        }
        if (row.kind == kSoukatuKurikaeshi && kurikaeshi_) kurikaeshi_->on = 1;
    }
    SetRowNumbers();
    undoCount_ = 0;
    TotalRows();
    return true;
}
