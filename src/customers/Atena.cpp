/*
 * Keeps the addressee rows and moves layout items between memory and a file. A row counts as empty
 * by its code alone, and the list keeps its 100 rows through every change. A layout file is a
 * four-byte item size followed by packed items; reading checks that size and brings the numbers
 * into range before an item reaches the caller.
 */
#include "customers/Atena.h"

#include <algorithm>
#include <cstring>

#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/LayoutLimits.h"

namespace {

// Limits places and font sizes; kind and fontStyle stay as read.
void Sanitise(AtenaItemRec& it)
{
    it.x = LayoutPlace(it.x);
    it.y = LayoutPlace(it.y);
    it.length = LayoutPlace(it.length);
    it.fontHeight = LayoutFont(it.fontHeight);
    it.fontWidth = LayoutFont(it.fontWidth);
    it.left = LayoutPlace(it.left);
    it.top = LayoutPlace(it.top);
    it.right = LayoutPlace(it.right);
    it.bottom = LayoutPlace(it.bottom);
}

template <std::size_t N, std::size_t M>
void CopyText(char (&to)[N], const char (&from)[M])
{
    CopySjisField(to, SjisFieldText(from));
}

}  // namespace

const std::string& KeishouText(int index)
{
    static const std::string texts[3] = {Utf8ToCp932("御中").value_or(""), Utf8ToCp932("様").value_or(""),
                                         Utf8ToCp932("殿").value_or("")};
    // An index outside 0 to 2 falls back to the first text.
    return texts[index >= 0 && index < 3 ? index : 0];
}

void AtenaList::Clear()
{
    // Only the code is reset; old texts stay in the row until Fill zeroes it.
    for (AtenaRec& r : rows_) r.code = 0;
}

bool AtenaList::Fill(int row, const TokuisakiRec& customer, int keishou)
{
    if (row < 0 || row >= kAtenaRowCount) return false;
    AtenaRec& r = rows_[static_cast<std::size_t>(row)];
    std::memset(&r, 0, sizeof r);
    r.code = customer.code;
    CopyText(r.name, customer.name);
    CopyText(r.department, customer.department);
    CopyText(r.address1, customer.address1);
    CopyText(r.address2, customer.address2);
    CopyText(r.postalCode, customer.postalCode);
    CopySjisField(r.honorific, KeishouText(keishou));
    return true;
}

bool AtenaList::Delete(int row)
{
    if (row < 0 || row >= kAtenaRowCount) return false;
    // The row taken out here is made up for by the empty one pushed at the end, so the size stays
    // at the 100 that the range checks and Row rely on.
    rows_.erase(rows_.begin() + row);
    AtenaRec empty;
    std::memset(&empty, 0, sizeof empty);
    rows_.push_back(empty);
    return true;
}

bool AtenaList::AnyFilled() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const AtenaRec& r) { return r.code > 0; });
}

bool ReadAtenaLayout(const std::filesystem::path& path, AtenaItemRec* items, int count)
{
    const auto bytes = ReadWholeFile(path, kLayoutFileLimit);
    if (!items || !bytes || bytes->size() < 4) return false;
    std::int32_t size = 0;
    std::memcpy(&size, bytes->data(), 4);
    if (size != static_cast<std::int32_t>(sizeof(AtenaItemRec))) return false;
    bool taken = false;
    std::size_t at = 4;
    // Only whole items are taken. A file of 102 bytes has items at 4 and 48; a third at 92 would
    // need 136 bytes, so slots 0 and 1 are replaced and the rest keep their values.
    for (int slot = 0; slot < count && at + sizeof(AtenaItemRec) <= bytes->size(); ++slot, at += sizeof(AtenaItemRec)) {
        AtenaItemRec rec;
        std::memcpy(&rec, bytes->data() + at, sizeof rec);
        Sanitise(rec);
        items[slot] = rec;
        taken = true;
    }
    return taken;
}

bool WriteAtenaLayout(const std::filesystem::path& path, const AtenaItemRec* items, int count)
{
    if (!items || count < 0) return false;
    std::string out(4, '\0');
    const std::int32_t size = sizeof(AtenaItemRec);
    std::memcpy(out.data(), &size, 4);
    // Items go out as they lie in memory, which the 1-byte packing makes free of gaps: nine of
    // them give 4 + 9 × 44 = 400 bytes.
    out.append(reinterpret_cast<const char*>(items), sizeof(AtenaItemRec) * static_cast<std::size_t>(count));
    return WriteFileAtomic(path, out);
}

AtenaItemRec EmptyAtenaItem() { return AtenaItemRec{0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0}; }
