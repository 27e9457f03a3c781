/*
 * Keeps the two halves of an estimate job in step: its row in the ledger database and its files on
 * disk, tied together by the row's key and file name. A new job passes through
 * PrepareNewJobHeader, FinishNewJobHeader, MakeNewJobRow and CreateJob in that order, since each
 * fills fields the next one reads. Rewriting and copying a job run inside a CKoujiUnit, which can
 * put back both row and files. A side has a job when its creation year is not 0, and the number
 * search and the deletion both rest on that. Text stays in CP932 until it is compared or shown.
 */
#include "ledger/KoujiSousa.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "ledger/KoujiUnit.h"
#include "common/NumberText.h"
#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"
#include "platform/SystemError.h"
#include "settings/HasuuSettei.h"
#include "settings/HyoujunShokushu.h"
#include "settings/ZeiSettei.h"

namespace {

constexpr const char* kCopyFailed = "工事情報のコピーに失敗しました!";
constexpr const char* kHeaderNotWritten = "工事情報ファイルの作成/書込でエラーしました";

// `what` failed as its unit refused or could not keep it, with the cause when one is known.
std::string UnitFailedText(const char* what, const CKoujiUnit& unit)
{
    std::string text = what;
    // The unit's own reason comes first; the system error is asked only when the unit gave none,
    // and an error code of 0 adds no second line.
    if (!unit.RefusedBecause().empty()) text += "\n" + unit.RefusedBecause();
    else if (const int err = LastSystemError()) text += "\n" + SystemErrorText(err);
    return text;
}

template <std::size_t N, std::size_t M>
void CopyField(char (&to)[N], const char (&from)[M])
{
    // The whole source array is copied, so the target must be at least as large; a smaller one
    // stops the build instead of overrunning the record.
    static_assert(N >= M);
    // Zeroing first leaves no old bytes behind a shorter source.
    std::memset(to, 0, N);
    std::memcpy(to, from, M);
    // The last byte is given up to the terminator: when both arrays have the same size and the
    // source fills its own completely, its final byte is dropped.
    to[N - 1] = '\0';
}

// The side's two dates from the header into the row (a combined invoice keeps its dates in the
// header's invoice fields); the other invoice side's dates are cleared for a new row only.
void SideDatesToRow(const KoujiJouhouRec& h, SekisanDaityouRec& row, bool clearOther)
{
    switch (h.side) {
    case kKoujiSideMitsumori:
        row.mitsumoriSakusei = h.mitsumoriSakusei;
        row.mitsumoriInsatsu = h.mitsumoriInsatsu;
        break;
    case kKoujiSideSeikyuu:
        row.seikyuuSakusei = h.seikyuuSakusei;
        row.seikyuuInsatsu = h.seikyuuInsatsu;
        if (clearOther) {
            ClearPackedDate(row.sougouSakusei);
            ClearPackedDate(row.sougouInsatsu);
        }
        break;
    // Every side other than quotation and invoice lands here, so the header's invoice dates go to
    // the row's combined-invoice dates.
    default:
        row.sougouSakusei = h.seikyuuSakusei;
        row.sougouInsatsu = h.seikyuuInsatsu;
        if (clearOther) {
            ClearPackedDate(row.seikyuuSakusei);
            ClearPackedDate(row.seikyuuInsatsu);
        }
        break;
    }
}

}  // namespace

void MakeJobHeaderDefaults(KoujiJouhouRec& header)
{
    std::memset(static_cast<void*>(&header), 0, sizeof header);
    // Exactly the field's size is copied, with no terminator added, so the version constant must
    // be at least that long.
    std::memcpy(header.version, kKoujiJouhouVersion, sizeof header.version);
}

