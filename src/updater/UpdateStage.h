// The new files of an update, written aside before any file of the installation is replaced:
// every source is read through (an archive's entries checked against their lengths and CRCs)
// into a staging folder on the disk of its target, and only then are they put in place, in the
// script's order, within the update's unit. Targets are found as the installed system names its
// files (without regard to case) and only below the folders the update may write: no folder on
// the way may be a link or a file, and the files the updater itself trusts (its settings files)
// and its own working folders are never targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "updater/LhaExtract.h"

class CUpdateStage {
public:
    // At most this many files and folders per update (each is named in the unit's record).
    static constexpr std::size_t kMaxItems = 1000;

    struct Item {
        std::filesystem::path target;
        std::filesystem::path staged;  // empty for a folder of an archive
    };

    CUpdateStage() = default;
    // Staged files that were not put in place go, with their staging folders.
    ~CUpdateStage();
    CUpdateStage(const CUpdateStage&) = delete;
    CUpdateStage& operator=(const CUpdateStage&) = delete;

    // A folder the update may write below, and the folder on its disk where its new files wait
    // (made when the first one is staged).
    void AddRoot(const std::filesystem::path& root, const std::filesystem::path& stage);
    // A file that nothing of the update may replace.
    void Protect(const std::filesystem::path& file);
    // A folder below which nothing of the update may land.
    void Fence(const std::filesystem::path& folder);
    // At most this many bytes staged on each disk; the space left there when that is less.
    void LimitSpace(std::uint64_t bytes) { spaceLimit_ = bytes; }

    // Stages a copy of the plain file `source` as `name` (UTF-8) in `folder`. False, with
    // `message` (UTF-8) saying why, when the source is missing or no regular file, the target
    // is refused, the disk has no room for it, or a write fails.
    bool StageFile(const std::filesystem::path& source, const std::filesystem::path& folder,
                   const std::string& name, std::string* message);
    // Stages every entry of the archive below `folder`: every name and place is checked and the
    // room on the disk for the whole archive before any data is read.
    // `shownName` stands for the archive in the messages (else its file name).
    bool StageArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                      std::string* message, const std::string& shownName = {});

    // What was staged so far, and throwing away what came after it (an archive the update goes
    // on without).
    struct MarkPos {
        std::size_t items = 0, folders = 0, planned = 0;
    };
    MarkPos Mark() const { return {items_.size(), newFolders_.size(), plannedLog_.size()}; }
    void DropSince(const MarkPos& mark);

    const std::vector<Item>& Items() const { return items_; }
    // Each target file once, the folders to make (parents first) and the staging folders.
    std::vector<std::filesystem::path> Targets() const;
    const std::vector<std::filesystem::path>& FoldersToMake() const { return newFolders_; }
    std::vector<std::filesystem::path> Stages() const;
    // The staged file that will stand at `target`, or empty (a file the update brings and a later
    // step reads, such as the voice archive).
    std::filesystem::path StagedFor(const std::filesystem::path& target) const;

    // Puts everything in place in order: the folders made, each file renamed over its target
    // (a unit covering it keeps the old one first). False, with `message` naming the file and
    // why, at the first that fails; what was put in place before it is the unit's to roll back.
    bool Install(std::string* message);
    // Removes the staging folders (after an install, or instead of one).
    void RemoveStages();

private:
    class Output;
    struct Root {
        std::filesystem::path root;   // canonical
        std::filesystem::path stage;
        bool made = false;
        std::uint64_t free = 0;       // bytes left on its disk, read when the first file is staged
        bool freeKnown = false;
    };
    struct Place {
        std::filesystem::path target;
        Root* root = nullptr;
    };

    // Where `parts` below `folder` lands, or false with `message`.
    bool Resolve(const std::filesystem::path& folder, const std::vector<std::string>& parts, bool isFolder,
                 Place* place, std::vector<std::filesystem::path>* made, std::string* message);
    bool Room(Root& root, std::uint64_t bytes);
    // A new staged file for `place`: an open descriptor and its path.
    int NewStaged(Place& place, std::filesystem::path* staged, std::string* message);
    bool Add(Item item, std::string* message);

    std::vector<Root> roots_;
    std::vector<std::filesystem::path> protected_;
    std::vector<std::filesystem::path> fences_;
    std::vector<Item> items_;
    std::vector<std::filesystem::path> newFolders_;
    // Files and folders this update brings, by their folder and their name without case, so that
    // two entries that differ only in case land in the same place, as on the system the update
    // was made for.
    std::map<std::string, std::pair<std::filesystem::path, bool>> planned_;  // path, is a folder
    std::vector<std::string> plannedLog_;
    std::size_t sequence_ = 0;
    std::uint64_t spaceLimit_ = UINT64_MAX;
};
