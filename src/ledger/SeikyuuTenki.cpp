/*
 * Puts a consumption-tax row into a posted job's summary and renews the totals that depend on it.
 * Run is the whole pass: it reads the header, loads the summary into the table, lets InsertTaxRow
 * and RecalcSummary change table and header in memory, then stores the summary and, last, the
 * header. PostJobToInvoice calls it while its unit is still open, after the files were copied and
 * the header marked as an invoice, so the row is put into the copy.
 */
#include "ledger/SeikyuuTenki.h"

#include <cstring>
#include <string>

#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"
#include "platform/LittleEndian.h"

namespace {

constexpr const char* kHeaderUnreadable = "転記した工事情報を読み込み出来ません。";
constexpr const char* kNoRoom = "データがいっぱいで、税を挿入できません";
constexpr const char* kSummaryUnwritten = "総括表の書き込みができません。";

// The offset is on the same scale as kSoukatuParam, so that is taken off before indexing param:
// kSoukatuParam itself reads param's first four bytes.
std::int32_t Param32(const SoukatuGyouRec& row, std::size_t offset) { return GetInt32(row.param + (offset - kSoukatuParam)); }

void SetCaption(SoukatuGyouRec& row, const std::string& cp932)
{
    // Cleared first, so that no tail of a longer old caption is stored behind a shorter new one.
    std::memset(row.name, 0, sizeof row.name);
    CopySjisField(row.name, sizeof row.name, cp932);  // at most 47 bytes
}

int FolderOfSide(int side) { return side == kKoujiSideMitsumori ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu; }

}  // namespace

// The table has its full size from the start, so Row(n) is valid for 1 to kSoukatuRows even before
// a summary is loaded.
CSeikyuuTenki::CSeikyuuTenki() : rows_(kSoukatuRows) { zei_ = DefaultZeiSettei(); }

CSeikyuuTenki::~CSeikyuuTenki() = default;

bool CSeikyuuTenki::LoadSummary(std::string_view fileName, int folderKind)
{
    grand_ = GoukeiKingakuRec{};
    advance_ = 0;
    // Emptied before the file is opened: a summary that does not open leaves an empty table, not
    // the rows of the job before.
    rows_.assign(kSoukatuRows, SoukatuGyouRec{});
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SSK, kKoujiRead, fileName, folderKind)) return false;
    SoukatuGyouRec rec;
    while (file.ReadRaw165(&rec)) {
        // A row number outside the table is a damaged record: it is passed over.
        if (rec.rowNumber < 1 || rec.rowNumber > kSoukatuRows) continue;
        rec.name[sizeof rec.name - 1] = '\0';
        rec.bikou[sizeof rec.bikou - 1] = '\0';
        // The record's number places it, not its order in the file; of two records with one number
        // the later stays.
        Row(rec.rowNumber) = rec;
        if (rec.kind == kSoukatuMaeuke) advance_ = rec.amount[0];
    }
    file.Close();
    return true;
}

bool CSeikyuuTenki::WriteSummary(std::string_view fileName, int folderKind) const
{
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SSK, kKoujiRewrite, fileName, folderKind)) return false;
    bool ok = true;
    for (int n = 1; n <= kSoukatuRows && ok; ++n) {
        SoukatuGyouRec rec = rows_[static_cast<std::size_t>(n - 1)];
        if (rec.kind == kSoukatuEmpty) continue;
        // The place in the table gives the number, since InsertTaxRow moves whole records: one
        // moved from row 10 to 11 still carries 10.
        rec.rowNumber = static_cast<std::int16_t>(n);
        ok = file.WriteRaw165(&rec);
    }
    // Close comes first in the condition, so the file is closed after a failed write too.
    return file.Close() && ok;
}

void CSeikyuuTenki::Run(const SekisanDaityouRec& row)
{
    rows_.assign(kSoukatuRows, SoukatuGyouRec{});
    headerChanged_ = summaryChanged_ = false;
    // The name comes from a ledger row, which may come from a restored backup.
    const std::string name = SjisFieldText(row.fileName);
    if (!IsValidJobFileName(name) || !CKoujiFile::ReadHeader(&header_, name, kKoujiFolderSeikyuu)) {
        ShowMessage(kHeaderUnreadable);
        return;
    }
    const int folder = FolderOfSide(header_.side);
    if (!LoadSummary(name, folder)) return;  // no summary: no tax row, silently
    ZeiSettei().Load(zei_);
    if (zei_.seikyuuAri != 1 || header_.zeiMode != kZeiFuyou) return;

    const KoujiJouhouRec before = header_;
    header_.zeiMode = kZeiYou;
    if (!InsertTaxRow()) {
        // No tax row went in: the header keeps its flag, so it never claims a tax row it lacks.
        header_ = before;
        return;
    }
    if (!WriteSummary(name, folder)) {
        ShowMessage(kSummaryUnwritten);
        return;  // the header stays as it was, matching the summary left on disk
    }
    CKoujiFile::WriteNewHeader(&header_);
}