// The rank is settled before the labour rates because it picks among them. A header made here has
// no file name, creation date, tax mode or rounding yet; FinishNewJobHeader adds those.
NewJobStart PrepareNewJobHeader(const CKanriBangouFile& numbers, int kind, int year, const HikidashiRec& drawer)
{
    NewJobStart start;
    KoujiJouhouRec& h = start.header;
    MakeJobHeaderDefaults(h);
    // Both invoice kinds draw from the same number series, 1, and share the header's invoice
    // number field.
    const std::string number = numbers.MakeNextNumber(kind == kIchiranMitsumori ? 0 : 1);
    char* target = kind == kIchiranMitsumori ? h.mitsumoriNo : h.seikyuuNo;
    // At most 12 bytes are taken, so a 15-byte number would lose its last 3. The header was zeroed
    // above, so a shorter number is followed by zeros and an empty one leaves the field blank.
    std::memcpy(target, number.data(), std::min<std::size_t>(number.size(), 12));
    h.nendo = year;
    h.side = kind;

    // Rank 0 means no customer rank: it stays so for other drawers, and when the customer database
    // cannot be opened or has no such customer.
    int rank = 0;
    if (drawer.type == kHikidashiTokuisaki) {
        h.tokuisakiCode = drawer.tokuisakiCode;
        CTokuisakiDb db;
        if (db.Open(0)) {
            TokuisakiRec r{};
            if (db.ReadByCode(drawer.tokuisakiCode, &r) == 1) rank = r.priceRank;
            db.Close();
        }
        start.tokuisakiButtons = 0;
    }
    h.tankaRank = static_cast<std::int16_t>(rank);
    h.genkaRank = static_cast<std::int16_t>(rank);
    h.tokuisakiRank = rank;
    const CHyoujunShokushu& trade = HyoujunShokushu();
    if (trade.IsSet()) {
        const KouchinRec t = trade.Record();
        CopyField(h.ginou.shokushu, t.name);
        // Ranks 1, 2 and 3 take rates A, B and C; anything else takes the standard rate. A
        // customer of rank 2 gets rateB, a job outside a customer drawer gets t.standard.
        h.ginou.mitsumoriKouchin = rank == 1 ? t.rateA : rank == 2 ? t.rateB : rank == 3 ? t.rateC : t.standard;
        h.ginou.jikkouKouchin = t.actual;
    }
    return start;
}

// Reads header.side, so the side must be set before this is called. The file name made here is the
// one MakeNewJobRow copies into the row.
void FinishNewJobHeader(KoujiJouhouRec& header)
{
    MakeJobFileName(header.fileName);
    (header.side != kKoujiSideMitsumori ? header.seikyuuSakusei : header.mitsumoriSakusei) = TodayPackedDate();
    ZeiSettei zei;
    // The tax setting is kept per document type: 0 for quotations, 1 for either kind of invoice.
    header.zeiMode = zei.IsZeiAri(header.side != kKoujiSideMitsumori ? 1 : 0);
    HasuuSettei hasuu;
    HasuuSetteiSet set{};
    hasuu.Load(set);
    // The rounding settings are stored as raw bytes, so the header field and HasuuSetteiSet must
    // keep the same layout.
    std::memcpy(&header.hasuuSettei, &set, sizeof set);
}

// The key is not set here; the row receives it when CreateJob writes it. Both document numbers are
// copied, unlike in ApplyHeaderToRow, because a new row has no other side's number to protect.
SekisanDaityouRec MakeNewJobRow(const KoujiJouhouRec& h, std::int64_t drawerKey)
{
    SekisanDaityouRec row;
    row.hikidashiKey = drawerKey;
    row.nendo = h.nendo;
    row.tokuisakiCode = h.tokuisakiCode;
    CopyField(row.fileName, h.fileName);
    CopyField(row.mitsumoriNo, h.mitsumoriNo);
    CopyField(row.seikyuuNo, h.seikyuuNo);
    CopyField(row.kenmei1, h.koujiMei1);
    CopyField(row.kenmei2, h.koujiMei2);
    row.keishiki = h.keisanHoushiki;
    SideDatesToRow(h, row, true);
    return row;
}

int CreateJob(SekisanDaityouRec& row, KoujiJouhouRec& header)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return 0;
    if (!db.WriteDaityou(row)) return 0;
    // The row has to be written first: only then does it have a key, and the header file must
    // carry that key so WriteChangedJob can find the row again.
    header.koujiCode = row.key;
    if (CKoujiFile::WriteNewHeader(&header)) return 1;
    db.DeleteDaityou(row.key);  // no row may stay without its header
    return 0;
}

