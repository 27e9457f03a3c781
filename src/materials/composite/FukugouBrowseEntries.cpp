/*
 * Keeps the rows of one browser level in a table addressed by row number, with the texts in a
 * parallel buffer cut into equal slots. Init chooses the level and sizes both, and has to come
 * before Load or Place. Load seeks the first record of the parent, walks forward and hands each
 * matching record to Place. Gaps in the numbering stay as entries with key 0, which the text and
 * numbering functions pass over. The last function is separate and reads one composite through its
 * own connection.
 */
#include "materials/composite/FukugouBrowseEntries.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Cp932.h"

void FukugouBrowseEntries::Init(int mode)
{
    int capacity = 0;
    switch (mode) {
    case kMajor: capacity = 500; textWidth_ = 30; break;
    case kMiddle: capacity = 200; textWidth_ = 30; break;
    case kComposite: capacity = 300; textWidth_ = 69; break;
    // An unknown mode leaves no capacity, so Load returns early and Place refuses every row.
    default: mode = kNone; textWidth_ = 0; break;
    }
    mode_ = mode;
    entries_.assign(static_cast<std::size_t>(capacity), FukugouBrowseEntry{});
    // Each slot has one extra byte for the closing NUL: the composite level takes 300 * 70 = 21000
    // bytes.
    buffer_.assign(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(textWidth_ + 1), '\0');
    Clear();
}

void FukugouBrowseEntries::Clear()
{
    // The buffer keeps its old bytes, but Text cannot reach them once key and offset are reset.
    std::fill(entries_.begin(), entries_.end(), FukugouBrowseEntry{});
    highest_ = 0;
}

std::string_view FukugouBrowseEntries::Text(int index) const
{
    if (index < 0 || index >= Capacity()) return {};
    const FukugouBrowseEntry& e = entries_[static_cast<std::size_t>(index)];
    if (e.key == 0 || e.textOffset < 0) return {};
    // The view ends at the slot's NUL and points into the buffer, so it must not be kept across
    // Init or a Place on the same row.
    return std::string_view(buffer_.data() + e.textOffset);
}

int FukugouBrowseEntries::LongestText() const
{
    std::size_t longest = 0;
    // Lengths are in CP932 bytes, not characters.
    for (int i = 0; i < Capacity(); ++i) longest = std::max(longest, Text(i).size());
    return static_cast<int>(longest);
}

int FukugouBrowseEntries::NextRowNumber() const
{
    // Rows 1, 2 and 7 give 8, since gaps are not filled; with row 300 of 300 in use the result is
    // 0.
    int highest = 0;
    for (const FukugouBrowseEntry& e : entries_)
        if (e.key != 0) highest = std::max(highest, e.row);
    const int next = highest + 1;
    return next > Capacity() ? 0 : next;
}

void FukugouBrowseEntries::Place(std::int64_t key, int row, std::string_view text)
{
    if (row < 1 || row > Capacity()) return;  // 0, negative and too large are not shown
    FukugouBrowseEntry& e = entries_[static_cast<std::size_t>(row - 1)];
    // Each entry owns its own text space in the buffer, so a row that replaces an earlier one at
    // the same 行番号 reuses that space and nothing is ever written past the buffer's end.
    text = text.substr(0, SjisFitLength(text, static_cast<std::size_t>(textWidth_)));
    // Rows count from 1 and slots from 0: row 3 of the composite level starts at 2 * 70 = 140.
    const std::size_t at = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(textWidth_ + 1);
    std::memcpy(buffer_.data() + at, text.data(), text.size());
    buffer_[at + text.size()] = '\0';
    e = FukugouBrowseEntry{key, static_cast<int>(at), row};
    highest_ = std::max(highest_, row);
}

void FukugouBrowseEntries::Load(std::int64_t parentKey, int division)
{
    // Clearing first means that each early return below leaves an empty list and not the previous
    // parent's rows.
    Clear();
    if (mode_ == kNone) return;
    CFukugouDb db;
    if (!db.Open(1)) return;
    const int table = mode_ == kMajor ? CFukugouDb::kDaibunrui : mode_ == kMiddle ? CFukugouDb::kChuubunrui
                                                                                   : CFukugouDb::kShousai;
    const int index = mode_ == kMajor ? 2 : 1;
    // The major level is sought by division and ignores parentKey; the other two do the reverse.
    const std::int64_t sought = mode_ == kMajor ? division : parentKey;
    if (!db.Seek(table, index, sought, 2)) return;
    while (!db.IsEOF(table)) {
        std::int64_t key = 0, parent = 0;
        int row = 0;
        std::string text;
        bool read = false;
        if (mode_ == kMajor) {
            FukugouDaibunruiRec r;
            // The comparison binds before the assignment, so read receives its true or false
            // result.
            if ((read = db.ReadMajor(r, 0) != 0)) {
                key = r.key, parent = r.division, row = r.row;
                const std::string name = SjisFieldText(r.name);
                text = name.substr(0, SjisFitLength(name, 30));
            }
        } else if (mode_ == kMiddle) {
            FukugouChuubunruiRec r;
            if ((read = db.ReadMiddle(r, 0) != 0)) {
                key = r.key, parent = r.parentKey, row = r.row;
                const std::string name = SjisFieldText(r.name);
                text = name.substr(0, SjisFitLength(name, 30));
            }
        } else {
            FukugouShousaiHeadRec r;
            if ((read = db.ReadDetailHead(r, 0) != 0)) {
                key = r.key, parent = r.parentKey, row = r.row;
                const std::string name = SjisFieldText(r.name);
                const std::string spec = SjisFieldText(r.spec);
                // At most 32 + 1 + 36 = 69 bytes, the text width Init sets for this level. A short
                // name is not padded, so the spec follows it directly.
                text = name.substr(0, SjisFitLength(name, 32)) + ' ' + spec.substr(0, SjisFitLength(spec, 36));
            }
        }
        if (read) {
            // The walk relies on the index keeping one parent's records together, so the first
            // foreign parent ends it. A record that fails to read is skipped instead.
            if (parent != sought) break;
            Place(key, row, text);
        }
        db.MoveNext(table);
    }
    db.Close();
}

int ReadFukugouZairyou(std::int64_t key, FukugouShousaiRec* out)
{
    if (out == nullptr) return 0;
    CFukugouDb db;
    if (!db.Open(1)) return 0;
    const int read = db.ReadDetail(*out, key);
    db.Close();
    return read ? 1 : 0;
}
