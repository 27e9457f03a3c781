// The combined invoice's save as one unit, as the estimate input saves a job: its files (the
// lines of the job shown, the summary, the composition), its header and, when printing changed
// it, its ledger row read afterwards as before the save or as after it, whatever moment the
// program was killed at (the next start puts back a save cut short).
#pragma once

#include <functional>

class SekisanJob;

// `saveFiles` writes the invoice's files (false at the first that failed, which has said so); the
// header and the ledger row follow. True when everything was written. A save of which any part
// failed, or whose unit cannot be completed, is put back whole: then `putBack` runs, for the
// caller to mark its parts unsaved again, the job's header is marked changed, the user is told
// once, and the result is false.
bool SaveSougouSeikyuu(SekisanJob& job, const std::function<bool()>& saveFiles, const std::function<void()>& putBack);
