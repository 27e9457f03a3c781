// A job's set of files as a whole-job copy (posting, backup, restore) finds them: every entry of
// the folder with the job's "<name>." prefix, what it is, and whether it may be copied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// An entry of a job folder whose name begins with "<name>.", as listed: what it is and its size.
struct KoujiFileEntry {
    std::string name;
    bool regular = false;  // a plain file (a link, FIFO, folder or device is not)
    std::uint64_t size = 0;
};
// Every entry of `folder` named "<name>." and something (never chosen by a pattern), sorted.
std::vector<KoujiFileEntry> ListKoujiFiles(const std::filesystem::path& folder, std::string_view name);

// A folder listed once for a run over many of its jobs (a yearly backup or restore): each job's
// entries as ListKoujiFiles finds them, without listing the whole folder again for every job,
// which made such a run grow with the square of the folder. The folder is listed when first asked;
// each job's entries are read (type and size) when asked, as ListKoujiFiles reads them. A job whose
// files the run changed, or may have changed, in the folder is forgotten and listed afresh when
// asked again.
class KoujiFolderListing {
public:
    explicit KoujiFolderListing(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return folder_; }
    std::vector<KoujiFileEntry> Entries(std::string_view name);
    void Forget(std::string_view name);

private:
    std::filesystem::path folder_;
    bool listed_ = false;
    std::unordered_map<std::string, std::vector<std::string>> jobs_;  // job name -> entry names
    std::unordered_set<std::string> forgotten_;
};

// Deletes the files of job `name` in the listed folder as a whole-job delete does (a link itself,
// never what it names; a folder stays), for a run over many jobs of it (a drawer's jobs). A file
// an open unit covers goes through it; false when one of those could not be removed.
bool DeleteListedJobFiles(KoujiFolderListing& folder, std::string_view name);

// Why an entry of a job may not be copied (posting, backup, restore), or None.
enum class KoujiCopyRefusal { None, NotAFile, BadName, TooLarge };
KoujiCopyRefusal CheckKoujiCopy(const KoujiFileEntry& entry);
// The largest file of the extension (".BZH" …) the program makes: its records' size times the
// rows a job can hold; a generous bound for an extension of no kind.
std::uint64_t KoujiFileSizeLimit(std::string_view extension);
