// The item keys of a handed-over estimate against those of the job it is merged into. Another
// company's keys come from its own clock and may equal keys of the open job (always so when the
// open job was copied from the job that was handed over): an import adds items and never writes
// over one it did not bring, so each source item whose key the open job holds is given a new key
// in a copy of the source's files, and the merge reads that copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>

// Every item key the job's files hold: its composition's rows and the entries of its item files'
// directories, deleted ones included (they can still be restored).
std::set<std::int32_t> JobItemKeys(std::string_view fileName, int folderKind);

// Every item key of the estimate at `source` (a path without extension): the keys of its
// composition's rows and of its item files' directories.
std::set<std::int32_t> SourceItemKeys(const std::filesystem::path& source);

// The key each source key takes: itself unless `taken` holds it, else the next key from `next`
// that is neither taken, nor a source key, nor given already.
std::map<std::int32_t, std::int32_t> RenketuKeyMap(const std::set<std::int32_t>& sourceKeys,
                                                   const std::set<std::int32_t>& taken,
                                                   const std::function<std::int32_t()>& next);

// Copies every job file of `source` into `folder` (made when missing) under the same file name,
// with the keys of `keys` replaced in the composition's rows and the item files' directories.
// The path of the copy without extension, or nothing when a file could not be read or written
// (a source file larger than its kind can be is refused).
std::optional<std::filesystem::path> StageRenketuSource(const std::filesystem::path& source,
                                                        const std::map<std::int32_t, std::int32_t>& keys,
                                                        const std::filesystem::path& folder);

// The folder the copy is made in: WORK's own, emptied before and after each import.
std::filesystem::path RenketuStagingFolder();
