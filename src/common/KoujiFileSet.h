// A job's set of files as a whole-job copy (posting, backup, restore) finds them: every entry of
// the folder with the job's "<name>." prefix, what it is, and whether it may be copied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// An entry of a job folder whose name begins with "<name>.", as listed: what it is and its size.
struct KoujiFileEntry {
    std::string name;
    bool regular = false;  // a plain file (a link, FIFO, folder or device is not)
    std::uint64_t size = 0;
};
// Every entry of `folder` named "<name>." and something (never chosen by a pattern), sorted.
std::vector<KoujiFileEntry> ListKoujiFiles(const std::filesystem::path& folder, std::string_view name);

// Why an entry of a job may not be copied (posting, backup, restore), or None.
enum class KoujiCopyRefusal { None, NotAFile, BadName, TooLarge };
KoujiCopyRefusal CheckKoujiCopy(const KoujiFileEntry& entry);
// The largest file of the extension (".BZH" …) the program makes: its records' size times the
// rows a job can hold; a generous bound for an extension of no kind.
std::uint64_t KoujiFileSizeLimit(std::string_view extension);
