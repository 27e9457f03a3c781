#include "common/ItemLoopFiles.h"

#include <array>

struct ItemLoopFiles::Pooled {
    enum class State { Unknown, Open, Failed };
    struct Entry {
        State state = State::Unknown;
        int mode = kKoujiRead;  // the mode it is open in (or failed to open in)
        std::unique_ptr<CKoujiFile> file;
    };
    std::array<Entry, kKoujiKindCount + 1> kinds;
};

namespace {
thread_local ItemLoopFiles* activeLoop = nullptr;
}

ItemLoopFiles::ItemLoopFiles(std::string_view fileName, int folderKind)
{
    if (activeLoop) return;
    outer_ = true;
    fileName_ = fileName;
    folderKind_ = folderKind;
    pooled_ = std::make_unique<Pooled>();
    activeLoop = this;
}

ItemLoopFiles::~ItemLoopFiles()
{
    Close();
}

bool ItemLoopFiles::Close()
{
    if (!outer_ || closed_) return ok_;
    closed_ = true;
    if (activeLoop == this) activeLoop = nullptr;
    for (Pooled::Entry& e : pooled_->kinds)
        if (e.file && e.state == Pooled::State::Open && !e.file->Close()) ok_ = false;
    return ok_;
}

CKoujiFile* ItemLoopFiles::Lend(KoujiFileKind kind, int mode, std::string_view fileName, int folderKind, bool& opened)
{
    opened = false;
    ItemLoopFiles* loop = activeLoop;
    const int k = static_cast<int>(kind);
    if (!loop || loop->folderKind_ != folderKind || loop->fileName_ != fileName || k < 1 || k > kKoujiKindCount ||
        !IsKoujiDirectoryKind(kind))
        return nullptr;
    Pooled::Entry& e = loop->pooled_->kinds[static_cast<std::size_t>(k)];
    const bool update = mode != kKoujiRead;
    // An open for update serves reads as well; one for reading is opened again when a write
    // comes (a file that is missing for reading may be created by it). A failed open is not
    // tried again for the same use.
    const bool updating = e.mode != kKoujiRead;
    const bool fits = e.state == Pooled::State::Open ? (!update || updating)
                      : e.state == Pooled::State::Failed ? update == updating
                                                         : false;
    if (!fits) {
        if (!e.file) e.file = std::make_unique<CKoujiFile>();
        e.mode = update ? kKoujiUpdate : kKoujiRead;
        e.state = e.file->Open(kind, e.mode, fileName, folderKind) ? Pooled::State::Open : Pooled::State::Failed;
    }
    opened = e.state == Pooled::State::Open;
    return e.file.get();
}

bool ItemFileLoan::Open(KoujiFileKind kind, int mode, std::string_view fileName, int folderKind)
{
    Close();
    bool opened = false;
    // A lent file that did not open stays lent, closed: File() is always a file to ask.
    lent_ = ItemLoopFiles::Lend(kind, mode, fileName, folderKind, opened);
    if (lent_) return open_ = opened;
    if (!own_) own_ = std::make_unique<CKoujiFile>();
    return open_ = own_->Open(kind, mode, fileName, folderKind);
}

bool ItemFileLoan::Close()
{
    if (!open_) {
        lent_ = nullptr;
        return true;
    }
    open_ = false;
    if (lent_) {
        const bool ok = !lent_->Failed();
        lent_ = nullptr;
        return ok;
    }
    return own_->Close();
}
