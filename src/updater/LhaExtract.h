// Reading an LHA archive (.lzh) of the update medium. Entry names come from outside: each is
// decoded from Shift-JIS and refused when it is empty, absolute, carries a drive letter or a ".."
// part, or a byte below 0x40 as the second byte of a double-byte character; a link entry is
// refused too. Where the entries go is the caller's (the update's staging): this only lists them
// and hands over each file's data, checked against the entry's length and CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string rawName;             // CP932, as the archive stores it
    std::vector<std::string> parts;  // UTF-8: its folders and its name
    bool folder = false;
    std::uint64_t length = 0;        // bytes of its data, as its header says
    int unixMode = -1;               // permissions the archive stores, or -1
};

// Every entry in the archive's order, its data not read. False, with `message` (UTF-8) naming
// the archive and the entry, when the archive cannot be opened or is not one, an entry is hostile
// or a link, or it has more than `maxEntries` entries.
// `shownName` stands for the archive in the messages (else its file name).
bool ListLzhArchive(const std::filesystem::path& archive, std::size_t maxEntries,
                    std::vector<ArchiveEntry>* entries, std::string* message,
                    const std::string& shownName = {});

// Where the data of the entries goes, one file entry after the other.
class ArchiveOutput {
public:
    virtual ~ArchiveOutput() = default;
    // Entry `index` of the list begins.
    virtual bool Open(std::size_t index, std::string* message) = 0;
    virtual bool Write(const char* data, std::size_t size, std::string* message) = 0;
    // Its data is whole: as long as its header says, and its CRC right.
    virtual bool Close(std::string* message) = 0;
};

// Reads the data of every file entry of `entries` (what ListLzhArchive gave for this archive)
// into `out`. False, with `message`, at a damaged entry (its length or CRC wrong), an archive that
// changed since it was listed, or a failure of `out`; what `out` received of the failed entry is
// the caller's to throw away.
bool ReadLzhArchive(const std::filesystem::path& archive, const std::vector<ArchiveEntry>& entries,
                    ArchiveOutput& out, std::string* message, const std::string& shownName = {});

// The folder parts of an entry name ('/' or '\' separated, CP932), or false when it is hostile.
bool SplitArchiveEntryName(const std::string& cp932Name, std::vector<std::string>* utf8Parts);