void ApplyHeaderToRow(const KoujiJouhouRec& h, SekisanDaityouRec& row)
{
    row.tokuisakiCode = h.tokuisakiCode;
    row.nendo = h.nendo;
    // Only the number of the header's own side is replaced. One row can serve quotation and
    // invoice at once, and the other side's number must survive.
    if (h.side == kKoujiSideMitsumori)
        CopyField(row.mitsumoriNo, h.mitsumoriNo);
    else
        CopyField(row.seikyuuNo, h.seikyuuNo);
    CopyField(row.kenmei1, h.koujiMei1);
    CopyField(row.kenmei2, h.koujiMei2);
    row.keishiki = h.keisanHoushiki;
    // With false, the dates of the other invoice side stay, as that side may still have the job.
    SideDatesToRow(h, row, false);
}

int WriteChangedJob(const KoujiJouhouRec& header, SekisanDaityouRec* rowOut)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return 0;
    SekisanDaityouRec row;
    // The key is compared as well as the result, so only the exact row is accepted and no other
    // row can be overwritten.
    if (!db.ReadDaityou(row, header.koujiCode) || row.key != header.koujiCode) return 0;
    // The header file and the row change together or not at all: one unit over both, rolled back
    // when either write fails.
    CKoujiUnit unit;
    // Only a refusal stops the save. CKoujiUnit::Begin also returns false without refusing when an
    // outer unit already covers the job's files; this unit then stays closed, and the outer one
    // answers for the row and the header.
    if (!unit.BeginSave(SjisFieldText(header.fileName), row.key, header.side, &db) && unit.Refused()) {
        ShowMessage(UnitFailedText(kHeaderNotWritten, unit));
        return 0;
    }
    if (!CKoujiFile::WriteNewHeader(&header)) {  // it has said why
        // On a unit that never opened, RollBack does nothing and returns true, so this is also
        // right within an outer unit.
        unit.RollBack(&db);
        return 0;
    }
    ApplyHeaderToRow(header, row);
    if (!db.WriteDaityou(row)) {
        unit.RollBack(&db);
        return 0;
    }
    // Until the commit succeeds the unit can still put back the old row and header, so a failed
    // commit is undone like a failed write. A closed unit has nothing to commit.
    if (unit.IsOpen() && !unit.Commit()) {
        unit.RollBack(&db);
        ShowMessage(UnitFailedText(kHeaderNotWritten, unit));
        return 0;
    }
    // The caller's row is touched only after everything has succeeded.
    if (rowOut) *rowOut = row;
    return 1;
}

namespace {
bool SameJobNumber(std::string_view storedCp932, std::string_view typedCp932)
{
    // Identical bytes settle it without any conversion; otherwise both are narrowed, so a stored
    // １２ matches a typed 12.
    if (storedCp932 == typedCp932) return true;
    return NarrowNumberText(Cp932ToUtf8(storedCp932)) == NarrowNumberText(Cp932ToUtf8(typedCp932));
}
}  // namespace

// Walks the whole ledger until a match, so each call costs a full pass. A ledger that cannot be
// opened gives false, the same answer as a free number.
bool JobNumberInUse(std::string_view number, int side, std::int64_t exceptKey)
{
    CSekisanDaityouDb db;
    if (!db.Open(0)) return false;
    db.ReadOnePass();
    constexpr int kDaityou = CSekisanDaityouDb::kDaityou;
    SekisanDaityouRec row;
    bool ok = db.Seek(kDaityou, 3, 9999, 3) && db.ReadDaityou(row, 0);  // every row, by year
    for (; ok; ok = db.MoveNext(kDaityou) && !db.IsEOF(kDaityou) && db.ReadDaityou(row, 0)) {
        // Callers pass 0 to leave no job out, since 0 stands for "no key" in this code.
        if (row.key == exceptKey) continue;
        const PackedDate& created = side == kIchiranMitsumori ? row.mitsumoriSakusei
                                    : side == kIchiranSeikyuu ? row.seikyuuSakusei
                                                              : row.sougouSakusei;
        // A number left in the row does not count once the side's creation date is cleared.
        // DeleteJobSide clears the date but keeps the number, so that number becomes free again.
        if (created.year == 0) continue;
        // Digits stored full-width (typed with the input method on) are the same number.
        if (SameJobNumber(SjisFieldText(side == kIchiranMitsumori ? row.mitsumoriNo : row.seikyuuNo), number))
            return true;
    }
    return false;
}

