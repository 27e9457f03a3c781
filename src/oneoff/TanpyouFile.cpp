#include "oneoff/TanpyouFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Folders.h"
#include "platform/FileFaults.h"
#include "common/KagamiNaiyouFile.h"
#include "common/KagamiRec.h"
#include "common/KagamiRireki.h"
#include "common/KoujiFileSet.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"
#include "platform/SystemError.h"

namespace {

constexpr const char* kExtensions[] = {"", ".TJH", ".TKE", ".KGM", ".TZL", ".TOP", ".TFG"};
constexpr int kInvoiceSide = 1;
constexpr std::size_t kSystemTextBytes = 255;

std::filesystem::path SideFolder(int side)
{
    return side == kInvoiceSide ? Folders::TanpatuSeikyuu() : Folders::TanpatuMitsumori();
}

// The system's description of an error, cut as the message box takes it.
std::string SystemText(int error)
{
    std::string text = LoggedSystemError("", error);
    if (text.size() > kSystemTextBytes) text.resize(kSystemTextBytes);
    return text;
}

// Why `path` is no file to read: a folder says so, anything else (a FIFO, a device, a socket) is
// not a regular file.
std::string NotAFileText(const std::filesystem::path& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return SystemText(EISDIR);
    return "通常のファイルではありません。";
}

// Copies every file of the set `name` in `from` to `newName` in `to`: 1 when every one was copied
// (or nothing matched), else 0, the others copied all the same. A failed copy that a later one
// hid would let a copy or a posting go on without a file of its set.
int CopyFiles(const std::filesystem::path& from, std::string_view name, const std::filesystem::path& to,
              std::string_view newName)
{
    int result = 1;
    for (const KoujiFileEntry& e : ListKoujiFiles(from, name)) {
        // Only plain files of sane names travel; a link or device in the folder is left alone.
        if (CheckKoujiCopy(e) != KoujiCopyRefusal::None) {
            result = 0;
            continue;
        }
        const std::string extension = e.name.substr(name.size());
        if (!CopyFileAtomic(from / e.name, to / (std::string(newName) + extension))) result = 0;
    }
    return result;
}

}  // namespace

CTanpyouFile::~CTanpyouFile() { Close(); }

bool CTanpyouFile::MakePath(std::filesystem::path& out, int kind, std::string_view fileName, int side)
{
    if (kind < kTanpyouJouhouFile || kind > kTanpyouFukugouFile || !IsValidJobFileName(fileName)) return false;
    out = SideFolder(side) / (std::string(fileName) + kExtensions[kind]);
    return true;
}

bool CTanpyouFile::MakeMemoPath(std::filesystem::path& out, std::string_view fileName)
{
    if (!IsValidJobFileName(fileName)) return false;
    out = Folders::Tanpatu() / (std::string(fileName) + ".DOC");
    return true;
}

