#include "ledger/SeikyuuTenkiSousa.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "ledger/CabinetModel.h"
#include "ledger/KoujiSousa.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SeikyuuTenki.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"
#include "common/KagamiNaiyouFile.h"
#include "common/KagamiRec.h"
#include "common/KagamiRireki.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyFailed = "全部または一部のファイルのコピーができませんでした。";
constexpr const char* kHeaderUnreadable = "転記した工事情報を読み込み出来ません。";
constexpr const char* kRowUnreadable = "工事情報が正しく読み取れないので開くことができません！";

}  // namespace

bool HasInvoiceFiles(std::string_view fileName)
{
    return !ListKoujiFiles(Folders::Seikyuu(), fileName).empty();
}

int CopyJobFilesToInvoice(std::string_view fileName)
{
    if (!IsValidJobFileName(fileName)) return 0;
    const fs::path from = Folders::Mitsumori();
    const fs::path to = Folders::Seikyuu();
    const std::vector<KoujiFileEntry> files = ListKoujiFiles(from, fileName);
    if (files.empty()) return 0;
    // A link, FIFO or folder among them, a file larger than its kind can be or a name with
    // control bytes: nothing is copied.
    for (const KoujiFileEntry& file : files)
        if (CheckKoujiCopy(file) != KoujiCopyRefusal::None) return 0;
    std::error_code ec;
    fs::create_directories(to, ec);

    // The copies replace the invoice side's files as one unit: the posting's own when it runs
    // one, else a unit of the copy alone, so a failed or killed copy leaves DATA/請求 as it was.
    // A link in the source's place is refused, not followed.
    CKoujiUnit own;
    if (!FileUnit::Covering(to / files.front().name) &&
        !own.Begin(KoujiUnitKind::Posting, fileName, 0, {kKoujiFolderSeikyuu}))
        return 0;
    for (const KoujiFileEntry& file : files) {
        if (!CopyFileAtomic(from / file.name, to / file.name)) {
            own.RollBack();
            return 0;
        }
    }
    if (own.IsOpen() && !own.Commit()) return 0;
    return 1;
}

bool MarkHeaderInvoiceSide(std::string_view fileName, std::string_view number, const PackedDate& date)
{
    KoujiJouhouRec header{};
    if (!CKoujiFile::ReadHeader(&header, fileName, kKoujiFolderSeikyuu)) {
        ShowMessage(kHeaderUnreadable);
        return false;
    }
    header.side = kKoujiSideSeikyuu;
    CopySjisField(header.seikyuuNo, number);
    header.seikyuuSakusei = date;
    return CKoujiFile::SaveHeader(&header, fileName, kKoujiFolderSeikyuu);  // shows its own message
}

void ResetInvoiceCover(std::string_view fileName)
{
    KagamiRec rec;
    int jisha = 0;
    if (!ReadKagamiFile(&rec, &jisha, fileName, 1)) return;  // no invoice cover yet: printing makes it
    for (KagamiRec::Line& line : rec.lines) line = KagamiRec::Line{};
    if (!CKagamiNaiyouFile::ReadDefaults(&rec, 1)) {
        for (int i = 1; i <= 6; ++i) {
            std::string title;
            if (CKagamiRireki::ReadLastTitle(1, i, &title)) CopySjisField(rec.lines[i - 1].title, title);
        }
    }
    WriteKagamiFile(rec, jisha, fileName, 1);
}