std::optional<std::string> HeaderlessJobName(std::int64_t key, int kind)
{
    SekisanDaityouRec row;
    {
        // The inner block closes the ledger before the disk is looked at.
        CSekisanDaityouDb db;
        if (!db.Open(0) || !db.ReadDaityou(row, key) || row.key != key) return std::nullopt;
    }
    const std::string name = SjisFieldText(row.fileName);
    if (!IsValidJobFileName(name)) return std::nullopt;
    const std::filesystem::path header =
        MakeKoujiFilePath(KoujiFileKind::KJH, name, kind == kIchiranMitsumori ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu);
    std::error_code ec;
    // Links are not followed, so a link whose target is missing still counts as a header that is
    // there.
    const auto st = std::filesystem::symlink_status(header, ec);
    if (std::filesystem::exists(st)) return std::nullopt;
    // Only a file that is not there: one the folder cannot be read for is not called gone.
    if (ec && ec != std::errc::no_such_file_or_directory) return std::nullopt;
    return SjisFieldText(row.kenmei1);
}

int DeleteJobSide(std::int64_t key, int side)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return 0;
    SekisanDaityouRec row;
    if (!db.ReadDaityou(row, key) || row.key != key) return 0;
    ClearPackedDate(side == kIchiranMitsumori ? row.mitsumoriSakusei
                    : side == kIchiranSeikyuu ? row.seikyuuSakusei
                                              : row.sougouSakusei);
    // Judged after the clearing above: a row with quotation and invoice years that loses its
    // quotation is updated, while one that had only the quotation is deleted.
    const int done = row.mitsumoriSakusei.year != 0 || row.seikyuuSakusei.year != 0 || row.sougouSakusei.year != 0
                         ? db.UpdateDaityou(row)
                         : db.DeleteDaityou(0);
    db.Close();
    // The side's files go with it, so that nothing of a deleted job is left behind; the two invoice
    // sides share one folder, whose files stay while the other still has the job.
    if (done) {
        // The row in memory still holds the file name even when its ledger entry has just been
        // deleted.
        const std::string name = SjisFieldText(row.fileName);
        if (side == kIchiranMitsumori) CKoujiFile::DeleteJobFiles(name, 0);
        else if (row.seikyuuSakusei.year == 0 && row.sougouSakusei.year == 0) CKoujiFile::DeleteJobFiles(name, 1);
    }
    return done;
}

std::optional<std::string> SharedCopyNumber(const SekisanDaityouRec& row, int kind)
{
    const std::string number = SjisFieldText(kind == kIchiranMitsumori ? row.mitsumoriNo : row.seikyuuNo);
    if (number.empty()) return std::nullopt;
    // Key 0 leaves no job out, so the source itself counts: copying a job whose side has a
    // creation date and a number finds at least that one use.
    const bool shared = kind == kIchiranMitsumori ? JobNumberInUse(number, kind, 0) : InvoiceNumberInUse(number, 0);
    if (!shared) return std::nullopt;
    return number;
}

std::string CopyNumberQuestion(const SekisanDaityouRec& row, int kind, const std::string& shared,
                               const std::string& next)
{
    // Here the source is left out, which tells "used by the source only" from "used by other jobs
    // too".
    const bool others = kind == kIchiranMitsumori ? JobNumberInUse(shared, kind, row.key)
                                                  : InvoiceNumberInUse(shared, row.key);
    return "管理番号「" + Cp932ToUtf8(shared) + "」は、" +
           (others ? "複写元の積算のほか、別の積算でも使われています。\n" : "複写元の積算で使われています。\n") +
           "複写にも同じ番号を付けますか？\n「いいえ」で次の番号「" + Cp932ToUtf8(next) + "」を付けます。";
}

