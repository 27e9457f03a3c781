/*
 * Stores one number as four bytes, low byte first. Read and Write open and close the file
 * themselves, so neither needs an Open before it, and a file still open from an earlier Open is
 * closed first.
 */
#include "settings/KoujihiKeiFile.h"

#include "common/Folders.h"

CKoujihiKeiFile::~CKoujihiKeiFile()
{
    if (file_.IsOpen()) file_.Close();
}

std::filesystem::path CKoujihiKeiFile::FilePath() { return Folders::Master() / "工事費計設定.mas"; }

bool CKoujihiKeiFile::Open(int mode)
{
    if (file_.IsOpen()) file_.Close();
    switch (mode) {
    case 0: return file_.Open(FilePath(), BinaryFile::Access::Read);
    case 1:
        return file_.Open(FilePath(), BinaryFile::Access::ReadWrite) ||
               file_.Open(FilePath(), BinaryFile::Access::ReadWriteCreate);
    case 2: return file_.Open(FilePath(), BinaryFile::Access::Rewrite);
    default: return false;
    }
}

// Closing with nothing open counts as success.
bool CKoujihiKeiFile::Close() { return !file_.IsOpen() || file_.Close(); }

int CKoujihiKeiFile::Read(std::int32_t& value)
{
    if (!Open(0)) return 0;
    unsigned char b[4];
    const std::size_t got = file_.Read(b, sizeof b);
    file_.Close();
    if (got != sizeof b) return 0;
    // The bytes are widened to unsigned before shifting, because a top byte of 128 or more would
    // not fit a signed int. FF FF FF FF gives −1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                      (static_cast<std::uint32_t>(b[2]) << 16) |
                                      (static_cast<std::uint32_t>(b[3]) << 24));
    return 1;
}

int CKoujihiKeiFile::Write(std::int32_t value)
{
    if (!Open(2)) return 0;
    const auto v = static_cast<std::uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    const bool written = file_.Write(b, sizeof b);
    if (!written) {
        file_.Close();  // nothing was written: the old file stays
        return 0;
    }
    // The new content is stored on Close, so its result decides whether the write counts.
    return file_.Close() ? 1 : 0;
}
