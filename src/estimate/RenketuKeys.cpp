/*
 * Gathers item keys from a job's files, works out which source keys collide, and writes a copy of
 * the source with those keys replaced. The caller collects both key sets first, passes them to
 * RenketuKeyMap and hands the resulting map to StageRenketuSource. Reading and staging go through
 * the same list of kinds and the same two places for keys, composition rows and directory entries,
 * so a change to one has to be made in the other. The source files themselves are only read.
 */
#include "estimate/RenketuKeys.h"

#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "common/Folders.h"
#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/KoujiFileSet.h"
#include "common/KoujiKouseiRec.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"

namespace fs = std::filesystem;

namespace {

// Every kind a reader opens, once per extension (the unit and composite expenses share .TKH).
std::vector<KoujiFileKind> ReadableKinds()
{
    std::vector<KoujiFileKind> kinds;
    std::set<std::string> seen;
    for (int k = 1; k <= kKoujiKindCount; ++k) {
        const auto kind = static_cast<KoujiFileKind>(k);
        if (kind == KoujiFileKind::HRX) continue;
        // The first kind with a given extension stands for the others; without the set a shared
        // file would be read and staged twice.
        if (seen.insert(KoujiFileExtension(kind, kKoujiFolderMitsumori)).second) kinds.push_back(kind);
    }
    return kinds;
}

void AddKeys(const fs::path& stem, std::set<std::int32_t>& keys)
{
    for (KoujiFileKind kind : ReadableKinds()) {
        CKoujiFileReader reader;
        // A file that does not open adds no keys and does not stop the rest.
        if (!reader.Open(kind, stem)) continue;
        if (kind == KoujiFileKind::KKS) {
            KoujiKouseiRec rec;
            while (reader.ReadKouseiRec(&rec))
                if (rec.key != 0) keys.insert(rec.key);
            continue;
        }
        if (!IsKoujiDirectoryKind(kind)) continue;
        std::vector<KoujiDirEntry> entries(kKoujiDirEntryCount);
        reader.LoadDirectory(entries.data());  // what came of a short one still counts
        // Key 0 marks no item, so it is left out here and is never handed out by RenketuKeyMap.
        for (const KoujiDirEntry& e : entries)
            if (e.key != 0) keys.insert(e.key);
    }
}

void ReplaceKey(std::string& bytes, std::size_t offset, const std::map<std::int32_t, std::int32_t>& keys)
{
    // Copied through memcpy because the offset into the byte string need not be aligned for an
    // integer. The caller makes sure that the key's bytes lie inside the string.
    std::int32_t key;
    std::memcpy(&key, bytes.data() + offset, sizeof key);
    const auto it = keys.find(key);
    if (it == keys.end() || it->second == key) return;
    std::memcpy(bytes.data() + offset, &it->second, sizeof key);
}

}  // namespace

std::set<std::int32_t> JobItemKeys(std::string_view fileName, int folderKind)
{
    std::set<std::int32_t> keys;
    // An invalid name gives an empty set, the same result as a job without keys.
    if (!IsValidJobFileName(fileName)) return keys;
    AddKeys(KoujiFolder(folderKind) / std::string(fileName), keys);
    return keys;
}

std::set<std::int32_t> SourceItemKeys(const fs::path& source)
{
    std::set<std::int32_t> keys;
    AddKeys(source, keys);
    return keys;
}

std::map<std::int32_t, std::int32_t> RenketuKeyMap(const std::set<std::int32_t>& sourceKeys,
                                                   const std::set<std::int32_t>& taken,
                                                   const std::function<std::int32_t()>& next)
{
    std::map<std::int32_t, std::int32_t> map;
    std::set<std::int32_t> given;
    for (std::int32_t key : sourceKeys) {
        if (!taken.count(key)) {
            map[key] = key;
            continue;
        }
        // Source keys are refused as well as taken ones, since a source item may be keeping that
        // key. With source {5, 7}, taken {5} and `next` yielding 7 then 8, the map is 5 to 8 and 7
        // to 7. The loop ends only when `next` yields a free key, so it must not repeat itself for
        // good.
        std::int32_t fresh = next();
        while (fresh == 0 || taken.count(fresh) || sourceKeys.count(fresh) || given.count(fresh)) fresh = next();
        given.insert(fresh);
        map[key] = fresh;
    }
    return map;
}

std::optional<fs::path> StageRenketuSource(const fs::path& source, const std::map<std::int32_t, std::int32_t>& keys,
                                           const fs::path& folder)
{
    const std::string name = source.filename().string();
    if (!IsValidJobFileName(name)) return std::nullopt;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::nullopt;
    for (KoujiFileKind kind : ReadableKinds()) {
        const std::string file = name + KoujiFileExtension(kind, kKoujiFolderMitsumori);
        ReadResult result = ReadResult::Ok;
        std::optional<std::string> bytes =
            ReadWholeFile(source.parent_path() / file, KoujiFileSizeLimit(file.substr(name.size())), &result);
        // A missing file is normal and skipped; one that exists but cannot be read ends the
        // staging, so the merge does not run on part of an estimate.
        if (result == ReadResult::Missing) continue;
        if (!bytes) return std::nullopt;
        if (kind == KoujiFileKind::KKS) {
            // Each record is visited once, so a replaced key is not mapped again. Bytes after the
            // last whole record are copied unchanged.
            for (std::size_t at = 0; at + sizeof(KoujiKouseiRec) <= bytes->size(); at += sizeof(KoujiKouseiRec))
                ReplaceKey(*bytes, at, keys);
        } else if (IsKoujiDirectoryKind(kind)) {
            // The head (next free record, free list) comes first, then the 1000 entries.
            for (int i = 0; i < kKoujiDirEntryCount; ++i) {
                // Entry 0 starts at byte 8, after the head. A short directory ends the loop at its
                // last whole entry.
                const std::size_t at = 8 + static_cast<std::size_t>(i) * sizeof(KoujiDirEntry);
                if (at + sizeof(KoujiDirEntry) > bytes->size()) break;
                ReplaceKey(*bytes, at, keys);
            }
        }
        // Kinds without item keys arrive here with their bytes untouched. A failure partway leaves
        // the files already written in `folder`.
        if (!WriteFileAtomic(folder / file, *bytes)) return std::nullopt;
    }
    return folder / name;
}

fs::path RenketuStagingFolder()
{
    return Folders::Work() / "連結取込";
}
