#include "common/KoujiChain.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/LittleEndian.h"

static_assert(std::endian::native == std::endian::little, "job files are little-endian");

void KoujiChain::Reset()
{
    nextFree_ = 1;
    freeHead_ = 0;
    cursor_ = 0;
    cached_ = false;
    std::memset(static_cast<void*>(entries_), 0, sizeof entries_);
    // Every entry empty: key 0 starts at entry 0 (no walk over the entries).
    index_.fill(-1);
    index_[static_cast<std::size_t>(Home(0))] = 0;
    freeHint_ = 0;
}

int KoujiChain::Home(std::int32_t key)
{
    return static_cast<int>((static_cast<std::uint32_t>(key) * 2654435761u) >> 21);  // 11 bits
}

int KoujiChain::IndexSlotOf(std::int32_t key) const
{
    for (int s = Home(key);; s = (s + 1) & (kIndexSlots - 1)) {
        int entry = index_[static_cast<std::size_t>(s)];
        if (entry < 0) return -1;
        if (entries_[entry].key == key) return s;
    }
}

void KoujiChain::IndexKeys()
{
    index_.fill(-1);
    // Most entries of a job are empty: key 0 is indexed once, at its first entry.
    bool zero = false;
    for (int i = 0; i < kKoujiDirEntryCount; ++i) {
        if (entries_[i].key == 0) {
            if (zero) continue;
            zero = true;
        }
        int s = Home(entries_[i].key);
        for (; index_[static_cast<std::size_t>(s)] >= 0; s = (s + 1) & (kIndexSlots - 1))
            if (entries_[index_[static_cast<std::size_t>(s)]].key == entries_[i].key) break;
        if (index_[static_cast<std::size_t>(s)] < 0) index_[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(i);
    }
}

void KoujiChain::IndexRemoveSlot(int slot)
{
    // Linear probing: the entries after the hole that may move into it do.
    int hole = slot;
    for (int j = (slot + 1) & (kIndexSlots - 1);; j = (j + 1) & (kIndexSlots - 1)) {
        int entry = index_[static_cast<std::size_t>(j)];
        if (entry < 0) break;
        int home = Home(entries_[entry].key);
        bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!stays) {
            index_[static_cast<std::size_t>(hole)] = static_cast<std::int16_t>(entry);
            hole = j;
        }
    }
    index_[static_cast<std::size_t>(hole)] = -1;
}

int KoujiChain::FindKey(std::int32_t key, std::size_t count) const
{
    int s = IndexSlotOf(key);
    int found = s < 0 ? -1 : index_[static_cast<std::size_t>(s)];
    return found >= 0 && static_cast<std::size_t>(found) < count ? found : -1;
}

