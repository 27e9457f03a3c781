// Extraction of an LHA archive (.lzh) of the update medium into a folder. Entry names come
// from outside: each is decoded from Shift-JIS and refused when it is empty, absolute, carries a
// drive letter or a ".." part, or would land outside the target folder; a refused entry fails
// the archive before anything of it is written. Files are written only inside the target, never
// through a link there, and only after their whole data checked against the entry's CRC.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// True when every entry was extracted. Otherwise `message` (UTF-8) says what went wrong: a hostile
// name changes nothing; a damaged entry or a full disk leaves the entries before it extracted.
bool ExtractLzhArchive(const std::filesystem::path& archive, const std::filesystem::path& target,
                       std::string* message);

// The folder parts of an entry name ('/' or '\' separated, CP932), or false when it is hostile.
bool SplitArchiveEntryName(const std::string& cp932Name, std::vector<std::string>* utf8Parts);
