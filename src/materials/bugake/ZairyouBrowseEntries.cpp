/*
 * Walks one level of a material table through CZairyouDb and lays its records out by stored row
 * number in a fixed array, leaving gaps as entries with key 0. Init has to come first, since it
 * sizes the array that Load fills. Load also keeps the table selection and parent key, which
 * ReloadMaterials and the two single-record reads use later. In material mode a second pass
 * fetches symbols into an array parallel to the rows.
 */
#include "materials/bugake/ZairyouBrowseEntries.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"

namespace {

// Seek operator "=".
constexpr int kSeekEqual = 2;

// The length comes from SjisFitLength, not straight from maxBytes, because CP932 mixes one- and
// two-byte characters and a plain byte cut could split one.
std::string Cut(const char* field, std::size_t fieldSize, std::size_t maxBytes)
{
    std::string text = SjisFieldText(field, fieldSize);
    text.resize(SjisFitLength(text, maxBytes));
    return text;
}

}  // namespace

int ZairyouBrowseEntries::Capacity(int mode)
{
    switch (mode) {
    case kMajor: return 500;
    case kMiddle: return 200;
    case kMaterial: return 500;
    default: return 0;
    }
}

int ZairyouBrowseEntries::TextWidth(int mode)
{
    switch (mode) {
    case kMajor:
    case kMiddle: return 30;
    case kMaterial: return 69;
    default: return 0;
    }
}

bool ZairyouBrowseEntries::Init(int mode)
{
    mode_ = mode;
    tableKind_ = 0;
    division_ = 0;
    parentKey_ = 0;
    highestRow_ = 0;
    // The size equals Capacity(mode), so a row number checked against the capacity is a valid
    // index once 1 is subtracted.
    entries_.assign(static_cast<std::size_t>(Capacity(mode)), {});
    symbols_.assign(mode == kMaterial ? 500u : 0u, ZairyouSymbolRec{});
    return !entries_.empty();
}

// Keeps the array size, the parent key and the symbols; Clear drops the last two as well.
void ZairyouBrowseEntries::ResetEntries()
{
    for (auto& e : entries_) e = {};
    highestRow_ = 0;
}

void ZairyouBrowseEntries::Clear()
{
    ResetEntries();
    for (auto& s : symbols_) s = ZairyouSymbolRec{};
    parentKey_ = 0;
}

// `row` is 1-based and must already lie within 1 to the capacity, as nothing is checked here. A
// second record with the same row number replaces the first.
void ZairyouBrowseEntries::Place(int row, std::int64_t key, std::string text)
{
    ZairyouBrowseEntry& e = entries_[static_cast<std::size_t>(row - 1)];
    e.key = key;
    e.text = std::move(text);
    highestRow_ = std::max(highestRow_, row);
}

void ZairyouBrowseEntries::Load(std::int64_t parentKey, int tableKind, int division)
{
    tableKind_ = tableKind;
    division_ = division;
    parentKey_ = parentKey;
    ResetEntries();
    for (auto& s : symbols_) s = ZairyouSymbolRec{};
    if (entries_.empty()) return;
    const int capacity = Capacity(mode_);
    const std::size_t width = static_cast<std::size_t>(TextWidth(mode_));
    if (mode_ == kMaterial && parentKey == 0) return;

    // The list only reads: opened as a load (read-only when the file is current; a missing file
    // is still made and an older one still gains 定価), its walk in one read group.
    CZairyouDb db;
    if (!db.OpenToLoad(tableKind, division)) return;
    DaoReadGroup group(db.Database());
    if (mode_ == kMajor) {
        if (db.Seek(0, 2, division, kSeekEqual)) {
            ZairyouDaibunruiRec r;
            // Key 0 makes ReadMajor take the current row; a real key would seek on the primary
            // index and lose the place in this walk. The limit counts rows read, whereas the other
            // two modes count rows placed.
            for (int read = 0; read < capacity && !db.IsEOF(0) && db.ReadMajor(r, 0) && r.kubun == division; ++read) {
                if (r.row >= 1 && r.row <= capacity) Place(r.row, r.key, Cut(r.name, sizeof r.name, width));
                db.MoveNext(0);
            }
        }
    } else if (mode_ == kMiddle) {
        if (db.Seek(1, 1, parentKey, kSeekEqual)) {
            ZairyouChuubunruiRec r;
            int placed = 0;
            while (placed < capacity && !db.IsEOF(1) && db.ReadMiddle(r, 0) && r.parentKey == parentKey) {
                if (r.row >= 1 && r.row <= capacity) {
                    Place(r.row, r.key, Cut(r.name, sizeof r.name, width));
                    ++placed;
                }
                db.MoveNext(1);
            }
        }
    } else {
        // Has an effect only on an open table, and precedes the seek so that the whole walk is
        // limited to the listing fields.
        db.ReadListingOnly();  // the list shows only 品名 and 規格 at 行番号
        if (db.Seek(2, 1, parentKey, kSeekEqual)) {
            ZairyouShousaiRec r;
            int placed = 0;
            while (placed < capacity && !db.IsEOF(2) && db.ReadDetailListing(r) && r.parentKey == parentKey) {
                if (r.row >= 1 && r.row <= capacity) {
                    // 品名, a blank and 規格; a material without 規格 keeps the blank.
                    std::string text = Cut(r.name, sizeof r.name, 32) + " " + Cut(r.spec, sizeof r.spec, 36);
                    Place(r.row, r.key, std::move(text));
                    ++placed;
                }
                db.MoveNext(2);
            }
        }
    }
    db.Close();  // ends the read group too

    if (mode_ == kMaterial) {
        // A symbol file that does not open has shown why; the materials show without symbols.
        std::vector<std::int64_t> keys(entries_.size());
        // Empty rows keep their 0 key here, so position i means row i + 1 in both the keys and
        // symbols_.
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = entries_[i].key;
        CZairyouSymbolDb symbols;
        symbols.OpenToLoad();
        symbols.ReadPlaced(keys, symbols_);
    }
}

void ZairyouBrowseEntries::ReloadMaterials()
{
    // After Clear the parent key is 0, so this leaves the rows empty.
    if (mode_ == kMaterial) Load(parentKey_, tableKind_, division_);
}

int ZairyouBrowseEntries::GetMaxTextLength() const
{
    std::size_t longest = 0;
    for (const auto& e : entries_)
        if (e.key != 0) longest = std::max(longest, e.text.size());
    return static_cast<int>(longest);
}

// Finds gaps too: with rows 1, 2 and 4 filled it returns 3, while HighestRow gives 4.
int ZairyouBrowseEntries::FindFirstEmptyRow() const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == 0) return static_cast<int>(i) + 1;
    return 0;
}

int ZairyouBrowseEntries::ReadMaterial(ZairyouShousaiRec& out, std::int64_t key) const
{
    CZairyouDb db;
    if (!db.Open(tableKind_, division_)) return 0;
    // The seek makes the record current, so ReadDetail is given 0. Passing `key` straight on would
    // make a key of 0 mean whichever row is current.
    if (!db.Seek(2, 0, key, kSeekEqual)) return 0;
    return db.ReadDetail(out, 0);
}

int ZairyouBrowseEntries::ReadMiddle(ZairyouChuubunruiRec& out, std::int64_t key) const
{
    CZairyouDb db;
    if (!db.Open(tableKind_, division_)) return 0;
    if (!db.Seek(1, 0, key, kSeekEqual)) return 0;
    return db.ReadMiddle(out, 0);
}