bool InvoiceNumberInUse(std::string_view number, std::int64_t exceptKey)
{
    // Both invoice kinds store their number in the same row field but are told apart by their
    // creation dates, so a full check needs both searches.
    return JobNumberInUse(number, kIchiranSeikyuu, exceptKey) || JobNumberInUse(number, kIchiranSougou, exceptKey);
}

std::string ProposeFreeNumber(const CKanriBangouFile& numbers, int side, std::string_view from)
{
    std::string number = numbers.MakeNextNumber(side);
    // `from` matters only when the store has no number to offer.
    if (number.empty()) number = CKanriBangouFile::NextNumber(from);
    // A store behind the ledger (a restored ledger, numbers typed by hand) is counted past.
    for (int tries = 0; tries < 10000 && !number.empty(); ++tries) {
        const bool used = side == 0 ? JobNumberInUse(number, kIchiranMitsumori, 0) : InvoiceNumberInUse(number, 0);
        if (!used) return number;
        const std::string next = CKanriBangouFile::NextNumber(number);
        // A number that cannot be counted further comes back unchanged and would be tried again
        // until the limit.
        if (next == number) break;
        number = next;
    }
    return {};
}

// Works on the source row in memory, turning it into the copy field by field, so the old file name
// has to be saved before the new one replaces it. Fields not reset here, such as drawer, customer
// and job names, carry over from the source.
std::optional<SekisanDaityouRec> CopyJobRow(std::int64_t key, int kind, const std::optional<std::string>& number)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return std::nullopt;
    SekisanDaityouRec row;
    if (!db.ReadDaityou(row, key) || row.key != key) return std::nullopt;
    const std::string oldName = SjisFieldText(row.fileName);
    if (!IsValidJobFileName(oldName)) return std::nullopt;
    row.key = 0;
    std::memset(row.fileName, 0, sizeof row.fileName);
    MakeJobFileName(row.fileName);
    for (PackedDate* d : {&row.mitsumoriSakusei, &row.mitsumoriInsatsu, &row.seikyuuSakusei, &row.seikyuuInsatsu,
                          &row.sougouSakusei, &row.sougouInsatsu})
        ClearPackedDate(*d);
    row.teishutsuKingaku = row.seikyuuKingaku = row.jikkouKingaku = 0;
    if (number) {
        char* field = kind == kIchiranMitsumori ? row.mitsumoriNo : row.seikyuuNo;
        // Zeroed first so that a shorter number leaves no tail of the source's. One size serves
        // both number fields, so they must stay equally long.
        std::memset(field, 0, sizeof row.mitsumoriNo);
        CopySjisField(field, sizeof row.mitsumoriNo, *number);
    }
    if (kind == kIchiranMitsumori) std::memset(row.seikyuuNo, 0, sizeof row.seikyuuNo);
    (kind == kIchiranMitsumori ? row.mitsumoriSakusei : kind == kIchiranSeikyuu ? row.seikyuuSakusei : row.sougouSakusei) =
        TodayPackedDate();
    // The row and the copied files as one unit, so that no card is left without its files (nor
    // files without a card): the key is known first, the unit keeps "no row yet", and a failure
    // or a kill anywhere on the way takes back the row and every file copied.
    row.key = db.NewDaityouKey();
    // Nothing has been written yet, so there is nothing to roll back.
    if (row.key == 0) return std::nullopt;
    const std::string newName = SjisFieldText(row.fileName);
    const int side = kind == kIchiranMitsumori ? 0 : 1;
    CKoujiUnit unit;
    // The new key has no row yet, so the unit records that none existed and a rollback deletes the
    // row. The job name goes along only for the message shown if the copy is later found cut
    // short. Unlike in WriteChangedJob, any false ends the copy, as it must have a unit of its
    // own.
    if (!unit.Begin(KoujiUnitKind::Copy, newName, row.key, {side == 0 ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu},
                    &db, SjisFieldText(row.kenmei1))) {
        ShowMessage(UnitFailedText(kCopyFailed, unit));
        return std::nullopt;
    }
    // The row goes first, and the files are copied only if it was written.
    if (!db.WriteDaityou(row) || !CKoujiFile::CopyJobFiles(oldName, &row, side)) {
        unit.RollBack(&db);
        return std::nullopt;
    }
    if (!unit.Commit()) {
        unit.RollBack(&db);
        ShowMessage(UnitFailedText(kCopyFailed, unit));
        return std::nullopt;
    }
    return row;
}