int CTanpyouFile::Open(int kind, int mode, const char* fileName, int side)
{
    Close();
    kind_ = kind;
    mode_ = mode;
    if (!fileName || !MakePath(path_, kind, fileName, side)) return 0;
    if (mode == 2) {
        open_ = replacement_.Create(path_, ReplacementMode(path_));
        if (open_) fd_ = replacement_.Fd();
        return open_ ? 1 : 0;
    }
    const int flags = (mode == 1 ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ >= 0) {
        // Only a plain file is a document's file.
        struct stat st{};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    open_ = fd_ >= 0;
    return open_ ? 1 : 0;
}

bool CTanpyouFile::Close(std::string* error)
{
    if (!open_) return true;
    open_ = false;
    bool ok = true;
    if (mode_ == 2) {
        fd_ = -1;
        ok = replacement_.Commit(true, error);
    } else {
        ::close(fd_);
        fd_ = -1;
    }
    return ok;
}

int CTanpyouFile::Read(void* buffer, std::size_t count)
{
    if (!open_) return 0;
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int>(done);
}

int CTanpyouFile::Write(const void* buffer, std::size_t count)
{
    if (!open_) return 0;
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = FileFaultHit(FileOp::Write) ? -1 : ::write(fd_, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The cause (a full disk) goes with the message of whoever wrote.
            LoggedSystemError("write " + path_.string(), n < 0 ? errno : ENOSPC);
            // A mode-2 file that missed bytes must not replace the old one.
            if (mode_ == 2) {
                replacement_.Abandon();
                open_ = false;
                fd_ = -1;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int>(done);
}

int CTanpyouFile::ReadKagami(KagamiRec* rec)
{
    const int n = Read(rec, kTanpyouKagamiBytes);
    if (n == static_cast<int>(kTanpyouKagamiBytes)) TerminateKagamiRec(*rec);
    return n;
}

int CTanpyouFile::WriteKagami(const KagamiRec* rec)
{
    return kind_ == kTanpyouKagamiFile ? Write(rec, kTanpyouKagamiBytes) : 0;
}

int CTanpyouFile::WriteJouhou(const TanpyouJouhouRec* header, int side)
{
    std::filesystem::path path;
    const std::string name = SjisFieldText(header->fileName);
    std::string error;
    if (!MakePath(path, kTanpyouJouhouFile, name, side)) {
        error = SystemText(EINVAL);
    } else if (WriteFileAtomic(path, header, sizeof *header, &error)) {
        return 1;
    }
    ShowMessage("単票情報ファイルの作成/書込でエラーしました\n" + error, kProductCaption, MsgIcon::Warning);
    return 0;
}

int CTanpyouFile::ReadJouhou(TanpyouJouhouRec* header, const char* fileName, int side, int showMessages)
{
    std::filesystem::path path;
    if (!fileName || !MakePath(path, kTanpyouJouhouFile, fileName, side)) return 0;
    ReadResult result = ReadResult::Ok;
    const auto bytes = ReadWholeFile(path, 4096, &result);
    if (!bytes) {
        if (result == ReadResult::Failed || result == ReadResult::NotAFile) {
            const int error = errno;
            ShowMessage("工事情報ファイルの読み出しでエラーしました\n" +
                            (result == ReadResult::NotAFile ? NotAFileText(path) : SystemText(error)),
                        kProductCaption, MsgIcon::Warning);
        }
        return 0;
    }
    if (bytes->size() < sizeof(TanpyouJouhouRec)) return 0;
    TanpyouJouhouRec rec;
    std::memcpy(&rec, bytes->data(), sizeof rec);
    if (std::memcmp(rec.version, "T008", 4) != 0) {
        if (showMessages)
            ShowMessage("単票情報のバージョンが違います。" + Cp932ToUtf8(std::string_view(rec.version, 4)) + " T008\n" +
                            path.string(),
                        kProductCaption, MsgIcon::Warning);
        return 0;
    }
    TerminateTanpyouJouhou(rec);
    // A header copied from the other side (a posting cut short by an older version) must not send
    // its saves and prints there.
    rec.side = side == kInvoiceSide ? kInvoiceSide : 0;
    *header = rec;
    return 1;
}

int CTanpyouFile::CopySet(const char* oldName, const char* newName, int side)
{
    if (!oldName || !newName || !IsValidJobFileName(oldName) || !IsValidJobFileName(newName)) return 0;
    return CopyFiles(SideFolder(side), oldName, SideFolder(side), newName);
}

int CTanpyouFile::CopyToInvoice(const char* name)
{
    if (!name || !IsValidJobFileName(name)) return 0;
    return CopyFiles(Folders::TanpatuMitsumori(), name, Folders::TanpatuSeikyuu(), name);
}

void CTanpyouFile::DeleteSet(const char* name)
{
    if (!name || !IsValidJobFileName(name)) return;
    for (const std::filesystem::path& folder : {Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()}) {
        for (const KoujiFileEntry& e : ListKoujiFiles(folder, name)) {
            std::error_code ec;
            // remove() takes a link itself away, never what it points to; a folder is left.
            if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder / e.name, ec)))
                std::filesystem::remove(folder / e.name, ec);
        }
    }
}

void CTanpyouFile::ResetInvoiceKagami(const char* name)
{
    std::filesystem::path path;
    if (!name || !MakePath(path, kTanpyouKagamiFile, name, kInvoiceSide)) return;
    KagamiRec rec;
    {
        CTanpyouFile file;
        if (!file.Open(kTanpyouKagamiFile, 0, name, kInvoiceSide)) return;
        if (file.ReadKagami(&rec) != static_cast<int>(kTanpyouKagamiBytes)) return;
        // Whatever follows the record (the own-company index of older sets) is kept.
    }
    for (KagamiRec::Line& line : rec.lines) {
        line.title[0] = '\0';
        line.body[0] = '\0';
    }
    if (CKagamiNaiyouFile::ReadDefaults(&rec, kInvoiceSide) == 0) {
        for (int n = 1; n <= 6; ++n) {
            std::string title;
            if (CKagamiRireki::ReadLastTitle(kInvoiceSide, n, &title)) CopySjisField(rec.lines[n - 1].title, title);
        }
    }
    const auto old = ReadWholeFile(path, 4096);
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    if (old && old->size() > sizeof rec) bytes += old->substr(sizeof rec);
    WriteFileAtomic(path, bytes);
}
