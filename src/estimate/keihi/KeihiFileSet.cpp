/*
 * Walks another job's expense file and hands each live item's rows to a callback through one
 * reused buffer, so the callback must copy what it keeps.
 */
#include "estimate/keihi/KeihiFileSet.h"

#include <array>
#include <cstring>

#include "common/KoujiFileReader.h"

bool ForEachImportedKeihiItem(KoujiFileKind kind, const std::filesystem::path& pathWithoutExtension,
                              KoujiDirEntry* directory,
                              const std::function<bool(std::int32_t key, unsigned char* rows)>& item)
{
    if (!directory) return false;
    if (kind != KoujiFileKind::BKH && kind != KoujiFileKind::TKH && kind != KoujiFileKind::FukugouTKH) return false;
    CKoujiFileReader reader;
    if (!reader.Open(kind, pathWithoutExtension)) return false;
    if (!reader.LoadDirectory(directory)) return false;
    std::array<unsigned char, static_cast<std::size_t>(kReaderKeihiRows) * kKeihiRowSize> rows{};
    for (int i = 0; i < kKoujiDirEntryCount; ++i) {
        const KoujiDirEntry& e = directory[i];
        if (e.key == 0 || e.deleted != 0) continue;
        // Clears the previous item's rows, which would otherwise show through at row numbers this
        // item lacks.
        rows.fill(0);
        if (kind == KoujiFileKind::BKH) reader.LoadKeihiRows(e.key, rows.data());
        else reader.LoadKeihiRowsTo(e.key, rows.data());
        // Stopping early still returns true; the caller tracks its own failure.
        if (!item(e.key, rows.data())) break;
    }
    return true;
}