void TransferArea::Put(std::int64_t drawerKey, const IchiranEntry& entry)
{
    // The area holds jobs of one drawer only. With two jobs from drawer 5 inside, putting one from
    // drawer 7 drops both and makes 7 the source.
    if (!entries.empty() && source != drawerKey) entries.clear();
    source = drawerKey;
    for (const IchiranEntry& e : entries)
        if (e.key == entry.key) return;
    entries.push_back(entry);
}

// Does not check the target drawer itself; CanTakeOut tells a caller whether the area has jobs and
// comes from another drawer.
TransferResult TakeOutOfTransferArea(TransferArea& area, std::int64_t drawerKey)
{
    TransferResult result;
    CSekisanDaityouDb db;
    if (!db.Open(1)) {
        result.failed = true;
        return result;
    }
    // All the area's jobs move in one write, or none does: a failure half-way would otherwise
    // leave some in each drawer with nothing saying which.
    std::vector<std::string> gone;
    const bool written = db.WriteGroup([&] {
        for (const IchiranEntry& e : area.entries) {
            SekisanDaityouRec row;
            if (!db.ReadDaityou(row, e.key) || row.key != e.key) {
                gone.push_back(SjisFieldText(e.kenmei));  // deleted since it was put in
                // A missing job is skipped rather than treated as a failure, so the others still
                // move. Only a failed update returns false and gives up the whole group.
                continue;
            }
            row.hikidashiKey = drawerKey;
            if (!db.UpdateDaityou(row)) return false;
            ++result.moved;
        }
        return true;
    });
    if (!written) {
        // The count may already have risen: if the third update fails, it stands at 2 although no
        // move was kept.
        result.moved = 0;
        result.failed = true;
        return result;  // the area stays for another try
    }
    result.gone = std::move(gone);
    // Emptied even when some jobs were missing, since those could not move on another try either.
    area.Cancel();
    return result;
}

std::string TransferResultText(const TransferResult& r)
{
    // A failed write has said why and that every change was taken back: no job moved.
    if (r.failed || r.gone.empty()) return {};
    // With 3 moved and 2 missing, the text gives 3件 and then lists the two names on lines of their
    // own. It also appears with 0件 when every job was missing.
    std::string text = std::to_string(r.moved) + "件の積算を移し替えました。\n次の積算は台帳に見つからないため、移し替えていません。";
    for (const std::string& name : r.gone) text += "\n" + Cp932ToUtf8(name);
    return text;
}

std::optional<std::filesystem::path> PrepareMemoFile(std::int64_t key)
{
    SekisanDaityouRec row;
    {
        CSekisanDaityouDb db;
        if (!db.Open(0) || !db.ReadDaityou(row, key) || row.key != key) return std::nullopt;
    }
    const std::string name = SjisFieldText(row.fileName);
    if (!IsValidJobFileName(name)) return std::nullopt;
    // The name becomes part of a path, which is why it must pass the job file name check first.
    const std::filesystem::path path = Folders::Data() / (name + ".DOC");
    std::error_code ec;
    // An existing memo is left as it is, so the user's text is kept and later changes to the job
    // names do not reach it.
    if (!std::filesystem::exists(path, ec)) {
        // Binary mode writes the CP932 bytes and the CR LF line ends exactly as given.
        std::ofstream out(path, std::ios::binary);
        out << SjisFieldText(row.kenmei1) << "\r\n" << SjisFieldText(row.kenmei2) << "\r\n";
        if (!out) return std::nullopt;
    }
    return path;
}