TenkiResult PostJobToInvoice(std::int64_t key, CKanriBangouFile* numbers)
{
    SekisanDaityouRec row;
    std::string name;
    std::string replacedNumber;  // the invoice number another job had, when one was given instead
    bool newNumber = false;
    CKanriBangouFile own;
    CKoujiUnit unit;
    {
        CSekisanDaityouDb db;
        if (!db.Open(1)) return TenkiResult::Failed;
        if (!db.ReadDaityou(row, key) || row.key != key) {
            ShowMessage(kRowUnreadable);
            return TenkiResult::Failed;
        }
        name = SjisFieldText(row.fileName);
        if (!IsValidJobFileName(name)) {
            ShowMessage(kCopyFailed);
            return TenkiResult::Failed;
        }
        // Posting again replaces the invoice the job already has: only when the user says so.
        if (HasInvoiceFiles(name) || IsValidLedgerDate(row.seikyuuSakusei) || IsValidLedgerDate(row.sougouSakusei)) {
            const std::string text = Cp932ToUtf8(SjisFieldText(row.kenmei1)) + "\nはすでに請求側にあります。上書きしますか？";
            // No is the default: Enter must not replace an invoice edited since.
            if (ShowMessage(text, kProductCaption, MsgIcon::Question, MsgButtons::YesNo, IDNO) != IDYES)
                return TenkiResult::Declined;
        }
        if (!numbers) {
            own.Load();
            numbers = &own;
        }
        newNumber = SjisFieldText(row.seikyuuNo).empty();
        if (newNumber) std::memcpy(row.seikyuuNo, row.mitsumoriNo, sizeof row.seikyuuNo);
        // An invoice number another job bills under (a copy's, or one typed twice) is not taken
        // over: two invoices under one number would be mistaken for each other.
        // Looked up before the unit begins, while the ledger is only read.
        const std::string wanted = SjisFieldText(row.seikyuuNo);
        if (!wanted.empty() && InvoiceNumberInUse(wanted, key)) {
            const std::string fresh = ProposeFreeNumber(*numbers, 1, wanted);
            if (!fresh.empty()) {
                std::memset(row.seikyuuNo, 0, sizeof row.seikyuuNo);
                CopySjisField(row.seikyuuNo, fresh);
                replacedNumber = wanted;
                newNumber = true;
            }
        }
        // The copies, the header, the row, the cover and the summary as one unit: a failure or a
        // kill on the way leaves the invoice side and the row as they were.
        if (!unit.Begin(KoujiUnitKind::Posting, name, key, {kKoujiFolderSeikyuu}, &db)) {
            ShowMessage(kCopyFailed);
            return TenkiResult::Failed;
        }
        if (!CopyJobFilesToInvoice(name)) {
            unit.RollBack(&db);
            ShowMessage(kCopyFailed);
            return TenkiResult::Failed;
        }
        const PackedDate today = TodayPackedDate();
        // A header that cannot be marked stops the posting: the row, the cover and the summary
        // stay as they were.
        if (!MarkHeaderInvoiceSide(name, SjisFieldText(row.seikyuuNo), today)) {
            unit.RollBack(&db);
            return TenkiResult::Failed;
        }
        row.seikyuuSakusei = today;
        if (!db.WriteDaityou(row)) {
            unit.RollBack(&db);
            return TenkiResult::Failed;
        }
        ResetInvoiceCover(name);
    }
    CSeikyuuTenki tenki;
    tenki.Run(row);
    // Only a unit that is kept is a posting: one that cannot be committed is rolled back (files
    // and row) when it goes, and the user is told that nothing was posted.
    if (!unit.Commit()) {
        unit.RollBack();
        ShowMessage(kCopyFailed);
        return TenkiResult::Failed;
    }
    // The number is taken only by a posting that is kept: one undone leaves the next proposal as it was.
    if (newNumber) {
        numbers->SetLastNumber(SjisFieldText(row.seikyuuNo), 1);
        numbers->Save();
    }
    std::string done = Cp932ToUtf8(SjisFieldText(row.kenmei1)) + " を\n見積から請求へ転記しました。";
    if (!replacedNumber.empty())
        done += "\n請求番号「" + Cp932ToUtf8(replacedNumber) + "」は別の積算で使われているため、「" +
                Cp932ToUtf8(SjisFieldText(row.seikyuuNo)) + "」にしました。";
    ShowMessage(done);
    return TenkiResult::Posted;
}