bool CSeikyuuTenki::InsertTaxRow()
{
    int grandRow = 0, discountRow = 0, taxRow = 0, advanceRow = 0, lastUsed = 0;
    for (int n = 1; n <= kSoukatuRows; ++n) {
        const SoukatuGyouRec& r = Row(n);
        if (r.kind == kSoukatuGoukei && Param32(r, kSoukatuGoukeiType) == 2) grandRow = n;
        if (r.kind == kSoukatuNebiki && Param32(r, kSoukatuNebikiType) == 4 && Param32(r, kSoukatuNebikiMethod) == 3)
            discountRow = n;
        if (r.kind == kSoukatuRitsu) taxRow = n;
        if (r.kind == kSoukatuMaeuke) advanceRow = n;
        if (r.kind != kSoukatuEmpty && r.kind != kSoukatuChuushaku) lastUsed = n;
    }
    const std::string taxName = SjisFieldText(zei_.name, sizeof zei_.name);
    if (taxRow != 0) {
        SetCaption(Row(taxRow), taxName);
        PutInt64(Row(taxRow).param + (kSoukatuRate - kSoukatuParam), zei_.rate);
        RecalcSummary();
        return true;
    }
    // The row goes above the discount, else the advance, else the grand total, else below the last
    // row in use. With the discount at 10 and row 9 empty it takes row 9; with row 9 in use it
    // takes 10 and the discount moves down.
    int p = discountRow ? discountRow : advanceRow ? advanceRow : grandRow ? grandRow : lastUsed + 1;
    if (lastUsed == 0) return false;
    if (p > 1 && p - 1 <= kSoukatuRows && Row(p - 1).kind == kSoukatuEmpty) p = p - 1;
    if (p < 1 || p > kSoukatuRows) return false;

    if (Row(p).kind != kSoukatuEmpty) {
        int empty = 0;
        for (int n = kSoukatuRows; n > p; --n)
            if (Row(n).kind == kSoukatuEmpty) {
                empty = n;
                break;
            }
        if (empty == 0) {
            ShowMessage(kNoRoom);
            return false;
        }
        // Copied from the bottom up, so no row is overwritten before it has moved: with p 10 and
        // row 14 the last empty one, 13 goes to 14, 12 to 13, and finally 10 to 11.
        for (int n = empty; n > p; --n) Row(n) = Row(n - 1);
    }
    SoukatuGyouRec tax{};
    SetCaption(tax, taxName);
    tax.kind = kSoukatuRitsu;
    PutInt64(tax.param + (kSoukatuRate - kSoukatuParam), zei_.rate);
    Row(p) = tax;
    RecalcSummary();
    return true;
}

void CSeikyuuTenki::RecalcSummary()
{
    const SoukatuTotals totals = RecomputeSummary(rows_.data(), header_);
    grand_ = totals.grand;
    advance_ = totals.advance;
    // The tax row decides the flag. Without one only kZeiYou falls back to kZeiFuyou; another
    // value stays.
    if (totals.zeiRow)
        header_.zeiMode = kZeiYou;
    else if (header_.zeiMode == kZeiYou)
        header_.zeiMode = kZeiFuyou;
    // The caption depends on the tax flag, so it is set after the flag is settled.
    if (totals.lastGoukeiRow != 0)
        SetCaption(Row(totals.lastGoukeiRow), SoukatuGoukeiCaption(kGoukeiGoukei, header_.zeiMode));
    header_.mitsumoriGoukei1 = grand_.amount[0];
    header_.jikkouGoukei1 = grand_.amount[1];
    header_.mitsumoriGoukei2 = grand_.amount[2];
    header_.jikkouGoukei2 = grand_.amount[3];
    headerChanged_ = summaryChanged_ = true;
}