void KoujiChain::Rekey(int index, std::int32_t key)
{
    std::int32_t old = entries_[index].key;
    if (old == key) return;
    int s = IndexSlotOf(old);
    if (s >= 0 && index_[static_cast<std::size_t>(s)] == index) {
        // The old key now starts at its next entry, if it has one.
        int next = -1;
        for (int i = index + 1; i < kKoujiDirEntryCount && next < 0; ++i)
            if (entries_[i].key == old) next = i;
        if (next >= 0) index_[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(next);
        else IndexRemoveSlot(s);
    }
    entries_[index].key = key;
    int t = IndexSlotOf(key);
    if (t >= 0) {
        if (index_[static_cast<std::size_t>(t)] > index) index_[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(index);
        return;
    }
    for (t = Home(key); index_[static_cast<std::size_t>(t)] >= 0; t = (t + 1) & (kIndexSlots - 1)) {}
    index_[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(index);
}

void KoujiChain::Stamp()
{
    headNextFree_ = nextFree_;
    headFreeHead_ = freeHead_;
    cached_ = true;
}

std::int64_t KoujiChain::SlotOffset(std::int32_t record) const
{
    return kKoujiDirHeadSize + static_cast<std::int64_t>(record - 1) * slot_;
}

bool KoujiChain::IsMarked(std::int32_t record) const
{
    std::size_t word = static_cast<std::size_t>(record) / 64;
    return word < marks_.size() && (marks_[word] >> (record % 64) & 1) != 0;
}

bool KoujiChain::Mark(std::int32_t record)
{
    std::size_t word = static_cast<std::size_t>(record) / 64;
    if (word >= marks_.size()) marks_.resize(word + 1, 0);
    std::uint64_t bit = std::uint64_t{1} << (record % 64);
    if (marks_[word] & bit) return false;
    marks_[word] |= bit;
    marked_.push_back(record);
    return true;
}

void KoujiChain::ClearMarks()
{
    for (std::int32_t r : marked_) marks_[static_cast<std::size_t>(r) / 64] = 0;
    marked_.clear();
}

bool KoujiChain::CutShort(BinaryFile& file, int slotSize)
{
    const std::int64_t length = file.Length();
    if (length == 0 || slotSize <= 0) return false;
    if (length < kKoujiDirHeadSize) return true;
    unsigned char head[4];
    if (file.ReadAt(0, head, sizeof head) != sizeof head) return false;
    const std::int32_t nextFree = GetInt32(head);
    return nextFree >= 1 && (length - kKoujiDirHeadSize) / slotSize < static_cast<std::int64_t>(nextFree) - 1;
}

bool KoujiChain::Load(BinaryFile& file, int key)
{
    ClearMarks();
    firstWritten_ = lastWritten_ = 0;
    lastLink_ = 0;
    writeFailed_ = false;
    cursor_ = 0;
    if (slot_ <= 0) {
        Reset();
        return false;
    }
    if (!cached_) {
        nextFree_ = 1;
        freeHead_ = 0;
        freeHint_ = 0;
        scratch_.resize(std::max<std::size_t>(scratch_.size(), kKoujiDirHeadSize));
        std::size_t n = file.ReadAt(0, scratch_.data(), kKoujiDirHeadSize);
        headNextFree_ = n >= 8 ? GetInt32(scratch_.data()) : 0;
        headFreeHead_ = n >= 8 ? GetInt32(scratch_.data() + 4) : 0;
        if (headNextFree_ == 0) {
            Reset();
            return false;
        }
        entryCount_ = (n - 8) / sizeof(KoujiDirEntry);
        std::memcpy(static_cast<void*>(entries_), scratch_.data() + 8, entryCount_ * sizeof(KoujiDirEntry));
        std::memset(static_cast<void*>(entries_ + entryCount_), 0, (kKoujiDirEntryCount - entryCount_) * sizeof(KoujiDirEntry));
        IndexKeys();
        cached_ = true;
    }

    int found = FindKey(key, entryCount_);
    if (found < 0 && entryCount_ < static_cast<std::size_t>(kKoujiDirEntryCount)) {
        Reset();
        return false;
    }

    // The next free record can never lie beyond the slots the file holds: a larger (or
    // negative) number from a damaged head is taken as the end of the file.
    std::int64_t length = file.Length();
    std::int64_t slots = length > kKoujiDirHeadSize ? (length - kKoujiDirHeadSize) / slot_ : 0;
    slots = std::min<std::int64_t>(slots, std::numeric_limits<std::int32_t>::max() - 1);
    std::int32_t nextFree = headNextFree_;
    if (nextFree < 1 || nextFree > slots + 1) nextFree = static_cast<std::int32_t>(slots + 1);
    nextFree_ = nextFree;
    freeHead_ = ValidLink(headFreeHead_) ? headFreeHead_ : 0;
    cursor_ = found >= 0 && ValidLink(entries_[found].first) ? entries_[found].first : 0;
    return true;
}

bool KoujiChain::ReadNext(BinaryFile& file, void* buffer, int size)
{
    if (size < 0 || !ValidLink(cursor_) || !Mark(cursor_)) return false;
    // The link and the payload straight from the cache: no copy in between.
    const std::int64_t at = SlotOffset(cursor_);
    unsigned char b[4];
    if (at + 4 + size > file.Length() || file.ReadAt(at, b, 4) != 4 ||
        file.ReadAt(at + 4, buffer, static_cast<std::size_t>(size)) != static_cast<std::size_t>(size)) {
        cursor_ = 0;
        return false;
    }
    std::int32_t link = GetInt32(b);
    cursor_ = ValidLink(link) && !IsMarked(link) ? link : 0;
    return true;
}

std::int32_t KoujiChain::NextOf(BinaryFile& file, std::int32_t record)
{
    unsigned char b[4];
    if (file.ReadAt(SlotOffset(record), b, 4) != 4) return 0;
    std::int32_t link = GetInt32(b);
    return ValidLink(link) && !IsMarked(link) ? link : 0;
}

std::int32_t KoujiChain::WalkToLast(BinaryFile& file, std::int32_t first)
{
    std::int32_t r = first;
    for (std::int32_t next; (next = NextOf(file, r)) != 0;) {
        Mark(next);
        r = next;
    }
    return r;
}

bool KoujiChain::LinkTo(BinaryFile& file, std::int32_t record, std::int32_t link)
{
    unsigned char b[4];
    PutInt32(b, link);
    return file.WriteAt(SlotOffset(record), b, 4);
}

bool KoujiChain::FreeChain(BinaryFile& file, std::int32_t first)
{
    if (!ValidLink(first) || !Mark(first)) return true;
    std::int32_t last = WalkToLast(file, first);
    if (!LinkTo(file, last, freeHead_)) return false;
    freeHead_ = first;
    return true;
}

bool KoujiChain::WriteNext(BinaryFile& file, const void* buffer, int size)
{
    if (size < 0) return false;
    // Reuse the item's old records in order, then the free list, then the end of the file.
    std::int32_t r;
    std::int32_t link = 0;  // what the record's link field holds until the chain is linked on
    if (cursor_ > 0 && Mark(cursor_)) {
        r = cursor_;
        unsigned char b[4];
        if (file.ReadAt(SlotOffset(r), b, 4) == 4) link = GetInt32(b);
        cursor_ = ValidLink(link) && !IsMarked(link) ? link : 0;
    } else {
        cursor_ = 0;
        if (freeHead_ > 0 && Mark(freeHead_)) {
            r = freeHead_;
            freeHead_ = NextOf(file, r);
        } else {
            freeHead_ = 0;
            if (nextFree_ == std::numeric_limits<std::int32_t>::max()) {
                writeFailed_ = true;
                return false;
            }
            r = nextFree_++;
            Mark(r);
        }
    }
    // A reused record keeps its link to the old chain's next record until the next write links it
    // (to the same record when that one is reused too) or the commit ends the chain there: bytes
    // saved again unchanged are then the file's own, and the store writes none of them.
    // Link and payload in one write: a reused record's link is often unchanged, and two writes
    // would leave it out of the changed range, splitting the range at every record.
    unsigned char b[4];
    PutInt32(b, link);
    bool ok = file.WriteAt(SlotOffset(r), b, 4, buffer, static_cast<std::size_t>(size));
    // The record before links on to this one; a reused chain mostly does already.
    if (ok && lastWritten_ != 0 && lastLink_ != r) ok = LinkTo(file, lastWritten_, r);
    if (!ok) {
        writeFailed_ = true;
        return false;
    }
    if (lastWritten_ == 0) firstWritten_ = r;
    lastWritten_ = r;
    lastLink_ = link;
    return true;
}

bool KoujiChain::WriteFreshHead(BinaryFile& file)
{
    Reset();
    std::vector<unsigned char> head(kKoujiDirHeadSize, 0);
    PutInt32(head.data(), 1);
    if (!file.WriteAt(0, head.data(), head.size())) return false;
    entryCount_ = kKoujiDirEntryCount;
    Stamp();
    return true;
}

KoujiCommitResult KoujiChain::Commit(BinaryFile& file, int key)
{
    if (writeFailed_) {
        cached_ = false;
        return KoujiCommitResult::FileError;
    }
    // The chain ends at its last record (a reused one still links to the old chain).
    bool ok = lastWritten_ == 0 || lastLink_ == 0 || LinkTo(file, lastWritten_, 0);
    // A free-list head that this item took (a damaged file) cannot stay the head.
    if (freeHead_ > 0 && IsMarked(freeHead_)) freeHead_ = 0;
    // The records of the old chain that were not reused go to the front of the free list.
    if (cursor_ > 0 && Mark(cursor_)) {
        std::int32_t last = WalkToLast(file, cursor_);
        ok = LinkTo(file, last, freeHead_);
        freeHead_ = cursor_;
    }
    cursor_ = 0;

    int index = FindKey(key, kKoujiDirEntryCount);
    bool fresh = false;
    if (index < 0) {
        for (int i = freeHint_; i < kKoujiDirEntryCount; ++i) {
            if (entries_[i].key == 0 || entries_[i].deleted != 0) {
                index = i;
                break;
            }
        }
        freeHint_ = index < 0 ? kKoujiDirEntryCount : index + 1;
        if (index >= 0 && entries_[index].deleted != 0 && entries_[index].first != 0)
            ok = ok && FreeChain(file, entries_[index].first);
        fresh = true;
    }

    unsigned char head[8];
    if (index < 0) {
        // Directory full: the records just written go back to the free list, so the file stays
        // whole and nothing stored before is touched.
        if (ok && lastWritten_ != 0) {
            ok = LinkTo(file, lastWritten_, freeHead_);
            freeHead_ = firstWritten_;
        }
        PutInt32(head, nextFree_);
        PutInt32(head + 4, freeHead_);
        ok = ok && file.WriteAt(0, head, 8);
        firstWritten_ = lastWritten_ = 0;
        if (!ok) {
            cached_ = false;
            return KoujiCommitResult::FileError;
        }
        Stamp();
        return KoujiCommitResult::Full;
    }

    PutInt32(head, nextFree_);
    PutInt32(head + 4, freeHead_);
    ok = ok && file.WriteAt(0, head, 8);
    Rekey(index, key);
    KoujiDirEntry& e = entries_[index];
    e.first = firstWritten_;
    e.deleted = 0;
    if (fresh) std::memset(e.reserved, 0, sizeof e.reserved);
    ok = ok && file.WriteAt(8 + static_cast<std::int64_t>(index) * sizeof(KoujiDirEntry), &e, sizeof e);
    if (!ok) {
        cached_ = false;
        return KoujiCommitResult::FileError;
    }
    if (static_cast<std::size_t>(index) >= entryCount_) entryCount_ = static_cast<std::size_t>(index) + 1;
    Stamp();
    return KoujiCommitResult::Ok;
}
