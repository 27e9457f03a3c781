#include "ledger/SeikyuuTenkiSousa.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "ledger/CabinetModel.h"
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

// The entries of a folder named exactly "<name>." and something, folders left out. A job's
// files are chosen by this listing, never by a pattern.
std::vector<std::string> ListJobFiles(const fs::path& folder, std::string_view name)
{
    std::vector<std::string> out;
    const std::string prefix = std::string(name) + ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code sec;
        if (fs::is_directory(it->symlink_status(sec)) || sec) continue;
        out.push_back(std::move(file));
    }
    return out;
}

void RemoveAll(const std::vector<fs::path>& paths)
{
    for (const fs::path& p : paths) {
        std::error_code ec;
        fs::remove(p, ec);
    }
}

}  // namespace

bool HasInvoiceFiles(std::string_view fileName)
{
    return IsValidJobFileName(fileName) && !ListJobFiles(Folders::Seikyuu(), fileName).empty();
}

int CopyJobFilesToInvoice(std::string_view fileName)
{
    if (!IsValidJobFileName(fileName)) return 0;
    const fs::path from = Folders::Mitsumori();
    const fs::path to = Folders::Seikyuu();
    const std::vector<std::string> files = ListJobFiles(from, fileName);
    if (files.empty()) return 0;
    std::error_code ec;
    fs::create_directories(to, ec);

    // Every file first goes to a hidden name beside its target; only a complete set replaces
    // the invoice side's files. A link in the source's place is refused, not followed.
    std::vector<fs::path> temps;
    for (const std::string& file : files) {
        const fs::path temp = to / ("." + file + ".tenki");
        temps.push_back(temp);
        if (!CopyFileAtomic(from / file, temp)) {
            RemoveAll(temps);
            return 0;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        fs::rename(temps[i], to / files[i], ec);
        if (ec) {
            RemoveAll(std::vector<fs::path>(temps.begin() + static_cast<std::ptrdiff_t>(i), temps.end()));
            return 0;
        }
    }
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
    if (!CKagamiNaiyouFile::Read(&rec, 1)) {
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
            if (ShowMessage(text, kProductCaption, MsgIcon::Question, MsgButtons::YesNo) != IDYES)
                return TenkiResult::Declined;
        }
        if (!CopyJobFilesToInvoice(name)) {
            ShowMessage(kCopyFailed);
            return TenkiResult::Failed;
        }
        const bool newNumber = SjisFieldText(row.seikyuuNo).empty();
        if (newNumber) std::memcpy(row.seikyuuNo, row.mitsumoriNo, sizeof row.seikyuuNo);
        const PackedDate today = TodayPackedDate();
        // A header that cannot be marked stops the posting: the row, the cover and the summary
        // stay as they were.
        if (!MarkHeaderInvoiceSide(name, SjisFieldText(row.seikyuuNo), today)) return TenkiResult::Failed;
        row.seikyuuSakusei = today;
        if (!db.WriteDaityou(row)) return TenkiResult::Failed;
        if (newNumber) {
            CKanriBangouFile own;
            if (!numbers) {
                own.Load();
                numbers = &own;
            }
            numbers->SetLastNumber(SjisFieldText(row.seikyuuNo), 1);
            numbers->Save();
        }
        ResetInvoiceCover(name);
    }
    CSeikyuuTenki tenki;
    tenki.Run(row);
    ShowMessage(Cp932ToUtf8(SjisFieldText(row.kenmei1)) + " を\n見積から請求へ転記しました。");
    return TenkiResult::Posted;
}
