// The directory files of the job file store: a head (the next free record number and the
// free-list head), 1000 directory entries, then the record slots from record 1 on, each a 4-byte
// link to the next record of its chain and the payload. KoujiChain walks and writes them for the
// store (CKoujiFile) and its reader (CKoujiFileReader).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/BinaryFile.h"

inline constexpr int kKoujiDirEntryCount = 1000;
inline constexpr int kKoujiDirHeadSize = 8 + kKoujiDirEntryCount * 12;  // 12008

#pragma pack(push, 1)
struct KoujiDirEntry {
    std::int32_t key = 0;           // job-item key; 0 = empty entry
    std::int32_t first = 0;         // first record of the item's chain; 0 = no records
    std::uint8_t deleted = 0;       // 0 live, 0xFF deleted (restorable)
    std::uint8_t reserved[3] = {};  // 0 in new entries, otherwise left as read
};
#pragma pack(pop)
static_assert(sizeof(KoujiDirEntry) == 12);

inline constexpr std::uint8_t kKoujiDeletedMark = 0xFF;

// The end of an item's commit. Full: all 1000 entries hold other live items; the item's new
// records go back to the free list and nothing stored is lost (callers show "データが満杯です！").
// FileError: a write of the item or of the directory failed. NotOpen: nothing to commit (not open
// for update on a directory kind).
enum class KoujiCommitResult { Ok, Full, FileError, NotOpen };

// The selected item of a directory file: head, directory and the walk along a chain. Links count
// only when 0 < link < next free, the next free record is never taken beyond the file's slots,
// and no record is visited twice in one selection, so every walk over a damaged file ends within
// the file's slot count.
class KoujiChain {
public:
    explicit KoujiChain(int slotSize = 0) : slot_(slotSize) {}
    void SetSlotSize(int slotSize) { slot_ = slotSize; }

    // Empty state: next free 1, free head 0, cursor 0, all entries empty (nothing cached).
    void Reset();
    // Reads the head and the directory and positions on the item's chain. False when the head is
    // missing or unusable, or the directory is short and the key was not found in what there is
    // (the state is then Reset).
    bool Load(BinaryFile& file, int key);
    // The next record of the chain: its payload (size bytes) into the buffer.
    bool ReadNext(BinaryFile& file, void* buffer, int size);

    // Writing, for the store.
    bool WriteNext(BinaryFile& file, const void* buffer, int size);
    KoujiCommitResult Commit(BinaryFile& file, int key);
    // A fresh head and 1000 empty entries at offset 0.
    bool WriteFreshHead(BinaryFile& file);

    // Whether a directory file is shorter than its index: cut inside its head and directory, or
    // holding fewer record slots than its head has handed out. Such a file lost its end (a power
    // loss soon after a save) and is not saved over: a fresh head would drop the items it lists.
    // An empty file is a new one, and a head without a usable next free record is no index.
    static bool CutShort(BinaryFile& file, int slotSize);

    std::int32_t NextFree() const { return nextFree_; }
    std::int32_t FreeHead() const { return freeHead_; }
    std::int32_t Cursor() const { return cursor_; }
    const KoujiDirEntry* Entries() const { return entries_; }

private:
    bool ValidLink(std::int32_t link) const { return link > 0 && link < nextFree_; }
    std::int64_t SlotOffset(std::int32_t record) const;
    // The record's link when it is valid and not yet visited, else 0.
    std::int32_t NextOf(BinaryFile& file, std::int32_t record);
    // Follows the chain from `first` (already marked) to its last record, marking as it goes.
    std::int32_t WalkToLast(BinaryFile& file, std::int32_t first);
    bool LinkTo(BinaryFile& file, std::int32_t record, std::int32_t link);
    bool FreeChain(BinaryFile& file, std::int32_t first);
    // The head and the directory as last read or written: only this object writes them while
    // the file is open, so a selection reads them from the file once.
    void Stamp();
    bool IsMarked(std::int32_t record) const;
    bool Mark(std::int32_t record);  // false when already marked
    void ClearMarks();

    // The first entry of each key, by an open-addressing table over the entries (rebuilt only
    // when the directory is read, kept right entry by entry after that).
    static constexpr int kIndexSlots = 2048;
    static int Home(std::int32_t key);
    void IndexKeys();
    int IndexSlotOf(std::int32_t key) const;  // the slot holding the key, or −1
    void IndexRemoveSlot(int slot);
    // The first entry with the key among the first `count`, or −1.
    int FindKey(std::int32_t key, std::size_t count) const;
    // Gives the entry a new key, keeping the index right.
    void Rekey(int index, std::int32_t key);

    int slot_;
    std::int32_t nextFree_ = 1;
    std::int32_t freeHead_ = 0;
    std::int32_t cursor_ = 0;
    std::int32_t firstWritten_ = 0;
    std::int32_t lastWritten_ = 0;
    std::int32_t lastLink_ = 0;  // what the last written record's link holds now
    bool writeFailed_ = false;
    bool cached_ = false;
    std::int32_t headNextFree_ = 1;  // the head as stored
    std::int32_t headFreeHead_ = 0;
    std::size_t entryCount_ = 0;     // entries present in the file
    KoujiDirEntry entries_[kKoujiDirEntryCount];
    std::array<std::int16_t, kIndexSlots> index_;  // entry numbers, −1 for a free slot
    int freeHint_ = 0;  // no entry before it is empty or deleted
    std::vector<std::uint64_t> marks_;
    std::vector<std::int32_t> marked_;
    std::vector<unsigned char> scratch_;
};
