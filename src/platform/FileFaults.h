// A seam for tests: a chosen open, read or write of the file layer fails with a chosen error, as
// a refused permission, a read error or a full disk would, also where the tests run as root
// (which no permission stops). Nothing is armed in the program.
#pragma once

#include <string>
#include <vector>

// Link: a second name for a file (link, linkat); Unnamed: a file made without a name (O_TMPFILE);
// Sync: a unit's flush of a file changed in place before its commit (a write the disk refuses late).
enum class FileOp { Open, Read, Write, Link, Unnamed, Sync };

// The `nth` operation of the kind from now on (1 = the next) fails with `err`; the others go
// through. Arming again replaces the kind's fault.
void InjectFileFault(FileOp op, int nth, int err);
// Every operation of the kind fails with `err` until cleared: a medium that has no such call
// (exFAT and FAT answer a link with EPERM and an unnamed file with EOPNOTSUPP).
void RefuseFileOp(FileOp op, int err);
void ClearFileFaults();

// Asked by the file layer before each operation: true, with errno set, when this one fails.
bool FileFaultHit(FileOp op);

// What a save did to the disk, in order, for tests that check a save's order of syncs and renames
// (a power loss keeps only what was synced). Nothing listens in the program.
enum class FileEvent { SyncFile, SyncFolder, Rename, Remove };
struct FileEventRecord {
    FileEvent event;
    std::string path;  // the file synced, renamed to or removed, or the folder synced
};
// Events go to `log` while it is set; null stops it.
void RecordFileEvents(std::vector<FileEventRecord>* log);
// `watch` is called after each event while set (a test that cuts a run short at a step); null
// stops it.
void WatchFileEvents(void (*watch)(FileEvent event, const std::string& path));
void NoteFileEvent(FileEvent event, const std::string& path);
