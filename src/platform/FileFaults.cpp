/*
 * Keeps one fault slot for each kind of operation, and two independent listeners for file events,
 * all in plain globals without a lock. FileFaultHit returns at once while nothing is armed.
 */
#include "platform/FileFaults.h"

#include <cerrno>

namespace {

struct Fault {
    int left = 0;  // operations until the failing one; 0: none armed
    int err = 0;
    bool every = false;
};
Fault faults[6];
bool armed = false;
std::vector<FileEventRecord>* eventLog = nullptr;

}  // namespace

void InjectFileFault(FileOp op, int nth, int err)
{
    faults[static_cast<int>(op)] = {nth, err};
    armed = true;
}

void RefuseFileOp(FileOp op, int err)
{
    faults[static_cast<int>(op)] = {0, err, true};
    armed = true;
}

void ClearFileFaults()
{
    for (Fault& f : faults) f = {};
    armed = false;
}

bool FileFaultHit(FileOp op)
{
    if (!armed) return false;
    Fault& f = faults[static_cast<int>(op)];
    // With nth = 3 the count goes 3, 2, 1, 0: two operations pass, the third fails, and at 0 later
    // ones pass again. A fault set by RefuseFileOp skips the count.
    if (!f.every && (f.left <= 0 || --f.left > 0)) return false;
    errno = f.err;
    return true;
}

namespace {
void (*eventWatch)(FileEvent, const std::string&) = nullptr;
}  // namespace

void RecordFileEvents(std::vector<FileEventRecord>* log)
{
    eventLog = log;
}

void WatchFileEvents(void (*watch)(FileEvent event, const std::string& path))
{
    eventWatch = watch;
}

void NoteFileEvent(FileEvent event, const std::string& path)
{
    if (eventLog) eventLog->push_back({event, path});
    if (eventWatch) eventWatch(event, path);
}
