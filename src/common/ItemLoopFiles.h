// An operation that loads and saves every item of a job in turn (a recompute of all items) opens
// the same few item files once per item. While an ItemLoopFiles lives on the thread, each item
// file (directory kind) of its job is opened once and lent to every ItemFileLoan of that job:
// the file's head and directory are read once, and every read and write of the loop goes
// through the one open, which keeps them right as the items are committed.
//
// It belongs inside a KoujiJobFiles of the same job: a loan's Close then reports what the held
// file reports (a failed read or write), and the files reach the disk at that KoujiJobFiles'
// Store, which the caller checks. It must go before that Store.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/KoujiFile.h"

class ItemLoopFiles {
public:
    ItemLoopFiles(std::string_view fileName, int folderKind);
    ~ItemLoopFiles();
    ItemLoopFiles(const ItemLoopFiles&) = delete;
    ItemLoopFiles& operator=(const ItemLoopFiles&) = delete;

    // Ends the loop: loans after it open files of their own. False when a file the loop opened
    // could not be closed (one it held itself, outside a KoujiJobFiles, stores its writes here).
    bool Close();

private:
    friend class ItemFileLoan;
    struct Pooled;
    // The open file of the kind for the active loop of that job, opened (or reopened for update)
    // as `mode` needs; nullptr when no loop of that job is active or the kind is not an item
    // file. `opened` is false when the file did not open for that mode.
    static CKoujiFile* Lend(KoujiFileKind kind, int mode, std::string_view fileName, int folderKind, bool& opened);

    bool outer_ = false;
    bool closed_ = false;
    bool ok_ = true;
    std::string fileName_;
    int folderKind_ = 0;
    std::unique_ptr<Pooled> pooled_;
};

// The store file of one open: the loop's when one is active for the job, else one of its own,
// opened and closed as a CKoujiFile is.
class ItemFileLoan {
public:
    ItemFileLoan() = default;
    ~ItemFileLoan() { Close(); }
    ItemFileLoan(const ItemFileLoan&) = delete;
    ItemFileLoan& operator=(const ItemFileLoan&) = delete;

    bool Open(KoujiFileKind kind, int mode, std::string_view fileName, int folderKind);
    // A lent file stays open for the loop: false when a read or write through it failed.
    bool Close();
    bool IsOpen() const { return open_; }
    // The file opened (or that failed to open) by the last Open.
    CKoujiFile& File()
    {
        if (lent_) return *lent_;
        if (!own_) own_ = std::make_unique<CKoujiFile>();
        return *own_;
    }

private:
    CKoujiFile* lent_ = nullptr;
    std::unique_ptr<CKoujiFile> own_;  // made only when nothing is lent (it is large)
    bool open_ = false;
};
