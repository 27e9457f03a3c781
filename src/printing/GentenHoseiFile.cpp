/*
 * Finds and stores the shift of one form and paper in a headerless file of packed 14-byte records.
 * Read and Write both load the whole file and scan it from the start, so the first match counts in
 * both and a later duplicate has no effect. Write edits the bytes in memory and passes the full
 * content to WriteFileAtomic, whose result it returns.
 */
#include "printing/GentenHoseiFile.h"

#include "printing/LayoutLimits.h"

#include <bit>
#include <cstring>

#include "common/Folders.h"
#include "platform/FileIo.h"

namespace {

// Records are stored little-endian, as the host lays them out.
static_assert(std::endian::native == std::endian::little);

GentenHoseiRec RecordAt(const std::string& bytes, std::size_t i)
{
    GentenHoseiRec r;
    // Copied out because packed records need not be aligned: record 3 begins at byte 42. The
    // caller keeps i below the number of whole records.
    std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
    return r;
}

}  // namespace

std::filesystem::path CGentenHoseiFile::Path() { return Folders::Master() / "原点補正.DAT"; }

GentenHosei CGentenHoseiFile::Read(FormId form, int paper)
{
    const auto bytes = ReadWholeFile(Path());
    if (!bytes) return {};
    const std::size_t count = bytes->size() / sizeof(GentenHoseiRec);
    for (std::size_t i = 0; i < count; ++i) {
        const GentenHoseiRec r = RecordAt(*bytes, i);
        // Kept within the layouts' bounds whatever the file says, so adding it to a position
        // never overflows.
        if (r.form == form && r.paper == static_cast<std::int16_t>(paper))
            return {LayoutPlace(r.horizontal), LayoutPlace(r.vertical)};
    }
    return {};
}

bool CGentenHoseiFile::Write(FormId form, int paper, int horizontal, int vertical)
{
    std::string bytes = ReadWholeFile(Path()).value_or(std::string());
    // Cut to whole records so that an appended one starts on a multiple of 14: 30 bytes become 28.
    bytes.resize(bytes.size() / sizeof(GentenHoseiRec) * sizeof(GentenHoseiRec));
    GentenHoseiRec rec;
    rec.form = form;
    rec.paper = static_cast<std::int16_t>(paper);
    rec.horizontal = horizontal;
    rec.vertical = vertical;
    const std::size_t count = bytes.size() / sizeof rec;
    std::size_t at = count;
    for (std::size_t i = 0; i < count; ++i) {
        const GentenHoseiRec r = RecordAt(bytes, i);
        if (r.form == form && r.paper == rec.paper) {
            at = i;
            break;
        }
    }
    if (at == count) bytes.resize(bytes.size() + sizeof rec);
    std::memcpy(bytes.data() + at * sizeof rec, &rec, sizeof rec);
    return WriteFileAtomic(Path(), bytes);
}
